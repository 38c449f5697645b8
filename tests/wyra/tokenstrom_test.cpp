// tokenstrom_test.cpp: the token stream over the token store against the runtime's common token
// stream on the same sources: the same tokens through every access the parser and its error
// recovery use (type, text, line, column, index, channel, the end-of-input token), the same
// lexer messages, the same marks and seeks, the same parse with the same messages; forgetting
// made tokens reuses their memory and leaves the later ones intact.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "wyra/lexer/wyralexer.h"
#include "wyra/parser/wyraparser.h"
#include "wyratokenstrom.h"

namespace {

// What the recognisers report, in order: lexer and parser messages in one list.
std::vector<std::string> *protokoll = nullptr;

void ausnahmeMerken(const char *wer, pANTLR3_BASE_RECOGNIZER rec)
{
    pANTLR3_EXCEPTION ex = rec->state->exception;
    if (!protokoll || !ex)
        return;
    std::string zeile = std::string(wer) + " " + std::to_string(ex->type) + " "
                        + std::to_string(ex->line) + ":" + std::to_string(ex->charPositionInLine);
    if (ex->token && rec->type == ANTLR3_TYPE_PARSER) {
        auto *t = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
        zeile += " @" + std::to_string(t->getType(t)) + "#" + std::to_string(t->getTokenIndex(t));
    }
    protokoll->push_back(zeile);
}

void lexerMeldung(pANTLR3_BASE_RECOGNIZER rec, pANTLR3_UINT8 *)
{
    ausnahmeMerken("L", rec);
}

void parserMeldung(pANTLR3_BASE_RECOGNIZER rec, pANTLR3_UINT8 *)
{
    ausnahmeMerken("P", rec);
}

// One source with a lexer and a token stream of either kind.
struct Strom {
    std::string text;
    pANTLR3_INPUT_STREAM input = nullptr;
    pWyraLexer lexer = nullptr;
    pANTLR3_COMMON_TOKEN_STREAM cts = nullptr;

    Strom(const std::string &quelle, uint32_t encoding, bool speicher) : text(quelle)
    {
        input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(text.data()), encoding,
                                      static_cast<ANTLR3_UINT32>(text.size()),
                                      reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("t")));
        if (!input)
            return;
        lexer = WyraLexerNewKk(input, nullptr, nullptr);
        if (!lexer)
            return;
        lexer->pLexer->rec->displayRecognitionError = lexerMeldung;
        cts = speicher ? wyraTokenStromNeu(lexer)
                       : antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT,
                                                          lexer->pLexer->rec->state->tokSource);
    }
    ~Strom()
    {
        if (cts)
            cts->free(cts);
        if (lexer)
            lexer->free(lexer);   // with the input
        else if (input)
            input->close(input);
    }
    pANTLR3_TOKEN_STREAM ts() const { return cts->tstream; }
    pANTLR3_INT_STREAM is() const { return cts->tstream->istream; }
    ANTLR3_MARKER basis() const { return reinterpret_cast<ANTLR3_MARKER>(input->data); }
};

// A token as the parser sees it; the places relative to the source, the end of input as is.
std::string beschreiben(const Strom &s, pANTLR3_COMMON_TOKEN t)
{
    if (!t)
        return "null";
    std::string d = std::to_string(t->getType(t)) + " ch" + std::to_string(t->getChannel(t)) + " "
                    + std::to_string(t->getLine(t)) + ":"
                    + std::to_string(t->getCharPositionInLine(t)) + " #"
                    + std::to_string(t->getTokenIndex(t));
    if (t->getType(t) == ANTLR3_TOKEN_EOF) {
        d += " at " + std::to_string(t->getStartIndex(t)) + "-" + std::to_string(t->getStopIndex(t));
        return d;
    }
    pANTLR3_STRING text = t->getText(t);
    d += " [" + std::to_string(t->getStartIndex(t) - s.basis()) + ","
         + std::to_string(t->getStopIndex(t) - s.basis()) + "] '"
         + (text && text->chars ? std::string(reinterpret_cast<const char *>(text->chars), text->len)
                                : std::string("<none>"))
         + "'";
    return d;
}

// Everything the parser's walk over a stream sees, as lines: per step LT(1), LT(2), LT(-1),
// LA(1), LA(2), LA(-1), LA(0) and the index; then every token by index and the size.
std::vector<std::string> ablaufen(Strom &s)
{
    std::vector<std::string> zeilen;
    pANTLR3_TOKEN_STREAM ts = s.ts();
    pANTLR3_INT_STREAM is = s.is();
    zeilen.push_back("index before " + std::to_string(is->index(is)));
    for (int schritt = 0; schritt < 100000; ++schritt) {
        std::string z = "i" + std::to_string(is->index(is)) + " LT1 " + beschreiben(s, ts->_LT(ts, 1))
                        + " | LT2 " + beschreiben(s, ts->_LT(ts, 2)) + " | LT-1 "
                        + beschreiben(s, ts->_LT(ts, -1)) + " | LA " + std::to_string(is->_LA(is, 1))
                        + " " + std::to_string(is->_LA(is, 2)) + " " + std::to_string(is->_LA(is, -1))
                        + " " + std::to_string(is->_LA(is, 0));
        zeilen.push_back(z);
        if (is->_LA(is, 1) == ANTLR3_TOKEN_EOF)
            break;
        is->consume(is);
    }
    is->consume(is);   // at the end: stays there
    zeilen.push_back("end index " + std::to_string(is->index(is)) + " size "
                     + std::to_string(is->size(is)) + " type " + std::to_string(is->type));
    for (ANTLR3_UINT32 i = 0; i <= is->size(is); ++i)
        zeilen.push_back("get " + std::to_string(i) + " " + beschreiben(s, ts->get(ts, i)));
    pANTLR3_STRING name = is->getSourceName(is);
    zeilen.push_back(std::string("source ")
                     + (name && name->chars ? reinterpret_cast<const char *>(name->chars) : "-"));
    return zeilen;
}

struct StromFall {
    const char *name;
    const char *source;
    uint32_t encoding;
    int art;   // start rule: 0 program, 1 script, 2 include file
};

const StromFall stromFaelle[] = {
    {"program",
     "header() {}\ndef T = (a (A, 10), b[3] (N, 12, 2));\nvar g (A, 20);\n"
     "main() {\n    x = a * 2 + b.c[i, 1] / 3;\n    if (x > 1) { return; }\n}\n",
     ANTLR3_ENC_8BIT, 0},
    {"utf8", "header() {}\nmain() {\n    \xc3\xa4x = '\xe2\x82\xac' /& '\xc3\x9f';\n}\n",
     ANTLR3_ENC_UTF8, 0},
    {"latin1", "header() {}\nmain() {\n    \xe4x = '\xfc' /& '\xdf'; // \xf6\n}\n",
     ANTLR3_ENC_8BIT, 0},
    {"commentsBetween",
     "/** doc */ header() {} // line\n/* block /* nested */ */ main() { /// doc\n return; }\n",
     ANTLR3_ENC_8BIT, 0},
    {"lexerErrors", "header() {}\nmain() {\n    a = 'open\n    b $ c;\n}\n", ANTLR3_ENC_8BIT, 0},
    {"parserErrors", "header() {}\nmain() {\n    x = ;\n    y = (1 + ;\n    if x { }\n",
     ANTLR3_ENC_8BIT, 0},
    {"missingMain", "header() {}\ninit() { a = 1; }\n", ANTLR3_ENC_8BIT, 0},
    {"empty", "", ANTLR3_ENC_8BIT, 1},
    {"emptyProgram", "", ANTLR3_ENC_8BIT, 0},
    {"onlyComments", "// one\n/* two */\n/** three */\n/// four\n", ANTLR3_ENC_8BIT, 2},
    {"tokenAtVeryEnd", "header() {}\nmain() { return; }", ANTLR3_ENC_8BIT, 0},
    {"strayTokenAtEnd", "header() {}\nmain() { return; }\nx", ANTLR3_ENC_8BIT, 0},
    {"script", "ddname(a) {}\nvarparam v (A, 1);\nclass K { }\ninit() { k = 1; }\n",
     ANTLR3_ENC_8BIT, 1},
    {"includeFile", "include \"lib\";\nf() { g(); }\nprepare() {}\n", ANTLR3_ENC_8BIT, 2},
};

class TokenStromTest : public ::testing::TestWithParam<StromFall> {
protected:
    void TearDown() override { protokoll = nullptr; }
};

// Every access the parser uses gives the same token with the same place and text, and the
// lexer reports the same messages when the stream is first read.
TEST_P(TokenStromTest, SameTokensAsRuntimeStream)
{
    const StromFall &c = GetParam();
    std::vector<std::string> logLaufzeit, logSpeicher;
    std::vector<std::string> laufzeit, speicher;
    {
        protokoll = &logLaufzeit;
        Strom s(c.source, c.encoding, false);
        ASSERT_NE(s.cts, nullptr);
        laufzeit = ablaufen(s);
    }
    {
        protokoll = &logSpeicher;
        Strom s(c.source, c.encoding, true);
        ASSERT_NE(s.cts, nullptr);
        ASSERT_TRUE(wyraTokenStromEigen(s.cts));
        speicher = ablaufen(s);
    }
    EXPECT_EQ(speicher, laufzeit);
    EXPECT_EQ(logSpeicher, logLaufzeit);
    EXPECT_GT(laufzeit.size(), 3u);
}

// The parser over either stream builds the same tree and reports the same messages in the same
// order (the lexer's first).
TEST_P(TokenStromTest, SameParseAsRuntimeStream)
{
    const StromFall &c = GetParam();
    std::string baum[2];
    std::vector<std::string> log[2];
    for (int speicher = 0; speicher < 2; ++speicher) {
        protokoll = &log[speicher];
        Strom s(c.source, c.encoding, speicher != 0);
        ASSERT_NE(s.cts, nullptr);
        pWyraParser parser = WyraParserNewKk(s.cts, nullptr, nullptr);
        ASSERT_NE(parser, nullptr);
        s.cts = nullptr;   // the parser frees it
        parser->pParser->rec->displayRecognitionError = parserMeldung;
        pANTLR3_BASE_TREE t = wp_parsen(parser, c.art);
        pANTLR3_STRING text = t ? t->toStringTree(t) : nullptr;
        baum[speicher] = text && text->chars ? reinterpret_cast<const char *>(text->chars) : "-";
        parser->free(parser);
    }
    EXPECT_EQ(baum[1], baum[0]);
    EXPECT_EQ(log[1], log[0]);
}

INSTANTIATE_TEST_SUITE_P(Sources, TokenStromTest, ::testing::ValuesIn(stromFaelle),
                         [](const ::testing::TestParamInfo<StromFall> &info) {
                             return std::string(info.param.name);
                         });

// A source of n lines of a few tokens each, with comments off the parser's channel.
std::string vieleZeilen(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "a" + std::to_string(i) + " = b + " + std::to_string(i) + "; // c\n";
    return text;
}

// Marks, rewinds and seeks go back to the same token objects, as in the runtime's stream.
TEST(TokenStromMarks, MarkRewindSeekAsRuntimeStream)
{
    const std::string text = vieleZeilen(50);
    std::vector<std::string> ergebnis[2];
    for (int speicher = 0; speicher < 2; ++speicher) {
        Strom s(text, ANTLR3_ENC_8BIT, speicher != 0);
        ASSERT_NE(s.cts, nullptr);
        pANTLR3_TOKEN_STREAM ts = s.ts();
        pANTLR3_INT_STREAM is = s.is();
        auto &e = ergebnis[speicher];
        // a mark before the first read, where the position is not yet on a token
        const ANTLR3_MARKER vorLesen = is->mark(is);
        e.push_back("before reading " + std::to_string(vorLesen) + " "
                    + beschreiben(s, ts->_LT(ts, 1)));
        is->consume(is);
        is->rewind(is, vorLesen);
        e.push_back("rewound to before reading " + beschreiben(s, ts->_LT(ts, 1)) + " size "
                    + std::to_string(is->size(is)));
        for (int i = 0; i < 7; ++i)
            is->consume(is);
        const ANTLR3_MARKER marke = is->mark(is);
        pANTLR3_COMMON_TOKEN beiMarke = ts->_LT(ts, 1);
        e.push_back("mark " + std::to_string(marke) + " " + beschreiben(s, beiMarke));
        for (int i = 0; i < 12; ++i)
            is->consume(is);
        e.push_back("ahead " + beschreiben(s, ts->_LT(ts, 1)));
        is->rewind(is, marke);
        pANTLR3_COMMON_TOKEN zurueck = ts->_LT(ts, 1);
        EXPECT_EQ(zurueck, beiMarke);   // the same object, still valid
        e.push_back("rewound " + beschreiben(s, zurueck));
        is->consume(is);
        is->rewindLast(is);
        e.push_back("rewoundLast " + beschreiben(s, ts->_LT(ts, 1)));
        // a comment's index: the position stands there, LT(1) is that token, consume skips on
        is->seek(is, 5);
        e.push_back("seek5 i" + std::to_string(is->index(is)) + " " + beschreiben(s, ts->_LT(ts, 1))
                    + " LA2 " + std::to_string(is->_LA(is, 2)));
        is->consume(is);
        e.push_back("after " + std::to_string(is->index(is)) + " " + beschreiben(s, ts->_LT(ts, -1)));
        is->seek(is, is->size(is));
        e.push_back("seekEnd " + beschreiben(s, ts->_LT(ts, 1)) + " LT-1 "
                    + beschreiben(s, ts->_LT(ts, -1)));
        is->release(is, marke);
        is->seek(is, 0);
        e.push_back("seek0 " + beschreiben(s, ts->_LT(ts, 1)) + " LT-1 "
                    + beschreiben(s, ts->_LT(ts, -1)));
        pANTLR3_STRING alles = ts->toStringSS(ts, 3, 9);
        e.push_back("text " + (alles && alles->chars
                                   ? std::string(reinterpret_cast<const char *>(alles->chars), alles->len)
                                   : std::string("-")));
    }
    EXPECT_EQ(ergebnis[1], ergebnis[0]);
}

// Forgetting the tokens below an index: their blocks serve later tokens, so making as many
// tokens again takes no more memory; the tokens from the index on stay as they were, and a
// forgotten token asked for again is made anew with its own values.
TEST(TokenStromForget, ReusesMemoryAndKeepsLaterTokens)
{
    const std::string text = vieleZeilen(2000);   // 14,000 tokens
    Strom s(text, ANTLR3_ENC_8BIT, true);
    ASSERT_NE(s.cts, nullptr);
    pANTLR3_TOKEN_STREAM ts = s.ts();
    pANTLR3_INT_STREAM is = s.is();
    ASSERT_NE(ts->_LT(ts, 1), nullptr);   // reads the source
    const ANTLR3_UINT32 anzahl = is->size(is);
    ASSERT_EQ(anzahl, 14000u);
    const ANTLR3_UINT32 grenze = 5000;

    const std::string zehn = beschreiben(s, ts->get(ts, 10));
    std::vector<pANTLR3_COMMON_TOKEN> behalten;
    std::vector<std::string> vorher;
    for (ANTLR3_UINT32 i = 0; i < grenze + 300; ++i) {
        pANTLR3_COMMON_TOKEN t = ts->get(ts, i);
        ASSERT_NE(t, nullptr);
        if (i >= grenze) {
            behalten.push_back(t);
            vorher.push_back(beschreiben(s, t));
        }
    }
    const size_t bytesVorher = wyraTokenStromTokenBytes(s.cts);
    EXPECT_GE(bytesVorher, size_t(grenze) * sizeof(ANTLR3_COMMON_TOKEN));

    wyraTokenStromVergessenBis(s.cts, grenze);
    // as many new tokens as were forgotten, and more: the forgotten blocks carry them
    for (ANTLR3_UINT32 i = grenze + 300; i < 2 * grenze; ++i)
        ASSERT_NE(ts->get(ts, i), nullptr);
    EXPECT_LE(wyraTokenStromTokenBytes(s.cts), bytesVorher);
    for (size_t k = 0; k < behalten.size(); ++k)
        ASSERT_EQ(beschreiben(s, behalten[k]), vorher[k]) << k;

    // asked for again below the index: made anew, right values
    pANTLR3_COMMON_TOKEN wieder = ts->get(ts, 10);
    ASSERT_NE(wieder, nullptr);
    EXPECT_EQ(beschreiben(s, wieder), zehn);
    EXPECT_EQ(zehn, "119 ch0 2:7 #10 [24,24] '+'");

    // forgotten again with the next mark, it too serves later tokens
    wyraTokenStromVergessenBis(s.cts, 2 * grenze);
    const size_t bytesMitte = wyraTokenStromTokenBytes(s.cts);
    for (ANTLR3_UINT32 i = 2 * grenze; i < anzahl; ++i)
        ASSERT_NE(ts->get(ts, i), nullptr);
    EXPECT_EQ(wyraTokenStromTokenBytes(s.cts), bytesMitte);
    pANTLR3_COMMON_TOKEN letztes = ts->get(ts, anzahl - 1);
    EXPECT_EQ(beschreiben(s, letztes), beschreiben(s, ts->get(ts, anzahl - 1)));
    EXPECT_EQ(ts->get(ts, anzahl), nullptr);
}

// A parse that declares its tokens done as it goes holds only the blocks around its position,
// not a token for every token of the source.
TEST(TokenStromForget, SlidingWindowHoldsFewBlocks)
{
    const std::string text = vieleZeilen(6000);   // 42,000 tokens
    Strom s(text, ANTLR3_ENC_8BIT, true);
    ASSERT_NE(s.cts, nullptr);
    pANTLR3_TOKEN_STREAM ts = s.ts();
    pANTLR3_INT_STREAM is = s.is();
    pANTLR3_COMMON_TOKEN erstes = ts->_LT(ts, 1);
    ASSERT_NE(erstes, nullptr);
    const ANTLR3_UINT32 anzahl = is->size(is);
    ASSERT_EQ(anzahl, 42000u);
    std::string letztes;
    for (ANTLR3_UINT32 j = 0; j < anzahl; j += 500) {
        wyraTokenStromVergessenBis(s.cts, j);
        for (ANTLR3_UINT32 i = j; i < j + 500 && i < anzahl; ++i) {
            pANTLR3_COMMON_TOKEN t = ts->get(ts, i);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->getTokenIndex(t), static_cast<ANTLR3_MARKER>(i));
            letztes = beschreiben(s, t);
        }
    }
    EXPECT_EQ(letztes, "135 ch99 6000:18 #41999 [" + std::to_string(text.size() - 5) + ","
                           + std::to_string(text.size() - 1) + "] '// c\n'");
    EXPECT_GT(wyraTokenStromTokenBytes(s.cts), 0u);
    EXPECT_LT(wyraTokenStromTokenBytes(s.cts), size_t(anzahl) * sizeof(ANTLR3_COMMON_TOKEN) / 2);
}

// Lexing into the store runs short of memory (a child process under an address-space limit):
// the stream says so once and holds no token; every look is the end of input.
TEST(TokenStromMemory, LexingShortOfMemoryIsReportedAndEndsTheInput)
{
    const std::string text = vieleZeilen(60000);   // records in large blocks
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        int gemeldet = 0;
        Strom s(text, ANTLR3_ENC_8BIT, true);
        if (!s.cts)
            _exit(10);
        wyraTokenStromFehlerSetzen(
            s.cts, [](void *zaehler) { ++*static_cast<int *>(zaehler); }, &gemeldet);
        unsigned long seiten = 0;
        if (FILE *f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%lu", &seiten) != 1)
                seiten = 0;
            fclose(f);
        }
        if (seiten == 0)
            _exit(11);
        const rlim_t jetzt = rlim_t(seiten) * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit grenze{jetzt + (1u << 20), jetzt + (1u << 20)};
        if (setrlimit(RLIMIT_AS, &grenze) != 0)
            _exit(12);
        pANTLR3_TOKEN_STREAM ts = s.ts();
        pANTLR3_INT_STREAM is = s.is();
        pANTLR3_COMMON_TOKEN t = ts->_LT(ts, 1);
        if (gemeldet != 1)
            _exit(13);
        if (!t || t->getType(t) != ANTLR3_TOKEN_EOF || is->_LA(is, 1) != ANTLR3_TOKEN_EOF
            || is->size(is) != 0 || ts->_LT(ts, -1) != nullptr)
            _exit(14);
        is->consume(is);
        ts->_LT(ts, 2);
        _exit(gemeldet == 1 ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The parser's readers of either stream see the same records without a token being made.
TEST(TokenStromAccess, TypeAndTokenByIndexForBothStreams)
{
    const std::string text = "a = 1; // c\nb /* d */ = 2;\n";
    std::vector<std::string> ergebnis[2];
    for (int speicher = 0; speicher < 2; ++speicher) {
        Strom s(text, ANTLR3_ENC_8BIT, speicher != 0);
        ASSERT_NE(s.cts, nullptr);
        s.ts()->_LT(s.ts(), 1);
        const ANTLR3_UINT32 n = wyraTokenStromAnzahl(s.cts);
        ergebnis[speicher].push_back("count " + std::to_string(n));
        for (ANTLR3_UINT32 i = 0; i <= n; ++i) {
            ANTLR3_UINT32 kanal = 77;
            const ANTLR3_UINT32 typ = wyraTokenStromTyp(s.cts, i, &kanal);
            ergebnis[speicher].push_back(std::to_string(typ) + "/" + std::to_string(kanal) + " "
                                         + beschreiben(s, wyraTokenStromToken(s.cts, i)));
        }
    }
    EXPECT_EQ(ergebnis[1], ergebnis[0]);
    EXPECT_EQ(ergebnis[0].size(), 12u);
}

// What the stream keeps at its position for the parser's inline readers is what the stream
// answers there, through moves over comments, marks, seeks, forgetting and the end of input; a
// token kept from before forgetting would be memory that later tokens reuse.
TEST(TokenStromVorn, KeptAnswersAreTheStreamsThroughEveryMove)
{
    const std::string text = vieleZeilen(400);   // 2,800 tokens, several blocks
    Strom s(text, ANTLR3_ENC_8BIT, true);
    ASSERT_NE(s.cts, nullptr);
    pANTLR3_TOKEN_STREAM ts = s.ts();
    pANTLR3_INT_STREAM is = s.is();
    const WyraTokenStromVorn *v = wyraTokenStromVorn(s.cts);
    ASSERT_NE(v, nullptr);
    int typen = 0, tokens = 0, davor = 0;
    // the kept answers, read before the stream is asked (asking may fill them)
    auto pruefen = [&](const std::string &schritt) {
        SCOPED_TRACE(schritt);
        if (v->p != s.cts->p)
            return;
        const ANTLR3_UINT32 typ = v->typ;
        pANTLR3_COMMON_TOKEN t = v->token, d = v->davor;
        EXPECT_EQ(typ, is->_LA(is, 1));
        ++typen;
        if (t) {
            EXPECT_EQ(t, ts->_LT(ts, 1));
            ++tokens;
        }
        if (d) {
            EXPECT_EQ(d, ts->_LT(ts, -1));
            ++davor;
        }
    };
    ts->_LT(ts, 1);
    pruefen("first read");
    for (int i = 0; i < 700; ++i) {
        ts->_LT(ts, 1);   // as a rule does at its start: the next consume keeps it as LT(-1)
        pruefen("LT(1) " + std::to_string(i));
        is->consume(is);
        pruefen("consume " + std::to_string(i));
        ts->_LT(ts, -1);
        pruefen("LT(-1) " + std::to_string(i));
    }
    const ANTLR3_MARKER marke = is->mark(is);
    for (int i = 0; i < 30; ++i)
        is->consume(is);
    pruefen("ahead of the mark");
    is->rewind(is, marke);
    pruefen("rewound");
    is->seek(is, 5);   // a comment's index
    pruefen("seek to a comment");
    is->consume(is);
    pruefen("consume from a comment");
    is->seek(is, marke);
    ts->_LT(ts, 1);
    ts->_LT(ts, -1);
    wyraTokenStromVergessenBis(s.cts, marke);
    pruefen("forgotten below the position");
    ts->_LT(ts, 1);
    ts->_LT(ts, -1);
    pruefen("asked again after forgetting");
    is->seek(is, 0);
    pruefen("back at the start");
    is->seek(is, is->size(is));
    EXPECT_NE(v->p, s.cts->p);   // the end of input is never kept
    EXPECT_EQ(is->_LA(is, 1), static_cast<ANTLR3_UINT32>(ANTLR3_TOKEN_EOF));
    s.cts->reset(s.cts);
    pruefen("reset");
    EXPECT_GT(typen, 2100);
    EXPECT_GT(tokens, 700);
    EXPECT_GT(davor, 700);
}

// Only this stream keeps answers for inline readers.
TEST(TokenStromVorn, NoneForTheRuntimeStream)
{
    Strom s("a = 1;\n", ANTLR3_ENC_8BIT, false);
    ASSERT_NE(s.cts, nullptr);
    EXPECT_EQ(wyraTokenStromVorn(s.cts), nullptr);
}

// A kept LT(-1) at the first token of a block lies in the block before, which forgetting gives
// to the next block made: the kept token must go with it.
TEST(TokenStromVorn, ForgettingDropsAKeptTokenOfAForgottenBlock)
{
    const std::string text = vieleZeilen(400);
    // the stream's block size: the first index whose forgetting gives back token 0's block
    ANTLR3_UINT32 grenze = 0;
    {
        Strom s(text, ANTLR3_ENC_8BIT, true);
        ASSERT_NE(s.cts, nullptr);
        s.ts()->_LT(s.ts(), 1);
        pANTLR3_COMMON_TOKEN erstes = s.ts()->get(s.ts(), 0);
        ASSERT_NE(erstes, nullptr);
        for (ANTLR3_UINT32 j = 1; j < wyraTokenStromAnzahl(s.cts) && grenze == 0; ++j) {
            wyraTokenStromVergessenBis(s.cts, j);
            if (!wyraTokenStromGemacht(s.cts, erstes))
                grenze = j;
        }
    }
    ASSERT_GT(grenze, 0u);
    Strom s(text, ANTLR3_ENC_8BIT, true);
    ASSERT_NE(s.cts, nullptr);
    pANTLR3_TOKEN_STREAM ts = s.ts();
    pANTLR3_INT_STREAM is = s.is();
    const WyraTokenStromVorn *v = wyraTokenStromVorn(s.cts);
    ts->_LT(ts, 1);
    ANTLR3_UINT32 n = grenze, kanal = 1;
    while (wyraTokenStromTyp(s.cts, n, &kanal) != ANTLR3_TOKEN_EOF && kanal != 0)
        ++n;
    is->seek(is, n);
    ASSERT_NE(ts->_LT(ts, -1), nullptr);
    ASSERT_NE(v->davor, nullptr);
    ASSERT_LT(v->davor->getTokenIndex(v->davor), static_cast<ANTLR3_MARKER>(grenze));
    wyraTokenStromVergessenBis(s.cts, n);
    ts->get(ts, wyraTokenStromAnzahl(s.cts) - 1);   // a new block, from the forgotten one
    pANTLR3_COMMON_TOKEN behalten = v->davor;        // before the stream is asked again
    if (behalten) {
        EXPECT_EQ(behalten, ts->_LT(ts, -1));
    }
    ANTLR3_UINT32 vorher = n - 1;
    while (wyraTokenStromTyp(s.cts, vorher, &kanal), kanal != 0)
        --vorher;
    pANTLR3_COMMON_TOKEN d = ts->_LT(ts, -1);
    EXPECT_EQ(d->getTokenIndex(d), static_cast<ANTLR3_MARKER>(vorher));
}

} // namespace
