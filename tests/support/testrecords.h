// testrecords.h: the test server's own record builders, byte by byte (not the client's
// wire structures), so a layout mistake cannot hide in both ends.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QVector>
#include <QList>
#include <QString>
#include <QRectF>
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

// kcbhwinfo (b 2, 8 bytes): the server asks for the hardware record.
QByteArray kcbhwinfo();

// kcbfsize (b 4): measure font fontNr in mode 1 (the bytes of chars), 2 (count 16-bit
// codes from firstCode) or any other (codes 0..count-1); size in mm when above 0. The
// record is 24 bytes plus chars (mode 1) or the first code (mode 2, when not negative).
QByteArray kcbfsize(quint8 mode, qint8 fontNr, quint32 count, double sizeMm = 0, const QByteArray &chars = {},
                    bool vertical = false, int firstCode = -1);

// kcbwsize (b 5, 24 bytes).
QByteArray kcbwsize();

// kcbkkmsg (b 6, 1168 bytes): message type at 57, program text at 104 and argument
// text at 232 (UTF-8), a text of view 7 at the variant area (744, by the text flag).
QByteArray kcbkkmsg(quint8 type, const QString &prog = QString(), const QString &args = QString(),
                    const QString &variantText = QString(), quint8 utf8 = 1);

// kcbical (b 7, 24 bytes): export the calendar.
QByteArray kcbical();

// kcidwocon (i 1, 400 bytes): date letter at 11, number form at 12, the two scale
// factors at 16 and 24, the first text at 32; shorter when len is given.
QByteArray kcidwocon(char datLetter, quint8 zahlForm, double skalf = 0, double skali = 0,
                     const QString &text0 = QString(), quint32 len = 400);

// kcricalvc (r 9, 488 bytes): the calendar name at 152.
QByteArray kcricalvc(const QString &calName);

// kcricalve (r 8, 1752 bytes): status, title, start and end as yyyymmdd + hhmmss,
// notes and location; cut to len bytes when len is below 1752.
QByteArray kcricalve(quint8 status, const QString &title, const QString &startDate, const QString &startTime,
                     const QString &endDate, const QString &endTime, const QString &notes = QString(),
                     const QString &location = QString(), quint32 len = 1752);

// kcgknopf (g 2) of the full 784 bytes with a sub-number at offset 12; enough for dispatch tests.
QByteArray kcgknopf(quint32 subnr = 0);

// kcgknopf (g 2, 784 bytes) of a caption-only button: type at 27, the button's
// sub-number, window and layout in the position block at 40, the caption (UTF-8) at 240.
QByteArray kcgknopfIn(qint32 evsub, qint32 parevnr, qint32 parlayevnr, const QString &caption, quint8 typ = 5);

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

// The look of a rectangle: fill pattern, model colour code, opacity, RGB 0..1, radius mm.
struct RectLook {
    qint8 pattern = 1, modCol = 0;
    float opacity = 0;
    float rgb[3] = {0, 0, 0};
    double radius = 0;
};
// kcgrect with its look: pattern 8, colour code 9, update 10, opacity 16, RGB 20, radius 32.
QByteArray kcgrect(const Gpos &g, bool update, const RectLook &look);
// A block of w x h mm with sub-number sub (position and size in millimetres).
Gpos mmBlock(qint32 sub, double w, double h);
// A solid fill of RGB 0..1.
RectLook solidLook(float r, float g, float b);

// kcgrahm (g 6, 112 bytes): style 8, update 10, colours at 16 and 28, radius 40,
// width 48 (mm), position block at 56.
struct RahmLook {
    qint8 style = 0;
    float first[3] = {0, 0, 0};
    float second[3] = {0, 0, 0};
    double radius = 0, width = 0;
};
QByteArray kcgrahm(const Gpos &g, bool update, const RahmLook &look);

// kcglinie (g 22): update 8, flags 9, colour code 10, opacity 12, count 16 (the number
// of points unless count is given), RGB 20, width 32, position block at 56 and the
// points from 112. The record is 16112 bytes, or as long as the points need.
constexpr qint32 pointsCount = -2147483647 - 1;
struct LinieLook {
    quint8 flags = 0;
    qint8 modCol = 0;
    float opacity = 0;
    float rgb[3] = {0, 0, 0};
    double width = 0;
};
QByteArray kcglinie(const Gpos &g, bool update, const LinieLook &look, const QVector<QPointF> &points,
                    qint32 count = pointsCount);

// kcgspace (g 30, 72 bytes): mode 8, weight 12, position block at 16.
QByteArray kcgspace(const Gpos &g, quint8 mode, float weight);

// kcgmltext (g 29, 72 bytes): a multi-line text with its position block at 16.
QByteArray kcgmltext(const Gpos &g, bool update = false);

// kcgraf (g 27, 72 bytes): a vector graphic; function 8 (1 update, 2 continue the
// graphic of that sub-number), flags 9 (1 winding fill, 2 no antialiasing), position
// block at 16.
QByteArray kcgraf(const Gpos &g, quint8 fkt = 0, quint8 flags = 0);

// kcgrafel (g 28, 72 bytes unless len is given): function 8, structure 9, type 10
// (u16), id 12 (u32); floats from offset 16 on as given, in order.
QByteArray kcgrafel(quint8 fkt, quint8 stru, quint16 typ, quint32 id, const QVector<float> &floats = {},
                    quint32 len = 72);
// A path element (type 515): path function 8, structure 9, command 16, path index 20
// (i32) and x1, y1, x2, y2, a, b from 24 on as given.
QByteArray kcgrafPath(quint8 fkt, qint32 pind, quint8 cmd, const QVector<float> &xyab = {}, quint8 stru = 2);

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
    double paperWidth = 0, paperHeight = 0;       // a print window's paper, mm (104, 112)
    QString title, tip, icon;
    QStringList knoTexts;                         // first text of buttons 1, 2, ...
};
QByteArray kcwwin(const Win &w, quint32 len = 3128);

// kcwlayout (w 2, 24 bytes): one arrangement record.
QByteArray kcwlayout(quint8 kind, quint8 laynr, quint8 laytyp, quint8 winfkt, quint32 winevnr, double fak);

// kcwcur (w 3, 152 bytes): cursor function and type letter, selection function and
// handles; the selection area in millimetres (areas flag 0x02): corners of selMm.
QByteArray kcwcur(quint32 winevnr, quint32 layevnr, quint8 cursorFkt, quint8 cursorTyp, quint8 selFkt = 0,
                  const QRectF &selMm = QRectF(), quint8 handles = 0);

// kcfcmd (f 10, 16 bytes): the end of a command block.
QByteArray kcfcmd(qint32 flags, quint32 len = 16);
// kcgfeldtx (g 12, 2328 bytes, UTF-8): mode, window, layout and sub-number of the
// field, its extra text at 24 (256) and its value at 280 (2048).
QByteArray kcgfeldtx(quint8 mode, quint32 parevnr, quint32 parlayevnr, quint32 evsub, const QString &value,
                     const QString &text = QString());

// kcflist (f 8, 13,240 bytes, UTF-8): list number and window function in the window
// part at 10160 (function at 10165, title at 10232), the columns' titles at 2480,
// lengths at 2192 and type letters at 2288; the column count at 13.
struct ListCol {
    QString title;
    quint16 len;
    char type;
};
QByteArray kcflist(qint32 evnr, quint8 wfkt, const QList<ListCol> &cols, const QString &title = QString());

// kcflistfkt (f 9): the 28-byte header (list number, display and row function, row
// id, marked) followed by the cells.
QByteArray kcflistfkt(qint32 evnr, quint8 showFkt, quint8 rowFkt, qint32 rowId, const QByteArray &cells = QByteArray(),
                      quint8 marked = 0);

// --- group f: function windows. Records are built at their full size; cut() makes a
// short one. The window-opening records carry the header text flag 0 and UTF-8 texts.

// A record cut to len bytes, its length field set to len.
QByteArray cut(const QByteArray &rec, quint32 len);

// The 680-byte window part: window number at 0, function at 5, button count at 13,
// title at 72 (128 bytes).
struct WinPart {
    qint32 evnr = 0;
    quint8 fkt = 1;
    quint8 knoCount = 0;
    QString title;
};
void putWinPart(QByteArray &rec, int offset, const WinPart &w);
// Title-bar button slot k of the 200-byte slots from offset: flags at 0, first text at 8.
void putKnopfSlot(QByteArray &rec, int offset, int k, quint8 flags, const QString &text1);

// kcfausw (f 1, 1344): number at 8, count at 13, title at 16, choice labels from 112
// (32 each), long texts from 448 (64 each), message at 1088.
QByteArray kcfausw(qint32 number, quint8 count, const QString &title, const QStringList &choices,
                   const QString &message = QString());
// kcfmelde (f 3, 1104): bytes 8 to 11, title at 16, text at 80.
QByteArray kcfmelde(quint8 byte9, const QString &title, const QString &text, quint8 byte10 = 0);
// kcfmenu (f 4, 624): function at 8, kind at 9, window number at 20, entry number at
// 24, label at 80, tool tip at 112.
QByteArray kcfmenu(quint8 fkt, quint8 kind, qint32 winEvnr, qint32 entry, const QString &label = QString(),
                   const QString &tip = QString());
// kcftree (f 5, 3424): separator at 9, root path at 88, window part at 344, buttons at 1024.
QByteArray kcftree(const WinPart &w, const QString &root = QString());
// kcfwebv (f 6, 4128): address at 24, window part at 1048, buttons at 1728.
QByteArray kcfwebv(const WinPart &w, const QString &url = QString());
// kcfdialog (f 7, 5448): number at 8, counts at 18 (buttons) and 19 (fields), title at
// 24, buttons at 88 (32 each), labels at 328 (64 each), values at 1352 (256 each); the
// texts in UTF-8 with text flag 1, else Latin-1.
QByteArray kcfdialog(qint32 number, quint8 utf8, const QString &title, const QStringList &buttons,
                     const QStringList &labels = {}, const QStringList &values = {});
// kcfvlist (f 12, 16384): the list text at 24, by the text flag.
QByteArray kcfvlist(quint8 utf8, const QString &text);
// kcfedit (f 11, 4032): name at 312, path at 440, upload path at 696, window part at
// 952, buttons at 1632.
QByteArray kcfedit(const WinPart &w, const QString &name = QString(), const QString &path = QString());
// kcfeditfkt (f 13, 276): editor number at 8, code at 12, line at 16, text at 20.
QByteArray kcfeditfkt(qint32 number, quint8 code, qint32 line = 0, const QString &text = QString());
// kcficoedit (f 14, 3400): icon name at 32, server path at 64, window part at 320,
// buttons at 1000.
QByteArray kcficoedit(const WinPart &w, const QString &name = QString(), const QString &path = QString());
// kcficoeditfk (f 15, 272) and kcfsound (f 18, 272): number at 8, function at 12, text at 16.
QByteArray kcficoeditfk(qint32 number, quint8 fkt, const QString &text = QString());
QByteArray kcfsound(const QString &name);
// kcfshow (f 16, 3616): flags at 9, server path at 24, window part at 536, buttons at 1216.
QByteArray kcfshow(const WinPart &w, const QString &path = QString());
// kcfcall (f 19, 1296): code at 12, texts at 16 (256) and 272 (1024), by the text flag.
QByteArray kcfcall(quint8 code, quint8 utf8, const QString &text1, const QString &text2 = QString());
// kcfmedv (f 20, 5704): address at 64, information texts at 2112 and 2368, window part
// at 2624, buttons at 3304.
QByteArray kcfmedv(const WinPart &w, const QString &url = QString(), const QString &info1 = QString(),
                   const QString &info2 = QString());
// kcgfeld (g 11, 832 bytes, texts UTF-8): one input/output field. The value's text
// descriptor at 196 (length 200, type 204, decimals 205), the storage type at 192,
// the position block at 208, slider bounds at 264 and 272, names and label from 281.
struct Feld {
    quint8 update = 0, style = 0, flags10 = 0, flags11 = 0, access = 0, infoButton = 0;
    qint8 font = 0;
    quint8 lines = 0, visibleWidth = 0, visibility = 0, extraWidth = 0;
    quint32 valueLen = 10;
    char valueType = 'X', storeType = 'X';
    qint8 decimals = 0;
    Gpos g;
    double low = 0, high = 0;
    QString shortName, structName, fieldName, label, description;
};
QByteArray kcgfeld(const Feld &f, quint32 len = 832);

// kcgregler (g 5, 352 bytes): a slider: flags 8, text length, type and decimals 10..12,
// update 13, lowest, current and highest value at 16, 24, 32, position block at 40.
struct Regler {
    quint8 flags = 0, textLen = 0, update = 0;
    char textType = 0;
    qint8 decimals = 0;
    double low = 0, value = 0, high = 0;
    Gpos g;
    QString toolText;
};
QByteArray kcgregler(const Regler &r, quint32 len = 352);
// kcgtext (g 10, 2392 bytes, UTF-8): alignment 8, font 9, colour 10, brush 11, flags 12,
// update 14, style 15, RGB 16, position block at 32, tool text 88, text 344.
struct TextLook {
    quint8 alignDefault = 0, flags = 0, update = 0, style = 0;
    qint8 font = 0, colour = 0, brush = 0;
    float rgb[3] = {0, 0, 0};
};
QByteArray kcgtext(const Gpos &g, const TextLook &look, const QString &text, const QString &tip = QString());

// kcgstfeld (g 14, 304 bytes, UTF-8): update 8, flags 9, symbol 10, colours 12, 13,
// brush 14, separator colour 16, fonts 17, 18, state 19, rotation 20, position block at
// 24, upper text 80, lower text 112, tool text 176.
struct StfeldLook {
    quint8 update = 0, flags = 0, state = 0;
    qint8 symbol = 0, colUpper = 0, colLower = 0, brush = 0, sepColour = 0, fontUpper = 0, fontLower = 0;
    float rotation = 0;
};
QByteArray kcgstfeld(const Gpos &g, const StfeldLook &look, const QString &upper, const QString &lower,
                     const QString &tip = QString());

// kcgtlist (g 13, 8520 bytes, UTF-8): count 8 (the cells given unless count is set),
// font 9, flags 10, update 13, symbol 14, angle 15, position block at 16, cells of 132
// bytes from 72 (flags 1, alignment 2, colour 3, background 4, text 5).
struct TlistCell {
    QString text;
    quint8 flags = 0, align = 0;
    qint8 colour = 0, background = 0;
};
struct TlistLook {
    quint8 flags = 0, update = 0, angle = 0;
    qint8 font = 0, symbol = 0;
    int count = -1;
};
QByteArray kcgtlist(const Gpos &g, const TlistLook &look, const QList<TlistCell> &cells);

// kcguhr (g 19, 136 bytes): form 8, flags 9, colour codes 11 to 16, frame style 17,
// fonts 19, 20, update 22, frame width 40 (mm), position block at 48, label 104 (UTF-8).
struct UhrLook {
    quint8 form = 3, flags = 0, frameStyle = 0, update = 0;
    qint8 background = 0, secondHand = 0, ticks = 0, colour14 = 0, face = 0, hands = 0, labelFont = 0, timeFont = 0;
    double frameWidth = 0;
};
QByteArray kcguhr(const Gpos &g, const UhrLook &look, const QString &label = QString());

// kcsdata (s 8) of sub-kind 11: window 8, sub-number 12, layout 16, flags 19 (bit 0
// replace), the text from 20 and, unless withNul is false, a closing NUL.
QByteArray kcsdataMl(qint32 winevnr, quint16 layevnr, qint32 evsub, const QByteArray &text, quint8 flags = 0,
                     quint8 utf8 = 1, bool withNul = true);

} // namespace TestRec
