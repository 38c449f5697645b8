// ficoelem.h: one drawing element of the icon editor (its record bytes as they lie in
// a vector icon file) and its entry in the canvas's element list.
#pragma once

#include "iconeditor/kvgformat.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QtGlobal>
#include <memory>
#include <vector>

struct ListRow;

// The gradient block of kinds 1, 3, 5, 6 and 8, read out of a record.
struct gradientTyp {
    QColor colour1;
    QColor colour2;
    qint32 direction = 0;
    quint8 gradFlags = 0;
    quint8 pattern = 0;
    quint8 pos2 = 0;
};

// An element: exactly its record. An image element holds the 176-byte fixed part and
// eight zero bytes; its decoded image lies beside the record, never inside it.
struct elemTyp {
    explicit elemTyp(size_t n = Kvg::commonSize) : rec(n, 0) {}
    std::vector<uint8_t> rec;
    QImage image;   // kind 7

    uint8_t *data() { return rec.data(); }
    const uint8_t *data() const { return rec.data(); }
    size_t size() const { return rec.size(); }

    // Fields by offset; reads outside the record give 0, writes there do nothing.
    quint8 u8(int off) const { return fits(off, 1) ? rec[size_t(off)] : 0; }
    void setU8(int off, quint8 v)
    {
        if (fits(off, 1))
            rec[size_t(off)] = v;
    }
    qint32 i32(int off) const { return fits(off, 4) ? Kvg::getI32(rec.data() + off) : 0; }
    void setI32(int off, qint32 v)
    {
        if (fits(off, 4))
            Kvg::putI32(rec.data() + off, v);
    }
    qint16 i16(int off) const { return fits(off, 2) ? Kvg::getI16(rec.data() + off) : 0; }
    void setI16(int off, qint16 v)
    {
        if (fits(off, 2))
            Kvg::putI16(rec.data() + off, v);
    }
    double d(int off) const { return fits(off, 8) ? Kvg::getF64(rec.data() + off) : 0.0; }
    void setD(int off, double v)
    {
        if (fits(off, 8))
            Kvg::putF64(rec.data() + off, v);
    }
    // A colour of four floats (red, green, blue, alpha in 0..1).
    QColor colour(int off) const;
    void setColour(int off, const QColor &c);
    gradientTyp gradient(int off) const;
    void setGradient(int off, const gradientTyp &g);
    // UTF-16 text of at most units characters, to the first NUL.
    QString text(int off, int units) const;
    void setText(int off, int units, const QString &s);

    int kind() const { return u8(Kvg::eKind); }
    int layer() const { return u8(Kvg::eLayer); }
    quint8 flags() const { return u8(Kvg::eFlags); }
    quint8 mode() const { return u8(Kvg::eMode); }
    quint32 length() const { return quint32(i32(Kvg::eLength)); }
    bool isClip() const { return flags() & 3; }
    // Points of kinds 4 and 8, entry points of kind 5; their count clamped to what the
    // record holds.
    int count() const;
    QPointF point(int i) const;
    void setPoint(int i, const QPointF &p);
    // Grows the record by bytes zero bytes.
    void grow(size_t bytes) { rec.resize(rec.size() + bytes, 0); }
    // The record's length field follows its size.
    void syncLength() { setI32(Kvg::eLength, qint32(rec.size())); }

private:
    bool fits(int off, int n) const { return off >= 0 && size_t(off) + size_t(n) <= rec.size(); }
};

// An entry of the element list.
struct elemintTyp {
    std::unique_ptr<elemTyp> e;
    QPainterPath path;        // outline in icon pixels, built on demand
    bool pathValid = false;
    qint32 nr = 0;            // running number
    qint32 reserved = 0;
    ListRow *row = nullptr;   // its row in the element list window (owned by the list)
};

// Drawing order: layer, then running number.
bool elemCompare(const elemintTyp *a, const elemintTyp *b);
