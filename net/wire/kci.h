// kci.h: the login settings of group i.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcidwocon (i 1, 0x0169): number and date format, zoom factors and texts; texts UTF-8.
struct kcidwoconTyp {
    kchcmdTyp hdr;
    quint8 byte8, byte9, byte10;
    char   datLetter;       // date type letter; 32 or below: no change
    quint8 zahlForm;        // 1: decimal point, else decimal comma
    quint8 reserved13[3];
    double skalf;           // zoom factor of the program's fonts and windows
    double skali;           // icons, dialog overlays, camera window, splitter selector
    char   texte[7][16];    // 32 .. 143
    char   text144[128];
    quint8 reserved272[128];
};
#pragma pack(pop)

static_assert(sizeof(kcidwoconTyp) == 400, "kcidwoconTyp size");
static_assert(offsetof(kcidwoconTyp, datLetter) == 11, "kcidwoconTyp layout");
static_assert(offsetof(kcidwoconTyp, zahlForm) == 12, "kcidwoconTyp layout");
static_assert(offsetof(kcidwoconTyp, skalf) == 16, "kcidwoconTyp layout");
static_assert(offsetof(kcidwoconTyp, skali) == 24, "kcidwoconTyp layout");
static_assert(offsetof(kcidwoconTyp, texte) == 32, "kcidwoconTyp layout");
static_assert(offsetof(kcidwoconTyp, text144) == 144, "kcidwoconTyp layout");
