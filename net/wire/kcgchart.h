// kcgchart.h: wire records of a chart (g 17), its value rows (g 18), its label rows
// (g 20), and the chart's rows-fit report to the server (r 7).
#pragma once

#include "net/wire/kcg.h"

#include <cstddef>

constexpr int kcgchartMaxSerien = 32;
constexpr int kcgchartwMaxWerte = 200;
constexpr int kcgcharttMaxTexte = 48;

#pragma pack(push, 1)
// One scale of a chart.
struct kc_gchartTyp {
    quint8  flags;           // 0x01 labels, 0x02 no label line, 0x20 row names, 0x40 grid
    char    typ;             // label format type letter; 0x40 or below: no labels
    quint8  dec;             // decimals of the label format
    qint8   len;             // characters of the label format
    quint8  reserved4[2];
    qint16  anz;             // kept
    char    einheit[8];      // unit text, UTF-8; kept
    double  wert;            // kept
    double  min;
    double  max;
};

// One series: colour and name.
struct kcgchartSerieTyp {
    float   rgb[3];          // 0..1
    char    name[32];        // UTF-8
    quint8  byte44;          // kept
    quint8  reserved45[3];
};

// kcgchart (g 17): the chart's definition.
struct kcgchartTyp {
    kchcmdTyp hdr;
    quint8  fkt;             // 2: replaces the chart of the same identity
    quint8  art;             // 0 columns, 1 bars, 2 pie, 10 lines, 11 smooth lines
    quint8  flags;           // bit 0 legend row
    quint8  lflags;          // lines: bit 0 point markers, bit 1 area fill
    qint8   fontB;           // scale labels; 0 means -3
    qint8   fontA;           // texts; 0 means -1
    qint8   colB;            // scale-label text, pie outlines; 0 means 40
    qint8   colC;            // grid lines, bar edges; 0 means 41
    qint8   colA;            // texts; 0 means 42
    qint8   brush;           // chart background; 0 none
    quint8  rahmStyle;       // frame style
    quint8  byte19;
    qint8   colD;            // fill of bar fringes; 0 means 13
    qint8   brushPlot;       // plot area; 0 means 39
    quint8  reserved22[8];
    qint16  anzSerien;       // at most 32
    quint8  byte32[8];       // kept
    double  rahmBreite;      // frame width, mm
    kc_gchartTyp skal[3];    // horizontal, vertical, unused
    kc_gposTyp gpos;
    kcgchartSerieTyp serie[kcgchartMaxSerien];
};

// One value of a row.
struct kcgchartWertTyp {
    quint8  serie;           // 1-based on the wire
    quint8  byte1;
    quint8  wflags;          // bars: bit 0 start, bit 1 end is a fringe
    quint8  byte3;
    quint32 spare4;
    double  first;           // bar start, pie slice, line point's x
    double  second;          // bar end, line point's y, the value of tool tips
    double  spare24;
};

// kcgchartw (g 18): values of one row.
struct kcgchartwTyp {
    kchcmdTyp hdr;
    quint32 parevnr;
    quint32 parlayevnr;
    quint32 evsub;
    char    name[8];         // row name, UTF-8
    quint8  flags;           // valid with bit 1 or 2; bit 0 clears the row first
    quint8  zeile;           // row index
    quint16 anz;             // entries used
    kcgchartWertTyp wert[kcgchartwMaxWerte];
};

// One label: short text and long text (tool tips).
struct kcgchartTextTyp {
    char    kurz[48];
    char    lang[240];
};

// kcgchartt (g 20): labels of one row.
struct kcgcharttTyp {
    kchcmdTyp hdr;
    quint32 parevnr;
    quint32 parlayevnr;
    quint32 evsub;
    quint8  flags;           // valid with bit 1 or 2; bit 0 clears the row first
    quint8  zeile;
    quint16 anz;
    kcgchartTextTyp text[kcgcharttMaxTexte];
};

// kcrlaybr (r 7): how many rows fit into a chart.
struct kcrlaybrTyp {
    kchcmdTyp hdr;           // 'r', 7: the code 0x0772
    quint32 parevnr;
    quint8  parlayevnr;      // low byte
    quint8  anzH;            // rows across (columns, lines)
    quint8  anzV;            // rows down (bars)
    quint8  reserved15[9];
    double  zeilenHoehe;     // line spacing of the text font, mm
    double  hoehe;           // chart height, pixels
    double  breite;          // chart width, pixels
    quint8  reserved48[512];
};
#pragma pack(pop)

constexpr quint16 kcrlaybrCode = 0x0772;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "kcrlaybrTyp goes to the wire as it stands");

static_assert(sizeof(kc_gchartTyp) == 40, "kc_gchartTyp size");
static_assert(offsetof(kc_gchartTyp, anz) == 6, "kc_gchartTyp layout");
static_assert(offsetof(kc_gchartTyp, min) == 24, "kc_gchartTyp layout");
static_assert(sizeof(kcgchartSerieTyp) == 48, "kcgchartSerieTyp size");
static_assert(offsetof(kcgchartSerieTyp, byte44) == 44, "kcgchartSerieTyp layout");
static_assert(sizeof(kcgchartTyp) == 1760, "kcgchartTyp size");
static_assert(offsetof(kcgchartTyp, brushPlot) == 21, "kcgchartTyp layout");
static_assert(offsetof(kcgchartTyp, anzSerien) == 30, "kcgchartTyp layout");
static_assert(offsetof(kcgchartTyp, rahmBreite) == 40, "kcgchartTyp layout");
static_assert(offsetof(kcgchartTyp, skal) == 48, "kcgchartTyp layout");
static_assert(offsetof(kcgchartTyp, gpos) == 168, "kcgchartTyp layout");
static_assert(offsetof(kcgchartTyp, serie) == 224, "kcgchartTyp layout");
static_assert(sizeof(kcgchartWertTyp) == 32, "kcgchartWertTyp size");
static_assert(offsetof(kcgchartWertTyp, first) == 8, "kcgchartWertTyp layout");
static_assert(sizeof(kcgchartwTyp) == 6432, "kcgchartwTyp size");
static_assert(offsetof(kcgchartwTyp, flags) == 28, "kcgchartwTyp layout");
static_assert(offsetof(kcgchartwTyp, anz) == 30, "kcgchartwTyp layout");
static_assert(offsetof(kcgchartwTyp, wert) == 32, "kcgchartwTyp layout");
static_assert(sizeof(kcgchartTextTyp) == 288, "kcgchartTextTyp size");
static_assert(sizeof(kcgcharttTyp) == 13848, "kcgcharttTyp size");
static_assert(offsetof(kcgcharttTyp, flags) == 20, "kcgcharttTyp layout");
static_assert(offsetof(kcgcharttTyp, anz) == 22, "kcgcharttTyp layout");
static_assert(offsetof(kcgcharttTyp, text) == 24, "kcgcharttTyp layout");
static_assert(sizeof(kcrlaybrTyp) == 560, "kcrlaybrTyp size");
static_assert(offsetof(kcrlaybrTyp, parlayevnr) == 12, "kcrlaybrTyp layout");
static_assert(offsetof(kcrlaybrTyp, zeilenHoehe) == 24, "kcrlaybrTyp layout");
static_assert(offsetof(kcrlaybrTyp, breite) == 40, "kcrlaybrTyp layout");
