// r4ftree.cpp: the holder of a directory tree.
#include "net/records/r4ftree.h"

#include "net/records/kcfwin.h"

#include <QStandardItemModel>
#include <QStringList>

// Keeps a tree's record and item model together and finds items by path. Direct connections
// refresh an atomic row count when the model's rows change, so other threads can read it without
// touching the model. A lookup splits the path first, then descends one model level per component.
R4Ftree::R4Ftree(KcftreeClass *record) : rec(record), itemModel(std::make_unique<QStandardItemModel>(0, 1))
{
    evnr = rec ? rec->winEvnr() : 0;
    // every change of the top level, whoever makes it, in the model's thread
    const auto count = [this] { topRows.store(itemModel->rowCount()); };
    QStandardItemModel *m = itemModel.get();
    connect(m, &QAbstractItemModel::rowsInserted, this, count, Qt::DirectConnection);
    connect(m, &QAbstractItemModel::rowsRemoved, this, count, Qt::DirectConnection);
    connect(m, &QAbstractItemModel::modelReset, this, count, Qt::DirectConnection);
}

R4Ftree::~R4Ftree()
{
    // the model goes after this body: it must not call back into a tree half gone
    itemModel->disconnect(this);
}

void R4Ftree::moveToThreadOf(QObject *target)
{
    if (!target)
        return;
    moveToThread(target->thread());
    // The model has no parent, so moving the tree does not take it along.
    itemModel->moveToThread(target->thread());
}

void R4Ftree::setRecord(KcftreeClass *record)
{
    rec.reset(record);
}

QStringList R4Ftree::pathParts(const QString &path, quint8 separator)
{
    QStringList parts = path.split(QChar(separator));
    // Split at '/', "/usr/lib" becomes "/", "usr", "lib"; an empty path stays one empty part.
    if (!parts.isEmpty() && parts.first().isEmpty() && path.size() > 0) {
        parts.first() = QStringLiteral("/");
        if (parts.size() == 2 && parts.at(1).isEmpty())
            parts.removeLast();
    }
    return parts;
}

QStandardItem *R4Ftree::getItem(const QString &path, quint8 separator) const
{
    const QStringList parts = pathParts(path, separator);
    // Past this check the loop runs at least once, so the invisible root is never returned.
    if (startLevel < 0 || startLevel >= parts.size())
        return nullptr;
    QStandardItem *at = itemModel->invisibleRootItem();
    for (int i = startLevel; i < parts.size(); ++i) {
        QStandardItem *found = nullptr;
        // Among siblings with equal text the first row wins.
        for (int r = 0; r < at->rowCount() && !found; ++r) {
            QStandardItem *child = at->child(r, 0);
            if (child && child->text() == parts.at(i))
                found = child;
        }
        if (!found)
            return nullptr;
        at = found;
    }
    return at;
}
