// lexer_input_test.cpp: the Wyra lexer's input side: 8-bit and UTF-8 streams, characters
// above U+FFFF and broken UTF-8, first-line columns, the literal classifier's second lexer,
// the comment nesting guard, reset and the constructors.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "lexer_support.h"
#include "wyra/lexer/wyratokens.h"

namespace {

struct EncodingCase {
    const char *name;
    const char *source;
    uint32_t encoding;
    const char *dump;
};

const EncodingCase encodingCases[] = {
    // German letters are letters: Latin-1 bytes in the 8-bit stream, code points in UTF-8.
    {"latin1Letters", "\xe4x \xdf", ANTLR3_ENC_8BIT, "WL_BUCHSTABEN_ZAHLEN_FOLGE '\xe4x' 1:0 WL_EINZELBUCHSTABE '\xdf' 1:3"},
    {"utf8Letters", "\xc3\xa4x \xc3\x9f", ANTLR3_ENC_UTF8, "WL_BUCHSTABEN_ZAHLEN_FOLGE '\xc3\xa4x' 1:0 WL_EINZELBUCHSTABE '\xc3\x9f' 1:3"},
    {"utf8LiteralBelowFFFF", "'\xe2\x82\xac' x", ANTLR3_ENC_UTF8,
     "WL_STRING_LITERAL ''\xe2\x82\xac'' 1:0 WL_EINZELBUCHSTABE 'x' 1:4"},
    // Above U+FFFF the body of a literal or comment ends as at the end of the input; the
    // columns count characters, not bytes.
    {"utf8LiteralAboveFFFF", "'a\xf0\x9f\x98\x80' x", ANTLR3_ENC_UTF8,
     "!1@1:2 WL_EINZELBUCHSTABE 'x' 1:5"},
    {"utf8BlockCommentAboveFFFF", "/* \xf0\x9f\x98\x80 */ x", ANTLR3_ENC_UTF8,
     "!51@1:3 WL_STERN '*' 1:5 WL_SCHRAEGER '/' 1:6 WL_EINZELBUCHSTABE 'x' 1:8"},
    {"utf8LineCommentAboveFFFF", "// \xf0\x9f\x98\x80\nx", ANTLR3_ENC_UTF8,
     "!4@1:3 WL_EINZELBUCHSTABE 'x' 2:0"},
    // a line comment needs its line end in UTF-8 as well
    {"utf8LineCommentAboveFFFFAtEnd", "// \xf0\x9f\x98\x80", ANTLR3_ENC_UTF8, "!4@1:3"},
    {"utf8LineCommentAtEnd", "// \xc3\xa4", ANTLR3_ENC_UTF8, "!4@1:4"},
    // The runtime's UTF-8 stream ends the input at a byte that starts no character: that early
    // end used to pass in silence and the rest of the source went unchecked.
    {"utf8InvalidByte", "a \xff b", ANTLR3_ENC_UTF8, "WL_EINZELBUCHSTABE 'a' 1:0 !1@1:2"},
    // A cut-off sequence swallows the bytes after it; the open literal is reported.
    {"utf8TruncatedSequence", "a '\xe2\x82' b", ANTLR3_ENC_UTF8, "WL_EINZELBUCHSTABE 'a' 1:0 !1@1:6"},
};

class LexerEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LexerEncodingTest, Tokens)
{
    const EncodingCase &c = GetParam();
    EXPECT_EQ(lexText(c.source, c.encoding).dump, c.dump);
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerEncodingTest, ::testing::ValuesIn(encodingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Lines and columns: the runtime starts the first line at column -1; every line counts from 0.
TEST(LexerPositions, FirstLineCountsFromZero)
{
    LexResult r = lexText("ab cd\nab cd");
    ASSERT_EQ(r.tokens.size(), 4u) << r.dump;
    EXPECT_EQ(r.tokens[0].column, 0);
    EXPECT_EQ(r.tokens[1].column, 3);
    EXPECT_EQ(r.tokens[2].column, 0);
    EXPECT_EQ(r.tokens[3].column, 3);
    EXPECT_EQ(r.tokens[3].line, 2);
}

pANTLR3_INPUT_STREAM noStream(pANTLR3_UINT8, ANTLR3_UINT32, ANTLR3_UINT32, pANTLR3_UINT8)
{
    return nullptr;
}

class SecondLexerFails : public ::testing::Test {
protected:
    void SetUp() override { wlVerschachteltStromAnlegen = noStream; }
    void TearDown() override { wlVerschachteltStromAnlegen = antlr3StringStreamNew; }
};

// Without its second lexer a text literal is reported and keeps its own type; lexing goes on.
TEST_F(SecondLexerFails, LiteralKeepsItsTypeAndIsReported)
{
    LexResult r = lexText("a 'xy' b");
    EXPECT_EQ(r.dump, "WL_EINZELBUCHSTABE 'a' 1:0 !1@1:6 WL_STRING_LITERAL ''xy'' 1:2 "
                      "WL_EINZELBUCHSTABE 'b' 1:7");
    ASSERT_EQ(r.exceptions.size(), 1u);
    EXPECT_EQ(r.exceptions[0].message, "no memory to classify the literal");
}

// The token decision already tells quoted numbers from text, so they keep their types.
TEST_F(SecondLexerFails, QuotedNumbersStillClassified)
{
    LexResult r = lexText("'12' x '-1,5'");
    EXPECT_EQ(r.dump, "WL_POS_INT_STRING_LITERAL ''12'' 1:0 WL_EINZELBUCHSTABE 'x' 1:5 "
                      "WL_NEG_DEC_STRING_LITERAL ''-1,5'' 1:7");
    EXPECT_TRUE(r.exceptions.empty());
}

} // namespace

namespace {

std::string nestedComment(int depth)
{
    std::string s = "/* a ";
    for (int i = 0; i < depth; ++i)
        s += "/* ";
    for (int i = 0; i < depth; ++i)
        s += "*/ ";
    return s + "*/ x";
}

// Nesting is matched recursively; beyond the guard the comment is an error, not a stack overflow.
TEST(LexerNesting, DeepCommentsUpToTheGuard)
{
    LexResult ok = lexText(nestedComment(WL_MAX_KOMMENTAR_SCHACHTELUNG));
    ASSERT_EQ(ok.tokens.size(), 2u) << ok.exceptions.size();
    EXPECT_EQ(ok.tokens[0].type, WL_BLOCKKOMMENTAR);
    EXPECT_TRUE(ok.exceptions.empty());

    // one error for the whole comment, at the opener past the limit; lexing goes on after it
    LexResult deep = lexText(nestedComment(WL_MAX_KOMMENTAR_SCHACHTELUNG + 1));
    ASSERT_EQ(deep.exceptions.size(), 1u);
    EXPECT_EQ(deep.exceptions[0].type, static_cast<uint32_t>(WL_NESTING_EXCEPTION));
    EXPECT_EQ(deep.exceptions[0].message, "comments nested too deeply");
    EXPECT_EQ(deep.exceptions[0].line, 1);
    EXPECT_EQ(deep.exceptions[0].column, 5 + 3 * WL_MAX_KOMMENTAR_SCHACHTELUNG);
    ASSERT_EQ(deep.tokens.size(), 1u);
    EXPECT_EQ(deep.tokens[0].text, "x");

    // was reported once per thousand levels
    LexResult huge = lexText(nestedComment(20000));
    ASSERT_EQ(huge.exceptions.size(), 1u);
    ASSERT_EQ(huge.tokens.size(), 1u);
    EXPECT_EQ(huge.tokens[0].text, "x");

    // an unclosed one takes the rest of the input
    std::string unclosed = "a /* ";
    for (int i = 0; i < WL_MAX_KOMMENTAR_SCHACHTELUNG + 5; ++i)
        unclosed += "/* ";
    LexResult open = lexText(unclosed);
    ASSERT_EQ(open.exceptions.size(), 1u);
    ASSERT_EQ(open.tokens.size(), 1u);
    EXPECT_EQ(open.tokens[0].text, "a");
}

struct OwnLexer {
    explicit OwnLexer(const std::string &text) : bytes(text)
    {
        input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(bytes.data()), ANTLR3_ENC_8BIT,
                                      static_cast<ANTLR3_UINT32>(bytes.size()),
                                      reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("own")));
        lexer = input ? WyraLexerNew(input) : nullptr;
    }
    ~OwnLexer()
    {
        if (lexer)
            lexer->free(lexer);
        if (input)
            input->close(input);
    }
    std::string bytes;
    pANTLR3_INPUT_STREAM input = nullptr;
    pWyraLexer lexer = nullptr;
};

// The gate's state belongs to the whole input: the recogniser's reset leaves it alone.
TEST(LexerLifecycle, ResetKeepsTheGateState)
{
    OwnLexer own("def x(a");
    ASSERT_NE(own.lexer, nullptr);
    EXPECT_EQ(own.lexer->verschachtelt, 0);
    EXPECT_EQ(lexWith(own.lexer).tokens.size(), 4u);
    EXPECT_EQ(own.lexer->deklaration, 1);
    EXPECT_EQ(own.lexer->klammerTiefe, 1);
    own.lexer->reset(own.lexer);
    EXPECT_EQ(own.lexer->deklaration, 1);
    EXPECT_EQ(own.lexer->klammerTiefe, 1);
}

TEST(LexerLifecycle, GrammarNameAndSilentDisplay)
{
    OwnLexer own("$");
    ASSERT_NE(own.lexer, nullptr);
    std::string name = own.lexer->getGrammarFileName();
    ASSERT_GE(name.size(), 11u);
    EXPECT_EQ(name.substr(name.size() - 11), "WyraLexer.g");
    EXPECT_EQ(own.lexer->pLexer->rec->displayRecognitionError, wl_display_silent);
    // The runtime's own display would write to standard error.
    testing::internal::CaptureStderr();
    pANTLR3_TOKEN_SOURCE source = TOKENSOURCE(own.lexer);
    pANTLR3_COMMON_TOKEN t = source->nextToken(source);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(t->getType(t), ANTLR3_TOKEN_EOF);
    EXPECT_EQ(own.lexer->pLexer->rec->state->errorCount, 1u);
}

// A ")" below depth 0 counts on outside project mode; the next "(" does not open the gate.
TEST(LexerLifecycle, ClosingBracketsMayCountBelowZero)
{
    OwnLexer own("def x)) (main");
    ASSERT_NE(own.lexer, nullptr);
    LexResult r = lexWith(own.lexer);
    EXPECT_EQ(own.lexer->klammerTiefe, -1);
    ASSERT_FALSE(r.tokens.empty());
    EXPECT_EQ(r.tokens.back().type, WLS_MAIN);
}

struct PointCase {
    const char *name;
    const char *before;   // what the lexer read first, leaving its state behind
};

const PointCase pointCases[] = {
    {"openDeclarationGate", "def x(a"},
    {"unclosedLiteral", "x = 'abc"},
    {"unclosedNestedComment", "a /* b /* c"},
    {"literalsAndBrackets", "{ var v; } '1,5' (\"t\""},
    {"nothing", ""},
};

class LexerPointedAgain : public ::testing::TestWithParam<PointCase> {};

// A lexer pointed at new text lexes it as a new lexer would: the keyword gate, the errors and
// the first-line columns of the last text are gone.
TEST_P(LexerPointedAgain, LexesAsANewLexer)
{
    const PointCase &c = GetParam();
    std::string after = "(if x) y = '12';\n  'ab' z";
    const LexResult fresh = lexText(after);
    ASSERT_EQ(fresh.dump.find('!'), std::string::npos) << fresh.dump;

    OwnLexer own(c.before);
    ASSERT_NE(own.lexer, nullptr);
    lexWith(own.lexer);
    wl_lexer_ansetzen(own.lexer, reinterpret_cast<pANTLR3_UINT8>(after.data()),
                      static_cast<ANTLR3_UINT32>(after.size()),
                      reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("again")));
    EXPECT_EQ(own.lexer->pLexer->rec->state->exception, nullptr);
    EXPECT_EQ(lexWith(own.lexer).dump, fresh.dump);
    // and once more, after the literal lexer has been pointed at literals of its own
    wl_lexer_ansetzen(own.lexer, reinterpret_cast<pANTLR3_UINT8>(after.data()),
                      static_cast<ANTLR3_UINT32>(after.size()),
                      reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("again")));
    EXPECT_EQ(lexWith(own.lexer).dump, fresh.dump);
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerPointedAgain, ::testing::ValuesIn(pointCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Lexers share nothing but constant tables: two threads lexing at once get what one gets alone.
TEST(LexerThreads, TwoSourcesAtOnce)
{
    std::string a, b;
    for (int i = 0; i < 300; ++i) {
        a += "def r" + std::to_string(i) + "(main, x); y = '1.234,5' /* c /* d */ */ + a.if;\n";
        b += "{ var v; } // TODO " + std::to_string(i) + "\n#warn(1)\nz = G'3-' /- \"t\";\n";
    }
    const std::string aloneA = lexText(a).dump;
    const std::string aloneB = lexText(b).dump;
    ASSERT_EQ(aloneA.find('!'), std::string::npos);
    ASSERT_EQ(aloneB.find('!'), std::string::npos);
    std::string parallelA, parallelB;
    std::thread ta([&] { for (int i = 0; i < 5; ++i) parallelA = lexText(a).dump; });
    std::thread tb([&] { for (int i = 0; i < 5; ++i) parallelB = lexText(b).dump; });
    ta.join();
    tb.join();
    EXPECT_EQ(parallelA, aloneA);
    EXPECT_EQ(parallelB, aloneB);
}

} // namespace
