// frisch_bench.cpp: the first check of a process, as the editor's first check after start-up
// is: for generated programs of 10,000, 100,000 and 400,000 lines, each step (lexing, syntax
// check, whole check) runs in a fresh process of the driver "wyrapruefung". Counters: lines
// per second (CPU time of the step), peak resident bytes per source line above what the
// process held before the step, and the resident set after a following 10-line check next to
// the one before the large check.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> treiber(const std::string &schritt, long zeilen)
{
    std::map<std::string, std::string> werte;
    const std::string befehl =
        std::string("\"") + WYRA_PRUEFUNG_PFAD + "\" " + schritt + " " + std::to_string(zeilen);
    FILE *f = popen(befehl.c_str(), "r");
    if (!f)
        return werte;
    char zeile[1024];
    while (fgets(zeile, sizeof zeile, f)) {
        std::string z = zeile;
        while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
            z.pop_back();
        const size_t gleich = z.find('=');
        if (gleich != std::string::npos)
            werte.emplace(z.substr(0, gleich), z.substr(gleich + 1));
    }
    pclose(f);
    return werte;
}

double zahl(const std::map<std::string, std::string> &w, const char *schluessel)
{
    const auto it = w.find(schluessel);
    return it == w.end() ? -1.0 : std::stod(it->second);
}

void lauf(benchmark::State &state, const char *schritt)
{
    const long soll = state.range(0);
    std::map<std::string, std::string> w;
    for (auto _ : state)
        w = treiber(schritt, soll);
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

} // namespace

BENCHMARK(BM_ErsteLex)->Arg(10000)->Arg(100000)->Arg(400000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErsteSyntax)->Arg(10000)->Arg(100000)->Arg(400000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErstePruefung)->Arg(10000)->Arg(100000)->Arg(400000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
