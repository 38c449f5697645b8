// testrecords.h: the test server's own record builders, byte by byte (not the client's
// wire structures), so a layout mistake cannot hide in both ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestRec {

// A record of len bytes: the 8-byte header (length, group, number, text flag, 0), zeros behind.
QByteArray record(char grp, quint8 cmd, quint32 len, quint8 utf8 = 0);

void putU8(QByteArray &rec, int offset, quint8 v);
void putU16(QByteArray &rec, int offset, quint16 v);
void putU32(QByteArray &rec, int offset, quint32 v);
void putI64(QByteArray &rec, int offset, qint64 v);
void putDouble(QByteArray &rec, int offset, double v);
void putFloat(QByteArray &rec, int offset, float v);
// Latin-1 bytes of text into a field of width bytes (cut, NUL-filled).
void putText(QByteArray &rec, int offset, int width, const QString &text);
// UTF-8 bytes of text into a field of width bytes (cut, NUL-filled).
void putUtf8(QByteArray &rec, int offset, int width, const QString &text);

quint8 getU8(const QByteArray &rec, int offset);
quint16 getU16(const QByteArray &rec, int offset);
quint32 getU32(const QByteArray &rec, int offset);
qint64 getI64(const QByteArray &rec, int offset);
double getDouble(const QByteArray &rec, int offset);
QString getText(const QByteArray &rec, int offset, int width);

// Group letter and number of a record built or received.
inline char grp(const QByteArray &rec) { return rec.size() > 4 ? rec.at(4) : 0; }
inline quint8 cmd(const QByteArray &rec) { return rec.size() > 5 ? quint8(rec.at(5)) : 0; }

// kcasinit (a 3): the server's four public values, its character set and the packet flags.
QByteArray kcasinit(const qint64 interkey[4], quint8 flags, const QString &charset = QStringLiteral("ISO8859-15"));

// kcaslogin (a 4, 336 bytes): result, user, server host, the 48-byte token and a message.
QByteArray kcaslogin(quint8 result, const QString &user, const QString &host, const QByteArray &token,
                     const QString &message = QString(), quint32 installTime = 0);

// kcbprog (b 1, 736 bytes): the server starts a program of the given kind (2: on a new connection).
QByteArray kcbprog(quint8 kind, const QString &name, quint8 progSlot = 0, quint32 serverSlot = 0);

// kcbende (b 3, 336 bytes): the server ends the program.
QByteArray kcbende(quint8 showMsg = 0, const QString &text1 = QString(), const QString &text2 = QString());

// kcgknopf (g 2) of the full 784 bytes with a sub-number at offset 12; enough for dispatch tests.
QByteArray kcgknopf(quint32 subnr = 0);

// The 56-byte position block of every graphic record.
struct Gpos {
    quint8 pos = 0, gro = 0, layind = 0, alignH = 0, alignV = 0, cellMode = 0, posFlags = 0;
    qint32 evsub = 0, parevnr = 0, parlayevnr = 0, parevsub = 0;
    double x = 0, y = 0, width = 0, height = 0;
};
void putGpos(QByteArray &rec, int offset, const Gpos &g);

// kcglayout (g 9, 288 bytes): layout type, own event number, position block at 40 and
// the title at 160 in UTF-8 whatever the text flag utf8 says.
QByteArray kcglayout(quint8 laytyp, quint32 evnr, const Gpos &g, const QString &title, quint8 utf8 = 0);

// kcglayout as a window's layout tree sends it: window, parent layout (0: a top
// layout), byte 8 (0x02 becomes the current layout, 0x04 changes an existing one).
QByteArray kcglayoutIn(quint8 laytyp, quint32 evnr, qint32 parevnr, qint32 parlayevnr, quint8 byte8,
                       const QString &title);

// kcgcmd (g 1, 32 bytes): flags at 8, the layout's event number at 16, the window's at
// 20, a layout number for messages at 24.
QByteArray kcgcmd(quint64 flags, qint32 layevnr, qint32 winevnr, qint32 laynr = 0);

// kcgcmdelem (g 25, 312 bytes): function, window and layout, value and text.
QByteArray kcgcmdelem(quint8 fkt, qint32 winevnr, qint32 layevnr, qint64 value, const QString &text = QString());

// kcgknopfsta (g 3, 24 bytes): status, target kind, window, layout and button number.
QByteArray kcgknopfsta(quint8 status, quint8 target, quint32 parevnr, quint32 parlayevnr, quint32 evsub);

// kcgrect (g 4, 96 bytes): a rectangle with its position block at 40; byte 10 = 1
// asks to update the rectangle of the same sub-number.
QByteArray kcgrect(const Gpos &g, bool update = false);

// kcgmltext (g 29, 72 bytes): a multi-line text with its position block at 16.
QByteArray kcgmltext(const Gpos &g, bool update = false);

// kcgsym (g 8, 104 bytes): code, mode, opacity, rotation, line and fill colour (RGB 0..1)
// and the position block at 48.
QByteArray kcgsym(quint8 code, quint8 mode, float opacity, float rotation, const float line[3],
                  const float fill[3], const Gpos &g);

// kcwwin (w 1, 3128 bytes): a program window. The window part starts at 48; the
// title-bar buttons at 728, 200 bytes each.
struct Win {
    qint32 evnr = 0;
    quint8 titelKind = 0, fkt = 1, frame = 1, titelFlag = 0, winFlags = 0, knoCount = 0, sizeFlags = 0,
           progFlags = 0;
    double x = 0, y = 0, width = 0, height = 0;   // millimetres
    QString title, tip, icon;
    QStringList knoTexts;                         // first text of buttons 1, 2, ...
};
QByteArray kcwwin(const Win &w, quint32 len = 3128);

// kcwlayout (w 2, 24 bytes): one arrangement record.
QByteArray kcwlayout(quint8 kind, quint8 laynr, quint8 laytyp, quint8 winfkt, quint32 winevnr, double fak);

// kcwcur (w 3, 152 bytes): cursor function and type letter, selection function; with
// selection areas in cells (areas flag 0x01): start and end cell.
QByteArray kcwcur(quint32 winevnr, quint32 layevnr, quint8 cursorFkt, quint8 cursorTyp, quint8 selFkt = 0,
                  quint32 selStartCell = 0, quint32 selEndCell = 0);

// kcfcmd (f 10, 16 bytes): the end of a command block.
QByteArray kcfcmd(qint32 flags, quint32 len = 16);

} // namespace TestRec
