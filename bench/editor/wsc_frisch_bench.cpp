// wsc_frisch_bench.cpp: the first check of a process as the source editor runs it (Wsc::check
// on a worker thread of its own: the checker in the editor's mode with its positions, the
// classes, bodies, sections, comments and restart points of the result), each in a fresh
// process of the driver "wscpruefung": generated programs of 100,000 and 200,000 lines,
// sources of about 100,000 lines of bodies of 200, 2,000, 20,000 and one of 90,914 statements
// "a = a + 1;", and a source of bodies of 20 statements of mixed kinds. Counters: lines per
// second of the process's CPU time and of the wall time of the check, and the resident peak
// per source line above what the process held before the check. The same sources through the
// check tool: frisch_bench.cpp in bench/wyra; that tool checks without the type manager, the
// constants and the project lists, so it lays out no structure, registers no constant and
// builds no result: its figures are not those of this work.
#include "bench/wyra/treiberlauf.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> treiber(long zeilen, const std::string &quelle)
{
    return treiberlauf::lauf(std::string("QT_QPA_PLATFORM=offscreen \"") + WSC_PRUEFUNG_PFAD
                             + "\" " + std::to_string(zeilen) + quelle);
}

using treiberlauf::zahl;

// range(0): lines; range(1), when given: statements of each body ("a = a + 1;"), and with
// `gemischt` of each body of mixed statements.
void lauf(benchmark::State &state, bool gemischt)
{
    const std::string quelle = treiberlauf::quelle(state.range(1), gemischt);
    std::map<std::string, std::string> w;
    for (auto _ : state)
        w = treiber(state.range(0), quelle);
    // the generated sources are clean: a message would be a fault of the generator, and its
    // making and keeping would be measured with the check
    if (w.empty() || zahl(w, "result") != 0 || zahl(w, "messages") != 0) {
        state.SkipWithError("the driver did not run or the check did not end without messages");
        return;
    }
    state.counters["lines"] = zahl(w, "lines");
    state.counters["lines/s"] = zahl(w, "lines_per_s");
    state.counters["wall lines/s"] = zahl(w, "wall_lines_per_s");
    state.counters["peak B/line"] = zahl(w, "peak_bytes_per_line");
    state.counters["messages"] = zahl(w, "messages");
}

void BM_WscErstePruefung(benchmark::State &state)
{
    lauf(state, false);
}
void BM_WscErstePruefungGemischt(benchmark::State &state)
{
    lauf(state, true);
}

} // namespace

BENCHMARK(BM_WscErstePruefung)->Args({100000, 0})->Args({200000, 0})->Args({100000, 200})
    ->Args({100000, 2000})->Args({100000, 20000})->Args({90914, 90914})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WscErstePruefungGemischt)->Args({100000, 20})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
