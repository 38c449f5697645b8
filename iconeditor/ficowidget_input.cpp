// ficowidget_input.cpp: the canvas's input: mouse, keys, wheel, enter, leave, hover and
// the clicks on the element list window turn into marking, drawing, handle drags and
// moves; the marking itself, zoom and scrolling, the function line, the position label
// and the mouse cursor.
#include "iconeditor/ficowidget.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "net/events/events.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int evListRow = 1069;   // a click on a row of the element list window
// The cursor shapes of the eight area handles, in handle order.
constexpr Qt::CursorShape areaCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                            Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                            Qt::SizeVerCursor,   Qt::SizeFDiagCursor};

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are accepted as
// confirmation.
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The entry a row's cells refer to (bytes 24.. of its 32 cell bytes); 0 none.
quintptr rowRef(const ListRow *row)
{
    quintptr ref = 0;
    // A null row, a row without cells or one with fewer than 32 cell bytes leaves ref at 0. The
    // bytes are copied rather than read through a cast pointer because a byte buffer promises no
    // alignment for a quintptr.
    if (row && row->cells && row->cellLen >= 32)
        std::memcpy(&ref, row->cells.get() + 24, sizeof ref);
    return ref;
}
} // namespace

// --- refresh, function line, position label, cursor

void FicoWidget::changed()
{
    if (prog)
        prog->onCheckEnabled();
    // The canvas is painted at once, while the previews below get a queued update() and are
    // painted when control returns to the event loop.
    repaint();
    if (editor) {
        for (int i = 0; i < 2; ++i)
            if (FicoWidget *pv = editor->preview(i))
                pv->update();
        // The flag is tested first, so setIcoChanged runs on the change from unchanged to changed
        // and not on each further edit.
        if (!editor->changed)
            editor->setIcoChanged(true);
    }
}

void FicoWidget::showAll()
{
    // The elements are drawn before changed(), because changed() repaints immediately and would
    // otherwise show the previous state.
    drawAllElements();
    changed();
    if (elementList) {
        elementList->initShow(true);
        elementList->updateGeometry();
        elementList->update();
    }
}

// Picks the message number from the current mode: drawing with tool 8 gives 418, an area with
// action 2 gives 599. Modes 2 and 6 have no case of their own and keep 601.
void FicoWidget::showStatus()
{
    int text = 601;
    switch (markMode) {
    case 0: text = 410 + settings().tool; break;
    case 1: text = 597 + action; break;
    case 3: text = 602; break;
    case 4: text = 603; break;
    default: break;
    }
    showStatus(text);
}

// Takes widget coordinates and turns them into an icon pixel by adding the scroll offset and
// dividing by the zoom. With x 35, scrollX 10 and zoom 8 that is 45 / 8 = 5. Beyond the right or
// bottom edge of the icon the label keeps its last text.
void FicoWidget::showMausPos(int x, int y)
{
    const int z = std::max(1, zoom);
    const int ix = (x + scrollX) / z;
    const int iy = (y + scrollY) / z;
    if (posLabel && ix < iconW && iy < iconH)
        posLabel->setText(QString::number(ix) + QLatin1Char(':') + QString::number(iy));
}

// Expects coordinates with the scroll offset already added, as event() passes them, since the
// handles and markRect are kept in that system too. In modes 1 and 2 it also records the handle
// under the pointer in hoverArea.
void FicoWidget::setBaseCursor(double x, double y)
{
    const QPointF pt(x, y);
    const bool inZoom = zoomRect.contains(pt);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (markMode) {
    case 1:
    case 2:
        shape = markRect.normalized().contains(QPoint(int(x), int(y))) ? Qt::OpenHandCursor : Qt::PointingHandCursor;
        hoverArea = -1;
        // Mode 1 offers all eight handles and takes the first hit; mode 2 offers just the corners
        // 0, 2, 5 and 7. A hit overrides the hand shapes chosen above.
        if (markMode == 1) {
            for (int i = 0; i < 8; ++i)
                if (areaHandles[i].contains(pt)) {
                    hoverArea = i;
                    break;
                }
        } else {
            for (int i : {0, 2, 5, 7})
                if (areaHandles[i].contains(pt))
                    hoverArea = i;
        }
        if (hoverArea >= 0)
            shape = areaCursors[hoverArea];
        break;
    case 3:
    case 6:
        if (inZoom) {
            shape = Qt::PointingHandCursor;
            if (!marked.isEmpty())
                for (const QRectF &r : qAsConst(handles))
                    if (r.contains(pt)) {
                        shape = Qt::ClosedHandCursor;
                        break;
                    }
        }
        break;
    case 4:
        shape = inZoom ? Qt::ClosedHandCursor : Qt::ArrowCursor;
        break;
    default:
        if (inZoom)
            shape = action == 4 ? Qt::PointingHandCursor : Qt::CrossCursor;
        break;
    }
    // Hover events come in quick succession, so the cursor is set only when its shape really
    // differs.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void FicoWidget::setEbene(int layer)
{
    // The layer is forced into 0 to 7, the range findElems accepts as well. Until the editor has
    // loaded, the number is just stored and nothing is drawn.
    activeLayer = std::clamp(layer, 0, 7);
    if (editor && editor->loaded) {
        drawAllElements();
        update();
    }
}

// --- zoom and scrolling

void FicoWidget::setZoom(const QRectF &rect)
{
    zoomRect = rect;
    if (mainCanvas) {
        const int old = std::max(1, zoom);
        // The zoom is the whole number of screen pixels per icon pixel and stays at least 1, since
        // other methods divide by it. A rect 512 wide over an icon 64 wide gives 8.
        if (iconW > 0)
            zoom = std::max(1, int(rect.width() / iconW));
        // markRect is held in zoomed pixels, so it must grow or shrink with the zoom to stay on
        // the same icon pixels. QRect's right and bottom are inclusive, hence the + 1 and - 1:
        // going from zoom 4 to 8, left 8 and right 15 become 16 and 16 + 8 * 2 - 1 = 31.
        if (markMode != 0 && zoom != old) {
            const double f = double(zoom) / old;
            const QRect before = markRect;
            const int x1 = int(markRect.left() * f);
            const int y1 = int(markRect.top() * f);
            const int x2 = x1 + int((markRect.right() - markRect.left() + 1) * f) - 1;
            const int y2 = y1 + int((markRect.bottom() - markRect.top() + 1) * f) - 1;
            markRect = QRect(QPoint(x1, y1), QPoint(x2, y2));
            updateMarkRect(before);
        }
        // The limits are what sticks out beyond the widget, or 0 if everything fits. The offsets
        // are pulled back to them, because after zooming out an old offset could lie past the end.
        maxScrollX = std::max(0, int(rect.width() - width()));
        maxScrollY = std::max(0, int(rect.height() - height()));
        scrollX = std::min(scrollX, maxScrollX);
        scrollY = std::min(scrollY, maxScrollY);
        scrollBars = rect.width() > width() || rect.height() > height();
        hint = rect.size().toSize();
        setMinimumSize(std::min(hint.width(), 512), std::min(hint.height(), 512));
        updateGeometry();
    } else {
        // A widget that is not the main canvas shows the icon unscaled and unscrolled, whatever
        // size the rect has.
        zoom = 1;
        scrollX = scrollY = maxScrollX = maxScrollY = 0;
        scrollBars = false;
    }
    update();
}

// The content follows the pointer, so a motion to the right lowers scrollX: from 30, a dx of 12
// gives 18 and a dx of 40 stops at 0. Motions the other way stop at maxScrollX and maxScrollY.
void FicoWidget::dragScroll(double dx, double dy)
{
    const int sx = scrollX, sy = scrollY;
    if (dx > 0 && scrollX > 0)
        scrollX = std::max(0, int(scrollX - dx));
    else if (dx < 0)
        scrollX = std::clamp(int(scrollX - dx), 0, maxScrollX);
    if (dy > 0 && scrollY > 0)
        scrollY = std::max(0, int(scrollY - dy));
    else if (dy < 0)
        scrollY = std::clamp(int(scrollY - dy), 0, maxScrollY);
    if (sx != scrollX || sy != scrollY) {
        scrollBars = true;
        update();
    }
}

// --- marking

ListRow *FicoWidget::rowOf(elemintTyp *entry) const
{
    // Without a list window the row stored in the entry is all there is. With one, the result
    // comes from the list's current rows, so a stored row that has left the list is compared but
    // not returned.
    if (!elementList)
        return entry->row;
    // The lock covers the search alone and is released on return; callers take it again to change
    // the row's header.
    QMutexLocker lock(&elementList->rowMutex);
    for (ListRow *r : qAsConst(elementList->rows))
        if (r == entry->row || rowRef(r) == quintptr(entry))
            return r;
    return nullptr;
}

bool FicoWidget::isMarked(const elemintTyp *entry) const
{
    return std::any_of(marked.begin(), marked.end(), [entry](const markedTyp &m) { return m.entry == entry; });
}

// Marks the entry for a nonzero value and unmarks it for 0, keeping the row's flag and the marked
// list in step. The row may be null and is then looked up.
void FicoWidget::elemMark(int mark, elemintTyp *entry, ListRow *row)
{
    if (!entry || !entry->e)
        return;
    if (!entry->pathValid)
        builtElemPath(entry);
    revertBeforeCopy();   // any change of the marking reverts an uncommitted change
    if (!row)
        row = rowOf(entry);
    // With a list window open, an entry that has no row there is left as it is, so the list and
    // the marking cannot disagree.
    if (!row && elementList)
        return;
    if (row && elementList) {
        {
            QMutexLocker lock(&elementList->rowMutex);
            row->header->marked = quint8(mark ? 1 : 0);
        }
        elementList->update();
    }
    if (mark) {
        // an element is marked once: a second entry would be deleted or moved twice
        if (!isMarked(entry))
            marked.append(markedTyp{entry, row, 0, 0});
    } else {
        // Running backwards keeps the indexes still to be visited valid while entries are removed.
        for (int i = marked.size() - 1; i >= 0; --i)
            if (marked.at(i).entry == entry)
                marked.removeAt(i);
    }
    update();
}

// Adds the elements hit by a rectangle in zoomed pixels to the marking; nothing already marked is
// cleared. The drawing direction decides the test: left to right needs the whole bounding box
// inside, right to left is content with a touch, and a click needs the point inside the path.
bool FicoWidget::findElems(const QRect &r)
{
    const int z = std::max(1, int(settings().zoom));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const QRectF search = QRectF(x1 / z, y1 / z, (x2 - x1 + 1) / z, (y2 - y1 + 1) / z).normalized();
    // A press without motion leaves right at left - 1, for instance 40 and 39. The difference is
    // -1, so this is not left to right, and the size (39 - 40 + 1) / z is 0, which makes it a
    // click.
    const bool leftToRight = x2 - x1 >= 0;
    const bool click = !leftToRight && search.width() == 0 && search.height() == 0;
    const QPointF point(x1 / z, y1 / z);
    const FicoSettings &a = settings();
    QList<elemintTyp *> found;
    for (const std::unique_ptr<elemintTyp> &entry : elems) {
        const int layer = entry->e->layer();
        // Elements on hidden layers, or with a layer outside 0 to 7, cannot be marked from the
        // canvas.
        if (layer < 0 || layer > 7 || !a.shown[layer])
            continue;
        if (!entry->pathValid)
            builtElemPath(entry.get());
        const QPainterPath &path = entry->path;
        bool hit = false;
        if (leftToRight)
            hit = search.contains(path.boundingRect());
        else if (click)
            hit = path.contains(point);
        else
            hit = path.intersects(search);
        if (hit)
            found.append(entry.get());
    }
    for (elemintTyp *entry : qAsConst(found))
        elemMark(1, entry, nullptr);
    // True means something was hit, even if all of it had been marked before.
    return !found.isEmpty();
}

void FicoWidget::markedClear()
{
    // an uncommitted change belongs to the marking it was made in
    revertBeforeCopy();
    if (elementList) {
        for (const markedTyp &m : qAsConst(marked)) {
            // The row is looked up afresh instead of using the pointer kept in the marking. Its
            // flag is cleared under the lock, and setListRow is called after the lock is released.
            if (ListRow *row = rowOf(m.entry)) {
                {
                    QMutexLocker lock(&elementList->rowMutex);
                    row->header->marked = 0;
                }
                setListRow(row, m.entry);
            }
        }
    }
    marked.clear();
    if (elementList)
        elementList->update();
    // The element modes 3, 4 and 6 fall back to 3, so further elements can be marked at once; the
    // others return to 0.
    markMode = markMode == 3 || markMode == 4 || markMode == 6 ? 3 : 0;
    action = 0;
    markRect = QRect();
    handles.clear();
    update();
    showStatus();
}

// Sets the whole offset since the press and does not add to the previous one. Callers therefore
// pass the distance from pressScreenX and pressScreenY, not the last step.
void FicoWidget::markedElemsSetMove(double dx, double dy)
{
    for (markedTyp &m : marked) {
        m.moveX = dx;
        m.moveY = dy;
    }
}

// The reference is compared with the entries and not dereferenced before it is found, so a row
// that names a deleted entry yields null unless its address is in use again.
elemintTyp *FicoWidget::listedEntry(const void *ref) const
{
    for (const std::unique_ptr<elemintTyp> &entry : elems)
        if (entry.get() == ref)
            return entry.get();
    return nullptr;
}

void FicoWidget::listRowClicked(int button, const ListRow *clicked)
{
    // the row's cells name the entry; only an entry of the list is taken
    elemintTyp *entry = listedEntry(reinterpret_cast<const void *>(rowRef(clicked)));
    if (!entry)
        return;
    // Marking from the list works with tool 0. With an editor the change goes through its button
    // handler; without one the tool is reset and the marking cleared here. Mode 3 is set
    // afterwards, because markedClear may leave mode 0.
    if (settings().tool != 0) {
        if (editor) {
            kceeventTyp rec;
            std::memset(&rec, 0, sizeof rec);
            rec.evsub = 0;
            rec.button = 1;
            editor->eventKnopf(&rec);
        } else {
            settings().tool = 0;
            markedClear();
        }
        markMode = 3;
    }
    ListRow *row = rowOf(entry);
    // Choice 2 deletes, 3 copies, and 4 copies before deleting, since the copy needs the elements
    // still there. Choice 1 goes on to the toggle below, and any other result, including the 0
    // used without a program, ends the click.
    if (button == 2) {
        const int choice = prog ? prog->showMenuIntern(606, 607, 4, this) : 0;
        if (choice >= 2 && choice <= 4) {
            // The menu acts on the whole marking, so the clicked entry has to belong to it first.
            if (!isMarked(entry))
                elemMark(1, entry, row);
            if (choice == 2) {
                markedElemsDelete();
            } else {
                clipboardSetMarked();
                if (choice == 4)
                    markedElemsDelete();
            }
            return;
        }
        if (choice != 1)
            return;
    }
    if (isMarked(entry)) {
        elemMark(0, entry, row);
    } else {
        elemMark(1, entry, row);
        if (marked.size() == 1) {
            markMode = 3;
            action = 1;
        }
    }
    // Once the marking has changed, a move in progress no longer fits it, so mode 4 is left.
    if (markMode == 4)
        markMode = 3;
    if (marked.size() == 1)
        setParmWidget(marked.first().entry->e.get());
    showStatus();
}

// --- mouse

void FicoWidget::mousePressEvent(QMouseEvent *e)
{
    if (!mainCanvas) {
        QWidget::mousePressEvent(e);
        return;
    }
    const bool right = e->button() == Qt::RightButton;
    // While an element is being drawn, a press belongs to it: anything but the right button adds a
    // point to a multi-point element, and otherwise the element is finished. No handle or marking
    // is considered.
    if (action == 4) {
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
        if (!right && multiPoint)
            elemSubAdd();
        else
            elemFinish();
        return;
    }
    bool fromMenu = false;
    if (markMode == 3 || markMode == 6) {
        // With a change to an element still open, the right button commits it instead of opening
        // the menu.
        if (right && beforeCopy) {
            markedElemUpdateFinish(true, true);
            return;
        }
        if (markMode == 3 && right) {
            if (markedElemsMenu())
                return;
            // The menu can switch to mode 4. Without this flag the press that opened it would drop
            // the elements in the next step, before they had moved.
            fromMenu = true;
        }
    }
    if (markMode == 4 && !fromMenu) {
        markedElemsMove(true);
        return;
    }
    const QPoint pos = e->pos();
    // The screen position serves to measure motion, and the widget position is kept beside it.
    // lastX and lastY include the scroll offset, like the handles they are compared with.
    pressScreenX = lastScreenX = e->globalPos().x();
    pressScreenY = lastScreenY = e->globalPos().y();
    pressX = pos.x();
    pressY = pos.y();
    lastX = pos.x() + scrollX;
    lastY = pos.y() + scrollY;
    grabArea = -1;
    // mouseReleaseEvent uses this to tell a click inside an area from a drag.
    moved = 0;
    setFocus(Qt::OtherFocusReason);
    if (e->modifiers() & Qt::ControlModifier)
        return;   // a control drag scrolls
    const QPoint c{int(lastX), int(lastY)};
    if (markMode == 1 || markMode == 2) {
        // The handles are tested before the interior because they can overlap it. The value 9
        // stands for the whole area, beyond the handle numbers 0 to 7.
        for (int i = 0; i < 8; ++i)
            if (areaHandles[i].contains(c)) {
                grabArea = i;
                return;
            }
        if (markRect.normalized().contains(c)) {
            grabArea = 9;
            return;
        }
    } else if (markMode == 4) {
        grabArea = 9;
        return;
    } else if (markMode == 3 && marked.size() == 1) {
        for (int i = 0; i < handles.size(); ++i)
            if (handles.at(i).contains(c)) {
                markMode = 6;
                grabHandle = i;
                return;
            }
    }
    const int tool = settings().tool;
    // Tool 0 marks elements in mode 3, 1 and 2 mark an area in mode 1, 3 to 11 draw a new element,
    // and any other tool goes to elemBea.
    if (tool >= 0 && tool <= 2) {
        action = tool == 2 ? 2 : 1;
        markMode = tool == 0 ? 3 : 1;
    } else if (tool >= 3 && tool <= 11) {
        action = 4;
        markMode = 0;
    } else {
        action = 5;
        markMode = 3;
    }
    showStatus();
    if (action == 1 || action == 2) {
        const QRect old = markRect;
        // A rectangle ending one pixel before its start has width and height 0. Dragging then
        // extends it, and findElems recognises it as a click if it stays like this.
        markRect = QRect(c, QPoint(c.x() - 1, c.y() - 1));
        updateMarkRect(old);
    } else if (action == 4) {
        setAktElem(elemNew(tool, c.x(), c.y(), aktElem()));
        if (!aktElem())
            action = 0;   // nothing is being drawn: the next click starts afresh
    } else {
        elemBea(c.x(), c.y());
    }
    update();
}

void FicoWidget::mouseMoveEvent(QMouseEvent *e)
{
    if (!mainCanvas) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    double px = e->pos().x(), py = e->pos().y();
    double sx = e->globalPos().x(), sy = e->globalPos().y();
    double dx = sx - lastScreenX, dy = sy - lastScreenY;
    moved = 1;
    showMausPos(int(px), int(py));
    const Qt::KeyboardModifiers mods = e->modifiers() | QGuiApplication::keyboardModifiers();
    // Shift locks the motion to the axis with the greater distance from the press. Pressed at
    // (100, 100) with the pointer at (130, 108), 30 exceeds 8, so y is put back to 100 and dy
    // becomes 0.
    if (mods & Qt::ShiftModifier) {
        if (std::abs(sx - pressScreenX) > std::abs(sy - pressScreenY)) {
            sy = pressScreenY;
            py = pressY;
            dy = 0;
        } else {
            sx = pressScreenX;
            px = pressX;
            dx = 0;
        }
    }
    const int z = std::max(1, zoom);
    // Returning without updating lastScreenX and lastScreenY is what makes the motion add up: at
    // zoom 8, a move of 5 pixels is held back, and 4 more give 9 and pass.
    if (std::abs(dx) < z && std::abs(dy) < z)
        return;   // small motions add up to a zoom step
    const bool button = (e->buttons() | QGuiApplication::mouseButtons()) != Qt::NoButton;
    const bool control = mods & Qt::ControlModifier;
    if (button && !control && (markMode == 1 || markMode == 2 || markMode == 3)) {
        lastScreenX = sx;
        lastScreenY = sy;
        const int ix = int(dx), iy = int(dy);
        const QRect old = markRect;
        int x1 = markRect.left(), y1 = markRect.top(), x2 = markRect.right(), y2 = markRect.bottom();
        // Each handle moves the edges it lies on. When an area is first drawn grabArea is -1, so
        // the default case pulls the lower right corner along.
        switch (grabArea) {
        case 0: x1 += ix; y1 += iy; break;
        case 1: y1 += iy; break;
        case 2: y1 += iy; x2 += ix; break;
        case 3: x1 += ix; break;
        case 4: x2 += ix; break;
        case 5: x1 += ix; y2 += iy; break;
        case 6: y2 += iy; break;
        case 9: x1 += ix; x2 += ix; y1 += iy; y2 += iy; break;
        default: x2 += ix; y2 += iy; break;   // no handle (a rectangle being drawn) and 7
        }
        markRect = QRect(QPoint(x1, y1), QPoint(x2, y2));
        updateMarkRect(old);
        return;
    }
    if (control) {
        dragScroll(dx, dy);
        lastScreenX = sx;
        lastScreenY = sy;
        return;
    }
    if (action == 4) {
        elemUpdate(int(px) + scrollX, int(py) + scrollY);
        lastScreenX = sx;
        lastScreenY = sy;
        lastX = px + scrollX;
        lastY = py + scrollY;
    }
    if (markMode == 4) {
        lastScreenX = sx;
        lastScreenY = sy;
        // The offset is taken from the press point, and no button needs to be held: the elements
        // follow the pointer until a press or Return drops them.
        markedElemsSetMove(sx - pressScreenX, sy - pressScreenY);
        update();
    }
    if (action == 5) {
        elemBeaUpdate(int(px) + scrollX, int(py) + scrollY);
        lastScreenX = sx;
        lastScreenY = sy;
        lastX = px + scrollX;
        lastY = py + scrollY;
    }
    // a handle follows the pointer only while the button that grabbed it is held
    if (markMode == 6 && button) {
        lastScreenX = sx;
        lastScreenY = sy;
        markedElemUpdate(dx, dy);
    }
}

void FicoWidget::mouseReleaseEvent(QMouseEvent *e)
{
    if (!mainCanvas) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // A press and release inside the area without motion is a click on its content; if
    // markedImgClick uses it, the release ends here.
    if (!moved && (markMode == 1 || markMode == 2) && grabArea == 9) {
        if (markedImgClick(e->button()))
            return;
    }
    // An open change blocks the search, because elemMark would revert it.
    if (settings().tool == 0 && markMode == 3 && !beforeCopy) {
        if (e->button() == Qt::LeftButton) {
            const bool found = findElems(markRect);
            if (found && marked.size() == 1)
                setParmWidget(marked.first().entry->e.get());
            if (!found) {
                // Nothing was hit, so the rectangle shrinks to an empty one at its starting corner
                // and disappears from the canvas.
                const QPoint anchor = markRect.topLeft();
                markRect = QRect(anchor, QPoint(anchor.x() - 1, anchor.y() - 1));
                update();
            }
        }
        showStatus();
    }
}

// --- events and keys

bool FicoWidget::event(QEvent *e)
{
    switch (int(e->type())) {
    case QEvent::KeyPress:
        // Key events end here whether or not eventKey uses them, so they do not reach QWidget's
        // own key handling.
        if (markMode != 0 || action != 0)
            eventKey(static_cast<QKeyEvent *>(e));
        return true;
    case QEvent::KeyRelease:
        return true;
    case QEvent::Enter:
        if (!mainCanvas)
            break;
        {
            const QPoint p = mapFromGlobal(QCursor::pos());
            setBaseCursor(p.x() + scrollX, p.y() + scrollY);
            showMausPos(p.x(), p.y());
            // Taking the focus on entry lets keys work on the canvas without a click first.
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
        return true;
    case QEvent::Leave:
        if (!mainCanvas)
            break;
        // A point far below the icon counts as outside everything, which also drops the hovered
        // handle.
        setBaseCursor(0, 999999);
        return true;
    case QEvent::HoverMove:
        if (!mainCanvas)
            break;
        {
            const QPoint p = static_cast<QHoverEvent *>(e)->pos();
            setBaseCursor(p.x() + scrollX, p.y() + scrollY);
        }
        return true;
    case QEvent::Wheel: {
        auto *w = static_cast<QWheelEvent *>(e);
        const int delta = w->angleDelta().y();
        // With Control the wheel changes the zoom setting by one step, not below 1, and the editor
        // applies it. Otherwise it scrolls: a delta of 120 moves scrollY from 200 to 80.
        if (w->modifiers() & Qt::ControlModifier) {
            FicoSettings &a = settings();
            if (delta >= 0)
                a.zoom += 1;
            else
                a.zoom = a.zoom > 1 ? a.zoom - 1 : 1;
            if (editor)
                editor->setZoom();
        } else {
            scrollY = std::clamp(scrollY - delta, 0, maxScrollY);
        }
        update();
        break;
    }
    case evListRow: {
        auto *ev = static_cast<EventObject *>(e);
        listRowClicked(ev->number, static_cast<const ListRow *>(ev->second));
        return true;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

bool FicoWidget::eventKey(QKeyEvent *e)
{
    const int key = e->key();
    // Escape comes before the modes, so it cancels in each of them.
    if (key == Qt::Key_Escape) {
        elemCancel();
        return true;
    }
    const bool control = e->modifiers() & Qt::ControlModifier;
    const bool button = QGuiApplication::mouseButtons() != Qt::NoButton;
    const int z = std::max(1, zoom);
    bool used = false;

    // an image area
    if ((markMode == 1 || markMode == 2) && isArrow(key)) {
        const QRect old = markRect;
        int x1 = markRect.left(), y1 = markRect.top(), x2 = markRect.right(), y2 = markRect.bottom();
        // One key press moves by z screen pixels, which is one icon pixel.
        const int sx = key == Qt::Key_Left ? -z : key == Qt::Key_Right ? z : 0;
        const int sy = key == Qt::Key_Up ? -z : key == Qt::Key_Down ? z : 0;
        if (!button) {
            x1 += sx;
            x2 += sx;
            y1 += sy;
            y2 += sy;
        } else if (sx) {
            // With a button held, the arrow moves the grabbed edge alone: handle 3 shifts x1 and
            // leaves x2. If the grab has no edge in that direction, such as handle 1 with a
            // horizontal arrow, both sides move and the width stays.
            const bool left = grabArea == 0 || grabArea == 3 || grabArea == 5;
            const bool rightEdge = grabArea == 2 || grabArea == 4 || grabArea == 7;
            if (!rightEdge)
                x1 += sx;
            if (!left)
                x2 += sx;
        } else {
            const bool top = grabArea == 0 || grabArea == 1 || grabArea == 2;
            const bool bottom = grabArea == 5 || grabArea == 6 || grabArea == 7;
            if (!bottom)
                y1 += sy;
            if (!top)
                y2 += sy;
        }
        markRect = QRect(QPoint(x1, y1), QPoint(x2, y2));
        updateMarkRect(old);
        used = true;
    }

    // one screen pixel of the pointer by an arrow key
    auto stepPointer = [this, key](double &dx, double &dy) {
        dx = dy = 0;
        if (key == Qt::Key_Left && lastScreenX > 0)
            dx = -1;
        else if (key == Qt::Key_Up && lastScreenY > 0)
            dy = -1;
        else if (key == Qt::Key_Right)
            dx = 1;
        else if (key == Qt::Key_Down)
            dy = 1;
        // Moving the remembered position, not the real pointer, lets keyboard steps and later
        // mouse motion share one reference point.
        lastScreenX += dx;
        lastScreenY += dy;
    };

    // the marked elements following the pointer
    if (markMode == 4) {
        if (isReturn(key)) {
            markedElemsMove(true);
            used = true;
        } else if (isArrow(key)) {
            double dx, dy;
            stepPointer(dx, dy);
            markedElemsSetMove(lastScreenX - pressScreenX, lastScreenY - pressScreenY);
            update();
            used = true;
        }
    }

    // Null unless a drawing is in progress, so the keys for points and finishing below do nothing
    // without one.
    elemTyp *drawn = action == 4 ? aktElem() : nullptr;
    auto dropPoint = [this, drawn] {
        if (drawn && multiPoint)
            elemSubDel();
    };
    switch (markMode) {
    case 0:
        if (key == Qt::Key_Space && drawn && multiPoint) {
            elemSubAdd();
            used = true;
        } else if (isReturn(key) && drawn) {
            elemFinish();
            used = true;
        } else if (settings().tool == 8 && !control
                   && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_L || key == Qt::Key_Q)) {
            // The key code of a letter is its capital, so Key_C is passed on as 'c'. Control is
            // excluded above to keep shortcuts such as Ctrl+C from changing the path type.
            setPfadTyp(char(QChar(key).toLower().toLatin1()));
            used = true;
        } else if (key == Qt::Key_R) {
            dropPoint();
            used = true;
        } else if (key == Qt::Key_Delete) {
            if (!marked.isEmpty())
                markedElemsDelete();
            dropPoint();
            used = true;
        } else if (key == Qt::Key_V && control) {
            clipboardGet();
            used = true;
        } else if (key == Qt::Key_Shift && drawn) {
            // Shift pressed during drawing makes the current pointer position the new press point,
            // so the axis lock in mouseMoveEvent measures from here and not from where the drawing
            // began.
            const QPoint g = QCursor::pos();
            const QPoint w = mapFromGlobal(g);
            pressScreenX = g.x();
            pressScreenY = g.y();
            pressX = w.x();
            pressY = w.y();
            used = true;
        }
        break;
    case 3:
        if (key == Qt::Key_C && control) {
            clipboardSetMarked();
            used = true;
        } else if (key == Qt::Key_V && control) {
            clipboardGet();
            used = true;
        } else if (isReturn(key) && beforeCopy) {
            // In mode 3 Return has a meaning only while a change is open; otherwise the key counts
            // as unused.
            markedElemUpdateFinish(true, true);
            used = true;
        } else if (key == Qt::Key_Delete && !marked.isEmpty()) {
            markedElemsDelete();
            used = true;
        }
        break;
    case 6:
        if (isReturn(key)) {
            markedElemUpdateFinish(true, true);
            used = true;
        } else if (key == Qt::Key_Delete && !marked.isEmpty()) {
            markedElemsDelete();
            used = true;
        } else if (isArrow(key)) {
            double dx, dy;
            stepPointer(dx, dy);
            // Unlike the move in mode 4, a handle gets the single step and not the total offset,
            // as in mouseMoveEvent.
            markedElemUpdate(dx, dy);
            update();
            used = true;
        } else if (key == Qt::Key_C && control) {
            clipboardSetMarked();
            used = true;
        }
        break;
    default:
        break;
    }
    return used;
}
