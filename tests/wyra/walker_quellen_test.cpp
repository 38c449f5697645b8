// walker_quellen_test.cpp: whole hand-written sources through the check with its tables:
// exactly their messages, and the classes, bodies, parameters, locals, types and constants
// they leave behind.
#include "wyra/authored_sources.h"
#include "wyra/walker_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/compiler/wyracompiler.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives an empty string for a null node or a node without text, so the result of kind can be
// passed on unchecked.
std::string text(ANTLR3_BASE_TREE *n)
{
    pANTLR3_STRING s = n ? n->getText(n) : nullptr;
    return s && s->chars ? reinterpret_cast<const char *>(s->chars) : "";
}

// Passes a null node through, which lets calls be nested without a test at every step.
ANTLR3_BASE_TREE *kind(ANTLR3_BASE_TREE *n, ANTLR3_UINT32 i)
{
    return n ? static_cast<ANTLR3_BASE_TREE *>(n->getChild(n, i)) : nullptr;
}

// Joins the text of each node's first child, the declared name, in vector order: four parameters
// give "a b p rechne". The order is part of what the tests pin.
std::string namen(ANTLR3_VECTOR *v)
{
    std::string out;
    for (ANTLR3_UINT32 i = 0; i < v->count; ++i)
        out += (i ? " " : "") + text(kind(static_cast<ANTLR3_BASE_TREE *>(v->get(v, i)), 0));
    return out;
}

// Walks the buckets directly and reads the keys as strings. Bucket order depends on the hash, so
// the names are sorted to make the result comparable.
std::vector<std::string> schluessel(ANTLR3_HASH_TABLE *t)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry)
            out.push_back(reinterpret_cast<const char *>(e->keybase.key.sKey));
    std::sort(out.begin(), out.end());
    return out;
}

// One line per body: "class.body(parameters) locals [symbols]".
std::vector<std::string> ruempfe(pWyraCompiler c)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
            auto *k = static_cast<WyragKlasse *>(e->data);
            // The default class is shown as "-"; other classes take their name from the first
            // child of their tree.
            const std::string klasse = k == c->defaultKlasse ? "-" : text(kind(k->baum, 0));
            // After a check no body may still be open, so each class must be back at its default
            // body.
            EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf) << klasse;
            for (const std::string &n : schluessel(k->ruempfe)) {
                // The const_cast is needed because the table's get takes a non-const key; the
                // lookup uses the same key that schluessel has just read.
                auto *r = static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe,
                                                                const_cast<char *>(n.c_str())));
                // The blank after the parenthesis stays even without locals, so expected rows such
                // as "-.main() " end in a space.
                std::string zeile = klasse + "." + n + "(" + namen(r->parameter) + ") "
                                    + namen(r->lokale);
                const std::vector<std::string> symbole = schluessel(r->symbole);
                for (const std::string &s : symbole)
                    zeile += " [" + s + "]";
                out.push_back(zeile);
            }
        }
    // Classes were visited in hash order, so the rows are sorted as whole strings and expected
    // bodies must be listed in that order.
    std::sort(out.begin(), out.end());
    return out;
}

// One line per structure: "name length: member@position+length*count ...".
std::vector<std::string> typen(WyragTypenverwaltung *t)
{
    // Rows keep the order of the strukturen vector and are not sorted. Positions count from 1: in
    // "s 12: k@1+8 n@9+4" k fills 1 to 8 and n fills 9 to 12. Members of a union share a position,
    // as kurz and lang do at 73 in Posten.
    std::vector<std::string> out;
    for (ANTLR3_UINT32 i = 0; i < t->strukturen->count; ++i) {
        auto *s = static_cast<Struktur *>(t->strukturen->get(t->strukturen, i));
        // A structure without a name is shown as "()".
        std::string zeile = std::string(s->name[0] ? s->name : "()") + " "
                            + std::to_string(s->laenge) + ":";
        for (ANTLR3_UINT32 f = 0; f < s->felder->count; ++f) {
            auto *teil = static_cast<StrukturTeil *>(s->felder->get(s->felder, f));
            zeile += " " + std::string(teil->name) + "@" + std::to_string(teil->position) + "+"
                     + std::to_string(teil->laenge);
        }
        out.push_back(zeile);
    }
    return out;
}

// Child 0 of the declaration is the name and child 1 the value as source text, so a string
// constant keeps its quotes, as in titel='Lager'.
std::vector<std::string> konstanten(const WyragKonstantenverwaltung &k)
{
    std::vector<std::string> out;
    for (ANTLR3_UINT32 i = 0; i < k.konstanten->count; ++i) {
        auto *c = static_cast<WyragKonstante *>(k.konstanten->get(k.konstanten, i));
        out.push_back(text(kind(c->wc_konstanten_deklaration, 0)) + "="
                      + text(kind(c->wc_konstanten_deklaration, 1)));
    }
    return out;
}

// What one source must leave behind. An empty list is an expectation too: it demands that there
// are no such messages, types or constants.
struct SourceCase {
    const authored::Source *source;
    int32_t result;
    std::vector<std::string> lines;        // "line:column number"
    std::vector<std::string> bodies;
    std::vector<std::string> types;
    std::vector<std::string> constants;
    // The default is found in every output, so only rows that set this field test the output tree.
    const char *outputHas = "";
};

// Cuts each reported line at its second blank, keeping position and number: "5:1 184 ..." becomes
// "5:1 184". A line without a second blank is kept whole, because find then returns npos.
std::vector<std::string> positionen(const CheckRun &run)
{
    std::vector<std::string> out;
    for (const std::string &l : run.lines())
        out.push_back(l.substr(0, l.find(' ', l.find(' ') + 1)));
    return out;
}

// Messages alone do not make a check fail: programm reports five and still returns 0, while fehler
// and sprung return -1.
const SourceCase sourceCases[] = {
    // #align(4): plz and preis move to a multiple of 4 (preis would want 8), Adresse is
    // filled to 56; the test's dimension hook gives every table one element
    {&authored::programm, 0, {"5:1 184", "9:5 193", "14:5 187", "14:5 193", "15:5 191"},
     {"-.() zaehler liste puffer s z [s]", "-.aufraeumen() ", "-.header() ", "-.init() i",
      "-.main() r", "-.prepare() ", "-.summe(a b p rechne) i t text kurzText"},
     {"Adresse 54: strasse@1+30 plz@33+2 ort@35+20",
      "Posten 86: nummer@1+4 menge@5+2 preis@9+8 wohin@17+56 kurz@73+4 lang@73+12 code@85+2",
      "s 12: k@1+8 n@9+4"},
     {"maxZeilen=50", "steuer=19", "titel='Lager'", "faktor=1.5"}},
    {&authored::skript, 0, {},
     {"-.() k a anzahl", "-.ende() ", "-.start() ", "Bericht.() ", "Bericht.drucken() ",
      "Kasse.() offen", "Kasse.buchen(betrag) rest", "Kasse.init() ", "Regal.() ",
      "Regal.zaehlen(n) "},
     {},
     {"grenze=10"}},
    // without #align nr stays at 2, with a warning from the include file
    {&authored::includes, 0, {"2:35 192"},
     {"-.() global", "Haupt.() ", "Haupt.laufen(z) i", "Werkzeug.() ", "Werkzeug.messen(z i) "},
     {"Zeile 5: text@1+1 nr@2+4"},
     {"breite=80"}},
    // #align(3) means 1: b moves to 5; the second f is reported, not walked
    {&authored::fehler, -1, {"2:1 186", "2:1 184", "3:1 185", "4:20 193", "9:1 70"},
     {"-.() ", "-.f(x) ", "-.header() ", "-.main() "},
     {"T 8: a@1+2 b@5+4"},
     {}},
    // the assignment after the refused break is still lowered
    {&authored::sprung, -1, {"7:5 124"},
     {"-.() a", "-.header() ", "-.main() "},
     {},
     {},
     "WCV_POP1 WCV_LABEL_BACK (= a 1) return (WCV_LINE })"},
};

class AuthoredSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(AuthoredSourceTest, ChecksWithItsMessagesAndTables)
{
    const SourceCase &c = GetParam();
    const authored::Source &s = *c.source;
    WalkerRun w(s.art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    // The run is set up as script or program only; the source's own kind is then put into the
    // manager before the check reads it.
    w.run.manager->art = s.art;
    // The includes must be known to the host before check, because the walker asks for them during
    // the check.
    for (const auto &[name, inhalt] : s.includes)
        w.provide(name, inhalt);
    EXPECT_EQ(w.check(s.text, std::string(s.name) + ".wyr"), c.result);
    EXPECT_EQ(positionen(w.run), c.lines);
    // Stops the test here if there is no walker, since ruempfe dereferences it.
    ASSERT_NE(w.walker(), nullptr);
    EXPECT_EQ(ruempfe(w.walker()), c.bodies);
    EXPECT_EQ(typen(w.types), c.types);
    EXPECT_EQ(konstanten(w.constants), c.constants);
    // Each provided include must have been loaded, and none twice.
    EXPECT_EQ(w.includes().size(), s.includes.size());
    EXPECT_NE(w.output().find(c.outputHas), std::string::npos) << w.output();
}

// The source's name becomes part of the test name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Walker, AuthoredSourceTest, ::testing::ValuesIn(sourceCases),
                         [](const auto &c) { return std::string(c.param.source->name); });

} // namespace
