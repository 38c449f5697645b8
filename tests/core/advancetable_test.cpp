// advancetable_test.cpp: widths summed from a font's advances and pair adjustments
// equal the shaped widths, for the fonts and texts a list shows; texts the table
// cannot sum are shaped whole.
#include "core/advancetable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char *name;
    const char *family;
    int px;
    bool bold, italic, kerning;
};

const FontCase fontCases[] = {
    {"sans12", "DejaVu Sans", 12, false, false, true},
    {"sans13bold", "DejaVu Sans", 13, true, false, true},
    {"sans17italic", "DejaVu Sans", 17, false, true, true},
    {"serif15", "DejaVu Serif", 15, false, false, true},
    {"mono12", "DejaVu Sans Mono", 12, false, false, true},
    {"sans12noKerning", "DejaVu Sans", 12, false, false, false},
};

QFont fontOf(const FontCase &c)
{
    QFont f(QString::fromLatin1(c.family));
    f.setPixelSize(c.px);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setKerning(c.kerning);
    return f;
}

// Cell texts as lists hold them: names, numbers, dates, amounts, words with the pairs
// fonts kern most (AV, To, Ty, LT, f., r,), umlauts and signs of Latin-1.
const QStringList cellTexts = {
    QStringLiteral("Zeile 000123"),  QStringLiteral("00009973"),     QStringLiteral("AVAVAV WAVE"),
    QStringLiteral("Tony Yates"),    QStringLiteral("LTV, r. f. P."), QStringLiteral("Bergmann GmbH"),
    QStringLiteral("Schulz & Partner"), QStringLiteral("16.12.2026"), QStringLiteral("1.234.567,89 EUR"),
    QStringLiteral("Größe Übermaß ÄÖÜ äöü ß"), QStringLiteral("fi fl fj ft"), QStringLiteral("Kaufhaus Auftrag"),
    QStringLiteral("\"quoted\" 'single' (par) [brk] {brc}"), QStringLiteral("-12,50%"), QStringLiteral("  padded  "),
    QStringLiteral("Ça va? ¡Sí! ¿Qué? Ñandú"), QStringLiteral("×÷±°µ¶·"), QStringLiteral("x"),
    QStringLiteral("Wolfgang Yvonne Typ Vater Kfz"), QStringLiteral("a\u00a0b non-breaking"),
    // beyond Latin-1: the euro, Polish, Czech, Greek and Cyrillic names, each in one script
    QStringLiteral("12,50 \u20ac"), QStringLiteral("Preis: 1.234,00 \u20ac (netto)"),
    QStringLiteral("Łódź, Świętokrzyska 12"), QStringLiteral("Żółć gęślą jaźń"), QStringLiteral("Dvořák Černý"),
    QStringLiteral("Ωμέγα Ελλάδα 12,50 \u20ac"), QStringLiteral("ΑΥΤΟ ΤΑΥ ΑΒΓ"),
    QStringLiteral("Москва, ул. Тверская 7"), QStringLiteral("ТАУ ГА Уф"), QStringLiteral("«Жёлтый» – „Мир“ — …"),
};

class AdvanceTableTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(AdvanceTableTest, SummedWidthsEqualShapedWidths)
{
    const QFont font = fontOf(GetParam());
    AdvanceTable table(font);
    const QFontMetricsF fm(font);
    for (const QString &t : cellTexts)
        EXPECT_EQ(table.width(t), fm.horizontalAdvance(t)) << qPrintable(t);
    // asked again, from the filled table
    for (const QString &t : cellTexts)
        EXPECT_EQ(table.width(t), fm.horizontalAdvance(t)) << qPrintable(t);
    EXPECT_EQ(table.shapedWhole(), 0u);
}

TEST_P(AdvanceTableTest, TextsBeyondTheTableAreShapedWhole)
{
    const QFont font = fontOf(GetParam());
    AdvanceTable table(font);
    const QFontMetricsF fm(font);
    const QStringList others = {QStringLiteral("office affluent"),        // three-letter ligatures
                                QStringLiteral("Alpha Ωμέγα"),            // two scripts
                                QStringLiteral("Cafe\u0301 no\u0308"),    // combining marks
                                QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),  // a joining script
                                QStringLiteral("a\u200db zero width"),     // a format character
                                QStringLiteral("tab\there"),              // a control character
                                QStringLiteral("Silben\u00adtrennung")};    // the soft hyphen
    for (const QString &t : others)
        EXPECT_EQ(table.width(t), fm.horizontalAdvance(t)) << qPrintable(t);
    EXPECT_EQ(table.shapedWhole(), quint64(others.size()));
    EXPECT_EQ(table.width(QString()), 0.0);
}

// The table takes characters as they come, up to its bound; beyond it a text with a
// character it does not hold is shaped whole and still measured right.
TEST(AdvanceTableBoundTest, TheTableGrowsAsCharactersComeUpToItsBound)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    AdvanceTable table(font);
    const QFontMetricsF fm(font);
    EXPECT_EQ(table.characters(), 0);
    table.width(QStringLiteral("abc"));
    EXPECT_EQ(table.characters(), 3);
    table.width(QStringLiteral("cab \u20ac"));
    EXPECT_EQ(table.characters(), 5);
    // signs common to all scripts (arrows, operators, box drawing), more of them than
    // the table holds, in texts of eight
    QString signs;
    for (ushort u = 0x2190; u < 0x2c00 && signs.size() < AdvanceTable::maxCharacters + 16; ++u) {
        const QChar c(u);
        if (c.script() == QChar::Script_Common && c.isPrint() && c.category() != QChar::Other_Format)
            signs += c;
    }
    ASSERT_GT(signs.size(), AdvanceTable::maxCharacters);
    for (int i = 0; i < signs.size(); i += 8) {
        const QString t = signs.mid(i, 8);
        EXPECT_EQ(table.width(t), fm.horizontalAdvance(t)) << i;
    }
    EXPECT_EQ(table.characters(), AdvanceTable::maxCharacters);
    const quint64 before = table.shapedWhole();
    const QString beyond = signs.right(3);
    EXPECT_EQ(table.width(beyond), fm.horizontalAdvance(beyond));
    EXPECT_EQ(table.shapedWhole(), before + 1);
    EXPECT_EQ(table.width(QStringLiteral("cab")), fm.horizontalAdvance(QStringLiteral("cab")));
    EXPECT_EQ(table.shapedWhole(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, AdvanceTableTest, ::testing::ValuesIn(fontCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
