// graf_paint.cpp: the vector graphic's replay of its display list.
#include "graphics/graf/graf.h"

#include "core/conv.h"
#include "program/r4prog.h"

#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The drawing attributes while the list is replayed.
struct Graf::Replay {
    QPainter &p;
    QPen pen;
    QBrush brush;
    QFont font;
    int saves = 0;   // saves of the list not yet restored
};

namespace {

QString num(qint64 n) { return QString::number(n); }

bool finite(const QTransform &t)
{
    const double v[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    return std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x); });
}

// The element's rectangle at offsets 16..28.
QRectF boxOf(const GrafElement &el)
{
    return QRectF(double(el.f(16)), double(el.f(20)), double(el.f(24)), double(el.f(28)));
}

// Text flags of a box: single line, not clipped, top left unless the alignment bits say.
constexpr int textTopLeft = Qt::TextDontClip | Qt::TextSingleLine | Qt::AlignTop | Qt::AlignLeft;

int boxTextFlags(quint8 align)
{
    int tf = textTopLeft;
    if (!align)
        return tf;
    if (!(align & 0x01)) {
        if (align & 0x02)
            tf |= Qt::AlignHCenter;
        else if (align & 0x04)
            tf |= Qt::AlignRight;
    }
    if (!(align & 0x10)) {
        if (align & 0x20)
            tf |= Qt::AlignVCenter;
        else if (align & 0x40)
            tf |= Qt::AlignBottom;
    }
    return tf;
}

// Qt keeps glyph images at the size the transform gives them, judging that size by
// the determinant alone: a transform that stretches one axis enormously while it
// shrinks the other asks for images no memory holds. Such text goes as outlines.
bool glyphImagesFit(const QTransform &t, double fontHeight)
{
    const double across = std::hypot(t.m11(), t.m12());
    const double down = std::hypot(t.m21(), t.m22());
    return std::max(across, down) * fontHeight <= 2048;
}

// One line of text in box as drawText places it, filled as outlines with the pen's colour.
void drawTextOutline(QPainter &p, const QFont &font, const QRectF &box, int flags, const QString &text)
{
    if (p.pen().style() == Qt::NoPen)
        return;
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    double x = box.left();
    if (flags & Qt::AlignRight)
        x = box.right() - w;
    else if (flags & Qt::AlignHCenter)
        x = box.left() + (box.width() - w) / 2;
    double top = box.top();
    if (flags & Qt::AlignBottom)
        top = box.bottom() - h;
    else if (flags & Qt::AlignVCenter)
        top = box.top() + (box.height() - h) / 2;
    QPainterPath outline;
    outline.addText(QPointF(x, top + fm.ascent()), font, text);
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawPath(outline);
    p.restore();
}

void drawTextLine(QPainter &p, const QFont &font, const QRectF &box, int flags, const QString &text)
{
    if (glyphImagesFit(p.combinedTransform(), QFontMetricsF(font).height()))
        p.drawText(box, flags, text);
    else
        drawTextOutline(p, font, box, flags, text);
}

} // namespace

QColor Graf::colourOf(const GrafElement &el, bool withAlpha) const
{
    const qint8 code = el.i8(KCG_GRAFEL_AT_COLCODE);
    const float alpha = el.f(KCG_GRAFEL_AT_RGB + 12);
    if (code == 0)
        return Conv::float2QColor(el.f(KCG_GRAFEL_AT_RGB), el.f(KCG_GRAFEL_AT_RGB + 4), el.f(KCG_GRAFEL_AT_RGB + 8), alpha);
    QColor c = prog->getModCol(char(code));
    if (withAlpha && alpha > 0)
        c.setAlphaF(std::min(1.0, double(alpha)));
    return c;
}

void Graf::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !prog || !conv)
        return;
    const QFont *programFont = prog->getFont(-12);
    Replay s{*painter, QPen(), QBrush(), programFont ? *programFont : QFont()};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !(flags & KCG_GRAF_NO_AA));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::NoPen);
    const double dx = conv->mm2pixH(posBlock.x);
    const double dy = conv->mm2pixV(posBlock.y);
    if ((dx != 0 || dy != 0) && std::isfinite(dx) && std::isfinite(dy))
        painter->translate(dx, dy);
    {
        // replayed in place: the connection may change the list only after this
        QMutexLocker lock(&mutex);
        for (int i = 0; i < elements.size(); ++i)
            replay(s, i);
    }
    // saves the list left open
    for (; s.saves > 0; --s.saves)
        painter->restore();
    painter->restore();
}

void Graf::replay(Replay &s, int index)
{
    const GrafElement &el = elements.at(index);
    QPainter &p = s.p;
    switch (el.typ()) {
    case KCG_GRAFEL_BRUSH: {
        const quint8 style = el.u8(KCG_GRAFEL_AT_STYLE);
        // the patterns a colour alone can fill; 0 and the rest are solid
        const bool pattern = style >= Qt::SolidPattern && style <= Qt::DiagCrossPattern;
        s.brush = QBrush(colourOf(el, true), pattern ? Qt::BrushStyle(style) : Qt::SolidPattern);
        p.setBrush(s.brush);
        break;
    }
    case KCG_GRAFEL_NOBRUSH:
        p.setBrush(Qt::NoBrush);
        break;
    case KCG_GRAFEL_PEN:
        s.pen.setColor(colourOf(el, true));
        s.pen.setWidth(int(std::clamp(double(el.f(36)), 0.0, 1000.0)));
        p.setPen(s.pen);
        break;
    case KCG_GRAFEL_NOPEN:
        p.setPen(Qt::NoPen);
        break;
    case KCG_GRAFEL_FONT: {
        if (const QFont *f = prog->getFont(el.i8(KCG_GRAFEL_AT_FONTCODE)))
            s.font = *f;
        const double px = double(el.f(40));
        if (px > 0)
            s.font.setPixelSize(int(std::clamp(px, 1.0, 1000.0)));
        s.pen.setColor(colourOf(el, false));
        p.setPen(s.pen);
        break;
    }
    case KCG_GRAFEL_RECT: {
        const double rx = double(el.f(32));
        if (rx > 0)
            p.drawRoundedRect(boxOf(el), rx, double(el.f(36)));
        else
            p.drawRect(boxOf(el));
        break;
    }
    case KCG_GRAFEL_ELLIPSE:
        p.drawEllipse(boxOf(el));
        break;
    case KCG_GRAFEL_TEXT:
        replayText(s, el);
        break;
    case KCG_GRAFEL_DRAWPATH: {
        const QPainterPath *path = namedPath(index, 166);
        if (!path)
            break;
        p.drawPath(*path);
        if (el.u8(KCG_GRAFEL_AT_STYLE) & 0x01) {
            // the part of the moved path that the path itself does not cover
            p.save();
            const QPainterPath shadow = path->translated(double(el.f(32)), double(el.f(36))).subtracted(*path);
            const float grey = el.f(44);
            p.setPen(Qt::NoPen);
            p.setBrush(Conv::float2QColor(grey, grey, grey, el.f(40)));
            p.drawPath(shadow);
            p.restore();
        }
        break;
    }
    case KCG_GRAFEL_SAVE:
        p.save();
        ++s.saves;
        break;
    case KCG_GRAFEL_RESTORE:
        // never a state saved before the list
        if (s.saves > 0) {
            p.restore();
            --s.saves;
        }
        break;
    case KCG_GRAFEL_ROTATE:
    case KCG_GRAFEL_TRANSLATE:
    case KCG_GRAFEL_SCALE: {
        const QTransform before = p.worldTransform();
        if (el.typ() == KCG_GRAFEL_ROTATE)
            p.rotate(double(el.f(32)));
        else if (el.typ() == KCG_GRAFEL_TRANSLATE)
            p.translate(double(el.f(24)), double(el.f(28)));
        else
            p.scale(double(el.f(32)), double(el.f(36)));
        // many factors in a row may overflow: such a step is left out
        if (!finite(p.worldTransform()))
            p.setWorldTransform(before);
        break;
    }
    case KCG_GRAFEL_CLIPRECT: {
        const QRectF r = boxOf(el);
        if (r.width() != 0 && r.height() != 0)
            p.setClipRect(r, Qt::ReplaceClip);
        else
            p.setClipping(false);
        break;
    }
    case KCG_GRAFEL_CLIPPATH: {
        if (const QPainterPath *path = namedPath(index, 167))
            p.setClipPath(*path, Qt::ReplaceClip);
        break;
    }
    default:
        break;
    }
}

void Graf::replayText(Replay &s, const GrafElement &el)
{
    const quint8 style = el.u8(KCG_GRAFEL_AT_TSTYLE);
    s.font.setWeight(style & 0x01 ? 75 : 50);
    s.font.setItalic(style & 0x02);
    s.font.setUnderline(style & 0x04);
    s.p.setFont(s.font);
    const QString text = Conv::getUtf8String(el.bytes + KCG_GRAFEL_AT_TEXT, KCG_GRAFEL_TEXT_LEN);
    const quint8 align = el.u8(KCG_GRAFEL_AT_ALIGN);
    QRectF box = boxOf(el);
    if (box.width() > 0 && box.height() > 0) {
        drawTextLine(s.p, s.font, box, boxTextFlags(align), text);
        return;
    }
    // a point to anchor the text at: the box the text needs, moved by the alignment
    const QFontMetrics fm(s.font);
    if (box.height() <= 0)
        box.setHeight(fm.lineSpacing());
    if (box.width() <= 0) {
        const QRect ink = fm.boundingRect(text);
        box.setWidth(ink.right() - ink.left() + 1);
    }
    if (align & 0x02)
        box.moveLeft(box.left() - box.width() / 2);
    else if (align & 0x04)
        box.moveLeft(box.left() - box.width());
    if (align & 0x20)
        box.moveTop(box.top() - box.height() / 2);
    else if (align & 0x40)
        box.moveTop(box.top() - box.height());
    drawTextLine(s.p, s.font, box, textTopLeft, text);
}

const QPainterPath *Graf::namedPath(int index, int missing)
{
    const GrafElement &el = elements.at(index);
    const qint32 pind = el.i32(KCG_GRAFEL_AT_PIND);
    if (pind < 0 || size_t(pind) >= paths.size()) {
        reportPaint(index, missing, el, pind);
        return nullptr;
    }
    return paths[size_t(pind)].get();   // null for a deleted path: nothing to draw or clip
}

void Graf::reportPaint(int index, int n, const GrafElement &el, qint32 pind)
{
    if (shownMissing.contains(index))
        return;
    shownMissing.insert(index);
    const QString text = idString() + QStringLiteral(" kcgrafel.id:") + num(el.id())
                         + QStringLiteral(" kcgrafel.path.pind:") + num(pind);
    // queued: a message window does not open in the middle of a paint
    R4prog *program = prog;
    QMetaObject::invokeMethod(program, [program, n, text] { program->showMsg(n, text); }, Qt::QueuedConnection);
}
