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
    const QStringList others = {QStringLiteral("office affluent"),      // three-letter ligatures
                                QStringLiteral("Ωμέγα Ελλάδα 12,50 €"), // beyond U+00FF
                                QStringLiteral("tab\there"),            // a control character
                                QStringLiteral("Silben\u00adtrennung")};  // the soft hyphen
    for (const QString &t : others)
        EXPECT_EQ(table.width(t), fm.horizontalAdvance(t)) << qPrintable(t);
    EXPECT_EQ(table.shapedWhole(), quint64(others.size()));
    EXPECT_EQ(table.width(QString()), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, AdvanceTableTest, ::testing::ValuesIn(fontCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
