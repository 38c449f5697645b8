// Hit tests of a layout: a click that walks the whole object list, and a click into a
// grid cell.
#include "graphics/glayout.h"
#include "graphics/layoutfixture.h"
#include "graphics/testgobj.h"

#include "net/wire/kce.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

QApplication &app()
{
    // one application per process: the folder's main may have made it already
    if (auto *made = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *made;
    static int argc = 1;
    static char name[] = "bench_graphics";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// n objects in a row; the point hits only the first, so the walk goes through all.
void BM_FindGobjWholeList(benchmark::State &state)
{
    app();
    auto rec = makeLayoutRecord(Laytyp::HOR, 1);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        lay.objects << TestGobj::px(i + 1, 10.0 * i, 0, 8, 8);
    kceeventTyp ev;
    for (auto _ : state) {
        std::memset(&ev, 0, sizeof ev);
        benchmark::DoNotOptimize(lay.findGobj(2, 2, &lay.objects, &ev, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindGobjWholeList)->Arg(10)->Arg(100)->Arg(1000);

// A 20 x 20 grid with 4 objects per cell.
void BM_FindCellObj(benchmark::State &state)
{
    app();
    auto rec = makeLayoutRecord(Laytyp::GRI, 2);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    lay.gridCols = lay.gridRows = 20;
    lay.gridCellWidth = lay.gridCellHeight = 40;
    for (int c = 0; c < 400; ++c) {
        auto *cell = new GlayoutCell;
        for (int k = 0; k < 4; ++k)
            cell->objects << TestGobj::px(k + 1, 10.0 * k, 0, 8, 8);
        lay.cells << cell;
    }
    kceeventTyp ev;
    int x = 0;
    for (auto _ : state) {
        std::memset(&ev, 0, sizeof ev);
        x = (x + 37) % 800;
        benchmark::DoNotOptimize(lay.findCellObj(x, 402, &ev));
    }
}
BENCHMARK(BM_FindCellObj);

} // namespace
