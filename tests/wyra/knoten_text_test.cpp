// knoten_text_test.cpp: the checker's readers of node texts give, for every node of a parsed
// source and of the heads a record keeps, the text the runtime's getText gives: the source's
// bytes of a token, the text a rule set, "nil" and the end of input alike. They read a token's
// bytes where they lie in the source, without the runtime's copy.
#include "wyra/pipeline_support.h"
#include "wyra/walker_support.h"

#include "../../bench/wyra/wyra_generator.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/rumpf.h"
#include "wyra/compiler/wyracompiler.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The runtime's text of a node; false when it has none.
bool laufzeitText(ANTLR3_BASE_TREE *node, std::string *out)
{
    pANTLR3_STRING s = node->getText(node);
    if (!s || !s->chars)
        return false;
    out->assign(reinterpret_cast<const char *>(s->chars), s->len);
    return true;
}

struct Zaehlung {
    size_t knoten = 0;
    size_t quellBytes = 0;   // nodes whose text is the source's bytes of their token
    size_t eigene = 0;       // nodes with a text of their own (imaginary, conjured, nil, EOF)
};

void vergleichen(ANTLR3_BASE_TREE *node, Zaehlung *z, const std::string &wo)
{
    if (!node)
        return;
    ++z->knoten;
    std::string erwartet;
    const bool hat = laufzeitText(node, &erwartet);
    std::vector<char> puffer(erwartet.size() + 2, 'x');
    const char *kopie = knotenTextKopieren(node, puffer.data(), puffer.size());
    EXPECT_EQ(std::string(kopie), hat ? erwartet.substr(0, strlen(erwartet.c_str())) : "") << wo;
    EXPECT_EQ(knotenTextLaenge(node), hat ? erwartet.size() : 0u) << wo;
    const char *zeichen = nullptr;
    size_t laenge = 0;
    EXPECT_EQ(knotenTextZeigen(node, &zeichen, &laenge), hat) << wo;
    if (hat) {
        EXPECT_EQ(std::string(zeichen, laenge), erwartet) << wo;
    }
    if (hat && erwartet.find('\0') == std::string::npos) {
        EXPECT_EQ(knotenTextGleich(node, erwartet.c_str()), 1) << wo << " " << erwartet;
    }
    EXPECT_EQ(knotenTextGleich(node, (erwartet + "?").c_str()), 0) << wo;
    auto *common = static_cast<pANTLR3_COMMON_TREE>(node->super);
    pANTLR3_COMMON_TOKEN t = common ? common->token : nullptr;
    if (t && t->textState == ANTLR3_TEXT_NONE && t->type != ANTLR3_TOKEN_EOF
        && node->isNilNode(node) != ANTLR3_TRUE)
        ++z->quellBytes;
    else
        ++z->eigene;
    for (ANTLR3_UINT32 i = 0; i < knotenAnzahl(node); ++i)
        vergleichen(knotenKind(node, i), z, wo + "/" + std::to_string(i));
}

struct Fall {
    const char *name;
    std::string text;
    bool fehler;   // the source has syntax errors
};

std::vector<Fall> faelle()
{
    return {
        {"generated", wyragen::programm(400), false},
        {"mixed", wyragen::gemischt(400, 20), false},
        {"non-Latin-1",
         "header() {}\n"
         "const groesse = 'Größe €', cjk = '漢字', leer = '';\n"
         "// Kommentar äöü €\n"
         "f(a (N, 5), *b (A, 20)) {\n"
         "    var s (A, 20);\n"
         "    s = 'Straße' /& \"日本\" /& b;\n"
         "    return;\n"
         "}\n"
         "main() { f(1, 'ä'); return; }\n",
         false},
        {"syntax errors",
         "header() {}\nf() { x = ; return; }\ng( { var ; }\nmain() { return 1 +; }\n", true},
    };
}

TEST(KnotenText, EveryNodeOfAParsedSourceReadsAsTheRuntimeGivesIt)
{
    for (const Fall &f : faelle()) {
        CheckRun run;
        const int32_t r = run.check(f.text, "text.wyr");
        if (!f.fehler) {
            EXPECT_EQ(r, 0) << f.name;
        }
        ASSERT_NE(run.last, nullptr) << f.name;
        ASSERT_NE(run.last->parseBaum, nullptr) << f.name;
        Zaehlung z;
        vergleichen(run.last->parseBaum, &z, f.name);
        // both kinds are met: the quick reading is taken, and the rest is still the runtime's
        EXPECT_GT(z.quellBytes, 0u) << f.name;
        EXPECT_GT(z.eigene, 0u) << f.name;
    }
}

TEST(KnotenText, TheHeadsAndLocalsARecordKeepsReadAsTheRuntimeGivesThem)
{
    // a check that gives its elements back keeps copies of heads and locals, with tokens of
    // their own that still point into the source
    WalkerRun teile;
    teile.run.manager->baeumeBehalten = 0;
    ASSERT_EQ(teile.check(wyragen::programm(200)), 0);
    size_t geprueft = 0;
    for (const char *name : {"rechne0", "rechne1", "rechne2"}) {
        auto *r = static_cast<Rumpf *>(teile.walker()->defaultKlasse->ruempfe->get(
            teile.walker()->defaultKlasse->ruempfe, const_cast<char *>(name)));
        ASSERT_NE(r, nullptr) << name;
        Zaehlung z;
        vergleichen(r->definition, &z, name);
        for (ANTLR3_UINT32 i = 0; r->lokale && i < r->lokale->count; ++i)
            vergleichen(static_cast<ANTLR3_BASE_TREE *>(r->lokale->get(r->lokale, i)), &z, name);
        EXPECT_GT(z.quellBytes, 10u) << name;
        geprueft += z.knoten;
    }
    EXPECT_GT(geprueft, 30u);
}

TEST(KnotenText, ACutTextEndsOnACharacterBoundary)
{
    CheckRun run;
    ASSERT_EQ(run.check("header() {}\nconst t = 'aГröße€漢';\nmain() { return; }\n"), 0);
    // the literal's node: found by its text
    ANTLR3_BASE_TREE *literal = nullptr;
    std::vector<ANTLR3_BASE_TREE *> offen{run.last->parseBaum};
    while (!offen.empty() && !literal) {
        ANTLR3_BASE_TREE *n = offen.back();
        offen.pop_back();
        std::string t;
        if (laufzeitText(n, &t) && t == "'aГröße€漢'")
            literal = n;
        for (ANTLR3_UINT32 i = 0; i < knotenAnzahl(n); ++i)
            offen.push_back(knotenKind(n, i));
    }
    ASSERT_NE(literal, nullptr);
    const std::string ganz = "'aГröße€漢'";
    ASSERT_EQ(knotenTextLaenge(literal), ganz.size());
    for (size_t groesse = 1; groesse <= ganz.size() + 1; ++groesse) {
        std::vector<char> puffer(groesse, 'x');
        const std::string kopie = knotenTextKopieren(literal, puffer.data(), groesse);
        EXPECT_LE(kopie.size(), groesse - 1) << groesse;
        EXPECT_EQ(ganz.compare(0, kopie.size(), kopie), 0) << groesse;
        // what is left starts a character: no byte of a character is cut off its lead
        if (kopie.size() < ganz.size()) {
            EXPECT_NE(static_cast<unsigned char>(ganz[kopie.size()]) & 0xC0, 0x80) << groesse;
        }
        // and nothing is left out that fitted
        if (groesse > ganz.size()) {
            EXPECT_EQ(kopie, ganz);
        }
    }
}

} // namespace
