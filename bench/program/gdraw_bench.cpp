// gdraw_bench.cpp: cost of the drawing functions on the button road: a 120 x 32 button
// background in the solid, gradient, bevel and gloss patterns, its gradient frame, and a
// 24 x 24 symbol, each painted into a raster image as a widget paints.
#include "bench/benchscreen.h"
#include "core/conv.h"
#include "program/gdraw.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

struct Canvas {
    Canvas() : conv(benchScreen()), gdraw(nullptr, &conv), img(140, 48, QImage::Format_ARGB32_Premultiplied)
    {
        img.fill(Qt::white);
    }
    Conv conv;
    Gdraw gdraw;
    QImage img;
};

void BM_DrawRectInt(benchmark::State &state)
{
    Canvas c;
    QPainter p(&c.img);
    const QRectF r(4, 8, 120, 32);
    const QColor colour(60, 120, 200);
    const char pattern = char(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.gdraw.drawRectInt(r, pattern, colour, 6, p));
}
BENCHMARK(BM_DrawRectInt)->Arg(1)->Arg(101)->Arg(107)->Arg(109)->Arg(113)->Arg(115);

void BM_DrawRahm(benchmark::State &state)
{
    Canvas c;
    QPainter p(&c.img);
    const QRectF r(4, 8, 120, 32);
    const QColor first(30, 30, 30);
    const QColor second(230, 120, 40);
    const char style = char(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.gdraw.drawRahm(r, 3, style, first, second, 6, p));
}
BENCHMARK(BM_DrawRahm)->Arg(1)->Arg(5)->Arg(7)->Arg(10);

void BM_DrawSymInt(benchmark::State &state)
{
    Canvas c;
    QPainter p(&c.img);
    const char code = char(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(c.gdraw.drawSymInt(10, 10, 24, 24, 0, Qt::darkBlue, Qt::yellow,
                                                    3, code, p));
}
BENCHMARK(BM_DrawSymInt)->Arg(1)->Arg(16)->Arg(21)->Arg(33);

} // namespace
