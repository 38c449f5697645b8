// klasse_test.cpp: class and body records: opening bodies, over-long and duplicate names,
// parameters and locals, and the message line of a body defined twice.
#include "wyra/tables_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

namespace {

// Tests how a class record opens, refuses and stores body records, using nodes of a really parsed
// source. The fixture parses five definitions, collects their nodes in defs and builds a class
// whose raise callback is recordingRaise. Each raise therefore lands in the shared list raised and
// also reaches the walker, whose state the message display reads. Tests open bodies by their index
// in defs and then look at the body table, the current body and raised.
struct Raised {
    uint32_t type;
    int64_t custom;
    ANTLR3_BASE_TREE *node;
};
// At file scope because the callback is a plain function that gets no pointer to the fixture.
// SetUp empties it so that no test sees another's raises.
std::vector<Raised> raised;

// Records every raise and hands it on to the walker's own, so the display can report it.
void recordingRaise(ANTLR3_TREE_PARSER *walker, uint32_t type, const char *name,
                    const char *message, int64_t custom, ANTLR3_BASE_TREE *node)
{
    // What custom holds depends on the type: 22 for an over-long name, the address of the first
    // Rumpf for a duplicate.
    raised.push_back({type, custom, node});
    raiseException(walker, type, name, message, custom, node);
}

std::string text(ANTLR3_BASE_TREE *n)
{
    return reinterpret_cast<const char *>(n->getText(n)->chars);
}

std::string bodyName(const Rumpf *r)
{
    return reinterpret_cast<const char *>(r->name->chars);
}

class KlasseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        raised.clear();
        ASSERT_NE(src.record, nullptr);
        defs = src.all(WLV_RUMPF_DEFINITION);
        ASSERT_EQ(defs.size(), 7u);   // header, the five below, main
        walker = antlr3TreeParserNewStream(0, src.record->knotenStrom, nullptr);
        factory = antlr3StringFactoryNew(ANTLR3_ENC_8BIT);
        klasse = wyragKlasseAnlegen(src.record, factory, walker, recordingRaise, &src.run.table);
        ASSERT_NE(klasse, nullptr);
    }
    void TearDown() override
    {
        // Freed first, since the class was made with the factory and the walker.
        if (klasse)
            klasse->free(klasse);
        factory->close(factory);
        walker->free(walker);
    }
    // Opens body i and closes it again, as the walker does at the end of a definition.
    void define(size_t i)
    {
        klasse->startRumpf(klasse, defs[i], src.record);
        // startRumpf does nothing while another body is open, so without this reset a second
        // define in the same test would make no body.
        klasse->aktuellerRumpf = klasse->defaultRumpf;
    }
    Rumpf *body(const char *name)
    {
        // Gives null for a name that is not in the table, which the tests use to show that a body
        // was not made.
        return static_cast<Rumpf *>(klasse->ruempfe->get(klasse->ruempfe, const_cast<char *>(name)));
    }

    // The first two names have 22 and 23 letters, either side of the length limit. In defs, index
    // 0 is the header, 1 and 2 are these names, 3 and 4 the two f, 5 is g and 6 main.
    ParsedSource src{"abcdefghijklmnopqrstuv() { return; }\n"
                     "abcdefghijklmnopqrstuvw() { return; }\n"
                     "f(a (A, 1), *b) { return; }\n"
                     "f() { return; }\n"
                     "g() { return; }"};
    std::vector<ANTLR3_BASE_TREE *> defs;
    ANTLR3_TREE_PARSER *walker = nullptr;
    ANTLR3_STRING_FACTORY *factory = nullptr;
    WyragKlasse *klasse = nullptr;
};

TEST_F(KlasseTest, NewClassHasOnlyItsDefaultBodyOpen)
{
    // The default body is itself an entry of the table, so the counts in the other tests are one
    // higher than the bodies they define.
    EXPECT_EQ(klasse->ruempfe->count, 1u);
    EXPECT_EQ(klasse->aktuellerRumpf, klasse->defaultRumpf);
    EXPECT_EQ(body(""), klasse->defaultRumpf);
    EXPECT_EQ(klasse->defaultRumpf->definition, nullptr);
    EXPECT_EQ(klasse->defaultRumpf->definitionsZeile(klasse->defaultRumpf), 0);
}

TEST_F(KlasseTest, NameOf22IsAcceptedAnd23RaisesButTheBodyIsMade)
{
    define(1);
    EXPECT_TRUE(raised.empty());
    define(2);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].type, 105u);
    // custom carries the longest length accepted, not the 23 letters of this name.
    EXPECT_EQ(raised[0].custom, 22);
    EXPECT_EQ(text(raised[0].node), "abcdefghijklmnopqrstuvw");
    ASSERT_NE(body("abcdefghijklmnopqrstuvw"), nullptr);
    EXPECT_NE(body("abcdefghijklmnopqrstuv"), nullptr);
    EXPECT_EQ(body("abcdefghijklmnopqrstuv")->definitionsZeile(body("abcdefghijklmnopqrstuv")), 2);
}

TEST_F(KlasseTest, DuplicateBodyRaises203KeepsTheFirstAndNamesItsLine)
{
    define(3);
    Rumpf *first = body("f");
    ASSERT_NE(first, nullptr);
    // Called directly instead of through define, which would reset the current body itself and so
    // hide whether the refused duplicate had been left open.
    klasse->startRumpf(klasse, defs[4], src.record);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].type, static_cast<uint32_t>(WC_RUMPF_DOPPELT_EXCEPTION));
    EXPECT_EQ(raised[0].custom, reinterpret_cast<intptr_t>(first));
    EXPECT_EQ(body("f"), first);
    EXPECT_EQ(klasse->ruempfe->count, 2u);
    EXPECT_EQ(klasse->aktuellerRumpf, klasse->defaultRumpf);

    // Reads the exception from the walker's recognizer, which is filled only because
    // recordingRaise hands the raise on.
    wyragWalkerFehlerAnzeige(src.record, walker->rec, nullptr);
    // 5:1 is the place of the second f, and the 4 at the end is the line of the first, reached
    // through the body passed in custom.
    const std::string expected = "5:1 70 " + std::string(wyragText(&src.run.table, 70))
                                 + " f: test.wyr " + wyragText(&src.run.table, 90) + " 4";
    EXPECT_EQ(src.run.lines(), std::vector<std::string>{expected});
}

TEST_F(KlasseTest, StartWhileABodyIsOpenDoesNothing)
{
    klasse->startRumpf(klasse, defs[5], src.record);
    Rumpf *g = klasse->aktuellerRumpf;
    ASSERT_EQ(bodyName(g), "g");
    klasse->startRumpf(klasse, defs[3], src.record);
    EXPECT_EQ(klasse->aktuellerRumpf, g);
    EXPECT_EQ(body("f"), nullptr);
    // The default body and g; the ignored call added nothing.
    EXPECT_EQ(klasse->ruempfe->count, 2u);
    EXPECT_TRUE(raised.empty());
}

TEST_F(KlasseTest, ParametersWithNameAndTypeOnly)
{
    klasse->startRumpf(klasse, defs[3], src.record);
    Rumpf *f = klasse->aktuellerRumpf;
    // The parameter lists come in the order of the definitions, so index 3 belongs to defs[3],
    // with the children a and *b.
    ANTLR3_BASE_TREE *list = src.all(WLV_RUMPF_PARAMETER_LISTE).at(3);
    ASSERT_EQ(list->getChildCount(list), 2u);
    for (ANTLR3_UINT32 i = 0; i < 2; ++i)
        EXPECT_EQ(f->parameterEintragen(f, static_cast<ANTLR3_BASE_TREE *>(list->getChild(list, i))), 0);
    // a parameter node with one child, and a node of another kind, are not recorded
    EXPECT_EQ(f->parameterEintragen(
                  f, src.node(WLV_RUMPF_PARAMETER_VALUE, "WLV_RUMPF_PARAMETER_VALUE",
                              {src.node(WL_BUCHSTABEN_ZAHLEN_FOLGE, "x")})), 0);
    EXPECT_EQ(f->parameterEintragen(f, list), 0);
    // The two skipped nodes returned 0 as well, so only the count shows that they were not
    // recorded.
    ASSERT_EQ(f->parameter->count, 2u);
    // The body keeps the tree's own nodes, not copies, hence the comparison of pointers.
    EXPECT_EQ(f->parameter->get(f->parameter, 0), list->getChild(list, 0));
    EXPECT_EQ(f->parameter->get(f->parameter, 1), list->getChild(list, 1));
    // locals take any node
    EXPECT_EQ(f->lokaleEintragen(f, list), 0);
    EXPECT_EQ(f->lokale->count, 1u);
    EXPECT_TRUE(raised.empty());
}

TEST_F(KlasseTest, NodeOfAnotherTypeIsRefusedWithoutARaise)
{
    ANTLR3_BASE_TREE *list = src.all(WLV_RUMPF_PARAMETER_LISTE).at(0);
    // The return value is the only sign of this refusal: nothing is raised and the default body
    // stays current.
    EXPECT_EQ(klasse->startRumpf(klasse, list, src.record), 2000);
    EXPECT_EQ(klasse->aktuellerRumpf, klasse->defaultRumpf);
    EXPECT_TRUE(raised.empty());
}

TEST(RumpfChecks, MissingArgumentsGiveNoBody)
{
    ParsedSource src("");
    ASSERT_NE(src.record, nullptr);
    ANTLR3_STRING_FACTORY *factory = antlr3StringFactoryNew(ANTLR3_ENC_8BIT);
    ANTLR3_TREE_PARSER *walker = antlr3TreeParserNewStream(0, src.record->knotenStrom, nullptr);
    // A null definition is also what the default body has, so the argument at issue is the record
    // here and the walker in the next call.
    EXPECT_EQ(wyragRumpfAnlegen(nullptr, nullptr, factory, walker, recordingRaise, &src.run.table),
              nullptr);
    EXPECT_EQ(wyragRumpfAnlegen(nullptr, src.record, factory, nullptr, recordingRaise,
                                &src.run.table), nullptr);
    // a node that is no body definition
    ANTLR3_BASE_TREE *list = src.all(WLV_RUMPF_PARAMETER_LISTE).at(0);
    EXPECT_EQ(wyragRumpfAnlegen(list, src.record, factory, walker, recordingRaise, &src.run.table),
              nullptr);
    EXPECT_EQ(wyragKlasseAnlegen(nullptr, factory, walker, recordingRaise, &src.run.table), nullptr);
    EXPECT_NE(std::string(src.run.errorBuffer).find("(138)"), std::string::npos);
    // No call above made a body or a class, so only the walker and the factory are left to free.
    walker->free(walker);
    factory->close(factory);
}

} // namespace
