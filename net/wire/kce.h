// kce.h: client event records of group e (the event record, the window-geometry
// report, the error record) and the values of the event record's kind byte.
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kceevent (e 2, 0x0265): one user action reported to the server program.
struct kceeventTyp {
    kchcmdTyp hdr;          // len 368 as allocated; 112 + text bytes when a reporter counts its text, 112 without
    quint32 evnr;           // window number: the holding window of a graphic object, else the reporter's own number
    qint32  evsub;          // sub-number (object, layout number, row or column)
    quint8  evtyp;          // kind: class of the reporter (EvTyp)
    quint8  fortsetzung;    // continuation, set by the multi-line editor (0 or 1)
    quint8  evfkt;          // action: what happened (each reporter has its values)
    quint8  objart;         // sub-kind: layout type of a reporting layout; 3 for an editor tab
    quint32 key;            // Qt key code
    quint32 keyIndex;       // index in the model key table, 0 when absent
    quint32 laynr;          // layout number: the layout holding the object (a layout: its own)
    qint32  evnr2;          // two-point report: window number of the bottom-right corner
    quint8  button;         // 1 left/key/short touch, 2 right/long touch, 3 middle
    quint8  reserved37;
    quint8  mouseAction;    // 1 press, 0 release or other, 6 double click
    quint8  tab;            // tab number of an editor
    quint8  modifiers;      // 1 Ctrl, 2 Shift, 4 Alt, 16 Meta
    quint8  spalte;         // list column, or sort order of a tree header
    quint8  ecke;           // corner (1 or 2) of a layout's selection report
    quint8  reserved43[13];
    double  breite;         // width of the reporting area in mm; a slider puts its value here
    qint32  evsub2;         // two-point report: sub-number at the bottom-right corner
    quint32 laynr2;         // two-point report: layout number at the bottom-right corner
    double  hoehe;          // height of the reporting area in mm
    double  mouseX;         // position in mm
    double  mouseY;
    double  x2;             // two-point report: bottom-right corner in mm
    double  y2;
    char    text[256];      // fixed-length text, blank- or zero-filled
};

// kcewin (e 3, 0x0365): the geometry of the program's main widget.
struct kcewinTyp {
    kchcmdTyp hdr;          // len 120
    quint32 evnr;           // window number of the program's first window
    quint8  reserved12[6];
    quint8  screen;         // screen that shows the main widget
    quint8  reserved19;
    quint8  grund;          // reason given to sendEwin (0 sent at once, 1 moved or resized)
    quint8  reserved21[11];
    double  x;              // client area, mm
    double  y;
    double  breite;
    double  hoehe;
    double  skalf;          // zoom factor
    double  skali;          // icon scale factor
    double  rand;           // inner margin of the main window, mm (0: the window asks for none)
    double  frameTop;       // window frame around the client area, mm
    double  frameBottom;
    double  frameRight;
    double  frameLeft;
};

// kceerror (e 1, 0x0165): a failure reported by the client.
struct kceerrorTyp {
    kchcmdTyp hdr;
    quint32 errnr;
    quint32 detail;
    char    text[512];      // blank-padded
};

// kcedata (e 8, 0x0865): one piece of a multi-line field's text too long for the
// event record; the event record with its text-follows flag comes after the last.
struct kcedataTyp {
    kchcmdTyp hdr;          // len 24 + the piece's bytes
    quint32 evnr;           // event number of the field
    quint32 evsub;          // sub-number of the field
    quint32 stueck;         // piece number, from 0
    quint32 rest;           // text bytes from this piece to the end of the text
    char    data[16360];    // the piece
};

// kcedialog (e 4, 0x0465): the answer of a form dialog, one 256-byte field per row.
struct kcedialogTyp {
    kchcmdTyp hdr;          // len 4112, text flag 0: the server's character set
    quint32 evnr;           // event number of the form
    qint32  evsub;          // button 1..3; 1 Return or Enter, 2 Escape
    char    feld[16][256];  // a text blank-filled without terminator; a check box "1" or "0" then zeros
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "kcedataTyp is sent as it lies in memory");
static_assert(sizeof(kcedataTyp) == 16384, "kcedataTyp size");
static_assert(offsetof(kcedataTyp, evnr) == 8, "kcedataTyp layout");
static_assert(offsetof(kcedataTyp, evsub) == 12, "kcedataTyp layout");
static_assert(offsetof(kcedataTyp, stueck) == 16, "kcedataTyp layout");
static_assert(offsetof(kcedataTyp, rest) == 20, "kcedataTyp layout");
static_assert(offsetof(kcedataTyp, data) == 24, "kcedataTyp layout");
static_assert(sizeof(kcedialogTyp) == 4112, "kcedialogTyp size");
static_assert(offsetof(kcedialogTyp, evnr) == 8, "kcedialogTyp layout");
static_assert(offsetof(kcedialogTyp, evsub) == 12, "kcedialogTyp layout");
static_assert(offsetof(kcedialogTyp, feld) == 16, "kcedialogTyp layout");
static_assert(sizeof(kceeventTyp) == 368, "kceeventTyp size");
static_assert(offsetof(kceeventTyp, evnr) == 8, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evsub) == 12, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evtyp) == 16, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, fortsetzung) == 17, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evfkt) == 18, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, objart) == 19, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, key) == 20, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, keyIndex) == 24, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, laynr) == 28, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evnr2) == 32, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, button) == 36, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseAction) == 38, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, tab) == 39, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, modifiers) == 40, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, spalte) == 41, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, ecke) == 42, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, breite) == 56, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, evsub2) == 64, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, laynr2) == 68, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, hoehe) == 72, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseX) == 80, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, mouseY) == 88, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, x2) == 96, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, y2) == 104, "kceeventTyp layout");
static_assert(offsetof(kceeventTyp, text) == 112, "kceeventTyp layout");
static_assert(sizeof(kcewinTyp) == 120, "kcewinTyp size");
static_assert(offsetof(kcewinTyp, evnr) == 8, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, screen) == 18, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, grund) == 20, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, x) == 32, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, skalf) == 64, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, rand) == 80, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, frameTop) == 88, "kcewinTyp layout");
static_assert(offsetof(kcewinTyp, frameLeft) == 112, "kcewinTyp layout");
static_assert(sizeof(kceerrorTyp) == 528, "kceerrorTyp size");

constexpr quint32 kceeventNoText = 112;   // length of an event record that carries no text
constexpr quint16 kceeventCode = 0x0265;
constexpr quint16 kcewinCode = 0x0365;
constexpr quint16 kcedataCode = 0x0865;
constexpr quint16 kcedialogCode = 0x0465;
constexpr quint32 kcedataPieceMax = sizeof(kcedataTyp::data);

// Values of the event record's kind byte set by the client's reporters. A button
// reports its own button type byte, a click on a layout's object that object's kind.
namespace EvTyp {
enum : quint8 {
    Program = 0,        // editor activated, arrangement saved, end request, reconnect
    Media = 1,
    Tree = 6,
    List = 7,
    Editor = 8,
    Feld = 12,          // input/output field and its in-place editors
    Layout = 13,
    IconEditor = 14,
    ShowFile = 15,      // a shown file changed
    OutsideSelection = 25,
    InsideSelection = 26,
    Knopf = 28,         // the button kind; also every key report
    Slider = 31,
    MlText = 32,        // multi-line text
};
}

// Action of a program-level report (kind Program) that asks the server to end the program.
constexpr quint8 evfktProgEnde = 3;
