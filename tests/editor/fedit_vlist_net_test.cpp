// fedit_vlist_net_test.cpp: the fields of a record designator asked from the scripted
// server by completion: one request, none while it is awaited, and the answer that opens
// the field list.
#include "vlist_fixture.h"

#include "net/wire/kce.h"
#include "support/testrecords_tree.h"

#include <QTest>

namespace {
using namespace TestRec;

class VlistNetTest : public FeditNetTest {
protected:
    void SetUp() override
    {
        FeditNetTest::SetUp();
        VlistFix::ensureDirectory();
    }
    // The designator requests (kind 8, sub-kind 2) of editor evnr the server has.
    QList<QByteArray> requests(qint32 evnr) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : received(0x0265))
            if (getU32(r, 8) == quint32(evnr) && getU8(r, 16) == 8 && getU8(r, 18) == 2)
                out.append(r);
        return out;
    }
    // Everything the editor sent so far has arrived: a marker event sent after it is there.
    void settle(Fedit *editor)
    {
        const QString marker = QStringLiteral("marker");
        editor->sendEditEvent(99, 0, &marker);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QByteArray &r : received(0x0265))
                    if (getU8(r, 18) == 99)
                        return true;
                return false;
            },
            30000));
    }
};
} // namespace

TEST_F(VlistNetTest, FieldsOfADesignatorAreAskedOnceAndTheAnswerOpensTheirList)
{
    EditRec e;
    e.evnr = 31;
    Fedit *editor = open(e);
    ASSERT_NE(editor, nullptr);
    server.sendRecords({kcsdata(31, 0, 0, 1, 0x05, QByteArray("  wb.\n"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    QTextCursor c(editor->document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(c);

    // "wb" is the program sources' short name of the designator "wyraidwo"
    editor->checkVlist();
    settle(editor);
    QList<QByteArray> asked = requests(31);
    ASSERT_EQ(asked.size(), 1);
    const QByteArray &r = asked.first();
    EXPECT_EQ(r.size(), 368);
    EXPECT_EQ(getU32(r, 12), 0u);   // the first pending request
    EXPECT_EQ(r.mid(112, 256), QByteArray("wyraidwo").leftJustified(256, ' '));
    EXPECT_TRUE(!editor->vlistPopup() || editor->vlistPopup()->isHidden());

    // asked again before the answer: nothing is sent
    editor->checkVlist();
    settle(editor);
    EXPECT_EQ(requests(31).size(), 1);

    // the answer, its last block with the show flag, opens the field list
    const QByteArray fields = sbezEntry(QStringLiteral("kdnr"), QStringLiteral("Kundennummer"), 'B', QString())
        + sbezEntry(QStringLiteral("adr"), QStringLiteral("Anschrift"), 'X', QStringLiteral("ADRESSE"));
    server.sendRecords({kcsdata(31, 0, 2, 4, 0x05, fields)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->vlistPopup() && !editor->vlistPopup()->isHidden(); }, 30000));
    const QList<Vlist *> &listed = editor->vlistPopup()->entries();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0)->name, QStringLiteral("adr"));
    EXPECT_EQ(listed.at(0)->typ, QStringLiteral("ADRESSE"));
    EXPECT_EQ(listed.at(0)->text, QStringLiteral("Anschrift"));
    EXPECT_EQ(listed.at(0)->index, 1);
    EXPECT_EQ(listed.at(1)->name, QStringLiteral("kdnr"));
    for (const Vlist *v : listed)
        EXPECT_EQ(v->kind, Vlist::SbezFeld);

    // from now on the fields are known: the next completion lists them without asking
    editor->vlistPopup()->hide();
    editor->checkVlist();
    settle(editor);
    EXPECT_EQ(requests(31).size(), 1);
    EXPECT_FALSE(editor->vlistPopup()->isHidden());
    EXPECT_EQ(editor->vlistPopup()->entries().size(), 2);
}
