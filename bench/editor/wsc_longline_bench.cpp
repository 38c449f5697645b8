// wsc_longline_bench.cpp: the check's columns on one long line: every token place of a line
// of 10,000, 100,000 and 1,000,000 characters (one place every 5 bytes, as tokens come) turned
// into editor columns, once in order and once backwards. Linear time shows as time per
// character that stays flat from one size to the next.
#include "bench/editor/sourcetext.h"
#include "editor/wsctext.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray langeZeile(int zeichen) { return "header() {\n" + longStatementLine(zeichen) + "\n}\n"; }

void BM_LangeZeileSpalten(benchmark::State &state)
{
    const QByteArray text = langeZeile(int(state.range(0)));
    const int laenge = int(state.range(0));
    long summe = 0;
    for (auto _ : state) {
        const WscTextLines zeilen(text);   // made anew for every check
        for (int b = 1; b <= laenge; b += 5)
            summe += zeilen.utf16Col(1, b);
        for (int b = laenge; b >= 1; b -= 5)
            summe += zeilen.utf16Col(1, b);
    }
    benchmark::DoNotOptimize(summe);
    state.counters["s per char"] = benchmark::Counter(double(laenge) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate
                                                       | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_LangeZeileSpalten)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
