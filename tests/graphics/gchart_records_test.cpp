// gchart_records_test.cpp: chart records built byte by byte: defaults, scales and
// their labels, late value and label rows, and hostile counts and bounds.
#include "chartfixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace TestRec;
using namespace charttest;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST_F(ChartTest, RecordEndingBeforeItsSeriesGivesBlackUnnamedSeriesAndTheDefaults)
{
    ChartDef def;
    def.series = threeSeries();
    def.g.evsub = 4;
    // cut right after the position block: the three announced series lie beyond it
    Gchart *c = chart(def, 224);
    // The count lies before the cut and survives as 3, while the entries behind it read as zero
    // bytes. A zero colour is valid black and a zero name is empty, so each announced series is
    // still filled.
    ASSERT_EQ(c->anzSerien, 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(c->serie[s].farbe, QColor(0, 0, 0)) << s;
        EXPECT_TRUE(c->serie[s].name.isEmpty()) << s;
    }
    // A default QColor is invalid, while one built from zero bytes is valid black. The check
    // therefore tells a slot that was left alone from one that was filled with zeros.
    EXPECT_FALSE(c->serie[3].farbe.isValid());   // beyond the count: nothing filled
    EXPECT_EQ(c->posBlock.evsub, 4);
    EXPECT_EQ(c->kind, gobjKindChart);
    // zero codes take their defaults, written back into the record
    EXPECT_EQ(c->colB, 40);
    EXPECT_EQ(c->colC, 41);
    EXPECT_EQ(c->colA, 42);
    EXPECT_EQ(c->brushPlot, 39);
    EXPECT_EQ(c->colD, 13);
    EXPECT_EQ(c->fontB, -3);
    EXPECT_EQ(c->fontA, -1);
    EXPECT_EQ(c->colourA, textA());
    EXPECT_EQ(c->colourB, labelB());
    EXPECT_EQ(c->colourC, gridC());
    EXPECT_EQ(c->colourD, fringeD());
    EXPECT_TRUE(c->isReportPending());

    // the whole record: colours and names as sent
    Gchart *full = chart(def);
    // The same definition is sent without a length limit, so the black, unnamed series above can
    // only come from the cut and not from the definition.
    EXPECT_EQ(full->serie[0].farbe, red());
    EXPECT_EQ(full->serie[2].name, QStringLiteral("Gewinn"));
}

TEST_F(ChartTest, SizesFollowTheModelLineAndFonts)
{
    ChartDef def;
    def.rahmBreite = 1;   // 4 pixels across
    def.g.gro = 19;
    def.g.width = 50;     // 200 pixels
    def.flags = 0x01;
    def.series = threeSeries();
    def.art = 1;
    Gchart *c = chart(def);
    // The metrics come from the chart's own fonts, so the expected sizes hold with whatever font
    // the machine supplies.
    const QFontMetricsF fa(c->textFont);
    const QFontMetricsF fb(c->skalFont);
    EXPECT_EQ(c->textFont.pixelSize(), 10);
    EXPECT_DOUBLE_EQ(c->rahm, 4);
    EXPECT_DOUBLE_EQ(c->width, 200);
    EXPECT_DOUBLE_EQ(c->line, 1);
    // One text line plus the line width of 1, rounded as a sum: a line spacing of 11.6 gives 12.6
    // and so 13 pixels.
    EXPECT_DOUBLE_EQ(c->rowHeight, std::round(fa.lineSpacing() + 1));
    // The half space is rounded before it is doubled, so the full space is an even number of whole
    // pixels. A blank 3 pixels wide gives 1.5, rounded to 2, and a space of 4, not 3.
    const double hs = std::round(0.5 * fa.horizontalAdvance(QLatin1Char(' ')));
    EXPECT_DOUBLE_EQ(c->space, 2 * hs);
    // frame, half spaces, the scale-label line, the legend and, for bars, a line
    const double legend = fa.lineSpacing() + 2 * hs;
    EXPECT_DOUBLE_EQ(c->legendHeight, legend);
    // With half spaces of 2 and both line spacings 12, the legend is 12 + 4 = 16 and the sum is 8
    // + 4 + 12 + 16 + 1 = 41.
    EXPECT_DOUBLE_EQ(c->fixedHeight, 2 * 4 + 2 * hs + fb.lineSpacing() + legend + 1);
    // The chart has no rows yet, so its height is the fixed part alone; each row later adds one
    // rowHeight.
    EXPECT_DOUBLE_EQ(c->height, c->fixedHeight);
}

struct WidenCase {
    const char *name;
    char typ;
    // The bounds as the record sends them; they may be equal, reversed or no numbers at all.
    double min, max;
    double wantMin, wantMax;
};

class ChartWidenTest : public ChartTest, public ::testing::WithParamInterface<WidenCase> {};

// Both scales get the same bounds, so a correction applied to only one of them fails for the other
// index.
TEST_P(ChartWidenTest, EveryScaleGetsARangeAboveZero)
{
    const WidenCase &w = GetParam();
    ChartDef def;
    for (int s = 0; s < 2; ++s) {
        def.skal[s].typ = w.typ;
        def.skal[s].len = 8;
        def.skal[s].min = w.min;
        def.skal[s].max = w.max;
    }
    Gchart *c = chart(def);
    for (int s = 0; s < 2; ++s) {
        // Exact comparison also catches a NaN left in the scale, since NaN is unequal to
        // everything, itself included.
        EXPECT_EQ(c->skal[s].min, w.wantMin) << s;
        EXPECT_EQ(c->skal[s].max, w.wantMax) << s;
    }
}

// A range that is not above zero is rebuilt from the minimum alone. A positive minimum is put in
// the middle, so 7 to 3 becomes 6 to 8; zero or a negative one stays as the lower end, so -3
// becomes -3 to -1. Where that cannot work, the range is 0 to 2: 1e308 minus -1e308 is infinite,
// and 1e300 plus or minus 1 is still 1e300.
INSTANTIATE_TEST_SUITE_P(
    Scales, ChartWidenTest,
    ::testing::Values(WidenCase{"fiveToFive", 'r', 5, 5, 4, 6}, WidenCase{"minusThree", 'r', -3, -3, -3, -1},
                      WidenCase{"zero", 'r', 0, 0, 0, 2}, WidenCase{"reversed", 'r', 7, 3, 6, 8},
                      WidenCase{"kept", 'r', -10, 90, -10, 90},
                      // a scale without labels is widened all the same
                      WidenCase{"noLabels", 0, 5, 5, 4, 6},
                      // a bound that is no number counts as 0
                      WidenCase{"nanMin", 'r', nan, 10, 0, 10}, WidenCase{"infBoth", 'r', inf, -inf, 0, 2},
                      WidenCase{"nanBoth", 'r', nan, nan, 0, 2},
                      // distances no double holds, and bounds too large for a step of 2
                      WidenCase{"overflowingRange", 'r', -1e308, 1e308, 0, 2},
                      WidenCase{"hugeEqual", 'r', 1e300, 1e300, 0, 2}),
    [](const auto &i) { return std::string(i.param.name); });

TEST_F(ChartTest, MinuteScalesHaveFixedLabelsAndOneStepPerHour)
{
    ChartDef def;
    def.skal[0] = {0x01, 'T', 0, 5, 0, 600};
    def.skal[1] = {0x01, 't', 0, 8, 0, 600};
    Gchart *c = chart(def);
    EXPECT_EQ(c->skal1.dst.length, 5u);
    EXPECT_EQ(c->skal2.dst.length, 8u);
    // The type sent as 'T' is not the one the label conversion works with: its source type is 'U',
    // a value in minutes.
    EXPECT_EQ(c->skal1.src.type, 'U');
    const QString hm = c->getWtext(90, c->skal1);
    const QString hms = c->getWtext(90, c->skal2);
    EXPECT_EQ(hm.size(), 5) << hm.toStdString();
    EXPECT_EQ(hms.size(), 8) << hms.toStdString();
    // Only the lengths and the difference between two values are checked, not the wording, so a
    // label that ignored its value would fail here.
    EXPECT_NE(hm, c->getWtext(150, c->skal1));
    // 600 minutes: ten hours
    EXPECT_EQ(c->calcSkala('h', 1000, c->skal[0]), 10);
    EXPECT_EQ(c->calcSkala('v', 1000, c->skal[1]), 10);
    EXPECT_GT(c->skal1.breite, 0);

    // under half an hour would be no step at all: one
    ChartDef shortDef;
    shortDef.skal[0] = {0x01, 'T', 0, 5, 0, 20};
    Gchart *s = chart(shortDef);
    // 20 minutes are a third of an hour, which rounds to 0 steps; the count is held at 1 so that
    // nothing has to divide a length by zero.
    EXPECT_EQ(s->calcSkala('h', 1000, s->skal[0]), 1);
}

TEST_F(ChartTest, ALabelThatCannotBeFormattedMeasuresItsError)
{
    ChartDef def;
    def.skal[0] = {0x01, 'T', 0, 5, 0, 600};
    def.skal[1] = {0x01, 'q', 0, 3, 0, 100};   // no date form of three characters
    Gchart *c = chart(def);
    const QFontMetricsF fa(c->textFont);
    QString err;
    bool found = false;
    // The number of the error is not fixed here, so the texts from 1 to 39 are measured until one
    // is as wide as the scale's label. Numbers whose digits are equally wide cannot be told apart,
    // so a match proves the form of the text, not which error it was.
    for (int e = 1; e < 40 && !found; ++e) {
        err = QStringLiteral("Skal Err") + QString::number(e);
        found = qFuzzyCompare(fa.horizontalAdvance(err), c->skal2.breite);
    }
    EXPECT_TRUE(found) << c->skal2.breite;
}

TEST_F(ChartTest, ValuesForARowBeyondTheEndAppendOneRow)
{
    Gchart *c = chart(ChartDef());
    values(c, 0x02, 0, {{1, 0, 0, 1}});
    values(c, 0x02, 1, {{1, 0, 0, 2}});
    // With rows 0 and 1 present, index 7 becomes row 2. No empty rows are made for 2 to 6, so a
    // large index cannot blow up the list.
    values(c, 0x02, 7, {{1, 0, 0, 3}});
    QMutexLocker lock(&c->mutex);
    // An ASSERT, since reading row 2 of a shorter list would be out of range and end the whole run
    // instead of this test.
    ASSERT_EQ(c->rows.size(), 3);
    ASSERT_EQ(c->rows.at(2).werte.size(), 1);
    EXPECT_EQ(c->rows.at(2).werte.at(0).second, 3);
}

TEST_F(ChartTest, ARowAppendsValuesAndClearsThemWithBitZero)
{
    ChartDef def;
    def.skal[0].flags = 0x20;   // rows are named by their values record
    Gchart *c = chart(def);
    values(c, 0x02, 0, {{1, 0, 0, 1}, {1, 0, 0, 2}}, QStringLiteral("Jan"));
    // Bit 2 appends just as bit 1 does, and the name of the later record replaces the earlier one.
    values(c, 0x04, 0, {{1, 0, 0, 3}}, QStringLiteral("Januar"));
    {
        QMutexLocker lock(&c->mutex);
        // The inner scope releases the mutex before the next record is added, so that call does
        // not run under the test's own lock.
        ASSERT_EQ(c->rows.size(), 1);
        ASSERT_EQ(c->rows.at(0).werte.size(), 3);
        EXPECT_EQ(c->rows.at(0).werte.at(2).second, 3);
        EXPECT_EQ(c->rows.at(0).name, QStringLiteral("Januar"));
        EXPECT_EQ(c->rows.at(0).rects.size(), 3);
    }
    // 0x03 is bit 0 with bit 1: the three old values go first, then the 9 is appended, which
    // leaves one value. In the opposite order the row would end up empty.
    values(c, 0x03, 0, {{1, 0, 0, 9}});
    {
        QMutexLocker lock(&c->mutex);
        ASSERT_EQ(c->rows.at(0).werte.size(), 1);
        EXPECT_EQ(c->rows.at(0).werte.at(0).second, 9);
    }
    // without bit 1 or 2 the record carries nothing
    values(c, 0x01, 0, {{1, 0, 0, 5}});
    // Neither record has an effect: bit 0 alone does not clear the row, and index 3 does not
    // append one. The row still holds the single 9.
    values(c, 0x08, 3, {{1, 0, 0, 5}});
    QMutexLocker lock(&c->mutex);
    EXPECT_EQ(c->rows.size(), 1);
    EXPECT_EQ(c->rows.at(0).werte.size(), 1);
}

TEST_F(ChartTest, LabelsAppendAndClearLikeValues)
{
    Gchart *c = chart(ChartDef());
    labels(c, 0x02, 0, {{QStringLiteral("a"), QStringLiteral("A")}});
    labels(c, 0x02, 0, {{QStringLiteral("b"), QStringLiteral("B")}, {QStringLiteral("c"), QStringLiteral("C")}});
    // Index 5 lies beyond the only row, so this label opens row 1, by the same rule as for values.
    labels(c, 0x02, 5, {{QStringLiteral("x"), QStringLiteral("X")}});
    {
        QMutexLocker lock(&c->mutex);
        ASSERT_EQ(c->rows.size(), 2);
        ASSERT_EQ(c->rows.at(0).texte.size(), 3);
        EXPECT_EQ(c->rows.at(0).texte.at(2), qMakePair(QStringLiteral("c"), QStringLiteral("C")));
        // The row has no values, so its rectangles are made for the labels.
        EXPECT_EQ(c->rows.at(0).rects.size(), 3);
    }
    // 0x05 is bit 0 with bit 2: the three labels are dropped and the new one is the only one left.
    labels(c, 0x05, 0, {{QStringLiteral("d"), QStringLiteral("D")}});
    QMutexLocker lock(&c->mutex);
    ASSERT_EQ(c->rows.at(0).texte.size(), 1);
    EXPECT_EQ(c->rows.at(0).texte.at(0).second, QStringLiteral("D"));
}

struct SerieCase {
    const char *name;
    // Counted from 1 in the record, so with two series only 1 and 2 name one.
    quint8 wire;
    quint8 stored;
};

class ChartSerieTest : public ChartTest, public ::testing::WithParamInterface<SerieCase> {};

TEST_P(ChartSerieTest, SeriesNumbersAreStoredFromZeroAndUnknownOnesAsTheFirst)
{
    ChartDef def;
    def.series = {series(1, 0, 0, QStringLiteral("a")), series(0, 1, 0, QStringLiteral("b"))};
    Gchart *c = chart(def);
    values(c, 0x02, 0, {{GetParam().wire, 0, 0, 1}});
    QMutexLocker lock(&c->mutex);
    EXPECT_EQ(c->rows.at(0).werte.at(0).serie, GetParam().stored);
}

// 2 is stored as 1. The numbers 0, 3 and 200 name no series and fall back to index 0, which keeps
// the stored number usable as an index into the series; 200 would be -56 as a signed byte.
INSTANTIATE_TEST_SUITE_P(Values, ChartSerieTest,
                         ::testing::Values(SerieCase{"first", 1, 0}, SerieCase{"second", 2, 1},
                                           SerieCase{"beyondTheCount", 3, 0}, SerieCase{"zero", 0, 0},
                                           SerieCase{"negativeAsSigned", 200, 0}),
                         [](const auto &i) { return std::string(i.param.name); });

// Which record goes to which row, in the order the server sends them.
struct OrderCase {
    const char *name;
    quint8 art;
    QList<QPair<bool, int>> sends;   // values (true) or labels, row index
};

class ChartOrderTest : public ChartTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ChartOrderTest, TenRowsMakeTenRowHeightsWhateverTheOrder)
{
    ChartDef def;
    def.art = GetParam().art;
    Gchart *c = chart(def);
    for (const auto &s : GetParam().sends) {
        if (s.first)
            values(c, 0x02, quint8(s.second), {{1, 0, 0, double(s.second)}});
        else
            labels(c, 0x02, quint8(s.second), {{QStringLiteral("k"), QStringLiteral("l")}});
    }
    EXPECT_EQ(c->rowCount(), 10);
    // Each row counts once, whether its values or its labels made it. If the second record for a
    // row opened another one, there would be 20 rows and twice the row part of the height.
    EXPECT_DOUBLE_EQ(c->height, 10 * c->rowHeight + c->fixedHeight);
}

// The first ten records create rows 0 to 9; the ten of the other kind then find their rows and add
// to them.
QList<QPair<bool, int>> rowsInOrder(bool valuesFirst)
{
    QList<QPair<bool, int>> out;
    for (int i = 0; i < 10; ++i)
        out.append({valuesFirst, i});
    for (int i = 0; i < 10; ++i)
        out.append({!valuesFirst, i});
    return out;
}

// In round 1 a label record for index 20 opens row 1, then a values record for index 1 joins it.
// Each round thus adds exactly one row, and the kind that opens it alternates.
QList<QPair<bool, int>> mixed()
{
    QList<QPair<bool, int>> out;
    for (int i = 0; i < 10; ++i) {
        out.append({i % 2 == 0, 20});   // beyond the end: the next row
        out.append({i % 2 != 0, i});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rows, ChartOrderTest,
                         ::testing::Values(OrderCase{"valuesFirst", 0, rowsInOrder(true)},
                                           OrderCase{"labelsFirst", 0, rowsInOrder(false)},
                                           OrderCase{"mixedAppending", 0, mixed()},
                                           OrderCase{"barsValuesFirst", 1, rowsInOrder(true)}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ChartTest, CountsBeyondTheRecordsAreCut)
{
    ChartDef def;
    def.series = threeSeries();
    def.count = 500;
    Gchart *many = chart(def);
    EXPECT_EQ(many->anzSerien, 32);
    // As a signed 16-bit number this is -32768, which counts as no series rather than as a large
    // count cut to 32.
    def.count = 0x8000;   // negative as a signed count
    EXPECT_EQ(chart(def)->anzSerien, 0);

    Gchart *c = chart(ChartDef());
    // The record announces 65535 values but carries one. Here the count is not taken as negative:
    // it is cut to the 200 entries a record can have.
    values(c, 0x02, 0, {{1, 0, 0, 1}}, QString(), 65535);
    labels(c, 0x02, 0, {{QStringLiteral("a"), QStringLiteral("A")}}, 1000);
    QMutexLocker lock(&c->mutex);
    EXPECT_EQ(c->rows.at(0).werte.size(), 200);
    EXPECT_EQ(c->rows.at(0).texte.size(), 48);
    // One rectangle list serves both kinds, so it has the larger of the two sizes: 200 values
    // against 48 labels.
    EXPECT_EQ(c->rows.at(0).rects.size(), 200);
}

TEST_F(ChartTest, ShortRowRecordsReadAsZeroFilled)
{
    Gchart *c = chart(ChartDef());
    QByteArray w = kcgchartw(0, 0, 1, 0x02, 0, {{1, 0, 4, 8}}, QString(), 200);
    w.truncate(40);   // the first entry's head only
    c->addWert(new KcgchartwClass(reinterpret_cast<const uchar *>(w.constData()), quint32(w.size())));
    QByteArray t = kcgchartt(0, 0, 1, 0x02, 1, {{QStringLiteral("kurz"), QStringLiteral("lang")}}, 48);
    t.truncate(24);   // ends before the first label
    c->addText(new KcgcharttClass(reinterpret_cast<const uchar *>(t.constData()), quint32(t.size())));
    QMutexLocker lock(&c->mutex);
    ASSERT_EQ(c->rows.size(), 2);
    // The announced count decides the number of entries even when their bytes are missing; those
    // entries read as zeros instead of memory behind the record.
    ASSERT_EQ(c->rows.at(0).werte.size(), 200);
    EXPECT_EQ(c->rows.at(0).werte.at(0).first, 0);   // cut off before its values
    EXPECT_EQ(c->rows.at(1).texte.size(), 48);
    // An empty and a null string compare equal in Qt, so either one passes.
    EXPECT_EQ(c->rows.at(1).texte.at(0).first, QString());
}

TEST_F(ChartTest, AnUpdateTakesTheNewDefinitionDropsTheRowsAndKeepsTheSize)
{
    ChartDef def;
    def.art = 0;
    def.g.evsub = 3;
    Gchart *c = chart(def);
    values(c, 0x02, 0, {{1, 0, 0, 1}});
    // Sizes set by hand, so that a size worked out anew from the next record would show.
    c->width = 123;
    c->height = 77;
    // A new chart already has its report pending. It is sent here first, otherwise the last check
    // would pass even if the update asked for no report.
    c->sendLaybr();
    ChartDef next = def;
    next.art = 1;
    next.fkt = 2;
    next.series = threeSeries();
    const QByteArray rec = kcgchart(next);
    // The new record is parsed into a chart of its own, from which the existing one takes the
    // definition; the shown object itself is not replaced.
    Gchart update(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), prog.get());
    c->takeRecord(update);
    EXPECT_EQ(c->art, 1);
    EXPECT_EQ(c->anzSerien, 3);
    EXPECT_EQ(c->serie[1].name, QStringLiteral("Kosten"));
    EXPECT_EQ(c->rowCount(), 0);
    EXPECT_DOUBLE_EQ(c->width, 123);
    EXPECT_DOUBLE_EQ(c->height, 77);
    EXPECT_TRUE(c->isReportPending());
}

TEST_F(ChartTest, NamesItselfInMessages)
{
    ChartDef def;
    def.g.evsub = 7;
    def.g.parevnr = 200;
    // Printed as an unsigned 32-bit number, so -1 appears as 4294967295.
    def.g.parevsub = -1;
    EXPECT_EQ(chart(def)->idString(), QStringLiteral("gchart(evsub:7, parevnr:200, parevsub:4294967295)."));
}

// Hostile data must neither crash nor read or write out of bounds (the sanitizer
// build runs these), and every kind still paints and answers tool tips.
struct HostileCase {
    const char *name;
    quint8 art;
};

class ChartHostileTest : public ChartTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(ChartHostileTest, NonFiniteAndHugeDataPaintWithoutHarm)
{
    ChartDef def;
    def.art = GetParam().art;
    def.flags = 0x01;
    def.lflags = 0x03;
    def.series = threeSeries();
    def.skal[0] = {0x01 | 0x20 | 0x40, 'H', 2, 12, nan, inf};
    def.skal[1] = {0x01 | 0x20, 'H', 2, 12, -1e308, 1e308};
    def.rahmBreite = nan;
    def.g.gro = 19;
    def.g.width = inf;
    Gchart *c = chart(def);
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(std::isfinite(c->skal[s].min) && std::isfinite(c->skal[s].max)) << s;
        // the pie takes its maximum as sent; the other kinds divide by the range
        if (def.art != 2) {
            // Two finite bounds are not enough: -1e308 and 1e308 are finite, but their distance is
            // infinite, and dividing by it would turn every position into 0 or NaN.
            EXPECT_TRUE(c->skal[s].max - c->skal[s].min > 0 && std::isfinite(c->skal[s].max - c->skal[s].min)) << s;
        }
    }
    EXPECT_DOUBLE_EQ(c->width, 0);
    const double odd[] = {nan, inf, -inf, 1e308, -1e308, 0, 5, 1e-300};
    for (int r = 0; r < 6; ++r) {
        QList<ChartValueDef> v;
        // The series numbers are multiples of 37 cut to a byte: 0, 37, 74 and so on up to 222,
        // then 259, which wraps to 3. So unknown numbers are mixed with one that names the third
        // series.
        for (int k = 0; k < 8; ++k)
            v.append({quint8(k * 37), 0x03, odd[k], odd[(k + r) % 8]});
        values(c, 0x02, quint8(r), v, QStringLiteral("Zeile"));
        labels(c, 0x02, quint8(r), {{QStringLiteral("k"), QStringLiteral("lang")}});
    }
    const QImage img = paintChart(c, 300, 200);
    EXPECT_FALSE(img.isNull());
    // The points run from -10 to 319 across and to 214 down, past every edge of the 300 by 200
    // picture, so positions outside the chart are asked for too.
    for (int y = -10; y < 220; y += 7)
        for (int x = -10; x < 320; x += 7)
            c->getTooltext(x, y);
    // a tiny chart: nothing fits, nothing is divided by zero
    paintChart(c, 3, 2);
    c->getTooltext(1, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartHostileTest,
                         ::testing::Values(HostileCase{"columns", 0}, HostileCase{"bars", 1}, HostileCase{"pie", 2},
                                           HostileCase{"lines", 10}, HostileCase{"smooth", 11},
                                           HostileCase{"other", 7}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ChartTest, APieKeepsItsMaximumAsSent)
{
    ChartDef def;
    def.art = 2;
    def.skal[1].max = 0;
    def.skal[0].min = nan;
    Gchart *c = chart(def);
    // For the other kinds an empty range from 0 would be widened to 0 to 2, which would change the
    // pie's factor.
    EXPECT_EQ(c->skal[1].max, 0);   // a maximum of 0 means a factor of 1
    // Only the maximum is exempt: a minimum that is no number still becomes 0.
    EXPECT_EQ(c->skal[0].min, 0);
}

} // namespace
