// flist_prog_test.cpp: a server list from the scripted server through the controller
// to its widget: created in a window of its own, filled, shown sorted, closed.
#include "flistfixture.h"
#include "functions/flist.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QMutexLocker>
#include <QTest>

namespace {
using namespace TestRec;

class FlistProgTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        registerFlistCreator();
        ProgNetTest::SetUp();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        Creators::setFlists(nullptr);
    }

    static Flist *widget(qint32 evnr) { return findFlist(evnr); }
};

TEST_F(FlistProgTest, ListWindowIsMadeShownSortedAndClosed)
{
    QByteArray def = kcflist(10, 1, {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}},
                             QStringLiteral("Kunden"));
    def[15] = 1;   // sorted by the name
    def[28] = char(0xff);   // no row preselected
    def[29] = def[30] = def[31] = char(0xff);
    server.sendRecords({def, kcflistfkt(10, 0, 1, 0, "0001Clara "), kcflistfkt(10, 0, 1, 1, "0002Anna  "),
                        kcflistfkt(10, 5, 1, 2, "0003Bernd ")});
    Flist *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = widget(10);
            return list && list->isVisible() && list->contentHeight > list->titleHeight;
        },
        30000));
    ASSERT_EQ(prog->flists().size(), 1);
    EXPECT_EQ(prog->flists().at(0), static_cast<FlistData *>(list));
    EXPECT_EQ(list->rowsChanged, 0);
    {
        QMutexLocker lock(&list->rowMutex);
        ASSERT_EQ(list->rows.size(), 3);
        EXPECT_EQ(list->cellText(*list->rows.at(0), 1), QStringLiteral("Anna"));
        EXPECT_EQ(list->cellText(*list->rows.at(2), 1), QStringLiteral("Clara"));
        EXPECT_EQ(list->contentHeight, list->titleHeight + 3 * list->rowHeight);
    }
    QPointer<QWidget> window = list->parentWidget();
    ASSERT_TRUE(window);

    // closed: the list and its window go
    server.sendRecords({kcflist(10, 2, {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget(10) && prog->flists().isEmpty(); }, 30000));
    EXPECT_TRUE(window.isNull());
}

} // namespace
