// parser_declarations_test.cpp: the Wyra parser's declarations: const and def, structures and
// field descriptions, bodies with their parameters, var and union parts, declarators, function
// pointers and atexit; their trees, their errors and deep nesting.
#include "wyra/pipeline_support.h"

#include "wyra/parser/wyraparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A body with nothing but return, as a tree.
const std::string kReturnOnly = "(WLV_BLOCK WLS_VAR WLS_UNION return)";

// One row of the tree table. The members point at string literals, so gtest may copy a row freely;
// nothing is owned or freed.
struct TreeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as gtest demands.
    const char *name;
    const char *text;   // an include file, whose tree is the list of its items
    // Compared character by character with the printed tree, so every blank and bracket counts.
    // Several items stand side by side, one blank apart, with no bracket around the list.
    const char *tree;
};

// A node without children prints bare, one with children in brackets: g() gives
// WLV_RUMPF_PARAMETER_LISTE, but h(a) gives that name in brackets with the parameter inside. A
// name that has neither type nor "=" is repeated as its own type: "c" becomes (WLV_TYPDEKL c c),
// while "b[2, n] = R" keeps R as type and puts the table last. "[]" gives WLV_INDEX_ALLOC, bounds
// give WLV_INDEX_FIX. A body without var or union part still gets WLS_VAR and WLS_UNION, so the
// statements begin at the same child in both cases.
const TreeCase treeCases[] = {
    {"constTrailingComma", "const a = 1, b = 2, ;", "(WLS_CONST a 1) (WLS_CONST b 2)"},
    {"twoDefsInOneDeclaration", "def T1 = (a (A, 10), b (N, 5, 2)), T2 = (c);",
     "(def T1 (WLV_STRUKTURLISTE (WLV_TYPDEKL a (WLV_FELDBES (WLV_FELDKKCC_FIX A 10))) "
     "(WLV_TYPDEKL b (WLV_FELDBES (WLV_FELDKKCC_FIX N 5 2))))) "
     "(def T2 (WLV_STRUKTURLISTE (WLV_TYPDEKL c c)))"},
    {"structureTrailingComma", "def T = (a (A, 1), );",
     "(def T (WLV_STRUKTURLISTE (WLV_TYPDEKL a (WLV_FELDBES (WLV_FELDKKCC_FIX A 1)))))"},
    // name, type, table: the table written after the name stands last
    {"fiveMemberForms",
     "def T = (function(f[2](x (A, 1))), 1rec[3], a (A, 10), b[2, n] = R, c = (d (N, 5)));",
     "(def T (WLV_STRUKTURLISTE "
     "(WLV_TYPDEKL f (WLV_RUMPF_PARAMETER_LISTE (WLV_RUMPF_PARAMETER_VALUE x (WLV_FELDBES "
     "(WLV_FELDKKCC_FIX A 1)))) (WLV_INDEX_FIX 2)) "
     "(WLV_TYPDEKL 1rec 1rec (WLV_INDEX_FIX 3)) "
     "(WLV_TYPDEKL a (WLV_FELDBES (WLV_FELDKKCC_FIX A 10))) "
     "(WLV_TYPDEKL b R (WLV_INDEX_FIX 2 n)) "
     "(WLV_TYPDEKL c (WLV_STRUKTURLISTE (WLV_TYPDEKL d (WLV_FELDBES (WLV_FELDKKCC_FIX N 5)))))))"},
    {"fieldTypes",
     "def T = (a (A), b (A, 10), c (N, 10, 2), d (N, 10, 2, 9, 5, 1), e (A,), f[1, 2, 3] (6, 4) "
     "('x', 'y'));",
     "(def T (WLV_STRUKTURLISTE "
     "(WLV_TYPDEKL a (WLV_FELDBES (WLV_FELDKKCC_FIX A))) "
     "(WLV_TYPDEKL b (WLV_FELDBES (WLV_FELDKKCC_FIX A 10))) "
     "(WLV_TYPDEKL c (WLV_FELDBES (WLV_FELDKKCC_FIX N 10 2))) "
     "(WLV_TYPDEKL d (WLV_FELDBES (WLV_FELDKKCC_FIX N 10 2 9 5 1))) "
     "(WLV_TYPDEKL e (WLV_FELDBES (WLV_FELDKKCC_ALLOC A))) "
     "(WLV_TYPDEKL f (WLV_FELDBES (WLV_FELDKKCC_FIX 6 4) (WLV_FELDTEXTE 'x' 'y')) "
     "(WLV_INDEX_FIX 1 2 3))))"},
    {"unionOfThreeListsAndNested", "def T = ({a (A, 1), b | c | {d | e}});",
     "(def T (WLV_STRUKTURLISTE (WLV_FELDUNION "
     "(WLV_STRUKTURLISTE (WLV_TYPDEKL a (WLV_FELDBES (WLV_FELDKKCC_FIX A 1))) (WLV_TYPDEKL b b)) "
     "(WLV_STRUKTURLISTE (WLV_TYPDEKL c c)) "
     "(WLV_STRUKTURLISTE (WLV_FELDUNION (WLV_STRUKTURLISTE (WLV_TYPDEKL d d)) "
     "(WLV_STRUKTURLISTE (WLV_TYPDEKL e e)))))))"},
    {"eightParameterForms",
     "f(function(g()), *function(h[3](a)), a (A, 1), *b[2] (N, 5), R[], *1R[1, 2], c[] = R, "
     "*d = 2R) { return; }",
     "(WLV_RUMPF_DEFINITION f (WLV_RUMPF_PARAMETER_LISTE "
     "(WLV_RUMPF_PARAMETER_VALUE g WLV_RUMPF_PARAMETER_LISTE) "
     "(WLV_RUMPF_PARAMETER_REFERENCE h (WLV_RUMPF_PARAMETER_LISTE (WLV_RUMPF_PARAMETER_VALUE a a)) "
     "(WLV_INDEX_FIX 3)) "
     "(WLV_RUMPF_PARAMETER_VALUE a (WLV_FELDBES (WLV_FELDKKCC_FIX A 1))) "
     "(WLV_RUMPF_PARAMETER_REFERENCE b (WLV_FELDBES (WLV_FELDKKCC_FIX N 5)) (WLV_INDEX_FIX 2)) "
     "(WLV_RUMPF_PARAMETER_VALUE R R WLV_INDEX_ALLOC) "
     "(WLV_RUMPF_PARAMETER_REFERENCE 1R 1R (WLV_INDEX_FIX 1 2)) "
     "(WLV_RUMPF_PARAMETER_VALUE c R WLV_INDEX_ALLOC) "
     "(WLV_RUMPF_PARAMETER_REFERENCE d 2R)) "
     "(WLV_BLOCK WLS_VAR WLS_UNION return) })"},
    {"varAndUnionParts", "f() { var a (A, 10), b[]; union c (A, 1) -> d.e; return; }",
     "(WLV_RUMPF_DEFINITION f WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK "
     "(var (WLV_VARBES a (WLV_FELDBES (WLV_FELDKKCC_FIX A 10))) (WLV_VARBES b b WLV_INDEX_ALLOC)) "
     "(union (-> (WLV_VARBES c (WLV_FELDBES (WLV_FELDKKCC_FIX A 1))) "
     "(WLV_FELD (WLV_FELDTEIL d) (WLV_FELDTEIL e)))) return) })"},
    {"unionPartOnly", "f() { union c -> d; return; }",
     "(WLV_RUMPF_DEFINITION f WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR "
     "(union (-> (WLV_VARBES c c) (WLV_FELD (WLV_FELDTEIL d)))) return) })"},
    {"varPartOnly", "f() { var a; return; }",
     "(WLV_RUMPF_DEFINITION f WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK (var (WLV_VARBES a a)) "
     "WLS_UNION return) })"},
    {"fiveDeclaratorForms",
     "var function(f(x (A, 1))), function(g[2]()), a[3] (A, 10), b[], c[2, 3] = R, d = (e (A, 1)), "
     "4x;",
     "(var (WLV_VARBES f (WLV_RUMPF_PARAMETER_LISTE (WLV_RUMPF_PARAMETER_VALUE x (WLV_FELDBES "
     "(WLV_FELDKKCC_FIX A 1))))) "
     "(WLV_VARBES g WLV_RUMPF_PARAMETER_LISTE (WLV_INDEX_FIX 2)) "
     "(WLV_VARBES a (WLV_FELDBES (WLV_FELDKKCC_FIX A 10)) (WLV_INDEX_FIX 3)) "
     "(WLV_VARBES b b WLV_INDEX_ALLOC) "
     "(WLV_VARBES c R (WLV_INDEX_FIX 2 3)) "
     "(WLV_VARBES d (WLV_STRUKTURLISTE (WLV_TYPDEKL e (WLV_FELDBES (WLV_FELDKKCC_FIX A 1))))) "
     "(WLV_VARBES 4x 4x))"},
    {"unionList", "union a (A, 10) -> b.c, d -> e;",
     "(union (-> (WLV_VARBES a (WLV_FELDBES (WLV_FELDKKCC_FIX A 10))) "
     "(WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c))) "
     "(-> (WLV_VARBES d d) (WLV_FELD (WLV_FELDTEIL e))))"},
    {"unionDeclaratorForms", "union a[2] = R -> b, c = (d) -> e, 1R[3] -> f;",
     "(union (-> (WLV_VARBES a R (WLV_INDEX_FIX 2)) (WLV_FELD (WLV_FELDTEIL b))) "
     "(-> (WLV_VARBES c (WLV_STRUKTURLISTE (WLV_TYPDEKL d d))) (WLV_FELD (WLV_FELDTEIL e))) "
     "(-> (WLV_VARBES 1R 1R (WLV_INDEX_FIX 3)) (WLV_FELD (WLV_FELDTEIL f))))"},
    {"atexit", "atexit f();", "(atexit f)"},
    {"classInitMovedLast",
     "class K { var a; init() { return; } b() { return; } atexit b(); }",
     "(class K WLV_NULL WLV_NULL (WLV_BLOCK (var (WLV_VARBES a a)) "
     "(WLV_RUMPF_DEFINITION b WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION return) }) "
     "(atexit b) "
     "(WLV_RUMPF_DEFINITION init WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION return) "
     "})))"},
};

// Empty on purpose: each test builds its own CheckRun, so no parser state passes from one row to
// the next.
class DeclarationTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(DeclarationTreeTest, Tree)
{
    const TreeCase &c = GetParam();
    CheckRun run;
    // A result of 0 does not mean that there were no messages; the error cases further down expect
    // 0 as well. Only the comparison of lines() with an empty list proves that the text was
    // accepted.
    EXPECT_EQ(run.check(c.text, "t.inc", QUELLE_INCLUDE), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
    EXPECT_EQ(run.tree(), c.tree);
}

// ValuesIn reads the table while the file's static objects are being set up, so the table must be
// defined above this line. The lambda takes the row's name for the test, which then can be run
// alone, as with Parser/DeclarationTreeTest.Tree/atexit.
INSTANTIATE_TEST_SUITE_P(Parser, DeclarationTreeTest, ::testing::ValuesIn(treeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The header body is written without a return and must pass without a message. Its block still
// ends with a node, WLS_RETURN, where the body of main ends with the return from the source. Code
// that reads the last child of a block therefore finds one in both.
TEST(ParserDeclarations, HeaderWithAssignments)
{
    CheckRun run;
    EXPECT_EQ(run.check("header() {\n a = 1;\n b = 'x';\n}\nmain() { return; }\n"), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
    EXPECT_EQ(run.tree(), "(WLV_RUMPF_DEFINITION header WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR "
                          "WLS_UNION (= (WLV_FELD (WLV_FELDTEIL a)) 1) (= (WLV_FELD (WLV_FELDTEIL b)) 'x') "
                          "WLS_RETURN) }) "
                          "(WLV_RUMPF_DEFINITION main WLV_RUMPF_PARAMETER_LISTE " + kReturnOnly
                              + " })");
}

// The brace is kept as a child of the definition only so that its place in the source survives. It
// stands on the second line here, apart from the rest, so that a position taken from the body's
// start would be noticed.
TEST(ParserDeclarations, ClosingBraceOfABodyKeepsItsPosition)
{
    CheckRun run;
    run.check("f(a (A, 1)) { return;\n  }", "t.inc", QUELLE_INCLUDE);
    // Must be an ASSERT: the next statement calls through this pointer, and going on after a
    // failure would crash the test program.
    ASSERT_NE(run.last->parseBaum, nullptr);
    // With a single item in the text the root is the definition itself, not a list. Its children
    // are the name (0), the parameter list (1), the block (2) and the brace (3). The runtime's
    // getChild returns an untyped pointer, hence the cast.
    pANTLR3_BASE_TREE klammer = static_cast<pANTLR3_BASE_TREE>(
        run.last->parseBaum->getChild(run.last->parseBaum, 3));
    ASSERT_NE(klammer, nullptr);
    EXPECT_EQ(klammer->getType(klammer), static_cast<ANTLR3_UINT32>(WL_GKLZU));
    // Tree nodes count lines from 1 and columns from 0: two blanks before the brace give column 2.
    // The columns in the message lines below count from 1, so the two must not be compared
    // directly.
    EXPECT_EQ(klammer->getLine(klammer), 2u);
    EXPECT_EQ(klammer->getCharPositionInLine(klammer), 2);
}

// One row of the error table. Unlike TreeCase it owns strings, because the expected lines are
// joined from the prefixes below when the program starts.
struct ErrorCase {
    const char *name;
    const char *text;   // an include file
    // The complete list in the order of reporting, so a message too many fails as well. A line
    // reads "line:column number (number)text". In "const a = 1, , b = 2;" the second comma has 13
    // characters before it, which gives 1:14.
    std::vector<std::string> lines;
};

// Message texts of the German table; the runtime's recovery may add follow-up lines.
const std::string kMissingSemicolon = "75 (75)Es fehlt ein Semikolon.";
// A row appends the expected symbol, " / " and the symbol found: "(88)Komma / )" means that a
// comma was wanted and ")" stood there.
const std::string kExpected = "128 (128)Syntax-Fehler, erwartetes / tatsächliches Symbol: ";
// A row appends the symbol found. That need not be a word: the empty structure "()" is reported
// with ")".
const std::string kReserved = "72 (72)Syntax-Fehler, reserviertes Wort benutzt oder Semikolon vergessen: ";
// Used whole, without anything appended. Its position is that of the closing brace, as in "f()
// {}", where the brace is the sixth character and the line starts with 1:6.
const std::string kNoReturn = "79 (79)Alle Methoden außer header müssen mit return enden.";
const std::string kInvalid =
    "123 (123)Ein Ausdruck ist hier ungültig, der Compiler erwartet eine Zuweisung oder einen Aufruf.";

// These rows are built at run time from the message strings above. Objects of one file are
// initialised from top to bottom, so the strings must stay in front of the table; a row joined
// from a string defined later would read an object not yet constructed.
const ErrorCase errorCases[] = {
    // ";" expected after the trailing comma; the whole declaration is one error node
    {"constDoubleComma", "const a = 1, , b = 2;", {"1:14 " + kMissingSemicolon}},
    // after the decimals a "," commits to the second triple: rejected at the ")"
    {"fourFieldComponents", "def T = (a (N, 10, 2, 9));",
     {"1:24 " + kExpected + "(88)Komma / )",
      "1:25 15 (15)Unerwartetes Symbol, erwartet: (10)Semikolon"}},
    {"fiveFieldComponents", "def T = (a (N, 10, 2, 9, 5));",
     {"1:27 " + kExpected + "(88)Komma / )",
      "1:28 15 (15)Unerwartetes Symbol, erwartet: (10)Semikolon"}},
    // no alternative of the member at its name; the name can start an item, so the recovery
    // stays there and the rest is read as a body definition
    {"fourBounds", "def T = (a[1, 2, 3, 4] (A, 1));",
     {"1:10 8 (8)Syntax-Fehler: a", "1:11 " + kExpected + "(82)runde Klammer auf / [",
      "1:26 " + kExpected + "(82)runde Klammer auf / ,"}},
    {"dynamicTableBeforeFieldType", "def T = (a[] (A, 1));",
     {"1:10 8 (8)Syntax-Fehler: a", "1:11 " + kExpected + "(82)runde Klammer auf / [",
      "1:16 " + kExpected + "(82)runde Klammer auf / ,"}},
    {"emptyStructure", "def T = ();", {"1:10 " + kReserved + ")"}},
    {"emptyUnion", "def T = ({});", {"1:11 " + kReserved + "}"}},
    {"keywordAsFirstMember", "def T = (\n  if);", {"2:3 " + kReserved + "if"}},
    // after a trailing comma the structure must end: the keyword is dropped as unwanted
    {"keywordAfterTrailingComma", "def T = (a (A, 1),\n  if);",
     {"2:3 15 (15)Unerwartetes Symbol, erwartet: (83)runde Klammer zu"}},
    // early exit where the bar of a second list was expected
    {"unionOfOneList", "def T = ({a (A, 1)});", {"1:19 22 (22)Symbol-Sequenz unvollständig"}},
    {"typeLetterSeven", "def T = (a (7, 1));",
     {"1:13 23 (23)Verletzte Vorbedingung bei Symbol 7, wp_costri_typ, "
      "strcmp(LT(1)->getText(LT(1))->chars, \"6\") == 0 || "
      "strcmp(LT(1)->getText(LT(1))->chars, \"9\") == 0"}},
    {"typeLetterWithLeadingZero", "def T = (a (06, 1));",
     {"1:13 23 (23)Verletzte Vorbedingung bei Symbol 06, wp_costri_typ, "
      "strcmp(LT(1)->getText(LT(1))->chars, \"6\") == 0 || "
      "strcmp(LT(1)->getText(LT(1))->chars, \"9\") == 0"}},
    {"bodyStartsWithLiteral", "f() { 5; return; }", {"1:7 " + kInvalid}},
    {"bodyStartsWithKeyword", "f() {\n def; return; }", {"2:2 " + kInvalid}},
    // the empty body leaves the message to the missing return
    {"emptyBody", "f() {}", {"1:6 " + kNoReturn}},
    {"varListThenBrace", "f() { var a; }", {"1:14 " + kNoReturn}},
    {"varListThenOperator", "f() { var a; + }", {"1:14 " + kInvalid}},
    {"dynamicTableBeforeFieldTypeOfVariable", "var a[] (A, 10);",
     {"1:5 8 (8)Syntax-Fehler: a", "1:6 " + kExpected + "(82)runde Klammer auf / [",
      "1:11 " + kExpected + "(82)runde Klammer auf / ,"}},
    // every union variable needs its own "->"
    {"unionVariableWithoutArrow", "union a, b -> c;", {"1:7 8 (8)Syntax-Fehler: a"}},
    {"unionVariableDynamicTable", "union a[] -> b;",
     {"1:7 8 (8)Syntax-Fehler: a", "1:8 " + kMissingSemicolon}},
    {"parameterListTrailingComma", "f(a (A, 1),) { return; }", {"1:12 8 (8)Syntax-Fehler: )"}},
    {"atexitWithoutParentheses", "atexit f;", {"1:9 " + kExpected + "(82)runde Klammer auf / ;"}},
    // the "}" of f is missing: the hint names the line of its "("
    {"missingBraceNamesTheParenthesisLine",
     "f\n  (a (A, 1)) {\n var b;\n return;\ng() { return; }\n",
     {"5:1 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu ((208)Block begonnen in Zeile 2)"}},
};

class DeclarationErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DeclarationErrorTest, Messages)
{
    const ErrorCase &c = GetParam();
    CheckRun run;
    // The parser's messages alone: the walker would count its own errors at the error nodes.
    run.manager->baumpruefung = nullptr;
    // The result stays 0 although each of these texts is reported; the messages reach the test
    // through lines() alone.
    EXPECT_EQ(run.check(c.text, "t.inc", QUELLE_INCLUDE), 0);
    // The tree is printed only when the comparison fails. It shows where the recovery resumed,
    // which usually explains an unexpected follow-up message.
    EXPECT_EQ(run.lines(), c.lines) << run.tree();
}

INSTANTIATE_TEST_SUITE_P(Parser, DeclarationErrorTest, ::testing::ValuesIn(errorCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Nesting this deep must end in a single message and an empty tree, not in an exhausted stack or
// one message per level.
TEST(ParserDeclarations, DeeplyNestedStructureGivesOneMessage)
{
    const int depth = 10000;
    std::string text = "def T = (";
    for (int i = 0; i < depth; ++i)
        text += "a = (";
    text += "b (A, 1)";
    // One bracket more than the loop opened, for the "(" after "def T =". With a depth of 1 the
    // text would be "def T = (a = (b (A, 1)));". The brackets must balance, or a syntax error
    // could be reported in place of the nesting.
    text.append(depth + 1, ')');
    text += ";\n";
    CheckRun run;
    EXPECT_EQ(run.check(text, "t.inc", QUELLE_INCLUDE), 0);
    // Exactly one entry is allowed, so follow-up messages after the stop fail the test too.
    EXPECT_EQ(run.numbers(), std::vector<int>{209});
    // "nil" is the printed form of a tree without content: the levels read before the stop must
    // not be left behind as a partial tree.
    EXPECT_EQ(run.tree(), "nil");
}

} // namespace
