// gdrawgeom.h: the geometry of everything Gdraw draws (fill shapes, bevel and gloss
// paths, frame rings and bands, the 34 symbols, scroll indicators, scroll arrows and
// splitter grips), in the painter's pixels. Painting and hit tests share it.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QVector>

namespace GdrawGeom {

// --- filled rectangles

// The corner radius a filled rectangle gets: above half the height it becomes
// h/2 - 1, then above half the width w/2 - 1; never below 0.
double clampRadius(const QRectF &r, double radius);
// The rounded rectangle every fill pattern paints into.
QPainterPath baseShape(const QRectF &r, double radius);
// Light and dark shade of a colour for the shaded fills: the lightness moved by
// shade each way, first pulled in so that both stay inside 0.03 .. 1.
void shades(const QColor &c, double shade, QColor &light, QColor &dark);
// Half a turn about the centre of r.
QTransform turnAbout(const QRectF &r);

// Bevel band width: the larger of the radius and the smaller side times bevel
// (0 counts as 0.15).
double bevelWidth(const QRectF &r, double radius, double bevel);
// The flat centre inside the bands; empty when the bands meet.
QRect bevelCentre(const QRectF &r, double band);
// The top and the left band; the bottom and right ones are these turned about the centre.
QPainterPath bevelTopBand(const QRectF &r, double band);
QPainterPath bevelLeftBand(const QRectF &r, double band);

// Gloss highlights of patterns 109, 111 and 115 (the even ones are them turned).
// Empty for a rectangle without area.
QPainterPath glossArch(const QRectF &r);
QPainterPath glossStreak(const QRectF &r);
QPainterPath glossBulge(const QRectF &r);
// Radius of the radial highlight of patterns 113 and 114: half the smaller side, so
// that the highlight looks the same wherever the rectangle lies.
double glossRadialRadius(const QRectF &r);

// --- frames (the frame lies inside r; width in pixels)

// Width the bands of a style really take: style 10 is at least 3 pixels wide.
double frameWorkWidth(int style, double width);
// Outer corner radius (negative counts as 0, at most half the width of r).
double frameOuterRadius(const QRectF &r, double radius);
// The rectangle inside the frame.
QRectF frameInner(const QRectF &r, double width);
// The ring between the outer rounded rectangle and the inner one (odd-even fill).
QPainterPath frameRing(const QRectF &r, double width, double outerRadius, double innerRadius);
// The top and left band of styles 3 and 4 with square corners.
QPainterPath frameLBand(const QRectF &r, double width);

// One outline ring of the gradient frames 5 and 6, drawn with a 0.5-pixel pen.
struct FrameLine {
    QRectF rect;
    double radius;
};
// Rings from the outside in: 2 x width of them, a fraction rounded up.
QVector<FrameLine> gradientRings(const QRectF &r, double width, double outerRadius);
// The line of style 7 and its shadow along the right and bottom edge.
QRectF shadowLineRect(const QRectF &r, double width);
QPainterPath shadowRight(const QRectF &r, double width);
QPainterPath shadowBottom(const QRectF &r, double width);
// The top and left band of style 10 (soft edge); b is the working width.
QPolygonF softTopBand(const QRectF &r, double band);
QPolygonF softLeftBand(const QRectF &r, double band);

// --- symbols

// What a symbol of rectangle (x, y, w, h) is measured in.
struct SymUnits {
    double cx = 0;   // centre
    double cy = 0;
    double m = 0;    // smaller side (h when w is no number)
    double a = 0;    // unit: 0.375 m rounded, at least 1
    double lw = 0;   // outline width; 0 without outline (mode bit 1)
};
SymUnits symUnits(double x, double y, double w, double h, int mode);
// The path of symbol 1..34 before rotation; empty for any other code, and for 21
// and 22, which are the monogram.
QPainterPath symbolPath(int code, const QRectF &r, const SymUnits &u);
// Rotation in degrees about the symbol's centre.
QTransform symbolTurn(const SymUnits &u, double rotation);

// The monogram of codes 21 and 22 in a square of half side h around (cx, cy): an
// "r" and a "4" of straight strokes. The frame is the blue square with its white inner square.
QPainterPath monogramLetters(double cx, double cy, double h);
QRectF monogramOuter(double cx, double cy, double h);
QRectF monogramInner(double cx, double cy, double h);
QColor monogramBlue();

// --- scroll indicators, arrows and splitter grips

// The thumb of a scroll indicator: where it starts along its track (from the
// track's beginning) and how long it is. Length 0: no thumb (nothing to scroll,
// or a track or content without length). The drawing and the hit tests of a
// scrolled view both take it from here.
struct ScrollThumb {
    double start = 0;
    double length = 0;
    bool isNull() const { return !(length > 0); }
};
// Vertical: a track of visible pixels over content pixels, offset of maxOffset.
ScrollThumb scrollThumbV(double visible, double content, double offset, double maxOffset, double indicator);
// Horizontal: the thumb moves with offset / content; show 0 draws none.
ScrollThumb scrollThumbH(double visible, double content, double offset, double show, double indicator);

// The line of a horizontal scroll indicator; a null line when nothing is drawn.
// indicator is the pen width, thin the thin line of the drawing object.
QLineF scrollBarHLine(double bottom, double visible, double content, double offset, double show,
                      double indicator, double thin);
QLineF scrollBarVLine(double right, double visible, double top, double content, double offset,
                      double maxOffset, double indicator, double thin);
// Background square and chevron of a scroll arrow of side size around (cx, cy);
// direction 1 left, 2 right, 4 down, else up.
QRect scrollSymBackground(double cx, double cy, double size);
QPainterPath scrollSymPath(double cx, double cy, double size, int direction);
// Background and zigzag of a splitter grip on side 1..4 of (x, y); empty for other sides.
QRect splitterSymBackground(double x, double y, double step, int side, int count);
QPolygonF splitterSymZigzag(double x, double y, double step, int side, int count);

} // namespace GdrawGeom
