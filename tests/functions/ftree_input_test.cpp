// ftree_input_test.cpp: mouse and keys on a tree view shown offscreen: opening
// levels, the choices reported (kind 6, sub-kinds 0 and 1, their texts), the request
// for a node's children byte by byte, and the sort report.
#include "ftreefixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
using namespace TestRec;

constexpr qint32 treeNr = 80;

// A 524-byte request for the children of path, built field by field.
QByteArray expectedRequest(qint32 evnr, const QByteArray &path)
{
    QByteArray r(524, '\0');
    putU32(r, 0, 524);
    r[4] = 'c';
    r[5] = 4;
    putU32(r, 8, quint32(evnr));
    r.replace(12, path.size(), path);
    r.replace(268, path.size(), path);
    return r;
}

class FtreeInputTest : public FtreeTest {
protected:
    // A server tree:  /  >  docs > x.txt (leaf);  new (no rows yet);  f.txt (leaf)
    R4Ftree *serverTree(quint8 kind)
    {
        R4Ftree *tree = makeTree(treeDef(treeNr, kind, QStringLiteral("/")));
        QStandardItemModel *m = tree->model();
        root = addRow(m, nullptr, QStringLiteral("/"), QStringLiteral("/"), 1);
        docs = addRow(m, root, QStringLiteral("docs"), QStringLiteral("/docs"), 2, 0, QStringLiteral("Ordner"));
        addRow(m, docs, QStringLiteral("x.txt"), QStringLiteral("/docs/x.txt"), 3, 1);
        fresh = addRow(m, root, QStringLiteral("new"), QStringLiteral("/new"), 2);
        leaf = addRow(m, root, QStringLiteral("f.txt"), QStringLiteral("/f.txt"), 2, 1, QStringLiteral("Datei f"),
                      QStringLiteral("ab"));
        showTree();
        view->expand(root->index());
        return tree;
    }

    void showTree()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }

    // Where to press on the row of item: its text, its icon, its branch mark.
    QPoint textPoint(QStandardItem *item) const
    {
        const QRect r = view->visualRect(item->index());
        return QPoint(r.left() + r.height() + 6, r.center().y());
    }
    QPoint iconPoint(QStandardItem *item) const
    {
        const QRect r = view->visualRect(item->index());
        return QPoint(r.left() + 2, r.center().y());
    }
    QPoint branchPoint(QStandardItem *item) const
    {
        const QRect r = view->visualRect(item->index());
        return QPoint(r.left() - view->indentation() / 2, r.center().y());
    }
    void press(const QPoint &at) { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at); }

    // Kind, sub-kind and text of a report; its event number at offset 8.
    static int kindOf(const QByteArray &r) { return quint8(r.at(16)); }
    static int subKindOf(const QByteArray &r) { return quint8(r.at(18)); }
    static qint32 evnrOf(const QByteArray &r) { return qint32(getU32le(reinterpret_cast<const uchar *>(r.constData()) + 8)); }
    static QString textOf(const QByteArray &r) { return QString::fromLatin1(field(r, 112, 256)); }

    QStandardItem *root = nullptr;
    QStandardItem *docs = nullptr;
    QStandardItem *fresh = nullptr;
    QStandardItem *leaf = nullptr;
};

TEST_F(FtreeInputTest, IconAreaOnlyOpensOrCloses)
{
    serverTree(1);
    ASSERT_FALSE(view->isExpanded(docs->index()));
    press(branchPoint(docs));
    EXPECT_TRUE(view->isExpanded(docs->index()));
    press(iconPoint(docs));
    press(branchPoint(docs));
    EXPECT_FALSE(view->isExpanded(docs->index()));
    EXPECT_TRUE(sentRecords().isEmpty());
}

TEST_F(FtreeInputTest, TextOfAFolderIsReported)
{
    serverTree(1);
    press(textPoint(docs));
    ASSERT_EQ(reports().size(), 1);
    const QByteArray r = reports().at(0);
    EXPECT_EQ(evnrOf(r), treeNr);
    EXPECT_EQ(kindOf(r), 6);
    EXPECT_EQ(subKindOf(r), 0);
    EXPECT_EQ(textOf(r), QStringLiteral("/docs"));
    EXPECT_EQ(quint8(r.at(38)), 1);   // the press, as the event record took it
    EXPECT_EQ(selectedPath(), QStringLiteral("/docs"));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(sent.flushedAndFreed, QList<bool>{true});   // read after the reports above
}

TEST_F(FtreeInputTest, NodeWithoutRowsAsksTheServerOnce)
{
    R4Ftree *tree = serverTree(1);
    press(textPoint(fresh));
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests().at(0), expectedRequest(treeNr, "/new"));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(tree->record()->root, QStringLiteral("/new"));
    // its rows arrive under it: level 2 takes them
    EXPECT_EQ(tree->remembered[2], fresh);
}

TEST_F(FtreeInputTest, LeafIsReportedOnly)
{
    serverTree(1);
    press(iconPoint(leaf));   // a leaf reports wherever it is pressed
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(textOf(reports().at(0)), QStringLiteral("/f.txt"));
    EXPECT_EQ(selectedPath(), QStringLiteral("/f.txt"));
}

TEST_F(FtreeInputTest, PressOutsideTheRowsChangesNothing)
{
    serverTree(1);
    view->selectionModel()->select(docs->index(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    press(QPoint(20, view->viewport()->height() - 3));
    EXPECT_TRUE(sentRecords().isEmpty());
    EXPECT_EQ(selectedPath(), QStringLiteral("/docs"));   // not even the standard handling
}

TEST_F(FtreeInputTest, ReturnOnALeafReportsThenRunsTheStandardHandling)
{
    serverTree(1);
    view->setCurrentIndex(leaf->index());
    view->selectionModel()->clearSelection();
    QSignalSpy activated(view, &QAbstractItemView::activated);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(subKindOf(reports().at(0)), 1);
    EXPECT_EQ(textOf(reports().at(0)), QStringLiteral("Datei f"));   // kind 1: the info text
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(FtreeInputTest, ReturnOnFolders)
{
    serverTree(1);
    QSignalSpy activated(view, &QAbstractItemView::activated);
    // with rows: only the standard handling
    view->setCurrentIndex(docs->index());
    QTest::keyClick(view, Qt::Key_Enter);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_TRUE(sentRecords().isEmpty());
    // without: its rows are asked for, and nothing else
    view->setCurrentIndex(fresh->index());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(field(requests().at(0), 12, 256), QByteArray("/new"));
    EXPECT_TRUE(reports().isEmpty());
}

// The text of a choice by tree kind and input.
struct ChoiceCase {
    const char *name;
    quint8 kind;
    bool byKey;
    QString text;
};

const QString info32 = QStringLiteral("Datei f").leftJustified(32, QLatin1Char(' '));
const ChoiceCase choiceCases[] = {
    {"selectionTreeMouse", 1, false, QStringLiteral("/f.txt")},
    {"descriptionTreeMouse", 2, false, info32 + QStringLiteral("/f.txt")},
    {"plainTreeMouse", 0, false, QStringLiteral("/f.txt")},
    {"selectionTreeKey", 1, true, QStringLiteral("Datei f")},
    {"descriptionTreeKey", 2, true, info32 + QStringLiteral("f.txt")},
    {"plainTreeKey", 3, true, info32 + QStringLiteral("f.txt")},
};

class ChoiceTest : public FtreeInputTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, TextByKindAndInput)
{
    const ChoiceCase &c = GetParam();
    serverTree(c.kind);
    if (c.byKey) {
        view->setCurrentIndex(leaf->index());
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        press(textPoint(leaf));
    }
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(subKindOf(reports().at(0)), c.byKey ? 1 : 0);
    EXPECT_EQ(textOf(reports().at(0)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Ftree, ChoiceTest, ::testing::ValuesIn(choiceCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FtreeInputTest, LongInfoIsCutToItsWidth)
{
    serverTree(2);
    leaf->setData(QString(40, QLatin1Char('i')), TreeView::RoleText);
    press(textPoint(leaf));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(textOf(reports().at(0)), QString(32, QLatin1Char('i')) + QStringLiteral("/f.txt"));
}

TEST_F(FtreeInputTest, OtherKindsOpenRowlessNodesOnly)
{
    R4Ftree *tree = serverTree(0);
    press(textPoint(docs));   // rows there: the standard handling, no report
    EXPECT_TRUE(sentRecords().isEmpty());
    press(textPoint(fresh));
    ASSERT_EQ(requests().size(), 1);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(tree->record()->root, QStringLiteral("/new"));
}

// A second set-up keeps one connection: one report per change of the indicator.
TEST_F(FtreeInputTest, SortReportedOncePerChange)
{
    R4Ftree *tree = makeTree(treeDef(treeNr, 1, QStringLiteral("/"), 0, 0x02));
    addRow(tree->model(), nullptr, QStringLiteral("b"), QStringLiteral("b"), 1);
    addRow(tree->model(), nullptr, QStringLiteral("a"), QStringLiteral("a"), 1);
    tree->record()->byte11 = 0x02 | 0x08 | 0x20;   // the server sorts by the date, descending
    view->initAll();
    EXPECT_EQ(view->header()->sortIndicatorSection(), 2);
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(reports().isEmpty());   // the server's own choice is not echoed
    showTree();

    QHeaderView *head = view->header();
    const auto clickSection = [&](int s) {
        const int x = head->sectionViewportPosition(s) + head->sectionSize(s) / 2;
        QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, head->height() / 2));
    };
    clickSection(1);
    clickSection(1);
    ASSERT_EQ(reports().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QByteArray r = reports().at(i);
        EXPECT_EQ(evnrOf(r), treeNr);
        EXPECT_EQ(kindOf(r), 6);
        EXPECT_EQ(subKindOf(r), 2);
        EXPECT_EQ(qint32(getU32le(reinterpret_cast<const uchar *>(r.constData()) + 12)), 1);
        EXPECT_EQ(quint8(r.at(36)), 1);
        EXPECT_EQ(quint8(r.at(41)), i);   // ascending, then descending
    }
}

// The walk brings the current path's row to the middle of the view.
TEST_F(FtreeInputTest, WalkCentresTheCurrentPath)
{
    R4Ftree *tree = makeTree(treeDef(treeNr, 1, QStringLiteral("/r249")));
    QStandardItemModel *m = tree->model();
    QStandardItem *top = addRow(m, nullptr, QStringLiteral("/"), QStringLiteral("/"), 1);
    QStandardItem *chosen = nullptr;
    for (int i = 0; i < 300; ++i) {
        QStandardItem *row = addRow(m, top, QStringLiteral("r%1").arg(i), QStringLiteral("/r%1").arg(i), 2, 1);
        if (i == 249)
            chosen = row;
    }
    showTree();
    EXPECT_TRUE(view->checkAktTree(tree->record(), nullptr));
    EXPECT_EQ(selectedPath(), QStringLiteral("/r249"));
    const QRect r = view->visualRect(chosen->index());
    EXPECT_LE(qAbs(r.center().y() - view->viewport()->height() / 2), r.height());
}

// A local folder: one with entries opens at once and becomes the current path; an
// empty one is reported without being opened.
TEST_F(FtreeInputTest, LocalFoldersOpenOrReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("empty")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("full/inner")));
    R4Ftree *tree = makeTree(treeDef(treeNr, 1, dir.path(), 0x08));
    const QStringList parts = R4Ftree::pathParts(dir.path(), '/');
    tree->startLevel = parts.size() - 1;
    QStandardItem *top = addRow(tree->model(), nullptr, parts.last(), dir.path(), 1);
    QStandardItem *empty = addRow(tree->model(), top, QStringLiteral("empty"), dir.path() + QStringLiteral("/empty"), 2);
    QStandardItem *full = addRow(tree->model(), top, QStringLiteral("full"), dir.path() + QStringLiteral("/full"), 2);
    showTree();
    view->expand(top->index());

    press(textPoint(empty));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(textOf(reports().at(0)), dir.path() + QStringLiteral("/empty"));
    EXPECT_TRUE(walks.markerFlags.isEmpty());   // not listed

    press(textPoint(full));
    EXPECT_EQ(reports().size(), 1);
    ASSERT_EQ(full->rowCount(), 1);
    EXPECT_EQ(full->child(0, 0)->text(), QStringLiteral("inner"));
    EXPECT_EQ(tree->record()->root, dir.path() + QStringLiteral("/full"));
    EXPECT_EQ(walks.markerFlags, QList<int>{2});
    EXPECT_TRUE(requests().isEmpty());
}

} // namespace
