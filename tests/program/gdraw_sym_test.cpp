// gdraw_sym_test.cpp: symbols, the monogram, scroll indicators, scroll arrows and
// splitter grips of the drawing object on painted pixels.
#include "gdraw_fixture.h"

#include "net/records/kcgclasses.h"
#include "program/gdrawgeom.h"

using namespace gdrawtest;

namespace {

// Line and fill differ strongly from each other and from white, so a single pixel read tells which
// of the two was painted there.
const QColor lineCol(10, 10, 120);
const QColor fillCol(240, 160, 0);

// Paints one symbol into a fresh image. Codes and modes arrive as int and are narrowed to char for
// drawSymInt, so negative numbers can be passed too. The rotation is in degrees. The returned text
// is handed out only when result is given.
QImage symImage(const Gdraw &g, const QRectF &r, int code, int mode, double rotation = 0,
                int w = 100, int h = 100, QString *result = nullptr)
{
    return painted(w, h, [&](QPainter &p) {
        // The mode goes before the code in this call, the reverse of the order in symImage's own
        // parameters. Both are char, so swapping them would compile without a complaint.
        const QString s = g.drawSymInt(r.x(), r.y(), r.width(), r.height(), rotation, lineCol,
                                       fillCol, char(mode), char(code), p);
        if (result)
            *result = s;
    });
}

bool isWhite(const QImage &img, int x, int y)
{
    // The comparison is exact: a pixel that antialiasing tints only slightly already counts as
    // painted.
    return at(img, x, y) == QColor(Qt::white);
}

// True when every pixel outside r is white.
bool onlyInside(const QImage &img, const QRect &r)
{
    // QRect::contains() includes the border pixels, so QRect(20, 20, 60, 60) allows columns and
    // rows 20 to 79 and the first painted pixel at 80 or at 19 fails.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!r.contains(x, y) && !isWhite(img, x, y))
                return false;
    return true;
}

} // namespace

// --- units

struct UnitCase {
    // Becomes the suffix of the test's name, so it has to be unique within the table and may hold
    // only letters, digits and underscores.
    const char *name;
    double w, h;
    int mode;
    // Expected unit and line width. Both follow min(w, h): the figures in the table fit 3/8 and
    // 1/20 of it, rounded, and not below 1 when a line is drawn.
    double a, lw;
};

class GdrawUnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(GdrawUnitTest, UnitAndLineWidthFollowTheSmallerSide)
{
    const UnitCase &c = GetParam();
    // The origin 3, 4 is neither zero nor the same in both directions, so a centre that forgets
    // the origin or swaps x and y shows up: 100 x 60 must give 53, 34.
    const GdrawGeom::SymUnits u = GdrawGeom::symUnits(3, 4, c.w, c.h, c.mode);
    EXPECT_DOUBLE_EQ(u.a, c.a);
    EXPECT_DOUBLE_EQ(u.lw, c.lw);
    EXPECT_DOUBLE_EQ(u.cx, 3 + c.w / 2);
    EXPECT_DOUBLE_EQ(u.cy, 4 + c.h / 2);
}

// For 100 x 60 the smaller side 60 gives 22.5, rounded to 23, and a line of 3. Mode 1 fills
// without a line, so the same size has lw 0 there. For 1 x 1 both values would round to 0 and are
// held at 1.
const UnitCase unitCases[] = {
    {"wide100x60", 100, 60, 3, 23, 3},
    {"small10x10", 10, 10, 2, 4, 1},
    {"fillOnlyHasNoLine", 100, 60, 1, 23, 0},
    {"tinyUnitIsOne", 1, 1, 2, 1, 1},
    {"halfRoundsAway", 4, 40, 2, 2, 1},   // 1.5 -> 2, 0.2 -> at least 1
};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawUnitTest, ::testing::ValuesIn(unitCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GdrawTest, UnitAndLineWidthShowInThePixels)
{
    // code 2 is a bar 0.5 a wide and 2 a high: a = 23 in 100 x 60 gives y 7 .. 53
    const QImage filled = symImage(*gdraw, QRectF(0, 0, 100, 60), 2, 1, 0, 100, 60);
    // The bar spans 30 - 23 to 30 + 23. Row 7 is therefore the first filled one and row 52 the
    // last, since row 53 begins exactly at the lower edge.
    EXPECT_EQ(at(filled, 50, 7), fillCol);
    EXPECT_TRUE(isWhite(filled, 50, 6));
    EXPECT_EQ(at(filled, 50, 52), fillCol);
    EXPECT_TRUE(isWhite(filled, 50, 53));
    // outlined with lw 3 the line reaches 1.5 pixels beyond the edge at 7
    const QImage outlined = symImage(*gdraw, QRectF(0, 0, 100, 60), 2, 2, 0, 100, 60);
    EXPECT_EQ(at(outlined, 50, 6), lineCol);
    EXPECT_FALSE(isWhite(outlined, 50, 5));
    EXPECT_TRUE(isWhite(outlined, 50, 4));
    EXPECT_TRUE(isWhite(outlined, 50, 30));   // outline only
}

TEST_F(GdrawTest, SquareOn100IsFiftyWide)
{
    const QImage img = symImage(*gdraw, QRectF(0, 0, 100, 100), 3, 1);
    // The square runs from 25 to 75, which makes 25 and 74 the outermost filled pixels. Checking
    // the neighbours on all four sides also proves that it is centred.
    EXPECT_EQ(at(img, 25, 25), fillCol);
    EXPECT_EQ(at(img, 74, 74), fillCol);
    EXPECT_TRUE(isWhite(img, 24, 50));
    EXPECT_TRUE(isWhite(img, 75, 50));
    EXPECT_TRUE(isWhite(img, 50, 24));
    EXPECT_TRUE(isWhite(img, 50, 75));
}

// --- codes and modes

struct BadCodeCase {
    const char *name;
    int code;
};

class GdrawBadCodeTest : public gdrawtest::GdrawTest,
                         public ::testing::WithParamInterface<BadCodeCase> {};

// A rotation of 30 is passed on purpose: a call that turned the painter before it rejected the
// code would have to restore it. The text ends at the colon, because the code and the window
// number are added only by drawSym() for a record.
TEST_P(GdrawBadCodeTest, ReturnsText129AndDrawsNothing)
{
    bool keeps = false;
    QString result;
    const QImage img = paintedKeeping(100, 100, [&](QPainter &p) {
        result = gdraw->drawSymInt(0, 0, 100, 100, 30, lineCol, fillCol, 3,
                                   char(GetParam().code), p);
    }, keeps);
    EXPECT_EQ(result, QStringLiteral("(129)drawSym unknown symbol number:"));
    EXPECT_TRUE(keeps);
    EXPECT_EQ(img, blank(100, 100));
}

// 0 and 35 are the direct neighbours of the valid range 1 to 34, and 127 is the largest signed
// char. Where char is unsigned, -7 arrives as 249, which is outside the range as well.
const BadCodeCase badCodes[] = {{"zero", 0}, {"thirtyFive", 35}, {"negative", -7}, {"big", 127}};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawBadCodeTest, ::testing::ValuesIn(badCodes),
                         [](const auto &c) { return std::string(c.param.name); });

class GdrawCodeTest : public gdrawtest::GdrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(GdrawCodeTest, ModeZeroDrawsOnlyTheMonogram)
{
    const int code = GetParam();
    // Starts with a text, so that an empty string afterwards proves that the call itself returned
    // it.
    QString result = QStringLiteral("unset");
    const QImage img = symImage(*gdraw, QRectF(10, 10, 80, 80), code, 0, 0, 100, 100, &result);
    EXPECT_TRUE(result.isEmpty()) << code;
    // Codes 21 and 22 are the monogram, which does not look at the mode and so appears even with
    // mode 0. Other codes need mode 1 for the fill, 2 for the outline or 3 for both.
    if (code == 21 || code == 22)
        EXPECT_NE(img, blank(100, 100)) << code;
    else
        EXPECT_EQ(img, blank(100, 100)) << code;
}

TEST_P(GdrawCodeTest, FillAndOutlineBothDrawAndThePainterStays)
{
    const int code = GetParam();
    bool keeps = false;
    const QImage img = paintedKeeping(100, 100, [&](QPainter &p) {
        EXPECT_TRUE(gdraw->drawSymInt(10, 10, 80, 80, 0, lineCol, fillCol, 3, char(code), p).isEmpty());
    }, keeps, true);
    EXPECT_TRUE(keeps) << code;
    EXPECT_NE(img, blank(100, 100)) << code;
    // The monogram looks the same in every mode, so the comparison of fill and outline below would
    // fail for these two codes.
    if (code == 21 || code == 22)
        return;
    const QImage fillOnly = symImage(*gdraw, QRectF(10, 10, 80, 80), code, 1);
    const QImage lineOnly = symImage(*gdraw, QRectF(10, 10, 80, 80), code, 2);
    EXPECT_NE(fillOnly, blank(100, 100)) << code;
    EXPECT_NE(lineOnly, blank(100, 100)) << code;
    // Guards against a mode that is accepted but treated like the other one: both images could be
    // non-empty and still identical.
    EXPECT_NE(fillOnly, lineOnly) << code;
}

// The end of Range() is exclusive, so this runs codes 1 to 34.
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawCodeTest, ::testing::Range(1, 35));

TEST_F(GdrawTest, RotationTurnsAboutTheCentre)
{
    // code 1 points up; turned by 180 degrees it is code 1 upside down
    const QImage up = symImage(*gdraw, QRectF(0, 0, 100, 100), 1, 1);
    const QImage down = symImage(*gdraw, QRectF(0, 0, 100, 100), 1, 1, 180);
    // For 100 x 100 the unit is 37.5 rounded to 38, hence the apex at 50 - 19 = 31. Turned about
    // the centre it lies at 69, so row 60 is filled and row 70 is white.
    EXPECT_EQ(at(up, 50, 40), fillCol);       // apex at cy - 0.5 a = 31
    EXPECT_TRUE(isWhite(up, 50, 29));
    EXPECT_EQ(at(down, 50, 60), fillCol);
    EXPECT_TRUE(isWhite(down, 50, 70));
}

class GdrawPointedTest : public gdrawtest::GdrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(GdrawPointedTest, OutlinedStarsAndArrowheadStayInsideTheRectangle)
{
    const int code = GetParam();
    const QRect r(20, 20, 60, 60);
    // Besides the upright and the quarter turn, 17 degrees brings the points to slanted positions,
    // where a symbol sized only for the upright case could leave the rectangle.
    for (double rotation : {0.0, 17.0, 90.0}) {
        const QImage img = symImage(*gdraw, r, code, 3, rotation);
        EXPECT_TRUE(onlyInside(img, r)) << code << " turned " << rotation;
    }
    // and they use the room: the first point lies straight below the centre, near the edge
    const QImage img = symImage(*gdraw, r, code, 3);
    // The last row of the rectangle is 79, so a painted pixel in row 78 leaves at most a gap of
    // one row. Without this check a much too small symbol would pass the test above.
    EXPECT_FALSE(isWhite(img, 50, 78)) << code;
}

// Runs codes 28 to 33, as the end is exclusive.
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawPointedTest, ::testing::Range(28, 34));

// --- symbol records

namespace {

// A symbol record at 5 mm, 25 mm square: (20, 20, 100, 100) pixels at 0.25 mm per pixel.
std::unique_ptr<KcgsymClass> symbolRecord(int code, float opacity)
{
    auto rec = std::make_unique<KcgsymClass>();
    KcgsymClass &s = *rec;
    s.code = quint8(code);
    s.mode = 3;
    s.opacity = opacity;
    s.rotation = 30;
    s.lineColor = lineCol;
    s.fillColor = fillCol;
    s.posBlock.x = 5;
    s.posBlock.y = 5;
    s.posBlock.width = 25;
    s.posBlock.height = 25;
    // Appears in the error text of drawSym() and lets the test check that the failing record's
    // window is named.
    s.posBlock.parevnr = 77;
    return rec;
}

} // namespace

TEST_F(GdrawTest, SymbolRecordIsDrawnInMillimetres)
{
    // The record is drawn once through drawSym() and once directly with the converted numbers, 5 /
    // 0.25 = 20 and 25 / 0.25 = 100. Equal images prove position, size, rotation, colours and mode
    // in one comparison.
    const auto rec = symbolRecord(16, 1.0f);
    QString result = QStringLiteral("unset");
    const QImage img = painted(140, 140, [&](QPainter &p) { result = gdraw->drawSym(*rec, p); });
    EXPECT_TRUE(result.isEmpty());
    const QImage direct = painted(140, 140, [&](QPainter &p) {
        gdraw->drawSymInt(20, 20, 100, 100, 30, lineCol, fillCol, 3, 16, p);
    });
    EXPECT_EQ(img, direct);
    EXPECT_EQ(at(img, 70, 52), fillCol);   // opacity 1.0: both colours stay opaque
}

TEST_F(GdrawTest, SymbolRecordOpacityBecomesTheAlphaOfBothColours)
{
    const QImage half = painted(140, 140, [&](QPainter &p) { gdraw->drawSym(*symbolRecord(3, 0.5f), p); });
    // The centre of the rectangle 20 to 120 lies inside the square whatever its rotation, away
    // from the outline. Half of the fill over white gives red 247.5 and blue 127.5, and the
    // tolerance of 2 absorbs the rounding of alpha and blending.
    const QColor c = at(half, 70, 70);   // inside the square, fill only
    EXPECT_NEAR(c.red(), (255 + fillCol.red()) / 2.0, 2);
    EXPECT_NEAR(c.blue(), (255 + fillCol.blue()) / 2.0, 2);
    // 0 is no opacity at all: drawn opaque
    const QImage none = painted(140, 140, [&](QPainter &p) { gdraw->drawSym(*symbolRecord(3, 0), p); });
    EXPECT_EQ(at(none, 70, 70), fillCol);
}

TEST_F(GdrawTest, SymbolRecordErrorsNameCodeAndWindow)
{
    QString result;
    const QImage img = painted(140, 140, [&](QPainter &p) { result = gdraw->drawSym(*symbolRecord(40, 1), p); });
    EXPECT_EQ(result, QStringLiteral("(129)drawSym unknown symbol number:40 parevnr77"));
    EXPECT_EQ(img, blank(140, 140));

    const QImage clipped = painted(140, 140, [&](QPainter &p) {
        // Only the width is zero, which already is enough for the refusal, and the text repeats
        // both sizes as 0x10. The code 16 is valid, so the message can come only from the
        // viewport.
        p.setViewport(0, 0, 0, 10);
        result = gdraw->drawSym(*symbolRecord(16, 1), p);
    });
    EXPECT_EQ(result, QStringLiteral("(128)Viewport of the painter small 0: 0x10"));
    EXPECT_EQ(clipped, blank(140, 140));
}

// --- monogram

TEST_F(GdrawTest, MonogramIgnoresModeColoursAndRotation)
{
    // The colours passed by symImage() are lineCol and fillCol, yet the frame comes out in the
    // monogram's own blue. The comparison further down changes the mode to 0 and the rotation to
    // 90 and must give the identical image.
    const QImage framed = symImage(*gdraw, QRectF(0, 0, 100, 100), 21, 3);
    EXPECT_EQ(at(framed, 2, 2), GdrawGeom::monogramBlue());    // the blue square
    EXPECT_EQ(at(framed, 7, 50), QColor(Qt::white));           // its white inside
    EXPECT_EQ(framed, symImage(*gdraw, QRectF(0, 0, 100, 100), 21, 0, 90));
    // Searches only from 10 to 89, clear of the blue frame, so that a hit must belong to the
    // letters. Both loops stop at the first one.
    bool blueLetters = false;
    for (int y = 10; y < 90 && !blueLetters; ++y)
        for (int x = 10; x < 90 && !blueLetters; ++x)
            blueLetters = at(framed, x, y) == GdrawGeom::monogramBlue();
    EXPECT_TRUE(blueLetters);

    const QImage bare = symImage(*gdraw, QRectF(0, 0, 100, 100), 22, 1);
    EXPECT_TRUE(isWhite(bare, 2, 2));   // no square
    EXPECT_TRUE(onlyInside(bare, QRect(5, 5, 90, 90)));
    // the letters are the same in both
    EXPECT_EQ(bare.copy(10, 10, 80, 80), framed.copy(10, 10, 80, 80));
}

// --- scroll indicators

TEST_F(GdrawTest, ShortHorizontalIndicatorIsTwiceThePenWidth)
{
    // In proportion the thumb would be 100 x 100 / 2000 = 5 long, too short to see, so the minimum
    // of two pen widths applies. The line lies half a pen and half the gap of 3 above the lower
    // edge, at 44.
    const QLineF l = GdrawGeom::scrollBarHLine(50, 100, 2000, 0, 1, 9, 3);
    EXPECT_DOUBLE_EQ(l.length(), 18);
    EXPECT_DOUBLE_EQ(l.y1(), 50 - 4.5 - 1.5);

    const QImage img =
        painted(120, 60, [&](QPainter &p) { gdraw->drawScrollBarH(50, 100, 2000, 0, 1, p); });
    // round caps: the pen reaches 4.5 beyond both ends, to 22.5
    EXPECT_NE(at(img, 21, 44), QColor(Qt::white));
    EXPECT_TRUE(isWhite(img, 24, 44));
    EXPECT_TRUE(isWhite(img, 10, 38));   // 9 pixels high around 44: 39.5 .. 48.5
    EXPECT_NE(at(img, 10, 40), QColor(Qt::white));
    // the model colour 186 at 0.7 over white
    const QColor c = at(img, 10, 44);
    // With a component of 186 this expects 255 - 69 x 0.7 = 206.7.
    EXPECT_NEAR(c.green(), 255 + (markFill().green() - 255) * 0.7, 2);

    // a long thumb: visible^2 / content at offset / content x visible
    const QLineF longer = GdrawGeom::scrollBarHLine(50, 100, 400, 100, 1, 9, 3);
    // With 400 of content the thumb is 100 x 100 / 400 = 25 long, above the minimum, and the
    // offset 100 puts its start at 100 / 400 x 100 = 25.
    EXPECT_DOUBLE_EQ(longer.x1(), 25);
    EXPECT_DOUBLE_EQ(longer.length(), 25);
}

TEST_F(GdrawTest, VerticalIndicatorSubtractsThePenWidth)
{
    const QLineF l = GdrawGeom::scrollBarVLine(80, 100, 10, 2000, 0, 1900, 9, 3);
    // Unlike the horizontal one, this line is shortened by the pen width that the round caps add
    // again, but not below 15.
    EXPECT_DOUBLE_EQ(l.length(), 15);   // max(15, 18 - 9)
    EXPECT_DOUBLE_EQ(l.x1(), 80 - 6);
    EXPECT_DOUBLE_EQ(l.y1(), 10 + 4.5);
    const QLineF bottom = GdrawGeom::scrollBarVLine(80, 100, 10, 2000, 1900, 1900, 9, 3);
    // At the largest offset the thumb has used its whole way of 100 - 18 = 82, added to the top at
    // 10 and half a pen.
    EXPECT_DOUBLE_EQ(bottom.y1(), 82 + 10 + 4.5);

    // The painter is made by hand here, because its render hint and pen are read after the call
    // and have to be asked before end().
    QImage img = blank(100, 130);
    QPainter p(&img);
    gdraw->drawScrollBarV(80, 100, 10, 2000, 0, 1900, p);
    EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));   // left on for the caller
    EXPECT_EQ(p.pen().widthF(), 9);
    p.end();
    EXPECT_NE(at(img, 74, 20), QColor(Qt::white));
    EXPECT_TRUE(isWhite(img, 74, 36));   // 14.5 + 15 + 4.5 = 34
}

struct NoIndicatorCase {
    const char *name;
    // show is used only by the horizontal indicator and maxOffset only by the vertical one, so a
    // case has to switch off both by itself.
    double visible, content, show, maxOffset;
};

class GdrawNoIndicatorTest : public gdrawtest::GdrawTest,
                             public ::testing::WithParamInterface<NoIndicatorCase> {};

TEST_P(GdrawNoIndicatorTest, DrawsNothing)
{
    const NoIndicatorCase &c = GetParam();
    // Both indicators paint into the same image, so one comparison with the blank image covers
    // them together.
    const QImage img = painted(120, 120, [&](QPainter &p) {
        gdraw->drawScrollBarH(100, c.visible, c.content, 0, c.show, p);
        gdraw->drawScrollBarV(100, c.visible, 0, c.content, 0, c.maxOffset, p);
    });
    EXPECT_EQ(img, blank(120, 120));
}

const NoIndicatorCase noIndicator[] = {
    {"nothingVisible", 0, 2000, 1, 100},
    {"hiddenAndNoRange", 100, 2000, 0, 0},
    // no content would divide by zero: nothing to indicate
    {"noContent", 100, 0, 1, 100},
};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawNoIndicatorTest, ::testing::ValuesIn(noIndicator),
                         [](const auto &c) { return std::string(c.param.name); });

// --- scroll arrows

struct ArrowCase {
    const char *name;
    int direction;
    QPoint apexOutside;   // just beyond the apex: background
    QPoint apexInside;    // just inside it: the arrow's fill
};

class GdrawArrowTest : public gdrawtest::GdrawTest,
                       public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GdrawArrowTest, ApexSitsWhereTheChevronPoints)
{
    const ArrowCase &c = GetParam();
    const QColor bg(200, 200, 255);
    const QImage img = painted(30, 30, [&](QPainter &p) {
        // Centre 15, 15 and size 30 make the background fill the whole image, so the corner 0, 29
        // shows the brush.
        gdraw->drawScrollSym(15, 15, 30, 1, c.direction, QBrush(bg), p);
    });
    EXPECT_EQ(at(img, c.apexOutside.x(), c.apexOutside.y()), bg);
    EXPECT_EQ(at(img, c.apexInside.x(), c.apexInside.y()), markFill());
    EXPECT_EQ(at(img, 0, 29), bg);   // background square
}

// size 30: the apex is 6.3944 from the side it points to
const ArrowCase arrows[] = {
    {"up", 3, {15, 4}, {15, 8}},     {"other", 0, {15, 4}, {15, 8}},
    {"down", 4, {15, 25}, {15, 21}}, {"left", 1, {4, 15}, {8, 15}},
    {"right", 2, {25, 15}, {21, 15}},
};
INSTANTIATE_TEST_SUITE_P(Gdraw, GdrawArrowTest, ::testing::ValuesIn(arrows),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GdrawTest, ScrollArrowApexIs6_3944BelowTheTop)
{
    const QPainterPath up = GdrawGeom::scrollSymPath(15, 15, 30, 3);
    EXPECT_NEAR(up.boundingRect().top(), 6.3944, 1e-4);
    // The fractions are cut off and not rounded: 30.9 still gives a square of 30.
    EXPECT_EQ(GdrawGeom::scrollSymBackground(15.7, 15.7, 30.9), QRect(0, 0, 30, 30));
    QImage img = blank(30, 30);
    QPainter p(&img);
    gdraw->drawScrollSym(15, 15, 30, 2, 3, QBrush(Qt::white), p);
    EXPECT_EQ(p.pen().color(), markLine());   // left for the caller
    EXPECT_EQ(p.pen().widthF(), 2);
}

// --- splitter grips

TEST_F(GdrawTest, SplitterGripZigzagsAlongItsSide)
{
    const QPolygonF z = GdrawGeom::splitterSymZigzag(10, 100, 6, 1, 3);
    // Three teeth need 2 x 3 + 1 points. They advance by 54 / 6 = 9 and alternate between x = 16
    // and x = 10.
    ASSERT_EQ(z.size(), 7);
    EXPECT_EQ(z.first(), QPointF(16, 46));   // L = 3 x 6 x 3 = 54
    EXPECT_EQ(z[1], QPointF(10, 55));
    EXPECT_EQ(z.last(), QPointF(16, 100));
    EXPECT_EQ(GdrawGeom::splitterSymBackground(10, 100, 6, 1, 3), QRect(10, 46, 6, 54));
    // Side 4 lays the grip along the other axis: it ends at x = 10, starts at 10 - 54 = -44 and
    // lies above y = 100.
    EXPECT_EQ(GdrawGeom::splitterSymBackground(10, 100, 6, 4, 3), QRect(-44, 94, 54, 6));
    EXPECT_EQ(GdrawGeom::splitterSymZigzag(100, 10, 6, 3, 2).last(), QPointF(100, 16));
    // No teeth leave just the starting point, while an unknown side such as 5 gives no points at
    // all.
    EXPECT_EQ(GdrawGeom::splitterSymZigzag(10, 100, 6, 1, 0).size(), 1);
    EXPECT_TRUE(GdrawGeom::splitterSymZigzag(10, 100, 6, 5, 3).isEmpty());

    const QColor bg(230, 230, 255);
    const QImage img = painted(60, 120, [&](QPainter &p) {
        gdraw->drawSplitterSym(30, 100, 6, 1, 2, 3, QBrush(bg), p);
    });
    // side 2: the grip lies left of x, from y - 54 to y
    EXPECT_EQ(at(img, 25, 55), markFill());   // inside a tooth
    // The grip covers x 24 to 30 and y 46 to 100, so these three points lie just to the right,
    // above and to the left of it.
    EXPECT_TRUE(isWhite(img, 31, 70));
    EXPECT_TRUE(isWhite(img, 26, 44));
    EXPECT_TRUE(isWhite(img, 22, 70));

    const QImage none = painted(60, 120, [&](QPainter &p) {
        gdraw->drawSplitterSym(30, 100, 6, 1, 0, 3, QBrush(bg), p);
    });
    // Side 0 must leave out the background too, not only the zigzag.
    EXPECT_EQ(none, blank(60, 120));
}
