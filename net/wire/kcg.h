// kcg.h: wire records of the graphic group g (the position block, layout, symbol).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// The position block at a fixed offset inside every graphic record.
struct kc_gposTyp {
    quint8 pos;          // unit of x, y (10 fraction, 11 characters, 12 symbols, 13 mm, ...)
    quint8 gro;          // unit of width, height (16 fraction, 17 characters, 18 symbols, 19 mm)
    quint8 kind;         // overwritten with the object kind when the object is built
    quint8 layind;
    quint8 alignH;
    quint8 alignV;
    quint8 cellMode;
    quint8 posFlags;
    qint32 evsub;        // sub-number within the layout; with the kind the object's identity
    qint32 parevnr;      // window event number
    qint32 parlayevnr;   // layout event number, 0: the window's current layout
    qint32 parevsub;     // grid cell; negative counts as 0
    double x;
    double y;
    double width;
    double height;
};

// kcglayout (g 9): one layout widget.
struct kcglayoutTyp {
    kchcmdTyp hdr;
    quint8  byte8;
    quint8  laytyp;          // 0 NUL .. 14 GRA
    quint8  rahmArt;         // frame kind
    quint8  flags11;
    quint8  fillH;
    quint8  fillV;
    quint16 rows;            // children per column (VEZ), rows of a grid
    quint8  labelAlign;
    quint8  titleState;
    quint8  kept18[4];
    quint8  titleFlags;
    quint8  byte23;
    quint8  brush;
    quint8  byte25;
    quint8  rahmSkip;        // frame sides left out
    quint8  flags27;
    quint8  flags28;
    quint8  font;
    quint16 cols;            // children per line (HOZ), columns of a grid
    quint32 evnr;
    quint8  mouseFlags;
    quint8  flags37;
    quint8  reserved38[2];
    kc_gposTyp gpos;
    double  spacingH;        // mm
    double  spacingV;
    double  kept112[2];
    double  marginLeft;      // mm
    double  marginTop;
    double  marginRight;
    double  marginBottom;
    char    title[128];      // always UTF-8
};

// kcgsym (g 8): one symbol; built by the client itself, never received.
struct kcgsymTyp {
    kchcmdTyp hdr;
    quint8 code;             // shape 1..34
    quint8 mode;             // bit 0 fill, bit 1 outline
    quint8 byte10;
    quint8 reserved11[5];
    float  opacity;          // in (0, 1): the alpha of both colours
    float  rotation;         // degrees
    float  lineColor[3];     // RGB 0..1
    float  fillColor[3];
    kc_gposTyp gpos;         // mm
};

// kcgcmdelem (g 25): a command for one layout (scroll, search, timer, reports).
struct kcgcmdelemTyp {
    kchcmdTyp hdr;
    quint8  fkt;             // function 1..13
    quint8  reserved9[3];
    qint32  winEvnr;         // event number of the window
    qint32  layEvnr;         // event number of the layout
    quint8  reserved20[4];
    qint64  value;           // the function's value
    quint8  reserved32[24];
    char    text[256];       // search text, server character set
};
#pragma pack(pop)

static_assert(sizeof(kc_gposTyp) == 56, "kc_gposTyp size");
static_assert(offsetof(kc_gposTyp, evsub) == 8, "kc_gposTyp layout");
static_assert(offsetof(kc_gposTyp, parevsub) == 20, "kc_gposTyp layout");
static_assert(offsetof(kc_gposTyp, x) == 24, "kc_gposTyp layout");
static_assert(offsetof(kc_gposTyp, height) == 48, "kc_gposTyp layout");

static_assert(sizeof(kcglayoutTyp) == 288, "kcglayoutTyp size");
static_assert(offsetof(kcglayoutTyp, rows) == 14, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, labelAlign) == 16, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, titleFlags) == 22, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, font) == 29, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, cols) == 30, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, evnr) == 32, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, flags37) == 37, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, gpos) == 40, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, spacingH) == 96, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, kept112) == 112, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, marginLeft) == 128, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, marginBottom) == 152, "kcglayoutTyp layout");
static_assert(offsetof(kcglayoutTyp, title) == 160, "kcglayoutTyp layout");

static_assert(sizeof(kcgsymTyp) == 104, "kcgsymTyp size");
static_assert(offsetof(kcgsymTyp, opacity) == 16, "kcgsymTyp layout");
static_assert(offsetof(kcgsymTyp, rotation) == 20, "kcgsymTyp layout");
static_assert(offsetof(kcgsymTyp, lineColor) == 24, "kcgsymTyp layout");
static_assert(offsetof(kcgsymTyp, fillColor) == 36, "kcgsymTyp layout");
static_assert(offsetof(kcgsymTyp, gpos) == 48, "kcgsymTyp layout");

static_assert(sizeof(kcgcmdelemTyp) == 312, "kcgcmdelemTyp size");
static_assert(offsetof(kcgcmdelemTyp, winEvnr) == 12, "kcgcmdelemTyp layout");
static_assert(offsetof(kcgcmdelemTyp, layEvnr) == 16, "kcgcmdelemTyp layout");
static_assert(offsetof(kcgcmdelemTyp, value) == 24, "kcgcmdelemTyp layout");
static_assert(offsetof(kcgcmdelemTyp, text) == 56, "kcgcmdelemTyp layout");
