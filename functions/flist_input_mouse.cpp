// flist_input_mouse.cpp: the mouse gestures of Flist: folding a tree row, the scroll
// symbols, thumbs and strip, marking with Ctrl, dragging a column border, clicks on the
// title row and choosing a row by a click.
#include "functions/flist.h"

#include "core/conv.h"
#include "net/records/kcflist.h"
#include "net/wire/kce.h"
#include "net/wire/kcelist.h"
#include "program/r4prog.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <cmath>
#include <cstdlib>

namespace {
// Turns mouse events on the list into folds, scrolling, marks, column widths, title clicks and row
// choices. A press picks the gesture and leaves it in dragMode, moves carry it on or turn Idle
// into Border, Marking or Pan, and the release completes it and returns to Idle. Pointer positions
// become shown row numbers and then, under rowMutex, indexes into rows; lastPos and lastToggled
// link one event to the next.
enum : quint8 { subTitle = 2, subFolded = 3, subUnfolded = 4, subSearch = 5 };
// A release while still Idle counts as a click. Done means the press has had its whole effect:
// moves are ignored and the release only resets the mode.
enum Drag { Idle = 0, Border = 1, Pan = 2, Marking = 3, Done = 5, VThumbDrag = 13, HThumbDrag = 14 };
} // namespace

// floor matters above the first row: with titleHeight 20, rowHeight 20 and vScroll 0, y = 10 gives
// -0.5 and so -1, where a plain cast would give row 0. There is no upper limit; callers must
// expect numbers past the last row.
int Flist::rowNumberAt(double y) const
{
    if (!(rowHeight > 0))
        return -1;
    return int(std::floor((y - titleHeight + vScroll) / rowHeight));
}

void Flist::mousePressEvent(QMouseEvent *e)
{
    const QPointF pos = e->localPos();
    lastPos = pos;
    // Forgets the row of the previous gesture, or a new Ctrl click on that same row would toggle
    // nothing.
    lastToggled = -1;
    e->accept();
    // The press gave the list the keyboard focus: the program's focus order learns it.
    // A press into a window that is not active activates it after the press, and the
    // activation puts the focus back on the order's current entry, which was the title
    // bar's search field.
    if (prog)
        prog->noteListFocus(this);
    // A Ctrl press marks nothing yet; markRow toggles on the first move or on the release. Done
    // after the menu keeps the release of that press from toggling a row.
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->button() == Qt::RightButton) {
            dragMode = Done;
            showMarkMenu(e);
        } else if (pos.y() >= titleHeight) {
            dragMode = Marking;
        }
        return;
    }
    dragMode = Idle;
    // a tree row folds or unfolds by a press in the first column
    if ((def->listFlags2() & 0x04) && pos.y() >= titleHeight && colX.size() > 1 && pos.x() + hScroll < colX[1]) {
        int p;
        {
            QMutexLocker lock(&rowMutex);
            p = getTrueRow(rowNumberAt(pos.y()));
        }
        if (p >= 0) {
            pressTree(e, p);
            dragMode = Done;
        }
    }
    if (dragMode == Done)
        return;
    switch (hitTest(pos)) {
    case Hit::Up:
        scrollTo(hScroll, 0);
        dragMode = Done;
        return;
    case Hit::Down:
        scrollTo(hScroll, maxVScroll);
        dragMode = Done;
        return;
    case Hit::Left:
        scrollTo(0, vScroll);
        dragMode = Done;
        return;
    case Hit::Right:
        scrollTo(maxHScroll, vScroll);
        dragMode = Done;
        return;
    case Hit::VThumb:
        dragMode = VThumbDrag;
        return;
    case Hit::HThumb:
        setShape(Qt::ClosedHandCursor);
        dragMode = HThumbDrag;
        return;
    case Hit::VStrip: {
        const double a = visHeight - titleHeight;
        // Scales the press along the track to the content: with a title of 20, a view of 420 and
        // contentHeight 2020, y = 120 gives 100 * 2000 / 400 = 500.
        if (a > 0)
            scrollTo(hScroll, std::floor((pos.y() - titleHeight) * (contentHeight - titleHeight) / a));
        {
            QMutexLocker lock(&rowMutex);
            const int first = getTrueRow(rowStep > 0 ? int(std::floor(vScroll / rowStep)) : 0);
            if (first >= 0)
                curRow = first;
        }
        setShape(Qt::ClosedHandCursor);
        dragMode = Pan;
        return;
    }
    default:
        return;
    }
}

void Flist::pressTree(QMouseEvent *e, int p)
{
    quint8 subKind;
    qint32 id;
    {
        QMutexLocker lock(&rowMutex);
        // p was looked up under an earlier lock, so rows.value is used: it gives null for an index
        // that no longer exists, and the press is dropped.
        ListRow *r = rows.value(p);
        if (!r)
            return;
        r->header->fold ^= 0x02;
        const bool folded = r->header->fold & 0x02;
        changeStufe(p, r, !folded);
        subKind = folded ? subFolded : subUnfolded;
        // Copied under the lock, because the event is built after its release, when r must not be
        // touched.
        id = r->rowId();
    }
    initShow(true);
    update();
    if (kceeventTyp *rec = listEvent(e, subKind)) {
        rec->evsub = id;
        prog->sendCmd(&rec->hdr, true, true);
    }
}

void Flist::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (dragMode == Done)
        return;
    const QPointF pos = e->localPos();
    const QPointF d = pos - lastPos;
    // lastPos stays at the press point until one axis reaches the tolerance, so slow small moves
    // add up and a shaky click stays a click.
    if (dragMode == Idle && std::abs(d.x()) < Conv::moveTol && std::abs(d.y()) < Conv::moveTol)
        return;
    lastPos = pos;
    // gestures under way follow the pointer wherever it is
    switch (dragMode) {
    case Border:
        setFeldRand(pos.x());
        return;
    case VThumbDrag: {
        const double a = visHeight - titleHeight;
        if (a > 0)
            scrollTo(hScroll, vScroll + d.y() * contentHeight / a);
        return;
    }
    case HThumbDrag:
        if (visWidth > 0)
            scrollTo(hScroll + d.x() * totalWidth / visWidth, vScroll);
        return;
    default:
        break;
    }
    if (pos.y() < titleHeight) {
        // A border can be grabbed from Idle only, so a pan or marking drag that strays over the
        // title changes no width.
        const int c = dragMode == Idle ? borderAt(pos.x()) : -1;
        if (c >= 0) {
            setShape(Qt::SplitHCursor);
            dragMode = Border;
            dragCol = c;
        } else {
            setShape(Qt::ArrowCursor);
        }
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && (dragMode == Idle || dragMode == Marking)) {
        if (dragMode == Idle) {
            dragMode = Marking;
            setShape(Qt::PointingHandCursor);
        }
        markRow(e);
        return;
    }
    if (dragMode == Idle) {
        dragMode = Pan;
        setShape(Qt::ClosedHandCursor);
    }
    // the content follows the pointer
    scrollTo(hScroll - d.x(), vScroll - d.y());
}

// lastToggled lets a row flip once while the pointer stays on it; leaving and coming back flips it
// again, so a drag over rows 4, 5, 4 leaves row 4 as it was.
void Flist::markRow(QMouseEvent *e)
{
    const double y = e->localPos().y();
    const int n = rowNumberAt(y);
    {
        QMutexLocker lock(&rowMutex);
        if (n < 0 || n >= rows.size() || n == lastToggled)
            return;
        const int p = getTrueRow(n);
        if (p < 0)
            return;
        ListRow *r = rows.at(p);
        r->header->marked = r->header->marked ? 0 : 1;
        curRow = p;
        // near the bottom the next row comes into view, else the one above stays in view
        if (y > visHeight - rowHeight) {
            const int next = getTrueRow(n + 1);
            makeVisible(next >= 0 ? next : p, true, 1);
        } else if (y >= titleHeight) {
            const int before = getTrueRow(std::max(0, n - 1));
            makeVisible(before >= 0 ? before : p, true, 1);
        }
    }
    update();
    lastToggled = n;
}

void Flist::setFeldRand(double x)
{
    if (dragCol < 0 || dragCol >= colW.size() || dragCol >= def->colCount())
        return;
    // The column reaches from its left edge to the pointer: x = 180 with hScroll 40 and colX 100
    // gives 120. At the lower limit the margins that paintTitle takes off use up the whole width.
    const double w = std::max(x + hScroll - colX[dragCol], 2 * blankW);
    colW[dragCol] = w;
    const Conv *conv = prog ? prog->getConv() : nullptr;
    def->colWidth[dragCol] = conv ? conv->pix2mmH(float(w)) : 0;
    initShow(false);
    update();
}

void Flist::sendWidths()
{
    if (!prog)
        return;
    auto *rec = newListRecord<kcelistbrTyp>(7);
    if (!rec)
        return;
    // the record has room for 32 widths; a list may have more columns
    const int n = std::min(def->colCount(), kcelistbrCols);
    rec->count = quint8(n);
    for (int c = 0; c < n; ++c)
        rec->widthMm[c] = def->colWidth[c];
    prog->sendCmd(&rec->hdr, true, true);
}

void Flist::releaseTitle(QMouseEvent *e)
{
    const int c = colAt(e->localPos().x());
    kceeventTyp *rec = listEvent(e, subTitle);
    if (!rec)
        return;
    rec->evsub = c < 0 ? 0 : c;
    if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier && searching()) {
        bool relayout = false;
        // A click on the search column toggles bit 0x01, drawn by paintTitle as the filter marker;
        // a click on another column moves the search there.
        if (c >= 0 && c == def->searchCol()) {
            def->setSearchFlags(def->searchFlags() ^ 0x01);
            relayout = true;
        }
        if (c >= 0 && c != def->searchCol()) {
            def->setSearchCol(quint8(c));
            relayout = true;
        }
        fillSearchEvent(rec);
        if (relayout) {
            initShow(true);
            update();
        }
    }
    // This path does not send the record, so it must free it; the other path hands it to sendCmd.
    if (editor && evnr == -1) {
        // a list of the editor sorts itself
        std::free(rec);
        if (c < 0)
            return;
        if (c == def->sortCol())
            def->setSortDesc(!def->sortDesc());
        else
            def->setSortCol(qint8(c));
        sort();
        initShow(true);
        update();
        return;
    }
    prog->sendCmd(&rec->hdr, true, true);
}

void Flist::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    const QPointF pos = e->localPos();
    if (dragMode == Done) {
        dragMode = Idle;
        return;
    }
    if (((e->modifiers() & Qt::ControlModifier) && pos.y() >= titleHeight) || dragMode == Marking) {
        dragMode = Marking;
        // A Ctrl click without a move gets its only toggle here; after a drag lastToggled stops
        // the last row from flipping back.
        markRow(e);
        markRows(3, true);
    } else if (dragMode == Idle && pos.y() < titleHeight) {
        releaseTitle(e);
    } else if (dragMode == Idle) {
        const int n = rowNumberAt(pos.y());
        int p = -1;
        {
            QMutexLocker lock(&rowMutex);
            // filtered and folded rows take no place: n counts the rows shown
            if (n >= 0 && n != lastToggled && n < rows.size())
                p = getTrueRow(n);
        }
        if (p >= 0) {
            curRow = p;
            chooseRow(p, e, colAt(pos.x()) + 1);
        }
    } else if (dragMode == Border) {
        setFeldRand(pos.x());
        sendWidths();
    }
    if (dragMode != Idle) {
        setShape(Qt::ArrowCursor);
        dragMode = Idle;
    }
}
