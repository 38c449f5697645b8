// lexer_store_test.cpp: lexing into the token store gives the same tokens (type, channel, line,
// column, and the text cut from the source by the record's offsets) and the same reported
// errors as the lexer's runtime tokens; blocks of the store across a large source; repeated and
// nested lexing in one thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "lexer_support.h"
#include "wyra/lexer/wyratokens.h"
#include "wyraspeicher.h"

namespace {

struct StoreCase {
    const char *name;
    const char *source;
    uint32_t encoding;
};

const StoreCase storeCases[] = {
    {"empty", "", ANTLR3_ENC_8BIT},
    {"blanksOnly", " \t\r\n\n  ", ANTLR3_ENC_8BIT},
    {"declarationsAndBody",
     "def T = (a (A, 10), b[3] (N, 12, 2));\nvar g (A, 20), t[] = T;\n"
     "f(a (N, 10, 2)) {\n    x = a * 2 + b.c[i, 1] / 3 - (a % 7) << 1 >> 2;\n    return x;\n}\n",
     ANTLR3_ENC_8BIT},
    {"comments",
     "// line\n/* block */ a /* nested /* inner */ outer */ b\n/** doc TODO */\n/// doc line\nc",
     ANTLR3_ENC_8BIT},
    {"quotedLiterals",
     "s = 'Wert ' /& \"ist\" /+ t'12:00' /& X'ab' /& Y'0a1b' /& G'3,5-' /& h'FF' /& '12' /& '-1.5';",
     ANTLR3_ENC_8BIT},
    {"numbersAndKeywords", "1.5 -7 100 1rec if in main while const.def x.if", ANTLR3_ENC_8BIT},
    {"directives", "#align(4)\n#noalign()\n#warn(12, 14)\n#nowarn()\n", ANTLR3_ENC_8BIT},
    {"crlfAndTabs", "a\r\n\tb\r\n\t\tc = 'x';\r\n", ANTLR3_ENC_8BIT},
    {"latin1Letters", "\xe4x = '\xfc' \xdf; // \xf6\n", ANTLR3_ENC_8BIT},
    {"utf8Letters", "\xc3\xa4x = '\xe2\x82\xac' \xc3\x9f;\n", ANTLR3_ENC_UTF8},
    // errors: what the lexer reports and the tokens it goes on with
    {"unclosedComment", "a /* never closed\nb", ANTLR3_ENC_8BIT},
    {"unclosedLiteral", "a = 'open\nb;", ANTLR3_ENC_8BIT},
    {"strayCharacters", "a $ b @ c ` d", ANTLR3_ENC_8BIT},
    {"lineCommentAtEnd", "a // no line end", ANTLR3_ENC_8BIT},
    {"utf8InvalidByte", "a \xff b", ANTLR3_ENC_UTF8},
    // where a name, number or mark ends is decided by the character after it
    {"operatorsLongAndShort",
     "a->b-c=*d==e=f<<g<=h<>i<j>>k>=l>m!=n!o&&p&q||r|s~t^u%v:w*x+y.z,(a)[b]{c};", ANTLR3_ENC_8BIT},
    {"namesBeforeOtherLetters", "ab\xe4 = c\xdf; x\xf6(1);", ANTLR3_ENC_8BIT},
    {"singleLettersBeforeQuotes", "d'x' t'x' D\"y\" a'b' Y'0a' h'F' G'1' z = q;", ANTLR3_ENC_8BIT},
    {"digitsBeforeLettersAndPoints", "12a 1a 1_ 12_ 3.4 12.x 7'8' 9\"x\" 10;", ANTLR3_ENC_8BIT},
    {"underscores", "_ab _1 a_ _ ;", ANTLR3_ENC_8BIT},
    {"keywordsGatedAndNot",
     "def T = (if (A, 1), var (N, 2), while (A, 3)); var x (A, 1); a.var = b.if + c.main;",
     ANTLR3_ENC_8BIT},
    {"tokenAtTheVeryEnd", "x = ab", ANTLR3_ENC_8BIT},
    {"markAtTheVeryEnd", "x = (", ANTLR3_ENC_8BIT},
    {"digitAtTheVeryEnd", "x = 12", ANTLR3_ENC_8BIT},
};

class LexerStoreTest : public ::testing::TestWithParam<StoreCase> {};

// The records give back every token of the runtime path with its text from the offsets, and
// the lexer reports the same errors on the way.
TEST_P(LexerStoreTest, SameTokensAsRuntimePath)
{
    const StoreCase &c = GetParam();
    const LexResult runtime = lexText(c.source, c.encoding);
    long recorded = -3;
    const LexResult store = lexIntoStore(c.source, c.encoding, &recorded);
    EXPECT_EQ(recorded, static_cast<long>(runtime.tokens.size()));
    ASSERT_EQ(store.tokens.size(), runtime.tokens.size());
    for (size_t i = 0; i < store.tokens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.tokens[i].type, runtime.tokens[i].type);
        EXPECT_EQ(store.tokens[i].channel, runtime.tokens[i].channel);
        EXPECT_EQ(store.tokens[i].line, runtime.tokens[i].line);
        EXPECT_EQ(store.tokens[i].column, runtime.tokens[i].column);
        EXPECT_EQ(store.tokens[i].text, runtime.tokens[i].text);
    }
    ASSERT_EQ(store.exceptions.size(), runtime.exceptions.size());
    for (size_t i = 0; i < store.exceptions.size(); ++i) {
        EXPECT_EQ(store.exceptions[i].type, runtime.exceptions[i].type);
        EXPECT_EQ(store.exceptions[i].line, runtime.exceptions[i].line);
        EXPECT_EQ(store.exceptions[i].column, runtime.exceptions[i].column);
        EXPECT_EQ(store.exceptions[i].message, runtime.exceptions[i].message);
    }
}

// The table covers what it claims: errors, comments on their channels, letters beyond ASCII.
TEST(LexerStoreCases, TableHasErrorsCommentsAndLetters)
{
    size_t errors = 0, hidden = 0, highBytes = 0;
    for (const StoreCase &c : storeCases) {
        const LexResult r = lexText(c.source, c.encoding);
        errors += r.exceptions.size();
        for (const LexToken &t : r.tokens) {
            hidden += t.channel != 0;
            for (char ch : t.text)
                highBytes += static_cast<unsigned char>(ch) >= 0x80;
        }
    }
    EXPECT_GE(errors, 5u);
    EXPECT_GE(hidden, 4u);
    EXPECT_GE(highBytes, 4u);
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerStoreTest, ::testing::ValuesIn(storeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A source of many blocks: every record lands at its index, the last block partly filled.
TEST(LexerStoreBlocks, LargeSourceAcrossBlocks)
{
    std::string text;
    for (int i = 0; i < 8000; ++i)
        text += "x" + std::to_string(i) + " = 'v' /& y[" + std::to_string(i % 7) + "]; // c\n";
    const LexResult runtime = lexText(text);
    long recorded = -3;
    const LexResult store = lexIntoStore(text, ANTLR3_ENC_8BIT, &recorded);
    ASSERT_GT(runtime.tokens.size(), 70000u);   // three blocks of the store
    EXPECT_EQ(recorded, static_cast<long>(runtime.tokens.size()));
    EXPECT_EQ(store.dump, runtime.dump);
}

// The store on its own: sized for the source, indexed across blocks, emptied by freeing.
TEST(LexerStoreBlocks, RecordsAcrossBlocksAndFree)
{
    WyraTokenSpeicher store;
    wyraTokenSpeicherAnlegen(&store, 100);
    const ANTLR3_UINT32 perBlock = store.proBlock;
    for (ANTLR3_UINT32 i = 0; i < 3 * perBlock + 5; ++i) {
        const WyraTokenSatz r{i, i % 13, i / 3 + 1, static_cast<ANTLR3_INT32>(i % 80),
                              static_cast<ANTLR3_UINT16>(i % 200), static_cast<ANTLR3_UINT16>(i % 2 ? 99 : 0)};
        ASSERT_EQ(wyraTokenSpeicherAnfuegen(&store, &r), 1);
    }
    EXPECT_EQ(store.anzahl, 3 * perBlock + 5);
    EXPECT_EQ(store.anzahlBloecke, 4u);
    for (ANTLR3_UINT32 i = 0; i < store.anzahl; ++i) {
        const WyraTokenSatz *r = wyraTokenSpeicherSatz(&store, i);
        ASSERT_EQ(r->start, i);
        ASSERT_EQ(r->laenge, i % 13);
        ASSERT_EQ(r->zeile, i / 3 + 1);
        ASSERT_EQ(r->typ, i % 200);
        ASSERT_EQ(r->kanal, i % 2 ? 99 : 0);
    }
    EXPECT_GE(wyraTokenSpeicherBytes(&store), size_t(store.anzahl) * sizeof(WyraTokenSatz));
    wyraTokenSpeicherFreigeben(&store);
    EXPECT_EQ(store.anzahl, 0u);
    EXPECT_EQ(wyraTokenSpeicherBytes(&store), 0u);
}

// Blocks follow the source: a tiny source takes a small block, a large one the thread's large
// blocks, which hold it in a few.
TEST(LexerStoreBlocks, BlockSizeFollowsSource)
{
    WyraTokenSpeicher small, large;
    wyraTokenSpeicherAnlegen(&small, 300);
    wyraTokenSpeicherAnlegen(&large, 4u << 20);
    EXPECT_EQ(small.grosseBloecke, 0);
    EXPECT_LE(size_t(small.proBlock) * sizeof(WyraTokenSatz), 8192u);
    EXPECT_GE(large.grosseBloecke, 1);
    EXPECT_EQ(size_t(large.proBlock), WYRA_SPEICHER_BLOCK / sizeof(WyraTokenSatz));
}

// A large source's records across the thread's large blocks, given back when freed.
TEST(LexerStoreBlocks, LargeBlocksAcrossAndFree)
{
    WyraTokenSpeicher store;
    wyraTokenSpeicherAnlegen(&store, 8u << 20);
    ASSERT_GE(store.grosseBloecke, 1);
    const ANTLR3_UINT32 n = 2 * store.proBlock + 3;
    for (ANTLR3_UINT32 i = 0; i < n; ++i) {
        const WyraTokenSatz r{i * 2, 1, i + 1, 0, static_cast<ANTLR3_UINT16>(i & 0xFFFF), 0};
        ASSERT_EQ(wyraTokenSpeicherAnfuegen(&store, &r), 1);
    }
    EXPECT_EQ(store.anzahlBloecke, 3u);
    for (ANTLR3_UINT32 i : {0u, store.proBlock - 1, store.proBlock, 2 * store.proBlock + 2}) {
        const WyraTokenSatz *r = wyraTokenSpeicherSatz(&store, i);
        EXPECT_EQ(r->start, i * 2);
        EXPECT_EQ(r->zeile, i + 1);
        EXPECT_EQ(r->typ, i & 0xFFFF);
    }
    EXPECT_EQ(wyraTokenSpeicherBytes(&store) - store.kapazitaet * sizeof(WyraTokenSatz *),
              3 * WYRA_SPEICHER_BLOCK);
    wyraTokenSpeicherFreigeben(&store);
    EXPECT_EQ(wyraTokenSpeicherBytes(&store), 0u);
}

// After lexing into a store the lexer's factory hands out its own tokens again: each new token
// a fresh object, not the one the store's lexing used over and over.
TEST(LexerStoreBlocks, FactoryRestoredAfterLexing)
{
    std::string copy = "a b c d";
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(copy.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(copy.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("t")));
    ASSERT_NE(input, nullptr);
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    ASSERT_NE(lexer, nullptr);
    pANTLR3_TOKEN_FACTORY factory = lexer->pLexer->rec->state->tokFactory;
    auto *const before = factory->newToken;
    WyraTokenSpeicher store;
    wyraTokenSpeicherAnlegen(&store, copy.size());
    EXPECT_EQ(wyraTokenSpeicherLexen(lexer, &store), 4);
    EXPECT_EQ(factory->newToken, before);
    pANTLR3_COMMON_TOKEN first = factory->newToken(factory);
    pANTLR3_COMMON_TOKEN second = factory->newToken(factory);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    wyraTokenSpeicherFreigeben(&store);
    lexer->free(lexer);
}

// Lexing handed to a taker instead of a store: each record with the lexer right after its token
// (the input's place, line and column, the declaration state), as the runtime's token source
// leaves them; a taker that stops ends the lexing with -1 and the factory restored.
struct AfterToken {
    int type;
    ANTLR3_UINT32 start, length, line;
    ANTLR3_INT32 column;
    ANTLR3_MARKER next;
    ANTLR3_UINT32 inputLine;
    ANTLR3_INT32 inputColumn;
    int declaring;
    bool operator==(const AfterToken &o) const
    {
        return type == o.type && start == o.start && length == o.length && line == o.line
               && column == o.column && next == o.next && inputLine == o.inputLine
               && inputColumn == o.inputColumn && declaring == o.declaring;
    }
};

void PrintTo(const AfterToken &a, std::ostream *os)
{
    *os << a.type << '@' << a.start << '+' << a.length << ' ' << a.line << ':' << a.column << " next "
        << a.next << ' ' << a.inputLine << ':' << a.inputColumn << " decl " << a.declaring;
}

AfterToken afterToken(pWyraLexer lexer, int type, ANTLR3_MARKER start, ANTLR3_UINT32 length,
                      ANTLR3_UINT32 line, ANTLR3_INT32 column)
{
    pANTLR3_INPUT_STREAM in = lexer->pLexer->input;
    const auto data = ANTLR3_MARKER(in->data);
    return {type, ANTLR3_UINT32(start - data), length, line, column, ANTLR3_MARKER(in->nextChar) - data,
            in->line, in->charPositionInLine, lexer->deklaration};
}

struct Taker {
    pWyraLexer lexer;
    std::vector<AfterToken> seen;
    size_t stopAt;
    static int take(void *benutzer, const WyraTokenSatz *r)
    {
        auto *self = static_cast<Taker *>(benutzer);
        if (self->seen.size() == self->stopAt)
            return 0;
        self->seen.push_back(afterToken(self->lexer, r->typ, ANTLR3_MARKER(self->lexer->pLexer->input->data) + r->start,
                                        r->laenge, r->zeile, r->spalte));
        return 1;
    }
};

pWyraLexer utf8Lexer(std::string &text)
{
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), ANTLR3_ENC_UTF8,
        static_cast<ANTLR3_UINT32>(text.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("t")));
    return input ? WyraLexerNewKk(input, nullptr, nullptr) : nullptr;
}

TEST(LexerStoreTaker, LexerAfterEachTokenAsAfterTheRuntimePath)
{
    std::string text = "var a (N, 1),\n    b (X, 2);\ndef T = (\n  c (X, 3)\n);\n"
                       "Gr\xc3\xb6\xc3\x9f" "e = '\xe2\x82\xac' + x; // \xe6\xbc\xa2\n"
                       "\xe2\x82\xac y = 1; /* \xc3\xa4\n */ z = \"\xc3\xbc\";\n\tw = 3";
    std::vector<AfterToken> expected;
    pWyraLexer runtime = utf8Lexer(text);
    ASSERT_NE(runtime, nullptr);
    pANTLR3_TOKEN_SOURCE source = TOKENSOURCE(runtime);
    for (pANTLR3_COMMON_TOKEN t = source->nextToken(source); t->getType(t) != ANTLR3_TOKEN_EOF;
         t = source->nextToken(source))
        expected.push_back(afterToken(runtime, int(t->getType(t)), t->getStartIndex(t),
                                      ANTLR3_UINT32(t->getStopIndex(t) + 1 - t->getStartIndex(t)),
                                      t->getLine(t), t->getCharPositionInLine(t)));
    runtime->free(runtime);
    ASSERT_GT(expected.size(), 40u);

    Taker all{utf8Lexer(text), {}, SIZE_MAX};
    ASSERT_NE(all.lexer, nullptr);
    EXPECT_EQ(wyraTokenLexen(all.lexer, Taker::take, &all), long(expected.size()));
    EXPECT_EQ(all.seen, expected);
    all.lexer->free(all.lexer);

    Taker some{utf8Lexer(text), {}, 3};
    ASSERT_NE(some.lexer, nullptr);
    pANTLR3_TOKEN_FACTORY factory = some.lexer->pLexer->rec->state->tokFactory;
    auto *const before = factory->newToken;
    EXPECT_EQ(wyraTokenLexen(some.lexer, Taker::take, &some), -1);
    EXPECT_EQ(some.seen, std::vector<AfterToken>(expected.begin(), expected.begin() + 3));
    EXPECT_EQ(factory->newToken, before);
    some.lexer->free(some.lexer);
    // the stopped lexing left nothing behind in the thread: a store's lexing after it is whole
    long recorded = 0;
    const LexResult store = lexIntoStore(text, ANTLR3_ENC_UTF8, &recorded);
    EXPECT_EQ(recorded, long(expected.size()));
    ASSERT_EQ(store.tokens.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(store.tokens[i].text, text.substr(expected[i].start, expected[i].length)) << i;
}

// Wider characters give no byte offsets: such a stream is refused, not recorded wrongly.
TEST(LexerStoreBlocks, WideStreamRefused)
{
    long recorded = 0;
    lexIntoStore(std::string("a\0b\0", 4), ANTLR3_ENC_UTF16LE, &recorded);
    EXPECT_EQ(recorded, -1);
}

// Each thread lexes with its own token object: two threads at once get their own tokens.
TEST(LexerStoreBlocks, ThreadsAtOnce)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "v" + std::to_string(i) + " = '" + std::to_string(i) + "';\n";
    const LexResult expected = lexText(text);
    LexResult a, b;
    std::thread ta([&] { a = lexIntoStore(text); });
    std::thread tb([&] { b = lexIntoStore(text); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.dump, expected.dump);
    EXPECT_EQ(b.dump, expected.dump);
}

// The positions the lexer records for the host in file mode (declarations, brackets, comments,
// TODO marks): the same whether the tokens are pulled or lexed into a store.
std::string positionen(pANTLR3_VECTOR v)
{
    std::string out;
    for (ANTLR3_UINT32 i = 0; v && i < v->count; ++i) {
        auto *p = static_cast<const Tokenposition *>(v->elements[i].element);
        out += std::to_string(p->zeile) + ':' + std::to_string(p->spalte) + '/'
               + std::to_string(p->flags) + '/' + std::to_string(p->endZeile) + ':'
               + std::to_string(p->endSpalte) + '/' + std::to_string(p->tiefe) + ' ';
    }
    return out;
}

std::string dateiPositionen(const std::string &text, bool store)
{
    std::string bytes = text;
    WyraLexerKkDaten daten{};
    daten.modus = WL_MODUS_DATEI;
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(bytes.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(bytes.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("pos")));
    pWyraLexer lexer = WyraLexerNewKk(input, &daten, nullptr);
    if (lexer == nullptr)
        return "no lexer";
    if (store) {
        WyraTokenSpeicher s;
        wyraTokenSpeicherAnlegen(&s, bytes.size());
        wyraTokenSpeicherLexen(lexer, &s);
        wyraTokenSpeicherFreigeben(&s);
    } else {
        lexWith(lexer);
    }
    std::string out;
    for (pANTLR3_VECTOR v : {lexer->posDef, lexer->posVar, lexer->posConst, lexer->posVarparam,
                             lexer->posSemikolon, lexer->posKlauf, lexer->posKlzu, lexer->posGklauf,
                             lexer->posGklzu, lexer->posEklauf, lexer->posEklzu,
                             lexer->posKommentarAuf, lexer->posKommentarZu,
                             lexer->posZeilenkommentar, lexer->posTodo})
        out += "| " + positionen(v);
    lexer->free(lexer);
    return out;
}

// Random texts of the characters where the store's own reading of plain tokens decides (names,
// digits, marks, quotes, blanks, letters beyond ASCII, comment openers): the same tokens,
// errors and file-mode positions as the runtime path gives.
TEST(LexerStoreRandom, SameTokensErrorsAndPositionsAsRuntimePath)
{
    static const char alphabet[] = "aZt_D9 0\n\t()[]{};,.:=*<>!&|+-/%~^'\"#\xe4\xdf";
    unsigned zustand = 12345u;
    auto zufall = [&zustand](unsigned n) {
        zustand = zustand * 1103515245u + 12345u;
        return (zustand >> 16) % n;
    };
    size_t tokens = 0, errors = 0;
    for (int lauf = 0; lauf < 400; ++lauf) {
        std::string text;
        const unsigned laenge = 1 + zufall(60);
        for (unsigned i = 0; i < laenge; ++i) {
            // words now and then, so keywords and their gate come up
            static const char *const woerter[] = {"var ", "def ", "if", "main", "x.", "ab", "12"};
            if (zufall(8) == 0)
                text += woerter[zufall(7)];
            else
                text += alphabet[zufall(sizeof alphabet - 1)];
        }
        SCOPED_TRACE(text);
        // the store reports the errors while it lexes, before its records are read: tokens and
        // errors are compared each in their order
        auto zeilen = [](const LexResult &r) {
            std::string out;
            for (const LexToken &t : r.tokens)
                out += std::to_string(t.type) + " '" + t.text + "' " + std::to_string(t.line) + ':'
                       + std::to_string(t.column) + " ch" + std::to_string(t.channel) + '\n';
            for (const LexException &e : r.exceptions)
                out += '!' + std::to_string(e.type) + '@' + std::to_string(e.line) + ':'
                       + std::to_string(e.column) + ' ' + e.message + '\n';
            return out;
        };
        const LexResult runtime = lexText(text);
        tokens += runtime.tokens.size();
        errors += runtime.exceptions.size();
        ASSERT_EQ(zeilen(lexIntoStore(text)), zeilen(runtime));
        ASSERT_EQ(dateiPositionen(text, true), dateiPositionen(text, false));
    }
    // the texts gave many tokens and errors of every kind to compare
    EXPECT_GT(tokens, 5000u);
    EXPECT_GT(errors, 100u);
}

TEST(LexerStorePositions, FileModePositionsAsWhenPulled)
{
    const std::string text =
        "varparam p (A, 1);\nconst c = 1;\ndef T = (a (A, 1), b[2] (N, 3));\nvar v (A, 2), w[] = T;\n"
        "/* TODO one /* two */ */\n// TODO line\nf(x) {\n    if (x[1] == 2) { return; }\n}\n";
    const std::string pulled = dateiPositionen(text, false);
    EXPECT_EQ(dateiPositionen(text, true), pulled);
    // every kind of position is there to compare: declarations, brackets, comments, TODO
    EXPECT_EQ(pulled.find("| | "), std::string::npos) << pulled;
    EXPECT_NE(pulled.compare(pulled.size() - 2, 2, "| "), 0) << pulled;
}

// Where each token starts, counted from the text itself: lines from 1 after every line feed,
// columns from 0 in characters (bytes in an 8-bit text, code points in UTF-8). Runs of blanks,
// line ends and identifier characters are read in one go by the lexer, which must keep line and
// column as the stream does character by character.
const StoreCase positionCases[] = {
    {"blankRuns", "a    b\t\t c \f d\n\n\n   e", ANTLR3_ENC_8BIT},
    {"crlf", "x = 1;\r\n\r\n  y = 2;\r\n\tz;\r\n", ANTLR3_ENC_8BIT},
    {"longNames", "einSehrLangerName_mit_Ziffern123 = nochEinName;\n  _x9 = a_b_c;\n", ANTLR3_ENC_8BIT},
    {"latin1", "\xe4\xf6\xfc = 'x'   \xdf;\n\t\xe4" "b = 1;\n", ANTLR3_ENC_8BIT},
    {"utf8", "\xc3\xa4x = '\xe2\x82\xac'    y;\n  \xc3\x9f = 2;\n", ANTLR3_ENC_UTF8},
    {"blanksAtEnd", "a\n   \n\t  ", ANTLR3_ENC_8BIT},
};

class LexerPositionCountTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(LexerPositionCountTest, LineAndColumnAsCountedInTheText)
{
    const StoreCase &c = GetParam();
    const std::string text = c.source;
    for (bool store : {false, true}) {
        const LexResult r = store ? lexIntoStore(text, c.encoding) : lexText(text, c.encoding);
        ASSERT_FALSE(r.tokens.empty());
        size_t von = 0;
        for (const LexToken &t : r.tokens) {
            const size_t o = text.find(t.text, von);
            ASSERT_NE(o, std::string::npos) << t.text;
            int zeile = 1;
            size_t zeilenAnfang = 0;
            for (size_t i = 0; i < o; ++i)
                if (text[i] == '\n') {
                    ++zeile;
                    zeilenAnfang = i + 1;
                }
            int spalte = 0;
            for (size_t i = zeilenAnfang; i < o; ++i)
                if (c.encoding != ANTLR3_ENC_UTF8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                    ++spalte;
            EXPECT_EQ(t.line, zeile) << (store ? "store " : "") << t.text;
            EXPECT_EQ(t.column, spalte) << (store ? "store " : "") << t.text;
            von = o + t.text.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LexerPositionCountTest, ::testing::ValuesIn(positionCases),
                         [](const ::testing::TestParamInfo<StoreCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
