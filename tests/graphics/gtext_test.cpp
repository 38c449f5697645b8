// gtext_test.cpp: the text and the static field: fonts, measures, painting by colour
// and state, and search highlights, on a model of DejaVu Sans fonts.
#include "textfixture.h"

#include "core/textwidth.h"
#include "graphics/gstfeld.h"
#include "graphics/gtext.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

using namespace TestRec;

// Builds each text from a record as it would come off the wire and paints it onto a white image,
// so a test can compare the object's fields as well as its pixels.
class GtextTest : public TextTest {
protected:
    // Calls init() before handing the text over, so its font, width and height are already set. A
    // test that changes the font or wants a fresh measurement calls init() again itself.
    std::unique_ptr<Gtext> text(const Gpos &g, const TextLook &look, const QString &s, const QString &tip = {})
    {
        const QByteArray rec = kcgtext(g, look, s, tip);
        auto t = std::make_unique<Gtext>(bytes(rec), size(rec), prog.get());
        t->init();
        return t;
    }
    QImage paint(Gtext &t, int w, int h)
    {
        QImage img = white(w, h);
        QPainter p(&img);
        t.paint(&p, nullptr, nullptr, false);
        return img;
    }
};

// One look (font code, style, block height, flags) and the font expected from it. The cases show
// style as bits: 2 is bold, 4 underlines, and 3 adds italic to bold.
struct FontCase {
    const char *name;
    qint8 font;
    quint8 style;
    // 0 keeps the model font's own height.
    double heightMm;
    quint8 flags;
    qint8 fontNr;       // as written back
    // True when style or height forces a copy of the font; false when the text shares the model's
    // font object.
    bool own;
    bool italic, bold, underline;
    int pixelSize;
};

class GtextFont : public GtextTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(GtextFont, TakesFontStyleAndHeight)
{
    const FontCase &c = GetParam();
    TextLook look;
    look.font = c.font;
    look.style = c.style;
    look.flags = c.flags;
    auto t = text(mmBlock(1, 0, c.heightMm), look, QStringLiteral("Label"));
    EXPECT_EQ(t->fontNr, c.fontNr);
    ASSERT_NE(t->font, nullptr);
    EXPECT_EQ(t->ownCopy != 0, c.own);
    if (!c.own) {
        // Compares pointers, not just equal fonts: an unchanged look must share the program's
        // font, so that a later change to the model font reaches the text.
        EXPECT_EQ(t->font, prog->getFont(c.fontNr));
    }
    EXPECT_EQ(t->font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(t->font->italic(), c.italic);
    // 75 is QFont::Bold on the weight scale of Qt 5.
    EXPECT_EQ(t->font->weight() == 75, c.bold);
    EXPECT_EQ(t->font->underline(), c.underline);
    EXPECT_EQ(t->font->pixelSize(), c.pixelSize);
    // the object takes the size measured in that font
    const QFontMetricsF fm(*t->font);
    // Measured in the font chosen above, so the expected width follows the style and pixel size of
    // each case.
    EXPECT_DOUBLE_EQ(t->width, fm.horizontalAdvance(QStringLiteral("Label")));
    EXPECT_DOUBLE_EQ(t->height, std::max(fm.height(), fm.lineSpacing()));
}

// 6 mm model fonts are 12 pixels; 5 mm of block height is ceil(5 / 0.5) = 10 pixels
INSTANTIATE_TEST_SUITE_P(Texts, GtextFont,
    ::testing::Values(FontCase{"fontZeroIsFont255", 0, 0, 0, 0, -1, false, false, false, false, 12},
                      FontCase{"ownFontCode", -3, 0, 0, 0, -3, false, false, false, false, 12},
                      FontCase{"style3ItalicAndBold", 0, 3, 0, 0, -1, true, true, true, false, 12},
                      FontCase{"style4OnlyUnderlined", 0, 4, 0, 0, -1, true, false, false, true, 12},
                      FontCase{"blockHeight5mm", 0, 0, 5, 0, -1, true, false, false, false, 10},
                      FontCase{"wrappedKeepsTheModelHeight", 0, 0, 5, KCG_TEXT_WRAP, -1, false, false, false,
                               false, 12}),
    [](const ::testing::TestParamInfo<FontCase> &i) { return std::string(i.param.name); });

// Counts real measurements through TextWidths::measured(), always as a difference from n, so
// whatever ran earlier does not matter.
TEST_F(GtextTest, SameFontAndTextAreMeasuredOnce)
{
    // The widths are shared by the whole process: without this, an earlier test's "Rückruf:" could
    // already be known and the first count would stay at n. n is read only afterwards.
    TextWidths::clear();
    const quint64 n = TextWidths::measured();
    auto a = text(mmBlock(1, 0, 0), TextLook(), QStringLiteral("Rückruf:"));
    EXPECT_EQ(TextWidths::measured(), n + 1);
    // the next size passes set the text up again; a second text says the same
    a->init();
    a->init();
    auto b = text(mmBlock(2, 0, 0), TextLook(), QStringLiteral("Rückruf:"));
    EXPECT_EQ(TextWidths::measured(), n + 1);
    EXPECT_DOUBLE_EQ(b->width, a->width);
    EXPECT_DOUBLE_EQ(a->width, QFontMetricsF(*a->font).horizontalAdvance(QStringLiteral("Rückruf:")));
    // in bold it is another font
    TextLook bold;
    // Same words, but bold makes a different font, so the stored width must not be reused.
    bold.style = 2;
    auto c = text(mmBlock(3, 0, 0), bold, QStringLiteral("Rückruf:"));
    EXPECT_EQ(TextWidths::measured(), n + 2);
    EXPECT_GT(c->width, a->width);
    // a model font resized in place is measured anew
    prog->getFont(-1)->setPixelSize(24);
    a->init();
    EXPECT_EQ(TextWidths::measured(), n + 3);
    EXPECT_DOUBLE_EQ(a->width, QFontMetricsF(*a->font).horizontalAdvance(QStringLiteral("Rückruf:")));
    // b uses the same font but has not run init() since, so it still has the width for 12 pixels.
    EXPECT_GT(a->width, b->width);
}

// A block width and the wrap limit expected from it. gro decides how the width is read: with 19 it
// is millimetres, so 80 mm / 0.25 = 320 pixels; with 17 it is a number of average characters.
struct WrapCase {
    const char *name;
    quint8 gro;
    double width;
    double limitChars;   // the wrap width in average characters, 0: limitPx
    double limitPx;
};

class GtextWrap : public GtextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(GtextWrap, WrapsAtItsWidth)
{
    const WrapCase &c = GetParam();
    TextLook look;
    look.flags = KCG_TEXT_WRAP;
    Gpos g = mmBlock(1, c.width, 0);
    g.gro = c.gro;
    QString words;
    for (int i = 0; i < 120; ++i)
        words += QStringLiteral("ab ");
    // Trimming drops the last blank: 119 * 3 + 2 = 359 characters on one unbroken line, enough for
    // at least three wrapped lines at each limit tested.
    auto t = text(g, look, words.trimmed());
    const QFontMetricsF fm(*t->font);
    // The limit in characters can only be worked out here, since it depends on the font the text
    // ended up with.
    const double limit = c.limitChars > 0 ? c.limitChars * fm.averageCharWidth() : c.limitPx;
    const double line = std::max(fm.height(), fm.lineSpacing());
    // short words fill each line to within a word of the limit
    EXPECT_LE(t->width, limit);
    // A line ends only when the next word no longer fits, so the widest one falls short of the
    // limit by less than one "ab "; the extra pixel allows for rounding.
    EXPECT_GT(t->width, limit - fm.horizontalAdvance(QStringLiteral("ab ")) - 1);
    EXPECT_GE(t->height, 3 * line);
    EXPECT_DOUBLE_EQ(t->height, t->measuredHeight);
}

// 10 mm across are 40 pixels, below 80: 60 average characters instead
INSTANTIATE_TEST_SUITE_P(Texts, GtextWrap,
    ::testing::Values(WrapCase{"narrowWrapsAt60Characters", 19, 10, 60, 0},
                      WrapCase{"millimetres", 19, 80, 0, 320},
                      WrapCase{"characters", 17, 30, 30, 0}),
    [](const ::testing::TestParamInfo<WrapCase> &i) { return std::string(i.param.name); });

TEST_F(GtextTest, PaintsInItsColourCodeOrRgbOnItsBrush)
{
    TextLook coded;
    coded.colour = -100;   // (99, 156, 7) on (19, 236, 7)
    coded.brush = -20;
    auto a = text(mmBlock(1, 0, 0), coded, QStringLiteral("HHHH"));
    // Moved off the corner so that there is white around the text: (2, 2) lies outside its
    // rectangle, (6, 6) just inside it and clear of the letters.
    a->x = 5;
    a->y = 5;
    QImage img = paint(*a, 100, 40);
    // Glyph edges are blended with the background, so the ink is looked for within a tolerance,
    // while flat areas are compared exactly.
    EXPECT_GT(countNear(img, img.rect(), code(-100), 30), 10);
    EXPECT_EQ(at(img, 6, 6), code(-20));              // the background fills the text rectangle
    EXPECT_EQ(at(img, 2, 2), QColor(Qt::white));      // and nothing outside it

    TextLook rgb;
    // A red part of 1 is full intensity and comes out as 255.
    rgb.rgb[0] = 1;
    auto b = text(mmBlock(2, 0, 0), rgb, QStringLiteral("HHHH"));
    img = paint(*b, 100, 40);
    EXPECT_GT(countNear(img, img.rect(), QColor(255, 0, 0), 30), 10);
    EXPECT_EQ(at(img, 1, 1), QColor(Qt::white));      // no brush code: no background
}

// A text made without a tip still reports one, so hasToolText() does not promise that
// getToolText() has anything to show.
TEST_F(GtextTest, EmptyToolTextStillCounts)
{
    auto t = text(mmBlock(1, 0, 0), TextLook(), QStringLiteral("x"));
    EXPECT_TRUE(t->hasToolText());
    EXPECT_TRUE(t->getToolText().isEmpty());
    auto u = text(mmBlock(1, 0, 0), TextLook(), QStringLiteral("x"), QStringLiteral("tip"));
    EXPECT_EQ(u->getToolText(), QStringLiteral("tip"));
}

// A search in "Abc xx abc" and the number of highlighted hits. found chooses the colours: ink 202
// on fill 203 when set, otherwise ink 211 on fill 214.
struct SearchCase {
    const char *name;
    QString search;
    int cs;
    bool found;
    int hits;
};

class GtextSearch : public GtextTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GtextSearch, HighlightsEveryHit)
{
    const SearchCase &c = GetParam();
    auto t = text(mmBlock(1, 0, 0), TextLook(), QStringLiteral("Abc xx abc"));
    // The text is given a pointer, so the string must live until painting is over. These fields
    // are set after init(), which is enough because paint() works out the highlights.
    t->searchText = &c.search;
    t->searchCase = c.cs;
    t->found = c.found ? 1 : 0;
    const QColor ink(200, 30, 30);   // the highlight ink, far from its fill
    // Turns a colour code into its index in the model's table: 202 as a signed byte is -54, giving
    // index 53; 211 is -45, giving 44.
    fab.farbe[-int(qint8(c.found ? 202 : 211)) - 1] = ink;
    const QImage img = paint(*t, 200, 30);
    const QColor fill = code(c.found ? 203 : 214);
    const QVector<QPair<int, int>> r = runs(img, 0, int(t->height) - 1, fill);
    // Stops the test on a wrong count, because first() and last() below must not be called on an
    // empty list.
    ASSERT_EQ(r.size(), c.hits);
    // the first hit of a case-insensitive search is the first word
    const QFontMetricsF fm(*t->font);
    if (c.cs == Qt::CaseInsensitive) {
        EXPECT_LE(r.first().first, 1);
    }
    // The last hit is the lower-case word in every case; the case-sensitive search finds only that
    // one. It starts where "Abc xx " ends.
    const double second = fm.horizontalAdvance(QStringLiteral("Abc xx "));
    EXPECT_NEAR(r.last().first, second, 1.0);
    EXPECT_GT(countNear(img, img.rect(), ink, 20), 5);   // hits drawn in the highlight ink
    // The fill of the other colour pair must not appear anywhere.
    EXPECT_EQ(count(img, img.rect(), code(c.found ? 214 : 203)), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, GtextSearch,
    ::testing::Values(SearchCase{"caseInsensitiveTwoHits", QStringLiteral("abc"), Qt::CaseInsensitive, false, 2},
                      SearchCase{"caseSensitiveOneHit", QStringLiteral("abc"), Qt::CaseSensitive, false, 1},
                      SearchCase{"foundTextInTheFoundColours", QStringLiteral("ABC"), Qt::CaseInsensitive, true, 2}),
    [](const ::testing::TestParamInfo<SearchCase> &i) { return std::string(i.param.name); });

TEST_F(GtextTest, HighlightSitsOnTheHitOfACentredText)
{
    Gpos g = mmBlock(1, 0, 0);
    g.alignH = 1;
    auto t = text(g, TextLook(), QStringLiteral("one two"));
    // init() made the width fit the text exactly, which leaves no room to centre in. At 200 pixels
    // the text starts at half the space left over, and the highlight has to move with it.
    t->width = 200;
    const QString search = QStringLiteral("two");
    t->searchText = &search;
    const QImage img = paint(*t, 220, 30);
    const QFontMetricsF fm(*t->font);
    const double left = (200 - fm.horizontalAdvance(QStringLiteral("one two"))) / 2;
    const QVector<QPair<int, int>> r = runs(img, 0, int(t->height) - 1, code(214));
    ASSERT_EQ(r.size(), 1);
    EXPECT_NEAR(r.first().first, left + fm.horizontalAdvance(QStringLiteral("one ")), 1.5);
}

// The look's alignment is written into the block only where the block has none: the first text
// takes 2, the second keeps its own 1.
TEST_F(GtextTest, AlignmentByteFillsAnEmptyAlignment)
{
    TextLook look;
    look.alignDefault = 2;
    auto t = text(mmBlock(1, 0, 0), look, QStringLiteral("x"));
    EXPECT_EQ(t->posBlock.alignH, 2);
    Gpos g = mmBlock(2, 0, 0);
    g.alignH = 1;
    auto u = text(g, look, QStringLiteral("x"));
    EXPECT_EQ(u->posBlock.alignH, 1);
}

// --- static field

class GstfeldTest : public TextTest {
protected:
    // Like the helper for texts: the field comes back with init() done, its size taken from the
    // two lines and its look.
    std::unique_ptr<Gstfeld> field(const StfeldLook &look, const QString &upper = QStringLiteral("Up"),
                                   const QString &lower = QStringLiteral("Low"))
    {
        const QByteArray rec = kcgstfeld(mmBlock(1, 0, 0), look, upper, lower);
        auto f = std::make_unique<Gstfeld>(bytes(rec), size(rec), prog.get());
        f->init();
        return f;
    }
    QImage paint(Gstfeld &f)
    {
        // Four pixels larger than the field each way, so its right and bottom edges are inside the
        // image even after the sizes are cut to whole pixels.
        QImage img = white(int(f.width) + 4, int(f.height) + 4);
        QPainter p(&img);
        f.paint(&p, nullptr, nullptr, false);
        return img;
    }
};

TEST_F(GstfeldTest, ZerosBecomeTheDefaultCodes)
{
    const QByteArray rec = kcgstfeld(mmBlock(1, 0, 0), StfeldLook(), QString(), QString());
    // init() is left out on purpose here: the constructor alone replaces the zeros. Codes are kept
    // as signed bytes, so 240 reads as 240 - 256 = -16.
    Gstfeld f(bytes(rec), size(rec), prog.get());
    EXPECT_EQ(f.fontUpper, qint8(-16));   // 240
    EXPECT_EQ(f.fontLower, qint8(-15));   // 241
    EXPECT_EQ(f.colUpper, qint8(-108));   // 148
    EXPECT_EQ(f.colLower, qint8(-107));   // 149
    EXPECT_EQ(f.sepColour, 2);
    EXPECT_EQ(f.byte15, 1);
}

// A state with the colour codes expected for its background and for its text.
struct StateCase {
    const char *name;
    quint8 state;
    int brush;
    int ink;
};

class GstfeldState : public GstfeldTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(GstfeldState, StateGivesBackgroundAndTextColour)
{
    const StateCase &c = GetParam();
    StfeldLook look;
    look.state = c.state;
    // an ink far from every model colour, so that only the text can match it
    const QColor ink(200, 30, 30);
    // Same index as for the search ink: code 190 is -66 as a signed byte, so index 65.
    fab.farbe[-int(qint8(c.ink)) - 1] = ink;
    auto f = field(look, QStringLiteral("HHH"), QStringLiteral("HHH"));
    ASSERT_FALSE(f->hidden);
    const QImage img = paint(*f);
    const int fw = int(f->frameWidthPx);
    // One pixel inside the frame's corner, where neither frame nor letters cover the background.
    EXPECT_EQ(at(img, fw + 1, fw + 1), code(c.brush));
    EXPECT_GT(countNear(img, img.rect(), ink, 20), 10);
    // 148 is the default code of the upper line; the state's ink takes its place.
    EXPECT_EQ(count(img, img.rect(), code(148)), 0);   // not the record's own codes
}

INSTANTIATE_TEST_SUITE_P(Fields, GstfeldState,
    ::testing::Values(StateCase{"state0", 0, 192, 190}, StateCase{"state1", 1, 193, 191},
                      StateCase{"state2", 2, 194, 184}, StateCase{"state3", 3, 195, 185}),
    [](const ::testing::TestParamInfo<StateCase> &i) { return std::string(i.param.name); });

TEST_F(GstfeldTest, State4IsHidden)
{
    StfeldLook look;
    look.state = 4;
    auto f = field(look);
    EXPECT_TRUE(f->hidden);
}

// State 1 alone would give background 193 and ink 191. The highlight flag replaces both with 248
// and 247, and a record with a brush code is painted in its own brush and text colours.
TEST_F(GstfeldTest, HighlightAndBrushCodeOverrideTheState)
{
    StfeldLook look;
    look.state = 1;
    look.flags = KCG_STFELD_HIGHLIGHT;
    const QColor ink(200, 30, 30);
    // 247 is -9 as a signed byte, hence index 8.
    fab.farbe[8] = ink;   // code 247
    auto f = field(look, QStringLiteral("HHH"), QStringLiteral("HHH"));
    QImage img = paint(*f);
    const int fw = int(f->frameWidthPx);
    EXPECT_EQ(at(img, fw + 1, fw + 1), code(248));
    EXPECT_GT(countNear(img, img.rect(), ink, 20), 10);

    StfeldLook coded;
    coded.state = 1;
    coded.brush = -30;
    coded.colUpper = -90;
    coded.colLower = -120;
    auto g = field(coded, QStringLiteral("HHH"), QStringLiteral("HHH"));
    img = paint(*g);
    EXPECT_EQ(at(img, fw + 1, fw + 1), code(-30));
    EXPECT_GT(countNear(img, img.rect(), code(-90), 20), 10);
    EXPECT_GT(countNear(img, img.rect(), code(-120), 20), 10);
}

TEST_F(GstfeldTest, DropDownMarkWidensTheField)
{
    StfeldLook plain;
    auto a = field(plain);
    StfeldLook marked;
    marked.flags = KCG_STFELD_DROPDOWN;
    auto b = field(marked);
    // ceil(mm2pixH(3)) = 12 pixels and a blank of the lower font on each side
    EXPECT_DOUBLE_EQ(b->width - a->width, 12 + 2 * b->spaceLower);
    // 1.2 * 12 = 14.4, rounded up to 15 pixels.
    EXPECT_DOUBLE_EQ(b->markSize, std::ceil(1.2 * 12));
    const QImage img = paint(*b);
    // the mark is filled in model colour 186 at the bottom right
    const QRect corner(int(b->width - b->markSize - b->spaceLower), int(b->height - b->markSize - b->spaceUpper),
                       int(b->markSize) + 1, int(b->markSize) + 1);
    EXPECT_GT(count(img, corner, code(186)), 10);
}

// A separator is a single line at the right edge. Without the frame the field loses f at top and
// bottom, so 2 * f in height, but only f in width, as the line takes up the other f.
TEST_F(GstfeldTest, SeparatorReplacesTheFrame)
{
    StfeldLook framed;
    auto a = field(framed);
    StfeldLook sep;
    sep.flags = KCG_STFELD_SEPARATOR;
    sep.sepColour = -40;
    auto b = field(sep);
    const double f = b->frameWidthPx;
    // The pixel checks below count on a line exactly two pixels wide (0.5 / 0.25), so any other
    // width ends the test here.
    ASSERT_DOUBLE_EQ(f, 2);   // 0.5 mm across
    EXPECT_DOUBLE_EQ(a->height - b->height, 2 * f);
    EXPECT_DOUBLE_EQ(a->width - b->width, f);
    const QImage img = paint(*b);
    const int mid = int(b->height / 2);
    const int w = int(b->width);
    EXPECT_EQ(at(img, w - 1, mid), code(-40));   // a line of (int) f pixels at the right edge
    EXPECT_EQ(at(img, w - 2, mid), code(-40));
    EXPECT_NE(at(img, w - 3, mid), code(-40));
    // 192 is the background of state 0, which this look leaves unchanged.
    EXPECT_EQ(at(img, 0, mid), code(192));       // no frame on the left: the background
}

} // namespace
