// ftree_showall_test.cpp: a tree window at the end of a command block. Its rows came in
// the server's order; show-all gives the view the tree's model, widens the columns to
// their contents and sorts by the header's column when that is not the names' column,
// without opening any level.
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

class TreeShowAllTest : public ::testing::TestWithParam<SortCase> {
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

    R4Ftree *openTree(qint32 evnr, quint8 byte11)
    {
        TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Dateien")};
        def.kind = 1;
        def.byte11 = byte11;
        def.root = QStringLiteral("/srv");
        const QByteArray bytes = kcftreeOf(def);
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

} // namespace
