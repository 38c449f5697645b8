// flist_prog_test.cpp: a server list from the scripted server through the controller
// to its widget: created in a window of its own, filled, shown sorted, closed; and lists
// whose sizes lie at the ends of their range (column widths and the padding of icon rows
// of 1e308 mm, and minus that), shown without arithmetic past the ends of int (the
// sanitizer build's entry sanitize.hostile_values stops at the first such report) in a
// size a widget can have.
#include "flistfixture.h"
#include "functions/flist.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QMutexLocker>
#include <QTest>
#include <cstring>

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

// ---- sizes at the ends of their range

namespace {

constexpr qint32 listNr = 77;

struct ListShape {
    const char *name;
    double colWidthMm;   // the first column's width
    double rowPadMm;     // the padding of icon rows (with icon rows on)
    quint8 listFlags;    // byte 10: 0x08 icon rows
};

const ListShape listShapes[] = {
    {"hugeColumn", 1e308, 0, 0},
    {"hugeNegativeColumn", -1e308, 0, 0},
    {"hugeIconRowPadding", 0, 1e308, 0x08},
    {"hugeNegativeIconRowPadding", 0, -1e308, 0x08},
    {"everythingHuge", 1e308, 1e308, 0x08 | 0x01},
};

class FlistHostileValueTest : public FlistProgTest, public ::testing::WithParamInterface<ListShape> {};

} // namespace

TEST_P(FlistHostileValueTest, IsShownInASizeAWidgetCanHave)
{
    const ListShape &s = GetParam();
    QByteArray def = kcflist(listNr, 1, {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 6, 'X'}},
                             QStringLiteral("Riesig"));
    putU8(def, 10, s.listFlags);
    std::memcpy(def.data() + 32, &s.rowPadMm, sizeof s.rowPadMm);
    std::memcpy(def.data() + 1808, &s.colWidthMm, sizeof s.colWidthMm);
    server.sendRecords({def, kcflistfkt(listNr, 5, 1, 0, "0001Erste ")});   // 5: shown
    Flist *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = findFlist(listNr);
            return list && list->isVisible();
        },
        30000));
    EXPECT_GE(list->width(), 0);
    EXPECT_LE(list->width(), QWIDGETSIZE_MAX);
    EXPECT_GE(list->height(), 0);
    EXPECT_LE(list->height(), QWIDGETSIZE_MAX);
    EXPECT_LE(list->sizeHint().width(), QWIDGETSIZE_MAX);
    EXPECT_LE(list->minimumWidth(), QWIDGETSIZE_MAX);
}

INSTANTIATE_TEST_SUITE_P(Lists, FlistHostileValueTest, ::testing::ValuesIn(listShapes),
                         [](const auto &info) { return std::string(info.param.name); });
