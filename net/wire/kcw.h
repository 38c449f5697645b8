// kcw.h: wire records of the window group w that the layouts read.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// One area of a cursor record: a grid cell and a point (mm, or fractions of the cell).
struct kc_bereichTyp {
    quint32 cell;
    quint8  reserved4[4];
    double  x;
    double  y;
};

// kcwcur (w 3): the cursor and the selection of a window or of one of its layouts.
struct kcwcurTyp {
    kchcmdTyp hdr;
    quint32 winEvnr;         // window event number
    quint32 layEvnr;         // layout event number, 0: the window itself
    quint8  cursorFkt;       // 1 set the cursor shape and area, 2 back to normal
    quint8  cursorTyp;       // cursor type letter
    quint8  byte18;          // carried
    quint8  selFkt;          // 1 set the selection rectangle, 2 remove it
    quint8  areaFlags;       // 0x01 areas are cells, 0x02 millimetres, 0x04 fractions within a cell
    quint8  handles;         // 0x02 left and right, 0x04 top and bottom, 0x08 corners
    quint8  corners;         // bit 0: report the objects at the corners
    quint8  labelType;       // type letter of the value label
    quint8  labelDecimals;
    quint8  labelFlags;      // bit 0 show the value label, bit 3 value scale
    quint8  reserved26[6];
    double  scaleMin;
    double  scaleMax;
    double  value48;         // carried
    kc_bereichTyp cursorStart;
    kc_bereichTyp cursorEnd;
    kc_bereichTyp selStart;
    kc_bereichTyp selEnd;
};
#pragma pack(pop)

static_assert(sizeof(kc_bereichTyp) == 24, "kc_bereichTyp size");
static_assert(sizeof(kcwcurTyp) == 152, "kcwcurTyp size");
static_assert(offsetof(kcwcurTyp, cursorFkt) == 16, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, selFkt) == 19, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, labelFlags) == 25, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, scaleMin) == 32, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, cursorStart) == 56, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, selStart) == 104, "kcwcurTyp layout");
static_assert(offsetof(kcwcurTyp, selEnd) == 128, "kcwcurTyp layout");
