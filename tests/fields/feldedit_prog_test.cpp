// feldedit_prog_test.cpp: the controller's three editors: made once with the top
// widget as parent, cleared together, forgotten when their parent deletes them; the
// list header's column report.
#include "feldeditfixture.h"

#include "fields/headerview.h"
#include "net/records/flistdata.h"

#include <QCompleter>
#include <QStandardItemModel>

namespace {

TEST_F(FeldEditTest, EditorsAreMadeOnceAsChildrenOfTheTopWidget)
{
    LineEdit *l = line();
    TextEdit *t = text();
    CheckEdit *c = check();
    ASSERT_TRUE(l && t && c);
    prog->setFocusElemente(nullptr);
    EXPECT_EQ(prog->getLineEdit(), l);
    EXPECT_EQ(prog->lineFeldEdit(), static_cast<FeldEdit *>(l));
    EXPECT_EQ(prog->textFeldEdit(), static_cast<FeldEdit *>(t));
    EXPECT_EQ(prog->checkFeldEdit(), static_cast<FeldEdit *>(c));
    for (QWidget *w : {static_cast<QWidget *>(l), static_cast<QWidget *>(t), static_cast<QWidget *>(c)}) {
        EXPECT_EQ(w->parentWidget(), main);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(l->prog, prog.get());
    EXPECT_EQ(l->lines, 1);
}

TEST_F(FeldEditTest, ClearLetsEveryEditorGo)
{
    Gfeld *g = field(feld(1, 'X', 10), 0, QStringLiteral("a"));
    open(line(), g);
    EXPECT_TRUE(prog->isEdited(g));
    open(check(), field(feld(2, 'X', 1)));
    prog->feldEditClear(nullptr);
    EXPECT_EQ(prog->aktEdit, nullptr);
    EXPECT_EQ(line()->getGfeld(), nullptr);
    EXPECT_FALSE(line()->isVisible());
    EXPECT_TRUE(line()->text().isEmpty());
    EXPECT_EQ(check()->getGfeld(), nullptr);
    EXPECT_FALSE(prog->isEdited(g));
}

TEST_F(FeldEditTest, EditorDeletedWithItsParentLeavesTheSlots)
{
    Gfeld *g = field(feld(1, 'X', 10));
    open(line(), g);
    fieldList.clear();
    // the layout, now the editor's parent, goes first: the controller must not
    // delete the editor a second time, and makes a new one when asked
    delete release(lay);
    lay = layout(Laytyp::VER, layNr);
    lay->setParent(main);
    EXPECT_EQ(prog->lineFeldEdit(), nullptr);
    EXPECT_EQ(prog->aktEdit, nullptr);
    LineEdit *again = line();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), main);
}

TEST_F(FeldEditTest, DeletedFieldLeavesEveryEditorOverIt)
{
    TestRec::Feld m = feld(2, 'X', 50);
    m.lines = 3;
    Gfeld *multi = field(m);
    TextEdit *t = open(text(), multi);
    LineEdit *l = open(line(), field(feld(1, 'X', 10), 0, QStringLiteral("a")));
    ASSERT_EQ(prog->aktEdit, static_cast<FeldEdit *>(l));
    fieldList.clear();   // both fields go, as a layout deletes its objects
    EXPECT_EQ(l->getGfeld(), nullptr);
    EXPECT_EQ(t->getGfeld(), nullptr);   // though clearing alone would keep it
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(prog->aktEdit, nullptr);
    QTest::keyClicks(l, QStringLiteral("xy"));   // nothing left to report to
    QTest::keyClick(l, Qt::Key_Return);
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
}

TEST_F(FeldEditTest, ValueListReachesTheLineEditorOverItsField)
{
    Gfeld *g = field(feld(1, 'X', 10));
    LineEdit *e = open(line(), g);
    QByteArray rec = TestRec::kcfvlist(0, QStringLiteral("ja  nein"));
    TestRec::putU8(rec, 8, 4);
    TestRec::putU16(rec, 10, 2);
    server.sendRecords({rec}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return e->getCompleter() != nullptr; }, 10000));
    EXPECT_EQ(e->getCompleter()->model()->rowCount(), 2);
    EXPECT_EQ(e->getCompleter()->model()->index(1, 0).data().toString(), QStringLiteral("nein"));
}

TEST_F(FeldEditTest, HeaderReportsTheVisualColumn)
{
    FlistData list;
    list.evnr = 321;
    QStandardItemModel model(1, 3);
    auto *header = new HeaderView(prog.get(), &list, main);   // owned by main
    header->setModel(&model);
    header->moveSection(2, 0);   // column 2 is shown first
    header->setGeometry(0, 0, 300, 24);
    header->show();
    const int x = header->sectionViewportPosition(2) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    const QList<QByteArray> got = newRecords(kceeventCode);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(TestRec::getU32(got[0], 0), 112u);
    EXPECT_EQ(TestRec::getU32(got[0], 8), 321u);
    EXPECT_EQ(TestRec::getU32(got[0], 12), 0u);   // visual index
    EXPECT_EQ(TestRec::getU8(got[0], 16), 7);
    EXPECT_EQ(TestRec::getU8(got[0], 18), 2);
}

} // namespace
