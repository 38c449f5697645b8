// glayout.cpp: life cycle of a layout widget, tab pages, events and the command element.
#include "graphics/glayout.h"

#include <QPointer>

#include "core/basedata.h"
#include "core/conv.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcwclasses.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/recordio.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

const char *Glayout::typeCodeOf(int type)
{
    static const char *const codes[Laytyp::Count] = {"NUL", "HOR", "HOZ", "VER", "VEZ", "ABS", "LIH", "LIV",
                                                      "FREI", "TBH", "TBV", "TBN", "TBE", "GRI", "GRA"};
    return type >= 0 && type < Laytyp::Count ? codes[type] : nullptr;
}

Glayout::Glayout(KcglayoutClass *rec, Glayout *parent, R4prog *prog, R4winClass *win, QWidget *parentWidget)
    : QWidget(parentWidget, Qt::WindowFlags())
{
    eventTimer = new QTimer();
    clockTimer = new QTimer();
    baseData = &::baseData;
    program = prog;
    programAlive = prog;
    conv = prog ? prog->getConv() : nullptr;
    gdraw = prog ? prog->getGdraw() : nullptr;
    touchIndicator = ::baseData.touch;
    alwaysShowScroll = ::baseData.layoutSettings.scrollAlways ? 1 : 0;
    record = rec;
    parentLayout = parent;
    nestLevel = parent ? parent->nestLevel + 1 : 1;
    topLayout = parent ? parent->topLayout : this;
    window = win;
    ownerWidget = parentWidget;
    layoutNumber = rec ? qint32(rec->evnr) : 0;

    if (const char *code = rec ? typeCodeOf(rec->laytyp) : nullptr) {
        typeCode = QString::fromLatin1(code);
        setObjectName(QStringLiteral("GLAYOUT_") + typeCode + QString::number(layoutNumber));
    }

    minWidth = 32;
    minHeight = 32;
    QWidget *main = prog ? prog->getMainWidget() : nullptr;
    if (main) {
        availWidth = main->contentsRect().width();
        availHeight = main->contentsRect().height();
    } else {
        availWidth = 32;
        availHeight = 32;
    }

    setMinimumSize(32, 32);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    // The roles every widget of the client resolves to (no widget above a layout names
    // one), named here: a widget without its own walks up its ancestors for them each
    // time it is painted, the depth of the nest for every layout of it.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);

    if (rec && (rec->titleState & 0x20))
        hiddenByDefault = 1;
}

Glayout::~Glayout()
{
    // a connection working on this layout finishes first; none works on it afterwards
    endLife();
    if (clockTimer->isActive()) {
        disconnect(clockTimer, &QTimer::timeout, this, &Glayout::onGuhrTimeout);
        clockTimer->stop();
    }
    if (eventTimer->isActive()) {
        disconnect(eventTimer, &QTimer::timeout, this, &Glayout::onEventTimer);
        eventTimer->stop();
    }
    delete clockTimer;
    delete eventTimer;
    // the nested layouts go one by one, deepest first, not through the widgets' own
    // recursive teardown, whose depth would follow the server's nesting
    deleteNested(nullptr);
    delete cellWidths;
    delete cellHeights;
    dropScrollArea();
    delete cursorRecord;
    delete[] listWidths;
    delete titleSymbol;
    // whoever deletes this widget (the controller, or Qt with the parent), no window
    // list, tool bar or connection keeps it
    if (programAlive)
        program->forgetLayout(this, holderLetGo ? nullptr : this, window);

    // The child widgets go before the objects: a widget in a nested layout may stand for
    // an object of ours and reads its record while it goes. A child may take a sibling
    // with it, hence the guarded list.
    QList<QPointer<QWidget>> kids;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kids.append(w);
    for (const QPointer<QWidget> &w : qAsConst(kids))
        delete w.data();

    // What deleteAll did not take down yet: the objects and the cells.
    QMutexLocker lock(&mutex);
    for (Gobj *obj : qAsConst(objects))
        delete obj;
    objects.clear();
    spacers.clear();
    for (GlayoutCell *cell : qAsConst(cells)) {
        for (Gobj *obj : qAsConst(cell->objects))
            delete obj;
        delete cell;
    }
    cells.clear();
}

QSize Glayout::sizeHint() const
{
    return QSize(int(extentWidth), int(extentHeight));
}

QList<Gobj *> Glayout::objectsCopy() const
{
    QMutexLocker lock(&mutex);
    return objects;
}

QList<Gobj *> Glayout::cellObjectsCopy(int cell) const
{
    QMutexLocker lock(&mutex);
    return cell >= 0 && cell < cells.size() ? cells.at(cell)->objects : QList<Gobj *>();
}

// --- tearing down

void Glayout::deleteAll(bool deleteSelf, QList<Glayout *> *layouts, bool fromParent)
{
    if (deleteSelf) {
        Glayout *container = parentLayout;
        if (container && container->layoutType() == Laytyp::TBH) {
            const int at = container->tabs.indexOf(this);
            if (at >= 0) {
                container->tabs.removeAt(at);
                if (activeTab) {
                    // the page at the same place takes over, or the one before the last
                    const int next = at < container->tabs.size() ? at : container->tabs.size() - 1;
                    if (next >= 0)
                        container->setTabAktiv(container->tabs.at(next));
                } else {
                    container->update();
                }
            }
        }
    }
    needsLayout = 1;
    needsInit = 1;
    tabs.clear();

    // The nested layouts first, deepest first; then this layout's own objects. The time
    // follows the number of layouts and objects, the call depth stays flat.
    deleteNested(layouts);
    deleteOwnObjects(layouts);
    if (deleteSelf) {
        // Nothing nested is left; the caller deletes it where it stands. Given a parent of
        // none first, Qt walked the whole focus chain of the window it left, each widget
        // up through its ancestors: with deep windows open, nearly all the time a batch
        // of closes took.
        setUpdatesEnabled(false);
        hide();
    }

    if (layouts && !layouts->isEmpty())
        layouts->first()->passState = 0;

    if (deleteSelf) {
        if (fromParent && parentLayout) {
            QMutexLocker lock(&parentLayout->mutex);
            for (int i = 0; i < parentLayout->objects.size(); ++i) {
                if (parentLayout->objects.at(i)->element == this) {
                    parentLayout->objects.removeAt(i);
                    break;
                }
            }
            parentLayout->fieldIndexStale = true;
        }
        if (layouts)
            layouts->removeAll(this);
    }
}

void Glayout::deleteOwnObjects(QList<Glayout *> *layouts)
{
    // Take the lists under the mutex; what they held is deleted outside it, since a
    // nested layout locks its own.
    QList<Gobj *> gone;
    QList<GlayoutCell *> goneCells;
    {
        QMutexLocker lock(&mutex);
        gone = objects;
        objects.clear();
        spacers.clear();
        goneCells = cells;
        cells.clear();
        fieldIndex.clear();
        fieldIndexStale = true;
    }
    for (int i = gone.size() - 1; i >= 0; --i)
        deleteObject(gone.at(i), layouts);
    for (GlayoutCell *cell : qAsConst(goneCells)) {
        for (Gobj *obj : qAsConst(cell->objects))
            deleteObject(obj, layouts);
        delete cell;
    }
}

void Glayout::deleteNested(QList<Glayout *> *layouts)
{
    // Every layout below this one, breadth first: a layout stands before those it holds.
    struct Nest {
        Glayout *holder;
        Gobj *object;    // the holder's entry for it
        Glayout *layout;
        int holderAt;    // the holder's entry, -1 for this layout
    };
    QVector<Nest> order;
    QSet<const Glayout *> seen{this};
    auto collect = [&](Glayout *l, int at) {
        QMutexLocker lock(&l->mutex);
        auto take = [&](Gobj *o) {
            Glayout *sub = layoutOf(o);
            if (sub && !seen.contains(sub)) {
                seen.insert(sub);
                order.append({l, o, sub, at});
            }
        };
        for (Gobj *o : qAsConst(l->objects))
            take(o);
        for (const GlayoutCell *cell : qAsConst(l->cells))
            for (Gobj *o : qAsConst(cell->objects))
                take(o);
    };
    collect(this, -1);
    for (int i = 0; i < order.size(); ++i)
        collect(order[i].layout, i);
    if (order.isEmpty())
        return;
    QSet<Glayout *> gone;
    for (const Nest &n : qAsConst(order))
        gone.insert(n.layout);

    // The window's list lets go of the nest at once; each layout that goes looks for
    // itself in that list, which would otherwise still hold the whole nest.
    if (programAlive && window) {
        WinListLock lock(program);
        auto &list = window->layouts;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](GlayoutData *l) { return gone.contains(static_cast<Glayout *>(l)); }),
                   list.end());
    }

    // The nest goes from its deepest layouts up, each with no nested layout left below
    // it, and none changes its parent on the way: under the application's style sheet a
    // widget that changes its parent is styled anew with everything it holds, which made
    // the teardown of a deep nest cost the square of its depth (minutes at 3,000).
    // - the focus leaves the nest first (one walk);
    // - each layout this one holds directly is hidden (one walk down), so nothing below
    //   is shown any more and no layout that goes repaints or hides anything.
    //   Every widget above the nest that names a widget in it as the child with its
    //   focus (the window does, active or not) lets go of it, as a widget that goes
    //   does it itself when it still has its ancestors.
    auto inNest = [&](const QWidget *w) {
        for (const QWidget *p = w; p && p != this; p = p->parentWidget())
            if (gone.contains(qobject_cast<Glayout *>(const_cast<QWidget *>(p))))
                return true;
        return false;
    };
    if (QWidget *focus = QApplication::focusWidget(); focus && inNest(focus))
        focus->clearFocus();
    for (QWidget *above = this; above; above = above->parentWidget())
        if (QWidget *child = above->focusWidget(); child && inNest(child))
            child->clearFocus();
    for (const Nest &n : qAsConst(order))
        if (n.holder == this)
            n.layout->hide();
    // Guarded: a layout whose widget stands in another of the nest than its holder may
    // have gone with that one's own child widgets.
    QVector<QPointer<Glayout>> alive;
    alive.reserve(order.size());
    for (const Nest &n : qAsConst(order))
        alive.append(n.layout);
    // a holder comes before what it holds: from the end, what a layout holds has gone
    for (int i = order.size() - 1; i >= 0; --i) {
        const Nest &n = order.at(i);
        // the holder's entry stands for no layout any more (a holder that has gone took
        // its entries with it)
        const bool holderAlive = n.holderAt < 0 || alive.at(n.holderAt);
        if (holderAlive)
            n.object->element = nullptr;
        Glayout *sub = alive.at(i).data();
        if (!sub)
            continue;
        if (holderAlive)
            n.holder->removeEventFilter(sub);
        sub->needsLayout = 1;
        sub->needsInit = 1;
        sub->tabs.clear();
        sub->deleteOwnObjects(layouts);   // none of them stands for a layout any more
        sub->disconnect();
        // A widget that goes walks up to its window several times (focus, window,
        // effects, opaque regions): at the bottom of a deep nest each walk passes the
        // whole nest. Hidden, unpainted and without focus, it needs nothing of them any
        // more: it leaves its holder as an object only (the widget-level re-parenting
        // would style it anew) and goes on its own. Its scroll area goes first, the
        // usual way: it is a widget of the holder.
        if (sub->scrollArea)
            sub->dropScrollArea();
        static_cast<QObject *>(sub)->setParent(nullptr);
        // its holder's entry was cleared above, or went with its holder
        sub->holderLetGo = true;
        delete sub;
    }
    if (layouts) {
        layouts->erase(std::remove_if(layouts->begin(), layouts->end(),
                                      [&](Glayout *l) { return gone.contains(l); }),
                       layouts->end());
        if (!layouts->isEmpty())
            layouts->first()->passState = 0;
    }
}

void Glayout::deleteObject(Gobj *obj, QList<Glayout *> *layouts)
{
    if (!obj)
        return;
    if (obj->kind == GobjKind::Feld) {
        dropFieldEditor(obj);
    } else if (obj->kind == GobjKind::Knopf) {
        if (auto *w = qobject_cast<QWidget *>(obj->element)) {
            w->setParent(nullptr);
            delete w;
        }
        obj->element = nullptr;
    } else if (obj->kind == GobjKind::Layout) {
        if (auto *child = qobject_cast<Glayout *>(obj->element)) {
            child->deleteAll(true, layouts, false);
            if (layouts)
                layouts->removeAll(child);
            child->disconnect();
            removeEventFilter(child);
            child->setParent(nullptr);
            delete child;
        }
        obj->element = nullptr;
    }
    delete obj;
}

// --- tab pages

void Glayout::setTabAktiv(Glayout *page)
{
    Glayout *p = page;
    while (p && p->layoutType() != Laytyp::TBN)
        p = p->parentLayout;
    if (!p || !p->parentLayout)
        return;
    Glayout *container = p->parentLayout;
    kceeventTyp *ev = program ? program->getEevent(nullptr) : nullptr;
    if (ev) {
        ev->evnr = quint32(p->record ? p->record->posBlock.parevnr : 0);
        ev->evtyp = EvTyp::Layout;
        ev->evfkt = 40;
        ev->breite = conv ? conv->pix2mmH(extentWidth) : 0;
        ev->hoehe = conv ? conv->pix2mmV(extentHeight) : 0;
    }
    for (Glayout *tab : qAsConst(container->tabs)) {
        if (tab != p) {
            tab->activeTab = 0;
            tab->setVisible(false);
            continue;
        }
        if (tab->activeTab && !tab->isHidden()) {
            std::free(ev);   // shown already: nothing to tell
            return;
        }
        tab->activeTab = 1;
        tab->setVisible(true);
        if (ev) {
            ev->evsub = tab->layoutNumber;
            ev->objart = tab->layoutType();
            ev->laynr = tab->record ? tab->record->evnr : 0;
        }
    }
    container->update();
    sendEvent(ev);
}

void Glayout::sendEvent(kceeventTyp *ev)
{
    if (!ev)
        return;
    if (!program) {
        std::free(ev);
        return;
    }
    program->sendCmd(&ev->hdr, true, true);
}

// --- events

void Glayout::changeEvent(QEvent *e)
{
    // A layout looks as the program has it (its colours, fonts and frames) and sizes
    // itself from its records: a new style, which a window gets each time it moves into
    // another container under the application's style sheet, changes nothing of either.
    // Qt's own handling repaints the widget and asks its holder to lay out again: every
    // layout of a moved nest went on the list of widgets to repaint, and the next
    // repaint measured each one against all that lies above it, seconds with deep
    // windows open.
    if (e->type() == QEvent::StyleChange)
        return;
    QWidget::changeEvent(e);
}

bool Glayout::event(QEvent *e)
{
    switch (int(e->type())) {
    case QEvent::KeyPress:
        if (keyPress(static_cast<QKeyEvent *>(e)))
            return true;
        break;
    case QEvent::FocusOut:
        focusTab = -1;
        break;
    case QEvent::Resize:
        return true;
    case QEvent::Polish:
        // A layout paints itself in the program's colours and fonts, and no rule of the
        // client's style sheets names it. The style sheet's polish reads the style sheet
        // of every ancestor (a property read each): the depth of the nest for every
        // layout, seconds for a window of a thousand nested layouts.
        setAttribute(Qt::WA_WState_Polished);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        // A layout paints in the program's colours, the same in an active window as in
        // one that is not. Qt's own handling asks each widget for its palette and marks
        // it for repainting when the groups differ: three walks up to the window for
        // every layout, so a change of the active window cost the depth of every nest
        // times its size (seconds with deep windows open). Only the widgets below, which
        // may look different, are told, as Qt tells them.
        const QObjectList kids = children();
        for (QObject *o : kids) {
            if (!o->isWidgetType())
                continue;
            auto *w = static_cast<QWidget *>(o);
            if (w->isVisible() && !w->isWindow())
                QCoreApplication::sendEvent(w, e);
        }
        return true;
    }
    case QEvent::Wheel:
        if (scrollView()) {
            showScrollBars();
            if (cursorRecord && cursorMode == 2) {
                wheelInSelection(static_cast<QWheelEvent *>(e));
                e->accept();
            }
        }
        update();
        break;
    case QEvent::ToolTip: {
        auto *he = static_cast<QHelpEvent *>(e);
        if (he->pos() == QPoint(0, 0))
            QToolTip::showText(he->globalPos(), QString());
        else
            showToolTip(he);
        return true;
    }
    case QEvent::HoverMove:
        hoverMove(static_cast<QHoverEvent *>(e));
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touchInput(static_cast<QTouchEvent *>(e), Conv::touchTimer.isValid() ? Conv::touchTimer.elapsed() : -1,
                   Conv::zoomTimer.isValid() ? Conv::zoomTimer.elapsed() : -1);
        return true;
    case GlayoutEv::CmdElem: {
        auto *eo = static_cast<EventObject *>(e);
        if (eo->first) {
            // the record lies in the connection's receive buffer; its length says how much
            const auto *raw = static_cast<const uchar *>(eo->first);
            kcgcmdelemTyp cmd;
            copyRecord(cmd, raw, getU32le(raw));
            doCmdElem(cmd);
        }
        eo->handOff.release();
        return true;
    }
    case GlayoutEv::BarsHidden:
        if (program && program->isPaintingOn())
            update();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool Glayout::keyPress(QKeyEvent *e)
{
    if (layoutType() == Laytyp::TBH) {
        const int key = e->key();
        if (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (focusTab < 0)
                return false;
            if (focusTab < tabs.size())
                setTabAktiv(tabs.at(focusTab));
            return true;
        }
        return programKeyEvent(e);
    }
    if (program && program->keyEvnr > 0) {
        kceeventTyp *ev = program->getEevent(e);
        if (ev) {
            ev->evtyp = EvTyp::Knopf;
            ev->evnr = quint32(program->keyEvnr);
            sendEvent(ev);
        }
        return true;
    }
    if (cursorRecord && Conv::moveArt >= 4)
        return moveSelectionByKey(e);
    return false;
}

bool Glayout::moveSelectionByKey(QKeyEvent *e)
{
    int dx = 0;
    int dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    const SelEdges edges = selEdgesOf(Conv::moveArt);
    const bool left = edges.left;
    const bool right = edges.right;
    const bool top = edges.top;
    const bool bottom = edges.bottom;
    const QRect previous = selRect;
    bool changed = false;
    if (dx != 0) {
        if (left) {
            selRect.setLeft(selRect.left() + dx);
            changed = true;
        }
        if (right) {
            selRect.setRight(selRect.right() + dx);
            changed = true;
        }
    }
    if (dy != 0) {
        if (top) {
            selRect.setTop(selRect.top() + dy);
            changed = true;
        }
        if (bottom) {
            selRect.setBottom(selRect.bottom() + dy);
            changed = true;
        }
    }
    if (!changed)
        return false;
    updateSelRect(int(selAnchorX), previous);
    return true;
}

void Glayout::wheelInSelection(QWheelEvent *e)
{
    QScrollArea *view = scrollView();
    if (!view)
        return;
    const QScrollBar *bar = view->verticalScrollBar();
    const int v = bar->value();
    int step = getCellHeight();
    if (e->angleDelta().y() > 0)
        step = v == 0 ? 0 : -std::min(step, v);
    else if (v + step > bar->maximum())
        step = bar->maximum() - v;
    const QRect previous = selRect;
    if (Conv::moveArt == 4)
        selRect.translate(0, step);
    updateSelRect(int(std::lround(e->position().x())), previous);
}

void Glayout::hoverMove(QHoverEvent *e)
{
    const double x = e->posF().x();
    const double y = e->posF().y();
    inScrollHandleY = checkRelScrollY(x, y) ? 1 : 0;
    inScrollHandleX = checkRelScrollX(x, y) ? 1 : 0;
    if (inScrollHandleY || inScrollHandleX) {
        showScrollBars();
        setCursor(Qt::ClosedHandCursor);
        update();
    } else if (checkInTabTitle(x, y)) {
        setCursor(Qt::ClosedHandCursor);
    } else if (cursorRecord && cursorMode == 2) {
        setHoverCursor(e);
    } else {
        unsetCursor();
    }
}

bool Glayout::checkInTabTitle(double, double y) const
{
    if (y >= titleHeight || layoutType() != Laytyp::TBH)
        return false;
    const double room = parentLayout ? parentLayout->extentWidth : extentWidth;
    return tabStripWidth >= room;
}

bool Glayout::checkRelScrollY(double x, double y)
{
    QScrollArea *view = scrollView();
    if (!view || scrollBarsTakeRoom() || !conv || extentHeight <= 0)
        return false;
    const int m = view->verticalScrollBar()->maximum();
    if (m == 0)
        return false;
    const double c = conv->mm2pixH(1.0);
    const double h = view->viewport()->height();
    const double v = view->verticalScrollBar()->value();
    const double u = view->horizontalScrollBar()->value();
    double len = h * h / extentHeight;
    if (len < c)
        len = 2 * c;
    const double top = (h - len) * v / m + c / 2 + v;
    return y >= top && y <= top + len && x >= view->viewport()->width() - c / 2 + u - 10;
}

bool Glayout::checkRelScrollX(double x, double y)
{
    QScrollArea *view = scrollView();
    if (!view || scrollBarsTakeRoom() || !conv || extentWidth <= 0)
        return false;
    if (view->horizontalScrollBar()->maximum() == 0)
        return false;
    const double c = conv->mm2pixH(1.0);
    const double w = view->viewport()->width();
    const double v = view->verticalScrollBar()->value();
    const double u = view->horizontalScrollBar()->value();
    const double len = w * w / extentWidth;
    const double left = u / extentWidth * w + u;
    const double thick = len < c ? 2 * c : c;
    return x >= left - 10 && x <= left + len + 10 && y >= view->viewport()->height() + v - 10 - thick / 2;
}

void Glayout::setHoverCursor(QHoverEvent *e)
{
    const QPoint p(int(std::lround(e->posF().x())), int(std::lround(e->posF().y())));
    const QRect area(selRect.left(), selRect.top(), selRect.width() + 1, selRect.height() + 1);
    if (!area.contains(p))
        return;
    // handles: left, right, bottom, top edge; top-left, top-right, bottom-right, bottom-left
    static const Qt::CursorShape shapes[8] = {Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                              Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    Qt::CursorShape shape = Qt::OpenHandCursor;
    for (int i = 0; i < 8; ++i) {
        if (selHandles[i].contains(QPointF(p))) {
            shape = shapes[i];
            break;
        }
    }
    Conv::moveCursor.setShape(shape);
    if (cursor().shape() != shape)
        setCursor(Conv::moveCursor);
}

void Glayout::updateSelRect(int x, QRect previous)
{
    if (selMaxX >= 0) {
        if (selMinX >= selRect.left())
            selRect.moveLeft(int(selMinX));
        if (selMinY >= selRect.top())
            selRect.moveTop(int(selMinY));
        if (selMaxY < selRect.bottom())
            selRect.moveBottom(int(selMaxY));
        if (selMaxX < selRect.right())
            selRect.moveRight(int(selMaxX));
    }
    QRect dirty = previous.united(selRect);
    if (cursorRecord && (cursorRecord->labelFlags & 0x01))
        dirty = dirty.united(selLabelRect);
    update(dirty.adjusted(-1, -1, 1, 1));
    selAnchorX = x < (selRect.left() + selRect.right()) / 2 ? selRect.left() : selRect.right();
}

int Glayout::getCellHeight() const
{
    return isGrid() ? int(gridCellHeight) : int(3 * lineHeight);
}

// --- tool tips

QString Glayout::longText(int number) const
{
    const Ptx *ptx = baseData ? baseData->ptxDwo : nullptr;
    return ptx ? ptx->getLtx(number, 1) : QString::number(number);
}

QString Glayout::toolTipOfTitle(double x) const
{
    if (!record)
        return QString();
    const double s = symbolSize;
    const double e = titleWidth;
    if (x >= iWidth && x <= iWidth + s && (record->titleState & 0x0f))
        return longText(customizeMode ? 787 : 790);
    struct Slot {
        quint8 bit;
        double offset;
        int text;
    };
    const Slot symbols[3] = {{0x10, titleButton16Offset, 789}, {0x08, titleButton8Offset, 786},
                           {0x04, titleButton4Offset, 788}};
    for (const Slot &slot : symbols) {
        if ((record->titleFlags & slot.bit) && x >= e - slot.offset && x <= e - slot.offset + s)
            return longText(slot.text);
    }
    return QString();
}

QString Glayout::toolTipOfObjects(const QList<Gobj *> &list, double x, double y) const
{
    auto *self = const_cast<Glayout *>(this);
    for (int i = list.size() - 1; i >= 0; --i) {
        Gobj *obj = list.at(i);
        if (!obj->hasToolText())
            continue;
        if (obj->kind == GobjKind::Chart) {
            const QString text = self->kindChartToolText(obj, x, y);
            if (!text.isEmpty())
                return text;
            continue;
        }
        if (x >= obj->x && x <= obj->x + obj->width && y >= obj->y && y <= obj->y + obj->height)
            return obj->getToolText();
    }
    return QString();
}

void Glayout::showToolTip(QHelpEvent *e)
{
    double x = e->pos().x();
    double y = e->pos().y();
    QString text;
    if (y < titleHeight)
        text = toolTipOfTitle(x);
    if (text.isEmpty()) {
        if (isGrid()) {
            if (gridCellWidth > 0 && gridCellHeight > 0) {
                const int col = int(x / gridCellWidth);
                const int row = int((y - titleHeight) / gridCellHeight);
                const int index = row * gridCols + col;
                if (x >= 0 && y >= titleHeight && col < gridCols && row < gridRows) {
                    const QList<Gobj *> list = cellObjectsCopy(index);
                    x -= col * gridCellWidth;
                    y -= titleHeight + row * gridCellHeight;
                    text = toolTipOfObjects(list, x, y);
                }
            }
        } else {
            text = toolTipOfObjects(objectsCopy(), x, y);
        }
    }
    if (!text.isEmpty())
        QToolTip::showText(e->globalPos(), text, this);
}

// --- clock and timer

void Glayout::startGuhr(Guhr *)
{
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &Glayout::onGuhrTimeout, Qt::UniqueConnection);
    clockTimer->start();
}

void Glayout::onGuhrTimeout()
{
    update();
}

void Glayout::onEventTimer()
{
    sendLayoutReport(44, quint32(layoutNumber));
}

void Glayout::sendLayoutReport(quint8 action, quint32 laynr, double areaHeight)
{
    kceeventTyp *ev = program ? program->getEevent(nullptr) : nullptr;
    if (!ev)
        return;
    ev->evnr = quint32(record ? record->posBlock.parevnr : 0);
    ev->evfkt = action;
    ev->evtyp = EvTyp::Layout;
    ev->evsub = layoutNumber;
    ev->objart = layoutType();
    ev->laynr = laynr;
    ev->hoehe = areaHeight;
    sendEvent(ev);
}

void Glayout::showMsg(int number, const QString &text)
{
    if (program)
        program->showMsg(number, text);
}

// --- the command element

double Glayout::cmdLineHeight() const
{
    const QList<Gobj *> list = objectsCopy();
    if (!list.isEmpty()) {
        Gobj *first = list.first();
        if (first->kind == GobjKind::Mltext) {
            const double h = const_cast<Glayout *>(this)->kindMltextLineHeight(first);
            if (h > 0)
                return h;
        } else if (first->kind == GobjKind::Text) {
            return first->height;
        }
    }
    return 10.0;
}

void Glayout::doCmdElem(const kcgcmdelemTyp &cmd)
{
    const int function = cmd.fkt;
    const qint64 value = cmd.value;
    const double f = cmdLineHeight();
    const int t = int(double(value) * f);
    const auto *rawText = reinterpret_cast<const uchar *>(cmd.text);
    const QString text = cmd.hdr.utf8 == 1 ? Conv::getUtf8String(rawText, sizeof cmd.text)
                                           : Conv::getKkString(rawText, sizeof cmd.text);
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
        cmdScroll(function, t, f);
        break;
    case 5:
    case 6:
        cmdTextSearch(function, text, f);
        break;
    case 7:
        if (value > 0) {
            eventTimer->setSingleShot(false);
            eventTimer->setInterval(int(std::min<qint64>(value, 0x7fffffff)));
            connect(eventTimer, &QTimer::timeout, this, &Glayout::onEventTimer, Qt::UniqueConnection);
            eventTimer->start();
        } else if (value == 0) {
            eventTimer->stop();
            disconnect(eventTimer, &QTimer::timeout, this, &Glayout::onEventTimer);
        }
        break;
    case 8:
        sendVisibleLines();
        break;
    case 9:
        cmdTextNext(int(value), f);
        break;
    case 10:
        for (Gobj *obj : objectsCopy()) {
            if (obj->kind == GobjKind::Chart)
                kindChartReportPending(obj);
        }
        break;
    case 11:
    case 12:
        cmdMltextSearch(function, text);
        break;
    case 13:
        cmdMltextNext(int(value));
        break;
    default:
        break;
    }
}

void Glayout::cmdScroll(int function, int t, double f)
{
    QScrollArea *view = scrollView();
    if (!view)
        return;
    QScrollBar *vbar = view->verticalScrollBar();
    switch (function) {
    case 1: {
        QScrollBar *hbar = view->horizontalScrollBar();
        hbar->setValue(std::min(hbar->value() + t, hbar->maximum()));
        break;
    }
    case 2: {
        if (vbar->maximum() >= 1 && f > vbar->maximum())
            runSizePass();
        QScrollArea *ownerView = scrollOwner ? scrollOwner->scrollView() : nullptr;
        const int base = (ownerView ? ownerView : view)->verticalScrollBar()->value();
        vbar->setValue(std::min(std::max(0, base + t), vbar->maximum()));
        break;
    }
    case 3:
        view->ensureVisible(t, 0, 50, 20);
        break;
    case 4:
        if (vbar->maximum() >= 1 && vbar->maximum() < t)
            runSizePass();
        view->ensureVisible(0, t, 50, 20);
        break;
    default:
        break;
    }
}

void Glayout::cmdTextSearch(int function, const QString &text, double f)
{
    searchCase = function == 5 ? 0 : 1;
    searchText = text;
    searchActive = 1;
    const QList<Gobj *> list = objectsCopy();
    if (searchIndex < 0 || searchIndex >= list.size())
        searchIndex = 0;
    for (Gobj *obj : list) {
        if (obj->kind == GobjKind::Text) {
            kindTextSetSearch(obj, &searchText, searchCase);
            kindTextSetFound(obj, false);
        }
    }
    findGtext(searchIndex, 1, f);
    update();
}

void Glayout::cmdTextNext(int step, double f)
{
    const QList<Gobj *> list = objectsCopy();
    if (step == 0) {
        for (Gobj *obj : list) {
            if (obj->kind == GobjKind::Text)
                kindTextSetSearch(obj, nullptr, searchCase);
        }
        update();
        return;
    }
    searchIndex += step;
    if (searchIndex < 0 || searchIndex >= list.size())
        searchIndex = 0;
    for (Gobj *obj : list) {
        if (obj->kind == GobjKind::Text)
            kindTextSetFound(obj, false);
    }
    findGtext(searchIndex, step, f);
    update();
}

void Glayout::cmdMltextSearch(int function, const QString &text)
{
    Gobj *first = nullptr;
    for (Gobj *obj : objectsCopy()) {
        if (obj->kind == GobjKind::Mltext) {
            first = obj;
            break;
        }
    }
    if (first) {
        searchCase = function == 11 ? 0 : 1;
        searchText = text;
        searchActive = 1;
        searchIndex = 0;
        kindMltextSetSearch(first, &searchText, searchCase);
        searchIndex = kindMltextFind(first, 0, 1);
    }
    update();
}

void Glayout::cmdMltextNext(int step)
{
    const QList<Gobj *> list = objectsCopy();
    if (step == 0) {
        for (Gobj *obj : list) {
            if (obj->kind == GobjKind::Mltext)
                kindMltextSetSearch(obj, nullptr, searchCase);
        }
        update();
        return;
    }
    for (Gobj *obj : list) {
        if (obj->kind != GobjKind::Mltext)
            continue;
        searchIndex += step;
        if (searchIndex < 0 || searchIndex >= kindMltextMatchCount(obj))
            searchIndex = 0;
        searchIndex = kindMltextFind(obj, searchIndex, step);
        break;
    }
    update();
}

void Glayout::sendVisibleLines()
{
    const QList<Gobj *> list = objectsCopy();
    if (list.isEmpty())
        return;
    Gobj *first = list.first();
    double h = 0;
    if (first->kind == GobjKind::Text)
        h = first->height;
    else if (first->kind == GobjKind::Mltext)
        h = kindMltextLineHeight(first);
    if (h <= 0)
        return;
    const int lines = int(availHeight / h);
    if (lines <= 0)
        return;
    sendLayoutReport(42, parentLayout ? quint32(parentLayout->layoutNumber) : 0, lines);
}
