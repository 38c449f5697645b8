// walker_test.cpp: the tree walker's start rules and program structure: what each kind of
// source is copied to, what it refuses, classes and class groups, and its construction.
#include "wyra/walker_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/parser/wyraparser.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A body's block ends with the line marker of its closing brace, which no longer follows it.
const std::string kBody =
    " WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR WLS_UNION return (WCV_LINE })))";
// The source of this body is empty, yet its block holds WLS_RETURN; a return that is written in
// the source shows up as return, as in kBody.
const std::string kHeader = "(WLV_RUMPF_DEFINITION header WLV_RUMPF_PARAMETER_LISTE "
                            "(WLV_BLOCK WLS_VAR WLS_UNION WLS_RETURN (WCV_LINE })))";
// kBody closes three parentheses, the last being that of the definition opened here, so text put
// in front of it must leave exactly that one open.
const std::string kMain = "(WLV_RUMPF_DEFINITION main" + kBody;

// Through the whole pipeline: the walker's output tree and the messages of the check.
struct OutputCase {
    const char *name;
    int32_t art;
    const char *text;
    std::string output;
    // The message numbers in order; left out, the check must give no message.
    std::vector<int> messages = {};
};

// A class keeps its child positions: a missing [..] or ('..') leaves WLV_NULL, so class L ('l')
// gives WLV_NULL 'l' while class K [3] ('kn') gives 3 'kn'. An include is wrapped in WLV_BLOCK
// even when empty; programs and scripts stay bare lists. A class group keeps its ( and { as nodes,
// and an inner group hangs under the { of the outer one. Message 201 shows that a check can report
// something and still return 0.
const OutputCase outputCases[] = {
    {"programTwoBodies", QUELLE_PROGRAMM, "header() {}\nmain() { return; }\n",
     kHeader + " " + kMain},
    {"programDeclarationsAndDirectives", QUELLE_PROGRAMM,
     "header() {}\nconst a = 1;\ndef T = (x (X, 2));\n#noalign()\nmain() { return; }\n"
     "atexit f();\n",
     kHeader
         + " (WLS_CONST a 1) (def T (WLV_STRUKTURLISTE (WLV_TYPDEKL x (WLV_FELDBES "
           "(WLV_FELDKKCC_FIX X 2))))) #noalign "
         + kMain + " (atexit f)",
     {201}},
    {"scriptClass", QUELLE_SKRIPT, "class K { }\n", "(class K WLV_NULL WLV_NULL WLV_BLOCK)"},
    {"scriptDdnameFirst", QUELLE_SKRIPT, "ddname a = b, c = d;\nvarparam a = b;\n",
     "(ddname (= a b) (= c d)) (varparam (WLV_VARBES a b))"},
    {"includeEmpty", QUELLE_INCLUDE, "", "WLV_BLOCK"},
    {"includeClass", QUELLE_INCLUDE, "class K [3] ('kn') { a() { return; } }\n",
     "(WLV_BLOCK (class K 3 'kn' (WLV_BLOCK (WLV_RUMPF_DEFINITION a" + kBody + ")))"},
    {"includeNestedClassGroups", QUELLE_INCLUDE,
     "classgroup(g, 1, 2) { classgroup(h, 3, n) { class K { } } class L ('l') { } }\n",
     "(WLV_BLOCK (classgroup (( g 1 2) ({ (classgroup (( h 3 n) ({ (class K WLV_NULL WLV_NULL "
     "WLV_BLOCK))) (class L WLV_NULL 'l' WLV_BLOCK))))"},
    {"includeEmptyClassGroup", QUELLE_INCLUDE, "classgroup(g, 1, 2) { }\n",
     "(WLV_BLOCK (classgroup (( g 1 2) {))"},
};

class OutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputTest, WalkerCopiesTheTree)
{
    const OutputCase &c = GetParam();
    WalkerRun w(c.art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    // An include case starts as a program run and gets its kind here. check passes on only a mode,
    // so this has to be set before it makes the record.
    w.run.manager->art = c.art;
    EXPECT_EQ(w.check(c.text), 0);
    EXPECT_EQ(w.run.numbers(), c.messages);
    EXPECT_EQ(w.output(), c.output);
    ASSERT_NE(w.walker(), nullptr);
    // Holds for the case with message 201 too: that message is not counted as a recognition error
    // of the walker.
    EXPECT_EQ(w.walker()->pTreeParser->rec->state->errorCount, 0u);
    // A copy: no output node is a node of the parser's tree.
    ASSERT_NE(w.run.last->syntaxBaum, w.run.last->parseBaum);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Walker, OutputTest, ::testing::ValuesIn(outputCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The walker on trees the parser never builds: what each start rule refuses.
struct RefuseCase {
    const char *name;
    int32_t parseArt;
    const char *text;
    int32_t walkArt;
    bool firstBehindSecond;
    uint32_t errors;
};

// The same tree goes through different start rules: a class is accepted in an include and a script
// but refused in a program, and varparam is accepted only in a script. ddnameFirst and ddnameLater
// share one text; the swap alone puts ddname behind the function and brings the error. parseArt is
// chosen so that the text parses without messages, whatever walkArt is.
const RefuseCase refuseCases[] = {
    {"classInProgram", QUELLE_INCLUDE, "f() { return; }\nclass K { }\n", QUELLE_PROGRAMM, false,
     1},
    {"classInInclude", QUELLE_INCLUDE, "f() { return; }\nclass K { }\n", QUELLE_INCLUDE, false,
     0},
    {"classInScript", QUELLE_INCLUDE, "f() { return; }\nclass K { }\n", QUELLE_SKRIPT, false, 0},
    {"emptyProgram", QUELLE_INCLUDE, "", QUELLE_PROGRAMM, false, 1},
    {"ddnameFirst", QUELLE_SKRIPT, "ddname a = b;\nf() { return; }\n", QUELLE_SKRIPT, false, 0},
    {"ddnameLater", QUELLE_SKRIPT, "ddname a = b;\nf() { return; }\n", QUELLE_SKRIPT, true, 1},
    {"varparamInScript", QUELLE_SKRIPT, "varparam a = b;\n", QUELLE_SKRIPT, false, 0},
    {"varparamInInclude", QUELLE_SKRIPT, "varparam a = b;\n", QUELLE_INCLUDE, false, 1},
    {"varparamInProgram", QUELLE_SKRIPT, "f() { return; }\nvarparam a = b;\n", QUELLE_PROGRAMM,
     false, 1},
};

class RefuseTest : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(RefuseTest, StartRuleAcceptsOnlyItsElements)
{
    const RefuseCase &c = GetParam();
    const WalkResult r = walkTree(c.text, c.parseArt, c.walkArt, c.firstBehindSecond);
    // A failed parse also comes back with 0 errors and no messages, so without this line the cases
    // that expect 0 would pass without a walk.
    ASSERT_NE(r.output, "<parse failed>");
    EXPECT_EQ(r.errors, c.errors) << r.output;
    // Each recognition error has to come out as exactly one message.
    EXPECT_EQ(r.messages.size(), c.errors) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Walker, RefuseTest, ::testing::ValuesIn(refuseCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Walker, ErrorNodesOfTheParserArePassedOver)
{
    // The parser reports the second include before the header and leaves an error node
    // between the two includes; the walker passes over it.
    WalkerRun w;
    EXPECT_EQ(w.check("include 'a';\ninclude 'b';\nheader() {}\nmain() { return; }\n"), 0);
    EXPECT_EQ(w.run.numbers(), (std::vector<int>{69, 128}));
    // header and main are not in the tree at all, which is why the walker's output below ends with
    // the second include.
    EXPECT_EQ(treeText(w.run.last->parseBaum), "(include 'a') <error> (include 'b')");
    EXPECT_EQ(w.walker()->pTreeParser->rec->state->errorCount, 0u);
    EXPECT_EQ(w.output(), "(include 'a') (include 'b')");
    EXPECT_EQ(w.run.host.requestedIncludes, (std::vector<std::string>{"a", "b"}));
}

TEST(Walker, TwoClassesGiveTwoRecordsAndTheDefaultClassAfterEach)
{
    WalkerRun w(QUELLE_SKRIPT);
    ASSERT_EQ(w.check("class A { f() { return; } }\nclass B ('b') { }\ng() { return; }\n"), 0);
    pWyraCompiler c = w.walker();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->eigeneKlassen, 1);
    EXPECT_EQ(c->aktuelleKlasseZeiger, &c->aktuelleKlasse);
    EXPECT_EQ(c->aktuelleKlasse, c->defaultKlasse);
    EXPECT_EQ(c->klassen->size(c->klassen), 3u);
    // The default class sits under key 0, while the classes of the source use the address of their
    // class token as key.
    EXPECT_EQ(c->klassen->getI(c->klassen, 0), c->defaultKlasse);

    // The records are keyed by their class tokens and hold the walker's copies.
    std::vector<std::string> trees;
    // The bucket order depends on token addresses and can change from run to run, so the trees are
    // collected and sorted before they are compared.
    for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
            auto *k = static_cast<WyragKlasse *>(e->data);
            if (k == c->defaultKlasse) {
                EXPECT_EQ(k->baum, nullptr);
                continue;
            }
            ASSERT_NE(k->baum, nullptr);
            EXPECT_EQ(e->keybase.key.iKey,
                      static_cast<ANTLR3_INTKEY>(reinterpret_cast<uintptr_t>(
                          k->baum->getToken(k->baum))));
            trees.push_back(treeText(k->baum));
        }
    ASSERT_EQ(trees.size(), 2u);
    std::sort(trees.begin(), trees.end());
    EXPECT_EQ(trees[0], "(class A WLV_NULL WLV_NULL (WLV_BLOCK (WLV_RUMPF_DEFINITION f" + kBody
                            + "))");
    EXPECT_EQ(trees[1], "(class B WLV_NULL 'b' WLV_BLOCK)");
}

TEST(Walker, AStoppedCheckWalksWithTheSilentDisplay)
{
    WalkerRun w(QUELLE_SKRIPT);
    w.run.host.reportResult = 9;   // the host stops the check at its first message
    EXPECT_EQ(w.check("class K { }\n/* open"), 9);   // a lexer error: the parse goes on
    // Exactly one report: after the host's 9 nothing more reaches it, though the walker is still
    // made, with the silent display.
    ASSERT_EQ(w.run.host.reports.size(), 1u);
    ASSERT_NE(w.walker(), nullptr);
    EXPECT_EQ(w.walker()->pTreeParser->rec->displayRecognitionError, wp_display_silent);
}

TEST(Walker, KnowsItsGrammar)
{
    WalkerRun w;
    ASSERT_EQ(w.check("header() {}\nmain() { return; }\n"), 0);
    const std::string name =
        reinterpret_cast<const char *>(w.walker()->getGrammarFileName());
    // The name may carry a folder. Without a slash rfind gives npos, and npos + 1 is 0, so the
    // whole name is kept.
    EXPECT_EQ(name.substr(name.rfind('/') + 1), "WyraCompiler.g");
    // Ties one token number to its name, so a shift in the numbering of the grammar's tokens shows
    // here.
    EXPECT_STREQ(reinterpret_cast<const char *>(w.walker()->pTreeParser->rec->state->tokenNames[183]),
                 "WLS_ZWISCHEN");
}

TEST(Walker, AnIncludeWalkerSharesTheClassData)
{
    WalkerRun w(QUELLE_SKRIPT);
    w.provide("k.inc", "class K { }\n");
    // lines()[0] is evaluated only when the assertion fails, so an empty list is not indexed after
    // a good check.
    ASSERT_EQ(w.check("include 'k.inc';\nclass A { }\n"), 0) << w.run.lines()[0];
    pWyraCompiler haupt = w.walker();
    const std::vector<Quelldatei *> inc = w.includes();
    ASSERT_EQ(inc.size(), 1u);
    auto *c = static_cast<pWyraCompiler>(inc[0]->compiler);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->eigeneKlassen, 0);
    EXPECT_EQ(c->klassen, haupt->klassen);
    EXPECT_EQ(c->defaultKlasse, haupt->defaultKlasse);
    // The include's walker points at the main walker's field, not at its own, so both see the same
    // class in use.
    EXPECT_EQ(c->aktuelleKlasseZeiger, &haupt->aktuelleKlasse);
    EXPECT_EQ(c->stringFactory, haupt->stringFactory);
    EXPECT_EQ(haupt->klassen->size(haupt->klassen), 3u);   // default, K from the include, A
}

TEST(Walker, AClassIncludedInsideAClassLeavesThatClassInUse)
{
    WalkerRun w(QUELLE_SKRIPT);
    w.provide("b.inc", "class B { }\n");
    w.provide("c.inc", "f() { return; }\n");
    std::vector<WyragKlasse *> inUse;
    // Called while the check is running, at each include request, so it catches the class in use
    // at that moment. It can ask w.walker() because check stores the record before it compiles.
    w.run.host.onRequest = [&](const char *) {
        pWyraCompiler c = w.walker();
        inUse.push_back(c ? *c->aktuelleKlasseZeiger : nullptr);
    };
    ASSERT_EQ(w.check("class A { include 'b.inc'; include 'c.inc'; }\n"), 0)
        << w.run.lines()[0];
    ASSERT_EQ(inUse.size(), 2u);
    pWyraCompiler c = w.walker();
    // Without this, two null entries would pass both comparisons below.
    ASSERT_NE(inUse[0], nullptr);
    EXPECT_NE(inUse[0], c->defaultKlasse);   // A
    EXPECT_EQ(inUse[1], inUse[0]);           // still A after B ended
    EXPECT_EQ(c->aktuelleKlasse, c->defaultKlasse);
}

} // namespace
