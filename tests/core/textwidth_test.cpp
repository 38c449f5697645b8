// conv_textwidth_test.cpp: text widths kept per font and text: the same width as the
// font metrics give, measured once, measured anew for any change of the font, and
// forgotten when the fonts of the application change.
#include "core/conv.h"
#include "core/textwidth.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Compares the widths from TextWidths with those QFontMetricsF gives, and uses the counter
// TextWidths::measured() to tell a real measurement from a kept value. Counter and kept widths are
// shared by the whole process, so a test notes the counter as n just before the calls it watches
// and checks only the difference. Where an earlier test could have left a width behind that would
// spoil the count, clear() comes first. The fonts are given in pixels because widths for point
// sizes are not kept.
QFont dejaVu(int px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    return f;
}

double metricsWidth(const QFont &f, const QString &text) { return QFontMetricsF(f).horizontalAdvance(text); }

struct FontCase {
    const char *name;
    std::function<void(QFont &)> change;
    // Rows leave this out unless the width may stay the same, as with hinting; such a row must
    // still cause a new measurement.
    bool changesWidth = true;   // on this text with DejaVu Sans
};

// Each changes something that may decide a width.
const FontCase fontCases[] = {
    {"pixelSize", [](QFont &f) { f.setPixelSize(23); }},
    {"bold", [](QFont &f) { f.setWeight(QFont::Bold); }},
    {"italic", [](QFont &f) { f.setItalic(true); }},
    {"stretch", [](QFont &f) { f.setStretch(62); }},
    {"family", [](QFont &f) { f.setFamily(QStringLiteral("DejaVu Sans Mono")); }},
    {"letterSpacing", [](QFont &f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 3); }},
    {"wordSpacing", [](QFont &f) { f.setWordSpacing(9); }},
    {"capitals", [](QFont &f) { f.setCapitalization(QFont::AllUppercase); }},
    {"kerning", [](QFont &f) { f.setKerning(false); }},
    {"hinting", [](QFont &f) { f.setHintingPreference(QFont::PreferNoHinting); }, false},
};

class TextWidthFontChange : public ::testing::TestWithParam<FontCase> {};

TEST_P(TextWidthFontChange, IsMeasuredAnewAndMatchesTheMetrics)
{
    // The text gives each change something to act on: AVAWAY has pairs that kerning draws
    // together, the spaces take word spacing, and the small letters grow when turned into
    // capitals.
    const QString text = QStringLiteral("Vorgang AVAWAY 12 Tage");
    QFont f = dejaVu(15);
    // This stores a width for the unchanged font. If the lookup ignored the changed property, the
    // second call would get this old value back and the counter would stand still.
    const double before = TextWidths::width(f, text);
    ASSERT_DOUBLE_EQ(before, metricsWidth(f, text));
    GetParam().change(f);
    const quint64 n = TextWidths::measured();
    const double after = TextWidths::width(f, text);
    // Exactly one more, which holds because no other row produces the same changed font with this
    // text.
    EXPECT_EQ(TextWidths::measured(), n + 1);
    EXPECT_DOUBLE_EQ(after, metricsWidth(f, text));
    if (GetParam().changesWidth) {
        EXPECT_NE(after, before) << "the case must change the width, else it shows nothing";
    }
    // and kept from now on
    EXPECT_DOUBLE_EQ(TextWidths::width(f, text), after);
    EXPECT_EQ(TextWidths::measured(), n + 1);
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Conv, TextWidthFontChange, ::testing::ValuesIn(fontCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(ConvTextWidth, EachFontAndTextIsMeasuredOnce)
{
    // Without this, a width left by an earlier test could keep the counter below n + 2.
    TextWidths::clear();
    const QFont f = dejaVu(14);
    const QString a = QStringLiteral("Kundennummer");
    // Differs from the first text only by the colon at its end, so a lookup that did not use the
    // whole text would mix them up.
    const QString b = QStringLiteral("Kundennummer:");
    const quint64 n = TextWidths::measured();
    const double wa = TextWidths::width(f, a);
    const double wb = TextWidths::width(f, b);
    EXPECT_EQ(TextWidths::measured(), n + 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(TextWidths::width(f, a), wa);
        EXPECT_DOUBLE_EQ(TextWidths::width(QFont(f), b), wb);   // an equal font, another object
    }
    EXPECT_EQ(TextWidths::measured(), n + 2);
    EXPECT_DOUBLE_EQ(wa, metricsWidth(f, a));
    EXPECT_DOUBLE_EQ(wb, metricsWidth(f, b));
    EXPECT_LT(wa, wb);
}

TEST(ConvTextWidth, AverageCharacterWidthIsTheMetricsOneMeasuredOncePerFont)
{
    for (int px : {9, 13, 17, 28}) {
        const QFont f = dejaVu(px);
        // A named object, because Conv::getZb takes the metrics by pointer.
        QFontMetricsF fm(f);
        const quint64 n = TextWidths::measured();
        const double zb = TextWidths::getZb(f);
        EXPECT_DOUBLE_EQ(zb, Conv::getZb(&fm)) << px;
        EXPECT_DOUBLE_EQ(TextWidths::getZb(f), zb);
        EXPECT_DOUBLE_EQ(TextWidths::getZb(QFont(f)), zb);
        // The three calls above may add one measurement at most between them.
        EXPECT_LE(TextWidths::measured(), n + 1) << px;   // none when an earlier test measured it
    }
    // Guards against one width being handed out for all sizes.
    EXPECT_LT(TextWidths::getZb(dejaVu(9)), TextWidths::getZb(dejaVu(28)));
}

TEST(ConvTextWidth, FontChangedInPlaceIsMeasuredAnew)
{
    // the program's fonts are resized in place when the model changes
    QFont f = dejaVu(12);
    const double small = TextWidths::getZb(f);
    f.setPixelSize(36);
    const double large = TextWidths::getZb(f);
    QFontMetricsF fm(f);
    EXPECT_DOUBLE_EQ(large, Conv::getZb(&fm));
    // 36 pixels is three times 12, so the width should roughly triple; asking for more than double
    // leaves room for rounding.
    EXPECT_GT(large, 2 * small);
}

TEST(ConvTextWidth, FontsOfAPointSizeAreMeasuredEachTime)
{
    // their pixels depend on a resolution that is no part of the font's value
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(11);
    const QString t = QStringLiteral("Punkte");
    const quint64 n = TextWidths::measured();
    EXPECT_DOUBLE_EQ(TextWidths::width(f, t), metricsWidth(f, t));
    EXPECT_DOUBLE_EQ(TextWidths::width(f, t), metricsWidth(f, t));
    // Both calls count, so the first result was not kept.
    EXPECT_EQ(TextWidths::measured(), n + 2);
}

TEST(ConvTextWidth, EmptyTextIsZeroAndLongTextsAreMeasuredEachTime)
{
    const QFont f = dejaVu(14);
    const quint64 n = TextWidths::measured();
    // Answered without measuring: the counter checked next has not moved.
    EXPECT_EQ(TextWidths::width(f, QString()), 0);
    EXPECT_EQ(TextWidths::measured(), n);
    // 300 characters is past the length that is kept, so both calls below measure and the counter
    // ends at n + 2.
    const QString longText = QString(300, QLatin1Char('x'));
    EXPECT_DOUBLE_EQ(TextWidths::width(f, longText), metricsWidth(f, longText));
    EXPECT_DOUBLE_EQ(TextWidths::width(f, longText), metricsWidth(f, longText));
    EXPECT_EQ(TextWidths::measured(), n + 2);
}

TEST(ConvTextWidth, AddedApplicationFontForgetsTheWidths)
{
    const QFont f = dejaVu(16);
    const QString t = QStringLiteral("Schriften geändert");
    TextWidths::width(f, t);
    const quint64 n = TextWidths::measured();
    // Shows that the width is kept before the fonts change; otherwise the later rise of the
    // counter would prove nothing.
    TextWidths::width(f, t);
    ASSERT_EQ(TextWidths::measured(), n);
    // The result is negative when the file cannot be loaded; the fonts have then not changed and
    // there is nothing to check.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (id < 0)
        GTEST_SKIP() << "no DejaVu Sans file to add";
    EXPECT_DOUBLE_EQ(TextWidths::width(f, t), metricsWidth(f, t));
    EXPECT_EQ(TextWidths::measured(), n + 1);
    // Removing the font must drop the kept widths as well, hence the second new measurement. It
    // also leaves the application's fonts as later tests expect them.
    QFontDatabase::removeApplicationFont(id);
    EXPECT_DOUBLE_EQ(TextWidths::width(f, t), metricsWidth(f, t));
    EXPECT_EQ(TextWidths::measured(), n + 2);
}

TEST(ConvTextWidth, ThreadsMeasureAlike)
{
    // the connection thread measures the objects it builds while the GUI thread lays out
    const QFont f = dejaVu(13);
    std::vector<QString> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(QStringLiteral("Zeile %1 mit Text").arg(i * 7));
    // Worked out on this thread straight from the metrics, so the threads are checked against
    // values that never passed through the kept widths.
    std::vector<double> expected;
    for (const QString &t : texts)
        expected.push_back(metricsWidth(f, t));
    // Starts the threads with nothing kept, so that they measure and store the same texts at the
    // same time.
    TextWidths::clear();
    // One list per thread, all created before the threads start: each thread appends only to its
    // own, and no lock is needed.
    std::vector<std::vector<double>> got(4);
    std::vector<std::thread> threads;
    // k is captured by value because the loop changes it while the threads run; the rest is shared
    // by reference and outlives them.
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 3; ++round)
                for (const QString &t : texts)
                    got[k].push_back(TextWidths::width(f, t));
        });
    // The lists may be read only after all threads have ended.
    for (std::thread &t : threads)
        t.join();
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(got[k].size(), 3 * texts.size());
        // Each round repeats the 40 texts in order, so the remainder finds the text: entry 85 is
        // text 5 of the third round.
        for (size_t i = 0; i < got[k].size(); ++i)
            EXPECT_DOUBLE_EQ(got[k][i], expected[i % texts.size()]) << "thread " << k << " text " << i;
    }
}

} // namespace
