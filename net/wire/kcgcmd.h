// kcgcmd.h: wire records of the graphic commands of group g: the graphic command
// and the button state (the command element of a layout is in kcg.h).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcgcmd (g 1): a command on the current window and layout; read in place.
struct kcgcmdTyp {
    kchcmdTyp hdr;
    quint64 flags;           // KCG_CMD_* below; byte 10 (bits 16..23) also couples scrolling
    qint32  evnr;            // the layout's event number, selected by 0x10 .. 0x1000
    qint32  winevnr;         // the window's event number, selected by 0x1 .. 0x8
    qint32  laynr;           // layout number named in messages
    qint32  partner;         // the partner window of coupled scrolling
};

// kcgknopfsta (g 3): the state of a button.
struct kcgknopfstaTyp {
    kchcmdTyp hdr;
    quint8  status;          // 3 disabled, 4 disabled and hidden, else enabled
    quint8  target;          // 1 tool-bar button, 2 button in a layout, 3 title-bar button
    quint8  reserved10[2];
    quint32 parevnr;         // window (target 1: the tool menu's event number)
    quint32 parlayevnr;      // layout (target 2; 0 any layout of the window)
    quint32 evsub;           // button number
};
#pragma pack(pop)

constexpr quint64 KCG_CMD_WIN_SEL = 0x1;       // select the window
constexpr quint64 KCG_CMD_WIN_HIDE = 0x2;
constexpr quint64 KCG_CMD_WIN_SHOW = 0x4;
constexpr quint64 KCG_CMD_WIN_DELALL = 0x8;    // delete every layout of the window
constexpr quint64 KCG_CMD_WIN_MASK = 0xF;      // bits that select the window
constexpr quint64 KCG_CMD_LAY_SEL = 0x10;      // select the layout
constexpr quint64 KCG_CMD_LAY_HIDE = 0x20;
constexpr quint64 KCG_CMD_LAY_SHOW = 0x40;
constexpr quint64 KCG_CMD_LAY_DELOBJ = 0x100;  // delete the layout's objects
constexpr quint64 KCG_CMD_LAY_DEL = 0x400;     // delete the layout itself
constexpr quint64 KCG_CMD_LAY_MASK = 0x1FF0;   // layout functions; any of them selects the layout
constexpr quint64 KCG_CMD_PAGE = 0x2000;       // new page of print or PDF output
constexpr quint64 KCG_CMD_DOCEND = 0x4000;     // end of the document
constexpr quint64 KCG_CMD_KEYNR = 0x2000000;   // the window number becomes the key-report number

static_assert(sizeof(kcgcmdTyp) == 32, "kcgcmdTyp size");
static_assert(offsetof(kcgcmdTyp, flags) == 8, "kcgcmdTyp layout");
static_assert(offsetof(kcgcmdTyp, evnr) == 16, "kcgcmdTyp layout");
static_assert(offsetof(kcgcmdTyp, winevnr) == 20, "kcgcmdTyp layout");
static_assert(sizeof(kcgknopfstaTyp) == 24, "kcgknopfstaTyp size");
static_assert(offsetof(kcgknopfstaTyp, parevnr) == 12, "kcgknopfstaTyp layout");
static_assert(offsetof(kcgknopfstaTyp, evsub) == 20, "kcgknopfstaTyp layout");
