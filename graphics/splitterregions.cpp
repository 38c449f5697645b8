// splitterregions.cpp: the walk of a splitter tree into selectable regions.
#include "graphics/splitterregions.h"

#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>

// Flattens a splitter tree into a list of rectangles and then answers hit tests on that list. The
// walk appends and leaves existing entries alone, so several trees can share one list. The lookup
// runs from the end, which works because a tab widget is appended before its tabs; keep that order
// when changing the walk.
void appendSplitterRegions(QSplitter *splitter, const QWidget *to, QList<regionTyp> &regions, bool withTabs)
{
    if (!splitter || !to)
        return;
    const QList<int> sizes = splitter->sizes();
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        if (!child || qobject_cast<QSplitterHandle *>(child))
            continue;
        if (auto *nested = qobject_cast<QSplitter *>(child)) {
            appendSplitterRegions(nested, to, regions, withTabs);
            continue;
        }
        regionTyp r;
        r.rect = QRect(to->mapFromGlobal(child->mapToGlobal(QPoint(0, 0))), child->size());
        r.widget = child;
        r.splitter = splitter;
        auto *tabs = qobject_cast<QTabWidget *>(child);
        r.tabWidget = tabs;
        r.sizes = sizes;
        // i also counts skipped children, so it stays valid for the splitter's own calls and as an
        // index into sizes.
        r.index = i;
        regions.append(r);
        if (!tabs || !withTabs)
            continue;
        QTabBar *bar = tabs->tabBar();
        const QPoint barAt = to->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0)));
        for (int t = 0; t < tabs->count(); ++t) {
            regionTyp tab = r;
            // tabRect() is relative to the bar: a tab at x 80 in a bar at (10, 30) lands at (90,
            // 30).
            tab.rect = bar->tabRect(t).translated(barAt);
            tab.widget = tabs->widget(t);
            tab.tab = t;
            regions.append(tab);
        }
    }
}

int findSplitterRegion(const QList<regionTyp> &regions, const QPoint &p)
{
    for (int i = regions.size() - 1; i >= 0; --i)
        if (regions.at(i).rect.contains(p))
            return i;
    return -1;
}
