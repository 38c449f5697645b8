// kvgbuilder.h: vector icon files built byte by byte for the tests, independent of the
// editor's own reading and writing code.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace KvgBuild {

inline void putI32(QByteArray &b, int at, qint32 v)
{
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

inline void putF64(QByteArray &b, int at, double v)
{
    qToLittleEndian<double>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

inline void putF32(QByteArray &b, int at, float v)
{
    qToLittleEndian<float>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

inline qint32 getI32(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

inline void putColour(QByteArray &b, int at, const QColor &c)
{
    putF32(b, at, float(c.redF()));
    putF32(b, at + 4, float(c.greenF()));
    putF32(b, at + 8, float(c.blueF()));
    putF32(b, at + 12, float(c.alphaF()));
}

inline void putText(QByteArray &b, int at, const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        b[at + 2 * i] = char(s.at(i).unicode() & 0xff);
        b[at + 2 * i + 1] = char(s.at(i).unicode() >> 8);
    }
}

// A header of headerLength (496 in the editor's files) with the magic and the size.
inline QByteArray header(int width, int height, int headerLength = 496)
{
    QByteArray h(496, '\0');
    putI32(h, 4, headerLength);
    std::memcpy(h.data() + 152, ".kvg", 4);
    putI32(h, 160, width);
    putI32(h, 164, height);
    return h.left(std::max(headerLength, 168));
}

// An element record of kind and length: layer, rectangle; the rest zero.
inline QByteArray record(int kind, int length, double x = 0, double y = 0, double w = 0, double h = 0, int layer = 1)
{
    QByteArray r(length, '\0');
    r[1] = char(kind);
    r[2] = char(layer);
    putI32(r, 4, length);
    putF64(r, 8, x);
    putF64(r, 16, y);
    putF64(r, 24, w);
    putF64(r, 32, h);
    return r;
}

// A filled rectangle in a solid colour (pattern 1).
inline QByteArray rect(double x, double y, double w, double h, const QColor &c, int layer = 1)
{
    QByteArray r = record(1, 200, x, y, w, h, layer);
    putColour(r, 160, c);
    r[160 + 37] = 1;
    return r;
}

// A path entry at index i of a path record.
inline void pathEntry(QByteArray &r, int i, char cmd, int role, int ctrl, double x, double y)
{
    const int at = 224 + 24 * i;
    r[at] = cmd;
    r[at + 1] = char(role);
    putI32(r, at + 4, ctrl);
    putF64(r, at + 8, x);
    putF64(r, at + 16, y);
}

} // namespace KvgBuild
