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
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"

#include <QMutexLocker>
#include <memory>

// The copy is made before the lock is released, so a caller can walk it while others add or remove
// lists. Only the list is copied: the entries are the same shared objects, and funcMutex does not
// guard their contents.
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
    // A tree must be entered in ftreeList before it is named here; one that is not in the list, or
    // null, clears lastTree.
    lastTree = ftreeList.contains(tree) ? tree : nullptr;
}

std::shared_ptr<FeditData> R4prog::fedit(qint32 evnr) const
{
    QMutexLocker lock(&funcMutex);
    // An unknown number gives a null pointer. A found editor is held by the caller's reference
    // too, so it outlives its removal from the map.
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
    // The index is the position just filled: with two trees already held, the new one gets 2.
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
    // The list object is only taken out, not deleted.
    flistList.removeAt(at);
    // Keeps index equal to position: with four lists and position 1 removed, the former 2 and 3
    // become 1 and 2.
    for (int i = at; i < flistList.size(); ++i)
        flistList.at(i)->index = i;
}

// Unlike appendFtree, this leaves the tree's index as it is.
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
    // Locals are destroyed in reverse order, so declared ahead of the lock this reference goes
    // after the unlock, and an editor's destructor never runs under funcMutex.
    std::shared_ptr<FicoEditData> old;
    QMutexLocker lock(&funcMutex);
    old = ficoNrMap.value(evnr);
    setByNumber(ficoNrMap, evnr, std::move(editor));
}

bool R4prog::isEdited(const Gobj *field) const
{
    QMutexLocker lock(&focusMutex);
    // Null is never edited, even while editedField is null; only addresses are compared.
    return field && editedField == field;
}

void R4prog::setEditedField(const Gobj *field)
{
    QMutexLocker lock(&focusMutex);
    editedField = field;
}

void R4prog::setFocusRequest(qint32 win, qint32 lay, qint32 sub, bool flag)
{
    // All four values change under one lock, so focusRequest cannot return a mix of two requests.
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
