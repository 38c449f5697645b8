// kcgshape.h: wire records of the simple shapes of group g: rectangle, frame, line
// and spacer.
#pragma once

#include "net/wire/kcg.h"

#include <cstddef>

#pragma pack(push, 1)
// kcgrect (g 4): a filled rectangle.
struct kcgrectTyp {
    kchcmdTyp hdr;
    qint8   pattern;         // fill pattern; 0 is taken as 1 (solid)
    qint8   modCol;          // model colour code; not 0: replaces the RGB below
    quint8  update;          // 1: replaces the rectangle of the same evsub
    quint8  reserved11[5];
    float   opacity;         // above 0: the colour's alpha
    float   rgb[3];          // 0..1
    double  radius;          // corner radius, mm
    kc_gposTyp gpos;
};

// kcgrahm (g 6): a frame.
struct kcgrahmTyp {
    kchcmdTyp hdr;
    qint8   style;           // frame style 1..10; 0 is taken as 2
    quint8  byte9;           // carried
    quint8  update;          // 1: replaces the frame of the same evsub
    quint8  reserved11;
    float   float12;         // carried
    float   first[3];        // RGB 0..1
    float   second[3];
    double  radius;          // mm
    double  width;           // mm; 0 takes the design model's default frame width
    kc_gposTyp gpos;
};

constexpr int kcglinieMaxPoints = 1000;

// kcglinie (g 22): a line or polyline.
struct kcglinieTyp {
    kchcmdTyp hdr;
    quint8  update;          // 1: replaces the line of the same evsub
    quint8  flags;           // KCG_LINIE_* below
    qint8   modCol;          // model colour code; not 0: replaces the RGB
    quint8  byte11;          // carried
    float   opacity;         // 0 is taken as 1
    qint32  count;           // points in use
    float   rgb[3];
    double  width;           // mm; 0 takes the design model's default line width
    double  kept40[2];       // carried
    kc_gposTyp gpos;
    double  points[kcglinieMaxPoints][2];   // x, y: mm, or fractions of the paint rectangle
};

// kcgspace (g 30): room without paint, of a fixed size or stretching.
struct kcgspaceTyp {
    kchcmdTyp hdr;
    quint8  mode;            // 1 fixed size; else stretches, and 0 enters the spacer list
    quint8  reserved9[3];
    float   weight;          // share of free room; below 0.0001 taken as 1
    kc_gposTyp gpos;         // gro selects the unit of the fixed size
};
#pragma pack(pop)

constexpr quint8 KCG_LINIE_RELATIVE = 0x03;   // either bit: points are fractions
constexpr quint8 KCG_LINIE_SMOOTH = 0x04;     // antialiased, not shifted by half the pen
constexpr quint8 KCG_LINIE_FILLED = 0x08;     // the closed shape is filled

static_assert(sizeof(kcgrectTyp) == 96, "kcgrectTyp size");
static_assert(offsetof(kcgrectTyp, opacity) == 16, "kcgrectTyp layout");
static_assert(offsetof(kcgrectTyp, radius) == 32, "kcgrectTyp layout");
static_assert(offsetof(kcgrectTyp, gpos) == 40, "kcgrectTyp layout");

static_assert(sizeof(kcgrahmTyp) == 112, "kcgrahmTyp size");
static_assert(offsetof(kcgrahmTyp, first) == 16, "kcgrahmTyp layout");
static_assert(offsetof(kcgrahmTyp, second) == 28, "kcgrahmTyp layout");
static_assert(offsetof(kcgrahmTyp, radius) == 40, "kcgrahmTyp layout");
static_assert(offsetof(kcgrahmTyp, width) == 48, "kcgrahmTyp layout");
static_assert(offsetof(kcgrahmTyp, gpos) == 56, "kcgrahmTyp layout");

static_assert(sizeof(kcglinieTyp) == 16112, "kcglinieTyp size");
static_assert(offsetof(kcglinieTyp, count) == 16, "kcglinieTyp layout");
static_assert(offsetof(kcglinieTyp, rgb) == 20, "kcglinieTyp layout");
static_assert(offsetof(kcglinieTyp, width) == 32, "kcglinieTyp layout");
static_assert(offsetof(kcglinieTyp, gpos) == 56, "kcglinieTyp layout");
static_assert(offsetof(kcglinieTyp, points) == 112, "kcglinieTyp layout");

static_assert(sizeof(kcgspaceTyp) == 72, "kcgspaceTyp size");
static_assert(offsetof(kcgspaceTyp, weight) == 12, "kcgspaceTyp layout");
static_assert(offsetof(kcgspaceTyp, gpos) == 16, "kcgspaceTyp layout");
