// wlayoutzones.h: where a window dragged in the window-arrangement editor would land:
// the four edge squares of the editor, the six drop zones of the window under the
// pointer, the drop kind they give and the area that kind would fill. Pure geometry
// in the editor's pixels; rectangles are given by their corners (QRect x1, y1, x2, y2).
#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSize>

// The drop kinds; the hint text of kind k is short text 189 + k.
enum WlayoutDropKind : int {
    dropNone = 0,
    dropAbove = 1,
    dropBelow = 2,
    dropLeft = 3,
    dropRight = 4,
    dropTab = 5,
    dropTopEdge = 6,
    dropBottomEdge = 7,
    dropLeftEdge = 8,
    dropRightEdge = 9,
};

struct WlayoutEdges {
    QRect left, right, top, bottom;
};

struct WlayoutDrop {
    int kind = dropNone;
    QRect target;   // (0, 0, -1, -1): nothing
};

// The edge squares of an editor of size editor with strip width s (pixels): squares
// of side s rounded down to even, in the middle of each edge.
WlayoutEdges wlayoutEdgeSquares(int s, QSize editor);

// The drop at pointer p over the window whose rectangle is sel (empty: none). The
// edge squares come first, then the window's zones in a fixed order; between zones
// the kind is dropNone. A window too small for zones (a fifth of its width 0) has
// empty ones: nothing divides by its size.
WlayoutDrop wlayoutDropAt(const QRect &sel, const WlayoutEdges &edges, QSize editor, int s, QPoint p);

// The lines that show the user the zones of sel: its outline, the columns at a fifth
// from either side, the upper cells and the line between upper and lower half.
QPainterPath wlayoutZoneGrid(const QRect &sel);
