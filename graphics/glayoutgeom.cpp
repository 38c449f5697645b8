// glayoutgeom.cpp: the widget-free arithmetic of the layout passes.
#include "graphics/glayoutgeom.h"

#include "core/conv.h"
#include "net/records/kcgpos.h"

#include <algorithm>
#include <cmath>

// Turns position records, grid demands and leftover room into pixel offsets, sizes and counts. The
// functions share no state: everything comes in as arguments, and results go back by value or
// through the caller's references and arrays. gposOffset and gposSize resolve a record in the unit
// it names, and flowPos builds on gposOffset to place an object against the previous one or the
// layout. Both round through ceilPx, which takes off 1e-7 first so that 12.00000001 stays 12
// instead of growing to 13.
double ceilPx(double v)
{
    return std::ceil(v - 1e-7);
}

int widgetPx(double v)
{
    constexpr double most = 16777215;   // QWIDGETSIZE_MAX
    // NaN would pass into the cast, whose result is then undefined, so it becomes 0 first.
    if (!(v == v))
        return 0;
    return int(std::max(-most, std::min(most, v)));
}

QPointF gposOffset(const Kc_gposClass &g, double refW, double refH, const GposUnits &u)
{
    switch (g.pos) {
    case 10:
        return {ceilPx(g.x * refW), ceilPx(g.y * refH)};
    case 11:
        return {ceilPx(g.x * u.charWidth), ceilPx(g.y * u.lineHeight)};
    case 12:
        return {ceilPx(g.x * u.symbolSize), ceilPx(g.y * u.symbolSize)};
    case 13:
        if (!u.conv)
            return {0, 0};
        return {ceilPx(u.conv->mm2pixH(g.x)), ceilPx(u.conv->mm2pixV(g.y))};
    default:
        return {0, 0};
    }
}

// On false, w and h are untouched, so the caller's earlier size stands; millimetres without a
// converter end that way too.
bool gposSize(const Kc_gposClass &g, double refW, double refH, const GposUnits &u,
              double &w, double &h)
{
    switch (g.gro) {
    case 16:
        w = ceilPx(g.width * refW);
        h = ceilPx(g.height * refH);
        return true;
    case 17:
        w = ceilPx(g.width * u.charWidth);
        h = ceilPx(g.height * u.lineHeight);
        return true;
    case 18:
        w = ceilPx(g.width * u.symbolSize);
        h = ceilPx(g.height * u.symbolSize);
        return true;
    case 19:
        if (!u.conv)
            return false;
        w = ceilPx(u.conv->mm2pixH(g.width));
        h = ceilPx(u.conv->mm2pixV(g.height));
        return true;
    default:
        return false;
    }
}

// Moves x and y from the anchor to the top left corner. The codes differ by axis: centre is 1
// across but 2 down.
void gposAlign(const Kc_gposClass &g, double w, double h, double &x, double &y)
{
    if (g.alignH == 1)
        x -= w * 0.5;
    else if (g.alignH == 2 || g.alignH == 3)
        x -= w;
    if (g.alignV == 2)
        y -= h * 0.5;
    else if (g.alignV == 3)
        y -= h;
}

QPointF flowPos(const Kc_gposClass &g, double w, double h, const FlowCursor &f,
                const GposUnits &u)
{
    const double cx = f.cursorX;
    const double cy = f.cursorY;
    if (f.prev && (g.posFlags & 0x10)) {
        const GeomRect &p = *f.prev;
        // fractions then measure the previous object, not the layout
        const QPointF b = gposOffset(g, p.width, p.height, u);
        double x = cx;
        switch (g.alignH) {
        case 0:
        case 4: x = p.x + b.x(); break;
        case 1: x = (p.x + b.x() - w) * 0.5; break;
        case 2: x = p.x + b.x() + p.width; break;
        default: break;
        }
        double y = cy;
        switch (g.alignV) {
        case 0:
        case 4: y = p.y + b.y(); break;
        case 2: y = p.y + b.y() + p.height * 0.5; break;
        case 3: y = p.y + b.y() + p.height; break;
        default: break;
        }
        return {x, y};
    }
    // Without a matching alignment the cursor stands and this offset goes unused. With alignH 2,
    // an offset of 400 and a width of 100 give x = 300.
    const QPointF b = gposOffset(g, f.baseWidth, f.baseHeight, u);
    double x = cx;
    switch (g.alignH) {
    case 2:
    case 3: x = b.x() - w; break;
    case 1: x = std::round(cx * 0.5 + b.x() - w * 0.5); break;
    case 4: x = b.x(); break;
    default: break;
    }
    double y = cy;
    switch (g.alignV) {
    case 2: y = (b.y() - h) * 0.5; break;
    case 3: y = b.y() - h; break;
    case 4: y = b.y(); break;
    default: break;
    }
    // The label column overrides whatever alignH chose, but not in the branch above, which has
    // already returned.
    if (g.pos == 4)
        x = f.labelColumn;
    return {x, y};
}

int gridColumns(int rows, int cols, int cells, double room, double pitch)
{
    if (rows > 0) {
        if (cols > 0)
            return cols;
        // Rounds up so that no cell is left over: 7 cells in 3 rows need 3 columns.
        return std::max(1, (cells + rows - 1) / rows);
    }
    int c = cols;
    if (c <= 0)
        c = pitch > 0 ? static_cast<int>(std::trunc(room / pitch)) : 1;
    c = std::min(c, cells);
    return std::max(1, c);
}

// A skip is the number of further columns a cell takes up, though its rectangle stays cw wide.
// With 3 columns, skips 0, 2, 0 put one cell in each of three rows.
int placeGridCells(const QVector<int> &skips, int columns, double cw, double ch,
                   double left, double top, QVector<GeomRect> &out)
{
    out.clear();
    columns = std::max(1, columns);
    int c = 0;
    int r = 0;
    for (int skip : skips) {
        skip = std::max(0, skip);
        // a cell wider than the whole row gets a row of its own, not an empty one first
        if (c > 0 && skip + c >= columns) {
            c = 0;
            ++r;
        }
        out.append({c * cw + left, r * ch + top, cw, ch});
        c += skip + 1;
        if (c >= columns) {
            c = 0;
            ++r;
        }
    }
    // A row filled to its end has already advanced r, so only a part-filled one adds 1; no cells
    // give 0.
    return c > 0 ? r + 1 : r;
}

void gridShape(int rowsGiven, int colsGiven, int cells, double room, double gap, bool fill,
               double &cw, int &cols, int &rows)
{
    // Keeps the division by cw below from meeting zero.
    cw = std::max(1.0, cw);
    if (rowsGiven > 0) {
        rows = rowsGiven;
        cols = colsGiven > 0 ? colsGiven : (cells + rows - 1) / rows;
        if (fill && cols > 0 && room > cw * cols - gap)
            cw = std::ceil((room - gap) / cols);
    } else {
        cols = colsGiven > 0 ? colsGiven : static_cast<int>(std::trunc(room / cw));
        cols = std::max(1, cols);
        // The last cell's gap may hang over the edge: room 310, gap 10 and 3 columns give 320 / 3,
        // about 106.7.
        if (fill && room > cw * cols - gap)
            cw = (room + gap) / cols;
        rows = (cells + cols - 1) / cols;
    }
    cw = std::max(1.0, cw);
}

QVector<double> spacerShares(const QVector<double> &weights, double extra, bool vertical)
{
    QVector<double> out(weights.size(), 0.0);
    double sum = 0;
    for (double w : weights)
        sum += w;
    // An extra of exactly 2 is shared out horizontally but not vertically.
    const bool tooLittle = vertical ? extra <= 2 : extra < 2;
    if (tooLittle || sum <= 0)
        return out;
    for (int i = 0; i < weights.size(); ++i)
        out[i] = extra / sum * weights[i];
    return out;
}

void shareListWidths(double *widths, int count, double r, int &fontPx)
{
    if (!widths || count <= 0)
        return;
    if (r < 0) {
        // Narrowing starts at the last column: r = -2 over 3 columns takes 1 from each of the last
        // two. The font shrinks by the same step, but not below 10.
        const double step = std::min(-1.0, std::ceil(r / count));
        fontPx = std::max(10, fontPx + static_cast<int>(step));
        for (int i = count - 1; i >= 0 && r < 0; --i) {
            const double d = std::max(r, step);
            widths[i] += d;
            r -= d;
        }
    } else if (r > 0) {
        // Widening leaves the font alone; r = 7 over 3 columns adds 3, 3 and 1, last column first.
        const double step = std::max(1.0, std::ceil(r / count));
        for (int i = count - 1; i >= 0 && r > 0; --i) {
            const double d = std::min(r, step);
            widths[i] += d;
            r -= d;
        }
    }
}
