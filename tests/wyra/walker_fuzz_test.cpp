// walker_fuzz_test.cpp: the whole check (lexer, parser, walker with its tables and includes)
// over inputs mutated from the hand-written sources and over random bytes, with a fixed seed.
// Meant for the sanitizer build as much as for the plain one: nothing may crash, leak or hang,
// and every check leaves the classes with their default bodies current.
#include "wyra/authored_sources.h"
#include "wyra/walker_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/compiler/wyracompiler.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Pieces that the mutations insert: brackets, statements and declarations out of place.
const char *const kStuecke[] = {
    "{", "}", "(", ")", ";", ",", "=", "->", "[]", "[3]", "'", "\"", "/*", "//", ".",
    "break;", "continue;", "return;", "return 1;", "cancel;", "var x (N, 2);",
    "union u (X, 1) -> s.k;", "def D = (a (X, 1), {b (N, 2) | c (M, 4)});", "const c = -1;",
    "class K {", "classgroup(g, 1, 2) {", "include 'typen.inc';", "include 'werkzeug.inc';",
    "f() {", "g(a (N, 2), *b) { return; }", "main() { return; }", "init() { return; }",
    "switch (a) {", "case 1, 2:", "default:", "for (i, 1, 10) {", "while (a < 1) {",
    "if (a == 1) {", "} else {", "#align(8)", "#nowarn(1, 2)", "varparam a = b;",
    "ddname a = b;", "x = -(a + b) /& 'x';", "sqrt(a, b);", "round(1, 2, 3)", "\n", "\t",
    "abcdefghijklmnopqrstuvwxyz()", "99999999999999999999999",
};

class Mutierer {
public:
    explicit Mutierer(uint32_t seed) : zufall(seed) {}

    size_t bis(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(zufall); }

    std::string mutiert(std::string s)
    {
        const size_t schritte = 1 + bis(4);
        for (size_t i = 0; i < schritte; ++i) {
            const size_t p = bis(s.size() + 1);
            switch (bis(6)) {
            case 0:   // one byte changed
                if (!s.empty())
                    s[bis(s.size())] = static_cast<char>(32 + bis(95));
                break;
            case 1:   // a span dropped
                s.erase(p, 1 + bis(24));
                break;
            case 2: {   // a span repeated elsewhere
                const size_t a = bis(s.size() + 1);
                const std::string teil = s.substr(a, 1 + bis(60));
                s.insert(bis(s.size() + 1), teil);
                break;
            }
            case 3:   // a piece inserted
                s.insert(p, std::string(" ") + kStuecke[bis(std::size(kStuecke))] + " ");
                break;
            case 4: {   // two lines swapped
                std::vector<std::string> zeilen;
                size_t anfang = 0;
                for (size_t e; (e = s.find('\n', anfang)) != std::string::npos; anfang = e + 1)
                    zeilen.push_back(s.substr(anfang, e + 1 - anfang));
                zeilen.push_back(s.substr(anfang));
                std::swap(zeilen[bis(zeilen.size())], zeilen[bis(zeilen.size())]);
                s.clear();
                for (const std::string &z : zeilen)
                    s += z;
                break;
            }
            default:   // a control or high byte
                s.insert(p, 1, static_cast<char>(bis(256)));
                break;
            }
        }
        return s;
    }

    std::string zufaellig()
    {
        std::string s(bis(400), '\0');
        for (char &c : s)
            c = static_cast<char>(bis(256));
        return s;
    }

private:
    std::mt19937 zufall;
};

// Checks one text with the source's includes; the invariants every check keeps.
void pruefen(const authored::Source &quelle, const std::string &text, size_t fall)
{
    WalkerRun w(quelle.art == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    w.run.manager->art = quelle.art;
    for (const auto &[name, inhalt] : quelle.includes)
        w.provide(name, inhalt);
    const int32_t r = w.check(text);
    ASSERT_TRUE(r == 0 || r == -1 || (r > 0 && r < 256)) << fall << ": " << r;
    if (r == 0)
        return;
    auto *c = w.walker();
    if (!c)
        return;   // the parse gave up: no walker
    // whatever went wrong, no body stays open and the class in use is the file's own
    EXPECT_EQ(*c->aktuelleKlasseZeiger, c->defaultKlasse) << fall << ":\n" << text;
    for (ANTLR3_UINT32 b = 0; b < c->klassen->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = c->klassen->buckets[b].entries; e; e = e->nextEntry) {
            auto *k = static_cast<WyragKlasse *>(e->data);
            EXPECT_EQ(k->aktuellerRumpf, k->defaultRumpf) << fall << ":\n" << text;
            // every destination pushed was taken off again
            for (ANTLR3_UINT32 rb = 0; rb < k->ruempfe->modulo; ++rb)
                for (pANTLR3_HASH_ENTRY re = k->ruempfe->buckets[rb].entries; re;
                     re = re->nextEntry) {
                    auto *r = static_cast<Rumpf *>(re->data);
                    EXPECT_EQ(r->breakStapel->size(r->breakStapel), 0u) << fall << ":\n" << text;
                    EXPECT_EQ(r->continueStapel->size(r->continueStapel), 0u) << fall;
                }
        }
}

TEST(WalkerFuzz, MutatedSourcesAndRandomBytesPassTheWholeCheck)
{
    Mutierer m(0x37b);
    size_t fall = 0;
    for (int runde = 0; runde < 500; ++runde)
        for (const authored::Source *q : authored::alle) {
            pruefen(*q, m.mutiert(q->text), fall++);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    for (int i = 0; i < 500; ++i)
        pruefen(authored::programm, m.zufaellig(), fall++);
    EXPECT_EQ(fall, 3000u);
}

} // namespace
