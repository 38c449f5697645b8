// conv_fields_test.cpp: the conversions that go through the field conversion:
// chart label widths and colour components as decimal texts.
#include "core/conv.h"

#include "base/kkcc.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// The decimal separator is process-wide; each test sets it and puts it back.
class DecimalSeparator {
public:
    explicit DecimalSeparator(char komma) : saved(kkcc_komma.load()) { kkcc_komma = komma; }
    ~DecimalSeparator() { kkcc_komma = saved; }

private:
    char saved;
};

TEST(ConvSkal, SkalAnzVerticalUsesTheLineHeight)
{
    QFont font;
    font.setPixelSize(12);
    const double extent = QFontMetricsF(font).lineSpacing() + 1;
    kkccfeldTyp desc = {1, 6, 'H', 0, {0, 0}};
    const int n = Conv::getSkalAnz('v', 400, 0, 100, &desc, &font);
    EXPECT_EQ(n, Conv::skalAnz(400, extent, 0, 100, 0));
    EXPECT_GT(n, 0);
}

TEST(ConvSkal, SkalAnzHorizontalMeasuresTheFormattedMaximum)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF fm(font);
    kkccfeldTyp desc = {1, 8, 'H', 0, {0, 0}};
    // the maximum right-aligned in its 8 places, as the chart writes its labels
    const double extent = fm.horizontalAdvance(QStringLiteral("     100"));
    EXPECT_EQ(Conv::getSkalAnz('h', 400, 0, 100, &desc, &font),
              Conv::skalAnz(400, extent, 0, 100, 0));
    // a wider label leaves room for fewer intervals
    QFont big;
    big.setPixelSize(60);
    EXPECT_LT(Conv::getSkalAnz('h', 400, 0, 100, &desc, &big),
              Conv::getSkalAnz('h', 400, 0, 100, &desc, &font));
}

struct AsciCase {
    const char *name;
    char komma;
    const char *r, *g, *b;
    float expectR, expectG, expectB;
};

const AsciCase asciCases[] = {
    // red out of range becomes 1, green and blue out of range 0
    {"fullStopSeparator", '.', "2", "0.5", "1", 1, 0.5f, 1},
    {"commaSeparator", ',', "0,25", "0,75", "0", 0.25f, 0.75f, 0},
    {"greenAndBlueAboveOne", '.', "0.5", "3", "1.5", 0.5f, 0, 0},
    {"emptyTextsAreZero", '.', "", "", "", 0, 0, 0},
    {"longerFraction", '.', "0.125", "1.000", "0.0", 0.125f, 1, 0},
};

class AsciColor : public ::testing::TestWithParam<AsciCase> {};

TEST_P(AsciColor, DecimalTextsToColour)
{
    const AsciCase &c = GetParam();
    DecimalSeparator sep(c.komma);
    const QString r = QString::fromLatin1(c.r);
    const QString g = QString::fromLatin1(c.g);
    const QString b = QString::fromLatin1(c.b);
    const QColor col = Conv::asci2QColor(&r, &g, &b);
    EXPECT_NEAR(col.redF(), c.expectR, 1e-4);
    EXPECT_NEAR(col.greenF(), c.expectG, 1e-4);
    EXPECT_NEAR(col.blueF(), c.expectB, 1e-4);
    EXPECT_EQ(col.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Conv, AsciColor, ::testing::ValuesIn(asciCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConvColor, ColourToDecimalTexts)
{
    DecimalSeparator sep(',');
    QString r, g, b;
    Conv::color2ascii(QColor::fromRgbF(1.0, 0.5, 0.0), 2, &r, &g, &b);
    EXPECT_EQ(r, QStringLiteral("1,00"));
    EXPECT_EQ(g, QStringLiteral("0,50"));
    EXPECT_EQ(b, QStringLiteral("0,00"));
    Conv::color2ascii(QColor::fromRgbF(0.25, 1.0, 0.75), 3, &r, &g, &b);
    EXPECT_EQ(r, QStringLiteral("0,250"));
    EXPECT_EQ(g, QStringLiteral("1,000"));
}

TEST(ConvColor, DecimalTextsRoundTrip)
{
    DecimalSeparator sep('.');
    QString r, g, b;
    const QColor in = QColor::fromRgbF(0.25, 0.5, 0.75);
    Conv::color2ascii(in, 2, &r, &g, &b);
    EXPECT_EQ(g, QStringLiteral("0.50"));
    const QColor out = Conv::asci2QColor(&r, &g, &b);
    EXPECT_NEAR(out.redF(), 0.25, 1e-4);
    EXPECT_NEAR(out.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(out.blueF(), 0.75, 1e-4);
}

} // namespace
