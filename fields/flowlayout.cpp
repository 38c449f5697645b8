// flowlayout.cpp: row-wrapping layout of the client's own windows.
#include "fields/flowlayout.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

// Places items left to right at their size hints and starts a new row when the next one would pass
// the right edge. The same pass, doLayout, serves two callers: heightForWidth runs it dry to learn
// the height, setGeometry runs it to move the items. Gaps come from the constructor's values or,
// when those are negative, from the parent, and failing that from the style of each item.
FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), hSpace(hSpacing), vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpace(hSpacing), vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop; an item is out of the list
    // before it is deleted.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    itemList.append(item);
}

int FlowLayout::count() const
{
    return itemList.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < itemList.size() ? itemList.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < itemList.size() ? itemList.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height of 0 is only a filler, as wrapping depends on the right edge alone.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // Width and height may come from different items: minimums of 80x20 and 30x50 give 80x50,
    // before the margins are added.
    QSize size(-1, -1);
    for (const QLayoutItem *item : itemList)
        size = size.expandedTo(item->minimumSize());
    const int m = margin();
    return size + QSize(2 * m, 2 * m);
}

int FlowLayout::horizontalSpacing() const
{
    return hSpace >= 0 ? hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return vSpace >= 0 ? vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *p = parent();
    if (!p)
        return -1;
    if (p->isWidgetType()) {
        auto *w = static_cast<QWidget *>(p);
        return w->style()->pixelMetric(metric, nullptr, w);
    }
    // A layout's parent that is no widget is the enclosing layout, so the cast holds.
    return static_cast<QLayout *>(p)->spacing();
}

// The spacing between two push buttons of the item's own style; an item
// without a widget (a spacer) falls back to the application style.
static int itemSpacing(QLayoutItem *item, Qt::Orientation orientation)
{
    const QWidget *w = item->widget();
    const QStyle *style = w ? w->style() : QApplication::style();
    return style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
}

// Returns the height used, margins included. With no margins, a width of 100, gaps of 10 and 5 and
// three items of 40x20, the second ends at 90; the third would end at 140, so it wraps to y 25 and
// the result is 45.
int FlowLayout::doLayout(const QRect &rect, bool measureOnly) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem *item : itemList) {
        int spaceX = horizontalSpacing();
        if (spaceX == -1)
            spaceX = itemSpacing(item, Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1)
            spaceY = itemSpacing(item, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // an item wider than the row still gets a row of its own, unshrunk
        if (nextX - spaceX > effective.right() && lineHeight > 0) {
            x = effective.x();
            // lineHeight still describes the finished row here, so it is added before the reset
            // below.
            y += lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + bottom;
}
