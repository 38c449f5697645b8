// r4ftree.h: R4Ftree, the holder of a directory tree: its number, place and closing
// flag (for the connection's lookups), the remembered item per level, its record and
// its item model. Free of widget code, so the connection thread can make it; it and
// its model then move to the GUI thread before anyone else sees them.
#pragma once

#include "net/records/ftreedata.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class KcftreeClass;
class QHeaderView;
class QStandardItem;
class QStandardItemModel;
class QStringList;
class TreeView;

class R4Ftree : public QObject, public FtreeData {
    Q_OBJECT
public:
    static constexpr int levels = 32;
    // A tree for rec (owned from now on), numbered by its window; its model is empty
    // with one column.
    explicit R4Ftree(KcftreeClass *rec);
    ~R4Ftree() override;

    // Moves the tree and its model to the thread of target (the controller).
    void moveToThreadOf(QObject *target);
    // GUI thread: takes rec (owned) as the tree's record, releasing the old one.
    void setRecord(KcftreeClass *rec);
    KcftreeClass *record() const { return rec.get(); }
    QStandardItemModel *model() const { return itemModel.get(); }

    // GUI thread: the item of path (split at separator) whose components, from the
    // start level on, match the display texts of first-column items from the top;
    // null when a component matches nothing or the start level lies past the path.
    QStandardItem *getItem(const QString &path, quint8 separator) const;
    // A path's components as the walk compares them: a leading separator is the part
    // "/", a separator alone is that part only.
    static QStringList pathParts(const QString &path, quint8 separator);
    // The model's top-level row count as the GUI thread last left it; any thread.
    int topRowCount() const { return topRows.load(); }

    // GUI thread only (the connection's entries are applied there, in arrival order).
    QStandardItem *remembered[levels] = {};   // the last item per level; owned by the model
    qint32 startLevel = 0;                    // the first path component the top level shows
    TreeView *view = nullptr;                 // the tree's view, none until its window opens
    QHeaderView *headerView = nullptr;        // the view's header, stored by the view's set-up

private:
    std::atomic<int> topRows{0};
    std::unique_ptr<KcftreeClass> rec;
    std::unique_ptr<QStandardItemModel> itemModel;   // no parent: the tree deletes it
};
