// wlayouteditor_drop.cpp: the window-arrangement editor's drag and drop: taking a
// window (or a tab page) out, the drop kind under the pointer, and applying the drop
// to the controller's splitter tree, or putting the window back.
#include "graphics/wlayoutmanager.h"

#include "graphics/splitter.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QFont>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace {
// Number of the first hint text. moveDrag adds the drop kind, so kind 3 shows text 192; the texts
// must stay in the order of the kinds.
constexpr int hintBase = 189;
// Least size in pixels that setSplitterSize gives to a pane standing alone in its splitter.
constexpr int minSize = 32;
constexpr char tabTextColour = -5;
constexpr int tabFont = -4;

// The dropped widget joins sp after held at the end position, else before it.
void addPair(QSplitter *sp, QWidget *held, QWidget *dropped, int where)
{
    // Any position other than endPosition counts as "before"; the callers pass 0 for that. Adding
    // held also takes it out of the splitter it stood in, so callers read its old sizes first.
    const bool last = where == WlayoutManager::endPosition;
    sp->addWidget(last ? held : dropped);
    sp->addWidget(last ? dropped : held);
}

R4winClass *windowOf(R4prog *prog, const QWidget *w)
{
    if (!prog || !w)
        return nullptr;
    for (R4winClass *win : prog->windows())
        if (win && win->widget.data() == w)
            return win;
    return nullptr;
}
} // namespace

bool WlayoutManager::ownsSplitter(QSplitter *sp) const
{
    // False for a null splitter, without a root, and for a splitter outside the root's tree.
    // Callers ask this before they change or delete a holder.
    QSplitter *r = root();
    return sp && r && (sp == r || r->isAncestorOf(sp));
}

// Detaches w and prunes the splitters this leaves empty. With root > LV1 > LH2 > w and no other
// windows, LH2 goes first, which empties LV1, which goes too, and the root stays. A null w only
// prunes.
void WlayoutManager::takeOut(QWidget *w, QSplitter *holder)
{
    if (w)
        w->setParent(nullptr);
    // an emptied nested splitter goes; the root stays, even empty, so that the
    // controller never holds a deleted one
    QSplitter *sp = holder;
    while (sp && sp != root() && sp->count() == 0 && ownsSplitter(sp)) {
        // The parent has to be read before the delete, which also lowers the parent's count for
        // the next round of the loop.
        auto *up = qobject_cast<QSplitter *>(sp->parentWidget());
        delete sp;
        sp = up;
    }
}

void WlayoutManager::startDrag()
{
    int index = -1;
    const WidgetInfo part = findWidget(pointer, index);
    QWidget *w = part.widget.data();
    if (!w)
        return;
    mode = 2;
    setCursor(Qt::ClosedHandCursor);
    // Keeps the place as it was before the removal: splitter, index, sizes and tab are what
    // putBack works from.
    dragged = part;
    // the picture is taken in place, where the window is laid out and shown
    QPixmap shot(w->size().expandedTo(QSize(1, 1)));
    // A new pixmap has undefined content, so parts the window does not paint would show garbage.
    // The size is at least 1 x 1 because a null pixmap cannot be painted on.
    shot.fill(Qt::transparent);
    w->render(&shot);
    QRect picture = part.rect;
    if (part.tab >= 0 && part.tabWidget) {
        // one page leaves its tab widget and takes the tab widget's size
        QTabWidget *tabs = part.tabWidget.data();
        picture = tabs->geometry();
        tabs->removeTab(part.tab);
        // removeTab leaves the page a child of the tab widget's inner stack; without this the
        // delete below would destroy the window too.
        w->setParent(nullptr);
        w->setGeometry(tabs->geometry());
        if (R4winClass *win = windowOf(program, w))
            win->tabWidget.clear();
        if (tabs->count() == 0) {
            delete tabs;
            dragged.tabWidget.clear();
            // The window has already left, so this call only prunes the splitter that held the
            // deleted tab widget.
            takeOut(nullptr, part.splitter.data());
        }
    } else {
        takeOut(w, part.splitter.data());
    }
    rebuild();
    picture.moveTo(0, 0);
    dragImage = shot;
    // The picture follows the pointer at half size: a window of 800 x 600 is drawn as 400 x 300.
    dragImageRect = QRect(0, 0, picture.width() / 2, picture.height() / 2);
}

void WlayoutManager::moveDrag()
{
    target = QRect();
    int index = -1;
    hovered = findWidget(pointer, index);
    // no window under the pointer: only the edge squares can take it
    selection = hovered.widget ? hovered.rect : QRect();
    // With an empty selection only the edges can give a drop. Kind and target come from the same
    // call, so they always belong together.
    const WlayoutDrop d = wlayoutDropAt(selection, edges, size(), s, pointer);
    dropKind = d.kind;
    target = d.target;
    zoneGrid = hovered.widget ? wlayoutZoneGrid(selection) : QPainterPath();
    hintText = shortText(hintBase + dropKind);
    update();
}

// Ends a press, with or without a drag. Let go outside the editor, the window goes back to its old
// place; inside, the drop is applied, and if that fails the window goes back as well. The reset at
// the end runs in all cases.
void WlayoutManager::release(QPoint at)
{
    pressed = false;
    bool dragging = mode == 2;
    if (dragging && !rect().contains(at)) {
        putBack();
        if (QSplitter *r = root())
            r->update();
        mode = 1;
        dropKind = dropNone;
        pointer = QPoint(0, 0);
        rebuild();
        selection = QRect();
        update();
        // The window is already back, so the insertion below must be skipped.
        dragging = false;
    }
    if (dragging) {
        bool inserted = false;
        if (dropKind != dropNone) {
            busy = true;
            inserted = insertWinfo();
            if (program)
                program->splitterCheck(program->getTopSplitter(), nullptr);
            busy = false;
            mode = 1;
            rebuild();
            if (inserted) {
                ok->show();
                tool->adjustSize();
                changed = true;
            }
        }
        // Reached both for a drop on no valid place and for an insertion that returned false.
        if (!inserted)
            putBack();
    }
    dragged = WidgetInfo();
    dragImage = QPixmap();
    zoneGrid = QPainterPath();
    target = QRect();
    setCursor(Qt::PointingHandCursor);
    mode = 1;
    dropKind = dropNone;
    rebuild();
    setMask(region);
    hover();
    update();
}

void WlayoutManager::putBack()
{
    QWidget *w = dragged.widget.data();
    if (!w)
        return;
    QSplitter *sp = dragged.splitter.data();
    QTabWidget *tabs = dragged.tabWidget.data();
    // The tab widget must still be alive and still stand in the noted splitter. A page that was
    // the only one has lost its tab widget in startDrag and returns as a plain pane through the
    // next branch.
    if (dragged.tab >= 0 && tabs && ownsSplitter(sp) && sp->indexOf(tabs) >= 0) {
        // a page goes back into its tab widget
        addTab(std::min(dragged.tab, tabs->count()), tabs, w);
    } else if (ownsSplitter(sp)) {
        // The index is limited to the present count, so a noted index of 3 in a splitter with 2
        // panes appends. The sizes follow after the insertion, because inserting a pane
        // redistributes the space.
        sp->insertWidget(std::min(dragged.index, sp->count()), w);
        w->show();
        sp->setSizes(dragged.sizes);
    } else if (QSplitter *r = root()) {
        // its splitter went when the window left it: the window is never lost
        r->addWidget(w);
        w->show();
    }
    // Marks the window as placed; a second call returns at once.
    dragged.widget.clear();
}

// ---- applying a drop

bool WlayoutManager::insertWinfo()
{
    // A false return from this method means that the tree was not touched, so release can still
    // put the window back by the noted place.
    QWidget *w = dragged.widget.data();
    if (!w)
        return false;
    switch (dropKind) {
    // The four edge drops go around the whole arrangement and need no window under the pointer.
    case dropTopEdge: insertAussenSplitter(Qt::Vertical, 0); break;
    case dropBottomEdge: insertAussenSplitter(Qt::Vertical, endPosition); break;
    case dropLeftEdge: insertAussenSplitter(Qt::Horizontal, 0); break;
    case dropRightEdge: insertAussenSplitter(Qt::Horizontal, endPosition); break;
    default: {
        QSplitter *sp = hovered.splitter.data();
        if (!hovered.widget || !sp)
            return false;
        const int b = hovered.index;
        const bool vertical = sp->orientation() == Qt::Vertical;
        switch (dropKind) {
        case dropAbove:
        case dropBelow:
        case dropLeft:
        case dropRight: {
            // True when the drop direction runs along the splitter. In a vertical one, above and
            // below only add a pane, while left and right need a nested horizontal splitter; in a
            // horizontal one it is the other way round.
            const bool along = (dropKind == dropAbove || dropKind == dropBelow) == vertical;
            const bool after = dropKind == dropBelow || dropKind == dropRight;
            const Qt::Orientation o = dropKind == dropAbove || dropKind == dropBelow ? Qt::Vertical : Qt::Horizontal;
            if (along) {
                sp->insertWidget(after ? b + 1 : b, w);
                w->show();
                // The new pane halves the space with the hovered window. Below pane 1 it gets
                // index 2 and shares with 1; above pane 1 it takes index 1, pushes the hovered
                // window to 2 and shares with that.
                setSplitterSize(sp, after ? b + 1 : b, !after);
            } else {
                insertSplitter(o, hovered, after ? endPosition : 0);
            }
            break;
        }
        case dropTab:
            if (hovered.tabWidget && hovered.tab < 0)
                addTab(endPosition, hovered.tabWidget.data(), w);
            else
                createTab(hovered);
            break;
        default:
            return false;
        }
        break;
    }
    }
    // a page shows again outside a tab widget; inside one its tab decides
    if (!qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        w->show();
    return true;
}

// Gives the pane at index and its neighbour, the next one if after is set, else the previous one,
// their mean size: 300 and 100 become 200 each. Other panes keep their sizes, and an index without
// such a neighbour changes nothing.
void WlayoutManager::setSplitterSize(QSplitter *splitter, int index, bool after)
{
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2) {
        if (!sizes.isEmpty()) {
            sizes[0] = std::max(sizes.at(0), minSize);
            splitter->setSizes(sizes);
        }
        return;
    }
    const int other = after ? index + 1 : index - 1;
    if (index < 0 || index >= sizes.size() || other < 0 || other >= sizes.size())
        return;
    const int mean = (sizes.at(index) + sizes.at(other)) / 2;
    sizes[index] = mean;
    sizes[other] = mean;
    splitter->setSizes(sizes);
}

Splitter *WlayoutManager::newSplitter(Qt::Orientation o)
{
    // Splitters and the tab widgets of createTab draw their numbers from the same function; the
    // prefix LV, LH or TB tells the kinds apart, as in LV3.
    const quint8 n = nextContainerNumber(program, top());
    const QString name = (o == Qt::Vertical ? QStringLiteral("LV") : QStringLiteral("LH")) + QString::number(n);
    auto *sp = new Splitter(program, o, name, top());
    connect(sp, &QSplitter::splitterMoved, this, &WlayoutManager::onSplitterMoved);
    return sp;
}

void WlayoutManager::insertSplitter(Qt::Orientation o, const WidgetInfo &at, int where)
{
    QSplitter *old = at.splitter.data();
    QWidget *hw = at.widget.data();
    QWidget *w = dragged.widget.data();
    if (!old || !hw || !w)
        return;
    // Sizes and place must be read before addPair, which moves the hovered window out of the old
    // splitter.
    const QList<int> oldSizes = old->sizes();
    const QSize place = hw->size();
    Splitter *sp = newSplitter(o);
    addPair(sp, hw, w, where);
    // The hovered window has left, so its index is free and the pair takes exactly its place. The
    // old splitter has its former number of panes again, and oldSizes fits: {200, 400, 200} stays
    // so.
    old->insertWidget(at.index, sp);
    sp->show();
    hw->show();
    w->show();
    // the pair shares the hovered window's place; its neighbours keep theirs
    const int extent = o == Qt::Vertical ? place.height() : place.width();
    sp->setSizes({extent / 2, extent / 2});
    old->setSizes(oldSizes);
    // Evens out the sizes the splitter really gave, which can differ from the halves asked for.
    setSplitterSize(sp, 0, true);
}

void WlayoutManager::createTab(const WidgetInfo &at)
{
    QSplitter *sp = at.splitter.data();
    QWidget *hw = at.widget.data();
    QWidget *w = dragged.widget.data();
    if (!sp || !hw || !w)
        return;
    auto *tabs = new QTabWidget(top());
    tabs->setUsesScrollButtons(true);
    tabs->setMovable(true);
    tabs->setObjectName(QStringLiteral("TB") + QString::number(nextContainerNumber(program, top())));
    if (program) {
        if (QFont *f = program->getFont(tabFont))
            tabs->setFont(*f);
        // a click on a tab reports its window, as on the tab widgets the server arranged
        connect(tabs, &QTabWidget::tabBarClicked, program.data(), &R4prog::onTabBarClicked);
    }
    // Read before addTab takes the hovered window out of the splitter, as in insertSplitter.
    const QSize place = hw->size();
    const QList<int> sizes = sp->sizes();
    // The hovered window becomes the first page and the dropped one the second.
    addTab(0, tabs, hw);
    addTab(endPosition, tabs, w);
    tabs->resize(place);
    sp->insertWidget(at.index, tabs);
    tabs->show();
    sp->setSizes(sizes);
    if (auto *holder = qobject_cast<Splitter *>(sp->parentWidget())) {
        QList<int> outer = holder->sizes();
        const int i = holder->indexOf(sp);
        if (i >= 0 && i < outer.size()) {
            // The splitter may have been empty for a moment, so its own pane in the outer splitter
            // is set again, measured along the outer one: a place of 400 x 300 gives 400 in a
            // horizontal holder and 300 in a vertical one.
            outer[i] = holder->orientation() == Qt::Horizontal ? place.width() : place.height();
            holder->setSizes(outer);
        }
    }
}

void WlayoutManager::addTab(int index, QTabWidget *tabs, QWidget *w)
{
    if (!tabs || !w)
        return;
    R4winClass *win = windowOf(program, w);
    const bool hasRecord = win && win->record;
    // A window with a record brings title and tool tip from there; any other widget gets its
    // window title and an empty tip.
    const QString title = hasRecord ? win->record->part.title : w->windowTitle();
    const int i = index == endPosition ? tabs->addTab(w, title) : tabs->insertTab(index, w, title);
    tabs->setTabToolTip(i, hasRecord ? win->record->part.tip : QString());
    if (program)
        tabs->tabBar()->setTabTextColor(i, program->getModCol(tabTextColour));
    // Lets the window find its tab widget; startDrag clears this when the page is taken out.
    if (win)
        win->tabWidget = tabs;
}

void WlayoutManager::insertAussenSplitter(Qt::Orientation o, int where)
{
    QSplitter *old = root();
    QWidget *w = dragged.widget.data();
    if (!old || !w || !program)
        return;
    if (old->count() == 0) {
        // the only window of the program left the root: nothing to stand beside
        old->addWidget(w);
        w->show();
        return;
    }
    Splitter *sp = newSplitter(o);
    // Must come before addPair, which makes the old root a child of the new splitter; its parent
    // would then be the new splitter itself.
    sp->setParent(old->parentWidget());
    sp->resize(size());
    addPair(sp, old, w, where);
    // The controller has to know the new root before release passes getTopSplitter() to
    // splitterCheck.
    program->topSplitter = sp;
    program->topSplitterWidget = sp;
    if (top())
        sp->setGeometry(top()->contentsRect());
    sp->show();
    old->show();
    w->show();
    const int extent = o == Qt::Vertical ? height() : width();
    const int quarter = extent / 4;
    // The dropped window gets a quarter and the old arrangement the rest, including what the
    // division loses: 1003 pixels give 250 and 753.
    sp->setSizes(where == endPosition ? QList<int>{extent - quarter, quarter} : QList<int>{quarter, extent - quarter});
    // A widget newly given to a parent is stacked above its siblings, so the editor is brought to
    // the front again.
    raise();
}
