// syntaxerror_test.cpp: message lines of every exception type, positions, the expected-token
// list, the semicolon rule, display names and the stop rule of the status word.
#include "wyra/pipeline_support.h"

#include "wyra/checker/syntaxerror.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/lexer/wyratokens.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t kEof = ANTLR3_TOKEN_EOF;

// The token-name table as a recogniser hands it to its display.
unsigned char **names()
{
    // The casts only change the pointer type to what the recogniser interface takes; the table
    // stays the shared constant one, so callers may read it but must not write through it.
    return reinterpret_cast<unsigned char **>(const_cast<char **>(wyraTokenNames));
}
// One below the end-of-input type 0xFFFFFFFF, so "no token" cannot be mistaken for kEof, which the
// cases pass as the type of a real token.
const uint32_t kNoToken = 0xFFFFFFFEu;

// One hand-made exception with its expected report. The fields type to lineHint are the input,
// line and result what must come out.
struct LineCase {
    const char *name;
    uint32_t type;
    uint32_t expecting;
    uint32_t tokenType;        // kNoToken: the exception has no offending token
    const char *tokenText;
    // Line where the open block began: 12 adds "Block begonnen in Zeile 12" to the brace messages,
    // 0 leaves that part out.
    int32_t lineHint;
    std::string line;          // "line:column text" of the report; empty: nothing reported
    // Return value of the report. In these cases it is 1 only for a missing WL_GKLZU, with or
    // without a hint; the missing WL_EKLZU gives 0.
    int32_t result;
};

// The offending token stands at line 3, position 4; the exception itself at line 7, position 1.
const LineCase lineCases[] = {
    {"recognitionExpectingReturn", 1, WLS_RETURN, WL_GKLZU, "}", 0,
     "3:5 79 (79)Alle Methoden außer header müssen mit return enden.", 0},
    {"recognitionExpectingHeader", 1, WLS_HEADER, WLS_MAIN, "main", 0,
     "3:5 69 (69)Syntax-Fehler: Abfragen müssen mit dem Rumpf header beginnen.", 0},
    {"recognitionBraceAtEnd", 1, kEof, WL_GKLZU, "}", 0,
     "3:5 89 (89)Überflüssige geschweifte Klammer zu.", 0},
    {"recognitionDdnameAtEnd", 1, kEof, WLS_DDNAME, "ddname", 0,
     "3:5 169 (169)ddname darf nur einmal am Anfang stehen.", 0},
    {"recognitionOther", 1, WL_KLAUF, WLS_MAIN, "main", 0,
     "3:5 128 (128)Syntax-Fehler, erwartetes / tatsächliches Symbol: (82)runde Klammer auf / main",
     0},
    {"mismatchedBraceWithHint", 2, WL_GKLZU, WLS_MAIN, "main", 12,
     "3:5 128 (128)Syntax-Fehler, erwartetes / tatsächliches Symbol: (87)geschweifte Klammer zu "
     "/ main ((208)Block begonnen in Zeile 12)",
     0},
    {"mismatchedExpectedOnly", 2, WL_SEMIKOLON, WLS_MAIN, "", 0,
     "3:5 18 (18)Syntax-Fehler, erwartetes Symbol: (10)Semikolon", 0},
    {"noViableTextOnly", 3, 0, WLS_MAIN, "main", 0, "3:5 8 (8)Syntax-Fehler: main", 0},
    {"noViableNothing", 3, 0, kNoToken, "", 0, "7:2 8 (8)Syntax-Fehler", 0},
    {"earlyExitAtEnd", 5, 0, kEof, "<EOF>", 0,
     "3:5 68 (68)Syntax-Fehler: Der Rumpf main ist nicht definiert.", 0},
    {"earlyExitInside", 5, 0, WLS_MAIN, "main", 0, "3:5 22 (22)Symbol-Sequenz unvollständig", 0},
    {"failedPredicate", 6, 0, WLS_MAIN, "main", 0,
     "3:5 23 (23)Verletzte Vorbedingung bei Symbol main, WLS_MAIN, !feldErwartet(ctx)", 0},
    {"treeNodeMismatch", 7, 0, WLS_MAIN, "main", 0,
     "3:5 9 (9)Unbekannte Compiler-Ausnahme: 7, main, ", 0},
    {"rewriteEarlyExit", 8, 0, kNoToken, "x", 0, "7:2 9 (9)Unbekannte Compiler-Ausnahme: 8, x", 0},
    {"unwanted", 9, WL_KLZU, WL_KOMMA, ",", 0,
     "3:5 15 (15)Unerwartetes Symbol, erwartet: (83)runde Klammer zu", 0},
    {"missingBraceWithHint", 10, WL_GKLZU, WLS_INIT, "<missing>", 12,
     "3:5 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu ((208)Block begonnen in Zeile 12)",
     1},
    {"missingBraceWithoutHint", 10, WL_GKLZU, WLS_INIT, "", 0,
     "3:5 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu", 1},
    {"missingOther", 10, WL_EKLZU, WLS_INIT, "", 0,
     "3:5 11 (11)Fehlendes Symbol (85)eckige Klammer zu", 0},
    {"missingNamedToken", 10, WLS_WHILE, WLS_INIT, "", 0, "3:5 11 (11)Fehlendes Symbol WHILE", 0},
    {"commentInDoxygen", 50, 0, kNoToken, "", 0,
     "7:2 25 (25)Kommentar innerhalb eines Doxygen-Kommentar geöffnet.", 0},
    {"nonblankBefore", 52, 0, kNoToken, "#warn", 0,
     "7:2 188 (188)Zeichen vor #-Anweisung gefunden. Nur Leerzeichen erlaubt! #warn", 0},
    {"nonblankAfter", 53, 0, kNoToken, "#warn", 0,
     "7:2 189 (189)Zeichen nach #-Anweisung gefunden. Nur Kommentare erlaubt! #warn", 0},
    {"noMain", 101, 0, kEof, "<EOF>", 0,
     "3:5 68 (68)Syntax-Fehler: Der Rumpf main ist nicht definiert.", 0},
    {"reservedWord", 102, 0, WLS_MAIN, "main", 0,
     "3:5 72 (72)Syntax-Fehler, reserviertes Wort benutzt oder Semikolon vergessen: main", 0},
    {"emptyBody", 103, 0, WL_GKLZU, "}", 0,
     "3:5 79 (79)Alle Methoden außer header müssen mit return enden.", 0},
    {"invalidExpression", 106, 0, WL_PLUS, "+", 0,
     "3:5 123 (123)Ein Ausdruck ist hier ungültig, der Compiler erwartet eine Zuweisung oder einen "
     "Aufruf.",
     0},
    {"recursiveInclude", 107, 0, WL_STRING_LITERAL, "'lib'", 0,
     "3:5 159 (159)Rekursives Include:", 0},
    {"missingLoop", 202, 0, WLS_BREAK, "break", 0,
     "3:5 124 (124)Unzulässiges break: Es fehlt die umgebende for- oder while-Schleife.", 0},
    {"compileInclude", 205, 0, WL_STRING_LITERAL, "'a'", 0,
     "3:5 135 (135)Fehler beim Übersetzen einer Datei: 'a'", 0},
    {"unknownType", 77, 0, kNoToken, "t", 0, "7:2 9 (9)Unbekannte Compiler-Ausnahme: 77, t", 0},
    // a position at line 0 has no column
    {"lineZero", 3, 0, WLS_MAIN, "main", 0, "", 0},
};

class LineTest : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override { q = run.record("x", "f.wyr"); }
    CheckRun run;
    Quelldatei *q = nullptr;
};

TEST_P(LineTest, OneNumberedLine)
{
    const LineCase &c = GetParam();
    ASSERT_NE(q, nullptr);
    // Zeroed, so fields the case does not set, such as the expected set and the custom value, are
    // null.
    ANTLR3_EXCEPTION ex{};
    ex.type = c.type;
    ex.expecting = c.expecting;
    ex.line = 7;
    ex.charPositionInLine = 1;
    // Rule name and message are set for every case but appear only in the failedPredicate line;
    // all other cases thereby check that they stay out.
    ex.ruleName = const_cast<char *>("WLS_MAIN");
    ex.message = const_cast<char *>("!feldErwartet(ctx)");
    pANTLR3_COMMON_TOKEN token = nullptr;
    if (c.tokenType != kNoToken) {
        // A token allocated on its own, not by a token factory, so nothing else frees it; the test
        // does so at its end.
        token = antlr3CommonTokenNew(c.tokenType);
        token->setLine(token, std::string(c.name) == "lineZero" ? 0 : 3);
        token->setCharPositionInLine(token, 4);
    }
    // The text is passed beside the token, not read from it, which is why rewriteEarlyExit can
    // show "x" with no token at all.
    const int32_t r = reportRecognitionError(q, c.lineHint, &ex, token, c.tokenText,
                                             names());
    EXPECT_EQ(r, c.result);
    if (std::string(c.name) == "lineZero") {
        // The report must still reach the host. Its column is 0 although the token's position is
        // 4, which would otherwise give 5.
        ASSERT_EQ(run.host.reports.size(), 1u);
        EXPECT_EQ(run.host.reports[0].line, 0);
        EXPECT_EQ(run.host.reports[0].column, 0);
    } else {
        // Comparing the whole list also proves that no second line was written.
        EXPECT_EQ(run.lines(), std::vector<std::string>{c.line});
        ASSERT_EQ(run.host.reports.size(), 1u);
        EXPECT_EQ(run.host.reports[0].fileName, "f.wyr");
        EXPECT_EQ(run.host.reports[0].kind, 'd');
        EXPECT_EQ(run.host.reports[0].classLetter, 'E');
    }
    if (token)
        ANTLR3_FREE(token);
}

// The case name becomes the last part of the test name, so it must be unique in the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SyntaxError, LineTest, ::testing::ValuesIn(lineCases),
                         [](const auto &c) { return std::string(c.param.name); });

// An expected set over the given token types, as the generated code lays it down.
struct Set {
    // Sets bit t % 64 of word t / 64: type 64 lands in word 1, bit 0. Four words cover types 0 to
    // 255, so a larger type would write past the array. The constant is 64 bits wide because
    // shifting a plain int that far is undefined.
    explicit Set(const std::vector<uint32_t> &types)
    {
        for (uint32_t t : types)
            words[t / 64] |= 1ull << (t % 64);
        // The list only points into this object. A Set must therefore outlive the report that
        // reads it, and a copy would still point at the words of the original.
        list.bits = words;
        // Counts words, not bits; it must match the size of the array.
        list.length = 4;
    }
    ANTLR3_BITWORD words[4] = {};
    ANTLR3_BITSET_LIST list{};
};

// Reports without an offending token, so each position comes from the exception. Lines, status and
// error buffer live in run and carry over from one report to the next within a test.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { q = run.record("x", "f.wyr"); }
    // Takes the exception by reference so that a test can change a few fields and report it again.
    int32_t report(ANTLR3_EXCEPTION &ex, const char *text = "")
    {
        return reportRecognitionError(q, 0, &ex, nullptr, text, names());
    }
    // A failed set match at line 2 expecting set (null: the exception names no set).
    int32_t reportSetMismatch(Set *set)
    {
        // The position in the line stays 0, which is why the expected lines start with 2:1.
        ANTLR3_EXCEPTION ex{};
        ex.type = ANTLR3_MISMATCHED_SET_EXCEPTION;
        if (set)
            ex.expectingSet = &set->list;
        ex.line = 2;
        return report(ex);
    }
    CheckRun run;
    Quelldatei *q = nullptr;
};

// The ninth type, WL_SEMIKOLON, is replaced by the dots. The list shows raw token names such as
// WL_KLZU, where the single expected token of the "unwanted" case appears as "(83)runde Klammer
// zu".
TEST_F(ReportTest, ExpectedListOfNineShowsEightAndDots)
{
    Set set({WLS_CLASS, WLS_CONST, WLS_DEF, WLS_INIT, WLS_MAIN, WLS_VAR, WL_KLAUF, WL_KLZU,
             WL_SEMIKOLON});
    EXPECT_EQ(reportSetMismatch(&set), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "2:1 20 (20)Unerwartetes Symbol, erwartet: WLS_CLASS, WLS_CONST, "
                               "WLS_DEF, WLS_INIT, WLS_MAIN, WLS_VAR, WL_KLAUF, WL_KLZU, ..."});
}

// The boundary case: exactly eight names fit, and the dots need a ninth.
TEST_F(ReportTest, ExpectedListOfEightHasNoDots)
{
    Set set({WLS_CLASS, WLS_CONST, WLS_DEF, WLS_INIT, WLS_MAIN, WLS_VAR, WL_KLAUF, WL_KLZU});
    reportSetMismatch(&set);
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "2:1 20 (20)Unerwartetes Symbol, erwartet: WLS_CLASS, WLS_CONST, "
                               "WLS_DEF, WLS_INIT, WLS_MAIN, WLS_VAR, WL_KLAUF, WL_KLZU"});
}

TEST_F(ReportTest, EmptyExpectedSetSaysUnknown)
{
    reportSetMismatch(nullptr);
    EXPECT_EQ(run.lines(),
              std::vector<std::string>{"2:1 20 (20)Unerwartetes Symbol, erwartet: (7)unbekannt"});
}

TEST_F(ReportTest, UnclosedCommentIsReportedWhereItBegan)
{
    ANTLR3_EXCEPTION ex{};
    // This type carries two places. The start, 4 and 6, becomes the report's position 4:7; the
    // exception's own place, 9 and 3, is where the input ended and goes into the text as 9,4.
    ex.type = 51;
    ex.line = 9;
    ex.charPositionInLine = 3;
    ex.state = 4;          // the comment's line
    ex.decisionNum = 6;    // and position
    report(ex);
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "4:7 80 (80)Der Kommentar wird nicht geschlossen, Ende bei: 9,4"});
}

TEST_F(ReportTest, SystemExceptionSetsTheStatusWithoutALine)
{
    ANTLR3_EXCEPTION ex{};
    ex.type = WC_SYSTEM_EXCEPTION;
    report(ex);
    EXPECT_TRUE(run.lines().empty());
    // The status must be set here already, since the second half of the test depends on it.
    EXPECT_EQ(run.status, 1);
    // a set status word stops every later report of the check
    ANTLR3_EXCEPTION other{};
    other.type = ANTLR3_NO_VIABLE_ALT_EXCEPTION;
    // With a clear status this exception would give a line, as the noViable cases show, so the
    // empty list proves the stop.
    other.line = 1;
    report(other, "x");
    EXPECT_TRUE(run.lines().empty());
}

TEST_F(ReportTest, FileExceptionUsesAndEmptiesTheErrorBuffer)
{
    ANTLR3_EXCEPTION ex{};
    ex.type = WC_FILE_EXCEPTION;
    ex.line = 5;
    // A filled buffer replaces the whole message text. The first report uses it up; the second
    // finds it empty and falls back to message 45 with the text 'a'.
    strcpy(run.errorBuffer, "(45) gone");
    report(ex, "'a'");
    EXPECT_STREQ(run.errorBuffer, "");
    report(ex, "'a'");
    EXPECT_EQ(run.lines(), (std::vector<std::string>{
                               "5:1 (45) gone",
                               "5:1 45 (45)Fehler beim Öffnen der Abfrage oder des Includes: 'a'"}));
}

TEST_F(ReportTest, NumbersFromTheCustomField)
{
    ANTLR3_EXCEPTION ex{};
    ex.type = 105;
    ex.line = 1;
    // The pointer field holds a plain number, not an address. Going through intptr_t keeps the
    // sign, which the -2000 below needs.
    ex.custom = reinterpret_cast<void *>(static_cast<intptr_t>(40));
    report(ex, "langerName");
    ex.type = WC_SUBTREE_ABORT;
    ex.custom = reinterpret_cast<void *>(static_cast<intptr_t>(-2000));
    report(ex, "x");
    EXPECT_EQ(run.lines(),
              (std::vector<std::string>{
                  "1:1 112 (112)Der Bezeichner ist zu lang, max: 40, langerName",
                  "1:1 134 (134)Fehler beim Übersetzen eines Syntax-Teilbaumes: retc=-2000, x"}));
}

TEST_F(ReportTest, TheWholeLineReachesTheHook)
{
    ANTLR3_EXCEPTION ex{};
    ex.type = ANTLR3_NO_VIABLE_ALT_EXCEPTION;
    ex.line = 1;
    // 700 characters are far more than a usual message; a line cut to a shorter fixed size would
    // fail the length check. The text exceeds 700 because the message words are counted too.
    const std::string text(700, 'y');
    report(ex, text.c_str());
    ASSERT_EQ(run.host.reports.size(), 1u);
    EXPECT_GT(run.host.reports[0].text.size(), 700u);
}

// The type is signed here so that end of input can be written as -1.
struct NameCase {
    int32_t type;
    const char *shown;
};

TEST(SyntaxErrorNames, DisplayNamesOfTokens)
{
    CheckRun run;
    const NameCase cases[] = {
        {-1, "(13)Dateiende"}, {0, "<error>"}, {2, "<down>"}, {WL_BIT_ODER, "|"},
        {WL_LOG_ODER, "||"}, {WL_GKLAUF, "(86)geschweifte Klammer auf"}, {WL_KOMMA, "(88)Komma"},
        {WL_SEMIKOLON, "(10)Semikolon"}, {WL_ZUWEISUNG, "="}, {WLS_WHILE, "WHILE"},
        {WLV_BLOCK, "BLOCK"}, {171, "DUP1"},
    };
    for (const NameCase &c : cases) {
        // The caller provides the space for the name, so the result is compared while the buffer
        // still exists.
        char buffer[SYNTAX_NAME_LAENGE];
        EXPECT_STREQ(tokenDisplayName(&run.table, buffer, c.type,
                                      names()),
                     c.shown)
            << c.type;
    }
    char buffer[SYNTAX_NAME_LAENGE];
    // Without a name table even a known type falls back to its number, here 64. Type 5000 takes
    // the same way with a table.
    EXPECT_STREQ(tokenDisplayName(&run.table, buffer, WLS_WHILE, nullptr), "(14)Nummer 64");
    EXPECT_STREQ(tokenDisplayName(&run.table, buffer, 5000,
                                  names()),
                 "(14)Nummer 5000");
}

TEST(SyntaxErrorParse, MissingSemicolonBeforeALineCommentNamesTheComment)
{
    CheckRun run;
    run.check("header() {\n  a = 1 //& b\n  c = 2;\n}\nmain() { return; }\n");
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "2:9 77 (77)Es fehlt ein Semikolon vor dem Zeilenkommentar oder falsche "
                               "Konkatenation: statt //& jetzt /& benutzen."});
}

TEST(SyntaxErrorParse, MissingSemicolonWithoutCommentIsPlain)
{
    CheckRun run;
    // With no comment in between, the report stands at the next token, "c" at 3:3, not at the end
    // of the unfinished line.
    run.check("header() {\n  a = 1\n  c = 2;\n}\nmain() { return; }\n");
    EXPECT_EQ(run.lines(),
              std::vector<std::string>{"3:3 75 (75)Es fehlt ein Semikolon."});
}

TEST(SyntaxErrorParse, ContextHookSeesTheRecordAndOffset)
{
    CheckRun run;
    // a stray "}" before the end of the program: dropped as an unwanted token
    run.check("header() {}\nmain() { return; }\n}\n", "k.wyr");
    ASSERT_EQ(run.host.contexts.size(), 1u);
    EXPECT_EQ(run.host.contexts[0].fileName, "k.wyr");
    // Zero-based offset of the stray brace: the first line has 12 characters and the second 19,
    // each with its line break, so the third starts at 31.
    EXPECT_EQ(run.host.contexts[0].offset, 31);
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "3:1 15 (15)Unerwartetes Symbol, erwartet: (13)Dateiende"});
}

// Raises exceptions by hand on a walker over a cleanly parsed tree. The first error is reported,
// the identical second one is swallowed, and the failed include still gets through.
TEST(SyntaxErrorWalker, AfterAnErrorOnlyAFailedIncludeIsReported)
{
    CheckRun run;
    ASSERT_EQ(run.check("include 'a';\nheader() {}\nmain() { return; }\n"), 0);
    Quelldatei *q = run.last;
    pANTLR3_BASE_TREE root = q->parseBaum;
    pANTLR3_BASE_TREE include = static_cast<pANTLR3_BASE_TREE>(root->getChild(root, 0));

    pANTLR3_TREE_PARSER walker = antlr3TreeParserNewStream(0, q->knotenStrom, nullptr);
    ASSERT_NE(walker, nullptr);
    raiseException(walker, WC_MISSING_LOOP_EXCEPTION, "WC_MISSING_LOOP_EXCEPTION", "m", 0, include);
    // The raised exception already holds a one-based column: the include at the very start gives 1
    // and is reported as 1:1, with nothing added.
    EXPECT_EQ(walker->rec->state->exception->charPositionInLine, 1);
    wyragWalkerFehlerAnzeige(q, walker->rec, nullptr);
    raiseException(walker, WC_MISSING_LOOP_EXCEPTION, "WC_MISSING_LOOP_EXCEPTION", "m", 0, include);
    wyragWalkerFehlerAnzeige(q, walker->rec, nullptr);
    // Raised at the file name node, the include's child, so the place is 1:9 and the text 'a'.
    raiseException(walker, WC_COMPILE_EXCEPTION, "WC_COMPILE_EXCEPTION", "c", 0,
                   static_cast<pANTLR3_BASE_TREE>(include->getChild(include, 0)));
    wyragWalkerFehlerAnzeige(q, walker->rec, nullptr);
    EXPECT_EQ(run.lines(),
              (std::vector<std::string>{
                  "1:1 124 (124)Unzulässiges break: Es fehlt die umgebende for- oder while-Schleife.",
                  "1:9 135 (135)Fehler beim Übersetzen einer Datei: 'a'"}));
    // Created by this test and freed by it, once its recogniser is no longer used.
    walker->free(walker);
}

} // namespace

namespace {

TEST(SyntaxErrorParse, FailedSetMatchListsTheRulesSet)
{
    CheckRun run;
    run.check("include x;\nheader() {}\nmain() { return; }\n");
    // Guards the index below. Only the first line is compared, so further messages after it do not
    // matter.
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.lines()[0], "1:9 20 (20)Unerwartetes Symbol, erwartet: WL_NEG_DEC_STRING_LITERAL, "
                              "WL_NEG_INT_STRING_LITERAL, WL_POS_DEC_STRING_LITERAL, "
                              "WL_POS_INT_STRING_LITERAL, WL_STRING_LITERAL");
}

} // namespace

// A value that ends in a name, with the ";" forgotten before the next line: the missing ";"
// is reported, not the next line's first token as a syntax error. On one line the name
// followed by another token stays a syntax error.
struct NameThenLineCase {
    const char *name;
    const char *body;   // the statements of a header body
    std::vector<std::string> lines;
};

// The line break decides: "b" followed by "c" on the next line reports the semicolon at 3:3, while
// "b c" on one line is a syntax error at "b", 2:7.
const NameThenLineCase nameThenLineCases[] = {
    {"nameThenName", "  a = b\n  c = 2;\n", {"3:3 75 (75)Es fehlt ein Semikolon."}},
    {"fieldPartsThenName", "  a = b.d\n  c = 2;\n", {"3:3 75 (75)Es fehlt ein Semikolon."}},
    {"indexedThenName", "  a = b[1].d\n  c = 2;\n", {"3:3 75 (75)Es fehlt ein Semikolon."}},
    {"nameThenComment", "  a = b //& x\n  c = 2;\n",
     {"2:9 77 (77)Es fehlt ein Semikolon vor dem Zeilenkommentar oder falsche "
      "Konkatenation: statt //& jetzt /& benutzen."}},
    {"nameThenNameOnOneLine", "  a = b c = 2;\n", {"2:7 8 (8)Syntax-Fehler: b"}},
};

class NameThenLineTest : public ::testing::TestWithParam<NameThenLineCase> {};

TEST_P(NameThenLineTest, MissingSemicolonBeforeTheNextLine)
{
    const NameThenLineCase &c = GetParam();
    CheckRun run;
    // The rest of the program is complete, so the body alone can cause a message.
    run.check(std::string("header() {\n") + c.body + "}\nmain() { return; }\n");
    EXPECT_EQ(run.lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(SyntaxErrorParse, NameThenLineTest, ::testing::ValuesIn(nameThenLineCases),
                         [](const auto &c) { return std::string(c.param.name); });
