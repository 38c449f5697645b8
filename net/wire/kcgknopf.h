// kcgknopf.h: the wire record of a button (g 2).
#pragma once

#include "net/wire/kcg.h"

#pragma pack(push, 1)
struct kcgknopfTyp {
    kchcmdTyp hdr;
    quint8  mode;            // 2 delete, 3 update, else a new button
    quint8  byte9;
    quint8  status;          // 0 normal, 1/2 active, 3 disabled, 4 disabled and hidden
    quint8  byte11[2];
    quint8  anordnung;       // icon 0 left of, 1 above, 2 right of, 3 below the caption
    quint8  style;           // bit 0 icon, 1 caption, 4 symbol, 5 menu arrow; 0 the default
    quint8  reserved15;
    quint8  pattern;         // background fill pattern; 0 the default of the state
    quint8  symbol;          // symbol code (style bit 4)
    quint8  byte18;
    quint8  large;           // bit 0: large button
    quint8  keyNr;           // shortcut key number for the tool tip; 0 none
    quint8  colours[4];      // background colour code per state; 0 the model's
    quint8  reserved25[2];
    quint8  typ;             // button type: reported as the event kind
    quint8  reserved28[8];
    float   rotation;        // degrees, of the symbol
    kc_gposTyp gpos;
    quint8  kept96[8];
    double  iconSizeMm;      // 0: the default icon size
    char    iconName[4][32]; // normal, hover/focus, active, disabled; UTF-8
    char    caption[32];
    char    toolText[512];
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "kcgknopfTyp is copied straight from the wire");
static_assert(sizeof(kcgknopfTyp) == 784, "kcgknopfTyp size");
static_assert(offsetof(kcgknopfTyp, status) == 10, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, anordnung) == 13, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, pattern) == 16, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, large) == 19, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, colours) == 21, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, typ) == 27, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, rotation) == 36, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, gpos) == 40, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, iconSizeMm) == 104, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, iconName) == 112, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, caption) == 240, "kcgknopfTyp layout");
static_assert(offsetof(kcgknopfTyp, toolText) == 272, "kcgknopfTyp layout");
