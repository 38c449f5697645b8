// graf.cpp: the vector graphic's construction and its element list, filled by the
// connection thread.
#include "graphics/graf/graf.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/recordio.h"
#include "program/r4prog.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString num(qint64 n) { return QString::number(n); }

// The float fields (offsets) that a structure gives in millimetres: up to two
// across and two down, 0 for none.
struct MmFields {
    quint32 across[2];
    quint32 down[2];
};

// Structure 5, for example, has 16 and 24 scaled horizontally, 20 and 28 vertically. Offset 0 can
// stand for none because no field converted here lies there.
MmFields mmFields(quint8 stru)
{
    switch (stru) {
    case 1: return {{36, 0}, {40, 0}};
    case 3: return {{16, 0}, {20, 0}};
    case 4:
    case 5: return {{16, 24}, {20, 28}};
    case 6: return {{24, 32}, {28, 36}};
    default: return {{0, 0}, {0, 0}};   // 2: pixels already
    }
}

// The floats an element's type reads as coordinates, sizes, angles or factors.
std::vector<quint32> geometryFields(const GrafElement &el)
{
    // numbersFit checks just these offsets, so a coordinate that replay starts to read must be
    // added here too. A drawn path counts 32 and 36 only with style bit 1, the shadow's offset, as
    // replay reads them only then.
    switch (el.typ()) {
    case KCG_GRAFEL_PEN: return {36};
    case KCG_GRAFEL_FONT: return {40};
    case KCG_GRAFEL_RECT: return {16, 20, 24, 28, 32, 36};
    case KCG_GRAFEL_ELLIPSE:
    case KCG_GRAFEL_TEXT:
    case KCG_GRAFEL_CLIPRECT: return {16, 20, 24, 28};
    case KCG_GRAFEL_DRAWPATH:
        if (el.u8(KCG_GRAFEL_AT_STYLE) & 0x01)
            return {32, 36};
        return {};
    case KCG_GRAFEL_ROTATE: return {32};
    case KCG_GRAFEL_TRANSLATE: return {24, 28};
    case KCG_GRAFEL_SCALE: return {32, 36};
    case KCG_GRAFEL_PATH:
        switch (el.u8(KCG_GRAFEL_AT_PCMD)) {
        case 1:
        case 10: return {24, 28};
        case 2: return {24, 28, 32, 36, 40};
        case 11:
        case 13: return {24, 28, 32, 36, 40, 44};
        case 12:
        case 20:
        case 21: return {24, 28, 32, 36};
        case 22: return {24, 28, 32};   // the text overlays the rest
        case 30: return {32, 36};
        default: return {};             // 101's index is checked against the list
        }
    default: return {};
    }
}

} // namespace

// The record stays raw bytes and is read field by field as little-endian. An offset passed to the
// four-byte readers must leave four bytes before the end of the array.
quint16 GrafElement::typ() const { return getU16le(bytes + offsetof(kcgrafelTyp, typ)); }
quint32 GrafElement::id() const { return getU32le(bytes + offsetof(kcgrafelTyp, id)); }
qint32 GrafElement::i32(quint32 off) const { return getI32le(bytes + off); }
float GrafElement::f(quint32 off) const { return getF32le(bytes + off); }
void GrafElement::setF(quint32 off, float v) { putF32le(bytes + off, v); }

Graf::Graf(const uchar *rec, quint32 len, R4prog *prog)
    : KcgrafClass(rec, len), prog(prog), conv(prog ? prog->getConv() : nullptr)
{
    setObjectName(QStringLiteral("Graf"));
    // fractions need the layout's extent, which the graphic does not know yet
    if (posBlock.pos == 10 || posBlock.gro == 16)
        report(800, idString());
    init();
}

Graf::~Graf() = default;

void Graf::init() {}

void Graf::report(int n, const QString &extra) const
{
    postProgMsg(prog, baseData.ptxDwo, n, extra);
}

QString Graf::elementText(const GrafElement &el) const
{
    return idString() + QStringLiteral(" kcgrafpel->id:") + num(el.id()) + QStringLiteral(" kcgrafpel->typ:")
           + QString::number(el.typ(), 16);
}

void Graf::convert(GrafElement &el, quint8 stru) const
{
    // Without a program the fields stay in millimetres; paint draws nothing in that case.
    if (!conv)
        return;
    const MmFields f = mmFields(stru);
    for (quint32 off : f.across)
        if (off)
            el.setF(off, float(conv->mm2pixH(double(el.f(off)))));
    for (quint32 off : f.down)
        if (off)
            el.setF(off, float(conv->mm2pixV(double(el.f(off)))));
}

bool Graf::numbersFit(const GrafElement &el)
{
    for (quint32 off : geometryFields(el)) {
        const double v = double(el.f(off));
        // The test for finite numbers is needed on its own: a comparison with NaN is false, so NaN
        // would pass the limit. Exactly 1e7 is still accepted, on either side of zero.
        if (!std::isfinite(v) || std::fabs(v) > pixelLimit)
            return false;
    }
    return true;
}

void Graf::addElement(const uchar *rec, quint32 len)
{
    // a short record reads as zero-filled; nothing is read past it
    GrafElement el;
    std::memset(el.bytes, 0, sizeof el.bytes);
    if (rec)
        std::memcpy(el.bytes, rec, std::min<quint32>(len, sizeof el.bytes));
    const quint8 fkt = el.u8(offsetof(kcgrafelTyp, fkt));
    const quint8 stru = el.u8(offsetof(kcgrafelTyp, stru));
    if (stru < 1 || stru > 6) {
        report(164, elementText(el) + QStringLiteral(" kcgrafpel->stru:") + num(stru));
        return;
    }
    // Conversion comes before the check because the limit is in pixels: a number that is small
    // enough in millimetres may exceed it once scaled.
    convert(el, stru);
    if (!numbersFit(el)) {
        netLog('F', idString() + QStringLiteral(" kcgrafel id:") + num(el.id())
                        + QStringLiteral(" dropped: a number is not finite or lies beyond 10000000 pixels"));
        return;
    }
    const quint16 typ = el.typ();
    // Up to here only the local copy el was touched, so painting, which holds the mutex for a
    // whole replay, does not delay the conversion.
    QMutexLocker lock(&mutex);
    if (typ == KCG_GRAFEL_IGNORED1 || typ == KCG_GRAFEL_IGNORED2)
        return;
    // Path elements build the path list and never enter elements; for them fkt is not looked at
    // here.
    if (typ == KCG_GRAFEL_PATH) {
        addPathElement(el);
        return;
    }
    if (fkt == KCG_GRAFEL_ADD) {
        elements.append(el);
        // shownMissing holds indexes into elements, so it is emptied on every change of the list;
        // a path still missing is then reported again.
        shownMissing.clear();
        return;
    }
    if (fkt != KCG_GRAFEL_REPLACE && fkt != KCG_GRAFEL_DELETE) {
        report(161, elementText(el));
        return;
    }
    // An element is found by id and typ together: with a pen 5 and a rectangle 5 in the list,
    // deleting rectangle 5 leaves the pen. Only the first match is changed. A replacement keeps
    // its place, and with it the drawing order and the state set by the elements before it.
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id() != el.id() || elements.at(i).typ() != typ)
            continue;
        if (fkt == KCG_GRAFEL_REPLACE)
            elements[i] = el;
        else
            elements.removeAt(i);
        shownMissing.clear();
        return;
    }
    // Reached when nothing matched; the list is unchanged.
    report(160, elementText(el));
}

int Graf::elementCount() const
{
    QMutexLocker lock(&mutex);
    return elements.size();
}

QVector<GrafElement> Graf::elementList() const
{
    QMutexLocker lock(&mutex);
    // The copy shares its data with the list until one of them is changed, so it is cheap and
    // stays as it was when later elements arrive.
    return elements;
}

int Graf::pathCount() const
{
    QMutexLocker lock(&mutex);
    return int(paths.size());
}

std::unique_ptr<QPainterPath> Graf::pathAt(int i) const
{
    QMutexLocker lock(&mutex);
    if (i < 0 || size_t(i) >= paths.size() || !paths[size_t(i)])
        return nullptr;
    // A copy, because the connection thread may change or delete the entry once the lock is gone.
    return std::make_unique<QPainterPath>(*paths[size_t(i)]);
}
