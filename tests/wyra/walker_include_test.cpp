// walker_include_test.cpp: include statements as the tree walker processes them: the host's
// answers, names refused before the host is asked, paths outside the include area, loading
// once, the nested check and its errors at the literal, and the limit of include chains.
#include "wyra/walker_support.h"

#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The include statement stands in line 2, its literal from column 9.
std::string program(const std::string &literal)
{
    return "header() {}\ninclude " + literal + ";\nmain() { return; }\n";
}

enum class Antwort { Datei, Zwei, Eins, Drei, Draussen };

struct IncludeCase {
    const char *name;
    const char *literal;        // as written in the source
    Antwort antwort;            // what the host answers for the name
    const char *inhalt;         // the include file's text (answer Datei)
    int32_t result;
    std::vector<int> messages;  // the last one, if any, stands at the literal
    bool asked;
    size_t loaded;
};

const IncludeCase includeCases[] = {
    {"loaded", "'a.inc'", Antwort::Datei, "f() { return; }\n", 0, {}, true, 1},
    {"errorInside", "'a.inc'", Antwort::Datei, "f() { return }\n", -1, {75, 135}, true, 1},
    {"notYetThere", "'a.inc'", Antwort::Zwei, "", 0, {}, true, 0},
    {"noHostData", "'a.inc'", Antwort::Eins, "", -1, {45}, true, 0},
    {"cannotBeChecked", "'a.inc'", Antwort::Drei, "", -1, {135}, true, 0},
    {"kkNameWarnsAndLoads", "'KKa.inc'", Antwort::Datei, "f() { return; }\n", 0, {162}, true,
     1},
    {"emptyNameIsPassedOver", "''", Antwort::Datei, "", 0, {}, false, 0},
    {"parentRefused", "'../a.inc'", Antwort::Zwei, "", -1, {45}, false, 0},
    {"absoluteRefused", "'/a.inc'", Antwort::Zwei, "", -1, {45}, false, 0},
    {"carriageReturnRefused", "'a\r.inc'", Antwort::Zwei, "", -1, {45}, false,
     0},
    {"lineFeedPassedOver", "'a\n.inc'", Antwort::Datei, "f() { return; }\n", 0, {}, false, 0},
    {"hostPathOutsideTheArea", "'a.inc'", Antwort::Draussen, "f() { return; }\n", -1, {45},
     true, 0},
};

class IncludeTest : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeTest, HostAnswersAndRefusals)
{
    const IncludeCase &c = GetParam();
    WalkerRun w;
    QTemporaryDir elsewhere;
    const std::string literal = c.literal;
    const std::string name = literal.substr(1, literal.size() - 2);
    switch (c.antwort) {
    case Antwort::Datei:
        w.provide(name, c.inhalt);
        break;
    case Antwort::Zwei:
        w.run.host.includeAnswers[name] = {2, ""};
        break;
    case Antwort::Eins:
        w.run.host.includeAnswers[name] = {1, ""};
        break;
    case Antwort::Drei:
        w.run.host.includeAnswers[name] = {3, ""};
        break;
    case Antwort::Draussen: {
        const std::string path = elsewhere.filePath("a.inc").toStdString();
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(c.inhalt, f);
        fclose(f);
        w.run.host.includeAnswers[name] = {0, path};
        break;
    }
    }

    EXPECT_EQ(w.check(program(literal)), c.result);
    EXPECT_EQ(w.run.numbers(), c.messages);
    EXPECT_EQ(!w.run.host.requestedIncludes.empty(), c.asked);
    EXPECT_EQ(w.includes().size(), c.loaded);
    if (!c.messages.empty() && c.messages.back() != 162) {
        const auto &r = w.run.host.reports.back();
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.column, 9);   // the literal's first character
        EXPECT_EQ(r.fileName, "test.wyr");
    }
    // The reason of a refusal names the name or the path.
    if (c.messages == std::vector<int>{45} && c.antwort != Antwort::Eins) {
        std::string text = w.run.host.reports.back().text;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        EXPECT_NE(text.find("include"), std::string::npos) << w.run.host.reports.back().text;
    }
}

INSTANTIATE_TEST_SUITE_P(Walker, IncludeTest, ::testing::ValuesIn(includeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The output node of the first include statement in the walker's output list.
pANTLR3_BASE_TREE includeNode(pANTLR3_BASE_TREE out, int n = 0)
{
    for (ANTLR3_UINT32 i = 0; out && i < out->getChildCount(out); ++i) {
        auto *k = static_cast<pANTLR3_BASE_TREE>(out->getChild(out, i));
        if (k->getType(k) == WLS_INCLUDE && n-- == 0)
            return k;
    }
    return nullptr;
}

TEST(WalkerInclude, TheLoadedFileIsCheckedAsAnInclude)
{
    WalkerRun w;
    w.provide("sub/a.inc", "f() { return; }\n");
    ASSERT_EQ(w.check(program("'sub/a.inc'")), 0);
    const std::vector<Quelldatei *> inc = w.includes();
    ASSERT_EQ(inc.size(), 1u);
    Quelldatei *q = inc[0];
    EXPECT_EQ(q->includeTiefe, 1);
    EXPECT_STREQ(q->hostName, "sub/a.inc");
    EXPECT_EQ(q->art, QUELLE_INCLUDE);
    EXPECT_EQ(q->includerCompiler, w.run.last->compiler);
    EXPECT_EQ(treeText(q->syntaxBaum),
              "(WLV_BLOCK (WLV_RUMPF_DEFINITION f WLV_RUMPF_PARAMETER_LISTE (WLV_BLOCK WLS_VAR "
              "WLS_UNION return (WCV_LINE }))))");
    pANTLR3_BASE_TREE n = includeNode(w.run.last->syntaxBaum);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->u, q);
    EXPECT_EQ(w.current, w.run.last);   // the type manager's source is the includer again
    EXPECT_EQ(w.run.host.requestedIncludes, (std::vector<std::string>{"sub/a.inc"}));
}

TEST(WalkerInclude, TheSameIncludeTwiceIsLoadedOnce)
{
    WalkerRun w;
    w.provide("a.inc", "f() { return; }\n");
    ASSERT_EQ(w.check("header() {}\ninclude 'a.inc';\ninclude 'a.inc';\nmain() { return; }\n"),
              0);
    EXPECT_TRUE(w.run.numbers().empty());
    EXPECT_EQ(w.includes().size(), 1u);
    pANTLR3_BASE_TREE first = includeNode(w.run.last->syntaxBaum, 0);
    pANTLR3_BASE_TREE second = includeNode(w.run.last->syntaxBaum, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->u, nullptr);
    EXPECT_EQ(second->u, nullptr);
}

TEST(WalkerInclude, AChainPastTheLimitEndsWithOneFileError)
{
    WalkerRun w;
    // i1 includes i2, i2 includes i3, ...: far more than the limit
    for (int i = 1; i <= WC_INCLUDE_KETTE_MAX + 8; ++i)
        w.provide("i" + std::to_string(i) + ".inc",
                  "include 'i" + std::to_string(i + 1) + ".inc';\n");
    EXPECT_EQ(w.check(program("'i1.inc'")), -1);
    EXPECT_EQ(w.includes().size(), static_cast<size_t>(WC_INCLUDE_KETTE_MAX));
    const std::vector<int> n = w.run.numbers();
    ASSERT_FALSE(n.empty());
    EXPECT_EQ(n.front(), 45);
    EXPECT_EQ(std::count(n.begin(), n.end(), 45), 1);
    // the reason in the user's language, not an English text inside a German line
    const std::string reason = w.run.host.longTexts[WYRAG_GRUND_INCLUDE_KETTE];
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(w.run.host.reports.front().text.find(reason + " " + std::to_string(WC_INCLUDE_KETTE_MAX)),
              std::string::npos)
        << w.run.host.reports.front().text;
    // every file of the chain reports that its include failed
    EXPECT_EQ(std::count(n.begin(), n.end(), 135), WC_INCLUDE_KETTE_MAX);
}

TEST(WalkerInclude, WithoutTypeManagerTheWalkersRecordIncludes)
{
    CheckRun run;
    QTemporaryDir area;
    strncpy(run.manager->includeBereich, area.path().toUtf8().constData(), QUELLE_PFAD_MAX - 1);
    const std::string path = area.filePath("a.inc").toStdString();
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("f() { return; }\n", f);
    fclose(f);
    run.host.includeAnswers["a.inc"] = {0, path};
    ASSERT_EQ(run.check(program("'a.inc'")), 0);
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, path.c_str(),
                                           nullptr, 0),
              0);   // the table's record
    EXPECT_EQ(q->includeTiefe, 1);
    EXPECT_EQ(q->includerParser, run.last->parser);
    EXPECT_NE(q->syntaxBaum, nullptr);
}

} // namespace
