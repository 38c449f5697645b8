// conv_fields_test.cpp: the conversions that go through the field conversion:
// chart label widths and colour components as decimal texts.
#include "core/conv.h"

#include "base/kkcc.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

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

struct LabelCase {
    const char *name;
    char type;
    uint32_t length;
    int8_t decimals;
    double max;
    const char *label;   // the maximum as the axis writes it
};

// Each maximum puts ten intervals exactly on a step boundary, so one label more
// or less room changes the result: a label measured too wide or too narrow shows.
const LabelCase labelCases[] = {
    {"number", 'H', 8, 0, 100, "     100"},
    {"numberWithDecimals", 'H', 6, 2, 10, " 10,00"},
    {"minutesAsTime", 'T', 5, 0, 1000, "16:40"},
    // 10^9 minutes after uzeit 0: 36141920 minutes before 1 January 1970
    {"uzeitAsDate", 'D', 10, 0, 1e9, nullptr},
};

QString labelOf(const LabelCase &c)
{
    if (c.label)
        return QString::fromLatin1(c.label);
    const qint64 before1970 = qint64(kkzeitEpoch1970) - qint64(c.max);
    const qint64 days = (before1970 + 1439) / 1440;
    return QDate(1970, 1, 1).addDays(-days).toString(QStringLiteral("dd.MM.yyyy"));
}

class SkalLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SkalLabel, HorizontalAxisMeasuresTheMaximumInItsFieldType)
{
    const LabelCase &c = GetParam();
    DecimalSeparator sep(',');
    QFont font;
    font.setPixelSize(12);
    const double width = std::ceil(QFontMetricsF(font).horizontalAdvance(labelOf(c)));
    kkccfeldTyp desc = {1, c.length, c.type, c.decimals, {0, 0}};
    // room for exactly ten labels of that width
    const double length = 10 * width + 0.5;
    EXPECT_EQ(Conv::getSkalAnz('h', length, 0, c.max, &desc, &font),
              Conv::skalAnz(length, width, 0, c.max, c.decimals));
    EXPECT_EQ(Conv::skalAnz(length, width, 0, c.max, c.decimals), 10);
    // one pixel less and the tenth label no longer fits
    EXPECT_EQ(Conv::skalAnz(10 * width - 1, width, 0, c.max, c.decimals), 5);
    EXPECT_EQ(Conv::getSkalAnz('h', 10 * width - 1, 0, c.max, &desc, &font),
              Conv::skalAnz(10 * width - 1, width, 0, c.max, c.decimals));
}

INSTANTIATE_TEST_SUITE_P(Conv, SkalLabel, ::testing::ValuesIn(labelCases),
                         [](const auto &info) { return std::string(info.param.name); });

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
