// ftree.cpp: TreeView's life, set-up from the tree record, its place in the window,
// the sort report, and the controller's maker of tree views.
#include "functions/ftree.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/windowfit.h"
#include "net/records/kceevent.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/wire/kce.h"
#include "program/creators.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QEvent>
#include <QHeaderView>
#include <QScroller>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <functional>

// Builds a tree view over the model of an R4Ftree and keeps it matched to the tree's record and
// window. The constructor sets the font, enters itself as the tree's view, sets up columns and
// sorting, then follows the parent and title bar through an event filter. From then on the
// controller reaches the view through TreeMaker, which looks it up in tree->view. Sorting by the
// user is reported from onSortChanged, while TreeIconRefresher renews item icons directly in the
// model.
kkccfeldTyp TreeView::kkccB8 = {1, 8, 'B', 0, {0, 0}};
kkccfeldTyp TreeView::kkccF19 = {1, 19, 'F', 0, {0, 0}};

namespace {
constexpr quint8 treeColumns = 0x02;    // columns byte: four columns (not in kind 2)
constexpr quint8 sortSecond = 0x04;     //   sort by column 1
constexpr quint8 sortThird = 0x08;      //   sort by column 2 (before sortSecond)
constexpr quint8 sortDown = 0x20;       //   descending
constexpr quint8 touchDevice = 0x80;    // hardware record flags

// The branch lines of the tree, drawn for the client and kept in its resources.
const char *const branchStyle =
    "QTreeView::branch:has-siblings:!adjoins-item { border-image: url(:/ico/branch-vline.png) 0; }"
    "QTreeView::branch:has-siblings:adjoins-item { border-image: url(:/ico/branch-more.png) 0; }"
    "QTreeView::branch:!has-children:!has-siblings:adjoins-item { border-image: url(:/ico/branch-end.png) 0; }"
    "QTreeView::branch:has-children:!has-siblings:closed,"
    "QTreeView::branch:closed:has-children:has-siblings { border-image: none; image: url(:/ico/branch-closed.png); }"
    "QTreeView::branch:open:has-children:!has-siblings,"
    "QTreeView::branch:open:has-children:has-siblings { border-image: none; image: url(:/ico/branch-open.png); }";

QString headerText(const basedataTyp *base, int n)
{
    return base && base->ptxDwo ? base->ptxDwo->getTx(n) : QString();
}
} // namespace

TreeView::TreeView(R4Ftree *tree, R4prog *program, QWidget *parent, QWidget *titelWidget)
    : QTreeView(parent), holder(tree), prog(program), base(&baseData), titel(titelWidget)
{
    setObjectName(QStringLiteral("Ftree_") + QString::number(tree ? tree->evnr : 0));
    init();
    if (tree)
        tree->view = this;
    initAll();
    if (titel)
        titel->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);
    fitWindow();
}

TreeView::~TreeView()
{
    // The header is a child widget and dies in the base destructor, when TreeView's own members
    // are already gone; a signal sent then must no longer reach onSortChanged.
    disconnect(header(), &QHeaderView::sortIndicatorChanged, this, &TreeView::onSortChanged);
    // The tree may have died first, or another view may have taken this one's place in it; that
    // entry is left alone.
    if (holder && holder->view == this)
        holder->view = nullptr;
}

KcftreeClass *TreeView::record() const { return holder ? holder->record() : nullptr; }

QStandardItemModel *TreeView::itemModel() const { return holder ? holder->model() : nullptr; }

bool TreeView::isLocal() const
{
    const KcftreeClass *rec = record();
    return rec && (rec->flags & KcftreeClass::localFiles);
}

quint8 TreeView::kind() const
{
    const KcftreeClass *rec = record();
    return rec ? rec->kind : 0;
}

void TreeView::init()
{
    if (prog)
        if (QFont *f = prog->getFont(-12))
            setFont(*f);
}

// Runs in the constructor and again when TreeMaker::initAll sees a changed columns byte, so each
// step has to bear repeating. Without a record or a model it leaves the view and columnsByte as
// they were.
void TreeView::initAll()
{
    KcftreeClass *rec = record();
    QStandardItemModel *model = itemModel();
    if (!rec || !model)
        return;
    columnsByte = rec->byte11;
    QList<int> texts;
    if (rec->kind == 2)
        texts = {259, 260};
    else if (columnsByte & treeColumns)
        texts = {255, 256, 257, 258};
    else
        texts = {255};
    // Going from four columns to one on a second set-up drops the surplus ones from the top level
    // here.
    model->setColumnCount(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QStandardItem(headerText(base, texts.at(i)));
        item->setToolTip(rec->root);
        model->setHorizontalHeaderItem(i, item);
    }
    model->setSortRole(RoleSort);

    if (model != QTreeView::model())
        setModel(model);
    setAlternatingRowColors(true);
    QHeaderView *head = header();
    head->setSortIndicatorShown(true);
    // With byte 0x2C both sort bits are set: 0x08 wins, so column 2 is taken, and 0x20 makes it
    // descending. With none of the three bits set it is column 0, ascending.
    const int column = (columnsByte & sortThird) ? 2 : (columnsByte & sortSecond) ? 1 : 0;
    const Qt::SortOrder order = (columnsByte & sortDown) ? Qt::DescendingOrder : Qt::AscendingOrder;
    {
        // the server's own choice is not reported back to it, on a second set-up
        // as little as on the first
        const QSignalBlocker quiet(head);
        head->setSortIndicator(column, order);
    }
    // UniqueConnection keeps a second set-up from connecting again, which would report each change
    // of sorting twice.
    connect(head, &QHeaderView::sortIndicatorChanged, this, &TreeView::onSortChanged, Qt::UniqueConnection);
    head->setHighlightSections(false);
    head->setSectionResizeMode(QHeaderView::Interactive);
    head->setStretchLastSection(true);
    if (holder)
        holder->headerView = head;
    // Enabling sorting sorts the model at once by the header's indicator, so column and order must
    // be set before this. The header signal blocked above cannot bring that sort about.
    setSortingEnabled(true);
    setVisible(true);
    head->setVisible(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    setStyleSheet(QString::fromLatin1(branchStyle));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // On touch hardware a finger drag scrolls the tree; scrolling by pixel lets it follow the
    // finger instead of jumping by whole rows.
    if (prog && (prog->getHwinfo().flags & touchDevice)) {
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

void TreeView::onSortChanged(int logicalIndex, Qt::SortOrder order)
{
    if (!prog || !holder)
        return;
    kceeventTyp *ev = prog->getEevent(nullptr);
    if (!ev)
        return;
    ev->evnr = quint32(holder->evnr);
    // The column travels in evsub and the direction in spalte: column 2 turned to descending sends
    // 2 and 1.
    ev->evsub = logicalIndex;
    // Type 6 is shared with the reports of reportChoice, which put 0 for the mouse or 1 for a key
    // in evfkt; 2 marks a sort.
    ev->evtyp = 6;
    ev->evfkt = 2;
    ev->button = 1;
    ev->spalte = order == Qt::DescendingOrder ? 1 : 0;
    prog->sendCmd(&ev->hdr, true, true);
}

bool TreeView::eventFilter(QObject *watched, QEvent *ev)
{
    if ((watched == parentWidget() || (titel && watched == titel.data())) && changesPlace(ev))
        fitWindow();
    return QTreeView::eventFilter(watched, ev);
}

void TreeView::fitWindow()
{
    fitBelowTitle(this, titel.data());
}

// --- the controller's seam

namespace {
class TreeMaker : public FtreeCreator {
public:
    QWidget *newTreeView(R4Ftree *tree, R4prog *prog, QWidget *parent, QWidget *titel) override
    {
        return new TreeView(tree, prog, parent, titel);   // owned by parent
    }
    void getLocalBase(R4Ftree *tree) override
    {
        if (TreeView *v = view(tree))
            v->getLocalBase(tree);
    }
    bool checkAktTree(R4Ftree *tree, KcstreeClass *marker) override
    {
        TreeView *v = view(tree);
        return v && v->checkAktTree(tree->record(), marker);
    }
    bool reNewPfad(R4Ftree *tree) override
    {
        TreeView *v = view(tree);
        return v && v->reNewPfad(tree->record());
    }
    bool initAll(R4Ftree *tree) override
    {
        TreeView *v = view(tree);
        // Only the columns byte decides: the same value as at the last set-up changes nothing, and
        // true tells that the set-up was called again.
        if (!v || !tree->record() || tree->record()->byte11 == v->getColumnsByte())
            return false;
        v->initAll();
        return true;
    }
    void init(R4Ftree *tree) override
    {
        if (TreeView *v = view(tree))
            v->init();
    }
    QWidget *widgetOf(R4Ftree *tree) override { return view(tree); }

private:
    // Null for no tree or a tree without a view; the callers above then do nothing or answer false
    // or null.
    static TreeView *view(R4Ftree *tree) { return tree ? tree->view : nullptr; }
};
} // namespace

namespace {
// Items that asked for an icon whose file has come take it anew: a plain name's icon
// was loaded in place, but an item holds a copy of it (or of the layers of a "+"
// name). Every item of the tree is looked at, the tree need not have a view yet.
class TreeIconRefresher : public IconRefresher {
public:
    // The first tree with the request's window number and a model takes the request, and true is
    // returned even if no item used the icon.
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *) override
    {
        for (FtreeData *data : prog->ftrees()) {
            auto *tree = dynamic_cast<R4Ftree *>(data);
            if (!tree || tree->evnr != req.winEvnr || !tree->model())
                continue;
            QStandardItemModel *model = tree->model();
            // A std::function because the walk calls itself for each level of children; the
            // invisible root starts it at the top-level rows.
            std::function<void(QStandardItem *)> walk = [&](QStandardItem *parent) {
                for (int r = 0; r < parent->rowCount(); ++r) {
                    QStandardItem *item = parent->child(r, 0);
                    if (!item)
                        continue;
                    const QString name = item->data(TreeView::RoleIcon).toString();
                    // A request for "a" matches items named "a" and "a+b", but not "ab".
                    if (!name.isEmpty() && (name == req.name || name.split(QLatin1Char('+')).contains(req.name))) {
                        QIcon icon;
                        // The item's full name is asked for, not just the part that arrived, so a
                        // layered icon comes back whole; when getIcon answers false, the item
                        // keeps its old icon.
                        if (prog->getIcon(name, IconRequester::TreeItem, tree->evnr, req.objEvnr, icon))
                            item->setIcon(icon);
                    }
                    if (item->hasChildren())
                        walk(item);
                }
            };
            walk(model->invisibleRootItem());
            prog->checkUpdateEnabled(false);   // painting on
            if (tree->view)
                tree->view->viewport()->update();
            return true;
        }
        return false;
    }
};
} // namespace

void registerFtreeCreator()
{
    static TreeMaker maker;
    Creators::setFtrees(&maker);
    static TreeIconRefresher icons;   // lives as long as the process
    IconRefreshers::set(IconRequester::TreeItem, &icons);
}
