// kcfwin.h: wire records of group f that open a window of their own: tree, web view,
// source editor, icon editor, shown file and media view. Each carries a window part
// and twelve title-bar button slots.
#pragma once

#include "net/wire/kch.h"
#include "net/wire/kcw.h"

#pragma pack(push, 1)
// kcftree (f 5): a directory tree.
struct kcftreeTyp {
    kchcmdTyp hdr;
    quint8 flags;           // 0x08 the client's own file system, 0x02 read by the controller
    quint8 separator;       // splits the root path into levels
    quint8 kind;            // 1 or 2
    quint8 byte11;
    quint8 byte12;
    quint8 gap13[3];
    double double16;
    char   text1[32];
    char   text2[32];
    char   root[256];
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};

// kcfwebv (f 6): a web view.
struct kcfwebvTyp {
    kchcmdTyp hdr;
    quint8 bytes8[3];
    quint8 gap11;
    float  float12;
    quint8 bytes16[8];
    char   url[1024];
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};

// kcfedit (f 11): a source editor.
struct kcfeditTyp {
    kchcmdTyp hdr;
    quint8 bytes8[7];
    quint8 gap15[5];
    quint8 bytes20[32];
    quint8 bytes52[4];
    quint8 bytes56[8];
    double double64;
    char   text1[16];
    char   texts[7][32];
    char   name[128];       // the file's displayed name
    char   path[256];       // the file's path
    char   upPath[256];     // server path the editor uploads to
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};

// kcficoedit (f 14): an icon editor.
struct kcficoeditTyp {
    kchcmdTyp hdr;
    quint8 bytes8[2];
    quint8 gap10[6];
    qint32 int16;
    qint32 int20;
    quint8 bytes24[8];
    char   name[32];        // the icon's name
    char   path[256];       // the icon's server path
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};

// kcfshow (f 16): a file shown in a window.
struct kcfshowTyp {
    kchcmdTyp hdr;
    quint8 byte8;
    quint8 flags;           // 0x10 decides whether the file is fetched first
    quint8 byte10;
    quint8 gap11;
    qint32 int12;
    quint8 bytes16[8];
    char   path[256];       // server path of the file
    char   text2[256];
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};

// kcfmedv (f 20): a media view.
struct kcfmedvTyp {
    kchcmdTyp hdr;
    quint8 bytes8[3];
    quint8 gap11[7];
    quint16 words18[3];
    qint32 int24;
    qint32 int28;
    quint64 rect[4];        // mm: x, y, width, height (window part byte 14, bit 0)
    char   url[2048];
    char   info1[256];
    char   info2[256];
    kc_wwinTyp wwin;
    kc_wknoTyp wkno[12];
};
#pragma pack(pop)

static_assert(sizeof(kcftreeTyp) == 3424, "kcftreeTyp size");
static_assert(offsetof(kcftreeTyp, double16) == 16, "kcftreeTyp layout");
static_assert(offsetof(kcftreeTyp, root) == 88, "kcftreeTyp layout");
static_assert(offsetof(kcftreeTyp, wwin) == 344, "kcftreeTyp layout");
static_assert(offsetof(kcftreeTyp, wkno) == 1024, "kcftreeTyp layout");
static_assert(sizeof(kcfwebvTyp) == 4128, "kcfwebvTyp size");
static_assert(offsetof(kcfwebvTyp, url) == 24, "kcfwebvTyp layout");
static_assert(offsetof(kcfwebvTyp, wwin) == 1048, "kcfwebvTyp layout");
static_assert(offsetof(kcfwebvTyp, wkno) == 1728, "kcfwebvTyp layout");
static_assert(sizeof(kcfeditTyp) == 4032, "kcfeditTyp size");
static_assert(offsetof(kcfeditTyp, double64) == 64, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, texts) == 88, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, name) == 312, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, path) == 440, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, upPath) == 696, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, wwin) == 952, "kcfeditTyp layout");
static_assert(offsetof(kcfeditTyp, wkno) == 1632, "kcfeditTyp layout");
static_assert(sizeof(kcficoeditTyp) == 3400, "kcficoeditTyp size");
static_assert(offsetof(kcficoeditTyp, name) == 32, "kcficoeditTyp layout");
static_assert(offsetof(kcficoeditTyp, wwin) == 320, "kcficoeditTyp layout");
static_assert(offsetof(kcficoeditTyp, wkno) == 1000, "kcficoeditTyp layout");
static_assert(sizeof(kcfshowTyp) == 3616, "kcfshowTyp size");
static_assert(offsetof(kcfshowTyp, path) == 24, "kcfshowTyp layout");
static_assert(offsetof(kcfshowTyp, wwin) == 536, "kcfshowTyp layout");
static_assert(offsetof(kcfshowTyp, wkno) == 1216, "kcfshowTyp layout");
static_assert(sizeof(kcfmedvTyp) == 5704, "kcfmedvTyp size");
static_assert(offsetof(kcfmedvTyp, words18) == 18, "kcfmedvTyp layout");
static_assert(offsetof(kcfmedvTyp, rect) == 32, "kcfmedvTyp layout");
static_assert(offsetof(kcfmedvTyp, url) == 64, "kcfmedvTyp layout");
static_assert(offsetof(kcfmedvTyp, info1) == 2112, "kcfmedvTyp layout");
static_assert(offsetof(kcfmedvTyp, wwin) == 2624, "kcfmedvTyp layout");
static_assert(offsetof(kcfmedvTyp, wkno) == 3304, "kcfmedvTyp layout");
