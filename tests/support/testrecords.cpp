// testrecords.cpp: byte-level record builders of the test server.
#include "testrecords.h"

#include <QtEndian>
#include <cstring>

namespace TestRec {

namespace {
bool fits(const QByteArray &rec, int offset, int width)
{
    return offset >= 0 && width >= 0 && offset <= rec.size() && width <= rec.size() - offset;
}
} // namespace

QByteArray record(char grp, quint8 cmd, quint32 len, quint8 utf8)
{
    QByteArray rec(int(qMax<quint32>(len, 8)), '\0');
    putU32(rec, 0, len);
    rec[4] = grp;
    rec[5] = char(cmd);
    rec[6] = char(utf8);
    if (len < 8)
        rec.truncate(int(len));
    return rec;
}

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

void putDouble(QByteArray &rec, int offset, double v)
{
    if (fits(rec, offset, 8))
        std::memcpy(rec.data() + offset, &v, 8);
}

void putFloat(QByteArray &rec, int offset, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    putU32(rec, offset, bits);
}

void putUtf8(QByteArray &rec, int offset, int width, const QString &text)
{
    if (!fits(rec, offset, width))
        return;
    const QByteArray b = text.toUtf8().left(width);
    std::memset(rec.data() + offset, 0, size_t(width));
    std::memcpy(rec.data() + offset, b.constData(), size_t(b.size()));
}

void putText(QByteArray &rec, int offset, int width, const QString &text)
{
    if (!fits(rec, offset, width))
        return;
    const QByteArray b = text.toLatin1().left(width);
    std::memset(rec.data() + offset, 0, size_t(width));
    std::memcpy(rec.data() + offset, b.constData(), size_t(b.size()));
}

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
    putU8(rec, 230, 1);
    putU8(rec, 231, 2);
    putU8(rec, 232, 3);
    if (token.size() >= 48)
        std::memcpy(rec.data() + 264, token.constData(), 48);
    putU32(rec, 312, installTime);
    return rec;
}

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

QByteArray kcbende(quint8 showMsg, const QString &text1, const QString &text2)
{
    QByteArray rec = record('b', 3, 336);
    putU8(rec, 8, showMsg);
    putText(rec, 9, 64, text1);
    putText(rec, 73, 263, text2);
    return rec;
}

QByteArray kcgknopf(quint32 subnr)
{
    QByteArray rec = record('g', 2, 784);
    putU32(rec, 12, subnr);
    return rec;
}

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
    putU8(rec, 8, byte8);
    return rec;
}

QByteArray kcgcmd(quint64 flags, qint32 layevnr, qint32 winevnr, qint32 laynr)
{
    QByteArray rec = record('g', 1, 32);
    putI64(rec, 8, qint64(flags));
    putU32(rec, 16, quint32(layevnr));
    putU32(rec, 20, quint32(winevnr));
    putU32(rec, 24, quint32(laynr));
    return rec;
}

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

QByteArray kcgrect(const Gpos &g, bool update)
{
    QByteArray rec = record('g', 4, 96);
    putU8(rec, 8, 1);   // solid
    putU8(rec, 10, update ? 1 : 0);
    putGpos(rec, 40, g);
    return rec;
}

QByteArray kcgmltext(const Gpos &g, bool update)
{
    QByteArray rec = record('g', 29, 72, 1);
    putU8(rec, 8, update ? 1 : 0);
    putGpos(rec, 16, g);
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
    putU8(rec, 61, w.knoCount);
    putU8(rec, 62, w.sizeFlags);
    putU8(rec, 63, w.progFlags);
    putUtf8(rec, 120, 128, w.title);
    putUtf8(rec, 248, 256, w.tip);
    putUtf8(rec, 504, 32, w.icon);
    for (int i = 0; i < w.knoTexts.size() && i < 12; ++i)
        putUtf8(rec, 728 + 200 * i + 8, 32, w.knoTexts.at(i));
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
                  quint32 selStartCell, quint32 selEndCell)
{
    QByteArray rec = record('w', 3, 152);
    putU32(rec, 8, winevnr);
    putU32(rec, 12, layevnr);
    putU8(rec, 16, cursorFkt);
    putU8(rec, 17, cursorTyp);
    putU8(rec, 19, selFkt);
    putU8(rec, 20, 0x01);   // areas are cells
    putU32(rec, 104, selStartCell);
    putU32(rec, 128, selEndCell);
    return rec;
}

QByteArray kcfcmd(qint32 flags, quint32 len)
{
    QByteArray rec = record('f', 10, 16);
    putU32(rec, 8, quint32(flags));
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        putU32(rec, 0, len);
    }
    return rec;
}

} // namespace TestRec
