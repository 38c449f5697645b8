// lowering_support.h: the lowered code of statements in a readable form with named labels,
// the check of its label invariants, and the statement walker run on the statements of a body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ANTLR3_BASE_TREE_struct;

// A list of lowered code (or a single tree) as text: each label is named once, in order of
// its place, as "back:L1" or "forw:L2"; each jump by its target as "forw->L1", "ifnot->L1"
// or "back->L2" ("?" for a target not in the list); other trees as treeText.
std::string loweredText(ANTLR3_BASE_TREE_struct *code);

// Violations of the label invariants, empty when the code keeps them: a forward jump (also
// the conditional one) refers to a WCV_LABEL_BACK placed later in the same list, a backward
// jump to a WCV_LABEL_FORW placed earlier, every label stands once, and labels and jumps
// stand at the top of the list only, never inside an expression.
std::vector<std::string> labelViolations(ANTLR3_BASE_TREE_struct *code);

struct LoweredBody {
    std::string code;                     // loweredText of the lowered statements
    std::vector<std::string> violations;  // labelViolations of the same
    std::vector<int> messages;            // message numbers reported
    std::vector<std::string> lines;       // "line:column text" of the reports
    uint32_t errors = 0;                  // recognition errors the walker counted
    std::vector<uint32_t> exceptions;     // types of the exceptions raised, first first
    bool stacksEmpty = false;             // break and continue stacks after the walk
};

// Parses `header() {} main() { <statements> return; }` as a program and walks the statements of its body
// (with the return) by the statement block rule, on a walker with its own default class.
LoweredBody lowerStatements(const std::string &statements);

// Walks a hand-made statement block, for shapes the parser never builds. `block` is written
// "(ROOT child ...)": an atom that names a token type (WLS_IF, WCV_POP1) is a node of that
// type with the name as text, "TYPE:text" one with its own text; other atoms are literals
// and names: digits WL_POS_INT_LITERAL, 'quoted' WL_STRING_LITERAL, one letter
// WL_EINZELBUCHSTABE, else WL_BUCHSTABEN_ZAHLEN_FOLGE.
LoweredBody lowerTree(const std::string &block);
