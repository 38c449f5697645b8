// kcr.h: records of group r: the calendar records, which travel both ways, and the
// client's answer to a server message.
#pragma once

#include "core/kkcalendar_records.h"
#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcricalvc (r 9, 0x0972): the calendar the following events go into; texts UTF-8.
struct kcricalvcTyp {
    kchcmdTyp hdr;
    quint8 byte8;
    quint8 reserved9[7];
    char   text16[8];
    char   text24[128];
    char   calName[80];
    char   text232[256];
};

// kcricalve (r 8, 0x0872): one calendar event, the export's reply and the import.
struct kcricalveTyp {
    kchcmdTyp    hdr;       // length 1752, code 0x0872
    quint8       status;    // 5 no events, 3 first, 2 further, 6 last record
    quint8       reserved9[7];
    icalEventTyp entry;
};

// kcrfmelde (r 4, 0x0472): the button the user pressed in a message of the server.
struct kcrfmeldeTyp {
    kchcmdTyp hdr;          // length 36
    quint8 byte8;
    quint8 knopf;           // 1 OK, 2 Cancel, 3 Retry, 99 "ok all"; 0 nobody answered
    quint8 reserved10[26];
};
#pragma pack(pop)

static_assert(sizeof(kcricalvcTyp) == 488, "kcricalvcTyp size");
static_assert(offsetof(kcricalvcTyp, text16) == 16, "kcricalvcTyp layout");
static_assert(offsetof(kcricalvcTyp, calName) == 152, "kcricalvcTyp layout");
static_assert(offsetof(kcricalvcTyp, text232) == 232, "kcricalvcTyp layout");
static_assert(sizeof(kcricalveTyp) == 1752, "kcricalveTyp size");
static_assert(offsetof(kcricalveTyp, entry) == 16, "kcricalveTyp layout");

static_assert(sizeof(kcrfmeldeTyp) == 36, "kcrfmeldeTyp size");
static_assert(offsetof(kcrfmeldeTyp, knopf) == 9, "kcrfmeldeTyp layout");

constexpr quint16 kcrfmeldeCode = 0x0472;
constexpr quint8 icalNoEvents = 5;
constexpr quint8 icalFirst = 3;
constexpr quint8 icalFurther = 2;
constexpr quint8 icalLast = 6;
