// ficoelem.cpp: field access of an element record.
#include "iconeditor/ficoelem.h"

#include <QString>
#include <algorithm>

namespace {
// Limits a stored colour part to 0 to 1; 1.5 reads as 1.
float unit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

QColor elemTyp::colour(int off) const
{
    // All 16 bytes must lie in the record, otherwise the result is transparent black.
    if (!fits(off, 16))
        return QColor(0, 0, 0, 0);
    const uint8_t *p = rec.data() + off;
    return QColor::fromRgbF(unit(Kvg::getF32(p)), unit(Kvg::getF32(p + 4)), unit(Kvg::getF32(p + 8)),
                            unit(Kvg::getF32(p + 12)));
}

void elemTyp::setColour(int off, const QColor &c)
{
    if (!fits(off, 16))
        return;
    uint8_t *p = rec.data() + off;
    // An invalid colour is stored as transparent black; others are converted to RGB before their
    // parts are read.
    const QColor v = c.isValid() ? c.toRgb() : QColor(0, 0, 0, 0);
    Kvg::putF32(p, float(v.redF()));
    Kvg::putF32(p + 4, float(v.greenF()));
    Kvg::putF32(p + 8, float(v.blueF()));
    Kvg::putF32(p + 12, float(v.alphaF()));
}

// Each field is checked by itself, so a record that ends inside the block gives zeros for the
// rest.
gradientTyp elemTyp::gradient(int off) const
{
    gradientTyp g;
    g.colour1 = colour(off + Kvg::gColour1);
    g.colour2 = colour(off + Kvg::gColour2);
    g.direction = i32(off + Kvg::gDirection);
    g.gradFlags = u8(off + Kvg::gFlags);
    g.pattern = u8(off + Kvg::gPattern);
    g.pos2 = u8(off + Kvg::gPos2);
    return g;
}

void elemTyp::setGradient(int off, const gradientTyp &g)
{
    setColour(off + Kvg::gColour1, g.colour1);
    setColour(off + Kvg::gColour2, g.colour2);
    setI32(off + Kvg::gDirection, g.direction);
    setU8(off + Kvg::gFlags, g.gradFlags);
    setU8(off + Kvg::gPattern, g.pattern);
    setU8(off + Kvg::gPos2, g.pos2);
}

QString elemTyp::text(int off, int units) const
{
    QString s;
    for (int i = 0; i < units && fits(off + 2 * i, 2); ++i) {
        // Low byte first: the bytes 2B 00 give "+".
        const ushort u = ushort(rec[size_t(off + 2 * i)] | rec[size_t(off + 2 * i + 1)] << 8);
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    return s;
}

void elemTyp::setText(int off, int units, const QString &s)
{
    // Fills all units and pads with zeros, so no old characters remain: "ab" in 3 units becomes a,
    // b, 0. A text that fills every unit has no closing NUL.
    for (int i = 0; i < units && fits(off + 2 * i, 2); ++i) {
        const ushort u = i < s.size() ? s.at(i).unicode() : 0;
        rec[size_t(off + 2 * i)] = uchar(u);
        rec[size_t(off + 2 * i + 1)] = uchar(u >> 8);
    }
}

int elemTyp::count() const
{
    const int k = kind();
    // A negative offset marks a kind without a count field.
    const int at = Kvg::countOffset(k);
    if (at < 0)
        return 0;
    const int n = i32(at);
    const int fixed = Kvg::fixedSize(k);
    // Whole entries that fit behind the fixed part: 40 bytes with entries of 16 make room for 2.
    // The min keeps the unsigned subtraction from wrapping when the record is shorter than the
    // fixed part.
    const int room = int((rec.size() - size_t(std::min<size_t>(rec.size(), size_t(fixed)))) / size_t(Kvg::entrySize(k)));
    return std::clamp(n, 0, room);
}

// Does not check i against count(); coordinates beyond the record read as 0. Path entries hold the
// point at an offset of their own, other kinds at the entry's start.
QPointF elemTyp::point(int i) const
{
    const int k = kind();
    const int base = Kvg::fixedSize(k) + i * Kvg::entrySize(k);
    if (k == Kvg::Path)
        return QPointF(d(base + Kvg::pePx), d(base + Kvg::pePy));
    return QPointF(d(base), d(base + 8));
}

// Uses the same layout as point(). It neither grows the record nor changes the count, and writes
// beyond the end are dropped.
void elemTyp::setPoint(int i, const QPointF &p)
{
    const int k = kind();
    const int base = Kvg::fixedSize(k) + i * Kvg::entrySize(k);
    if (k == Kvg::Path) {
        setD(base + Kvg::pePx, p.x());
        setD(base + Kvg::pePy, p.y());
        return;
    }
    setD(base, p.x());
    setD(base + 8, p.y());
}

// Layer 1 with number 9 comes before layer 2 with number 3. Both entries must hold an element.
bool elemCompare(const elemintTyp *a, const elemintTyp *b)
{
    const int la = a->e->layer();
    const int lb = b->e->layer();
    return la < lb || (la == lb && a->nr < b->nr);
}
