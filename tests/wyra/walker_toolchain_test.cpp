// walker_toolchain_test.cpp: the tree-grammar toolchain on a small grammar of its own: the
// generated walker copies nodes, rewrites with imaginary nodes, decides by a syntactic and a
// validating predicate, passes a rule parameter and runs its start and end actions.
#include "wyra/pipeline_support.h"

#pragma push_macro("emit")
#undef emit
#include "BaumProbe.h"
#pragma pop_macro("emit")
#undef EOF
#define EOF (-1)

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One input element: a node with its children, built by the test's own adaptor.
struct Knoten {
    int type;
    const char *text;
    std::vector<Knoten> kinder;
};

struct ProbeCase {
    const char *name;
    std::vector<Knoten> eingabe;
    int zahlenErlaubt;
    const char *ausgabe;
    unsigned fehler;
    int elementeBeendet;
    int summe;
};

const ProbeCase probeCases[] = {
    {"nameAndNumberBecomePair", {{NAME, "a", {}}, {ZAHL, "7", {}}}, 0, "(PAAR a 7)", 0, 1, 0},
    {"sumBecomesList", {{SUMME, "+", {{ZAHL, "1", {}}, {ZAHL, "2", {}}}}}, 0, "(LISTE 1 2)", 0,
     1, 20},
    {"lonelyNameIsCopied", {{NAME, "b", {}}}, 0, "b", 0, 1, 0},
    {"numberAllowed", {{ZAHL, "5", {}}}, 1, "5", 0, 1, 0},
    {"numberRefusedByPredicate", {{ZAHL, "5", {}}}, 0, "", 1, 0, 0},
    {"mixed",
     {{NAME, "x", {}}, {SUMME, "+", {{ZAHL, "3", {}}}}, {NAME, "y", {}}, {ZAHL, "4", {}}},
     0, "x (LISTE 3) (PAAR y 4)", 0, 3, 10},
};

class ProbeTest : public ::testing::TestWithParam<ProbeCase> {};

pANTLR3_BASE_TREE bauen(pANTLR3_BASE_TREE_ADAPTOR a, const Knoten &k)
{
    auto *n = static_cast<pANTLR3_BASE_TREE>(
        a->createTypeText(a, k.type, reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(k.text))));
    for (const Knoten &kind : k.kinder)
        a->addChild(a, n, bauen(a, kind));
    return n;
}

TEST_P(ProbeTest, WalksTheTree)
{
    const ProbeCase &c = GetParam();
    pANTLR3_STRING_FACTORY strings = antlr3StringFactoryNew(ANTLR3_ENC_8BIT);
    pANTLR3_BASE_TREE_ADAPTOR a = ANTLR3_TREE_ADAPTORNew(strings);
    auto *wurzel = static_cast<pANTLR3_BASE_TREE>(a->nilNode(a));
    for (const Knoten &k : c.eingabe)
        a->addChild(a, wurzel, bauen(a, k));
    pANTLR3_COMMON_TREE_NODE_STREAM nodes = antlr3CommonTreeNodeStreamNewTree(wurzel, 10);
    pBaumProbe walker = BaumProbeNew(nodes);
    ASSERT_NE(walker, nullptr);
    walker->zahlenErlaubt = c.zahlenErlaubt;

    pANTLR3_BASE_TREE aus = walker->start(walker).tree;

    const std::string text = treeText(aus);
    // nothing built: an empty list, or no tree at all after the failed predicate
    EXPECT_EQ(text == "nil" || text == "null" ? "" : text, c.ausgabe);
    EXPECT_EQ(walker->pTreeParser->rec->state->errorCount, c.fehler);
    EXPECT_EQ(walker->eintritte, c.elementeBeendet + static_cast<int>(c.fehler));
    EXPECT_EQ(walker->austritte, c.elementeBeendet);
    EXPECT_EQ(walker->gewichtet, c.summe);
    if (c.fehler != 0) {
        ASSERT_NE(walker->pTreeParser->rec->state->exception, nullptr);
        EXPECT_EQ(walker->pTreeParser->rec->state->exception->type,
                  static_cast<ANTLR3_UINT32>(ANTLR3_FAILED_PREDICATE_EXCEPTION));
    }
    // Output nodes are copies: the input stays as it was, with its own nodes.
    if (aus && !c.eingabe.empty() && aus->getChildCount(aus) == 0 && c.fehler == 0) {
        EXPECT_NE(aus, wurzel->getChild(wurzel, 0));
    }

    walker->free(walker);
    nodes->free(nodes);
    a->free(a);
    strings->close(strings);
}

INSTANTIATE_TEST_SUITE_P(Toolchain, ProbeTest, ::testing::ValuesIn(probeCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
