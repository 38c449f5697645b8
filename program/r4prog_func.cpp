// r4prog_func.cpp: the controller's function windows as the connection's lookups see
// them (lists, trees, editors by number), the lists kept as data until their windows
// exist, and the focus request that field texts set.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "program/creators.h"
#include "program/r4win.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/ftreedata.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"

#include <QMutexLocker>
#include <memory>

QList<FlistData *> R4prog::flists() const
{
    QMutexLocker lock(&funcMutex);
    return flistList;
}

QList<FtreeData *> R4prog::ftrees() const
{
    QMutexLocker lock(&funcMutex);
    return ftreeList;
}

FtreeData *R4prog::lastFtree() const
{
    QMutexLocker lock(&funcMutex);
    return lastTree;
}

void R4prog::setLastFtree(FtreeData *tree)
{
    QMutexLocker lock(&funcMutex);
    lastTree = ftreeList.contains(tree) ? tree : nullptr;
}

std::shared_ptr<FeditData> R4prog::fedit(qint32 evnr) const
{
    QMutexLocker lock(&funcMutex);
    return feditNrMap.value(evnr);
}

std::shared_ptr<FicoEditData> R4prog::ficoEdit(qint32 evnr) const
{
    QMutexLocker lock(&funcMutex);
    return ficoNrMap.value(evnr);
}

int R4prog::appendFtree(FtreeData *tree)
{
    if (!tree)
        return -1;
    QMutexLocker lock(&funcMutex);
    ftreeList.append(tree);
    tree->index = ftreeList.size() - 1;
    return tree->index;
}

void R4prog::addFlist(FlistData *list)
{
    QMutexLocker lock(&funcMutex);
    flistList.append(list);
}

void R4prog::removeFlist(FlistData *list)
{
    QMutexLocker lock(&funcMutex);
    const int at = flistList.indexOf(list);
    if (at < 0)
        return;
    flistList.removeAt(at);
    for (int i = at; i < flistList.size(); ++i)
        flistList.at(i)->index = i;
}

void R4prog::addFtree(FtreeData *tree)
{
    QMutexLocker lock(&funcMutex);
    ftreeList.append(tree);
}

namespace {
// Enters an editor under its number, or removes the number for null.
template <class T>
void setByNumber(QMap<qint32, std::shared_ptr<T>> &map, qint32 evnr, std::shared_ptr<T> editor)
{
    if (editor)
        map.insert(evnr, std::move(editor));
    else
        map.remove(evnr);
}
} // namespace

void R4prog::setFedit(qint32 evnr, std::shared_ptr<FeditData> editor)
{
    std::shared_ptr<FeditData> old;   // released after the lock: it may be the last reference
    QMutexLocker lock(&funcMutex);
    old = feditNrMap.value(evnr);
    setByNumber(feditNrMap, evnr, std::move(editor));
}

void R4prog::setFicoEdit(qint32 evnr, std::shared_ptr<FicoEditData> editor)
{
    std::shared_ptr<FicoEditData> old;
    QMutexLocker lock(&funcMutex);
    old = ficoNrMap.value(evnr);
    setByNumber(ficoNrMap, evnr, std::move(editor));
}

bool R4prog::isEdited(const Gobj *field) const
{
    QMutexLocker lock(&focusMutex);
    return field && editedField == field;
}

void R4prog::setEditedField(const Gobj *field)
{
    QMutexLocker lock(&focusMutex);
    editedField = field;
}

void R4prog::setFocusRequest(qint32 win, qint32 lay, qint32 sub, bool flag)
{
    QMutexLocker lock(&focusMutex);
    focusWin = win;
    focusLay = lay;
    focusSub = sub;
    focusFlag = flag;
}

R4prog::FocusRequest R4prog::focusRequest() const
{
    QMutexLocker lock(&focusMutex);
    return {focusWin, focusLay, focusSub, focusFlag};
}

bool R4prog::doFlist(EventObject *ev)
{
    if (int(ev->type()) == 1028) {
        // rows arrived and are to be shown: with no list window, showing them is
        // only taking note
        std::unique_ptr<kcflistfktTyp> head(static_cast<kcflistfktTyp *>(ev->takeFirst()));
        QMutexLocker lock(&funcMutex);
        FlistData *list = flistList.value(ev->number);
        if (!list)
            return false;
        if (FlistCreator *fc = Creators::flists()) {
            lock.unlock();
            fc->showFlist(list, false);
            return true;
        }
        list->rowsChanged = 0;
        list->repaintPending = 0;
        return true;
    }
    std::unique_ptr<KcflistClass> rec(static_cast<KcflistClass *>(ev->takeFirst()));
    if (!rec)
        return false;
    const quint8 fkt = rec->windowFkt();
    QMutexLocker lock(&funcMutex);
    if (fkt == 1 || fkt == 6) {
        // a list created again under its number takes the new definition
        for (FlistData *l : qAsConst(flistList)) {
            if (l->evnr == rec->listNumber()) {
                QMutexLocker rows(&l->rowMutex);
                delete l->def;
                l->def = rec.release();
                l->rowsChanged = l->repaintPending = 1;
                return true;
            }
        }
        FlistData *list = nullptr;
        if (FlistCreator *fc = Creators::flists()) {
            // the list's window, made without the function lock (windows take their own)
            lock.unlock();
            const qint32 nr = rec->listNumber();
            // the title bar carries the list's search field unless the list has no
            // title row or its record switches the search off
            const int searchOption = (rec->listFlags2() & 0x40) || (rec->listFlags() & 0x10) ? 0 : 1;
            const int at = wwinNew(nr, 7, searchOption, &rec->wwin, rec->wkno);
            const R4winClass *win = windows().value(at);
            QWidget *parent = win ? win->widget.data() : nullptr;
            list = fc->newFlist(rec.release(), this, parent, win ? win->titelWidget.data() : nullptr);
            list->evnr = nr;
            lock.relock();
        } else {
            list = new FlistData;
            list->evnr = rec->listNumber();
            list->def = rec.release();
        }
        list->index = flistList.size();
        flistList.append(list);
        return true;
    }
    // the list the connection found, if the controller still has it
    auto *list = static_cast<FlistData *>(ev->second);
    const int at = flistList.indexOf(list);
    if (at < 0) {
        DwoPrt::write(QStringLiteral("R4prog: list %1 is gone").arg(rec->listNumber()), 'F');
        return false;
    }
    switch (fkt) {
    case 5:
    case 8:
    case 22: {
        {
            QMutexLocker rows(&list->rowMutex);
            delete list->def;
            list->def = rec.release();
        }
        if (FlistCreator *fc = Creators::flists()) {
            lock.unlock();
            fc->showFlist(list, fkt == 8);
        }
        return true;
    }
    case 2:
    case 7:
        // the connection waits in this hand-off and has forgotten the list already
        flistList.removeAt(at);
        if (FlistCreator *fc = Creators::flists()) {
            // the list's own window goes with it
            QWidget *shown = fc->widgetOf(list);
            QWidget *winWidget = shown ? shown->parentWidget() : nullptr;
            lock.unlock();   // the list's widget leaves the lists itself
            delete list;
            for (R4winClass *win : windows())
                if (winWidget && win->widget == winWidget) {
                    deleteR4win(win, true, false);
                    break;
                }
            return true;
        }
        delete list;
        return true;
    default:
        return true;   // hiding and the rest concern the list window
    }
}

bool R4prog::doFtree(EventObject *ev)
{
    auto *tree = static_cast<FtreeData *>(ev->second);
    QMutexLocker lock(&funcMutex);
    const int at = ftreeList.indexOf(tree);
    auto *holder = dynamic_cast<R4Ftree *>(tree);
    if (at < 0 || !holder) {
        DwoPrt::write(QStringLiteral("R4prog: tree %1 is gone").arg(ev->number), 'F');
        return false;
    }
    if (!ev->ownsFirst()) {
        lock.unlock();
        openFtree(holder);   // created: its window and view, when views are registered
        return true;
    }
    std::unique_ptr<KcftreeClass> rec(static_cast<KcftreeClass *>(ev->takeFirst()));
    if (KcfwinPart::isClose(rec->windowFkt())) {
        // the connection waits in this hand-off and has marked the tree closing
        ftreeList.removeAt(at);
        for (int i = at; i < ftreeList.size(); ++i)
            ftreeList.at(i)->index = i;
        if (lastTree == tree)
            lastTree = nullptr;
        lock.unlock();
        closeFtree(holder);   // the view first: it shows the model
        delete holder;   // with its model and record
        return true;
    }
    holder->setRecord(rec.release());   // the old record released
    lock.unlock();
    updateFtree(holder);
    return true;
}
