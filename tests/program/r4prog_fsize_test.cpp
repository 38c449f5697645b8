// r4prog_fsize_test.cpp: font metrics the server asks for, measured by the controller
// on a copy of the program's font, and the hardware record the controller then holds.
#include "progfixture.h"
#include "support/testrecords.h"

#include "core/conv.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>

namespace {
using namespace TestRec;

constexpr int widthsAt = 120;

class FsizeTest : public ProgNetTest {
protected:
    // Sends the request and waits for its kcrfsize reply.
    QByteArray ask(const QByteArray &req)
    {
        const int from = server.records.size();
        server.sendRecords({req}, 3);
        QByteArray out;
        static_cast<void>(QTest::qWaitFor([&] {
            for (int i = from; i < server.records.size(); ++i) {
                if (grp(server.records.at(i)) == 'r' && cmd(server.records.at(i)) == 5) {
                    out = server.records.at(i);
                    return true;
                }
            }
            return false;
        }, 30000));
        return out;
    }
    double width(const QByteArray &r, int i) const { return getDouble(r, widthsAt + 8 * i); }

    // The program's model font 1 as the controller builds it, copied.
    QFont font() { return *prog->getFont(-1); }
    const double mmH = 0.25, mmV = 0.5;   // the fixture's screen
};

TEST_F(FsizeTest, EvenModeReplacesTheFirstWidthByTheAverage)
{
    const QByteArray r = ask(kcbfsize(0, -1, 3));
    ASSERT_EQ(r.size(), 8312);
    EXPECT_EQ(getU32(r, 0), 8312u);
    EXPECT_EQ(getU16(r, 4), 0x0572);
    EXPECT_EQ(getU8(r, 8), 0);
    EXPECT_EQ(qint8(getU8(r, 9)), -1);
    EXPECT_EQ(getU32(r, 12), 3u);
    QFontMetricsF fm(font());
    const double w[3] = {fm.horizontalAdvance(QChar(0)) * mmH, fm.horizontalAdvance(QChar(1)) * mmH,
                         fm.horizontalAdvance(QChar(2)) * mmH};
    EXPECT_DOUBLE_EQ(width(r, 0), Conv::getZb(&fm) * mmH);
    EXPECT_DOUBLE_EQ(width(r, 1), w[1]);
    EXPECT_DOUBLE_EQ(width(r, 2), w[2]);
    EXPECT_DOUBLE_EQ(width(r, 3), 0.0);
    // the sum is that of the measured widths
    EXPECT_DOUBLE_EQ(getDouble(r, 112), w[0] + w[1] + w[2]);
    // metrics: vertical millimetres where the reply says so
    EXPECT_DOUBLE_EQ(getDouble(r, 80), fm.ascent() * mmV);
    EXPECT_DOUBLE_EQ(getDouble(r, 88), fm.descent() * mmV);
    EXPECT_DOUBLE_EQ(getDouble(r, 72), (fm.ascent() + fm.descent()) * mmH);
    EXPECT_DOUBLE_EQ(getDouble(r, 104), (fm.height() + std::fabs(fm.leading())) * mmV);
}

TEST_F(FsizeTest, ModeOneKeepsItsFirstWidth)
{
    const QByteArray r = ask(kcbfsize(1, -1, 3, 0, "WiW"));
    ASSERT_FALSE(r.isEmpty());
    QFontMetricsF fm(font());
    const double wW = fm.horizontalAdvance(QLatin1Char('W')) * mmH;
    const double wi = fm.horizontalAdvance(QLatin1Char('i')) * mmH;
    ASSERT_NE(wW, Conv::getZb(&fm) * mmH);   // else the case could not tell the rules apart
    EXPECT_DOUBLE_EQ(width(r, 0), wW);
    EXPECT_DOUBLE_EQ(width(r, 1), wi);
    EXPECT_DOUBLE_EQ(width(r, 2), wW);
    EXPECT_DOUBLE_EQ(getDouble(r, 112), 2 * wW + wi);
}

TEST_F(FsizeTest, SizeZeroMeasuresTheFontAtItsOwnSizeAGivenSizeACopy)
{
    const QFont own = font();
    const int ownPx = own.pixelSize() > 0 ? own.pixelSize() : QFontInfo(own).pixelSize();
    QByteArray r = ask(kcbfsize(0, -1, 1));
    EXPECT_DOUBLE_EQ(getDouble(r, 24), double(ownPx));
    EXPECT_DOUBLE_EQ(getDouble(r, 64), ownPx * mmV);

    // 10.1 mm at 0.5 mm a pixel: 21 pixels, rounded up
    r = ask(kcbfsize(0, -1, 1, 10.1));
    EXPECT_DOUBLE_EQ(getDouble(r, 24), 21.0);
    // the program's own font keeps its size
    const QFont after = font();
    EXPECT_EQ(after.pixelSize() > 0 ? after.pixelSize() : QFontInfo(after).pixelSize(), ownPx);
}

TEST_F(FsizeTest, CountIsCutToTheReplyAndTheRecord)
{
    QByteArray r = ask(kcbfsize(0, -1, 5000));
    ASSERT_EQ(r.size(), 8312);
    EXPECT_EQ(getU32(r, 12), 1024u);
    QFontMetricsF fm(font());
    EXPECT_DOUBLE_EQ(width(r, 1023), fm.horizontalAdvance(QChar(ushort(1023))) * mmH);

    // mode 1 reads only the characters the request carries
    r = ask(kcbfsize(1, -1, 5000, 0, "ab"));
    ASSERT_EQ(r.size(), 8312);
    EXPECT_EQ(getU32(r, 12), 2u);
    EXPECT_DOUBLE_EQ(width(r, 1), fm.horizontalAdvance(QLatin1Char('b')) * mmH);
    for (int i = 2; i < 1024; ++i)
        ASSERT_EQ(width(r, i), 0.0) << i;
}

TEST_F(FsizeTest, ModeTwoCountsFromItsFirstCodeVerticalOnRequest)
{
    QFontMetricsF fm(font());
    QByteArray r = ask(kcbfsize(2, -1, 2, 0, {}, true, 'A'));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_DOUBLE_EQ(width(r, 1), fm.horizontalAdvance(QLatin1Char('B')) * mmV);
    EXPECT_DOUBLE_EQ(width(r, 0), Conv::getZb(&fm) * mmH);   // even mode
    // the record ends before a first code: it starts at 0
    r = ask(kcbfsize(2, -1, 2));
    EXPECT_DOUBLE_EQ(width(r, 1), fm.horizontalAdvance(QChar(1)) * mmH);
}

TEST_F(FsizeTest, HardwareRecordReachesTheController)
{
    const kcrbhwinfoTyp saved = baseData.hwinfo;
    baseData.hwinfo = quarterMillimetre();
    baseData.hwinfo.mmPerPxX = 0.2;
    const int from = server.records.size();
    server.sendRecords({kcbhwinfo()}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.records.size() > from; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getHwinfo().mmPerPxX == 0.2; }, 30000));
    EXPECT_DOUBLE_EQ(prog->getConv()->pix2mmH(10), 2.0);
    EXPECT_EQ(server.records.at(from).size(), 160);
    baseData.hwinfo = saved;
}

} // namespace
