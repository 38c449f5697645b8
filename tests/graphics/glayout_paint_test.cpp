// glayout_paint_test.cpp: what a layout paints: background, title bar and its symbols,
// tab strip scroll marks, objects and grid cells, grid lines, frame sides, the
// selection's value label; and when it paints nothing at all.
#include "paintfixture.h"

#include "base/kkcc.h"
#include "core/ptx.h"
#include "net/records/kcwclasses.h"
#include "program/gdraw.h"

#include <QFontMetricsF>
#include <functional>

using namespace painttest;

// --- when nothing is painted

struct SilenceCase {
    const char *name;
    quint8 needsLayout;
    bool paintingOn;
    quint8 hiddenByDefault;
    // Lets a layout that is hidden by default paint all the same, as the last row expects.
    quint8 customizeMode;
    bool paints;
};

// The first row may paint, and the next three each change one condition that must stop it. The
// last keeps hiddenByDefault and adds customizeMode, which lifts that one ban.
const SilenceCase silenceCases[] = {
    {"laidOut", 0, true, 0, 0, true},
    {"needsLayout", 1, true, 0, 0, false},
    {"programPaintingOff", 0, false, 0, 0, false},
    {"hiddenByDefault", 0, true, 1, 0, false},
    {"hiddenButCustomizing", 0, true, 1, 1, true},
};

class PaintSilence : public PaintTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(PaintSilence, ExposedWidgetPaintsOnlyWhenAllowed)
{
    const SilenceCase &c = GetParam();
    Glayout &l = layout(Laytyp::HOR, 60, 40);
    l.needsLayout = c.needsLayout;
    l.hiddenByDefault = c.hiddenByDefault;
    l.customizeMode = c.customizeMode;
    if (!c.paintingOn)
        prog->progEnde();
    QImage img(60, 40, QImage::Format_RGB32);
    // The white ground marks pixels that nobody painted, so a silent layout can be recognised.
    img.fill(Qt::white);
    // DrawChildren alone leaves out DrawWindowBackground, so Qt does not fill the image from the
    // palette first and white survives when the layout paints nothing.
    l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(at(img, 30, 20), c.paints ? background() : QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintSilence, ::testing::ValuesIn(silenceCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A layout that only holds others paints through its widget without a painter; one
// with anything of its own paints through its widget what it paints into an image.
struct OwnPaintCase {
    const char *name;
    quint8 type;
    // Receives the fixture as well as the layout, because some rows have to add objects.
    std::function<void(Glayout &, PaintTest &)> adjust;
    bool anything;   // the image shows something
};

// The using declarations make add and titleBar public here, so the lambdas in ownPaintCases, which
// are no members, can call them. Their cast from PaintTest back to OwnPaint is valid because the
// test passes its own object.
class OwnPaint : public PaintTest, public ::testing::WithParamInterface<OwnPaintCase> {
public:
    using PaintTest::add;
    using PaintTest::titleBar;
};

// Paints the same layout twice, directly into an image and through the widget's paint event, and
// compares the two. A shortcut in the paint event that leaves out something the layout would have
// drawn shows up as a difference.
TEST_P(OwnPaint, TheWidgetPaintsWhatTheLayoutPaints)
{
    const OwnPaintCase &c = GetParam();
    // Clearing flags11 takes away background, frame and title bar, so a row shows only what it
    // adds itself.
    Glayout &l = layout(c.type, 100, 60, [](kcglayoutTyp &r) { r.flags11 = 0; });
    c.adjust(l, *this);
    const QImage direct = paint(l, 100, 60);
    QImage widget(100, 60, QImage::Format_RGB32);
    widget.fill(Qt::white);
    l.render(&widget, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(widget == direct);
    // Compares the count of white pixels with the full 6000: fewer means that something was
    // painted. This keeps a row from passing because both images are empty by mistake.
    EXPECT_EQ(count(direct, direct.rect(), Qt::white) < 100 * 60, c.anything);
}

// The flag at the end says whether the image must show anything. Buttons and nested layouts have
// widgets of their own, so a layout holding just these counts as having nothing to paint.
const OwnPaintCase ownPaintCases[] = {
    {"nothingOfItsOwn", Laytyp::VER, [](Glayout &, PaintTest &) {}, false},
    {"onlyWidgetsAndNests", Laytyp::VER,
     [](Glayout &l, PaintTest &t) {
         static_cast<OwnPaint &>(t).add(l, TestGobj::px(1, 0, 0, 20, 20, Qt::red, true, QString(), GobjKind::Knopf));
         static_cast<OwnPaint &>(t).add(l, TestGobj::px(2, 20, 0, 20, 20, Qt::red, true, QString(), GobjKind::Layout));
     },
     false},
    {"background", Laytyp::VER, [](Glayout &l, PaintTest &) { l.record->flags11 = 0x01; }, true},
    {"frame", Laytyp::VER,
     [](Glayout &l, PaintTest &) {
         l.record->flags11 = 0x02;
         l.frameWidth = 4;
     },
     true},
    {"titleBar", Laytyp::VER,
     [](Glayout &l, PaintTest &) {
         l.record->flags11 = 0x04;
         OwnPaint::titleBar(l, 20);
     },
     true},
    {"anObject", Laytyp::VER,
     [](Glayout &l, PaintTest &t) { static_cast<OwnPaint &>(t).add(l, TestGobj::px(1, 10, 10, 30, 20, Qt::red)); },
     true},
    {"rowLinesUnderHiddenObjects", Laytyp::HOZ,
     [](Glayout &l, PaintTest &t) {
         // Row lines depend on flag 0x20 and maxRows, not on visible objects: both objects are
         // hidden here, and lines must still appear.
         l.record->flags27 = 0x20;
         l.maxRows = 2;
         for (int k = 0; k < 2; ++k)
             static_cast<OwnPaint &>(t).add(l, TestGobj::px(k + 1, 0, k * 20, 10, 20, Qt::red))->hidden = true;
     },
     true},
    {"rubberBand", Laytyp::VER,
     [](Glayout &l, PaintTest &) {
         // A selection counts as something of the layout's own even when the record asks for no
         // background, frame or title.
         l.cursorMode = 1;
         l.selRect = QRect(10, 10, 40, 30);
         l.selColour = QColor(200, 0, 0);
         l.selFillBrush = QBrush(QColor(255, 200, 0));
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Paint, OwnPaint, ::testing::ValuesIn(ownPaintCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PaintTest, CollapsedLayoutShowsOnlyBackgroundAndTitleBar)
{
    // All three parts are switched on, so that what is missing in the first image is due to the
    // collapsed state and not to a flag.
    Glayout &l = layout(Laytyp::VER, 100, 80, [](kcglayoutTyp &r) {
        r.flags11 = 0x01 | 0x02 | 0x04;   // filled, frame, title bar
        r.titleState = 2;                 // collapsed
    });
    titleBar(l, 20);
    l.frameWidth = 4;
    // The object covers x 10 to 39 and y 40 to 59, below the 20 pixel title bar, so the probe at
    // (25, 50) hits it once the layout is open.
    TestGobj *o = add(l, TestGobj::px(1, 10, 40, 30, 20, Qt::red));
    const QImage img = paint(l, 100, 80);
    EXPECT_EQ(at(img, 50, 10), titleColour());
    EXPECT_EQ(at(img, 25, 50), background());   // where the object would be
    EXPECT_EQ(at(img, 1, 60), background());    // where the frame would be
    // The count shows that the object was not asked to paint at all, which the pixel alone could
    // not tell from being painted over.
    EXPECT_EQ(o->paintCount, 0);

    // Changing the record is enough: the state is read at each paint, with no new init() in
    // between.
    l.record->titleState = 1;   // expanded: the same layout shows objects and frame
    const QImage open = paint(l, 100, 80);
    EXPECT_EQ(at(open, 25, 50), QColor(Qt::red));
    EXPECT_EQ(at(open, 1, 60), frame());
}

TEST_F(PaintTest, WidthZeroPaintsNeitherBackgroundNorFrame)
{
    // The layout has width 0 but the image is 60 wide, so anything drawn by mistake would be seen
    // as a pixel that is not white.
    Glayout &l = layout(Laytyp::HOR, 0, 50, [](kcglayoutTyp &r) { r.flags11 = 0x01 | 0x02; });
    l.frameWidth = 4;
    const QImage img = paint(l, 60, 50);
    EXPECT_EQ(count(img, img.rect(), Qt::white), 60 * 50);

    // Widening the extent alone brings both back, which shows that the first image was empty
    // because of the width and not because of the flags.
    l.extentWidth = 60;
    const QImage wide = paint(l, 60, 50);
    EXPECT_EQ(at(wide, 30, 25), background());
    EXPECT_EQ(at(wide, 1, 25), frame());
}

// --- frame sides

struct FrameCase {
    const char *name;
    // Bits name the sides to leave out: 0x01 top, 0x02 bottom, 0x20 right, 0x40 left. So 0x22
    // drops bottom and right.
    quint8 skip;
    bool top, bottom, right, left;
};

const FrameCase frameCases[] = {
    {"allSides", 0x00, true, true, true, true},
    {"noTop", 0x01, false, true, true, true},
    {"noBottom", 0x02, true, false, true, true},
    {"noRight", 0x20, true, true, false, true},
    {"noLeft", 0x40, true, true, true, false},
    {"onlyTopAndLeft", 0x22, true, false, false, true},
};

class FrameSides : public PaintTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameSides, SidesLeftOutAreNotDrawn)
{
    const FrameCase &c = GetParam();
    Glayout &l = layout(Laytyp::HOR, 80, 60, [&](kcglayoutTyp &r) {
        r.flags11 = 0x01 | 0x02;
        r.rahmSkip = c.skip;
    });
    l.frameWidth = 4;
    const QImage img = paint(l, 80, 60);
    // True where the pixel has the frame colour. The probes lie one pixel in from the edge of an
    // 80 x 60 layout, well inside the frame width of 4, and halfway along a side, away from the
    // corners that two sides share.
    auto side = [&](int x, int y) { return at(img, x, y) == frame(); };
    EXPECT_EQ(side(40, 1), c.top);
    EXPECT_EQ(side(40, 58), c.bottom);
    EXPECT_EQ(side(78, 30), c.right);
    EXPECT_EQ(side(1, 30), c.left);
    EXPECT_EQ(at(img, 40, 30), background());
}

INSTANTIATE_TEST_SUITE_P(Paint, FrameSides, ::testing::ValuesIn(frameCases),
                         [](const auto &c) { return std::string(c.param.name); });

// --- title bar symbols

class TitleSymbols : public PaintTest {
protected:
    // A title bar 24 px high with the three right-hand symbols and the expander; the
    // symbol of 12 px sits 4 px down. Symbols at x 4 (expander), 40, 70 and 100.
    Glayout &withSymbols(quint8 titleState, quint8 flags22)
    {
        Glayout &l = layout(Laytyp::VER, 160, 60, [&](kcglayoutTyp &r) {
            r.flags11 = 0x01 | 0x04;
            r.titleState = titleState;
            r.titleFlags = flags22;
        });
        titleBar(l, 24);
        l.iWidth = 4;
        // A new symbol for each call, since release() below hands the previous one over and leaves
        // this member null.
        symbol = std::make_unique<KcgsymClass>();
        symbol->mode = 3;
        symbol->lineColor = markLine();
        symbol->fillColor = markFill();
        // The layout keeps symbol places in millimetres, so the pixel positions wanted by the
        // tests are converted first. Vertical and horizontal values need their own functions, as
        // the two scales can differ.
        const Conv &c = *prog->getConv();
        symbol->posBlock.y = c.pix2mmV(4);
        symbol->posBlock.width = c.pix2mmH(12);
        symbol->posBlock.height = c.pix2mmV(12);
        l.expanderMmX = c.pix2mmH(4);
        l.button4MmX = c.pix2mmH(40);
        l.button8MmX = c.pix2mmH(70);
        l.button16MmX = c.pix2mmH(100);
        // release() gives up this fixture's ownership; with get() the symbol would be deleted
        // twice.
        l.titleSymbol = symbol.release();   // the layout owns it
        return l;
    }

    // Symbol pixels (either colour) in the 12 x 12 box at x of the title bar.
    static int symbolAt(const QImage &img, int x)
    {
        const QRect box(x, 4, 12, 12);
        return count(img, box, markFill()) + count(img, box, markLine());
    }

    std::unique_ptr<KcgsymClass> symbol;
};

struct SymbolCase {
    const char *name;
    quint8 titleState;
    quint8 flags22;
    bool expander, hide, collapse, search;
};

// A titleState other than 0 shows the expander, whether 1 or 2. The bits 0x04, 0x08 and 0x10 show
// the other three symbols, and 0x1C is their sum.
const SymbolCase symbolCases[] = {
    {"none", 0, 0x00, false, false, false, false},
    {"expanderOnly", 1, 0x00, true, false, false, false},
    {"hideFields", 0, 0x04, false, true, false, false},
    {"collapseAll", 0, 0x08, false, false, true, false},
    {"search", 0, 0x10, false, false, false, true},
    {"all", 2, 0x1C, true, true, true, true},
};

class TitleSymbolCases : public TitleSymbols, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(TitleSymbolCases, EachSymbolAtItsPosition)
{
    const SymbolCase &c = GetParam();
    Glayout &l = withSymbols(c.titleState, c.flags22);
    const QImage img = paint(l, 160, 60);
    EXPECT_EQ(symbolAt(img, 4) > 0, c.expander);
    EXPECT_EQ(symbolAt(img, 40) > 0, c.hide);
    EXPECT_EQ(symbolAt(img, 70) > 0, c.collapse);
    EXPECT_EQ(symbolAt(img, 100) > 0, c.search);
    EXPECT_EQ(symbolAt(img, 130), 0);   // between and beyond the symbols: title only
    // The boxes begin at 20, 55 and 85 and are 12 wide, so they fall between the symbols, which
    // end at 15, 51 and 81. A symbol drawn too wide or out of place would reach into them.
    EXPECT_EQ(symbolAt(img, 20) + symbolAt(img, 55) + symbolAt(img, 85), 0);
}

INSTANTIATE_TEST_SUITE_P(Paint, TitleSymbolCases, ::testing::ValuesIn(symbolCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(TitleSymbols, ExpanderTurnsWithItsState)
{
    Glayout &l = withSymbols(1, 0);
    const QImage expanded = paint(l, 160, 60);
    l.record->titleState = 2;
    const QImage collapsed = paint(l, 160, 60);
    // Both states must show a symbol, because the comparison below would also succeed if it were
    // missing in one of them.
    EXPECT_GT(symbolAt(expanded, 4), 0);
    EXPECT_GT(symbolAt(collapsed, 4), 0);
    // The colours are the same in both states, so the turn can be seen only by comparing the
    // pixels of the box.
    EXPECT_NE(expanded.copy(4, 4, 12, 12), collapsed.copy(4, 4, 12, 12));
}

TEST_F(TitleSymbols, CustomizeModeDrawsTheHideSymbolInTabColoursAndGivesTheModelColoursBack)
{
    Glayout &l = withSymbols(0, 0x04);
    l.customizeMode = 1;
    // Colours found nowhere else in the picture, so any hit in the box must come from the symbol.
    l.tabColour1 = QColor(255, 0, 255);
    l.tabColour2 = QColor(0, 255, 255);
    const QImage img = paint(l, 160, 60);
    const QRect box(40, 4, 12, 12);
    EXPECT_GT(count(img, box, l.tabColour1) + count(img, box, l.tabColour2), 0);
    // The title symbol object carries the model colours between paints. The tab colours are lent
    // to it for one symbol and must be gone afterwards, or the next paint would draw in the wrong
    // colours.
    EXPECT_EQ(l.titleSymbol->lineColor, markLine());
    EXPECT_EQ(l.titleSymbol->fillColor, markFill());
}

// --- tab strip scroll marks

class TabMarks : public PaintTest {
protected:
    // A TBH of width 200 with three pages whose titles are each pageWidth wide.
    Glayout &container(double pageWidth)
    {
        Glayout &tb = layout(Laytyp::TBH, 200, 100);
        titleBar(tb, 30);
        tb.tabBrush1 = QBrush(QColor(250, 250, 250));
        tb.tabBrush2 = QBrush(QColor(200, 200, 200));
        for (int k = 0; k < 3; ++k) {
            // The pages have the TBH as parent and are also appended to tabs; the strip is built
            // from the latter.
            Glayout &page = layout(Laytyp::TBN, 200, 70, [](kcglayoutTyp &) {}, &tb);
            page.titleWidth = pageWidth;
            // One active page, the first; the other two are drawn as inactive tabs.
            page.activeTab = k == 0;
            tb.tabs.append(&page);
        }
        return tb;
    }

    // Mark pixels (outline 187, fill 186) in the square of a mark centred at x.
    static int markAt(const QImage &img, const Glayout &tb, int x)
    {
        const double lw = tb.cellGap;
        const double m = tb.titleHeight + lw / 2 - 3 * tb.iWidth - 4 * lw;
        const double cy = tb.iWidth + lw / 2 + m / 2;
        const QRect square(int(x - m / 2), int(cy - m / 2), int(m), int(m));
        return countNear(img, square, markFill()) + countNear(img, square, markLine());
    }
};

struct TabCase {
    const char *name;
    double pageWidth;
    // How far the strip has been dragged to the left, in pixels.
    double tabScroll;
    bool left, right;
};

// The strip is 2 * iWidth plus three titles long. Titles of 50 give 150 and fit into 200; titles
// of 90 give 270 and do not. Dragged by 30, the end is at 240, so both sides hide something;
// dragged by 100, it is at 170, so nothing is left on the right. The sums leave out 2 * iWidth,
// which is small.
const TabCase tabCases[] = {
    {"fits", 50, 0, false, false},
    {"tooWide", 90, 0, false, true},
    {"tooWideDragged", 90, 30, true, true},
    {"draggedToTheEnd", 90, 100, true, false},
};

class TabMarkCases : public TabMarks, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabMarkCases, ScrollMarksShowWhereTitlesAreHidden)
{
    const TabCase &c = GetParam();
    Glayout &tb = container(c.pageWidth);
    tb.tabScroll = c.tabScroll;
    // The image is 40 pixels wider than the layout, because the right mark is centred on the edge
    // at 200 and half of it lies beyond.
    const QImage img = paint(tb, 240, 100);
    // The strip's width is a result of painting, so it can be read only after paint().
    EXPECT_DOUBLE_EQ(tb.tabStripWidth, 2 * tb.iWidth + 3 * c.pageWidth);
    EXPECT_EQ(markAt(img, tb, 0) > 0, c.left);
    EXPECT_EQ(markAt(img, tb, 200) > 0, c.right);
    // each page learns where its title lies in the strip (before any drag)
    EXPECT_DOUBLE_EQ(tb.tabs.at(1)->tabRect.left(), 2 * tb.iWidth + c.pageWidth);
}

INSTANTIATE_TEST_SUITE_P(Paint, TabMarkCases, ::testing::ValuesIn(tabCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(TabMarks, ActiveTabJoinsThePageInactiveTabsStandApart)
{
    Glayout &tb = container(60);
    const QImage img = paint(tb, 240, 100);
    // Titles start after 2 * iWidth and are 60 wide, so the middles lie 30 and 90 pixels further
    // on.
    const int inside = int(tb.iWidth * 2 + 30);       // middle of the first (active) title
    const int second = int(tb.iWidth * 2 + 60 + 30);  // middle of the second title
    EXPECT_EQ(at(img, inside, 8), QColor(250, 250, 250));
    EXPECT_EQ(at(img, second, 8), QColor(200, 200, 200));
    // below the tabs, the band of the active outline runs across the whole strip
    const int band = int(tb.titleHeight + 1 - 2 * tb.iWidth);
    EXPECT_EQ(at(img, 190, band), QColor(250, 250, 250));
}

// --- objects and grid cells

TEST_F(PaintTest, HiddenObjectWithToolTipIsNotPainted)
{
    Glayout &l = layout(Laytyp::HOR, 100, 50);
    TestGobj *shown = add(l, TestGobj::px(1, 10, 10, 20, 20, Qt::red, true, QStringLiteral("tip")));
    TestGobj *hidden = add(l, TestGobj::px(2, 50, 10, 20, 20, Qt::green, true, QStringLiteral("tip")));
    // Both objects have a tool tip and differ only in this flag, so the tool tip is shown to make
    // no difference to the painting.
    hidden->hidden = 1;
    const QImage img = paint(l, 100, 50);
    EXPECT_EQ(at(img, 20, 20), QColor(Qt::red));
    EXPECT_EQ(at(img, 60, 20), background());
    EXPECT_EQ(shown->paintCount, 1);
    EXPECT_EQ(hidden->paintCount, 0);
}

TEST_F(PaintTest, OnlyObjectsMeetingTheRegionArePainted)
{
    Glayout &l = layout(Laytyp::HOR, 200, 50);
    TestGobj *a = add(l, TestGobj::px(1, 10, 10, 20, 20));
    TestGobj *b = add(l, TestGobj::px(2, 150, 10, 20, 20));
    // A rectangle of width 0 is empty to Qt, and a plain intersects() call would reject it. The
    // line lies at x 60, inside the region from 40 to 69, and must be painted all the same, while
    // the objects at 10 and 150 are outside.
    TestGobj *line = add(l, TestGobj::px(3, 60, 0, 0, 50));   // a vertical line of no width
    paint(l, 200, 50, QRect(40, 0, 30, 50));
    EXPECT_EQ(a->paintCount, 0);
    EXPECT_EQ(b->paintCount, 0);
    EXPECT_EQ(line->paintCount, 1);
}

TEST_F(PaintTest, WidgetKindsAreLeftToTheirWidgets)
{
    Glayout &l = layout(Laytyp::HOR, 100, 50);
    TestGobj *knopf = add(l, TestGobj::px(1, 0, 0, 20, 20, Qt::red, true, QString(), GobjKind::Knopf));
    TestGobj *slider = add(l, TestGobj::px(2, 20, 0, 20, 20, Qt::red, true, QString(), 5));
    TestGobj *nested = add(l, TestGobj::px(3, 40, 0, 20, 20, Qt::red, true, QString(), GobjKind::Layout));
    TestGobj *rect = add(l, TestGobj::px(4, 60, 0, 20, 20, Qt::red, true, QString(), GobjKind::Rect));
    paint(l, 100, 50);
    // Counts cannot be negative, so a sum of 0 means that none of the three was painted. The
    // rectangle is the control that shows painting did take place.
    EXPECT_EQ(knopf->paintCount + slider->paintCount + nested->paintCount, 0);
    EXPECT_EQ(rect->paintCount, 1);
}

TEST_F(PaintTest, FieldPaintsWithThePainterAtItsPosition)
{
    Glayout &l = layout(Laytyp::HOR, 100, 50);
    // the test object paints at (x, y) of whatever origin it is given: at (20, 10) + (20, 10)
    add(l, TestGobj::px(1, 20, 10, 10, 10, Qt::red, true, QString(), GobjKind::Feld));
    const QImage img = paint(l, 100, 50);
    // The red square covers x 40 to 49 and y 20 to 29. Red at (25, 15) would mean that the painter
    // had not been moved to the field's position first.
    EXPECT_EQ(at(img, 45, 25), QColor(Qt::red));
    EXPECT_EQ(at(img, 25, 15), background());
}

class GridCells : public PaintTest {
protected:
    // A GRI of 2 x 2 cells of 50 x 40 under a title of 10.
    Glayout &grid(quint8 flags27 = 0)
    {
        Glayout &g = layout(Laytyp::GRI, 100, 90, [&](kcglayoutTyp &r) { r.flags27 = flags27; });
        g.titleHeight = 10;
        g.gridRows = 2;
        g.gridCols = 2;
        g.gridCellWidth = 50;
        g.gridCellHeight = 40;
        for (int k = 0; k < 4; ++k) {
            auto *cell = new GlayoutCell;
            cell->number = k;
            // Cells run row by row: k % 2 is the column and k / 2 the row. Cell 3 starts at x = 50
            // and y = 10 + 40 = 50.
            cell->x = (k % 2) * 50;
            cell->y = 10 + (k / 2) * 40;
            cell->width = 50;
            cell->height = 40;
            g.cells.append(cell);
        }
        return g;
    }
    // Puts the object into the cell's own list and hands it back, so that a test can go on to set
    // its gpos or read its paintCount.
    TestGobj *addTo(Glayout &g, int cell, TestGobj *o)
    {
        g.cells.at(cell)->objects.append(o->inCell(cell));
        return o;
    }
};

struct CellCase {
    const char *name;
    quint8 pos;
    quint8 layind;
    double x, y;    // where the second object ends up in its cell
};

// The first object lies at (5, 5) and is 20 x 10. Mode 8 puts the second under it, at y = 5 + 10 =
// 15 with the same x, and mode 1 to its right, at x = 5 + 20 = 25 with the same y. Index 2 names
// no object, as the cell has just 0 and 1, so the second stays at (30, 20).
const CellCase cellCases[] = {
    {"belowTheFirst", 8, 0, 5, 15},
    {"rightOfTheFirst", 1, 0, 25, 5},
    {"belowItselfNoRef", 8, 2, 30, 20},   // layind beyond the cell's objects: stays
    {"otherModeStays", 13, 0, 30, 20},
};

class CellPlacement : public GridCells, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellPlacement, AttachedObjectsFollowTheirReference)
{
    const CellCase &c = GetParam();
    Glayout &g = grid();
    addTo(g, 3, TestGobj::px(1, 5, 5, 20, 10, Qt::red));
    TestGobj *second = addTo(g, 3, TestGobj::px(2, 30, 20, 8, 8, Qt::green));
    second->gpos->pos = c.pos;
    // The reference is an index into the objects of the same cell, counted from 0.
    second->gpos->layind = c.layind;
    const QImage img = paint(g, 100, 90);
    // Painting writes the new place into the object, relative to its cell, so it is read after
    // paint().
    EXPECT_DOUBLE_EQ(second->x, c.x);
    EXPECT_DOUBLE_EQ(second->y, c.y);
    // painted inside cell 3, which starts at (50, 50)
    EXPECT_EQ(at(img, int(50 + c.x + 4), int(50 + c.y + 4)), QColor(Qt::green));
}

INSTANTIATE_TEST_SUITE_P(Paint, CellPlacement, ::testing::ValuesIn(cellCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GridCells, CellsOutsideTheRegionAreSkipped)
{
    Glayout &g = grid();
    TestGobj *first = addTo(g, 0, TestGobj::px(1, 5, 5, 10, 10));
    TestGobj *last = addTo(g, 3, TestGobj::px(2, 5, 5, 10, 10));
    // The region from 60 to 79 in both directions lies inside cell 3 and meets its object, which
    // covers 55 to 64. Cell 0 ends at x 49 and must be passed over together with its object.
    paint(g, 100, 90, QRect(60, 60, 20, 20));
    EXPECT_EQ(first->paintCount, 0);
    EXPECT_EQ(last->paintCount, 1);
}

TEST_F(GridCells, GridLinesLieOnTheCellEdges)
{
    Glayout &g = grid(0x20);
    const QImage img = paint(g, 100, 90);
    // g = 1: column line at x = 50 - 1, row line at y = 50 - 1, title line at y = 10 + 1
    EXPECT_EQ(at(img, 49, 30), frame());
    EXPECT_EQ(at(img, 25, 49), frame());
    EXPECT_EQ(at(img, 75, 11), frame());
    EXPECT_EQ(at(img, 25, 30), background());
    // Four pixels from the column line the background must be back, so the line has not grown into
    // the cell.
    EXPECT_EQ(at(img, 45, 30), background());

    // The same grid without flag 0x20 shows that the lines come from the flag and not from the
    // cells themselves.
    Glayout &plain = grid(0x00);
    const QImage none = paint(plain, 100, 90);
    EXPECT_EQ(at(none, 49, 30), background());
    EXPECT_EQ(at(none, 25, 49), background());
}

TEST_F(PaintTest, HozRowLinesFollowTheFirstObjectsHeight)
{
    Glayout &l = layout(Laytyp::HOZ, 100, 100, [](kcglayoutTyp &r) { r.flags27 = 0x20; });
    l.frameLeft = 0;
    // Three rows for three objects of height 20, so lines are due at 20, 40 and 60 and none at 80.
    l.maxRows = 3;
    for (int k = 0; k < 3; ++k)
        add(l, TestGobj::px(k + 1, 0, k * 20, 10, 20, Qt::red));
    const QImage img = paint(l, 100, 100);
    for (int y : {20, 40, 60})
        EXPECT_EQ(at(img, 50, y), frame()) << y;
    EXPECT_EQ(at(img, 50, 80), background());   // maxRows lines, no more
    EXPECT_EQ(at(img, 50, 30), background());
}

// --- selection and its value label

class Selection : public PaintTest {
protected:
    Glayout &selecting(int top, quint8 labelFlags)
    {
        Glayout &l = layout(Laytyp::HOR, 200, 150);
        l.cursorMode = 2;
        // QRect built from two points includes both of them, so the rectangle is 61 wide and 41
        // high, which the handle positions rely on.
        l.selRect = QRect(QPoint(60, top), QPoint(120, top + 40));
        l.selColour = QColor(200, 0, 0);
        l.selLabelColour = Qt::black;
        l.selBrush = QBrush(QColor(255, 200, 0));
        l.selFillBrush = QBrush(QColor(255, 200, 0, 128));
        l.selHandleBrush = QBrush(QColor(0, 200, 0));
        l.selHandleSize = 6;
        l.selAnchorX = 60;
        auto *cur = new KcwcurClass;
        cur->labelFlags = labelFlags;
        cur->handles = 0x02 | 0x04 | 0x08;
        l.cursorRecord = cur;   // owned by the layout
        // A static of Conv, not a field of the layout: it says that a grab is going on and
        // outlives the layout, so a test needing another value must set it after this helper.
        Conv::moveArt = 4;
        return l;
    }
};

TEST_F(Selection, HandlesAreDrawnAndRemembered)
{
    Glayout &l = selecting(40, 0);
    const QImage img = paint(l, 200, 150);
    const QRectF left = l.selHandles[0];
    const QRectF topLeft = l.selHandles[4];
    // The left handle is centred on the height of 41: 40 + (41 - 6) / 2 = 57.5. The corner handle
    // at the lower right ends at 121 and 81, one past the inclusive corner, so it starts 6 before
    // that.
    EXPECT_EQ(left, QRectF(60, 40 + (41 - 6) / 2.0, 6, 6));
    EXPECT_EQ(topLeft, QRectF(60, 40, 6, 6));
    EXPECT_EQ(l.selHandles[6], QRectF(121 - 6, 81 - 6, 6, 6));
    EXPECT_EQ(at(img, 62, 42), QColor(0, 200, 0));
    EXPECT_EQ(at(img, 90, 60) == background(), false);   // half-transparent fill over it
}

struct LabelCase {
    const char *name;
    int top;
    bool below;
};

// The switch lies between a selection top of 19 and 20 pixels: below 20 there is too little room
// above, and the label goes under the selection.
const LabelCase labelCases[] = {
    {"top19Below", 19, true},
    {"top20Above", 20, false},
    {"farDownAbove", 80, false},
};

class LabelSide : public Selection, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelSide, LabelBelowNearTheTopElseAbove)
{
    const LabelCase &c = GetParam();
    Glayout &l = selecting(c.top, 0x01);
    const QImage img = paint(l, 200, 150);
    const QRect label = l.selLabelRect;
    // Needed because a null rectangle has its bottom at -1 and would pass the check for a label
    // above the selection.
    ASSERT_FALSE(label.isEmpty());
    if (c.below)
        EXPECT_GE(label.top(), l.selRect.bottom());
    else
        EXPECT_LE(label.bottom(), l.selRect.top());
    // This is the opaque selBrush. The selection's own fill has the same colour half transparent,
    // so it mixes with what lies under it.
    EXPECT_GT(count(img, label, QColor(255, 200, 0)), 0);   // the bubble's body
}

INSTANTIATE_TEST_SUITE_P(Paint, LabelSide, ::testing::ValuesIn(labelCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(Selection, NoLabelWithoutAGrab)
{
    Glayout &l = selecting(40, 0x01);
    // The helper has just set a grab, so it is taken back here. The label flag 0x01 stays on,
    // which leaves the missing grab as the one reason for no label.
    Conv::moveArt = 0;
    paint(l, 200, 150);
    EXPECT_TRUE(l.selLabelRect.isNull());
}

// The head the log gives the scale-conversion message (its table text; the log's time
// stamps can hold any digits, so the bare number is no sign of it).
QString scaleMessageHead()
{
    // Without a loaded text table the log holds the fallback text, so the tests look for whichever
    // of the two applies.
    return baseData.ptxDwo ? baseData.ptxDwo->getLtx(186, 0) : QStringLiteral("Ptx id to high:186");
}

class ValueScale : public Selection {
protected:
    void SetUp() override
    {
        Selection::SetUp();
        kkccTexts = std::make_unique<Ptx>(QStringLiteral(":/pts/kkcc.pts"), char(4));
        // The conversion texts are reached through the global baseData, so the pointer found there
        // is kept for TearDown.
        savedKkcc = baseData.ptxKkcc;
        baseData.ptxKkcc = kkccTexts.get();
    }
    void TearDown() override
    {
        // Put back before the fixture destroys kkccTexts, so that the global never points to a
        // deleted table.
        baseData.ptxKkcc = savedKkcc;
        Selection::TearDown();
    }
    // The label's width for a text, as the bubble measures it.
    static int widthFor(const Glayout &l, const QString &text)
    {
        const QFontMetricsF fm(l.QWidget::font());
        return int(fm.horizontalAdvance(text) + 2 * fm.horizontalAdvance(QStringLiteral("i")) + 2 * l.cellGap);
    }

    std::unique_ptr<Ptx> kkccTexts;
    Ptx *savedKkcc = nullptr;
};

TEST_F(ValueScale, FailingConversionShowsFehlerAndTellsOncePerRecord)
{
    Glayout &l = selecting(60, 0x01 | 0x08);
    l.gridCellWidth = 102;
    l.cursorRecord->scaleMin = 0;
    l.cursorRecord->scaleMax = 100;
    // The record is otherwise valid for a scale value, so the failure comes from the target type
    // alone.
    l.cursorRecord->labelType = '#';   // no such target type
    // what the conversion itself says of that target
    kkccfeldTyp src = {1, 8, 'r', 0, {0, 0}};
    kkccfeldTyp dst = {1, 16, '#', 0, {0, 0}};
    double v = 1;
    unsigned char out[16];
    // The same conversion is run directly to learn its error number, and the expected log text is
    // looked up from that, so no number is fixed in the test.
    const int err = kkcc(&src, &dst, reinterpret_cast<unsigned char *>(&v), out);
    ASSERT_NE(err, 0);
    const QString why = kkccTexts->getLtx(err, 1);

    const qint64 mark = ProgLog::instance().mark();
    paint(l, 200, 150);
    EXPECT_EQ(l.selLabelRect.width(), widthFor(l, QStringLiteral("Fehler")));
    // A second paint of the unchanged record must not add lines, or a drag that repaints all the
    // time would flood the log.
    paint(l, 200, 150);
    EXPECT_EQ(ProgLog::instance().count(mark, why), 1);
    EXPECT_EQ(ProgLog::instance().count(mark, scaleMessageHead()), 1);

    // The record is the same object with another value, so the memory of having told must go by
    // its contents and not by its address.
    l.cursorRecord->scaleMax = 50;   // a newer record: told again
    paint(l, 200, 150);
    EXPECT_EQ(ProgLog::instance().count(mark, why), 2);
}

TEST_F(ValueScale, ScaleValueUnderTheEdge)
{
    Glayout &l = selecting(60, 0x01 | 0x08);
    l.gridCellWidth = 102;   // G = 100 with a cell gap of 2
    l.cursorRecord->scaleMin = 10;
    l.cursorRecord->scaleMax = 20;
    l.cursorRecord->labelType = 'H';
    l.cursorRecord->labelDecimals = 1;
    // The anchor sets the value: a span of 20 - 10 = 10 over 100 pixels, so the middle gives 5,
    // and scaleMin lifts it to 15.
    l.selAnchorX = 51;       // round(50 * 10 / 100) + 10 = 15
    const qint64 mark = ProgLog::instance().mark();
    paint(l, 200, 150);
    // the text the conversion gives for 15 in that format
    kkccfeldTyp src = {1, 8, 'r', 0, {0, 0}};
    kkccfeldTyp dst = {1, 16, 'H', 1, {0, 0}};
    double v = 15;
    unsigned char out[16];
    ASSERT_EQ(kkcc(&src, &dst, reinterpret_cast<unsigned char *>(&v), out), 0);
    // The length is given because the result is a field of 16 characters and need not end in a
    // zero byte; trimmed() takes off the blanks that fill it up.
    const QString fifteen = QString::fromLatin1(reinterpret_cast<char *>(out), 16).trimmed();
    EXPECT_EQ(l.selLabelRect.width(), widthFor(l, fifteen));
    // Widths stand in for texts here, so the check above means something only if the error word
    // would give another width.
    EXPECT_NE(widthFor(l, fifteen), widthFor(l, QStringLiteral("Fehler")));
    EXPECT_EQ(ProgLog::instance().count(mark, scaleMessageHead()), 0);
}
