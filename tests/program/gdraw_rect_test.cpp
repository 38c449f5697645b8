// gdraw_rect_test.cpp: the drawing object's set-up and its filled rectangles: radius
// clamp, shades, gradients, bevels, gloss and unknown patterns, on painted pixels.
#include "gdraw_fixture.h"

#include "program/gdrawgeom.h"

using namespace gdrawtest;

namespace {

// Its lightness is (40 + 200) / 2 / 255, about 0.47, so a shading step of 0.1 or 0.15 either way
// stays clear of the limits near black and white.
const QColor blue(40, 90, 200);

// Two results can only be equal when w and h match too. The default 130 x 80 leaves a margin round
// the rectangle at (10, 20) of 100 x 40 that many tests use; the text drawRectInt returns is
// dropped here.
QImage rectImage(const Gdraw &g, const QRectF &r, int pattern, const QColor &c, double radius,
                 int w = 130, int h = 80)
{
    return painted(w, h, [&](QPainter &p) { g.drawRectInt(r, char(pattern), c, radius, p); });
}

} // namespace

// --- set-up

struct InitCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    double step;     // design value at 352
    double shade;
    double bevel;
};

class GdrawInitTest : public gdrawtest::GdrawTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(GdrawInitTest, ShadeAndBevelFromTheDesign)
{
    const InitCase &c = GetParam();
    setDesignStep(c.step);
    EXPECT_DOUBLE_EQ(gdraw->getShade(), c.shade);
    EXPECT_DOUBLE_EQ(gdraw->getBevel(), c.bevel);
}

// The long numbers are 0.3f, 0.03f and 0.15f widened to double; EXPECT_DOUBLE_EQ allows only a few
// units in the last place, so a plain 0.3 would fail. Step 0.01 has its shade raised to 0.03f but
// its bevel replaced by 0.15f, while step 0.5 is capped for the shade and kept for the bevel.
const InitCase initCases[] = {
    {"builtInDefault", 0.1, 0.1, 0.1},
    {"shadeCappedInSinglePrecision", 0.5, 0.30000001192092896, 0.5},
    {"shadeFloorInSinglePrecision", 0.01, 0.029999999329447746, 0.15000000596046448},
    {"bevelKeptFrom005", 0.05, 0.05, 0.05},
    {"zeroGivesUsualBevel", 0, 0.029999999329447746, 0.15000000596046448},
};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawInitTest, ::testing::ValuesIn(initCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GdrawTest, InitTakesScreenAndIndicatorAndFollowsANewConv)
{
    EXPECT_DOUBLE_EQ(gdraw->getMmPerPixH(), 0.25);
    EXPECT_DOUBLE_EQ(gdraw->getMmPerPixV(), 0.25);
    EXPECT_DOUBLE_EQ(gdraw->getThinLine(), 3.0);   // 0.75 mm
    EXPECT_DOUBLE_EQ(gdraw->getScrollIndicatorWidth(), 9.0);

    // This converter dies with the test body while gdraw belongs to the fixture, so the fixture's
    // own is put back at the end. The thin line of 0.75 mm becomes 0.75 / 0.5 = 1.5 pixels, not
    // rounded.
    const Conv coarse(screen(0.5));
    gdraw->setConv(&coarse);
    gdraw->init();
    EXPECT_DOUBLE_EQ(gdraw->getMmPerPixH(), 0.5);
    EXPECT_DOUBLE_EQ(gdraw->getThinLine(), 1.5);
    gdraw->setConv(conv.get());
}

TEST_F(GdrawTest, WithoutDesignModelTheLimitsHold)
{
    // The fixture built gdraw with the model in place, so init has to run again. The limits are
    // the same as for a step of 0 in the table above.
    bd.moddes = nullptr;
    gdraw->init();
    EXPECT_DOUBLE_EQ(gdraw->getShade(), double(0.03f));
    EXPECT_DOUBLE_EQ(gdraw->getBevel(), double(0.15f));
    EXPECT_DOUBLE_EQ(gdraw->getScrollIndicatorWidth(), 0);
}

// --- pattern 0 and the painter

TEST_F(GdrawTest, PatternZeroPaintsNothingAndLeavesThePainter)
{
    bool keeps = false;
    const QImage img = paintedKeeping(60, 40, [&](QPainter &p) {
        EXPECT_TRUE(gdraw->drawRectInt(QRectF(5, 5, 50, 30), 0, blue, 4, p).isEmpty());
    }, keeps);
    EXPECT_TRUE(keeps);
    EXPECT_EQ(img, blank(60, 40));
}

class GdrawPatternStateTest : public gdrawtest::GdrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(GdrawPatternStateTest, EveryPatternLeavesThePainterAsItWas)
{
    bool keeps = false;
    // Unknown patterns (50, 117, -3) are in the list as well, so the error path has to restore the
    // painter too. The comparison with a blank image shows that something was painted; otherwise
    // an untouched painter would prove nothing.
    const QImage img = paintedKeeping(130, 80, [&](QPainter &p) {
        gdraw->drawRectInt(QRectF(10, 20, 100, 40), char(GetParam()), blue, 5, p);
    }, keeps);
    EXPECT_TRUE(keeps) << "pattern " << GetParam();
    EXPECT_NE(img, blank(130, 80));
}

INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawPatternStateTest,
                         ::testing::Values(1, 50, 101, 104, 106, 107, 108, 109, 110, 111, 112, 113,
                                           114, 115, 116, 117, -3));

// --- radius and shades

TEST_F(GdrawTest, RadiusAboveHalfTheHeightBecomesHalfLessOne)
{
    const QRectF r(0, 0, 100, 40);
    // The shorter side counts: 40 / 2 - 1 = 19, whichever way the rectangle lies. Negative radii
    // become 0 and 12 passes unchanged.
    EXPECT_DOUBLE_EQ(GdrawGeom::clampRadius(r, 30), 19);
    EXPECT_DOUBLE_EQ(GdrawGeom::clampRadius(QRectF(0, 0, 40, 100), 30), 19);   // by the width
    EXPECT_DOUBLE_EQ(GdrawGeom::clampRadius(r, -4), 0);
    EXPECT_DOUBLE_EQ(GdrawGeom::clampRadius(r, 12), 12);

    const QImage clamped = rectImage(*gdraw, r, 1, blue, 30, 100, 40);
    EXPECT_EQ(clamped, rectImage(*gdraw, r, 1, blue, 19, 100, 40));
    EXPECT_EQ(clamped, rectImage(*gdraw, r, 1, blue, 1000, 100, 40));
    // A radius of 17 must look different, or the equalities above would also hold if the radius
    // had no effect.
    EXPECT_NE(clamped, rectImage(*gdraw, r, 1, blue, 17, 100, 40));
    EXPECT_EQ(at(clamped, 0, 0), QColor(Qt::white));   // rounded corner
    EXPECT_EQ(at(clamped, 50, 20), blue);
}

TEST_F(GdrawTest, LightnessNearOneIsPulledInBeforeShading)
{
    QColor light;
    QColor dark;
    // With step 0.1 the lightness 0.95 would overshoot 1, so it is first moved to 0.9: light is
    // 1.0 and dark 0.8. Both shades thus stay two steps apart. At the dark end 0.05 moves up to
    // 0.13, giving 0.03 and 0.23.
    GdrawGeom::shades(QColor::fromHslF(0.6, 0.5, 0.95), 0.1, light, dark);
    EXPECT_NEAR(light.lightnessF(), 1.0, 1e-3);
    EXPECT_NEAR(dark.lightnessF(), 0.8, 1e-3);

    GdrawGeom::shades(QColor::fromHslF(0.6, 0.5, 0.05), 0.1, light, dark);
    EXPECT_NEAR(dark.lightnessF(), double(0.03f), 1e-3);
    EXPECT_NEAR(light.lightnessF(), double(0.03f) + 0.2, 1e-3);
}

TEST_F(GdrawTest, GradientPatternsRunFromLightToDark)
{
    QColor light;
    QColor dark;
    // The step has to equal the design value the fixture sets, 0.1, for these shades to be the
    // ones gdraw paints with.
    GdrawGeom::shades(blue, 0.1, light, dark);
    const QRectF r(0, 0, 100, 100);
    struct {
        int pattern;
        QPoint lightEnd;
        QPoint darkEnd;
    } cases[] = {{101, {50, 0}, {50, 99}}, {102, {50, 99}, {50, 0}}, {103, {99, 50}, {0, 50}},
                 {104, {0, 50}, {99, 50}}, {105, {0, 0}, {99, 99}}, {106, {99, 99}, {0, 0}}};
    for (const auto &c : cases) {
        // The rectangle fills the image, so the end pixels are 0 and 99. The shades lie 0.2 apart
        // over 100 pixels, about 0.002 a pixel, which the tolerance of 0.02 covers with room for
        // colour rounding.
        const QImage img = rectImage(*gdraw, r, c.pattern, blue, 0, 100, 100);
        const QColor l = at(img, c.lightEnd.x(), c.lightEnd.y());
        const QColor d = at(img, c.darkEnd.x(), c.darkEnd.y());
        EXPECT_NEAR(l.lightnessF(), light.lightnessF(), 0.02) << c.pattern;
        EXPECT_NEAR(d.lightnessF(), dark.lightnessF(), 0.02) << c.pattern;
    }
}

// --- unknown patterns

struct BadPatternCase {
    const char *name;
    int pattern;
    const char *logged;
};

class GdrawBadPatternTest : public gdrawtest::GdrawTest,
                            public ::testing::WithParamInterface<BadPatternCase> {};

TEST_P(GdrawBadPatternTest, IsLoggedAndPaintedSolid)
{
    const QRectF r(10, 20, 100, 40);
    QString result;
    const QImage img = painted(130, 80, [&](QPainter &p) {
        result = gdraw->drawRectInt(r, char(GetParam().pattern), blue, 30, p);
    });
    // Both calls ask for radius 30, which the height of 40 cuts to 19; the message below therefore
    // reports the radius after clamping, not the one passed in.
    EXPECT_EQ(img, rectImage(*gdraw, r, 1, blue, 30));
    const QString line = QStringLiteral("(171)Invalid pattern rectangle:")
        + QLatin1String(GetParam().logged) + QStringLiteral(" xl:10 yo:20 dx:100 dy:40 erad:19");
    EXPECT_EQ(result, line);
    const QStringList lines = logLines();
    // Stops the test here, because last() must not be called on an empty list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QLatin1Char('F'))) << lines.last().toStdString();
    // The message starts at column 21 of a log line; the text returned to the caller is the same
    // without that prefix.
    EXPECT_EQ(lines.last().mid(21), line);
}

// The values sit at the edges of the known numbers: 2 just above 1, 100 just below 101 and 117
// just above 116, with one in the gap and one negative.
const BadPatternCase badPatterns[] = {
    {"fifty", 50, "Muster:50"},
    {"two", 2, "Muster:2"},
    {"hundred", 100, "Muster:100"},
    {"beyondGloss", 117, "Muster:117"},
    {"negative", -3, "Muster:-3"},
};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawBadPatternTest, ::testing::ValuesIn(badPatterns),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GdrawTest, KnownPatternsLogNothing)
{
    // Compared with a count taken beforehand, so lines logged during set-up do not matter.
    const int before = logLines().size();
    painted(130, 80, [&](QPainter &p) {
        for (int pat : {1, 101, 107, 108, 109, 113, 116})
            EXPECT_TRUE(gdraw->drawRectInt(QRectF(10, 20, 100, 40), char(pat), blue, 5, p).isEmpty());
    });
    EXPECT_EQ(logLines().size(), before);
}

// --- bevels

TEST_F(GdrawTest, BevelBandAndFlatCentre)
{
    const QRectF r(10, 20, 100, 40);
    // The band is the larger of radius and bevel share of the height: 0.15 * 40 = 6 beats 5, but
    // not 9. The centre starts at 10 + 6 = 16 and is 100 - 12 + 1 = 89 wide, one pixel more than
    // the plain difference.
    EXPECT_DOUBLE_EQ(GdrawGeom::bevelWidth(r, 5, 0.15), 6);
    EXPECT_EQ(GdrawGeom::bevelCentre(r, 6), QRect(16, 26, 89, 29));
    EXPECT_DOUBLE_EQ(GdrawGeom::bevelWidth(r, 9, 0.15), 9);   // the radius when larger
    EXPECT_DOUBLE_EQ(GdrawGeom::bevelWidth(r, 0, 0), 40 * double(0.15f));

    setDesignStep(0.15);
    QColor light;
    QColor dark;
    GdrawGeom::shades(blue, 0.15, light, dark);
    for (int pattern : {107, 108}) {
        const QImage img = rectImage(*gdraw, r, pattern, blue, 5);
        // Passing through rgba() reduces the shade to 8-bit RGB, the form a pixel is read back in;
        // a QColor still held as HSL would not compare equal.
        const QColor centre((pattern == 107 ? dark : light).rgba());
        const QColor outer = pattern == 107 ? light : dark;
        // the centre is flat, exactly the centre shade, to its last pixel
        for (int y = 26; y < 26 + 29; ++y)
            for (int x = 16; x < 16 + 89; ++x)
                ASSERT_EQ(at(img, x, y), centre) << pattern << " at " << x << "," << y;
        // just outside it the bands are still shading
        for (const QPoint &q : {QPoint(15, 40), QPoint(105, 40), QPoint(60, 25), QPoint(60, 55)})
            EXPECT_NE(at(img, q.x(), q.y()), centre) << pattern << " at " << q.x() << "," << q.y();
        // the outer edge is near the outer shade
        EXPECT_NEAR(at(img, 60, 20).lightnessF(), outer.lightnessF(), 0.06) << pattern;
        // The shades differ by 0.3 over a band of 6 pixels, about 0.05 a pixel, hence the wider
        // tolerance.
        EXPECT_NEAR(at(img, 10, 40).lightnessF(), outer.lightnessF(), 0.06) << pattern;
    }
}

// --- gloss

TEST_F(GdrawTest, DarkPaletteMakesGlossPlainVerticalGradients)
{
    const QRectF r(10, 20, 100, 40);
    const QImage down = rectImage(*gdraw, r, 101, blue, 6);
    const QImage up = rectImage(*gdraw, r, 102, blue, 6);
    for (int pattern = 109; pattern <= 116; ++pattern) {
        // Switched without calling init, so the flag has to take effect at the next drawing call.
        bd.darkMode = false;
        const QImage glossy = rectImage(*gdraw, r, pattern, blue, 6);
        bd.darkMode = true;
        const QImage plain = rectImage(*gdraw, r, pattern, blue, 6);
        EXPECT_EQ(plain, pattern % 2 ? down : up) << pattern;
        EXPECT_NE(glossy, plain) << pattern;   // on a light palette the highlight shows
    }
    // The fixture's TearDown does not reset this flag, so the test does it itself.
    bd.darkMode = false;
}

TEST_F(GdrawTest, GlossHighlightLightensTheTopOfOddPatternsAndTheBottomOfEvenOnes)
{
    const QRectF r(0, 0, 100, 40);
    const QImage plainDown = rectImage(*gdraw, r, 101, blue, 0, 100, 40);
    const QImage plainUp = rectImage(*gdraw, r, 102, blue, 0, 100, 40);
    // One arched and one bulging pair, each an odd number and the even one after it. Rows 2 and 37
    // mirror each other in a height of 40; the side without highlight must match the plain
    // gradient exactly.
    for (int pattern : {109, 115}) {
        const QImage odd = rectImage(*gdraw, r, pattern, blue, 0, 100, 40);
        const QImage even = rectImage(*gdraw, r, pattern + 1, blue, 0, 100, 40);
        EXPECT_GT(at(odd, 50, 2).lightnessF(), at(plainDown, 50, 2).lightnessF() + 0.1) << pattern;
        EXPECT_EQ(at(odd, 50, 37), at(plainDown, 50, 37)) << pattern;
        EXPECT_GT(at(even, 50, 37).lightnessF(), at(plainUp, 50, 37).lightnessF() + 0.1) << pattern;
        EXPECT_EQ(at(even, 50, 2), at(plainUp, 50, 2)) << pattern;
    }
    // the arch of 109 ends at 0.3 h at the sides; the bulge of 115 reaches 2s = 12 in the middle
    const QImage arch = rectImage(*gdraw, r, 109, blue, 0, 100, 40);
    // 0.3 * 40 = 12, so row 14 at the side already lies below the arch.
    EXPECT_EQ(at(arch, 1, 14), at(plainDown, 1, 14));
    const QImage bulge = rectImage(*gdraw, r, 115, blue, 0, 100, 40);
    EXPECT_NE(at(bulge, 50, 10), at(plainDown, 50, 10));
    EXPECT_EQ(at(bulge, 50, 14), at(plainDown, 50, 14));
}

TEST_F(GdrawTest, RadialGlossIsTheSameWhereverTheRectangleLies)
{
    // Both images are 200 x 200 so that the second rectangle, ending at (180, 180), fits; only the
    // two 60 x 30 cut-outs are compared.
    const QImage near = rectImage(*gdraw, QRectF(0, 0, 60, 30), 113, blue, 0, 200, 200);
    const QImage far = rectImage(*gdraw, QRectF(120, 150, 60, 30), 113, blue, 0, 200, 200);
    EXPECT_EQ(near.copy(0, 0, 60, 30), far.copy(120, 150, 60, 30));
    EXPECT_DOUBLE_EQ(GdrawGeom::glossRadialRadius(QRectF(120, 150, 60, 30)), 15);
}
