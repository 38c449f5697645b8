// random_stream_test.cpp: the test server's random record stream is reproducible from
// its seed and its records stay framable (a length field the size of the record).
#include "support/testrecords.h"
#include "support/testrecords_random.h"

#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

namespace {

using namespace TestRec;

QList<QByteArray> templates()
{
    Win w;
    w.evnr = 7;
    w.width = 100;
    w.height = 60;
    Gpos g = mmBlock(1, 20, 10);
    g.parevnr = 7;
    g.parlayevnr = 30;
    return {kcwwin(w), kcglayoutIn(1, 30, 7, 0, 2, QStringLiteral("Kopf")), kcgrect(g), kcfcmd(1)};
}

TEST(RandomStream, SameSeedSameRecords)
{
    RandomStream a(42, templates()), b(42, templates()), c(43, templates());
    const QList<QByteArray> first = a.next(500);
    EXPECT_EQ(first, b.next(500));
    EXPECT_NE(first, c.next(500));
}

TEST(RandomStream, RecordsFramedWithClosedAndUnknownWindows)
{
    RandomStream s(7, templates());
    const QList<QByteArray> recs = s.next(5000);
    ASSERT_EQ(recs.size(), 5000);
    bool closes = false, unknownWindow = false, shortened = false, lengthened = false;
    for (const QByteArray &r : recs) {
        ASSERT_GE(r.size(), 8);
        ASSERT_EQ(getU32(r, 0), quint32(r.size()));
        if (grp(r) == 'w' && cmd(r) == 1 && r.size() >= 54) {
            closes = closes || getU8(r, 53) == 7 || getU8(r, 53) == 8;
            unknownWindow = unknownWindow || getU32(r, 48) != 7;
        }
        if (grp(r) == 'g' && cmd(r) == 4) {
            shortened = shortened || r.size() < 96;
            lengthened = lengthened || r.size() > 96;
            if (r.size() >= 96)
                unknownWindow = unknownWindow || getU32(r, 40 + 12) != 7;
        }
    }
    EXPECT_TRUE(closes);
    EXPECT_TRUE(unknownWindow);
    EXPECT_TRUE(shortened);
    EXPECT_TRUE(lengthened);
}

// Among the random records: windows of deeply nested layouts, many open at once (each
// block end shows them all), and some of them closed again.
TEST(RandomStream, OpensAndClosesManyWindowsOfNestedLayouts)
{
    RandomStream s(11, templates());
    const QList<QByteArray> recs = s.next(200000);
    QMap<quint32, int> depth;   // open window -> its deepest layout
    int mostOpen = 0, closed = 0, deepest = 0;
    for (const QByteArray &r : recs) {
        if (grp(r) == 'w' && cmd(r) == 1 && r.size() >= 54 && getU32(r, 48) >= 800 && getU32(r, 48) < 848) {
            const quint32 win = getU32(r, 48);
            if (getU8(r, 53) == 1)
                depth.insert(win, 0);
            else if (getU8(r, 53) == 2 && depth.remove(win) > 0)
                ++closed;
            mostOpen = std::max(mostOpen, int(depth.size()));
        }
        // a layout of such a window lies in the one made before it
        if (grp(r) == 'g' && cmd(r) == 9 && r.size() == 288 && depth.contains(getU32(r, 40 + 12))) {
            int &d = depth[getU32(r, 40 + 12)];
            if (getU32(r, 32) == quint32(d + 1) && getU32(r, 40 + 16) == quint32(d))
                d = int(getU32(r, 32));
            deepest = std::max(deepest, d);
        }
    }
    EXPECT_GE(mostOpen, 20);
    EXPECT_GE(closed, 5);
    EXPECT_GE(deepest, 1000);
    // and none when they are left out
    RandomStream without(11, templates());
    without.leaveOut(RandomStream::DeepWindows);
    for (const QByteArray &r : without.next(20000))
        if (grp(r) == 'w' && cmd(r) == 1 && r.size() >= 54) {
            ASSERT_FALSE(getU32(r, 48) >= 800 && getU32(r, 48) < 848);
        }
}

// Among the random records: floods of records that each raise a message of the client,
// of one kind or of all, and none when they are left out.
TEST(RandomStream, FloodsOfBadRecords)
{
    auto isBad = [](const QByteArray &r) {
        return grp(r) == 'x' || (grp(r) == 'g' && cmd(r) == 18 && getU32(r, 16) == 0x80000000u)
               || (grp(r) == 's' && cmd(r) == 8 && getU32(r, 8) >= 4711 && getU32(r, 8) < 4719);
    };
    RandomStream s(11, templates());
    int floods = 0, run = 0;
    QMap<QString, int> kinds;
    for (const QByteArray &r : s.next(200000)) {
        if (!isBad(r)) {
            floods += run >= 100 ? 1 : 0;
            run = 0;
            continue;
        }
        ++run;
        ++kinds[QString(QChar(grp(r))) + QString::number(cmd(r)) + QString::number(r.size() > 18 ? getU8(r, 18) : 0)];
    }
    EXPECT_GE(floods, 3);
    EXPECT_GE(kinds.size(), 4);   // list rows, a multi-line text's block, a chart row, an unknown group
    EXPECT_EQ(badRecord(0), badRecord(badRecordKinds * 8));   // eight numbers, then again
    RandomStream without(11, templates());
    without.leaveOut(RandomStream::BadFloods);
    run = 0;
    for (const QByteArray &r : without.next(50000)) {
        run = isBad(r) ? run + 1 : 0;
        ASSERT_LT(run, 100);
    }
}

} // namespace
