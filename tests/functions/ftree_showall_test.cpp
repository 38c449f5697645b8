// ftree_showall_test.cpp: a tree window at the end of a command block. Its rows came in
// the server's order; show-all gives the view the tree's model, widens the columns to
// their contents and sorts by the header's column when that is not the names' column,
// without opening any level. A tree shown as a dialog is at least 600 x 800 pixels,
// below its title bar, with every level open.
#include "builtinmodel.h"
#include "functions/ftree.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "program/creators.h"
#include "program/gdraw.h"
#include "program/progfixture.h"
#include "program/fwinfill.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {
using namespace TestRec;

struct SortCase {
    const char *name;
    quint8 byte11;              // the record's columns and sort byte
    QStringList namesAfter;     // the top-level names after show-all
};

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedTrees = Creators::ftrees();
        registerFtreeCreator();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->setColor();
        prog->getGdraw()->init();
    }
    void TearDown() override
    {
        prog.reset();
        Creators::setFtrees(savedTrees);
    }

    // winFlags 0x20: the tree is shown as a dialog; titel: its window has a title bar.
    R4Ftree *openTree(qint32 evnr, quint8 byte11, quint8 winFlags = 0, bool titel = false)
    {
        TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Dateien")};
        def.kind = 1;
        def.byte11 = byte11;
        def.root = QStringLiteral("/srv");
        QByteArray bytes = kcftreeOf(def);
        putU8(bytes, 344 + 7, titel ? 1 : 0);
        putU8(bytes, 344 + 8, winFlags);
        auto *tree = new R4Ftree(new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size())));
        prog->appendFtree(tree);
        EventObject ev(1024, tree->index, tree->record(), static_cast<FtreeData *>(tree));
        QCoreApplication::sendEvent(prog.get(), &ev);
        return tree;
    }

    // One entry of four columns: name, size, time, rights, each with its sort key.
    static QList<QStandardItem *> row(const QString &name, const QString &size, const QString &time)
    {
        QList<QStandardItem *> items;
        for (const QString &text : {name, size, time, QStringLiteral("rw-r--r--")}) {
            auto *item = new QStandardItem(text);
            item->setData(text, TreeView::RoleSort);
            items.append(item);
        }
        return items;
    }

    static QStringList topNames(const QStandardItemModel *m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out.append(m->item(r, 0)->text());
        return out;
    }

    BuiltInModel model;
    std::unique_ptr<R4prog> prog;
    FtreeCreator *savedTrees = nullptr;
};

class TreeShowAllTest : public TreeFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(TreeShowAllTest, ModelColumnsAndSortAtTheBlocksEnd)
{
    const SortCase &c = GetParam();
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    constexpr qint32 nr = 41;
    R4Ftree *tree = openTree(nr, quint8(0x02 | c.byte11));   // four columns
    ASSERT_TRUE(tree && tree->view);
    QStandardItemModel *m = tree->model();
    ASSERT_EQ(m->columnCount(), 4);
    // the server's order; the long name would not fit the first column's width
    const QString longName = QStringLiteral("ein_recht_langer_dateiname_der_nicht_passt.txt");
    m->appendRow(row(QStringLiteral("b.txt"), QStringLiteral("0000000300"), QStringLiteral("202101010900")));
    m->appendRow(row(longName, QStringLiteral("0000000100"), QStringLiteral("202103010900")));
    QList<QStandardItem *> folder = row(QStringLiteral("c"), QStringLiteral("0000000200"), QStringLiteral("202102010900"));
    folder.first()->appendRow(row(QStringLiteral("innen.txt"), QStringLiteral("1"), QStringLiteral("1")));
    m->appendRow(folder);
    QTreeView *view = tree->view;
    R4winClass *win = fwinfill::windowOf(*prog, nr);
    ASSERT_NE(win, nullptr);

    prog->doShowAll(2);
    QCoreApplication::processEvents();

    EXPECT_EQ(view->model(), m);
    EXPECT_EQ(topNames(m), c.namesAfter);
    // the first column is as wide as its longest name
    EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance(longName));
    // no level was opened
    const QModelIndex folderAt = m->indexFromItem(m->findItems(QStringLiteral("c")).value(0));
    ASSERT_TRUE(folderAt.isValid());
    EXPECT_FALSE(view->isExpanded(folderAt));
    // the view covers the window's content
    EXPECT_EQ(view->geometry(), fwinfill::contentRect(*win));
}

const SortCase sortCases[] = {
    // the names' column: the server's order stays
    {"byName", 0x00, {"b.txt", "ein_recht_langer_dateiname_der_nicht_passt.txt", "c"}},
    {"bySize", 0x04, {"ein_recht_langer_dateiname_der_nicht_passt.txt", "c", "b.txt"}},
    {"byTimeDescending", 0x08 | 0x20, {"ein_recht_langer_dateiname_der_nicht_passt.txt", "c", "b.txt"}},
};
INSTANTIATE_TEST_SUITE_P(TreeShowAll, TreeShowAllTest, ::testing::ValuesIn(sortCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct DialogCase {
    const char *name;
    quint8 byte11;
    bool titel;
    QStringList namesAfter;
};

// A program on a 1920 x 1080 desktop: a dialog is cut to the screen's height.
class TreeDialogShowAllTest : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        kcrbhwinfoTyp hw = quarterMillimetre();
        hw.widthPx = 1920;
        hw.heightPx = 1080;
        prog = std::make_unique<R4prog>(1, hw);
        prog->setColor();
        prog->getGdraw()->init();
    }
};
class TreeDialogCaseTest : public TreeDialogShowAllTest, public ::testing::WithParamInterface<DialogCase> {};

// Every item of m below parent, depth first.
void allItems(const QStandardItemModel *m, const QModelIndex &parent, QModelIndexList &out)
{
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        out.append(i);
        allItems(m, i, out);
    }
}

TEST_P(TreeDialogCaseTest, DialogTreeIsLargeBelowItsBarAndOpenAtEveryLevel)
{
    const DialogCase &c = GetParam();
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    constexpr qint32 nr = 42;
    R4Ftree *tree = openTree(nr, quint8(0x02 | c.byte11), 0x20, c.titel);
    ASSERT_TRUE(tree && tree->view);
    R4winClass *win = fwinfill::windowOf(*prog, nr);
    ASSERT_NE(win, nullptr);
    ASSERT_FALSE(win->dialog.isNull());
    QStandardItemModel *m = tree->model();
    // three levels, in the server's order
    QList<QStandardItem *> folder = row(QStringLiteral("c"), QStringLiteral("0000000200"), QStringLiteral("202102010900"));
    QList<QStandardItem *> inner = row(QStringLiteral("innen"), QStringLiteral("0000000001"), QStringLiteral("202101010800"));
    inner.first()->appendRow(row(QStringLiteral("tief.txt"), QStringLiteral("0000000001"), QStringLiteral("202101010700")));
    folder.first()->appendRow(inner);
    m->appendRow(row(QStringLiteral("b.txt"), QStringLiteral("0000000300"), QStringLiteral("202101010900")));
    m->appendRow(folder);
    m->appendRow(row(QStringLiteral("a.txt"), QStringLiteral("0000000100"), QStringLiteral("202103010900")));
    QTreeView *view = tree->view;

    prog->doShowAll(2);
    QCoreApplication::processEvents();

    EXPECT_EQ(view->model(), m);
    EXPECT_EQ(topNames(m), c.namesAfter);
    EXPECT_GE(view->width(), 600);
    EXPECT_GE(view->height(), 800);
    // every level is open, the deepest too
    QModelIndexList items;
    allItems(m, QModelIndex(), items);
    ASSERT_EQ(items.size(), 5);
    for (const QModelIndex &i : qAsConst(items)) {
        if (m->hasChildren(i)) {
            EXPECT_TRUE(view->isExpanded(i)) << i.data().toString().toStdString();
        }
    }
    // the name column is as wide as the deepest name with its indentation
    const QModelIndex deepest = m->indexFromItem(inner.first()->child(0));
    EXPECT_GE(view->columnWidth(0), view->visualRect(deepest).left() - view->header()->sectionViewportPosition(0)
                                        + view->fontMetrics().horizontalAdvance(QStringLiteral("tief.txt")));
    // below the title bar, which is as wide as the view
    QWidget *titel = win->titelWidget.data();
    ASSERT_EQ(titel != nullptr, c.titel);
    const int top = titel ? titel->geometry().bottom() + 1 : 0;
    EXPECT_EQ(view->y(), top);
    if (titel) {
        EXPECT_GT(titel->height(), 0);
        EXPECT_EQ(titel->width(), view->width());
        EXPECT_FALSE(titel->isHidden());
    }
    // the dialog shows the view whole: its inner widget is title bar and view
    EXPECT_TRUE(win->dialog->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(win->widget->size(), QSize(view->width(), view->geometry().bottom() + 1));
    EXPECT_TRUE(win->widget->rect().contains(view->geometry()));
    EXPECT_GE(win->dialog->width(), view->width());
    EXPECT_GE(win->dialog->height(), view->geometry().bottom() + 1);
}

const DialogCase dialogCases[] = {
    {"withTitleBarServerOrder", 0x00, true, {"b.txt", "c", "a.txt"}},
    {"withTitleBarBySize", 0x04, true, {"a.txt", "c", "b.txt"}},
    {"withoutTitleBar", 0x00, false, {"b.txt", "c", "a.txt"}},
};
INSTANTIATE_TEST_SUITE_P(TreeDialog, TreeDialogCaseTest, ::testing::ValuesIn(dialogCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A title bar wider than 600 pixels makes the view as wide; a second show-all keeps the
// size and the open levels.
TEST_F(TreeDialogShowAllTest, WideTitleBarWidensTheDialogTreeAndASecondShowKeepsIt)
{
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    constexpr qint32 nr = 43;
    R4Ftree *tree = openTree(nr, 0x02, 0x20, true);
    ASSERT_TRUE(tree && tree->view);
    R4winClass *win = fwinfill::windowOf(*prog, nr);
    ASSERT_TRUE(win && win->titelWidget && win->dialog);
    win->titelWidget->setMinimumWidth(750);
    win->titelWidget->resize(750, win->titelWidget->sizeHint().height());
    QStandardItemModel *m = tree->model();
    QList<QStandardItem *> folder = row(QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("1"));
    folder.first()->appendRow(row(QStringLiteral("innen.txt"), QStringLiteral("1"), QStringLiteral("1")));
    m->appendRow(folder);
    QTreeView *view = tree->view;

    prog->doShowAll(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->width(), 750);
    EXPECT_EQ(win->titelWidget->width(), 750);
    const QRect first = view->geometry();
    EXPECT_TRUE(view->isExpanded(m->index(0, 0)));

    prog->doShowAll(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry(), first);
    EXPECT_TRUE(view->isExpanded(m->index(0, 0)));
    EXPECT_EQ(win->widget->size(), QSize(750, first.bottom() + 1));
}

} // namespace
