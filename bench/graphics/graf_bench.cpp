// graf_bench.cpp: cost of a vector graphic's element records as the connection hands
// them over (per record), of a path built by 5000 continued line records, and of
// replaying a list of 2000 shapes and paths.
#include "bench/benchscreen.h"

#include "core/basedata.h"
#include "graphics/graf/graf.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

const uchar *bytes(const QByteArray &rec) { return reinterpret_cast<const uchar *>(rec.constData()); }

std::unique_ptr<Graf> newGraf(R4prog &prog)
{
    // The record's bytes are freed when this returns, so the graphic may be used afterwards only
    // if it holds no pointer into them.
    const QByteArray rec = TestRec::kcgraf(TestRec::Gpos());
    return std::make_unique<Graf>(bytes(rec), quint32(rec.size()), &prog);
}

void BM_GrafAddElement(benchmark::State &state)
{
    R4prog prog(1, benchScreen());
    // a rectangle in millimetres: copied, converted, checked and appended
    const QByteArray rec = TestRec::kcgrafel(0, 5, 257, 1, {1, 2, 30, 40});
    auto g = newGraf(prog);
    for (auto _ : state) {
        g->addElement(bytes(rec), quint32(rec.size()));
        // Adding would otherwise grow the list with the iteration count. At 100000 elements a
        // fresh graphic takes over, with the clock stopped so that neither building it nor freeing
        // the full one counts as adding.
        if (g->elementCount() >= 100000) {
            state.PauseTiming();
            g = newGraf(prog);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GrafAddElement);

void BM_GrafPathOf5000Lines(benchmark::State &state)
{
    R4prog prog(1, benchScreen());
    QList<QByteArray> recs{TestRec::kcgrafPath(0, 0, 1, {0, 0})};
    // The first record opens the path and these 4999 continue it. The points wrap at different
    // lengths: i = 399 gives (399, 93), i = 400 gives (0, 100).
    for (int i = 1; i < 5000; ++i)
        recs.append(TestRec::kcgrafPath(2, 0, 10, {float(i % 400), float((i * 7) % 300)}));
    for (auto _ : state) {
        // Each pass needs an empty graphic, or the path would go on growing; making and freeing it
        // is part of the measured time.
        auto g = newGraf(prog);
        for (const QByteArray &r : recs)
            g->addElement(bytes(r), quint32(r.size()));
        benchmark::DoNotOptimize(g->posBlock.width);
    }
}
BENCHMARK(BM_GrafPathOf5000Lines)->Unit(benchmark::kMillisecond);

void BM_GrafPaint2000(benchmark::State &state)
{
    R4prog prog(1, benchScreen());
    auto g = newGraf(prog);
    auto add = [&](const QByteArray &r) { g->addElement(bytes(r), quint32(r.size())); };
    for (int i = 0; i < 50; ++i) {
        add(TestRec::kcgrafPath(0, i, 21, {float(i * 8), 10, 30, 20}));
        add(TestRec::kcgrafPath(2, i, 20, {float(i * 8), 40, 30, 20}));
    }
    for (int i = 0; i < 2000; ++i) {
        switch (i % 4) {
        // The cast keeps the fraction: i = 4 gives 4/7, where integer division would give 0.
        case 0: add(TestRec::kcgrafel(0, 2, 1, quint32(i), {0, float(i % 7) / 7, 0.5f, 0.2f, 1})); break;
        case 1: add(TestRec::kcgrafel(0, 2, 257, quint32(i), {float(i % 400), float(i % 300), 20, 10})); break;
        case 2: add(TestRec::kcgrafel(0, 2, 258, quint32(i), {float(i % 390), float(i % 290), 12, 12})); break;
        default: {
            QByteArray r = TestRec::kcgrafel(0, 2, 262, quint32(i));
            // Byte 20 takes a number from the 50 paths added above. As i is odd here, only odd
            // ones occur: 47 gives 47, 51 gives 1.
            TestRec::putU32(r, 20, quint32(i % 50));
            add(r);
        }
        }
    }
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter ends with each pass, so its set-up is timed too, while the list is built
        // only once.
        QPainter p(&img);
        g->paint(&p, nullptr, nullptr, false);
    }
}
BENCHMARK(BM_GrafPaint2000)->Unit(benchmark::kMicrosecond);

} // namespace
