// pipeline_teile_test.cpp: a check that keeps no trees walks each top-level element as soon as
// it is parsed and gives its nodes back. It reports the same lines, with the same result, as a
// check that keeps its trees and walks after the parse; its node blocks do not grow with the
// number of elements; classes, groups and includes are walked in place and their records keep
// what the host reads afterwards.
#include "wyra/pipeline_support.h"
#include "wyra/walker_support.h"

#include "../../bench/wyra/wyra_generator.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/rumpf.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/parser/wyraparser.h"
#include "wyraspeicher.h"
#include "wyratokenstrom.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Ergebnis {
    int32_t result = 0;
    std::vector<std::string> lines;
};

Ergebnis pruefen(int32_t art, const std::string &text, bool behalten)
{
    CheckRun run(art);
    run.manager->baeumeBehalten = behalten ? 1 : 0;
    Ergebnis e;
    e.result = run.check(text, "teile.wyr", art);
    e.lines = run.lines();
    if (!behalten) {
        // the element trees went back: both roots stand, empty
        EXPECT_NE(run.last->parseBaum, nullptr);
        EXPECT_NE(run.last->syntaxBaum, nullptr);
        EXPECT_EQ(run.last->syntaxBaum->getChildCount(run.last->syntaxBaum), 0u);
    }
    return e;
}

// x = a + a + ... makes a tree as deep as the chain is long.
std::string kette(int glieder)
{
    std::string s = "header() {}\nf() { var x; x = a";
    for (int i = 0; i < glieder; ++i)
        s += " + a";
    return s + "; return; }\nmain() { return; }\n";
}

// A constant and a body at the start, read again by the walk hundreds of elements later,
// after the token stream has reused the memory of their tokens: the tables must have kept
// tokens of their own.
std::string spaeterGelesen()
{
    std::string s = "header() {}\nconst c = 5, d = 'x', big = 99999999999999999999999;\n"
                    "f0(a (N, 5), *b) { var v; v = a; return v; }\n";
    for (int i = 0; i < 400; ++i)
        s += "g" + std::to_string(i) + "(x (N, 10, 2)) { var y (N, 5); y = x + c; return y; }\n";
    return s + "f0() { return; }\nmain() { var e[c], h[big]; e = c + d; return e; }\n";
}

// A syntax error, an unknown name and a break outside a loop put before the return of the body
// in the middle of a generated source: in a large body, between thousands of statements.
std::string mitFehlern(std::string s)
{
    const std::string ende = "    return;\n";
    std::vector<size_t> stellen;
    for (size_t p = s.find(ende); p != std::string::npos; p = s.find(ende, p + ende.size()))
        stellen.push_back(p);
    if (!stellen.empty())
        s.insert(stellen[stellen.size() / 2], "    a = ;\n    a = zz + 1;\n    break;\n");
    return s;
}

// A body of `anzahl` statements "a = a + 1;" with `kopf` before them (name, parameters, "{",
// declarations), each text of `einschuebe` put before the statement of its number, and
// `schluss` after them (the return and "}").
std::string langerRumpf(const std::string &kopf, int anzahl,
                        const std::vector<std::pair<int, std::string>> &einschuebe,
                        const std::string &schluss = "  return;\n}\n")
{
    std::string s = kopf;
    for (int i = 0; i <= anzahl; ++i) {
        for (const auto &[bei, text] : einschuebe)
            if (bei == i)
                s += text;
        if (i < anzahl)
            s += "  a = a + 1;\n";
    }
    return s + schluss;
}

std::string tieferAusdruck(int glieder)
{
    std::string s = "  a = a";
    for (int i = 0; i < glieder; ++i)
        s += " + a";
    return s + ";\n";
}

struct TeilFall {
    const char *name;
    int32_t art;
    std::string text;
};

const TeilFall teilFaelle[] = {
    // the walker's line of the first body comes after the syntax message of a later one
    {"walkerLineBeforeALaterSyntaxError", QUELLE_PROGRAMM,
     "header() {}\nf() { return; }\nf() { return; }\ng() { x = ; }\nmain() { return; }\n"},
    {"undefinedNamesAndMissingSemicolon", QUELLE_PROGRAMM,
     "header() { titel = 'T'; }\nconst c = 5;\nf() { var a; a = b + c; return a }\n"
     "main() { var i; for (i = 0; i < c; i = i + 1) { break; } return; }\n"},
    // a missing "}" gives the parse up: nothing of the walk is said
    {"missingBraceGivesUp", QUELLE_PROGRAMM,
     "header() {}\nf() { return; }\nf() { return; }\nmain() { return;\n"},
    {"missingMainAtTheEnd", QUELLE_PROGRAMM, "header() {}\nf() { return; }\nf() { return; }\n"},
    {"breakOutsideALoop", QUELLE_PROGRAMM,
     "header() {}\nf() { break; return; }\nmain() { continue; return; }\n"},
    // a tree deeper than the walker's limit: message 209 after the parse, no walk
    {"treeTooDeep", QUELLE_PROGRAMM, kette(1100)},
    {"scriptWithClassesAndGroups", QUELLE_SKRIPT,
     "ddname a = b;\nclass A { f() { return; } f() { return; } }\n"
     "classgroup (G, 1, 2) { class B [1] ('b') { g() { break; } } }\nh() { return; }\n"},
    {"scriptWithSyntaxErrorAfterAClass", QUELLE_SKRIPT,
     "class A { f() { return; } f() { return; } }\nh() { x = ; }\n"},
    {"tablesReadManyElementsLater", QUELLE_PROGRAMM, spaeterGelesen()},
    {"largeBodiesWithFaults", QUELLE_PROGRAMM, mitFehlern(wyragen::grosseRuempfe(9000, 3000))},
    {"mixedStatementsWithFaults", QUELLE_PROGRAMM, mitFehlern(wyragen::gemischt(2000, 20))},
    {"includeFileWithClass", QUELLE_INCLUDE,
     "const k = 1;\nclass C { f() { return; } }\ng() { return; }\ng() { return; }\n"},
    // Long bodies, walked in pieces while they are parsed: a fault in a later piece, after
    // loops whose destinations span many statements
    {"longBodyFaultInALaterPiece", QUELLE_PROGRAMM,
     "header() {}\n"
     + langerRumpf("f(p (N, 5)) {\n  var a, i, s = (q (N, 2));\n  union b (N, 3) -> s.q;\n", 900,
                   {{10, "  while (a < 3) { for (i, 1, 2) { break; } continue; }\n"},
                    {300, "  s.q = p + b;\n"},
                    {700, "  break;\n"}})
     + "main() { f(1); return; }\n"},
    // the second body of a name is refused: nothing of it is walked, not its faults either
    {"longBodyDefinedTwice", QUELLE_PROGRAMM,
     "header() {}\n" + langerRumpf("f() {\n  var a;\n", 300, {})
         + langerRumpf("f() {\n  var a;\n", 600, {{500, "  continue;\n"}})
         + langerRumpf("g() {\n  var a;\n", 400, {{399, "  break;\n"}})
         + "main() { return; }\n"},
    // too deep in a later piece, or in the return: the pieces walked before say nothing
    {"longBodyTooDeepInAPiece", QUELLE_PROGRAMM,
     "header() {}\n"
         + langerRumpf("f() {\n  var a;\n", 800,
                       {{100, "  break;\n"}, {600, tieferAusdruck(1100)}})
         + "main() { return; }\n"},
    {"longBodyTooDeepInItsReturn", QUELLE_PROGRAMM,
     "header() {}\n"
         + langerRumpf("f() {\n  var a;\n", 600, {{100, "  break;\n"}},
                       "  return a" + tieferAusdruck(1100).substr(7) + "}\n")
         + "main() { return; }\n"},
    // just deep enough, and one level deeper, at the depth the whole body has
    {"longBodyAtTheDepthLimit", QUELLE_PROGRAMM,
     "header() {}\n" + langerRumpf("f() {\n  var a;\n", 600, {{400, tieferAusdruck(995)}})
         + langerRumpf("g() {\n  var a;\n", 600, {{400, tieferAusdruck(996)}})
         + "main() { return; }\n"},
    {"longBodiesWithKeywordHeads", QUELLE_PROGRAMM,
     "header() {}\n" + langerRumpf("init() {\n  var a, t = (u (A, 2));\n", 500, {})
         + langerRumpf("prepare() {\n  var a;\n", 500, {})
         + langerRumpf("main() {\n  var a;\n  union;\n", 500,
                       {{499, "  t.u = 'x';\n  break;\n"}})},
    // syntax errors before the first piece, and after it
    {"longBodySyntaxErrorBeforeTheFirstPiece", QUELLE_PROGRAMM,
     "header() {}\n"
         + langerRumpf("f() {\n  var a;\n", 600, {{10, "  a = ;\n"}, {500, "  break;\n"}})
         + "main() { return; }\n"},
    {"longBodySyntaxErrorInALaterPiece", QUELLE_PROGRAMM,
     "header() {}\n"
         + langerRumpf("f() {\n  var a;\n", 900, {{100, "  break;\n"}, {600, "  a = ;\n"}})
         + "main() { return; }\n"},
    {"longBodyWithoutItsReturn", QUELLE_PROGRAMM,
     "header() {}\n" + langerRumpf("f() {\n  var a;\n", 600, {{100, "  break;\n"}}, "}\n")
         + "main() { return; }\n"},
    // the source ends inside the body: the parse is given up
    {"longBodyWithoutItsEnd", QUELLE_PROGRAMM,
     "header() {}\n" + langerRumpf("f() {\n  var a;\n", 600, {{100, "  break;\n"}}, "")},
    // in a class a body is walked whole
    {"longBodyInAClass", QUELLE_SKRIPT,
     "class A { " + langerRumpf("f() {\n  var a;\n", 600, {{550, "  break;\n"}}) + "}\n"
         + langerRumpf("h() {\n  var a;\n", 600, {{20, "  continue;\n"}})},
    {"longBodyOfAnIncludeFile", QUELLE_INCLUDE,
     "const k = 1;\n"
         + langerRumpf("g() {\n  var a;\n", 700, {{650, "  a = k + zz;\n  break;\n"}})},
    // every kind of statement, with the destination faults that the labels tell
    {"everyKindOfStatement", QUELLE_PROGRAMM,
     "header() {}\nconst k = 2;\n"
     "f(a (N, 5)) { var x, i, y (N, 3); union; break;\n"
     "  if (x == 1) { a = 1; } else { a = -(a + 2); }\n"
     "  while (x < 3) { for (i, 1, 2) { break; } continue; }\n"
     "  for (i, 10, 1, -2) { switch (i) { case 1, 2: { continue; } default: { y = f(x); } } }\n"
     "  switch (x) { case 'a': { } case k: { while (y < 2) { break; } } }\n"
     "  switch (x) { case 1: { continue; } }\n"
     "  deg; cancel; b.c[2] = noround(x / 3); sqrt(2); f(x, 'y'); y = z;\n"
     "  return y; }\nmain() { continue; return; }\n"},
};

class TeilTest : public ::testing::TestWithParam<TeilFall> {};

TEST_P(TeilTest, SameLinesAndResultAsACheckThatKeepsItsTrees)
{
    const TeilFall &f = GetParam();
    const Ergebnis ganz = pruefen(f.art, f.text, true);
    const Ergebnis teile = pruefen(f.art, f.text, false);
    EXPECT_EQ(teile.lines, ganz.lines);
    EXPECT_EQ(teile.result, ganz.result);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, TeilTest, ::testing::ValuesIn(teilFaelle),
                         [](const ::testing::TestParamInfo<TeilFall> &i) {
                             return std::string(i.param.name);
                         });

// Long bodies of random length and head, with faults, stray ends and deep expressions put at
// random places (a fixed sequence): the same lines and result as a check that keeps its trees.
TEST(PipelineTeile, LongBodiesWithFaultsAnywhereReportAsWhole)
{
    const std::string tief = tieferAusdruck(1000);
    const std::vector<std::string> einschuebe = {
        "  break;\n", "  continue;\n", "  a = ;\n", "  a = zz;\n", "  a = a + (1;\n",
        "  while (a < 2) { break; }\n", "  switch (a) { case 1: { break; } }\n", "  b.c = 1;\n",
        "  for (i, 1, 2) { a = a + ", "  }\n", "  return;\n", "  var x;\n", "  f(a, 'x');\n",
        "  a = noround(a / 3);\n", "  deg;\n", tief};
    const std::vector<std::string> koepfe = {
        "main() {\n  var a, i;\n", "f(p) {\n  var a, i;\n",
        "f(p (N, 5), *q) {\n  var a, i, s = (t (A, 2));\n  union u (N, 2) -> s.t;\n",
        "f(p) {\n  var a, i, r = Unbekannt;\n", "f(p) {\n  var a, i, a;\n",
        "prepare() {\n  var a, i (X, 3);\n", "f(p) {\n  union;\n  var a, i;\n",
        "f(p, p) {\n  var a, i;\n", "init() {\n"};
    uint32_t zustand = 4242;
    auto zufall = [&zustand](uint32_t bis) {
        zustand = zustand * 1103515245u + 12345u;
        return ((zustand >> 16) & 0x7fff) % bis;
    };
    for (int runde = 0; runde < 120; ++runde) {
        const int anzahl = 250 + static_cast<int>(zufall(800));
        std::vector<std::pair<int, std::string>> e;
        for (uint32_t k = zufall(9); k > 0; --k)
            e.emplace_back(static_cast<int>(zufall(anzahl + 1)),
                           einschuebe[zufall(static_cast<uint32_t>(einschuebe.size()))]);
        const std::string &kopf = koepfe[zufall(static_cast<uint32_t>(koepfe.size()))];
        std::string text = "header() {}\n" + langerRumpf(kopf, anzahl, e);
        if (zufall(3) == 0)
            text += langerRumpf("f(q) {\n  var a;\n", 300, {});
        if (kopf[0] != 'm')
            text += "main() { return; }\n";
        const int32_t art = zufall(4) == 0 ? QUELLE_INCLUDE : QUELLE_PROGRAMM;
        const Ergebnis ganz = pruefen(art, text, true);
        const Ergebnis teile = pruefen(art, text, false);
        EXPECT_EQ(teile.lines, ganz.lines) << "round " << runde;
        EXPECT_EQ(teile.result, ganz.result) << "round " << runde;
    }
}

// The generators of the benchmarks make programs that pass cleanly, large bodies and mixed
// statements too: what they measure is a check without a message.
TEST(PipelineTeile, GeneratedLargeBodiesAndMixedSourcesPassCleanly)
{
    for (const std::string &text : {wyragen::grosseRuempfe(3000, 3000),
                                    wyragen::grosseRuempfe(3000, 200),
                                    wyragen::gemischt(3000, 20), wyragen::gemischt(3000, 300)}) {
        const Ergebnis e = pruefen(QUELLE_PROGRAMM, text, false);
        EXPECT_EQ(e.result, 0);
        EXPECT_EQ(e.lines, std::vector<std::string>{}) << text.substr(0, 400);
    }
}

TEST(PipelineTeile, TheFixturesHaveLinesToCompare)
{
    // a comparison of two empty lists would show nothing
    for (const TeilFall &f : teilFaelle)
        EXPECT_FALSE(pruefen(f.art, f.text, true).lines.empty()) << f.name;
}

std::string programm(int ruempfe)
{
    std::string s = "header() {}\n";
    for (int i = 0; i < ruempfe; ++i)
        s += "f" + std::to_string(i) + "() { return 1 + (2 - (3 + 4)); }\n";
    return s + "main() { return; }\n";
}

// The most tree nodes of the thread's blocks in use at once during one check.
uint64_t knotenSpitze(int ruempfe, bool behalten)
{
    CheckRun run;
    run.manager->baeumeBehalten = behalten ? 1 : 0;
    wyraSpeicherKnotenSpitze();   // starts the count afresh
    EXPECT_EQ(run.check(programm(ruempfe)), 0);
    EXPECT_TRUE(run.lines().empty());
    return wyraSpeicherKnotenSpitze();
}

TEST(PipelineTeile, NodesAreReusedAcrossElements)
{
    const uint64_t zehn = knotenSpitze(10, false);
    const uint64_t tausend = knotenSpitze(1000, false);
    ASSERT_GT(zehn, 0u);
    // Each further body keeps only the head its body record holds (definition, name and
    // parameter list: 3 nodes); the nodes of its statements are those of the body before.
    EXPECT_LE(tausend - zehn, 990u * 4);
    // kept whole, every body holds all of its nodes
    const uint64_t zehnGanz = knotenSpitze(10, true);
    const uint64_t tausendGanz = knotenSpitze(1000, true);
    EXPECT_GT(tausendGanz - zehnGanz, 990u * 20);
}

TEST(PipelineTeile, NodesTheRulesLeaveGoBackWithTheirElement)
{
    // 1000 bodies of one and of twenty statements: the walk's rules leave nil nodes behind
    // (a rewrite makes its tree anew), about one per statement; they go back with the element.
    auto spitze = [](int anweisungen) {
        std::string s = "header() {}\n";
        for (int i = 0; i < 1000; ++i) {
            s += "f" + std::to_string(i) + "() { var a;";
            for (int k = 0; k < anweisungen; ++k)
                s += " a = a + " + std::to_string(k) + ";";
            s += " return a; }\n";
        }
        CheckRun run;
        run.manager->baeumeBehalten = 0;
        wyraSpeicherKnotenSpitze();
        EXPECT_EQ(run.check(s + "main() { return; }\n"), 0);
        EXPECT_TRUE(run.lines().empty());
        return wyraSpeicherKnotenSpitze();
    };
    const uint64_t eine = spitze(1);
    const uint64_t zwanzig = spitze(20);
    ASSERT_GT(eine, 0u);
    // the larger element needs more nodes at once, but not more for each body before it
    EXPECT_LE(zwanzig, eine + 1000);
}

// The walk of one element gives its output back at once, and its tables copy what they keep of
// declarations: the statements of a body build no output. So a body of many statements takes no
// more nodes at once in the whole check than in the parse alone, beyond what its declarations
// and head need.
TEST(PipelineTeile, StatementsBuildNoOutput)
{
    auto spitze = [](int anweisungen, bool walker) {
        std::string s = "header() {}\n";
        for (int i = 0; i < 20; ++i) {
            s += "f" + std::to_string(i) + "(p) { var a, i;";
            for (int k = 0; k < anweisungen; ++k)
                s += " a = a * (p + " + std::to_string(k) + ");"
                     " while (a < p) { for (i, 1, 3) { if (a == i) { break; } else { continue; } } }"
                     " switch (a) { case 1, 2: { a = sqrt(a); } default: { f0(a, 'x'); } }";
            s += " return a; }\n";
        }
        CheckRun run;
        run.manager->baeumeBehalten = 0;
        if (!walker)
            run.manager->baumpruefung = nullptr;   // the parse only
        wyraSpeicherKnotenSpitze();
        EXPECT_EQ(run.check(s + "main() { return; }\n"), 0);
        EXPECT_TRUE(run.lines().empty()) << testing::PrintToString(run.lines());
        return wyraSpeicherKnotenSpitze();
    };
    const uint64_t walkEine = spitze(1, true) - spitze(1, false);
    const uint64_t walkVierzig = spitze(40, true) - spitze(40, false);
    ASSERT_GT(spitze(40, false), spitze(1, false) + 40 * 30);
    // Built, the output of forty statements would take some forty nodes each on top of the
    // parse's; what the walk adds here is the same for one statement and for forty.
    EXPECT_LE(walkVierzig, walkEine + 8);
}

// A long body is walked in pieces while it is parsed and gives back the nodes and tokens of
// each piece: one body of 20,000 statements takes no more nodes at once, nor more runtime
// tokens, than one of 2,000, with the walker or without it.
TEST(PipelineTeile, ALongBodyHoldsThePiecesOfItsStatements)
{
    auto quelle = [](int anweisungen) {
        return "header() {}\n" + langerRumpf("f(p) {\n  var a;\n", anweisungen, {})
               + "main() { f(1); return; }\n";
    };
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "whole check" : "syntax check");
        struct Messung {
            uint64_t knoten = 0;
            size_t tokenBytes = 0;
        };
        auto messen = [&](int anweisungen, bool behalten) {
            CheckRun run;
            run.manager->baeumeBehalten = behalten ? 1 : 0;
            if (!walker)
                run.manager->baumpruefung = nullptr;
            wyraSpeicherKnotenSpitze();
            EXPECT_EQ(run.check(quelle(anweisungen)), 0);
            EXPECT_TRUE(run.lines().empty()) << testing::PrintToString(run.lines());
            Messung m;
            m.knoten = wyraSpeicherKnotenSpitze();
            if (run.last->parser)
                m.tokenBytes = wyraTokenStromTokenBytes(run.last->parser->tokenStrom);
            return m;
        };
        const Messung zweitausend = messen(2000, false);
        const Messung zwanzigtausend = messen(20000, false);
        ASSERT_GT(zweitausend.knoten, 0u);
        // a piece of 256 statements of four nodes each, whatever the body's length
        EXPECT_LE(zwanzigtausend.knoten, zweitausend.knoten + 64);
        EXPECT_LE(zwanzigtausend.knoten, 256u * 4 * 3);
        EXPECT_LE(zwanzigtausend.tokenBytes, zweitausend.tokenBytes + WYRA_SPEICHER_BLOCK);
        // kept whole, the body holds every statement's nodes and tokens
        const Messung ganz = messen(20000, true);
        EXPECT_GT(ganz.knoten, 20000u * 4);
        EXPECT_GT(ganz.tokenBytes, zwanzigtausend.tokenBytes * 8);
    }
}

// The walker keeps of a long body what it keeps of a body walked whole: its head, its locals
// and symbols, in nodes of its own (a check that keeps its trees keeps the whole definition).
TEST(PipelineTeile, ALongBodyWalkedInPiecesKeepsItsHeadAndLocals)
{
    const std::string text = "header() {}\n"
                             + langerRumpf("f(x (N, 5), *y) {\n  var a, s = (q (N, 2));\n"
                                           "  union b (N, 3) -> s.q;\n",
                                           1000, {{999, "  a = s.q + b + x;\n"}})
                             + langerRumpf("main() {\n  var a;\n", 600, {});
    std::vector<std::vector<std::string>> gehalten;
    std::string kopf;
    for (bool behalten : {false, true}) {
        WalkerRun w;
        w.run.manager->baeumeBehalten = behalten ? 1 : 0;
        ASSERT_EQ(w.check(text), 0) << testing::PrintToString(w.run.lines());
        WyragKlasse *k = w.walker()->defaultKlasse;
        std::vector<std::string> zeilen;
        for (const char *name : {"f", "main"}) {
            auto *r =
                static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe, const_cast<char *>(name)));
            ASSERT_NE(r, nullptr) << name;
            if (!behalten && kopf.empty())
                kopf = treeText(r->definition);
            zeilen.push_back(std::to_string(r->definitionsZeile(r)));
            for (ANTLR3_UINT32 i = 0; i < r->lokale->count; ++i)
                zeilen.push_back(
                    treeText(static_cast<ANTLR3_BASE_TREE *>(r->lokale->get(r->lokale, i))));
            zeilen.push_back(std::to_string(r->symbole->count));
            EXPECT_EQ(r->breakStapel->size(r->breakStapel), 0u);
        }
        // no body stays open after the check
        EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
        gehalten.push_back(zeilen);
    }
    EXPECT_EQ(gehalten[0], gehalten[1]);
    EXPECT_EQ(gehalten[0].front(), "2");
    EXPECT_EQ(kopf, "(WLV_RUMPF_DEFINITION f (WLV_RUMPF_PARAMETER_LISTE "
                    "(WLV_RUMPF_PARAMETER_VALUE x (WLV_FELDBES (WLV_FELDKKCC_FIX N 5))) "
                    "(WLV_RUMPF_PARAMETER_REFERENCE y y)))");
}

TEST(PipelineTeile, ParametersAreTheNodesOfTheKeptHead)
{
    // the head of a body keeps its parameter list whole: the parameters are not copied twice
    WalkerRun teile;
    teile.run.manager->baeumeBehalten = 0;
    ASSERT_EQ(teile.check("header() {}\nf(a (N, 5), *b, R[], c[] = S) { return; }\n"
                          "main() { return; }\n"),
              0);
    auto *f = static_cast<Rumpf *>(teile.walker()->defaultKlasse->ruempfe->get(
        teile.walker()->defaultKlasse->ruempfe, const_cast<char *>("f")));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->definition, nullptr);
    ANTLR3_BASE_TREE *liste = knotenKind(f->definition, 1);
    ASSERT_EQ(f->parameter->count, 4u);
    for (ANTLR3_UINT32 i = 0; i < f->parameter->count; ++i)
        EXPECT_EQ(f->parameter->get(f->parameter, i), knotenKind(liste, i)) << i;
    EXPECT_EQ(treeText(static_cast<ANTLR3_BASE_TREE *>(f->parameter->get(f->parameter, 0))),
              "(WLV_RUMPF_PARAMETER_VALUE a (WLV_FELDBES (WLV_FELDKKCC_FIX N 5)))");
}

// The bytes of runtime tokens the check's token stream made, and the same for a check that
// keeps its trees (which makes every token once and keeps it).
struct TokenBytes {
    size_t teile = 0;
    size_t ganz = 0;
};

TokenBytes tokenBytes(int ruempfe, bool walker)
{
    TokenBytes t;
    for (bool behalten : {false, true}) {
        CheckRun run;
        run.manager->baeumeBehalten = behalten ? 1 : 0;
        if (!walker)
            run.manager->baumpruefung = nullptr;
        EXPECT_EQ(run.check(programm(ruempfe)), 0);
        EXPECT_TRUE(run.lines().empty());
        EXPECT_NE(run.last->parser, nullptr);
        if (!run.last->parser)
            return t;
        (behalten ? t.ganz : t.teile) = wyraTokenStromTokenBytes(run.last->parser->tokenStrom);
    }
    return t;
}

TEST(PipelineTeile, TokensAreReusedAcrossElements)
{
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "whole check" : "syntax check");
        // sources whose tokens, all made, fill many of the stream's blocks
        const TokenBytes zweitausend = tokenBytes(2000, walker);
        const TokenBytes viertausend = tokenBytes(4000, walker);
        ASSERT_GT(zweitausend.teile, 0u);
        // kept whole, twice the bodies hold twice the tokens
        EXPECT_GT(viertausend.ganz, zweitausend.ganz * 18 / 10);
        // Given back per element, the stream holds the block it reads and the one before it:
        // the tokens of later bodies lie where those of earlier ones lay, whatever their number.
        EXPECT_LE(viertausend.teile, zweitausend.teile + WYRA_SPEICHER_BLOCK);
        EXPECT_LE(viertausend.teile * 4, viertausend.ganz);
    }
}

// The stream's blocks were once sized by the whole source: two blocks of 2 MB lay resident for
// a source of some ten thousand lines, while a body needs a few dozen tokens.
TEST(PipelineTeile, TheStreamHoldsBlocksOfAFewElementsOnly)
{
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "whole check" : "syntax check");
        const TokenBytes t = tokenBytes(4000, walker);
        ASSERT_GT(t.teile, 0u);
        // all made, the tokens take tens of megabytes; read per element, under a megabyte
        EXPECT_GT(t.ganz, size_t(16) << 20);
        EXPECT_LT(t.teile, size_t(1) << 20);
    }
}

TEST(PipelineTeile, SyntaxCheckOnlyReusesNodesToo)
{
    auto spitze = [](int ruempfe) {
        CheckRun run;
        run.manager->baeumeBehalten = 0;
        run.manager->baumpruefung = nullptr;   // the parse only
        wyraSpeicherKnotenSpitze();
        EXPECT_EQ(run.check(programm(ruempfe)), 0);
        return wyraSpeicherKnotenSpitze();
    };
    EXPECT_EQ(spitze(1000), spitze(10));
}

// The bodies of a class share one pair of destination stacks: the loops and switches of one
// body leave none of their destinations to the next, whose break at body level is still a
// fault (the first fault ends what a check reports).
TEST(PipelineTeile, EachBodyStartsWithoutDestinations)
{
    for (bool behalten : {false, true}) {
        SCOPED_TRACE(behalten ? "trees kept" : "walked per element");
        WalkerRun w;
        w.run.manager->baeumeBehalten = behalten ? 1 : 0;
        w.check("header() {}\n"
                "f() { var x; while (x < 3) { switch (x) { case 1: { x = 1; } } } return; }\n"
                "h() { var i; for (i, 1, 2) { while (i < 2) { continue; } } return; }\n"
                "g() { break; return; }\n"
                "main() { return; }\n");
        std::vector<int> zeilen;
        for (const std::string &l : w.run.lines())
            if (l.find(" 124 ") != std::string::npos)
                zeilen.push_back(std::stoi(l));
        EXPECT_EQ(zeilen, (std::vector<int>{4})) << testing::PrintToString(w.run.lines());
        for (ANTLR3_UINT32 b = 0; b < w.walker()->defaultKlasse->ruempfe->modulo; ++b)
            for (pANTLR3_HASH_ENTRY e = w.walker()->defaultKlasse->ruempfe->buckets[b].entries; e;
                 e = e->nextEntry) {
                auto *r = static_cast<Rumpf *>(e->data);
                EXPECT_EQ(r->breakStapel->size(r->breakStapel), 0u);
                EXPECT_EQ(r->continueStapel->size(r->continueStapel), 0u);
            }
    }
}

// Bodies read one empty symbol table, and one empty list of parameters and locals, until they
// put their first entry: a body's inline structures, parameters and locals are its own, and the
// bodies before and after it still have none.
TEST(PipelineTeile, ABodysSymbolsParametersAndLocalsAreItsOwn)
{
    for (bool behalten : {false, true}) {
        SCOPED_TRACE(behalten ? "trees kept" : "walked per element");
        WalkerRun w;
        w.run.manager->baeumeBehalten = behalten ? 1 : 0;
        ASSERT_EQ(w.check("header() {}\ne() { return; }\n"
                          "f() { var s = (p (A, 1)), t = (q (N, 2)); return; }\n"
                          "g() { var u = (r (A, 1)); return; }\nh() { return; }\n"
                          "p(a, b (N, 2)) { return; }\n"
                          "main() { return; }\n"),
                  0)
            << testing::PrintToString(w.run.lines());
        WyragKlasse *k = w.walker()->defaultKlasse;
        auto rumpf = [k](const char *name) {
            return static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe, const_cast<char *>(name)));
        };
        auto symbol = [](Rumpf *r, const char *name) {
            return r->symbole->get(r->symbole, const_cast<char *>(name));
        };
        for (const char *name : {"e", "f", "g", "h", "p"})
            ASSERT_NE(rumpf(name), nullptr) << name;
        EXPECT_EQ(rumpf("f")->symbole->count, 2u);
        EXPECT_NE(symbol(rumpf("f"), "s"), nullptr);
        EXPECT_NE(symbol(rumpf("f"), "t"), nullptr);
        EXPECT_EQ(rumpf("g")->symbole->count, 1u);
        EXPECT_NE(symbol(rumpf("g"), "u"), nullptr);
        EXPECT_EQ(symbol(rumpf("g"), "s"), nullptr);
        EXPECT_NE(rumpf("f")->symbole, rumpf("g")->symbole);
        EXPECT_EQ(rumpf("e")->symbole->count, 0u);
        EXPECT_EQ(rumpf("h")->symbole->count, 0u);
        EXPECT_EQ(symbol(rumpf("h"), "s"), nullptr);
        EXPECT_EQ(rumpf("f")->lokale->count, 2u);
        EXPECT_EQ(rumpf("g")->lokale->count, 1u);
        EXPECT_NE(rumpf("f")->lokale, rumpf("g")->lokale);
        EXPECT_EQ(rumpf("p")->parameter->count, 2u);
        for (const char *name : {"e", "h", "p"})
            EXPECT_EQ(rumpf(name)->lokale->count, 0u) << name;
        for (const char *name : {"e", "f", "g", "h"})
            EXPECT_EQ(rumpf(name)->parameter->count, 0u) << name;
    }
}

// Each bucket's chain of keys of a body table.
std::vector<std::vector<std::string>> ketten(ANTLR3_HASH_TABLE *t)
{
    std::vector<std::vector<std::string>> out(t->modulo);
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry)
            out[b].push_back(reinterpret_cast<const char *>(e->keybase.key.sKey));
    return out;
}

// Thousands of bodies give chains of hundreds in the body table's fixed buckets; the walker finds
// and appends names without comparing along them. The table must still hold what the runtime's
// own insertion in definition order makes, chain by chain (the editor lists bodies in that
// order), and find every body by its own look-up; a body defined twice is still told.
TEST(PipelineTeile, TheBodyTableHoldsTheBodiesAsTheRuntimeWouldPutThem)
{
    std::string s = "header() {}\n";
    for (int i = 0; i < 600; ++i)
        s += "b" + std::to_string(i * 7919 % 1000) + "() { return; }\n";
    WalkerRun teile;
    teile.run.manager->baeumeBehalten = 0;
    teile.check(s + "b919() { return; }\nmain() { return; }\n");
    ASSERT_EQ(teile.run.lines().size(), 1u);
    EXPECT_NE(teile.run.lines()[0].find(" b919: "), std::string::npos) << teile.run.lines()[0];
    ANTLR3_HASH_TABLE *t = teile.walker()->defaultKlasse->ruempfe;
    ASSERT_EQ(t->count, 603u);   // the default body, header, 600 bodies and main

    std::vector<Rumpf *> nachZeile;
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry)
            nachZeile.push_back(static_cast<Rumpf *>(e->data));
    std::sort(nachZeile.begin(), nachZeile.end(), [](Rumpf *a, Rumpf *b) {
        return a->definitionsZeile(a) < b->definitionsZeile(b);
    });
    ANTLR3_HASH_TABLE *soll = antlr3HashTableNew(KLASSE_RUEMPFE_GROESSE);
    ASSERT_NE(soll, nullptr);
    soll->doStrdup = ANTLR3_TRUE;
    soll->allowDups = ANTLR3_FALSE;
    for (Rumpf *r : nachZeile)
        EXPECT_EQ(soll->put(soll, r->name->chars, r, nullptr), ANTLR3_SUCCESS);
    EXPECT_EQ(ketten(t), ketten(soll));
    soll->free(soll);
    for (Rumpf *r : nachZeile)
        EXPECT_EQ(t->get(t, r->name->chars), r) << r->name->chars;
}

// Class name and body names of every class of the walker, with the kept heads as text.
std::vector<std::string> klassen(pWyraCompiler c)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
            auto *k = static_cast<WyragKlasse *>(e->data);
            std::string zeile = k == c->defaultKlasse ? "-" : treeText(k->baum);
            std::vector<std::string> ruempfe;
            for (ANTLR3_UINT32 r = 0; r < k->ruempfe->modulo; ++r)
                for (pANTLR3_HASH_ENTRY re = k->ruempfe->buckets[r].entries; re;
                     re = re->nextEntry) {
                    auto *rumpf = static_cast<Rumpf *>(re->data);
                    if (rumpf->definition)
                        ruempfe.push_back(treeText(rumpf->definition) + "@"
                                          + std::to_string(rumpf->definitionsZeile(rumpf)));
                }
            std::sort(ruempfe.begin(), ruempfe.end());
            for (const std::string &r : ruempfe)
                zeile += " | " + r;
            out.push_back(zeile);
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PipelineTeile, ClassesGroupsAndAnIncludeAreWalkedInPlace)
{
    const std::string skript = "class A (x) { f(a, *b) { var v; v = a; return v; } }\n"
                               "include 'k.inc';\n"
                               "classgroup (G, 1, 2) { class B [3] { g() { return; } } }\n"
                               "h() { i(); return; }\n";
    const std::string inc = "const k = 7;\nclass C ('c') { i() { return; } }\n"
                            "j() { return; }\n";
    WalkerRun ganz(QUELLE_SKRIPT);
    ganz.provide("k.inc", inc);
    const int32_t ganzErgebnis = ganz.check(skript);
    WalkerRun teile(QUELLE_SKRIPT);
    teile.run.manager->baeumeBehalten = 0;
    teile.provide("k.inc", inc);
    EXPECT_EQ(teile.check(skript), ganzErgebnis);
    EXPECT_EQ(teile.run.lines(), ganz.run.lines());
    ASSERT_EQ(teile.includes().size(), 1u);

    // The records keep the heads of classes and bodies (name, index, name part; name and
    // parameters) in nodes of their own; the blocks went with their elements.
    const std::vector<std::string> k = klassen(teile.walker());
    EXPECT_EQ(k, (std::vector<std::string>{
                     "(class A WLV_NULL x) | (WLV_RUMPF_DEFINITION f (WLV_RUMPF_PARAMETER_LISTE "
                     "(WLV_RUMPF_PARAMETER_VALUE a a) (WLV_RUMPF_PARAMETER_REFERENCE b b)))@1",
                     "(class B 3 WLV_NULL) | (WLV_RUMPF_DEFINITION g WLV_RUMPF_PARAMETER_LISTE)@3",
                     "(class C WLV_NULL 'c') | (WLV_RUMPF_DEFINITION i WLV_RUMPF_PARAMETER_LISTE)@2",
                     "- | (WLV_RUMPF_DEFINITION h WLV_RUMPF_PARAMETER_LISTE)@4 | "
                     "(WLV_RUMPF_DEFINITION j WLV_RUMPF_PARAMETER_LISTE)@3"}));
    // the same records as the check that keeps its trees, heads cut off below
    EXPECT_EQ(klassen(ganz.walker()).size(), k.size());

    // a body's locals and parameters are kept as copies that read as the walker's own nodes
    auto lokale = [](pWyraCompiler c) {
        std::vector<std::string> out;
        for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
            for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
                auto *klasse = static_cast<WyragKlasse *>(e->data);
                auto *f = static_cast<Rumpf *>(
                    klasse->ruempfe->get(klasse->ruempfe, const_cast<char *>("f")));
                if (!f)
                    continue;
                for (ANTLR3_UINT32 i = 0; i < f->lokale->count; ++i)
                    out.push_back(treeText(
                        static_cast<ANTLR3_BASE_TREE *>(f->lokale->get(f->lokale, i))));
                for (ANTLR3_UINT32 i = 0; i < f->parameter->count; ++i)
                    out.push_back(treeText(
                        static_cast<ANTLR3_BASE_TREE *>(f->parameter->get(f->parameter, i))));
            }
        return out;
    };
    EXPECT_EQ(lokale(teile.walker()), (std::vector<std::string>{"(WLV_VARBES v v)",
                                                               "(WLV_RUMPF_PARAMETER_VALUE a a)",
                                                               "(WLV_RUMPF_PARAMETER_REFERENCE b b)"}));
    EXPECT_EQ(lokale(teile.walker()), lokale(ganz.walker()));
}

} // namespace
