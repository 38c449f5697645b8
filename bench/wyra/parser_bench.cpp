// parser_bench.cpp: the syntax check of generated Wyra programs (lexer and parser through the
// source record's compile, no tree walker) at about 50,000 and 100,000 lines, in lines per
// second of the compile call.
#include <benchmark/benchmark.h>

#include "wyra/checker/hosthooks.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/textcut.h"
#include "wyra_generator.h"
#include "wyraspeicher.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// A host that only counts the messages: the generated programs must give none.
class ZaehlHost : public WyragHost {
public:
    int32_t getPtx(char **texts, int32_t, char *) override
    {
        for (int n = 0; n < WYRAG_ANZAHL_TEXTE; ++n)
            texts[n] = wyragTextKopieren("");
        return 0;
    }
    int32_t report(WyragCompilerMeldungen *, const char *, const char *, char, int32_t, int32_t,
                   char) override
    {
        ++meldungen;
        return 0;
    }
    int32_t context(WyragCompilerMeldungen *, const char *, const char *, int64_t,
                    ANTLR3_COMMON_TOKEN_struct *, ANTLR3_BASE_TREE_struct *,
                    ANTLR3_EXCEPTION_struct *) override
    {
        return 0;
    }
    int32_t stringLiteralAnlegen(int32_t *, const char *) override { return 0; }
    void includeFound(const char *, int32_t, int32_t, int32_t) override {}
    void commentFound(int32_t, int32_t, int32_t, const char *, int32_t) override {}
    int32_t requestIncludefile(char *, size_t, const char *) override { return 2; }

    long meldungen = 0;
};

long zeilenVon(const std::string &s)
{
    long n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// The processor time of this thread: the machine is shared, and the wall time of a run
// depends on what else runs.
double threadCpuSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One syntax check of `text` through a fresh manager, as the editor's checking thread runs it;
// the processor and wall time of compile alone in *sekunden and *wand. False when no record
// could be made.
bool pruefen(const std::string &text, WyragMeldungen &tabelle, WyragCompilerMeldungen *sink,
             ZaehlHost &host, double *sekunden, double *wand)
{
    int32_t status = 0;
    QuelldateienVerwaltung *verwaltung = nullptr;
    wyraQuelldateienVerwaltungAnlegen(&verwaltung, &tabelle, sink, &status);
    if (verwaltung)
        verwaltung->baumpruefung = nullptr;   // the parser alone, without the tree walker
    char *kopie = static_cast<char *>(malloc(text.size() + 1));
    memcpy(kopie, text.c_str(), text.size() + 1);
    Quelldatei *q = nullptr;
    if (!verwaltung
        || verwaltung->quelldateiAusText(verwaltung, nullptr, nullptr, &q, kopie, text.size(),
                                         "bench.wyr", "", nullptr, 0) != 0) {
        free(kopie);
        if (verwaltung)
            verwaltung->free(verwaltung);
        return false;
    }
    const double start = threadCpuSekunden();
    const auto wandStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(q->compile(q, nullptr, nullptr, nullptr, &host));
    *sekunden = threadCpuSekunden() - start;
    *wand = std::chrono::duration<double>(std::chrono::steady_clock::now() - wandStart).count();
    verwaltung->free(verwaltung);
    return true;
}

// The editor checks a source again and again on one thread, which keeps the memory of its
// tokens, nodes and rule memo between checks: the first check of the thread fills that memory
// and is reported on its own ("first check lines/s"); the timed checks are the later ones,
// timed by the thread's processor time ("wall lines/s" beside it).
void BM_SyntaxCheck(benchmark::State &state)
{
    const std::string text = wyragen::programm(static_cast<size_t>(state.range(0)));
    const long zeilen = zeilenVon(text);
    ZaehlHost host;
    WyragMeldungen tabelle{};
    char fehler[WYRAG_MELDUNG_LAENGE] = "";
    WyragCompilerMeldungen *sink = nullptr;
    if (wyrag_init_meldungen(&tabelle, 1, fehler, &host, getPtxFromAdapter) != 0
        || wyragCompilerMeldungenAnlegen(&sink, &tabelle, reportFromAdapter, contextFromAdapter) != 0) {
        state.SkipWithError("no message table");
        return;
    }
    sink->hostData = &host;
    double erste = 0, wand = 0, wandSumme = 0;
    wyraSpeicherFreigeben();
    if (!pruefen(text, tabelle, sink, host, &erste, &wand)) {
        state.SkipWithError("no source record");
        return;
    }
    double summe = 0;
    for (auto _ : state) {
        double sekunden = 0;
        if (!pruefen(text, tabelle, sink, host, &sekunden, &wand)) {
            state.SkipWithError("no source record");
            break;
        }
        state.SetIterationTime(sekunden);
        summe += sekunden;
        wandSumme += wand;
    }
    if (host.meldungen != 0)
        state.SkipWithError("the generated program gave messages");
    state.counters["lines"] = static_cast<double>(zeilen);
    if (summe > 0)
        state.counters["lines/s"] = static_cast<double>(zeilen) * static_cast<double>(state.iterations()) / summe;
    if (wandSumme > 0)
        state.counters["wall lines/s"] = static_cast<double>(zeilen) * static_cast<double>(state.iterations()) / wandSumme;
    state.counters["first check lines/s"] = static_cast<double>(zeilen) / erste;
    sink->free(sink);
    wyragTexteFreigeben(&tabelle);
}

BENCHMARK(BM_SyntaxCheck)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
