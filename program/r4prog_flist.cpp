// r4prog_flist.cpp: the server lists' windows: created, updated, re-sorted, hidden,
// re-initialised and closed by the window function of their definition records.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QMutexLocker>
#include <QPointer>
#include <QTabWidget>
#include <memory>

namespace {
constexpr int listRowsType = 1028;   // EventObject: list index; a copy of the row header (owned)
constexpr int listTitleKind = 7;
constexpr quint8 dialogListKind = 1;     // byte 8: a list shown as a dialog under a field
constexpr quint8 dialogWinFlag = 0x20;   // window flag: the window is a dialog

QString titleText(const KcflistClass &rec)
{
    return QStringLiteral(" titel:") + rec.title();
}

// The window title of a list: the title cut before its last ':' ("word:12" is "word"),
// unless that ':' is the first character.
QString cutTitle(const QString &title)
{
    const int colon = title.lastIndexOf(QLatin1Char(':'));
    return colon > 0 ? title.left(colon) : title;
}
} // namespace

bool R4prog::doFlist(EventObject *ev)
{
    if (int(ev->type()) == listRowsType) {
        // rows arrived: the list shows them by the row block's display function, with
        // its own definition
        std::unique_ptr<kcflistfktTyp> head(static_cast<kcflistfktTyp *>(ev->takeFirst()));
        FlistData *list = flists().value(ev->number);
        if (!head || !list || !list->def)
            return false;
        doFlist(ev->number, list->def, head->showFkt, false);
        return true;
    }
    auto *rec = static_cast<KcflistClass *>(ev->takeFirst());
    if (!rec)
        return false;
    doFlist(ev->number, rec, rec->windowFkt(), true);
    return true;
}

void R4prog::doFlist(int index, KcflistClass *record, int function, bool ownsRecord)
{
    // released at the end unless a list takes it
    std::unique_ptr<KcflistClass> owned(ownsRecord ? record : nullptr);
    if (!record)
        return;
    FlistCreator *fc = Creators::flists();
    if (function == 1 || function == 6) {
        createFlist(owned.release(), ownsRecord ? nullptr : record);
        return;
    }
    R4winClass *win = nullptr;
    if (fc) {
        for (R4winClass *w : windows()) {
            if (w->evnr == record->listNumber()) {
                win = w;
                break;
            }
        }
        if (!win) {
            showMsg(142, QStringLiteral("Evnr:") + QString::number(record->listNumber()) + titleText(*record));
            return;
        }
    }
    FlistData *list = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (index == -1) {
            for (FlistData *l : qAsConst(flistList)) {
                if (l->evnr == record->listNumber()) {
                    list = l;
                    break;
                }
            }
        } else if (index >= 0 && index < flistList.size()) {
            list = flistList.at(index);
        }
    }
    if (!list) {
        showMsg(104, QStringLiteral("Index:") + QString::number(index) + titleText(*record));
        return;
    }
    if (!fc) {
        flistData(list, owned, record, function);
        return;
    }
    QWidget *widget = fc->widgetOf(list);
    switch (function) {
    case 2:
    case 7: {
        if (list->def && list->def->bytes8[0] == dialogListKind)
            checkUpdateEnabled(true);
        // the error lists no longer show anything
        if (Flist *shown = fc->flistOf(list)) {
            if (wyracList == shown)
                wyracList = nullptr;
            if (searchList == shown)
                searchList = nullptr;
        }
        // the list goes with its window's widget and leaves the lists itself
        QPointer<QWidget> guard(widget);
        deleteR4win(win, true, function == 7);
        delete guard.data();   // a list that sat elsewhere than in its window
        return;
    }
    case 4:
        if (widget)
            widget->hide();
        return;
    case 8:
        fc->initList(list, record);
        list->rowsChanged = 1;
        list->repaintPending = 1;
        showFlist(list, record, win);
        return;
    case 5:
        showFlist(list, record, win);
        return;
    case 22:
        if (list->def && list->def != record) {
            QMutexLocker rows(&list->rowMutex);
            list->def->setSortCol(record->sortCol());
            list->def->setSortDesc(record->sortDesc());
        }
        list->sort();
        fc->initShow(list, true);
        if (widget)
            widget->update();
        list->repaintPending = 0;
        return;
    default:
        showMsg(107, QStringLiteral("fkt:") + QString::number(function) + titleText(*record));
        return;
    }
}

void R4prog::createFlist(KcflistClass *owned, KcflistClass *lent)
{
    std::unique_ptr<KcflistClass> rec(owned);
    // rows of 1028 never create: a create always brings its own record
    if (!rec && lent)
        rec = std::make_unique<KcflistClass>(*lent);
    if (!rec)
        return;
    const qint32 nr = rec->listNumber();
    {
        // a list created again under its number takes the new definition
        QMutexLocker lock(&funcMutex);
        for (FlistData *l : qAsConst(flistList)) {
            if (l->evnr == nr) {
                QMutexLocker rows(&l->rowMutex);
                delete l->def;
                l->def = rec.release();
                l->rowsChanged = l->repaintPending = 1;
                return;
            }
        }
    }
    FlistCreator *fc = Creators::flists();
    FlistData *list = nullptr;
    if (fc) {
        if (rec->bytes8[0] == dialogListKind)
            rec->wwin.winFlags |= dialogWinFlag;
        // the title bar carries the list's search field unless the list has no title
        // row or its record switches the search off
        const int searchOption = (rec->listFlags2() & 0x40) || (rec->listFlags() & 0x10) ? 0 : 1;
        const int at = wwinNew(nr, listTitleKind, searchOption, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(at);
        QWidget *parent = win ? win->widget.data() : nullptr;
        list = fc->newFlist(rec.release(), this, parent, win ? win->titelWidget.data() : nullptr);
        if (win)
            win->flist = fc->widgetOf(list);
    } else {
        // without list windows the list is kept as its row store
        list = new FlistData;
        list->def = rec.release();
    }
    list->evnr = nr;
    QMutexLocker lock(&funcMutex);
    list->index = flistList.size();
    flistList.append(list);
}

void R4prog::showFlist(FlistData *list, KcflistClass *record, R4winClass *win)
{
    FlistCreator *fc = Creators::flists();
    QWidget *widget = fc->widgetOf(list);
    if (record != list->def) {
        {
            QMutexLocker rows(&list->rowMutex);
            if (!list->def) {
                list->def = new KcflistClass(*record);
                list->rowsChanged = 1;
            } else {
                // another sort column or order: the rows are sorted anew
                if (list->def->sortCol() != record->sortCol() || list->def->sortDesc() != record->sortDesc()) {
                    list->rowsChanged = 1;
                    list->repaintPending = 1;
                }
                *list->def = *record;
            }
        }
    }
    fc->checkList(list);
    if (win && win->titelWidget) {
        const QString title = record->title();
        if (win->record)
            win->record->part.title = cutTitle(title);
        setTitelText(win, title, record->wwin.tip);
        win->titelWidget->setMaximumHeight(win->titelWidget->minimumSizeHint().height());
        fc->setTitleBar(list, win->titelWidget.data());
    } else {
        fc->setTitleBar(list, nullptr);
    }
    if (list->def->rowCount == 0)
        list->deleteRows();
    if (list->rowsChanged) {
        if (list->def->sortCol() >= 0)
            list->sort();
        fc->initShow(list, true);
        list->rowsChanged = 0;
        list->repaintPending = 1;
    }
    if (widget) {
        widget->show();
        // a window on its way into the arrangement is shown there, not loose before
        QWidget *w = widget->parentWidget();
        if (w && !(win && waitsForArrangement(win)))
            w->show();
    }
    if (list->repaintPending) {
        if (widget)
            widget->update();
        list->repaintPending = 0;
        // a list the server shows again comes to the front of its tab widget
        if (win && win->tabWidget && win->widget && windowsShown() && !showAllRunning) {
            const int page = win->tabWidget->indexOf(win->widget);
            if (page >= 0)
                win->tabWidget->setCurrentIndex(page);
        }
    }
    if (list->def->bytes8[0] == dialogListKind) {
        // a dialog list sits under the field it belongs to
        const qint32 fieldWin = list->def->int1624[0];
        if (fieldWin != 0 && win && win->dialog)
            setDialogFeldPos(win->dialog, fieldWin, list->def->int1624[1], list->def->int1624[2]);
        doShowAll(1);
    }
    // the current editor follows this list: its compiler messages become marks
    FeditCreator *editors = Creators::fedits();
    if (aktFedit && editors && editors->errorList(aktFedit) == list->evnr)
        if (Flist *shown = fc->flistOf(list))
            editors->buildWyracFeh(aktFedit, shown);
}

void R4prog::flistData(FlistData *list, std::unique_ptr<KcflistClass> &owned, KcflistClass *record, int function)
{
    switch (function) {
    case 5:
    case 8:
    case 22: {
        QMutexLocker rows(&list->rowMutex);
        if (record != list->def) {
            delete list->def;
            list->def = owned ? owned.release() : new KcflistClass(*record);
        }
        // with no list window, showing is only taking note
        list->rowsChanged = 0;
        list->repaintPending = 0;
        return;
    }
    case 2:
    case 7:
        removeFlist(list);
        delete list;
        return;
    default:
        return;
    }
}
