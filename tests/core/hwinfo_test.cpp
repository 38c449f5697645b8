// hwinfo_test.cpp: the hardware and screen record: device classes, desktop size,
// small-screen and touch flags, the 96 dpi fallback, and the measuring on the
// offscreen platform.
#include "core/basedata.h"
#include "core/hwinfo.h"
#include "core/kkplatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTouchDevice>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Checks how screen measurements become the 160-byte hardware record. Most tests build an
// hwMeasureTyp by hand, let fillHwinfo turn it into a kcrbhwinfoTyp and compare fields, flags or
// raw bytes; getLayTyp derives the device class from such a record and is tested on its own. The
// last tests call getSystemInfo, which measures the running Qt application and leaves its results
// in the global baseData, so they depend on a QGuiApplication. This helper zeroes the record and
// sets just the resolution and pixel size that the device class needs.
kcrbhwinfoTyp desktop(double dpiX, double dpiY, double widthPx, double heightPx)
{
    kcrbhwinfoTyp hw;
    std::memset(static_cast<void *>(&hw), 0, sizeof hw);
    hw.dotsPerInchX = dpiX;
    hw.dotsPerInchY = dpiY;
    hw.widthPx = widthPx;
    hw.heightPx = heightPx;
    return hw;
}

struct LayCase {
    const char *name;
    double dpiX, dpiY, widthPx, heightPx;
    char expect;
    int widthInch, heightInch;
};

// The rows pin the limits of the diagonal in inches: below 8 is 'h', from 8 't', from 12 'k' and
// from 19 'g'. The tablet, for example, measures 8 by 5 inches, a diagonal of about 9.4, hence
// 't'.
const LayCase layCases[] = {
    {"desktop27inch", 108.79, 108.79, 2560, 1440, 'g', 23, 13},
    {"notebook13inch", 113.5, 113.5, 1280, 800, 'k', 11, 7},
    {"tablet10inch", 160, 160, 1280, 800, 't', 8, 5},
    {"phone6inch", 400, 400, 1080, 2160, 'h', 2, 5},
    // 12 inches across and nothing high: the diagonal is exactly 12
    {"diagonalExactly12", 100, 100, 1200, 0, 'k', 12, 0},
    {"diagonalJustUnder12", 100, 100, 1199, 0, 't', 11, 0},
    {"diagonalExactly19", 100, 100, 1900, 0, 'g', 19, 0},
    {"diagonalExactly8", 100, 100, 800, 0, 't', 8, 0},
    {"diagonalJustUnder8", 100, 100, 799, 0, 'h', 7, 0},
    // print server: a record of zeros has no resolution to divide by
    {"zeroRecord", 0, 0, 0, 0, 'h', 0, 0},
    {"zeroDpiWithPixels", 0, 0, 1920, 1080, 'h', 0, 0},
};

class LayTyp : public ::testing::TestWithParam<LayCase> {};

TEST_P(LayTyp, DeviceClassByDiagonal)
{
    const LayCase &c = GetParam();
    const kcrbhwinfoTyp hw = desktop(c.dpiX, c.dpiY, c.widthPx, c.heightPx);
    // Starting at -1 shows that the function really writes both results, even where 0 is expected.
    int w = -1;
    int h = -1;
    EXPECT_EQ(getLayTyp(&hw, &w, &h), c.expect);
    EXPECT_EQ(w, c.widthInch);
    EXPECT_EQ(h, c.heightInch);
}

// The name function makes failures readable; gtest accepts only letters, digits and underscores in
// such names.
INSTANTIATE_TEST_SUITE_P(Hwinfo, LayTyp, ::testing::ValuesIn(layCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Hwinfo, LayTypTakesNullPointers)
{
    const kcrbhwinfoTyp hw = desktop(96, 96, 1920, 1080);
    EXPECT_EQ(getLayTyp(&hw, nullptr, nullptr), 'g');
    // Without a record the answer is the smallest class, the same as for a record of zeros.
    EXPECT_EQ(getLayTyp(nullptr, nullptr, nullptr), 'h');
}

// The physical size is marked as known because fillHwinfo would otherwise replace the given dpi by
// 96.
hwMeasureTyp oneScreen(const QRect &avail, double dpi)
{
    hwMeasureTyp m;
    m.dotsPerInchX = dpi;
    m.dotsPerInchY = dpi;
    m.physicalSizeKnown = true;
    m.available = {avail};
    return m;
}

TEST(Hwinfo, HeaderAndBytesOnTheWire)
{
    kcrbhwinfoTyp hw;
    std::memset(static_cast<void *>(&hw), 0xAB, sizeof hw);   // every byte is rewritten
    fillHwinfo(hw, oneScreen(QRect(0, 0, 1920, 1080), 96), nullptr);
    // The bytes are checked at fixed offsets and not through the struct members, so a shifted or
    // resized field is noticed.
    uchar raw[sizeof hw];
    std::memcpy(raw, &hw, sizeof hw);
    EXPECT_EQ(qFromLittleEndian<quint32>(raw), 160u);
    // Read as little endian, 0x0372 is the byte 0x72, the letter 'r', followed by the byte 3.
    EXPECT_EQ(qFromLittleEndian<quint16>(raw + 4), 0x0372);   // reply r3
    EXPECT_EQ(raw[6], 0);
    EXPECT_EQ(raw[7], 0);
    EXPECT_EQ(raw[8] & 0x03, 0x03);
    EXPECT_EQ(raw[12], 'g');
    EXPECT_EQ(raw[22], 1);
    double d = 0;
    // Copied out with memcpy, since a byte array need not be aligned for a double.
    std::memcpy(&d, raw + 56, 8);
    EXPECT_DOUBLE_EQ(d, 25.4 / 96);
    std::memcpy(&d, raw + 40, 8);
    EXPECT_DOUBLE_EQ(d, 1920);
    // Samples of bytes that must be zero. With the 0xAB fill from above, a byte left unwritten
    // would show here.
    for (int i : {9, 10, 11, 13, 21, 23, 104, 111, 112, 127, 128, 159})
        EXPECT_EQ(raw[i], 0) << "byte " << i;
}

TEST(Hwinfo, TwoScreensSideBySideWithoutVirtualDesktop)
{
    hwMeasureTyp m = oneScreen(QRect(0, 0, 1920, 1040), 96);
    m.available.append(QRect(1920, 0, 1280, 1024));
    kcrbhwinfoTyp hw;
    QList<screenRectTyp> list;
    list.append(screenRectTyp{1, 2, 3, 4});   // an old entry that must go
    fillHwinfo(hw, m, &list);
    EXPECT_EQ(hw.screens, 2);
    EXPECT_EQ(hw.flags & hwFlagVirtual, 0);
    // QRect::right() is left + width - 1, so the right screen gives 1920 + 1280 - 1 = 3199, and
    // adding 1 makes 3200. The height comes from the taller screen, 1040 against 1024.
    EXPECT_DOUBLE_EQ(hw.widthPx, 3200);   // right edge of the right screen + 1
    EXPECT_DOUBLE_EQ(hw.heightPx, 1040);
    EXPECT_DOUBLE_EQ(hw.widthMm, 3200 * 25.4 / 96);
    ASSERT_EQ(list.size(), 2);
    EXPECT_DOUBLE_EQ(list[1].height, 1024);
    EXPECT_DOUBLE_EQ(list[1].width, 1280);
    EXPECT_DOUBLE_EQ(list[1].left, 1920);
    EXPECT_DOUBLE_EQ(list[1].top, 0);
    // the first screen's available area, not the desktop
    EXPECT_DOUBLE_EQ(hw.screenWidthMm, 1920 * 25.4 / 96);
    EXPECT_DOUBLE_EQ(hw.screenHeightMm, 1040 * 25.4 / 96);
}

TEST(Hwinfo, VirtualDesktopTakesItsGeometry)
{
    hwMeasureTyp m = oneScreen(QRect(0, 0, 1920, 1040), 96);
    m.available.append(QRect(1920, 0, 1280, 1024));
    m.virtualDesktop = true;
    // The height differs on purpose from the 1040 of the available areas, so the result shows
    // which source was used.
    m.virtualGeometry = QRect(0, 0, 3200, 1080);
    kcrbhwinfoTyp hw;
    fillHwinfo(hw, m, nullptr);
    EXPECT_EQ(hw.flags & hwFlagVirtual, hwFlagVirtual);
    EXPECT_DOUBLE_EQ(hw.widthPx, 3200);
    EXPECT_DOUBLE_EQ(hw.heightPx, 1080);
}

TEST(Hwinfo, NoScreensGivesAnEmptyDesktop)
{
    hwMeasureTyp m;
    // The resolution is valid here, so the zeros below come from the missing screens and not from
    // the dpi fallback.
    m.dotsPerInchX = m.dotsPerInchY = 96;
    m.physicalSizeKnown = true;
    kcrbhwinfoTyp hw;
    QList<screenRectTyp> list;
    fillHwinfo(hw, m, &list);
    EXPECT_EQ(hw.screens, 0);
    EXPECT_DOUBLE_EQ(hw.widthPx, 0);
    EXPECT_DOUBLE_EQ(hw.heightPx, 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(hw.laytyp, 'h');
}

// In landscape the height is measured, in portrait the width. Both limits are strict: 55 mm is no
// longer below 55, and 110 mm sets neither flag. A side of 50 mm sets both.
struct SideCase {
    const char *name;
    int widthPx, heightPx;
    bool portrait;
    quint8 expect;   // of 0x20 | 0x40
};

// at 25.4 dpi one pixel is one millimetre
const SideCase sideCases[] = {
    {"landscape50mmHigh", 300, 50, false, hwFlagBelow55 | hwFlagBelow110},
    {"landscape100mmHigh", 300, 100, false, hwFlagBelow110},
    {"landscape110mmHigh", 300, 110, false, 0},
    {"landscape55mmHigh", 300, 55, false, hwFlagBelow110},
    {"portraitMeasuresWidth", 50, 300, true, hwFlagBelow55 | hwFlagBelow110},
    {"portraitWideEnough", 120, 300, true, 0},
    {"landscapeIgnoresNarrowWidth", 50, 200, false, 0},
};

class SmallSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(SmallSide, FlagsByMeasuredSide)
{
    const SideCase &c = GetParam();
    hwMeasureTyp m = oneScreen(QRect(0, 0, c.widthPx, c.heightPx), 25.4);
    // The orientation is handed over and not derived from the rectangle, which lets one row
    // describe a 50 by 200 screen as landscape.
    m.firstPortrait = c.portrait;
    kcrbhwinfoTyp hw;
    fillHwinfo(hw, m, nullptr);
    EXPECT_EQ(hw.flags & (hwFlagBelow55 | hwFlagBelow110), c.expect);
    // The base bits must survive whatever the size flags do.
    EXPECT_EQ(hw.flags & hwFlagBase, hwFlagBase);
}

INSTANTIATE_TEST_SUITE_P(Hwinfo, SmallSide, ::testing::ValuesIn(sideCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Hwinfo, TouchFlagOnlyWithATouchDevice)
{
    hwMeasureTyp m = oneScreen(QRect(0, 0, 1920, 1080), 96);
    kcrbhwinfoTyp hw;
    fillHwinfo(hw, m, nullptr);
    EXPECT_EQ(hw.flags & hwFlagTouch, 0);
    // The same record is filled again, so the flag has to follow the new measurement.
    m.touchDevice = true;
    fillHwinfo(hw, m, nullptr);
    EXPECT_EQ(hw.flags & hwFlagTouch, hwFlagTouch);
    EXPECT_EQ(hw.flags & hwFlagMainShown, 0);   // this client never asks to be shown
}

// The fallback replaces both axes together: 110 by 0 becomes 96 by 96, not 110 by 96. An unknown
// physical size triggers it even when the reported dpi is not zero.
struct DpiCase {
    const char *name;
    double dpiX, dpiY;
    bool physicalSizeKnown;
    double expectX, expectY;
};

const DpiCase dpiCases[] = {
    {"measured", 110, 120, true, 110, 120},
    {"noPhysicalSize", 72, 72, false, 96, 96},
    {"zeroDpi", 0, 0, true, 96, 96},
    {"oneAxisZero", 110, 0, true, 96, 96},
    {"notANumber", std::nan(""), 100, true, 96, 96},
};

class DpiFallback : public ::testing::TestWithParam<DpiCase> {};

TEST_P(DpiFallback, MillimetresNeverDivideByZero)
{
    const DpiCase &c = GetParam();
    // The 0 passed here is a placeholder; both axes are overwritten from the row.
    hwMeasureTyp m = oneScreen(QRect(0, 0, 1000, 800), 0);
    m.dotsPerInchX = c.dpiX;
    m.dotsPerInchY = c.dpiY;
    m.physicalSizeKnown = c.physicalSizeKnown;
    kcrbhwinfoTyp hw;
    fillHwinfo(hw, m, nullptr);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, c.expectX);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchY, c.expectY);
    EXPECT_DOUBLE_EQ(hw.mmPerPxX, 25.4 / c.expectX);
    EXPECT_DOUBLE_EQ(hw.mmPerPxY, 25.4 / c.expectY);
    // For the measured row this is 800 * 25.4 / 120, about 169.3 mm, so the vertical resolution
    // must be used and not the horizontal 110.
    EXPECT_DOUBLE_EQ(hw.heightMm, 800 * 25.4 / c.expectY);
}

INSTANTIATE_TEST_SUITE_P(Hwinfo, DpiFallback, ::testing::ValuesIn(dpiCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Hwinfo, GetSystemInfoMeasuresTheOffscreenPlatform)
{
    getSystemInfo(nullptr);
    const kcrbhwinfoTyp &hw = baseData.hwinfo;
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(hw.len, 160u);
    EXPECT_EQ(hw.grp, 'r');
    EXPECT_EQ(hw.cmd, 3);
    EXPECT_EQ(hw.screens, screens.size());
    EXPECT_GT(hw.dotsPerInchX, 0);
    EXPECT_GT(hw.mmPerPxY, 0);
    const QRect avail = screens.first()->availableGeometry();
    // Not an equality, because further screens can make the desktop wider than the first one.
    EXPECT_GE(hw.widthPx, avail.right() + 1);
    EXPECT_DOUBLE_EQ(hw.screenWidthMm, avail.width() * hw.mmPerPxX);
    // Compared with Qt's own device list, so the test holds whether or not another test has
    // already registered a touch device.
    EXPECT_EQ((hw.flags & hwFlagTouch) != 0, !QTouchDevice::devices().isEmpty());
    int w = 0;
    int h = 0;
    // Recomputing the class from the finished record must give the stored letter, so the fields it
    // depends on have to be filled in before it.
    EXPECT_EQ(hw.laytyp, getLayTyp(&hw, &w, &h));
    ASSERT_NE(baseData.screenList, nullptr);
    ASSERT_EQ(baseData.screenList->size(), screens.size());
    EXPECT_DOUBLE_EQ(baseData.screenList->first().width, avail.width());

    // measuring again rebuilds the list instead of appending to it
    getSystemInfo(nullptr);
    EXPECT_EQ(baseData.screenList->size(), screens.size());
}

// Sees what the screen survey hands to the platform object.
class PlatformProbe : public KKPlatform {
public:
    using KKPlatform::KKPlatform;
    // primaryScreen is not reachable from the test directly, so the derived class passes it out.
    QScreen *screen() const { return primaryScreen; }
    // Replaces the base version with a counter, so the test can tell that the survey calls it
    // exactly once.
    void getSysVer() override { ++sysVerCalls; }
    int sysVerCalls = 0;
};

TEST(Hwinfo, GetSystemInfoTellsThePlatformScreenAndTouchDevice)
{
    // Static, so the device is created once even if the test body is repeated in one process.
    static QTouchDevice *device = QTest::createTouchDevice();   // registered for the whole run
    ASSERT_NE(device, nullptr);
    PlatformProbe probe(&baseData);
    probe.touchMaxPoints = 0;
    // The global gets the address of a local object and is cleared right after the call, before
    // the probe goes out of scope.
    baseData.platform = &probe;
    getSystemInfo(nullptr);
    baseData.platform = nullptr;

    EXPECT_EQ(probe.screen(), QGuiApplication::screens().first());
    EXPECT_EQ(probe.sysVerCalls, 1);
    EXPECT_EQ(baseData.hwinfo.flags & hwFlagTouch, hwFlagTouch);
    // The values are compared with the first device in Qt's list, which need not be the one
    // created above.
    const QTouchDevice *first = QTouchDevice::devices().first();
    EXPECT_EQ(probe.touchDeviceType, quint8(first->type()));
    EXPECT_EQ(probe.touchCapabilities, quint32(first->capabilities()));
    EXPECT_EQ(probe.touchMaxPoints, quint8(first->maximumTouchPoints()));
}

} // namespace
