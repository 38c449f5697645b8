// Layout look: margins, brushes, frames, the title bar and the window cursor record.
#include "layoutfixture.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <cmath>

namespace {

// Checks what Glayout::init() and initCursor() work out from a layout record: margins, brushes,
// frame widths, title bar measures and the selection taken from a cursor record. Tests build
// layouts through the fixture's layout() helper, adjust the record in a lambda, call init() or
// initCursor(), and then read the computed fields. Expected pixels follow from a pitch of 0.25 mm
// across and 0.5 mm down. Several tests change the global baseData and put it back after init(),
// because later tests read the same object. The last test builds its layouts without the fixture
// and checks style sheets.
class GlayoutLook : public LayoutNetTest {};

// One row sets the same value for left and right and another for top and bottom, so each expected
// number is checked on two sides.
struct MarginCase {
    const char *label;
    bool top;           // a window's top layout
    quint8 flags27;     // 0x40 keeps the record's margins
    double left, upper; // record margins in mm
    double settingsMargin;
    double expectLeftPx, expectTopPx;
};

class GlayoutMargins : public LayoutNetTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(GlayoutMargins, MarginsFromRecordSettingsOrTheTopLayoutDefault)
{
    const MarginCase &c = GetParam();
    // baseData is shared by the whole test program, so the settings are copied here and put back
    // once init() has read them.
    layoutSettingsTyp saved = baseData.layoutSettings;
    baseData.layoutSettings.marginLeft = baseData.layoutSettings.marginTop = c.settingsMargin;
    baseData.layoutSettings.marginRight = baseData.layoutSettings.marginBottom = c.settingsMargin;
    // A layout without a parent counts as a window's top layout. Rows with top false therefore
    // need a parent of their own, as the 1 mm default is expected for top layouts alone.
    Glayout *parent = c.top ? nullptr : layout(Laytyp::VER, 1);
    Glayout *lay = layout(Laytyp::HOR, 2, parent, [&](kcglayoutTyp &r) {
        r.flags27 = c.flags27;
        r.marginLeft = c.left;
        r.marginTop = c.upper;
        r.marginRight = c.left;
        r.marginBottom = c.upper;
    });
    lay->init();
    baseData.layoutSettings = saved;
    // 0.25 mm per pixel across, 0.5 mm down
    EXPECT_DOUBLE_EQ(lay->marginLeft, c.expectLeftPx);
    EXPECT_DOUBLE_EQ(lay->marginRight, c.expectLeftPx);
    EXPECT_DOUBLE_EQ(lay->marginTop, c.expectTopPx);
    EXPECT_DOUBLE_EQ(lay->marginBottom, c.expectTopPx);
}

INSTANTIATE_TEST_SUITE_P(Rows, GlayoutMargins,
    ::testing::Values(MarginCase{"topKeptZeroGetsOneMm", true, 0x40, 0, 3.0, 2.0, 4, 2},
                      MarginCase{"nestedKeptZeroStays", false, 0x40, 0, 3.0, 2.0, 0, 6},
                      MarginCase{"keptRoundedToPixels", false, 0x40, 1.1, 1.2, 2.0, 4, 2},
                      MarginCase{"settingsTaken", false, 0, 5.0, 5.0, 2.0, 8, 4},
                      MarginCase{"topSettingsZeroGetsOneMm", true, 0, 5.0, 5.0, 0.0, 4, 2}),
    [](const ::testing::TestParamInfo<MarginCase> &i) { return std::string(i.param.label); });

// The colour fields hold codes of 128 and above, so that the test can turn each into a model entry
// with 255 - code.
struct BrushCase {
    const char *label;
    quint8 frameKind;
    quint8 brush;
    quint8 expectBrush;   // code written back and used
    quint8 titleBrush;
    quint8 frameColour;
};

class GlayoutBrush : public LayoutNetTest, public ::testing::WithParamInterface<BrushCase> {};

// Model codes c of 128 and above are the signed codes c - 256, model entry 255 - c.
TEST_P(GlayoutBrush, DefaultsByFrameKindAreWrittenBack)
{
    const BrushCase &c = GetParam();
    Glayout *lay = layout(Laytyp::HOR, 3, nullptr, [&](kcglayoutTyp &r) {
        r.rahmArt = c.frameKind;
        r.brush = c.brush;
    });
    lay->init();
    // The default must land in the record as well as in the brush, since the record starts with
    // brush 0 in the default rows.
    EXPECT_EQ(lay->record->brush, c.expectBrush);
    EXPECT_EQ(lay->backgroundBrush.color(), modelColour(255 - c.expectBrush));
    EXPECT_EQ(lay->titleBrush.color(), modelColour(255 - c.titleBrush));
    EXPECT_EQ(lay->frameColour, modelColour(255 - c.frameColour));
    EXPECT_EQ(lay->layoutColour, modelColour(255 - 251));
}

// A brush of 0 asks for the default of the frame kind: kind 7 gets 252, which is model entry 255 -
// 252 = 3. The last row gives 200, which must survive as entry 55, while title and frame colours
// still follow the kind.
INSTANTIATE_TEST_SUITE_P(Rows, GlayoutBrush,
    ::testing::Values(BrushCase{"kind7Default", 7, 0, 252, 136, 236},
                      BrushCase{"kind1Default", 1, 0, 248, 235, 239},
                      BrushCase{"kind5Default", 5, 0, 248, 235, 239},
                      BrushCase{"kind3Default", 3, 0, 255, 250, 254},
                      BrushCase{"kind7Given", 7, 200, 200, 136, 236}),
    [](const ::testing::TestParamInfo<BrushCase> &i) { return std::string(i.param.label); });

TEST_F(GlayoutLook, FrameSidesLeftOutAndNoFrameWithoutTheFlag)
{
    // The description object lives on the stack, so baseData.moddes must point back to the saved
    // one before this test returns, or it would dangle.
    KcsmoddesClass des;
    for (double &m : des.mass)
        m = 0.5;   // every frame kind 0.5 mm wide: 2 pixels across
    KcsmoddesClass *savedDes = baseData.moddes;
    baseData.moddes = &des;
    Glayout *framed = layout(Laytyp::HOR, 4, nullptr, [](kcglayoutTyp &r) {
        r.rahmArt = 2;
        // Bit 0x02 switches the frame on. The plain layout has the same frame kind without the bit
        // and must end with no width on any side.
        r.flags11 = 0x02;
        r.rahmSkip = 0x01 | 0x20;   // no top, no right
    });
    Glayout *plain = layout(Laytyp::HOR, 5, nullptr, [](kcglayoutTyp &r) { r.rahmArt = 2; });
    framed->init();
    plain->init();
    baseData.moddes = savedDes;
    EXPECT_DOUBLE_EQ(framed->frameWidth, 2);
    EXPECT_DOUBLE_EQ(framed->frameLeft, 2);
    // The bottom side is also 2 pixels, although 0.5 mm is 1 pixel at the vertical pitch: the
    // frame has one width, taken from the horizontal pitch.
    EXPECT_DOUBLE_EQ(framed->frameBottom, 2);
    EXPECT_DOUBLE_EQ(framed->frameTop, 0);
    EXPECT_DOUBLE_EQ(framed->frameRight, 0);
    EXPECT_DOUBLE_EQ(plain->frameWidth, 0);
    EXPECT_DOUBLE_EQ(plain->frameLeft + plain->frameRight + plain->frameTop + plain->frameBottom, 0);
}

// Title measures depend on the font in use, so the rows count in slots K, where K is two widths of
// the letter i plus the symbol size, and the test turns them into pixels.
struct TitleCase {
    const char *label;
    quint8 type;
    quint8 flags11;
    quint8 expander;    // byte 17
    quint8 symbols;     // byte 22
    int widthSlots;     // symbol slots K added to the width
    int slots4, slots8, slots16;   // offsets of the three buttons in K
    bool symbol;        // a title symbol is built
};

class GlayoutTitle : public LayoutNetTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(GlayoutTitle, TitleWidthGrowsBySymbolSlots)
{
    const TitleCase &c = GetParam();
    Glayout *lay = layout(c.type, 6, nullptr, [&](kcglayoutTyp &r) {
        r.flags11 = c.flags11;
        r.titleState = c.expander;
        r.titleFlags = c.symbols;
        std::strcpy(r.title, "Adressen");
    });
    lay->init();
    // The qualified call reads the font of the QWidget base, whatever Glayout itself declares
    // under that name.
    const QFontMetricsF fm(lay->QWidget::font());
    const double i = fm.horizontalAdvance(QLatin1Char('i'));
    // With a zero advance the terms in i would vanish, and the sums below could agree without
    // checking them.
    ASSERT_GT(i, 0);
    EXPECT_DOUBLE_EQ(lay->iWidth, i);
    EXPECT_DOUBLE_EQ(lay->titleTextWidth, fm.horizontalAdvance(QStringLiteral("Adressen")));
    const double k = 2 * i + lay->symbolSize;
    EXPECT_DOUBLE_EQ(lay->symbolSize, std::max(20.0, fm.lineSpacing()));   // 5 mm at 0.25 mm/px
    EXPECT_DOUBLE_EQ(lay->titleWidth, 2 * i + lay->titleTextWidth + c.widthSlots * k);
    EXPECT_DOUBLE_EQ(lay->titleButton4Offset, c.slots4 * k);
    EXPECT_DOUBLE_EQ(lay->titleButton8Offset, c.slots8 * k);
    EXPECT_DOUBLE_EQ(lay->titleButton16Offset, c.slots16 * k);
    EXPECT_DOUBLE_EQ(lay->titleHeight, 2 * i + lay->symbolSize);
    // An expander takes one slot in front of the text, so the text moves from i to K.
    EXPECT_DOUBLE_EQ(lay->titleTextX, c.expander ? k : i);
    // The offset counts back from the right end of the title. With one slot the button starts at
    // titleWidth - K, and 0.25 turns that into millimetres.
    EXPECT_DOUBLE_EQ(lay->button16MmX, 0.25 * (lay->titleWidth - c.slots16 * k));
    EXPECT_EQ(lay->titleRect, QRectF(0, 0, lay->titleWidth, lay->titleHeight));
    EXPECT_GE(lay->minWidth, lay->titleWidth);
    // This has to stop the test on a mismatch, because the block below dereferences titleSymbol.
    ASSERT_EQ(lay->titleSymbol != nullptr, c.symbol);
    if (c.symbol) {
        EXPECT_EQ(lay->titleSymbol->code, 1);
        EXPECT_FLOAT_EQ(lay->titleSymbol->rotation, 180.0f);
        EXPECT_EQ(lay->titleSymbol->lineColor, modelColour(255 - 187));
        EXPECT_EQ(lay->titleSymbol->fillColor, modelColour(255 - 186));
        EXPECT_DOUBLE_EQ(lay->titleSymbol->posBlock.width, 0.25 * lay->symbolSize);
    }
}

// The bits 0x04, 0x08 and 0x10 add one slot each, and so does an expander: 0x1c gives three slots,
// 0x14 two. Bit 0x01 adds none and needs no symbol, so the last row is just 2 * i plus the text.
INSTANTIATE_TEST_SUITE_P(Rows, GlayoutTitle,
    ::testing::Values(TitleCase{"bits0x14TwoSlots", Laytyp::HOR, 0x04, 0, 0x14, 2, 1, 1, 1, true},
                      TitleCase{"bit0x10AtRightEdge", Laytyp::HOR, 0x04, 0, 0x10, 1, 0, 0, 1, true},
                      TitleCase{"allThree", Laytyp::VER, 0x04, 0, 0x1c, 3, 1, 2, 1, true},
                      TitleCase{"expanderOnly", Laytyp::VER, 0x04, 1, 0, 1, 0, 0, 0, true},
                      TitleCase{"barWithoutSymbols", Laytyp::HOR, 0x04, 0, 0x01, 0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<TitleCase> &i) { return std::string(i.param.label); });

TEST_F(GlayoutLook, NoTitleBarWithoutTheFlagAndTabTitlesWider)
{
    // Without bit 0x04 in flags11 the title bar is off, and init() must also clear titleState and
    // titleFlags in the record, so that later readers of the record find no symbols there.
    Glayout *bare = layout(Laytyp::HOR, 7, nullptr, [](kcglayoutTyp &r) {
        r.titleState = 1;
        r.titleFlags = 0x1c;
        std::strcpy(r.title, "Titel");
    });
    // A TBE gets no title bar even with the bit set; init() takes the bit out of the record.
    Glayout *tbe = layout(Laytyp::TBE, 8, nullptr, [](kcglayoutTyp &r) {
        r.flags11 = 0x04;
        std::strcpy(r.title, "Titel");
    });
    // A TBN needs no bit for its title, and it has more room around it than a title bar: 7 * i
    // beside the text instead of 2 * i, and 5 * i in the height.
    Glayout *page = layout(Laytyp::TBN, 9, nullptr, [](kcglayoutTyp &r) { std::strcpy(r.title, "Titel"); });
    bare->init();
    tbe->init();
    page->init();
    EXPECT_EQ(bare->titleWidth, 0);
    EXPECT_EQ(bare->titleHeight, 0);
    EXPECT_EQ(bare->record->titleState, 0);
    EXPECT_EQ(bare->record->titleFlags, 0);
    EXPECT_EQ(bare->titleSymbol, nullptr);
    EXPECT_EQ(tbe->titleHeight, 0);
    EXPECT_EQ(tbe->record->flags11 & 0x04, 0);
    EXPECT_DOUBLE_EQ(page->titleWidth, 7 * page->iWidth + page->titleTextWidth);
    EXPECT_DOUBLE_EQ(page->titleHeight, 5 * page->iWidth + page->symbolSize);
    EXPECT_EQ(page->titleBrush.color(), modelColour(255 - 218));
    EXPECT_EQ(page->tabBrush1.color(), modelColour(255 - 171));
    EXPECT_EQ(page->tabBrush2.color(), modelColour(255 - 244));
}

TEST_F(GlayoutLook, NestedCursorStartsBelowTheParent)
{
    Glayout *top = layout(Laytyp::VER, 1);
    top->init();
    // Both values are set after the parent's init(), so that they are in place when the nested
    // init() reads them. The nested cursor starts at 30 + 100 = 130 plus its own title height, and
    // the parent's cursor must not move.
    top->cursorY = 30;
    top->contentHeight = 100;
    Glayout *nested = layout(Laytyp::HOR, 2, top, [](kcglayoutTyp &r) { r.flags11 = 0x04; });
    nested->init();
    EXPECT_EQ(nested->cursorX, 0);
    EXPECT_DOUBLE_EQ(nested->cursorY, nested->titleHeight + 130);
    EXPECT_DOUBLE_EQ(top->cursorY, 30);
}

// --- window cursor record

struct SelCase {
    const char *label;
    quint8 areaFlags;
    quint32 cellA, cellB;
    double ax, ay, bx, by;
    QRect expect;       // left, top, right, bottom via setCoords
    int message;        // 0 none
};

class GlayoutSelection : public LayoutNetTest, public ::testing::WithParamInterface<SelCase> {};

TEST_P(GlayoutSelection, SelectionRectangleFromCursorRecord)
{
    const SelCase &c = GetParam();
    Glayout *grid = layout(Laytyp::GRI, 21);
    // two cells 40 x 30 side by side, 10 pixels below the title
    for (int i = 0; i < 2; ++i) {
        auto *cell = new GlayoutCell;
        cell->x = 40 * i;
        cell->y = 10;
        cell->width = 40;
        cell->height = 30;
        grid->cells << cell;
    }
    // A rectangle that no row could compute, so a selection left untouched can be told from one
    // that was set.
    const QRect before(QPoint(1, 2), QPoint(3, 4));
    grid->selRect = before;
    auto *cur = new KcwcurClass;
    cur->selFkt = 1;
    cur->areaFlags = c.areaFlags;
    cur->selStart.cell = c.cellA;
    cur->selEnd.cell = c.cellB;
    cur->selStart.x = c.ax;
    cur->selStart.y = c.ay;
    cur->selEnd.x = c.bx;
    cur->selEnd.y = c.by;
    grid->cursorRecord = cur;
    // The log is shared, so only lines written after this mark are counted.
    const qint64 mark = ProgLog::instance().mark();
    grid->initCursor();
    EXPECT_EQ(grid->cursorMode, 2);
    // A cell number out of range must leave the old rectangle, yet cursorMode still becomes 2.
    EXPECT_EQ(grid->selRect, c.message ? before : c.expect);
    // The log line names the offending cell as evsub: the start cell for message 184, the end cell
    // for 185. Rows without a message look for the same pattern and must find none.
    const QString line = QStringLiteral("layevnr:21 evsub:%1 cells:2").arg(c.message == 184 ? c.cellA : c.cellB);
    EXPECT_EQ(ProgLog::instance().count(mark, line), c.message ? 1 : 0);
}

// Builds a rectangle from its edges, as QRect's constructor takes width and height instead. The
// right and bottom edges are inclusive, so coords(0, 10, 80, 40) has a width of 81.
QRect coords(int l, int t, int r, int b)
{
    QRect q;
    q.setCoords(l, t, r, b);
    return q;
}

// Bit 0x01 selects by cells, 0x04 adds fractions within them, and 0x02 takes millimetres and wins
// over cells. In cellFractions the start is 0 + 0.5 * 40 = 20 and 10 + 0.5 * 30 = 25, and the end
// is 40 + 0.25 * 40 = 50 and 10 + 1.0 * 30 = 40. In millimetres, 5.0 becomes 20 across and 10
// down. Cells count from 0, so with two cells number 2 is already too large.
INSTANTIATE_TEST_SUITE_P(Rows, GlayoutSelection,
    ::testing::Values(SelCase{"cellsWhole", 0x01, 0, 1, 0, 0, 0, 0, coords(0, 10, 80, 40), 0},
                      SelCase{"cellFractions", 0x05, 0, 1, 0.5, 0.5, 0.25, 1.0, coords(20, 25, 50, 40), 0},
                      SelCase{"millimetres", 0x02, 0, 0, 5.0, 5.0, 10.0, 8.0, coords(20, 10, 40, 16), 0},
                      SelCase{"millimetresReplaceCells", 0x03, 0, 1, 1.0, 1.0, 2.0, 2.0, coords(4, 2, 8, 4), 0},
                      SelCase{"endCellTooLarge", 0x01, 0, 3, 0, 0, 0, 0, QRect(), 185},
                      SelCase{"startCellTooLarge", 0x01, 2, 1, 0, 0, 0, 0, QRect(), 184},
                      SelCase{"neitherKeepsIt", 0x00, 0, 1, 9, 9, 9, 9, QRect(QPoint(1, 2), QPoint(3, 4)), 0}),
    [](const ::testing::TestParamInfo<SelCase> &i) { return std::string(i.param.label); });

TEST_F(GlayoutLook, CursorShapeAndRemoval)
{
    Glayout *lay = layout(Laytyp::HOR, 22);
    auto *cur = new KcwcurClass;
    cur->cursorFkt = 1;
    cur->cursorTyp = 3;
    cur->areaFlags = KcwcurClass::areaMm;
    cur->cursorEnd.x = 10;
    cur->cursorEnd.y = 10;
    cur->selFkt = 1;
    lay->cursorRecord = cur;
    // Set by hand to show that starting a selection drops an earlier snapshot.
    lay->selSnapshotTaken = 1;
    lay->initCursor();
    EXPECT_EQ(lay->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(lay->cursorAreaOn, 1);
    // The same 10 mm gives 40 pixels across and 20 down, since the two pitches differ.
    EXPECT_EQ(lay->cursorAreaRight, 40);
    EXPECT_EQ(lay->cursorAreaBottom, 20);
    EXPECT_EQ(lay->cursorMode, 2);
    EXPECT_EQ(lay->selSnapshotTaken, 0);

    // The layout still points to this record, so changing it in place and calling initCursor()
    // again is enough. The value 2 removes the cursor in one field and the selection in the other.
    cur->cursorFkt = 2;
    cur->selFkt = 2;
    lay->initCursor();
    EXPECT_EQ(lay->cursorAreaOn, 0);
    EXPECT_EQ(lay->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(lay->cursorMode, 0);

    // another selection mode leaves the mode as it is
    lay->cursorMode = 1;
    cur->cursorFkt = 0;
    cur->selFkt = 5;
    lay->initCursor();
    EXPECT_EQ(lay->cursorMode, 1);
}

// Layouts take no style sheet polish (it read every ancestor's sheet, the depth of the
// nest for each layout): that holds only while no rule of the client's own sheets
// reaches them. A plain widget under each sheet is no target of it, and a layout is
// polished all the same.
TEST(GlayoutStyleSheet, NoRuleOfTheClientsSheetsReachesALayout)
{
    // Both sheets are compiled into the program as resources, and each gets a fresh host so that
    // no rule carries over.
    for (const char *name : {"default", "default-dark"}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(":/qss/%1.qss").arg(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QWidget host;
        host.setStyleSheet(QString::fromLatin1(f.readAll()));
        QWidget plain(&host);
        plain.ensurePolished();
        EXPECT_FALSE(plain.testAttribute(Qt::WA_StyleSheetTarget));
        // Declared before the layout so that it is destroyed after it, as the layout holds a plain
        // pointer to the record.
        const std::unique_ptr<KcglayoutClass> rec = makeLayoutRecord(Laytyp::VER, 1);
        Glayout lay(rec.get(), nullptr, nullptr, nullptr, &host);
        lay.ensurePolished();
        // Shows that ensurePolished() did its work, so the missing target mark below does not come
        // from a skipped polish.
        EXPECT_TRUE(lay.testAttribute(Qt::WA_WState_Polished));
        EXPECT_FALSE(lay.testAttribute(Qt::WA_StyleSheetTarget));
    }
    // the check sees a rule that reaches plain widgets
    QWidget host;
    // The control case: without it, the checks above would also pass if Qt did not set the
    // attribute at all.
    host.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
    QWidget plain(&host);
    plain.ensurePolished();
    EXPECT_TRUE(plain.testAttribute(Qt::WA_StyleSheetTarget));
}

} // namespace
