// ficowidget_draw.cpp: painting the icon: the icon image from the element list, each
// element kind with its transforms, gradients, clips and outline paths, and the view.
#include "iconeditor/ficowidget.h"

#include "core/dwoprt.h"
#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "program/gdraw.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

// Renders the element list into the icon image and paints the view from it. drawAllElements sorts
// the list and sends each element to elemDraw at scale 1; paintEvent scales the finished image
// into zoomRect and draws on top, at the zoom, the element being drawn and the marked ones.
// elemDraw takes its transforms, gradients, clips and outlines from the helpers here, so both uses
// share one code. setImage decides whether the widget paints an image of its own or shows a
// borrowed one; without iconImage and imagePainter, drawAllElements does nothing.
QTransform FicoWidget::elemTransform(const elemTyp *e, double z) const
{
    // Qt puts each added step in front of the earlier ones, so a point is scaled first, then
    // mirrored, sheared and finally rotated. Changing the order of the blocks changes the result
    // whenever several mode bits are set.
    QTransform t;
    const quint8 m = e->mode();
    // Moves the fixed point to the origin, applies the step and moves back. Only the fixed point
    // is multiplied by z: at zoom 4 a centre of (10, 10) lies at (40, 40), while angles and
    // factors have no scale.
    auto about = [&t, z](double cx, double cy, const std::function<void(QTransform &)> &op) {
        t.translate(cx * z, cy * z);
        op(t);
        t.translate(-cx * z, -cy * z);
    };
    if (m & 0x02)
        about(e->d(Kvg::eRotX), e->d(Kvg::eRotY), [e](QTransform &q) { q.rotate(e->d(Kvg::eRotAngle)); });
    if (m & 0x04)
        about(e->d(Kvg::eShearX), e->d(Kvg::eShearY),
              [e](QTransform &q) { q.shear(e->d(Kvg::eShearH), e->d(Kvg::eShearV)); });
    if (m & 0x08)
        about(e->d(Kvg::eMirrorX), e->d(Kvg::eMirrorY), [e](QTransform &q) {
            // The flip acts on the point first and the rotation after it, which together mirror
            // across a line at half the angle: with 90, (1, 0) lands on (0, 1).
            q.rotate(e->d(Kvg::eMirrorAngle));
            q.scale(1, -1);
        });
    if (m & 0x10)
        about(e->d(Kvg::eScaleX), e->d(Kvg::eScaleY),
              [e](QTransform &q) { q.scale(e->d(Kvg::eScaleH), e->d(Kvg::eScaleV)); });
    return t;
}

// List order is painting order, later elements covering earlier ones. The stable sort keeps
// elements that compare equal in their present order, and since only the owning pointers move,
// plain pointers to the entries stay valid.
void FicoWidget::sortElements()
{
    std::stable_sort(elems.begin(), elems.end(),
                     [](const std::unique_ptr<elemintTyp> &a, const std::unique_ptr<elemintTyp> &b) {
                         return elemCompare(a.get(), b.get());
                     });
}

void FicoWidget::drawAllElements()
{
    if (!iconImage || !imagePainter)
        return;
    iconImage->fill(0);
    QPainter &p = *imagePainter;
    // A clip element leaves its clip on the painter for the elements after it. This save and
    // restore ends all clips with the pass, so the next one starts with the whole image.
    p.save();
    sortElements();
    for (const std::unique_ptr<elemintTyp> &e : elems)
        elemDraw(e.get(), false, false, p);
    p.restore();
    update();
}

// Builds the gradient for the box r in the coordinates the caller paints in. Linear directions run
// clockwise from upwards: 0 goes bottom to top, 90 left to right, 180 top to bottom.
QGradient FicoWidget::getGradient(const gradientTyp &g, const QRectF &r) const
{
    QColor c1 = g.colour1;
    QColor c2 = g.colour2;
    // a direction outside 0..359 (the path page admits 360) is taken modulo a turn
    const int dir = ((g.direction % 360) + 360) % 360;
    auto stops = [&g](QGradient &q, const QColor &a, const QColor &b) {
        q.setColorAt(0, a);
        // With pos2 from 11 to 99 the second colour sits at that percentage and the first returns
        // at the end: 50 gives first, second, first. Other values give a plain run between two
        // colours.
        if (g.pos2 >= 11 && g.pos2 <= 99) {
            q.setColorAt(g.pos2 / 100.0, b);
            q.setColorAt(1, a);
        } else {
            q.setColorAt(1, b);
        }
    };
    if (g.gradFlags & 2) {
        // A circle has no direction, so a direction in the lower half swaps the colours instead,
        // inside against outside.
        if (dir >= 91 && dir <= 269)
            std::swap(c1, c2);
        QRadialGradient q(r.center(), std::min(r.width() / 2, r.height() / 2));
        stops(q, c1, c2);
        return q;
    }
    const QPointF bl = r.bottomLeft(), tl = r.topLeft(), tr = r.topRight(), br = r.bottomRight();
    QPointF s, e, f;
    // The quadrant picks the start corner s, the end e for the exact multiple of 90 and the far
    // corner f that the last colour has to reach.
    switch (dir / 90) {
    case 0: s = bl; e = tl; f = tr; break;
    case 1: s = tl; e = tr; f = br; break;
    case 2: s = tr; e = br; f = bl; break;
    default: s = br; e = bl; f = tl; break;
    }
    const double b = std::tan((dir - 90) * M_PI / 180);
    // b is the slope of the gradient line. Near 0 or infinity the line is parallel to a side and e
    // stands. Otherwise f is projected onto the line through s: in a 200 x 100 box at 45, s = (0,
    // 100), f = (200, 0), b = -1, t = 150, so e = (150, -50), and the last colour falls exactly on
    // f.
    if (std::abs(b) > 0.001 && std::abs(-1 / b) > 0.001) {
        const double t = ((f.x() - s.x()) + (f.y() - s.y()) * b) / (1 + b * b);
        e = QPointF(s.x() + t, s.y() + t * b);
    }
    QLinearGradient q(s, e);
    stops(q, c1, c2);
    return q;
}

// Loads a gradient into the current settings, so that they describe it. The flag bits 1 and 2 are
// spread over two entries that hold 2 for set and 0 for not set.
void FicoWidget::setAktGrad(const gradientTyp &g)
{
    FicoSettings &a = settings();
    a.c[0] = g.colour1;
    a.c[7] = g.colour2;
    a.f[0] = (g.gradFlags & 1) ? 2 : 0;
    a.f[1] = (g.gradFlags & 2) ? 2 : 0;
    a.pattern = g.pattern;
    a.d[6] = g.direction;
    a.d[7] = g.pos2;
}

// Turns the point entries into a drawable outline at scale z, appended to path. Control points
// (role 4) draw nothing themselves; the end point after them reads them back by index. Where the
// entries stop at a control point, a simpler piece is drawn so the unfinished curve still shows.
void FicoWidget::builtPath(const elemTyp *e, double z, QPainterPath &path) const
{
    const int n = e->count();
    auto pt = [e, z](int i) { return e->point(i) * z; };
    auto cmdOf = [e](int i) { return char(e->u8(Kvg::aEntries + i * Kvg::pathEntry + Kvg::peCmd)); };
    auto roleOf = [e](int i) { return e->u8(Kvg::aEntries + i * Kvg::pathEntry + Kvg::peRole); };
    auto ctrlOf = [e](int i) { return e->i32(Kvg::aEntries + i * Kvg::pathEntry + Kvg::peCtrl); };
    for (int i = 0; i < n; ++i) {
        const QPointF p = pt(i);
        const char c = cmdOf(i);
        const bool last = i == n - 1;
        if (c == 'm') {
            path.moveTo(p);
        } else if (c == 'q') {
            if (roleOf(i) == 4) {
                if (last)
                    path.lineTo(p);
            } else if (i >= 1) {
                path.quadTo(pt(i - 1), p);
            }
        } else if (c == 'c') {
            if (roleOf(i) == 4) {
                if (last) {
                    // A cubic curve cut short: after its first control point only a line is
                    // possible, after the second the first one can bend a quadratic curve.
                    if (ctrlOf(i) == 1 || i < 1)
                        path.lineTo(p);
                    else
                        path.quadTo(pt(i - 1), p);
                }
            } else if (i >= 2) {
                path.cubicTo(pt(i - 2), pt(i - 1), p);
            } else {
                path.lineTo(p);
            }
        } else if (c == 'a') {
            // An arc is handled at its middle entry, the centre, with the start before it and the
            // end after it. The check for last below keeps pt(i + 1) inside the entries.
            if (roleOf(i) != 2)
                continue;
            if (last || i < 1) {
                path.lineTo(p);
                continue;
            }
            const QPointF s = pt(i - 1);
            const QPointF m = p;
            const QPointF en = pt(i + 1);
            ++i;   // the arc's end is consumed
            const double r = std::hypot(s.x() - m.x(), s.y() - m.y());
            const double a = r > 0 ? qRadiansToDegrees(std::asin(std::clamp((s.y() - m.y()) / r, -1.0, 1.0))) : 0;
            // asin gives only -90 to 90, so the side of the centre on which the start lies settles
            // the rest. A start left of the centre gives a = 0 and 180, one straight above gives a
            // = -90 and 90, both as Qt counts angles.
            const double start = (m.x() - s.x() < 0 ? 180 - a : a) + 180;
            // The end point sets the sweep by its height, not by lying on the circle: from the top
            // of the circle to its bottom runs 0 to 360. With centre (10, 10) and r = 10, an end
            // at (5, 10) gives 180; right of the centre the sign turns and the arc runs clockwise.
            double span = r > 0 ? 360 * std::clamp(en.y() - (m.y() - r), 0.0, 2 * r) / (2 * r) : 0;
            if (en.x() > m.x())
                span = -span;
            path.arcTo(QRectF(m.x() - r, m.y() - r, 2 * r, 2 * r), start, span);
        } else {
            path.lineTo(p);
        }
    }
}

// Caches a rough outline in icon units, transforms included: straight lines through the points,
// control points too, or the box for other kinds. The returned pointer refers to the entry's own
// member, so it lasts no longer than the entry. paintUpdPoints rebuilds it only when pathValid is
// false, so a change of geometry must clear that flag.
QPainterPath *FicoWidget::builtElemPath(elemintTyp *entry)
{
    const elemTyp *e = entry->e.get();
    QPainterPath path;
    switch (e->kind()) {
    case Kvg::Points:
    case Kvg::Path:
    case Kvg::Polyline: {
        const int n = e->count();
        for (int i = 0; i < n; ++i) {
            if (i == 0)
                path.moveTo(e->point(i));
            else
                path.lineTo(e->point(i));
        }
        break;
    }
    default:
        path.addRect(QRectF(e->d(Kvg::eX), e->d(Kvg::eY), e->d(Kvg::eW), e->d(Kvg::eH)));
        break;
    }
    const QTransform t = elemTransform(e, 1);
    entry->path = t.isIdentity() ? path : t.map(path);
    entry->pathValid = true;
    return &entry->path;
}

// Narrows the painter's clip to the element's shape; being intersected, several clip elements add
// up. Kinds without a clip shape, and lines of fewer than two points, leave the clip as it was.
void FicoWidget::elemClip(const elemTyp *e, double z, QPainter &p)
{
    const QRectF full(0, 0, iconW * z, iconH * z);
    const QRectF r(e->d(Kvg::eX) * z, e->d(Kvg::eY) * z, e->d(Kvg::eW) * z, e->d(Kvg::eH) * z);
    const bool inverted = e->flags() & 2;
    QPainterPath path;
    // The odd-even rule makes the inverted form work: a point inside the shape lies in both the
    // full rectangle and the shape, counts twice and drops out, leaving the outside.
    path.setFillRule(Qt::OddEvenFill);
    if (inverted)
        path.addRect(full);
    switch (e->kind()) {
    case Kvg::Rect:
    case Kvg::Frame:
        if (!inverted) {
            p.setClipRect(r, Qt::IntersectClip);
            return;
        }
        path.addRect(r);
        break;
    case Kvg::Ellipse:
        path.addEllipse(r);
        break;
    case Kvg::Path: {
        if (e->count() < 2)
            return;
        QPainterPath inner;
        builtPath(e, z, inner);
        inner.closeSubpath();
        path.addPath(inner);
        break;
    }
    case Kvg::Polyline: {
        const int n = e->count();
        if (n < 2)
            return;
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << e->point(i) * z;
        path.addPolygon(poly);
        path.closeSubpath();
        break;
    }
    default:
        return;
    }
    p.setClipPath(path, Qt::IntersectClip);
}

// Paints one entry, at the zoom for the view or at 1 for the icon image. marked replaces the
// element's colours by the marking colour and drops gradients; a marked clip element is drawn as a
// shape instead of clipping.
void FicoWidget::elemDraw(elemintTyp *entry, bool zoomed, bool marked, QPainter &p)
{
    elemTyp *e = entry->e.get();
    FicoSettings &a = settings();
    const int layer = e->layer();
    // The range check has to come before the lookup, as the layer comes from the element's data
    // and indexes shown.
    if (layer < 0 || layer > 7 || !a.shown[layer])
        return;
    const double z = zoomed ? std::max(1, zoom) : 1;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setCompositionMode((e->mode() & 1) ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
    if (!marked && e->isClip()) {
        elemClip(e, z, p);
        return;
    }
    // 0x1e covers the four transform bits 2, 4, 8 and 16 of elemTransform. The transform is
    // combined with the painter's own, which keeps the scroll shift of paintEvent.
    const bool transformed = e->mode() & 0x1e;
    if (transformed) {
        p.save();
        p.setTransform(elemTransform(e, z), true);
    }
    const QColor mk = markedColour.isValid() ? markedColour : a.c[11];
    auto col = [marked, &mk](const QColor &c) { return marked ? mk : c; };
    const QRectF R(e->d(Kvg::eX) * z, e->d(Kvg::eY) * z, e->d(Kvg::eW) * z, e->d(Kvg::eH) * z);
    // The radius is stored as a percentage of half the shorter side: 50 on a 20 x 10 box gives 50
    // * 10 * 0.5 / 100 = 2.5 icon units.
    auto radiusOf = [e](double radius) {
        return radius > 0 ? radius * std::min(e->d(Kvg::eW), e->d(Kvg::eH)) * 0.5 / 100 : 0.0;
    };
    switch (e->kind()) {
    case Kvg::Rect: {
        p.setPen(Qt::NoPen);
        const double r = radiusOf(e->d(Kvg::rRadius)) * z;
        const gradientTyp g = e->gradient(Kvg::rGrad);
        if (marked || !(g.gradFlags & 1)) {
            const char pattern = marked ? 1 : char(g.pattern);
            if (gdraw) {
                gdraw->drawRectInt(R, pattern, col(g.colour1), r, p);
            } else {
                p.setBrush(col(g.colour1));
                p.drawRoundedRect(R, r, r);
            }
        } else {
            p.setBrush(getGradient(g, R));
            if (r > 0)
                p.drawRoundedRect(R, r, r);
            else
                p.drawRect(R);
        }
        break;
    }
    case Kvg::Frame: {
        const QColor dark = col(e->colour(Kvg::fDark));
        const QColor bright = col(e->colour(Kvg::fBright));
        double r = radiusOf(e->d(Kvg::fRadius)) * z;
        const double lw = std::max(1.0, e->d(Kvg::fWidth) * z);
        QRectF box = R;
        // With either of these bits the frame lies around the box: it grows by the line width on
        // each side, and the radius grows along so that the inner corner keeps its curve.
        if (e->u8(Kvg::fFlags) & 5) {
            box.adjust(-lw, -lw, lw, lw);
            r += lw;
        }
        if (gdraw) {
            gdraw->drawRahm(box, lw, char(e->u8(Kvg::fStyle)), dark, bright, r, p);
        } else {
            p.setPen(QPen(dark, lw));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2));
        }
        break;
    }
    case Kvg::Ellipse: {
        const gradientTyp g = e->gradient(Kvg::lGrad);
        QRectF box = R;
        const double ew = e->d(Kvg::lEdgeWidth);
        if (ew > 0) {
            const int pw = int(ew * z);
            p.setPen(QPen(col(e->colour(Kvg::lEdgeColour)), pw));
            // The pen runs centred on the outline, so half its width is taken off each side to
            // keep the edge inside the element's box.
            box.adjust(pw / 2.0, pw / 2.0, -pw / 2.0, -pw / 2.0);
        } else {
            p.setPen(Qt::NoPen);
        }
        if (!marked && (g.gradFlags & 1))
            p.setBrush(getGradient(g, box));
        else
            p.setBrush(col(g.colour1));
        const double arc = e->d(Kvg::lArc);
        // Qt counts in sixteenths of a degree, counterclockwise from three o'clock. A start of 180
        // and an arc of 90 become 1440 and 1440, the quarter from twelve to nine o'clock. An arc
        // of 0 means the whole ellipse.
        if (arc != 0)
            p.drawPie(box, int((e->d(Kvg::lStart) - 90) * 16), int(arc * 16));
        else
            p.drawEllipse(box);
        break;
    }
    case Kvg::Points: {
        const double dia = e->d(Kvg::pDiameter);
        const QColor c = col(e->colour(Kvg::pColour));
        const int n = e->count();
        if (dia <= 1) {
            p.setPen(c);
            for (int i = 0; i < n; ++i) {
                const QPointF q = e->point(i);
                p.drawPoint(QPoint(int(q.x() * z), int(q.y() * z)));
            }
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            for (int i = 0; i < n; ++i)
                p.drawEllipse(e->point(i) * z, dia * z / 2, dia * z / 2);
        }
        break;
    }
    case Kvg::Path:
    case Kvg::Polyline: {
        const quint8 lf = e->u8(Kvg::aLineFlags);
        int style = e->u8(Kvg::aPenStyle);
        // The stored byte is cast to Qt::PenStyle, so a value outside 1..5 is first turned into 1,
        // the solid line.
        if (style < 1 || style > 5)
            style = 1;
        QPen pen(col(e->colour(Kvg::aLineColour)), int(e->d(Kvg::aThickness) * z), Qt::PenStyle(style),
                 (lf & 1) ? Qt::RoundCap : Qt::FlatCap, (lf & 2) ? Qt::RoundJoin : Qt::MiterJoin);
        p.setPen(pen);
        QPainterPath path;
        if (e->kind() == Kvg::Path) {
            builtPath(e, z, path);
        } else {
            const int n = e->count();
            for (int i = 0; i < n; ++i) {
                if (i == 0)
                    path.moveTo(e->point(i) * z);
                else
                    path.lineTo(e->point(i) * z);
            }
        }
        if (lf & 4)
            path.closeSubpath();
        const gradientTyp g = e->gradient(Kvg::aGrad);
        p.setBrush(!marked && (g.gradFlags & 1) ? QBrush(getGradient(g, path.boundingRect())) : QBrush(Qt::NoBrush));
        p.drawPath(path);
        break;
    }
    case Kvg::Text: {
        const gradientTyp g = e->gradient(Kvg::tGrad);
        p.setBrush(col(g.colour1));
        const double ew = e->d(Kvg::tEdgeWidth);
        if (ew > 0)
            p.setPen(QPen(col(e->colour(Kvg::tEdgeColour)), ew * z));
        else
            p.setPen(Qt::NoPen);
        const QString text = e->text(Kvg::tText, Kvg::textUnits);
        const QString family = e->text(Kvg::tFont, Kvg::fontUnits);
        // The base font is built again only when the family differs from the last one drawn. Size,
        // slant and the rest go to the copy f, so they never carry over to the next text.
        if (family != textFamily) {
            textFont = QFont(family);
            textFont.setHintingPreference(QFont::PreferFullHinting);
            textFamily = family;
        }
        QFont f = textFont;
        f.setPixelSize(int(std::max(5.0, e->d(Kvg::tHeight) * z)));
        const quint8 attr = e->u8(Kvg::tAttribute);
        f.setItalic(attr & 1);
        f.setWeight((attr & 2) ? 75 : 50);
        f.setWeight(std::clamp(int(e->u8(Kvg::tWeight)), 0, 99));
        f.setUnderline(attr & 4);
        const int stretch = e->i16(Kvg::tStretch);
        if (stretch >= 1 && stretch <= 4000)
            f.setStretch(stretch);
        QPainterPath path;
        const QPointF at(e->d(Kvg::eX) * z, e->d(Kvg::eY) * z);
        // addText expects the baseline; adding the height of a capital puts the top of the
        // capitals at the element's y.
        path.addText(at.x(), at.y() + QFontMetricsF(f).capHeight(), f, text);
        const double angle = e->d(Kvg::tAngle);
        if (angle != 0) {
            QTransform t;
            t.translate(at.x(), at.y());
            t.rotate(angle);
            t.translate(-at.x(), -at.y());
            path = t.map(path);
        }
        // Drawing also measures: the size of the text is written back to the element in icon
        // units, so 80 pixels at zoom 4 store 20. Code that reads eW and eH of a text, such as
        // paintUpdPoints, relies on an earlier drawing.
        const QRectF bounds = path.boundingRect();
        e->setD(Kvg::eW, bounds.width() / z);
        e->setD(Kvg::eH, bounds.height() / z);
        if (!marked && (g.gradFlags & 1))
            p.setBrush(getGradient(g, bounds));
        p.drawPath(path);
        break;
    }
    case Kvg::Image:
        // The source part is as large as the element's box, so one picture pixel covers one icon
        // unit; a larger picture is cropped, not shrunk.
        if (!e->image.isNull())
            p.drawImage(R, e->image, QRectF(0, 0, e->d(Kvg::eW), e->d(Kvg::eH)));
        if (marked) {
            QColor c = mk;
            c.setAlphaF(0.5);
            p.fillRect(R, c);
        }
        break;
    case Kvg::Symbol: {
        const QColor edge = col(e->colour(Kvg::sEdge));
        const QColor fill = col(e->colour(Kvg::sFill));
        if (gdraw)
            gdraw->drawSymInt(R.x(), R.y(), R.width(), R.height(), e->d(Kvg::sAngle), edge, fill,
                              char(e->u8(Kvg::sFlags) & 3), char(e->u8(Kvg::sSymbol)), p);
        break;
    }
    default:
        break;
    }
    // Pairs with the save above. The early returns for hidden layers and clips lie before that
    // save, so the painter's stack stays balanced.
    if (transformed)
        p.restore();
}

// Draws the grips of the single marked element and refills handles in the same order. Index 0 is
// the centre; for point kinds point i follows at i + 1, for box kinds the middles of top, bottom,
// left and right follow at 1 to 4. An image gets none. The grips keep their size at any zoom.
void FicoWidget::paintUpdPoints(elemintTyp *entry, QPainter &p)
{
    handles.clear();
    const elemTyp *e = entry->e.get();
    const double z = std::max(1, zoom);
    const double s = handleSize;
    auto handle = [&](QPointF c) {
        const QRectF r(c.x() - s / 2, c.y() - s / 2, s, s);
        p.fillRect(r, cornerBrush);
        handles.append(r);
    };
    switch (e->kind()) {
    case Kvg::Image:
        return;
    case Kvg::Points:
    case Kvg::Path:
    case Kvg::Polyline: {
        if (!entry->pathValid)
            builtElemPath(entry);
        handle(entry->path.boundingRect().center() * z);
        const int n = e->count();
        for (int i = 0; i < n; ++i)
            handle(e->point(i) * z);
        return;
    }
    default: {
        const QRectF r(e->d(Kvg::eX) * z, e->d(Kvg::eY) * z, e->d(Kvg::eW) * z, e->d(Kvg::eH) * z);
        handle(r.center());
        handle(QPointF(r.center().x(), r.top()));
        handle(QPointF(r.center().x(), r.bottom()));
        handle(QPointF(r.left(), r.center().y()));
        handle(QPointF(r.right(), r.center().y()));
        return;
    }
    }
}

// A view at least as wide as the image makes this the main canvas, with an image and painter of
// its own. Otherwise the widget shows the caller's image without owning it, so that image must
// outlive its use here, and no element is painted into it from here.
void FicoWidget::setImage(QImage *image, QRectF imageRect, QRectF viewRect, QColor bg)
{
    activeLayer = 0;
    source = imageRect;
    iconW = imageRect.width();
    iconH = imageRect.height();
    background = bg;
    if (viewRect.width() >= imageRect.width()) {
        mainCanvas = true;
        if (image) {
            elemKvgHead(true);
            elemNewImg(image, 0, 0);
        }
        // The painter has to go before the image it paints on is replaced; the same order holds in
        // the other branch.
        imagePainter.reset();
        ownImage = std::make_unique<QImage>(std::max(1, int(iconW)), std::max(1, int(iconH)), QImage::Format_ARGB32);
        ownImage->fill(0);
        iconImage = ownImage.get();
        imagePainter = std::make_unique<QPainter>(iconImage);
        drawAllElements();
        if (elementList) {
            elementList->rowsChanged = 1;
            elementList->repaintPending = 1;
            elementList->initShow(true);
            elementList->update();
        }
    } else {
        mainCanvas = false;
        imagePainter.reset();
        ownImage.reset();
        iconImage = image;
    }
    zoom = 1;
    scrollX = scrollY = 0;
    setZoom(viewRect);
}

// paintEvent starts scrollTimer again each time it paints the bars; once scrollBars is false the
// repaint leaves them out.
void FicoWidget::onScrolTimer()
{
    scrollBars = false;
    update();
}

void FicoWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FicoSettings &a = settings();
    // The colours are read from the settings at each paint, ahead of elemDraw, paintArea and
    // paintUpdPoints, which use these members.
    markColour = a.c[10];
    markedColour = a.c[11];
    markBrush = QBrush(markColour);
    cornerBrush = QBrush(a.c[14]);
    chessBrush = QBrush(a.c[13]);
    // From here on coordinates are those of the zoomed image, so the background is widened by the
    // scroll offset to still reach the far edges of the widget.
    p.translate(-scrollX, -scrollY);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, 0, width() + scrollX, height() + scrollY), background.isValid() ? background : Qt::lightGray);
    if (mainCanvas) {
        p.fillRect(zoomRect, Qt::white);
        if (a.grid) {
            const int z = std::max(1, zoom);
            if (a.f[19]) {
                for (int row = 0; row * z < zoomRect.height(); ++row)
                    for (int x = (row % 2) * z; x < zoomRect.width(); x += 2 * z)
                        p.fillRect(QRectF(x, row * z, z, z), chessBrush);
            }
            if (a.f[16]) {
                const double cx = zoomRect.width() / 2, cy = zoomRect.height() / 2;
                p.setPen(QPen(a.c[12], 2));
                p.drawLine(QPointF(0, cy), QPointF(zoomRect.width(), cy));
                p.drawLine(QPointF(cx, 0), QPointF(cx, zoomRect.height()));
                p.setPen(QPen(a.c[12], 1));
                // The distance is at least one icon pixel, which also keeps the loop from standing
                // still at a setting of 0. A setting of 4 at zoom 8 draws a line every 32 pixels,
                // outwards from the centre both ways.
                const double step = std::max(1.0, a.d[21]) * z;
                for (double off = step; cx + off <= zoomRect.width() || cy + off <= zoomRect.height(); off += step) {
                    if (cx + off <= zoomRect.width()) {
                        p.drawLine(QPointF(cx + off, 0), QPointF(cx + off, zoomRect.height()));
                        p.drawLine(QPointF(cx - off, 0), QPointF(cx - off, zoomRect.height()));
                    }
                    if (cy + off <= zoomRect.height()) {
                        p.drawLine(QPointF(0, cy + off), QPointF(zoomRect.width(), cy + off));
                        p.drawLine(QPointF(0, cy - off), QPointF(zoomRect.width(), cy - off));
                    }
                }
            }
        }
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (iconImage && !iconImage->isNull())
        p.drawImage(zoomRect, *iconImage, source);
    if (drawing)
        elemDraw(drawing.get(), true, false, p);
    if (!marked.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(markedColour, 2));
        p.setBrush(Qt::NoBrush);
        // Only one marked element in mode 3 or 6 gets grips. Several are drawn shifted by moveX
        // and moveY, which count in zoomed pixels, and handles is emptied below so that no old
        // grip remains.
        const bool single = marked.size() == 1 && (markMode == 3 || markMode == 6);
        for (const markedTyp &m : qAsConst(marked)) {
            if (operation) {
                paintBeaElem(m.entry, p);   // the running edit tool's preview
                continue;
            }
            if (single) {
                elemDraw(m.entry, true, true, p);
                paintUpdPoints(m.entry, p);
            } else {
                p.save();
                p.translate(m.moveX, m.moveY);
                elemDraw(m.entry, true, true, p);
                p.restore();
            }
        }
        if (!single)
            handles.clear();
    }
    paintBeaMarks(p);
    paintArea(p);
    // Element marking keeps the direction of the drag in markRect, so the rectangle is put in
    // order only for drawing.
    if (markMode == 3 && (markRect.width() != 0 || markRect.height() != 0)) {
        p.setPen(QPen(markColour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(markRect.normalized());
    }
    if (scrollBars && gdraw) {
        // The bars belong to the widget, not to the scrolled image, so the scroll shift is dropped
        // first; nothing in image coordinates may be painted after this.
        p.resetTransform();
        if (maxScrollY > 0)
            gdraw->drawScrollBarV(width(), height(), 0, zoomRect.height(), scrollY, maxScrollY, p);
        if (maxScrollX > 0)
            gdraw->drawScrollBarH(height(), width(), zoomRect.width(), scrollX, maxScrollX, p);
        scrollTimer.start(3000);
    }
}
