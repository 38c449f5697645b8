// splitterregions.h: the selectable regions of a window arrangement (every window in
// the splitter tree and every tab of a tab widget), found by one walk of the tree, and
// the region under a point.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QSplitter;
class QTabWidget;
class QWidget;

// One region, its rectangle in the coordinates of the widget the walk was made for.
struct regionTyp {
    QRect rect;
    QPointer<QWidget> widget;        // the splitter's child, or the tab page
    QPointer<QSplitter> splitter;    // the splitter that holds it
    QPointer<QTabWidget> tabWidget;  // the child is a tab widget, or the region is one of its tabs
    QList<int> sizes;                // the splitter's sizes when the walk was made
    int index = -1;                  // the child's index in the splitter
    int tab = -1;                    // the tab's index; -1 for a splitter child
};

// Appends the regions below splitter in tree order: a nested splitter's regions take
// its place, handles are skipped, any other child is a region, and a tab widget is
// followed by one region per tab (its header in the tab bar) unless withTabs is off.
// Rectangles are mapped into to's coordinates through global ones. GUI thread.
void appendSplitterRegions(QSplitter *splitter, const QWidget *to, QList<regionTyp> &regions, bool withTabs = true);

// The index of the region at p: the last whose rectangle holds p (edges included),
// so a tab wins over its tab widget and a child over what holds it; -1 for none.
int findSplitterRegion(const QList<regionTyp> &regions, const QPoint &p);
