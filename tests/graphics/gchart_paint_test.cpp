// gchart_paint_test.cpp: the chart kinds painted onto images (fixed conversion, fonts
// and colours) and their tool tips over what the paint stored.
#include "chartfixture.h"

#include "net/recordio.h"
#include "net/wire/kcgcmd.h"

#include <QFontMetricsF>
#include <QToolTip>
#include <cmath>

namespace {

using namespace TestRec;
using namespace charttest;
using painttest::at;
using painttest::count;

// Rows count from 0 and the text from 1. The closing word matters to the startsWith() checks:
// without it "Zeile 1" would also match the start of "Zeile 10".
QString longText(int row)
{
    return QStringLiteral("Zeile %1 lang").arg(row + 1);
}

// The chart is given a value and labels all the same, so the missing plot and the empty tool tips
// come from its kind and not from a lack of data.
TEST_F(ChartTest, AnotherKindPaintsFrameBackgroundAndLegendOnlyAndHasNoToolTip)
{
    ChartDef def;
    def.art = 5;
    def.flags = 0x01;
    def.rahmBreite = 1;   // 4 pixels
    def.rahmStyle = 2;
    def.brush = 5;
    def.series = threeSeries();
    Gchart *c = chart(def);
    values(c, 0x02, 0, {{1, 0, 0, 50}});
    labels(c, 0x02, 0, {{QStringLiteral("a"), QStringLiteral("A")}});
    const QImage img = paintChart(c, 300, 120);
    // With a frame 4 pixels wide, column 1 lies inside the frame, while the next probe lies well
    // within it and shows the background.
    EXPECT_EQ(at(img, 1, 60), frame1());
    EXPECT_EQ(at(img, 150, 20), paper());
    EXPECT_EQ(count(img, img.rect(), plot()), 0);   // no plot area

    // the legend row at the bottom: a square of each series, its name, three spaces on
    const QFontMetricsF fm(c->textFont);
    const double top = 120 - c->rahm - c->legendHeight;
    double left = c->space;
    for (int s = 0; s < 3; ++s) {
        // The square has sides of lineA, so half of that in both directions is its centre, away
        // from blended edges.
        const QPointF mid(left + c->lineA / 2, top + c->lineA / 2);
        EXPECT_EQ(at(img, int(mid.x()), int(mid.y())), c->serie[s].farbe) << s;
        left += c->lineA + c->space + fm.horizontalAdvance(c->serie[s].name) + 3 * c->space;
    }
    // Glyph edges are blended with the background, so names are counted with a colour tolerance
    // instead of by exact match.
    EXPECT_GT(painttest::countNear(img, QRect(0, int(top), 300, int(c->lineA)), textA(), 40), 10);   // names

    for (int y = 0; y < 120; y += 5)
        for (int x = 0; x < 300; x += 5)
            ASSERT_TRUE(c->getTooltext(x, y).isEmpty()) << x << "," << y;
}

// Twelve columns of rows 0..11, each from 0 to 10 * (row + 1) on a scale of 0..120,
// in a width where eight fit.
class ChartColumnsTest : public ChartTest {
protected:
    // Row 11 reaches 120, the very end of the scale, and the second value stays at 5 in front of
    // the first. The short label is left empty and the long one filled; the tool tip uses the long
    // one.
    Gchart *twelve()
    {
        ChartDef def;
        def.art = 0;
        def.series = threeSeries();
        def.skal[1] = {0x00, 0, 0, 0, 0, 120};
        Gchart *c = chart(def);
        for (int r = 0; r < 12; ++r) {
            values(c, 0x02, quint8(r), {{1, 0, 0, 10.0 * (r + 1)}, {2, 0, 0, 5}});
            labels(c, 0x02, quint8(r), {{QString(), longText(r)}});
        }
        return c;
    }

    // a width for which (W - PX - space - frame) / row height is 8.5
    static int widthForEight(const Gchart *c)
    {
        // Adds up what lies beside the columns: frame, space, scale and space on the left, space
        // and frame on the right. The half column on top keeps the count at 8 when int() cuts off
        // a fraction of a pixel. It is called before the first paint, so rowHeight and the scale's
        // width have to be set by then.
        const double px = c->rahm + c->space + c->skal2.breite + c->space;
        return int(px + c->space + c->rahm + 8.5 * c->rowHeight);
    }
};

TEST_F(ChartColumnsTest, OnlyTheColumnsThatFitAreDrawnAndStored)
{
    Gchart *c = twelve();
    const int w = widthForEight(c);
    const QImage img = paintChart(c, w, 200);
    EXPECT_EQ(c->fitH, 8);
    EXPECT_EQ(c->fitV, 0);
    const QRectF plotR = c->plotRect;
    // The plot shrinks to whole columns; the spare half column does not become part of it.
    EXPECT_DOUBLE_EQ(plotR.width(), 8 * c->rowHeight);
    const double base = plotR.bottom();
    const double k = plotR.height() / 120;
    for (int i = 0; i < 8; ++i) {
        // Columns are rowHeight apart, and i + 0.5 takes the middle of column i, shifted by
        // halfLine as the painting does.
        const int cx = int(plotR.left() + c->halfLine + (i + 0.5) * c->rowHeight);
        // the bar of series 1 reaches 10 (i + 1) units up, series 2 covers it up to 5
        EXPECT_EQ(at(img, cx, int(base - 10 * (i + 1) * k * 0.75)), red()) << i;
        EXPECT_EQ(at(img, cx, int(base - 2 * k)), green()) << i;
        EXPECT_EQ(at(img, cx, int(base - 10 * (i + 1) * k - 3)), plot()) << i;
    }
    // nothing of a ninth column
    const QRect beyond(int(plotR.right() + c->halfLine + 1), 0, w, 200);
    EXPECT_EQ(count(img, beyond, red()), 0);
}

TEST_F(ChartColumnsTest, TheToolTipNamesTheColumnUnderThePointer)
{
    Gchart *c = twelve();
    paintChart(c, widthForEight(c), 200);
    const QRectF plotR = c->plotRect;
    for (int i = 0; i < 8; ++i) {
        const double x = plotR.left() + (i + 0.5) * c->rowHeight;
        // Half the plot's height stands for 60 on the scale, above the bars of rows 0 to 4, which
        // end at 10 to 50. The tip is found all the same, so the column's whole slot counts and
        // not just its bar.
        const QString tip = c->getTooltext(x, plotR.center().y());
        EXPECT_TRUE(tip.startsWith(longText(i) + QStringLiteral("<br>"))) << i << tip.toStdString();
        // values last to first, named by their series
        EXPECT_TRUE(tip.contains(QStringLiteral("Kosten:") + c->getWtext(5, c->skal2) + QStringLiteral("<br>Umsatz:")))
            << tip.toStdString();
    }
}

// On the right edge the distance from the left is exactly 8 * rowHeight, which by plain division
// would be column 8. The tip has to name row 7, the last one stored. Half a pixel outside the plot
// there is no tip.
TEST_F(ChartColumnsTest, APointOnThePlotsEdgeIsInside)
{
    Gchart *c = twelve();
    EXPECT_TRUE(c->getTooltext(10, 10).isEmpty());   // nothing painted yet
    paintChart(c, widthForEight(c), 200);
    const QRectF r = c->plotRect;
    const QPointF corners[] = {r.topLeft(), QPointF(r.left() + r.width(), r.top()),
                               QPointF(r.left(), r.top() + r.height()),
                               QPointF(r.left() + r.width(), r.top() + r.height())};
    EXPECT_TRUE(c->getTooltext(corners[0].x(), corners[0].y()).startsWith(longText(0)));
    EXPECT_TRUE(c->getTooltext(corners[1].x(), corners[1].y()).startsWith(longText(7)));
    EXPECT_TRUE(c->getTooltext(corners[2].x(), corners[2].y()).startsWith(longText(0)));
    EXPECT_TRUE(c->getTooltext(corners[3].x(), corners[3].y()).startsWith(longText(7)));
    EXPECT_TRUE(c->getTooltext(r.left() - 0.5, r.center().y()).isEmpty());
    EXPECT_TRUE(c->getTooltext(r.center().x(), r.top() + r.height() + 0.5).isEmpty());
}

TEST_F(ChartColumnsTest, NamesUnderTheColumnsReadDownwards)
{
    Gchart *c = twelve();
    {
        // The rows are changed directly, hence the chart's mutex. The block ends before the paint,
        // which may then take the mutex itself, and the change must come first because the paint
        // measures the names.
        QMutexLocker lock(&c->mutex);
        for (int r = 0; r < 12; ++r)
            c->rows[r].texte[0].first = QStringLiteral("WWWW");
    }
    const QImage img = paintChart(c, widthForEight(c), 200);
    // the names' width became the room under the plot
    EXPECT_DOUBLE_EQ(c->skal1.breite, QFontMetricsF(c->textFont).horizontalAdvance(QStringLiteral("WWWW")));
    const QRect under(int(c->plotRect.left()), int(c->plotRect.bottom()) + 2, int(c->plotRect.width()),
                      int(c->skal1.breite));
    EXPECT_GT(painttest::countNear(img, under, textA(), 60), 20);
    // taller than wide: the text runs downwards
    int top = img.height(), bottom = 0, left = img.width(), right = 0;
    // The slot of the first column alone, so that the box measured below encloses one name and not
    // its neighbours.
    const QRect first(int(c->plotRect.left()), under.top(), int(c->rowHeight), under.height());
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x)
            if (painttest::countNear(img, QRect(x, y, 1, 1), textA(), 60)) {
                // The box starts inverted, with top and left at the image's far ends, so the first
                // text pixel sets all four sides and later ones widen it.
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Four letters W written across would be far wider than tall; a height of more than twice the
    // width is possible only if the text is turned.
    EXPECT_GT(bottom - top, 2 * (right - left));
}

// One row of horizontal bars on a scale of 0..100.
class ChartBarsTest : public ChartTest {
protected:
    // One value from 10 to 50. Its leading 2 selects the second series' colour, green, while the
    // tool tip names a value by its place in the row; as the first value it appears there as
    // "Umsatz". For bars the value scale is skal[0], the horizontal one, where columns use
    // skal[1].
    Gchart *bar(quint8 wflags, quint8 scaleFlags = 0)
    {
        ChartDef def;
        def.art = 1;
        def.series = threeSeries();
        def.skal[0] = {scaleFlags, 0, 0, 0, 0, 100};
        Gchart *c = chart(def);
        values(c, 0x02, 0, {{2, wflags, 10, 50}});
        labels(c, 0x02, 0, {{QStringLiteral("kurz"), QStringLiteral("Balken lang")}});
        return c;
    }
};

TEST_F(ChartBarsTest, AValueFromTenToFiftyCoversTheTenthsFromOneToFive)
{
    Gchart *c = bar(0);
    const QImage img = paintChart(c, 300, 100);
    const QRectF p = c->plotRect;
    // Bars are stacked downwards, so the rows that fit are counted in fitV and fitH stays 0, the
    // reverse of the column chart.
    EXPECT_EQ(c->fitV, int((100 - c->fixedHeight) / c->rowHeight));
    EXPECT_EQ(c->fitH, 0);
    // Makes a tenth wider than 10 pixels, so its middle stays clear of the bar's rounded ends.
    ASSERT_GT(p.width(), 100);
    const int y = int(p.top() + c->halfLine + c->rowHeight / 2);
    for (int tenth = 0; tenth < 10; ++tenth) {
        const int x = int(p.left() + (tenth + 0.5) * p.width() / 10);
        // Comparing two truth values checks both directions: tenths 1 to 4 must be green, and
        // tenths 0 and 5 to 9 must not be.
        EXPECT_EQ(at(img, x, y) == green(), tenth >= 1 && tenth <= 4) << tenth;
    }
    QMutexLocker lock(&c->mutex);
    const QRectF stored = c->rows.at(0).rects.at(0);
    // The ends are rounded to whole pixels before halfLine is added. With a plot 200 wide starting
    // at 50, the bar would run from 70 to 150, plus halfLine on both.
    EXPECT_DOUBLE_EQ(stored.left(), std::round(0.1 * p.width() + p.left()) + c->halfLine);
    EXPECT_DOUBLE_EQ(stored.right(), std::round(0.5 * p.width() + p.left()) + c->halfLine);
}

// Bit 1 of the flags stands for the start of the bar and bit 2 for its end. Running through 0 to 3
// also shows that one bit leaves the other end plain.
TEST_F(ChartBarsTest, ValueFlagThreeDrawsAFringeAtEitherEnd)
{
    for (quint8 flags : {quint8(0), quint8(1), quint8(2), quint8(3)}) {
        Gchart *c = bar(flags);
        const QImage img = paintChart(c, 300, 100);
        // From this line on the name hides the helper bar(), so the helper has to be called before
        // the declaration, as above.
        QRectF bar;
        {
            QMutexLocker lock(&c->mutex);
            bar = c->rows.at(0).rects.at(0);
        }
        // Half a row plus one pixel is the width searched on both sides. The strips lie outside
        // the bar, one ending just before its left edge and one starting just after its right
        // edge.
        const int teeth = int(c->rowHeight / 2) + 1;
        const QRect before(int(bar.left()) - teeth, int(bar.top()), teeth, int(bar.height()));
        const QRect after(int(bar.right()) + 1, int(bar.top()), teeth, int(bar.height()));
        EXPECT_EQ(painttest::countNear(img, before, fringeD(), 30) > 3, bool(flags & 1)) << int(flags);
        EXPECT_EQ(painttest::countNear(img, after, fringeD(), 30) > 3, bool(flags & 2)) << int(flags);
    }
}

TEST_F(ChartBarsTest, TheToolTipNamesTheBarUnderThePointer)
{
    Gchart *c = bar(0);
    paintChart(c, 300, 100);
    QRectF bar;
    {
        QMutexLocker lock(&c->mutex);
        bar = c->rows.at(0).rects.at(0);
    }
    const QString onBar = c->getTooltext(bar.center().x(), bar.center().y());
    EXPECT_EQ(onBar, QStringLiteral("Balken lang<br>Umsatz:") + c->getWtext(50, c->skal1));
    // beside the bar, in the same row: only the values
    const QString beside = c->getTooltext(c->plotRect.right() - 1, bar.center().y());
    EXPECT_EQ(beside, QStringLiteral("<br>Umsatz:") + c->getWtext(50, c->skal1));
}

struct PieCase {
    const char *name;
    double max;
    // colours at 60, 120, 240 and 300 degrees
    QColor quarter[4];
};

class ChartPieTest : public ChartTest, public ::testing::WithParamInterface<PieCase> {};

TEST_P(ChartPieTest, SlicesFollowTheirShareOfTheMaximum)
{
    ChartDef def;
    def.art = 2;
    def.series = threeSeries();
    def.skal[1].max = GetParam().max;
    Gchart *c = chart(def);
    // Spans of 90, 90 and 180 add up to 360. With a maximum of 360 red covers 0 to 90 degrees,
    // green 90 to 180 and blue the rest; with 720 they shrink to 45, 45 and 90, so the probe at 60
    // degrees meets green and the one at 120 blue.
    values(c, 0x02, 0, {{1, 0, 90, 0}, {2, 0, 90, 0}, {3, 0, 180, 0}});
    const QImage img = paintChart(c, 240, 200);
    EXPECT_EQ(c->fitH, 0);
    EXPECT_EQ(c->fitV, 0);
    ASSERT_EQ(c->paths.size(), 3);
    // every slice starts at the centre
    const QPointF mid = c->paths.at(0).elementAt(0);
    const double r = std::min(c->plotRect.width(), c->plotRect.height()) / 4;
    // at 60, 120, 240 and 300 degrees, counter-clockwise from three o'clock
    for (int q = 0; q < 4; ++q) {
        // Gives 60, 120, 240 and 300 for q from 0 to 3. The extra 60 from q = 2 skips 180 degrees,
        // where two slices meet and the colour would be uncertain.
        const double a = (60 + 60 * q + (q >= 2 ? 60 : 0)) * M_PI / 180;
        // The sine is subtracted because y grows downwards in the image while the angles run
        // counter-clockwise.
        const QPointF probe = mid + QPointF(r * std::cos(a), -r * std::sin(a));
        EXPECT_EQ(at(img, int(probe.x()), int(probe.y())), GetParam().quarter[q]) << q;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pie, ChartPieTest,
    ::testing::Values(PieCase{"fullRound", 360, {red(), green(), blue(), blue()}},
                      // a maximum of 0 takes the values as degrees
                      PieCase{"maximumZero", 0, {red(), green(), blue(), blue()}},
                      // twice the maximum: 45, 45 and 90 degrees, the lower half is empty
                      PieCase{"halfRound", 720, {green(), blue(), plot(), plot()}}),
    [](const auto &i) { return std::string(i.param.name); });

TEST_F(ChartTest, ThePieToolTipNamesTheSliceUnderThePointer)
{
    ChartDef def;
    def.art = 2;
    def.series = threeSeries();
    def.skal[1].max = 360;
    Gchart *c = chart(def);
    values(c, 0x02, 0, {{1, 0, 90, 0}, {2, 0, 90, 0}, {3, 0, 180, 0}});
    // A pie has a single row, and its label pairs belong to the slices in order: the long text
    // goes to the tool tip.
    labels(c, 0x02, 0, {{QStringLiteral("a"), QStringLiteral("Nord-Ost")}, {QStringLiteral("b"), QStringLiteral("Nord-West")},
                        {QStringLiteral("c"), QStringLiteral("Sued")}});
    const QImage img = paintChart(c, 300, 200);
    ASSERT_EQ(c->paths.size(), 3);
    const QPointF mid = c->paths.at(0).elementAt(0);
    // The diagonal probes lie about 1.41 * r from the centre, 0.28 of the smaller side, so they
    // stay inside the pie. They point to 45 and 135 degrees, and the third straight down to 270,
    // the middle of the half-round slice.
    const double r = std::min(c->plotRect.width(), c->plotRect.height()) / 5;
    EXPECT_EQ(c->getTooltext(mid.x() + r, mid.y() - r), QStringLiteral("Nord-Ost"));
    EXPECT_EQ(c->getTooltext(mid.x() - r, mid.y() - r), QStringLiteral("Nord-West"));
    EXPECT_EQ(c->getTooltext(mid.x(), mid.y() + r), QStringLiteral("Sued"));
    // the labels form a legend left of the pie
    EXPECT_GT(c->plotRect.left(), QFontMetricsF(c->textFont).horizontalAdvance(QStringLiteral("a")) + c->lineA);
    // One sixth down the plot is the middle of the first of three equal shares, where the square
    // of the first legend entry stands.
    EXPECT_EQ(at(img, int(c->rahm + c->space + c->lineA / 2),
                 int(c->plotRect.top() + c->plotRect.height() / 6)), red());
}

// One segment has two control points. From (0, 30) to (90, 0) they fall at (30, 20) and (60, 10),
// on the line itself, so a curve through two points is straight.
TEST(ChartCurve, TwoPointsHaveTheirControlPointsAtOneAndTwoThirds)
{
    const QVector<QPointF> cp = Gchart::calcControlPoints({QPointF(0, 30), QPointF(90, 0)});
    ASSERT_EQ(cp.size(), 2);
    EXPECT_DOUBLE_EQ(cp[0].x(), 30);
    EXPECT_DOUBLE_EQ(cp[0].y(), 20);
    EXPECT_DOUBLE_EQ(cp[1].x(), 60);
    EXPECT_DOUBLE_EQ(cp[1].y(), 10);
}

TEST(ChartCurve, ManyPointsJoinSmoothly)
{
    const QVector<QPointF> pts{{0, 0}, {10, 40}, {25, 10}, {40, 35}, {60, 5}};
    const QVector<QPointF> cp = Gchart::calcControlPoints(pts);
    // Two control points for each of the four segments between five points.
    ASSERT_EQ(cp.size(), 8);
    // at every inner point the tangent goes on: the two control points lie mirrored
    for (int i = 1; i < pts.size() - 1; ++i) {
        // Segment i has its control points at 2 * i and 2 * i + 1. For point 1, cp[1] is the one
        // arriving and cp[2] the one leaving; mirrored about (10, 40) they must add up to (20,
        // 80).
        const QPointF in = cp[2 * (i - 1) + 1];
        const QPointF out = cp[2 * i];
        EXPECT_NEAR(in.x() + out.x(), 2 * pts[i].x(), 1e-9) << i;
        EXPECT_NEAR(in.y() + out.y(), 2 * pts[i].y(), 1e-9) << i;
    }
    // A single point has no segment, so the result is empty and must not be indexed.
    EXPECT_TRUE(Gchart::calcControlPoints({QPointF(1, 1)}).isEmpty());
}

// Four rows; value 0 (red) at 2 and value 1 (green) at 8 on a scale of 0..10, across
// rows 0..3 on a scale of 0..3. Row 3 has no value 1.
class ChartLinesTest : public ChartTest {
protected:
    // The third field of a value is its place across and the fourth its height. Both lines are
    // level, so the straight kind and the curve can be checked at the same spots.
    Gchart *lines(quint8 art, quint8 lflags = 0)
    {
        ChartDef def;
        def.art = art;
        def.lflags = lflags;
        def.series = threeSeries();
        def.skal[0] = {0x00, 0, 0, 0, 0, 3};
        def.skal[1] = {0x00, 0, 0, 0, 0, 10};
        Gchart *c = chart(def);
        for (int r = 0; r < 4; ++r) {
            QList<ChartValueDef> v{{1, 0, double(r), 2}};
            if (r < 3)
                v.append({2, 0, double(r), 8});
            values(c, 0x02, quint8(r), v);
        }
        return c;
    }

    // the x of row i's points
    static double rowX(const Gchart *c, int i)
    {
        // The plot is cut into four slots with the points in their middles. With a width of 200 a
        // slot is 50, and the rows stand at 25, 75, 125 and 175 from the left, plus halfLine.
        const double slot = c->plotRect.width() / 4;
        return c->plotRect.left() + slot / 2 + c->halfLine + i * (c->plotRect.width() - slot) / 3;
    }

    static int inColumn(const QImage &img, double x, const QColor &colour)
    {
        // Searches a strip one pixel wide over the full height; the wide tolerance lets blended
        // pixels of a thin line count.
        return painttest::countNear(img, QRect(int(x), 0, 1, img.height()), colour, 80);
    }
};

TEST_F(ChartLinesTest, ALineEndsAtTheLastRowThatHasItsValue)
{
    for (quint8 art : {quint8(10), quint8(11)}) {
        Gchart *c = lines(art);
        const QImage img = paintChart(c, 320, 200);
        EXPECT_DOUBLE_EQ(c->rowHeight, c->lineB + c->line);
        EXPECT_EQ(c->fitH, int(c->plotRect.width() / c->rowHeight));
        const double between01 = (rowX(c, 0) + rowX(c, 1)) / 2;
        const double between12 = (rowX(c, 1) + rowX(c, 2)) / 2;
        const double between23 = (rowX(c, 2) + rowX(c, 3)) / 2;
        EXPECT_GT(inColumn(img, between01, green()), 0) << int(art);
        EXPECT_GT(inColumn(img, between12, green()), 0) << int(art);
        // Green ends at row 2, as row 3 lacks its second value: the line must neither be carried
        // on nor drop to zero. Red, in the same gap, shows that the chart itself goes on.
        EXPECT_EQ(inColumn(img, between23, green()), 0) << int(art);
        EXPECT_GT(inColumn(img, between23, red()), 0) << int(art);
        // the green line stands at 8 of 10
        const QRectF p = c->plotRect;
        const int y8 = int(std::round(p.bottom() - 0.8 * p.height()));
        // Five rows of pixels around the expected height leave room for the line's thickness and
        // for rounding.
        EXPECT_GT(painttest::countNear(img, QRect(int(between01), y8 - 2, 1, 5), green(), 80), 0);
    }
}

TEST_F(ChartLinesTest, MarkersAndAreaFill)
{
    Gchart *plain = lines(10);
    const QImage without = paintChart(plain, 320, 200);
    Gchart *c = lines(10, 0x03);
    const QImage with = paintChart(c, 320, 200);
    const QRectF p = c->plotRect;
    // below the red line the area is tinted, in the plain chart it is the plot colour
    const QPoint under(int((rowX(c, 1) + rowX(c, 2)) / 2), int(p.bottom() - 0.1 * p.height()));
    // The probe stands at a tenth of the height, value 1 on this scale and thus halfway below the
    // red line at 2, clear of the line itself.
    EXPECT_EQ(at(without, under.x(), under.y()), plot());
    EXPECT_NE(at(with, under.x(), under.y()), plot());
    // a marker widens the line around each point
    const int y = int(std::round(p.bottom() - 0.8 * p.height()));
    // A square of 7 by 7 pixels centred on row 1 of the green line. The same square is counted in
    // both images, so whatever green is in excess comes from the marker.
    const QRect ring(int(rowX(c, 1)) - 3, y - 3, 7, 7);
    EXPECT_GT(count(with, ring, green()), count(without, ring, green()));
}

TEST_F(ChartTest, PressingOnAChartShowsItsToolTip)
{
    ChartDef def;
    def.art = 0;
    def.series = threeSeries();
    def.skal[1] = {0x00, 0, 0, 0, 0, 100};
    Gchart *c = chart(def);
    for (int r = 0; r < 3; ++r) {
        values(c, 0x02, quint8(r), {{1, 0, 0, 50}});
        labels(c, 0x02, quint8(r), {{QString(), longText(r)}});
    }
    Glayout &l = layout(Laytyp::HOR, 300, 150);
    // No layout pass runs here, so the size is set by hand, as is hasChart below.
    c->width = 300;
    c->height = 150;
    // The chart passes from the fixture to the layout: release() gives up ownership without
    // deleting, and pop_back() removes the empty pointer left behind. The pointer c stays valid.
    l.objects.append(charts.back().release());
    charts.pop_back();
    l.hasChart = 1;
    l.show();
    paint(l, 300, 150);
    ASSERT_FALSE(c->plotRect.isEmpty());
    // One and a half column widths from the left is the middle of the second column, hence the
    // text of row 1.
    const QPoint second(int(c->plotRect.left() + 1.5 * c->rowHeight), int(c->plotRect.center().y()));
    QToolTip::hideText();
    QTest::mousePress(&l, Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(Conv::moveArt, 16);
    // The tip may appear some time after the press. qWaitFor() keeps the event loop running
    // meanwhile and returns as soon as the tip shows.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
    EXPECT_TRUE(QToolTip::text().startsWith(longText(1)));
    QTest::mouseRelease(&l, Qt::LeftButton, Qt::NoModifier, second);

    // hovering asks the chart as well
    QToolTip::hideText();
    // hideText() hides with a short delay. Without this wait the old tip could still be visible
    // and satisfy the check after the help event.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
    const QPoint third(int(c->plotRect.left() + 2.5 * c->rowHeight), int(c->plotRect.center().y()));
    QHelpEvent help(QEvent::ToolTip, third, l.mapToGlobal(third));
    // The event is delivered by a direct call, so the tip has to be there on return and no waiting
    // is needed.
    l.event(&help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(longText(2)));
    QToolTip::hideText();
}

TEST_F(ChartTest, FunctionTenAsksEveryChartForItsReport)
{
    ChartDef def;
    Glayout &l = layout(Laytyp::HOR, 300, 150);
    Gchart *a = chart(def);
    Gchart *b = chart(def);
    paintChart(a, 100, 100);
    paintChart(b, 100, 100);
    // The paint has cleared the pending report in both charts, so a later true can come only from
    // the command.
    ASSERT_FALSE(a->isReportPending());
    ASSERT_FALSE(b->isReportPending());
    // Ownership moves to the layout; clear() then destroys pointers that are already empty, not
    // the charts.
    for (auto &p : charts)
        l.objects.append(p.release());
    charts.clear();
    // An object of another kind in the same list: the command has to pass over it without harm.
    l.objects.append(TestGobj::px(9, 0, 0, 5, 5));
    const QByteArray rec = kcgcmdelem(10, 0, 0, 0);
    kcgcmdelemTyp cmd;
    // The record's bytes are copied into the structure and handed straight to the layout, so
    // neither the connection nor an address lookup takes part.
    copyRecord(cmd, reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    l.doCmdElem(cmd);
    EXPECT_TRUE(a->isReportPending());
    EXPECT_TRUE(b->isReportPending());
}

} // namespace
