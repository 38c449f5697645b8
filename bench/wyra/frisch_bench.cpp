// frisch_bench.cpp: the first check of a process, as the editor's first check after start-up
// is: for generated programs of 10,000, 100,000, 200,000 and 400,000 lines, each step (lexing,
// syntax check, whole check) runs in a fresh process of the driver "wyrapruefung". Counters:
// lines per second (CPU time of the step), peak resident bytes per source line above what the
// process held before the step, and the resident set after a following 10-line check next to
// the one before the large check. The ...Rumpf runs take sources of about 100,000 lines made of
// bodies of 200, 2,000, 20,000 and one of 90,914 statements "a = a + 1;" (a body of up to 255
// statements is kept until it ends, a longer one is walked in pieces while it is parsed); the
// ...Gemischt runs a source of bodies of 20 statements of mixed kinds, about ten tokens a line.
#include "treiberlauf.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> treiber(const std::string &schritt, long zeilen,
                                           const std::string &quelle)
{
    return treiberlauf::lauf(std::string("\"") + WYRA_PRUEFUNG_PFAD + "\" " + schritt + " "
                             + std::to_string(zeilen) + quelle);
}

using treiberlauf::zahl;

// range(0): lines; range(1), when given: statements of each body ("a = a + 1;"), and with
// `gemischt` of each body of mixed statements.
void lauf(benchmark::State &state, const char *schritt, bool gemischt = false)
{
    const long soll = state.range(0);
    const std::string quelle = treiberlauf::quelle(state.range(1), gemischt);
    std::map<std::string, std::string> w;
    for (auto _ : state)
        w = treiber(schritt, soll, quelle);
    if (w.empty() || zahl(w, "result") != 0) {
        state.SkipWithError("the driver did not run or the program did not pass cleanly");
        return;
    }
    state.counters["lines"] = zahl(w, "lines");
    state.counters["lines/s"] = zahl(w, "lines_per_s");
    state.counters["peak B/line"] = zahl(w, "peak_bytes_per_line");
    state.counters["RSS MB before"] = zahl(w, "rss_before_kb") / 1024.0;
    state.counters["RSS MB after small"] = zahl(w, "rss_after_small_kb") / 1024.0;
}

void BM_ErsteLex(benchmark::State &state)
{
    lauf(state, "lex");
}
void BM_ErsteSyntax(benchmark::State &state)
{
    lauf(state, "syntax");
}
void BM_ErstePruefung(benchmark::State &state)
{
    lauf(state, "check");
}
void BM_ErsteSyntaxRumpf(benchmark::State &state)
{
    lauf(state, "syntax");
}
void BM_ErstePruefungRumpf(benchmark::State &state)
{
    lauf(state, "check");
}
void BM_ErsteLexGemischt(benchmark::State &state)
{
    lauf(state, "lex", true);
}
void BM_ErstePruefungGemischt(benchmark::State &state)
{
    lauf(state, "check", true);
}

} // namespace

BENCHMARK(BM_ErsteLex)->Args({10000, 0})->Args({100000, 0})->Args({200000, 0})
    ->Args({400000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErsteSyntax)->Args({10000, 0})->Args({100000, 0})->Args({200000, 0})
    ->Args({400000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErstePruefung)->Args({10000, 0})->Args({100000, 0})->Args({200000, 0})
    ->Args({400000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErsteSyntaxRumpf)->Args({100000, 200})->Args({100000, 2000})->Args({100000, 20000})
    ->Args({90914, 90914})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErstePruefungRumpf)->Args({100000, 200})->Args({100000, 2000})
    ->Args({100000, 20000})->Args({90914, 90914})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErsteLexGemischt)->Args({100000, 20})->Args({200000, 20})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErstePruefungGemischt)->Args({100000, 20})->Args({200000, 20})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
