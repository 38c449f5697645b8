// pipeline_support.cpp: one check in a test: text table, sink and source-file manager over a
// recording host, records from texts and files, and a readable form of trees and messages.
#include "wyra/pipeline_support.h"

#include "wyra/lexer/wyratokens.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdlib>
#include <cstring>

namespace {

// Recurses once per tree level. A node "=" with children a and 1 gives "(= a 1)", a leaf gives its
// bare text, and a nil root over a and b gives "a b" without parentheses.
void appendTree(std::string &out, pANTLR3_BASE_TREE t)
{
    if (!t) {
        out += "null";
        return;
    }
    const ANTLR3_UINT32 n = t->getChildCount(t);
    const bool list = t->isNilNode(t) == ANTLR3_TRUE;
    if (n > 0 && !list)
        out += '(';
    const ANTLR3_UINT32 type = t->getType(t);
    if (list) {
        // A nil node has no text of its own, so "nil" is written only when it has no children
        // either; otherwise the children stand for it.
        out += n > 0 ? "" : "nil";
    } else if (type == 0) {
        out += "<error>";
    } else if (type == ANTLR3_TOKEN_EOF) {
        out += "<EOF>";
    } else {
        pANTLR3_STRING s = t->getText(t);
        out += s && s->chars ? reinterpret_cast<const char *>(s->chars) : "?";
    }
    for (ANTLR3_UINT32 i = 0; i < n; ++i) {
        // The first child of a nil list follows nothing, so a blank there would lead the output;
        // under a real node the blank separates it from the node's text.
        if (i > 0 || !list)
            out += ' ';
        appendTree(out, static_cast<pANTLR3_BASE_TREE>(t->getChild(t, i)));
    }
    if (n > 0 && !list)
        out += ')';
}

} // namespace

std::string treeText(ANTLR3_BASE_TREE_struct *tree)
{
    std::string out;
    appendTree(out, tree);
    return out;
}

// Each step uses what the one before it made. A failed step returns early and leaves sink or
// manager null, which record() and the destructor test for.
CheckRun::CheckRun(int32_t art, int language) : host(language)
{
    if (wyrag_init_meldungen(&table, 1, errorBuffer, &host, getPtxFromAdapter) != 0)
        return;
    if (wyragCompilerMeldungenAnlegen(&sink, &table, reportFromAdapter, contextFromAdapter) != 0)
        return;
    sink->hostData = &host;
    if (art == QUELLE_SKRIPT)
        wsiQuelldateienVerwaltungAnlegen(&manager, &table, sink, &status);
    else
        wyraQuelldateienVerwaltungAnlegen(&manager, &table, sink, &status);
    if (manager) {
        manager->art = art;
        // The tests read the parser's and the walker's trees after the check.
        manager->baeumeBehalten = 1;
    }
}

// Frees in reverse order of creation, since the manager was given the sink and the table, and the
// sink the table.
CheckRun::~CheckRun()
{
    if (manager)
        manager->free(manager);
    if (sink)
        sink->free(sink);
    wyragTexteFreigeben(&table);
}

Quelldatei *CheckRun::record(const std::string &text, const std::string &name, int32_t art,
                             Quelldatei *includer)
{
    last = nullptr;
    if (!manager)
        return nullptr;
    // The extra byte holds the terminating null; the length passed on below leaves it out.
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    Quelldatei *q = nullptr;
    const bool include = art == QUELLE_INCLUDE;
    // A non-negative art other than QUELLE_INCLUDE replaces the manager's kind for this one call;
    // -1 keeps the constructor's. It is restored before the result is tested, so a failure cannot
    // leak it into the next record.
    const int32_t saved = manager->art;
    if (art >= 0 && !include)
        manager->art = art;
    lastResult = include ? manager->includeAusText(manager, nullptr, nullptr, &q, copy,
                                                   text.size(), name.c_str(), "", includer, 0)
                         : manager->quelldateiAusText(manager, nullptr, nullptr, &q, copy,
                                                      text.size(), name.c_str(), "", includer, 0);
    manager->art = saved;
    // On failure the copy still belongs to this method, and last stays null, so tree() gives "<no
    // record>".
    if (lastResult != 0) {
        free(copy);
        return nullptr;
    }
    last = q;
    return q;
}

int32_t CheckRun::check(const std::string &text, const std::string &name, int32_t art)
{
    Quelldatei *q = record(text, name, art);
    if (!q)
        return lastResult;
    lastResult = q->compile(q, nullptr, nullptr, nullptr, &host);
    return lastResult;
}

std::string CheckRun::tree() const
{
    return last ? treeText(last->parseBaum) : "<no record>";
}

std::vector<std::string> CheckRun::lines() const
{
    std::vector<std::string> out;
    for (const auto &r : host.reports)
        out.push_back(std::to_string(r.line) + ":" + std::to_string(r.column) + " " + r.text);
    return out;
}

std::vector<int> CheckRun::numbers() const
{
    // atoi stops at the first non-digit: "209 (209)Zu tief" gives 209, and "(44)" read from its
    // second character gives 44. A text without a leading number counts as 0.
    std::vector<int> out;
    // A line taken from the error buffer starts "(n)".
    for (const auto &r : host.reports)
        out.push_back(atoi(r.text.c_str() + (r.text.compare(0, 1, "(") == 0 ? 1 : 0)));
    return out;
}
