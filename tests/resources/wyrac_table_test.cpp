// wyrac_table_test.cpp: the built-in checker table ":/pts/wyrac.pts1/4/5" as the text
// tables load it: 256 texts in every language, one numbering, "(n)" in front of text n.
#include "core/ptx.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <string>

namespace {

// Message numbers the checker reports or inserts as words.
const int usedNumbers[] = {
    2,   7,   8,   9,   10,  11,  13,  14,  15,  18,  20,  21,  22,  23,  25,  27,  28,  29,
    41,  44,  45,  46,  47,  51,  52,  53,  68,  69,  70,  72,  75,  76,  77,  78,  79,  80,
    81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  93,  94,  107, 108, 109, 112, 116,
    122, 123, 124, 128, 129, 130, 131, 132, 133, 134, 135, 159, 162, 169, 171, 172, 174, 175,
    184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 200, 201, 202, 208, 209,
};

// One row per language. The texts are UTF-8 and stand without the "(n)" prefix, so a test compares
// them directly with getLtx(n, 1) and puts the prefix in front itself for getLtx(n, 0).
struct TableCase {
    const char *name;
    char language;
    const char *text20;
    const char *text90;
    const char *text208;
    const char *text209;
    const char *neutral;   // the word of an unassigned number
};

const TableCase tableCases[] = {
    {"german", 1, "Unerwartetes Symbol, erwartet:", "Zeile", "Block begonnen in Zeile",
     "Zu tief verschachtelt:", "frei"},
    {"english", 4, "Unexpected symbol, expected:", "Line", "block started in line",
     "Nested too deeply:", "free"},
    {"spanish", 5, "Símbolo inesperado, se esperaba:", "Línea", "bloque iniciado en la línea",
     "Anidamiento demasiado profundo:", "libre"},
};

// The cast to int matters: arg() with a plain char would insert the character with that code,
// while int 4 gives ":/pts/wyrac.pts4".
QString tablePath(char language)
{
    return QStringLiteral(":/pts/wyrac.pts%1").arg(int(language));
}

class WyracTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(WyracTableTest, HoldsExactly256Texts)
{
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tablePath(GetParam().language)));
    // A number past the end comes back as an error text with the number behind it. That 255 gives
    // a real text and 256 gives the error pins the size to exactly 256.
    EXPECT_FALSE(ptx.getLtx(255, 1).startsWith(QStringLiteral("Ptx id to high:")));
    EXPECT_EQ(ptx.getLtx(256, 1), QStringLiteral("Ptx id to high:256"));
}

TEST_P(WyracTableTest, NumberingAndPrefixForm)
{
    const TableCase &c = GetParam();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tablePath(c.language)));
    // Text 0 is empty, yet the prefixed form still has to give "(0)".
    EXPECT_EQ(ptx.getLtx(0, 1), QString());
    EXPECT_EQ(ptx.getLtx(0, 0), QStringLiteral("(0)"));
    EXPECT_EQ(ptx.getLtx(20, 1), QString::fromUtf8(c.text20));
    EXPECT_EQ(ptx.getLtx(20, 0), QStringLiteral("(20)") + QString::fromUtf8(c.text20));
    EXPECT_EQ(ptx.getLtx(90, 0), QStringLiteral("(90)") + QString::fromUtf8(c.text90));
    EXPECT_EQ(ptx.getLtx(208, 0), QStringLiteral("(208)") + QString::fromUtf8(c.text208));
    EXPECT_EQ(ptx.getLtx(209, 0), QStringLiteral("(209)") + QString::fromUtf8(c.text209));
    // 255 serves as the sample of an unassigned number, which carries the language's neutral word
    // instead of an empty text.
    EXPECT_EQ(ptx.getLtx(255, 0), QStringLiteral("(255)") + QString::fromUtf8(c.neutral));
    for (int n = 0; n < 256; ++n) {
        SCOPED_TRACE(n);
        // The table must show up through getLtx alone; getTx has to stay empty for the same
        // numbers.
        EXPECT_TRUE(ptx.getTx(n).isEmpty());
        EXPECT_EQ(ptx.getLtx(n, 0), QStringLiteral("(%1)").arg(n) + ptx.getLtx(n, 1));
        // the host hands texts over in 255 bytes: no real text may need the cut
        EXPECT_LE(ptx.getLtx(n, 0).toUtf8().size(), 255);
    }
}

TEST_P(WyracTableTest, EveryUsedNumberHasItsOwnText)
{
    const TableCase &c = GetParam();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tablePath(c.language)));
    for (int n : usedNumbers) {
        SCOPED_TRACE(n);
        const QString text = ptx.getLtx(n, 1);
        EXPECT_FALSE(text.trimmed().isEmpty());
        // An unassigned number has a non-empty text too, so the check for emptiness alone would
        // not notice a used number left at the neutral word.
        EXPECT_NE(text, QString::fromUtf8(c.neutral));
    }
}

// The generator makes the row's name the test's suffix, as in HoldsExactly256Texts/german, instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Resources, WyracTableTest, ::testing::ValuesIn(tableCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WyracTable, LanguagesAgreeOnPlaceholders)
{
    Ptx german;
    Ptx english;
    Ptx spanish;
    ASSERT_TRUE(german.loadPtx(tablePath(1)));
    ASSERT_TRUE(english.loadPtx(tablePath(4)));
    ASSERT_TRUE(spanish.loadPtx(tablePath(5)));
    // A percent sign, then flags, width and precision, then one lower-case letter: "%5.2f" and "%
    // d" both match whole.
    const QRegularExpression placeholder(QStringLiteral("%[ #+0-9.-]*[a-z]"));
    auto placeholders = [&](const QString &text) {
        QStringList found;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext())
            found << it.next().captured();
        return found;
    };
    for (int n = 0; n < 256; ++n) {
        SCOPED_TRACE(n);
        // German is the reference. The lists are compared in order, because format arguments are
        // consumed in order: "%s %d" against "%d %s" fails.
        const QStringList de = placeholders(german.getLtx(n, 1));
        EXPECT_EQ(placeholders(english.getLtx(n, 1)), de);
        EXPECT_EQ(placeholders(spanish.getLtx(n, 1)), de);
    }
    // Guards the loop above against passing for nothing: if the pattern found no placeholder at
    // all, three empty lists would still be equal.
    EXPECT_EQ(placeholders(german.getLtx(5, 1)), QStringList{QStringLiteral("% d")});
}

} // namespace
