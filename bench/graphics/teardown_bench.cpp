// teardown_bench.cpp: closing a window whose layouts the server nested N deep (each
// layout the only child of the one before, HOR and VER by turns, margins of 1 mm,
// filling both ways, a rectangle in the innermost), measured on the running client:
// the real r4dwo with its own start-up (application style sheet, palette, windows,
// connection thread) on the X display it is given, driven by the demo server through
// its scenario deep-close=N. The time of one close is the server's, from sending
// kcwwin function 2 to the client's answer to the font measurement behind it, which
// the GUI thread gives only once the window is gone: what a user waits for. Each
// benchmark iteration is one client process closing `rounds` such windows; the
// counters give min, median and max of all closes at that depth and the growth of the
// median from the depth before (linear: 10 from 100 to 1,000, 3 from 1,000 to 3,000).
// Figures (release build, Xvfb, machine shared with other builds at a load of about
// 18, 4 closes per depth, min / median / max ms): 100: 13 / 21 / 35; 1,000: 47 / 121 /
// 243; 3,000: 247 / 595 / 2,388 (growth of the median 5.8 and 4.9). The code before
// this benchmark measured the running client took more than 60 s for 1,000.
// The client under test is the build's own, or another build's (the state before a
// change) named by R4DWO_BENCH_CLIENT.
// Needs an X display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_graphics
//   --benchmark_filter=CloseDeep
#include "clientscenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr int rounds = 2;   // closes per client process

// The close times (ms) of one client through deep-close=depth, rounds times; empty
// with why in error when the run did not come through.
std::vector<double> closeTimes(int depth, QString *error)
{
    const QString out = BenchScenario::run(QStringLiteral("deep-close=%1").arg(depth), rounds, error);
    if (out.isEmpty())
        return {};
    std::vector<double> times = BenchScenario::answers(out, QStringLiteral("close \\d+ nested"));
    if (times.size() != size_t(rounds)) {
        *error = QStringLiteral("the scenario did not come through: ") + out.right(400);
        times.clear();
    }
    return times;
}

std::map<int, double> medianAt;   // depth -> median close (ms), for the growth

void BM_CloseDeepLayouts(benchmark::State &state)
{
    const int depth = int(state.range(0));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    std::vector<double> all;
    for (auto _ : state) {
        QString error;
        const std::vector<double> times = closeTimes(depth, &error);
        if (times.empty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        double sum = 0;
        for (double t : times)
            sum += t;
        state.SetIterationTime(sum / double(times.size()) / 1000.0);
        all.insert(all.end(), times.begin(), times.end());
    }
    std::sort(all.begin(), all.end());
    const double median = all.at(all.size() / 2);
    state.counters["layouts"] = depth;
    state.counters["close_min_ms"] = all.front();
    state.counters["close_median_ms"] = median;
    state.counters["close_max_ms"] = all.back();
    const auto before = medianAt.empty() ? medianAt.end() : std::prev(medianAt.end());
    if (before != medianAt.end() && before->first < depth && before->second > 0)
        state.counters["growth_from_" + std::to_string(before->first)] = median / before->second;
    medianAt[depth] = median;
}
BENCHMARK(BM_CloseDeepLayouts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
