// typenverwaltung_test.cpp: the type manager on parsed def declarations: positions, lengths,
// unions, alignment warnings, field types and pictures, function pointers, record identifiers.
#include "wyra/tables_support.h"

#include "wyra/checker/konstante.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using ::testing::ValuesIn;

// The declarations of a source laid out by a type manager the way the tree walker does it.
class Layout {
public:
    // Parses the text and, if that gives a record, sets up the two managers and lays out the def
    // nodes. On a failed parse or a failed set-up `types` stays null, so a test must assert on it
    // before calling `type` or reading a manager's tables.
    explicit Layout(const std::string &text, int32_t align = 0, int32_t suppressed = 0)
        : src(text)
    {
        if (!src.record)
            return;
        // Has to be set before the first definition: the manager gets the address of `current`,
        // and each laid out structure is expected to carry this record as its `quell_datei`.
        current = src.record;
        wyragKonstantenverwaltungAnlegen(&constants, nullptr, nullptr, &src.run.table);
        wyragTypenverwaltungAnlegen(&types, &current, &constants.konverter, &src.run.table,
                                    src.run.sink, handle_dd_type, dimensionen_eintragen,
                                    &src.run.host, string_literal_anlegen);
        if (!types)
            return;
        types->align = align;
        if (suppressed)
            src.run.sink->suppressed[suppressed] = 1;
        // A failing definition does not end the loop, so later ones are still laid out; `result`
        // keeps the last non-zero return, not the first.
        for (ANTLR3_BASE_TREE *def : src.all(WLS_DEF)) {
            const int32_t r = types->typDefinieren(types, def);
            if (r != 0)
                result = r;
        }
    }
    // The types go before the constants because the type manager was given the address of the
    // constants' converter. `constants{}` leaves `free` null until the manager is set up, so an
    // unparsed source skips both steps.
    ~Layout()
    {
        if (types)
            types->free(types);
        if (constants.free)
            constants.free(&constants);
    }
    // Looks up by name, so with a duplicate definition this gives the first one; the second is
    // only reachable through `strukturen`. `types` must not be null here.
    Struktur *type(const char *name) const
    {
        return static_cast<Struktur *>(types->typen->get(types->typen, const_cast<char *>(name)));
    }
    // Scans the structure's own field list and takes the first match. A null structure gives null
    // too, so a missing type shows up as a missing field and not as a crash.
    static StrukturTeil *field(const Struktur *s, const char *name)
    {
        for (ANTLR3_UINT32 i = 0; s && i < s->felder->count; ++i) {
            auto *t = static_cast<StrukturTeil *>(s->felder->get(s->felder, i));
            if (strcmp(t->name, name) == 0)
                return t;
        }
        return nullptr;
    }
    std::string text(int32_t number) const { return wyragText(&src.run.table, number); }

    // Both managers point into `src.run`. Members are destroyed after the destructor's body has
    // run, so the message table and the sink still exist while the managers are freed.
    ParsedSource src;
    Quelldatei *current = nullptr;
    WyragKonstantenverwaltung constants{};
    WyragTypenverwaltung *types = nullptr;
    int32_t result = 0;
};

// One source with the setting it is laid out under and what must come out. Positions count from 1.
// An empty `type` means that only the messages and the result are compared.
struct LayoutCase {
    const char *name;
    const char *text;
    int32_t align;
    int32_t suppressed;           // a warning number switched off, 0: none
    std::vector<int> messages;
    int32_t result;               // last non-zero result of typDefinieren
    const char *type;
    uint32_t length;
    const char *field;
    uint32_t position;
};

// In the first row a fills bytes 1 to 3, so b would start at 4; a four-byte B needs an offset
// divisible by 4, so it moves to 5 and the length is 4 + 4 = 8. With align 0 it stays at 4 and the
// length is 7. In namedTypeAutomatic S has 2 + 1 = 3 bytes and is rounded up to 4; s moves from 2
// to 3, which gives 2 + 4 = 6. In namedTypeOff neither happens: 1 + 3 = 4. A union counts as its
// longest branch, so c follows six bytes at 7.
const LayoutCase layoutCases[] = {
    {"alignAutomaticMovesB", "def T = (a (X, 3), b (B, 4));", 1, 0, {193}, 0, "T", 8, "b", 5},
    {"alignOffOnlyWarns", "def T = (a (X, 3), b (B, 4));", 0, 0, {192}, 0, "T", 7, "b", 4},
    {"suppressedWarningStillMoves", "def T = (a (X, 3), b (B, 4));", 1, 193, {}, 0, "T", 8, "b",
     5},
    {"unionTakesItsLargestMember", "def U = ({a (X, 2) | b (X, 6)}, c (X, 1));", 0, 0, {}, 0, "U",
     7, "c", 7},
    {"binaryAlone", "def T = (b (B));", 0, 0, {}, 0, "T", 4, "b", 1},
    {"dynamicY", "def T = (y (Y,));", 0, 0, {122}, 0, "T", 0, "y", 1},
    {"dynamicX", "def T = (a (X, 2), x (X,));", 0, 0, {}, 0, "T", 2, "x", 3},
    {"realWithoutDecimals", "def T = (r (r, 8, 0));", 0, 0, {175}, 0, "T", 8, "r", 1},
    {"numericLengthThree", "def T = (n (B, 3), x (X, 1));", 1, 0, {29}, 0, "T", 4, "x", 4},
    {"unknownLetter", "def T = (q (Q, 2));", 0, 0, {28}, 0, "T", 2, "q", 1},
    {"letterAloneOtherThanB", "def T = (q (N), x (X, 1));", 0, 0, {27}, 0, "T", 2, "x", 2},
    {"duplicateTypeName", "def T = (a (X, 1));\ndef T = (b (X, 2));", 0, 0, {109}, 0, "T", 1,
     "a", 1},
    {"functionPointer", "def F = (a (X, 1), function(f(x (A, 1), y (N, 2))));", 1, 0, {193}, 0,
     "F", 8, "f", 5},
    {"recordIdentifier", "def T = (a (X, 1), c);", 1, 0, {}, 0, "T", 1, "c", 2},
    {"namedTypeAutomatic", "def S = (a (B, 2), b (X, 1));\ndef T = (x (X, 1), s = S);", 1, 0,
     {191, 193}, 0, "T", 6, "s", 3},
    {"namedTypeOff", "def S = (a (B, 2), b (X, 1));\ndef T = (x (X, 1), s = S);", 0, 0,
     {190, 192}, 0, "T", 4, "s", 2},
    {"inlineStructure", "def T = (a (X, 1), s = (b (B, 4)));", 1, 0, {193}, 0, "T", 8, "s", 5},
    {"fixedAlignBelowTheField", "def T = (a (X, 2), b (B, 4));", 2, 0, {187}, 0, "T", 6, "b",
     3},
    // the field wants 4, the setting allows 2: warned, then moved to the next even position
    {"fixedAlignMoves", "def T = (a (X, 1), b (B, 4));", 2, 0, {187, 193}, 0, "T", 6, "b", 3},
    {"lengthBeyondTheLimit", "def T = (a (X, 99999999999999999999999));", 0, 0, {132}, 0, "T",
     1, "a", 1},
    // 64-bit layout: one byte past 4294967295 is an error, not a wrap to position 1
    {"positionBeyond32Bits", "def T = (a (X, 4294967295), b (X, 1));", 0, 0, {116}, 116, "", 0,
     "", 0},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, LengthPositionAndMessages)
{
    const LayoutCase &c = GetParam();
    Layout l(c.text, c.align, c.suppressed);
    ASSERT_NE(l.types, nullptr) << "no parse";
    // The whole list is compared, so an additional message or another order fails the case as
    // well.
    EXPECT_EQ(l.src.run.numbers(), c.messages);
    EXPECT_EQ(l.result, c.result);
    if (!*c.type)
        return;
    const Struktur *s = l.type(c.type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->laenge, c.length);
    const StrukturTeil *f = Layout::field(s, c.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->position, c.position);
    // `daten.feld` is only read for the kinds up to FELD_FUNKTION; a record identifier, for
    // example, keeps its data in `daten.satzbezeichner`.
    if (f->art <= FELD_FUNKTION) {
        EXPECT_EQ(f->daten.feld.satz.position, c.position);
    }
}

// The case's name becomes the test's suffix, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Typen, LayoutTest, ValuesIn(layoutCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A message about a field's description stands at the description (its type letter), not at
// the start of the field's line.
struct DescriptionPlaceCase {
    const char *name;
    const char *text;
    int number;
    const char *place;   // "line:column" of the message (the layout's source has a line before)
};

const DescriptionPlaceCase descriptionPlaceCases[] = {
    {"lengthMissing27", "def T = (\n    q (N), x (X, 1));", 27, "3:8"},
    {"noPicture28", "def T = (\n    q (Q, 2));", 28, "3:8"},
    {"noPictureForLength29", "def T = (\n    n (B, 3), x (X, 1));", 29, "3:8"},
    {"variableLength122", "def T = (\n  a (X, 1), y (Y,));", 122, "3:16"},
    {"realWithoutDecimals175", "def T = (\n    r (r, 8, 0));", 175, "3:8"},
};

class DescriptionPlaceTest : public ::testing::TestWithParam<DescriptionPlaceCase> {};

TEST_P(DescriptionPlaceTest, AtTheDescription)
{
    const DescriptionPlaceCase &c = GetParam();
    Layout l(c.text, 0, 0);
    ASSERT_NE(l.types, nullptr) << "no parse";
    // The blank after the number keeps 27 from matching a longer number that starts with the same
    // digits.
    const std::string prefix = std::string(c.place) + " " + std::to_string(c.number) + " ";
    bool found = false;
    // `rfind` with start 0 can only match at the beginning of the line. Other messages may be
    // present; one matching line is enough.
    for (const std::string &line : l.src.run.lines())
        found = found || line.rfind(prefix, 0) == 0;
    EXPECT_TRUE(found) << ::testing::PrintToString(l.src.run.lines());
}

INSTANTIATE_TEST_SUITE_P(Typen, DescriptionPlaceTest, ::testing::ValuesIn(descriptionPlaceCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(TypenDetails, MovedFieldNamesStructureFieldAndPositions)
{
    Layout l("def T = (a (X, 3), b (B, 4));", 1);
    ASSERT_NE(l.types, nullptr);
    // Both fours belong to b: its alignment is 4, and 4 is also the position right after the three
    // bytes of a. The move to 5 costs one filler byte, hence (+1).
    const std::string expected = "193 " + l.text(193) + " \"T.b\" " + l.text(196) + ": 4, "
                                 + l.text(198) + " " + l.text(199) + ": 4 " + l.text(195)
                                 + ": 5 (+1)";
    ASSERT_EQ(l.src.run.host.reports.size(), 1u);
    EXPECT_EQ(l.src.run.host.reports[0].text, expected);
    // at the field's name, in the record under check
    EXPECT_EQ(l.src.run.lines()[0].substr(0, 5), "2:20 ");
    // Moving a field is still only a warning.
    EXPECT_EQ(l.src.run.host.reports[0].classLetter, 'W');
}

TEST(TypenDetails, StructureLengthWarningNamesTheType)
{
    Layout l("def S = (a (B, 2), b (X, 1));\ndef T = (x (X, 1), s = S);", 0);
    ASSERT_NE(l.types, nullptr);
    // Two messages for one field: 190 for the length of S, then 192 for the position of s. Only
    // the first one's text is compared.
    ASSERT_EQ(l.src.run.host.reports.size(), 2u);
    // S is 3 bytes long with an alignment of 2 from its B field; the next multiple is 4, one byte
    // more.
    EXPECT_EQ(l.src.run.host.reports[0].text,
              "190 " + l.text(190) + " \"T.s\" (S) " + l.text(196) + ": 2, " + l.text(194)
                  + ": 3 " + l.text(197) + ": 4 (+1)");
}

TEST(TypenDetails, AlignmentBelowTheFieldsOwn)
{
    // b starts at 3, offset 2, which suits the setting of 2, so it is not moved and no 193
    // follows. The warning comes because b's own alignment is 4.
    Layout l("def T = (a (X, 2), b (B, 4));", 2);
    ASSERT_NE(l.types, nullptr);
    ASSERT_EQ(l.src.run.host.reports.size(), 1u);
    EXPECT_EQ(l.src.run.host.reports[0].text, "187 " + l.text(187) + " \"T.b\" " + l.text(196)
                                                  + ": 2, " + l.text(197) + " 4, " + l.text(198)
                                                  + ": 3");
}

TEST(TypenDetails, LayoutBeyond32BitsNamesTheLimitAndTheField)
{
    Layout l("def T = (a (X, 4294967295), b (X, 1));");
    ASSERT_NE(l.types, nullptr);
    ASSERT_EQ(l.src.run.lines().size(), 1u);
    // a ends at 4294967295, the last position allowed, so b would need 4294967296. The text gives
    // the limit first and then the value that exceeds it; column 29 is the name b.
    EXPECT_EQ(l.src.run.lines()[0], "2:29 116 " + l.text(116) + "4294967295 < 4294967296");
    // a bad length from the converter is reported as 132 with the converter's detail
    Layout big("def T = (a (X, 4294967296));");
    ASSERT_NE(big.types, nullptr);
    EXPECT_EQ(big.src.run.host.reports.at(0).text,
              "132 " + big.text(132) + " " + big.text(116) + "4294967295 < 4294967296");
}

TEST(TypenDetails, PicturesDerivedFromTheRecordDescription)
{
    // Covers the ways a picture comes about: B and 9 get a picture type of their own, X keeps its
    // type, length and decimals, and the six components of p state the picture outright as X with
    // length 12.
    Layout l("def T = (b (B), u (I, 2), n (9, 6, 2), x (X, 10, 2), p (B, 4, 0, X, 12, 0), s (B, 8));");
    ASSERT_NE(l.types, nullptr);
    const Struktur *t = l.type("T");
    ASSERT_NE(t, nullptr);
    struct Expect {
        const char *field;
        // The initialisers give position, length, type and decimals in this order. A record
        // position of 0 means that it is not compared.
        kkccfeldTyp satz, bild;
    } const rows[] = {
        {"b", {1, 4, 'B', 0, {0, 0}}, {1, 11, 'G', 0, {0, 0}}},
        {"n", {0, 6, '9', 2, {0, 0}}, {1, 6, 'H', 2, {0, 0}}},
        {"x", {0, 10, 'X', 2, {0, 0}}, {1, 10, 'X', 2, {0, 0}}},
        {"p", {0, 4, 'B', 0, {0, 0}}, {1, 12, 'X', 0, {0, 0}}},
        {"s", {0, 8, 'B', 0, {0, 0}}, {1, 21, 'G', 0, {0, 0}}},
    };
    for (const Expect &e : rows) {
        const StrukturTeil *f = Layout::field(t, e.field);
        ASSERT_NE(f, nullptr) << e.field;
        EXPECT_EQ(f->art, FELD_FIX) << e.field;
        if (e.satz.position) {
            EXPECT_EQ(f->daten.feld.satz.position, e.satz.position) << e.field;
        }
        EXPECT_EQ(f->daten.feld.satz.length, e.satz.length) << e.field;
        EXPECT_EQ(f->daten.feld.satz.type, e.satz.type) << e.field;
        EXPECT_EQ(f->daten.feld.satz.decimals, e.satz.decimals) << e.field;
        EXPECT_EQ(f->daten.feld.bild.position, 1u) << e.field;
        EXPECT_EQ(f->daten.feld.bild.length, e.bild.length) << e.field;
        EXPECT_EQ(f->daten.feld.bild.type, e.bild.type) << e.field;
        EXPECT_EQ(f->daten.feld.bild.decimals, e.bild.decimals) << e.field;
        // No texts were given, which is recorded as -1 and not as index 0, a valid literal.
        EXPECT_EQ(f->daten.feld.text1, -1);
    }
    EXPECT_EQ(l.types->istNumerisch('B'), 1);
    EXPECT_EQ(l.types->istNumerisch('X'), 0);
}

TEST(TypenDetails, FunctionPointerField)
{
    Layout l("def F = (function(f(x (A, 1), y (N, 2))));");
    ASSERT_NE(l.types, nullptr);
    const StrukturTeil *f = Layout::field(l.type("F"), "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->art, FELD_FUNKTION);
    // The parameters are counted but take no room in the structure: the field is 4 bytes long
    // whatever x and y need.
    EXPECT_EQ(f->parameterAnzahl, 2);
    EXPECT_EQ(f->laenge, 4u);
    EXPECT_EQ(f->maxAlign, 4);   // recorded even with the setting off
    EXPECT_EQ(f->daten.feld.satz.type, 'P');
    EXPECT_EQ(f->daten.feld.satz.length, 4u);
    EXPECT_EQ(f->daten.feld.bild.type, 'H');
    EXPECT_EQ(f->daten.feld.bild.length, 10u);
    EXPECT_EQ(f->daten.feld.text2, -1);
}

TEST(TypenDetails, RecordIdentifierThroughTheHostHook)
{
    // None of these names is a defined type, so the fields become record identifiers. Without a
    // right-hand side the field's own name is used, so c and d mean the same record.
    Layout l("def T = (c, d = c, e = averyveryverylongrecordname);");
    ASSERT_NE(l.types, nullptr);
    const Struktur *t = l.type("T");
    const StrukturTeil *c = Layout::field(t, "c");
    const StrukturTeil *d = Layout::field(t, "d");
    const StrukturTeil *e = Layout::field(t, "e");
    ASSERT_TRUE(c && d && e);
    EXPECT_EQ(c->art, FELD_SATZBEZEICHNER);
    EXPECT_EQ(c->laenge, 0u);
    // one record per name, kept by the manager
    EXPECT_EQ(c->daten.satzbezeichner, d->daten.satzbezeichner);
    // Three fields but two different names.
    EXPECT_EQ(l.types->satzbezeichner->count, 2u);
    EXPECT_STREQ(static_cast<WyragSatzbezeichner *>(c->daten.satzbezeichner)->name, "c");
    // names are cut to 23 characters
    EXPECT_STREQ(static_cast<WyragSatzbezeichner *>(e->daten.satzbezeichner)->name,
                 "averyveryverylongrecord");
    EXPECT_EQ(c->dim64.anz[0], 1u);
    // Without a table the first count is 1, and 1 times length 0 leaves the field without any
    // room.
    EXPECT_EQ(c->gesamtLaenge, 0u);
}

TEST(TypenDetails, DuplicateKeepsTheFirstAndCountsTheSecond)
{
    Layout l("def T = (a (X, 1));\ndef T = (b (X, 2));");
    ASSERT_NE(l.types, nullptr);
    // The refused definition is still laid out, listed and numbered; only the lookup by name stays
    // with the first.
    EXPECT_EQ(l.types->strukturen->count, 2u);
    EXPECT_EQ(l.types->strukturZaehler, 2);
    EXPECT_EQ(l.type("T")->index, 0);
    EXPECT_EQ(l.src.run.host.reports.at(0).text, "109 " + l.text(109) + " T");
    auto *second = static_cast<Struktur *>(l.types->strukturen->get(l.types->strukturen, 1));
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(second->laenge, 2u);
    EXPECT_EQ(second->reserve, -1);
    EXPECT_EQ(second->quell_datei, l.src.record);
    EXPECT_EQ(second->zeile, 3);
}

TEST(TypenDetails, FieldTextsGoToTheHostsLiterals)
{
    Layout l("def T = (a (X, 4) ('eins', 'zwei'), b (X, 1));");
    ASSERT_NE(l.types, nullptr);
    const StrukturTeil *a = Layout::field(l.type("T"), "a");
    const StrukturTeil *b = Layout::field(l.type("T"), "b");
    ASSERT_TRUE(a && b);
    // The indexes below follow the order of the texts in the source: 'eins' is 0, 'zwei' is 1.
    EXPECT_EQ(l.src.run.host.literals.size(), 2u);
    EXPECT_EQ(a->daten.feld.text1, 0);
    EXPECT_EQ(a->daten.feld.text2, 1);
    EXPECT_EQ(b->daten.feld.text1, -1);
    EXPECT_EQ(b->daten.feld.text2, -1);
}

TEST(TypenDetails, UnexpectedShapesGive2000)
{
    Layout l("def T = (a (X, 1));");
    ASSERT_NE(l.types, nullptr);
    ParsedSource &src = l.src;
    // A structure list serves as the wrong node for `typDefinieren`, `feldTyp` and
    // `handle_wc_function`, each of which expects another kind.
    ANTLR3_BASE_TREE *list = src.all(WLV_STRUKTURLISTE).at(0);
    EXPECT_EQ(l.types->typDefinieren(l.types, list), 2000);
    Struktur *s = nullptr;
    ASSERT_EQ(l.types->strukturAnlegen(l.types, &s), 0);
    // a list member of another kind
    ANTLR3_BASE_TREE *bad = src.node(WLV_STRUKTURLISTE, "WLV_STRUKTURLISTE",
                                     {src.node(WLV_FELDBES, "WLV_FELDBES")});
    EXPECT_EQ(l.types->handle_wc_strukturliste(l.types, bad, s, 1), 2000);
    int32_t art = -1;
    Feldbeschreibung f{};
    EXPECT_EQ(l.types->feldTyp(l.types, &art, &f, list, 1), 2000);
    uint8_t count = 0;
    EXPECT_EQ(l.types->handle_wc_function(l.types, &f, &count, list, 1), 2000);
    // a description without letter: X of length 1 and error 172
    ANTLR3_BASE_TREE *empty = src.node(WLV_FELDBES, "WLV_FELDBES",
                                       {src.node(WLV_FELDKKCC_FIX, "WLV_FELDKKCC_FIX")});
    // The start position 7 is passed on to the record description even though the rest is filled
    // with defaults.
    EXPECT_EQ(l.types->feldTyp(l.types, &art, &f, empty, 7), 0);
    EXPECT_EQ(art, FELD_FIX);
    EXPECT_EQ(f.satz.position, 7u);
    EXPECT_EQ(f.satz.type, 'X');
    EXPECT_EQ(f.bild.length, 1u);
    // The exact list also shows that the calls answered with 2000 reported no message of their
    // own.
    EXPECT_EQ(src.run.numbers(), std::vector<int>{172});
}

// A host whose dimension hook gives a count of 0 breaks its contract: the layout ends.
int32_t noDimensions(void *, WyragDim64 *dim, int32_t *, int32_t *, int64_t, ANTLR3_BASE_TREE *)
{
    *dim = WyragDim64{{1, 0, 1}, {0, 0, 0}};
    // Reports success, so the manager has to notice the zero count itself.
    return 0;
}

TEST(TypenDetails, DimensionCountBelowOneEndsTheLayout)
{
    Layout l("def T = (a (X, 1));");
    ASSERT_NE(l.types, nullptr);
    // The constructor has already laid out T with the normal hook; the replacement only affects
    // the second pass over the same node. A mere duplicate would return 0, so 2000 comes from the
    // count.
    l.types->dimensionenEintragen = noDimensions;
    EXPECT_EQ(l.types->typDefinieren(l.types, l.src.all(WLS_DEF).at(0)), 2000);
}

} // namespace
