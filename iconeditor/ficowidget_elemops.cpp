// ficowidget_elemops.cpp: what the canvas does to elements: drawing a new element and
// finishing, cancelling and inserting it; dragging the handles of the single marked
// element and committing or reverting that change; the element's values into the tool
// parameters and back; the marked-elements menu, layer change, deleting and copying;
// the moves of the marked elements and the grid alignment.
#include "iconeditor/ficowidget.h"

#include "core/dwoprt.h"
#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "program/r4prog.h"

#include <QComboBox>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// These kinds hold a counted list of points or entries, so moving one means shifting each point as
// well as eX and eY.
bool multiKind(int kind)
{
    return kind == Kvg::Points || kind == Kvg::Polyline || kind == Kvg::Path;
}

// Takes the last point or entry off a points, polyline or path record.
void dropLast(elemTyp *e)
{
    const int k = e->kind();
    const int n = e->count();
    if (!multiKind(k) || n < 1)
        return;
    // With three entries the count becomes 2 and the record is cut to its fixed part plus two
    // entries. A record already that short keeps its size.
    e->setI32(Kvg::countOffset(k), n - 1);
    const size_t fixed = size_t(Kvg::fixedSize(k)) + size_t(n - 1) * size_t(Kvg::entrySize(k));
    if (e->rec.size() > fixed)
        e->rec.resize(fixed);
    e->syncLength();
}

// Text also has eW and eH but is left out, because its tHeight and tStretch must follow a resize.
// Callers that can handle text name it separately.
bool sizedKind(int k)
{
    return k == Kvg::Rect || k == Kvg::Frame || k == Kvg::Ellipse || k == Kvg::Symbol;
}
} // namespace

std::unique_ptr<elemTyp> FicoWidget::elemCopy(const elemTyp &e)
{
    auto c = std::make_unique<elemTyp>(e);
    c->image = e.image.copy();   // a copy of its own, not a shared one
    return c;
}

// Takes ownership of e and destroys the element drawn so far; null just ends the drawing.
void FicoWidget::setAktElem(elemTyp *e)
{
    // Without this return, replacing the holder would delete e and then store the dead pointer
    // again.
    if (e && aktElem() == e)
        return;
    if (!e) {
        drawing.reset();
        return;
    }
    drawing = std::make_unique<elemintTyp>();
    drawing->e.reset(e);
}

// Undoes an unfinished handle drag or parameter change by putting the saved record and image back
// into the first marked element. If nothing is marked, the backup is simply dropped.
void FicoWidget::revertBeforeCopy()
{
    if (!beforeCopy)
        return;
    if (!marked.isEmpty()) {
        elemintTyp *entry = marked.first().entry;
        entry->e->rec = beforeCopy->rec;
        entry->e->image = beforeCopy->image;
        entry->pathValid = false;
        setListRow(entry->row, entry);
    }
    beforeCopy.reset();
}

// --- drawing a new element

void FicoWidget::elemUpdate(int x, int y)
{
    elemTyp *e = aktElem();
    if (!e)
        return;
    const int z = std::max(1, zoom);
    // Both operands are ints, so the fraction is cut off and the point lands on a whole icon unit:
    // x = 37 at zoom 8 gives 4.
    const double ix = x / z;
    const double iy = y / z;
    const int tool = settings().tool;
    switch (tool) {
    case 3:
    case 4:
        // Only the last point follows the pointer; the ones before it are already placed.
        if (e->count() > 0)
            e->setPoint(e->count() - 1, QPointF(ix, iy));
        break;
    case 8: {
        const int n = e->count();
        if (n > 0) {
            // Only a, q and c are taken over from the settings; any other value makes the entry a
            // line.
            char cmd = settings().f[7];
            if (cmd != 'a' && cmd != 'q' && cmd != 'c')
                cmd = 'l';
            e->setPoint(n - 1, QPointF(ix, iy));
            e->setU8(Kvg::aEntries + (n - 1) * Kvg::pathEntry + Kvg::peCmd, quint8(cmd));
        }
        break;
    }
    case 9:
        // The size is measured from the fixed start point and is not clamped, so it turns negative
        // left of or above it: eX = 10 with the pointer at 4 gives -6.
        e->setD(Kvg::eW, ix - e->d(Kvg::eX));
        e->setD(Kvg::eH, iy - e->d(Kvg::eY));
        // Text keeps its height in tHeight as well as in eH, and both must stay equal while
        // drawing.
        e->setD(Kvg::tHeight, iy - e->d(Kvg::eY));
        if (editor)
            editor->showParmWH(e->d(Kvg::eW), e->d(Kvg::eH));
        break;
    case 5:
    case 6:
    case 7:
    case 10:
        e->setD(Kvg::eW, ix - e->d(Kvg::eX));
        e->setD(Kvg::eH, iy - e->d(Kvg::eY));
        if (editor)
            editor->showParmWH(e->d(Kvg::eW), e->d(Kvg::eH));
        break;
    default:
        return;
    }
    update();
}

void FicoWidget::elemSubAdd()
{
    const int tool = settings().tool;
    if (tool != 3 && tool != 4 && tool != 8)
        return;
    // The current element is handed in for elemNew to work on. If the same pointer comes back,
    // setAktElem leaves the holder alone.
    setAktElem(elemNew(tool, int(lastX), int(lastY), aktElem()));
    update();
}

void FicoWidget::elemSubDel()
{
    elemTyp *e = aktElem();
    if (!e || !multiKind(e->kind()))
        return;
    // Stops at two points, so that one placed point and the one following the pointer remain.
    if (e->count() > 2)
        dropLast(e);
    update();
}

void FicoWidget::elemFinish()
{
    if (elemTyp *e = aktElem()) {
        const int k = e->kind();
        // In multi-point drawing the last point is still the one following the pointer, so it is
        // not part of the finished shape. Points drop it unless it is the only one. Lines and
        // paths with more than two points either put it on the first point, when the closing flag
        // 4 is set, or drop it: four points give a closed outline ending at the start, or an open
        // line of three.
        if (multiPoint && multiKind(k)) {
            const int n = e->count();
            if (k == Kvg::Points) {
                if (n > 1)
                    dropLast(e);
            } else if (n > 2) {
                if (e->u8(Kvg::aLineFlags) & 4)
                    e->setPoint(n - 1, e->point(0));   // a path entry keeps its cmd, role and control
                else
                    dropLast(e);
            }
        }
        elemAlign(e, 1);
        // The holder must let go of the element before it is reset, or it would delete what newEli
        // takes over on the next line.
        drawing->e.release();
        drawing.reset();
        eliInsert(newEli(e), true);
    }
    drawing.reset();
    action = 0;
    showStatus();
}

void FicoWidget::elemCancel()
{
    drawing.reset();
    const bool redraw = action > 0 || markMode == 0;
    // Must come before markedClear, since the element to restore is found through the first mark.
    revertBeforeCopy();
    markedClear();
    operation = 0;
    checkUndo();
    setBaseCursor(9999, 99990);
    if (redraw)
        drawAllElements();
}

void FicoWidget::setPfadTyp(char t)
{
    elemTyp *e = aktElem();
    if (action == 4 && e && e->kind() == Kvg::Path) {
        // The setting has to change along with the entry, because elemUpdate writes the command of
        // the last entry from f[7] again at the next pointer move.
        settings().f[7] = t;
        const int n = e->count();
        if (n > 0)
            e->setU8(Kvg::aEntries + (n - 1) * Kvg::pathEntry + Kvg::peCmd, quint8(t));
        update();
    }
    if (!pathTypeBox && editor)
        pathTypeBox = qobject_cast<QComboBox *>(editor->pageWidget(8, 7));
    if (pathTypeBox) {
        const int i = pathTypeBox->findData(QVariant(int(t)));
        // findData gives -1 for a type the box does not hold; the selection then stays as it is.
        if (i >= 0 && i != pathTypeBox->currentIndex())
            pathTypeBox->setCurrentIndex(i);
    }
}

// --- inserting and deleting

bool FicoWidget::isListed(const elemintTyp *entry) const
{
    // Compares addresses in elems only. A deleted entry waiting in detached counts as not listed,
    // which lets eliInsert bring it back.
    return std::any_of(elems.begin(), elems.end(),
                       [entry](const std::unique_ptr<elemintTyp> &p) { return p.get() == entry; });
}

// Makes elems the owner of the entry. An entry that is already listed is refused, because a second
// unique_ptr to it would delete it twice.
void FicoWidget::eliInsert(elemintTyp *entry, bool record)
{
    if (!entry || !entry->e || isListed(entry))
        return;
    if (imagePainter)
        elemDraw(entry, false, false, *imagePainter);
    // A formerly deleted entry is still owned by detached, so its ownership is moved over. Only an
    // entry not found there is adopted as a raw pointer.
    auto d = std::find_if(detached.begin(), detached.end(),
                          [entry](const std::unique_ptr<elemintTyp> &p) { return p.get() == entry; });
    if (d != detached.end()) {
        elems.push_back(std::move(*d));
        detached.erase(d);
    } else {
        elems.emplace_back(entry);
    }
    entry->row = nullptr;
    addElList(entry);
    if (elementList) {
        elementList->initShow(true);
        elementList->update();
    }
    if (record)
        elemUdin(entry, 1);
    changed();
}

// Takes over e and returns its new entry, which elems owns; the caller must not delete either.
// Null in gives null out.
elemintTyp *FicoWidget::elemInsert(elemTyp *e, bool record)
{
    if (!e)
        return nullptr;
    elemintTyp *entry = newEli(e);
    eliInsert(entry, record);
    return entry;
}

void FicoWidget::removeRow(elemintTyp *entry)
{
    if (!elementList)
        return;
    {
        // The lock spans the removal and the rebuilding of the sort index, so that nobody holding
        // the mutex meets an index to deleted rows. The block ends before initShow, which runs
        // without this lock.
        QMutexLocker lock(&elementList->rowMutex);
        // Runs backwards so that removing a row does not shift the ones still to be checked.
        for (int p = elementList->rows.size() - 1; p >= 0; --p) {
            ListRow *r = elementList->rows.at(p);
            quintptr ref = 0;
            // The entry's address sits in the cells from byte 24, and an 8-byte pointer there
            // needs 32 bytes. A shorter row leaves ref at 0 and can match only through entry->row.
            if (r->cellLen >= 32)
                std::memcpy(&ref, r->cells.get() + 24, sizeof ref);
            if (r == entry->row || ref == quintptr(entry)) {
                elementList->rows.removeAt(p);
                delete r;
            }
        }
        elementList->builtSortIndex();
        elementList->invalidateVisible();
        elementList->rowsChanged = 1;
        elementList->repaintPending = 1;
    }
    entry->row = nullptr;
    elementList->initShow(true);
    elementList->update();
}

// Takes an entry out of the drawing without destroying it. An entry not found in elems changes no
// marks and records nothing, but the redraw and the row removal still happen.
void FicoWidget::elemDelete(elemintTyp *entry, bool withRow, bool record)
{
    if (!entry)
        return;
    auto it = std::find_if(elems.begin(), elems.end(),
                           [entry](const std::unique_ptr<elemintTyp> &p) { return p.get() == entry; });
    if (it != elems.end()) {
        // The entry moves to detached instead of being freed, so pointers to it stay valid and
        // eliInsert can list it again.
        detached.push_back(std::move(*it));
        elems.erase(it);
        if (record)
            elemUdin(entry, 2);
        // The marks hold plain pointers, so any mark on the removed entry has to go too.
        for (int i = marked.size() - 1; i >= 0; --i)
            if (marked.at(i).entry == entry)
                marked.removeAt(i);
    }
    drawAllElements();
    update();
    if (editor) {
        for (int i = 0; i < 2; ++i)
            if (FicoWidget *pv = editor->preview(i))
                pv->update();
        if (!editor->changed)
            editor->setIcoChanged(true);
    }
    if (withRow)
        removeRow(entry);
}

void FicoWidget::markedElemsDelete()
{
    // An unfinished drag is taken back first, so that the deleted entry keeps the values it had
    // before the drag.
    if (markMode == 6)
        revertBeforeCopy();
    // The pointers are gathered beforehand because elemDelete removes marks from the list while it
    // works.
    QList<elemintTyp *> entries;
    for (const markedTyp &m : qAsConst(marked))
        entries.append(m.entry);
    for (elemintTyp *entry : qAsConst(entries))
        elemDelete(entry, true, true);
    marked.clear();
    if (markMode == 4 || markMode == 6)
        markMode = 3;   // nothing is left to move or drag
    handles.clear();
    showAll();
}

void FicoWidget::markedElemsCopy()
{
    const int layer = std::clamp(int(settings().layer), 0, 7);
    QList<elemintTyp *> copies;
    for (const markedTyp &m : qAsConst(marked)) {
        std::unique_ptr<elemTyp> c = elemCopy(*m.entry->e);
        c->setU8(Kvg::eLayer, quint8(layer));
        elemintTyp *entry = newEli(c.release());
        eliInsert(entry, true);
        copies.append(entry);
    }
    // The marks pass from the originals to the copies only after the loop, since marking inside it
    // would change the list being walked.
    markedClear();
    for (elemintTyp *entry : qAsConst(copies))
        elemMark(1, entry, nullptr);
    showAll();
}

void FicoWidget::markedElemsEbene()
{
    const int layer = std::clamp(int(settings().layer), 0, 7);
    for (const markedTyp &m : qAsConst(marked)) {
        // The undo step is recorded before the layer is written, so that it can hold the old
        // state.
        elemUdin(m.entry, 3);
        m.entry->e->setU8(Kvg::eLayer, quint8(layer));
        setListRow(m.entry->row, m.entry);
    }
    markedClear();
    showAll();
}

// --- handle drags and parameter changes

void FicoWidget::markedElemUpdate(double dx, double dy)
{
    if (marked.isEmpty())
        return;
    elemintTyp *entry = marked.first().entry;
    elemTyp *e = entry->e.get();
    // Saved at the first step only. Later steps keep this backup, so a revert goes back to the
    // start of the drag and not just one step.
    if (!beforeCopy)
        beforeCopy = elemCopy(*e);
    // The distances come in screen units and are divided as doubles, so fractions survive: 6 at
    // zoom 8 moves by 0.75. They are added to the current values, so each call must pass only the
    // movement since the last one.
    const double z = settings().zoom > 0 ? settings().zoom : 1;
    dx /= z;
    dy /= z;
    const int h = grabHandle;
    const int k = e->kind();
    auto add = [e](int off, double v) { e->setD(off, e->d(off) + v); };
    if (sizedKind(k) || k == Kvg::Text) {
        const bool text = k == Kvg::Text;
        // Handle 0 moves the whole element, 1 and 2 drag the top and bottom edge, 3 and 4 the left
        // and right edge. For the top and left edge the position and size change in opposite
        // directions to hold the far edge still: eY = 10, eH = 20 and dy = 3 give 13 and 17, with
        // the bottom still at 30.
        switch (h) {
        case 0:
            add(Kvg::eX, dx);
            add(Kvg::eY, dy);
            break;
        case 1:
            add(Kvg::eY, dy);
            add(Kvg::eH, -dy);
            if (text)
                add(Kvg::tHeight, -dy);
            break;
        case 2:
            add(Kvg::eH, dy);
            if (text)
                add(Kvg::tHeight, dy);
            break;
        case 3:
            add(Kvg::eX, dx);
            add(Kvg::eW, -dx);
            break;
        case 4:
            add(Kvg::eW, dx);
            break;
        default:
            break;
        }
        if (text && (h == 3 || h == 4)) {
            // The stretch is a percentage of the width at the start of the drag, not of the
            // previous step: from 40 to 50 gives 125. A starting width of 0 leaves it unchanged to
            // avoid dividing by zero.
            const double w0 = beforeCopy->d(Kvg::eW);
            if (w0 != 0)
                e->setI16(Kvg::tStretch, qint16(Kvg::toWhole(e->d(Kvg::eW) * 100 / w0, -32768, 32767)));
        }
    } else if (multiKind(k)) {
        const int n = e->count();
        // Handle 0 shifts the whole shape; handles 1 to n each move one point, so handle 3 moves
        // the point with index 2.
        if (h == 0) {
            add(Kvg::eX, dx);
            add(Kvg::eY, dy);
            for (int i = 0; i < n; ++i)
                e->setPoint(i, e->point(i) + QPointF(dx, dy));
        } else if (h >= 1 && h <= n) {
            e->setPoint(h - 1, e->point(h - 1) + QPointF(dx, dy));
        }
    }
    entry->pathValid = false;
    setParmWidget(e);
    update();
}

// Ends a handle drag or parameter change, keeping it if commit is set and otherwise restoring the
// backup. Without a backup nothing was changed and no undo step is recorded.
void FicoWidget::markedElemUpdateFinish(bool commit, bool clear)
{
    if (!marked.isEmpty() && beforeCopy) {
        elemintTyp *entry = marked.first().entry;
        elemTyp *e = entry->e.get();
        // The new values are set aside and the old ones put back so that elemUdin sees the element
        // as it was before the change. Only then do the new values return and get aligned. Without
        // commit the old values simply stay.
        std::unique_ptr<elemTyp> now = elemCopy(*e);
        e->rec = beforeCopy->rec;
        e->image = beforeCopy->image;
        if (commit) {
            elemUdin(entry, 3);
            e->rec = now->rec;
            e->image = now->image;
            elemAlign(e, 1);
        }
        builtElemPath(entry);
        setListRow(entry->row, entry);
    }
    beforeCopy.reset();
    if (clear) {
        markedClear();
        showAll();
    }
}

// Loads the element's values into the shared tool settings and shows the matching parameter page;
// updateAktElem goes the other way.
void FicoWidget::setParmWidget(elemTyp *e)
{
    if (!e)
        return;
    FicoSettings &a = settings();
    a.d[0] = e->d(Kvg::eX);
    a.d[1] = e->d(Kvg::eY);
    auto grad = [&a, e](int off) {
        const gradientTyp g = e->gradient(off);
        a.c[0] = g.colour1;
        a.c[7] = g.colour2;
        a.f[0] = (g.gradFlags & 1) ? 1 : 0;
        a.f[1] = (g.gradFlags & 2) ? 1 : 0;
        a.pattern = g.pattern;
        a.d[6] = g.direction;
        // The stored byte is read as signed, so 200 arrives as -56.
        a.d[7] = qint8(g.pos2);
    };
    // Kinds without a case below, such as images, keep page 0 and load only their position.
    int page = 0;
    switch (e->kind()) {
    case Kvg::Rect:
        page = 6;
        a.d[3] = e->d(Kvg::rRadius);
        a.d[4] = e->d(Kvg::eW);
        a.d[5] = e->d(Kvg::eH);
        grad(Kvg::rGrad);
        break;
    case Kvg::Frame:
        page = 5;
        a.d[4] = e->d(Kvg::eW);
        a.d[5] = e->d(Kvg::eH);
        a.c[3] = e->colour(Kvg::fDark);
        a.c[2] = e->colour(Kvg::fBright);
        a.d[3] = e->d(Kvg::fRadius);
        a.d[9] = e->d(Kvg::fWidth);
        a.frameStyle = e->u8(Kvg::fStyle);
        a.f[5] = (e->u8(Kvg::fFlags) & 1) ? 1 : 0;
        break;
    case Kvg::Ellipse:
        page = 7;
        a.d[4] = e->d(Kvg::eW);
        a.d[5] = e->d(Kvg::eH);
        a.d[9] = e->d(Kvg::lEdgeWidth);
        a.d[10] = e->d(Kvg::lStart);
        a.d[11] = e->d(Kvg::lArc);
        a.c[3] = e->colour(Kvg::lEdgeColour);
        grad(Kvg::lGrad);
        break;
    case Kvg::Points:
        page = 3;
        a.c[6] = e->colour(Kvg::pColour);
        a.d[2] = e->d(Kvg::pDiameter);
        break;
    case Kvg::Path:
    case Kvg::Polyline: {
        page = e->kind() == Kvg::Path ? 8 : 4;
        a.c[1] = e->colour(Kvg::aLineColour);
        a.d[8] = e->d(Kvg::aThickness);
        const quint8 lf = e->u8(Kvg::aLineFlags);
        a.f[2] = (lf & 1) ? 1 : 0;
        a.f[3] = (lf & 2) ? 1 : 0;
        a.f[4] = (lf & 4) ? 1 : 0;
        grad(Kvg::aGrad);
        break;
    }
    case Kvg::Text:
        page = 9;
        grad(Kvg::tGrad);
        // The first gradient colour serves as the text colour too, so it goes into c[4] besides
        // the c[0] that grad has filled.
        a.c[4] = e->gradient(Kvg::tGrad).colour1;
        a.c[5] = e->colour(Kvg::tEdgeColour);
        a.d[13] = e->d(Kvg::eW);
        a.d[12] = e->d(Kvg::tHeight);
        a.d[14] = e->d(Kvg::tEdgeWidth);
        a.d[15] = e->d(Kvg::tAngle);
        a.d[16] = e->u8(Kvg::tWeight);
        a.d[17] = quint16(e->i16(Kvg::tStretch));
        a.setText(e->text(Kvg::tText, Kvg::textUnits));
        a.setFont(e->text(Kvg::tFont, Kvg::fontUnits));
        break;
    case Kvg::Symbol: {
        page = 10;
        a.c[8] = e->colour(Kvg::sFill);
        a.c[9] = e->colour(Kvg::sEdge);
        a.d[20] = e->d(Kvg::sAngle);
        a.symbol = e->u8(Kvg::sSymbol);
        const quint8 sf = e->u8(Kvg::sFlags);
        a.f[10] = (sf & 1) ? 1 : 0;
        a.f[11] = (sf & 2) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    if (editor) {
        editor->setParmWidget(page, false);
        editor->update();
    }
}

// Writes the tool settings into the element being drawn or, if there is none, into the only marked
// one in mode 3 or 6. With several marked elements nothing happens.
void FicoWidget::updateAktElem()
{
    elemTyp *target = aktElem();
    elemintTyp *entry = nullptr;
    if (!target && marked.size() == 1 && (markMode == 3 || markMode == 6)) {
        entry = marked.first().entry;
        target = entry->e.get();
        // Uses the same backup as a handle drag, so both are committed or reverted by the same
        // methods.
        if (!beforeCopy)
            beforeCopy = elemCopy(*target);
    }
    if (!target)
        return;
    target->setD(Kvg::eX, settings().d[0]);
    target->setD(Kvg::eY, settings().d[1]);
    elemSet(target);
    if (entry) {
        entry->pathValid = false;
        setListRow(entry->row, entry);
    }
    update();
}

// --- the marked-elements menu

bool FicoWidget::markedElemsMenu()
{
    if (!prog)
        return true;
    if (marked.isEmpty()) {
        const int choice = prog->showMenuIntern(645, 646, 3, this);
        if (choice == 1) {
            const int layer = settings().layer;
            for (const std::unique_ptr<elemintTyp> &entry : elems)
                if (entry->e->layer() == layer)
                    elemMark(1, entry.get(), entry->row);
            showAll();
        } else if (choice == 2) {
            clipboardGet();
        } else if (choice == 3) {
            setZentrum();
        }
        return true;
    }
    const int choice = prog->showMenuIntern(606, 608, 11, this);
    switch (choice) {
    case 1:
        markedElemsDelete();
        break;
    case 2:
        clipboardSetMarked();
        break;
    case 3:
        // The clipboard has to be filled first, because deleting empties the marks.
        clipboardSetMarked();
        markedElemsDelete();
        break;
    case 4:
        markedElemsEbene();
        break;
    case 5:
        markMode = 4;
        showStatus();
        return false;
    case 6:
        // Afterwards the copies are the marked elements, so the move that follows shifts them and
        // leaves the originals in place.
        markedElemsCopy();
        markMode = 4;
        action = 1;
        showStatus();
        update();
        setFocus(Qt::OtherFocusReason);
        return false;
    case 7:
        for (const markedTyp &m : qAsConst(marked)) {
            elemUdin(m.entry, 3);
            // Flag 2 aligns the position whatever the grid switches in the settings say, and
            // leaves the size alone.
            elemAlign(m.entry->e.get(), 2);
            m.entry->pathValid = false;
            setListRow(m.entry->row, m.entry);
        }
        markedClear();
        showAll();
        showStatus();
        break;
    case 8:
        markedElemsZent();
        showStatus();
        break;
    case 9:
        setZentrum();
        break;
    case 10:
    case 11: {
        const quint8 toggle = choice == 10 ? 1 : 2;
        for (const markedTyp &m : qAsConst(marked)) {
            elemUdin(m.entry, 3);
            elemTyp *e = m.entry->e.get();
            // Clears the other of the two lowest bits and flips the chosen one, so at most one of
            // them is set. With toggle 1, flags 2 become 1, 0 becomes 1, and 1 becomes 0 again.
            e->setU8(Kvg::eFlags, quint8((e->flags() & ~(3 ^ toggle)) ^ toggle));
            setListRow(m.entry->row, m.entry);
        }
        markedClear();
        showAll();
        break;
    }
    default:
        break;
    }
    return true;
}

// --- moves and grid alignment

void FicoWidget::elemMove(elemTyp *e, double dx, double dy)
{
    if (!e)
        return;
    e->setD(Kvg::eX, e->d(Kvg::eX) + dx);
    e->setD(Kvg::eY, e->d(Kvg::eY) + dy);
    // The points are stored as absolute positions, so shifting eX and eY alone would leave the
    // shape where it was.
    if (multiKind(e->kind())) {
        const int n = e->count();
        for (int i = 0; i < n; ++i)
            e->setPoint(i, e->point(i) + QPointF(dx, dy));
    }
}

void FicoWidget::markedElemsMove(bool align)
{
    const double z = settings().zoom > 0 ? settings().zoom : 1;
    for (const markedTyp &m : qAsConst(marked)) {
        elemUdin(m.entry, 3);
        elemTyp *e = m.entry->e.get();
        // Each mark carries its own distance in screen units, brought to icon units here.
        // Alignment must follow the move, and the path is rebuilt last from the final values.
        elemMove(e, m.moveX / z, m.moveY / z);
        if (align)
            elemAlign(e, 1);
        setListRow(m.entry->row, m.entry);
        builtElemPath(m.entry);
    }
    markedClear();
    showAll();
}

// Moves x and y to the nearest grid point and reports the shift in dx and dy, which are 0 without
// a grid.
void FicoWidget::posRound(double &x, double &y, double &dx, double &dy)
{
    const double g = settings().d[21];
    dx = dy = 0;
    if (!(g > 0))
        return;   // no grid to align to
    const double w2 = iconW / 2;
    const double h2 = iconH / 2;
    // The grid is counted from the icon's centre, not its corner. With the centre at 16, a step of
    // 5 and x = 7, 9 / 5 = 1.8 rounds to 2, so x becomes 16 - 10 = 6 and dx is -1.
    dx = w2 - std::round((w2 - x) / g) * g - x;
    dy = h2 - std::round((h2 - y) / g) * g - y;
    x += dx;
    y += dy;
}

void FicoWidget::elemAlign(elemTyp *e, int flags)
{
    if (!e)
        return;
    const FicoSettings &a = settings();
    // Flag 1 means "as set in the tool parameters" and turns into 2 for the position and 4 for the
    // size, depending on the two switches. Callers can also pass 2 or 4 directly.
    if (flags & 1) {
        if (a.f[17])
            flags |= 2;
        if (a.f[18])
            flags |= 4;
    }
    const double g = a.d[21];
    if (!(g > 0))
        return;
    const int k = e->kind();
    if (flags & 2) {
        double dx = 0, dy = 0;
        if (multiKind(k)) {
            const int n = e->count();
            if (n > 0) {
                // Only the first point is rounded, and its shift is applied to every point.
                // Rounding each one by itself would distort the shape.
                QPointF p0 = e->point(0);
                double x = p0.x(), y = p0.y();
                posRound(x, y, dx, dy);
                for (int i = 0; i < n; ++i)
                    e->setPoint(i, e->point(i) + QPointF(dx, dy));
            }
        } else {
            double x = e->d(Kvg::eX), y = e->d(Kvg::eY);
            posRound(x, y, dx, dy);
            e->setD(Kvg::eX, x);
            e->setD(Kvg::eY, y);
        }
    }
    // Sizes become multiples of the grid step, independent of the icon's centre: 13 at a step of 5
    // gives 15. Text and the point kinds keep their size.
    if ((flags & 4) && (sizedKind(k) || k == Kvg::Image)) {
        e->setD(Kvg::eW, std::round(e->d(Kvg::eW) / g) * g);
        e->setD(Kvg::eH, std::round(e->d(Kvg::eH) / g) * g);
    }
}
