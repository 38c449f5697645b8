// testrecords.cpp: byte-level record builders of the test server.
#include "testrecords.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace TestRec {

namespace {
// Comparing width with the bytes left, instead of adding offset and width, cannot overflow. In a
// 64-byte record, offset 60 with width 8 fails because only 4 bytes are left.
bool fits(const QByteArray &rec, int offset, int width)
{
    return offset >= 0 && width >= 0 && offset <= rec.size() && width <= rec.size() - offset;
}
} // namespace

// The common head: total length at 0, group letter at 4, command at 5, text flag at 6, everything
// else zero. Builders rely on those zeros for fields they do not set.
QByteArray record(char grp, quint8 cmd, quint32 len, quint8 utf8)
{
    QByteArray rec(int(qMax<quint32>(len, 8)), '\0');
    // At least 8 bytes exist at this point, so the head can be written in full even for a shorter
    // len; the cut follows below. len 5 leaves the length and the group letter.
    putU32(rec, 0, len);
    rec[4] = grp;
    rec[5] = char(cmd);
    rec[6] = char(utf8);
    if (len < 8)
        rec.truncate(int(len));
    return rec;
}

// Like the other put functions, it writes nothing when the field does not lie wholly inside the
// record; a wrong offset shows up as a missing value, not as an error.
void putU8(QByteArray &rec, int offset, quint8 v)
{
    if (fits(rec, offset, 1))
        rec[offset] = char(v);
}

void putU16(QByteArray &rec, int offset, quint16 v)
{
    if (fits(rec, offset, 2))
        qToLittleEndian<quint16>(v, rec.data() + offset);
}

void putU32(QByteArray &rec, int offset, quint32 v)
{
    if (fits(rec, offset, 4))
        qToLittleEndian<quint32>(v, rec.data() + offset);
}

void putI64(QByteArray &rec, int offset, qint64 v)
{
    if (fits(rec, offset, 8))
        qToLittleEndian<qint64>(v, rec.data() + offset);
}

// Copies the double in the host's own byte order, whereas the integer writers convert to little
// endian.
void putDouble(QByteArray &rec, int offset, double v)
{
    if (fits(rec, offset, 8))
        std::memcpy(rec.data() + offset, &v, 8);
}

// Goes through the float's bit pattern, so putU32 brings the byte order and the bounds check.
void putFloat(QByteArray &rec, int offset, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    putU32(rec, offset, bits);
}

// Fills a fixed-width field. The text is cut by bytes, not characters, so a multi-byte character
// at the edge can be split; a text that fills the width has no closing NUL.
void putUtf8(QByteArray &rec, int offset, int width, const QString &text)
{
    if (!fits(rec, offset, width))
        return;
    const QByteArray b = text.toUtf8().left(width);
    // The whole field is cleared first, so a shorter text leaves nothing of an earlier longer one
    // behind it.
    std::memset(rec.data() + offset, 0, size_t(width));
    std::memcpy(rec.data() + offset, b.constData(), size_t(b.size()));
}

// The same field rules as putUtf8, but with one byte per character.
void putText(QByteArray &rec, int offset, int width, const QString &text)
{
    if (!fits(rec, offset, width))
        return;
    const QByteArray b = text.toLatin1().left(width);
    std::memset(rec.data() + offset, 0, size_t(width));
    std::memcpy(rec.data() + offset, b.constData(), size_t(b.size()));
}

// Outside the record the result is 0, which a caller cannot tell from a stored 0; the other number
// readers do the same.
quint8 getU8(const QByteArray &rec, int offset)
{
    return fits(rec, offset, 1) ? quint8(rec.at(offset)) : 0;
}

quint16 getU16(const QByteArray &rec, int offset)
{
    return fits(rec, offset, 2) ? qFromLittleEndian<quint16>(rec.constData() + offset) : 0;
}

quint32 getU32(const QByteArray &rec, int offset)
{
    return fits(rec, offset, 4) ? qFromLittleEndian<quint32>(rec.constData() + offset) : 0;
}

qint64 getI64(const QByteArray &rec, int offset)
{
    return fits(rec, offset, 8) ? qFromLittleEndian<qint64>(rec.constData() + offset) : 0;
}

double getDouble(const QByteArray &rec, int offset)
{
    double v = 0;
    if (fits(rec, offset, 8))
        std::memcpy(&v, rec.constData() + offset, 8);
    return v;
}

// Reads up to the first NUL, or the whole width when the text fills the field. Bytes are taken as
// Latin-1, so it is the counterpart of putText, not of putUtf8.
QString getText(const QByteArray &rec, int offset, int width)
{
    if (!fits(rec, offset, width))
        return QString();
    QByteArray b = rec.mid(offset, width);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return QString::fromLatin1(b);
}

// The four 64-bit values lie at 8, 16, 24 and 32, directly followed by the charset at 40.
QByteArray kcasinit(const qint64 interkey[4], quint8 flags, const QString &charset)
{
    QByteArray rec = record('a', 3, 64);
    for (int i = 0; i < 4; ++i)
        putI64(rec, 8 + 8 * i, interkey[i]);
    putText(rec, 40, 16, charset);
    putU8(rec, 56, flags);
    return rec;
}

QByteArray kcaslogin(quint8 result, const QString &user, const QString &host, const QByteArray &token,
                     const QString &message, quint32 installTime)
{
    QByteArray rec = record('a', 4, 336);
    putU8(rec, 8, result);
    putText(rec, 10, 128, message);
    putText(rec, 138, 40, user);
    putText(rec, 182, 48, host);
    // Three fixed bytes directly behind the host field, which ends at 182 + 48 = 230.
    putU8(rec, 230, 1);
    putU8(rec, 231, 2);
    putU8(rec, 232, 3);
    // A token shorter than 48 bytes is left out altogether and its field stays zero; of a longer
    // one the first 48 bytes are taken. They fill 264 to 311, right before installTime.
    if (token.size() >= 48)
        std::memcpy(rec.data() + 264, token.constData(), 48);
    putU32(rec, 312, installTime);
    return rec;
}

// The name is stored twice: bare at 64, and at 8 behind "Programm ". Those 9 characters count
// towards the 48, so 39 of the name fit there.
QByteArray kcbprog(quint8 kind, const QString &name, quint8 progSlot, quint32 serverSlot)
{
    QByteArray rec = record('b', 1, 736);
    putText(rec, 8, 48, QStringLiteral("Programm ") + name);
    putU32(rec, 56, serverSlot);
    putU8(rec, 61, progSlot);
    putU8(rec, 62, kind);
    putText(rec, 64, 32, name);
    return rec;
}

// text2 takes the rest of the record: 73 + 263 = 336.
QByteArray kcbende(quint8 showMsg, const QString &text1, const QString &text2)
{
    QByteArray rec = record('b', 3, 336);
    putU8(rec, 8, showMsg);
    putText(rec, 9, 64, text1);
    putText(rec, 73, 263, text2);
    return rec;
}

QByteArray kcbhwinfo()
{
    return record('b', 2, 8);
}

// A fixed part of 24 bytes with an optional tail that depends on mode: chars for 1, one 16-bit
// code for 2 unless firstCode is negative. count is stored as given and not derived from chars.
QByteArray kcbfsize(quint8 mode, qint8 fontNr, quint32 count, double sizeMm, const QByteArray &chars, bool vertical,
                    int firstCode)
{
    QByteArray rec = record('b', 4, 24);
    putU8(rec, 8, mode);
    putU8(rec, 9, quint8(fontNr));
    putU8(rec, 11, vertical ? 1 : 0);
    putU32(rec, 12, count);
    putDouble(rec, 16, sizeMm);
    if (mode == 1)
        rec += chars;
    if (mode == 2 && firstCode >= 0) {
        // The record must grow before the write, since putU16 drops a value at 24 while the record
        // ends there.
        rec += QByteArray(2, '\0');
        putU16(rec, 24, quint16(firstCode));
    }
    // record() entered 24; with a tail the length has to be set again, for example 34 after 10
    // bytes of chars.
    putU32(rec, 0, quint32(rec.size()));
    return rec;
}

QByteArray kcbwsize()
{
    return record('b', 5, 24);
}

// prog and args are written as UTF-8 whatever the flag says; only variantText follows it.
QByteArray kcbkkmsg(quint8 type, const QString &prog, const QString &args, const QString &variantText, quint8 utf8)
{
    QByteArray rec = record('b', 6, 1168, utf8);
    putU8(rec, 57, type);
    putUtf8(rec, 104, 128, prog);
    putUtf8(rec, 232, 512, args);
    if (utf8 == 1)
        putUtf8(rec, 744, 400, variantText);
    else
        putText(rec, 744, 400, variantText);
    return rec;
}

QByteArray kcbical()
{
    return record('b', 7, 24);
}

QByteArray kcidwocon(char datLetter, quint8 zahlForm, double skalf, double skali, const QString &text0, quint32 len)
{
    QByteArray rec = record('i', 1, 400);
    putU8(rec, 11, quint8(datLetter));
    putU8(rec, 12, zahlForm);
    putDouble(rec, 16, skalf);
    putDouble(rec, 24, skali);
    putUtf8(rec, 32, 16, text0);
    // A shorter len yields a record that ends early: fields past the cut are gone, a field across
    // it is halved, and the length in the head matches the bytes left. A len of 400 or more
    // changes nothing.
    if (len < 400) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

QByteArray kcricalvc(const QString &calName)
{
    QByteArray rec = record('r', 9, 488, 1);
    putUtf8(rec, 152, 80, calName);
    return rec;
}

QByteArray kcricalve(quint8 status, const QString &title, const QString &startDate, const QString &startTime,
                     const QString &endDate, const QString &endTime, const QString &notes, const QString &location,
                     quint32 len)
{
    QByteArray rec = record('r', 8, 1752, 1);
    putU8(rec, 8, status);
    // Offsets below are relative to this entry. The start date fills 64 to 71, byte 72 stays zero
    // as its end, and the time follows at 73; the end date and time lie at 80 and 89.
    const int e = 16;   // the event entry
    putText(rec, e + 48, 8, startDate);
    putText(rec, e + 48 + 9, 6, startTime);
    putText(rec, e + 64, 8, endDate);
    putText(rec, e + 64 + 9, 6, endTime);
    putUtf8(rec, e + 88, 80, title);
    putUtf8(rec, e + 168, 256, notes);
    putUtf8(rec, e + 424, 128, location);
    // Cut after all fields are written, so the part that remains is the same as in the full
    // record.
    if (len < 1752) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

QByteArray kcgknopf(quint32 subnr)
{
    QByteArray rec = record('g', 2, 784);
    putU32(rec, 12, subnr);
    return rec;
}

// The position block starts at 40, which puts evsub at 48, parevnr at 52 and parlayevnr at 56.
QByteArray kcgknopfIn(qint32 evsub, qint32 parevnr, qint32 parlayevnr, const QString &caption, quint8 typ)
{
    QByteArray rec = record('g', 2, 784, 1);
    putU8(rec, 14, 0x02);   // caption only
    putU8(rec, 27, typ);
    Gpos g;
    g.evsub = evsub;
    g.parevnr = parevnr;
    g.parlayevnr = parlayevnr;
    putGpos(rec, 40, g);
    putUtf8(rec, 240, 32, caption);
    return rec;
}

// Writes a 56-byte block: 8 single bytes, four 32-bit numbers and four doubles (8 + 16 + 32). The
// caller's record needs that much room behind offset, or the fields at its end are dropped. The
// third byte is fixed at 0.
void putGpos(QByteArray &rec, int offset, const Gpos &g)
{
    const quint8 head[8] = {g.pos, g.gro, 0, g.layind, g.alignH, g.alignV, g.cellMode, g.posFlags};
    for (int i = 0; i < 8; ++i)
        putU8(rec, offset + i, head[i]);
    putU32(rec, offset + 8, quint32(g.evsub));
    putU32(rec, offset + 12, quint32(g.parevnr));
    putU32(rec, offset + 16, quint32(g.parlayevnr));
    putU32(rec, offset + 20, quint32(g.parevsub));
    putDouble(rec, offset + 24, g.x);
    putDouble(rec, offset + 32, g.y);
    putDouble(rec, offset + 40, g.width);
    putDouble(rec, offset + 48, g.height);
}

// The position block covers 40 to 95, and the title closes the record at 160 + 128 = 288.
QByteArray kcglayout(quint8 laytyp, quint32 evnr, const Gpos &g, const QString &title, quint8 utf8)
{
    QByteArray rec = record('g', 9, 288, utf8);
    putU8(rec, 9, laytyp);
    putU32(rec, 32, evnr);
    putGpos(rec, 40, g);
    putUtf8(rec, 160, 128, title);
    return rec;
}

QByteArray kcglayoutIn(quint8 laytyp, quint32 evnr, qint32 parevnr, qint32 parlayevnr, quint8 byte8,
                       const QString &title)
{
    Gpos g;
    g.parevnr = parevnr;
    g.parlayevnr = parlayevnr;
    QByteArray rec = kcglayout(laytyp, evnr, g, title);
    // kcglayout leaves byte 8 at zero, so it is filled in afterwards.
    putU8(rec, 8, byte8);
    return rec;
}

QByteArray kcgcmd(quint64 flags, qint32 layevnr, qint32 winevnr, qint32 laynr)
{
    QByteArray rec = record('g', 1, 32);
    // The cast keeps the bit pattern, so flag 63 survives although the writer takes a signed
    // number.
    putI64(rec, 8, qint64(flags));
    putU32(rec, 16, quint32(layevnr));
    putU32(rec, 20, quint32(winevnr));
    putU32(rec, 24, quint32(laynr));
    return rec;
}

// The text is Latin-1 and runs to the record's end, 56 + 256 = 312.
QByteArray kcgcmdelem(quint8 fkt, qint32 winevnr, qint32 layevnr, qint64 value, const QString &text)
{
    QByteArray rec = record('g', 25, 312);
    putU8(rec, 8, fkt);
    putU32(rec, 12, quint32(winevnr));
    putU32(rec, 16, quint32(layevnr));
    putI64(rec, 24, value);
    putText(rec, 56, 256, text);
    return rec;
}

// Here evsub comes after the two parent numbers, unlike in the position block, where it comes
// first.
QByteArray kcgknopfsta(quint8 status, quint8 target, quint32 parevnr, quint32 parlayevnr, quint32 evsub)
{
    QByteArray rec = record('g', 3, 24);
    putU8(rec, 8, status);
    putU8(rec, 9, target);
    putU32(rec, 12, parevnr);
    putU32(rec, 16, parlayevnr);
    putU32(rec, 20, evsub);
    return rec;
}

// Bytes 16 to 39 stay zero in this form, so opacity, colour and radius are 0; the overload that
// takes a look fills them.
QByteArray kcgrect(const Gpos &g, bool update)
{
    QByteArray rec = record('g', 4, 96);
    putU8(rec, 8, 1);   // solid
    putU8(rec, 10, update ? 1 : 0);
    putGpos(rec, 40, g);
    return rec;
}

// Sets the same pos and gro codes for each block; the parent numbers and x and y keep what a new
// Gpos starts with, so callers set them afterwards if needed.
Gpos mmBlock(qint32 sub, double w, double h)
{
    Gpos g;
    g.evsub = sub;
    g.pos = 13;
    g.gro = 19;
    g.width = w;
    g.height = h;
    return g;
}

// Only the colour is set; pattern, opacity and radius keep the defaults of RectLook.
RectLook solidLook(float r, float g, float b)
{
    RectLook l;
    l.rgb[0] = r;
    l.rgb[1] = g;
    l.rgb[2] = b;
    return l;
}

QByteArray kcgrect(const Gpos &g, bool update, const RectLook &look)
{
    // Starts from the plain record, whose fixed byte 8 is then replaced by the look's pattern.
    QByteArray rec = kcgrect(g, update);
    putU8(rec, 8, quint8(look.pattern));
    putU8(rec, 9, quint8(look.modCol));
    putFloat(rec, 16, look.opacity);
    for (int i = 0; i < 3; ++i)
        putFloat(rec, 20 + 4 * i, look.rgb[i]);
    putDouble(rec, 32, look.radius);
    return rec;
}

QByteArray kcgrahm(const Gpos &g, bool update, const RahmLook &look)
{
    QByteArray rec = record('g', 6, 112);
    putU8(rec, 8, quint8(look.style));
    putU8(rec, 10, update ? 1 : 0);
    // The two colours are filled side by side but stored one after the other: first at 16, 20, 24
    // and second at 28, 32, 36, ending where the radius begins.
    for (int i = 0; i < 3; ++i) {
        putFloat(rec, 16 + 4 * i, look.first[i]);
        putFloat(rec, 28 + 4 * i, look.second[i]);
    }
    putDouble(rec, 40, look.radius);
    putDouble(rec, 48, look.width);
    putGpos(rec, 56, g);
    return rec;
}

QByteArray kcglinie(const Gpos &g, bool update, const LinieLook &look, const QVector<QPointF> &points,
                    qint32 count)
{
    // The record has room for at least 1000 points (112 + 16 * 1000 = 16112), the unused ones
    // zero. More points lengthen it: 1200 give 112 + 19200 = 19312.
    const int len = std::max(16112, 112 + 16 * int(points.size()));
    QByteArray rec = record('g', 22, quint32(len));
    putU8(rec, 8, update ? 1 : 0);
    putU8(rec, 9, look.flags);
    putU8(rec, 10, quint8(look.modCol));
    putFloat(rec, 12, look.opacity);
    // The value pointsCount stands for "as many as points holds"; any other count is written as
    // given and may differ from the points stored.
    putU32(rec, 16, quint32(count == pointsCount ? qint32(points.size()) : count));
    for (int i = 0; i < 3; ++i)
        putFloat(rec, 20 + 4 * i, look.rgb[i]);
    putDouble(rec, 32, look.width);
    putGpos(rec, 56, g);
    for (int i = 0; i < points.size(); ++i) {
        putDouble(rec, 112 + 16 * i, points.at(i).x());
        putDouble(rec, 112 + 16 * i + 8, points.at(i).y());
    }
    return rec;
}

// The position block at 16 is the last part, 16 + 56 = 72; kcgmltext and kcgraf place it the same
// way.
QByteArray kcgspace(const Gpos &g, quint8 mode, float weight)
{
    QByteArray rec = record('g', 30, 72);
    putU8(rec, 8, mode);
    putFloat(rec, 12, weight);
    putGpos(rec, 16, g);
    return rec;
}

QByteArray kcgmltext(const Gpos &g, bool update)
{
    QByteArray rec = record('g', 29, 72, 1);
    putU8(rec, 8, update ? 1 : 0);
    putGpos(rec, 16, g);
    return rec;
}

QByteArray kcgraf(const Gpos &g, quint8 fkt, quint8 flags)
{
    QByteArray rec = record('g', 27, 72);
    putU8(rec, 8, fkt);
    putU8(rec, 9, flags);
    putGpos(rec, 16, g);
    return rec;
}

// The floats start at 16 and 14 of them fill the record to 72; putFloat drops a fifteenth.
QByteArray kcgrafel(quint8 fkt, quint8 stru, quint16 typ, quint32 id, const QVector<float> &floats, quint32 len)
{
    QByteArray rec = record('g', 28, 72);
    putU8(rec, 8, fkt);
    putU8(rec, 9, stru);
    putU16(rec, 10, typ);
    putU32(rec, 12, id);
    for (int i = 0; i < floats.size(); ++i)
        putFloat(rec, 16 + 4 * i, floats.at(i));
    // Cutting comes last, so floats past len are lost even though they were written.
    if (len < 72) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

// Uses the float area of a kcgrafel record of type 515 differently: the command byte at 16, the
// index at 20, and only then the floats, so 12 fit instead of 14.
QByteArray kcgrafPath(quint8 fkt, qint32 pind, quint8 cmd, const QVector<float> &xyab, quint8 stru)
{
    QByteArray rec = kcgrafel(fkt, stru, 515, 0);
    putU8(rec, 16, cmd);
    putU32(rec, 20, quint32(pind));
    for (int i = 0; i < xyab.size(); ++i)
        putFloat(rec, 24 + 4 * i, xyab.at(i));
    return rec;
}

// In the record text comes before value, the reverse of the parameters: text at 24, then value
// from 280 to the end at 2328.
QByteArray kcgfeldtx(quint8 mode, quint32 parevnr, quint32 parlayevnr, quint32 evsub, const QString &value,
                     const QString &text)
{
    QByteArray rec = record('g', 12, 2328, 1);
    putU8(rec, 8, mode);
    putU32(rec, 12, parevnr);
    putU32(rec, 16, parlayevnr);
    putU32(rec, 20, evsub);
    putUtf8(rec, 24, 256, text);
    putUtf8(rec, 280, 2048, value);
    return rec;
}

// Columns are stored as parallel arrays, not as one block each: column 2 has its length at 2196,
// its type at 2290 and its title at 2544. At most 48 columns may be given, because the length of a
// 49th would land on 2288, where the types begin.
QByteArray kcflist(qint32 evnr, quint8 wfkt, const QList<ListCol> &cols, const QString &title)
{
    QByteArray rec = record('f', 8, 13240, 1);
    putU8(rec, 13, quint8(cols.size()));
    for (int c = 0; c < cols.size(); ++c) {
        putU16(rec, 2192 + 2 * c, cols.at(c).len);
        putU8(rec, 2288 + c, quint8(cols.at(c).type));
        putUtf8(rec, 2480 + 32 * c, 32, cols.at(c).title);
    }
    putU32(rec, 10160, quint32(evnr));
    putU8(rec, 10165, wfkt);
    putUtf8(rec, 10232, 128, title);
    return rec;
}

QByteArray kcflistfkt(qint32 evnr, quint8 showFkt, quint8 rowFkt, qint32 rowId, const QByteArray &cells,
                      quint8 marked)
{
    // The size follows the cells, 10 bytes of them giving 38, which is why the unchecked copy
    // below stays inside the record. Empty cells leave the bare 28 bytes.
    QByteArray rec = record('f', 9, quint32(28 + cells.size()));
    putU32(rec, 8, quint32(evnr));
    putU8(rec, 12, showFkt);
    putU8(rec, 13, rowFkt);
    putU32(rec, 16, quint32(rowId));
    putU8(rec, 22, marked);
    std::memcpy(rec.data() + 28, cells.constData(), size_t(cells.size()));
    return rec;
}

QByteArray kcgsym(quint8 code, quint8 mode, float opacity, float rotation, const float line[3],
                  const float fill[3], const Gpos &g)
{
    QByteArray rec = record('g', 8, 104);
    putU8(rec, 8, code);
    putU8(rec, 9, mode);
    putFloat(rec, 16, opacity);
    putFloat(rec, 20, rotation);
    // Both colours have three floats: line at 24, 28, 32 and fill at 36, 40, 44, directly before
    // the position block at 48.
    for (int i = 0; i < 3; ++i) {
        putFloat(rec, 24 + 4 * i, line[i]);
        putFloat(rec, 36 + 4 * i, fill[i]);
    }
    putGpos(rec, 48, g);
    return rec;
}

QByteArray kcwwin(const Win &w, quint32 len)
{
    QByteArray rec = record('w', 1, 3128, 1);
    putDouble(rec, 16, w.x);
    putDouble(rec, 24, w.y);
    putDouble(rec, 32, w.width);
    putDouble(rec, 40, w.height);
    putU32(rec, 48, quint32(w.evnr));
    putU8(rec, 52, w.titelKind);
    putU8(rec, 53, w.fkt);
    putU8(rec, 54, w.frame);
    putU8(rec, 55, w.titelFlag);
    putU8(rec, 56, w.winFlags);
    // The count comes from w and not from knoTexts, so the two can be set to differ.
    putU8(rec, 61, w.knoCount);
    putU8(rec, 62, w.sizeFlags);
    putU8(rec, 63, w.progFlags);
    putDouble(rec, 104, w.paperWidth);
    putDouble(rec, 112, w.paperHeight);
    putUtf8(rec, 120, 128, w.title);
    putUtf8(rec, 248, 256, w.tip);
    putUtf8(rec, 504, 32, w.icon);
    // Each button has a slot of 200 bytes with its text at byte 8, so the second text lies at 936.
    // Twelve slots end exactly at 728 + 2400 = 3128, hence the limit.
    for (int i = 0; i < w.knoTexts.size() && i < 12; ++i)
        putUtf8(rec, 728 + 200 * i + 8, 32, w.knoTexts.at(i));
    // A larger len leaves the record at its full 3128 bytes.
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

QByteArray kcwlayout(quint8 kind, quint8 laynr, quint8 laytyp, quint8 winfkt, quint32 winevnr, double fak)
{
    QByteArray rec = record('w', 2, 24);
    putU8(rec, 8, kind);
    putU8(rec, 9, laynr);
    putU8(rec, 10, laytyp);
    putU8(rec, 11, winfkt);
    putU32(rec, 12, winevnr);
    putDouble(rec, 16, fak);
    return rec;
}

QByteArray kcwcur(quint32 winevnr, quint32 layevnr, quint8 cursorFkt, quint8 cursorTyp, quint8 selFkt,
                  const QRectF &selMm, quint8 handles)
{
    QByteArray rec = record('w', 3, 152);
    putU32(rec, 8, winevnr);
    putU32(rec, 12, layevnr);
    putU8(rec, 16, cursorFkt);
    putU8(rec, 17, cursorTyp);
    putU8(rec, 19, selFkt);
    putU8(rec, 20, 0x02);   // areas in millimetres
    putU8(rec, 21, handles);
    // Two 24-byte blocks hold opposite corners, each with its doubles at 8 and 16. The second is a
    // corner, not a size: a rectangle at 10, 20 of 30 by 40 is stored as 10, 20 and 40, 60.
    putDouble(rec, 104 + 8, selMm.left());
    putDouble(rec, 104 + 16, selMm.top());
    putDouble(rec, 128 + 8, selMm.right());
    putDouble(rec, 128 + 16, selMm.bottom());
    return rec;
}

QByteArray kcfcmd(qint32 flags, quint32 len)
{
    QByteArray rec = record('f', 10, 16);
    putU32(rec, 8, quint32(flags));
    // Without this cut the record has 16 bytes, with the flags at 8; len 8 leaves the head alone.
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

namespace {
// A text in the encoding a record's text flag names: UTF-8 for 1, else Latin-1.
void putByFlag(QByteArray &rec, quint8 utf8, int offset, int width, const QString &text)
{
    if (utf8 == 1)
        putUtf8(rec, offset, width, text);
    else
        putText(rec, offset, width, text);
}
} // namespace

// Works on a copy, so rec stays whole. A len beyond the record's size adds no bytes but is still
// entered in the head, which then announces more than there is. Below 4 bytes there is no room for
// the length and it is left as cut.
QByteArray cut(const QByteArray &rec, quint32 len)
{
    QByteArray out = rec.left(int(len));
    if (out.size() >= 4)
        putU32(out, 0, len);
    return out;
}

// The layout is that of a kcwwin record from its byte 48 on: evnr at 48 there is 0 here, fkt 53 is
// 5, knoCount 61 is 13 and the title 120 is 72.
void putWinPart(QByteArray &rec, int offset, const WinPart &w)
{
    putU32(rec, offset, quint32(w.evnr));
    putU8(rec, offset + 5, w.fkt);
    putU8(rec, offset + 13, w.knoCount);
    putUtf8(rec, offset + 72, 128, w.title);
}

// offset is the start of slot 0, and k counts from 0 in steps of 200 bytes; slot 2 has its flags
// at offset + 400 and its text at offset + 408.
void putKnopfSlot(QByteArray &rec, int offset, int k, quint8 flags, const QString &text1)
{
    putU8(rec, offset + 200 * k, flags);
    putUtf8(rec, offset + 200 * k + 8, 32, text1);
}

QByteArray kcfausw(qint32 number, quint8 count, const QString &title, const QStringList &choices,
                   const QString &message)
{
    QByteArray rec = record('f', 1, 1344, 1);
    putU32(rec, 8, quint32(number));
    putU8(rec, 13, count);
    putUtf8(rec, 16, 64, title);
    // Ten is the limit of both arrays: the tips end at 448 + 640 = 1088, where the message starts.
    // count is written separately and need not match the choices.
    for (int i = 0; i < choices.size() && i < 10; ++i) {
        putUtf8(rec, 112 + 32 * i, 32, choices.at(i));
        putUtf8(rec, 448 + 64 * i, 64, choices.at(i) + QStringLiteral(" tip"));
    }
    putUtf8(rec, 1088, 256, message);
    return rec;
}

// The head's text flag is 0 although the texts are written as UTF-8; for ASCII texts both
// encodings give the same bytes.
QByteArray kcfmelde(quint8 byte9, const QString &title, const QString &text, quint8 byte10)
{
    QByteArray rec = record('f', 3, 1104, 0);
    putU8(rec, 9, byte9);
    putU8(rec, 10, byte10);
    putUtf8(rec, 16, 64, title);
    putUtf8(rec, 80, 1024, text);
    return rec;
}

// Label and tip are UTF-8 under a text flag of 0, as in kcfmelde; the tip runs to the end at 112 +
// 512 = 624.
QByteArray kcfmenu(quint8 fkt, quint8 kind, qint32 winEvnr, qint32 entry, const QString &label, const QString &tip)
{
    QByteArray rec = record('f', 4, 624, 0);
    putU8(rec, 8, fkt);
    putU8(rec, 9, kind);
    putU32(rec, 20, quint32(winEvnr));
    putU32(rec, 24, quint32(entry));
    putUtf8(rec, 80, 32, label);
    putUtf8(rec, 112, 512, tip);
    return rec;
}

// The root path ends at 88 + 256 = 344, where the window part starts.
QByteArray kcftree(const WinPart &w, const QString &root)
{
    QByteArray rec = record('f', 5, 3424, 0);
    putU8(rec, 9, '/');
    putUtf8(rec, 88, 256, root);
    putWinPart(rec, 344, w);
    return rec;
}

// The address takes 1024 bytes from 24, so the window part follows directly at 1048.
QByteArray kcfwebv(const WinPart &w, const QString &url)
{
    QByteArray rec = record('f', 6, 4128, 0);
    putUtf8(rec, 24, 1024, url);
    putWinPart(rec, 1048, w);
    return rec;
}

QByteArray kcfdialog(qint32 number, quint8 utf8, const QString &title, const QStringList &buttons,
                     const QStringList &labels, const QStringList &values)
{
    QByteArray rec = record('f', 7, 5448, utf8);
    auto put = [&](int offset, int width, const QString &t) { putByFlag(rec, utf8, offset, width, t); };
    putU32(rec, 8, quint32(number));
    // The counts are those of the lists as given, while the loops below stop at 3 buttons and 16
    // labels: with 5 buttons the record says 5 but holds 3.
    putU8(rec, 18, quint8(buttons.size()));
    putU8(rec, 19, quint8(labels.size()));
    put(24, 64, title);
    for (int i = 0; i < buttons.size() && i < 3; ++i)
        put(88 + 32 * i, 32, buttons.at(i));
    for (int i = 0; i < labels.size() && i < 16; ++i)
        put(328 + 64 * i, 64, labels.at(i));
    // Values have no count of their own. The limit of 16 fits the space: the labels end at 328 +
    // 1024 = 1352, where the values start, and those end at 1352 + 4096 = 5448.
    for (int i = 0; i < values.size() && i < 16; ++i)
        put(1352 + 256 * i, 256, values.at(i));
    return rec;
}

// One text fills everything behind byte 24, up to 16360 bytes, encoded as the flag says.
QByteArray kcfvlist(quint8 utf8, const QString &text)
{
    QByteArray rec = record('f', 12, 16384, utf8);
    putByFlag(rec, utf8, 24, 16360, text);
    return rec;
}

QByteArray kcfedit(const WinPart &w, const QString &name, const QString &path)
{
    QByteArray rec = record('f', 11, 4032, 0);
    putUtf8(rec, 312, 128, name);
    // The same path goes into two neighbouring fields, at 440 and 696; the window part follows at
    // 952.
    putUtf8(rec, 440, 256, path);
    putUtf8(rec, 696, 256, path);
    putWinPart(rec, 952, w);
    return rec;
}

QByteArray kcfeditfkt(qint32 number, quint8 code, qint32 line, const QString &text)
{
    QByteArray rec = record('f', 13, 276, 0);
    putU32(rec, 8, quint32(number));
    putU8(rec, 12, code);
    putU32(rec, 16, quint32(line));
    putUtf8(rec, 20, 256, text);
    return rec;
}

// The path ends at 64 + 256 = 320, which is the start of the window part.
QByteArray kcficoedit(const WinPart &w, const QString &name, const QString &path)
{
    QByteArray rec = record('f', 14, 3400, 0);
    putUtf8(rec, 32, 32, name);
    putUtf8(rec, 64, 256, path);
    putWinPart(rec, 320, w);
    return rec;
}

QByteArray kcficoeditfk(qint32 number, quint8 fkt, const QString &text)
{
    QByteArray rec = record('f', 15, 272, 0);
    putU32(rec, 8, quint32(number));
    putU8(rec, 12, fkt);
    putUtf8(rec, 16, 256, text);
    return rec;
}

QByteArray kcfsound(const QString &name)
{
    QByteArray rec = record('f', 18, 272, 0);
    putUtf8(rec, 16, 256, name);
    return rec;
}

// Bytes 280 to 535, between the path and the window part, stay zero.
QByteArray kcfshow(const WinPart &w, const QString &path)
{
    QByteArray rec = record('f', 16, 3616, 0);
    putUtf8(rec, 24, 256, path);
    putWinPart(rec, 536, w);
    return rec;
}

// Both texts follow the flag, so the same call can be built in either encoding; the second ends
// the record at 272 + 1024 = 1296.
QByteArray kcfcall(quint8 code, quint8 utf8, const QString &text1, const QString &text2)
{
    QByteArray rec = record('f', 19, 1296, utf8);
    putU8(rec, 12, code);
    putByFlag(rec, utf8, 16, 256, text1);
    putByFlag(rec, utf8, 272, 1024, text2);
    return rec;
}

// The three texts lie without gaps at 64, 2112 and 2368, and the window part begins where the last
// ends, at 2624.
QByteArray kcfmedv(const WinPart &w, const QString &url, const QString &info1, const QString &info2)
{
    QByteArray rec = record('f', 20, 5704, 0);
    putUtf8(rec, 64, 2048, url);
    putUtf8(rec, 2112, 256, info1);
    putUtf8(rec, 2368, 256, info2);
    putWinPart(rec, 2624, w);
    return rec;
}

QByteArray kcgfeld(const Feld &f, quint32 len)
{
    QByteArray rec = record('g', 11, 832, 1);
    putU8(rec, 8, f.update);
    putU8(rec, 9, f.style);
    putU8(rec, 10, f.flags10);
    putU8(rec, 11, f.flags11);
    putU8(rec, 12, f.access);
    putU8(rec, 14, f.infoButton);
    putU8(rec, 16, quint8(f.font));
    putU8(rec, 20, f.lines);
    putU8(rec, 22, f.visibleWidth);
    putU8(rec, 23, f.visibility);
    putUtf8(rec, 27, 15, f.shortName);
    putU8(rec, 43, f.extraWidth);
    // Two blocks of the same form follow, at 184 and 196: a fixed 1, the length and the type. Both
    // take valueLen; the types differ, storeType in the first and valueType in the second, which
    // also has the decimals.
    putU32(rec, 184, 1);
    putU32(rec, 188, f.valueLen);
    putU8(rec, 192, quint8(f.storeType));
    putU32(rec, 196, 1);
    putU32(rec, 200, f.valueLen);
    putU8(rec, 204, quint8(f.valueType));
    putU8(rec, 205, quint8(f.decimals));
    putGpos(rec, 208, f.g);
    putDouble(rec, 264, f.low);
    putDouble(rec, 272, f.high);
    // From here the texts join without gaps: 281 + 19 = 300, then 364, 428 and the end at 832. A
    // wider field would be overwritten at its end by the next one.
    putUtf8(rec, 281, 19, f.structName);
    putUtf8(rec, 300, 64, f.fieldName);
    putUtf8(rec, 364, 64, f.label);
    putUtf8(rec, 428, 404, f.description);
    // Cutting after the last field keeps a short record's bytes equal to the start of the full
    // one.
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

// The tip is stored before the text, the reverse of the parameters: position block to 87, tip from
// 88, text from 344 to the end at 2392.
QByteArray kcgtext(const Gpos &g, const TextLook &look, const QString &text, const QString &tip)
{
    QByteArray rec = record('g', 10, 2392, 1);
    putU8(rec, 8, look.alignDefault);
    putU8(rec, 9, quint8(look.font));
    putU8(rec, 10, quint8(look.colour));
    putU8(rec, 11, quint8(look.brush));
    putU8(rec, 12, look.flags);
    putU8(rec, 14, look.update);
    putU8(rec, 15, look.style);
    for (int i = 0; i < 3; ++i)
        putFloat(rec, 16 + 4 * i, look.rgb[i]);
    putGpos(rec, 32, g);
    putUtf8(rec, 88, 256, tip);
    putUtf8(rec, 344, 2048, text);
    return rec;
}

// The position block ends at 24 + 56 = 80, and upper, lower and tip follow it directly, ending at
// 304.
QByteArray kcgstfeld(const Gpos &g, const StfeldLook &look, const QString &upper, const QString &lower,
                     const QString &tip)
{
    QByteArray rec = record('g', 14, 304, 1);
    putU8(rec, 8, look.update);
    putU8(rec, 9, look.flags);
    putU8(rec, 10, quint8(look.symbol));
    putU8(rec, 12, quint8(look.colUpper));
    putU8(rec, 13, quint8(look.colLower));
    putU8(rec, 14, quint8(look.brush));
    putU8(rec, 16, quint8(look.sepColour));
    putU8(rec, 17, quint8(look.fontUpper));
    putU8(rec, 18, quint8(look.fontLower));
    putU8(rec, 19, look.state);
    putFloat(rec, 20, look.rotation);
    putGpos(rec, 24, g);
    putUtf8(rec, 80, 32, upper);
    putUtf8(rec, 112, 64, lower);
    putUtf8(rec, 176, 128, tip);
    return rec;
}

QByteArray kcgtlist(const Gpos &g, const TlistLook &look, const QList<TlistCell> &cells)
{
    QByteArray rec = record('g', 13, 8520, 1);
    // A negative look.count means the real number of cells; from 0 on it is written as given, so a
    // record can announce more or fewer cells than it holds.
    putU8(rec, 8, quint8(look.count >= 0 ? look.count : cells.size()));
    putU8(rec, 9, quint8(look.font));
    putU8(rec, 10, look.flags);
    putU8(rec, 13, look.update);
    putU8(rec, 14, quint8(look.symbol));
    putU8(rec, 15, look.angle);
    putGpos(rec, 16, g);
    for (int i = 0; i < cells.size() && i < 64; ++i) {
        // Each cell takes 132 bytes, 5 for its settings and 127 for the text, so cell 2 starts at
        // 336. The 64 cells allowed end exactly at 72 + 8448 = 8520.
        const int at = 72 + 132 * i;
        putU8(rec, at + 1, cells[i].flags);
        putU8(rec, at + 2, cells[i].align);
        putU8(rec, at + 3, quint8(cells[i].colour));
        putU8(rec, at + 4, quint8(cells[i].background));
        putUtf8(rec, at + 5, 127, cells[i].text);
    }
    return rec;
}

QByteArray kcgregler(const Regler &r, quint32 len)
{
    QByteArray rec = record('g', 5, 352, 1);
    putU8(rec, 8, r.flags);
    putU8(rec, 10, r.textLen);
    putU8(rec, 11, quint8(r.textType));
    putU8(rec, 12, quint8(r.decimals));
    putU8(rec, 13, r.update);
    putDouble(rec, 16, r.low);
    putDouble(rec, 24, r.value);
    putDouble(rec, 32, r.high);
    putGpos(rec, 40, r.g);
    putUtf8(rec, 96, 256, r.toolText);
    // The tool text starts at 96, so a len of 96 drops it and keeps all the numbers and the
    // position block.
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

// The position block covers 48 to 103 and the label the last 32 bytes.
QByteArray kcguhr(const Gpos &g, const UhrLook &look, const QString &label)
{
    QByteArray rec = record('g', 19, 136, 1);
    putU8(rec, 8, look.form);
    putU8(rec, 9, look.flags);
    putU8(rec, 11, quint8(look.background));
    putU8(rec, 12, quint8(look.secondHand));
    putU8(rec, 13, quint8(look.ticks));
    putU8(rec, 14, quint8(look.colour14));
    putU8(rec, 15, quint8(look.face));
    putU8(rec, 16, quint8(look.hands));
    putU8(rec, 17, look.frameStyle);
    putU8(rec, 19, quint8(look.labelFont));
    putU8(rec, 20, quint8(look.timeFont));
    putU8(rec, 22, look.update);
    putDouble(rec, 40, look.frameWidth);
    putGpos(rec, 48, g);
    putUtf8(rec, 104, 32, label);
    return rec;
}

QByteArray kcsdataMl(qint32 winevnr, quint16 layevnr, qint32 evsub, const QByteArray &text, quint8 flags,
                     quint8 utf8, bool withNul)
{
    // The closing NUL needs no write of its own: the size counts it and record() has filled it
    // with zero. "abc" gives 23 bytes without it and 24 with it.
    QByteArray rec = record('s', 8, quint32(20 + text.size() + (withNul ? 1 : 0)), utf8);
    putU32(rec, 8, quint32(winevnr));
    putU32(rec, 12, quint32(evsub));
    putU16(rec, 16, layevnr);
    putU8(rec, 18, 11);
    putU8(rec, 19, flags);
    // Replaces as many bytes as it inserts, so the record keeps the size entered in its head.
    rec.replace(20, text.size(), text);
    return rec;
}

} // namespace TestRec
