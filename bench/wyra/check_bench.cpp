// check_bench.cpp: lexing and the whole check (lexer, parser and tree walker through compile)
// of generated Wyra programs of 10 000 to 200 000 lines: lines per second (best of three runs
// on one thread), the growth of the time from one size to twice that size, and the peak memory
// per source line. A first run on each size is reported on its own (CPU time of the checking
// thread and wall time). The thread keeps a few blocks only between checks, so later runs of a
// large source map their memory afresh as well. Repeated checks of one source: time and memory
// flat. The figures of a fresh process per check come from frisch_bench.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "wyra_generator.h"
#include "wyra_pruefung.h"
#include "wyraspeicher.h"

namespace {

using wyrapruefung::cpuSekunden;
using wyrapruefung::spitzeZuruecksetzen;
using wyrapruefung::statusKb;
using wyrapruefung::wandSekunden;
using wyrapruefung::zeilenZahl;

// Best CPU time per kind and size, to report the growth to twice the size.
std::map<std::pair<std::string, long>, double> &bestZeiten()
{
    static std::map<std::pair<std::string, long>, double> zeiten;
    return zeiten;
}

// Runs `lauf` three times on the same text and reports the best run.
template <class Lauf>
void messen(benchmark::State &state, const char *art, Lauf lauf)
{
    const long soll = state.range(0);
    std::string text = wyragen::programm(static_cast<size_t>(soll));
    const long zeilen = zeilenZahl(text);
    double bestCpu = 1e30, bestWand = 1e30;
    // The first run on a size fills the memory the thread keeps; it is reported on its own,
    // and its peak, from an empty store, is the peak memory of a check.
    wyraSpeicherFreigeben();
    const long startKb = statusKb("VmRSS:");
    spitzeZuruecksetzen();
    const double k0 = cpuSekunden(), kw0 = wandSekunden();
    if (!lauf(text)) {
        state.SkipWithError("the generated program did not pass cleanly");
        return;
    }
    const double kalt = cpuSekunden() - k0, kaltWand = wandSekunden() - kw0;
    long spitzeKb = statusKb("VmHWM:") - startKb;
    for (auto _ : state) {
        const long vorherKb = statusKb("VmRSS:");
        spitzeZuruecksetzen();
        const double c0 = cpuSekunden(), w0 = wandSekunden();
        if (!lauf(text)) {
            state.SkipWithError("the generated program did not pass cleanly");
            return;
        }
        const double cpu = cpuSekunden() - c0, wand = wandSekunden() - w0;
        bestCpu = std::min(bestCpu, cpu);
        bestWand = std::min(bestWand, wand);
        // later runs reuse the kept memory; anything beyond it counts as well
        spitzeKb = std::max(spitzeKb, statusKb("VmHWM:") - vorherKb + static_cast<long>(wyraSpeicherGehalten() / 1024));
    }
    bestZeiten()[{art, soll}] = bestCpu;
    state.counters["lines"] = static_cast<double>(zeilen);
    state.counters["lines/s"] = static_cast<double>(zeilen) / bestCpu;
    state.counters["wall lines/s"] = static_cast<double>(zeilen) / bestWand;
    state.counters["first run lines/s"] = static_cast<double>(zeilen) / kalt;
    // the system clears fresh pages partly on a helper thread: the time waited is wall time
    state.counters["first run wall lines/s"] = static_cast<double>(zeilen) / kaltWand;
    state.counters["peak B/line"] = static_cast<double>(spitzeKb) * 1024.0 / static_cast<double>(zeilen);
    const auto halb = bestZeiten().find({art, soll / 2});
    if (halb != bestZeiten().end())
        state.counters["growth x2"] = bestCpu / halb->second;
}

// ---- lexing: the token source pulled to the end, as the token stream of a check does --------

bool lexen(std::string &text)
{
    return wyrapruefung::lexen(text, false) > 0;
}

// ---- lexing into a token store: every token kept as a record to the end ------------------------

bool lexenSpeicher(std::string &text)
{
    return wyrapruefung::lexen(text, true) > 0;
}

// ---- syntax check: record, compile, free, as the editor's checking thread does ---------------

struct Pruefung : wyrapruefung::Pruefung {
    // the whole check, passed cleanly: no message and a parse tree
    bool lauf(const std::string &text)
    {
        bool baum = false;
        return wyrapruefung::Pruefung::lauf(text, true, &baum) == 0 && meldungen.empty() && baum;
    }
};

void BM_Lexen(benchmark::State &state)
{
    messen(state, "lex", lexen);
}

void BM_LexenSpeicher(benchmark::State &state)
{
    messen(state, "lex store", lexenSpeicher);
}

void BM_Pruefen(benchmark::State &state)
{
    Pruefung p;
    messen(state, "check", [&p](std::string &text) { return p.lauf(text); });
}

// One source checked again and again, as the editor's checking thread does while the user
// types: the time of a check and the memory of the process stay where the first checks left
// them. Batches of ten checks: time of the first and the last batch, resident set after each.
void BM_PruefenWiederholt(benchmark::State &state)
{
    Pruefung p;
    const std::string text = wyragen::programm(static_cast<size_t>(state.range(0)));
    const long zeilen = zeilenZahl(text);
    constexpr int kStapel = 10;
    constexpr int kStapelZahl = 5;
    for (auto _ : state) {
        double zeiten[kStapelZahl] = {};
        long rssKb[kStapelZahl] = {};
        for (int b = 0; b < kStapelZahl; ++b) {
            const double c0 = cpuSekunden();
            for (int i = 0; i < kStapel; ++i) {
                if (!p.lauf(text)) {
                    state.SkipWithError("the generated program did not pass cleanly");
                    return;
                }
            }
            zeiten[b] = cpuSekunden() - c0;
            rssKb[b] = statusKb("VmRSS:");
        }
        state.counters["lines"] = static_cast<double>(zeilen);
        state.counters["lines/s first batch"] = zeilen * kStapel / zeiten[0];
        state.counters["lines/s last batch"] = zeilen * kStapel / zeiten[kStapelZahl - 1];
        state.counters["time last/second batch"] = zeiten[kStapelZahl - 1] / zeiten[1];
        state.counters["RSS kB after batch 1"] = static_cast<double>(rssKb[0]);
        state.counters["RSS growth kB batch 1..5"] =
            static_cast<double>(rssKb[kStapelZahl - 1] - rssKb[0]);
    }
}

} // namespace

BENCHMARK(BM_PruefenWiederholt)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lexen)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Arg(200000)
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexenSpeicher)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Arg(200000)
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pruefen)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Arg(200000)
    ->Iterations(3)->Unit(benchmark::kMillisecond);
