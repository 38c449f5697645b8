// kcc.h: client requests of group c (program start, file transfer).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kccprog (c 1, 0x0163): start or resume a program on this connection.
struct kccprogTyp {
    kchcmdTyp hdr;
    quint8 clislot;
    quint8 proslot;
    quint8 stflags;         // 0 first program of the login, 1 resume, 3 new program
    quint8 gap[9];
    quint8 token[48];
    char   progname[32];
    char   progargs[512];
    quint8 pad[4];
};

// kccfile (c 5, 0x0563): one file transfer, in either direction.
struct kccfileTyp {
    kchcmdTyp hdr;
    quint8  direction;      // 2 download (server to client), else upload
    quint8  options;        // 4 with direction 2: make a directory; 8 always show the transfer window
    quint8  evtyp;
    quint8  evfkt;
    quint32 evnr;
    quint8  gap16[4];
    quint32 evsub;
    quint8  gap24[24];
    char    serverPath[256];
    quint8  gap304[24];
    char    localPath[256];
};
#pragma pack(pop)

static_assert(sizeof(kccprogTyp) == 616, "kccprogTyp size");
static_assert(offsetof(kccprogTyp, token) == 20, "kccprogTyp layout");
static_assert(offsetof(kccprogTyp, progname) == 68, "kccprogTyp layout");
static_assert(offsetof(kccprogTyp, progargs) == 100, "kccprogTyp layout");
static_assert(sizeof(kccfileTyp) == 584, "kccfileTyp size");
static_assert(offsetof(kccfileTyp, evnr) == 12, "kccfileTyp layout");
static_assert(offsetof(kccfileTyp, evsub) == 20, "kccfileTyp layout");
static_assert(offsetof(kccfileTyp, serverPath) == 48, "kccfileTyp layout");
static_assert(offsetof(kccfileTyp, localPath) == 328, "kccfileTyp layout");
