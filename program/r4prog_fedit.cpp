// r4prog_fedit.cpp: the program's source editors: their windows opened, retitled and
// closed by the server, the server's commands and the arrivals handed to the open
// editor of a number, and the cursor history the editors write.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/records/kcsclasses.h"
#include "program/creators.h"
#include "program/r4win.h"

#include "program/fedithistory.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QTabWidget>
#include <algorithm>
#include <memory>


namespace {
constexpr int feditTitleKind = 8;
constexpr quint8 compareFileKind = 5;   // the data block of the compare view's file

QString titelText(const KcfeditClass &rec)
{
    return QStringLiteral(" titel:") + rec.wwin.title;
}
} // namespace

// The map holds the data sides, so a number leads first to a receiver and then, through the
// creator, to the editor. For an unknown number the receiver is null, which feditOf has to cope
// with.
Fedit *R4prog::feditNr(qint32 evnr) const
{
    FeditCreator *maker = Creators::fedits();
    if (!maker)
        return nullptr;
    QObject *receiver = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (const std::shared_ptr<FeditData> d = feditNrMap.value(evnr))
            receiver = d->receiver;
    }
    return maker->feditOf(receiver);
}

QList<Fedit *> R4prog::fedits() const
{
    QList<Fedit *> out;
    FeditCreator *maker = Creators::fedits();
    if (!maker)
        return out;
    QList<QObject *> receivers;
    {
        QMutexLocker lock(&funcMutex);
        // There is no null test on d, so the map must hold no empty pointers: setFedit with
        // nullptr has to take the entry out.
        for (const std::shared_ptr<FeditData> &d : feditNrMap)
            receivers.append(d->receiver.data());
    }
    for (QObject *r : qAsConst(receivers))
        if (Fedit *e = maker->feditOf(r))
            out.append(e);
    return out;
}

// Creates, closes (2 and 7) or shows and retitles (5) an editor window. Every path returns true,
// failures included.
bool R4prog::doFedit(EventObject *ev)
{
    std::unique_ptr<KcfeditClass> rec(static_cast<KcfeditClass *>(ev->takeFirst()));
    if (!rec)
        return true;
    FeditCreator *maker = Creators::fedits();
    if (!maker) {
        logUnsupported(int(ev->type()));
        return true;
    }
    const quint8 fkt = rec->windowFkt();
    const qint32 nr = rec->winEvnr();
    if (KcfwinPart::isCreate(fkt)) {
        const int index = wwinNew(nr, feditTitleKind, 0, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(index);
        R4_CHECK(win && win->widget, return true);
        // Copied now because rec is moved into the data below and is null by the time the title is
        // set.
        const QString title = rec->wwin.title;
        const QString tip = rec->wwin.tip;
        auto data = std::make_shared<FeditData>(nr);
        {
            QMutexLocker lock(&data->mutex);
            data->record = std::move(rec);
        }
        Fedit *editor = maker->newFedit(data, win, this, win->widget.data());
        win->fedit = maker->frameOf(editor);
        // Entered under its number only after the editor has been built on it, so a lookup by
        // number cannot reach this data while it is half set up.
        setFedit(nr, data);
        if (win->titelWidget) {
            setTitelText(win, title, tip);
            maker->setTiwidget(editor, win);
        }
        if (!aktFedit)
            maker->sendActive(editor);
        return true;
    }
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w->evnr == nr) {
            win = w;
            break;
        }
    if (!win) {
        showMsg(285, QStringLiteral("Evnr:") + QString::number(nr) + titelText(*rec));
        return true;
    }
    switch (fkt) {
    case 2:
    case 7: {
        // the editor goes with its window's widget; its data side leaves the lookup first
        bool repaint = false;
        // Read before the entry leaves the map, since the lookup by number leads to the record. d
        // keeps the data alive while its mutex is held.
        if (const std::shared_ptr<FeditData> d = fedit(nr)) {
            QMutexLocker lock(&d->mutex);
            repaint = d->record && d->record->bytes8[0] == 1;
        }
        setFedit(nr, nullptr);
        if (repaint)
            checkUpdateEnabled(true);
        // Functions 2 and 7 differ in this last argument alone: false for 2, true for 7.
        deleteR4win(win, true, fkt == 7);
        return true;
    }
    case 5: {
        // The text goes in before the height is measured; the other way round the bar could keep
        // the height that suited its old title.
        setTitelText(win, rec->wwin.title, rec->wwin.tip);
        if (QWidget *titel = win->titelWidget.data())
            titel->setMaximumHeight(titel->minimumSizeHint().height());
        if (Fedit *editor = feditNr(nr)) {
            if (QWidget *frame = maker->frameOf(editor))
                frame->show();
            // once the program shows its windows the editor's page comes to the front
            if (resizeGate && win->tabWidget && win->widget)
                win->tabWidget->setCurrentWidget(win->widget);
        }
        return true;
    }
    default:
        showMsg(286, QStringLiteral("fkt:") + QString::number(fkt) + titelText(*rec));
        return true;
    }
}

// Returns false only for a type it does not know. An editor that has closed in the meantime is an
// expected case: it is logged and the event counts as handled.
bool R4prog::feditEvent(EventObject *ev, int type)
{
    FeditCreator *maker = Creators::fedits();
    switch (type) {
    case 1033: {
        // for function 37 the connection waits: the event's hand-off is released by
        // the dispatcher after this, whatever happens here
        std::unique_ptr<KcfeditfktClass> rec(static_cast<KcfeditfktClass *>(ev->takeFirst()));
        if (!rec)
            return true;
        Fedit *editor = feditNr(rec->number);
        if (!editor || !maker) {
            DwoPrt::write(QStringLiteral("R4prog: editor function %1 for editor %2, which is gone")
                              .arg(rec->code)
                              .arg(rec->number),
                          'I');
            return true;
        }
        // The editor just borrows the record, which is freed when this case ends, so it must copy
        // what it wants to keep.
        maker->editFkt(editor, rec.get());
        return true;
    }
    case 1039: {
        std::unique_ptr<KcseditClass> list(static_cast<KcseditClass *>(ev->takeFirst()));
        if (!list)
            return true;
        // The number in the editor record wins: with 12 there and 7 in the list itself, editor 12
        // is looked up.
        const qint32 nr = list->editor ? list->editor->evnr : list->evnr;
        Fedit *editor = feditNr(nr);
        if (!editor || !maker) {
            DwoPrt::write(QStringLiteral("R4prog: mark list for editor %1, which is gone").arg(nr), 'I');
            return true;
        }
        // Unlike the function record above, the list changes hands: release gives it up, and
        // editList becomes answerable for freeing it.
        maker->editList(editor, list.release());
        return true;
    }
    case 1040:
    case 1070: {
        // feditNr would not do here: it gives null for a receiver that is not an editor, and such
        // a receiver still has to get the event.
        QObject *receiver = nullptr;
        {
            QMutexLocker lock(&funcMutex);
            if (const std::shared_ptr<FeditData> d = feditNrMap.value(ev->number))
                receiver = d->receiver;
        }
        Fedit *editor = maker ? maker->feditOf(receiver) : nullptr;
        if (!editor) {
            if (receiver) {
                // another kind of receiver takes the note from the event itself
                QCoreApplication::sendEvent(receiver, ev);
                return true;
            }
            // the editor closed after its data arrived: nobody is left to take it
            DwoPrt::write(QStringLiteral("R4prog: data of event %1 for editor %2, which is gone")
                              .arg(type)
                              .arg(ev->number),
                          'I');
            return true;
        }
        // Taken only after the forwarding branch above, which needs the note still inside the
        // event.
        std::unique_ptr<EditorDataNote> note(static_cast<EditorDataNote *>(ev->takeFirst()));
        if (type == 1070) {
            maker->sbezArrived(editor, note ? note->request : -1);
            return true;
        }
        // Tested before loading: a compare file must neither go through loadFile nor use up a
        // waiting entry in filesToOpen.
        if (note && note->subKind == compareFileKind) {
            maker->compareFileArrived(editor);
            return true;
        }
        // The text has to be in place first, since fileToOpenArrived puts the cursor at a line and
        // column of it.
        maker->loadFile(editor);
        fileToOpenArrived(editor);
        return true;
    }
    default:
        return false;
    }
}

bool R4prog::feditFile(EventFile *ev)
{
    // by number through the data side: an answer for an editor that closed meanwhile
    // finds no receiver and is dropped here
    const qint32 evnr = qint32(ev->record.evnr);
    QObject *receiver = nullptr;
    {
        // The lock ends before sendEvent, which runs the receiver's handler within this call; a
        // handler calling feditNr needs funcMutex itself.
        QMutexLocker lock(&funcMutex);
        if (const std::shared_ptr<FeditData> d = feditNrMap.value(evnr))
            receiver = d->receiver;
    }
    if (!receiver) {
        DwoPrt::write(QStringLiteral("R4prog: file answer '%1' for editor %2, which is gone")
                          .arg(QChar(ev->record.evfkt))
                          .arg(evnr),
                      'I');
        return true;
    }
    QCoreApplication::sendEvent(receiver, ev);
    return true;
}

void R4prog::fileToOpenArrived(Fedit *editor)
{
    FeditCreator *maker = Creators::fedits();
    if (!maker || !editor)
        return;
    const QString name = maker->fileName(editor);
    // Requests are matched by file name. The first match is served and removed, so two requests
    // for one name need two arrivals. Empty entries are passed over.
    auto it = std::find_if(filesToOpen.begin(), filesToOpen.end(),
                           [&](const OpaquePtr<FileToOpen> &e) { return e && e->name == name; });
    if (it == filesToOpen.end())
        return;   // a file nobody asked for on a row's behalf is only loaded
    OpaquePtr<FileToOpen> entry = std::move(*it);
    filesToOpen.erase(it);
    // The list may have closed while the file was on its way, so it is checked against the open
    // lists before its widget is fetched.
    if (entry->kind == 1 && entry->list && flists().contains(entry->list)) {
        FlistCreator *fc = Creators::flists();
        if (Flist *shown = fc ? fc->flistOf(entry->list) : nullptr)
            maker->buildWyracFeh(editor, shown);
    }
    maker->setCursor(editor, entry->line, entry->column, true, false);
    aktFedit = editor;
    if (R4winClass *win = feditWindow(editor)) {
        if (win->tabWidget && win->widget)
            win->tabWidget->setCurrentWidget(win->widget.data());
        else if (win->widget)
            win->widget->raise();   // no tab page of its own: its window comes up instead
    }
    addFeditCurpos(entry->line, entry->column, editor);
}

// Writes at cursorAkt and makes that entry the newest. With five entries and cursorAkt 2, slot 2
// is overwritten and both marks become 3; slots 3 and 4 stay in the vector but lie beyond
// cursorEnd. With cursorAkt 9 the entry is appended as slot 5 and both marks become 6.
int R4prog::addFeditCurpos(int line, int column, Fedit *editor)
{
    auto entry = makeOpaque(new CursorPos);
    entry->line = line;
    entry->column = column;
    FeditCreator *maker = Creators::fedits();
    // The frame is stored, not the editor. Without a creator or editor the entry is still written,
    // but feditCurpos will refuse it.
    entry->editor = maker && editor ? maker->frameOf(editor) : nullptr;
    const int at = cursorAkt < 0 ? 0 : cursorAkt;
    if (at < int(cursorHistory.size()))
        cursorHistory[size_t(at)] = std::move(entry);
    else
        cursorHistory.push_back(std::move(entry));
    const int place = int(at < int(cursorHistory.size()) ? at : cursorHistory.size() - 1);
    cursorAkt = place + 1;
    cursorEnd = place + 1;
    return cursorAkt;
}

// The index is checked against the vector, not cursorEnd, so old entries past the end can still be
// read. On false, line and column are untouched, while editor may have been set to null.
bool R4prog::feditCurpos(int index, int &line, int &column, Fedit *&editor) const
{
    if (index < 0 || index >= int(cursorHistory.size()) || !cursorHistory[size_t(index)])
        return false;
    const CursorPos &p = *cursorHistory[size_t(index)];
    FeditCreator *maker = Creators::fedits();
    if (!maker || !p.editor)
        return false;
    // the entry keeps the editor's frame: the editor is its first editor child
    editor = nullptr;
    for (QObject *child : p.editor->children())
        if (Fedit *e = maker->feditOf(child)) {
            editor = e;
            break;
        }
    if (!editor)
        return false;
    line = p.line;
    column = p.column;
    return true;
}
