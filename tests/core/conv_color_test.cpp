// conv_color_test.cpp: colours between float components, hexadecimal names and
// QColor; text colour on a background; hue and lightness.
#include "core/conv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the colour conversions of Conv: float components to QColor and back, hexadecimal names,
// black or white text for a background, and RGB to hue, lightness and saturation. The first three
// tests use fixed values, while the text colour and hue tests take input and expected result from
// table rows. The tests share no state and can run in any order.
TEST(ConvColor, FloatComponentsToColour)
{
    const QColor c = Conv::float2QColor(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(c.red(), 255);
    // 0.5 * 255 is 127.5, which is rounded up and not cut off.
    EXPECT_EQ(c.green(), 128);
    EXPECT_EQ(c.blue(), 0);
    const float rgb[3] = {0, 0, 1};
    EXPECT_EQ(Conv::float2QColor(rgb, 0.5f).alpha(), 128);
    const float rgba[4] = {0, 1, 0, 0};
    EXPECT_EQ(Conv::float2QColor(rgba), QColor::fromRgbF(0, 1, 0, 0));
}

TEST(ConvColor, ComponentsFromARecordAreHeldToTheRange)
{
    // QColor gives an invalid colour for these; a record must not do that
    const QColor c = Conv::float2QColor(2.0f, -1.0f, NAN, 7.0f);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 0);
    // NaN fails every comparison with a limit, so it needs care of its own; it has to end as 0.
    EXPECT_EQ(c.blue(), 0);
    EXPECT_EQ(c.alpha(), 255);
}

TEST(ConvColor, ColourToFloatsAndNames)
{
    float out[4] = {};
    Conv::qColor2Float(out, QColor(255, 0, 51, 255));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    // 0.5 becomes 128, hexadecimal 80. The alpha of 0.3 leaves no trace in the name.
    EXPECT_EQ(Conv::float2Hexcol(1.0f, 0.5f, 0.0f, 0.3f), QStringLiteral("#ff8000"));
    EXPECT_EQ(Conv::float2Hexcol(0, 0, 0, 1), QStringLiteral("#000000"));

    const float from[4] = {0.1f, 0.2f, 0.3f, 0.9f};
    float to[4] = {9, 9, 9, 9};
    Conv::copyColor(from, to);
    EXPECT_FLOAT_EQ(to[2], 0.3f);
    EXPECT_FLOAT_EQ(to[3], 9);   // three components only
}

struct TextColCase {
    const char *name;
    QColor bg;
    QColor expect;
};

// The two greys enclose the limit: 127/255 is about 0.498 and gets white text, 128/255 is about
// 0.502 and gets black.
const TextColCase textColCases[] = {
    {"whiteBackground", Qt::white, Qt::black},
    {"blackBackground", Qt::black, Qt::white},
    {"yellowIsLight", Qt::yellow, Qt::black},   // 0.2999 + 0.587
    {"blueIsDark", Qt::blue, Qt::white},
    {"greenIsLight", Qt::green, Qt::black},
    {"middleGreyIsDark", QColor(127, 127, 127), Qt::white},
    {"justAboveHalf", QColor(128, 128, 128), Qt::black},
};

class TextCol : public ::testing::TestWithParam<TextColCase> {};

TEST_P(TextCol, ReadableOnItsBackground)
{
    EXPECT_EQ(Conv::txtColFromBgCol(GetParam().bg), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Conv, TextCol, ::testing::ValuesIn(textColCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct HlsCase {
    const char *name;
    double r, g, b;
    double h, l, s;
};

// For red 1, green 0, blue 0.5 the hue is 60 * (0 - 0.5) / 1 = -30, which wraps to 330. Above
// lightness 0.5 the saturation divides by 2 - max - min: 0.5 / (2 - 1.5) = 1. In darkPink it
// divides by max + min: 0.25 / 0.75 = 1/3.
const HlsCase hlsCases[] = {
    {"red", 1, 0, 0, 0, 0.5, 1},
    {"green", 0, 1, 0, 120, 0.5, 1},
    {"blue", 0, 0, 1, 240, 0.5, 1},
    {"greyHasNoHue", 0.4, 0.4, 0.4, 0, 0.4, 0},
    {"redMaxBlueOverGreenWraps", 1, 0, 0.5, 330, 0.5, 1},
    {"lightUsesUpperFormula", 1, 1, 0.5, 60, 0.75, 1},
    {"darkPink", 0.5, 0.25, 0.375, 330, 0.375, 1.0 / 3},
};

class Hls : public ::testing::TestWithParam<HlsCase> {};

TEST_P(Hls, HueLightnessSaturation)
{
    const HlsCase &c = GetParam();
    // Starts outside the valid results, so an output left unwritten shows up even for grey, where
    // hue and saturation must be 0.
    double h = -1, l = -1, s = -1;
    Conv::rgb2hls(c.r, c.g, c.b, h, l, s);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_NEAR(l, c.l, 1e-9);
    EXPECT_NEAR(s, c.s, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Conv, Hls, ::testing::ValuesIn(hlsCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
