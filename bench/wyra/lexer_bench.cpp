// lexer_bench.cpp: lexing speed of the Wyra lexer over a generated source of about 100 000
// lines, in lines per second (8-bit and UTF-8 streams, with project-mode positions, and into a
// token store).
#include <benchmark/benchmark.h>

#include <string>

#include "wyra/lexer/wyralexer.h"

namespace {

// A program of the usual mix: declarations, bodies with statements and expressions, quoted
// literals of every kind, comments and directives.
const std::string &source()
{
    static const std::string text = [] {
        std::string s;
        s.reserve(4u << 20);
        s += "#nowarn(12, 13) // generated\n";
        for (int i = 0; s.size() < (4u << 20) && i < 5000; ++i) {
            const std::string n = std::to_string(i);
            s += "/** body " + n + " TODO check */\n";
            s += "def rec" + n + "(feld_a, main, if, x" + n + ");\n";
            s += "var v" + n + "[10], w" + n + "; // two fields\n";
            s += "function f" + n + "(a, b)\n{\n";
            s += "    a.main = b->sum + 12.5 * (v" + n + "[3] - 7) / 2;\n";
            s += "    if (a <> b && c >= '1.234,56' || d == \"-7\") {\n";
            s += "        x = t'12:00' /+ 'text " + n + "' /- G'3,5-' /& h'FF';\n";
            s += "    } else {\n";
            s += "        /* nested /* comment */ here */ y = atan2(sqrt(2), 1) % 3;\n";
            s += "    }\n";
            s += "    for (i = 0; i < 10; i = i + 1) { z[i] = Y'0a1b' ; }\n";
            s += "    while (k != 0) { k = k >> 1; } return x;\n";
            s += "}\n";
            s += "#warn(5)\n";
            s += "/// end of body " + n + "\n";
            s += "const limit" + n + " = 100;\n";
            s += "\n";
            s += "switch (q) { case 1: break; default: cancel; }\n";
            s += "classgroup cg; class c" + n + " { var m; }\n";
            s += "ddname dd; header h; include \"inc" + n + ".wyi\";\n";
        }
        return s;
    }();
    return text;
}

long lineCount(const std::string &s)
{
    long n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// Lexes the whole text once and returns the number of tokens.
long lexOnce(std::string &text, uint32_t encoding, const WyraLexerKkDaten *daten)
{
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), encoding, static_cast<ANTLR3_UINT32>(text.size()),
        reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("bench")));
    pWyraLexer lexer = WyraLexerNewKk(input, daten, nullptr);
    if (lexer == nullptr) {
        input->close(input);
        return -1;
    }
    pANTLR3_TOKEN_SOURCE tokens = TOKENSOURCE(lexer);
    long count = 0;
    for (;;) {
        pANTLR3_COMMON_TOKEN t = tokens->nextToken(tokens);
        if (t->getType(t) == ANTLR3_TOKEN_EOF)
            break;
        ++count;
    }
    const bool clean = lexer->pLexer->rec->state->errorCount == 0;
    lexer->free(lexer);   // closes the input stream too
    return clean ? count : -1;
}

// Lexes the whole text once into a token store and returns the number of records, or -1.
long lexIntoStore(std::string &text)
{
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(text.size()),
        reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("bench")));
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    if (lexer == nullptr) {
        input->close(input);
        return -1;
    }
    WyraTokenSpeicher store;
    wyraTokenSpeicherAnlegen(&store, text.size());
    long count = wyraTokenSpeicherLexen(lexer, &store);
    if (lexer->pLexer->rec->state->errorCount != 0)
        count = -1;
    wyraTokenSpeicherFreigeben(&store);
    lexer->free(lexer);
    return count;
}

// Lexes the generated source once per iteration with `lex` (returning the tokens, or -1).
template <typename Lex>
void lexLoop(benchmark::State &state, Lex lex)
{
    std::string text = source();
    const long lines = lineCount(text);
    long tokens = 0;
    for (auto _ : state) {
        tokens = lex(text);
        if (tokens < 0) {
            state.SkipWithError("the generated source did not lex cleanly");
            break;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void run(benchmark::State &state, uint32_t encoding, int modus)
{
    WyraLexerKkDaten daten{};
    daten.modus = modus;
    lexLoop(state, [&](std::string &text) { return lexOnce(text, encoding, &daten); });
}

void BM_LexEightBit(benchmark::State &state) { run(state, ANTLR3_ENC_8BIT, WL_MODUS_KEINE); }
void BM_LexUtf8(benchmark::State &state) { run(state, ANTLR3_ENC_UTF8, WL_MODUS_KEINE); }
void BM_LexEightBitFileMode(benchmark::State &state) { run(state, ANTLR3_ENC_8BIT, WL_MODUS_DATEI); }

// The tokens kept as records of a token store, as a source's whole token list.
void BM_LexIntoStore(benchmark::State &state) { lexLoop(state, lexIntoStore); }

} // namespace

BENCHMARK(BM_LexIntoStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexEightBit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexEightBitFileMode)->Unit(benchmark::kMillisecond);
