// feditvlist.cpp: the completion popup: geometry below the cursor's line, the filter,
// painting of the three columns, keys, wheel and drag scrolling, and the choice.
#include "editor/feditvlist.h"

#include "core/conv.h"
#include "editor/fedit.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// Keeps a popup list of completion entries, narrows it as letters are typed and hands the chosen
// entry to the editor. The caller fills and sorts the list first, then calls init, which measures
// the columns from the entries present and opens the popup. Everything that shows or picks a row
// reads the list through cur, which points at all entries or at the filtered ones. Keys, wheel and
// drag move aktRow, firstRow and yOff, which paintEvent and the release of the mouse button use to
// relate rows to positions.
bool vlistCompare(const Vlist *a, const Vlist *b) { return a->name < b->name; }

// Both the editor and its program may be null: the fallback colours then apply, and choosing an
// entry only closes the popup.
FeditVlist::FeditVlist(Fedit *e, QWidget *parent) : QWidget(parent), editor(e), prog(e ? e->program() : nullptr)
{
    setObjectName(QStringLiteral("FeditVlist_") + QString::number(e ? e->getEvnr() : 0));
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    const auto col = [this](char code, const QColor &fallback) {
        return prog ? prog->getModCol(code) : fallback;
    };
    bgBrush = prog ? prog->getModBrush(-55) : QBrush(Qt::white);
    rowBrush = prog ? prog->getModBrush(-53) : QBrush(QColor(200, 220, 255));
    konstCol = col(-113, Qt::darkMagenta);
    tplCol = col(-116, Qt::darkCyan);
    varCol = col(-114, Qt::darkBlue);
    otherCol = col(-60, Qt::black);
    typCol = col(-60, Qt::black);
    textCol = col(-111, Qt::darkGreen);
    matchBg = col(-42, Qt::yellow);
    matchFg = col(-45, Qt::black);
    frameCol = col(-56, Qt::gray);
    // A child hidden explicitly does not appear when its parent is shown; only init opens it.
    hide();
}

FeditVlist::~FeditVlist() { clearVlist(); }

// filtered and cur go first because they refer to the entries that all owns and that are deleted
// here.
void FeditVlist::clearVlist()
{
    filtered.clear();
    cur = &all;
    qDeleteAll(all);
    all.clear();
    longName = longTyp = longText = 0;
    aktRow = firstRow = 0;
}

// Stores a copy owned by this list, so the caller keeps its own entry. The pointer in ref is
// copied as it is. The longest lengths count characters; init turns them into widths.
void FeditVlist::addVlist(const Vlist *entry)
{
    all.append(new Vlist(*entry));
    longName = std::max(longName, int(entry->name.size()));
    longTyp = std::max(longTyp, int(entry->typ.size()));
    longText = std::max(longText, int(entry->text.size()));
}

// Entries with equal names keep the order in which they were added. filtered is not reordered
// here; filtern takes its order from all.
void FeditVlist::sortVlist() { std::stable_sort(all.begin(), all.end(), vlistCompare); }

Vlist *FeditVlist::currentEntry() const
{
    return aktRow >= 0 && aktRow < cur->size() ? cur->at(aktRow) : nullptr;
}

void FeditVlist::init(int count, int cursorRow)
{
    // 1
    if (QFont *f = prog ? prog->getFont(-14) : nullptr)
        font = *f;
    QFontMetricsF fm(font);
    zb = Conv::getZb(&fm);
    // Taking the editor's line height puts the list's rows on the same grid as the text lines,
    // from which top is worked out.
    rowH = editor && editor->lineHeight > 0 ? editor->lineHeight : fm.height();
    margin = std::ceil(fm.horizontalAdvance(QLatin1Char('i')) / 2.0);
    // 2: the frame the popup covers (its parent), in the popup's coordinates
    const QWidget *frame = parentWidget();
    const QRect g = frame ? frame->rect() : QRect(0, 0, 200, 200);
    viewW = g.width();
    // the part of the frame on the screen: a window reaching past the screen's edge
    // would cut the list off there
    double shownTop = 0;
    double shownBottom = g.height();
    if (frame) {
        const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
        if (const QScreen *screen = frame->screen()) {
            const QRect avail = screen->availableGeometry();
            shownTop = std::max(0, avail.top() - origin.y());
            // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
            // just past it.
            shownBottom = std::min(g.height(), avail.bottom() + 1 - origin.y());
        }
    }
    // 3: below the cursor's line as many rows as fit, at most the list
    rows = std::min(count, int((shownBottom - rowH * (cursorRow + 1)) / rowH));
    // For example, with rowH 16, cursorRow 4 and 200 pixels shown, 120 remain below the line: 7.5
    // rows, cut to 7, and the popup starts at 80.
    double top = int((cursorRow + 1) * rowH);
    if (rows < 1 && count > 0) {
        // no whole row below the line: the list ends above it, whole when it fits there,
        // else with the rows that fit, at least one
        const double above = cursorRow * rowH;
        // With cursorRow 11 in the same frame only half a row is left below, so the list goes
        // above the line, which starts at 176. Five entries take 80 pixels and start at 96; twenty
        // are cut to 11 rows and start at 0.
        rows = std::max(1, std::min(count, int((above - shownTop) / rowH)));
        top = std::max(0.0, above - rows * rowH);
    }
    rows = std::max(rows, 0);
    listH = rows * rowH;
    totalH = count * rowH;
    aktRow = firstRow = 0;
    xOff = yOff = 0;
    // 4
    nameW = longName * zb;
    typW = longTyp * zb;
    textW = longText * zb;
    // the average width is rounded: a proportional or small font can need more, and a
    // column narrower than its text would cut it off
    for (const Vlist *v : qAsConst(all)) {
        nameW = std::max(nameW, fm.horizontalAdvance(v->name));
        typW = std::max(typW, fm.horizontalAdvance(v->typ));
        textW = std::max(textW, fm.horizontalAdvance(v->text));
    }
    // The columns lie side by side with a margin around each. Widths of 80, 40 and 100 with margin
    // 2 give typX 84, textX 126 and totalW 228; in a view of 200 that leaves xMax 28.
    typX = nameW + 2 * margin;
    textX = typX + typW + margin;
    totalW = textX + textW + margin;
    // 5
    xMax = std::max(0.0, totalW - viewW);
    yMax = std::max(0.0, totalH - listH);
    // 6
    filterText.clear();
    filtered.clear();
    cur = &all;
    for (Vlist *v : all)
        v->matchPos = -1;
    // 7
    if (prog)
        prog->checkUpdateEnabled(false);
    setGeometry(g.left(), g.top() + int(top), g.width(), int(listH));
    raise();
    show();
    // The popup needs the focus to receive keys, and losing it later closes the popup.
    setFocus(Qt::OtherFocusReason);
    repaint();
}

// Searches for filterText anywhere in the name, ignoring case: "st" keeps "String" with matchPos 0
// and "List" with 2, and drops "Map". An empty filter is found at 0, so the whole list comes back.
void FeditVlist::filtern()
{
    filtered.clear();
    for (Vlist *v : all) {
        v->matchPos = v->name.indexOf(filterText, 0, Qt::CaseInsensitive);
        if (v->matchPos >= 0)
            filtered.append(v);
    }
    // The scroll range follows the number of matches; a list shorter than the popup gets 0 and
    // cannot scroll.
    yMax = std::max(0.0, filtered.size() * rowH - listH);
    aktRow = firstRow = 0;
    yOff = 0;
    cur = &filtered;
}

QColor FeditVlist::kindColour(qint32 kind) const
{
    // The kind is compared as a whole value, not bit by bit, so a combination of kinds gets the
    // default colour.
    switch (kind) {
    case Vlist::Konst:
    case Vlist::Methode:
        return konstCol;
    case Vlist::Template:
    case Vlist::Keyword:
        return tplCol;
    case Vlist::Var:
    case Vlist::Fkt:
        return varCol;
    default:
        return otherCol;
    }
}

void FeditVlist::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // 1
    p.fillRect(e->rect(), bgBrush);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double w = width();
    // 2
    for (int r = 0; r < rows && firstRow + r < cur->size(); ++r) {
        const Vlist *v = cur->at(firstRow + r);
        const double y = r * rowH;
        if (firstRow + r == aktRow)
            p.fillRect(QRectF(0, y, w, rowH), rowBrush);
        p.setPen(kindColour(v->kind));
        p.drawText(QRectF(margin, y, nameW, rowH), Qt::AlignLeft | Qt::AlignVCenter, v->name);
        if (!filterText.isEmpty() && v->matchPos >= 0) {
            const double x = margin + fm.horizontalAdvance(v->name.left(v->matchPos));
            const QRectF m(x, y, fm.horizontalAdvance(filterText), rowH);
            // The matched part is covered and drawn again over the name. Its letters come from the
            // name, so they keep their own case whatever was typed.
            p.fillRect(m, matchBg);
            p.setPen(matchFg);
            p.drawText(m, Qt::AlignLeft | Qt::AlignVCenter, v->name.mid(v->matchPos, filterText.size()));
        }
        // the type and description columns scroll sideways, the names do not
        p.save();
        // The clip keeps columns shifted left by xOff from running over the names. It is set
        // inside save and restore so that the next row's name is not clipped.
        p.setClipRect(QRectF(typX, 0, std::max(0.0, w - typX), listH));
        p.setPen(typCol);
        p.drawText(QRectF(typX - xOff, y, typW, rowH), Qt::AlignLeft | Qt::AlignVCenter, v->typ);
        p.setPen(textCol);
        p.drawText(QRectF(textX - xOff, y, textW, rowH), Qt::AlignLeft | Qt::AlignVCenter, v->text);
        p.restore();
    }
    // 3
    p.setPen(frameCol);
    p.setBrush(Qt::NoBrush);
    const QRect r = e->rect();
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void FeditVlist::choose(QChar c)
{
    // Null when no entry matches; the popup then closes without an insertion.
    Vlist *v = currentEntry();
    hide();
    if (v && editor)
        editor->insertVlist(v, c);
}

void FeditVlist::rowUp(int to)
{
    aktRow = std::max(0, to);
    if (aktRow < firstRow)
        firstRow = aktRow;
    // yOff is kept in step with firstRow because wheel and drag go on from yOff.
    yOff = firstRow * rowH;
    update();
}

void FeditVlist::rowDown(int to)
{
    // An empty list gives an upper limit of -1, which the outer bound raises to 0.
    aktRow = std::max(0, std::min(to, int(cur->size()) - 1));
    // Scrolls just far enough to make aktRow the last visible row: with 5 rows from firstRow 0,
    // going to row 5 sets firstRow to 1.
    if (aktRow >= firstRow + rows - 1)
        firstRow = std::max(0, aktRow - rows + 1);
    yOff = std::min(firstRow * rowH, yMax);
    update();
}

bool FeditVlist::eventKey(QKeyEvent *e)
{
    const QString t = e->text();
    if (!t.isEmpty()) {
        const QChar c = t.at(0);
        const ushort u = c.unicode();
        const bool ascii = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
        // Tested before punctuation because Qt counts the underscore as punctuation, while here it
        // belongs to a name and extends the filter.
        if (ascii || (u > 127 && c.isLetterOrNumber())) {
            filterText += c;
            filtern();
            update();
            return true;
        }
        // A character such as "." or "(" takes the current entry and is passed on to the editor
        // with it.
        if (c.isPunct()) {
            choose(c);
            return true;
        }
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        hide();
        if (editor)
            editor->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Backspace:
        if (filterText.isEmpty()) {
            filtered.clear();
            cur = &all;
            // filtern may have shortened the range to its matches, so it is computed again for the
            // full list.
            yMax = std::max(0.0, totalH - listH);
            aktRow = firstRow = 0;
            yOff = 0;
        } else {
            filterText.chop(1);
            filtern();
            update();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(QChar());
        break;
    case Qt::Key_Up:
        rowUp(aktRow - 1);
        break;
    case Qt::Key_Down:
        rowDown(aktRow + 1);
        break;
    case Qt::Key_PageUp:
        rowUp(aktRow - rows);
        break;
    case Qt::Key_PageDown:
        rowDown(aktRow + rows);
        break;
    case Qt::Key_Home:
        rowUp(0);
        break;
    case Qt::Key_End:
        rowDown(int(cur->size()) - 1);
        break;
    case Qt::Key_Left:
        if (xMax > 0) {
            xOff = std::max(0.0, xOff - 2 * zb);
            update();
        }
        break;
    case Qt::Key_Right:
        if (xMax > 0) {
            xOff = std::min(xMax, xOff + 2 * zb);
            update();
        }
        break;
    // Space, plus and equals are not punctuation to QChar::isPunct, so they get past the test
    // above and are handled by key.
    case Qt::Key_Space:
        choose(QLatin1Char(' '));
        break;
    case Qt::Key_Plus:
        choose(QLatin1Char('+'));
        break;
    case Qt::Key_Equal:
        choose(QLatin1Char('='));
        break;
    default:
        break;
    }
    return true;
}

void FeditVlist::dragScroll(const QPointF &pos)
{
    double dx = pos.x() - lastPos.x();
    double dy = pos.y() - lastPos.y();
    lastPos = pos;
    // The first move with a button held makes the gesture a drag, and the release then chooses
    // nothing.
    if (!dragging) {
        setCursor(Qt::ClosedHandCursor);
        dragging = true;
    }
    const double x0 = xOff, y0 = yOff;
    bool vertical = true;
    // 1
    if (dx > 0 && xOff > 0) {
        // The content follows the pointer: moving right lowers the offset, moving left raises it,
        // within 0 and xMax.
        xOff = std::max(0.0, xOff - dx);
        if (dy <= 2)
            dy = 0;
    }
    // 2
    if (dx < 0) {
        xOff = std::min(xMax, std::max(0.0, xOff - dx));
        if (dy <= 2)
            vertical = false;
    }
    if (vertical) {
        // 3
        if (dy > 0 && yOff > 0)
            yOff = std::max(0.0, yOff - std::max(dy, rowH));
        // 4
        if (dy < 0)
            yOff = std::min(yMax, yOff - std::min(dy, -rowH));
        // Nothing moved, for example at the end of the range, so no repaint is needed.
        if (xOff == x0 && yOff == y0)
            return;
    }
    // 5
    firstRow = int(yOff / rowH);
    update();
}

bool FeditVlist::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        dragging = false;
        lastPos = static_cast<QMouseEvent *>(e)->localPos();
        return true;
    case QEvent::MouseButtonRelease: {
        if (dragging) {
            dragging = false;
            setCursor(Qt::PointingHandCursor);
            return QWidget::event(e);
        }
        const double y = std::round(static_cast<QMouseEvent *>(e)->localPos().y());
        // With rowH 16 and firstRow 3, a release at y 40 is in the third visible row, which is
        // entry 5.
        const int row = firstRow + int(y / rowH);
        if (row >= 0 && row < cur->size()) {
            aktRow = row;
            choose(QChar());
        } else {
            hide();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        // Mouse tracking also reports moves without a button; these must not scroll.
        if (m->buttons() == Qt::NoButton)
            return QWidget::event(e);
        dragScroll(m->localPos());
        return true;
    }
    case QEvent::KeyPress:
        // Keys bypass QWidget's own handling, so Tab does not move the focus away, and each counts
        // as handled.
        eventKey(static_cast<QKeyEvent *>(e));
        return true;
    case QEvent::FocusOut:
        hide();
        return true;
    case QEvent::Enter:
        setCursor(Qt::PointingHandCursor);
        return true;
    case QEvent::Resize:
        return true;
    case QEvent::Wheel: {
        auto *w = static_cast<QWheelEvent *>(e);
        // a mouse wheel without pixel steps turns by three rows a notch
        const double dy = !w->pixelDelta().isNull() ? w->pixelDelta().y() : w->angleDelta().y() / 120.0 * 3 * rowH;
        yOff = std::min(yMax, std::max(0.0, yOff - dy));
        firstRow = int(yOff / rowH);
        // Wheel scrolling pulls the current row along, so that it stays among the visible ones.
        aktRow = std::max(firstRow, std::min(aktRow, firstRow + rows - 1));
        update();
        return true;
    }
    default:
        return QWidget::event(e);
    }
}
