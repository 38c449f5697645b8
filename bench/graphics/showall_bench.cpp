// showall_bench.cpp: show-alls over many deep windows, measured on the running client
// (clientscenario.h) driven by the demo server through its scenario burst=KxD: K windows
// whose layouts the server nests D deep (each layout the only child of the one before,
// HOR and VER by turns, margins of 1 mm, filling both ways, a rectangle in the
// innermost), each window closed by its block end with show-all (kcfcmd 1), all sent back
// to back as one batch; then five block ends with show-all and nothing new, each alone,
// and five more, each behind a graphic command that pauses painting until it.
// The burst's time is the server's, from sending the batch to the client's answer to the
// font measurement behind it; an unchanged show-all's the same for its one record. Each
// benchmark iteration is one client process; the counters give min, median and max of
// the bursts of all iterations, of all their unchanged show-alls and of the paused ones.
// Needs an X display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_graphics
//   --benchmark_filter=ShowAll
// Figures (release build, Xvfb, machine shared with other builds, 3 client processes,
// min / median / max): 10 x 1,000 before the show-all painted only changed windows:
// burst 17,787 / 18,924 / 22,261 ms, unchanged show-all 572 / 783 / 1,219 ms; after:
// burst 10,396 / 11,740 / 11,892 ms, unchanged 6 / 7 / 11 ms.
// With painting left paused through a batch and the size passes of resized windows put
// off to its end (release, Xvfb, shared machine, 3 processes each; before is the client
// from before the show-all painted only changed windows): 10 x 1,000 burst before 15,117 / 19,725 / 22,439 ms,
// after 7,044 / 7,450 / 8,524 ms; 40 x 1,000 before 137,405 / 154,036 / 161,930 ms, after
// 26,748 / 29,417 / 31,427 ms, its unchanged show-all before 2,043 / 2,936 / 3,379 ms,
// after 22 / 811 / 1,860 ms (the first behind the burst waits for its paint); 150 x 200
// before 63,596 / 64,343 / 68,013 ms, after 8,334 / 8,389 / 8,573 ms. What a window still
// costs grows with its depth: its layouts' records, and the arrangement's reparenting, which
// styles the whole nest anew under the application's style sheet.
// With new windows made in the standing arrangement, layouts without the style sheet's
// polish and empty tab orders kept (same set-up): 10 x 1,000 burst 2,720 / 3,493 / 3,565 ms,
// unchanged 1 / 2 / 2 ms; 150 x 200 burst 3,152 / 3,296 / 3,329 ms, unchanged 0 / 0 / 2 ms;
// 40 x 1,000 burst 10,065 / 10,315 / 12,896 ms, unchanged 422 / 473 / 744 ms.
#include "clientscenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void setSpread(benchmark::State &state, const std::string &name, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    state.counters[name + "_min_ms"] = v.front();
    state.counters[name + "_median_ms"] = v.at(v.size() / 2);
    state.counters[name + "_max_ms"] = v.back();
}

void BM_ShowAllBurst(benchmark::State &state)
{
    const int windows = int(state.range(0));
    const int depth = int(state.range(1));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    std::vector<double> bursts, unchanged, paused;
    for (auto _ : state) {
        QString error;
        const QString out = BenchScenario::run(QStringLiteral("burst=%1x%2").arg(windows).arg(depth), 1, &error);
        const std::vector<double> b = BenchScenario::answers(out, QStringLiteral("burst \\d+x\\d+"));
        const std::vector<double> u = BenchScenario::answers(out, QStringLiteral("show-all unchanged"));
        const std::vector<double> p = BenchScenario::answers(out, QStringLiteral("show-all after a pause"));
        if (out.isEmpty() || b.size() != 1 || u.empty()) {
            state.SkipWithError(error.isEmpty() ? "the scenario printed no times" : error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(b.front() / 1000.0);
        bursts.push_back(b.front());
        unchanged.insert(unchanged.end(), u.begin(), u.end());
        paused.insert(paused.end(), p.begin(), p.end());
    }
    state.counters["windows"] = windows;
    state.counters["layouts"] = depth;
    setSpread(state, "burst", bursts);
    setSpread(state, "unchanged", unchanged);
    setSpread(state, "paused", paused);
}
BENCHMARK(BM_ShowAllBurst)
    ->Args({10, 1000})
    ->Args({40, 1000})
    ->Args({150, 200})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
