// gchart_net_test.cpp: charts from the scripted server: built by the connection,
// filled by later rows, painted in a window, and their rows-fit report.
#include "layoutfixture.h"

#include "graphics/gchart.h"
#include "support/testrecords_chart.h"

#include <QMutexLocker>

#include <functional>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 200;
// reports() filters what the server received by this code, so other records that the window sends
// do not disturb the counts.
constexpr quint16 laybrCode = 0x0772;

// The number given to the base fixture also goes into the chart and row records built below. The
// two have to agree, because a row is matched to its chart by window, layout and sub-number
// together.
class ChartNetTest : public WindowNetTest {
protected:
    ChartNetTest() : WindowNetTest(winNr) {}

    // Returns null both for an unknown layout and for an index past the end; a negative index is
    // not caught. The lock covers just the list access and the pointer is used after its release,
    // so call settle() first, as the tests do.
    Gobj *object(qint32 layNr, int index) const
    {
        Glayout *l = lay(layNr);
        if (!l)
            return nullptr;
        QMutexLocker lock(&l->mutex);
        return index < l->objects.size() ? l->objects.at(index) : nullptr;
    }

    // A column chart of 60 x 40 mm (sub-number sub) with a legend and three series.
    static QByteArray columns(qint32 sub, quint8 art = 0, double widthMm = 60)
    {
        ChartDef c;
        c.art = art;
        c.flags = 0x01;
        c.g.evsub = sub;
        c.g.parevnr = winNr;
        c.g.parlayevnr = 1;
        c.g.pos = 13;
        c.g.gro = 19;
        c.g.width = widthMm;
        c.g.height = 40;
        // The last two fields are the ends of the scale: from 0 to 100, a value of 20 takes a
        // fifth of the plot's height.
        c.skal[1] = {0x01, 'H', 0, 4, 0, 100};
        // The first series is pure red and the second pure blue, so the paint checks can tell them
        // apart by exact pixel colour.
        ChartSeriesDef a;
        a.rgb[0] = 1;
        a.name = QStringLiteral("Umsatz");
        ChartSeriesDef b;
        b.rgb[2] = 1;
        b.name = QStringLiteral("Kosten");
        c.series = {a, b};
        return kcgchart(c);
    }

    // Gives two records for a row, first its values and then its labels, joined by the same row
    // number. Row r holds 20 + 10 * r for the first series and 10 for the second, so row 0 has 20
    // and row 3 has 50, labelled "M4" and "Monat 4". Up to nine rows stay within the scale of 0 to
    // 100.
    QList<QByteArray> rows(qint32 sub, int n) const
    {
        QList<QByteArray> out;
        for (int r = 0; r < n; ++r) {
            out.append(kcgchartw(winNr, 1, quint32(sub), 0x02, quint8(r), {{1, 0, 0, 20.0 + 10 * r}, {2, 0, 0, 10}}));
            out.append(kcgchartt(winNr, 1, quint32(sub), 0x02, quint8(r),
                                 {{QStringLiteral("M%1").arg(r + 1), QStringLiteral("Monat %1").arg(r + 1)}}));
        }
        return out;
    }

    // The reports the server has received once everything posted before reached it.
    QList<QByteArray> reports()
    {
        // Without this wait a report still under way would be missed. The list returned is
        // cumulative, so a test looks for the count to grow from 1 to 2 rather than for a fresh
        // list.
        settled();
        return received(laybrCode);
    }

};

TEST_F(ChartNetTest, AChartWithItsRowsShowsInAWindowAndReportsOnceAfterItsFirstPaint)
{
    // The layout goes ahead of the chart that names it as parent, and the rows follow last,
    // because a row whose object is not found is reported as an error.
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), columns(5)});
    send(rows(5, 4));
    settle();
    auto *c = dynamic_cast<Gchart *>(object(1, 0));
    ASSERT_NE(c, nullptr);
    // Eight records arrived, but values and labels with the same row number share one row.
    EXPECT_EQ(c->rowCount(), 4);
    EXPECT_TRUE(lay(1)->hasChart);
    layOut();
    EXPECT_DOUBLE_EQ(c->width, 240);   // 60 mm at a quarter millimetre
    EXPECT_TRUE(reports().isEmpty());   // nothing before it is painted

    const QImage img = grab();
    // plotRect is in the layout's coordinates and the grabbed image in the window's, so probes
    // have to be shifted by this origin.
    const QPoint origin = lay(1)->mapTo(win->widget, QPoint(0, 0));
    ASSERT_FALSE(c->plotRect.isEmpty());
    // the first column: red from 10 up to 20 above the blue from 0 to 10
    const QPointF inFirst(c->plotRect.left() + c->rowHeight / 2, c->plotRect.bottom() - 0.15 * c->plotRect.height());
    // Row 0 has red up to 20 and blue up to 10 of 100. The probe at 15 percent of the height, half
    // a row width from the left edge, lands in the middle of the visible red strip.
    EXPECT_EQ(QColor::fromRgb(img.pixel(origin + inFirst.toPoint())), QColor(255, 0, 0));

    QList<QByteArray> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    const QByteArray &r = sent.first();
    // 48 bytes of fields and a tail of 512 zero bytes make up the 560, which the record also
    // carries as its own length at offset 0.
    ASSERT_EQ(r.size(), 560);
    EXPECT_EQ(getU32(r, 0), 560u);
    EXPECT_EQ(getU8(r, 4), 'r');
    EXPECT_EQ(getU8(r, 5), 7);
    EXPECT_EQ(getU32(r, 8), quint32(winNr));
    EXPECT_EQ(getU8(r, 12), 1);
    EXPECT_EQ(getU8(r, 13), c->fitH);
    // More columns fit than the four rows sent, so the number describes the room in the plot and
    // not how far it is filled.
    EXPECT_GT(getU8(r, 13), 4);
    EXPECT_EQ(getU8(r, 14), 0);
    EXPECT_DOUBLE_EQ(getDouble(r, 24), c->lineA * 0.5);   // half a millimetre per pixel down
    EXPECT_DOUBLE_EQ(getDouble(r, 32), c->height);
    EXPECT_DOUBLE_EQ(getDouble(r, 40), 240);
    EXPECT_EQ(r.mid(48), QByteArray(512, '\0'));

    // the second paint sends nothing; function 10 asks for the report again
    grab();
    EXPECT_EQ(reports().size(), 1);
    send({kcgcmdelem(10, winNr, 1, 0)});
    settle();
    // The command by itself sends nothing that is checked here; the report goes out with a paint,
    // and the grab after this one shows that one request yields one report.
    grab();
    EXPECT_EQ(reports().size(), 2);
    grab();
    EXPECT_EQ(reports().size(), 2);
}

// Covers both occasions on which a column chart reports: the first paint and the paint after
// function 10.
TEST_F(ChartNetTest, APieNeverReports)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), columns(5, 2)});
    send(rows(5, 1));
    settle();
    layOut();
    grab();
    send({kcgcmdelem(10, winNr, 1, 0)});
    settle();
    grab();
    EXPECT_TRUE(reports().isEmpty());
    auto *c = dynamic_cast<Gchart *>(object(1, 0));
    ASSERT_NE(c, nullptr);
    // An empty report list would also result if nothing had been painted. Two stored slices, one
    // for each value of the row, show that the pie was drawn.
    EXPECT_EQ(c->paths.size(), 2);
}

TEST_F(ChartNetTest, AChartWithoutAWidthTakesTheLayoutsWidth)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), columns(5, 0, 0)});
    settle();
    layOut();
    auto *c = dynamic_cast<Gchart *>(object(1, 0));
    ASSERT_NE(c, nullptr);
    // Rules out that the comparison below passes with zero on both sides.
    EXPECT_GT(c->width, 0);
    EXPECT_DOUBLE_EQ(c->width, lay(1)->availWidth);
}

// The size is noted after layOut(), and no second layout pass runs after the update, so equal
// values mean that the update itself left the size alone.
TEST_F(ChartNetTest, AnUpdateReplacesTheDefinitionInPlace)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), columns(5)});
    send(rows(5, 3));
    settle();
    layOut();
    Gobj *before = object(1, 0);
    const double w = before->width, h = before->height;
    QByteArray update = columns(5, 1);
    // Writing 2 at offset 8 turns the record for a new chart into an update of the one with the
    // same sub-number.
    putU8(update, 8, 2);
    send({update});
    settle();
    auto *c = dynamic_cast<Gchart *>(object(1, 0));
    // Comparing pointers proves that the object was kept and not rebuilt, so pointers held
    // elsewhere stay valid. Its rows are dropped, though, and have to be sent again.
    ASSERT_EQ(c, before);
    EXPECT_EQ(c->art, 1);
    EXPECT_DOUBLE_EQ(c->width, w);
    EXPECT_DOUBLE_EQ(c->height, h);
    EXPECT_EQ(c->rowCount(), 0);
    EXPECT_EQ(logged(QStringLiteral("(160)")), 0);
}

// One wrong target: object builds it for a sub-number, values chooses between a values row and a
// labels row, and text is the number of the message expected. The name becomes part of the test's
// name, so it may hold letters and digits but no spaces.
struct NonChartCase {
    const char *name;
    std::function<QByteArray(qint32 sub)> object;
    bool values;
    int text;
};

class ChartNetNonChart : public ChartNetTest, public ::testing::WithParamInterface<NonChartCase> {};

TEST_P(ChartNetNonChart, RowsForAnotherKindAreReported)
{
    const NonChartCase &k = GetParam();
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), k.object(6)});
    QByteArray row = k.values ? kcgchartw(winNr, 1, 6, 0x02, 0, {{1, 0, 0, 1}})
                              : kcgchartt(winNr, 1, 6, 0x02, 0, {{QStringLiteral("a"), QStringLiteral("b")}});
    send({row});
    settle();
    const QString id = QStringLiteral("(%1)").arg(k.text);
    EXPECT_EQ(logged(id), 2);   // where it arose and where it is shown
    EXPECT_EQ(logged(QStringLiteral("parevnr:200parlayevnr:1evsub:     6")), 2);
}

Gpos at(qint32 sub)
{
    Gpos g;
    g.evsub = sub;
    g.pos = 13;
    g.gro = 19;
    g.width = 10;
    g.height = 10;
    return g;
}

// The message follows from the row's type and not from the target: values give 726 for a text and
// for a rectangle alike, labels give 727.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChartNetNonChart,
    ::testing::Values(NonChartCase{"valuesForText", [](qint32 s) { return kcgmltext(at(s)); }, true, 726},
                      NonChartCase{"labelsForText", [](qint32 s) { return kcgmltext(at(s)); }, false, 727},
                      NonChartCase{"valuesForRect", [](qint32 s) { return kcgrect(at(s)); }, true, 726}),
    [](const auto &i) { return std::string(i.param.name); });

TEST_F(ChartNetTest, RowsForNoObjectAreReportedByTheLookup)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // The first row names a missing object in an existing layout, the second a missing layout.
    // Each error is logged twice, hence the counts of 2, and the lookup fails before the object's
    // kind could matter, hence no 726.
    send({kcgchartw(winNr, 1, 9, 0x02, 0, {{1, 0, 0, 1}}), kcgchartt(winNr, 77, 9, 0x02, 0, {})});
    settle();
    EXPECT_EQ(logged(QStringLiteral("(159)")), 2);
    EXPECT_EQ(logged(QStringLiteral("evsub:9")), 2);
    EXPECT_EQ(logged(QStringLiteral("(127)")), 2);   // layout 77 does not exist
    EXPECT_EQ(logged(QStringLiteral("(726)")), 0);
}

// Three charts side by side in one row: each paints its plot, its bars or lines and its
// legend inside its own rectangle (they were all painted at the row's left edge).
struct SideBySideCase {
    const char *name;
    quint8 art;
};

class ChartsSideBySide : public ChartNetTest, public ::testing::WithParamInterface<SideBySideCase> {};

TEST_P(ChartsSideBySide, PaintApartAtTheirPlaces)
{
    const quint8 art = GetParam().art;
    // At a quarter millimetre per pixel, 30 mm make each chart 120 pixels wide.
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), columns(5, art, 30),
          columns(6, art, 30), columns(7, art, 30)});
    for (qint32 sub : {5, 6, 7})
        send(rows(sub, 3));
    settle();
    layOut();
    QList<Gchart *> list;
    for (int i = 0; i < 3; ++i) {
        auto *c = dynamic_cast<Gchart *>(object(1, i));
        ASSERT_NE(c, nullptr);
        list.append(c);
    }
    const QImage img = grab();
    const QPoint origin = lay(1)->mapTo(win->widget, QPoint(0, 0));
    // Counts exactly red pixels, so blended edge pixels are left out. The rectangle is cut to the
    // image first, because pixel() must not be asked for a position outside it.
    auto redIn = [&](const QRect &r) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                n += QColor::fromRgb(img.pixel(x, y)) == QColor(255, 0, 0);
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        const Gchart *c = list.at(i);
        if (i > 0) {
            EXPECT_GE(c->x, list.at(i - 1)->x + list.at(i - 1)->width);
        }
        // the plot lies in the chart's own rectangle
        ASSERT_FALSE(c->plotRect.isEmpty()) << i;
        EXPECT_GE(c->plotRect.left(), c->x) << i;
        EXPECT_LE(c->plotRect.right(), c->x + c->width) << i;
        // and the first series' red shows there
        const QRect own = QRectF(c->x, c->y, c->width, c->height).toRect().translated(origin);
        EXPECT_GT(redIn(own), 20) << i;
    }
    // the second and third chart show right of the first, not over it
    const Gchart *a = list.first();
    const QRect firstOwn = QRectF(a->x, a->y, a->width, a->height).toRect().translated(origin);
    // QRect::right() is the last column inside, so the rest starts one further on: a first chart
    // over columns 0 to 119 in an image 400 wide leaves 280 columns from 120.
    const QRect rest(firstOwn.right() + 1, firstOwn.top(), img.width() - firstOwn.right() - 1, firstOwn.height());
    // Twice the minimum for one chart, since two charts lie in this area; the loop above has
    // already checked them one by one.
    EXPECT_GT(redIn(rest), 2 * 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartsSideBySide,
                         ::testing::Values(SideBySideCase{"columns", 0}, SideBySideCase{"bars", 1},
                                           SideBySideCase{"pie", 2}, SideBySideCase{"lines", 10},
                                           SideBySideCase{"smoothLines", 11}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
