// kce.h: client event records of group e (the event record, the error record).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kceevent (e 2, 0x0265): one user action reported to the server program.
struct kceeventTyp {
    kchcmdTyp hdr;          // len 368 as allocated; 112 + text bytes when a sender counts its text
    quint32 evnr;           // event number of the sending object
    qint32  evsub;          // sub-number (row, line, item)
    quint8  evtyp;          // class of the sending object
    quint8  reserved17;
    quint8  evfkt;          // what happened
    quint8  objart;         // kind of graphic object or window part
    quint32 key;            // Qt key code
    quint32 keyIndex;       // index in the model key table, 0 when absent
    quint32 objnr;          // a further number of the object
    quint32 wert;           // a further value of the object
    quint8  button;         // 1 left/key/short touch, 2 right/other/long touch, 3 middle
    quint8  reserved37;
    quint8  mouseAction;    // 1 press, 0 release or other, 6 double click
    quint8  winnr;          // set by the editors' activation events
    quint8  modifiers;      // 1 Ctrl, 2 Shift, 4 Alt, 16 Meta
    quint8  spalte;         // column or sort order
    quint8  releaseArt;     // 1 or 2, set by layouts on release
    quint8  reserved43[13];
    double  x1;             // millimetres
    quint32 row;
    quint32 wert2;
    double  y1;             // millimetres
    double  mouseX;         // millimetres in the widget
    double  mouseY;
    double  x2;             // millimetres
    double  y2;
    char    text[256];
};

// kceerror (e 1, 0x0165): a failure reported by the client.
struct kceerrorTyp {
    kchcmdTyp hdr;
    quint32 errnr;
    quint32 detail;
    char    text[512];      // blank-padded
};
#pragma pack(pop)

static_assert(sizeof(kceeventTyp) == 368, "kceeventTyp size");
static_assert(offsetof(kceeventTyp, evnr) == 8, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evsub) == 12, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evtyp) == 16, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evfkt) == 18, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, objart) == 19, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, key) == 20, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, keyIndex) == 24, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, objnr) == 28, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, wert) == 32, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, button) == 36, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseAction) == 38, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, winnr) == 39, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, modifiers) == 40, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, spalte) == 41, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, releaseArt) == 42, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, x1) == 56, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, row) == 64, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, wert2) == 68, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, y1) == 72, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseX) == 80, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseY) == 88, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, x2) == 96, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, y2) == 104, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, text) == 112, "kceeventTyp layout");
static_assert(sizeof(kceerrorTyp) == 528, "kceerrorTyp size");

constexpr quint32 kceeventNoText = 112;   // length of an event record that carries no text
