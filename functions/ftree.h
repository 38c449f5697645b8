// ftree.h: TreeView, the view of a directory tree: a server tree whose levels the
// server sends on request, or the local file system read one folder at a time. The
// rows live in the model of the tree's holder (R4Ftree); the view walks them to the
// record's current path and reports the user's choices and sorting to the server.
#pragma once

#include "base/kkcc.h"
#include "net/records/r4ftree.h"

#include <QPointer>
#include <QString>
#include <QTreeView>

class KcftreeClass;
class KcstreeClass;
class QFileInfo;
class QStandardItem;
class QStandardItemModel;
class R4prog;
struct basedataTyp;
struct kc_dirinfoTyp;
struct kceeventTyp;
struct kcstreeTyp;

class TreeView : public QTreeView {
    Q_OBJECT
public:
    // Item data roles of a row's first item.
    enum Role : int {
        RoleFlags = 257,    // entry flags
        RoleLevel = 258,
        RolePath = 259,     // the full path
        RoleText = 260,     // the info text
        RoleParent = 261,   // the path before the last separator
        RoleSort = 262,
        RoleIcon = 263,     // the server icon name of the item
    };
    // A 64-bit byte count held as 8 raw bytes, and its 19-character text.
    static kkccfeldTyp kkccB8;
    static kkccfeldTyp kkccF19;

    // A view of tree's model in parent (the tree window's widget, which owns it);
    // titel, when given, is the window's title bar, which the view stays below.
    TreeView(R4Ftree *tree, R4prog *program, QWidget *parent, QWidget *titel = nullptr);
    ~TreeView() override;

    // The program's tree font again (zoom, new model).
    void init();
    // Columns, headers, sorting and look from the tree's record.
    void initAll();
    // A local tree: one top-level row per volume.
    void getLocalBase(R4Ftree *tree);
    // A local tree: the folder of item (at index) listed as its children; then the
    // walk runs with the listing's end marker.
    void getLocalDir(QModelIndex *index, QStandardItem *item);
    // The details of file into info.
    void makeZinf(kc_dirinfoTyp *info, const QFileInfo &file) const;
    // A server tree: the server is asked for the children of item (at index).
    void sendCtree(QModelIndex *index, QStandardItem *item);
    // Walks from the top to rec's current path, opening every level on the way, and
    // asks for the children where the rows end. marker: the end marker of the listing
    // that has just arrived, or null. True when the path's item was reached and shown.
    bool checkAktTree(KcftreeClass *rec, KcstreeClass *marker);
    // The item of path (split at separator) from the tree's start level on; null when
    // a part matches nothing or the start level lies past the path.
    QStandardItem *getItem(QString path, quint8 separator);
    // The item of rec's current path loses its children and asks for them again;
    // false when there is no such item.
    bool reNewPfad(KcftreeClass *rec);

    // The columns byte the set-up last took from the record.
    quint8 getColumnsByte() const { return columnsByte; }
    R4Ftree *getHolder() const { return holder.data(); }

public slots:
    // The user sorted by a column: reported to the server.
    void onSortChanged(int logicalIndex, Qt::SortOrder order);

protected:
    void mousePressEvent(QMouseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    bool eventFilter(QObject *watched, QEvent *ev) override;

private:
    KcftreeClass *record() const;
    QStandardItemModel *itemModel() const;
    bool isLocal() const;
    quint8 kind() const;
    // The first-column item of the row of index; null for none.
    QStandardItem *rowItem(const QModelIndex &index) const;
    // Local folder or server node: the children of item are asked for.
    void askChildren(QStandardItem *item);
    // The level slots forgotten, slot level = item; false (logged) for a level
    // outside the slots.
    bool takeLevel(QStandardItem *item, int level, const char *what);
    // Reports the choice of item (sub-kind 0 mouse, 1 key) with the Qt event ev.
    void reportChoice(QStandardItem *item, const QModelIndex &cell, QEvent *ev, int subKind);
    void selectRow(QStandardItem *item);
    // An entry of this tree as the local listing makes it: flags 4, icon
    // "dir_folder", empty path.
    void localTemplate(kcstreeTyp &raw, KcstreeClass &rec) const;
    void addLocal(KcstreeClass &rec, const kcstreeTyp &raw);
    // The view fills its window below the title bar.
    void fitWindow();

    QPointer<R4Ftree> holder;
    R4prog *prog;
    basedataTyp *base;
    quint8 columnsByte = 0;
    QPointer<QWidget> titel;
    // The local folder whose listing has just come back empty: the walk that this
    // listing starts stops there instead of listing it again.
    QString emptyListed;
};

// The controller's maker of tree views, registered at start-up.
void registerFtreeCreator();
