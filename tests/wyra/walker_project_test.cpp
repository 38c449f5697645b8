// walker_project_test.cpp: token positions on their road through real includes (the project
// lists' sources, shared declaration copies, include and comment hooks, the file-mode
// vectors), and trees too deep to walk.
#include "wyra/walker_support.h"

#include "wyra/checker/listen.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <string>
#include <vector>

namespace {

// Ties a WyragListen to the recording host: the list code reports each include through
// includeFound and each comment through commentFound, and the tests read them back from the host.
struct Lists {
    explicit Lists(RecordingHost *host)
    {
        ok = wyragListenAnlegen(&lists, host, includeFound, commentFound) == 0;
    }
    // Frees only what was created. lists starts zeroed, so its free pointer is relied on only
    // after wyragListenAnlegen has returned 0.
    ~Lists()
    {
        if (ok)
            lists.free(&lists);
    }
    WyragListen lists{};
    bool ok = false;
};

// Reads each entry as a C string, so it fits vectors of names such as quellen, not vectors of
// Tokenposition.
std::vector<std::string> namesOf(pANTLR3_VECTOR v)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 i = 0; i < v->count; ++i)
        out.emplace_back(static_cast<const char *>(v->get(v, i)));
    return out;
}

TEST(WalkerProject, NestedIncludesReachTheListsInLexingOrder)
{
    WalkerRun w;
    // a.inc includes c.inc; b.inc is included after a.inc and its include are done
    w.provide("a.inc", "var va (A, 1);\ninclude 'c.inc';\n// note a\n");
    w.provide("c.inc", "const kc = 1;\nvar vc (A, 1);\n");
    w.provide("b.inc", "// note b\nvar vb (A, 1);\n");
    auto *lists = new Lists(&w.run.host);   // outlives the records: freed after the manager
    ASSERT_TRUE(lists->ok);
    // The streamed lines()[0] is evaluated only when the assertion fails, so a check without
    // messages does not index an empty list.
    ASSERT_EQ(w.check("header() {}\ninclude 'a.inc';\nvar m (A, 1);\n// note m\n"
                      "include 'b.inc';\nmain() { return; }\n",
                      "m.wyr", QUELLE_MODUS_PROJEKT, &lists->lists),
              0)
        << w.run.lines()[0];
    WyragListen &l = lists->lists;

    // The place in this vector is the sourceIndex the hooks report: m.wyr 0, a.inc 1, c.inc 2,
    // b.inc 3.
    EXPECT_EQ(namesOf(l.quellen), (std::vector<std::string>{"m.wyr", "a.inc", "c.inc", "b.inc"}));
    ASSERT_EQ(w.run.host.includes.size(), 3u);
    const std::vector<std::vector<std::string>> found = {
        {"a.inc", "1", "0", "2"}, {"c.inc", "2", "1", "2"}, {"b.inc", "3", "0", "5"}};
    for (size_t i = 0; i < found.size(); ++i) {
        const auto &inc = w.run.host.includes[i];
        EXPECT_EQ((std::vector<std::string>{inc.name, std::to_string(inc.sourceIndex),
                                            std::to_string(inc.includeArt),
                                            std::to_string(inc.includeZeile)}),
                  found[i]);
    }
    // The note of m.wyr arrives first although a.inc is included above it, so the main source's
    // comments are reported ahead of those of its includes. c.inc has no comment, hence no index 2
    // here.
    ASSERT_EQ(w.run.host.comments.size(), 3u);
    EXPECT_EQ(w.run.host.comments[0].sourceIndex, 0);
    EXPECT_EQ(w.run.host.comments[0].line, 4);
    EXPECT_EQ(w.run.host.comments[1].sourceIndex, 1);   // after c.inc was checked
    EXPECT_EQ(w.run.host.comments[1].line, 3);
    EXPECT_EQ(w.run.host.comments[1].text, " note a");
    EXPECT_EQ(w.run.host.comments[2].sourceIndex, 3);
    EXPECT_EQ(w.run.host.comments[2].line, 1);

    // Shared copies only from included sources, one include after the other.
    std::vector<std::string> var;
    for (ANTLR3_UINT32 i = 0; i < l.gemeinsamVar->count; ++i) {
        auto *p = static_cast<Tokenposition *>(l.gemeinsamVar->get(l.gemeinsamVar, i));
        var.push_back(std::string(static_cast<const char *>(p->quelle)) + ":"
                      + std::to_string(p->zeile) + ":" + std::to_string(p->flags));
    }
    EXPECT_EQ(var, (std::vector<std::string>{"a.inc:1:0", "c.inc:2:0", "b.inc:2:0"}));
    // Compares pointers, not texts: the position must refer to the very entry of quellen at index
    // 2, which is c.inc, the one file with a const.
    ASSERT_EQ(l.gemeinsamConst->count, 1u);
    EXPECT_EQ(static_cast<Tokenposition *>(l.gemeinsamConst->get(l.gemeinsamConst, 0))->quelle,
              l.quellen->get(l.quellen, 2));
    EXPECT_EQ(l.gemeinsamDef->count, 0u);

    // Every include carries its depth; the main record's lexer kept its own var.
    EXPECT_EQ(w.run.last->lexer->posVar->count, 1u);
    for (Quelldatei *q : w.includes())
        EXPECT_EQ(q->includeTiefe, std::string(q->hostName) == "c.inc" ? 2 : 1) << q->hostName;

    // The manager has to go before the lists because its records still refer to them. Clearing the
    // pointer keeps w, which lives until the end of the test, from holding a freed manager.
    w.run.manager->free(w.run.manager);   // the records point into the lists' vectors
    w.run.manager = nullptr;
    delete lists;
}

TEST(WalkerProject, AFileModeCheckFillsTheFifteenVectors)
{
    WalkerRun w;
    ASSERT_EQ(w.check("header() {}\n/* c */ var a[2] (A, 1); // TODO x\nmain() { return; }\n",
                      "f.wyr", QUELLE_MODUS_DATEI),
              0);
    pWyraLexer lx = w.run.last->lexer;
    const std::vector<std::pair<const char *, pANTLR3_VECTOR>> vectors = {
        {"posVar", lx->posVar},         {"posSemikolon", lx->posSemikolon},
        {"posKlauf", lx->posKlauf},     {"posKlzu", lx->posKlzu},
        {"posGklauf", lx->posGklauf},   {"posGklzu", lx->posGklzu},
        {"posEklauf", lx->posEklauf},   {"posEklzu", lx->posEklzu},
        {"posKommentarAuf", lx->posKommentarAuf}, {"posKommentarZu", lx->posKommentarZu},
        {"posZeilenkommentar", lx->posZeilenkommentar}, {"posTodo", lx->posTodo}};
    for (const auto &[name, v] : vectors) {
        ASSERT_NE(v, nullptr) << name;
        EXPECT_GT(v->count, 0u) << name;
    }
    // The source has no def, const or varparam. Their vectors must still exist, with a count of 0
    // and not as null pointers.
    for (pANTLR3_VECTOR v : {lx->posDef, lx->posConst, lx->posVarparam}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->count, 0u);
    }
    // One closing brace from header and one from main.
    EXPECT_EQ(lx->posGklzu->count, 2u);
}

// Every addition nests the sum one level deeper, so 99999 of them exceed the tree limit. The check
// must answer with a single message at the sum's line and an empty output tree, without creating a
// walker.
TEST(WalkerDepth, ALongSumGivesOneNestingMessage)
{
    std::string text = "header() {}\nmain() {\n    x = a";
    // Each appended term takes four characters; the extra 40 cover the closing lines, so the text
    // grows without reallocation.
    text.reserve(text.size() + 4 * 100000 + 40);
    for (int i = 1; i < 100000; ++i)
        text += " + a";
    text += ";\n    return;\n}\n";
    WalkerRun w;
    EXPECT_EQ(w.check(text), -1);
    EXPECT_EQ(w.run.numbers(), std::vector<int>{209});
    ASSERT_EQ(w.run.host.reports.size(), 1u);
    EXPECT_EQ(w.run.host.reports[0].line, 3);
    EXPECT_EQ(w.run.last->compiler, nullptr);   // never walked
    EXPECT_EQ(treeText(w.run.last->syntaxBaum), "nil");
}

TEST(WalkerDepth, ATreeJustInsideTheLimitIsWalked)
{
    // A left-deep sum: each further term adds one level below the body's levels.
    std::string text = "header() {}\nmain() {\n    x = a";
    // Counting from 1, the loop appends WC_MAX_BAUMTIEFE - 11 terms. The levels left over hold the
    // block, the body and the assignment around the sum.
    for (int i = 1; i < WC_MAX_BAUMTIEFE - 10; ++i)
        text += " + a";
    text += ";\n    return;\n}\n";
    WalkerRun w;
    EXPECT_EQ(w.check(text), 0);
    EXPECT_TRUE(w.run.numbers().empty());
    EXPECT_NE(w.run.last->compiler, nullptr);
}

TEST(WalkerDepth, TheRuleNestingGuardEndsTheWalkWithOneMessage)
{
    // Class groups nest two rule calls deep per level; the guard is set low to meet them.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "classgroup(g, 1, 2) {\n";
    text += "class K { }\n";
    for (int i = 0; i < 40; ++i)
        text += "}\n";
    CheckRun run;
    // With no tree check installed, compile ends after the parse. The test can then build the
    // walker itself and change its limit before it runs.
    run.manager->baumpruefung = nullptr;   // the parse only
    Quelldatei *q = run.record(text, "tief.inc", QUELLE_INCLUDE);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->compile(q, nullptr, nullptr, nullptr, &run.host), 0);
    pANTLR3_COMMON_TREE_NODE_STREAM nodes = antlr3CommonTreeNodeStreamNewTree(q->parseBaum, 10);
    pWyraCompiler c = WyraCompilerNewKk(nodes, q->meldungen, run.manager, q, nullptr, nullptr,
                                        &run.host, q->lexer->pLexer->input->strFactory, nullptr);
    ASSERT_NE(c, nullptr);
    wyraBaumpruefung.fehlerAnzeigeSetzen(c);
    // Must be set before wc_laufen. The 40 nested groups need about 80 nested rule calls, well
    // past 30.
    c->maxTiefe = 30;
    wc_laufen(c, QUELLE_INCLUDE);
    // The walk has to record the stop in zuTief and in the recognizer's error count, yet report it
    // only once while the nested rules return.
    EXPECT_TRUE(c->zuTief);
    EXPECT_EQ(run.numbers(), std::vector<int>{209});
    EXPECT_GE(c->pTreeParser->rec->state->errorCount, 1u);
    // The walker reads from the node stream, so it is freed first.
    c->free(c);
    nodes->free(nodes);
}

} // namespace
