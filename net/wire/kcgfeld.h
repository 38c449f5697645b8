// kcgfeld.h: the wire records of an input/output field (g 11) and a slider (g 5).
#pragma once

#include "base/kkcc.h"
#include "net/wire/kcg.h"

#pragma pack(push, 1)
struct kcgfeldTyp {
    kchcmdTyp hdr;
    quint8  update;          // 2: replaces the field of the same sub-number
    quint8  style;           // 0 plain, 1 check mark, 2 check box, 3 slider, 4 live, 5 button, 20..22 colour
    quint8  flags10;         // 0x02 no label, 0x04 attached, 0x20 info button, 0x40 button opens a picker
    quint8  flags11;         // 0x04 label above, 0x10 bracket text, 0x20 new line
    quint8  access;          // bit 0 output only; 4 password
    quint8  editFlags;       // for the field editors
    quint8  infoButton;      // non-zero: info button
    quint8  byte15;
    qint8   font;            // 0 taken as -1
    quint8  byte17;
    quint8  byte18;
    quint8  byte19;
    quint8  lines;           // more than 1: multi-line
    quint8  byte21;
    quint8  visibleWidth;    // characters; 0 the value length
    quint8  visibility;      // bit 0 hidden, bit 2 excluded
    quint8  byte24[3];
    char    shortName[15];
    quint8  byte42;
    quint8  extraWidth;      // characters of the extra-text column; 0 the model's default
    quint8  infoButton44;    // non-zero: info button
    char    text45[3];
    char    text48[128];
    quint8  reserved176[4];
    quint32 u32at180;
    kkccfeldTyp store;       // how the server stores the value
    kkccfeldTyp value;       // the value's text form
    kc_gposTyp gpos;
    double  low;             // slider field: lowest value
    double  high;            //   and highest
    quint8  byte280;
    char    structName[19];
    char    fieldName[64];
    char    label[64];
    char    description[404];
};

struct kcgreglerTyp {
    kchcmdTyp hdr;
    quint8  flags;           // bit 0 horizontal, bit 1 scale, bit 2 value text on the knob
    quint8  byte9;
    quint8  textLen;         // characters of the texts; 0 means 3
    quint8  textType;        // kkcc type letter; below 'A' means 'H'
    quint8  textDecimals;    // not below the length means 0
    quint8  update;          // 1: replaces the slider of the same sub-number
    quint8  reserved14[2];
    double  low;
    double  value;
    double  high;
    kc_gposTyp gpos;
    char    toolText[256];
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "kcgfeldTyp is read by offset from the wire");
static_assert(sizeof(kcgfeldTyp) == 832, "kcgfeldTyp size");
static_assert(offsetof(kcgfeldTyp, visibility) == 23, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, shortName) == 27, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, extraWidth) == 43, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, text48) == 48, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, u32at180) == 180, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, store) == 184, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, value) == 196, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, gpos) == 208, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, low) == 264, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, structName) == 281, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, fieldName) == 300, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, label) == 364, "kcgfeldTyp layout");
static_assert(offsetof(kcgfeldTyp, description) == 428, "kcgfeldTyp layout");

static_assert(sizeof(kcgreglerTyp) == 352, "kcgreglerTyp size");
static_assert(offsetof(kcgreglerTyp, low) == 16, "kcgreglerTyp layout");
static_assert(offsetof(kcgreglerTyp, gpos) == 40, "kcgreglerTyp layout");
static_assert(offsetof(kcgreglerTyp, toolText) == 96, "kcgreglerTyp layout");

constexpr quint8 KCG_FELD_NOLABEL = 0x02;    // flags10
constexpr quint8 KCG_FELD_ATTACHED = 0x04;   // flags10
constexpr quint8 KCG_FELD_INFO = 0x20;       // flags10
constexpr quint8 KCG_FELD_PICKER = 0x40;     // flags10, set by the client
constexpr quint8 KCG_FELD_ABOVE = 0x04;      // flags11
constexpr quint8 KCG_FELD_BRACKET = 0x10;    // flags11
constexpr quint8 KCG_FELD_NEWLINE = 0x20;    // flags11
constexpr quint8 KCG_FELD_HIDDEN = 0x01;     // visibility
constexpr quint8 KCG_FELD_EXCLUDED = 0x04;   // visibility
