// r4ftree.h: R4Ftree, the holder of a directory tree: its number, place and closing
// flag (for the connection's lookups), the remembered item per level, its record and
// its item model. Free of widget code, so the connection thread can make it; it and
// its model then move to the GUI thread before anyone else sees them.
#pragma once

#include "net/records/ftreedata.h"

#include <QObject>
#include <memory>

class KcftreeClass;
class QStandardItem;
class QStandardItemModel;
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

    QStandardItem *remembered[levels] = {};   // the last item per level; owned by the model
    TreeView *view = nullptr;                 // the tree's view, none until its window opens

private:
    std::unique_ptr<KcftreeClass> rec;
    std::unique_ptr<QStandardItemModel> itemModel;   // no parent: the tree deletes it
};
