// kcb.h: server requests of group b.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcbprog (b 1, 0x0162): the server starts a program.
struct kcbprogTyp {
    kchcmdTyp hdr;
    char    text8[48];
    quint32 serverSlot;
    quint8  byte60;
    quint8  progSlot;
    quint8  progArt;        // 2: a new program on a new connection
    quint8  byte63;
    char    progName[32];
    char    text96[128];
    char    text224[512];
};

// kcbende (b 3, 0x0362): the server ends the slot's program.
struct kcbendeTyp {
    kchcmdTyp hdr;
    quint8 showMsg;         // not 0: show the two texts
    char   text1[64];
    char   text2[263];
};

// kcbfsize (b 4, 0x0462): measure a font. The characters of mode 1 follow at 24,
// as many as the record carries.
struct kcbfsizeTyp {
    kchcmdTyp hdr;
    quint8  mode;           // 1 the bytes at 24, 2 16-bit codes from the one at 24, else codes 0..count-1
    qint8   fontNr;         // as the controller's getFont takes it
    quint8  byte10;
    quint8  vertical;       // mode 2: widths in vertical millimetres
    quint32 count;
    double  sizeMm;         // used when greater than 0
};

// The message record of kcbkkmsg, after its command header. Offsets in the comments
// are those of the whole kcbkkmsg record.
struct kkmsgTyp {
    quint64 raw8;           // 8
    quint8  bytes16[6];     // 16
    char    text22[30];     // 22
    quint32 nr52;           // 52
    quint8  bytes56[4];     // 56; bytes56[1] is the message type: 2 and 3 start a local program
    quint32 nr60;           // 60
    quint32 nr64;           // 64
    quint8  reserved68[6];
    char    text74[30];     // 74
    char    progText[128];  // 104: the program the companion program runs
    char    argText[512];   // 232: its arguments, blank-separated, "..." grouping
    quint8  variant[400];   // 744: read in eight views
    quint8  reserved1144[8];
    char    text1152[4];
    char    text1156[4];
    quint32 nr1160;
    quint32 nr1164;
};

// kcbkkmsg (b 6, 0x0662): a message of the server, or a local program to start.
struct kcbkkmsgTyp {
    kchcmdTyp hdr;
    kkmsgTyp  msg;
};

// kcbical (b 7, 0x0762): export the calendar's events; its content is not read.
struct kcbicalTyp {
    kchcmdTyp hdr;
    quint8    reserved8[16];
};
#pragma pack(pop)

static_assert(sizeof(kcbprogTyp) == 736, "kcbprogTyp size");
static_assert(offsetof(kcbprogTyp, serverSlot) == 56, "kcbprogTyp layout");
static_assert(offsetof(kcbprogTyp, progSlot) == 61, "kcbprogTyp layout");
static_assert(offsetof(kcbprogTyp, progName) == 64, "kcbprogTyp layout");
static_assert(offsetof(kcbprogTyp, text96) == 96, "kcbprogTyp layout");
static_assert(offsetof(kcbprogTyp, text224) == 224, "kcbprogTyp layout");
static_assert(sizeof(kcbendeTyp) == 336, "kcbendeTyp size");
static_assert(offsetof(kcbendeTyp, text1) == 9, "kcbendeTyp layout");
static_assert(offsetof(kcbendeTyp, text2) == 73, "kcbendeTyp layout");
static_assert(sizeof(kcbfsizeTyp) == 24, "kcbfsizeTyp size");
static_assert(offsetof(kcbfsizeTyp, vertical) == 11, "kcbfsizeTyp layout");
static_assert(offsetof(kcbfsizeTyp, count) == 12, "kcbfsizeTyp layout");
static_assert(offsetof(kcbfsizeTyp, sizeMm) == 16, "kcbfsizeTyp layout");
static_assert(sizeof(kkmsgTyp) == 1160, "kkmsgTyp size");
static_assert(sizeof(kcbkkmsgTyp) == 1168, "kcbkkmsgTyp size");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, text22) == 22, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, bytes56) == 56, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, text74) == 74, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, progText) == 104, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, argText) == 232, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, variant) == 744, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, text1152) == 1152, "kcbkkmsgTyp layout");
static_assert(offsetof(kcbkkmsgTyp, msg) + offsetof(kkmsgTyp, nr1164) == 1164, "kcbkkmsgTyp layout");
static_assert(sizeof(kcbicalTyp) == 24, "kcbicalTyp size");

// The reply kcrfsize (r 5): its size, and where its widths start.
constexpr quint32 kcrfsizeLen = 8312;
constexpr quint32 kcrfsizeWidths = 120;
constexpr quint32 kcrfsizeMaxWidths = 1024;
static_assert(kcrfsizeWidths + kcrfsizeMaxWidths * 8 <= kcrfsizeLen, "kcrfsize holds its widths");
