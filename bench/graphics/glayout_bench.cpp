// glayout_bench.cpp: cost of the size pass of a window's layout tree: a top VER
// layout whose children sit in nested HOR rows of ten, at 200 and 2000 children.
// The pass must grow with the number of children, not faster.
#include "bench/benchscreen.h"
#include "core/basedata.h"
#include "graphics/glayout.h"
#include "graphics/layoutfixture.h"
#include "graphics/testgobj.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMutexLocker>

#include <memory>
#include <vector>

namespace {

constexpr int perRow = 10;

// A window with a top VER layout of children / 10 HOR rows of ten 30 × 20 children.
struct Tree {
    explicit Tree(int children) : prog(1, benchScreen())
    {
        win.widget = new QWidget;   // the window deletes it with the layouts
        win.widget->resize(800, 600);
        topRecord = makeLayoutRecord(3, 0, [](kcglayoutTyp &r) {
            r.flags27 = 0x01;
            r.spacingH = 1;
            r.spacingV = 1;
        });
        top = new Glayout(topRecord.get(), nullptr, &prog, &win, win.widget);
        for (int row = 0; row * perRow < children; ++row) {
            auto rec = makeLayoutRecord(1, quint32(row + 1), [](kcglayoutTyp &r) {
                r.flags27 = 0x01;
                r.spacingH = 1;
            });
            KcglayoutClass *raw = rec.release();   // the top layout's objects own it
            auto *lay = new Glayout(raw, top, &prog, &win, top);
            raw->element = lay;
            top->objects.append(raw);
            for (int i = 0; i < perRow && row * perRow + i < children; ++i)
                lay->objects.append(TestGobj::px(i, 0, 0, 30 + i, 20));
        }
        top->layBase(nullptr, &win);
        top->laySize(nullptr, &win);
    }

    R4prog prog;
    std::unique_ptr<KcglayoutClass> topRecord;
    R4winClass win;
    Glayout *top = nullptr;
};

void BM_LaySize(benchmark::State &state)
{
    ensureBenchApplication();
    Tree tree(int(state.range(0)));
    for (auto _ : state) {
        tree.top->laySize(nullptr, &tree.win);
        benchmark::DoNotOptimize(tree.top->extentHeight);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LaySize)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
