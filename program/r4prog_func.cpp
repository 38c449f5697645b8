// r4prog_func.cpp: the controller's function windows as the connection's lookups see
// them (lists, trees, editors by number), the lists kept as data until their windows
// exist, and the focus request that field texts set.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/ftreedata.h"
#include "net/records/kcflist.h"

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

FeditData *R4prog::fedit(qint32 evnr) const
{
    QMutexLocker lock(&funcMutex);
    return feditNrMap.value(evnr);
}

FicoEditData *R4prog::ficoEdit(qint32 evnr) const
{
    QMutexLocker lock(&funcMutex);
    return ficoNrMap.value(evnr);
}

void R4prog::addFlist(FlistData *list)
{
    QMutexLocker lock(&funcMutex);
    flistList.append(list);
}

void R4prog::addFtree(FtreeData *tree)
{
    QMutexLocker lock(&funcMutex);
    ftreeList.append(tree);
}

namespace {
// Enters an editor under its number, or removes the number for null.
template <class T>
void setByNumber(QMap<qint32, T *> &map, qint32 evnr, T *editor)
{
    if (editor)
        map.insert(evnr, editor);
    else
        map.remove(evnr);
}
} // namespace

void R4prog::setFedit(qint32 evnr, FeditData *editor)
{
    QMutexLocker lock(&funcMutex);
    setByNumber(feditNrMap, evnr, editor);
}

void R4prog::setFicoEdit(qint32 evnr, FicoEditData *editor)
{
    QMutexLocker lock(&funcMutex);
    setByNumber(ficoNrMap, evnr, editor);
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
        auto *list = new FlistData;
        list->evnr = rec->listNumber();
        list->def = rec.release();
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
        QMutexLocker rows(&list->rowMutex);
        delete list->def;
        list->def = rec.release();
        return true;
    }
    case 2:
    case 7:
        // the connection waits in this hand-off and has forgotten the list already
        flistList.removeAt(at);
        delete list;
        return true;
    default:
        return true;   // hiding and the rest concern the list window
    }
}
