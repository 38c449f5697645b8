// kcc.h: client requests of group c (program start, file transfer, the icon cache list).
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

// One entry of kccicolist: an icon file of the local cache.
struct kccicoentryTyp {
    char   name[32];        // base name (up to the first '.'), NUL-terminated, zero-filled
    qint64 mtime;           // last change, microseconds since uzeit 0
};

// kccicolist (c 8, 0x0863): the icons the client holds, at most 408 per record.
struct kccicolistTyp {
    kchcmdTyp hdr;          // len = 32 + 40 * count
    char    icoSet[16];     // icon-set name, NUL-terminated
    qint32  count;
    quint32 zero;
    kccicoentryTyp entry[408];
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
static_assert(sizeof(kccicoentryTyp) == 40, "kccicoentryTyp size");
static_assert(sizeof(kccicolistTyp) == 16352, "kccicolistTyp size");
static_assert(offsetof(kccicolistTyp, icoSet) == 8, "kccicolistTyp layout");
static_assert(offsetof(kccicolistTyp, count) == 24, "kccicolistTyp layout");
static_assert(offsetof(kccicolistTyp, entry) == 32, "kccicolistTyp layout");

constexpr quint16 kccfileCode = 0x0563;
constexpr quint16 kccicolistCode = 0x0863;
constexpr int kccicolistMax = 408;            // entries of a full record
constexpr quint8 kccfileDownload = 2;         // direction: server to client
constexpr quint8 kccfileMkdir = 4;            // option: make a directory instead (download only)
constexpr quint8 kccfileShowAlways = 8;       // option: the transfer window whatever the size
