// kcfclasses.h: record classes of the function-window commands (group f).
#pragma once

#include "net/wire/kcf.h"

#include <QString>

// Event number of the connection's own reconnect question.
constexpr int reconnectQuestionNr = 20001;

// A choice dialog: from a kcfausw record, or filled by the client for its own questions.
class KcfauswClass {
public:
    static constexpr int maxChoices = 10;
    KcfauswClass();
    // Converts a received record of len bytes (zero-filled up to the wire size); texts UTF-8.
    KcfauswClass(const uchar *rec, quint32 len);
    ~KcfauswClass();
    // The number of choices a dialog shows: at least one, at most ten.
    int shownChoices() const;

    kchcmdTyp hdr;
    qint32 number = 0;
    quint8 kind = 0;
    quint8 count = 0;
    QString title;
    QString text2;
    QString choice[maxChoices];
    quint8 choiceByte[maxChoices] = {};
    QString choiceLong[maxChoices];
    QString message;
};

// A message record (kcfmelde): shown in a popup when byte9 is 0, else in the
// program's message dialog. Texts UTF-8.
class KcfmeldeClass {
public:
    KcfmeldeClass() = default;
    KcfmeldeClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};           // as received, length included
    quint8 byte8 = 0;
    quint8 byte9 = 0;          // 0: popup
    quint8 byte10 = 0;         // 0x01 to the dialog, 0x08 the popup counts down
    quint8 byte11 = 0;         // seconds the popup stays, 0 means 10
    QString title;
    QString text;
};

// One menu entry (kcfmenu), kept by value in the controller's menu lists. Texts UTF-8.
class KcfmenuClass {
public:
    static constexpr quint8 toolMenu = 2;     // kind: the program's tool menu
    KcfmenuClass() = default;
    KcfmenuClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};
    quint8 fkt = 0;            // 1, 2, 8 a new menu; 4 replace; 5 show; else append
    quint8 kind = 0;           // toolMenu, else a window's context menu
    quint8 flags = 0;          // 0x04 with its icon, 0x08 checkable
    quint8 state = 0;          // 2 checked, 3 hidden
    quint8 bytes12[5] = {};
    qint32 winEvnr = 0;
    qint32 entry = 0;
    quint16 word28 = 0;
    quint16 word30 = 0;
    quint8 bytes32[16] = {};
    QString icon;
    QString label;
    QString tip;
};

// A form dialog (kcfdialog); texts by the header's text flag. Only the counted
// button texts (at most three) and form fields (at most sixteen) are read.
class KcfdialogClass {
public:
    static constexpr int maxButtons = 3;
    static constexpr int maxFields = 16;
    KcfdialogClass() = default;
    KcfdialogClass(const uchar *rec, quint32 len);
    int buttonCount() const { return qMin(int(bytes16[2]), maxButtons); }
    int fieldCount() const { return qMin(int(bytes16[3]), maxFields); }

    kchcmdTyp hdr{};
    qint32 number = 0;         // returned in the form's answer
    qint32 int12 = 0;
    quint8 bytes16[7] = {};    // [2] button texts, [3] form fields
    QString title;
    QString button[maxButtons];
    QString button2[maxButtons];
    quint8 fieldBytes[3][maxFields] = {};   // [2]: the field's kind, 3 a date
    QString label[maxFields];
    QString value[maxFields];
};

// A value list for the active field editor (kcfvlist); text by the text flag.
class KcfvlistClass {
public:
    KcfvlistClass() = default;
    KcfvlistClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};
    quint8 byte8 = 0;
    quint8 byte9 = 0;
    quint16 word10 = 0;
    qint32 int12 = 0;
    qint32 int16 = 0;
    qint32 int20 = 0;
    QString text;
};

// A function of a source editor (kcfeditfkt); text UTF-8.
class KcfeditfktClass {
public:
    static constexpr quint8 compareView = 37;   // opens the compare view; the connection waits
    KcfeditfktClass() = default;
    KcfeditfktClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};
    qint32 number = 0;         // the editor's event number
    quint8 code = 0;
    quint8 byte13 = 0;
    qint32 line = 0;
    QString text;
};

// A function of an icon editor (kcficoeditfk), and a sound to play (kcfsound): the
// same record. Text UTF-8.
class KcficoeditfktClass {
public:
    KcficoeditfktClass() = default;
    KcficoeditfktClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};
    qint32 number = 0;         // icon editor: its event number
    quint8 fkt = 0;            // icon editor: 16 save, 17 undo all, 18 unchanged, 19 save as
    quint8 byte13 = 0;
    QString text;              // path argument, or the sound's file name
};
using KcfsoundClass = KcficoeditfktClass;

// A platform function (kcfcall): a call or a contact; texts by the text flag.
class KcfcallClass {
public:
    KcfcallClass() = default;
    KcfcallClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr{};
    qint32 int8 = 0;
    quint8 code = 0;           // 1 call, 2 add a contact, 4 call through a messenger
    quint8 byte13 = 0;
    QString text1;
    QString text2;
};
