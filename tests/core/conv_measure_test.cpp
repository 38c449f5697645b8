// conv_measure_test.cpp: millimetres and pixels of a Conv object, rounding, the
// touch tolerance, the check-box style, chart scale steps, cursor codes, dates,
// file times and the debug time stamp.
#include "core/conv.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utime.h>

namespace {

// A hardware record with only length, flags and the two scales filled in. The scales are
// millimetres per pixel, so 0.25 means four pixels to a millimetre; passing 0 gives an unmeasured
// record.
kcrbhwinfoTyp record(double mmX, double mmY, quint8 flags = hwFlagBase)
{
    kcrbhwinfoTyp hw;
    // Clear first: fields not set below would otherwise hold whatever was on the stack.
    std::memset(static_cast<void *>(&hw), 0, sizeof hw);
    hw.len = hwinfoLen;
    hw.flags = flags;
    hw.mmPerPxX = mmX;
    hw.mmPerPxY = mmY;
    return hw;
}

// The password test has a RoundCase with other fields; the unnamed namespaces keep the two types
// apart when linked together. Both numbers here are millimetres.
struct RoundCase {
    const char *name;
    double mm;
    double expect;
};

// at 0.25 mm per pixel horizontally, 0.5 vertically
const RoundCase roundHCases[] = {
    {"tenthBecomesOnePixel", 0.1, 0.25},
    {"negativeBecomesZero", -3, 0},
    {"zeroStaysZero", 0, 0},
    {"wholePixels", 1.0, 1.0},
    {"halfPixelRoundsUp", 0.375, 0.5},   // 1.5 px -> 2 px
    {"justUnderHalf", 0.36, 0.25},       // 1.44 px -> 1 px
    {"notANumber", std::nan(""), 0},
};

class RoundMm : public ::testing::TestWithParam<RoundCase> {};

// The call changes its argument in place. A positive length under one pixel is raised, not
// rounded: 0.1 / 0.25 = 0.4 px becomes 1 px, 0.25 mm. Taking the vertical scale by mistake would
// give 0.5.
TEST_P(RoundMm, HorizontalToWholePixels)
{
    const Conv conv(record(0.25, 0.5));
    double mm = GetParam().mm;
    conv.roundMmH(mm);
    EXPECT_DOUBLE_EQ(mm, GetParam().expect);
    // A fresh copy, because mm already holds the rounded value.
    double viaPointer = GetParam().mm;
    conv.roundMmH(&viaPointer);
    EXPECT_DOUBLE_EQ(viaPointer, GetParam().expect);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Conv, RoundMm, ::testing::ValuesIn(roundHCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConvMeasure, VerticalRoundingUsesTheVerticalScale)
{
    const Conv conv(record(0.25, 0.5));
    double mm = 0.1;
    conv.roundMmV(mm);
    EXPECT_DOUBLE_EQ(mm, 0.5);
    mm = 1.3;   // 2.6 px -> 3 px
    conv.roundMmV(mm);
    EXPECT_DOUBLE_EQ(mm, 1.5);
}

TEST(ConvMeasure, MillimetresAndPixelsBothWays)
{
    const Conv conv(record(0.25, 0.5));
    EXPECT_DOUBLE_EQ(conv.mm2pixH(10), 40);
    EXPECT_DOUBLE_EQ(conv.mm2pixV(10), 20);
    EXPECT_DOUBLE_EQ(conv.pix2mmH(3), 0.75);
    EXPECT_DOUBLE_EQ(conv.pix2mmV(3), 1.5);
    EXPECT_DOUBLE_EQ(conv.mm2pixH(0.1), 0.4);   // not rounded
}

TEST(ConvMeasure, RecordOfZerosIsReadAt96Dpi)
{
    // the print server hands out a record with only length and code set
    const Conv conv(record(0, 0));
    // 25.4 mm is one inch, so the pixel count equals the resolution.
    EXPECT_DOUBLE_EQ(conv.mm2pixH(25.4), 96);
    EXPECT_DOUBLE_EQ(conv.mm2pixV(25.4), 96);
    EXPECT_TRUE(std::isfinite(conv.mm2pixH(1)));
    EXPECT_DOUBLE_EQ(conv.dotsPerInchX(), 96);
    double mm = 0.1;
    conv.roundMmH(mm);
    EXPECT_DOUBLE_EQ(mm, 25.4 / 96);
    // NaN compares false with every number, so a plain test for zero would let it through; this
    // axis must fall back to 96 dpi too.
    const Conv negative(record(-1, std::nan("")));
    EXPECT_DOUBLE_EQ(negative.mm2pixV(25.4), 96);
}

// The constructor writes the static moveTol, so each expectation has to run before the next Conv
// is built. The limit is 0.3 mm without the touch flag and 0.75 mm with it, rounded up to whole
// pixels.
TEST(ConvMeasure, ConstructionSetsTheTouchTolerance)
{
    Conv mouse(record(0.25, 0.25));
    EXPECT_DOUBLE_EQ(Conv::moveTol, 2);   // ceil(0.3 / 0.25)
    Conv touch(record(0.25, 0.25, hwFlagBase | hwFlagTouch));
    EXPECT_DOUBLE_EQ(Conv::moveTol, 3);   // ceil(0.75 / 0.25)
    Conv fine(record(0.1, 0.1, hwFlagBase | hwFlagTouch));
    EXPECT_DOUBLE_EQ(Conv::moveTol, 8);   // ceil(7.5)
}

TEST(ConvMeasure, CheckBoxIndicatorIs52MillimetresSquare)
{
    Conv conv(record(0.25, 0.25));
    EXPECT_TRUE(conv.checkBoxStyle.isEmpty());
    const QString style = conv.getCheckBoxbStyle();
    EXPECT_EQ(style, QStringLiteral("QCheckBox::indicator { width:20px; height:20px;}"));   // 20.8 cut
    EXPECT_EQ(conv.checkBoxStyle, style);
    // 5.2 mm x 96 / 25.4 = 19.65 px, cut to 19.
    Conv unmeasured(record(0, 0));
    EXPECT_EQ(unmeasured.getCheckBoxbStyle(),
              QStringLiteral("QCheckBox::indicator { width:19px; height:19px;}"));   // 96 dpi
}

// length and extent are pixels, of the axis and of one label; min and max are axis values; expect
// counts intervals, not labels.
struct SkalCase {
    const char *name;
    double length, extent, min, max;
    int decimals;
    int expect;
};

// Row oneDecimal: 400 / 40 leaves room for 10 labels, and the range 0 to 1 counts as 10 units of
// 0.1, so the step is one unit and 10 intervals result. An empty range gives 0.
const SkalCase skalCases[] = {
    // n = 10, step 10 is not above 10, so m = 1 and l = 10
    {"labels38px", 400, 38, 0, 100, 0, 10},
    // n = 2, step 50 -> 5 with m = 10, l = 5
    {"labels150px", 400, 150, 0, 100, 0, 2},
    {"fewerThanThreeBecomeTwo", 100, 40, 0, 100, 0, 2},
    {"fractionalExtentRoundsUp", 400, 39.2, 0, 100, 0, 10},   // ceil: 40 -> n = 10
    {"stepTwo", 500, 10, 0, 100, 0, 50},                       // n 50, step 2
    {"stepOne", 1000, 10, 0, 100, 0, 100},                     // n 100, step 1
    {"oneDecimal", 400, 40, 0, 1, 1, 10},                      // g 10, step 1
    {"bigRange", 400, 40, 0, 100000, 0, 10},                   // step 10000 -> m 1000, l 10
    {"zeroExtentCountsAsOnePixel", 10, 0, 0, 10, 0, 10},
    {"emptyRange", 400, 40, 5, 5, 0, 0},
};

class SkalAnz : public ::testing::TestWithParam<SkalCase> {};

TEST_P(SkalAnz, IntervalsOfAnAxis)
{
    const SkalCase &c = GetParam();
    EXPECT_EQ(Conv::skalAnz(c.length, c.extent, c.min, c.max, c.decimals), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Conv, SkalAnz, ::testing::ValuesIn(skalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An infinite step stays infinite however often it is divided by ten, so scaling it down would not
// end. Such ranges, and a NaN limit, give 0 intervals.
TEST(ConvMeasure, SkalAnzOfInfiniteRangeEnds)
{
    EXPECT_EQ(Conv::skalAnz(400, 40, 0, INFINITY, 0), 0);
    EXPECT_EQ(Conv::skalAnz(400, 40, std::nan(""), 1, 0), 0);
}

struct CursorCase {
    const char *name;
    char code;
    Qt::CursorShape expect;
};

// 6 and -1 lie just outside the codes 0 to 5 and fall back to the arrow.
const CursorCase cursorCases[] = {
    {"zeroArrow", 0, Qt::ArrowCursor},      {"oneCross", 1, Qt::CrossCursor},
    {"twoWait", 2, Qt::WaitCursor},         {"threeHand", 3, Qt::PointingHandCursor},
    {"fourWhatsThis", 4, Qt::WhatsThisCursor}, {"fiveBusy", 5, Qt::BusyCursor},
    {"sixArrow", 6, Qt::ArrowCursor},       {"negativeArrow", -1, Qt::ArrowCursor},
};

class CursorTyp : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTyp, ServerCodeToShape)
{
    EXPECT_EQ(Conv::getCursorTyp(GetParam().code), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Conv, CursorTyp, ::testing::ValuesIn(cursorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConvDate, InstantToMinutesWithoutZoneOffset)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(Conv::date2uhr(&epoch), 1036141920u);
    const QDateTime y2000(QDate(2000, 1, 1), QTime(0, 0, 59), Qt::UTC);
    // 946684800 s are 15778080 minutes; the 59 seconds are dropped.
    EXPECT_EQ(Conv::date2uhr(&y2000), 1036141920u + 946684800u / 60);
    // the same instant written with an offset gives the same minutes
    const QDateTime plusTwo(QDate(2000, 1, 1), QTime(2, 0, 59), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(Conv::date2uhr(&plusTwo), Conv::date2uhr(&y2000));
    // half a minute before 1970 is the minute before
    const QDateTime before(QDate(1969, 12, 31), QTime(23, 59, 30), Qt::UTC);
    // Minutes are rounded down, not towards zero: -30 s / 60 cut towards zero would give the epoch
    // minute itself.
    EXPECT_EQ(Conv::date2uhr(&before), 1036141919u);
    const QDateTime invalid;
    EXPECT_EQ(Conv::date2uhr(&invalid), 0u);
    EXPECT_EQ(Conv::date2uhr(nullptr), 0u);
}

TEST(ConvDate, ModificationTimeOfALocalFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/inc.wy"));
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const time_t when = 1700000000;   // 14 Nov 2023 22:13:20 UTC
    utimbuf times{when, when};
    // Set after the file is closed, so that creating it cannot replace the chosen time.
    ASSERT_EQ(utime(path.constData(), &times), 0);

    kc_fileTyp rec;
    std::memset(&rec, 0, sizeof rec);
    std::memcpy(rec.path, path.constData(), size_t(path.size()) + 1);
    // A value that is neither the expected time nor 0, so both outcomes below must have been
    // written by the call.
    rec.modTime = 12345;
    EXPECT_EQ(Conv::getModTime(&rec), 0);
    // The expected value comes from the same library conversion, so this checks which file time is
    // read, not the conversion.
    EXPECT_EQ(rec.modTime, kkzeit_get_utime(when, nullptr));
    EXPECT_NE(rec.modTime, 0u);

    std::strcpy(rec.path, "/no/such/file/here");
    EXPECT_NE(Conv::getModTime(&rec), 0);
    EXPECT_EQ(rec.modTime, 0u);
}

TEST(ConvDate, PathWithoutEndIsNotExamined)
{
    kc_fileTyp rec;
    // This also fills modTime with non-zero bytes, so the 0 expected below must come from the
    // call.
    std::memset(&rec, 'a', sizeof rec);   // no NUL anywhere in the path field
    EXPECT_NE(Conv::getModTime(&rec), 0);
    EXPECT_EQ(rec.modTime, 0u);
    EXPECT_NE(Conv::getModTime(nullptr), 0);
}

TEST(ConvDate, DebugTimeStamp)
{
    const QString t = Conv::getDebugTime();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^d\\d\\d:\\d\\d:\\d\\d,\\d{9}$")).match(t).hasMatch())
        << t.toStdString();
}

} // namespace
