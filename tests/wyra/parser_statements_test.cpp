// parser_statements_test.cpp: the Wyra parser's statements, conditions, directives and
// expressions: their trees, their errors with message and position, and deep nesting.
#include "wyra/pipeline_support.h"

#include "wyra/parser/wyraparser.h"
#include "wyraparser_hilfen.h"

#include "../../bench/wyra/wyra_generator.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Trees with the field reference of a plain name, (WLV_FELD (WLV_FELDTEIL a)), written $a.
std::string kurz(const std::string &tree)
{
    // Static, because building a regex is costly and the function runs for nearly every case. The
    // pattern wants the two closing brackets straight after the name, so only a field of one part
    // without index is shortened: a[i].c or b[1] keep their long form. Digits are allowed in front
    // for names such as 1abc.
    static const std::regex feld(R"(\(WLV_FELD \(WLV_FELDTEIL ([A-Za-z0-9_]+)\)\))");
    // In the replacement "$$" stands for one dollar sign and "$1" for the captured name, so "$$$1"
    // turns the reference to a into $a.
    return std::regex_replace(tree, feld, "$$$1");
}

// Must match the frame that statements() writes: a body named f, without parameters, var or union
// part. The blank at the end belongs to the frame, so what follows it begins with the first
// statement.
const std::string kBodyStart = "(WLV_RUMPF_DEFINITION f WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR "
                               "WLS_UNION ";
// Begins with the blank before the return that statements() appends. The first bracket closes the
// block, then comes the body's brace as last child, and the second bracket closes the definition.
const std::string kBodyEnd = " return) })";

// The statements of the body f() { statements return; } as a tree list, or the whole tree when
// the body's frame is not there; parsed, not walked.
std::string statements(CheckRun &run, const std::string &text)
{
    // The parse alone: a break outside a loop is the walker's business.
    run.manager->baumpruefung = nullptr;
    run.check("f() {\n" + text + "\nreturn; }", "t.inc", QUELLE_INCLUDE);
    const std::string tree = kurz(run.tree());
    // The size is tested first, so that the end is never looked for before the start of the tree
    // and the length below cannot wrap around. Without any statement the two frame parts would
    // share one blank; the tree is then one character shorter than their sum and is returned
    // whole.
    if (tree.size() > kBodyStart.size() + kBodyEnd.size()
        && tree.compare(0, kBodyStart.size(), kBodyStart) == 0
        && tree.compare(tree.size() - kBodyEnd.size(), kBodyEnd.size(), kBodyEnd) == 0)
        return tree.substr(kBodyStart.size(), tree.size() - kBodyStart.size() - kBodyEnd.size());
    // The whole tree never equals an expected statement list, so a frame destroyed by recovery
    // shows up in the failure output instead of being cut wrongly.
    return tree;
}

// Shared by two tables that read it differently: statementCases holds complete statements with
// their ";", expressionCases only the value to the right of "x =". The trees are in the short form
// made by kurz().
struct TreeCase {
    const char *name;
    const char *text;
    const char *tree;
};

class StatementTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(StatementTreeTest, Tree)
{
    CheckRun run;
    // The parse happens inside statements(), so this comparison has to come before lines() is
    // read.
    EXPECT_EQ(statements(run, GetParam().text), GetParam().tree);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
}

// An if node has three children in all these rows: condition, block, else block. A missing else
// gives an empty WLV_BLOCK, so the tree does not tell it from "else {}". "&&" and "||" share one
// level and group from the left: a || b && c becomes (&& (|| a b) c). The sign of a for step picks
// the node and is then dropped: "-2" gives WLV_FOR_MIT_DEC with 2. The loop variable is a bare
// name, the bounds are values, hence i beside $n. Brackets that only group leave no node.
const TreeCase statementCases[] = {
    {"jumpAndMode", "break; cancel; continue; deg; rad; trans; notrans;",
     "break cancel continue deg rad trans notrans"},
    {"callStatement", "f(x);", "(WLV_AUFRUF $f $x)"},
    {"builtInStatement", "sqrt(x);", "(sqrt $x)"},
    {"assignmentOfACall", "x = f(1);", "(= $x (WLV_AUFRUF $f 1))"},
    {"noround", "x = noround(y * 2);", "(noround $x (* $y 2))"},
    // a value, an argument, a condition operand and a return value led by "("
    {"bracketLedValues", "b = (((a+b)-c)+99); f((a), ~b); if ((a) * 2 == (b)) { return (a); }",
     "(= $b (+ (- (+ $a $b) $c) 99)) (WLV_AUFRUF $f $a (~ $b)) "
     "(if (== (* $a 2) $b) (WLV_BLOCK (return $a)) WLV_BLOCK)"},
    {"ifWithoutElse", "if (x == 1) {}", "(if (== $x 1) WLV_BLOCK WLV_BLOCK)"},
    {"ifWithElse", "if (x == 1) {} else { y = 2; }",
     "(if (== $x 1) WLV_BLOCK (WLV_BLOCK (= $y 2)))"},
    {"blockEndsWithReturn", "if (x == 1) { x = 1; return x; }",
     "(if (== $x 1) (WLV_BLOCK (= $x 1) (return $x)) WLV_BLOCK)"},
    {"whileJoinedLeftNested", "while (a == 1 || b == 2 && c == 3) { break; }",
     "(while (&& (|| (== $a 1) (== $b 2)) (== $c 3)) (WLV_BLOCK break))"},
    {"forWithoutStep", "for (i, 1, 10) {}", "(WLV_FOR_OHNE_INC i 1 10 WLV_BLOCK)"},
    {"forCountingUp", "for (i, 1, n + 1, 2) {}", "(WLV_FOR_MIT_INC i 1 (+ $n 1) 2 WLV_BLOCK)"},
    {"forCountingDown", "for (i, 10, 1, -2) { x = i; }",
     "(WLV_FOR_MIT_DEC i 10 1 2 (WLV_BLOCK (= $x $i)))"},
    {"switchCasesAndDefault", "switch (x) { case 1, 2: {} case c, 'a', -3: { break; } default: {} }",
     "(switch $x (case 1 2 WLV_BLOCK) (case c 'a' (WLV_MINUS_INT_LITERAL 3) (WLV_BLOCK break)) "
     "(default WLV_BLOCK))"},
    {"switchWithoutDefault", "switch (f(x)) { case 1: { return; } }",
     "(switch (WLV_AUFRUF $f $x) (case 1 (WLV_BLOCK return)))"},
    // a leading "!" holds the left operand of a comparison only
    {"notLeftOperand", "if (!x == 1) {}", "(if (== (! $x) 1) WLV_BLOCK WLV_BLOCK)"},
    {"notBracketedCondition", "if (!(x == 1)) {}", "(if (! (== $x 1)) WLV_BLOCK WLV_BLOCK)"},
    {"notNotLeftOperand", "if (!!x == 1) {}", "(if (== (! (! $x)) 1) WLV_BLOCK WLV_BLOCK)"},
    {"bracketedSumCompared", "if ((x + 1) == 2) {}", "(if (== (+ $x 1) 2) WLV_BLOCK WLV_BLOCK)"},
    {"doubleBracketedCondition", "if (((x == 1))) {}", "(if (== $x 1) WLV_BLOCK WLV_BLOCK)"},
    {"inList", "if (x in (1, 2, 3)) {}", "(if (in $x 1 2 3) WLV_BLOCK WLV_BLOCK)"},
    {"notInList", "if (!x in (1, 2)) {}", "(if (! (in $x 1 2)) WLV_BLOCK WLV_BLOCK)"},
    {"stringComparisons", "if (s =* t && s <> 'a' /& t) {}",
     "(if (&& (=* $s $t) (<> $s (/& 'a' $t))) WLV_BLOCK WLV_BLOCK)"},
    {"allNumericComparisons", "if (a != 1 || a > 1 || a >= 1 || a < 1 || a <= 1) {}",
     "(if (|| (|| (|| (|| (!= $a 1) (> $a 1)) (>= $a 1)) (< $a 1)) (<= $a 1)) WLV_BLOCK WLV_BLOCK)"},
};

INSTANTIATE_TEST_SUITE_P(Parser, StatementTreeTest, ::testing::ValuesIn(statementCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A suite of its own, so that a row needs to name only the value and its subtree; the assignment
// around both is added by the test.
class ExpressionTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ExpressionTreeTest, ValueOfAnAssignment)
{
    CheckRun run;
    // For the row "a -5" this parses "x = a -5;" and expects "(= $x (- $a 5))".
    EXPECT_EQ(statements(run, std::string("x = ") + GetParam().text + ";"),
              std::string("(= $x ") + GetParam().tree + ")");
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
}

// The nesting shows the precedence: the operator that binds tighter stands further inside, so "a
// << 1 + 2" shifts by the sum. A minus straight before a literal gives a negative literal node,
// before a field or bracket WLV_UNARY_MINUS, even for "-(5)"; after an operand it subtracts, so "a
// -5" has no negative literal. The number of arguments picks the node for ceil and round.
// Arithmetic groups from the left, concatenation from the right: a /& b /+ c becomes (/& $a (/+ $b
// $c)).
const TreeCase expressionCases[] = {
    {"barOverAnd", "a | b & c", "(| $a (& $b $c))"},
    {"xorLeft", "a ^ b | c", "(| (^ $a $b) $c)"},
    {"shiftOverSum", "a << 1 + 2", "(<< $a (+ 1 2))"},
    {"divideThenModulo", "a / b % c", "(% (/ $a $b) $c)"},
    {"minusLeftAssociative", "a - b - c", "(- (- $a $b) $c)"},
    {"minusAfterOperandSubtracts", "a -5", "(- $a 5)"},
    {"notBindsTighter", "!a + b", "(+ (! $a) $b)"},
    {"complementBindsTighter", "~a * 2", "(* (~ $a) 2)"},
    {"negativeLiteral", "-5", "(WLV_MINUS_INT_LITERAL 5)"},
    {"negativeDecimal", "-1.5", "(WLV_MINUS_DEC_LITERAL 1.5)"},
    {"unaryMinusField", "-x", "(WLV_UNARY_MINUS $x)"},
    {"unaryMinusBracket", "-(5)", "(WLV_UNARY_MINUS 5)"},
    {"unaryMinusOverUnaryMinus", "-(-a)", "(WLV_UNARY_MINUS (WLV_UNARY_MINUS $a))"},
    {"timesNegative", "2 * -3", "(* 2 (WLV_MINUS_INT_LITERAL 3))"},
    {"plusSignLeavesNoNode", "+x", "$x"},
    {"bracketsGroup", "(a + b) * c", "(* (+ $a $b) $c)"},
    {"leadingBracketsNested", "(((a+b)-c)+99)", "(+ (- (+ $a $b) $c) 99)"},
    {"leadingBracketsThenMore", "(1 + a) - b", "(- (+ 1 $a) $b)"},
    {"leadingComplement", "~(a) & 1", "(& (~ $a) 1)"},
    {"leadingNot", "!f(x) * 2", "(* (! (WLV_AUFRUF $f $x)) 2)"},
    {"leadingPlusBracket", "+(a) + 1", "(+ $a 1)"},
    {"oneArgumentBuiltIn", "sqrt(x)", "(sqrt $x)"},
    {"twoArgumentBuiltIn", "pow(a, 2)", "(pow $a 2)"},
    {"ceilOne", "ceil(x)", "(WLV_CEIL1 $x)"},
    {"ceilTwo", "ceil(x, 2)", "(WLV_CEIL2 $x 2)"},
    {"roundTwo", "round(x, 2)", "(WLV_ROUND2 $x 2)"},
    {"roundThree", "round(x, 2, 1)", "(WLV_ROUND3 $x 2 1)"},
    {"callWithoutArguments", "f()", "(WLV_AUFRUF $f)"},
    {"callOfAFieldPath", "a.b[1](x, y)",
     "(WLV_AUFRUF (WLV_FELD (WLV_FELDTEIL a) (WLV_FELDTEIL b 1)) $x $y)"},
    {"indexedField", "a[i, j + 1].c", "(WLV_FELD (WLV_FELDTEIL a $i (+ $j 1)) (WLV_FELDTEIL c))"},
    {"digitLedName", "1abc", "$1abc"},
    {"concatenationRightAssociative", "a /& b /+ c", "(/& $a (/+ $b $c))"},
    {"concatenationOperands", "f(x) /- 'y' /& -2 /+ sqrt(z)",
     "(/- (WLV_AUFRUF $f $x) (/& 'y' (/+ (WLV_MINUS_INT_LITERAL 2) (sqrt $z))))"},
    {"stringConstant", "'s'", "'s'"},
    {"numericString", "'12'", "'12'"},
    {"callArgumentsOfEveryKind", "f('a' /& b, -1, g(), 'c')",
     "(WLV_AUFRUF $f (/& 'a' $b) (WLV_MINUS_INT_LITERAL 1) (WLV_AUFRUF $g) 'c')"},
};

INSTANTIATE_TEST_SUITE_P(Parser, ExpressionTreeTest, ::testing::ValuesIn(expressionCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Calls check() directly, because statements() would add a second return and handles one body
// only.
TEST(ParserStatements, ReturnWithAndWithoutValue)
{
    CheckRun run;
    run.check("f() { return x + 1; }\ng() { return; }", "t.inc", QUELLE_INCLUDE);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
    // The frame's last blank is cut off and written again in front of the return node. kBodyEnd
    // does not fit here, since this return has a child and is printed in brackets.
    EXPECT_EQ(kurz(run.tree()), kBodyStart.substr(0, kBodyStart.size() - 1) + " (return (+ $x 1))) }) "
                                    "(WLV_RUMPF_DEFINITION g WLV_RUMPF_PARAMETER_LISTE "
                                    "(WLV_BLOCK WLS_VAR WLS_UNION return) })");
}

TEST(ParserStatements, Directives)
{
    CheckRun run;
    // An empty argument list leaves the directive as a bare node, one with numbers makes them its
    // children. The directives stand at file level and take no semicolon.
    run.check("#align(4)\n#align()\n#noalign()\n#warn(12, 14)\n#nowarn()\n#nowarn(3)\n", "t.inc",
              QUELLE_INCLUDE);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
    EXPECT_EQ(run.tree(), "(#align 4) #align #noalign (#warn 12 14) #nowarn (#nowarn 3)");
}

// Guards the position that the parser remembers for its hint about an unclosed block.
TEST(ParserStatements, BlockPositionIsTheFirstInnerToken)
{
    CheckRun run;
    // the "}" of the if block is missing: the hint names the line of its first inner token
    run.check("f() {\n if (x == 1) {\n\n  y = 1;\n return;\n", "t.inc", QUELLE_INCLUDE);
    // An ASSERT, since the next lines read element 0. Only the first message is examined; what the
    // recovery reports afterwards is left open.
    ASSERT_FALSE(run.numbers().empty());
    EXPECT_EQ(run.numbers()[0], 11);
    EXPECT_NE(run.host.reports[0].text.find("Zeile 4)"), std::string::npos)
        << run.host.reports[0].text;
    // Both values are still set after the parse has ended. The line counts from 1 and the column
    // from 0, so the two blanks before "y" give 2.
    EXPECT_EQ(run.last->parser->blockZeile, 4);
    EXPECT_EQ(run.last->parser->blockSpalte, 2);
}

TEST(ParserStatements, SwitchSetsTheBlockPositionToItsParenthesis)
{
    CheckRun run;
    run.check("f() {\n switch\n  (x) { case 1: {}\n return; }\n", "t.inc", QUELLE_INCLUDE);
    ASSERT_FALSE(run.host.reports.empty());
    EXPECT_NE(run.host.reports[0].text.find("Zeile 3)"), std::string::npos)
        << run.host.reports[0].text;
}

struct ErrorCase {
    const char *name;
    const char *text;   // statements of a body
    std::vector<std::string> lines;
};

const std::string kInvalid =
    "123 (123)Ein Ausdruck ist hier ungültig, der Compiler erwartet eine Zuweisung oder einen Aufruf.";
const std::string kReserved =
    "72 (72)Syntax-Fehler, reserviertes Wort benutzt oder Semikolon vergessen: ";
// The strings above must stay in front of errorCases: its rows join them while the file's objects
// are initialised from top to bottom.
const std::string kExpected = "128 (128)Syntax-Fehler, erwartetes / tatsächliches Symbol: ";

// Many rows pin down the recovery as much as the error itself, so a grammar change that accepts
// the same language can still alter them. In "for (i, 1, 10, n) {}" a name is no step: the comma
// after 10, character 14, is reported because ")" was expected, and the rest is read as a new
// statement, which gives the second message. In "switch (x) { default: {} }" the sequence breaks
// off at default, as no case came first, and the last brace is then left over.
const ErrorCase errorCases[] = {
    // 106 at the token after x: no call, no "=" the runtime could supply
    {"nameAlone", "x;", {"2:2 " + kInvalid}},
    {"comparisonAsStatement", "x == 1;", {"2:3 " + kInvalid}},
    // a literal cannot follow a field part: no alternative of the part at its name
    {"nameFollowedByLiteral", "a 1;", {"2:1 8 (8)Syntax-Fehler: a"}},
    // without its ";" a call is no call statement: "(" where "=" must stand, repaired
    {"callWithoutSemicolonBeforeBrace", "if (x == 1) { f(x) }",
     {"2:16 11 (11)Fehlendes Symbol =", "2:20 75 (75)Es fehlt ein Semikolon."}},
    // the recovery stops at round, which can start a statement, and reads the rest again
    {"roundWithOneArgument", "x = round(y);",
     {"2:5 " + kReserved + "round", "2:12 " + kInvalid}},
    // after "." a keyword is reported one token on
    {"keywordAfterDot", "a.case = 1;", {"2:8 " + kReserved + "="}},
    // "(", "~", "!" and "+" start a number at once: an error inside it is reported where it
    // stands, "-" is tried as concatenation and number first and fails at the sign
    {"plusBeforeLiteral", "x = +5;", {"2:6 8 (8)Syntax-Fehler: 5"}},
    {"minusMinusLiteral", "x = - -5;", {"2:5 8 (8)Syntax-Fehler: -"}},
    {"notNot", "x = !!a;", {"2:6 8 (8)Syntax-Fehler: !"}},
    {"bracketedConcatenation", "x = (a /& b);",
     {"2:8 11 (11)Fehlendes Symbol (83)runde Klammer zu",
      "2:12 11 (11)Fehlendes Symbol (82)runde Klammer auf",
      "2:13 " + kExpected + "(86)geschweifte Klammer auf / ;"}},
    {"textInBrackets", "a = (1 + 'x') - b;", {"2:10 8 (8)Syntax-Fehler: 'x'"}},
    {"textAfterComplement", "a = ~'x';", {"2:6 8 (8)Syntax-Fehler: 'x'"}},
    {"inListOfOne", "if (x in (1)) {}", {"2:5 8 (8)Syntax-Fehler: x"}},
    {"loneNameAsCondition", "while (x) {}", {"2:8 8 (8)Syntax-Fehler: x"}},
    {"switchWithOnlyDefault", "switch (x) { default: {} }",
     {"2:14 22 (22)Symbol-Sequenz unvollständig",
      "2:26 89 (89)Überflüssige geschweifte Klammer zu."}},
    {"caseAfterDefault", "switch (x) { case 1: {} default: {} case 2: {} }",
     {"2:37 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu ((208)Block begonnen in Zeile 2)"}},
    {"statementAfterReturnInBlock", "if (x == 1) { return;\n x = 1; }",
     {"3:2 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu ((208)Block begonnen in Zeile 2)"}},
    {"literalAfterIfBlock", "if (x == 1) {} 5;", {"2:16 8 (8)Syntax-Fehler: 5"}},
    {"nameAsForStep", "for (i, 1, 10, n) {}",
     {"2:14 " + kExpected + "(83)runde Klammer zu / ,", "2:17 " + kInvalid}},
    // neither a concatenation nor a number: no alternative at the keyword; the recovery
    // stops there and reads the rest again
    {"sqrtWithTwoArguments", "x = sqrt(a, b);",
     {"2:5 8 (8)Syntax-Fehler: sqrt", "2:11 " + kInvalid,
      "2:14 " + kInvalid}},
    {"nameFollowedByName", "x = a b;", {"2:5 8 (8)Syntax-Fehler: a"}},
};

class StatementErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StatementErrorTest, Messages)
{
    CheckRun run;
    // The returned tree is not needed; the call is made for the messages it leaves in run.
    statements(run, GetParam().text);
    EXPECT_EQ(run.lines(), GetParam().lines) << run.tree();
}

INSTANTIATE_TEST_SUITE_P(Parser, StatementErrorTest, ::testing::ValuesIn(errorCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Statements nesting 100,000 levels (or a concatenation of 100,001 terms), by name.
const char *const deepCases[] = {"parentheses", "unaryMinusOverParentheses", "nestedIfs",
                                 "nestedCalls", "concatenation"};

// Builds one statement text for a name from deepCases. The nesting is made by repetition, not by
// recursion, so building the text cannot itself run out of stack.
std::string deepText(const std::string &name, int depth)
{
    std::string s;
    // Appends t depth times to s. It works on s by reference, so the order of the calls is the
    // order of the text.
    auto rep = [&](const char *t) {
        for (int i = 0; i < depth; ++i)
            s += t;
    };
    // For a depth of 2 this gives "x = ((1));".
    if (name == "parentheses") {
        s = "x = ";
        rep("(");
        s += "1";
        rep(")");
        s += ";";
    } else if (name == "unaryMinusOverParentheses") {
        // For a depth of 2 this gives "x = -(-(1));". Each minus stands before a bracket, so none
        // can merge with the literal.
        s = "x = ";
        rep("-(");
        s += "1";
        rep(")");
        s += ";";
    } else if (name == "nestedIfs") {
        // Opens all blocks, writes one assignment into the innermost and closes them again; the
        // line breaks keep the lines short. An if statement takes no ";" at its end.
        rep("if (x == 1) {\n");
        s += "y = 1;";
        rep("}\n");
    } else if (name == "nestedCalls") {
        // For a depth of 2 this gives "x = f(f(1));", a call as the argument of a call.
        s = "x = ";
        rep("f(");
        s += "1";
        rep(")");
        s += ";";
    } else {
        // Reached by any name not tested above, so a new entry in deepCases needs a branch of its
        // own. The text is flat, yet the tree is deep: concatenation groups from the right, and "a
        // /& b /& b" becomes (/& $a (/& $b $b)).
        s = "x = a";
        rep(" /& b");
        s += ";";
    }
    return s;
}

class DeepNestingTest : public ::testing::TestWithParam<const char *> {};

TEST_P(DeepNestingTest, OneMessageAndNoTree)
{
    CheckRun run;
    // Writes the frame itself and does not call statements(), so baumpruefung stays as CheckRun
    // set it and the stages after the parser also have to cope with the missing tree.
    run.check("f() {\n" + deepText(GetParam(), 100000) + "\nreturn; }", "t.inc",
              QUELLE_INCLUDE);
    // One message for 100,000 levels: the parser has to stop at the limit and must not report
    // again on the way out.
    EXPECT_EQ(run.numbers(), std::vector<int>{209});
    EXPECT_EQ(run.tree(), "nil");
}

// The parameter is itself the name, so the entries of deepCases must be valid and distinct test
// names.
INSTANTIATE_TEST_SUITE_P(Parser, DeepNestingTest, ::testing::ValuesIn(deepCases),
                         [](const auto &c) { return std::string(c.param); });

// The quick looks ahead only spare the predicates work: with them switched off every
// predicate runs in full, and trees and messages must come out the same, valid or not.
struct LookCase {
    const char *name;
    const char *text;   // statements of a body
};

// No expected result is given, because each row is compared with itself. A new row only needs a
// text that leads the predicates to a decision, and faulty ones are as useful as valid ones: "x =
// ceil(x, 2, 3);" makes both ways reject the same call.
const LookCase lookCases[] = {
    {"field", "x = a.b[1, c + 2].d;"},
    {"callsAndFields", "x = f(x) + a[i](y) - g() * h.k[2];"},
    {"callArguments", "f(x, -1, 'a' /& b, (a), ~b, +c, '12', f(g(h(1))));"},
    {"concatenations", "x = a /& b; x = f(a) /- g(b) /+ 'c'; x = -5 /& a; x = '12' /& a;"},
    {"builtIns", "x = round(x, 1) + round(x, 1, 2) + ceil(x) + ceil(x, 2) + trunc(a, b) * frac(c, d);"},
    {"builtInConcatenated", "x = sqrt(x) /& 'a'; x = round(x, y) /& 'a';"},
    {"signsAndLiterals", "x = -x + -5 - -(a) % -b + G'1,5' * 2 | h'FF' ^ '-1,5' + 1abc;"},
    {"conditions", "if (f(x) + 1 == g && a /& b =* 'c' || x in (1, a + 1)) {}"},
    {"roundWithOneArgument", "x = round(x);"},
    {"ceilWithoutArgument", "x = ceil();"},
    {"ceilWithThreeArguments", "x = ceil(x, 2, 3);"},
    {"builtInArgumentCount", "x = sqrt(a, b) + pow(a);"},
    {"signBeforeSign", "x = - -5; x = -'x'; x = a + -'x';"},
    {"nameAfterName", "x = a b; f(a b);"},
    {"keywordAfterDot", "x = a.case + 1;"},
    {"openIndex", "x = a[1 + b;"},
    {"closedTwice", "x = a[1]] + 1;"},
    {"emptyIndex", "x = a[] + 1;"},
    {"trailingComma", "f(a,); x = f(a,) + 1;"},
    {"callOfACallResult", "x = a.b(1)(2);"},
    {"dotAtTheEnd", "x = a. ; x = a..b;"},
    {"textInANumber", "x = a + 'x'; x = (1 + 'x') - b; x = f(1 + 'x');"},
    {"concatenationInBrackets", "x = (a /& b); x = f((a /& b));"},
    {"assignmentAsValue", "x = a = b; x = noround(x); x = noround(x) + 1;"},
    {"inListAsValue", "x = x in (1, 2);"},
    {"callWithoutSemicolon", "f(x) x = 1;"},
};

class LookAheadTest : public ::testing::TestWithParam<LookCase> {};

// Parses the same text twice with a fresh CheckRun each, first with the looks on, then off. Trees
// and messages must both agree, since a wrong look could choose another alternative and still give
// a plausible tree.
TEST_P(LookAheadTest, SameParseWithAndWithoutTheLooks)
{
    CheckRun mit;
    const std::string baumMit = statements(mit, GetParam().text);
    // The switch takes no parser, so it is not bound to one run and holds for whatever is parsed
    // next. The first parse must be finished before this line.
    wp_blicke_schalten(0);
    CheckRun ohne;
    const std::string baumOhne = statements(ohne, GetParam().text);
    // Switched on again before the comparisons, so that a failing row does not leave the looks off
    // for the tests that follow.
    wp_blicke_schalten(1);
    EXPECT_EQ(baumMit, baumOhne);
    EXPECT_EQ(mit.lines(), ohne.lines());
}

INSTANTIATE_TEST_SUITE_P(Parser, LookAheadTest, ::testing::ValuesIn(lookCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The same comparison on a larger text that mixes the constructs, here with the whole check and
// not with the parse alone.
TEST(ParserStatements, GeneratedProgramParsesAlikeWithoutTheLooks)
{
    const std::string text = wyragen::programm(200);
    CheckRun mit;
    EXPECT_EQ(mit.check(text), 0);
    wp_blicke_schalten(0);
    CheckRun ohne;
    EXPECT_EQ(ohne.check(text), 0);
    wp_blicke_schalten(1);
    // The trees are compared unshortened, so a difference inside a plain field reference would
    // show as well.
    EXPECT_EQ(mit.tree(), ohne.tree());
    EXPECT_EQ(mit.lines(), std::vector<std::string>{});
}

// Checks the generator and the parser against each other: what the one writes the other must
// accept, for the smallest size as well as for a larger one.
TEST(ParserStatements, GeneratedProgramsParseWithoutMessages)
{
    for (size_t zeilen : {1, 500}) {
        CheckRun run;
        const std::string text = wyragen::programm(zeilen);
        EXPECT_EQ(run.check(text), 0);
        // On failure only the first 3000 characters of the program are printed, to keep the output
        // readable.
        EXPECT_EQ(run.lines(), std::vector<std::string>{}) << text.substr(0, 3000);
        const std::string tree = run.tree();
        // Repairs leave nodes with such texts in the tree. Searching for them catches a repaired
        // spot even if no message had been recorded. "<missing" is left open because the name of
        // the symbol follows it.
        EXPECT_EQ(tree.find("<error>"), std::string::npos);
        EXPECT_EQ(tree.find("<missing"), std::string::npos);
        // From here on the test makes sure that the program really contains the constructs it is
        // meant to cover; otherwise an empty or trivial text would pass. This one needs a for loop
        // with a negative step, even at size 1.
        EXPECT_NE(tree.find("WLV_FOR_MIT_DEC"), std::string::npos);
        // values and a return value led by "("
        EXPECT_NE(kurz(tree).find("(= $x (+ (- (* (+ (- (+ $a $b) $c) 99) (+ 1 $a)) (~ $b)) (! $c)))"),
                  std::string::npos);
        // The tree of "return (x + 1) * 2;": the bracket is only the left operand, so the product
        // stands at the top. Taking the bracket for the whole value would lose the factor.
        EXPECT_NE(kurz(tree).find("(return (* (+ $x 1) 2))"), std::string::npos);
    }
}

} // namespace
