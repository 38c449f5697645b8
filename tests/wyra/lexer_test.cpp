// lexer_test.cpp: the Wyra lexer over source fragments: token dumps (type, text, line,
// column, channel) and the exceptions it reports, with their numbers, positions and payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lexer_support.h"
#include "wyra/lexer/wyratokens.h"

namespace {

// One row of the dump test: a source fragment and the complete dump it must give. Both are plain C
// strings, so a NUL inside a source would end it early. A line break inside a token's text is
// written in the dump as a backslash and an n, as the row literalSpansLines shows.
struct DumpCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores, which is what GoogleTest accepts.
    const char *name;
    const char *source;
    // Exceptions stand among the tokens in the order in which they are reported, so a row also
    // fixes when an error is raised: "a; #warn" gives the tokens for a and the semicolon first and
    // then !52@1:3.
    const char *dump;   // see lexer_support.h: "NAME 'text' line:col [chN]" and "!type@line:col"
};

// Several rows differ in one detail to pin a rule. In "rec.main" the word at column 4 is a plain
// name because the point stands directly before it; with a blank between, "rec. main" gives
// WLS_MAIN at column 5, while "rec.if" keeps its keyword. The same switch is on inside the
// brackets after def or var and goes off at the closing bracket or at a semicolon. An error can
// swallow text: "12.x" gives !5@1:3 and no token for 12 or x.
const DumpCase dumpCases[] = {
    {"memberAccessIsIdentifier",
     "rec.main",
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'rec' 1:0 WL_PKT '.' 1:3 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:4"},
    {"blankAfterPointIsKeyword",
     "rec. main",
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'rec' 1:0 WL_PKT '.' 1:3 WLS_MAIN 'main' 1:5"},
    {"arrowIsNoFieldAccess",
     "rec->main",
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'rec' 1:0 WL_MINUS_GROESSER '->' 1:3 WLS_MAIN 'main' 1:5"},
    {"ungatedKeywordAfterPoint",
     "rec.if",
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'rec' 1:0 WL_PKT '.' 1:3 WLS_IF 'if' 1:4"},
    {"gateInsideDefBrackets",
     "def x(main, if); main",
     "WLS_DEF 'def' 1:0 WL_EINZELBUCHSTABE 'x' 1:4 WL_KLAUF '(' 1:5 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:6 WL_KOMMA ',' 1:10 WLS_IF 'if' 1:12 WL_KLZU ')' 1:14 WL_SEMIKOLON ';' 1:15 WLS_MAIN 'main' 1:17"},
    {"gateCountsNestedBrackets",
     "var a(b(main)) main; main",
     "WLS_VAR 'var' 1:0 WL_EINZELBUCHSTABE 'a' 1:4 WL_KLAUF '(' 1:5 WL_EINZELBUCHSTABE 'b' 1:6 WL_KLAUF '(' 1:7 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:8 WL_KLZU ')' 1:12 WL_KLZU ')' 1:13 WLS_MAIN 'main' 1:15 WL_SEMIKOLON ';' 1:19 WLS_MAIN 'main' 1:21"},
    {"semicolonAndVarEndAndRestart",
     "def x(main; var y(main",
     "WLS_DEF 'def' 1:0 WL_EINZELBUCHSTABE 'x' 1:4 WL_KLAUF '(' 1:5 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:6 WL_SEMIKOLON ';' 1:10 WLS_VAR 'var' 1:12 WL_EINZELBUCHSTABE 'y' 1:16 WL_KLAUF '(' 1:17 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:18"},
    {"constDoesNotOpenGate",
     "def x(const main; main",
     "WLS_DEF 'def' 1:0 WL_EINZELBUCHSTABE 'x' 1:4 WL_KLAUF '(' 1:5 WL_BUCHSTABEN_ZAHLEN_FOLGE 'const' 1:6 WL_BUCHSTABEN_ZAHLEN_FOLGE 'main' 1:12 WL_SEMIKOLON ';' 1:16 WLS_MAIN 'main' 1:18"},
    {"varparamDoesNotOpenGate",
     "varparam (main)",
     "WLS_VARPARAM 'varparam' 1:0 WL_KLAUF '(' 1:9 WLS_MAIN 'main' 1:10 WL_KLZU ')' 1:14"},
    {"keywordPrefixesAndCaseAreIdentifiers",
     "mainx if1 atan2x varp variable Main IF TODO",
     "WL_BUCHSTABEN_ZAHLEN_FOLGE 'mainx' 1:0 WL_BUCHSTABEN_ZAHLEN_FOLGE 'if1' 1:6 WL_BUCHSTABEN_ZAHLEN_FOLGE 'atan2x' 1:10 WL_BUCHSTABEN_ZAHLEN_FOLGE 'varp' 1:17 WL_BUCHSTABEN_ZAHLEN_FOLGE 'variable' 1:22 WL_BUCHSTABEN_ZAHLEN_FOLGE 'Main' 1:31 WL_BUCHSTABEN_ZAHLEN_FOLGE 'IF' 1:36 WL_BUCHSTABEN_ZAHLEN_FOLGE 'TODO' 1:39"},
    {"keywordsWithDigitsAndLong",
     "atan2 log10 classgroup",
     "WLS_ATAN2 'atan2' 1:0 WLS_LOG10 'log10' 1:6 WLS_CLASSGROUP 'classgroup' 1:12"},
    {"concatWithoutBeatsMinus",
     "a/-1",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_KONKAT_OHNE '/-' 1:1 WL_POS_INT_LITERAL '1' 1:3"},
    {"slashStarStartsComment",
     "a/*b*/c",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_BLOCKKOMMENTAR '/*b*/' 1:1 ch99 WL_EINZELBUCHSTABE 'c' 1:6"},
    {"assignStar",
     "x=*y",
     "WL_EINZELBUCHSTABE 'x' 1:0 WL_GLEICH_STERN '=*' 1:1 WL_EINZELBUCHSTABE 'y' 1:3"},
    {"lessGreater",
     "a<>b",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_KLEINER_GROESSER '<>' 1:1 WL_EINZELBUCHSTABE 'b' 1:3"},
    {"minusThenArrow",
     "a-->b",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_MINUS '-' 1:1 WL_MINUS_GROESSER '->' 1:2 WL_EINZELBUCHSTABE 'b' 1:4"},
    {"allOperators",
     "a<=b<<c>=d>>e!=f==g=h&&i&j||k|l!m~n^o%p/+q/&r:s[t]{u}",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_KLEINER_GLEICH '<=' 1:1 WL_EINZELBUCHSTABE 'b' 1:3 WL_BIT_SHIFT_LINKS '<<' 1:4 WL_EINZELBUCHSTABE 'c' 1:6 WL_GROESSER_GLEICH '>=' 1:7 WL_EINZELBUCHSTABE 'd' 1:9 WL_BIT_SHIFT_RECHTS '>>' 1:10 WL_EINZELBUCHSTABE 'e' 1:12 WL_UNGLEICH '!=' 1:13 WL_EINZELBUCHSTABE 'f' 1:15 WL_GLEICH '==' 1:16 WL_EINZELBUCHSTABE 'g' 1:18 WL_ZUWEISUNG '=' 1:19 WL_EINZELBUCHSTABE 'h' 1:20 WL_LOG_UND '&&' 1:21 WL_EINZELBUCHSTABE 'i' 1:23 WL_BIT_UND '&' 1:24 WL_EINZELBUCHSTABE 'j' 1:25 WL_LOG_ODER '||' 1:26 WL_EINZELBUCHSTABE 'k' 1:28 WL_BIT_ODER '|' 1:29 WL_EINZELBUCHSTABE 'l' 1:30 WL_LOG_NICHT '!' 1:31 WL_EINZELBUCHSTABE 'm' 1:32 WL_BIT_NICHT '~' 1:33 WL_EINZELBUCHSTABE 'n' 1:34 WL_BIT_XOR '^' 1:35 WL_EINZELBUCHSTABE 'o' 1:36 WL_PROZENT '%' 1:37 WL_EINZELBUCHSTABE 'p' 1:38 WL_KONKAT_MIT '/+' 1:39 WL_EINZELBUCHSTABE 'q' 1:41 WL_KONKAT_FELD '/&' 1:42 WL_EINZELBUCHSTABE 'r' 1:44 WL_DOPPELPUNKT ':' 1:45 WL_EINZELBUCHSTABE 's' 1:46 WL_EKLAUF '[' 1:47 WL_EINZELBUCHSTABE 't' 1:48 WL_EKLZU ']' 1:49 WL_GKLAUF '{' 1:50 WL_EINZELBUCHSTABE 'u' 1:51 WL_GKLZU '}' 1:52"},
    {"integerDecimalAndDots",
     "12 12.5 1.5.3",
     "WL_POS_INT_LITERAL '12' 1:0 WL_POS_DEC_LITERAL '12.5' 1:3 WL_POS_DEC_LITERAL '1.5' 1:8 WL_PKT '.' 1:11 WL_POS_INT_LITERAL '3' 1:12"},
    {"pointWithoutDigitIsError",
     "12.x",
     "!5@1:3"},
    {"digitLetterSequences",
     "1a 0x1F 2_x9 12a 1,5",
     "WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE '1a' 1:0 WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE '0x1F' 1:3 WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE '2_x9' 1:8 WL_POS_INT_LITERAL '12' 1:13 WL_EINZELBUCHSTABE 'a' 1:15 WL_POS_INT_LITERAL '1' 1:17 WL_KOMMA ',' 1:18 WL_POS_INT_LITERAL '5' 1:19"},
    {"quotedNumbersSingle",
     "'1.234,56' '-7' '+12' '1.23' 'abc' ''",
     "WL_POS_DEC_STRING_LITERAL ''1.234,56'' 1:0 WL_NEG_INT_STRING_LITERAL ''-7'' 1:11 WL_POS_INT_STRING_LITERAL ''+12'' 1:16 WL_STRING_LITERAL ''1.23'' 1:22 WL_STRING_LITERAL ''abc'' 1:29 WL_STRING_LITERAL '''' 1:35"},
    {"quotedNumbersDouble",
     "\"1.234,56\" \"-1.000,5\" \"+12\" \"a'b\"",
     "WL_POS_DEC_STRING_LITERAL '\"1.234,56\"' 1:0 WL_NEG_DEC_STRING_LITERAL '\"-1.000,5\"' 1:11 WL_POS_INT_STRING_LITERAL '\"+12\"' 1:22 WL_STRING_LITERAL '\"a'b\"' 1:28"},
    {"negativeIntegerAlone",
     "'-7'",
     "WL_NEG_INT_STRING_LITERAL ''-7'' 1:0"},
    {"doubledQuoteIsTwoLiterals",
     "'it''s'",
     "WL_STRING_LITERAL ''it'' 1:0 WL_STRING_LITERAL ''s'' 1:4"},
    {"literalSpansLines",
     "'ab\ncd'",
     "WL_STRING_LITERAL ''ab\\ncd'' 1:0"},
    {"kkccStringLiterals",
     "t'x' T'12:00' D\"d\" W'w' X'x'",
     "WL_KKCC_STRING_LITERAL 't'x'' 1:0 WL_KKCC_STRING_LITERAL 'T'12:00'' 1:5 WL_KKCC_STRING_LITERAL 'D\"d\"' 1:14 WL_KKCC_STRING_LITERAL 'W'w'' 1:19 WL_KKCC_STRING_LITERAL 'X'x'' 1:24"},
    {"emptyKkccStringIsEarlyExit",
     "t''",
     "!5@1:2"},
    {"kkccDecimalLiterals",
     "G'12,5-' H'+3' G\"-1\" H'7,25'",
     "WL_KKCC_DEC_LITERAL 'G'12,5-'' 1:0 WL_KKCC_DEC_LITERAL 'H'+3'' 1:9 WL_KKCC_DEC_LITERAL 'G\"-1\"' 1:15 WL_KKCC_DEC_LITERAL 'H'7,25'' 1:21"},
    {"kkccDecimalWrongContent",
     "G'x'",
     "!3@1:2 !3@1:4"},
    {"hexLiterals",
     "h'FF' Y'a' Y'0a1b'",
     "WL_HEX_INT_LITERAL 'h'FF'' 1:0 WL_HEX_STRING_LITERAL 'Y'a'' 1:6 WL_HEX_STRING_LITERAL 'Y'0a1b'' 1:11"},
    {"hexOddDigitsIsError",
     "Y'abc'",
     "!4@1:5"},
    {"lowerCasePrefixesAreLetters",
     "d'x' g'1' y'a'",
     "WL_EINZELBUCHSTABE 'd' 1:0 WL_STRING_LITERAL ''x'' 1:1 WL_EINZELBUCHSTABE 'g' 1:5 WL_POS_INT_STRING_LITERAL ''1'' 1:6 WL_EINZELBUCHSTABE 'y' 1:10 WL_STRING_LITERAL ''a'' 1:11"},
    {"nestedCommentOneToken",
     "/* a /* b */ c */ x",
     "WL_BLOCKKOMMENTAR '/* a /* b */ c */' 1:0 ch99 WL_EINZELBUCHSTABE 'x' 1:18"},
    {"nestedOpenerOneCloserNotClosed",
     "/* a /* b */ c",
     "!51@1:14"},
    {"nestedOpenerNoCloserNoViableAlt",
     "/* a /* b c",
     "!3@1:11 WL_STERN '*' 1:6 WL_EINZELBUCHSTABE 'b' 1:8 WL_EINZELBUCHSTABE 'c' 1:10"},
    {"unclosedCommentCarriesStart",
     "/* abc",
     "!51@1:6"},
    {"commentOpenedByNestedComment",
     "/*/* a */ b */",
     "WL_BLOCKKOMMENTAR '/*/* a */ b */' 1:0 ch99"},
    {"openerSlashAtEndIsText",
     "/* a /*/",
     "WL_BLOCKKOMMENTAR '/* a /*/' 1:0 ch99"},
    {"slashAtEndInComment",
     "/* a /",
     "!3@1:6"},
    {"slashAfterOpenerIsError",
     "/*/x*/",
     "!1@1:3 WL_SCHRAEGER '/' 1:5"},
    {"doxygenWithTodo",
     "/** doc TODO */ x",
     "WL_DOXYGEN '/** doc TODO */' 1:0 ch101 WL_EINZELBUCHSTABE 'x' 1:16"},
    {"doxygenWithLineCommentInside",
     "/** a // b */",
     "!50@1:6 WL_EINZELBUCHSTABE 'b' 1:9 WL_STERN '*' 1:11 WL_SCHRAEGER '/' 1:12"},
    {"emptyOpenerStartsDoxygen",
     "/**/ code */ x",
     "WL_DOXYGEN '/**/ code */' 1:0 ch101 WL_EINZELBUCHSTABE 'x' 1:13"},
    {"directiveAfterCommentWithArguments",
     "  /* c */ #warn(1,2) // x\n",
     "WL_BLOCKKOMMENTAR '/* c */' 1:2 ch99 WLS_WARN '#warn' 1:10 WL_KLAUF '(' 1:15 WL_POS_INT_LITERAL '1' 1:16 WL_KOMMA ',' 1:17 WL_POS_INT_LITERAL '2' 1:18 WL_KLZU ')' 1:19 WL_ZEILENKOMMENTAR '// x\\n' 1:21 ch99"},
    {"directiveAfterStatement",
     "a; #warn\n",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_SEMIKOLON ';' 1:1 !52@1:3"},
    {"directiveWithNumber",
     "#warn 5\n",
     "!53@1:5 WL_POS_INT_LITERAL '5' 1:6"},
    {"directiveWithTwoLists",
     "#warn(1)(2)\n",
     "!53@1:5 WL_POS_INT_LITERAL '1' 1:6 WL_KLZU ')' 1:7 WL_KLAUF '(' 1:8 WL_POS_INT_LITERAL '2' 1:9 WL_KLZU ')' 1:10"},
    {"directiveAfterPoint",
     "x.#warn\n",
     "WL_EINZELBUCHSTABE 'x' 1:0 WL_PKT '.' 1:1 !6@1:2"},
    {"lineCommentWithoutLineEnd",
     "// abc",
     "!4@1:6"},
    {"lineCommentAfterCodeAtEnd",
     "a; // b",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_SEMIKOLON ';' 1:1 !4@1:7"},
    {"documentationLineCommentWithoutLineEnd",
     "x\n/// doc",
     "WL_EINZELBUCHSTABE 'x' 1:0 !3@2:7 !4@2:7"},
    {"lineCommentEndsWithCarriageReturn",
     "// a\rb",
     "WL_ZEILENKOMMENTAR '// a\\r' 1:0 ch99 WL_EINZELBUCHSTABE 'b' 1:5"},
    {"lineCommentWithTodo",
     "a //TODO x\nb",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_ZEILENKOMMENTAR '//TODO x\\n' 1:2 ch99 WL_EINZELBUCHSTABE 'b' 2:0"},
    {"documentationLineComments",
     "/// doc\n//// d\n",
     "WL_DOXYGEN_ZEILENKOMMENTAR '/// doc\\n' 1:0 ch101 WL_DOXYGEN_ZEILENKOMMENTAR '//// d\\n' 2:0 ch101"},
    {"dollarStartsNoToken",
     "$",
     "!3@1:0"},
    {"questionMarkStartsNoToken",
     "?",
     "!3@1:0"},
    {"verticalTabStartsNoToken",
     "\v",
     "!3@1:0"},
    {"hashWithoutDirective",
     "#x",
     "!3@1:1 WL_EINZELBUCHSTABE 'x' 1:1"},
    {"slashSlashAtEnd",
     "//",
     "!3@1:2 WL_SCHRAEGER '/' 1:1"},
    {"slashStarAtEnd",
     "/*",
     "!3@1:2 WL_STERN '*' 1:1"},
    {"loneUnderscore",
     "_",
     "!5@1:1"},
    {"whiteSpaceKinds",
     "a\n\tb\f c\r d",
     "WL_EINZELBUCHSTABE 'a' 1:0 WL_EINZELBUCHSTABE 'b' 2:1 WL_EINZELBUCHSTABE 'c' 2:4 WL_EINZELBUCHSTABE 'd' 2:7"},
    {"truncatedTodoAtEnd",
     "// a TOD",
     "!3@1:5 WL_BUCHSTABEN_ZAHLEN_FOLGE 'OD' 1:6"},
    {"todoAtEnd",
     "// a TODO",
     "!4@1:9"},
    {"stringWithSlashesAtEnd",
     "x = '//'",
     "WL_EINZELBUCHSTABE 'x' 1:0 WL_ZUWEISUNG '=' 1:2 WL_STRING_LITERAL ''//'' 1:4"},
};

// Empty because the fixture needs no state: the base class supplies GetParam, and each row builds
// its own lexer run. The rows are copied into the generator, but their char pointers still refer
// to string literals, which live as long as the program.
class LexerDumpTest : public ::testing::TestWithParam<DumpCase> {};

// Compares the dump as a whole, so an extra, missing or shifted token fails the row even when the
// others match. The token types are then checked a second time as numbers, independently of the
// names in the dump.
TEST_P(LexerDumpTest, TokensAndExceptions)
{
    const DumpCase &c = GetParam();
    // Uses the default 8-bit encoding, so a column counts bytes of the source.
    LexResult r = lexText(c.source);
    // An EXPECT and not an ASSERT, so that the type checks below still run when the dump differs
    // and show whether a wrong type is the cause.
    EXPECT_EQ(r.dump, c.dump) << "source: " << c.source;

    // Fragments and skipped white space never reach the parser.
    const int neverEmitted[] = {57, 66, 67, 69, 70, 78, 80, 93, 95, 106, 107, 108,
                                115, 117, 122, 125, 132, 133};
    for (const LexToken &t : r.tokens) {
        // The list holds distinct numbers, so the count is 0 or 1. The type goes into the message
        // because the dump shows just its name.
        EXPECT_EQ(std::count(std::begin(neverEmitted), std::end(neverEmitted), t.type), 0)
            << "type " << t.type << " '" << t.text << "'";
        // Together with the upper bound this catches what the list cannot: a number outside the
        // lexer's vocabulary, which would be absent from the list and so pass the count.
        EXPECT_GE(t.type, WYRA_LEXER_TOKEN_FIRST);
        EXPECT_LE(t.type, WYRA_LEXER_TOKEN_LAST);
    }
}

// Registers one test per row, for example Lexer/LexerDumpTest.TokensAndExceptions/lessGreater, so
// a single row can be picked with a filter. Without this the TEST_P body would run for no row at
// all.
INSTANTIATE_TEST_SUITE_P(Lexer, LexerDumpTest, ::testing::ValuesIn(dumpCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- exceptions with their payloads -----------------------------------------------------------

struct ExceptionCase {
    // Name suffix of the test, under the same rules as in DumpCase.
    const char *name;
    const char *source;
    // Number of the first exception reported. The low numbers come from the ANTLR runtime, such as
    // 4 for a mismatched set or 5 for an early exit; 50 to 53 are the lexer's own.
    uint32_t type;
    // Counted from 1, while the column next to it is counted from 0.
    int line;
    int column;
    const char *exceptionName;   // null: not checked
    // Compared whole, including blanks at either end, as in " !feldErwartet(ctx) ".
    const char *message;         // null: not checked
    const char *ruleName;        // null: not checked
    uint32_t decisionNum;   // checked for type 51 only: the comment's start position
    uint32_t state;         // checked for type 51 only: the comment's start line
};

const ExceptionCase exceptionCases[] = {
    {"commentInDoxygen", "x\n /** a /* b */", 50, 2, 7, "WL_COMMENT_IN_DOXYGEN_EXCEPTION", nullptr,
     nullptr, 0, 0},
    {"lineCommentInDoxygen", "/** a // b */", 50, 1, 6, "WL_COMMENT_IN_DOXYGEN_EXCEPTION", nullptr,
     nullptr, 0, 0},
    // Reported where the input ends; the comment's start travels in the two spare numbers.
    {"commentNotClosed", "x\n  /* abc\n de", 51, 3, 3, "WL_COMMENT_NOT_CLOSED_EXCEPTION", nullptr,
     nullptr, 2, 2},
    {"nestedCommentNotClosed", "a\nb /* x /* y */ z", 51, 2, 16, "WL_COMMENT_NOT_CLOSED_EXCEPTION",
     nullptr, nullptr, 2, 2},
    {"doxygenNotClosed", "\n\n\t/** a", 51, 3, 6, "WL_COMMENT_NOT_CLOSED_EXCEPTION", nullptr, nullptr,
     1, 3},
    {"nonBlankBefore", "a; #warn\n", 52, 1, 3, nullptr, "Non-Blanks before #", "WLS_WARN", 0, 0},
    {"nonBlankBeforeSlash", "x\n/ #align\n", 52, 2, 2, nullptr, "Non-Blanks before #",
     "WLS_ALIGN", 0, 0},
    {"nonBlankBeforeAfterComment", "/* a */ b #nowarn\n", 52, 1, 10, nullptr,
     "Non-Blanks before #", "WLS_NOWARN", 0, 0},
    {"nonBlankAfter", "#nowarn 5\n", 53, 1, 7, nullptr, "Non-Blanks after # command", "WLS_NOWARN",
     0, 0},
    {"strayClosingBracketAfter", "#noalign )\n", 53, 1, 8, nullptr, "Non-Blanks after # command",
     "WLS_NOALIGN", 0, 0},
    {"gateAfterPoint", "x.#warn\n", 6, 1, 2, nullptr, " !feldErwartet(ctx) ", "WLS_WARN", 0, 0},
    {"gateInDeclaration", "def f(#warn\n", 6, 1, 6, nullptr, " !feldErwartet(ctx) ", "WLS_WARN", 0,
     0},
    {"lineCommentAtEnd", "a\n// abc", 4, 2, 6, "org.antlr.runtime.MismatchedSetException", nullptr,
     nullptr, 0, 0},
    {"emptyKkccString", "t''", 5, 1, 2, "org.antlr.runtime.EarlyExitException", nullptr, nullptr, 0,
     0},
    {"literalWithoutClosingQuote", "x = 'abc", 1, 1, 8, "org.antlr.runtime.RecognitionException",
     nullptr, nullptr, 0, 0},
};

// A fixture of its own because the parameter type is part of the base class and these rows are of
// another type than the dump rows.
class LexerExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

// Looks at the first exception and leaves later ones alone, since one fault can bring follow-up
// reports: "x\n/// doc" gives type 3 and then type 4 at the same place. The full sequence is the
// dump test's concern.
TEST_P(LexerExceptionTest, FirstReportedException)
{
    const ExceptionCase &c = GetParam();
    LexResult r = lexText(c.source);
    // Must stop the test here, because front() on an empty vector is undefined. The dump in the
    // message shows what was lexed instead.
    ASSERT_FALSE(r.exceptions.empty()) << r.dump;
    // Refers into r, so r has to stay alive and unchanged for the rest of the test.
    const LexException &e = r.exceptions.front();
    EXPECT_EQ(e.type, c.type) << r.dump;
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    // The null test is needed for more than skipping: comparing a std::string with a null char
    // pointer is undefined.
    if (c.exceptionName) {
        EXPECT_EQ(e.name, c.exceptionName);
    }
    if (c.message) {
        EXPECT_EQ(e.message, c.message);
    }
    // Set in the rows for directives, where several rules can report the same type and message and
    // the rule name tells them apart.
    if (c.ruleName) {
        EXPECT_EQ(e.ruleName, c.ruleName);
    }
    // For the other types the table's two zeros are fillers. The lexer's real values are not
    // compared with them, so a row of another type says nothing about these fields.
    if (c.type == 51) {
        EXPECT_EQ(e.decisionNum, c.decisionNum);
        EXPECT_EQ(e.state, c.state);
    }
}

// An opener inside a block comment with neither a closer nor a further opener before the end:
// the loop's prediction reads to the end and finds no alternative.
TEST(LexerCommentLoop, OpenerWithoutCloserIsNoViableAlternative)
{
    LexResult r = lexText("x\n/* a /* b c");
    ASSERT_FALSE(r.exceptions.empty()) << r.dump;
    const LexException &e = r.exceptions.front();
    EXPECT_EQ(e.type, 3u);
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.column, 11);
    // The last part of the expected message: the alternatives of the loop that failed. It shows
    // that the exception comes from this loop and not from the choice among the tokens.
    const std::string block = "( WL_BLOCKKOMMENTAR_GESCHACHTELT | WLS_TODO | . )";
    // Needed before the subtraction below: both sizes are unsigned, so a shorter message would
    // wrap to a huge position and substr would throw.
    ASSERT_GE(e.message.size(), block.size());
    // Compares the end alone. Whatever the message puts before the loop's alternatives may change
    // without failing the test.
    EXPECT_EQ(e.message.substr(e.message.size() - block.size()), block) << e.message;
}

// The prefix Lexer may be used again because the fixture differs; the two together must be unique.
// The instantiation can stand after an unrelated test, as GoogleTest joins tests and rows when it
// starts up.
INSTANTIATE_TEST_SUITE_P(Lexer, LexerExceptionTest, ::testing::ValuesIn(exceptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A character that starts no token: the message is the token decision's description, which
// names the 116 alternatives in the order in which they are tried.
TEST(LexerTokensDecision, NoViableAlternativeNamesEveryAlternative)
{
    // Where one word begins another, the longer comes first, as with WLS_ATAN2 before WLS_ATAN or
    // WLS_DEFAULT before WLS_DEF. WLS_TODO is absent, since it is recognised inside comments and
    // is no token by itself. A token added to the grammar needs its name here at the matching
    // place.
    const char *const alternatives[] = {
        "WLS_ACOS", "WLS_ASIN", "WLS_ATAN2", "WLS_ATAN", "WLS_ATEXIT", "WLS_BREAK", "WLS_CANCEL",
        "WLS_CASE", "WLS_CEIL", "WLS_CLASSGROUP", "WLS_CLASS", "WLS_CONST", "WLS_CONTINUE",
        "WLS_COSH", "WLS_COS", "WLS_DDNAME", "WLS_DEFAULT", "WLS_DEF", "WLS_DEG", "WLS_ELSE",
        "WLS_EXP", "WLS_FABS", "WLS_FLOOR", "WLS_FMAX", "WLS_FMIN", "WLS_FMOD", "WLS_FOR",
        "WLS_FUNCTION", "WLS_FRAC", "WLS_HEADER", "WLS_IF", "WLS_INCLUDE", "WLS_INIT", "WLS_IN",
        "WLS_LN", "WLS_LOG10", "WLS_MAIN", "WLS_NOROUND", "WLS_NOTRANS", "WLS_NOWARN", "WLS_WARN",
        "WLS_NOALIGN", "WLS_ALIGN", "WLS_POW", "WLS_PREPARE", "WLS_RAD", "WLS_RETURN", "WLS_ROUND",
        "WLS_SINH", "WLS_SIN", "WLS_SQRT", "WLS_SWITCH", "WLS_TANH", "WLS_TAN", "WLS_TRUNC",
        "WLS_TRANS", "WLS_UNION", "WLS_VARPARAM", "WLS_VAR", "WLS_WHILE", "WL_KLAUF", "WL_KLZU",
        "WL_GKLAUF", "WL_GKLZU", "WL_EKLAUF", "WL_EKLZU", "WL_SEMIKOLON", "WL_KOMMA",
        "WL_DOPPELPUNKT", "WL_PKT", "WL_STERN", "WL_PLUS", "WL_MINUS_GROESSER", "WL_MINUS",
        "WL_PROZENT", "WL_KONKAT_MIT", "WL_KONKAT_OHNE", "WL_KONKAT_FELD", "WL_SCHRAEGER",
        "WL_UNGLEICH", "WL_BIT_SHIFT_LINKS", "WL_KLEINER_GLEICH", "WL_KLEINER_GROESSER",
        "WL_KLEINER", "WL_BIT_SHIFT_RECHTS", "WL_GROESSER_GLEICH", "WL_GROESSER",
        "WL_GLEICH_STERN", "WL_GLEICH", "WL_ZUWEISUNG", "WL_LOG_UND", "WL_BIT_UND",
        "WL_LOG_ODER", "WL_BIT_ODER", "WL_LOG_NICHT", "WL_BIT_NICHT", "WL_BIT_XOR",
        "WL_POS_DEC_STRING_LITERAL", "WL_NEG_DEC_STRING_LITERAL", "WL_POS_INT_STRING_LITERAL",
        "WL_NEG_INT_STRING_LITERAL", "WL_STRING_LITERAL", "WL_KKCC_STRING_LITERAL",
        "WL_HEX_STRING_LITERAL", "WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE", "WL_BUCHSTABEN_ZAHLEN_FOLGE",
        "WL_EINZELBUCHSTABE", "WL_POS_DEC_LITERAL", "WL_POS_INT_LITERAL", "WL_KKCC_DEC_LITERAL",
        "WL_HEX_INT_LITERAL", "WL_WHITESPACE", "WL_DOXYGEN_ZEILENKOMMENTAR", "WL_ZEILENKOMMENTAR",
        "WL_DOXYGEN", "WL_BLOCKKOMMENTAR",
    };
    // Also catches a forgotten comma: the compiler would join the two neighbouring literals into
    // one name and the count would drop to 115.
    ASSERT_EQ(std::size(alternatives), 116u);
    // The 1:1 does not follow the input: the same text is expected for "a ? b", where the bad
    // character stands at column 2.
    std::string expected = "1:1: Tokens : (";
    // The first name follows the bracket after a blank, the others after a bar, so the text runs
    // "( WLS_ACOS | WLS_ASIN | ..." with no bar at either end.
    for (size_t i = 0; i < std::size(alternatives); ++i)
        expected += std::string(i == 0 ? " " : " | ") + alternatives[i];
    expected += " );";

    // The middle source has good tokens on both sides of the bad character, so the lexer is tested
    // in mid-text as well as at the very start.
    for (const char *source : {"$", "a ? b", "\v"}) {
        LexResult r = lexText(source);
        // Exactly one report per source: the lexer must get past the bad character and not fail on
        // it again. The ASSERT also protects the index 0 used below.
        ASSERT_EQ(r.exceptions.size(), 1u) << source;
        EXPECT_EQ(r.exceptions[0].type, 3u);
        EXPECT_EQ(r.exceptions[0].message, expected);
    }
}

} // namespace
