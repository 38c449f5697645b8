// kcgfeldtx.h: the wire record of a field text (g 12): the value of an input field.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
struct kcgfeldtxTyp {
    kchcmdTyp hdr;
    quint8  mode;            // 1 continuation; else 0x02 focus request, 0x04 message, 0x08 its flag
    quint8  reserved9[3];
    quint32 parevnr;         // window of the field
    quint32 parlayevnr;      // layout of the field
    quint32 evsub;           // sub-number of the field
    char    text[256];       // extra text right of the value, or the message (0x04)
    char    langtext[2048];  // the value
};
#pragma pack(pop)

static_assert(sizeof(kcgfeldtxTyp) == 2328, "kcgfeldtxTyp size");
static_assert(offsetof(kcgfeldtxTyp, parevnr) == 12, "kcgfeldtxTyp layout");
static_assert(offsetof(kcgfeldtxTyp, evsub) == 20, "kcgfeldtxTyp layout");
static_assert(offsetof(kcgfeldtxTyp, text) == 24, "kcgfeldtxTyp layout");
static_assert(offsetof(kcgfeldtxTyp, langtext) == 280, "kcgfeldtxTyp layout");

constexpr quint8 KCG_FELDTX_APPEND = 1;     // the whole mode byte: append to the current value
constexpr quint8 KCG_FELDTX_FOCUS = 0x02;   // move the program's focus request to the field
constexpr quint8 KCG_FELDTX_MSG = 0x04;     // the text is a message about the value
constexpr quint8 KCG_FELDTX_FLAG = 0x08;    // carried with the focus request
