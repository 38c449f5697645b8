// teardown_bench.cpp: closing a window whose layouts the server nested N deep (each
// layout the child of the one before, HOR and VER by turns), built from records through
// the real connection and shown; the time is the controller's teardown of the window.
#include "bench/benchslot.h"
#include "graphics/layoutcreator.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace {

void prepare()
{
    static const bool registered = [] {
        registerLayoutCreator();
        return true;
    }();
    (void)registered;
}

// Layout 1 is the window's top layout; layout i + 1 lies in layout i.
QList<QByteArray> nestedRecords(qint32 win, int depth)
{
    using namespace TestRec;
    QList<QByteArray> recs;
    recs.append(kcglayoutIn(3, 1, win, 0, 0x02, QStringLiteral("top")));
    for (int i = 2; i <= depth; ++i)
        recs.append(kcglayoutIn(i % 2 ? 3 : 1, quint32(i), win, i - 1, 0x02, QStringLiteral("n%1").arg(i)));
    return recs;
}

void BM_CloseDeepLayouts(benchmark::State &state)
{
    const int depth = int(state.range(0));
    BenchSlot slot(prepare);
    qint32 number = 100;
    for (auto _ : state) {
        state.PauseTiming();
        auto *win = new R4winClass;   // the controller owns it
        win->evnr = ++number;
        win->widget = new QWidget;
        win->widget->resize(800, 600);
        slot.prog->winList.append(win);
        slot.server.sendInPackets(nestedRecords(win->evnr, depth));
        QElapsedTimer wait;
        wait.start();
        while (win->layouts.size() < depth && wait.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (win->layouts.size() < depth) {
            state.SkipWithError("the layouts did not arrive");
            break;
        }
        win->widget->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        slot.prog->deleteR4win(win, true, false);
    }
    state.counters["layouts"] = depth;
}
BENCHMARK(BM_CloseDeepLayouts)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
