// sercom_srptree.cpp: directory trees of group s: a received kcstree entry, the adding
// of one entry row to a tree's item model, and the listing of a local directory.
#include "net/sercom.h"

#include "core/checkedopen.h"
#include "core/conv.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/serverpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardItem>
#include <QStandardItemModel>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
// Event types of the controller.
constexpr int treeDataType = 1008;     // EventObject: 0; KcstreeClass (owned); the tree; hand-off
constexpr int treeEntryType = 1037;    // EventObject: 1 path entry, 0 entry; StreeEntry (owned); the tree; hand-off
constexpr int treeRowsType = 1045;     // EventObject: rows to remove; the tree's model; the tree; hand-off

// Item data roles of a tree row's first item.
enum StreeRole : int {
    RoleFlags = 257,
    RoleLevel = 258,
    RolePath = 259,
    RoleText = 260,
    RoleParent = 261,
    RoleSort = 262,
    RoleIcon = 263,   // the icon name asked for, taken anew when its file comes
};

constexpr quint8 treeIcons = 0x02;     // tree flags: the entries carry icons
constexpr quint8 treeDetails = 0x02;   // tree byte 11: kind-1 entries show size, time and rights

QStandardItem *detailItem(const QString &shown, const QString &sortKey, Qt::Alignment align)
{
    auto *item = new QStandardItem(shown);
    item->setData(sortKey, RoleSort);
    item->setEditable(false);
    if (align)
        item->setData(int(align), Qt::TextAlignmentRole);
    return item;
}
} // namespace

void Sercom::splitStreePath(const QString &path, quint8 separator, QString &name, QString &parent)
{
    const QChar sep(separator);
    const int p = path.lastIndexOf(sep);
    parent.clear();
    if (p > 0) {
        name = path.mid(p + 1);
        parent = path.left(p);
        if (name.isEmpty()) {
            // a path that ends with the separator names the part before it
            name = parent;
            parent.clear();
        }
    } else if (p == 0) {
        name = path.size() == 1 ? path : path.mid(1);
    } else {
        name = path;
    }
}

QString Sercom::streeDateKey(const QString &modified)
{
    // "dd.MM.yyyy hh.mm" -> yyyyMMddhhmm
    return modified.mid(6, 4) + modified.mid(3, 2) + modified.mid(0, 2) + modified.mid(11, 2) + modified.mid(14, 2);
}

void Sercom::srpTree(kchcmdTyp *hcmd)
{
    auto entry = std::make_unique<StreeEntry>();
    copyRecord(entry->raw, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    entry->rec = KcstreeClass(entry->raw);
    const KcstreeClass &rec = entry->rec;
    FtreeData *found = findFtree(rec.evnr);
    if (!found)
        return;
    if (rec.flags & KCSTREE_LISTING) {
        sendServerListing(*this, base, rec.path, rec.evnr);
        return;
    }
    auto *tree = dynamic_cast<R4Ftree *>(found);
    QObject *target = r4prog ? r4prog->linkObject() : nullptr;
    if (!tree || !target)
        return;
    const bool clear = rec.flags & KCSTREE_CLEAR;
    const bool pathEntry = !clear && (rec.flags & KCSTREE_PATH);
    const bool merge = !clear && !pathEntry && (rec.flags & KCSTREE_MERGE);
    // the tree remembers one item per level 0..31: an entry outside that has no parent
    if (!clear && !merge && (rec.level >= R4Ftree::levels || (pathEntry && rec.level == 0))) {
        netLog('F', QStringLiteral("kcstree: tree %1: level %2 refused for %3").arg(rec.evnr).arg(rec.level)
                        .arg(rec.path));
        return;
    }
    // the model is changed only in the GUI thread; its row count as that thread left
    // it is exact here, since every change from this side waits until it is done
    const int rows = tree->topRowCount();
    if (rows == 0 || clear) {
        auto *ev = new EventObject(treeRowsType, rows, tree->model(), found);
        postAndWait(target, ev, ev->handOff);
    }
    if (clear)
        return;
    if (merge) {
        auto *ev = EventObject::carrying(treeDataType, 0, new KcstreeClass(rec), found);
        postAndWait(target, ev, ev->handOff);
        return;
    }
    auto *ev = EventObject::carrying(treeEntryType, pathEntry ? 1 : 0, entry.release(), found);
    postAndWait(target, ev, ev->handOff);
}

void Sercom::applyStree(R4Ftree *tree, KcstreeClass &rec, const kcstreeTyp *raw)
{
    if (!tree)
        return;
    if (!(rec.flags & KCSTREE_PATH)) {
        addStree(tree, rec, raw);
        return;
    }
    const int level = rec.level;
    if (level < 1 || level >= R4Ftree::levels)
        return;   // refused by the connection already; a local caller gets no place either
    const KcftreeClass *def = tree->record();
    QStandardItem *had = tree->remembered[level];
    if (had && had->data(RolePath).toString() == rec.path)
        return;
    const bool empty = tree->model()->rowCount() == 0;
    if (def && def->kind == 1 && empty)
        tree->startLevel = level - 1;
    tree->remembered[level] = tree->getItem(rec.path, def ? def->separator : 0);
    if (!empty)
        return;
    QStandardItem *added = addStree(tree, rec, raw);
    // the entries of its level become its children
    tree->remembered[level - 1] = added ? added : tree->remembered[level];
}

QStandardItem *Sercom::addStree(ProgLink *link, R4Ftree *tree, KcstreeClass &rec, const kcstreeTyp *raw)
{
    if (!tree || !tree->model())
        return nullptr;
    const KcftreeClass *def = tree->record();
    const quint8 sep = def ? def->separator : 0;
    const quint8 kind = def ? def->kind : 0;
    QString name, parentPath;
    splitStreePath(rec.path, sep, name, parentPath);
    const int slot = rec.level == 0 ? 0 : rec.level - 1;
    if (slot >= R4Ftree::levels) {
        netLog('F', QStringLiteral("kcstree: tree %1: level %2 refused for %3").arg(tree->evnr).arg(rec.level)
                        .arg(rec.path));
        return nullptr;
    }
    QStandardItemModel *model = tree->model();
    QStandardItem *parent = tree->remembered[slot];
    // a directory listed again under itself
    if (parent && parent->text() == name)
        return nullptr;

    auto first = std::make_unique<QStandardItem>(name);
    if (def && (def->flags & treeIcons) && rec.icon > QLatin1String(" ")) {
        const QString iconName = kind == 1 ? rec.icon
                                           : QStringLiteral("blank_b") + parentPath.left(2) + QLatin1Char('+')
                                                 + rec.icon;
        QIcon icon;
        // requester kind 3: the tree and its row, refreshed when the icon file arrives
        if (link && link->getIcon(iconName, 3, tree->evnr, model->rowCount(), icon))
            first->setIcon(icon);
        first->setData(iconName, RoleIcon);
    }
    if (!rec.text.isEmpty())
        first->setToolTip(rec.text);
    first->setData(int(rec.flags), RoleFlags);
    first->setData(int(rec.level), RoleLevel);
    first->setData(rec.path, RolePath);
    first->setData(rec.text, RoleText);
    first->setData(parentPath, RoleParent);
    first->setData(name, RoleSort);
    first->setEditable(false);

    QList<QStandardItem *> row;
    QStandardItem *item = first.release();
    row.append(item);
    if (kind == 2 && (rec.flags & KCSTREE_SECOND_COLUMN)) {
        QStandardItem *second = detailItem(rec.text, rec.text, Qt::AlignLeft | Qt::AlignVCenter);
        second->setData(rec.text, RoleText);
        second->setData(int(rec.flags), RoleFlags);
        row.append(second);
    }
    if (kind == 1 && def && (def->byte11 & treeDetails) && raw) {
        kc_dirinfoTyp info;
        std::memcpy(&info, raw->text, sizeof info);
        const auto text8 = [](const char *p, uint n) { return Conv::getKkString(reinterpret_cast<const uchar *>(p), n); };
        const QString size = text8(info.size, sizeof info.size);
        const QString modified = text8(info.modified, sizeof info.modified);
        const QString perms = text8(info.perms, sizeof info.perms);
        row.append(detailItem(size.trimmed(), size, Qt::AlignRight | Qt::AlignVCenter));
        row.append(detailItem(modified, streeDateKey(modified), {}));
        row.append(detailItem(perms, perms, {}));
    }
    (parent ? parent : model->invisibleRootItem())->appendRow(row);
    if (slot + 1 < R4Ftree::levels)
        tree->remembered[slot + 1] = item;
    return item;
}

void Sercom::sendStrees(const QString &path, int treeNumber, bool last, const QString &openAt)
{
    kcstreeTyp rec{};
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 's';
    rec.hdr.cmd = 7;
    rec.evnr = treeNumber;
    Conv::cpyKKString(path, reinterpret_cast<uchar *>(rec.path), int(sizeof rec.path));
    const auto sendEnd = [&] {
        kcstreeTyp end{};
        end.hdr = rec.hdr;
        end.evnr = treeNumber;
        end.flags = KCSTREE_END;
        std::memset(end.path, ' ', sizeof end.path);
        sendCmd(&end.hdr, true, false);
    };
    // the listing names what lies there: the folder is opened at its resolved form, no
    // link followed on the way, and links in it are left out; the records name it as
    // the server did, which is the path the server looks for in the answer
    const QString local = openAt.isEmpty() ? path : openAt;
    const ServerListing *listing = currentServerListing();
    const bool refused = listing && listing->guard && !listing->guard->check(local).allowed;
    const int dirFd = refused ? -1 : CheckedOpen::openFolder(local, false);
    if (dirFd >= 0) {
        const QVector<CheckedOpen::Entry> entries = CheckedOpen::listFolder(dirFd);
        ::close(dirFd);
        if (!takeListingRecord())
            return;
        rec.isDir = 1;
        sendCmd(&rec.hdr, false, false);
        const auto under = [](const QString &dir) {
            return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
        };
        const QString prefix = under(path);
        const QString localPrefix = under(local);
        for (const CheckedOpen::Entry &e : entries) {
            if (listing && listing->left == 0)
                break;
            const QString entryPath = prefix + e.name;
            const QString localEntry = localPrefix + e.name;
            if (listingRefuses(localEntry))
                continue;
            if (e.isDir) {
                sendStrees(entryPath, treeNumber, false, localEntry);
                continue;
            }
            if (!takeListingRecord())
                break;
            kcstreeTyp file = rec;
            file.isDir = 0;
            Conv::cpyKKString(entryPath, reinterpret_cast<uchar *>(file.path), int(sizeof file.path));
            sendCmd(&file.hdr, false, false);
        }
        if (last)
            sendEnd();
        return;
    }
    // a folder listed above may be gone (or replaced) by the time the walk reaches it:
    // its record counts against the bound like any other
    if (!last && !takeListingRecord())
        return;
    rec.isDir = 0;
    if (last) {
        sendCmd(&rec.hdr, false, false);
        sendEnd();
    } else {
        sendCmd(&rec.hdr, true, false);
    }
}
