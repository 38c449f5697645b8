// splitterhandle.cpp: folding and unfolding by the handle's symbol, its mouse, touch
// and hover handling, and its context menu.
#include "graphics/splitter.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "graphics/splittersel.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTouchEvent>
#include <cstdlib>
#include <memory>

namespace {
// Lets a handle fold the pane beside it and open it again, on top of ordinary dragging. A left
// click on the symbol goes from mouseReleaseEvent to foldSplitterWidget, which computes the new
// position, records size share, folded flag and direction, and only then moves the handle. A drag
// that pulls the folded side open clears the same flag in mouseMoveEvent. Changes mark the
// program's arrangement, which event() has the program save once pointer or finger leaves. A
// folded tab widget is held at a fixed extent of 0, which must be lifted before it can grow.
constexpr int menuText = 866;
} // namespace

// ---- measures along the splitter's axis

int SplitterHandle::extent(const QWidget *w) const { return w ? (vertical ? w->height() : w->width()) : 0; }

int SplitterHandle::minExtent(const QWidget *w) const
{
    return w ? (vertical ? w->minimumHeight() : w->minimumWidth()) : 0;
}

QSize SplitterHandle::sizeHint() const
{
    // Qt's own pointer: set when the handle is made, before init takes it
    const QSplitter *s = QSplitterHandle::splitter();
    const int width = s ? s->handleWidth() : 0;
    // foldSym doubles this height for the symbol's length, so a change here also moves the
    // clickable zone: a hint of 4 gives a length of 8 and, with one symbol, a zone 24 long.
    return QSize(width, width).expandedTo(QApplication::globalStrut());
}

int SplitterHandle::position() const { return vertical ? pos().y() : pos().x(); }

// Ignores null and anything but a tab widget. Both limits are set because setFixedExtent pins
// both; this is what releases a folded tab.
void SplitterHandle::setTabLimits(QWidget *w, int maxExtent) const
{
    auto *tab = qobject_cast<QTabWidget *>(w);
    if (!tab)
        return;
    const QSize bar = tab->tabBar()->minimumSizeHint();
    if (vertical) {
        tab->setMinimumHeight(bar.height());
        tab->setMaximumHeight(maxExtent);
    } else {
        tab->setMinimumWidth(bar.width());
        tab->setMaximumWidth(maxExtent);
    }
}

void SplitterHandle::setFixedExtent(QWidget *w, int e) const
{
    if (vertical)
        w->setFixedHeight(e);
    else
        w->setFixedWidth(e);
}

int SplitterHandle::topLevelExtent() const
{
    QWidget *main = program ? program->getMainWidget() : nullptr;
    const QWidget *top = main ? main->window() : window();
    return extent(top);
}

// While this is true, event() neither marks the arrangement as changed nor has it saved.
bool SplitterHandle::editorOpen() const { return program && program->isWlayoutManagerOpen(); }

void SplitterHandle::setArrangementChanged()
{
    if (program)
        program->layoutChanged = true;
}

// ---- folding

QWidget *SplitterHandle::getPreWidget() const
{
    if (!splitter)
        return nullptr;
    const int index = splitter->indexOf(const_cast<SplitterHandle *>(this));
    // Index 0 is the handle Qt keeps hidden before the first widget, and -1 means the splitter
    // does not know this handle; neither has a predecessor.
    if (index <= 0)
        return nullptr;
    QWidget *pre = splitter->widget(index - 1);
    if (!pre)
        DwoPrt::write(QStringLiteral("Pre-SplitterWidget is empty, cannot resize an Empty SplitterWidget, ABORT"),
                      'F');
    return pre;
}

void SplitterHandle::foldSplitterWidget()
{
    if (!symbolShown() || !splitter)
        return;
    QWidget *next = getSplitterWidget();
    if (!next) {
        DwoPrt::write(QStringLiteral("SplitterWidget is empty, cannot resize an Empty SplitterWidget, ABORT"), 'F');
        return;
    }
    const int s = extent(splitter);
    // a hidden or not yet laid out splitter has no extent to take a factor of
    if (s <= 0)
        return;
    QWidget *pre = getPreWidget();
    const int preExtent = extent(pre);
    const int preMin = minExtent(pre);
    const int e = extent(next);
    const int m = minExtent(next);
    QTabWidget *tab = qobject_cast<QTabWidget *>(next);
    const bool towardsPrevious = stateFlags & foldPrevious;
    const int p = position();

    int d = 0;
    double factor = sizeFactor;
    enum class TabChange { None, Limits, Fold } tabChange = TabChange::None;
    if (getIsFolded()) {
        // The size is kept as a share of the splitter, so it follows a resize: 0.25 gives 250 at
        // an extent of 1000 and 200 at 800.
        d = int(s * sizeFactor);
        if (towardsPrevious) {
            // The preceding widget still has its minimum, so only the rest is travelled. With a
            // share of 250 and a minimum of 40, d becomes -210, the negation below makes it 210,
            // and 40 + 210 is 250 again.
            if ((vertical && foldDirection == 2) || (!vertical && foldDirection == 4))
                d = preMin - d;
        } else if (tab) {
            tabChange = TabChange::Limits;
        }
        // The following widget grows when the handle moves back, hence the negative step.
        d = -d;
    } else {
        factor = double(e) / s;
        // Folding uses up the room above the minimum: a pane of 300 with a minimum of 50 sends the
        // handle 250 forward.
        d = e - m;
        if (towardsPrevious) {
            // a vertical splitter folds its preceding widget only in direction 1
            if (!vertical || foldDirection == 1) {
                factor = double(preExtent) / s;
                d = -preExtent;
            }
        } else if (tab) {
            // A tab widget already at its minimum would give no step and end at the return below;
            // its minimum is taken instead, as the fixed extent of 0 lets it shrink further.
            if (d == 0)
                d = m;
            tabChange = TabChange::Fold;
        }
    }
    const int newPos = p + d;
    if (newPos == p)
        return;

    // Up to here only locals were changed, so a click that cannot move the handle leaves factor,
    // flag and direction untouched.
    sizeFactor = factor;
    if (tabChange == TabChange::Limits)
        setTabLimits(tab, s);
    else if (tabChange == TabChange::Fold)
        setFixedExtent(tab, 0);
    setArrangementChanged();
    // Toggled before the direction is chosen, as the default case reads the new state.
    stateFlags ^= folded;
    switch (foldDirection) {
    case 1: foldDirection = 2; break;
    case 2: foldDirection = 1; break;
    case 3: foldDirection = 4; break;
    case 4: foldDirection = 3; break;
    default: {
        // the direction the next click will go, from the state just reached
        const bool nowFolded = getIsFolded();
        // Agrees with the tests above: just folded towards the preceding widget gives 2 or 4,
        // which the unfold branch looks for, and just unfolded gives 1 or 3.
        const bool up = nowFolded != towardsPrevious;   // 1 (or 3) when true
        foldDirection = vertical ? (up ? 1 : 2) : (up ? 3 : 4);
        break;
    }
    }
    // Last of the changes, because moving a hovered handle brings a Move event that saves the
    // state; by now it is complete. The save below also covers a handle that is not hovered.
    moveSplitter(newPos);
    splitterSave();
}

// ---- menu

void SplitterHandle::showContextMenu(QPoint at)
{
    // only the entry that switches a switched-off symbol on again
    if (!(stateFlags & symbolOff))
        return;
    // At most one menu is kept. One that was closed has deleted itself and left the QPointer null,
    // so this does nothing then.
    delete contextMenu.data();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QIcon *icon = nullptr;
    if (program) {
        R4IconParms parms;
        parms.name = QStringLiteral("showstandard");
        icon = program->getIcon(&parms);
    }
    const QString text = baseData.ptxDwo ? baseData.ptxDwo->getLtx(menuText, 1) : QString();
    QAction *action = icon ? menu->addAction(*icon, text) : menu->addAction(text);
    connect(action, &QAction::triggered, this, [this] {
        // symbolShown asks for both the option and the cleared flag, so both are set.
        setShowFoldSym(true);
        stateFlags &= quint8(~symbolOff);
        setArrangementChanged();
        update();
    });
    contextMenu = menu;
    // not exec(): the handle's events go on while the menu is open
    menu->popup(mapToGlobal(at));
}

QMenu *SplitterHandle::getContextMenu() const { return contextMenu; }

// ---- mouse

void SplitterHandle::mousePressEvent(QMouseEvent *e)
{
    pressPos = e->localPos().toPoint();
    QSplitterHandle::mousePressEvent(e);
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() != Qt::NoButton) {
        const bool towardsPrevious = stateFlags & foldPrevious;
        if (towardsPrevious)
            foldDirection = vertical ? 1 : 3;
        // Positive when the handle is pulled back, which opens the following widget: pressed at 3
        // and now at -5 gives 8. For the preceding widget the sign is turned round.
        int d = vertical ? pressPos.y() - e->pos().y() : pressPos.x() - e->pos().x();
        if (towardsPrevious)
            d = -d;
        if (d > 0) {
            stateFlags &= quint8(~folded);
            // Must come before the base class moves the handle, or a tab folded to a fixed 0 could
            // not grow with the drag.
            setTabLimits(getSplitterWidget(), topLevelExtent());
        }
    }
    QSplitterHandle::mouseMoveEvent(e);
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint at = e->pos();
    const bool on = getIsInFoldSym(at);
    // Both axes are added up: 15 across and 10 down is 25 and still a click, 16 and 10 is not.
    const QPoint travel = at - pressPos;
    // a drag, however it ended, is no click
    if (std::abs(travel.x()) + std::abs(travel.y()) > clickTravel)
        return;
    if (e->button() == Qt::RightButton) {
        if (on) {
            SplitterSel *sel = getPanel();
            sel->move(mapToGlobal(at));
            sel->show();
        } else {
            // With the symbol switched off its zone is empty, so a right click anywhere on the
            // handle ends here and can bring it back.
            showContextMenu(at);
        }
    } else if (e->button() == Qt::LeftButton && on) {
        foldSplitterWidget();
    }
    QSplitterHandle::mouseReleaseEvent(e);
}

// ---- events

void SplitterHandle::fromTouch(QEvent *e)
{
    QMouseEvent *mouse = nullptr;
    QHelpEvent *help = nullptr;
    Conv::touch2Mouse(static_cast<QTouchEvent *>(e), &mouse, &help);
    // The events made for this touch are owned here and freed on return.
    std::unique_ptr<QMouseEvent> m(mouse);
    std::unique_ptr<QHelpEvent> h(help);
    if (!m)
        return;
    // the drag of the base class, without the symbol's clicks
    switch (m->type()) {
    case QEvent::MouseButtonPress:
        QSplitterHandle::mousePressEvent(m.get());
        break;
    case QEvent::MouseMove:
        QSplitterHandle::mouseMoveEvent(m.get());
        break;
    case QEvent::MouseButtonRelease:
        QSplitterHandle::mouseReleaseEvent(m.get());
        break;
    default:
        break;
    }
}

bool SplitterHandle::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (!editorOpen() && program && program->layoutChanged)
            program->splitterSave();
        hovered = false;
        update();
        return QSplitterHandle::event(e);
    case QEvent::Move:
        // Hovering tells a move by the user from one made by a layout, which must not be saved as
        // a change.
        if (!editorOpen() && hovered) {
            setArrangementChanged();
            splitterSave();
        }
        return QSplitterHandle::event(e);
    case QEvent::Show:
        followingWidget = getSplitterWidget();
        if (qobject_cast<QTabWidget *>(followingWidget.data())) {
            // splitterRestore reads the state without moving anything, so a tab saved as folded is
            // collapsed here, as the handle appears.
            if (getIsFolded()) {
                setFixedExtent(followingWidget, 0);
                moveSplitter(0);
            } else {
                setTabLimits(followingWidget, topLevelExtent());
            }
        }
        hovered = false;
        update();
        return QSplitterHandle::event(e);
    case QEvent::WindowActivate:
        hovered = false;
        update();
        return QSplitterHandle::event(e);
    case QEvent::WindowDeactivate:
        hovered = false;
        return QSplitterHandle::event(e);
    case QEvent::ToolTip:
        // Ends the event here, so no tool tip appears over the handle.
        return true;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (symbolShown()) {
            onSymbol = getIsInFoldSym(static_cast<QHoverEvent *>(e)->pos());
            if (vertical)
                setCursor(onSymbol ? sizeVerCursor : QCursor(Qt::SplitVCursor));
            else
                setCursor(onSymbol ? sizeHorCursor : QCursor(Qt::SplitHCursor));
        }
        if (!hovered) {
            hovered = true;
            update();
        }
        return QSplitterHandle::event(e);
    case QEvent::Enter:
        if (!hovered) {
            hovered = true;
            update();
        }
        return QSplitterHandle::event(e);
    case QEvent::TouchBegin:
        if (!hovered) {
            hovered = true;
            update();
        }
        Conv::touchArt = 1;
        Conv::touchDone = 0;
        Conv::touchTimer.restart();
        fromTouch(e);
        // Qt delivers the later updates and the end of a touch only to a widget that accepted its
        // beginning.
        e->accept();
        return true;
    case QEvent::TouchUpdate:
        Conv::touchArt = 4;
        // a finger resting on the handle trembles: only moves after a pause count
        if (Conv::touchTimer.isValid() && Conv::touchTimer.elapsed() < touchSettleMs) {
            e->accept();
            return true;
        }
        fromTouch(e);
        if (!editorOpen())
            setArrangementChanged();
        // Dropped moves do not restart the clock, so a steady stream still gets through: counted
        // from 0 ms, moves at 10 and 20 are dropped and one at 30 is carried out.
        Conv::touchTimer.restart();
        e->accept();
        return true;
    case QEvent::TouchEnd:
        hovered = false;
        update();
        if (!editorOpen() && program && program->layoutChanged)
            program->splitterSave();
        fromTouch(e);
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        e->accept();
        return true;
    default:
        return QSplitterHandle::event(e);
    }
}
