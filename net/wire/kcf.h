// kcf.h: wire records of group f (function windows).
#pragma once

#include "net/wire/kch.h"

#pragma pack(push, 1)
// kcfausw (f 1, 0x0166): a choice dialog with up to ten choices.
struct kcfauswTyp {
    kchcmdTyp hdr;
    qint32 number;          // event number the answer carries
    quint8 kind;            // dialog kind
    quint8 count;           // number of choices
    quint8 gap14[2];
    char   title[64];
    char   text2[32];
    char   choice[10][32];  // button labels
    quint8 choiceByte[10];
    quint8 gap442[6];
    char   choiceLong[10][64]; // tool tips
    char   message[256];
};
#pragma pack(pop)

static_assert(sizeof(kcfauswTyp) == 1344, "kcfauswTyp size");
static_assert(offsetof(kcfauswTyp, title) == 16, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, text2) == 80, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choice) == 112, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choiceByte) == 432, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, choiceLong) == 448, "kcfauswTyp layout");
static_assert(offsetof(kcfauswTyp, message) == 1088, "kcfauswTyp layout");

#pragma pack(push, 1)
// kcfcmd (f 10): the end of a block of commands.
struct kcfcmdTyp {
    kchcmdTyp hdr;
    qint32 flags;           // 0x01 show all windows, 0x10 open or close the arrangement editor
    qint32 number;
};
#pragma pack(pop)

static_assert(sizeof(kcfcmdTyp) == 16, "kcfcmdTyp size");

#pragma pack(push, 1)
// kcfmelde (f 3): a message, in a popup (byte 9 zero) or in the message dialog.
struct kcfmeldeTyp {
    kchcmdTyp hdr;
    quint8 byte8;
    quint8 byte9;           // 0: popup
    quint8 byte10;          // 0x01 passed to the dialog, 0x08 popup counts down in a bar
    quint8 byte11;          // popup seconds, 0 means 10
    quint8 gap12[4];
    char   title[64];
    char   text[1024];
};

// kcfmenu (f 4): one entry of the tool menu (kind 2) or of a window's context menu.
struct kcfmenuTyp {
    kchcmdTyp hdr;
    quint8 fkt;             // 1, 2, 8 new menu; 4 replace entry; 5 show; else append
    quint8 kind;            // 2 the program's tool menu, else a window's context menu
    quint8 flags;           // 0x04 with its icon, 0x08 checkable
    quint8 state;           // 2 checked, 3 hidden
    quint8 bytes12[5];
    quint8 gap17[3];
    qint32 winEvnr;         // the window that owns the menu or shows the tool menu
    qint32 entry;           // entry number: key of a replace, reported when picked
    quint16 word28;
    quint16 word30;
    quint8 bytes32[16];
    char   icon[32];
    char   label[32];
    char   tip[512];
};

// kcfdialog (f 7): a form dialog; texts by the header's text flag.
struct kcfdialogTyp {
    kchcmdTyp hdr;
    qint32 number;          // returned in the form's answer
    qint32 int12;
    quint8 bytes16[7];      // byte 18 button texts, byte 19 form fields
    quint8 gap23;
    char   title[64];
    char   button[3][32];
    char   button2[3][32];
    quint8 fieldBytes[3][16];   // the third: field kind, 3 a date
    char   label[16][64];
    char   value[16][256];
};

// kcfvlist (f 12): a value list for the active field editor; text by the text flag.
struct kcfvlistTyp {
    kchcmdTyp hdr;
    quint8 byte8;
    quint8 byte9;
    quint16 word10;
    qint32 int12;
    qint32 int16;
    qint32 int20;
    char   text[16360];
};

// kcfeditfkt (f 13): a function of a source editor.
struct kcfeditfktTyp {
    kchcmdTyp hdr;
    qint32 number;          // the editor's event number
    quint8 code;            // 16..39; 37 opens the compare view
    quint8 byte13;
    quint8 gap14[2];
    qint32 line;
    char   text[256];
};

// kcficoeditfk (f 15), also kcfsound (f 18): a number, a function byte and a text.
struct kcficoeditfktTyp {
    kchcmdTyp hdr;
    qint32 number;          // icon editor: its event number
    quint8 fkt;             // icon editor: 16 save, 17 undo all, 18 unchanged, 19 save as
    quint8 byte13;
    quint8 gap14[2];
    char   text[256];       // path argument, or the sound's file name
};

// kcfcall (f 19): a platform function (call, contact); texts by the text flag.
struct kcfcallTyp {
    kchcmdTyp hdr;
    qint32 int8;
    quint8 code;            // 1 call, 2 add a contact, 4 call through a messenger
    quint8 byte13;
    quint8 gap14[2];
    char   text1[256];
    char   text2[1024];
};
#pragma pack(pop)

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "group f records are copied straight from the wire");
static_assert(sizeof(kcfmeldeTyp) == 1104, "kcfmeldeTyp size");
static_assert(offsetof(kcfmeldeTyp, title) == 16, "kcfmeldeTyp layout");
static_assert(offsetof(kcfmeldeTyp, text) == 80, "kcfmeldeTyp layout");
static_assert(sizeof(kcfmenuTyp) == 624, "kcfmenuTyp size");
static_assert(offsetof(kcfmenuTyp, winEvnr) == 20, "kcfmenuTyp layout");
static_assert(offsetof(kcfmenuTyp, entry) == 24, "kcfmenuTyp layout");
static_assert(offsetof(kcfmenuTyp, bytes32) == 32, "kcfmenuTyp layout");
static_assert(offsetof(kcfmenuTyp, icon) == 48, "kcfmenuTyp layout");
static_assert(offsetof(kcfmenuTyp, tip) == 112, "kcfmenuTyp layout");
static_assert(sizeof(kcfdialogTyp) == 5448, "kcfdialogTyp size");
static_assert(offsetof(kcfdialogTyp, title) == 24, "kcfdialogTyp layout");
static_assert(offsetof(kcfdialogTyp, button2) == 184, "kcfdialogTyp layout");
static_assert(offsetof(kcfdialogTyp, fieldBytes) == 280, "kcfdialogTyp layout");
static_assert(offsetof(kcfdialogTyp, label) == 328, "kcfdialogTyp layout");
static_assert(offsetof(kcfdialogTyp, value) == 1352, "kcfdialogTyp layout");
static_assert(sizeof(kcfvlistTyp) == 16384, "kcfvlistTyp size");
static_assert(offsetof(kcfvlistTyp, text) == 24, "kcfvlistTyp layout");
static_assert(sizeof(kcfeditfktTyp) == 276, "kcfeditfktTyp size");
static_assert(offsetof(kcfeditfktTyp, line) == 16, "kcfeditfktTyp layout");
static_assert(offsetof(kcfeditfktTyp, text) == 20, "kcfeditfktTyp layout");
static_assert(sizeof(kcficoeditfktTyp) == 272, "kcficoeditfktTyp size");
static_assert(offsetof(kcficoeditfktTyp, text) == 16, "kcficoeditfktTyp layout");
static_assert(sizeof(kcfcallTyp) == 1296, "kcfcallTyp size");
static_assert(offsetof(kcfcallTyp, text1) == 16, "kcfcallTyp layout");
static_assert(offsetof(kcfcallTyp, text2) == 272, "kcfcallTyp layout");
