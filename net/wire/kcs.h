// kcs.h: server replies of group s that answer the client's requests: the reply text,
// the icon answer, the file answer and the line marks of a source editor. The model
// records of this group are in core/modelwire.h.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcsreply (s 1, 0x0173): a reply text, shown when flagged; the first 528 bytes are read.
struct kcsreplyTyp {
    kchcmdTyp hdr;
    quint8 gap8[3];
    quint8 show;            // nonzero: show the text
    quint8 gap12[4];
    char   text[512];       // UTF-8
};

// kcsicon (s 6, 0x0673): the answer to an icon request.
struct kcsiconTyp {
    kchcmdTyp hdr;
    quint8  art;            // 0 icon follows, 1 error, 2 nothing, 3 icon directory, 4 changed on the server
    quint8  gap9;
    quint16 size;           // pixels; only 256 is handled
    qint32  wert12;         // carried, not interpreted
    qint32  wert16;
    qint32  wert20;
    char    name[32];       // UTF-8
    char    text[256];      // UTF-8
};

// The file block of kcsfile, one for each end of the transfer.
struct kcsfileBlockTyp {
    qint64 wert;            // carried, not interpreted
    qint64 size;            // bytes
    qint32 wert16;
    qint32 wert20;
    char   path[256];
};

// kcsfile (s 10, 0x0a73): the answer to the first queued file request. The whole record
// becomes the transfer's reply area.
struct kcsfileTyp {
    kchcmdTyp hdr;
    qint32  answer;         // 0 accepted, 2 only create the local file, else refused
    quint8  evtyp;
    quint8  evfkt;          // 109: a refusal shows no message
    quint8  gap14[6];
    quint32 parevnr;        // repeated by every upload chunk at 8
    qint32  nr3;            //   .. at 12
    quint32 evsub;          //   .. at 16
    kcsfileBlockTyp server;
    kcsfileBlockTyp client;
    char    text[256];      // UTF-8
};

// kcsedit (s 11, 0x0b73): line marks for an open source editor.
struct kcseditTyp {
    kchcmdTyp hdr;
    quint16 art;            // mark kind; the editor takes 0 to 2
    quint8  gap10[6];
    qint32  evnr;           // the source editor
    qint32  count;          // line numbers that follow
    qint32  line[1000];     // 1-based
};
#pragma pack(pop)

static_assert(sizeof(kcsreplyTyp) == 528, "kcsreplyTyp size");
static_assert(offsetof(kcsreplyTyp, show) == 11, "kcsreplyTyp layout");
static_assert(offsetof(kcsreplyTyp, text) == 16, "kcsreplyTyp layout");
static_assert(sizeof(kcsiconTyp) == 312, "kcsiconTyp size");
static_assert(offsetof(kcsiconTyp, size) == 10, "kcsiconTyp layout");
static_assert(offsetof(kcsiconTyp, name) == 24, "kcsiconTyp layout");
static_assert(offsetof(kcsiconTyp, text) == 56, "kcsiconTyp layout");
static_assert(sizeof(kcsfileBlockTyp) == 280, "kcsfileBlockTyp size");
static_assert(sizeof(kcsfileTyp) == 848, "kcsfileTyp size");
static_assert(offsetof(kcsfileTyp, evtyp) == 12, "kcsfileTyp layout");
static_assert(offsetof(kcsfileTyp, parevnr) == 20, "kcsfileTyp layout");
static_assert(offsetof(kcsfileTyp, evsub) == 28, "kcsfileTyp layout");
static_assert(offsetof(kcsfileTyp, server) == 32, "kcsfileTyp layout");
static_assert(offsetof(kcsfileTyp, client) == 312, "kcsfileTyp layout");
static_assert(offsetof(kcsfileTyp, text) == 592, "kcsfileTyp layout");
static_assert(sizeof(kcseditTyp) == 4024, "kcseditTyp size");
static_assert(offsetof(kcseditTyp, evnr) == 16, "kcseditTyp layout");
static_assert(offsetof(kcseditTyp, line) == 24, "kcseditTyp layout");

// Offsets inside a transfer's reply area (a kcsfile record) that the transfer reads.
namespace ReplyArea {
enum : int {
    Nr1 = 20, Nr2 = 24, Nr3 = 28,    // repeated by every upload chunk
    ServerSize = 40,                 // i64: size the server announces
    ServerPath = 56,                 // 256 bytes: first line of the transfer window
    ClientSize = 320,                // i64: bytes written so far (download), the file's size (upload)
    ClientPath = 336,                // 256 bytes: second line of the transfer window
    Size = 848,
};
}
