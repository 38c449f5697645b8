// gdraw_sym.cpp: Gdraw symbols, the monogram, scroll indicators, scroll arrows and
// splitter grips.
#include "program/gdraw.h"

#include "core/conv.h"
#include "core/r4check.h"
#include "net/records/kcgclasses.h"
#include "program/gdrawgeom.h"

#include <QPainter>

using namespace GdrawGeom;

namespace {

constexpr int textSmallViewport = 128;
constexpr int textBadSymbol = 129;
// Model colour codes of the marks: indicator and fill, outline.
constexpr int colMark = 186;
constexpr int colMarkLine = 187;

} // namespace

// symUnits reduces the rectangle to a centre, a unit length and a line width, symbolPath builds
// the shape from these in painter coordinates, and symbolTurn rotates the finished path rather
// than the painter. The fill goes first so that the outline lies on top of it.
QString Gdraw::drawSymInt(double x, double y, double w, double h, double rotation,
                          const QColor &line, const QColor &fill, char mode, char code,
                          QPainter &painter) const
{
    const int c = code;
    const int md = mode;
    const SymUnits u = symUnits(x, y, w, h, md);
    painter.save();
    if (c == 21 || c == 22) {
        // the client's own mark: fixed colours, never turned
        const double half = u.m / 2;
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The order matters: the white inner square covers most of the blue one and leaves a blue
        // border, and the letters go on top. Code 22 skips both squares and gets the letters
        // alone.
        if (c == 21) {
            painter.fillRect(monogramOuter(u.cx, u.cy, half), monogramBlue());
            painter.fillRect(monogramInner(u.cx, u.cy, half), Qt::white);
        }
        painter.fillPath(monogramLetters(u.cx, u.cy, half), monogramBlue());
        painter.restore();
        return {};
    }
    // The painter has already been saved, so this early exit must restore it as well, or the
    // caller would go on with an unbalanced state stack.
    if (c < 1 || c > 34) {
        painter.restore();
        return longText(textBadSymbol);
    }
    const QPainterPath path =
        symbolTurn(u, rotation).map(symbolPath(c, QRectF(x, y, w, h), u));
    // The fill keeps whatever antialiasing the caller had set; it is switched on just for the
    // outline.
    if (md & 1)
        painter.fillPath(path, QBrush(fill));
    if (md & 2) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Mitred corners, but a sharp star tip is bevelled instead of drawn as a spike:
        // Qt's plain miter would poke up to the miter limit out of the symbol's rectangle.
        painter.strokePath(path, QPen(line, u.lw, Qt::SolidLine, Qt::RoundCap, Qt::SvgMiterJoin));
    }
    painter.restore();
    return {};
}

QString Gdraw::drawSym(const KcgsymClass &symbol, QPainter &painter) const
{
    const QRect vp = painter.viewport();
    if (vp.width() < 1 || vp.height() < 1)
        return longText(textSmallViewport) + QLatin1Char(' ') + QString::number(vp.width())
            + QLatin1Char('x') + QString::number(vp.height());
    R4_CHECK(conv, return QString());
    const Kc_gposClass &pos = symbol.posBlock;
    QColor line = symbol.lineColor;
    QColor fill = symbol.fillColor;
    // Opacity 0 or 1 leaves the alpha of the record's colours as it is, so 0 does not hide the
    // symbol. A value of 0.4 replaces both alphas with 0.4.
    if (symbol.opacity > 0 && symbol.opacity < 1) {
        line.setAlphaF(symbol.opacity);
        fill.setAlphaF(symbol.opacity);
    }
    // Horizontal and vertical lengths are converted separately, since a pixel need not be as wide
    // as it is high.
    QString err = drawSymInt(conv->mm2pixH(pos.x), conv->mm2pixV(pos.y), conv->mm2pixH(pos.width),
                             conv->mm2pixV(pos.height), symbol.rotation, line, fill,
                             char(symbol.mode), char(symbol.code), painter);
    // The code follows the text directly: code 40 in window 7 appends "40 parevnr7".
    if (!err.isEmpty())
        err += QString::number(symbol.code) + QStringLiteral(" parevnr")
            + QString::number(symbol.posBlock.parevnr);
    return err;
}

void Gdraw::drawScrollBarH(double bottom, double visible, double content, double offset,
                           double show, QPainter &painter) const
{
    const QLineF l =
        scrollBarHLine(bottom, visible, content, offset, show, scrollIndicator, thinLine);
    // A null line means there is nothing to scroll. Otherwise the line is at least 15 pixels long,
    // so this test cannot swallow a real indicator.
    if (l.isNull())
        return;
    QColor c = modCol(colMark);
    c.setAlphaF(0.7);
    painter.setPen(QPen(c, scrollIndicator, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(l);
}

void Gdraw::drawScrollBarV(double right, double visible, double top, double content,
                           double offset, double maxOffset, QPainter &painter) const
{
    const QLineF l = scrollBarVLine(right, visible, top, content, offset, maxOffset,
                                    scrollIndicator, thinLine);
    if (l.isNull())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor c = modCol(colMark);
    c.setAlphaF(0.7);
    painter.setPen(QPen(c, scrollIndicator, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(l);
}

void Gdraw::drawScrollSym(double cx, double cy, double size, double penWidth, int direction,
                          const QBrush &background, QPainter &painter) const
{
    // The square is painted without a pen, so no border widens it; pen and brush are then set anew
    // for the arrow.
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRect(scrollSymBackground(cx, cy, size));
    painter.setPen(QPen(modCol(colMarkLine), penWidth));
    painter.setBrush(modCol(colMark));
    painter.drawPath(scrollSymPath(cx, cy, size, direction));
}

void Gdraw::drawSplitterSym(double x, double y, double step, double penWidth, int side, int count,
                            const QBrush &background, QPainter &painter) const
{
    // An unknown side gives an empty polygon, and the painter is then left untouched.
    const QPolygonF zigzag = splitterSymZigzag(x, y, step, side, count);
    if (zigzag.isEmpty())
        return;
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRect(splitterSymBackground(x, y, step, side, count));
    QPainterPath p;
    p.addPolygon(zigzag);
    // The zigzag starts and ends on the outer line of the grip, so the closing edge runs along
    // that line and turns the strokes into filled teeth.
    p.closeSubpath();
    painter.setPen(QPen(modCol(colMarkLine), penWidth));
    painter.setBrush(modCol(colMark));
    painter.drawPath(p);
}
