// kcelist.h: the client records of a server list: the marked rows (e 6) and the
// column widths after the user dragged a column border (e 7).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcelistmark (e 6, 0x0665): the ids of marked rows, in display order; a report of
// more ids goes on in further records.
struct kcelistmarkTyp {
    kchcmdTyp hdr;          // len 16020, text flag 0
    qint32  evnr;           // the list's number
    qint32  first;          // 1 in the first record of a report, 0 in the records continuing it
    qint32  count;          // ids in this record, 0..4000
    qint32  rowId[4000];    // entries after count are 0
};

// kcelistbr (e 7, 0x0765): the widths of the list's columns.
struct kcelistbrTyp {
    kchcmdTyp hdr;          // len 272
    qint32  evnr;           // the list's number
    quint8  count;          // widths that follow, at most 32
    quint8  reserved13[3];
    double  widthMm[32];    // column widths in mm, in column order
};
#pragma pack(pop)

static_assert(sizeof(kcelistmarkTyp) == 16020, "kcelistmarkTyp size");
static_assert(offsetof(kcelistmarkTyp, evnr) == 8, "kcelistmarkTyp layout");
static_assert(offsetof(kcelistmarkTyp, first) == 12, "kcelistmarkTyp layout");
static_assert(offsetof(kcelistmarkTyp, count) == 16, "kcelistmarkTyp layout");
static_assert(offsetof(kcelistmarkTyp, rowId) == 20, "kcelistmarkTyp layout");
static_assert(sizeof(kcelistbrTyp) == 272, "kcelistbrTyp size");
static_assert(offsetof(kcelistbrTyp, evnr) == 8, "kcelistbrTyp layout");
static_assert(offsetof(kcelistbrTyp, count) == 12, "kcelistbrTyp layout");
static_assert(offsetof(kcelistbrTyp, widthMm) == 16, "kcelistbrTyp layout");

constexpr quint16 kcelistmarkCode = 0x0665;   // 1637
constexpr quint16 kcelistbrCode = 0x0765;     // 1893
constexpr int kcelistmarkIds = 4000;
constexpr int kcelistbrCols = 32;
