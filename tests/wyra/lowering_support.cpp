// lowering_support.cpp: lowered code as text, its label invariants, and the statement walker
// on the statements of a parsed body.
#include "wyra/lowering_support.h"

#include "wyra/pipeline_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/lexer/wyratokens.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cctype>
#include <cstring>
#include <map>

namespace {

// A nil node is ANTLR's bare list, so its children are the elements; another tree is a list of
// one, and null an empty list. loweredText and labelViolations both start here, so they agree on
// what counts as top level.
std::vector<pANTLR3_BASE_TREE> elements(pANTLR3_BASE_TREE code)
{
    std::vector<pANTLR3_BASE_TREE> out;
    if (!code)
        return out;
    if (code->isNilNode(code) != ANTLR3_TRUE) {
        out.push_back(code);
        return out;
    }
    for (ANTLR3_UINT32 i = 0; i < code->getChildCount(code); ++i)
        out.push_back(static_cast<pANTLR3_BASE_TREE>(code->getChild(code, i)));
    return out;
}

bool isLabel(ANTLR3_UINT32 t)
{
    return t == WCV_LABEL_BACK || t == WCV_LABEL_FORW;
}

bool isJump(ANTLR3_UINT32 t)
{
    return t == WCV_JUMP_FORW || t == WCV_JUMP_IFNOT_FORW || t == WCV_JUMP_BACK;
}

// A label that stands twice keeps the name of its first place. C++17 evaluates the right side of
// the assignment before names[t] inserts the key, so the first label sees size 0 and becomes L1.
std::map<pANTLR3_BASE_TREE, std::string> labelNames(const std::vector<pANTLR3_BASE_TREE> &list)
{
    std::map<pANTLR3_BASE_TREE, std::string> names;
    for (pANTLR3_BASE_TREE t : list)
        if (isLabel(t->getType(t)) && names.count(t) == 0)
            names[t] = "L" + std::to_string(names.size() + 1);
    return names;
}

// Looks at the descendants of `t` and not at `t` itself, so a label or jump at the top of the list
// passes. The recursion reaches every depth.
void nestedCode(pANTLR3_BASE_TREE t, std::vector<std::string> &out)
{
    for (ANTLR3_UINT32 i = 0; i < t->getChildCount(t); ++i) {
        auto *c = static_cast<pANTLR3_BASE_TREE>(t->getChild(t, i));
        if (isLabel(c->getType(c)) || isJump(c->getType(c)))
            out.push_back("label or jump inside " + treeText(t));
        nestedCode(c, out);
    }
}

std::string testing_lines(const CheckRun &run)
{
    std::string out;
    for (const auto &l : run.lines())
        out += l + "; ";
    return out;
}

int typeOfName(const std::string &name)
{
    for (int t = 0; t < WYRA_COMPILER_TOKEN_COUNT; ++t)
        if (wyraTokenNames[t] && name == wyraTokenNames[t])
            return t;
    return -1;
}

pANTLR3_BASE_TREE atom(pANTLR3_BASE_TREE_ADAPTOR a, const std::string &word)
{
    std::string text = word;
    int type = -1;
    const size_t colon = word.find(':');
    if (colon != std::string::npos && colon > 0) {
        type = typeOfName(word.substr(0, colon));
        text = word.substr(colon + 1);
    } else {
        type = typeOfName(word);
    }
    // Token names have been tried by now. The order of the tests matters: "1" is also one
    // character long and must be taken as a number before the single-letter test. The cast keeps
    // isdigit defined for characters above 127.
    if (type < 0) {
        if (std::isdigit(static_cast<unsigned char>(word[0])))
            type = WL_POS_INT_LITERAL;
        else if (word[0] == '\'')
            type = WL_STRING_LITERAL;
        else if (word.size() == 1)
            type = WL_EINZELBUCHSTABE;
        else
            type = WL_BUCHSTABEN_ZAHLEN_FOLGE;
    }
    // The node keeps a pointer to its text: the text lives in the adaptor's string factory.
    pANTLR3_STRING kept = a->strFactory->newStr8(
        a->strFactory, reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text.c_str())));
    return static_cast<pANTLR3_BASE_TREE>(
        a->createTypeText(a, static_cast<ANTLR3_UINT32>(type), kept->chars));
}

// One tree of the written form from position `i` on.
pANTLR3_BASE_TREE readTree(pANTLR3_BASE_TREE_ADAPTOR a, const std::string &s, size_t &i)
{
    // On return `i` stands just behind the tree that was read, which lets the recursive calls
    // share one position. For "(A (B x) y)" the call for (B x) leaves `i` on the blank before y.
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (s[i] != '(') {
        const size_t end = s.find_first_of(" ()", i);
        const std::string word = s.substr(i, end - i);
        i = end;
        return atom(a, word);
    }
    ++i;
    pANTLR3_BASE_TREE root = readTree(a, s, i);
    for (;;) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i >= s.size() || s[i] == ')')
            break;
        a->addChild(a, root, readTree(a, s, i));
    }
    // Steps over this tree's own closing parenthesis; otherwise the caller's loop would take it
    // for its own end and drop the siblings that follow.
    ++i;
    return root;
}

// The result holds strings, numbers and a flag, nothing that points into the walker or its tree,
// so all of it is read out before the frees at the end.
LoweredBody walkBlock(CheckRun &run, Quelldatei *q, pANTLR3_BASE_TREE block)
{
    LoweredBody result;
    pANTLR3_COMMON_TREE_NODE_STREAM nodes = antlr3CommonTreeNodeStreamNewTree(block, 10);
    pWyraCompiler w = WyraCompilerNewKk(nodes, q->meldungen, run.manager, q, nullptr, nullptr,
                                        &run.host, q->lexer->pLexer->input->strFactory, nullptr);
    wyraBaumpruefung.fehlerAnzeigeSetzen(w);
    pANTLR3_BASE_TREE code = w->wc_block(w).tree;
    result.code = loweredText(code);
    result.violations = labelViolations(code);
    result.errors = w->pTreeParser->rec->state->errorCount;
    // The newest exception heads the chain.
    for (pANTLR3_EXCEPTION ex = w->pTreeParser->rec->state->exception; ex; ex = ex->nextException)
        result.exceptions.insert(result.exceptions.begin(), ex->type);
    result.messages = run.numbers();
    result.lines = run.lines();
    Rumpf *r = w->defaultKlasse->defaultRumpf;
    result.stacksEmpty = r->breakStapel->size(r->breakStapel) == 0
                         && r->continueStapel->size(r->continueStapel) == 0;
    w->free(w);
    nodes->free(nodes);
    return result;
}

Quelldatei *parsed(CheckRun &run, const std::string &text)
{
    run.manager->baumpruefung = nullptr;   // the parse only
    Quelldatei *q = run.record(text, "lower.wyr", QUELLE_PROGRAMM);
    // A report counts as a failure even when compile returns 0: walkBlock later takes all lines of
    // `run` as reports of the walk.
    if (!q || q->compile(q, nullptr, nullptr, nullptr, &run.host) != 0 || !run.lines().empty())
        return nullptr;
    return q;
}

} // namespace

LoweredBody lowerTree(const std::string &block)
{
    CheckRun run(QUELLE_PROGRAMM);
    // The small program is there for its lexer, parser and message sink, which walkBlock and
    // readTree need; its own body is not walked.
    Quelldatei *q = parsed(run, "header() {}\nmain() { return; }\n");
    if (!q) {
        LoweredBody failed;
        failed.code = "<parse failed>";
        return failed;
    }
    size_t i = 0;
    return walkBlock(run, q, readTree(q->parser->adaptor, block, i));
}

std::string loweredText(ANTLR3_BASE_TREE_struct *code)
{
    const std::vector<pANTLR3_BASE_TREE> list = elements(code);
    // All labels are named before any text is written, because a forward jump stands ahead of its
    // label and already needs its name.
    const auto names = labelNames(list);
    std::string out;
    for (pANTLR3_BASE_TREE t : list) {
        if (!out.empty())
            out += ' ';
        const ANTLR3_UINT32 type = t->getType(t);
        if (isLabel(type)) {
            out += (type == WCV_LABEL_BACK ? "back:" : "forw:") + names.at(t);
        } else if (isJump(type)) {
            // The target is looked up by pointer and not dereferenced, so a null one also ends as
            // "?".
            const auto it = names.find(static_cast<pANTLR3_BASE_TREE>(t->u));
            out += type == WCV_JUMP_FORW ? "forw->" : type == WCV_JUMP_BACK ? "back->" : "ifnot->";
            out += it != names.end() ? it->second : "?";
        } else {
            out += treeText(t);
        }
    }
    return out;
}

std::vector<std::string> labelViolations(ANTLR3_BASE_TREE_struct *code)
{
    std::vector<std::string> out;
    const std::vector<pANTLR3_BASE_TREE> list = elements(code);
    // Places are collected in a pass of their own, since a forward jump comes before its label. A
    // label that stands twice is measured by its last place.
    std::map<pANTLR3_BASE_TREE, size_t> place;
    for (size_t i = 0; i < list.size(); ++i) {
        pANTLR3_BASE_TREE t = list[i];
        if (isLabel(t->getType(t))) {
            if (place.count(t) != 0)
                out.push_back("label placed twice at " + std::to_string(i));
            place[t] = i;
            if (t->u != nullptr)
                out.push_back("label with a reference at " + std::to_string(i));
        }
        nestedCode(t, out);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        pANTLR3_BASE_TREE t = list[i];
        const ANTLR3_UINT32 type = t->getType(t);
        if (!isJump(type))
            continue;
        auto *target = static_cast<pANTLR3_BASE_TREE>(t->u);
        const auto it = place.find(target);
        const std::string where = " at " + std::to_string(i);
        // This test comes first so that the branches after it dereference just targets known to be
        // in the list; a null target ends here.
        if (it == place.end()) {
            out.push_back("jump to a label not in the list" + where);
        } else if (type == WCV_JUMP_BACK) {
            // In "forw:L1 (< x 3) ifnot->L2 back->L1 back:L2" the jump at 3 goes back to place 0
            // and the one at 2 ahead to place 4, so both pass.
            if (target->getType(target) != WCV_LABEL_FORW || it->second > i)
                out.push_back("backward jump not to an earlier WCV_LABEL_FORW" + where);
        } else if (target->getType(target) != WCV_LABEL_BACK || it->second < i) {
            out.push_back("forward jump not to a later WCV_LABEL_BACK" + where);
        }
    }
    return out;
}

LoweredBody lowerStatements(const std::string &statements)
{
    CheckRun run(QUELLE_PROGRAMM);
    Quelldatei *q = parsed(run, "header() {}\nmain() {\n" + statements + "\nreturn; }\n");
    if (!q) {
        LoweredBody failed;
        failed.code = "<parse failed> " + testing_lines(run);
        failed.lines = run.lines();
        return failed;
    }
    // The body's block without its var and union parts: a statement block.
    pANTLR3_BASE_TREE_ADAPTOR a = q->parser->adaptor;
    auto *body = static_cast<pANTLR3_BASE_TREE>(q->parseBaum->getChild(q->parseBaum, 1));
    auto *inhalt = static_cast<pANTLR3_BASE_TREE>(body->getChild(body, 2));
    auto *block = static_cast<pANTLR3_BASE_TREE>(a->createTypeText(
        a, WLV_BLOCK, reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("WLV_BLOCK"))));
    // dupTree copies each statement, so the parse tree keeps its own children.
    for (ANTLR3_UINT32 i = 2; i < inhalt->getChildCount(inhalt); ++i)
        a->addChild(a, block, a->dupTree(a, inhalt->getChild(inhalt, i)));
    return walkBlock(run, q, block);
}
