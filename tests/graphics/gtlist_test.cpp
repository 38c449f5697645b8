// gtlist_test.cpp: text list rows: heights, shared column widths in a list layout,
// spanning cells, symbols and the column a click reports.
#include "layoutfixture.h"
#include "textfixture.h"

#include "core/textwidth.h"
#include "graphics/glayout.h"
#include "graphics/gtlist.h"
#include "net/wire/kce.h"

#include <QFontMetricsF>
#include <cstring>

namespace {

using namespace TestRec;

// Builds text list rows from server-style records and checks their measures, painted pixels and
// click results. A row comes out of its record initialised but with no column widths. These arrive
// through initBreiten, called by the test itself on a lone row or reached through laySize when the
// row sits in a list layout. Painting and hit tests therefore come after that step. Rows put into
// a layout share one width array, so a wide cell in one row widens that column in the others.
class GtlistTest : public TextTest {
protected:
    std::unique_ptr<Gtlist> row(const QList<TlistCell> &cells, const TlistLook &look = TlistLook(),
                                const Gpos &g = Gpos())
    {
        const QByteArray rec = kcgtlist(g, look, cells);
        auto r = std::make_unique<Gtlist>(bytes(rec), size(rec), prog.get());
        r->init();
        return r;
    }
    static Gpos clickable(qint32 sub)
    {
        Gpos g;
        g.evsub = sub;
        g.posFlags = 0x01;
        return g;
    }
};

// lines counts the horizontal edges only, since left and right lines add nothing to a row's
// height.
struct HeightCase {
    const char *name;
    quint8 flags;
    int lines;
};

class GtlistHeight : public GtlistTest, public ::testing::WithParamInterface<HeightCase> {};

// One millimetre down is 2 pixels, so a row with top and bottom lines is 2 * 2 = 4 pixels taller
// than its font's line spacing.
TEST_P(GtlistHeight, LinesAlongTopAndBottomAddTheirWidth)
{
    const HeightCase &c = GetParam();
    TlistLook look;
    look.flags = c.flags;
    auto r = row({{QStringLiteral("a")}}, look);
    // The height check below counts 2 pixels for each line, so a different line width ends the
    // test here.
    ASSERT_DOUBLE_EQ(r->lineWidth, 2);   // 1 mm down
    EXPECT_DOUBLE_EQ(r->height, QFontMetricsF(*r->font).lineSpacing() + c.lines * 2);
    EXPECT_EQ(r->fontNr, qint8(-12));
    EXPECT_DOUBLE_EQ(r->width, 0);       // until the layout measures the columns
}

INSTANTIATE_TEST_SUITE_P(Rows, GtlistHeight,
    ::testing::Values(HeightCase{"noLines", 0, 0}, HeightCase{"top", KCG_TLIST_TOP, 1},
                      HeightCase{"topAndBottom", KCG_TLIST_TOP | KCG_TLIST_BOTTOM, 2},
                      HeightCase{"sidesOnly", KCG_TLIST_LEFT | KCG_TLIST_RIGHT, 0}),
    [](const ::testing::TestParamInfo<HeightCase> &i) { return std::string(i.param.name); });

TEST_F(GtlistTest, RowsOfAListLayoutShareColumnsAndTheLowestRowsFont)
{
    auto rec = makeLayoutRecord(Laytyp::LIH, 7);
    Glayout lay(rec.get(), nullptr, prog.get(), nullptr, nullptr);
    Gpos small;
    small.height = 5;   // 10 pixels instead of the model's 12
    // The object list holds plain pointers; without release() the row would be destroyed at the
    // end of this statement.
    auto *a = row({{QStringLiteral("a")}, {QStringLiteral("wide second")}}).release();
    auto *b = row({{QStringLiteral("long first cell")}, {QStringLiteral("b")}}, TlistLook(), small).release();
    lay.objects << a << b;
    lay.laySize(nullptr, nullptr);
    // The checks below index the array, so the test must stop here if the size pass made none.
    ASSERT_NE(lay.listWidths, nullptr);
    const QFontMetricsF fm(*b->font);
    EXPECT_EQ(b->font->pixelSize(), 10);
    EXPECT_EQ(a->font->pixelSize(), 10);       // the lower row's font for both ...
    EXPECT_NE(a->font, b->font);               // ... each in its own copy
    // Each column takes its widest cell: row b sets column 0 and row a sets column 1.
    EXPECT_DOUBLE_EQ(lay.listWidths[0], fm.horizontalAdvance(QStringLiteral("long first cell")));
    EXPECT_DOUBLE_EQ(lay.listWidths[1], fm.horizontalAdvance(QStringLiteral("wide second")));
    EXPECT_DOUBLE_EQ(a->width, lay.listWidths[0] + lay.listWidths[1]);
    EXPECT_DOUBLE_EQ(b->width, a->width);
    EXPECT_DOUBLE_EQ(a->height, b->height);    // stacked at the lowest height
    EXPECT_DOUBLE_EQ(b->y, a->y + a->height);
    EXPECT_EQ(a->widths, lay.listWidths);
}

// Counts text measurements across three size passes: the first may measure, the later two must add
// nothing, even with needsInit set again.
TEST_F(GtlistTest, EveryPassAfterTheFirstTakesTheMeasuredWidths)
{
    // Widths left over from earlier tests would lower the count of the first pass.
    TextWidths::clear();
    auto rec = makeLayoutRecord(Laytyp::LIH, 7);
    Glayout lay(rec.get(), nullptr, prog.get(), nullptr, nullptr);
    TlistCell bold{QStringLiteral("Summe")};
    bold.flags = KCG_TLCELL_BOLD;
    // Five rows hold ten cells but only three different pairs of text and font, which is where the
    // lower bound of 3 below comes from.
    for (int i = 0; i < 4; ++i)
        lay.objects << row({{QStringLiteral("Menge")}, {QStringLiteral("Preis")}}).release();
    lay.objects << row({bold, {QStringLiteral("Preis")}}).release();
    const quint64 n = TextWidths::measured();
    lay.laySize(nullptr, nullptr);
    // two texts in the row font and one in its bold, and the layout's own measures
    const quint64 first = TextWidths::measured() - n;
    EXPECT_GE(first, 3u);
    // Asks for the preparation again, so the second pass has a reason to measure; the third runs
    // without it.
    lay.needsInit = 1;
    lay.laySize(nullptr, nullptr);
    lay.laySize(nullptr, nullptr);
    EXPECT_EQ(TextWidths::measured(), n + first);
    ASSERT_NE(lay.listWidths, nullptr);
    const auto *last = static_cast<Gtlist *>(lay.objects.last());
    // A copy is made bold, so the row's own font stays as the layout set it. 75 is QFont::Bold on
    // the 0 to 99 weight scale.
    QFont boldFont(*last->getFont());
    boldFont.setWeight(75);
    const QFontMetricsF fm(*last->getFont());
    // Which word is wider depends on the font, so the expected width is the larger of the plain
    // and the bold one.
    EXPECT_DOUBLE_EQ(lay.listWidths[0], std::max(fm.horizontalAdvance(QStringLiteral("Menge")),
                                                 QFontMetricsF(boldFont).horizontalAdvance(QStringLiteral("Summe"))));
    EXPECT_DOUBLE_EQ(lay.listWidths[1], fm.horizontalAdvance(QStringLiteral("Preis")));
}

TEST_F(GtlistTest, SpanningCellCoversTheNextColumnWithItsText)
{
    TlistCell spanning{QStringLiteral("AA"), KCG_TLCELL_SPAN, 0, -90, -30};
    TlistCell covered{QStringLiteral("ZZZZ"), 0, 0, -120, 0};
    auto r = row({spanning, covered});
    double widths[gtlistBreitenCount] = {30, 50};
    // The row adds up the widths it is given, 30 + 50 = 80, so x = 75 lies in the second column
    // and x = 85 past the row.
    r->initBreiten(widths);
    EXPECT_DOUBLE_EQ(widths[0], 30);          // a spanning cell is not measured
    EXPECT_DOUBLE_EQ(r->width, 80);
    QImage img = white(100, 20);
    QPainter p(&img);
    r->paint(&p, nullptr, nullptr, false);
    p.end();
    EXPECT_EQ(at(img, 75, 1), code(-30));     // one background over both columns
    EXPECT_GT(countNear(img, img.rect(), code(-90), 20), 5);
    EXPECT_EQ(countNear(img, img.rect(), code(-120), 10), 0);   // the covered cell's text is not drawn
    EXPECT_EQ(at(img, 85, 1), QColor(Qt::white));
}

TEST_F(GtlistTest, SymbolCellsGrowAndDrawTheirSymbol)
{
    TlistLook look;
    look.symbol = 5;
    TlistCell sym{QStringLiteral("s"), KCG_TLCELL_SYMBOL, 0, 0, 0};
    auto r = row({sym}, look);
    double widths[gtlistBreitenCount] = {};
    r->initBreiten(widths);
    const QFontMetricsF fm(*r->font);
    // The symbol's share of the column is one font height, added to the width of the text.
    EXPECT_DOUBLE_EQ(widths[0], fm.horizontalAdvance(QStringLiteral("s")) + fm.height());
    QImage img = white(int(widths[0]) + 2, int(r->height) + 2);
    QPainter p(&img);
    r->paint(&p, nullptr, nullptr, false);
    p.end();
    // a row that does not answer clicks still takes the symbol colours
    EXPECT_GT(count(img, img.rect(), code(-70)), 5);
}

struct HitCase {
    const char *name;
    double x;
    bool reported;
    int column;
    const char *text;
};

class GtlistHit : public GtlistTest, public ::testing::WithParamInterface<HitCase> {};

// Columns cover 0 to 40 and 40 to 80. x = 10 hits the symbol cell and reports column 1, counted
// from one; x = 50 hits a plain cell and reports nothing; x = 150 is past both and reports column
// 0 without text.
TEST_P(GtlistHit, ClickReportsAColumnThatAsksForIt)
{
    const HitCase &c = GetParam();
    auto rec = makeLayoutRecord(Laytyp::LIH, 8);
    Glayout lay(rec.get(), nullptr, prog.get(), nullptr, nullptr);
    auto *r = row({{QStringLiteral("Go"), KCG_TLCELL_SYMBOL}, {QStringLiteral("No")}}, TlistLook(), clickable(44))
                  .release();
    lay.objects << r;
    // The row keeps the pointer to its widths, as the shared array above shows, so the array is
    // static to outlive it. Being shared by all cases, it is filled anew each time.
    static double widths[gtlistBreitenCount];
    std::fill(std::begin(widths), std::end(widths), 0.0);
    widths[0] = 40;
    widths[1] = 40;
    r->initBreiten(widths);
    r->x = 0;
    r->y = 0;
    // Must follow initBreiten, which sets the width to the column sum of 80 and would leave x =
    // 150 outside the row.
    r->width = 200;   // a hit beyond the last column is still on the row
    kceeventTyp ev;
    // The zeroed text is what the case beyond the columns compares with.
    std::memset(&ev, 0, sizeof ev);
    EXPECT_EQ(lay.findGobj(c.x, 2, &lay.objects, &ev, nullptr), c.reported);
    // The silent case has an empty expected text, shorter than the four bytes compared at the end.
    if (!c.reported)
        return;
    EXPECT_EQ(ev.evsub, 44);
    EXPECT_EQ(ev.evtyp, 29);
    EXPECT_EQ(ev.spalte, c.column);
    EXPECT_EQ(QByteArray(ev.text, 4), QByteArray(c.text, 4));
}

INSTANTIATE_TEST_SUITE_P(Rows, GtlistHit,
    ::testing::Values(HitCase{"reportingColumn", 10, true, 1, "Go  "},
                      HitCase{"silentColumn", 50, false, 0, ""},
                      HitCase{"beyondTheColumns", 150, true, 0, "\0\0\0\0"}),
    [](const ::testing::TestParamInfo<HitCase> &i) { return std::string(i.param.name); });

TEST_F(GtlistTest, MoreThan64CellsCountAs64AndAreTold)
{
    // Taken before the row is built, so that only messages from here on are counted.
    const qint64 mark = ProgLog::instance().mark();
    TlistLook look;
    // The record claims 70 cells but carries one, so both the limit of 64 and the end of the
    // record are put to the test.
    look.count = 70;
    auto r = row({{QStringLiteral("a")}}, look);
    EXPECT_EQ(r->cellCount(), 64);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ProgLog::instance().count(mark, QStringLiteral("kcgtlist cell count 70")) == 1; }, 10000));
    double widths[gtlistBreitenCount] = {};
    r->initBreiten(widths);   // reads only the cells the record carries
    EXPECT_GT(widths[0], 0);
}

} // namespace
