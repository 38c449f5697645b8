// kcf.h: wire records of group f (function windows).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcfausw (f 1, 0x0166): a choice dialog with up to ten choices.
struct kcfauswTyp {
    kchcmdTyp hdr;
    qint32 number;          // event number the answer carries
    quint8 kind;            // dialog kind
    quint8 count;           // number of choices
    quint8 gap14[2];
    char   title[64];
    char   text2[32];
    char   choice[10][32];  // button labels
    quint8 choiceByte[10];
    quint8 gap442[6];
    char   choiceLong[10][64]; // tool tips
    char   message[256];
};
#pragma pack(pop)

static_assert(sizeof(kcfauswTyp) == 1344, "kcfauswTyp size");
static_assert(offsetof(kcfauswTyp, title) == 16, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, text2) == 80, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choice) == 112, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choiceByte) == 432, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choiceLong) == 448, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, message) == 1088, "kcfauswTyp layout");

#pragma pack(push, 1)
// kcfcmd (f 10): the end of a block of commands.
struct kcfcmdTyp {
    kchcmdTyp hdr;
    qint32 flags;           // 0x01 show all windows, 0x10 open or close the arrangement editor
    qint32 number;
};
#pragma pack(pop)

static_assert(sizeof(kcfcmdTyp) == 16, "kcfcmdTyp size");
