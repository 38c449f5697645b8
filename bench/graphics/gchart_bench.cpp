// gchart_bench.cpp: cost of painting a column chart that holds far more rows than fit
// (256 rows of 200 values), against the same chart holding only the rows that fit; the
// first should cost little more than the second. And the cost of a tool-tip lookup.
#include "bench/benchscreen.h"
#include "support/testrecords_chart.h"

#include "graphics/gchart.h"
#include "program/r4prog.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

namespace {

constexpr int valuesPerRow = 200;
// Row numbers travel as quint8, so 256 rows use the whole range 0 to 255; a larger count would
// wrap and number later rows like the first ones.
constexpr int heldRows = 256;
// The width leaves room for half a row beyond the twentieth, while int(fittingRows) gives the
// comparison chart exactly 20 rows.
constexpr double fittingRows = 20.5;

struct ChartScene {
    ChartScene(quint8 art, int rows) : prog(1, benchScreen())
    {
        TestRec::ChartDef def;
        def.art = art;
        def.flags = 0x01;
        def.skal[0] = {0x40, 0, 0, 0, 0, double(valuesPerRow)};
        def.skal[1] = {0x01, 'H', 0, 5, 0, double(valuesPerRow)};
        for (int s = 0; s < 3; ++s) {
            TestRec::ChartSeriesDef d;
            d.rgb[s] = 1;
            d.name = QStringLiteral("Reihe %1").arg(s + 1);
            def.series.append(d);
        }
        const QByteArray rec = TestRec::kcgchart(def);
        chart = std::make_unique<Gchart>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), &prog);
        for (int r = 0; r < rows; ++r) {
            QList<TestRec::ChartValueDef> values;
            // The first number cycles 1, 2, 3 over the three series and the values climb from 1 to
            // 200, the figure both axis records carry.
            for (int v = 0; v < valuesPerRow; ++v)
                values.append({quint8(1 + v % 3), 0, double(v), double(v + 1)});
            const QByteArray w = TestRec::kcgchartw(0, 0, 0, 0x02, quint8(r), values);
            chart->addWert(new KcgchartwClass(reinterpret_cast<const uchar *>(w.constData()), quint32(w.size())));
            const QByteArray t = TestRec::kcgchartt(0, 0, 0, 0x02, quint8(r),
                                                    {{QStringLiteral("Z%1").arg(r), QStringLiteral("Zeile %1").arg(r)}});
            chart->addText(new KcgcharttClass(reinterpret_cast<const uchar *>(t.constData()), quint32(t.size())));
        }
        // A placeholder size: fitWidth() sets the real width and image, and a scene that only
        // serves as the measure stays like this.
        chart->width = 0;
        chart->height = 400;
        img = QImage(1, 400, QImage::Format_ARGB32_Premultiplied);
    }

    // A width in which fittingRows rows fit, for the row height of this chart.
    void fitWidth(const ChartScene &measure)
    {
        // Adds up the frame twice, three spaces, the second axis's width and 20.5 row heights, all
        // read from a chart of the same kind without rows, so both benchmarks get the same width
        // whatever number of rows they hold.
        const Gchart &m = *measure.chart;
        const double px = m.rahm + 2 * m.space + m.skal2.breite;
        chart->width = px + m.space + m.rahm + fittingRows * m.rowHeight;
        img = QImage(int(chart->width), 400, QImage::Format_ARGB32_Premultiplied);
    }

    void paint()
    {
        // The image is not cleared first, so each pass paints over the pixels of the previous one.
        QPainter p(&img);
        QRect r = img.rect();
        chart->paint(&p, nullptr, &r, false);
    }

    // Declared before the chart, which is built with its address, and so destroyed after it.
    R4prog prog;
    std::unique_ptr<Gchart> chart;
    QImage img;
};

void paintColumns(benchmark::State &state, int rows)
{
    ChartScene measure(0, 0);
    ChartScene s(0, rows);
    s.fitWidth(measure);
    s.paint();   // the first paint measures the row names once
    for (auto _ : state)
        s.paint();
    // Held against drawn rows shows whether the paint really left out those that do not fit.
    state.counters["rows"] = s.chart->rowCount();
    state.counters["drawn"] = s.chart->drawnRows;
}

void BM_ChartColumnsHoldingManyRows(benchmark::State &state)
{
    paintColumns(state, heldRows);
}
BENCHMARK(BM_ChartColumnsHoldingManyRows)->Unit(benchmark::kMicrosecond);

void BM_ChartColumnsHoldingTheRowsThatFit(benchmark::State &state)
{
    paintColumns(state, int(fittingRows));
}
BENCHMARK(BM_ChartColumnsHoldingTheRowsThatFit)->Unit(benchmark::kMicrosecond);

void BM_ChartToolTip(benchmark::State &state)
{
    ChartScene measure(quint8(state.range(0)), 0);
    ChartScene s(quint8(state.range(0)), heldRows);
    s.fitWidth(measure);
    s.paint();
    const QRectF plot = s.chart->plotRect;
    int k = 0;
    qint64 chars = 0;
    for (auto _ : state) {
        // 97 and 13 share no factor, so the lookups visit 1261 different points before repeating;
        // k = 100 gives 3/97 of the width and 9/13 of the height.
        const double x = plot.left() + (k % 97) * plot.width() / 97;
        const double y = plot.top() + (k % 13) * plot.height() / 13;
        chars += s.chart->getTooltext(x, y).size();
        ++k;
    }
    // The average text length per lookup; near zero would mean the points mostly missed.
    state.counters["chars"] = double(chars) / std::max(1, k);
}
// 0 columns, 1 bars
BENCHMARK(BM_ChartToolTip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
