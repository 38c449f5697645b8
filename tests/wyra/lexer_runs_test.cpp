// lexer_runs_test.cpp: identifiers and blanks taken as runs, and keywords found by
// look-up in the identifier rule: every keyword, its gate, and the runs broken by German
// letters in both byte encodings.
#include <gtest/gtest.h>

#include <string>

#include "lexer_support.h"
#include "wyra/lexer/wyratokens.h"

namespace {

struct RunCase {
    const char *name;
    const char *source;
    uint32_t encoding;
    const char *dump;
};

const RunCase runCases[] = {
    // the ASCII run stops at a German letter; the letter and what follows stay in the token
    {"latin1InTheMiddle", "ab\xe4" "cd_9 x", ANTLR3_ENC_8BIT,
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'ab\xe4" "cd_9' 1:0 WL_EINZELBUCHSTABE 'x' 1:8"},
    {"utf8InTheMiddle", "ab\xc3\xa4" "cd_9 x", ANTLR3_ENC_UTF8,
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'ab\xc3\xa4" "cd_9' 1:0 WL_EINZELBUCHSTABE 'x' 1:8"},
    {"keywordLettersThenLatin1", "if\xe4 in", ANTLR3_ENC_8BIT,
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'if\xe4' 1:0 WLS_IN 'in' 1:4"},
    {"keywordLettersThenUtf8", "sin\xc3\xbc sin", ANTLR3_ENC_UTF8,
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'sin\xc3\xbc' 1:0 WLS_SIN 'sin' 1:5"},
    // a run of blanks over several lines: line and column behind it as character by character
    {"blanksOverLines", "a \t\r\n \f\n\n  b", ANTLR3_ENC_8BIT,
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_EINZELBUCHSTABE 'b' 4:2"},
    {"utf8BlanksOverLines", "a \n\t \xc3\xa4x", ANTLR3_ENC_UTF8,
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_BUCHSTABEN_ZAHLEN_FOLGE '\xc3\xa4x' 2:2"},
    {"keywordAfterBlanks", "  \n\tatan2(", ANTLR3_ENC_8BIT, "WLS_ATAN2 'atan2' 2:1 WL_KLAUF '(' 2:6"},
    {"blanksToTheEnd", "x \n\t ", ANTLR3_ENC_8BIT, "WL_EINZELBUCHSTABE 'x' 1:0"},
    {"longIdentifierToTheEnd", "abcdefghijklmnopqrstuvwxyz_0123456789", ANTLR3_ENC_8BIT,
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'abcdefghijklmnopqrstuvwxyz_0123456789' 1:0"},
};

class LexerRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(LexerRunTest, Tokens)
{
    const RunCase &c = GetParam();
    EXPECT_EQ(lexText(c.source, c.encoding).dump, c.dump);
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerRunTest, ::testing::ValuesIn(runCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct Keyword {
    const char *text;
    bool gated;   // an identifier where a field name is expected
};

const Keyword keywords[] = {
    {"acos", true},
    {"asin", true},
    {"atan", true},
    {"atan2", true},
    {"atexit", true},
    {"break", true},
    {"cancel", true},
    {"case", false},
    {"ceil", true},
    {"class", true},
    {"classgroup", true},
    {"const", true},
    {"continue", true},
    {"cos", true},
    {"cosh", true},
    {"ddname", true},
    {"def", true},
    {"default", true},
    {"deg", true},
    {"else", false},
    {"exp", true},
    {"fabs", true},
    {"floor", true},
    {"fmax", true},
    {"fmin", true},
    {"fmod", true},
    {"for", false},
    {"frac", true},
    {"function", false},
    {"header", true},
    {"if", false},
    {"in", true},
    {"include", true},
    {"init", true},
    {"ln", true},
    {"log10", true},
    {"main", true},
    {"noround", true},
    {"notrans", true},
    {"pow", true},
    {"prepare", true},
    {"rad", true},
    {"return", true},
    {"round", true},
    {"sin", true},
    {"sinh", true},
    {"sqrt", true},
    {"switch", true},
    {"tan", true},
    {"tanh", true},
    {"trans", true},
    {"trunc", true},
    {"union", true},
    {"var", true},
    {"varparam", true},
    {"while", false}
};

std::string typeName(const LexResult &r, size_t i)
{
    return i < r.tokens.size() ? wyraTokenName(r.tokens[i].type) : std::string("(none)");
}

TEST(LexerKeywords, EachKeywordItsTypeAndGate)
{
    ASSERT_EQ(std::size(keywords), 56u);
    for (const Keyword &k : keywords) {
        std::string upper = k.text;
        for (char &ch : upper)
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 'a' + 'A');
        const std::string type = "WLS_" + upper;
        const std::string text = k.text;
        // alone, and followed by a bracket
        EXPECT_EQ(typeName(lexText(text), 0), type) << text;
        EXPECT_EQ(typeName(lexText(text + "("), 0), type) << text;
        // a further letter, digit or "_" makes an identifier
        EXPECT_EQ(typeName(lexText(text + "_"), 0), "WL_BUCHSTABEN_ZAHLEN_FOLGE") << text;
        EXPECT_EQ(typeName(lexText(text + "9"), 0), "WL_BUCHSTABEN_ZAHLEN_FOLGE") << text;
        // after "." a field name is expected: gated keywords are identifiers there
        EXPECT_EQ(typeName(lexText("r." + text), 2), k.gated ? "WL_BUCHSTABEN_ZAHLEN_FOLGE" : type) << text;
        // and inside the brackets of a declaration
        EXPECT_EQ(typeName(lexText("def x(" + text), 3), k.gated ? "WL_BUCHSTABEN_ZAHLEN_FOLGE" : type) << text;
    }
}

// A character that starts no token is described by the whole list of the token decision.
TEST(LexerKeywords, NoViableAlternativeStillNamesTheKeywords)
{
    const LexResult r = lexText("$");
    ASSERT_EQ(r.exceptions.size(), 1u) << r.dump;
    EXPECT_EQ(r.exceptions.front().type, 3u);
    EXPECT_NE(r.exceptions.front().message.find("( WLS_ACOS | WLS_ASIN |"), std::string::npos);
    EXPECT_NE(r.exceptions.front().message.find("| WLS_VAR | WLS_WHILE | WL_KLAUF |"), std::string::npos);
}

} // namespace
