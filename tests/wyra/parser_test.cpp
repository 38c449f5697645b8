// parser_test.cpp: the Wyra parser's start rules and their trees, the main check, the include
// action, the block position of a missing "}" and the nesting guard.
#include "wyra/pipeline_support.h"

#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = "(WLV_RUMPF_DEFINITION header WLV_RUMPF_PARAMETER_LISTE "
                            "(WLV_BLOCK WLS_VAR WLS_UNION WLS_RETURN) })";
const std::string kMain =
    "(WLV_RUMPF_DEFINITION main WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION return) })";

struct StartCase {
    const char *name;
    int32_t art;
    const char *text;
    std::string tree;
    std::vector<int> messages;
    int32_t result = 0;
};

const StartCase startCases[] = {
    {"programMinimal", QUELLE_PROGRAMM, "header() {}\nmain() { return; }\n", kHeader + " " + kMain,
     {}},
    {"programIncludeFirst", QUELLE_PROGRAMM, "include 'a';\nheader() {}\nmain() { return; }\n",
     "(include 'a') " + kHeader + " " + kMain, {}},
    // early exit after the header; no main check is made. The walker finds no element in a
    // program that is one error node and counts that silently.
    {"programHeaderOnly", QUELLE_PROGRAMM, "header() {}\n", "<error>", {68}, -1},
    {"programSecondIncludeBeforeHeader", QUELLE_PROGRAMM,
     "include 'a';\ninclude 'b';\nheader() {}\nmain() { return; }\n",
     "(include 'a') <error> (include 'b')", {69, 128}},
    {"programWithoutMain", QUELLE_PROGRAMM, "header() {}\ninit() { return; }\n",
     kHeader + " (WLV_RUMPF_DEFINITION init WLV_RUMPF_PARAMETER_LISTE "
               "(WLV_BLOCK WLS_VAR WLS_UNION return) })",
     {68}},
    {"programItemsInSourceOrder", QUELLE_PROGRAMM,
     "header() {}\nmain() { return; }\nprepare() { return; }\nx() { return; }\n",
     kHeader + " " + kMain
         + " (WLV_RUMPF_DEFINITION prepare WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION "
           "return) }) (WLV_RUMPF_DEFINITION x WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR "
           "WLS_UNION return) })",
     {}},
    // the end-of-file match of the program fails at class; the items stay
    {"programClassRejected", QUELLE_PROGRAMM, "header() {}\nmain() { return; }\nclass K { }\n",
     kHeader + " " + kMain, {128}},
    {"scriptEndOnly", QUELLE_SKRIPT, "", "<EOF>", {}},
    {"scriptClassAccepted", QUELLE_SKRIPT, "class K { }\n", "(class K WLV_NULL WLV_NULL WLV_BLOCK) <EOF>",
     {}},
    {"scriptDdnameAndVarparam", QUELLE_SKRIPT, "ddname a = b;\nvarparam a = b, c = d;\n",
     "(ddname (= a b)) (varparam (WLV_VARBES a b) (WLV_VARBES c d)) <EOF>", {}},
    {"scriptSecondDdname", QUELLE_SKRIPT, "ddname a = b;\nx() { return; }\nddname c = d;\n",
     "<error>", {169}},
    // one stray token directly before the end is dropped and the tree stays
    {"scriptStrayTokenBeforeEnd", QUELLE_SKRIPT, "ddname a = b;\nddname\n",
     "(ddname (= a b)) <EOF>", {15}},
    {"scriptMainRejected", QUELLE_SKRIPT, "main() { return; }\n", "<error>", {128}},
    {"includeEmpty", QUELLE_INCLUDE, "", "nil", {}},
    {"includeClassAndPrepare", QUELLE_INCLUDE,
     "class K [3] ('kn') { a() { return; } init() { return; } b() { return; } }\n"
     "prepare() { return; }\n",
     "(class K 3 'kn' (WLV_BLOCK (WLV_RUMPF_DEFINITION a WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK "
     "WLS_VAR WLS_UNION return) }) (WLV_RUMPF_DEFINITION b WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK "
     "WLS_VAR WLS_UNION return) }) (WLV_RUMPF_DEFINITION init WLV_RUMPF_PARAMETER_LISTE "
     "(WLV_BLOCK WLS_VAR WLS_UNION return) }))) (WLV_RUMPF_DEFINITION prepare "
     "WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION return) })",
     {}},
    {"includeMainRejected", QUELLE_INCLUDE, "main() { return; }\n", "<error>", {128}},
};

class StartRuleTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartRuleTest, TreeAndMessages)
{
    const StartCase &c = GetParam();
    CheckRun run(c.art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    EXPECT_EQ(run.check(c.text, "t.wyr", c.art), c.result);
    EXPECT_EQ(run.tree(), c.tree);
    EXPECT_EQ(run.numbers(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Parser, StartRuleTest, ::testing::ValuesIn(startCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Parser, MissingMainIsReportedOnceAtTheEnd)
{
    CheckRun run;
    run.check("header() {}\ninit() { return; }\ninit() { return; }\n");
    ASSERT_EQ(run.lines().size(), 1u);
    EXPECT_EQ(run.lines()[0], "4:1 68 (68)Syntax-Fehler: Der Rumpf main ist nicht definiert.");
    EXPECT_EQ(run.host.reports[0].kind, 'd');
    EXPECT_EQ(run.host.reports[0].fileName, "test.wyr");
}

TEST(Parser, MissingBraceNamesTheBlockLineAndEndsTheParse)
{
    CheckRun run;
    // the "}" of main is missing; init can follow a body, so the runtime assumes the "}" and
    // the display marks the rule failed: every open rule returns, nothing more is reported
    run.check("header() {}\nmain() {\n return;\ninit() { return; }\nclass K {}\n");
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "4:1 11 (11)Fehlendes Symbol (87)geschweifte Klammer zu "
                               "((208)Block begonnen in Zeile 2)"});
    EXPECT_EQ(run.tree(), "nil");
    ASSERT_NE(run.last->parser, nullptr);
    EXPECT_EQ(run.last->parser->pParser->rec->state->failed, ANTLR3_TRUE);
    EXPECT_EQ(run.last->parser->blockZeile, 2);
    EXPECT_EQ(run.last->parser->blockSpalte, 4);
}

TEST(Parser, MissingBraceOfABodyNamesItsParenthesisLine)
{
    CheckRun run;
    run.check("header() {}\nmain() { return; }\n\nfoo\n  (\n) {\n return;\nmain() { return; }\n");
    EXPECT_EQ(run.numbers(), std::vector<int>{11});
    ASSERT_EQ(run.host.reports.size(), 1u);
    EXPECT_NE(run.host.reports[0].text.find("Zeile 5)"), std::string::npos)
        << run.host.reports[0].text;
}

TEST(Parser, MissingBraceAtTheEndKeepsTheTreeAndHint)
{
    CheckRun run;
    run.check("header() {}\nmain() {\n return;\n");
    EXPECT_EQ(run.lines(), std::vector<std::string>{
                               "4:1 128 (128)Syntax-Fehler, erwartetes / tatsächliches Symbol: "
                               "(87)geschweifte Klammer zu / <EOF> ((208)Block begonnen in Zeile 2)"});
    EXPECT_EQ(run.tree(), kHeader + " <error>");
}

TEST(Parser, BlockPositionIsRestoredAfterACompleteBody)
{
    CheckRun run;
    run.check("header() {}\nmain() { return; }\n");
    ASSERT_NE(run.last->parser, nullptr);
    EXPECT_EQ(run.last->parser->blockZeile, 0);
    EXPECT_EQ(run.last->parser->blockSpalte, 0);
}

std::vector<std::string> includeTokens(const Quelldatei *q)
{
    std::vector<std::string> out;
    pANTLR3_VECTOR v = q->parser->includeTokens;
    for (ANTLR3_UINT32 i = 0; i < v->count; ++i) {
        auto *t = static_cast<pANTLR3_COMMON_TOKEN>(v->get(v, i));
        pANTLR3_STRING s = t->getText(t);
        out.push_back(std::string(reinterpret_cast<const char *>(s->chars), s->len) + "@"
                      + std::to_string(t->getLine(t)) + ":"
                      + std::to_string(t->getCharPositionInLine(t)));
    }
    return out;
}

TEST(Parser, RecursiveIncludeIsRejectedAndOthersAreKept)
{
    CheckRun run;
    run.check("include 'library';\nheader() {}\nmain() { return; }\n  include \"lib\";\n"
              "include 'li';\n",
              "lib");
    EXPECT_EQ(run.lines(), std::vector<std::string>{"4:11 159 (159)Rekursives Include:"});
    EXPECT_EQ(includeTokens(run.last),
              (std::vector<std::string>{"'library'@1:8", "'li'@5:8"}));
    // the include tree stays in the program's tree
    EXPECT_NE(run.tree().find("(include \"lib\")"), std::string::npos) << run.tree();
}

TEST(Parser, WithoutANameNoIncludeIsRecursive)
{
    CheckRun run;
    run.check("include '';\nheader() {}\nmain() { return; }\n", "");
    EXPECT_TRUE(run.lines().empty());
    EXPECT_EQ(includeTokens(run.last), std::vector<std::string>{"''@1:8"});
}

TEST(Parser, IncludeFileSharesTheMainFlagOfItsIncluder)
{
    CheckRun run;
    Quelldatei *haupt = run.record("header() {}\nmain() { return; }\n");
    ASSERT_NE(haupt, nullptr);
    ASSERT_EQ(haupt->compile(haupt, nullptr, nullptr, nullptr, nullptr), 0);
    Quelldatei *inc = run.record("prepare() { return; }\n", "a.inc", QUELLE_INCLUDE, haupt);
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc->includerParser, haupt->parser);
    ASSERT_EQ(inc->compile(inc, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(inc->parser->mainGesehenZeiger, haupt->parser->mainGesehenZeiger);
    EXPECT_EQ(*inc->parser->mainGesehenZeiger, 1);
}

// A program whose header assigns 1 inside depth pairs of parentheses.
std::string nestedAssignment(size_t depth)
{
    std::string text = "header() { a = ";
    text.append(depth, '(');
    text += "1";
    text.append(depth, ')');
    text += "; }\nmain() { return; }\n";
    return text;
}

TEST(Parser, DeepParenthesesAreRejectedWithoutExhaustingTheStack)
{
    CheckRun run;
    EXPECT_EQ(run.check(nestedAssignment(100000)), 0);
    ASSERT_EQ(run.numbers(), std::vector<int>{209});
    // the whole line from the checker's table, in the table's language
    EXPECT_EQ(run.host.reports[0].text, "209 (209)Zu tief verschachtelt: (");
    EXPECT_EQ(run.host.reports[0].line, 1);
    EXPECT_EQ(run.tree(), "nil");
    EXPECT_TRUE(run.last->parser->zuTief);
}

TEST(Parser, DeepClassGroupsAreRejectedToo)
{
    // the guard counts rule calls, whatever construct nests
    CheckRun run(QUELLE_SKRIPT);
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "classgroup(g, 1, 2) {\n";
    for (int i = 0; i < 20000; ++i)
        text += "}\n";
    run.check(text, "t.wsi", QUELLE_SKRIPT);
    EXPECT_EQ(run.numbers(), std::vector<int>{209});
    EXPECT_EQ(run.tree(), "nil");
}

TEST(Parser, OrdinaryNestingParses)
{
    // 50 levels of parentheses and 100 nested blocks stay well below the guard's limit
    CheckRun run;
    EXPECT_EQ(run.check(nestedAssignment(50)), 0);
    EXPECT_TRUE(run.lines().empty());
    EXPECT_NE(run.tree().find("(= (WLV_FELD (WLV_FELDTEIL a)) 1)"), std::string::npos);

    std::string text = "header() {}\nmain() {\n";
    for (int i = 0; i < 100; ++i)
        text += "if (x == 1) {\n";
    text += "y = 2;\n";
    for (int i = 0; i < 100; ++i)
        text += "}\n";
    text += "return;\n}\n";
    CheckRun blocks;
    EXPECT_EQ(blocks.check(text), 0);
    EXPECT_TRUE(blocks.lines().empty());
    EXPECT_NE(blocks.tree().find("(WLV_BLOCK (= (WLV_FELD (WLV_FELDTEIL y)) 2))"), std::string::npos);
}

TEST(Parser, DeepCommentsAreRejectedWithoutExhaustingTheStack)
{
    CheckRun run;
    std::string text = "header() {}\n/*";
    for (int i = 0; i < 100000; ++i)
        text += " /*";
    for (int i = 0; i < 100000; ++i)
        text += " */";
    text += " */\nmain() { return; }\n";
    EXPECT_EQ(run.check(text), 0);
    // once for the whole comment (was once per thousand levels); the program around it parses
    ASSERT_EQ(run.numbers(), std::vector<int>{209});
    EXPECT_EQ(run.host.reports[0].text, "209 (209)Zu tief verschachtelt: /*");
    EXPECT_EQ(run.host.reports[0].line, 2);
    EXPECT_NE(run.tree().find("main"), std::string::npos);
}

// A ")" missing before ";": the match of ")" may end its rule, so whether ";" shows a missing
// token is decided by what may follow each enclosing call (the follow sets on the rule-call
// stack, which the runtime's recovery reads). Without them the ";" is a syntax error.
TEST(Parser, MissingTokenIsFoundThroughTheEnclosingCalls)
{
    CheckRun run;
    EXPECT_EQ(run.check("header() { a = (1 + 2; }\nmain() { return; }\n"), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{"1:22 11 (11)Fehlendes Symbol (83)runde Klammer zu"});
    EXPECT_NE(run.tree().find("(= (WLV_FELD (WLV_FELDTEIL a)) (+ 1 2))"), std::string::npos);
}

struct StapelCase {
    const char *name;
    std::string text;
};

const StapelCase stapelCases[] = {
    {"valid", nestedAssignment(50)},
    {"missingToken", "header() { a = (1 + 2; }\nmain() { return; }\n"},
    {"unfinishedBlock", "header() {}\nmain() {\n if (x == 1) {\n y = f(1, g(2));\n"},
    // the guard ends the parse 1000 calls deep; the calls above still return through the stack
    {"tooDeep", nestedAssignment(5000)},
    {"speculating", "header() {}\nmain() {\n a = f(b) + c[1];\n s = 'x' /& t /& 'y';\n"
                    " f(g(h(1)));\n return;\n}\n"},
};

class RuleCallStackTest : public ::testing::TestWithParam<StapelCase> {};

// Every rule call pushes its frame and pops it on return, also through recovery, failed
// speculation and a parse that was ended: the stack is empty again when the parse is over,
// in its own frames and as the runtime reads it.
TEST_P(RuleCallStackTest, IsEmptyAfterTheParse)
{
    CheckRun run;
    run.check(GetParam().text);
    ASSERT_NE(run.last, nullptr);
    const pWyraParser parser = run.last->parser;
    ASSERT_NE(parser->folgeStapel, nullptr);
    EXPECT_EQ(parser->folgeStapel->anzahl, 0u);
    pANTLR3_STACK laufzeit = parser->pParser->rec->state->following;
    EXPECT_EQ(laufzeit->size(laufzeit), 0u);
    EXPECT_EQ(laufzeit->peek(laufzeit), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Parser, RuleCallStackTest, ::testing::ValuesIn(stapelCases),
                         [](const ::testing::TestParamInfo<StapelCase> &i) { return std::string(i.param.name); });

} // namespace
