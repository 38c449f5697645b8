// tables_support.h: trees for the tests of the checker's tables: a parsed source with its
// nodes by type, and nodes built by hand in the shapes the tree walker leaves behind.
#pragma once

#include "wyra/pipeline_support.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct ANTLR3_BASE_TREE_struct;

// Every node of `type` below and including `tree`, in pre-order.
std::vector<ANTLR3_BASE_TREE_struct *> nodesOfType(ANTLR3_BASE_TREE_struct *tree, int32_t type);

// A parsed program "header() {}" + body + "main() { return; }" whose parse gave no message
// (not walked: the tests hand its nodes to the tables themselves).
class ParsedSource {
public:
    explicit ParsedSource(const std::string &declarations);
    std::vector<ANTLR3_BASE_TREE_struct *> all(int32_t type) const
    {
        return nodesOfType(record ? record->parseBaum : nullptr, type);
    }
    // A token node made by the record's parser, freed with the record.
    ANTLR3_BASE_TREE_struct *node(int32_t type, const char *text,
                                  std::initializer_list<ANTLR3_BASE_TREE_struct *> children = {});

    CheckRun run;
    Quelldatei *record = nullptr;
};
