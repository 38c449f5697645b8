// fedit_menu.cpp: the editor's context menu and its requests to the server, the redo
// and undo buttons in its window's title bar, and its row in the program's list of
// open editors.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "functions/flist.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "net/records/kceevent.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kce.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTextBlock>
#include <cmath>
#include <cstring>

namespace {
constexpr int menuTitle = 357;
// These numbers do three jobs: they pick the text in the table, travel as the action's data in
// showContextMenu and select the case in doMenu. Renumbering a text means changing the matching
// case too.
constexpr int menuFirst = 358;
constexpr int menuLast = 379;
// Base name, suffix and path, in that order; buildOpenEditListe gives up on a list with fewer
// columns.
constexpr int openEditColumns = 3;

// Without a loaded text table both helpers yield an empty string; menuEntries then ends after
// menuFirst.
QString shortText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString(); }
QString longText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString(); }

// The text as UTF-8 in width bytes, cut before a character that would not fit whole,
// zero-filled.
void putCell(QByteArray &cells, int at, int width, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The width counts bytes, not characters. With width 4, "abcä" is five bytes; the byte at
    // index 4 continues the "ä", so n drops to 3 and only "abc" is copied. When the whole text
    // fits, nothing is trimmed.
    int n = qMin(width, utf8.size());
    // a continuation byte at the cut means the character started before it
    while (n > 0 && n < utf8.size() && (quint8(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    // Only n bytes are written, so the zero fill comes from the caller's buffer, which must reach
    // at least to at + width. A text that fills its cell has no terminating zero.
    std::memcpy(cells.data() + at, utf8.constData(), size_t(n));
}
} // namespace

// ---- the context menu

QList<int> Fedit::menuEntries()
{
    // The first entry is listed unconditionally. The others count up until a short text has fewer
    // than two characters, which ends the menu even if later numbers have texts.
    QList<int> out{menuFirst};
    for (int n = menuFirst + 1; n <= menuLast; ++n) {
        if (shortText(n).size() < 2)
            break;
        out.append(n);
    }
    return out;
}

// An existing selection is left alone so that the chosen command can act on it; otherwise the
// cursor first moves to the click, because commands such as doShowDebug work from the cursor.
void Fedit::showContextMenu(QMouseEvent *event)
{
    // 1
    if (!textCursor().hasSelection())
        setTextCursor(getCursorFromXY(std::round(event->localPos().x()), std::round(event->localPos().y())));
    // 2
    QMenu menu(this);
    menu.addSection(shortText(menuTitle));
    for (int n : menuEntries()) {
        QAction *a = menu.addAction(longText(n));
        a->setData(n);
        // The short text doubles as the icon name. Two blanks are long enough for menuEntries to
        // keep the entry, yet trim to nothing here and give an entry without an icon.
        const QString iconName = shortText(n).trimmed();
        if (!iconName.isEmpty() && prog) {
            R4IconParms parms;
            parms.name = iconName;
            if (QIcon *icon = prog->getIcon(&parms))
                a->setIcon(*icon);
        }
    }
    // 3
    QAction *chosen = menu.exec(event->globalPos());
    // exec blocks until the menu closes and yields null when it is dismissed without a choice.
    if (chosen)
        doMenu(chosen->data().toInt());
}

void Fedit::doMenu(int number)
{
    // Sends the editor itself a Ctrl key press, so these entries run through its key handling.
    // sendEvent delivers before it returns, which is why the event can live on the stack.
    const auto key = [this](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
        QCoreApplication::sendEvent(this, &press);
    };
    switch (number) {
    case 358:
        doVlistSbez();
        return;
    case 359:
        buildVlist(0xF000);
        return;
    case 360:
        buildVlist(0x200);
        return;
    case 361:
        buildVlist(0x800);
        return;
    case 362:
        doShowDebug();
        return;
    case 363:
        doHelp(QStringLiteral("wyrae"), 3);
        return;
    case 364:
        selectAll();
        return;
    case 365: key(Qt::Key_C); return;
    case 366: key(Qt::Key_X); return;
    case 367: key(Qt::Key_V); return;
    case 368: key(Qt::Key_D); return;
    case 369: key(Qt::Key_I); return;
    case 370: key(Qt::Key_U); return;
    case 371: key(Qt::Key_B); return;
    case 372: key(Qt::Key_Slash); return;
    default:
        return;
    }
}

void Fedit::doShowDebug()
{
    // With a selection, the line number sent below is that of the selection's moving end, which
    // need not be its first line. Block numbers start at 0.
    const QTextCursor c = textCursor();
    QString text;
    if (c.hasSelection()) {
        text = c.selectedText();
    } else {
        const QString line = c.block().text();
        int start = 0;
        int end = 0;
        if (!findWortLimits(line, c.positionInBlock(), &start, &end))
            return;
        text = line.mid(start, end - start);
        if (text.isEmpty())
            return;
    }
    // The record is requested only once there is text to send, so the returns above leave no
    // unsent one behind.
    kceeventTyp *r = newEvent(8, 23, c.blockNumber());
    if (!r)
        return;
    Conv::cpyKKString(text, reinterpret_cast<uchar *>(r->text), sizeof r->text);
    send(r, true);
}

void Fedit::doHelp(const QString &text, int subNumber)
{
    kceeventTyp *r = newEvent(0, 15, subNumber);
    if (!r)
        return;
    Conv::copyKKString(text, reinterpret_cast<uchar *>(r->text), sizeof r->text);
    send(r, true);
}

// ---- the title bar

void Fedit::setTiwidget(R4winClass *window)
{
    titel = window ? qobject_cast<TitelWidget *>(window->titelWidget.data()) : nullptr;
    if (!titel)
        return;
    static Kc_wknoClass entries[2];   // read again by the buttons: they outlive every editor
    // The arrays run in parallel, index 0 for redo and 1 for undo; eventKnopf tells the two apart
    // by these sub numbers.
    const qint32 subs[2] = {redoSub, undoSub};
    const quint8 symbols[2] = {25, 26};
    const float angles[2] = {90.0f, -90.0f};
    const int tips[2] = {321, 322};
    const quint8 keys[2] = {35, 34};
    Gknopf *made[2] = {};
    for (int i = 0; i < 2; ++i) {
        Kc_wknoClass &e = entries[i];
        e.flags = 4;
        e.kind = symbols[i];
        e.rotation = angles[i];
        e.text1.clear();
        e.text2.clear();
        e.text3 = longText(tips[i]);
        e.key = keys[i];
        made[i] = new Gknopf(&e, window->evnr, subs[i], 8, prog, this);
        titel->addKnopf(made[i], knopfType, this);
    }
    redoKnopf = made[0];
    undoKnopf = made[1];
}

// ---- the list of open editors

Flist *Fedit::findOpenEditList() const
{
    const qint32 nr = openEditList();
    if (!prog || nr == 0)
        return nullptr;
    // An entry with the right number that is not an Flist is passed over and the search goes on.
    for (FlistData *d : prog->flists())
        if (d->evnr == nr)
            if (auto *list = dynamic_cast<Flist *>(d))
                return list;
    return nullptr;
}

// Takes rowMutex itself, so both callers let go of it first; the lock ends before the two display
// calls.
void Fedit::refreshOpenEditList(Flist *list)
{
    {
        QMutexLocker lock(&list->rowMutex);
        if (list->def)
            list->def->rowCount = list->rows.size();
        list->rowsChanged = 1;
        list->repaintPending = 1;
    }
    list->initShow(true);
    list->update();
}

void Fedit::buildOpenEditListe()
{
    if (!rec)
        return;
    // 1
    const QString name = rec->name;
    // The last dot decides: "a.tar.gz" becomes "a.tar" and "gz", while a name without a dot gets
    // an empty suffix.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString baseName = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    // 2
    Flist *list = findOpenEditList();
    if (!list)
        return;
    list->setEditor(this, 0);
    // 3
    int widths[openEditColumns] = {};
    int total = 0;
    qint32 rowId = 0;
    {
        // Widths and row count are copied under the lock, because the record is built and passed
        // to rowFkt without it.
        QMutexLocker lock(&list->rowMutex);
        if (!list->def || list->def->colCount() < openEditColumns)
            return;
        for (int c = 0; c < openEditColumns; ++c) {
            widths[c] = list->def->colLen[c];
            total += widths[c];
        }
        rowId = list->rows.size();
    }
    auto hdr = std::make_unique<kcflistfktTyp>();
    std::memset(static_cast<void *>(hdr.get()), 0, sizeof(kcflistfktTyp));
    // The length covers header and cells. Widths of 20, 5 and 60 give 85 cell bytes, with the
    // cells starting at 0, 20 and 25.
    hdr->hdr.len = quint32(sizeof(kcflistfktTyp)) + quint32(total);
    hdr->hdr.grp = 'f';
    hdr->hdr.cmd = 9;
    hdr->hdr.utf8 = 1;
    hdr->evnr = list->evnr;
    hdr->rowFkt = 1;
    hdr->rowId = rowId;
    hdr->reserved26[0] = 1;
    QByteArray cells(total, '\0');
    putCell(cells, 0, widths[0], baseName);
    putCell(cells, widths[0], widths[1], suffix);
    putCell(cells, widths[0] + widths[1], widths[2], rec->path);
    // 4
    list->rowFkt(hdr, reinterpret_cast<const uchar *>(cells.constData()), total);
    {
        QMutexLocker lock(&list->rowMutex);
        for (int i = list->rows.size() - 1; i >= 0; --i)
            if (list->rows.at(i)->rowId() == rowId) {
                // The editor's number marks the row as its own; removeOpenEditRow finds it by this
                // key when it has to go.
                list->rows.at(i)->numKey = evnr;
                break;
            }
    }
    if (list->isVisible())
        refreshOpenEditList(list);
}

void Fedit::removeOpenEditRow()
{
    Flist *list = findOpenEditList();
    if (!list)
        return;
    ListRow *gone = nullptr;
    {
        // The row leaves the list and the sort index is rebuilt under one lock, so no other holder
        // of the lock meets an index that still counts the removed row.
        QMutexLocker lock(&list->rowMutex);
        for (int i = 0; i < list->rows.size(); ++i)
            if (list->rows.at(i)->numKey == evnr) {
                gone = list->rows.takeAt(i);
                break;
            }
        list->builtSortIndex();
        list->invalidateVisible();
    }
    if (!gone)
        return;
    // takeAt only detaches the row, so it has to be freed here, once the list no longer holds it.
    delete gone;
    refreshOpenEditList(list);
}
