// ftree_walk.cpp: TreeView's walk to the current path, finding an item by its path,
// reloading a level, and asking the server for a node's children.
#include "functions/ftree.h"

#include "core/conv.h"
#include "core/dwoprt.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/wire/kcctree.h"
#include "program/r4prog.h"

#include <QStandardItemModel>
#include <QStringList>
#include <cstdlib>
#include <cstring>

namespace {
constexpr quint8 leafEntry = 0x01;     // entry flags: a leaf
constexpr quint8 emptyListing = 0x04;  // end marker of a local listing: the folder had no entries
} // namespace

// Any column of a row leads to its column 0 item, the one whose path, level and flag roles the
// walk reads. An invalid index, or a view without a model, gives null.
QStandardItem *TreeView::rowItem(const QModelIndex &index) const
{
    QStandardItemModel *model = itemModel();
    if (!model || !index.isValid())
        return nullptr;
    return model->itemFromIndex(index.siblingAtColumn(0));
}

// Notes which item the next rows belong to. A null item is accepted and only shortens the log
// text. False means nothing was noted, so the caller must not send its request.
bool TreeView::takeLevel(QStandardItem *item, int level, const char *what)
{
    if (!holder)
        return false;
    if (level < 0 || level >= R4Ftree::levels) {
        DwoPrt::write(QStringLiteral("TreeView: tree %1: %2 of level %3 dropped for %4")
                          .arg(holder->evnr)
                          .arg(QLatin1String(what))
                          .arg(level)
                          .arg(item ? item->data(RolePath).toString() : QString()),
                      'F');
        return false;
    }
    // All slots are cleared before one is set, so at most one level has a remembered item at a
    // time. A second request replaces the first one's note.
    std::fill(std::begin(holder->remembered), std::end(holder->remembered), nullptr);
    holder->remembered[level] = item;
    return true;
}

void TreeView::askChildren(QStandardItem *item)
{
    if (!item)
        return;
    QModelIndex index = item->index();
    if (isLocal())
        getLocalDir(&index, item);
    else
        sendCtree(&index, item);
}

void TreeView::sendCtree(QModelIndex *index, QStandardItem *item)
{
    KcftreeClass *rec = record();
    if (!item || !rec || !prog)
        return;
    auto *req = static_cast<kcctreeTyp *>(std::calloc(1, sizeof(kcctreeTyp)));   // freed by the connection
    if (!req)
        return;
    req->hdr.len = sizeof(kcctreeTyp);
    req->hdr.grp = 'c';
    req->hdr.cmd = 4;
    req->evnr = holder->evnr;
    Conv::copyKKString(item->data(RolePath).toString(), reinterpret_cast<uchar *>(req->path), int(sizeof req->path));
    std::memcpy(req->path2, req->path, sizeof req->path2);
    if (rec->kind == 2)
        rec->root = item->data(RoleParent).toString();
    // The item is remembered before the command goes out. When its level is refused, the record
    // has not yet been handed to the connection and must be freed here.
    if (!takeLevel(item, item->data(RoleLevel).toInt(), "request")) {
        std::free(req);
        return;
    }
    // the rows arrive later: the node opens now, so they show as they come
    const QModelIndex at = index && index->isValid() ? *index : item->index();
    // The invisible root has no valid index, so there is nothing to expand for it.
    if (at.isValid())
        expand(at);
    resizeColumnToContents(0);
    prog->sendCmd(&req->hdr, true, true);
}

QStandardItem *TreeView::getItem(QString path, quint8 separator)
{
    return holder ? holder->getItem(path, separator) : nullptr;
}

// Drops the old rows first, then asks for the level again. True means the item was found and asked
// for, not that new rows are there already.
bool TreeView::reNewPfad(KcftreeClass *rec)
{
    if (!rec)
        return false;
    QStandardItem *item = getItem(rec->root, rec->separator);
    if (!item)
        return false;
    item->removeRows(0, item->rowCount());
    askChildren(item);
    return true;
}

// Walks from the top towards rec->root, one path part per level. At a level without rows it asks
// for them and returns false, so the walk has to be called again once they are there. With parts
// A, B, C and only A loaded, this call asks for A's children and a later one gets on to B. True
// means the end was reached and counts as shown.
bool TreeView::checkAktTree(KcftreeClass *rec, KcstreeClass *marker)
{
    QStandardItemModel *model = itemModel();
    if (!rec || !model || !holder)
        return false;
    QStandardItem *top = model->invisibleRootItem();
    // a local tree's top level is its volumes: nobody lists a folder for it
    const auto ask = [&](QStandardItem *item) {
        if (isLocal()) {
            // the listing of an empty folder walks here again: listing it once more
            // would start the same walk without end
            if (item == top || (marker && (marker->flags & emptyListing) && !emptyListed.isEmpty()
                                && item->data(RolePath).toString() == emptyListed))
                return;
        }
        askChildren(item);
    };
    const QStringList parts = R4Ftree::pathParts(rec->root, rec->separator);
    QStandardItem *at = top;
    // Parts before startLevel are skipped: with startLevel 1 and parts A, B, C the top rows are
    // compared with B. A negative start counts as 0.
    for (int i = qMax(0, holder->startLevel); i < parts.size(); ++i) {
        if (!at->hasChildren()) {
            // The marker says this node has just been listed. Having no rows it is really empty,
            // so the walk stops here instead of asking for it again.
            if (marker && at != top && at->data(RolePath).toString() == marker->path)
                break;
            ask(at);
            return false;
        }
        QStandardItem *found = nullptr;
        for (int r = 0; r < at->rowCount() && !found; ++r) {
            QStandardItem *child = at->child(r, 0);
            if (!child)
                continue;
            // For kind 2 the last two characters of the parent role identify the child, not its
            // visible text.
            const QString compare = rec->kind == 2 ? child->data(RoleParent).toString().right(2) : child->text();
            if (compare == parts.at(i))
                found = child;
        }
        // The level has rows but none matches, so asking again is not tried and the walk gives up.
        if (!found)
            return false;
        if (at != top)
            expand(at->index());
        expand(found->index());
        at = found;
    }
    const QString path = at == top ? QString() : at->data(RolePath).toString();
    // The end needs no request if it is a leaf, has rows, was just listed according to the marker,
    // or is exactly the path looked for. The leaf test compares the whole flag value, not one bit.
    const bool shown = (at != top && at->data(RoleFlags).toInt() == leafEntry) || at->hasChildren()
                       || (marker && path == marker->path) || path == rec->root;
    if (!shown) {
        ask(at);
        return false;
    }
    if (rec->kind == 1 && at != top) {
        selectRow(at);
        scrollTo(at->index(), QAbstractItemView::PositionAtCenter);
    }
    return true;
}
