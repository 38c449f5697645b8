// gchart_paint.cpp: painting of the chart kinds, their scales and legend, and the
// tool-tip hit test over what the last paint stored.
#include "graphics/gchart.h"

#include "core/conv.h"
#include "core/convutil.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QMutexLocker>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Draws the chart under its mutex and answers tool tips from what the last paint left behind.
// paint lays down frame and background, makes the scale ranges usable for division, hands over to
// one painter by art and adds the legend. The painters derive the plot rectangle, the scale steps
// and the counts of fitting rows, and store plotRect and drawnRows, with bar rectangles or pie
// paths where they apply. getTooltext maps a point back to a row or slice through these stored
// values, so it depends on a paint having run.
constexpr Qt::Alignment leftTop = Qt::AlignLeft | Qt::AlignTop;            // 0x21
constexpr Qt::Alignment leftVCenter = Qt::AlignLeft | Qt::AlignVCenter;    // 0x81
constexpr Qt::Alignment underRows = Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter;   // 0xa4
const Qt::Alignment valueLabels = Qt::Alignment(Qt::AlignRight | Qt::AlignHCenter);   // 6

bool finite(const ChartWert &w)
{
    return std::isfinite(w.first) && std::isfinite(w.second);
}

// Width 0 is Qt's cosmetic pen, one pixel wide at any scaling; callers get it when line is 0.
QPen pen(const QColor &c, double w)
{
    QPen p(c);
    p.setWidthF(w);
    return p;
}

// Inside r, its edges included.
bool within(const QRectF &r, double x, double y)
{
    return x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height();
}

// The index of the slot at within count equal slots that share total from start; the
// far edge belongs to the last slot. -1 when there is no slot.
int slotAt(double at, double start, double total, int count)
{
    // The negated comparison turns away a NaN total too, before it reaches the division.
    if (count <= 0 || !(total > 0))
        return -1;
    // With three slots over 300 pixels from 50, a point at 170 gives 1.2 and so slot 1, while the
    // far edge at 350 gives 3 and is held at slot 2.
    return std::clamp(toIntSaturated((at - start) / (total / count)), 0, count - 1);
}

} // namespace

const QColor &Gchart::serieColour(int s) const
{
    // a series the chart does not have is shown in the first one's colour
    return serie[s >= 0 && s < kcgchartMaxSerien ? s : 0].farbe;
}

void Gchart::paint(QPainter *painter, QPaintEvent *, QRect *rect, bool flag)
{
    if (!painter)
        return;
    {
        QMutexLocker lock(&mutex);
        Area a;
        // A width of 0 means the record fixed none, so the paint rectangle's pixel count is used.
        a.w = width;
        if (a.w == 0 && rect)
            a.w = rect->right() - rect->left() + 1;
        // Without a height of its own the chart reaches from y to the rectangle's lower edge: rows
        // 0 to 299 and y = 20 leave 280 pixels.
        if (height == 0)
            a.h = rect ? rect->bottom() - rect->top() + 1 - y : 0;
        else
            a.h = flag ? height : height - y;

        const QColor frame1 = prog ? prog->getModCol(char(-17)) : QColor();
        const QColor frame2 = prog ? prog->getModCol(char(-18)) : QColor();
        QPainter &p = *painter;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        if (rahm > 0 && gdraw)
            gdraw->drawRahm(QRectF(x, y, a.w, a.h), rahm, char(rahmStyle), frame1, frame2, 0, p);
        if (brush != 0 && prog)
            p.fillRect(QRectF(x + rahm, y + rahm, a.w - 2 * rahm, a.h - 2 * rahm), prog->getModBrush(char(brush)));
        p.setBrush(Qt::NoBrush);
        // The pie is left out because a maximum of 0 has its own meaning there, which widening
        // would destroy.
        if (art != 2) {
            // an update may have brought a new range before init ran again
            widenSkal(skal[0]);
            widenSkal(skal[1]);
        }
        switch (art) {
        case 0: paintColumns(p, a); break;
        case 1: paintBars(p, a); break;
        case 2: paintPie(p, a); break;
        case 10:
        case 11: paintLinesKind(p, a); break;
        default: break;
        }
        if (legendHeight > 0)
            paintLegend(p, a);
        p.restore();
    }
    // Has to stay outside the block above: sendLaybr locks the same mutex, which is not recursive,
    // and would wait for itself.
    if (reportPending.load())
        sendLaybr();
}

void Gchart::paintLegend(QPainter &p, const Area &a)
{
    p.setFont(textFont);
    p.setPen(pen(colourA, int(line)));
    const QFontMetricsF fm(textFont);
    // Measured up from the bottom edge, in the strip that init added to fixedHeight for the
    // legend.
    const double top = a.h + y - rahm - legendHeight;
    double left = x + space;
    for (int s = 0; s < anzSerien; ++s) {
        p.setBrush(QBrush(serie[s].farbe, Qt::SolidPattern));
        p.drawRect(QRectF(left, top, lineA, lineA));
        const double w = fm.horizontalAdvance(serie[s].name);
        p.drawText(QRectF(left + lineA + space, top, w, lineA), leftVCenter, serie[s].name);
        // Moves past square, gap and name plus three spaces: with lineA 16, space 6 and a name of
        // 40 pixels the next entry starts 80 further right.
        left += lineA + space + w + 3 * space;
    }
    p.setBrush(Qt::NoBrush);
}

void Gchart::paintColumns(QPainter &p, const Area &a)
{
    const QFontMetricsF fmA(textFont);
    // Width 0 means the scale formats no labels of its own, so room is made for the widest row
    // name.
    if (skal1.breite == 0)
        getWmax(skal1, skal[1], fmA);
    // widths count from the chart's left edge, positions from the layout's
    const double left0 = rahm + space + skal2.breite + space;
    const double px = x + left0;
    // The names under the columns are turned by 90 degrees, so their width is taken from the
    // height here.
    const double ah = a.h - fixedHeight - skal1.breite;
    const double min2 = skal[1].min;
    const double range2 = skal[1].max - skal[1].min;
    const int n = calcSkala('v', ah, skal[1]);
    const double step = ah / n;
    const double ph = step * n;
    // A column is as wide as a row is high, so rowHeight is the pitch across: 180 free pixels at
    // 18 give 10 columns. Too little room gives 0, not a negative count.
    fitH = std::max(0, toIntSaturated((a.w - left0 - space - rahm) / rowHeight));
    fitV = 0;
    // Rows beyond the fit are not drawn. The count is kept so that tool tips divide the plot in
    // the same way.
    const int r = std::min(fitH, int(rows.size()));
    drawnRows = r;
    // Half a label line stays free above the plot, because paintSkalaL centres the topmost label
    // on the plot's upper edge.
    const double py = y + lineB * 0.5 + rahm;
    const double base = py + ph;
    if (skal1.breite > 0)
        paintSkalaU(p, px, base, rowHeight, r);
    plotRect = QRectF(px, py, rowHeight * r, ph);
    if (prog)
        p.fillRect(plotRect, prog->getModBrush(char(brushPlot)));

    p.setFont(textFont);
    // Pixels per unit. base is the lower edge, where the scale's minimum lies, so larger values
    // are subtracted from it.
    const double k = ph / range2;
    for (int i = 0; i < r; ++i) {
        const chartzeileTyp &row = rows.at(i);
        const double left = px + halfLine + i * rowHeight;
        for (int j = 0; j < row.werte.size(); ++j) {
            const ChartWert &w = row.werte.at(j);
            if (!finite(w))
                continue;
            const double top = std::max(py, std::round(base - (w.second - min2) * k) + halfLine);
            const double bottom = std::min(base, std::round(base - (w.first - min2) * k) + halfLine);
            const QRectF bar(left, top, rowHeight, bottom - top);
            p.fillRect(bar, serieColour(w.serie));
            if ((skal[0].flags & SKAL_ROW_NAMES) && j < row.texte.size()) {
                // reads downwards inside the column
                p.save();
                p.setPen(colourA);
                // After moving to the top right corner and turning by 90 degrees, x runs down and
                // y runs left. That is why the text rectangle has the bar's height as its width,
                // and why painter state is saved around it.
                p.translate(bar.topRight());
                p.rotate(90);
                p.drawText(QRectF(0, 0, bar.height(), bar.width()), leftTop, row.texte.at(j).first);
                p.restore();
            }
            p.setPen(pen(colourC, line));
            p.drawLine(QPointF(left, top), QPointF(left + rowHeight, top));
            p.drawLine(QPointF(left, bottom), QPointF(left + rowHeight, bottom));
        }
    }
    if (skal[1].flags & SKAL_LABELS)
        paintSkalaL(p, base, step, n, range2 / n);
    // Drawn after the columns, so the grid lies over them.
    if (skal[0].flags & SKAL_GRID)
        paintLines(p, px, py, rowHeight * r, ph, n, step, r, rowHeight);
}

void Gchart::paintBars(QPainter &p, const Area &a)
{
    const QFontMetricsF fmA(textFont);
    if (skal2.breite == 0)
        getWmax(skal2, skal[0], fmA);
    // The labels below the bars are centred on the step lines, so the first and last stick out by
    // half their width. That room is kept free at both ends.
    const double halfLabel = skal1.breite * 0.5;
    const double nc = std::max(halfLabel, rahm + space + skal2.breite + space);
    const double aw = a.w - nc - halfLabel - space - rahm;
    const double min1 = skal[0].min;
    const double range1 = skal[0].max - skal[0].min;
    const int n = calcSkala('h', aw, skal[0]);
    // Down the chart the fit follows from the height left once the fixed parts are taken off.
    fitV = std::max(0, toIntSaturated((a.h - fixedHeight) / rowHeight));
    fitH = 0;
    const int r = std::min(fitV, int(rows.size()));
    drawnRows = r;

    if (skal2.breite > 0) {
        p.setFont(textFont);
        p.setPen(colourA);
        for (int i = 0; i < r; ++i)
            p.drawText(QRectF(x + rahm + space, y + rahm + halfSpace + i * rowHeight, skal2.breite, lineA), leftTop,
                       rowName(rows.at(i), skal[0]));
    }
    const double px = x + nc;
    const double py = y + rahm + halfSpace;
    // Steps are whole pixels and the plot's width follows from them: 305 pixels in 10 steps give
    // 31 each and a plot of 310, while 304 give 30 each and 300.
    const double step = std::round(aw / n);
    const double pw = step * n;
    const double ph = r * rowHeight;
    plotRect = QRectF(px, py, pw, ph);
    if (prog)
        p.fillRect(plotRect, prog->getModBrush(char(brushPlot)));

    p.setFont(textFont);
    // Taken from the rounded plot width, so that bar ends agree with the grid and the labels.
    const double k = pw / range1;
    // Negates x, which makes the teeth of paintFransen point left for a bar's left end.
    const QTransform mirror(-1, 0, 0, 1, 0, 0);
    for (int i = 0; i < r; ++i) {
        chartzeileTyp &row = rows[i];
        const double top = py + halfLine + i * rowHeight;
        for (int j = 0; j < row.werte.size(); ++j) {
            const ChartWert &w = row.werte.at(j);
            if (!finite(w))
                continue;
            const double left = std::round((w.first - min1) * k + px) + halfLine;
            const double right = std::min(std::round((w.second - min1) * k + px) + halfLine, px + pw);
            // Finite values can still overflow when multiplied by k, and such a bar is skipped.
            if (!std::isfinite(left) || !std::isfinite(right))
                continue;
            const QRectF bar(left, top, right - left, rowHeight);
            // Kept for getTooltext, which finds the label by the bar under the point.
            if (j < row.rects.size())
                row.rects[j] = bar;
            p.fillRect(bar, serieColour(w.serie));
            if ((skal[0].flags & SKAL_ROW_NAMES) && j < row.texte.size()) {
                p.setPen(colourA);
                p.drawText(bar, leftTop, row.texte.at(j).first);
            }
            p.setPen(pen(colourC, line));
            // Leaves one line width free at the top and at the bottom of the row.
            const double teeth = rowHeight - 2 * line;
            // Bit 0 gives the left end a toothed edge and bit 1 the right end; without the bit the
            // end is a straight line.
            if (w.wflags & 0x01)
                paintFransen(p, colourD, teeth, QPointF(left, top + line), mirror);
            else
                p.drawLine(QPointF(left, top), QPointF(left, top + rowHeight));
            if (w.wflags & 0x02)
                paintFransen(p, colourD, teeth, QPointF(right, top + line), QTransform());
            else
                p.drawLine(QPointF(right, top), QPointF(right, top + rowHeight));
        }
    }

    if (skal[0].flags & SKAL_LABELS) {
        p.setFont(skalFont);
        p.setPen(colourB);
        double top;
        double left;
        Qt::Alignment align;
        // Either the labels have a line of their own below the last row, for which init added
        // lineB to the fixed height, or they are written inside the last row.
        if (!(skal[0].flags & SKAL_NO_LABEL_LINE)) {
            top = y + r * rowHeight + rahm + halfSpace;
            left = px - halfLabel;
            align = underRows;
        } else {
            top = y + (r - 1) * rowHeight;
            left = px + line;
            align = leftTop;
        }
        // n steps have n + 1 labels, both ends included: 0 to 100 in 5 steps gives 0, 20, 40, 60,
        // 80 and 100.
        for (int s = 0; s <= n; ++s) {
            QString text = getWtext(min1 + s * range1 / n, skal1);
            if (skal[0].len > 0)
                text.truncate(skal[0].len);
            p.drawText(QRectF(left, top, skal1.breite, lineB), align, text);
            left += step;
        }
    }
    if (skal[0].flags & SKAL_GRID) {
        p.setPen(pen(colourC, int(line)));
        for (int s = 0; s <= n; ++s) {
            const double gx = px + halfLine + s * step;
            p.drawLine(QPointF(gx, py + halfLine), QPointF(gx, py + ph - halfLine));
        }
        for (int i = 0; i <= r; ++i) {
            const double gy = py + halfLine + i * rowHeight;
            p.drawLine(QPointF(px + halfLine, gy), QPointF(px + pw - halfLine, gy));
        }
    }
}

void Gchart::paintPie(QPainter &p, const Area &a)
{
    // With both counts at 0 sendLaybr returns without sending, so a pie makes no rows-fit report.
    fitH = 0;
    fitV = 0;
    const double py = y + halfSpace + rahm;
    const double ah = a.h - fixedHeight;
    // A pie is made from the first row alone: its values are the slices and its labels the legend
    // at the left.
    const chartzeileTyp *first = rows.isEmpty() ? nullptr : &rows.first();
    drawnRows = first ? 1 : 0;
    double legendW = 0;
    if (first && !first->texte.isEmpty()) {
        const int t = first->texte.size();
        p.setFont(textFont);
        p.setPen(pen(colourA, int(line)));
        const QFontMetricsF fm(textFont);
        // The labels share the height equally, each with its square centred: a slot of 40 and a
        // square of 16 leave 12 pixels above and below.
        const double slot = ah / t;
        const double tw = a.w - space - rahm;
        const double l = x + rahm + space;
        double widest = 0;
        for (int i = 0; i < t; ++i) {
            const QString &text = first->texte.at(i).first;
            p.setBrush(QBrush(serieColour(i), Qt::SolidPattern));
            p.drawRect(QRectF(l, py + i * slot + (slot - lineA) * 0.5, lineA, lineA));
            p.drawText(QRectF(l + lineA + space, py + i * slot, tw, slot), leftVCenter, text);
            widest = std::max(widest, fm.horizontalAdvance(text));
        }
        p.setBrush(Qt::NoBrush);
        legendW = widest + lineA + space;
    }
    const double left0 = legendW + rahm + 2 * space;
    const double px = x + left0;
    const double pw = a.w - left0 - space - rahm;
    plotRect = QRectF(px, py, pw, ah);
    if (prog)
        p.fillRect(plotRect, prog->getModBrush(char(brushPlot)));
    // Emptied before the return below, so that tool tips cannot hit slices of an earlier paint.
    paths.clear();
    if (!first || first->werte.isEmpty())
        return;
    p.setPen(pen(colourB, int(line)));
    const double max2 = skal[1].max;
    // Degrees per unit: a maximum of 100 gives 3.6, so a value of 25 fills 90 degrees. With a
    // maximum of 0 the values are taken as degrees.
    const double f = max2 == 0 ? 1.0 : 360.0 / max2;
    const int ix = toIntSaturated(px + space);
    const int iy = toIntSaturated(py + halfSpace);
    const int iw = toIntSaturated(pw - 2 * space);
    const int ih = toIntSaturated(ah - halfSpace - space);
    // Integer division puts the centre on a whole pixel: ix 10 and iw 101 give 60. The 64-bit type
    // leaves room for doubling coordinates that were saturated to the int limits.
    const QPointF centre((2 * qint64(ix) + iw - 1) / 2, (2 * qint64(iy) + ih - 1) / 2);
    const QRectF box(ix, iy, iw, ih);
    double start = 0;
    // One path per value, even for an empty slice, so that an index into paths is also the index
    // of the value and its label.
    paths.resize(first->werte.size());
    for (int j = 0; j < first->werte.size(); ++j) {
        const ChartWert &w = first->werte.at(j);
        double sweep = w.first * f;
        // a slice is at most the whole round; a value that is no number is none
        sweep = std::isfinite(sweep) ? std::clamp(sweep, -360.0, 360.0) : 0.0;
        QPainterPath path;
        path.moveTo(centre);
        // Qt counts these angles counter-clockwise from three o'clock. Each slice begins where the
        // previous sweep ended.
        path.arcTo(box, start, sweep);
        path.closeSubpath();
        paths[j] = path;
        p.setBrush(QBrush(serieColour(w.serie), Qt::SolidPattern));
        p.drawPath(path);
        start += sweep;
    }
    p.setBrush(Qt::NoBrush);
}

void Gchart::paintLinesKind(QPainter &p, const Area &a)
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    // Radius of the point marks, 1 mm in pixels.
    const double radius = conv ? conv->mm2pixH(1.0) : 0.0;
    const QFontMetricsF fmA(textFont);
    if (skal1.breite == 0)
        getWmax(skal1, skal[1], fmA);
    const double left0 = rahm + space + skal2.breite + space;
    const double px = x + left0;
    const double ah = a.h - fixedHeight - skal1.breite;
    const int n = calcSkala('v', ah, skal[1]);
    const double pw = a.w - left0 - space - rahm;
    const double step = ah / n;
    const double ph = step * n;
    rowHeight = std::max(1.0, lineB + line);
    const double py = y + lineB * 0.5 + rahm;
    fitH = std::max(0, toIntSaturated(pw / rowHeight));
    fitV = 0;
    const int count = rows.size();
    // Unlike the columns, all rows are drawn even when more than fitH arrive; their slots just
    // become narrower.
    drawnRows = count;
    const double slot = count > 0 ? pw / count : pw;
    const double base = ph + py;
    if (skal1.breite > 0)
        paintSkalaU(p, px, base, slot, count);
    plotRect = QRectF(px, py, pw, ph);
    if (prog)
        p.fillRect(plotRect, prog->getModBrush(char(brushPlot)));
    // Drawn before the curves, so that they lie over the grid.
    if (skal[0].flags & SKAL_GRID)
        paintLines(p, px, py, pw, ph, n, step, count, slot);
    p.setFont(skalFont);

    // The first row sets the number of curves; curve j joins value j of the successive rows.
    if (count > 0 && !rows.first().werte.isEmpty()) {
        const double min1 = skal[0].min;
        const double min2 = skal[1].min;
        // Half a slot stays free on either side, hence pw - slot. With pw 300, slot 30 and a range
        // of 0 to 9, a unit is 30 pixels: 0 lies at 15 and 9 at 285, before the half line is
        // added.
        const double kx = (pw - slot) / (skal[0].max - skal[0].min);
        const double ky = ph / (skal[1].max - skal[1].min);
        const double xl = px + slot * 0.5 + halfLine;
        // std::clamp needs its lower bound not to exceed the upper one, which rounding could cause
        // when a single row makes the slot as wide as the plot.
        const double xr = std::max(xl, px + pw - slot * 0.5 + halfLine);
        for (int j = 0; j < rows.first().werte.size(); ++j) {
            QVector<QPointF> points;
            QColor colour;
            // A row without a usable value j ends the curve at that row; later rows are not joined
            // across the gap.
            for (const chartzeileTyp &row : qAsConst(rows)) {
                if (j >= row.werte.size() || !finite(row.werte.at(j)))
                    break;
                const ChartWert &w = row.werte.at(j);
                const double px1 = (w.first - min1) * kx + xl;
                const double py1 = base - (w.second - min2) * ky;
                if (!std::isfinite(px1) || !std::isfinite(py1))
                    break;
                // Points outside the scale's range are moved to the edge of the plot instead of
                // being dropped.
                points.append(QPointF(std::clamp(px1, xl, xr), std::clamp(py1, py, std::max(py, base))));
                // Overwritten at each point, so the last point's series gives the whole curve its
                // colour.
                colour = serieColour(w.serie);
            }
            if (points.isEmpty())
                continue;
            QPainterPath path(points.first());
            // Kind 10 joins the points with straight lines and kind 11 with a smooth curve. A
            // single point has no segment to smooth.
            if (art == 10 || points.size() < 2) {
                for (int i = 1; i < points.size(); ++i)
                    path.lineTo(points.at(i));
            } else {
                // Each segment uses two control points: the one ending at point 3 takes entries 4
                // and 5.
                const QVector<QPointF> cp = calcControlPoints(points);
                for (int i = 1; i < points.size(); ++i)
                    path.cubicTo(cp.at(2 * (i - 1)), cp.at(2 * (i - 1) + 1), points.at(i));
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(colour, 2 * line));
            p.drawPath(path);
            // The curve is closed down to the base line and filled faintly; a copy of the path is
            // extended, so the drawn line gets no extra edges.
            if (lflags & 0x02) {
                QPainterPath area = path;
                area.lineTo(points.last().x(), base);
                area.lineTo(points.first().x(), base);
                area.closeSubpath();
                QColor fill = colour;
                fill.setAlphaF(0.15);
                p.fillPath(area, fill);
            }
            if (lflags & 0x01) {
                QPainterPath marks;
                for (const QPointF &pt : qAsConst(points)) {
                    marks.addEllipse(pt, radius, radius);
                    marks.moveTo(pt);
                }
                p.fillPath(marks, colour);
            }
        }
    }
    if (skal[1].flags & SKAL_LABELS)
        paintSkalaL(p, base, step, n, (skal[1].max - skal[1].min) / n);
}

void Gchart::paintSkalaU(QPainter &p, double x0, double base, double slot, int count)
{
    p.setFont(skalFont);
    p.setPen(colourA);
    p.save();
    // From here x runs down the page and y runs left, so row i lies at negative y. With a slot of
    // 30, row 2 starts at -90 and covers the pixels from 60 to 90 right of x0.
    p.translate(x0, rahm + base + halfSpace);
    p.rotate(90);
    for (int i = 0; i < count && i < rows.size(); ++i)
        p.drawText(QRectF(0, -(i + 1) * slot, skal1.breite, slot), leftTop, rowName(rows.at(i), skal[0]));
    p.restore();
}

void Gchart::paintSkalaL(QPainter &p, double base, double step, int steps, double valueStep)
{
    p.setFont(skalFont);
    p.setPen(colourB);
    // Centred on the base line for the minimum; the loop moves it up one step per label, steps + 1
    // labels in all.
    QRectF r(x + rahm + space, base - lineB * 0.5, skal2.breite, lineB);
    for (int k = 0; k <= steps; ++k) {
        p.drawText(r, valueLabels, getWtext(skal[1].min + k * valueStep, skal2));
        r.translate(0, -step);
    }
}

void Gchart::paintLines(QPainter &p, double x0, double y0, double w, double h, int hSteps, double hStep,
                        int vSteps, double vStep)
{
    // Steps count the gaps, so both loops draw one line more than that, closing the grid on each
    // side.
    p.setPen(pen(colourC, int(line)));
    for (int k = 0; k <= hSteps; ++k) {
        const double ly = y0 + halfLine + k * hStep;
        p.drawLine(QPointF(x0 + halfLine, ly), QPointF(x0 + w + halfLine, ly));
    }
    for (int k = 0; k <= vSteps; ++k) {
        const double lx = x0 + halfLine + k * vStep;
        p.drawLine(QPointF(lx, y0 + halfLine), QPointF(lx, y0 + h - halfLine));
    }
}

void Gchart::paintFransen(QPainter &p, const QColor &fill, double h, const QPointF &at, const QTransform &t)
{
    // Two teeth pointing right from a straight edge: with h 16 the tips are at (8, 4) and (8, 12),
    // and the outline touches the edge again at (0, 8).
    QPainterPath teeth;
    teeth.moveTo(0, 0);
    teeth.lineTo(0, h);
    teeth.lineTo(h / 2, 3 * h / 4);
    teeth.lineTo(0, h / 2);
    teeth.lineTo(h / 2, h / 4);
    teeth.lineTo(0, 0);
    // Qt applies the left factor first: the shape is mirrored about its own edge and then moved.
    // The other order would mirror the position too.
    const QPainterPath placed = (t * QTransform::fromTranslate(at.x(), at.y())).map(teeth);
    if (skal[0].flags & SKAL_GRID)
        p.strokePath(placed, p.pen());
    p.fillPath(placed, QBrush(fill, Qt::SolidPattern));
}

// Solves a tridiagonal system for one coordinate: the diagonal is 2, then 4, and 3.5 in the last
// row, with ones beside it. The first loop eliminates downwards and keeps the factors in tmp, the
// second substitutes back from the end. The work grows linearly with the number of points.
QVector<double> Gchart::firstControlPoints(const QVector<double> &rhs)
{
    const int n = rhs.size();
    QVector<double> x(n);
    QVector<double> tmp(n);
    if (n == 0)
        return x;
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (int i = 1; i < n; ++i) {
        tmp[i] = 1 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - tmp[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (int i = 1; i < n; ++i)
        x[n - i - 1] -= tmp[n - i] * x[n - i];
    return x;
}

QVector<QPointF> Gchart::calcControlPoints(const QVector<QPointF> &points)
{
    const int n = points.size() - 1;
    QVector<QPointF> out;
    if (n < 1)
        return out;
    // Two points give a straight line with its control points at one and two thirds: for 0 and 9
    // they are 3 and 6.
    if (n == 1) {
        const QPointF c1 = (2 * points[0] + points[1]) / 3;
        out << c1 << 2 * c1 - points[0];
        return out;
    }
    // One equation per segment, with the first and last set apart below. The same vector serves x
    // and then y, which works because all n entries are written again before the second solving.
    QVector<double> rhs(n);
    for (int i = 1; i < n - 1; ++i)
        rhs[i] = 4 * points[i].x() + 2 * points[i + 1].x();
    rhs[0] = points[0].x() + 2 * points[1].x();
    rhs[n - 1] = (8 * points[n - 1].x() + points[n].x()) / 2.0;
    const QVector<double> xs = firstControlPoints(rhs);
    for (int i = 1; i < n - 1; ++i)
        rhs[i] = 4 * points[i].y() + 2 * points[i + 1].y();
    rhs[0] = points[0].y() + 2 * points[1].y();
    rhs[n - 1] = (8 * points[n - 1].y() + points[n].y()) / 2.0;
    const QVector<double> ys = firstControlPoints(rhs);
    out.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
        const QPointF c1(xs[i], ys[i]);
        // The second control point is the next segment's first one mirrored at the shared point,
        // so the curve passes through it without a kink. The last segment has no successor and
        // takes the middle between its first control point and the end.
        const QPointF c2 = i < n - 1 ? 2 * points[i + 1] - QPointF(xs[i + 1], ys[i + 1])
                                     : (points[n] + c1) / 2;
        out << c1 << c2;
    }
    return out;
}

QString Gchart::getTooltext(double tx, double ty)
{
    QMutexLocker lock(&mutex);
    // The plot rectangle is null before the first paint and after takeRecord, so there is nothing
    // to hit then.
    if (rows.isEmpty() || plotRect.isNull() || !within(plotRect, tx, ty))
        return QString();
    QString text;
    switch (art) {
    case 0:
    case 10:
    case 11: {
        // columns as drawn: when not all rows fit, the drawn ones share the plot
        const int drawn = std::min(drawnRows, int(rows.size()));
        const int i = slotAt(tx, plotRect.left(), plotRect.width(), drawn);
        if (i < 0)
            return QString();
        const chartzeileTyp &row = rows.at(i);
        // A label's first text is the one painted, its second the one for the tool tip.
        if (!row.texte.isEmpty())
            text = row.texte.first().second + QStringLiteral("<br>");
        // value j is named by series j
        for (int j = row.werte.size() - 1; j >= 0; --j) {
            const ChartWert &w = row.werte.at(j);
            const QString name = j < anzSerien ? serie[j].name : QString();
            text += name + QLatin1Char(':') + getWtext(w.second, skal2) + QStringLiteral("<br>");
        }
        break;
    }
    case 1: {
        // drawnRows dates from the last paint; the minimum keeps the index within the rows present
        // now.
        const int drawn = std::min(drawnRows, int(rows.size()));
        const int i = slotAt(ty, plotRect.top(), plotRect.height(), drawn);
        if (i < 0)
            return QString();
        const chartzeileTyp &row = rows.at(i);
        const int labels = std::min(row.texte.size(), row.rects.size());
        for (int j = 0; j < labels; ++j) {
            const QRectF &r = row.rects.at(j);
            // Only x is tested, since the row was already found from y. Where bars overlap, the
            // first one in the row wins.
            if (tx >= r.left() && tx <= r.left() + r.width()) {
                text = row.texte.at(j).second;
                break;
            }
        }
        for (int j = row.werte.size() - 1; j >= 0; --j) {
            const ChartWert &w = row.werte.at(j);
            const QString name = j < anzSerien ? serie[j].name : QString();
            // Here values without a named series are left out, while the column and line kinds
            // list them with an empty name.
            if (!name.isEmpty())
                text += QStringLiteral("<br>") + name + QLatin1Char(':') + getWtext(w.second, skal1);
        }
        break;
    }
    case 2: {
        // Safe to take the first row, because empty rows returned at the top.
        const chartzeileTyp &row = rows.first();
        for (int k = 0; k < paths.size(); ++k) {
            if (paths.at(k).contains(QPointF(tx, ty))) {
                if (k < row.texte.size())
                    text = row.texte.at(k).second;
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    return text;
}
