// ftree_walk_test.cpp: the tree view's walk to the current path over rows made by
// hand: where it stops, what it selects, which children it asks the server for; the
// path split it walks by; finding an item by its path; reloading a level.
#include "ftreefixture.h"

#include "net/records/kcstree.h"

namespace {
using namespace TestRec;

struct PartsCase {
    const char *name;
    QString path;
    char separator;
    QStringList parts;
};

const PartsCase partsCases[] = {
    {"separatorAlone", QStringLiteral("/"), '/', {QStringLiteral("/")}},
    {"absolute", QStringLiteral("/a/b"), '/', {QStringLiteral("/"), QStringLiteral("a"), QStringLiteral("b")}},
    {"leadingBackslash", QStringLiteral("\\a\\b"), '\\', {QStringLiteral("/"), QStringLiteral("a"), QStringLiteral("b")}},
    {"trailingSeparator", QStringLiteral("/a/"), '/', {QStringLiteral("/"), QStringLiteral("a"), QString()}},
    {"relative", QStringLiteral("a/b"), '/', {QStringLiteral("a"), QStringLiteral("b")}},
    {"otherSeparatorIsText", QStringLiteral("/a\\b"), '/', {QStringLiteral("/"), QStringLiteral("a\\b")}},
};

class PartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(PartsTest, SplitsAsTheWalkCompares)
{
    EXPECT_EQ(R4Ftree::pathParts(GetParam().path, quint8(GetParam().separator)), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(Ftree, PartsTest, ::testing::ValuesIn(partsCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Rows of a server tree:
//   /        (/, level 1)          a  (/x/a, level 1)
//     a      (/a)                    b  (/x/a/b, leaf)
//       b    (/a/b, leaf)
//     c      (/c, no rows yet)
struct WalkCase {
    const char *name;
    QString current;
    char separator;
    int startLevel;
    quint8 kind;
    const char *marker;    // path of the end marker; null: none
    bool reached;
    QString selected;      // empty: nothing selected
    QStringList asked;     // paths of the requests sent
};

const WalkCase walkCases[] = {
    {"leafReachedAndSelected", QStringLiteral("/a/b"), '/', 0, 1, nullptr, true, QStringLiteral("/a/b"), {}},
    {"separatorAloneIsTheTopFolder", QStringLiteral("/"), '/', 0, 1, nullptr, true, QStringLiteral("/"), {}},
    {"otherSeparator", QStringLiteral("\\a\\b"), '\\', 0, 1, nullptr, true, QStringLiteral("/a/b"), {}},
    {"asksWhereTheRowsEnd", QStringLiteral("/c/d"), '/', 0, 1, nullptr, false, QString(), {QStringLiteral("/c")}},
    {"markerOfThatLevelStops", QStringLiteral("/c/d"), '/', 0, 1, "/c", true, QStringLiteral("/c"), {}},
    {"otherMarkerAsksAgain", QStringLiteral("/c/d"), '/', 0, 1, "/a", false, QString(), {QStringLiteral("/c")}},
    {"trailingSeparatorMatchesNothing", QStringLiteral("/a/"), '/', 0, 1, nullptr, false, QString(), {}},
    {"unknownPart", QStringLiteral("/zz"), '/', 0, 1, nullptr, false, QString(), {}},
    {"emptyFolderIsTheCurrentPath", QStringLiteral("/c"), '/', 0, 1, nullptr, true, QStringLiteral("/c"), {}},
    {"plainTreeSelectsNothing", QStringLiteral("/a/b"), '/', 0, 0, nullptr, true, QString(), {}},
    {"startLevelTwoSkipsTwoParts", QStringLiteral("/x/a/b"), '/', 2, 1, nullptr, true, QStringLiteral("/x/a/b"), {}},
    {"withoutStartLevelTheSamePathFails", QStringLiteral("/x/a/b"), '/', 0, 1, nullptr, false, QString(), {}},
};

class WalkTest : public FtreeTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    R4Ftree *serverTree(const WalkCase &c)
    {
        TreeDef def = treeDef(50, c.kind, c.current);
        def.separator = c.separator;
        R4Ftree *tree = makeTree(def);
        QStandardItemModel *m = tree->model();
        QStandardItem *root = addRow(m, nullptr, QStringLiteral("/"), QStringLiteral("/"), 1);
        QStandardItem *a = addRow(m, root, QStringLiteral("a"), QStringLiteral("/a"), 2);
        addRow(m, a, QStringLiteral("b"), QStringLiteral("/a/b"), 3, 1);
        addRow(m, root, QStringLiteral("c"), QStringLiteral("/c"), 2);
        QStandardItem *xa = addRow(m, nullptr, QStringLiteral("a"), QStringLiteral("/x/a"), 1);
        addRow(m, xa, QStringLiteral("b"), QStringLiteral("/x/a/b"), 2, 1);
        tree->startLevel = c.startLevel;
        return tree;
    }
};

TEST_P(WalkTest, StopsSelectsAndAsks)
{
    const WalkCase &c = GetParam();
    R4Ftree *tree = serverTree(c);
    KcstreeClass marker;
    marker.flags = 0x02;
    if (c.marker)
        marker.path = QString::fromLatin1(c.marker);
    EXPECT_EQ(view->checkAktTree(tree->record(), c.marker ? &marker : nullptr), c.reached);
    EXPECT_EQ(selectedPath(), c.selected);
    QStringList asked;
    for (const QByteArray &r : requests())
        asked.append(QString::fromLatin1(field(r, 12, 256)));
    EXPECT_EQ(asked, c.asked);
    if (c.reached && !c.selected.isEmpty()) {
        // the levels on the way are open
        QStandardItem *item = tree->getItem(c.selected, '/');
        ASSERT_NE(item, nullptr);
        for (QStandardItem *up = item->parent(); up; up = up->parent())
            EXPECT_TRUE(view->isExpanded(up->index())) << up->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ftree, WalkTest, ::testing::ValuesIn(walkCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct ItemCase {
    const char *name;
    QString path;
    int startLevel;
    const char *found;   // path of the item found; null: none
};

const ItemCase itemCases[] = {
    {"fromTheTop", QStringLiteral("/a/b"), 0, "/a/b"},
    {"folder", QStringLiteral("/a"), 0, "/a"},
    {"startLevelTwo", QStringLiteral("/x/a/b"), 2, "/x/a/b"},
    {"startLevelAtPartCount", QStringLiteral("/a"), 2, nullptr},
    {"startLevelPastPartCount", QStringLiteral("/a/b"), 4, nullptr},
    {"missingPart", QStringLiteral("/a/zz"), 0, nullptr},
};

class GetItemTest : public FtreeTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(GetItemTest, FindsByDisplayTexts)
{
    const ItemCase &c = GetParam();
    R4Ftree *tree = makeTree(treeDef(51, 1, QString()));
    QStandardItemModel *m = tree->model();
    QStandardItem *root = addRow(m, nullptr, QStringLiteral("/"), QStringLiteral("/"), 1);
    QStandardItem *a = addRow(m, root, QStringLiteral("a"), QStringLiteral("/a"), 2);
    addRow(m, a, QStringLiteral("b"), QStringLiteral("/a/b"), 3, 1);
    QStandardItem *xa = addRow(m, nullptr, QStringLiteral("a"), QStringLiteral("/x/a"), 1);
    addRow(m, xa, QStringLiteral("b"), QStringLiteral("/x/a/b"), 2, 1);
    tree->startLevel = c.startLevel;
    QStandardItem *item = view->getItem(c.path, '/');
    if (!c.found) {
        EXPECT_EQ(item, nullptr);
        return;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data(TreeView::RolePath).toString(), QString::fromLatin1(c.found));
}

INSTANTIATE_TEST_SUITE_P(Ftree, GetItemTest, ::testing::ValuesIn(itemCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A kind-2 tree compares the last two characters of each row's parent part.
TEST_F(FtreeTest, DescriptionTreeWalksByParentPart)
{
    R4Ftree *tree = makeTree(treeDef(52, 2, QStringLiteral("01/07")));
    QStandardItemModel *m = tree->model();
    QStandardItem *top = addRow(m, nullptr, QStringLiteral("Kunden"), QStringLiteral("K"), 1, 0, QString(),
                                QStringLiteral("ab01"));
    addRow(m, top, QStringLiteral("07"), QStringLiteral("K/L"), 2, 0, QString(), QStringLiteral("xx08"));
    QStandardItem *list = addRow(m, top, QStringLiteral("Listen"), QStringLiteral("K/M"), 2, 0, QString(),
                                 QStringLiteral("cd07"));
    // reached, but without rows and not the current path: its rows are asked for
    EXPECT_FALSE(view->checkAktTree(tree->record(), nullptr));
    EXPECT_TRUE(view->isExpanded(list->index()));
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(field(requests().at(0), 12, 256), QByteArray("K/M"));
    // asking changed the current path of a kind-2 tree to the row's parent part
    EXPECT_EQ(tree->record()->root, QStringLiteral("cd07"));
    tree->record()->root = QStringLiteral("01/07");
    addRow(m, list, QStringLiteral("Jahr"), QStringLiteral("K/M/J"), 3, 1, QString(), QStringLiteral("ef09"));
    EXPECT_TRUE(view->checkAktTree(tree->record(), nullptr));
    EXPECT_TRUE(selectedPath().isEmpty());   // only kind 1 selects
    EXPECT_EQ(requests().size(), 1);
}

// Reloading: the current path's rows go and are asked for again; a path without an
// item reloads nothing.
TEST_F(FtreeTest, ReloadAsksForTheLevelAgain)
{
    R4Ftree *tree = makeTree(treeDef(53, 1, QStringLiteral("/a")));
    QStandardItemModel *m = tree->model();
    QStandardItem *root = addRow(m, nullptr, QStringLiteral("/"), QStringLiteral("/"), 1);
    QStandardItem *a = addRow(m, root, QStringLiteral("a"), QStringLiteral("/a"), 2);
    addRow(m, a, QStringLiteral("b"), QStringLiteral("/a/b"), 3, 1);
    addRow(m, a, QStringLiteral("c"), QStringLiteral("/a/c"), 3, 1);
    EXPECT_TRUE(view->reNewPfad(tree->record()));
    EXPECT_EQ(a->rowCount(), 0);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(field(requests().at(0), 12, 256), QByteArray("/a"));
    // the level slot of the reloaded item takes its rows
    EXPECT_EQ(tree->remembered[2], a);
    EXPECT_EQ(tree->remembered[0], nullptr);

    tree->record()->root = QStringLiteral("/zz");
    EXPECT_FALSE(view->reNewPfad(tree->record()));
    EXPECT_EQ(requests().size(), 1);
}

// A request whose level has no slot is dropped with one line naming the tree.
TEST_F(FtreeTest, RequestOutsideTheSlotsIsDropped)
{
    R4Ftree *tree = makeTree(treeDef(54, 1, QStringLiteral("/deep")));
    QStandardItem *deep = addRow(tree->model(), nullptr, QStringLiteral("deep"), QStringLiteral("/deep"), 32);
    const qint64 mark = ProgLog::instance().mark();
    QModelIndex at = deep->index();
    view->sendCtree(&at, deep);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("tree 54: request of level 32")), 1);
}

} // namespace
