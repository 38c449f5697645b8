// wlayoutzones.cpp: drop zones and drop kinds of the window-arrangement editor.
#include "graphics/wlayoutzones.h"

namespace {

// Maps a pointer position to a drop kind and to the rectangle that drop would fill, and supplies
// the same subdivision as lines for painting. The edge squares are computed separately and handed
// in, so the caller decides when they are refreshed. wlayoutDropAt and wlayoutZoneGrid each derive
// the fifth of the width and the middle line themselves, so a change to one must be repeated in
// the other.
QRect corners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }

// Inclusive corners; a zone whose corners cross is empty (QRect::contains would
// turn it round instead).
bool inZone(const QRect &z, QPoint p)
{
    int x1, y1, x2, y2;
    z.getCoords(&x1, &y1, &x2, &y2);
    return p.x() >= x1 && p.x() <= x2 && p.y() >= y1 && p.y() <= y2;
}

} // namespace

WlayoutEdges wlayoutEdgeSquares(int s, QSize editor)
{
    // Odd strip widths lose a pixel here: s = 37 gives squares of side 36, and in an editor 500
    // high the left one covers rows 232 to 267.
    const int s2 = s - s % 2;
    const int half = s / 2;
    const int wl = editor.width() - 1;
    const int hl = editor.height() - 1;
    const int y = editor.height() / 2 - half;
    const int x = editor.width() / 2 - half;
    WlayoutEdges e;
    e.left = corners(0, y, s2 - 1, y + s2 - 1);
    e.right = corners(wl - s2, y, wl - 1, y + s2 - 1);
    e.top = corners(x, 0, x + s2 - 1, s2 - 1);
    e.bottom = corners(x, hl - s2, x + s2 - 1, hl - 1);
    return e;
}

WlayoutDrop wlayoutDropAt(const QRect &sel, const WlayoutEdges &edges, QSize editor, int s, QPoint p)
{
    const int wl = editor.width() - 1;
    const int hl = editor.height() - 1;
    WlayoutDrop d;
    // The first zone that contains p wins and later calls do nothing, so the order of the calls
    // below is the priority.
    auto hit = [&](const QRect &zone, int kind, const QRect &target) {
        if (d.kind != dropNone || !inZone(zone, p))
            return;
        d.kind = kind;
        d.target = target;
    };
    hit(edges.left, dropLeftEdge, corners(0, 0, wl / 4 - 1, hl - 1));
    hit(edges.right, dropRightEdge, corners(wl - wl / 4, 0, wl - 1, hl - 1));
    hit(edges.top, dropTopEdge, corners(0, 0, wl - 1, hl / 4 - 1));
    hit(edges.bottom, dropBottomEdge, corners(0, hl - hl / 4, wl - 1, hl - 1));
    if (d.kind != dropNone)
        return d;
    int x1, y1, x2, y2;
    sel.getCoords(&x1, &y1, &x2, &y2);
    // One less than QRect::width(), so the default rectangle gives -1 and leaves with dropNone.
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w < 0 || h < 0)
        return d;   // no window under the pointer
    // For corners (0, 0) and (100, 60), f is 20 and m is 30: dropTab covers x 40 to 59 and
    // dropAbove 20 to 39 and 60 to 79, all in rows 0 to 29, while dropBelow covers x 20 to 79 in
    // rows 30 to 59.
    const int f = w / 5;
    const int hh = h / 2;
    const int m = y1 + hh;
    const QRect upper = corners(x1, y1, x2 - 1, m - 1);
    hit(corners(x1 + f, y1, x1 + 2 * f - 1, m - 1), dropAbove, upper);
    hit(corners(x2 - 2 * f, y1, x2 - f - 1, m - 1), dropAbove, upper);
    hit(corners(x1 + f, m, x2 - f - 1, m + hh - 1), dropBelow, corners(x1, m, x2 - 1, m + hh - 1));
    hit(corners(x1, y1, x1 + f - 1, y2 - 1), dropLeft, corners(x1, y1, x1 + w / 2 - 1, y2 - 1));
    hit(corners(x2 - f, y1, x2 - 1, y2 - 1), dropRight, corners(x1 + w / 2, y1, x1 + 2 * (w / 2) - 1, y2 - 1));
    hit(corners(x1 + 2 * f, y1, x1 + 3 * f - 1, m - 1), dropTab, corners(x1, y1, x2 - 1, y1 + s - 1));
    return d;
}

QPainterPath wlayoutZoneGrid(const QRect &sel)
{
    QPainterPath path;
    int x1, y1, x2, y2;
    sel.getCoords(&x1, &y1, &x2, &y2);
    if (x2 < x1 || y2 < y1)
        return path;
    const int f = (x2 - x1) / 5;
    const int m = y1 + (y2 - y1) / 2;
    path.addRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    auto line = [&](int ax, int ay, int bx, int by) {
        path.moveTo(ax, ay);
        path.lineTo(bx, by);
    };
    line(x1 + f, y1, x1 + f, y2);
    line(x2 - f, y1, x2 - f, y2);
    line(x1 + 2 * f, y1, x1 + 2 * f, m);
    line(x2 - 2 * f, y1, x2 - 2 * f, m);
    line(x1 + f, m, x2 - f, m);
    return path;
}
