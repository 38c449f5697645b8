// walker_expressions_test.cpp: conditions, expressions, field references and case constants
// as the walker copies them into the lowered statements, and long chains within the limits.
#include "wyra/lowering_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests lower source text, or a tree written out by hand, and compare the textual dump of the
// result and the collected messages with exact expectations. The table's rows all run through one
// parameterized body, so a new construct needs only a new row. The chain and nesting tests
// generate their input with small string helpers, because the depths they need are too large to
// write out. Source text enters through lowerStatements, while the tree nested too deep enters
// through lowerTree.
struct ExpressionCase {
    // Becomes the last part of the gtest name, so it must be unique and made of letters, digits
    // and underscores.
    const char *name;
    const char *statements;
    // Compared as a whole string, blanks included; each row ends in "return" although its
    // statements contain none.
    std::string code;
};

// The rows pin choices that are easy to break. A bare b stays a name, but b.c or b[i] becomes a
// WLV_FELD with one WLV_FELDTEIL per part, the indexes inside their part. Chains of + nest to the
// left, those of /+ to the right. The argument count picks the node: round(x, 1) gives WLV_ROUND2,
// round(x, 2, 1) gives WLV_ROUND3. Of four case constants the first is compared with WCV_DUP1, the
// other three with WCV_DUP2, each followed by WCV_SWITCH_ODER.
const ExpressionCase expressionCases[] = {
    {"plainVariableIsItsDesignator", "a = b;", "(= a b) return"},
    {"designatorWithDigitsFirst", "1a = 2;", "(= 1a 2) return"},
    {"oneIndexedPartStaysAField", "a = b[1, i];", "(= a (WLV_FELD (WLV_FELDTEIL b 1 i))) return"},
    {"twoPartsStayAField", "a = b.c;",
     "(= a (WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c))) return"},
    {"secondPartIndexed", "a = b.c[i];",
     "(= a (WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c i))) return"},
    {"nestedIndexes", "a = b[c[d[1] + e]];",
     "(= a (WLV_FELD (WLV_FELDTEIL b (WLV_FELD (WLV_FELDTEIL c (+ (WLV_FELD (WLV_FELDTEIL d 1)) "
     "e)))))) return"},
    {"unaryOverCompoundOperands", "a = ~(x | y) - -(-b) * !(c % 2);",
     "(= a (- (~ (| x y)) (* (WLV_UNARY_MINUS (WLV_UNARY_MINUS b)) (! (% c 2))))) return"},
    {"negativeLiterals", "a = -1.5 + -2;",
     "(= a (+ (WLV_MINUS_DEC_LITERAL 1.5) (WLV_MINUS_INT_LITERAL 2))) return"},
    {"numericStringOperandCopied", "a = sqrt('12') + f('-7', '1,5');",
     "(= a (+ (sqrt '12') (WLV_AUFRUF f '-7' '1,5'))) return"},
    {"numericStringAlone", "a = '7';", "(= a '7') return"},
    {"stringConstant", "s = 'text';", "(= s 'text') return"},
    {"concatenationNestsToTheRight", "s = a /+ 'x' /- f(1) /& b.c;",
     "(= s (/+ a (/- 'x' (/& (WLV_AUFRUF f 1) (WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c)))))) "
     "return"},
    {"builtInsByArgumentCount", "a = frac(x, 2) + round(x, 2, 1) + ceil(x) + ceil(x, 1) + "
                                "round(x, 1) + sqrt(pow(x, 2));",
     "(= a (+ (+ (+ (+ (+ (frac x 2) (WLV_ROUND3 x 2 1)) (WLV_CEIL1 x)) (WLV_CEIL2 x 1)) "
     "(WLV_ROUND2 x 1)) (sqrt (pow x 2)))) return"},
    {"callWithEveryKindOfArgument", "f(1, 'x', b.c, g(), a /+ b);",
     "(WLV_AUFRUF f 1 'x' (WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c)) (WLV_AUFRUF g) (/+ a b)) "
     "WCV_POP1 return"},
    {"callOfAMember", "k.f(x);", "(WLV_AUFRUF (WLV_FELD (WLV_FELDTEIL k) (WLV_FELDTEIL f)) x) "
                                 "WCV_POP1 return"},
    {"inList", "if (a in (1, 'x', b)) { }",
     "(in a 1 'x' b) ifnot->L1 forw->L2 back:L1 back:L2 return"},
    {"joinedAndNegatedConditions", "if (!(a == 1) && s =* 'x' || b <> c) { }",
     "(|| (&& (! (== a 1)) (=* s 'x')) (<> b c)) ifnot->L1 forw->L2 back:L1 back:L2 return"},
    {"negatedLeftOperand", "if (!x >= 1) { }",
     "(>= (! x) 1) ifnot->L1 forw->L2 back:L1 back:L2 return"},
    {"caseConstantsOfEveryKind", "switch (x) { case -1, 'a', k, 2.5: { } }",
     "(WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 (WLV_MINUS_INT_LITERAL 1)) "
     "(WL_GLEICH WCV_DUP2 'a') WCV_SWITCH_ODER (WL_GLEICH WCV_DUP2 (WCV_CONST_VALUE k)) "
     "WCV_SWITCH_ODER (WL_GLEICH WCV_DUP2 2.5) WCV_SWITCH_ODER ifnot->L1 WCV_POP1 forw->L2 back:L1 "
     "WCV_POP1 back:L2 return"},
    {"returnWithAValue", "a = 1;", "(= a 1) return"},
};

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, CopiedIntoTheLoweredCode)
{
    const ExpressionCase &c = GetParam();
    const LoweredBody r = lowerStatements(c.statements);
    EXPECT_EQ(r.code, c.code);
    // Comparing with an empty vector instead of calling empty() makes a failure print the message
    // numbers, and the text lines with them.
    EXPECT_EQ(r.messages, std::vector<int>{}) << testing::PrintToString(r.lines);
    EXPECT_EQ(r.errors, 0u);
    EXPECT_EQ(r.violations, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Walker, ExpressionTest, ::testing::ValuesIn(expressionCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The count is of operands, not operators: chain("1", " + ", "b", 3) gives "1 + b + b", and a
// count of 1 or less gives the first operand alone.
std::string chain(const std::string &first, const std::string &op, const std::string &term,
                  int count)
{
    std::string out = first;
    for (int i = 1; i < count; ++i)
        out += op + term;
    return out;
}

// Left-nested chains nest one walker rule per tree level, so a chain just inside the tree
// depth the pipeline admits stays far below the walker's nesting guard.
TEST(WalkerChains, LongOperatorChainIsWalkedWhole)
{
    const LoweredBody r = lowerStatements("a = " + chain("1", " + ", "b", 900) + ";");
    EXPECT_EQ(r.messages, std::vector<int>{}) << testing::PrintToString(r.lines);
    EXPECT_EQ(r.errors, 0u);
    std::string sum = "1";
    // Wraps from the inside out, so the first addition ends up innermost: three operands give (+
    // (+ 1 b) b). The bound must match the count passed to chain.
    for (int i = 1; i < 900; ++i)
        sum = "(+ " + sum + " b)";
    EXPECT_EQ(r.code, "(= a " + sum + ") return");
}

TEST(WalkerChains, LongConditionChainIsWalkedWhole)
{
    const LoweredBody r =
        lowerStatements("while (" + chain("x == 0", " || ", "x == 1", 700) + ") { break; }");
    EXPECT_EQ(r.messages, std::vector<int>{}) << testing::PrintToString(r.lines);
    EXPECT_EQ(r.errors, 0u);
    EXPECT_EQ(r.violations, std::vector<std::string>{});
    // Looks at the loop's tail: break jumps forward to L2, the loop jumps back to L1, and L2 is
    // placed after that jump.
    EXPECT_NE(r.code.find("(WCV_LINE break) forw->L2 back->L1 back:L2 return"),
              std::string::npos);
}

} // namespace

namespace {

std::string nestedCalls(int depth)
{
    std::string out = "x";
    for (int i = 0; i < depth; ++i)
        out = "f(" + out + ")";
    return out;
}

// Builds the tree directly, so the depth is not bound by what the parser accepts. Even the plain
// names f and x are written as one-part fields here.
std::string nestedCallTree(int depth)
{
    std::string out = "(WLV_FELD (WLV_FELDTEIL x))";
    for (int i = 0; i < depth; ++i)
        out = "(WLV_AUFRUF (WLV_FELD (WLV_FELDTEIL f)) " + out + ")";
    return "(WLV_BLOCK " + out + ")";
}

// Each nested call costs the walker six rule levels. As deep as the parser nests calls they
// are walked whole; a deeper tree reports one 209 at the walker's nesting guard and runs out
// instead of exhausting the stack.
TEST(WalkerChains, NestedCallsWithinAndBeyondTheNestingGuard)
{
    const LoweredBody within = lowerStatements("a = " + nestedCalls(90) + ";");
    EXPECT_EQ(within.messages, std::vector<int>{}) << testing::PrintToString(within.lines);
    EXPECT_EQ(within.errors, 0u);
    // The 34 characters cover two whole call heads and the parenthesis that opens the third.
    EXPECT_EQ(within.code.substr(0, 34), "(= a (WLV_AUFRUF f (WLV_AUFRUF f (");

    const LoweredBody beyond = lowerTree(nestedCallTree(700));
    // Exactly one 209 is expected, so a report repeated at each level while the walk runs out
    // would fail.
    EXPECT_EQ(beyond.messages, std::vector<int>{209}) << testing::PrintToString(beyond.lines);
    // Even a walk that was cut short has to leave its stacks empty.
    EXPECT_TRUE(beyond.stacksEmpty);
}

} // namespace
