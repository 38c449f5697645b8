// glayout_input.cpp: the pointer in a layout: presses, moves and releases become
// reports to the server, tab and title clicks, drags of the content, the tab strip,
// the scroll handles and the selection rectangle; touch becomes the same mouse
// handling, and a two-finger pinch zooms the program.
#include "graphics/glayout.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"
#include "program/touch.h"

#include <QDebug>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTouchEvent>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A press must be held this long before a drag takes the tab strip or the content;
// before that a move only scrolls.
constexpr qint64 dragAfterMs = 201;
// Touch moves closer together than this are dropped.
constexpr qint64 touchMoveMinMs = 21;
constexpr qint64 touchMarkMs = 20;      // the touch indicator follows a finger after this
// A running pinch is looked at again only after this.
constexpr qint64 pinchEveryMs = 199;

// Gestures of Conv::moveArt.
enum Gesture : int {
    // The values from SelMove to SelHandleLast are handed to selEdgesOf as they are, so they must
    // keep matching the numbers tested there.
    None = 0, TabStrip = 1, Content = 2, RubberBand = 3, SelMove = 4,
    // 5..12: the handles in the order of selHandles
    SelHandleFirst = 5, SelHandleLast = 12,
    HandleV = 13, HandleH = 14, ChartTip = 16,
};

// Positions are rounded with halves upwards.
QPoint rounded(const QPointF &p)
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}

bool controlHeld(const QMouseEvent *e)
{
    return e->modifiers() & Qt::ControlModifier;
}

} // namespace

// A corner moves the two edges that meet in it: 9 gives left and top, while right and bottom stay.
// A value outside 4 to 12 sets no edge, which leaves the rectangle unchanged.
Glayout::SelEdges Glayout::selEdgesOf(int grab)
{
    // 4 the whole rectangle; 5..8 left, right, bottom, top edge;
    // 9..12 top-left, top-right, bottom-right, bottom-left corner
    SelEdges e;
    e.left = grab == 4 || grab == 5 || grab == 9 || grab == 12;
    e.right = grab == 4 || grab == 6 || grab == 10 || grab == 11;
    e.top = grab == 4 || grab == 8 || grab == 9 || grab == 10;
    e.bottom = grab == 4 || grab == 7 || grab == 11 || grab == 12;
    return e;
}

// The caller owns the returned event: it is either released with std::free or handed to sendEvent.
// Without a program there is none, so the result has to be tested. The type is left for the caller
// to set once the hit is known.
kceeventTyp *Glayout::pointerReport(QMouseEvent *e)
{
    if (!program)
        return nullptr;
    kceeventTyp *ev = program->getEevent(e);
    if (!ev)
        return nullptr;
    ev->evnr = record ? quint32(record->posBlock.parevnr) : 0;
    ev->evsub = layoutNumber;
    ev->objart = layoutType();
    ev->laynr = quint32(layoutNumber);
    // Sizes travel in millimetres; without a converter the two fields keep what getEevent put
    // there.
    if (conv) {
        ev->breite = conv->pix2mmH(extentWidth);
        ev->hoehe = conv->pix2mmV(extentHeight);
    }
    return ev;
}

// The shape is kept in the shared Conv::moveCursor and then set on this widget.
void Glayout::setMoveCursor(Qt::CursorShape shape)
{
    Conv::moveCursor.setShape(shape);
    setCursor(Conv::moveCursor);
}

// --- press

void Glayout::mousePressEvent(QMouseEvent *e)
{
    // Both positions start at the press. Each move advances moveStartPos to measure the next step,
    // while mousePressStartPos stays and tells whether the pointer has moved at all.
    Conv::mousePressStartPos = e->screenPos();
    Conv::moveStartPos = e->screenPos();
    Conv::moveArt = None;
    const QPoint at = rounded(e->localPos());

    if (cursorMode == 0) {
        if (record && (record->mouseFlags & 0x04)) {
            // the press itself is reported at once
            if (kceeventTyp *ev = pointerReport(e)) {
                // A press that hits no reporting object is still reported, then as a press on the
                // layout itself.
                if (!findCellObj(at.x(), at.y(), ev))
                    ev->evtyp = EvTyp::Layout;
                sendEvent(ev);
            }
        }
        // The rectangle starts empty with its top-left corner at the press: at (40, 30) right is
        // 39 and bottom 29, so the width is 0. moveRubberBand grows it from this corner.
        if (cursorMode == 0)
            selRect.setCoords(at.x(), at.y(), at.x() - 1, at.y() - 1);
    }
    // With a rectangle already standing, selRect must stay as it is. moveSelection later decides
    // from this position which handle was grabbed.
    if (cursorMode != 0)
        selPressPos = at;

    // The handle may belong to this layout or to the one that scrolls it. If both directions
    // apply, the horizontal one wins because it is set last.
    const bool handleY = inScrollHandleY || (scrollOwner && scrollOwner->inScrollHandleY);
    const bool handleX = inScrollHandleX || (scrollOwner && scrollOwner->inScrollHandleX);
    if (handleY)
        Conv::moveArt = HandleV;
    if (handleX)
        Conv::moveArt = HandleH;

    // A scroll handle lying over a chart has priority, so the chart is tried only while no gesture
    // has been chosen.
    if (Conv::moveArt == None && hasChart) {
        if (findGchart(at.x(), at.y(), &objects)) {
            Conv::moveArt = ChartTip;
            showChartTip(at, rounded(e->screenPos()), true);
        }
    }
    // The moves measure the age of the press with this timer, which separates a drag from a click.
    Conv::mousePressTimer.start();
}

// A press passes always and shows the tip even at the old position. Moves leave it out, so a
// repeated event at the same point does not show the tip again.
void Glayout::showChartTip(const QPoint &at, const QPoint &screenAt, bool always)
{
    Gobj *chart = findGchart(at.x(), at.y(), &objects);
    if (!chart)
        return;
    const QString text = kindChartToolText(chart, at.x(), at.y());
    if (text.isEmpty() || (!always && at == chartTipPos))
        return;
    QToolTip::showText(screenAt, text, this);
    chartTipPos = at;
}

// --- move

void Glayout::mouseMoveEvent(QMouseEvent *e)
{
    // Without a started timer the age is 0, so the move cannot begin a drag.
    mouseMove(e, Conv::mousePressTimer.isValid() ? Conv::mousePressTimer.elapsed() : 0);
}

void Glayout::mouseMove(QMouseEvent *e, qint64 pressAgeMs)
{
    const QPoint at = rounded(e->localPos());
    const quint8 type = layoutType();
    // On a layout with tabs, a move over the title belongs to the strip alone; neither the
    // selection nor the content reacts to it.
    if ((type == Laytyp::TBH || type == Laytyp::TBV) && at.y() < titleHeight) {
        moveTabStrip(e, pressAgeMs);
        return;
    }

    // With Control held in cursor mode 2 the rectangle stays put, and the same move scrolls the
    // content further down instead.
    if (cursorMode == 2 && !controlHeld(e))
        moveSelection(e, at);
    else if (Conv::moveArt == ChartTip)
        showChartTip(at, rounded(e->screenPos()), false);

    // a rubber band needs the layout's leave; a selection asked for by the window's
    // cursor record keeps its own gestures until its click is reported
    const quint8 flags = record ? record->mouseFlags : 0;
    // Bit 0x02 is enough alone; 0x20 counts only together with 0x04. With 0x04 alone a press is
    // reported, but no band can be drawn.
    const bool bandAllowed = (flags & 0x02) || (flags & 0x24) == 0x24;
    if (!controlHeld(e) && bandAllowed && cursorMode != 2 && Conv::moveArt != HandleV
        && Conv::moveArt != HandleH)
        moveRubberBand(at);

    // moveRubberBand has already set cursorMode to 1 if it ran, so one move does not both draw a
    // band and scroll. Control forces scrolling in every cursor mode.
    if (scrollOwner && (controlHeld(e) || cursorMode == 0))
        moveScroll(e, pressAgeMs);
}

void Glayout::moveTabStrip(QMouseEvent *e, qint64 pressAgeMs)
{
    const double dx = e->screenPos().x() - Conv::moveStartPos.x();
    Conv::moveStartPos.setX(e->screenPos().x());
    if (dx > 0 && tabScroll > 0) {
        tabScroll = std::max(0.0, tabScroll - dx);
        update();
    } else if (dx < 0) {
        const double room = parentLayout ? parentLayout->extentWidth : extentWidth;
        // Moving left scrolls on, at most until the strip's end meets the right border. With a
        // strip of 500 in a room of 300 the limit is 200, so a tabScroll of 190 moved by -30 stops
        // at 200. A strip narrower than the room gives a negative limit, which the outer max turns
        // into 0.
        tabScroll = std::max(0.0, std::min(tabScroll - dx, tabStripWidth - room));
        update();
    }
    // The strip scrolls from the first move, but only a press held long enough becomes a gesture.
    // Until then the release still counts as a click on a tab.
    if (Conv::moveArt == None && pressAgeMs >= dragAfterMs) {
        setMoveCursor(Qt::ClosedHandCursor);
        Conv::moveArt = TabStrip;
    }
}

// The first move after the press picks the handle or the whole rectangle; later moves keep that
// choice in Conv::moveArt and shift the edges that belong to it.
void Glayout::moveSelection(QMouseEvent *e, const QPoint &at)
{
    if (Conv::moveArt == None) {
        // the grab is decided where the press was
        static const Qt::CursorShape handleShapes[8] = {
            Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeVerCursor,
            Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
        Qt::CursorShape shape = Qt::ArrowCursor;
        bool grabbed = false;
        for (int i = 0; i < 8; ++i) {
            // The handles are tested before the area, so a handle lying over the rectangle is not
            // mistaken for a grab of the whole.
            if (selHandles[i].contains(QPointF(selPressPos))) {
                // The index becomes the gesture, so selHandles, handleShapes and the numbers in
                // selEdgesOf must share one order: index 4 gives 9, the top-left corner.
                Conv::moveArt = SelHandleFirst + i;
                shape = handleShapes[i];
                grabbed = true;
                break;
            }
        }
        // The area reaches one pixel further to the right and down than selRect, so a press just
        // on its drawn border counts too.
        const QRect area(selRect.left(), selRect.top(), selRect.width() + 1, selRect.height() + 1);
        if (!grabbed && area.contains(selPressPos)) {
            Conv::moveArt = SelMove;
            shape = Qt::ClosedHandCursor;
            grabbed = true;
            // The picture is taken once, before the rectangle first moves; an empty rectangle has
            // nothing to show.
            if (!selSnapshotTaken && !selRect.isEmpty()) {
                // what lies under the rectangle travels with it while it moves
                selSnapshot = QPixmap(selRect.size());
                selSnapshot.fill(Qt::transparent);
                render(&selSnapshot, QPoint(), QRegion(selRect));
                selSnapshotTaken = 1;
            }
        }
        if (grabbed)
            setMoveCursor(shape);
    }

    const QPointF screen = e->screenPos();
    const double dx = screen.x() - Conv::moveStartPos.x();
    const double dy = screen.y() - Conv::moveStartPos.y();
    // The start is advanced before the test below can return. Steps made outside the rectangle are
    // thus dropped and do not add up to a jump when the pointer comes back.
    Conv::moveStartPos = screen;
    // where the pointer was before this move
    const QPoint before(int(at.x() - dx), int(at.y() - dy));
    if (!selRect.contains(before, true)) {
        setMoveCursor(Qt::ForbiddenCursor);
        return;
    }
    qDebug() << "InRect" << true << "diffy" << dy << "PosY" << at.y() << "SelRectY" << selRect.top();
    const int ix = int(dx);
    const int iy = int(dy);
    // When the press grabbed nothing, moveArt is still None and no edge is set, so the rectangle
    // stays where it is.
    const SelEdges edges = selEdgesOf(Conv::moveArt);
    const QRect previous = selRect;
    if (edges.left)
        selRect.setLeft(selRect.left() + ix);
    if (edges.right)
        selRect.setRight(selRect.right() + ix);
    if (edges.bottom)
        selRect.setBottom(selRect.bottom() + iy);
    if (edges.top)
        selRect.setTop(selRect.top() + iy);
    updateSelRect(at.x(), previous);
    update();
}

void Glayout::moveRubberBand(const QPoint &at)
{
    // Mode 1 does two things: the rest of this move no longer scrolls, and releaseInContent treats
    // the release as the end of a band.
    cursorMode = 1;
    if (Conv::moveArt != RubberBand) {
        setMoveCursor(Qt::PointingHandCursor);
        Conv::moveArt = RubberBand;
    }
    // The pointer may leave the widget during the drag; the band stops at its left and top
    // borders.
    const int x = std::max(0, at.x());
    const int y = std::max(0, at.y());
    const QRect previous = selRect;
    // Left of the band the left edge follows, otherwise the right edge ends one pixel before the
    // pointer. From a press at 40, a move to 60 gives 40 to 59, a width of 20; a move straight to
    // 30 gives 30 to 39, a width of 10.
    if (x < selRect.left())
        selRect.setLeft(x);
    else if (x > selRect.left())
        selRect.setRight(x - 1);
    if (y < selRect.top())
        selRect.setTop(y);
    else if (y > selRect.top())
        selRect.setBottom(y - 1);
    // Old and new band are repainted together, so an edge that moved inwards is erased. The extra
    // pixel covers the border drawn at the right and bottom.
    update(previous.united(selRect).adjusted(0, 0, 1, 1));
}

// The caller has checked scrollOwner. The same move works in two opposite ways: a handle moves
// with the bar's value, while the content moves against it.
void Glayout::moveScroll(QMouseEvent *e, qint64 pressAgeMs)
{
    QScrollArea *view = scrollOwner->scrollView();
    if (!view)
        return;
    QScrollBar *hbar = view->horizontalScrollBar();
    QScrollBar *vbar = view->verticalScrollBar();
    const double u = hbar->value();
    const double v = vbar->value();
    const QPointF screen = e->screenPos();
    const double dx = screen.x() - Conv::moveStartPos.x();
    const double dy = screen.y() - Conv::moveStartPos.y();
    Conv::moveStartPos = screen;

    double nu = u;
    double nv = v;
    const int g = Conv::moveArt;
    if ((g == HandleV || g == HandleH) && !scrollBarsTakeRoom()) {
        // the thin indicator stands for the whole content: move by the content's ratio
        const Glayout *holder = scrollArea ? this : scrollOwner;
        const QWidget *port = view->viewport();
        // The division needs a viewport with a size. For content 3000 high in a port of 600 the
        // ratio is 5, so a handle moved by 10 scrolls by 50.
        if (g == HandleH && port->width() > 0)
            nu = std::clamp(u + holder->extentWidth / port->width() * dx, double(hbar->minimum()),
                            double(hbar->maximum()));
        if (g == HandleV && port->height() > 0)
            nv = std::clamp(v + holder->extentHeight / port->height() * dy, double(vbar->minimum()),
                            double(vbar->maximum()));
    } else {
        // the content follows the pointer
        nu = std::clamp(u - dx, 0.0, double(std::max(0, hbar->maximum())));
        nv = std::clamp(v - dy, 0.0, double(std::max(0, vbar->maximum())));
    }
    vbar->setValue(int(nv));
    hbar->setValue(int(nu));
    scrollOwner->setScrollArrowsGeo(0, 0);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    update();

    // Short or motionless presses stay None and end as clicks. Once the gesture is Content, the
    // release reports nothing.
    if (Conv::moveArt == None && screen != Conv::mousePressStartPos && pressAgeMs >= dragAfterMs) {
        setMoveCursor(Qt::ClosedHandCursor);
        Conv::moveArt = Content;
    }
}

// --- release

void Glayout::mouseReleaseEvent(QMouseEvent *e)
{
    if (Conv::moveArt == HandleV || Conv::moveArt == HandleH)
        return;   // the handle stays grabbed until the next press

    // The event comes from pointerReport and is returned with std::free on every path that does
    // not release it below.
    std::unique_ptr<kceeventTyp, void (*)(void *)> ev(pointerReport(e), std::free);
    if (program && program->aktEdit)
        sendEditorField(e);

    const QPoint at = rounded(e->localPos());
    bool report = false;
    bool handled = false;
    if (Conv::moveArt != None) {
        setMoveCursor(Qt::ArrowCursor);
        // Only these two drags end here. A band, a moved selection and a chart tip go on with
        // moveArt intact, because releaseInContent still has to read it; it is cleared after that.
        if (Conv::moveArt == TabStrip || Conv::moveArt == Content) {
            Conv::moveArt = None;   // a drag is no click
            handled = true;
        }
    }
    if (!handled && ev) {
        // Everything above titleHeight belongs to the title or tab strip, so objects of the
        // content are not searched there.
        if (at.y() < titleHeight)
            report = layoutType() == Laytyp::TBH ? releaseOnTabStrip(ev.get(), at)
                                                 : releaseOnTitle(ev.get(), at);
        else
            report = releaseInContent(ev.get(), at);
    }
    Conv::moveArt = None;
    if (report) {
        kceeventTyp *out = ev.release();
        if (out->evtyp == EvTyp::Feld) {
            // a field takes the focus instead of being reported
            if (!customizeMode && program) {
                // focusByUser is true only while the focus is being set; the rollback restores its
                // former value even if the call returns early.
                const QScopedValueRollback<bool> byUser(program->focusByUser, true);
                program->setFocusFeldFromEvnr(int(out->evnr), out->evsub, int(out->laynr), false);
            }
            std::free(out);
        } else {
            // The event was released from the pointer above, so sendEvent now has charge of it and
            // it must not be freed here.
            sendEvent(out);
        }
    } else if (!customizeMode) {
        // A click that came to nothing, or a finished drag, gives the focus back. In customize
        // mode the focus is left alone.
        restoreFocus();
    }
}

bool Glayout::releaseOnTabStrip(kceeventTyp *ev, const QPoint &at)
{
    ev->evtyp = EvTyp::Layout;
    ev->evfkt = 40;
    // Tab positions are measured from the start of the strip, so the scrolled part is added: a
    // click at 50 with tabScroll 120 is looked up at 170.
    const double xt = at.x() + tabScroll;
    if (xt >= tabStripWidth)
        return false;   // past the last title
    const double s = symbolSize;
    const double room = parentLayout ? parentLayout->extentWidth : extentWidth;
    // The symbol at the left end covers the tabs below it and jumps back to the first one.
    if (at.x() <= s) {
        tabScroll = 0;
    } else if (at.x() >= room - s && at.x() <= room) {
        tabScroll = std::max(0.0, xt - room);   // never before the strip's start
    } else {
        // The loop runs through all pages without stopping, because the pages that were not hit
        // have to be deactivated and hidden.
        for (Glayout *page : qAsConst(tabs)) {
            const QRectF &r = page->tabRect;
            if (r.left() < xt && xt < r.left() + r.width()) {
                page->activeTab = 1;
                page->setVisible(true);
                ev->evsub = page->layoutNumber;
                // In customize mode the right end of a tab toggles whether its page is hidden by
                // default. With left 100, width 80, symbolSize 16 and iWidth 4 that part begins
                // after 152. The function sent is 45 for hidden, 46 for shown.
                if (customizeMode && xt > r.left() + r.width() - s - 3 * iWidth) {
                    page->hiddenByDefault = page->hiddenByDefault ? 0 : 1;
                    ev->evfkt = page->hiddenByDefault ? 45 : 46;
                }
            } else {
                page->activeTab = 0;
                page->setVisible(false);
            }
        }
    }
    if (program && program->isPaintingOn())
        update();
    return true;
}

// The result says whether the event should be sent, not whether a symbol was hit: the customize
// symbol can be handled and still return false.
bool Glayout::releaseOnTitle(kceeventTyp *ev, const QPoint &at)
{
    if (!record)
        return false;
    const double s = symbolSize;
    const double i = iWidth;
    const double e = titleWidth;
    const double x = at.x();
    // Offsets count back from the title's right end. With titleWidth 300, an offset of 40 and a
    // symbol of 16, the symbol takes x from 260 to 276.
    auto onSymbol = [&](double offset) { return x >= e - offset && x <= e - offset + s; };

    // The low four bits hold the state, 1 for open and 2 for collapsed. With 0 there is no symbol
    // to click.
    if (x >= i && x <= i + s && (record->titleState & 0x0f)) {
        ev->evtyp = EvTyp::Layout;
        // In customize mode the same symbol changes the default visibility and leaves the open or
        // collapsed state alone.
        if (customizeMode) {
            hiddenByDefault = hiddenByDefault ? 0 : 1;
            ev->evfkt = hiddenByDefault ? 45 : 46;
            setElemVisible(!hiddenByDefault);
            update();
            return true;
        }
        // the other bits of the byte (hidden by default) stay
        const quint8 kept = record->titleState & 0xf0;
        // The state is read before it is overwritten. A byte of 0x12 opens to 0x11 and reports 33;
        // a byte of 0x11 collapses to 0x12 and reports 34.
        const bool expand = (record->titleState & 0x0f) == 2;
        if (expand) {
            record->titleState = kept | 1;
            ev->evfkt = 33;
            // A layout being opened has to be initialised and laid out again before its elements
            // are made visible; collapsing needs neither.
            needsInit = 1;
            layBase(parentLayout, window);
        } else {
            record->titleState = kept | 2;
            ev->evfkt = 34;
        }
        setElemVisible(expand);
        relayoutAfterTitle();
        return true;
    }
    if ((record->titleFlags & 0x10) && onSymbol(titleButton16Offset)) {
        ev->evtyp = EvTyp::Layout;
        ev->evfkt = 41;
        return true;
    }
    if ((record->titleFlags & 0x08) && onSymbol(titleButton8Offset)) {
        ev->evtyp = EvTyp::Layout;
        ev->evfkt = allCollapsed ? 36 : 37;
        return true;
    }
    if ((record->titleFlags & 0x04) && onSymbol(titleButton4Offset)) {
        bool report = false;
        if (customizeMode) {
            // Leaving returns false, and with customizeMode already 0 mouseReleaseEvent then
            // restores the focus.
            customizeMode = 0;
        } else {
            customizeMode = 1;
            // The field number is noted before the editor is closed, while the focus is still
            // where the user had it.
            savedFocus = focusFieldNumber();
            closeEditor();
            // A collapsed layout has nothing to customize, so it is opened first. That is the one
            // case in which this symbol reports something.
            if ((record->titleState & 0x0f) == 2) {
                record->titleState = quint8((record->titleState & 0xf0) | 1);
                ev->evtyp = EvTyp::Layout;
                ev->evfkt = 33;
                report = true;
            }
        }
        needsInit = 1;
        setElemVisible(true);
        relayoutAfterTitle();
        update();
        return report;
    }
    return false;
}

void Glayout::relayoutAfterTitle()
{
    // The marks must be set before doShowAll, which is called last to run the passes over them.
    if (topLayout)
        topLayout->passState = 0;
    needsLayout = 1;
    if (program)
        program->doShowAll(2);
}

// An event carries two corners, but findCellObj fills only the first set. The bottom-right corner
// is therefore looked up first and copied by secondSet, and the top-left is looked up afterwards
// into the same fields.
bool Glayout::releaseInContent(kceeventTyp *ev, const QPoint &at)
{
    ev->evfkt = 11;
    const QRect previous = selRect;
    bool report = false;
    bool repaintPrevious = true;

    auto secondSet = [&](int x2, int y2) {
        ev->evnr2 = qint32(ev->evnr);
        ev->evsub2 = ev->evsub;
        ev->laynr2 = ev->laynr;
        if (conv) {
            ev->x2 = conv->pix2mmH(x2);
            ev->y2 = conv->pix2mmV(y2);
        }
    };
    auto firstPoint = [&](int x, int y) {
        if (conv) {
            ev->mouseX = conv->pix2mmH(x);
            ev->mouseY = conv->pix2mmV(y);
        }
    };

    switch (cursorMode) {
    case 2: {
        const bool corners = cursorRecord && (cursorRecord->corners & 0x01);
        if (corners) {
            // Unless bit 0x02 forbids it, the rectangle snaps to the nearest grid line and keeps
            // its size. With cells 50 wide, a left edge of 130 is 2.6 cells, rounds to 3 and moves
            // to 150.
            const bool snap = !(cursorRecord->handles & 0x02);
            if (snap && gridCellWidth > 0 && gridCellHeight > 0) {
                const QRect old = selRect;
                const int top = int(qRound(selRect.top() / gridCellHeight) * gridCellHeight);
                const int left = int(qRound(selRect.left() / gridCellWidth) * gridCellWidth);
                selRect.translate(left - selRect.left(), top - selRect.top());
                update(old.united(selRect));
            }
            // The lookups go one pixel inside the corners; on the border itself a snapped
            // rectangle could hit the neighbouring cell.
            findCellObj(selRect.right() - 1, selRect.bottom() - 1, ev);
        } else {
            ev->evtyp = EvTyp::Layout;
        }
        secondSet(selRect.right(), selRect.bottom());
        firstPoint(selRect.left(), selRect.top());
        if (corners)
            findCellObj(selRect.left() + 1, selRect.top() + 1, ev);
        const int g = Conv::moveArt;
        // Nothing is reported, so cursorMode stays 2 and the rectangle can be moved again. A later
        // plain click ends the selection.
        if ((g >= SelMove && g <= SelHandleLast) || g == ChartTip)
            break;   // the rectangle was moved: no click
        ev->evtyp = selRect.contains(at) ? EvTyp::InsideSelection : EvTyp::OutsideSelection;
        report = true;
        break;
    }
    case 1: {
        const int midY = (selRect.top() + selRect.bottom()) / 2;
        const int midX = (selRect.left() + selRect.right()) / 2;
        // The corner at which the band was released: 2 for the upper half, 1 for lower left, 0 for
        // lower right. For a band from (0, 0) to (100, 100), a release at (20, 90) gives 1.
        ev->ecke = at.y() < midY ? 2 : (at.x() < midX ? 1 : 0);
        findCellObj(selRect.right(), selRect.bottom(), ev);
        secondSet(selRect.right(), selRect.bottom());
        firstPoint(selRect.left(), selRect.top());
        // This must be the last lookup, since its result stays in the event as the first corner
        // and decides whether an ordinary band is reported.
        const bool hit = findCellObj(selRect.left(), selRect.top(), ev);
        // With bit 0x20 the band is reported for the layout as a whole, even when its corner hit
        // no object.
        if (record && (record->mouseFlags & 0x20)) {
            ev->evtyp = EvTyp::Layout;
            report = true;
        } else {
            report = hit;
        }
        break;
    }
    case 0: {
        bool hit;
        // A cursor record without the corner bit wants plain positions, so every click is a hit on
        // the layout and no object is searched.
        if (cursorRecord && !(cursorRecord->corners & 0x01)) {
            ev->evtyp = EvTyp::Layout;
            hit = true;
        } else {
            hit = findCellObj(at.x(), at.y(), ev);
            // a field that takes input is clicked to be edited, whether or not it
            // reports clicks to the server
            if (!hit && !customizeMode)
                hit = findInputFeld(at.x(), at.y(), ev);
        }
        // A click is sent as a band without extent: both points are the same, and so is the
        // object.
        secondSet(at.x(), at.y());
        firstPoint(at.x(), at.y());
        report = hit;
        // A plain click drew no band, so there is nothing to erase.
        repaintPrevious = false;
        break;
    }
    default:
        return false;
    }
    if (report || cursorMode == 1) {
        // a rubber band ends with its release, reported or not; else the next press
        // would grow the old band
        Conv::moveArt = None;
        cursorMode = 0;
    }
    // previous is the rectangle as it stood on entry; one more pixel on each side takes in its
    // border.
    if (repaintPrevious)
        update(previous.adjusted(-1, -1, 1, 1));
    return report;
}

// --- touch

void Glayout::touchInput(QTouchEvent *e, qint64 touchMs, qint64 zoomMs)
{
    e->accept();
    QMouseEvent *mouse = nullptr;
    QHelpEvent *help = nullptr;
    // Takes over whatever touch2Mouse created and deletes it after use, so it may run once per
    // touch event. With releaseOnly a move is dropped and touchDone is not set.
    auto deliver = [&](bool releaseOnly) {
        std::unique_ptr<QMouseEvent> m(mouse);
        std::unique_ptr<QHelpEvent> h(help);
        if (m) {
            if (m->type() == QEvent::MouseButtonRelease) {
                mouseReleaseEvent(m.get());
                // A release made while the finger is still down ends the gesture early. touchDone
                // then makes further updates do nothing and keeps TouchEnd from sending a second
                // release.
                if (!releaseOnly)
                    Conv::touchDone = 1;
            } else if (m->type() == QEvent::MouseButtonPress) {
                mousePressEvent(m.get());
            } else if (!releaseOnly) {
                // Touch uses the same press timer as the mouse, so the holding time for a drag is
                // the same for both.
                mouseMove(m.get(), Conv::mousePressTimer.isValid() ? Conv::mousePressTimer.elapsed() : 0);
                Conv::touchTimer.start();
            }
        }
        if (h)
            showToolTip(h.get());
    };

    switch (e->type()) {
    case QEvent::TouchBegin:
        if (baseData && baseData->touch)
            baseData->touch->setPos(e, this);
        Conv::touchCheckRand(e, size());
        Conv::touchArt = 1;
        Conv::touchDone = 0;
        Conv::touchTimer.start();
        Conv::zoomTimer.invalidate();
        Conv::touch2Mouse(e, &mouse, &help, 0);
        deliver(false);
        break;
    case QEvent::TouchUpdate: {
        if (touchMs > touchMarkMs && baseData && baseData->touch)
            baseData->touch->setPos(e, this);
        if (Conv::touchDone || touchMs < touchMoveMinMs)
            break;
        // The first look at two fingers is taken at once; during a running pinch the next one
        // waits for pinchEveryMs. Two fingers that do not zoom fall through to the mouse handling.
        if (e->touchPoints().size() >= 2) {
            bool test = true;
            if (Conv::touchArt != 3)
                Conv::zoomTimer.start();
            else
                test = zoomMs > pinchEveryMs;
            if (test && baseData && Conv::touchCheckZoom(e, baseData->skalf)) {
                // The value 3 lasts until the touch ends or is cancelled, so lifting one finger
                // does not turn a pinch back into a drag.
                Conv::touchArt = 3;
                Conv::zoomTimer.start();
                if (program)
                    program->initAll(1);
            }
        }
        if (Conv::touchArt == 3)
            break;   // no mouse while the fingers pinch
        Conv::touch2Mouse(e, &mouse, &help, touchMs);
        deliver(false);
        Conv::touchArt = 2;
        break;
    }
    case QEvent::TouchEnd:
        if (baseData && baseData->touch)
            baseData->touch->hide();
        if (!e->touchPoints().isEmpty() && !e->touchPoints().isSharedWith(Conv::touchPoints))
            Conv::touchPoints = e->touchPoints();
        // After a pinch no release is delivered, since it would be taken for a click where the
        // last finger left.
        if (!Conv::touchDone && Conv::touchArt != 3) {
            Conv::touch2Mouse(e, &mouse, &help, touchMs);
            deliver(true);
        }
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        break;
    // A cancelled touch resets the state without a release, so nothing is clicked or reported.
    case QEvent::TouchCancel:
        if (baseData && baseData->touch)
            baseData->touch->hide();
        Conv::touchDone = 0;
        Conv::touchArt = 0;
        break;
    default:
        break;
    }
}
