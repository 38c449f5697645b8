// pipeline_reuse_test.cpp: checks on one thread reuse the memory the thread keeps (tokens,
// tree nodes, child lists, the token list) and still give the same tokens, trees and lines.
#include "wyra/lexer_support.h"
#include "wyra/pipeline_support.h"

#include "wyra/lexer/wyralexer.h"
#include "wyraspeicher.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Declarations, expressions, literals and comments, with a lexer error ("$") and a missing
// semicolon before a line comment, so that the lines to compare are not empty.
const char kQuelle[] =
    "// reuse\n"
    "header() { titel = 'Test'; }\n"
    "/** rechne: TODO */\n"
    "rechne()\n"
    "{\n"
    "    var a, b, c;\n"
    "    a = 12 + (b - 7) // first\n"
    "    b = 'text' + \"1.234,56\" + $;\n"
    "    /* block /* nested */ comment */\n"
    "    c = a + b - (1 + 2.5 + (a - '-7'));\n"
    "    return c;\n"
    "}\n"
    "const limit = 100, name = 'x';\n"
    "main() { return; }\n";

// The same program without errors, so its tree is built whole.
const char *const kGueltig =
    "header() { titel = 'Test'; }\n"
    "rechne()\n"
    "{\n"
    "    var a, b, c;\n"
    "    a = 12 + (b - 7);\n"
    "    c = a + b - (1 + 2.5 + (a - '-7'));\n"
    "    return c;\n"
    "}\n"
    "main() { return; }\n";

struct Ergebnis {
    int32_t result = 0;
    std::string tree;
    std::vector<std::string> lines;
};

Ergebnis pruefen(const std::string &text)
{
    CheckRun run;
    Ergebnis e;
    e.result = run.check(text);
    e.tree = run.tree();
    e.lines = run.lines();
    return e;
}

// A larger program, so a later smaller check runs in blocks that a bigger one filled.
std::string gross()
{
    std::string s = "header() {}\n";
    for (int i = 0; i < 3000; ++i)
        s += "f" + std::to_string(i) + "() { var a; a = 1 + (2 - b); return a; } // " +
             std::to_string(i) + "\n";
    return s + "main() { return; }\n";
}

TEST(PipelineReuse, SameSourceTwiceInOneThreadGivesTheSameResults)
{
    const Ergebnis erste = pruefen(kQuelle);
    ASSERT_FALSE(erste.lines.empty());
    EXPECT_GT(wyraSpeicherGehalten(), 0u);   // the thread kept what the check used

    const Ergebnis zweite = pruefen(kQuelle);
    EXPECT_EQ(zweite.result, erste.result);
    EXPECT_EQ(zweite.tree, erste.tree);
    EXPECT_EQ(zweite.lines, erste.lines);

    const Ergebnis baum = pruefen(kGueltig);
    ASSERT_NE(baum.tree.find("rechne"), std::string::npos) << baum.tree;
    EXPECT_EQ(pruefen(kGueltig).tree, baum.tree);

    // after a larger check the blocks hold its old tokens and nodes
    const std::string g = gross();
    const Ergebnis grossErste = pruefen(g);
    EXPECT_TRUE(grossErste.lines.empty()) << grossErste.lines.front();
    const Ergebnis dritte = pruefen(kQuelle);
    EXPECT_EQ(dritte.tree, erste.tree);
    EXPECT_EQ(dritte.lines, erste.lines);
    EXPECT_EQ(pruefen(g).tree, grossErste.tree);
}

TEST(PipelineReuse, TheLexerReadsTheRecordsTextInPlace)
{
    CheckRun run;
    Quelldatei *q = run.record(kQuelle);
    ASSERT_NE(q, nullptr);
    q->compile(q, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(q->lexer, nullptr);
    // no copy of the source per check step: the stream points into the record's text
    EXPECT_EQ(static_cast<void *>(q->lexer->pLexer->input->data), static_cast<void *>(q->inhalt));
}

TEST(PipelineReuse, TokenDumpsRepeat)
{
    const LexResult erste = lexText(kQuelle);
    const LexResult zweite = lexText(kQuelle);
    ASSERT_FALSE(erste.tokens.empty());
    EXPECT_EQ(zweite.dump, erste.dump);
}

// An include is checked while its includer's records still live: the second check must not
// take the blocks the first one's tokens and nodes stand in.
TEST(PipelineReuse, ACheckWhileAnotherIsAliveKeepsBothIntact)
{
    CheckRun erste;
    erste.check(kQuelle);
    const std::string baum = erste.tree();
    const std::vector<std::string> zeilen = erste.lines();

    const Ergebnis zweite = pruefen(kQuelle);
    EXPECT_EQ(zweite.tree, baum);
    EXPECT_EQ(zweite.lines, zeilen);
    EXPECT_EQ(erste.tree(), baum);   // the first check's tree still reads the same
}

TEST(PipelineReuse, EveryThreadHasItsOwnMemory)
{
    const Ergebnis hier = pruefen(kQuelle);
    Ergebnis dort;
    size_t gehaltenDort = 0;
    std::thread t([&] {
        dort = pruefen(kQuelle);
        gehaltenDort = wyraSpeicherGehalten();
        wyraSpeicherFreigeben();
    });
    t.join();
    EXPECT_GT(gehaltenDort, 0u);
    EXPECT_EQ(dort.tree, hier.tree);
    EXPECT_EQ(dort.lines, hier.lines);
}

TEST(PipelineReuse, FreeingTheKeptMemoryLeavesChecksWorking)
{
    const Ergebnis vorher = pruefen(kQuelle);
    wyraSpeicherFreigeben();
    EXPECT_EQ(wyraSpeicherGehalten(), 0u);
    const Ergebnis nachher = pruefen(kQuelle);
    EXPECT_EQ(nachher.tree, vorher.tree);
    EXPECT_EQ(nachher.lines, vorher.lines);
}

} // namespace
