// kcw.h: wire records of the window group w: windows, arrangement and cursor.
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

// The window part of a window record (at 48 of kcwwin, and inside the records of
// group f that open a window).
struct kc_wwinTyp {
    qint32 evnr;             // window event number: the window's key
    quint8 titelKind;        // title-bar kind code
    quint8 fkt;              // window function: 1, 6 create; 2, 7 close; 5 retitle; 8 rebuild; ...
    quint8 frame;            // 0: window without title frame
    quint8 titelFlag;        // bit 0: the window has a title bar
    quint8 winFlags;         // 0x01 replace the main widget, 0x20 dialog, 0x40 no inner margin
    quint8 bytes9[3];        // carried
    quint8 tabColour;        // colour code of the tab-bar background
    quint8 knoCount;         // number of title-bar buttons
    quint8 sizeFlags;        // 0x01 free window, 0x20 minimum height, 0x40 minimum width
    quint8 progFlags;        // 0x10 maximum = minimum, 0x20 report re-init, 0x40 report geometry
    quint8 gap16[4];
    float  colour[3];        // window colour, RGB 0..1
    quint8 bytes32[32];      // carried (a print window: its paper width in mm, a double at 24)
    double double64;         // carried (a print window: its paper height in mm)
    char   title[128];
    char   tip[256];         // tool tip of the title
    char   icon[32];         // icon name
    char   text4[192];
};

// One title-bar button of a window record.
struct kc_wknoTyp {
    quint8 flags;            // bit values 2, 4 and 8 become flags of the button
    quint8 kind;
    quint8 gap2[2];
    float  rotation;         // carried
    char   text1[32];
    char   text2[32];
    char   text3[127];
    quint8 key;              // kept by the button
};

// kcwwin (w 1): create, change or close a program window.
struct kcwwinTyp {
    kchcmdTyp hdr;
    qint32 number8;          // carried
    quint8 gap12[4];
    double x, y, width, height;   // millimetres
    kc_wwinTyp part;
    kc_wknoTyp kno[12];
};

// kcwlayout (w 2): one record of the window arrangement, both ways.
struct kcwlayoutTyp {
    kchcmdTyp hdr;
    quint8 kind;             // 2 begin, 3 end, 1 container header, 0 part
    quint8 laynr;            // container number
    quint8 laytyp;           // 1 horizontal, 2 vertical, 3 tabs
    quint8 winfkt;           // part kind: 1 window, 2 nested container, 3 (received) take out
    quint32 winevnr;         // window event number of a window part
    double fak;              // size fraction within the container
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

static_assert(sizeof(kc_wwinTyp) == 680, "kc_wwinTyp size");
static_assert(offsetof(kc_wwinTyp, knoCount) == 13, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, colour) == 20, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, double64) == 64, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, title) == 72, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, tip) == 200, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, icon) == 456, "kc_wwinTyp layout");
static_assert(offsetof(kc_wwinTyp, text4) == 488, "kc_wwinTyp layout");
static_assert(sizeof(kc_wknoTyp) == 200, "kc_wknoTyp size");
static_assert(offsetof(kc_wknoTyp, text1) == 8, "kc_wknoTyp layout");
static_assert(offsetof(kc_wknoTyp, text3) == 72, "kc_wknoTyp layout");
static_assert(offsetof(kc_wknoTyp, key) == 199, "kc_wknoTyp layout");
static_assert(sizeof(kcwwinTyp) == 3128, "kcwwinTyp size");
static_assert(offsetof(kcwwinTyp, x) == 16, "kcwwinTyp layout");
static_assert(offsetof(kcwwinTyp, part) == 48, "kcwwinTyp layout");
static_assert(offsetof(kcwwinTyp, kno) == 728, "kcwwinTyp layout");
static_assert(sizeof(kcwlayoutTyp) == 24, "kcwlayoutTyp size");
static_assert(offsetof(kcwlayoutTyp, winevnr) == 12, "kcwlayoutTyp layout");
static_assert(offsetof(kcwlayoutTyp, fak) == 16, "kcwlayoutTyp layout");
