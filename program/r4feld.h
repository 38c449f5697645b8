// r4feld.h: R4feld, one entry of a window's tab order, the order it is sorted in, and
// the row moves (one row down or up) on a tab order, which need nothing but positions.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <vector>

class Gfeld;
class Gobj;
struct FlistData;
struct GlayoutData;

struct R4feld {
    enum Kind : qint32 { Tab = 0, Knopf = 2, List = 8, Feld = 11 };

    qint32 layoutIndex = -1;    // position of the layout in the window's layouts; -1 title bar, list
    qint32 objectIndex = -1;    // position of the object in the layout's objects; -1 tab, title bar, list, cell
    qint32 eventNumber = -1;    // window number of the object (title bar: the button's, list: the list's)
    qint32 layoutNumber = -1;   // layout number (a tab: the tab layout's own); -1 title bar, list
    qint32 subNumber = -1;      // sub-number (a tab: its index); -1 list
    qint32 kind = Feld;
    // What the entry stands for. The layout and the object are identities only: they
    // are dereferenced after the object found at layoutIndex/objectIndex has been
    // checked to be the same, as objects may go before the next rebuild.
    const GlayoutData *layout = nullptr;
    const Gobj *object = nullptr;
    Gfeld *feld = nullptr;          // kind 11: the field (the same object as object)
    QPointer<QWidget> widget;       // kind 2: the button; kind 8: the list's widget
    FlistData *list = nullptr;      // kind 8 (identity only)
    qint32 x = 0;                   // global screen position, pixels
    qint32 y = 0;
};

// The tab order: by y, then x, then layout position (signed comparisons).
bool compareFelder(const R4feld &a, const R4feld &b);
// The same order on the three numbers alone.
inline bool placeBefore(qint32 ay, qint32 ax, qint32 al, qint32 by, qint32 bx, qint32 bl)
{
    if (ay != by)
        return ay < by;
    if (ax != bx)
        return ax < bx;
    return al < bl;
}

// Where a row move (down: one row lower, else one row higher) from entry p starts
// its walk; -1 when nothing moves in this window. visibleField(i) says whether entry
// i is a field (kind 11) that could take the focus now. The other row is walked from
// the end nearest p (its left end going down, its right end going up): a field within
// 4 pixels of p's x is taken; at the first field past p's column the field before it
// in the walk; when the row ends first, its last field in the walk.
int focusRowTarget(const std::vector<R4feld> &order, int p, bool down, const std::function<bool(int)> &visibleField);
