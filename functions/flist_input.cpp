// flist_input.cpp: Flist's events and keys, choosing a row, marking all rows and
// reporting the marks, copying rows to the clipboard, the marking menu, the title
// tool tips and the hover cursors.
#include "functions/flist.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/gfeld.h"
#include "graphics/glayout.h"
#include "graphics/titelwidget.h"
#include "net/events/events.h"
#include "net/records/kcflist.h"
#include "net/wire/kce.h"
#include "net/wire/kcelist.h"
#include "program/r4prog.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int evChosen = 1069;        // a chosen row to the linked editor
constexpr int evSearchKnopf = 1066;   // the title bar's search button
constexpr int evSearchText = 1067;    // the title bar's search field changed
constexpr quint8 evKindList = 7;
constexpr int textMarkMenu = 890;     // the menu's title; its entries follow
constexpr int markMenuMax = 16;
constexpr int clipSearchMax = 8;      // characters of the clipboard that Ctrl+F searches

// The row of a chosen-row event lives as long as the event: the connection may
// delete the list's own row before the receiver reads it.
class ChosenRowEvent : public EventObject {
public:
    // The base gets the raw pointer while r still owns the row; row takes it over afterwards. That
    // works because bases are initialised before members, and moving a unique_ptr leaves the row
    // at its address.
    ChosenRowEvent(int number, FlistData *list, std::unique_ptr<ListRow> r)
        : EventObject(evChosen, number, list, r.get()), row(std::move(r))
    {
    }

private:
    std::unique_ptr<ListRow> row;
};
} // namespace

// Cases that return true have used up the event. Those that break still reach QWidget::event,
// which passes them on to handlers such as resizeEvent, so a resize is laid out before resizeEvent
// sees it.
bool Flist::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Resize:
        // Set only while this layout runs, so that code called from initShow can tell a resize
        // from other layouts.
        resizing = 1;
        initShow(true);
        resizing = 0;
        break;
    case QEvent::Show: {
        const qint32 sel = def->selRowId();
        // A preselected row lying below half the height is scrolled to about the middle. With row
        // 30, rowHeight 20 and height 400, 600 exceeds 200 and vScroll becomes 600 - 199 = 401;
        // the halving is integer division.
        if (sel > 0 && sel * rowHeight > height() / 2)
            vScroll = sel * rowHeight - (height() - 1) / 2;
        break;
    }
    case QEvent::FocusIn:
        hasFocus = 1;
        update();
        break;
    case QEvent::FocusOut:
        hasFocus = 0;
        update();
        break;
    case QEvent::Wheel: {
        auto *w = static_cast<QWheelEvent *>(e);
        // Pixel steps are used where the device reports them. Otherwise the wheel angle is taken
        // as pixels without scaling, so a usual notch of 120 moves the list by 120. A positive
        // value moves towards the first row.
        const int d = w->pixelDelta().isNull() ? w->angleDelta().y() : w->pixelDelta().y();
        scrollTo(hScroll, vScroll - d);
        {
            QMutexLocker lock(&rowMutex);
            // The cursor goes along with the wheel to the first row in view: vScroll 95 with
            // rowStep 20 asks for shown row 4. A rowStep of 0, before rows have a height, must not
            // be divided by and counts as row 0.
            const int first = getTrueRow(rowStep > 0 ? int(std::floor(vScroll / rowStep)) : 0);
            if (first >= 0)
                curRow = first;
        }
        w->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        keyAction(k);
        // keyAction leaves the event ignored when nothing took the key; only then does it go on to
        // QWidget::event.
        if (k->isAccepted())
            return true;
        break;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // During a gesture the pointer keeps the shape the gesture gave it.
        if (dragMode == 0)
            hoverAt(static_cast<QHoverEvent *>(e)->posF());
        break;
    case QEvent::ToolTip:
        showToolTip(static_cast<QHelpEvent *>(e));
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A timer that was never started has no usable age, so it is handed over as -1, which
        // touchInput reads as none.
        touchInput(static_cast<QTouchEvent *>(e), Conv::touchTimer.isValid() ? Conv::touchTimer.elapsed() : -1,
                   Conv::zoomTimer.isValid() ? Conv::zoomTimer.elapsed() : -1);
        return true;
    default:
        if (e->type() == r4EventType(evSearchKnopf)) {
            // the button's report is the event's; its mouse button decides
            startSuchen(static_cast<const kceeventTyp *>(static_cast<EventObject *>(e)->first));
            return true;
        }
        if (e->type() == r4EventType(evSearchText)) {
            searchTextChanged();
            return true;
        }
        break;
    }
    return QWidget::event(e);
}

// --- keys

void Flist::keyAction(QKeyEvent *e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Accepted in advance: each branch that finds no use for the key has to call ignore() itself,
    // since event() decides by this flag.
    e->accept();
    // a step that finds no row keeps the cursor where it is
    const auto step = [this](int from, int dir) {
        // makeVisible expects its caller to hold rowMutex, and curRow is changed under the same
        // lock.
        QMutexLocker lock(&rowMutex);
        const int to = makeVisible(from, true, dir);
        if (to >= 0)
            curRow = to;
        return to;
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        int p = -1;
        {
            QMutexLocker lock(&rowMutex);
            // The row is picked under the lock, which is released before chooseRow takes it again.
            // Without focus or a valid cursor row, Enter is offered to the search keys instead.
            p = hasFocus && !rows.isEmpty() && curRow >= 0 && curRow < rows.size() ? curRow : -1;
        }
        if (p >= 0)
            chooseRow(p, e, 0);
        else if (!suchKey(e))
            e->ignore();
        return;
    }
    case Qt::Key_Home:
        step(0, 1);
        return;
    case Qt::Key_End: {
        int last;
        {
            QMutexLocker lock(&rowMutex);
            last = rows.size() - 1;
        }
        step(last, -1);
        return;
    }
    case Qt::Key_Up: {
        // Read before step, which may change curRow; the comparison below needs the old row to see
        // that the cursor did not move.
        const int before = curRow;
        const int to = step(curRow - 1, -1);
        // At the top the focus leaves for the search field. If it cannot go there, the cursor is
        // put on row 0; a list without a search field skips this altogether.
        if ((to < 0 || to == before) && searchFeld() && !focusSearchField())
            curRow = 0;
        return;
    }
    case Qt::Key_Down:
        step(curRow + 1, 1);
        return;
    case Qt::Key_PageUp:
        step(curRow - pageRows, -1);
        return;
    case Qt::Key_PageDown:
        step(curRow + pageRows, 1);
        return;
    // Modifier and lock keys alone stay accepted and do nothing, so neither the program nor the
    // search keys see them.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_F:
        // Without Ctrl these letters are offered to the search keys only and do not reach the
        // program's checkKeyEvent below.
        if (!ctrl) {
            if (!suchKey(e))
                e->ignore();
            return;
        }
        if (key == Qt::Key_A) {
            markRows(1, true);
        } else if (key == Qt::Key_C) {
            // Marked rows come first; the cursor row is copied only when the first call found
            // nothing to copy.
            if (!toClipBoard(-1))
                toClipBoard(curRow);
        } else {
            const QClipboard *cb = QGuiApplication::clipboard();
            // Only the start of the clipboard is searched for: "Invoice 2041" gives "Invoice "
            // with its blank. An empty clipboard keeps the previous search text.
            const QString t = cb ? cb->text().left(clipSearchMax) : QString();
            if (!t.isEmpty() && t != def->searchText) {
                def->searchText = t;
                if (Gfeld *f = searchFeld()) {
                    f->setValueText(t);
                    if (titel && titel->getSearchLayout())
                        titel->getSearchLayout()->update();
                }
            }
            // startSuchen is a switch and would turn a running search off, so a running one is
            // only laid out anew, which repeats the search pass with the new text.
            if (searching()) {
                initShow(true);
                update();
            } else {
                startSuchen(nullptr);
            }
        }
        return;
    default:
        break;
    }
    // The program's own keys take precedence over the list's search keys.
    if (prog && prog->checkKeyEvent(e))
        return;
    if (!suchKey(e))
        e->ignore();
}

bool Flist::suchKey(QKeyEvent *e)
{
    const int index = prog ? prog->getKkKey(e->key(), R4prog::keyModifierBits(e->modifiers())) : 0;
    switch (index) {
    case 44:
        if (!searching())
            startSuchen(nullptr);
        return true;
    case 45:
    case 46:
        // With the search off, next and previous only switch it on; moving to a hit takes another
        // press.
        if (!searching())
            startSuchen(nullptr);
        else
            suche(index == 45 ? 1 : -1);
        return true;
    default:
        return false;
    }
}

void Flist::suche(int direction)
{
    const int dir = direction >= 1 ? 1 : -1;
    QMutexLocker lock(&rowMutex);
    // Starts beside the cursor and ends at the list's edge without wrapping round; with no further
    // hit the cursor stays. From curRow -1 a forward search begins at row 0.
    for (int p = curRow + dir; p >= 0 && p < rows.size(); p += dir) {
        const ListRow *r = rows.at(p);
        if (r->matchPos >= 0 && r->state == 0) {
            curRow = makeVisible(p, true, dir);
            return;
        }
    }
}

// --- choosing a row

kceeventTyp *Flist::listEvent(QEvent *e, quint8 subKind)
{
    if (!prog)
        return nullptr;
    kceeventTyp *rec = prog->getEevent(e);
    if (!rec)
        return nullptr;
    // The length leaves out the text; a caller that fills the text must raise it, as chooseRow
    // does. The record belongs to the caller, who sends or frees it.
    rec->hdr.len = kceeventNoText;
    rec->evnr = quint32(evnr);
    rec->evtyp = evKindList;
    rec->evfkt = subKind;
    return rec;
}

// Builds the event record under the lock, then sends it to the server or, with a linked editor,
// drops it and posts a copy of the row. Afterwards the row may become the only marked one.
void Flist::chooseRow(int pos, QInputEvent *e, int col)
{
    const bool byKey = e && e->type() == QEvent::KeyPress;
    kceeventTyp *rec = listEvent(e, 1);
    std::unique_ptr<ListRow> copy;
    {
        QMutexLocker lock(&rowMutex);
        const ListRow *r = rows.value(pos);
        // The position may no longer exist by now, so it is looked up under the lock. free()
        // accepts the null record too.
        if (!r || !rec) {
            std::free(rec);
            return;
        }
        rec->evsub = r->rowId();
        if (byKey)
            rec->evsub2 = r->rowId();
        else
            rec->spalte = quint8(col);
        const QByteArray text = choiceText(*r, def->retCol());
        // Copies the whole field, so choiceText must return at least sizeof rec->text bytes.
        std::memcpy(rec->text, text.constData(), sizeof rec->text);
        rec->hdr.len = sizeof(kceeventTyp);
        if (editor)
            copy = rowCopy(*r);
    }
    const bool keepMarks = def->listFlags2() & 0x01;
    if (!editor) {
        // prog needs no check here: listEvent returns no record without it, and that case has
        // already returned.
        prog->sendCmd(&rec->hdr, true, true);
    } else {
        // The button has to be read before the record is freed. The receiver gets the cursor row
        // for a key, the mouse button for a click.
        const int number = byKey ? curRow : rec->button;
        std::free(rec);
        // A list numbered -1 reports to the editor in every case. For list 12 with route 1, a
        // click goes to the editor but Enter goes to the program; with route 0 both go to the
        // program. postEvent takes over the event.
        QObject *to = evnr == -1 || (!byKey && (editorRoute & 1)) ? editor.data() : static_cast<QObject *>(prog);
        QCoreApplication::postEvent(to, new ChosenRowEvent(number, this, std::move(copy)));
    }
    // Enter without an editor leaves the marks alone, as does a definition with flag 0x01. The row
    // is looked up again because the lock was released in between.
    if ((editor || !byKey) && !keepMarks) {
        QMutexLocker lock(&rowMutex);
        clearMark();
        if (ListRow *r = rows.value(pos))
            r->header->marked = 1;
    }
    update();
}

void Flist::setEditor(QObject *linked, int route)
{
    editor = linked;
    editorRoute = route;
}

// --- marks

void Flist::markRows(int mode, bool send)
{
    {
        // The lock ends with this block because sendMarks takes rowMutex itself.
        QMutexLocker lock(&rowMutex);
        setMarks(mode);
    }
    update();
    if (send)
        sendMarks();
}

void Flist::sendMarks()
{
    if (!prog)
        return;
    QVector<qint32> ids;
    {
        QMutexLocker lock(&rowMutex);
        // The ids are copied out so that the records can be built and sent without holding the
        // lock.
        ids = markedIds();
    }
    if (ids.isEmpty())
        return;
    int at = 0;
    bool first = true;
    for (;;) {
        auto *rec = newListRecord<kcelistmarkTyp>(6);
        if (!rec)
            return;
        rec->first = first ? 1 : 0;
        // A record that is not full ends the report. With kcelistmarkIds + 3 marks, a full record
        // is followed by one of 3; with exactly kcelistmarkIds, the closing record has count 0.
        const int n = std::min(kcelistmarkIds, ids.size() - at);
        std::memcpy(rec->rowId, ids.constData() + at, sizeof(qint32) * size_t(n));
        rec->count = n;
        at += n;
        if (n == kcelistmarkIds) {
            // a full record: the report goes on in the next one, sent together
            prog->sendCmd(&rec->hdr, false, true);
            first = false;
            continue;
        }
        prog->sendCmd(&rec->hdr, true, true);
        return;
    }
}

void Flist::showMarkMenu(QMouseEvent *e)
{
    const Ptx *ptx = baseData.ptxDwo;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("FlistMarkMenu"));
    menu->setToolTipsVisible(true);
    menu->addSection(ptx ? ptx->getTx(textMarkMenu) : QString());
    // The entries are the texts from 891 on, up to 906, ending at the first one of at most one
    // character. Without the text table the menu has no entries.
    for (int n = textMarkMenu + 1; ptx && n <= textMarkMenu + markMenuMax; ++n) {
        const QString label = ptx->getTx(n);
        if (label.size() <= 1)
            break;
        QAction *a = menu->addAction(label);
        a->setToolTip(ptx->getLtx(n, 1));
        // The position in the menu selects the action, so the order of the texts must match the
        // cases below; entries after the fourth do nothing.
        const int entry = n - textMarkMenu;
        connect(a, &QAction::triggered, this, [this, entry] {
            switch (entry) {
            case 1:
                markRows(1, true);
                break;
            case 2:
                markRows(0, true);
                break;
            case 3:
                markRows(2, true);
                break;
            case 4: {
                // Copying goes through the list's own Ctrl+C, so the menu also falls back to the
                // cursor row when nothing is marked. sendEvent returns only after handling, so the
                // event can live on the stack.
                QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
                QCoreApplication::sendEvent(this, &copy);
                break;
            }
            default:
                break;
            }
        });
    }
    menu->popup(e ? e->globalPos() : mapToGlobal(QPoint(0, 0)));
}

// --- the clipboard

bool Flist::toClipBoard(int position)
{
    QString text;
    {
        QMutexLocker lock(&rowMutex);
        if (position >= 0) {
            if (position < rows.size())
                text = rowLine(*rows.at(position));
        } else if (rows.size() == 1) {
            // The only row of a list is copied whether it is marked or not.
            text = rowLine(*rows.at(0));
        } else {
            for (const ListRow *r : qAsConst(rows))
                if (r->header->marked)
                    text += rowLine(*r);
        }
        // Tested before the title line is added, as the text would no longer be empty afterwards.
        if (text.isEmpty())
            return false;
        text.prepend(titleLine());
    }
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
    return true;
}

// --- title tool tips and hover

QString Flist::titleToolTip(int c) const
{
    if (c < 0 || c >= def->colCount())
        return QString();
    // Title, description and format stand on separate lines; type X, length 30 and no decimals end
    // in "(X,30,0)".
    return def->colTitle[c] + QStringLiteral("<br>") + def->colText[c] + QStringLiteral("<br>(") +
           QChar(def->colType[c]) + QLatin1Char(',') + QString::number(def->colLen[c]) + QLatin1Char(',') +
           QString::number(def->colDec(c)) + QLatin1Char(')');
}

void Flist::showToolTip(QHelpEvent *e)
{
    if (!e)
        return;
    if (e->pos().y() >= titleHeight) {
        QToolTip::hideText();
        return;
    }
    if (e->pos() == QPoint(0, 0))
        return;
    const int c = colAt(e->pos().x());
    if (c < 0)
        return;
    QToolTip::showText(e->globalPos(), titleToolTip(c), this);
}

void Flist::setShape(Qt::CursorShape shape)
{
    // Hover events come with every small movement, so the cursor is set only when its shape
    // changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

int Flist::colAt(double x) const
{
    const double xc = x + hScroll;
    // colX holds one edge more than there are columns, and c + 1 is read below. Before the layout
    // has filled it, the loop does not run and the answer is -1.
    const int n = std::min(def->colCount(), colX.size() - 1);
    // A border belongs to the column on its right: with edges 0, 80, 200 and hScroll 50, x 40
    // becomes 90 and lies in column 1.
    for (int c = 0; c < n; ++c)
        if (xc >= colX[c] && xc < colX[c + 1])
            return c;
    return -1;
}

int Flist::borderAt(double x) const
{
    const double xc = x + hScroll;
    const int n = std::min(def->colCount(), colX.size() - 1);
    // the left edge of the first column is no border
    for (int c = 0; c < n; ++c)
        if (xc >= colX[c + 1] - 3 && xc <= colX[c + 1] + 1)
            return c;
    return -1;
}

bool Flist::setTitelCursor(double x)
{
    if (borderAt(x) < 0)
        return false;
    setShape(Qt::SplitHCursor);
    return true;
}

bool Flist::setScrollCursor(double x)
{
    if (maxVScroll <= 0)
        return false;
    const double xc = x + hScroll;
    // When the columns overflow, the strip is the last symSize pixels of the visible width;
    // hScroll is on both sides and cancels out. With visWidth 400 and symSize 16, x 385 hits.
    // Otherwise it is the free space right of the last column.
    const bool strip = totalWidth > visWidth ? xc > visWidth - symSize + hScroll : xc > totalWidth;
    if (!strip)
        return false;
    setShape(Qt::OpenHandCursor);
    return true;
}

bool Flist::checkRelScrollY(double x, double y)
{
    if (hitTest(QPointF(x, y)) != Hit::VThumb)
        return false;
    setShape(Qt::ClosedHandCursor);
    return true;
}

bool Flist::checkRelScrollX(double x, double y)
{
    if (hitTest(QPointF(x, y)) != Hit::HThumb)
        return false;
    setShape(Qt::ClosedHandCursor);
    return true;
}

void Flist::hoverAt(const QPointF &pos)
{
    if (pos.y() < titleHeight) {
        if (!setTitelCursor(pos.x()))
            setShape(Qt::ArrowCursor);
        return;
    }
    // The thumbs are asked first: setScrollCursor looks at x alone and would show the open hand
    // over the vertical thumb too.
    if (checkRelScrollY(pos.x(), pos.y()) || checkRelScrollX(pos.x(), pos.y()) || setScrollCursor(pos.x()))
        return;
    setShape(Qt::ArrowCursor);
}
