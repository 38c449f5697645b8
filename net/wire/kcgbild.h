// kcgbild.h: wire records of the picture (g 15) and the icon (g 23) objects.
#pragma once

#include "net/wire/kcg.h"

#include <cstddef>

#pragma pack(push, 1)
// kcgbild (g 15): a raster picture the server names by path.
struct kcgbildTyp {
    kchcmdTyp hdr;
    quint8  update;          // 2: replaces the picture of the same evsub
    quint8  byte9;           // carried
    quint8  byte10;          // carried
    quint8  sizeMode;        // 1 fixed width, 2 fixed height, 3 fit into the box, else natural size
    quint8  reserved12[4];
    quint8  kept16[16];      // carried
    kc_gposTyp gpos;         // gro is the unit of the box
    char    path[256];       // server path, always UTF-8
};

// kcgicon (g 23): an icon of the program's icon set in a square.
struct kcgiconTyp {
    kchcmdTyp hdr;
    quint8  update;          // 2: replaces the icon of the same evsub
    qint8   font;            // font code of size unit 17
    quint8  flags;           // KCG_ICON_LARGER
    quint8  reserved11;
    float   float12;         // carried
    kc_gposTyp gpos;         // gro is the size unit, alignH and alignV place the icon
    char    name[32];
    char    toolText[256];
};
#pragma pack(pop)

constexpr quint8 KCG_ICON_LARGER = 0x01;   // the square takes the larger side of the box

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "wire records are copied little-endian");
static_assert(sizeof(kcgbildTyp) == 344, "kcgbildTyp size");
static_assert(offsetof(kcgbildTyp, sizeMode) == 11, "kcgbildTyp layout");
static_assert(offsetof(kcgbildTyp, gpos) == 32, "kcgbildTyp layout");
static_assert(offsetof(kcgbildTyp, path) == 88, "kcgbildTyp layout");
static_assert(sizeof(kcgiconTyp) == 360, "kcgiconTyp size");
static_assert(offsetof(kcgiconTyp, float12) == 12, "kcgiconTyp layout");
static_assert(offsetof(kcgiconTyp, gpos) == 16, "kcgiconTyp layout");
static_assert(offsetof(kcgiconTyp, name) == 72, "kcgiconTyp layout");
static_assert(offsetof(kcgiconTyp, toolText) == 104, "kcgiconTyp layout");
