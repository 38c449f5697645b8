// diff_bench.cpp: speed of the diff engine on the compare view's road (line mode, default
// settings): a 10,000-line source against a version with 1 % of its lines changed, and two
// unrelated 5,000-line texts, each diff in one warm process (the first diff of a process,
// against the reference module: diff_reference.py).
#include "bench/editor/sourcetext.h"
#include "editor/diff/diffmatchpatch.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Times the line-mode diff of text1 against text2; counts the runs it finds and the
// characters of the first text.
void diffLines(benchmark::State &state, const QString &text1, const QString &text2)
{
    size_t runs = 0;
    for (auto _ : state) {
        diff_match_patch dmp;
        const DmpResult<QList<Diff>> r = dmp.diff_main(text1, text2, true);
        runs = size_t(r.value.size());
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
    state.counters["chars"] = double(text1.size());
}

void BM_DiffSourceOnePercentChanged(benchmark::State &state)
{
    const QStringList lines = sourceLines(1, 10000);
    diffLines(state, lines.join(QString()), onePercentChanged(lines).join(QString()));
}
BENCHMARK(BM_DiffSourceOnePercentChanged)->Unit(benchmark::kMillisecond);

void BM_DiffUnrelatedTexts(benchmark::State &state)
{
    const QString text1 = sourceLines(11, 5000).join(QString());
    const QString text2 = sourceLines(12, 5000).join(QString());
    diffLines(state, text1, text2);
}
// the one-second processor-time budget bounds the bisection of such texts
BENCHMARK(BM_DiffUnrelatedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}
