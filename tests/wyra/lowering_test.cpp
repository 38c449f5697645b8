// lowering_test.cpp: statements lowered to code nodes: labels placed once, jumps by their
// labels, the break and continue destinations of nested constructs, the errors of a break or
// continue without one, and the checks of the lowering's own operations.
#include "wyra/lowering_support.h"
#include "wyra/pipeline_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/compiler/wyracompilertools.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/parser/wyraparser.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <string>
#include <vector>

namespace {

// Every lowered output of these tests passes here: the three label invariants, and the
// destination stacks are empty again after the walk.
void expectLabelInvariants(const LoweredBody &r)
{
    EXPECT_EQ(r.violations, std::vector<std::string>{}) << r.code;
    EXPECT_TRUE(r.stacksEmpty) << r.code;
}

struct LowerCase {
    const char *name;
    const char *statements;
    std::string code;
    std::vector<int> messages = {};
};

const LowerCase lowerCases[] = {
    {"ifWithoutElse", "if (x == 1) { a = 1; }",
     "(== x 1) ifnot->L1 (= a 1) forw->L2 back:L1 back:L2 return"},
    {"ifWithElse", "if (x == 1) { a = 1; } else { a = 2; }",
     "(== x 1) ifnot->L1 (= a 1) forw->L2 back:L1 (= a 2) back:L2 return"},
    {"emptyWhile", "while (x < 3) { }", "forw:L1 (< x 3) ifnot->L2 back->L1 back:L2 return"},
    {"forWithoutStep", "for (i, 1, 10) { a = i; }",
     "(WL_ZUWEISUNG i 1) forw:L1 (WL_KLEINER_GLEICH i 10) ifnot->L3 (= a i) back:L2 "
     "(WCV_INKREMENT i) back->L1 back:L3 return"},
    {"forUpward", "for (i, 1, n + 1, 2) { }",
     "(WL_ZUWEISUNG i 1) forw:L1 (WL_KLEINER_GLEICH i (+ n 1)) ifnot->L3 back:L2 "
     "(WL_ZUWEISUNG i (WL_PLUS i 2)) back->L1 back:L3 return"},
    {"forDownward", "for (i, 10, 1, -2) { }",
     "(WL_ZUWEISUNG i 10) forw:L1 (WL_GROESSER_GLEICH i 1) ifnot->L3 back:L2 "
     "(WL_ZUWEISUNG i (WL_MINUS i 2)) back->L1 back:L3 return"},
    {"continueInFor", "for (i, 1, 3) { continue; }",
     "(WL_ZUWEISUNG i 1) forw:L1 (WL_KLEINER_GLEICH i 3) ifnot->L3 (WCV_LINE continue) forw->L2 "
     "back:L2 (WCV_INKREMENT i) back->L1 back:L3 return"},
    {"continueInWhile", "while (x < 3) { continue; }",
     "forw:L1 (< x 3) ifnot->L2 (WCV_LINE continue) back->L1 back->L1 back:L2 return"},
    {"breakInWhile", "while (x < 3) { break; }",
     "forw:L1 (< x 3) ifnot->L2 (WCV_LINE break) forw->L2 back->L1 back:L2 return"},
    {"breakInSwitchInsideWhile", "while (x < 3) { switch (x) { case 1: { break; } } }",
     "forw:L1 (< x 3) ifnot->L4 (WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 1) "
     "ifnot->L2 WCV_POP1 (WCV_LINE break) forw->L3 forw->L3 back:L2 WCV_POP1 back:L3 back->L1 "
     "back:L4 return"},
    {"breakInWhileInsideSwitch", "switch (x) { case 1: { while (y < 2) { break; } } }",
     "(WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 1) ifnot->L3 WCV_POP1 forw:L1 "
     "(< y 2) ifnot->L2 (WCV_LINE break) forw->L2 back->L1 back:L2 forw->L4 back:L3 WCV_POP1 "
     "back:L4 return"},
    {"continueInSwitchInsideFor", "for (i, 1, 3) { switch (i) { case 1: { continue; } } }",
     "(WL_ZUWEISUNG i 1) forw:L1 (WL_KLEINER_GLEICH i 3) ifnot->L5 (WCV_LINE switch) i "
     "(WCV_LINE case) (WL_GLEICH WCV_DUP1 1) ifnot->L2 WCV_POP1 (WCV_LINE continue) forw->L4 "
     "forw->L3 back:L2 WCV_POP1 back:L3 back:L4 (WCV_INKREMENT i) back->L1 back:L5 return"},
    {"breakAtBodyLevel", "break;\na = 1;", "(= a 1) return", {124}},
    {"continueInSwitchOutsideLoop", "switch (x) { case 1: { continue; } }\na = 1;",
     "(WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 1) ifnot->L1 WCV_POP1 forw->L2 "
     "back:L1 WCV_POP1 back:L2 (= a 1) return",
     {124}},
    {"caseOneTwoThree", "switch (x) { case 1, 2, 3: { } default: { a = 1; } }",
     "(WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 1) (WL_GLEICH WCV_DUP2 2) "
     "WCV_SWITCH_ODER (WL_GLEICH WCV_DUP2 3) WCV_SWITCH_ODER ifnot->L1 WCV_POP1 forw->L2 back:L1 "
     "(WCV_LINE default) WCV_POP1 (= a 1) back:L2 return"},
    {"switchWithoutDefault", "switch (x) { case 'a': { } case k: { } }",
     "(WCV_LINE switch) x (WCV_LINE case) (WL_GLEICH WCV_DUP1 'a') ifnot->L1 WCV_POP1 forw->L3 "
     "back:L1 (WCV_LINE case) (WL_GLEICH WCV_DUP1 (WCV_CONST_VALUE k)) ifnot->L2 WCV_POP1 "
     "forw->L3 back:L2 WCV_POP1 back:L3 return"},
    {"callAsStatement", "f(x, 'y');\nsqrt(2);",
     "(WLV_AUFRUF f x 'y') WCV_POP1 (sqrt 2) WCV_POP1 return"},
    {"assignmentOfACall", "a = f(1);", "(= a (WLV_AUFRUF f 1)) return"},
    {"unaryMinusOverASum", "a = -(a + b);", "(= a (WLV_UNARY_MINUS (+ a b))) return"},
    {"simpleStatements", "deg;\ncancel;\nb.c[2] = noround(x / 3);",
     "deg cancel (noround (WLV_FELD (WLV_FELDTEIL b) (WLV_FELDTEIL c 2)) (/ x 3)) return"},
    {"nestedLoopsKeepTheirOwnDestinations",
     "while (x < 3) { for (i, 1, 2) { break; } continue; }",
     "forw:L1 (< x 3) ifnot->L5 (WL_ZUWEISUNG i 1) forw:L2 (WL_KLEINER_GLEICH i 2) ifnot->L4 "
     "(WCV_LINE break) forw->L4 back:L3 (WCV_INKREMENT i) back->L2 back:L4 (WCV_LINE continue) "
     "back->L1 back->L1 back:L5 return"},
};

class LowerTest : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerTest, LowersToLabelsAndJumps)
{
    const LowerCase &c = GetParam();
    const LoweredBody r = lowerStatements(c.statements);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.messages, c.messages) << testing::PrintToString(r.lines);
    expectLabelInvariants(r);
}

INSTANTIATE_TEST_SUITE_P(Lowering, LowerTest, ::testing::ValuesIn(lowerCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(LoweringErrors, BreakAtBodyLevelIsReportedAtTheKeyword)
{
    const LoweredBody r = lowerStatements("a = 1;\n  break;\nb = 2;");
    ASSERT_EQ(r.lines.size(), 1u);
    // The keyword stands in line 4 of the parsed text at character position 2: column 3.
    EXPECT_EQ(r.lines[0].substr(0, 4), "4:3 ");
    EXPECT_EQ(r.errors, 1u);
    EXPECT_EQ(r.exceptions, std::vector<uint32_t>{206});
    EXPECT_EQ(r.code, "(= a 1) (= b 2) return");
    expectLabelInvariants(r);
}

// Both reach the report as message 124; only the first error of a check is shown.
TEST(LoweringErrors, BreakAndContinueWithoutDestinationRaiseTheirOwnTypes)
{
    const LoweredBody r = lowerStatements("continue;\nbreak;\nwhile (x < 1) { break; }");
    EXPECT_EQ(r.exceptions, (std::vector<uint32_t>{202, 206}));
    EXPECT_EQ(r.messages, std::vector<int>{124});
    EXPECT_EQ(r.errors, 2u);
    EXPECT_EQ(r.code, "forw:L1 (< x 1) ifnot->L2 (WCV_LINE break) forw->L2 back->L1 back:L2 return");
    expectLabelInvariants(r);
}

TEST(LoweringErrors, ContinueInsideASwitchOutsideLoopsLeavesTheStacksBalanced)
{
    // A break inside the same switch still finds the switch's end afterwards.
    const LoweredBody r =
        lowerStatements("switch (x) { case 1: { continue; } case 2: { break; } }");
    EXPECT_EQ(r.messages, std::vector<int>{124});
    EXPECT_EQ(r.exceptions, std::vector<uint32_t>{202});
    EXPECT_NE(r.code.find("(WCV_LINE break) forw->L3"), std::string::npos) << r.code;
    expectLabelInvariants(r);
}

// The invariant check itself: it finds each kind of fault in a hand-made list.
TEST(LabelInvariants, FindTheFaultsOfAHandMadeList)
{
    pANTLR3_STRING_FACTORY strings = antlr3StringFactoryNew(ANTLR3_ENC_8BIT);
    pANTLR3_BASE_TREE_ADAPTOR a = ANTLR3_TREE_ADAPTORNew(strings);
    auto node = [&](ANTLR3_UINT32 type, void *target = nullptr) {
        auto *t = static_cast<pANTLR3_BASE_TREE>(a->createTypeText(
            a, type, reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("n"))));
        t->u = target;
        return t;
    };
    auto list = [&](std::vector<pANTLR3_BASE_TREE> items) {
        auto *l = static_cast<pANTLR3_BASE_TREE>(a->nilNode(a));
        for (auto *t : items)
            a->addChild(a, l, t);
        return l;
    };
    pANTLR3_BASE_TREE back = node(WCV_LABEL_BACK);
    pANTLR3_BASE_TREE forw = node(WCV_LABEL_FORW);
    EXPECT_TRUE(labelViolations(list({node(WCV_JUMP_FORW, back), back})).empty());
    EXPECT_TRUE(labelViolations(list({forw, node(WCV_JUMP_BACK, forw)})).empty());

    pANTLR3_BASE_TREE b2 = node(WCV_LABEL_BACK);
    EXPECT_EQ(labelViolations(list({b2, node(WCV_JUMP_FORW, b2)})).size(), 1u);   // behind
    pANTLR3_BASE_TREE f2 = node(WCV_LABEL_FORW);
    EXPECT_EQ(labelViolations(list({node(WCV_JUMP_BACK, f2), f2})).size(), 1u);   // ahead
    pANTLR3_BASE_TREE f3 = node(WCV_LABEL_FORW);
    EXPECT_EQ(labelViolations(list({node(WCV_JUMP_IFNOT_FORW, f3), f3})).size(), 1u);  // kind
    EXPECT_EQ(labelViolations(list({node(WCV_JUMP_FORW, node(WCV_LABEL_BACK))})).size(), 1u);
    pANTLR3_BASE_TREE b3 = node(WCV_LABEL_BACK);
    pANTLR3_BASE_TREE twice = list({b3});
    a->addChild(a, twice, b3);
    EXPECT_EQ(labelViolations(twice).size(), 1u);
    pANTLR3_BASE_TREE expr = node(WL_PLUS);
    a->addChild(a, expr, node(WCV_LABEL_BACK));
    EXPECT_EQ(labelViolations(list({expr})).size(), 1u);
    EXPECT_EQ(loweredText(list({node(WCV_JUMP_FORW, back)})), "forw->?");
    a->free(a);
    strings->close(strings);
}

// The lowering's own operations refuse what no rule hands them: each refusal is logged,
// reported as internal error 138 and set as the status word, and the walk runs out.
struct ToolCase {
    const char *name;
    const char *operation;   // named in the report
    bool (*misuse)(pWyraCompiler w);
};

const ToolCase toolCases[] = {
    {"jumpForwardWithoutLabel", "create_jump_forward", [](pWyraCompiler w) {
         return create_jump_forward(w, nullptr) == nullptr;
     }},
    {"jumpForwardToAHeadLabel", "create_jump_forward", [](pWyraCompiler w) {
         return create_jump_forward(w, wc_code(w, WCV_LABEL_FORW)) == nullptr;
     }},
    {"jumpBackwardToAnEndLabel", "create_jump_backward", [](pWyraCompiler w) {
         return create_jump_backward(w, wc_code(w, WCV_LABEL_BACK)) == nullptr;
     }},
    {"breakDestinationOfTheWrongKind", "push_break_destination_label", [](pWyraCompiler w) {
         return push_break_destination_label(w, wc_code(w, WCV_LABEL_FORW)) == nullptr;
     }},
    {"continueDestinationThatIsNoLabel", "push_continue_destination_label", [](pWyraCompiler w) {
         return push_continue_destination_label(w, wc_code(w, WCV_POP1)) == nullptr;
     }},
};

// A walker of its own over a parsed program, without the pipeline.
struct OwnWalker {
    OwnWalker()
    {
        run.manager->baumpruefung = nullptr;
        q = run.record("header() {}\nmain() { return; }\n", "tool.wyr", QUELLE_PROGRAMM);
        if (!q || q->compile(q, nullptr, nullptr, nullptr, &run.host) != 0)
            return;
        nodes = antlr3CommonTreeNodeStreamNewTree(q->parseBaum, 10);
        w = WyraCompilerNewKk(nodes, q->meldungen, run.manager, q, nullptr, nullptr, &run.host,
                              q->lexer->pLexer->input->strFactory, nullptr);
    }
    ~OwnWalker()
    {
        if (w)
            w->free(w);
        if (nodes)
            nodes->free(nodes);
    }
    CheckRun run{QUELLE_PROGRAMM};
    Quelldatei *q = nullptr;
    pANTLR3_COMMON_TREE_NODE_STREAM nodes = nullptr;
    pWyraCompiler w = nullptr;
};

class ToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolTest, RefusalIsReportedAndEndsTheCheck)
{
    OwnWalker o;
    ASSERT_NE(o.w, nullptr);
    EXPECT_TRUE(GetParam().misuse(o.w));
    EXPECT_EQ(o.run.status, 138);
    const std::string buffer = o.run.errorBuffer;
    EXPECT_EQ(buffer.substr(0, 5), "(138)");
    EXPECT_NE(buffer.find(GetParam().operation), std::string::npos) << buffer;
    Rumpf *r = o.w->defaultKlasse->defaultRumpf;
    EXPECT_EQ(r->breakStapel->size(r->breakStapel) + r->continueStapel->size(r->continueStapel),
              0u);
    // The walk runs out: nothing of the program is walked and nothing more reported.
    EXPECT_TRUE(o.w->zuTief);
    o.w->wc_program(o.w);
    EXPECT_EQ(o.run.lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lowering, ToolTest, ::testing::ValuesIn(toolCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

namespace {

// Shapes the parser never builds: each is reported once, the construct around it still
// lowers what it matched, and every push is taken back.
struct TreeCase {
    const char *name;
    const char *block;
    std::string code;
    std::vector<int> messages;
};

#define X "(WLV_FELD (WLV_FELDTEIL x))"
const TreeCase treeCases[] = {
    {"switchWithOnlyADefault",
     "(WLV_BLOCK (WLS_SWITCH " X " (WLS_DEFAULT WLV_BLOCK)))", "", {22}},
    {"inWithOneMember", "(WLV_BLOCK (WLS_IF (WLS_IN " X " 1) WLV_BLOCK WLV_BLOCK))",
     "ifnot->L1 forw->L2 back:L1 back:L2", {22}},
    // A copying rule keeps what it built; the statement around it still drops the value.
    {"fracWithOneArgument", "(WLV_BLOCK (WLS_FRAC " X "))", "(WLS_FRAC x) WCV_POP1", {8}},
    // The recovery from the condition ends at the field's own end, so the block is lost too;
    // the loop still places its labels and takes its destinations back.
    {"loopWhoseConditionIsAField", "(WLV_BLOCK (WLS_WHILE " X " (WLV_BLOCK WLS_BREAK)))",
     "forw:L1 ifnot->L2 back->L1 back:L2", {8}},
    {"noStatement", "(WLV_BLOCK " X ")", "", {9}},
    {"assignmentToALiteral", "(WLV_BLOCK (WL_ZUWEISUNG 1 2))", "(WL_ZUWEISUNG 1)", {8}},
    {"forStepThatIsAName", "(WLV_BLOCK (WLV_FOR_MIT_INC i 1 3 n (WLV_BLOCK WLS_CONTINUE)))", "",
     {9}},
    // A mismatch at a node's end is found after the rule built its output: the switch stays.
    {"caseAfterDefault",
     "(WLV_BLOCK (WLS_WHILE (WL_GLEICH " X " 1) (WLV_BLOCK (WLS_SWITCH " X " (WLS_CASE 1 "
     "WLV_BLOCK) (WLS_DEFAULT WLV_BLOCK) (WLS_CASE 2 WLV_BLOCK)))))",
     "forw:L1 (WL_GLEICH x 1) ifnot->L4 (WCV_LINE WLS_SWITCH) x (WCV_LINE WLS_CASE) "
     "(WL_GLEICH WCV_DUP1 1) ifnot->L2 WCV_POP1 forw->L3 back:L2 (WCV_LINE WLS_DEFAULT) WCV_POP1 "
     "back:L3 back->L1 back:L4",
     {9}},
};
#undef X

class TreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeTest, ReportedOnceAndBalanced)
{
    const TreeCase &c = GetParam();
    const LoweredBody r = lowerTree(c.block);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.messages, c.messages) << testing::PrintToString(r.lines);
    EXPECT_GE(r.errors, 1u);
    expectLabelInvariants(r);
}

INSTANTIATE_TEST_SUITE_P(Lowering, TreeTest, ::testing::ValuesIn(treeCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

namespace {

TEST(WalkerOperations, ResetClearsTheRecogniserForAnotherWalk)
{
    OwnWalker o;
    ASSERT_NE(o.w, nullptr);
    // The program is no statement block: the walk fails and counts an error.
    o.w->wc_block(o.w);
    pANTLR3_RECOGNIZER_SHARED_STATE state = o.w->pTreeParser->rec->state;
    EXPECT_GE(state->errorCount, 1u);
    o.w->reset(o.w);
    EXPECT_EQ(state->errorCount, 0u);
    EXPECT_EQ(state->error, ANTLR3_FALSE);
    EXPECT_EQ(state->backtracking, 0);
    // Rewound, the same node stream walks as a program again.
    o.nodes->tnstream->istream->rewindLast(o.nodes->tnstream->istream);
    o.nodes->reset(o.nodes);
    EXPECT_EQ(treeText(o.w->wc_program(o.w).tree).substr(0, 22), "(WLV_RUMPF_DEFINITION ");
    EXPECT_EQ(state->errorCount, 0u);
}

} // namespace
