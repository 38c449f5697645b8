// walker_pin_test.cpp: the whole output of the check of the hand-written sources and of a
// generated program, pinned to files under golden/: the result, every reported line, and the
// output trees of the source and its includes with each node's position and each jump's label.
// Work on the speed of the check must leave all of it unchanged. Every source is checked twice
// on the same thread, so the second check runs on the memory the first one left behind.
//
// After an intended change of the output: R4_WYRA_PIN_WRITE=1 test_wyra
// --gtest_filter='*PinnedOutput*' writes the files anew (and fails, so that it is never left on).
#include "wyra/authored_sources.h"
#include "wyra/walker_support.h"

#include "../../bench/wyra/wyra_generator.h"

#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyratokens.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool isLabel(ANTLR3_UINT32 t)
{
    return t == WCV_LABEL_BACK || t == WCV_LABEL_FORW;
}

bool isJump(ANTLR3_UINT32 t)
{
    return t == WCV_JUMP_FORW || t == WCV_JUMP_IFNOT_FORW || t == WCV_JUMP_BACK;
}

// Nodes as "text#type@line:column"; a label as "text=Ln", a jump as "text->Ln", labels named in
// the order they are first met (as a label or as a jump's target).
class Dump {
public:
    std::string tree(pANTLR3_BASE_TREE t)
    {
        std::string out;
        if (!t)
            return "null";
        // One top-level element a line, so that a difference points at its place.
        if (t->isNilNode(t) == ANTLR3_TRUE) {
            for (ANTLR3_UINT32 i = 0; i < t->getChildCount(t); ++i) {
                node(out, static_cast<pANTLR3_BASE_TREE>(t->getChild(t, i)));
                out += '\n';
            }
            return out.empty() ? "nil\n" : out;
        }
        node(out, t);
        return out + '\n';
    }

private:
    std::string label(void *target)
    {
        auto it = labels.find(target);
        if (it == labels.end())
            it = labels.emplace(target, "L" + std::to_string(labels.size() + 1)).first;
        return it->second;
    }

    void node(std::string &out, pANTLR3_BASE_TREE t)
    {
        if (!t) {
            out += "null";
            return;
        }
        const ANTLR3_UINT32 n = t->getChildCount(t);
        const bool list = t->isNilNode(t) == ANTLR3_TRUE;
        if (n > 0)
            out += '(';
        const ANTLR3_UINT32 type = t->getType(t);
        if (list) {
            out += "nil";
        } else if (type == 0) {
            out += "<error>";
        } else if (type == ANTLR3_TOKEN_EOF) {
            out += "<EOF>";
        } else {
            pANTLR3_STRING s = t->getText(t);
            out += s && s->chars ? std::string(reinterpret_cast<const char *>(s->chars), s->len)
                                 : "?";
        }
        if (!list) {
            out += '#' + std::to_string(type);
            const ANTLR3_UINT32 line = t->getLine(t);
            if (line > 0)
                out += '@' + std::to_string(line) + ':'
                       + std::to_string(t->getCharPositionInLine(t));
            if (isLabel(type))
                out += '=' + label(t);
            else if (isJump(type))
                out += "->" + (t->u ? label(t->u) : std::string("none"));
        }
        for (ANTLR3_UINT32 i = 0; i < n; ++i) {
            out += ' ';
            node(out, static_cast<pANTLR3_BASE_TREE>(t->getChild(t, i)));
        }
        if (n > 0)
            out += ')';
    }

    std::map<void *, std::string> labels;
};

struct PinCase {
    std::string name;
    const authored::Source *source;   // or the generated program
    size_t generatedLines;
};

// Everything one check leaves to see, as text.
std::string checkOutput(const PinCase &c)
{
    const int32_t art = c.source ? c.source->art : QUELLE_PROGRAMM;
    WalkerRun w(art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    w.run.manager->art = art;
    if (c.source)
        for (const auto &[name, inhalt] : c.source->includes)
            w.provide(name, inhalt);
    const std::string text = c.source ? c.source->text : wyragen::programm(c.generatedLines);
    std::ostringstream out;
    out << "result " << w.check(text, c.name + ".wyr") << '\n';
    for (const std::string &l : w.run.lines())
        out << "message " << l << '\n';
    Dump dump;
    out << "output\n" << dump.tree(w.run.last ? w.run.last->syntaxBaum : nullptr);
    // by name without the include area, which is a new folder for every run
    std::map<std::string, std::string> includes;
    const std::string area = w.area.path().toStdString() + "/";
    for (Quelldatei *q : w.includes()) {
        std::string name = q->name;
        if (name.compare(0, area.size(), area) == 0)
            name.erase(0, area.size());
        includes[name] = dump.tree(q->syntaxBaum);
    }
    for (const auto &[name, tree] : includes)
        out << "include " << name << '\n' << tree;
    return out.str();
}

std::string pinPath(const std::string &name)
{
    return std::string(R4_TEST_SOURCE_DIR) + "/wyra/golden/" + name + ".txt";
}

class PinnedOutputTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinnedOutputTest, StaysAsPinned)
{
    const PinCase &c = GetParam();
    const std::string first = checkOutput(c);
    const std::string second = checkOutput(c);
    EXPECT_EQ(second, first) << "a second check on the same thread gave another output";
    if (std::getenv("R4_WYRA_PIN_WRITE")) {
        std::ofstream(pinPath(c.name), std::ios::binary) << first;
        FAIL() << "written " << pinPath(c.name);
    }
    std::ifstream in(pinPath(c.name), std::ios::binary);
    ASSERT_TRUE(in.good()) << pinPath(c.name);
    std::stringstream pinned;
    pinned << in.rdbuf();
    // Line by line: the first difference is reported with its line number.
    std::istringstream a(first), b(pinned.str());
    std::string la, lb;
    int line = 0;
    while (true) {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        ++line;
        if (!ha && !hb)
            break;
        ASSERT_EQ(ha ? la : "<end>", hb ? lb : "<end>") << c.name << " line " << line;
    }
    EXPECT_GT(line, 3);
}

const PinCase pinCases[] = {
    {"programm", &authored::programm, 0},
    {"skript", &authored::skript, 0},
    {"includes", &authored::includes, 0},
    {"fehler", &authored::fehler, 0},
    {"sprung", &authored::sprung, 0},
    {"generiert", nullptr, 250},
};

INSTANTIATE_TEST_SUITE_P(Walker, PinnedOutputTest, ::testing::ValuesIn(pinCases),
                         [](const auto &c) { return c.param.name; });

} // namespace
