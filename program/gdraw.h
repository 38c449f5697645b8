// gdraw.h: the drawing functions of one program: filled rectangles with their fill
// patterns, frames, the 34 symbols, scroll indicators, scroll arrows and splitter grips.
#pragma once

#include "core/basedata.h"

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QString>

class Conv;
class KcgsymClass;
class QPainter;
class R4prog;

// Plain drawing object; one per program controller, which owns it. It keeps no painter
// and no state between calls. All coordinates and widths are pixels of the painter.
// GUI thread only: it reads the design model and the dark-palette flag without a lock.
class Gdraw {
public:
    // conv: the program's conversions (not owned; the controller changes them in
    // place when the hardware record changes, then calls init). base: the global state record.
    Gdraw(R4prog *prog, const Conv *conv, basedataTyp *base = &baseData);

    // Other conversions (a test's); call init afterwards.
    void setConv(const Conv *c) { conv = c; }
    // Takes millimetres per pixel, shade, bevel, scroll-indicator width and thin line
    // anew from the current Conv and design model.
    void init();

    // Fills rect with fill pattern 0..116 (0 nothing, 1 solid, 101..106 gradients,
    // 107/108 bevels, 109..116 gloss) and the corner radius. Leaves the painter as it
    // was. Returns an empty text, or for an unknown pattern (logged, painted solid)
    // the text of its log line.
    QString drawRectInt(const QRectF &rect, char pattern, const QColor &colour, double radius,
                        QPainter &painter) const;
    // A frame of the given width inside rect in style 1..10; other styles draw nothing.
    // Leaves the painter as it was. Returns an empty text.
    QString drawRahm(const QRectF &rect, double width, char style, const QColor &first,
                     const QColor &second, double radius, QPainter &painter) const;

    // Symbol 1..34 in the rectangle, turned by rotation degrees about its centre; mode
    // bit 0 fills with fill, bit 1 outlines with line. 21 and 22 are the client's
    // monogram, drawn whatever the mode and colours. Leaves the painter as it was.
    // Returns an empty text, or the error text for an unknown code (not logged).
    QString drawSymInt(double x, double y, double w, double h, double rotation,
                       const QColor &line, const QColor &fill, char mode, char code,
                       QPainter &painter) const;

    // A symbol record: position and size in millimetres of the program's screen; an
    // opacity strictly between 0 and 1 becomes the alpha of both colours. Returns an
    // empty text, or the error text with the code and the record's window number.
    QString drawSym(const KcgsymClass &symbol, QPainter &painter) const;

    // The thin scroll indicators of scrolled views. They set pen and antialiasing on
    // the caller's painter and leave them so.
    void drawScrollBarH(double bottom, double visible, double content, double offset, double show,
                        QPainter &painter) const;
    void drawScrollBarV(double right, double visible, double top, double content, double offset,
                        double maxOffset, QPainter &painter) const;
    // A scroll arrow (direction 1 left, 2 right, 4 down, else up) on its background
    // square; changes the caller's pen, brush and antialiasing.
    void drawScrollSym(double cx, double cy, double size, double penWidth, int direction,
                       const QBrush &background, QPainter &painter) const;
    // A splitter grip of count teeth along side 1..4 of (x, y); changes the caller's
    // pen, brush and antialiasing.
    void drawSplitterSym(double x, double y, double step, double penWidth, int side, int count,
                         const QBrush &background, QPainter &painter) const;

    double getShade() const { return shade; }
    double getBevel() const { return bevel; }
    double getMmPerPixH() const { return mmPerPix[0]; }
    double getMmPerPixV() const { return mmPerPix[1]; }
    double getScrollIndicatorWidth() const { return scrollIndicator; }
    double getThinLine() const { return thinLine; }
    R4prog *getProg() const { return prog; }

private:
    // A colour of the model colour table by its signed code (the marks use model codes only).
    QColor modCol(int code) const;
    QString longText(int id) const;
    void fillBevel(const QRectF &r, char pattern, double radius, const QColor &light,
                   const QColor &dark, QPainter &painter) const;
    void fillGloss(const QRectF &r, char pattern, double radius, const QColor &light,
                   const QColor &dark, QPainter &painter) const;

    basedataTyp *base;
    R4prog *prog;
    const Conv *conv;
    double shade = 0;            // lightness step of the shaded fills, 0.03 .. 0.3
    double bevel = 0;            // bevel band as a fraction of the smaller side
    double mmPerPix[2] = {};     // horizontal, vertical; for users outside the drawing
    double scrollIndicator = 0;  // pen width of the scroll indicators, pixels
    double thinLine = 0;         // 0.75 mm in pixels
};
