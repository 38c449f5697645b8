// gdraw.cpp: Gdraw set-up, filled rectangles (fill patterns) and frames.
#include "program/gdraw.h"

#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "program/gdrawgeom.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

using namespace GdrawGeom;

namespace {

// Design model doubles read here (index into mass[]; wire offset = 144 + 8 x index).
constexpr int desScrollIndicator = 21;   // offset 312: pixels, though kept with the mm measures
constexpr int desShade = 26;             // offset 352: shading step and bevel fraction

// The limits the look was tuned with, in single precision.
constexpr double shadeMin = double(0.03f);
constexpr double shadeMax = double(0.3f);
constexpr double bevelDefault = double(0.15f);

// Number of the message text for an unknown fill pattern; it goes both into the log entry and into
// the text returned to the caller.
constexpr int textBadPattern = 171;

// The direction is carried by the two points alone: swapping from and to mirrors the shading, so
// callers keep the order light, dark and exchange the points. Past either end Qt goes on with the
// end colour.
QLinearGradient twoStop(const QPointF &from, const QPointF &to, const QColor &first,
                        const QColor &last)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, first);
    g.setColorAt(1, last);
    return g;
}

} // namespace

// A null base falls back to baseData, so the methods can read base without a check, whereas conv
// may stay null. init() comes last because it reads both.
Gdraw::Gdraw(R4prog *prog, const Conv *conv, basedataTyp *base)
    : base(base ? base : &baseData), prog(prog), conv(conv)
{
    init();
}

// Copies the look from the design model and the converter into members that the drawing methods
// then use. A later change of either shows only after another call.
void Gdraw::init()
{
    const KcsmoddesClass *des = base->moddes;
    const double step = des ? des->mass[desShade] : 0;
    // Shading and bevel come from the same number but are limited differently. A step of 0.5 gives
    // shade 0.3 and bevel 0.5; 0.04 gives shade 0.04 but the default bevel 0.15; without a design
    // model the step is 0, hence shade 0.03 and bevel 0.15.
    shade = qBound(shadeMin, step, shadeMax);
    // below 0.05 (or no number) the bands would vanish: take the usual bevel
    bevel = step >= 0.05 ? step : bevelDefault;
    scrollIndicator = des ? des->mass[desScrollIndicator] : 0;
    // Without a converter the scales and the thin line are 0, so whoever divides by mmPerPix has
    // to expect zero.
    if (conv) {
        mmPerPix[0] = conv->pix2mmH(1);
        mmPerPix[1] = conv->pix2mmV(1);
        thinLine = conv->mm2pixH(0.75);
    } else {
        mmPerPix[0] = mmPerPix[1] = 0;
        thinLine = 0;
    }
}

QString Gdraw::longText(int id) const
{
    // The text table of this object's own base goes before the one in baseData.
    const Ptx *ptx = base->ptxDwo ? base->ptxDwo : baseData.ptxDwo;
    // without a table yet, the same text an empty table gives
    return ptx ? ptx->getLtx(id, 0) : QStringLiteral("Ptx id to high:") + QString::number(id);
}

QColor Gdraw::modCol(int code) const
{
    // Colour codes are signed bytes, and the negative ones count through the model palette: -1 is
    // entry 0, -3 is entry 2. The narrowing makes 255 the same as -1. Codes from 0 up, entries
    // past the palette and a missing palette all end at the violet below.
    const int c = qint8(code);
    const int entry = -c - 1;
    if (c < 0 && entry < modFarbeCount && base->modfab)
        return base->modfab->farbe[entry];
    return QColor(200, 0, 200);
}

// --- filled rectangles

QString Gdraw::drawRectInt(const QRectF &rect, char pattern, const QColor &colour, double radius,
                           QPainter &painter) const
{
    // Pattern 0 means no fill and leaves before the painter is touched. For the others an empty
    // result means the pattern was known; an unknown one is still painted, and its message is
    // returned.
    if (pattern == 0)
        return {};
    const int pat = pattern;
    const double r = clampRadius(rect, radius);
    const QPainterPath shape = baseShape(rect, r);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    QString err;
    // Everything outside 101 to 116 is filled flat. Pattern 1 is the regular flat fill; a 5, say,
    // looks the same but is also logged and reported with its geometry.
    if (pat < 101 || pat > 116) {
        if (pat != 1) {
            const QString msg = QStringLiteral("Muster:") + QString::number(pat)
                + QStringLiteral(" xl:") + QString::number(rect.x(), 'g', 6)
                + QStringLiteral(" yo:") + QString::number(rect.y(), 'g', 6)
                + QStringLiteral(" dx:") + QString::number(rect.width(), 'g', 6)
                + QStringLiteral(" dy:") + QString::number(rect.height(), 'g', 6)
                + QStringLiteral(" erad:") + QString::number(r, 'g', 6);
            DwoPrt::write(textBadPattern, msg, 'F');
            err = longText(textBadPattern) + msg;
        }
        painter.fillPath(shape, colour);
        painter.restore();
        return err;
    }

    QColor light;
    QColor dark;
    shades(colour, shade, light, dark);
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // 101 to 106 differ only in where the light end lies: top, bottom, right, left, top left,
    // bottom right. The range test above leaves just 109 to 116 for the default branch.
    switch (pat) {
    case 101: painter.fillPath(shape, twoStop({x, y}, {x, y + h}, light, dark)); break;
    case 102: painter.fillPath(shape, twoStop({x, y + h}, {x, y}, light, dark)); break;
    case 103: painter.fillPath(shape, twoStop({x + w, y}, {x, y}, light, dark)); break;
    case 104: painter.fillPath(shape, twoStop({x, y}, {x + w, y}, light, dark)); break;
    case 105: painter.fillPath(shape, twoStop({x, y}, {x + w, y + h}, light, dark)); break;
    case 106: painter.fillPath(shape, twoStop({x + w, y + h}, {x, y}, light, dark)); break;
    case 107:
    case 108: fillBevel(rect, pattern, r, light, dark, painter); break;
    default: fillGloss(rect, pattern, r, light, dark, painter); break;
    }
    painter.restore();
    return {};
}

// Builds the top and left bands and gets the bottom and right ones by mapping these through turn.
// Only the paths are mapped, so each opposite gradient has its points written out from the far
// edge inwards.
void Gdraw::fillBevel(const QRectF &rect, char pattern, double r, const QColor &light,
                      const QColor &dark, QPainter &painter) const
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double b = bevelWidth(rect, r, bevel);
    // 107 is raised: light outside, dark inside; 108 sunken
    const QColor &outer = pattern == 107 ? light : dark;
    const QColor &inner = pattern == 107 ? dark : light;
    if (b > r)
        painter.fillPath(baseShape(rect, r), outer);
    const QTransform turn = turnAbout(rect);
    const QPainterPath top = bevelTopBand(rect, b);
    const QPainterPath left = bevelLeftBand(rect, b);
    painter.fillPath(top, twoStop({x, y}, {x, y + b}, outer, inner));
    painter.fillPath(turn.map(top), twoStop({x, y + h}, {x, y + h - b}, outer, inner));
    painter.fillPath(left, twoStop({x, y}, {x + b, y}, outer, inner));
    painter.fillPath(turn.map(left), twoStop({x + w, y}, {x + w - b, y}, outer, inner));
    // The bands can use up a small rectangle; the centre is then empty and is left out.
    const QRect centre = bevelCentre(rect, b);
    if (!centre.isEmpty())
        painter.fillRect(centre, inner);
}

// Paints two layers: the shaded base shape, then a highlight over it. Even patterns are the odd
// ones turned over, with base gradient, highlight path and highlight gradient all starting from
// the bottom.
void Gdraw::fillGloss(const QRectF &rect, char pattern, double r, const QColor &light,
                      const QColor &dark, QPainter &painter) const
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const bool odd = pattern % 2 != 0;
    const QPainterPath shape = baseShape(rect, r);
    QLinearGradient g = odd ? twoStop({x, y}, {x, y + h}, light, dark)
                            : twoStop({x, y + h}, {x, y}, light, dark);
    painter.fillPath(shape, g);

    // On a dark palette a white gloss looks like a fault: the highlight goes invisible.
    QColor highlight(255, 255, 255, 229);
    QColor fade(255, 255, 255, 0);
    if (base->darkMode)
        highlight = fade = QColor(0, 0, 0, 0);
    // Only the stops are exchanged. The gradient keeps its end points, so the highlight runs along
    // the same axis as the base, strongest at its light end.
    g.setStops({{0, highlight}, {1, fade}});
    const QTransform turn = turnAbout(rect);
    auto placed = [&](const QPainterPath &p) { return odd ? p : turn.map(p); };

    switch (pattern) {
    case 109:
    case 110:
        // This clip is still set on return; the restore() in drawRectInt takes it off.
        painter.setClipPath(shape, Qt::ReplaceClip);
        painter.fillPath(placed(glossArch(rect)), g);
        break;
    case 111:
    case 112:
        painter.fillPath(placed(glossStreak(rect)), g);
        break;
    case 113:
    case 114: {
        // Centre and focal point are cut to whole pixels. With y 0 and h 40, pattern 113 has its
        // centre at 0 and its focal point at 4, pattern 114 at 40 and 36.
        const double cx = int(x + w / 2);
        const QPointF centre(cx, odd ? int(y) : int(y + h));
        const QPointF focal(cx, odd ? int(y + 0.1 * h) : int(y + 0.9 * h));
        QRadialGradient rg(centre, glossRadialRadius(rect), focal);
        rg.setColorAt(0, highlight);
        // The glow has faded out at 70 % of the radius, and the rest of the shape keeps the base
        // shading.
        rg.setColorAt(0.7, fade);
        painter.fillPath(shape, rg);
        break;
    }
    default:
        painter.save();
        painter.setClipPath(shape, Qt::ReplaceClip);
        painter.fillPath(placed(glossBulge(rect)), g);
        painter.restore();
        break;
    }
}

// --- frames

QString Gdraw::drawRahm(const QRectF &rect, double width, char style, const QColor &first,
                        const QColor &second, double radius, QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int st = style;
    // An unknown style draws nothing and, unlike an unknown fill pattern, reports nothing.
    if (st < 1 || st > 10) {
        painter.restore();
        return {};
    }
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double work = frameWorkWidth(st, width);
    const double ro = frameOuterRadius(rect, radius);
    // A frame thicker than its corner radius gets square inner corners: ro 4 and work 6 give 0,
    // not -2.
    const double ri = std::max(0.0, ro - work);

    switch (st) {
    case 1:
    case 2:
        painter.setPen(Qt::NoPen);
        // the ring replaces what lies below, alpha included
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(frameRing(rect, width, ro, ri), st == 1 ? second : first);
        break;
    case 3:
    case 4: {
        painter.setPen(Qt::NoPen);
        const QPainterPath band = frameLBand(rect, width);
        painter.fillPath(band, st == 3 ? second : first);
        // This pair is a half turn about the middle of rect, which lets one band serve both sides.
        // For a rect at 10,20 sized 100 x 50 the corner 10,20 lands on 110,70.
        painter.translate(2 * x + w, 2 * y + h);
        painter.rotate(180);
        painter.fillPath(band, st == 3 ? first : second);
        break;
    }
    case 5:
    case 6: {
        painter.setBrush(Qt::NoBrush);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor &from = st == 5 ? second : first;
        const QColor &to = st == 5 ? first : second;
        const double n = 2 * width;
        const QVector<FrameLine> rings = gradientRings(rect, width, ro);
        for (int k = 0; k < rings.size(); ++k) {
            // Width 3 gives n = 6, so ring 3 has the colour halfway between from and to. The alpha
            // of both colours is ignored; the rings are opaque.
            const double f = k / n;
            const QColor c = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * f,
                                              from.greenF() + (to.greenF() - from.greenF()) * f,
                                              from.blueF() + (to.blueF() - from.blueF()) * f, 1);
            painter.setPen(QPen(c, 0.5, Qt::SolidLine));
            painter.drawRoundedRect(rings[k].rect, rings[k].radius, rings[k].radius);
        }
        break;
    }
    case 7: {
        painter.setPen(QPen(first, 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        const QRectF line = shadowLineRect(rect, width);
        if (ro > 0) {
            // a rounded frame has no shadow
            painter.drawRoundedRect(line, ri, ri);
            break;
        }
        painter.drawRect(line);
        painter.setPen(Qt::NoPen);
        // The shadow lies inside rect, in strips along the right and bottom edges, and thins out
        // towards the outside.
        const QColor from = QColor::fromRgbF(0, 0, 0, 0.55);
        const QColor to = QColor::fromRgbF(0, 0, 0, 0.05);
        painter.fillPath(shadowRight(rect, width), twoStop({x + w - width, y}, {x + w, y}, from, to));
        painter.fillPath(shadowBottom(rect, width),
                         twoStop({x + w, y + h - width}, {x + w, y + h}, from, to));
        break;
    }
    case 8:
    case 9: {
        painter.setPen(Qt::NoPen);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QColor c = st == 8 ? first : second;
        QLinearGradient g(QPointF(x, y), QPointF(x, y + h));
        const struct {
            double pos, alpha;
        } stops[] = {{0, 0}, {width / h, 0}, {(width + ro + 1) / h, 0.6},
                     {(h - width - ro) / h, 0.6}, {1, 0}};
        // With h 100, width 4 and ro 5 the stops lie at 0, 0.04, 0.1, 0.91 and 1: clear at the
        // edge, then rising to 0.6. With h 8 the third is 1.25 and the fourth negative, so both
        // drop out. The test is written negated so that a position that is no number, as 0 / 0 for
        // a height of 0, is dropped too.
        for (const auto &s : stops) {
            // a very low frame puts stops outside the gradient: they are left out
            if (!(s.pos >= 0 && s.pos <= 1))
                continue;
            QColor sc = c;
            sc.setAlphaF(s.alpha);
            g.setColorAt(s.pos, sc);
        }
        painter.fillPath(frameRing(rect, width, ro, ri), g);
        break;
    }
    // Only style 10 arrives here. Each band runs from clear at the outer edge to the second colour
    // at depth work.
    default: {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        QColor clear = second;
        clear.setAlpha(0);
        const QPolygonF top = softTopBand(rect, work);
        const QPolygonF left = softLeftBand(rect, work);
        painter.setBrush(twoStop({x, y}, {x, y + work}, clear, second));
        painter.drawPolygon(top);
        painter.save();
        // Here the painter is turned, not the path as in fillBevel, so the brush turns along and
        // the same gradient fits the opposite side. The save() around it is needed because the
        // left band must start unturned.
        painter.translate(2 * x + w, 2 * y + h);
        painter.rotate(180);
        painter.drawPolygon(top);
        painter.restore();
        painter.setBrush(twoStop({x, y}, {x + work, y}, clear, second));
        painter.drawPolygon(left);
        painter.translate(2 * x + w, 2 * y + h);
        painter.rotate(180);
        painter.drawPolygon(left);
        break;
    }
    }
    // Undoes the turns, composition modes and hints of whichever style ran; styles 3, 4 and 10
    // leave the painter turned and rely on it.
    painter.restore();
    return {};
}
