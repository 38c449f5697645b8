// fill_bench.cpp: the fill tool's flood fill over a 1024 x 1024 icon: one region of the
// whole icon, and a comb whose teeth make the fill start a new run on every row; and
// the scan-line fill alone, without making the fill element.
#include "bench/benchapp.h"

#include "iconeditor/ficowidget.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct FillBench {
    explicit FillBench(bool comb) : canvas(nullptr, QSize(side, side), nullptr)
    {
        canvas.setImage(nullptr, QRectF(0, 0, side, side), QRectF(0, 0, side, side), Qt::white);
        QImage &icon = *canvas.image();
        icon.fill(QColor(230, 230, 230));
        if (comb) {
            // vertical teeth every 4 columns, joined along the top row
            for (int x = 2; x < side; x += 4)
                for (int y = 1; y < side; ++y)
                    icon.setPixelColor(x, y, Qt::black);
        }
        canvas.settings().c[0] = QColor(200, 30, 40);
        canvas.settings().d[18] = 8;
    }
    static constexpr int side = 1024;
    FicoWidget canvas;
};

void fill(benchmark::State &state, bool comb)
{
    ensureWidgetApp();
    FillBench b(comb);
    qint64 pixels = 0;
    for (auto _ : state) {
        std::unique_ptr<elemTyp> e(b.canvas.elemNew(11, 0, 0, nullptr));
        if (!b.canvas.fillImageElem(e.get(), 0, 0)) {
            state.SkipWithError("the fill did nothing");
            break;
        }
        benchmark::DoNotOptimize(e->image.constBits());
        pixels += qint64(FillBench::side) * FillBench::side;
    }
    state.counters["pixels/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}

// The scan-line fill alone, into a target made once.
void BM_ImgFillOnly1024(benchmark::State &state)
{
    ensureWidgetApp();
    FillBench b(false);
    QImage target(FillBench::side, FillBench::side, QImage::Format_ARGB32);
    FicoWidget::imgfillTyp f;
    f.redLow = f.greenLow = f.blueLow = 0;
    f.redHigh = f.greenHigh = f.blueHigh = 255;
    f.colour = qRgba(200, 30, 40, 255);
    f.image = &target;
    for (auto _ : state) {
        b.canvas.imgFill(0, 0, f);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_FillWholeIcon1024(benchmark::State &state) { fill(state, false); }
void BM_FillComb1024(benchmark::State &state) { fill(state, true); }

BENCHMARK(BM_FillWholeIcon1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillComb1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgFillOnly1024)->Unit(benchmark::kMillisecond);

} // namespace
