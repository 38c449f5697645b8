// gdraw_frame_test.cpp: the ten frame styles of the drawing object on painted pixels.
#include "gdraw_fixture.h"

#include "program/gdrawgeom.h"

using namespace gdrawtest;

namespace {

const QColor first(20, 20, 20);
const QColor second(220, 40, 40);

QImage frameImage(const Gdraw &g, const QRectF &r, double width, int style, double radius,
                  const QColor &bg = Qt::white)
{
    return painted(
        80, 60,
        [&](QPainter &p) { g.drawRahm(r, width, char(style), first, second, radius, p); }, bg);
}

bool isWhite(const QImage &img, int x, int y)
{
    return at(img, x, y) == QColor(Qt::white);
}

const QRectF box(10, 10, 60, 40);

} // namespace

class GdrawFrameStateTest : public gdrawtest::GdrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(GdrawFrameStateTest, EveryStyleLeavesThePainterAsItWas)
{
    bool keeps = false;
    paintedKeeping(80, 60, [&](QPainter &p) {
        EXPECT_TRUE(gdraw->drawRahm(box, 3, char(GetParam()), first, second, 0, p).isEmpty());
    }, keeps);
    EXPECT_TRUE(keeps) << "style " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawFrameStateTest, ::testing::Range(-1, 13));

TEST_F(GdrawTest, StylesOutsideOneToTenDrawNothing)
{
    for (int style : {0, 11, 12, -1, 127})
        EXPECT_EQ(frameImage(*gdraw, box, 3, style, 4), blank(80, 60)) << style;
}

TEST_F(GdrawTest, RingStylesReplaceWhatLiesBelowAlphaIncluded)
{
    const QColor seeThrough(0, 0, 255, 100);
    const QImage img = painted(
        80, 60,
        [&](QPainter &p) { gdraw->drawRahm(box, 3, 1, first, seeThrough, 0, p); }, Qt::red);
    EXPECT_EQ(img.pixel(30, 11), seeThrough.rgba());   // in the ring: not blended with red
    EXPECT_EQ(at(img, 40, 30), QColor(Qt::red));        // inside untouched
    const QImage two = frameImage(*gdraw, box, 3, 2, 0);
    EXPECT_EQ(at(two, 30, 11), first);
    EXPECT_EQ(at(two, 11, 30), first);
    EXPECT_TRUE(isWhite(two, 40, 30));
}

TEST_F(GdrawTest, TwoColourStylesShadeTopLeftAndBottomRight)
{
    const QImage three = frameImage(*gdraw, box, 3, 3, 0);
    const QImage four = frameImage(*gdraw, box, 3, 4, 0);
    EXPECT_EQ(at(three, 40, 11), second);   // top
    EXPECT_EQ(at(three, 11, 30), second);   // left
    EXPECT_EQ(at(three, 40, 48), first);    // bottom
    EXPECT_EQ(at(three, 68, 30), first);    // right
    EXPECT_EQ(at(four, 40, 11), first);
    EXPECT_EQ(at(four, 68, 30), second);
    EXPECT_TRUE(isWhite(three, 40, 30));
}

TEST_F(GdrawTest, GradientFrameRingsCountTwiceTheWidthRoundedUp)
{
    EXPECT_EQ(GdrawGeom::gradientRings(box, 2.6, 0).size(), 6);
    EXPECT_EQ(GdrawGeom::gradientRings(box, 4, 0).size(), 8);
    EXPECT_EQ(GdrawGeom::gradientRings(box, 0, 0).size(), 0);

    // six rings reach 2.5 pixels in, eight 3.5: the third and the fourth column
    const QImage narrow = frameImage(*gdraw, box, 2.6, 5, 0);
    EXPECT_FALSE(isWhite(narrow, 12, 30));
    EXPECT_TRUE(isWhite(narrow, 13, 30));
    const QImage wide = frameImage(*gdraw, box, 4, 5, 0);
    EXPECT_FALSE(isWhite(wide, 13, 30));
    EXPECT_TRUE(isWhite(wide, 14, 30));
}

TEST_F(GdrawTest, GradientFrameRunsFromTheOuterToTheInnerColour)
{
    // 5 starts outside with the second colour, 6 with the first
    const QImage five = frameImage(*gdraw, box, 4, 5, 0);
    const QImage six = frameImage(*gdraw, box, 4, 6, 0);
    auto redness = [](const QColor &c) { return c.red() - c.green(); };
    EXPECT_GT(redness(at(five, 10, 30)), redness(at(five, 12, 30)));
    EXPECT_LT(redness(at(six, 10, 30)), redness(at(six, 12, 30)));
    EXPECT_EQ(at(five, 11, 30).alpha(), 255);
}

TEST_F(GdrawTest, LineFrameWithRadiusHasNoShadow)
{
    const QImage square = frameImage(*gdraw, box, 4, 7, 0);
    const QImage rounded = frameImage(*gdraw, box, 4, 7, 5);
    // the shadow lies in the right and bottom band, outside the line at 3.5 pixels in
    EXPECT_FALSE(isWhite(square, 69, 30));
    EXPECT_FALSE(isWhite(square, 40, 49));
    EXPECT_TRUE(isWhite(rounded, 69, 30));
    EXPECT_TRUE(isWhite(rounded, 40, 49));
    // the line itself is there in both
    EXPECT_FALSE(isWhite(square, 13, 30));
    EXPECT_FALSE(isWhite(rounded, 13, 30));
    // the shadow fades from its inner side (0.55 black) to the outer edge (0.05)
    EXPECT_LT(at(square, 67, 30).lightness(), at(square, 69, 30).lightness());
}

TEST_F(GdrawTest, FadingSideBarsAreClearAtTheEndsAndStrongInTheMiddle)
{
    for (int style : {8, 9}) {
        const QImage img = frameImage(*gdraw, box, 3, style, 0);
        const QColor c = style == 8 ? first : second;
        const QColor mid = at(img, 11, 30);
        // 0.6 of the colour over white
        EXPECT_NEAR(mid.red(), 255 + (c.red() - 255) * 0.6, 3) << style;
        EXPECT_NEAR(mid.green(), 255 + (c.green() - 255) * 0.6, 3) << style;
        EXPECT_TRUE(isWhite(img, 40, 10)) << style;   // top band: no colour yet
        EXPECT_TRUE(isWhite(img, 40, 30)) << style;   // inside
    }
}

TEST_F(GdrawTest, SoftEdgeIsAtLeastThreePixelsWide)
{
    const QImage two = frameImage(*gdraw, box, 2, 10, 0);
    EXPECT_EQ(two, frameImage(*gdraw, box, 3, 10, 0));
    for (int y = 10; y < 13; ++y)
        EXPECT_FALSE(isWhite(two, 40, y)) << y;
    EXPECT_TRUE(isWhite(two, 40, 13));
    EXPECT_FALSE(isWhite(two, 12, 30));
    EXPECT_TRUE(isWhite(two, 13, 30));
    EXPECT_FALSE(isWhite(two, 40, 47));   // bottom band
    EXPECT_TRUE(isWhite(two, 40, 46));
    // stronger inside than at the outer edge
    EXPECT_LT(at(two, 40, 12).lightness(), at(two, 40, 10).lightness());
    // wider frames keep their width
    const QImage five = frameImage(*gdraw, box, 5, 10, 0);
    EXPECT_FALSE(isWhite(five, 40, 14));
    EXPECT_TRUE(isWhite(five, 40, 15));
}
