// r4prog_tree.cpp: the data the connection hands to the controller for trees and
// editors: tree entries applied to the tree's model, the model emptied, files and
// record-designator fields handed on to the editors that are still open.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/sercom.h"
#include "program/r4icon.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <memory>

namespace {
constexpr int icoFileType = 1041;
}

bool R4prog::treeEntry(EventObject *ev)
{
    std::unique_ptr<StreeEntry> entry(static_cast<StreeEntry *>(ev->takeFirst()));
    R4Ftree *holder = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        auto *tree = static_cast<FtreeData *>(ev->second);
        if (ftreeList.contains(tree))
            holder = dynamic_cast<R4Ftree *>(tree);
    }
    if (!entry || !holder || !sercom) {
        DwoPrt::write(QStringLiteral("R4prog: tree entry for a tree that is gone"), 'F');
        return false;
    }
    sercom->applyStree(holder, entry->rec, &entry->raw);
    return true;
}

bool R4prog::treeRowsRemoved(EventObject *ev)
{
    R4Ftree *holder = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        auto *tree = static_cast<FtreeData *>(ev->second);
        if (ftreeList.contains(tree))
            holder = dynamic_cast<R4Ftree *>(tree);
    }
    if (!holder || holder->model() != ev->first)
        return false;
    QStandardItemModel *model = holder->model();
    const int n = qMin(ev->number, model->rowCount());
    if (n > 0)
        model->removeRows(0, n);
    // the items they named are gone with the rows
    std::fill(std::begin(holder->remembered), std::end(holder->remembered), nullptr);
    return true;
}

bool R4prog::editorData(EventObject *ev)
{
    const int type = int(ev->type());
    QObject *receiver = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (type == icoFileType) {
            if (const std::shared_ptr<FicoEditData> d = ficoNrMap.value(ev->number))
                receiver = d->receiver;
        } else if (const std::shared_ptr<FeditData> d = feditNrMap.value(ev->number)) {
            receiver = d->receiver;
        }
    }
    if (!receiver) {
        // the editor closed after its data arrived: nobody is left to load it
        DwoPrt::write(QStringLiteral("R4prog: data of event %1 for editor %2, which is gone").arg(type).arg(ev->number),
                      'I');
        return false;
    }
    // the editor takes the note (its file kind, its request) from the same event
    QCoreApplication::sendEvent(receiver, ev);
    return true;
}

bool R4prog::getIcon(const QString &name, qint32 kind, qint32 evnr, qint32 row, QIcon &out)
{
    R4IconParms parms;
    parms.name = name;
    parms.kind = kind;
    parms.winEvnr = evnr;
    parms.objEvnr = row;
    QIcon *icon = getIcon(&parms);
    if (!icon)
        return false;
    out = *icon;
    return true;
}
