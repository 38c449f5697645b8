// walker_deklarationen_test.cpp: what the tree walker makes of declarations and bodies: the
// constants, types, bodies, parameters and variables in the tables, refused type definitions,
// bodies that are not walked, and the forms and tables each declaration admits.
#include "wyra/tables_support.h"
#include "wyra/walker_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/parser/wyraparser.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string text(ANTLR3_BASE_TREE *n)
{
    pANTLR3_STRING s = n ? n->getText(n) : nullptr;
    return s && s->chars ? reinterpret_cast<const char *>(s->chars) : "";
}

ANTLR3_BASE_TREE *kind(ANTLR3_BASE_TREE *n, ANTLR3_UINT32 i)
{
    return static_cast<ANTLR3_BASE_TREE *>(n->getChild(n, i));
}

Rumpf *body(WyragKlasse *k, const char *name)
{
    return static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe, const_cast<char *>(name)));
}

// The declared names of a vector of declaration or parameter trees, in order.
std::vector<std::string> names(ANTLR3_VECTOR *v)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 i = 0; i < v->count; ++i)
        out.push_back(text(kind(static_cast<ANTLR3_BASE_TREE *>(v->get(v, i)), 0)));
    return out;
}

// The class whose body table holds `name` (only the default class when no class has it).
WyragKlasse *classOf(pWyraCompiler c, const char *name)
{
    for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
            auto *k = static_cast<WyragKlasse *>(e->data);
            if (body(k, name))
                return k;
        }
    return nullptr;
}

int32_t refuseDesignators(WyragTypenverwaltung *, void **, const char *, ANTLR3_BASE_TREE *,
                          int32_t *)
{
    return 30;
}

std::string program(const std::string &middle)
{
    return "header() {}\n" + middle + "\nmain() { return; }\n";
}

// ---- through the whole check, with the tables -----------------------------------------------

struct TableCase {
    const char *name;
    int32_t art;
    std::string text;
    int32_t result;
    std::vector<std::string> lines;     // "line:column number" of each message
    std::function<void(WalkerRun &)> check;
    bool refuse = false;                // the record designators' hook refuses with 30
};

// "line:column number" of each reported line.
std::vector<std::string> positions(const CheckRun &run)
{
    std::vector<std::string> out;
    for (const std::string &l : run.lines()) {
        const size_t ende = l.find(' ', l.find(' ') + 1);
        out.push_back(l.substr(0, ende));
    }
    return out;
}

const TableCase tableCases[] = {
    // the refused definition is reported at its name, one column on
    {"defRefusedByTheTypeManager", QUELLE_PROGRAMM, program("def T = (a = R);"), -1, {"2:5 134"},
     [](WalkerRun &w) {
         EXPECT_NE(w.run.lines()[0].find("retc=30, T"), std::string::npos) << w.run.lines()[0];
         EXPECT_EQ(w.types->typen->get(w.types->typen, const_cast<char *>("T")), nullptr);
     },
     true},
    {"defTaken", QUELLE_PROGRAMM, program("def T = (a (X, 4), b (X, 2)), U = (c = T);"), 0, {},
     [](WalkerRun &w) {
         auto *t = static_cast<Struktur *>(w.types->typen->get(w.types->typen,
                                                               const_cast<char *>("T")));
         ASSERT_NE(t, nullptr);
         EXPECT_EQ(t->laenge, 6u);
         ASSERT_EQ(t->felder->count, 2u);
         EXPECT_EQ(static_cast<StrukturTeil *>(t->felder->get(t->felder, 1))->position, 5u);
         auto *u = static_cast<Struktur *>(w.types->typen->get(w.types->typen,
                                                               const_cast<char *>("U")));
         ASSERT_NE(u, nullptr);
         EXPECT_EQ(u->laenge, 6u);
     }},
    {"constantsEntered", QUELLE_PROGRAMM, program("const a = 5, b = 'x', c = -2;"), 0, {},
     [](WalkerRun &w) {
         ANTLR3_VECTOR *v = w.constants.konstanten;
         ASSERT_EQ(v->count, 3u);
         const auto parsed = nodesOfType(w.run.last->parseBaum, WLS_CONST);
         std::vector<std::string> namen;
         for (ANTLR3_UINT32 i = 0; i < v->count; ++i) {
             auto *k = static_cast<WyragKonstante *>(v->get(v, i));
             namen.push_back(text(kind(k->wc_konstanten_deklaration, 0)));
             EXPECT_EQ(k->quell_datei, w.run.last);
             // the walker's copy, not the parser's node
             EXPECT_EQ(std::find(parsed.begin(), parsed.end(), k->wc_konstanten_deklaration),
                       parsed.end());
         }
         EXPECT_EQ(namen, (std::vector<std::string>{"a", "b", "c"}));
         auto *a = static_cast<WyragKonstante *>(v->get(v, 0));
         EXPECT_EQ(a->istGanzzahl, 1);
         EXPECT_EQ(a->wert, 5);
     }},
    // a designator variable takes a dynamic table
    {"threeTopLevelVariablesInTheDefaultBody", QUELLE_PROGRAMM,
     program("var a (X, 1), b, c[] = R;"), 0, {},
     [](WalkerRun &w) {
         WyragKlasse *k = w.walker()->defaultKlasse;
         EXPECT_EQ(names(k->defaultRumpf->lokale), (std::vector<std::string>{"a", "b", "c"}));
         EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
         EXPECT_EQ(names(body(k, "main")->lokale), std::vector<std::string>{});
     }},
    {"inlineStructureLaidOutInTheSymbols", QUELLE_PROGRAMM,
     program("var s = (p (X, 4), q (X, 2));"), 0, {},
     [](WalkerRun &w) {
         Rumpf *r = w.walker()->defaultKlasse->defaultRumpf;
         auto *s = static_cast<Struktur *>(r->symbole->get(r->symbole, const_cast<char *>("s")));
         ASSERT_NE(s, nullptr);
         EXPECT_STREQ(s->name, "s");
         EXPECT_EQ(s->laenge, 6u);
         const auto listen = nodesOfType(w.run.last->syntaxBaum, WLV_STRUKTURLISTE);
         ASSERT_EQ(listen.size(), 1u);
         EXPECT_EQ(listen[0]->u, s);
     }},
    // the function pointer's parameter x belongs to no body
    {"functionPointerVariableRecorded", QUELLE_PROGRAMM, program("var function(fp[2](x (X, 1)));"),
     0, {},
     [](WalkerRun &w) {
         WyragKlasse *k = w.walker()->defaultKlasse;
         EXPECT_EQ(names(k->defaultRumpf->lokale), std::vector<std::string>{"fp"});
         EXPECT_EQ(names(body(k, "main")->parameter), std::vector<std::string>{});
         EXPECT_EQ(names(body(k, "header")->parameter), std::vector<std::string>{});
     }},
    {"unionVariableRecorded", QUELLE_PROGRAMM,
     program("var g (X, 20);\nunion u (X, 4) -> g.a, v[2] = R -> g;"), 0, {},
     [](WalkerRun &w) {
         EXPECT_EQ(names(w.walker()->defaultKlasse->defaultRumpf->lokale),
                   (std::vector<std::string>{"g", "u", "v"}));
     }},
    // the function pointer's own parameter reaches no body
    {"bodyWithParametersAndLocals", QUELLE_PROGRAMM,
     program("f(a (X, 1), *b, function(c(x (X, 1)))) {\n var i (X, 2), j;\n"
             " union k (X, 1) -> i;\n return; }"),
     0, {},
     [](WalkerRun &w) {
         WyragKlasse *k = w.walker()->defaultKlasse;
         Rumpf *f = body(k, "f");
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(names(f->parameter), (std::vector<std::string>{"a", "b", "c"}));
         EXPECT_EQ(knotenTyp(static_cast<ANTLR3_BASE_TREE *>(f->parameter->get(f->parameter, 1))),
                   WLV_RUMPF_PARAMETER_REFERENCE);
         EXPECT_EQ(names(f->lokale), (std::vector<std::string>{"i", "j", "k"}));
         EXPECT_EQ(names(k->defaultRumpf->lokale), std::vector<std::string>{});
         EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
         EXPECT_EQ(f->definitionsZeile(f), 2);
     }},
    // the second f is not walked: its locals go nowhere and its break is not reported
    {"duplicateBody", QUELLE_PROGRAMM,
     program("f() { var a; return; }\nf() { var b, c; break; return; }"), -1, {"3:1 70"},
     [](WalkerRun &w) {
         EXPECT_NE(w.run.lines()[0].find(": f: test.wyr"), std::string::npos)
             << w.run.lines()[0];
         WyragKlasse *k = w.walker()->defaultKlasse;
         EXPECT_EQ(names(body(k, "f")->lokale), std::vector<std::string>{"a"});
         EXPECT_EQ(names(k->defaultRumpf->lokale), std::vector<std::string>{});
         EXPECT_EQ(w.walker()->pTreeParser->rec->state->errorCount, 1u);
     }},
    {"bodyNameOf23Characters", QUELLE_PROGRAMM,
     program("abcdefghijklmnopqrstuvw() { var a; break; return; }"), -1, {"2:1 112"},
     [](WalkerRun &w) {
         EXPECT_NE(w.run.lines()[0].find(" 22, abcdefghijklmnopqrstuvw"), std::string::npos)
             << w.run.lines()[0];
         WyragKlasse *k = w.walker()->defaultKlasse;
         Rumpf *r = body(k, "abcdefghijklmnopqrstuvw");
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(names(r->lokale), std::vector<std::string>{});
         EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
         EXPECT_EQ(w.walker()->pTreeParser->rec->state->errorCount, 1u);
     }},
    {"bodyNameOf22Characters", QUELLE_PROGRAMM,
     program("abcdefghijklmnopqrstuv() { var a; return; }"), 0, {},
     [](WalkerRun &w) {
         Rumpf *r = body(w.walker()->defaultKlasse, "abcdefghijklmnopqrstuv");
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(names(r->lokale), std::vector<std::string>{"a"});
     }},
    {"unaryOverBrackets", QUELLE_PROGRAMM,
     program("f() { var a (N, 4), b (N, 4), x (N, 4);\n x = -(a + b) + ~(a | b) - -(-a);\n"
             " return; }"),
     0, {}, [](WalkerRun &) {}},
    {"varparamInAScript", QUELLE_SKRIPT, "ddname a = b;\nvarparam x = y, 1z = w;\n", 0, {},
     [](WalkerRun &w) {
         EXPECT_EQ(names(w.walker()->defaultKlasse->defaultRumpf->lokale),
                   (std::vector<std::string>{"x", "1z"}));
     }},
    // a class included inside a class ends with the enclosing class in use again
    {"bodyAfterAnIncludedClassLandsInTheEnclosingClass", QUELLE_SKRIPT,
     "class A { include 'k.inc'; g() { return; } }\nh() { return; }\n", 0, {},
     [](WalkerRun &w) {
         pWyraCompiler c = w.walker();
         WyragKlasse *a = classOf(c, "g");
         WyragKlasse *k = classOf(c, "f");
         ASSERT_NE(a, nullptr);
         ASSERT_NE(k, nullptr);
         EXPECT_NE(a, k);
         EXPECT_NE(a, c->defaultKlasse);
         EXPECT_NE(k, c->defaultKlasse);
         EXPECT_EQ(classOf(c, "h"), c->defaultKlasse);
         EXPECT_EQ(c->klassen->size(c->klassen), 3u);
     }},
};

class DeclarationTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(DeclarationTableTest, FillsTheTables)
{
    const TableCase &c = GetParam();
    WalkerRun w(c.art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    w.run.manager->art = c.art;
    w.provide("k.inc", "class K { f() { return; } }\n");
    if (c.refuse)
        w.types->satzbezeichnerSuchen = refuseDesignators;
    EXPECT_EQ(w.check(c.text), c.result) << w.output();
    EXPECT_EQ(positions(w.run), c.lines);
    ASSERT_NE(w.walker(), nullptr);
    if (c.lines.empty()) {
        EXPECT_EQ(w.walker()->pTreeParser->rec->state->errorCount, 0u);
    }
    c.check(w);
}

INSTANTIATE_TEST_SUITE_P(Walker, DeclarationTableTest, ::testing::ValuesIn(tableCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- forms and tables on trees the parser never builds ----------------------------------------

// A refused tree is reported once; the recovery of a tree walker may then meet the rest of the
// broken subtree and count follow-ups, which the display keeps quiet.
struct FormCase {
    const char *name;
    const char *text;                            // an include file
    std::function<void(TreeWalk &)> edit;        // none: the parser's own tree
    int message;                                 // 0: accepted
};

ANTLR3_BASE_TREE *neu(TreeWalk &w, int32_t type)
{
    return w.make(type, "");
}

// Message numbers: a node of another type where one is expected (also the ascent), no viable
// alternative, a node outside a set.
constexpr int kMismatch = 9;
constexpr int kNoAlternative = 8;
constexpr int kNotAName = 20;

const FormCase formCases[] = {
    {"memberFixedTable", "def T = (a[2] = R);", {}, 0},
    // the member's table is not optional-dynamic: the ascent fails
    {"memberDynamicTable", "def T = (a[2] = R);",
     [](TreeWalk &w) { w.replace({0, 1, 0, 2}, neu(w, WLV_INDEX_ALLOC)); }, kMismatch},
    {"variableDesignatorDynamicTable", "var a[], b[] = R;", {}, 0},
    {"variableStructureDynamicTable", "var s[] = (p (X, 1));", {}, 0},
    {"unionVariableDynamicTable", "union u[2] = R -> g;",
     [](TreeWalk &w) { w.replace({0, 0, 0, 2}, neu(w, WLV_INDEX_ALLOC)); }, kMismatch},
    {"variableFunctionPointer", "var function(f[2](x (X, 1), *y));", {}, 0},
    {"memberFunctionPointer", "def T = (function(f(x (X, 1))), b (X, 1));", {}, 0},
    {"parameterFunctionPointer", "f(function(g(x (X, 1)))) { return; }", {}, 0},
    {"parameterStructureForm", "f(a = R) { return; }",
     [](TreeWalk &w) { w.replace({0, 1, 0, 1}, neu(w, WLV_STRUKTURLISTE)); }, kNoAlternative},
    {"unionVariableFunctionPointerForm", "union u (X, 1) -> g;",
     [](TreeWalk &w) { w.replace({0, 0, 0, 1}, neu(w, WLV_RUMPF_PARAMETER_LISTE)); }, kNoAlternative},
    {"fieldSixComponents", "def T = (a (X, 1, 0, X, 1, 0));", {}, 0},
    {"fieldThreeComponents", "def T = (a (X, 1, 0));", {}, 0},
    {"fieldOneComponent", "def T = (a (X));", {}, 0},
    {"fieldAlloc", "def T = (a (X,));", {}, 0},
    {"fieldFiveComponents", "def T = (a (X, 1, 0, X, 1, 0));",
     [](TreeWalk &w) { w.remove({0, 1, 0, 1, 0, 5}); }, kNoAlternative},
    {"fieldFourComponents", "def T = (a (X, 1, 0, X, 1, 0));",
     [](TreeWalk &w) {
         w.remove({0, 1, 0, 1, 0, 5});
         w.remove({0, 1, 0, 1, 0, 4});
     },
     kNoAlternative},
    {"fieldSevenComponents", "def T = (a (X, 1, 0, X, 1, 0));",
     [](TreeWalk &w) {
         ANTLR3_BASE_TREE *fix = w.at({0, 1, 0, 1, 0});
         fix->addChild(fix, w.make(WL_POS_INT_LITERAL, "1"));
     },
     kMismatch},
    {"fieldTexts", "def T = (a (X, 1) ('x', \"y\"));", {}, 0},
    {"unionOfMembers", "def T = ({a (X, 1) | b (X, 2), c (X, 1)});", {}, 0},
    // a type definition with a body name where its name should be
    {"defWithoutName", "def T = (a (X, 1));",
     [](TreeWalk &w) { w.replace({0, 0}, neu(w, WLS_MAIN)); }, kNotAName},
    {"bodyNamedByLiteral", "f() { return; }",
     [](TreeWalk &w) { w.replace({0, 0}, w.make(WL_POS_INT_LITERAL, "5")); }, kNoAlternative},
};

class DeclarationFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(DeclarationFormTest, AdmitsItsFormsAndTables)
{
    const FormCase &c = GetParam();
    TreeWalk w(c.text, QUELLE_INCLUDE, QUELLE_INCLUDE, c.edit);
    ASSERT_TRUE(w.parsed) << c.text;
    if (c.message == 0) {
        EXPECT_EQ(w.errors, 0u) << w.output;
        EXPECT_EQ(w.messages, std::vector<int>{}) << w.output;
    } else {
        EXPECT_GE(w.errors, 1u) << w.output;
        EXPECT_EQ(w.messages, std::vector<int>{c.message}) << w.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Walker, DeclarationFormTest, ::testing::ValuesIn(formCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WalkerDeclarations, MainWithTwoParameters)
{
    // The parser gives main no parameters; the walker takes what a body definition holds.
    TreeWalk w("f(a (X, 1), *b) { var c; return; }", QUELLE_INCLUDE, QUELLE_INCLUDE,
               [](TreeWalk &t) { t.replace({0, 0}, t.make(WLS_MAIN, "main")); });
    ASSERT_TRUE(w.parsed);
    EXPECT_EQ(w.errors, 0u) << w.output;
    WyragKlasse *k = w.walker->defaultKlasse;
    Rumpf *m = body(k, "main");
    ASSERT_NE(m, nullptr);
    // opened with the parser's node, before anything of it was matched
    EXPECT_EQ(m->definition, w.at({0}));
    EXPECT_EQ(names(m->parameter), (std::vector<std::string>{"a", "b"}));
    auto *p0 = static_cast<ANTLR3_BASE_TREE *>(m->parameter->get(m->parameter, 0));
    auto *p1 = static_cast<ANTLR3_BASE_TREE *>(m->parameter->get(m->parameter, 1));
    EXPECT_EQ(knotenTyp(p0), WLV_RUMPF_PARAMETER_VALUE);
    EXPECT_EQ(knotenTyp(p1), WLV_RUMPF_PARAMETER_REFERENCE);
    // the parameters entered are the walker's copies
    EXPECT_NE(p0, w.at({0, 1, 0}));
    EXPECT_NE(p1, w.at({0, 1, 1}));
    EXPECT_EQ(names(m->lokale), std::vector<std::string>{"c"});
    EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
    EXPECT_EQ(w.output, "(WLV_BLOCK (WLV_RUMPF_DEFINITION main (WLV_RUMPF_PARAMETER_LISTE "
                        "(WLV_RUMPF_PARAMETER_VALUE a (WLV_FELDBES (WLV_FELDKKCC_FIX X 1))) "
                        "(WLV_RUMPF_PARAMETER_REFERENCE b b)) (WLV_BLOCK (var (WLV_VARBES c c)) "
                        "WLS_UNION return (WCV_LINE }))))");
}

TEST(WalkerDeclarations, AnErrorInsideABodyStillRestoresTheDefaultBody)
{
    // the parameter's type is a literal: the body rule ends in an exception
    TreeWalk w("f(a (X, 1)) { var c; return; }", QUELLE_INCLUDE,
               QUELLE_INCLUDE,
               [](TreeWalk &t) { t.replace({0, 1, 0, 1}, t.make(WL_POS_INT_LITERAL, "3")); });
    ASSERT_TRUE(w.parsed);
    EXPECT_GE(w.errors, 1u) << w.output;
    EXPECT_EQ(w.messages, std::vector<int>{kNoAlternative});
    WyragKlasse *k = w.walker->defaultKlasse;
    EXPECT_NE(body(k, "f"), nullptr);
    EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf);
}

// ---- a host that takes the locals -----------------------------------------------------------

// What the host of WalkerLocals made and freed.
struct LocalsHost {
    std::vector<std::string> taken;   // name and node type of each declaration, in order
    std::vector<std::string> heads;   // name and parameter names of each head, in order
    int alive = 0;                     // locals made and not freed
    int headsAlive = 0;
    bool refuse = false;               // answers as a host short of memory
};

struct LocalObject {
    int *alive;
    std::string name;
};

void *made(LocalsHost *h, int *alive, std::vector<std::string> *taken, const std::string &name,
           const std::string &seen)
{
    if (h->refuse)
        return nullptr;
    taken->push_back(seen);
    ++*alive;
    return new LocalObject{alive, name};
}

void freeObject(void *object)
{
    auto *o = static_cast<LocalObject *>(object);
    --*o->alive;
    delete o;
}

void *takeHead(void *host, ANTLR3_BASE_TREE *definition)
{
    auto *h = static_cast<LocalsHost *>(host);
    std::string head = text(kind(definition, 0)) + "(";
    ANTLR3_BASE_TREE *liste = kind(definition, 1);
    for (ANTLR3_UINT32 i = 0; i < liste->getChildCount(liste); ++i)
        head += (i ? "," : "") + text(kind(kind(liste, i), 0));
    head += ")";
    return made(h, &h->headsAlive, &h->heads, head, head);
}

void *takeLocal(void *host, ANTLR3_BASE_TREE *declaration)
{
    auto *h = static_cast<LocalsHost *>(host);
    const std::string name = text(kind(declaration, 0));
    return made(h, &h->alive, &h->taken, name,
                name + ":" + std::to_string(declaration->getType(declaration)));
}

std::vector<std::string> objectNames(ANTLR3_VECTOR *v)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 i = 0; v && i < v->count; ++i)
        out.push_back(static_cast<LocalObject *>(v->get(v, i))->name);
    return out;
}

// The host gets each local's declaration while it is walked, in order, globals and a body's
// alike; the bodies keep its objects instead of copies of the nodes, and the check's records
// free the objects the host has not taken from them.
TEST(WalkerLocals, AHostTakesEachLocalWhileItIsDeclared)
{
    LocalsHost host;
    {
        WalkerRun w;
        w.run.manager->symbolHaken = {takeLocal, freeObject, nullptr, nullptr, &host};
        ASSERT_EQ(w.check(program("var a (X, 1), b;\nf() {\n var c (X, 2);\n return;\n}")), 0)
            << w.run.lines().front();
        const std::string varbes = ":" + std::to_string(WLV_VARBES);
        EXPECT_EQ(host.taken, (std::vector<std::string>{"a" + varbes, "b" + varbes, "c" + varbes}));
        WyragKlasse *k = w.walker()->defaultKlasse;
        EXPECT_EQ(k->defaultRumpf->lokale->count, 0u);
        EXPECT_EQ(objectNames(k->defaultRumpf->hostLokale), (std::vector<std::string>{"a", "b"}));
        Rumpf *f = body(classOf(w.walker(), "f"), "f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lokale->count, 0u);
        EXPECT_EQ(objectNames(f->hostLokale), std::vector<std::string>{"c"});
        EXPECT_EQ(body(classOf(w.walker(), "main"), "main")->hostLokale, nullptr);
        // the host takes "c" out of its body: the body no longer frees it
        auto *c = static_cast<LocalObject *>(f->hostLokale->get(f->hostLokale, 0));
        f->hostLokale->elements[0].element = nullptr;
        f->hostLokale->elements[0].freeptr = nullptr;
        EXPECT_EQ(host.alive, 3);
        freeObject(c);
    }
    EXPECT_EQ(host.alive, 0);
}

// A host that takes the heads reads each body's name and whole parameter list when the body
// opens; the body keeps the host's object and no copies of its parameters, and its definition
// still gives the name and the line.
TEST(WalkerLocals, AHostTakesEachHeadWhenItsBodyOpens)
{
    LocalsHost host;
    {
        WalkerRun w;
        w.run.manager->symbolHaken = {takeLocal, freeObject, takeHead, freeObject, &host};
        ASSERT_EQ(w.check(program("f(a (X, 1), *b) {\n var c;\n return;\n}\n"
                                  "g() {\n return;\n}")),
                  0)
            << w.run.lines().front();
        EXPECT_EQ(host.heads,
                  (std::vector<std::string>{"header()", "f(a,b)", "g()", "main()"}));
        Rumpf *f = body(classOf(w.walker(), "f"), "f");
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->hostKopf, nullptr);
        EXPECT_EQ(static_cast<LocalObject *>(f->hostKopf)->name, "f(a,b)");
        EXPECT_EQ(f->parameter->count, 0u);
        EXPECT_EQ(objectNames(f->hostLokale), std::vector<std::string>{"c"});
        EXPECT_EQ(text(kind(f->definition, 0)), "f");
        EXPECT_EQ(f->definitionsZeile(f), 2);
        EXPECT_EQ(host.headsAlive, 4);
        // the host takes f's head: the body no longer frees it
        auto *kopf = static_cast<LocalObject *>(f->hostKopf);
        f->hostKopf = nullptr;
        freeObject(kopf);
    }
    EXPECT_EQ(host.headsAlive, 0);
    EXPECT_EQ(host.alive, 0);
}

// A host that cannot make its object ends the check as memory short: the walker's system error
// (status word 1) with the out-of-memory text.
TEST(WalkerLocals, AHostShortOfMemoryEndsTheCheckWithTheMessage)
{
    LocalsHost host;
    host.refuse = true;
    WalkerRun w;
    w.run.manager->symbolHaken = {takeLocal, freeObject, nullptr, nullptr, &host};
    EXPECT_EQ(w.check(program("var a (X, 1);")), 1);
    EXPECT_EQ(std::string(w.run.errorBuffer).rfind("(44)", 0), 0u) << w.run.errorBuffer;
    EXPECT_EQ(host.alive, 0);
    // nor can it make a head: the body is not made
    LocalsHost heads;
    heads.refuse = true;
    WalkerRun v;
    v.run.manager->symbolHaken = {nullptr, nullptr, takeHead, freeObject, &heads};
    EXPECT_NE(v.check(program("f() { return; }")), 0);
    EXPECT_EQ(std::string(v.run.errorBuffer).rfind("(44)", 0), 0u) << v.run.errorBuffer;
    EXPECT_EQ(heads.headsAlive, 0);
}

} // namespace
