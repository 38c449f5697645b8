// tables_support.cpp: parsed sources and hand-built nodes for the tables' tests.
#include "wyra/tables_support.h"

#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

namespace {

// Adds a node before looking at its children, which gives the pre-order; out keeps growing through
// the recursion.
void sammeln(ANTLR3_BASE_TREE *t, int32_t type, std::vector<ANTLR3_BASE_TREE *> &out)
{
    // A null tree gives an empty result, which ParsedSource::all relies on when it has no record.
    if (!t)
        return;
    // A nil node is only a container, so it is never collected, but its children are still
    // searched.
    if (!t->isNilNode(t) && static_cast<int32_t>(t->getType(t)) == type)
        out.push_back(t);
    for (ANTLR3_UINT32 i = 0; i < t->getChildCount(t); ++i)
        sammeln(static_cast<ANTLR3_BASE_TREE *>(t->getChild(t, i)), type, out);
}

} // namespace

std::vector<ANTLR3_BASE_TREE *> nodesOfType(ANTLR3_BASE_TREE *tree, int32_t type)
{
    std::vector<ANTLR3_BASE_TREE *> out;
    sammeln(tree, type, out);
    return out;
}

ParsedSource::ParsedSource(const std::string &declarations)
{
    // The parse alone: the tests hand its nodes to the tables themselves.
    run.manager->baumpruefung = nullptr;
    // The record stays null if the check fails or anything was reported, so tests must test it
    // before use.
    if (run.check("header() {}\n" + declarations + "\nmain() { return; }\n") == 0
        && run.host.reports.empty())
        record = run.last;
}

ANTLR3_BASE_TREE *ParsedSource::node(int32_t type, const char *text,
                                     std::initializer_list<ANTLR3_BASE_TREE *> children)
{
    // Needs a record; unlike all(), this does not accept null.
    pANTLR3_BASE_TREE_ADAPTOR a = record->parser->adaptor;
    auto *n = static_cast<ANTLR3_BASE_TREE *>(
        a->createTypeText(a, static_cast<ANTLR3_UINT32>(type),
                          reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text))));
    for (ANTLR3_BASE_TREE *c : children)
        a->addChild(a, n, c);
    return n;
}
