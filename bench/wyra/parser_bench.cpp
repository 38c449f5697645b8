// parser_bench.cpp: the syntax check of generated Wyra programs (lexer and parser through the
// source record's compile, no tree walker) at about 50,000 and 100,000 lines, in lines per
// second.
#include <benchmark/benchmark.h>

#include "wyra/checker/hosthooks.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/textcut.h"
#include "wyra_generator.h"

#include <cstdlib>
#include <cstring>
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
    int32_t status = 0;
    for (auto _ : state) {
        state.PauseTiming();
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
            state.SkipWithError("no source record");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(q->compile(q, nullptr, nullptr, nullptr, &host));
        state.PauseTiming();
        verwaltung->free(verwaltung);
        state.ResumeTiming();
    }
    if (host.meldungen != 0)
        state.SkipWithError("the generated program gave messages");
    state.counters["lines"] = static_cast<double>(zeilen);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(zeilen) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    sink->free(sink);
    wyragTexteFreigeben(&tabelle);
}

BENCHMARK(BM_SyntaxCheck)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
