// gdrawgeom.cpp: shapes, bands, rings, symbol paths and mark lines of Gdraw.
#include "program/gdrawgeom.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace GdrawGeom {

namespace {

// The single-precision constants the look was tuned with.
constexpr double glossFraction = double(0.15f);
// The darkest lightness that shades lets the dark colour reach by moving its base.
constexpr double lightnessFloor = double(0.03f);

// Polygon in units of a around the centre, closed.
void addUnitPolygon(QPainterPath &p, const SymUnits &u, std::initializer_list<QPointF> pts)
{
    bool first = true;
    for (const QPointF &q : pts) {
        // y grows downwards, so negative values lie above the centre. With a = 30 the point {-1,
        // 0.5} lands 30 pixels left of the centre and 15 below it.
        const QPointF px(u.cx + q.x() * u.a, u.cy + q.y() * u.a);
        if (first)
            p.moveTo(px);
        else
            p.lineTo(px);
        first = false;
    }
    p.closeSubpath();
}

QPointF unitPoint(const SymUnits &u, double p, double q)
{
    return {u.cx + p * u.a, u.cy + q * u.a};
}

QRectF unitRect(const SymUnits &u, double l, double t, double w, double h)
{
    return {u.cx + l * u.a, u.cy + t * u.a, w * u.a, h * u.a};
}

void addUnitCircle(QPainterPath &p, const SymUnits &u, double r, double px, double py)
{
    p.addEllipse(unitPoint(u, px, py), r * u.a, r * u.a);
}

// A star of n points of outer radius big around the centre, its first point straight
// below the centre.
void addStar(QPainterPath &p, const SymUnits &u, int n, double big)
{
    // The notches move outwards as points are added: 3/14 of the outer radius for three points,
    // half of it for seven.
    const double small = n * big / 14;
    for (int i = 0; i < n; ++i) {
        // The angle is mathematical, hence the minus before the sine below: at -90 degrees the
        // first tip lies at cy + big. Each notch sits half a step further, for five points 36
        // degrees after its tip.
        const double t = qDegreesToRadians(i * 360.0 / n - 90);
        const double ti = t + qDegreesToRadians(180.0 / n);
        const QPointF outer(u.cx + big * std::cos(t), u.cy - big * std::sin(t));
        const QPointF inner(u.cx + small * std::cos(ti), u.cy - small * std::sin(ti));
        if (i == 0)
            p.moveTo(outer);
        else
            p.lineTo(outer);
        p.lineTo(inner);
    }
    p.closeSubpath();
}

void addOpenBox(QPainterPath &p, const SymUnits &u)
{
    // A bracket with walls half a unit thick, open to the right. Codes 17 and 18 place their
    // arrows in the opening.
    addUnitPolygon(p, u, {{0, 1}, {-1, 1}, {-1, -1}, {0, -1}, {0, -0.5}, {-0.5, -0.5},
                          {-0.5, 0.5}, {0, 0.5}, {0, 1}});
}

void addExclamationDot(QPainterPath &p, const SymUnits &u)
{
    addUnitPolygon(p, u, {{-0.25, 1}, {-0.25, 0.5}, {0.25, 0.5}, {0.25, 1}});
}

} // namespace

// --- filled rectangles

double clampRadius(const QRectF &r, double radius)
{
    // A radius above half a side becomes that half less one pixel, first by height, then by width.
    // For 40 x 10 and radius 8 the result is 4. On a side under two pixels the subtraction can go
    // below zero, which the last line turns into square corners, as it does a negative radius.
    double e = radius;
    if (e > r.height() / 2)
        e = r.height() / 2 - 1;
    if (e > r.width() / 2)
        e = r.width() / 2 - 1;
    return e < 0 ? 0 : e;
}

QPainterPath baseShape(const QRectF &r, double radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius, Qt::AbsoluteSize);
    return p;
}

void shades(const QColor &c, double shade, QColor &light, QColor &dark)
{
    qreal h = 0;
    qreal s = 0;
    qreal l = 0;
    qreal alpha = 0;
    c.getHslF(&h, &s, &l, &alpha);
    // Near either end the base lightness is moved so that light and dark stay two shades apart.
    // With shade 0.2, lightness 0.9 becomes 0.8 and gives 1.0 and 0.6; lightness 0.1 becomes about
    // 0.23 and gives 0.43 and 0.03.
    if (l + shade > 1)
        l = 1 - shade;
    else if (l - shade < lightnessFloor)
        l = lightnessFloor + shade;
    // The limits catch rounding: fromHslF returns an invalid colour for a component outside 0..1.
    light = QColor::fromHslF(h, s, std::min(1.0, l + shade), alpha);
    dark = QColor::fromHslF(h, s, std::max(0.0, l - shade), alpha);
}

// Maps the rectangle onto itself, so a top or left band becomes the bottom or right one. For a
// rectangle at (10, 20) of size 100 x 50 the corner (10, 20) goes to (110, 70).
QTransform turnAbout(const QRectF &r)
{
    // rotate by 180 degrees, then move by (2x + w, 2y + h); exact, no sine involved
    return QTransform(-1, 0, 0, -1, 2 * r.x() + r.width(), 2 * r.y() + r.height());
}

double bevelWidth(const QRectF &r, double radius, double bevel)
{
    // A bevel of 0 stands for the default fraction. For 200 x 40 that gives about 6 pixels, but a
    // corner radius of 10 raises the band to 10.
    const double f = bevel == 0 ? double(0.15f) : bevel;
    return std::max(radius, std::min(r.width(), r.height()) * f);
}

QRect bevelCentre(const QRectF &r, double b)
{
    // Bands that meet or overlap leave no centre, and the result is a null rectangle.
    if (!(r.height() - 2 * b > 0 && r.width() - 2 * b > 0))
        return {};
    // The extra pixel makes up for truncation. With x = 0, width 100 and b = 6.3 the centre spans
    // 6 to 94 and reaches under the right band, which begins at 93.7; without it the centre would
    // end at 93 and leave a gap.
    return {int(r.x() + b), int(r.y() + b), int(r.width() + 1 - 2 * b), int(r.height() + 1 - 2 * b)};
}

QPainterPath bevelTopBand(const QRectF &r, double b)
{
    const double x = r.x(), y = r.y(), w = r.width();
    QPainterPath p;
    p.moveTo(x + b, y);
    // Qt counts arc angles counter-clockwise from three o'clock. The arc box has side b, so the
    // corner is rounded with radius b/2. This band takes the corner from 90 to 135 degrees and
    // leaves the other half to the left band.
    p.arcTo(QRectF(x, y, b, b), 90, 45);
    p.lineTo(x + b, y + b);
    p.lineTo(x + w - b, y + b);
    p.arcTo(QRectF(x + w - b, y, b, b), 45, 45);
    p.closeSubpath();
    return p;
}

QPainterPath bevelLeftBand(const QRectF &r, double b)
{
    const double x = r.x(), y = r.y(), h = r.height();
    QPainterPath p;
    p.moveTo(x, y + b);
    p.lineTo(x, y + h - b);
    p.arcTo(QRectF(x, y + h - b, b, b), 180, 45);
    p.lineTo(x + b, y + h - b);
    p.lineTo(x + b, y + b);
    // From 135 to 180 degrees, the half of the corner that bevelTopBand leaves. Both bands share
    // the diagonal edge to (x + b, y + b), so changing the angles or the box in one of them opens
    // a gap or an overlap.
    p.arcTo(QRectF(x, y, b, b), 135, 45);
    p.closeSubpath();
    return p;
}

namespace {

// The circle the highlights of 109 and 115 end in: band height s, radius big, and the
// angle a (degrees) at which it meets the sides.
struct GlossArc {
    double s = 0;
    double big = 0;
    double a = 0;
};

// False for a rectangle without area.
bool glossArc(const QRectF &r, GlossArc &g)
{
    g.s = std::min(r.width(), r.height()) * glossFraction;
    if (!(g.s > 0))
        return false;
    // s, not s squared: the arch's depth follows the look, not a circle through the corners
    g.big = (r.width() * r.width() / 4 + g.s) / (2 * g.s);
    // s is about 0.15 of the width at most, so big is clearly larger than half the width and the
    // acos argument stays below 1. For 100 x 40: s = 6, big = 2506 / 12 = 208.8 and a is about 76
    // degrees.
    g.a = qRadiansToDegrees(std::acos((r.width() / 2) / g.big));
    return true;
}

// The top edge and the right side down to depth, where the arc takes over.
QPainterPath glossTopEdge(const QRectF &r, double depth)
{
    // The path is left open on the right side; the caller adds an arc to the left side and closes
    // the path up to the start.
    QPainterPath p;
    p.moveTo(r.x(), r.y());
    p.lineTo(r.x() + r.width(), r.y());
    p.lineTo(r.x() + r.width(), r.y() + depth);
    return p;
}

} // namespace

QPainterPath glossArch(const QRectF &r)
{
    GlossArc g;
    if (!glossArc(r, g))
        return {};
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath p = glossTopEdge(r, 0.3 * h);
    // The circle's highest point lies s above the 0.3 h line, so the lower edge of the highlight
    // rises in the middle. For 100 x 40 it meets the sides near y + 12 and peaks at y + 6. The
    // sweep from a to 180 - a runs over the top, from right to left.
    p.arcTo(QRectF(x + w / 2 - g.big, y + 0.3 * h - g.s, 2 * g.big, 2 * g.big), g.a, 2 * (90 - g.a));
    p.closeSubpath();
    return p;
}

QPainterPath glossStreak(const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double m = std::min(w, h);
    QPainterPath p;
    if (!(m > 0))
        return p;
    // r1 and r2 are used as sides of the arc boxes, so the corners have half these radii. With a
    // smaller side of 100, r1 is 5 and r2 is 4.
    const double r1 = 0.05 * m;
    const double r2 = m * double(0.08f) / 2;
    p.moveTo(x + r1, y + 0.8 * h);
    p.lineTo(x + r1, y + 2 * r1);
    p.arcTo(QRectF(x + r1, y + r1, r1, r1), 180, -90);
    // Rounds off the right end of the upper leg: a clockwise half circle from its top edge to its
    // bottom edge, r2 high.
    p.arcTo(QRectF(x + double(0.95f) * w - r2, y + r1, r2, r2), 90, -180);
    // The underside slopes back to the inner corner, so the upper leg thickens towards the left.
    // The closing edge then tapers the left leg to a point at 0.8 of the height.
    p.lineTo(x + r1 + 0.16 * m, y + r1 + 0.08 * m);
    p.arcTo(QRectF(x + 0.16 * m, y + r1 + 0.08 * m, r1, r1), 90, 70);
    p.closeSubpath();
    return p;
}

QPainterPath glossBulge(const QRectF &r)
{
    GlossArc g;
    if (!glossArc(r, g))
        return {};
    const double x = r.x(), y = r.y(), w = r.width();
    QPainterPath p = glossTopEdge(r, g.s);
    // bulges down to y + 2s in the middle
    p.arcTo(QRectF(x + w / 2 - g.big, y + 2 * g.s - 2 * g.big, 2 * g.big, 2 * g.big), -g.a,
            -(180 - 2 * g.a));
    p.closeSubpath();
    return p;
}

double glossRadialRadius(const QRectF &r)
{
    return std::min(r.width() / 2, r.height() / 2);
}

// --- frames

double frameWorkWidth(int style, double width)
{
    return (style == 10 && width < 3) ? 3 : width;
}

double frameOuterRadius(const QRectF &r, double radius)
{
    const double ro = radius < 0 ? 0 : radius;
    return r.width() < 2 * ro ? r.width() / 2 : ro;
}

QRectF frameInner(const QRectF &r, double width)
{
    return {r.x() + width, r.y() + width, r.width() - 2 * width, r.height() - 2 * width};
}

QPainterPath frameRing(const QRectF &r, double width, double ro, double ri)
{
    QPainterPath p;
    p.addRoundedRect(r, ro, ro, Qt::AbsoluteSize);
    // The path keeps Qt's default odd-even fill, which makes the inner rectangle a hole. With
    // winding fill the whole area would be painted.
    p.addRoundedRect(frameInner(r, width), ri, ri, Qt::AbsoluteSize);
    return p;
}

QPainterPath frameLBand(const QRectF &r, double width)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath p;
    // Top and left side in one piece, cut diagonally at the upper right and lower left corners, so
    // that the same band turned by 180 degrees completes the frame. For 100 x 50 at the origin and
    // width 4 the inner corners are (96, 4), (4, 4) and (4, 46).
    p.moveTo(x, y);
    p.lineTo(x + w, y);
    p.lineTo(x + w - width, y + width);
    p.lineTo(x + width, y + width);
    p.lineTo(x + width, y + h - width);
    p.lineTo(x, y + h);
    p.closeSubpath();
    return p;
}

QVector<FrameLine> gradientRings(const QRectF &r, double width, double ro)
{
    QVector<FrameLine> out;
    // Rings lie half a pixel apart, so a frame takes two per pixel of width. Width 3 gives k = 0
    // to 5, from a quarter pixel outside the rectangle to 2.25 inside. A fraction adds a ring:
    // width 1.2 gives three.
    const double n = 2 * width;
    // a frame width from a record may be absurd; a frame never needs more rings than pixels
    for (int k = 0; k < n && k < 4096; ++k) {
        out.append({QRectF(r.x() - 0.25 + 0.5 * k, r.y() - 0.25 + 0.5 * k, r.width() + 0.5 - k,
                           r.height() + 0.5 - k),
                    ro - 0.5 * k});
    }
    return out;
}

QRectF shadowLineRect(const QRectF &r, double width)
{
    // The inset puts the line half a pixel outside the inner edge of the frame, so a one-pixel
    // line centred on it ends exactly at the depth width.
    const double p = width - 0.5;
    return {r.x() + p, r.y() + p, r.width() - 2 * p, r.height() - 2 * p};
}

QPainterPath shadowRight(const QRectF &r, double width)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath p;
    p.moveTo(x + w, y + h);
    // The strip starts two widths below the top, which makes the shadow look displaced. Its lower
    // end is cut along the diagonal that shadowBottom also uses, so the two meet without
    // overlapping.
    p.lineTo(x + w, y + 2 * width);
    p.lineTo(x + w - width, y + 2 * width);
    p.lineTo(x + w - width, y + h - width);
    p.closeSubpath();
    return p;
}

QPainterPath shadowBottom(const QRectF &r, double width)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath p;
    p.moveTo(x + w, y + h);
    p.lineTo(x + w - width, y + h - width);
    p.lineTo(x + 2 * width, y + h - width);
    p.lineTo(x + 2 * width, y + h);
    p.closeSubpath();
    return p;
}

QPolygonF softTopBand(const QRectF &r, double b)
{
    const double x = r.x(), y = r.y(), w = r.width();
    // The slanted left end from (x, y) to (x + b, y + b) is also the upper end of softLeftBand;
    // the two must change together.
    return QPolygonF({{x, y}, {x + w, y}, {x + w - b, y + b}, {x + b, y + b}});
}

QPolygonF softLeftBand(const QRectF &r, double b)
{
    const double x = r.x(), y = r.y(), h = r.height();
    return QPolygonF({{x, y}, {x, y + h}, {x + b, y + h - b}, {x + b, y + b}});
}

// --- symbols

SymUnits symUnits(double x, double y, double w, double h, int mode)
{
    SymUnits u;
    u.cx = x + w / 2;
    u.cy = y + h / 2;
    // std::min returns its first argument when a comparison with NaN fails, so a NaN height
    // already yields the width and just a NaN width needs its own test.
    u.m = std::isnan(w) ? h : std::min(w, h);
    // Units are whole pixels and at least 1. For a smaller side of 80 the unit is 30, so a shape
    // reaching 1.25 units ends 37.5 pixels from the centre, within the 40 available. The outline
    // there is 4 pixels wide; without mode bit 1 its width is 0.
    u.a = std::max(1.0, std::round(0.375 * u.m));
    u.lw = (mode & 2) ? std::max(1.0, std::round(u.m / 20)) : 0;
    return u;
}

QPainterPath symbolPath(int code, const QRectF &r, const SymUnits &u)
{
    QPainterPath p;
    // the stars and the arrowhead are measured in pixels, so that an outline stays inside
    const double big = (u.m - u.lw) / 2;
    switch (code) {
    case 1:
        addUnitPolygon(p, u, {{-1, 0.5}, {0, -0.5}, {1, 0.5}});
        break;
    case 2:
        p.addRect(unitRect(u, -0.25, -1, 0.5, 2));
        break;
    case 3: {
        // Half the side is rounded, so the side is an even number of pixels: with a = 30 it is 2 *
        // 20.
        const double q = std::round(0.66 * u.a);
        p.addRect(QRectF(u.cx - q, u.cy - q, 2 * q, 2 * q));
        break;
    }
    case 4: {
        QPainterPath one;
        addUnitPolygon(one, u, {{-1, 0.5}, {0, -0.5}, {1, 0.5}});
        // The extra pixel separates the triangles. With a = 30 the upper one spans -31 to -1
        // around the centre and the lower one 0 to 30.
        p.addPath(one.translated(0, -(u.a / 2 + 1)));
        p.addPath(one.translated(0, u.a / 2));
        break;
    }
    case 5:
        p.addRect(unitRect(u, -0.75, -1, 0.5, 2));
        p.addRect(unitRect(u, 0.25, -1, 0.5, 2));
        break;
    case 6:
        addUnitPolygon(p, u, {{-1, 0.75}, {0, -0.25}, {1, 0.75}});
        addUnitPolygon(p, u, {{-1, -0.25}, {-1, -0.75}, {1, -0.75}, {1, -0.25}});
        break;
    case 7:
        addUnitPolygon(p, u, {{0.5, 1}, {-0.75, 1}, {-0.75, 0.5}, {0, 0.5}, {0, -1}, {0.5, -1}});
        break;
    case 8:
        addExclamationDot(p, u);
        addUnitPolygon(p, u, {{-0.25, 0.125}, {-0.25, -1}, {0.25, -1}, {0.25, 0.125}});
        break;
    case 9:
        addExclamationDot(p, u);
        p.moveTo(unitPoint(u, -0.25, -0.625));
        // The hook is traced along its inner edge first, clockwise from the left, then down the
        // stem. The outer arc about the same centre returns counter-clockwise, and closing the
        // path forms the blunt end of the hook.
        p.arcTo(unitRect(u, -0.25, -0.875, 0.5, 0.5), 180, -225);
        p.quadTo(unitPoint(u, -0.25, 0), unitPoint(u, -0.25, 0.25));
        p.lineTo(unitPoint(u, 0.25, 0.25));
        p.arcTo(unitRect(u, -0.625, -1.25, 1.25, 1.25), -45, 255);
        p.closeSubpath();
        break;
    case 10:
        addUnitPolygon(p, u, {{-0.25, 1}, {-0.25, -0.25}, {-0.75, -0.25}, {0, -1}, {0.75, -0.25},
                              {0.25, -0.25}, {0.25, 1}});
        break;
    case 11:
        addUnitPolygon(p, u, {{-0.25, 0.25}, {-1, 0.25}, {-1, -0.25}, {-0.25, -0.25}, {-0.25, -1},
                              {0.25, -1}, {0.25, -0.25}, {1, -0.25}, {1, 0.25}, {0.25, 0.25},
                              {0.25, 1}, {-0.25, 1}});
        break;
    case 12:
        addUnitCircle(p, u, 0.75, 0, 0);
        break;
    case 13:
        p.moveTo(unitPoint(u, 0.5, -0.866));
        // The outer arc leaves the 60 degrees around the top open and the inner arc runs back the
        // other way, giving one open ring. At the inner radius the gap is 0.5 units wide, which
        // leaves room for the bar of 0.375.
        p.arcTo(unitRect(u, -1, -1, 2, 2), 60, -300);
        p.arcTo(unitRect(u, -0.5, -0.5, 1, 1), 120, 300);
        p.closeSubpath();
        p.addRect(unitRect(u, -0.1875, -1, 0.375, 1));
        break;
    case 14:
        // the outer triangle stays open: outlined it gets its own corner at the start
        p.moveTo(unitPoint(u, -1, 1));
        p.lineTo(unitPoint(u, 0, -1));
        p.lineTo(unitPoint(u, 1, 1));
        p.lineTo(unitPoint(u, -1, 1));
        // Under the odd-even fill this inner triangle is a hole.
        p.moveTo(unitPoint(u, -0.3932, 0.625));
        p.lineTo(unitPoint(u, 0, -0.1614));
        p.lineTo(unitPoint(u, 0.3932, 0.625));
        p.lineTo(unitPoint(u, -0.3932, 0.625));
        break;
    case 15: {
        addUnitCircle(p, u, 0.75, 0, -0.5);
        const QPointF stem = unitPoint(u, -0.25, 0.25);
        // The stem starts at the lowest point of the circle, as an overlap would be left unpainted
        // by the odd-even fill. It reaches the bottom of the rectangle instead of a fixed number
        // of units, so it grows longer in a tall rectangle.
        p.addRect(QRectF(stem.x(), stem.y(), 0.5 * u.a, r.y() + r.height() - stem.y()));
        p.moveTo(unitPoint(u, 0.5, -0.5));
        addUnitCircle(p, u, 0.5, 0, -0.5);
        break;
    }
    case 16:
        for (int i = 0; i < 8; ++i) {
            const double t = i * 45.0;
            // One tooth per 45 degrees: up from the root within 9, along the tip for 18, down
            // within 9. The remaining 9 degrees to the next tooth are the gap between them.
            const struct {
                double radius, angle;
            } tooth[4] = {{0.6875, t}, {1, t + 9}, {1, t + 27}, {0.6875, t + 36}};
            for (int j = 0; j < 4; ++j) {
                const double rad = qDegreesToRadians(tooth[j].angle);
                const QPointF pt = unitPoint(u, tooth[j].radius * std::cos(rad),
                                             -tooth[j].radius * std::sin(rad));
                if (i == 0 && j == 0)
                    p.moveTo(pt);
                else
                    p.lineTo(pt);
            }
        }
        p.closeSubpath();
        // Starting at the arc's own first point avoids a line from the rim to the hole.
        p.moveTo(unitPoint(u, 0.3125, 0));
        p.arcTo(unitRect(u, -0.3125, -0.3125, 0.625, 0.625), 0, 360);
        break;
    case 17:
        addOpenBox(p, u);
        addUnitPolygon(p, u, {{1.25, 0}, {0.5, -0.5}, {0.5, -0.25}, {-0.25, -0.25}, {-0.25, 0.25},
                              {0.5, 0.25}, {0.5, 0.5}});
        break;
    case 18:
        addOpenBox(p, u);
        // The arrow of code 17 reversed within the same span: its tip lies at -0.25 inside the box
        // and its shaft comes from 1.25.
        addUnitPolygon(p, u, {{-0.25, 0}, {0.5, -0.5}, {0.5, -0.25}, {1.25, -0.25}, {1.25, 0.25},
                              {0.5, 0.25}, {0.5, 0.5}});
        break;
    case 19: {
        addUnitCircle(p, u, 1, 0, 0);
        // start angle 90 - asin(0.25 / 0.6): the chords x = +-0.25 of the radius-0.6 circle
        const QRectF inner = unitRect(u, -0.6, -0.6, 1.2, 1.2);
        // arcTo first draws the chord down to the arc's start, then the arc returns to this point.
        // The two segments become holes in the disc, with an upright bar half a unit wide between
        // them.
        p.moveTo(unitPoint(u, 0.25, -0.5454));
        p.arcTo(inner, -65.3757, 130.7514);
        p.lineTo(unitPoint(u, 0.25, -0.5454));
        p.moveTo(unitPoint(u, -0.25, -0.5454));
        p.arcTo(inner, 114.6243, 130.7514);
        p.lineTo(unitPoint(u, -0.25, -0.5454));
        break;
    }
    case 20:
        addUnitCircle(p, u, 1, 0, 0);
        p.addRect(unitRect(u, -0.5, -0.2, 1, 0.4));
        p.closeSubpath();
        break;
    case 23:
        addUnitPolygon(p, u, {{-1, 1}, {0.5, 1}, {0.5, -0.25}, {1, -0.25}, {0.25, -1},
                              {-0.5, -0.25}, {0, -0.25}, {0, 0.5}, {-1, 0.5}});
        break;
    case 24:
        // Code 23 with each y negated.
        addUnitPolygon(p, u, {{-1, -1}, {0.5, -1}, {0.5, 0.25}, {1, 0.25}, {0.25, 1},
                              {-0.5, 0.25}, {0, 0.25}, {0, -0.5}, {-1, -0.5}});
        break;
    case 25:
        p.moveTo(unitPoint(u, 0.75, -0.75));
        p.lineTo(unitPoint(u, 0, -1.25));
        // The ring runs counter-clockwise from the top to 30 degrees, then back along its inner
        // edge to 390 - 300 = 90 degrees. The arrowhead reaches from -1.25 to -0.25, so it stands
        // out on both sides of the ring.
        p.arcTo(unitRect(u, -1, -1, 2, 2), 90, 300);
        p.arcTo(unitRect(u, -0.625, -0.625, 1.25, 1.25), 390, -300);
        p.lineTo(unitPoint(u, 0, -0.25));
        p.closeSubpath();
        break;
    case 26:
        // Code 25 mirrored left to right: x values and sweeps change sign, and the inner arc
        // starts at -210 degrees, which is 150.
        p.moveTo(unitPoint(u, -0.75, -0.75));
        p.lineTo(unitPoint(u, 0, -1.25));
        p.arcTo(unitRect(u, -1, -1, 2, 2), 90, -300);
        p.arcTo(unitRect(u, -0.625, -0.625, 1.25, 1.25), -210, 300);
        p.lineTo(unitPoint(u, 0, -0.25));
        p.closeSubpath();
        break;
    case 27:
        addUnitPolygon(p, u, {{-1, -0.75}, {1, -0.75}, {0.25, 0}, {0.25, 0.75}, {-0.25, 0.75},
                              {-0.25, 0}});
        break;
    case 28: {
        const double sn = std::sin(qDegreesToRadians(36.0));
        const double cs = std::cos(qDegreesToRadians(36.0));
        // Tip and both wings lie on the circle of radius big. With m = 80 and a 4-pixel outline
        // big is 38: the wings are 22.3 pixels to the side and 30.7 above the centre, the notch
        // 11.9 above it.
        p.moveTo(u.cx, u.cy + big);
        p.lineTo(u.cx + big * sn, u.cy - big * cs);
        p.lineTo(u.cx, u.cy - 0.3125 * big);
        p.lineTo(u.cx - big * sn, u.cy - big * cs);
        p.closeSubpath();
        break;
    }
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
        // Codes 29 to 33 give three to seven points.
        addStar(p, u, code - 26, big);
        break;
    case 34:
        p.moveTo(unitPoint(u, -1, -0.75));
        p.arcTo(unitRect(u, -1, -1, 0.5, 0.5), 180, -90);
        p.arcTo(unitRect(u, 0.5, -1, 0.5, 0.5), 90, -90);
        p.arcTo(unitRect(u, 0.5, 0, 0.5, 0.5), 0, -90);
        p.lineTo(unitPoint(u, 0, 0.5));
        // The tail is measured from the rectangle's height, not in units, and ends half a line
        // width above the bottom so that the outline has room.
        p.lineTo(u.cx + 0.5 * u.a, u.cy + (r.height() - u.lw) / 2);
        p.lineTo(unitPoint(u, -0.75, 0.5));
        p.arcTo(unitRect(u, -1, 0, 0.5, 0.5), -90, -90);
        p.closeSubpath();
        break;
    // Codes 21 and 22 also end here with an empty path; drawSymInt deals with them before it calls
    // this function.
    default:
        break;
    }
    return p;
}

QTransform symbolTurn(const SymUnits &u, double rotation)
{
    QTransform t;
    // The last call acts first on a point: the centre moves to the origin, the shape is turned,
    // then moved back.
    t.translate(u.cx, u.cy);
    t.rotate(rotation);
    t.translate(-u.cx, -u.cy);
    return t;
}

QColor monogramBlue()
{
    return QColor(30, 80, 175);
}

QRectF monogramOuter(double cx, double cy, double h)
{
    return {cx - h, cy - h, 2 * h, 2 * h};
}

QRectF monogramInner(double cx, double cy, double h)
{
    // Leaves a border of 0.1 h on each side, 4 pixels for h = 40.
    return {cx - 0.9 * h, cy - 0.9 * h, 1.8 * h, 1.8 * h};
}

QPainterPath monogramLetters(double cx, double cy, double h)
{
    // Straight strokes on a plain grid: a short-armed "r" and an open "4" standing
    // apart, in units of h around the centre.
    auto rect = [&](double l, double t, double w, double hh) {
        return QRectF(cx + l * h, cy + t * h, w * h, hh * h);
    };
    QPainterPath p;
    // The bar crosses the stem of the 4 and the diagonal overlaps it at the top; odd-even fill
    // would leave holes there. The pieces all run in the same direction, so their windings add up
    // instead of cancelling.
    p.setFillRule(Qt::WindingFill);
    p.addRect(rect(-0.62, -0.30, 0.22, 0.88));   // r: stem
    p.addRect(rect(-0.40, -0.30, 0.28, 0.17));   // r: arm
    p.addRect(rect(0.30, -0.58, 0.20, 1.16));    // 4: stem
    p.addRect(rect(-0.02, 0.14, 0.68, 0.18));    // 4: bar
    p.moveTo(cx + 0.30 * h, cy - 0.58 * h);      // 4: diagonal down to the bar
    p.lineTo(cx + 0.44 * h, cy - 0.58 * h);
    p.lineTo(cx + 0.16 * h, cy + 0.14 * h);
    p.lineTo(cx - 0.02 * h, cy + 0.14 * h);
    p.closeSubpath();
    return p;
}

// --- scroll indicators, arrows and splitter grips

namespace {

double indicatorLength(double visible, double content, double indicator)
{
    // The thumb takes the same share of the track as the visible part takes of the content: 200 of
    // 800 pixels gives 50. For a content of 20000 it would be 2, which a 4-pixel pen raises to 8.
    const double len = visible * visible / content;
    // a thumb thinner than the pen would be a dot: make it twice the pen
    return len < indicator ? 2 * indicator : len;
}

} // namespace

ScrollThumb scrollThumbV(double visible, double content, double offset, double maxOffset, double indicator)
{
    if (!(visible > 0) || maxOffset == 0 || !(content > 0))
        return {};
    const double len = indicatorLength(visible, content, indicator);
    // The thumb travels over the track less its own length, so at maxOffset it ends at the track's
    // end even when it was lengthened: (200 - 50) * 600 / 600 = 150, plus 50 is 200.
    return {(visible - len) * offset / maxOffset, len};
}

ScrollThumb scrollThumbH(double visible, double content, double offset, double show, double indicator)
{
    // show is just a switch here: zero suppresses the thumb, and other values do not affect its
    // place or length.
    if (!(visible > 0) || show == 0 || !(content > 0))
        return {};
    return {offset / content * visible, indicatorLength(visible, content, indicator)};
}

QLineF scrollBarHLine(double bottom, double visible, double content, double offset, double show,
                      double indicator, double thin)
{
    const ScrollThumb t = scrollThumbH(visible, content, offset, show, indicator);
    if (t.isNull())
        return {};
    // The pen's lower edge stays half a thin line above bottom: with bottom 100, indicator 4 and
    // thin 2 the line is at 97 and covers 95 to 99.
    const double y = bottom - indicator / 2 - thin / 2;
    return {t.start, y, t.start + std::max(15.0, t.length), y};
}

QLineF scrollBarVLine(double right, double visible, double top, double content, double offset,
                      double maxOffset, double indicator, double thin)
{
    const ScrollThumb t = scrollThumbV(visible, content, offset, maxOffset, indicator);
    if (t.isNull())
        return {};
    const double x = right - indicator / 2 - thin / 2;
    // Round caps add half the pen width at each end, so the line starts that much later and is one
    // pen width shorter. A thumb from 75 to 125 with a 4-pixel pen and top 0 becomes a line from
    // 77 to 123.
    const double y1 = t.start + top + indicator / 2;
    return {x, y1, x, y1 + std::max(15.0, t.length - indicator)};
}

QRect scrollSymBackground(double cx, double cy, double size)
{
    return {int(cx - size / 2), int(cy - size / 2), int(size), int(size)};
}

QPainterPath scrollSymPath(double cx, double cy, double s, int direction)
{
    const double e = s / 2;
    const double l = s / 3;
    const double t = std::ceil(s / 5.5);
    // the stroke measured across the slope, so that the chevron looks equally thick
    const double g = t / std::cos(std::atan(l / e));
    // Centres the chevron, whose height is l + g, in the square, so that turning it about (cx, cy)
    // keeps it centred. For s = 22, l is 7.33 and g is 4.81, and it reaches about 6.07 pixels
    // above and below cy.
    const double ty = (cy - s / 2) + (s - l - g) / 2;
    QPainterPath p;
    p.moveTo(cx, ty);
    p.lineTo(cx + e, ty + l);
    p.lineTo(cx + e, ty + l + g);
    p.lineTo(cx, ty + g);
    p.lineTo(cx - e, ty + l + g);
    p.lineTo(cx - e, ty + l);
    p.closeSubpath();
    // The path points up. With y downwards a positive angle turns clockwise, so 90 gives right and
    // 270 left.
    double turn = 0;
    if (direction == 1)
        turn = 270;
    else if (direction == 2)
        turn = 90;
    else if (direction == 4)
        turn = 180;
    if (turn == 0)
        return p;
    QTransform tr;
    tr.translate(cx, cy);
    tr.rotate(turn);
    tr.translate(-cx, -cy);
    return tr.map(p);
}

QRect splitterSymBackground(double x, double y, double step, int side, int count)
{
    // A tooth is three steps long, so five teeth of step 4 take 60 pixels. The grip ends at (x,
    // y): it extends upwards from it for sides 1 and 2, to the left for 3 and 4.
    const double len = count * step * 3;
    switch (side) {
    case 1: return {int(x), int(y - len), int(step), int(len)};
    case 2: return {int(x - step), int(y - len), int(step), int(len)};
    case 3: return {int(x - len), int(y), int(len), int(step)};
    case 4: return {int(x - len), int(y - step), int(len), int(step)};
    default: return {};
    }
}

QPolygonF splitterSymZigzag(double x, double y, double step, int side, int count)
{
    QPolygonF z;
    if (side < 1 || side > 4)
        return z;
    const double len = count * step * 3;
    const double seg = count > 0 ? len / (2 * count) : 0;
    // Each tooth has two strokes, and one more point ends the last. Five teeth of step 4 give 11
    // points 6 pixels apart. A count of 0 or less gives a single point, so an empty polygon means
    // an unknown side.
    const int points = count > 0 ? 2 * count + 1 : 1;
    for (int i = 0; i < points; ++i) {
        // The number of points is odd, so the first and the last are both on the outer line, one
        // step away from x or y on the side where splitterSymBackground lies.
        const bool out = i % 2 == 0;   // the outer line of the grip
        const double along = i * seg;
        switch (side) {
        case 1: z << QPointF(out ? x + step : x, y - len + along); break;
        case 2: z << QPointF(out ? x - step : x, y - len + along); break;
        case 3: z << QPointF(x - len + along, out ? y + step : y); break;
        default: z << QPointF(x - len + along, out ? y - step : y); break;
        }
    }
    return z;
}

} // namespace GdrawGeom
