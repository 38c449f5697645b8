// konstante_test.cpp: constants and the three number converters: limits, details, lookups
// through the manager and through the host's search.
#include "wyra/tables_support.h"

#include "wyra/checker/konstante.h"
#include "wyra/checker/messages.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using ::testing::ValuesIn;

// Checks how integer constants are read, stored and held against the limits of the int8, uint32
// and int32 converters. The declarations below are parsed into a tree; the fixture enters its
// constants in a manager, leaving one out, and hands name or literal nodes of that tree to the
// manager's converter. A table gives the expected result, value and detail, and a further test
// plugs in a search by the host that is asked for the left-out name. The last tests do without the
// fixture: they refuse bad input and probe the decimal reader at the edges of 64 bits.
const char *const kDeclarations =
    "const l127 = 127, l128 = 128, lu = 4294967295, lu1 = 4294967296,\n"
    "      l25 = 1234567890123456789012345, big = 200, s = 'x', n = 5;\n"
    "const nix = 1;\n";

enum class Conv { Int8, Uint32, Int32 };
// A literal is judged as a plain number, while a name has to be looked up first; the same breach
// of a limit therefore gives 116 for the one and 130 for the other.
enum class Part { Literal, Name };

struct ConvCase {
    const char *name;
    Conv conv;
    const char *constant;   // whose literal or name is converted
    Part part;
    int32_t result;
    // Rows that fail expect 1 here, not the offending number: 128 against the int8 limit gives
    // result 116 and value 1.
    int64_t value;
    int32_t text;           // message text the detail starts with, 0: no detail
    const char *detailRest;
};

// The detail puts the limit first. For the literal of l128 it is text 116 plus "127 < 128"; for
// the name big it is text 130 plus "127, big=200".
const ConvCase convCases[] = {
    {"int8Of127", Conv::Int8, "l127", Part::Literal, 0, 127, 0, ""},
    {"int8Of128", Conv::Int8, "l128", Part::Literal, 116, 1, 116, "127 < 128"},
    {"int8OfConstant200", Conv::Int8, "big", Part::Name, 130, 1, 130, "127, big=200"},
    {"int8OfConstant5", Conv::Int8, "n", Part::Name, 0, 5, 0, ""},
    {"uint32OfMax", Conv::Uint32, "lu", Part::Literal, 0, 4294967295LL, 0, ""},
    {"uint32OfMaxPlusOne", Conv::Uint32, "lu1", Part::Literal, 116, 1, 116,
     "4294967295 < 4294967296"},
    {"int32OfMaxUint32", Conv::Int32, "lu", Part::Literal, 116, 1, 116,
     "2147483647 < 4294967295"},
    // beyond 64 bits: above every limit, never a wrapped value
    {"literalOf25Digits", Conv::Uint32, "l25", Part::Literal, 116, 1, 116,
     "4294967295 < 1234567890123456789012345"},
    {"constantOf25Digits", Conv::Int32, "l25", Part::Name, 130, 1, 130,
     "2147483647, l25=1234567890123456789012345"},
    {"stringConstantAsDimension", Conv::Uint32, "s", Part::Name, 129, 1, 129, ": s"},
    {"unknownName", Conv::Uint32, "nix", Part::Name, 133, 1, 133, " nix"},
};

// The TEST_F cases use this fixture too, so SetUp and the helpers must not call GetParam(), which
// has no value outside a TEST_P.
class ConvTest : public ::testing::TestWithParam<ConvCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(src.record, nullptr);
        ASSERT_EQ(wyragKonstantenverwaltungAnlegen(&manager, nullptr, nullptr, &src.run.table), 0);
        for (ANTLR3_BASE_TREE *c : src.all(WLS_CONST)) {
            // The node is kept even when its constant is not entered, so that find() can still
            // supply the name node of nix.
            consts.push_back(c);
            // "nix" stays unknown to the manager
            if (strcmp(name(c).c_str(), "nix") != 0) {
                ASSERT_EQ(manager.konstanteEintragen(&manager, c, src.record), 0);
            }
        }
    }
    void TearDown() override { manager.free(&manager); }
    static std::string name(ANTLR3_BASE_TREE *c)
    {
        auto *n = static_cast<ANTLR3_BASE_TREE *>(c->getChild(c, 0));
        return reinterpret_cast<const char *>(n->getText(n)->chars);
    }
    // The node returned still belongs to the parsed tree and must not be freed here. A name that
    // was not declared gives nullptr.
    ANTLR3_BASE_TREE *find(const char *constant, Part part)
    {
        for (ANTLR3_BASE_TREE *c : consts)
            if (name(c) == constant)
                return static_cast<ANTLR3_BASE_TREE *>(c->getChild(c, part == Part::Name ? 0 : 1));
        return nullptr;
    }
    int32_t convert(Conv conv, ANTLR3_BASE_TREE *node, int64_t *value, char *detail)
    {
        WyragKonstantenConverter *c = &manager.konverter;
        switch (conv) {
        case Conv::Int8:
            return c->int8Konverter(c, value, node, detail);
        case Conv::Uint32:
            return c->uint32Konverter(c, value, node, detail);
        case Conv::Int32:
            // Int32 leaves the switch and is served by the return after it, so no path ends
            // without a result.
            break;
        }
        return c->int32Konverter(c, value, node, detail);
    }

    // Declared first and so destroyed last: consts points into its tree, and the manager was given
    // the address of its message table.
    ParsedSource src{kDeclarations};
    WyragKonstantenverwaltung manager{};
    std::vector<ANTLR3_BASE_TREE *> consts;
};

TEST_P(ConvTest, ResultValueAndDetail)
{
    const ConvCase &c = GetParam();
    ANTLR3_BASE_TREE *node = find(c.constant, c.part);
    ASSERT_NE(node, nullptr);
    // No row expects -7, so a converter that leaves the value unwritten fails the test on success
    // and error rows alike.
    int64_t value = -7;
    char detail[KONVERTER_DETAIL] = "untouched";
    EXPECT_EQ(convert(c.conv, node, &value, detail), c.result);
    EXPECT_EQ(value, c.value);
    if (c.text != 0) {
        EXPECT_EQ(std::string(detail),
                  std::string(wyragText(&src.run.table, c.text)) + c.detailRest);
    }
}

INSTANTIATE_TEST_SUITE_P(Konstante, ConvTest, ValuesIn(convCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The host's search answers what no constant of the check defines.
int32_t hostSearch(void *data, int64_t *value, int32_t *found, ANTLR3_BASE_TREE *node, char *)
{
    ++*static_cast<int *>(data);
    pANTLR3_STRING t = node->getText(node);
    if (strcmp(reinterpret_cast<const char *>(t->chars), "nix") == 0) {
        *found = 1;
        *value = 300;
    }
    // The return value is 0 with or without a match; a hit is told by *found alone.
    return 0;
}

TEST_F(ConvTest, ExternalSearchAnswersAnUnknownName)
{
    int calls = 0;
    manager.externeSuche = hostSearch;
    manager.externeDaten = &calls;
    int64_t value = 0;
    char detail[KONVERTER_DETAIL] = "";
    WyragKonstantenConverter *c = &manager.konverter;
    EXPECT_EQ(c->uint32Konverter(c, &value, find("nix", Part::Name), detail), 0);
    EXPECT_EQ(value, 300);
    // its value is held against the limit like a constant's
    EXPECT_EQ(c->int8Konverter(c, &value, find("nix", Part::Name), detail), 130);
    EXPECT_EQ(std::string(detail), std::string(wyragText(&src.run.table, 130)) + "127, nix=300");
    // a name the check defines never reaches the host
    EXPECT_EQ(c->int8Konverter(c, &value, find("n", Part::Name), detail), 0);
    // One call for each of the two conversions of nix, none for n.
    EXPECT_EQ(calls, 2);
}

TEST_F(ConvTest, ConstantsKeepDefinitionOrderAndIntegerValues)
{
    // Nine constants are declared, but SetUp leaves out nix.
    ASSERT_EQ(manager.konstanten->count, 8u);
    auto *first = static_cast<WyragKonstante *>(manager.konstanten->get(manager.konstanten, 0));
    // Index 6 is s: l127, l128, lu, lu1, l25 and big take 0 to 5.
    auto *text = static_cast<WyragKonstante *>(manager.konstanten->get(manager.konstanten, 6));
    EXPECT_EQ(first->istGanzzahl, 1);
    EXPECT_EQ(first->wert, 127);
    EXPECT_EQ(first->quell_datei, src.record);
    EXPECT_EQ(text->istGanzzahl, 0);
}

TEST(KonstanteChecks, WrongNodeOrMissingRecordIsRefusedWithoutStopping)
{
    ParsedSource src("const a = 1;");
    ASSERT_NE(src.record, nullptr);
    ANTLR3_BASE_TREE *c = src.all(WLS_CONST).at(0);
    // Child 0 is the name below the constant's node, so the kind of node is wrong although the
    // tree is intact.
    EXPECT_EQ(konstanteErstellen(static_cast<ANTLR3_BASE_TREE *>(c->getChild(c, 0)), src.record),
              nullptr);
    EXPECT_EQ(konstanteErstellen(c, nullptr), nullptr);
    WyragKonstantenverwaltung manager{};
    ASSERT_EQ(wyragKonstantenverwaltungAnlegen(&manager, nullptr, nullptr, &src.run.table), 0);
    // Here the node is right and just the record is missing; the list must stay empty after the
    // refusal.
    EXPECT_EQ(manager.konstanteEintragen(&manager, c, nullptr), 138);
    EXPECT_EQ(manager.konstanten->count, 0u);
    manager.free(&manager);
}

TEST(KonstanteChecks, DecimalReaderDetectsOverflow)
{
    int64_t v = 0;
    EXPECT_EQ(wyragDezimalLesen("9223372036854775807", &v), 0);
    EXPECT_EQ(v, INT64_MAX);
    EXPECT_EQ(wyragDezimalLesen("9223372036854775808", &v), 1);
    // The magnitude 2^63 fits only with the minus sign, so the sign has to count before overflow
    // is decided.
    EXPECT_EQ(wyragDezimalLesen("-9223372036854775808", &v), 0);
    EXPECT_EQ(v, INT64_MIN);
    // This is 2^64, which would wrap to 0 in 64-bit arithmetic and pass for a valid number if the
    // overflow went unnoticed.
    EXPECT_EQ(wyragDezimalLesen("18446744073709551616", &v), 1);
    EXPECT_EQ(wyragDezimalLesen("12a", &v), 1);
    EXPECT_EQ(wyragDezimalLesen("", &v), 1);
}

} // namespace
