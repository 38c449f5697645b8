// kca.h: the login records of group a (key agreement, login request and reply).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcacinit (a 1, 0x0161): the client's key-agreement values, sent plain.
struct kcacinitTyp {
    kchcmdTyp hdr;
    qint64 generator;
    qint64 modulus;
    qint64 interkey[4];    // the client's public values
    char   zeichensatz[16]; // the client's character set, NUL-filled
    quint8 reserved;
    quint8 pad[23];
};

// kcasinit (a 3, 0x0361): the server's public values and the packet flags it wants.
struct kcasinitTyp {
    kchcmdTyp hdr;
    qint64 interkey[4];
    char   zeichensatz[16]; // the server's character set
    quint8 flags;           // bit 0: compress client packets, bit 1: encipher them
    quint8 pad[7];
};

// kcaclogin (a 2, 0x0261): user, password and client facts.
struct kcacloginTyp {
    kchcmdTyp hdr;
    char   user[30];
    char   passwd[64];
    char   domain[64];
    char   hostname[64];
    char   ipaddr[40];
    quint8 gap1[30];
    quint8 loginMode;       // 0 normal, 1 forgotten password, 2 change password
    quint8 clisys;          // client system code
    quint8 no64bit;
    quint8 osVersion[3];
    quint8 cliVersion[3];
    quint8 one;
    char   basePfad[264];
    char   exeOrNewPasswd[264];
    quint8 pad[186];
};

// kcaslogin (a 4, 0x0461): the server's answer to the login.
struct kcasloginTyp {
    kchcmdTyp hdr;
    quint8 result;          // 0 logged in, else refused
    quint8 byte9;
    char   message[128];
    char   user[40];
    char   text4[4];
    char   host[48];
    quint8 serverVersion[3];
    quint8 kept233[4];
    quint8 newMainVersion;
    quint8 kept238;
    quint8 kept239;
    quint8 kept240[16];
    quint8 kept256;
    quint8 gap257[3];
    quint32 installSize;
    quint8 token[48];
    quint32 installTime;    // uzeit of the client installation on the server
    quint8 pad[20];
};
#pragma pack(pop)

static_assert(sizeof(kcacinitTyp) == 96, "kcacinitTyp size");
static_assert(offsetof(kcacinitTyp, interkey) == 24, "kcacinitTyp layout");
static_assert(offsetof(kcacinitTyp, zeichensatz) == 56, "kcacinitTyp layout");
static_assert(offsetof(kcacinitTyp, reserved) == 72, "kcacinitTyp layout");
static_assert(sizeof(kcasinitTyp) == 64, "kcasinitTyp size");
static_assert(offsetof(kcasinitTyp, zeichensatz) == 40, "kcasinitTyp layout");
static_assert(offsetof(kcasinitTyp, flags) == 56, "kcasinitTyp layout");
static_assert(sizeof(kcacloginTyp) == 1024, "kcacloginTyp size");
static_assert(offsetof(kcacloginTyp, passwd) == 38, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, domain) == 102, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, hostname) == 166, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, ipaddr) == 230, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, loginMode) == 300, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, osVersion) == 303, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, cliVersion) == 306, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, one) == 309, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, basePfad) == 310, "kcacloginTyp layout");
static_assert(offsetof(kcacloginTyp, exeOrNewPasswd) == 574, "kcacloginTyp layout");
static_assert(sizeof(kcasloginTyp) == 336, "kcasloginTyp size");
static_assert(offsetof(kcasloginTyp, message) == 10, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, user) == 138, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, host) == 182, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, serverVersion) == 230, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, newMainVersion) == 237, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, kept240) == 240, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, kept256) == 256, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, installSize) == 260, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, token) == 264, "kcasloginTyp layout");
static_assert(offsetof(kcasloginTyp, installTime) == 312, "kcasloginTyp layout");
