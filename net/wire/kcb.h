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
