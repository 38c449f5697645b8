// ftree_net_test.cpp: a server tree from the scripted server through the controller
// to its view: filled by entries, walked to its current path when the listing ends,
// a node opened by the user asking the server once, and closed.
#include "functions/ftree.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

namespace {
using namespace TestRec;

constexpr qint32 treeNr = 60;

class FtreeNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        saved = Creators::ftrees();
        registerFtreeCreator();
        ProgNetTest::SetUp();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        Creators::setFtrees(saved);
    }

    static TreeView *viewOf(qint32 evnr)
    {
        const QString name = QStringLiteral("Ftree_") + QString::number(evnr);
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == name)
                return qobject_cast<TreeView *>(w);
        return nullptr;
    }

    static QString selected(TreeView *v)
    {
        const QModelIndexList rows = v->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows.first().data(TreeView::RolePath).toString() : QString();
    }

    FtreeCreator *saved = nullptr;
};

TEST_F(FtreeNetTest, ServerTreeShowsAndAsksForAnOpenedNode)
{
    TreeDef def;
    def.win = {treeNr, 1, 0, QStringLiteral("Ablage")};
    def.kind = 1;
    def.root = QStringLiteral("srv/a");
    server.sendRecords({kcftreeOf(def), kcstree(treeNr, 0, 1, QStringLiteral("srv")),
                        kcstree(treeNr, 0, 2, QStringLiteral("srv/a"), QStringLiteral("Akten")),
                        kcstree(treeNr, 0, 2, QStringLiteral("srv/b")),
                        kcstree(treeNr, 0x02, 2, QStringLiteral("srv/a"))});   // the listing's end
    TreeView *view = nullptr;
    // the walk after the listing's end selects the current path
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view = viewOf(treeNr);
            return view && view->isVisible() && selected(view) == QStringLiteral("srv/a");
        },
        30000));
    // the listing's end sets the view's window state to full screen; the view lies in
    // the program's window, whose top-level window keeps its own state
    EXPECT_EQ(view->windowState(), Qt::WindowFullScreen);
    EXPECT_FALSE(view->isWindow());
    EXPECT_FALSE(view->window()->windowState() & Qt::WindowFullScreen);
    // the window of a tree record without a size: given one, so that rows can be pressed
    view->window()->resize(480, 320);
    QCoreApplication::processEvents();
    QStandardItemModel *m = view->getHolder()->model();
    ASSERT_EQ(m->rowCount(), 1);
    QStandardItem *top = m->item(0, 0);
    EXPECT_EQ(top->text(), QStringLiteral("srv"));
    ASSERT_EQ(top->rowCount(), 2);
    EXPECT_EQ(top->child(0, 0)->toolTip(), QStringLiteral("Akten"));
    EXPECT_TRUE(view->isExpanded(top->index()));
    EXPECT_TRUE(received(0x0463).isEmpty());

    // the user opens "b", which has no rows yet
    QStandardItem *b = top->child(1, 0);
    const QRect r = view->visualRect(b->index());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + r.height() + 6, r.center().y()));
    // then a sort report, which reaches the server after the request
    QHeaderView *head = view->header();
    QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(head->sectionSize(0) / 2, head->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received(0x0265).isEmpty(); }, 30000));
    const QList<QByteArray> asked = received(0x0463);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).size(), 524);
    EXPECT_EQ(asked.at(0).mid(12, 6), QByteArray("srv/b\0", 6));
    EXPECT_EQ(asked.at(0).mid(268, 256), asked.at(0).mid(12, 256));

    // the server answers with the level; its end opens the path's item
    server.sendRecords({kcstree(treeNr, 0, 3, QStringLiteral("srv/b/c"), QString(), QString()),
                        kcstree(treeNr, 0x02, 3, QStringLiteral("srv/b/c"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->rowCount() == 1 && selected(view) == QStringLiteral("srv/b"); },
                                30000));
    EXPECT_TRUE(view->isExpanded(b->index()));

    // closed: the window and its view go with the tree
    QPointer<QWidget> window = view->parentWidget();
    TreeDef close = def;
    close.win.fkt = 2;
    server.sendRecords({kcftreeOf(close)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewOf(treeNr) && prog->ftrees().isEmpty(); }, 30000));
    EXPECT_TRUE(window.isNull());
}

} // namespace
