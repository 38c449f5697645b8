// kcgraf.h: wire records of the vector graphic of group g: the graphic itself and
// one element of its display list.
#pragma once

#include "net/wire/kcg.h"

#include <cstddef>

#pragma pack(push, 1)
// kcgraf (g 27): a vector graphic, filled by the kcgrafel records that follow it.
struct kcgrafTyp {
    kchcmdTyp hdr;
    quint8  fkt;             // 2: the elements go to the existing graphic; 1: update
    quint8  flags;           // KCG_GRAF_* below
    quint8  reserved10[6];
    kc_gposTyp gpos;         // x, y, width and height taken as millimetres
};

// kcgrafel (g 28): one element (drawing attribute, shape, painter state or path
// command). The data's layout depends on the type; its floats are 32-bit.
struct kcgrafelTyp {
    kchcmdTyp hdr;
    quint8  fkt;             // elements: 0 add, 1 replace, 3 delete; paths: see below
    quint8  stru;            // 1..6: which floats are millimetres (KCG_GRAFEL_STRU_*)
    quint16 typ;             // element type
    quint32 id;              // with the type the element's identity
    quint8  data[56];        // offsets below count from the record's start
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "vector graphic records are read in place");

static_assert(sizeof(kcgrafTyp) == 72, "kcgrafTyp size");
static_assert(offsetof(kcgrafTyp, fkt) == 8, "kcgrafTyp layout");
static_assert(offsetof(kcgrafTyp, flags) == 9, "kcgrafTyp layout");
static_assert(offsetof(kcgrafTyp, gpos) == 16, "kcgrafTyp layout");

static_assert(sizeof(kcgrafelTyp) == 72, "kcgrafelTyp size");
static_assert(offsetof(kcgrafelTyp, stru) == 9, "kcgrafelTyp layout");
static_assert(offsetof(kcgrafelTyp, typ) == 10, "kcgrafelTyp layout");
static_assert(offsetof(kcgrafelTyp, id) == 12, "kcgrafelTyp layout");
static_assert(offsetof(kcgrafelTyp, data) == 16, "kcgrafelTyp layout");

constexpr quint8 KCG_GRAF_WINDING = 0x01;      // paths fill by the winding rule (else odd-even)
constexpr quint8 KCG_GRAF_NO_AA = 0x02;        // painted without antialiasing
constexpr quint8 KCG_GRAF_CONTINUE = 2;        // fkt: the elements go to the graphic of that sub-number
constexpr quint8 KCG_GRAF_UPDATE = 1;          // fkt: replaces the graphic of that sub-number

// Element types.
enum : quint16 {
    KCG_GRAFEL_BRUSH = 1,
    KCG_GRAFEL_NOBRUSH = 2,
    KCG_GRAFEL_PEN = 3,
    KCG_GRAFEL_NOPEN = 4,
    KCG_GRAFEL_FONT = 5,
    KCG_GRAFEL_RECT = 257,
    KCG_GRAFEL_ELLIPSE = 258,
    KCG_GRAFEL_TEXT = 259,
    KCG_GRAFEL_DRAWPATH = 262,
    KCG_GRAFEL_IGNORED1 = 513,
    KCG_GRAFEL_IGNORED2 = 514,
    KCG_GRAFEL_PATH = 515,
    KCG_GRAFEL_SAVE = 769,
    KCG_GRAFEL_RESTORE = 770,
    KCG_GRAFEL_ROTATE = 771,
    KCG_GRAFEL_TRANSLATE = 772,
    KCG_GRAFEL_SCALE = 773,
    KCG_GRAFEL_CLIPRECT = 774,
    KCG_GRAFEL_CLIPPATH = 775,
};

// Element functions.
constexpr quint8 KCG_GRAFEL_ADD = 0;
constexpr quint8 KCG_GRAFEL_REPLACE = 1;
constexpr quint8 KCG_GRAFEL_CONTINUE = 2;      // paths only
constexpr quint8 KCG_GRAFEL_DELETE = 3;

// Byte and field offsets inside an element record.
constexpr quint32 KCG_GRAFEL_AT_STYLE = 17;    // brush style; drop-shadow bit of a path draw
constexpr quint32 KCG_GRAFEL_AT_COLCODE = 18;  // signed colour code; path text: font code
constexpr quint32 KCG_GRAFEL_AT_FONTCODE = 19; // signed font code of a font element
constexpr quint32 KCG_GRAFEL_AT_RGB = 20;      // red, green, blue, alpha floats
constexpr quint32 KCG_GRAFEL_AT_PIND = 20;     // i32 path index
constexpr quint32 KCG_GRAFEL_AT_ALIGN = 32;    // text alignment bits
constexpr quint32 KCG_GRAFEL_AT_TSTYLE = 33;   // text style bits
constexpr quint32 KCG_GRAFEL_AT_TEXT = 36;     // 36 bytes of UTF-8 text
constexpr quint32 KCG_GRAFEL_TEXT_LEN = 36;
constexpr quint32 KCG_GRAFEL_AT_PCMD = 16;     // path command
constexpr quint32 KCG_GRAFEL_AT_PTEXT = 36;    // 12 bytes of path text, server character set
constexpr quint32 KCG_GRAFEL_PTEXT_LEN = 12;
