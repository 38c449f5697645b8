// kcgtexts.h: wire records of the text objects of group g: text, static field, text
// list row, multi-line text and clock; and the head of a window data block as the
// multi-line text reads it.
#pragma once

#include "net/wire/kcg.h"

#include <cstddef>

#pragma pack(push, 1)
// kcgtext (g 10): a label, one line or a wrapped block.
struct kcgtextTyp {
    kchcmdTyp hdr;
    quint8  alignDefault;    // alignH when the position block's is 0
    qint8   font;            // 0 is taken as 255 (-1)
    qint8   colour;          // 0: the RGB below
    qint8   brush;           // background; 0 none
    quint8  flags;           // KCG_TEXT_WRAP
    quint8  byte13;          // carried
    quint8  update;          // 1: replaces the text of the same evsub
    quint8  style;           // bit 0 italic, bit 1 bold, bit 2 underlined
    float   rgb[3];          // 0..1
    float   float28;         // carried
    kc_gposTyp gpos;         // width: wrap width; height: font height in mm (unwrapped)
    char    toolText[256];
    char    text[2048];
};

// kcgstfeld (g 14): a framed box of two centred lines, a symbol or an icon.
struct kcgstfeldTyp {
    kchcmdTyp hdr;
    quint8  update;          // 2: replaces the field of the same evsub
    quint8  flags;           // KCG_STFELD_*
    qint8   symbol;          // symbol code for KCG_STFELD_SYMBOL
    quint8  byte11;          // carried
    qint8   colUpper;        // 0 is taken as 148
    qint8   colLower;        // 0 is taken as 149
    qint8   brush;           // 0: the state decides
    quint8  byte15;          // 0 is taken as 1
    qint8   sepColour;       // separator line; 0 is taken as 2
    qint8   fontUpper;       // 0 is taken as 240
    qint8   fontLower;       // 0 is taken as 241
    quint8  state;           // 0..4; 4 hides the field
    float   rotation;        // of the symbol, degrees
    kc_gposTyp gpos;
    char    upper[32];       // also the icon name
    char    lower[64];
    char    toolText[128];
};

constexpr int kcgtlistCells = 64;

// One cell of a text list row.
struct kcgtlistCellTyp {
    quint8  byte0;           // carried
    quint8  flags;           // KCG_TLCELL_*
    quint8  align;           // 1 centred, 2 and 3 right, else left
    qint8   colour;          // 0 is taken as -93
    qint8   background;      // 0 none
    char    text[127];
};

// kcgtlist (g 13): one row of a list layout.
struct kcgtlistTyp {
    kchcmdTyp hdr;
    quint8  count;           // cells in use
    qint8   font;            // 0 is taken as -12
    quint8  flags;           // KCG_TLIST_*
    quint8  byte11;          // carried
    quint8  byte12;          // carried
    quint8  update;          // 2: replaces the row of the same evsub
    qint8   symbol;          // drawn in symbol cells; 0 none
    quint8  angle;           // symbol rotation in steps of 5 degrees
    kc_gposTyp gpos;         // height in mm above 0: the font's pixel size
    kcgtlistCellTyp cell[kcgtlistCells];
};

// kcgmltext (g 29): an empty multi-line text; its lines come in data blocks.
struct kcgmltextTyp {
    kchcmdTyp hdr;
    quint8  update;          // 1: replaces the text of the same evsub
    qint8   font;            // 0 is taken as -14
    qint8   colour;          // 0 is taken as -93
    qint8   background;      // line background; 0 is taken as -76
    quint8  byte12;          // carried
    quint8  reserved13[3];
    kc_gposTyp gpos;         // height other than 0: the font's pixel size
};

// kcguhr (g 19): an analogue or digital clock.
struct kcguhrTyp {
    kchcmdTyp hdr;
    quint8  form;            // 3 analogue, 1 digital with seconds, else digital
    quint8  flags;           // KCG_UHR_*
    quint8  byte10;          // carried
    qint8   background;      // 0 is taken as -102
    qint8   secondHand;      // and the centre dot; 0 is taken as -113
    qint8   ticks;           // and the face outline; 0 is taken as -9
    qint8   colour14;        // 0 is taken as -9; carried
    qint8   face;            // 0 is taken as -55
    qint8   hands;           // hour and minute hands; 0 is taken as -60
    quint8  frameStyle;      // with KCG_UHR_OWN_FRAME
    quint8  byte18;          // set by the client
    qint8   labelFont;       // 0 is taken as -16
    qint8   timeFont;        // 0 is taken as -15
    quint8  byte21;          // carried
    quint8  update;          // 1 replaces the clock of the same evsub; 2 added without timer
    quint8  reserved23[9];
    quint8  kept32[8];
    double  frameWidth;      // mm, with KCG_UHR_OWN_FRAME
    kc_gposTyp gpos;         // alignH places the clock in a grid cell
    char    label[32];       // UTF-8; also the tool text
};

// The head of a kcsdata record (group s, 8); the data follow up to the record's length.
struct kcsdataTyp {
    kchcmdTyp hdr;           // utf8 byte: the text flag of the data
    qint32  evnr;            // target object (a window for sub-kind 11)
    qint32  evsub;           // object sub-number (sub-kind 11)
    quint16 count;           // the layout number for sub-kind 11
    quint8  subKind;         // 11: a block of a multi-line text
    quint8  flags;           // KCSDATA_*
};
#pragma pack(pop)

constexpr quint8 KCG_TEXT_WRAP = 0x20;

constexpr quint8 KCG_STFELD_SYMBOL = 0x02;
constexpr quint8 KCG_STFELD_ICON = 0x04;
constexpr quint8 KCG_STFELD_HIGHLIGHT = 0x08;
constexpr quint8 KCG_STFELD_PROG_FRAME = 0x10;
constexpr quint8 KCG_STFELD_SEPARATOR = 0x20;
constexpr quint8 KCG_STFELD_DROPDOWN = 0x40;

constexpr quint8 KCG_TLIST_INSET = 0x01;
constexpr quint8 KCG_TLIST_TOP = 0x02;
constexpr quint8 KCG_TLIST_BOTTOM = 0x04;
constexpr quint8 KCG_TLIST_RIGHT = 0x08;
constexpr quint8 KCG_TLIST_LEFT = 0x10;
constexpr quint8 KCG_TLIST_PROG_LINES = 0x20;

constexpr quint8 KCG_TLCELL_SEPARATOR = 0x01;
constexpr quint8 KCG_TLCELL_BOLD = 0x02;
constexpr quint8 KCG_TLCELL_ITALIC = 0x04;
constexpr quint8 KCG_TLCELL_SPAN = 0x08;
constexpr quint8 KCG_TLCELL_SYMBOL = 0x20;   // also: a click on the cell is reported

constexpr quint8 KCG_UHR_RIGHT_LINE = 0x04;
constexpr quint8 KCG_UHR_OWN_FRAME = 0x08;

constexpr quint8 KCSDATA_REPLACE = 0x01;      // the block starts the text anew
constexpr quint8 KCSDATA_SUB_MLTEXT = 11;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "text records are read as little-endian");
static_assert(sizeof(kcgtextTyp) == 2392, "kcgtextTyp size");
static_assert(offsetof(kcgtextTyp, rgb) == 16, "kcgtextTyp layout");
static_assert(offsetof(kcgtextTyp, gpos) == 32, "kcgtextTyp layout");
static_assert(offsetof(kcgtextTyp, toolText) == 88, "kcgtextTyp layout");
static_assert(offsetof(kcgtextTyp, text) == 344, "kcgtextTyp layout");
static_assert(sizeof(kcgstfeldTyp) == 304, "kcgstfeldTyp size");
static_assert(offsetof(kcgstfeldTyp, rotation) == 20, "kcgstfeldTyp layout");
static_assert(offsetof(kcgstfeldTyp, gpos) == 24, "kcgstfeldTyp layout");
static_assert(offsetof(kcgstfeldTyp, upper) == 80, "kcgstfeldTyp layout");
static_assert(offsetof(kcgstfeldTyp, lower) == 112, "kcgstfeldTyp layout");
static_assert(offsetof(kcgstfeldTyp, toolText) == 176, "kcgstfeldTyp layout");
static_assert(sizeof(kcgtlistCellTyp) == 132, "kcgtlistCellTyp size");
static_assert(sizeof(kcgtlistTyp) == 8520, "kcgtlistTyp size");
static_assert(offsetof(kcgtlistTyp, gpos) == 16, "kcgtlistTyp layout");
static_assert(offsetof(kcgtlistTyp, cell) == 72, "kcgtlistTyp layout");
static_assert(sizeof(kcgmltextTyp) == 72, "kcgmltextTyp size");
static_assert(offsetof(kcgmltextTyp, gpos) == 16, "kcgmltextTyp layout");
static_assert(sizeof(kcguhrTyp) == 136, "kcguhrTyp size");
static_assert(offsetof(kcguhrTyp, update) == 22, "kcguhrTyp layout");
static_assert(offsetof(kcguhrTyp, frameWidth) == 40, "kcguhrTyp layout");
static_assert(offsetof(kcguhrTyp, gpos) == 48, "kcguhrTyp layout");
static_assert(offsetof(kcguhrTyp, label) == 104, "kcguhrTyp layout");
static_assert(sizeof(kcsdataTyp) == 20, "kcsdataTyp size");
static_assert(offsetof(kcsdataTyp, subKind) == 18, "kcsdataTyp layout");
static_assert(offsetof(kcsdataTyp, flags) == 19, "kcsdataTyp layout");
