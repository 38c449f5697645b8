// glayout_end_test.cpp: the final placement of layouts: grid cells, spacers, absolute
// and list layouts, the title widget, minimum sizes and the messages on faulty records.
#include "passfixture.h"

#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// --- grids of equal cells

struct GriCase {
    const char *name;
    // Width in pixels given to the window before the layout pass; the window height stays at 300
    // in this test.
    int room;
    // A 0 leaves the count to the layout, which then works it out from the room and the number of
    // cells.
    quint16 rows, cols;
    std::vector<int> skips;      // one cell per entry
    double objW, objH;
    double wantCellW, wantCellH;
    int wantCols, wantRows;
    // Expected place of each cell in list order, with x() as the column and y() as the row. It
    // needs as many entries as skips.
    std::vector<QPoint> wantColRow;
};

// The wanted cell is the object plus 2 pixels, and its width then spreads over the room: 300 / 102
// gives 2 columns of 150. A fixed column count divides the room directly, 300 / 3 = 100. With only
// the rows given, 3 cells in 2 rows make 2 columns that stay at 50 + 2 = 52. A room of 60 is
// narrower than one cell, yet one column remains and takes the 60.
const GriCase griCases[] = {
    {"fiveCellsInTwoColumns", 300, 0, 0, {0, 0, 0, 0, 0}, 100, 100, 150, 102, 2, 3,
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
    {"skipInLastColumnWraps", 300, 0, 0, {0, 1, 0}, 100, 100, 150, 102, 2, 3,
     {{0, 0}, {0, 1}, {0, 2}}},
    {"fixedColumns", 300, 0, 3, {0, 0, 0, 0}, 50, 20, 100, 22, 3, 2,
     {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
    {"rowsGivenKeepPitch", 300, 2, 0, {0, 0, 0}, 50, 20, 52, 22, 2, 2,
     {{0, 0}, {1, 0}, {0, 1}}},
    {"narrowRoomOneColumn", 60, 0, 0, {0, 0}, 100, 10, 60, 12, 1, 2, {{0, 0}, {0, 1}}},
    {"emptyGridIsNothing", 300, 0, 0, {}, 0, 0, 300, 2, 0, 0, {}},
};

class GriTest : public PassTest, public ::testing::WithParamInterface<GriCase> {};

// Checks the cell size first, then the place of each cell as column and row times that size, and
// last the extent. The expected values come from the table, so a new case needs no new code here.
TEST_P(GriTest, EqualCellsInColumnsAndRows)
{
    const GriCase &c = GetParam();
    win->widget->resize(c.room, 300);
    // The callback fills in the record's row and column counts. The lambda captures by reference,
    // which holds because c outlives the call.
    Glayout *grid = top(Laytyp::GRI, [&](kcglayoutTyp &r) {
        r.rows = c.rows;
        r.cols = c.cols;
    });
    for (int skip : c.skips)
        cell(grid, {TestGobj::px(0, 0, 0, c.objW, c.objH)}, skip);
    layout(grid);

    EXPECT_DOUBLE_EQ(grid->gridCellWidth, c.wantCellW);
    EXPECT_DOUBLE_EQ(grid->gridCellHeight, c.wantCellH);
    EXPECT_EQ(grid->gridCols, c.wantCols);
    EXPECT_EQ(grid->gridRows, c.wantRows);
    // This has to be a fatal check, since the loop below indexes wantColRow with the position in
    // the grid's own cell list.
    ASSERT_EQ(grid->cells.size(), int(c.wantColRow.size()));
    for (int i = 0; i < grid->cells.size(); ++i) {
        SCOPED_TRACE(i);
        const GlayoutCell *cl = grid->cells[i];
        EXPECT_DOUBLE_EQ(cl->x, c.wantColRow[i].x() * c.wantCellW);
        EXPECT_DOUBLE_EQ(cl->y, c.wantColRow[i].y() * c.wantCellH);
        EXPECT_DOUBLE_EQ(cl->width, c.wantCellW);
        EXPECT_DOUBLE_EQ(cl->height, c.wantCellH);
    }
    // The extent counts columns and rows, not just the cell size: the empty grid still has a cell
    // width of 300, but 0 columns make its extent 0.
    EXPECT_DOUBLE_EQ(grid->extentWidth, std::ceil(c.wantCols * c.wantCellW));
    EXPECT_DOUBLE_EQ(grid->extentHeight, std::ceil(c.wantRows * c.wantCellH));
}

// The name field becomes the last part of the test name, so within a table it must be unique and
// hold only characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Glayout, GriTest, ::testing::ValuesIn(griCases),
                         [](const auto &i) { return std::string(i.param.name); });

// A cell that holds nothing but a button gives its whole area to the button's widget, and a second
// pass must not change the result.
TEST_F(PassTest, LoneButtonFillsItsGridCell)
{
    win->widget->resize(300, 300);
    Glayout *grid = top(Laytyp::GRI);
    // A QWidget parent deletes its remaining children, so this stack object must be destroyed
    // before the grid. Leaving the test body does that and takes it off the grid's child list.
    QWidget button(grid);
    TestGobj *knopf = TestGobj::px(1, 0, 0, 30, 10, Qt::red, true, QString(), 2);
    knopf->element = &button;
    // The larger object sets the common cell size: 40 + 2 = 42 high, and 300 / 102 gives two
    // columns of 150. The 30 × 10 button has no influence on it.
    cell(grid, {TestGobj::px(0, 0, 0, 100, 40)});
    cell(grid, {knopf});
    layout(grid);
    // two cells of 150 × 42; the button in the second one takes all of it
    EXPECT_EQ(button.geometry(), QRect(150, 0, 150, 42));
    // the object keeps its own size, so the next pass finds the same cells
    grid->laySize(nullptr, win.get());
    // Had the first pass written the filled size of 150 back into the object, the wanted width
    // would now be 152 and only one column would fit into 300.
    EXPECT_DOUBLE_EQ(grid->gridCellWidth, 150);
    EXPECT_EQ(button.geometry(), QRect(150, 0, 150, 42));
}

// --- grids whose cells the layout sizes

struct GraCase {
    const char *name;
    // Selects how ownW and ownH are read: in this table 19 goes with millimetres and 16 with
    // fractions of the window.
    quint8 gro;
    double ownW, ownH;
    quint16 rows, cols;
    // With 1 and a fixed column count, the columns share the window's width instead of keeping
    // ownW.
    quint8 fillH;
    int cells;
    double wantCellW, wantCellH;
    int wantCols, wantRows;
};

// Millimetres count 4 pixels each, so 25 × 5 becomes 100 × 20; 400 / 100 gives 4 columns, and 7
// cells need 2 rows. The fractions are 0.25 of 400 and 0.1 of 300. Filling makes two columns of
// 400 / 2 = 200. With 3 rows given, 5 cells need 2 columns. A size of 0 is raised to 1 pixel, and
// the 4 fixed columns count even though only 2 cells exist.
const GraCase graCases[] = {
    {"millimetreCells", 19, 25, 5, 0, 0, 0, 7, 100, 20, 4, 2},
    {"fractionCells", 16, 0.25, 0.1, 0, 0, 0, 4, 100, 30, 4, 1},
    {"fixedColumnsFill", 19, 25, 5, 0, 2, 1, 3, 200, 20, 2, 2},
    {"rowsGiven", 19, 25, 5, 3, 0, 0, 5, 100, 20, 2, 3},
    {"zeroWidthIsOnePixel", 19, 0, 0, 0, 4, 0, 2, 1, 1, 4, 1},
    {"noCellsNothing", 19, 25, 5, 0, 0, 0, 0, 100, 20, 0, 0},
};

class GraTest : public PassTest, public ::testing::WithParamInterface<GraCase> {};

// Unlike the grid of equal cells above, the content has no say in the cell size: the 10 × 10
// objects leave even the 1 × 1 cells as they are.
TEST_P(GraTest, CellsSizedByTheLayout)
{
    const GraCase &c = GetParam();
    // The fraction case depends on this size: its expected 100 × 30 are shares of 400 × 300.
    win->widget->resize(400, 300);
    Glayout *grid = top(Laytyp::GRA, [&](kcglayoutTyp &r) {
        r.gpos.gro = c.gro;
        r.gpos.width = c.ownW;
        r.gpos.height = c.ownH;
        r.rows = c.rows;
        r.cols = c.cols;
        r.fillH = c.fillH;
    });
    for (int i = 0; i < c.cells; ++i)
        cell(grid, {TestGobj::px(i, 0, 0, 10, 10)});
    layout(grid);
    EXPECT_DOUBLE_EQ(grid->gridCellWidth, c.wantCellW);
    EXPECT_DOUBLE_EQ(grid->gridCellHeight, c.wantCellH);
    EXPECT_EQ(grid->gridCols, c.wantCols);
    EXPECT_EQ(grid->gridRows, c.wantRows);
    for (int i = 0; i < grid->cells.size(); ++i) {
        SCOPED_TRACE(i);
        // Cells run row by row: with 4 columns, cell 5 is in column 1 of row 1, at x 100 and y 20.
        // An empty grid does not enter the loop, so a wantCols of 0 is not used as a divisor.
        EXPECT_DOUBLE_EQ(grid->cells[i]->x, (i % c.wantCols) * c.wantCellW);
        EXPECT_DOUBLE_EQ(grid->cells[i]->y, (i / c.wantCols) * c.wantCellH);
    }
    // Without cells the extent is 0, although the cell size is still worked out as 100 × 20.
    const double wantW = c.cells ? c.wantCols * c.wantCellW : 0;
    const double wantH = c.cells ? c.wantRows * c.wantCellH : 0;
    EXPECT_DOUBLE_EQ(grid->extentWidth, std::ceil(wantW));
    EXPECT_DOUBLE_EQ(grid->extentHeight, std::ceil(wantH));
}

INSTANTIATE_TEST_SUITE_P(Glayout, GraTest, ::testing::ValuesIn(graCases),
                         [](const auto &i) { return std::string(i.param.name); });

// With own widths and heights the grid keeps one entry per column and one per row, and a cell's
// place follows from the entries before it rather than from a common cell size.
TEST_F(PassTest, GraOwnColumnWidthsFillTheGrid)
{
    win->widget->resize(400, 300);
    Glayout *grid = top(Laytyp::GRA, [](kcglayoutTyp &r) {
        r.gpos.gro = 17;
        r.gpos.width = 10;
        r.gpos.height = 1;
        r.cols = 3;
        r.rows = 2;
        r.flags28 = 0x10 | 0x20;   // own column widths and row heights
    });
    // Four cells for a grid of 3 × 2, so the layout has to add the cells with index 4 and 5
    // itself.
    for (int i = 0; i < 4; ++i)
        cell(grid, {TestGobj::px(i, 0, 0, 10, 10)});
    layout(grid);
    // Both lists are dereferenced below, so a missing one must end the test here.
    ASSERT_NE(grid->cellWidths, nullptr);
    ASSERT_NE(grid->cellHeights, nullptr);
    EXPECT_EQ(grid->cellWidths->size(), 3);
    EXPECT_EQ(grid->cellHeights->size(), 2);
    EXPECT_EQ(grid->gridCols, 3);
    EXPECT_EQ(grid->gridRows, 2);
    // the cell list is filled up to whole rows, each cell at its column's width
    ASSERT_EQ(grid->cells.size(), 6);
    const double cw = grid->cellWidths->at(0);
    const double ch = grid->cellHeights->at(0);
    EXPECT_GE(cw, grid->gridCellWidth);
    // Cell 4 is in column 1 of row 1, so it starts one width of column 0 across and one height of
    // row 0 down.
    EXPECT_DOUBLE_EQ(grid->cells[4]->x, cw);
    EXPECT_DOUBLE_EQ(grid->cells[4]->y, ch);
    EXPECT_DOUBLE_EQ(grid->cells[5]->width, grid->cellWidths->at(2));
}

// --- spacers

struct SpacerCase {
    const char *name;
    // Free length in pixels that is handed to the spacers after the normal pass.
    double extra;
    bool vertical;
    double wantEach;
};

// Two spacers of equal weight halve the extra: 30 gives 15 each. A small extra is dropped instead
// of shared, and the limit differs by direction: 2 pixels are still shared across, but not down.
const SpacerCase spacerCases[] = {
    {"acrossOneAndAHalfNothing", 1.5, false, 0},
    {"acrossTwoShared", 2, false, 1},
    {"acrossThirtyShared", 30, false, 15},
    {"downTwoNothing", 2, true, 0},
    {"downTenShared", 10, true, 5},
};

class SpacerTest : public PassTest, public ::testing::WithParamInterface<SpacerCase> {};

// Calls the spacer step directly after a finished pass, so that its shifts can be measured against
// the positions that pass left behind.
TEST_P(SpacerTest, SharesExtraAndMovesWhatFollows)
{
    const SpacerCase &c = GetParam();
    Glayout *lay = top(c.vertical ? Laytyp::VER : Laytyp::HOR);
    TestGobj *a = add(lay, TestGobj::px(0, 0, 0, 30, 20));
    TestSpacer *s1 = add(lay, TestSpacer::stretch(1));
    TestGobj *b = add(lay, TestGobj::px(1, 0, 0, 30, 20));
    TestSpacer *s2 = add(lay, TestSpacer::stretch(1));
    TestGobj *d = add(lay, TestGobj::px(2, 0, 0, 30, 20));
    layout(lay);
    // Taken before the extra is shared out, as the base for the shifts expected below.
    const double bAt = c.vertical ? b->y : b->x;
    const double dAt = c.vertical ? d->y : d->x;

    if (c.vertical)
        lay->setSpacerVer(c.extra);
    else
        lay->setSpacerHor(c.extra);
    EXPECT_DOUBLE_EQ(c.vertical ? s1->height : s1->width, c.wantEach);
    EXPECT_DOUBLE_EQ(c.vertical ? s2->height : s2->width, c.wantEach);
    EXPECT_DOUBLE_EQ(c.vertical ? a->y : a->x, 0);
    EXPECT_DOUBLE_EQ(c.vertical ? b->y : b->x, bAt + c.wantEach);
    // Both spacers come before d, so it moves by two shares where b moves by one: with an extra of
    // 30, b shifts by 15 and d by 30.
    EXPECT_DOUBLE_EQ(c.vertical ? d->y : d->x, dAt + 2 * c.wantEach);
}

INSTANTIATE_TEST_SUITE_P(Glayout, SpacerTest, ::testing::ValuesIn(spacerCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PassTest, StretchSpacerTakesTheFreeWidthOfItsLine)
{
    win->widget->resize(300, 100);
    Glayout *lay = top(Laytyp::HOR);
    add(lay, TestGobj::px(0, 0, 0, 40, 20));
    TestSpacer *wide = add(lay, TestSpacer::stretch(3));
    TestGobj *mid = add(lay, TestGobj::px(1, 0, 0, 40, 20));
    TestSpacer *narrow = add(lay, TestSpacer::stretch(1));
    TestGobj *last = add(lay, TestGobj::px(2, 0, 0, 20, 20));
    // A fixed spacer counts as content: its 12 pixels belong to the 120 that are taken off before
    // the stretch spacers share the rest.
    TestSpacer *fixed = add(lay, TestSpacer::fixed(12, 5));
    TestGobj *end = add(lay, TestGobj::px(3, 0, 0, 8, 20));
    layout(lay);
    // 300 less 120 of content: 135 and 45 by the weights 3 : 1
    EXPECT_DOUBLE_EQ(wide->width, 135);
    EXPECT_DOUBLE_EQ(narrow->width, 45);
    EXPECT_DOUBLE_EQ(mid->x, 40 + 135);
    EXPECT_DOUBLE_EQ(last->x, 80 + 180);
    EXPECT_GT(fixed->sized, 0);
    EXPECT_DOUBLE_EQ(fixed->width, 12);
    // The last object starts at 292 and is 8 wide, so the line ends exactly at the window's 300.
    EXPECT_DOUBLE_EQ(end->x, 100 + 12 + 180);
    EXPECT_DOUBLE_EQ(lay->extentWidth, 300);
}

// --- absolute and list layouts

TEST_F(PassTest, AbsPlacesByBlockAndSizesByOwnMode)
{
    Glayout *abs = top(Laytyp::ABS, [](kcglayoutTyp &r) {
        r.gpos.gro = 19;
        r.gpos.width = 50;     // 200 pixels
        r.gpos.height = 25;    // 100 pixels
    });
    TestGobj *a = add(abs, TestGobj::mm(0, 10, 5));
    a->block.x = 20;
    a->block.y = 10;
    TestGobj *right = add(abs, TestGobj::mm(1, 10, 5));
    right->block.x = 50;
    // With this alignment block.x gives the right edge: 50 mm is 200 pixels, so the 40 pixel wide
    // object covers 160 to 200.
    right->block.alignH = 2;
    layout(abs);
    EXPECT_EQ(QRectF(a->x, a->y, a->width, a->height), QRectF(80, 40, 40, 20));
    EXPECT_DOUBLE_EQ(right->x + right->width, 200);
    // The extent is the layout's own 50 × 25 mm, not the area its objects cover.
    EXPECT_DOUBLE_EQ(abs->extentWidth, 200);
    EXPECT_DOUBLE_EQ(abs->extentHeight, 100);
}

// The smallest height among the objects, 150, becomes the height of all three, so each entry
// starts a multiple of 150 down. Widths are not evened out: the smallest is only recorded, and the
// extent takes the widest, 120.
TEST_F(PassTest, LihStacksAtTheSmallestHeight)
{
    Glayout *list = top(Laytyp::LIH);
    TestGobj *a = add(list, TestGobj::px(0, 0, 0, 120, 200));
    TestGobj *b = add(list, TestGobj::px(1, 0, 0, 90, 150));
    TestGobj *c = add(list, TestGobj::px(2, 0, 0, 100, 180));
    layout(list);
    EXPECT_DOUBLE_EQ(list->listMinHeight, 150);
    EXPECT_DOUBLE_EQ(list->listMinWidth, 90);
    for (TestGobj *o : {a, b, c})
        EXPECT_DOUBLE_EQ(o->height, 150);
    EXPECT_DOUBLE_EQ(a->y, 0);
    EXPECT_DOUBLE_EQ(b->y, 150);
    EXPECT_DOUBLE_EQ(c->y, 300);
    EXPECT_DOUBLE_EQ(list->extentHeight, 450);
    EXPECT_DOUBLE_EQ(list->extentWidth, 120);
    EXPECT_NE(list->listWidths, nullptr);
}

// --- the window's title widget

struct TitleCase {
    const char *name;
    // Decides whether the title widget's width may widen the layout's extent: with 0 it does, with
    // 2 the content alone counts.
    quint8 fillH;
    double wantWidth;
};

const TitleCase titleCases[] = {
    {"titleWiderWins", 0, 500},
    {"neverTheTitlesWidth", 2, 30},
};

class TitleWidgetTest : public PassTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleWidgetTest, WiderTitleWidget)
{
    const TitleCase &c = GetParam();
    FixedHintWidget titel(QSize(500, 30));
    win->titelWidget = &titel;
    // Wider than title and content, so that the window's width does not limit either expected
    // extent.
    win->widget->resize(1000, 300);
    Glayout *lay = top(Laytyp::HOR, [&](kcglayoutTyp &r) { r.fillH = c.fillH; });
    add(lay, TestGobj::px(0, 0, 0, 30, 20));
    layout(lay);
    // The title's width is recorded in both cases; only its effect on the extent depends on fillH.
    EXPECT_DOUBLE_EQ(lay->titleWidgetWidth, 500);
    EXPECT_DOUBLE_EQ(lay->extentWidth, c.wantWidth);
    // the content starts below the title widget, which also takes from the room
    EXPECT_EQ(lay->geometry().topLeft(), QPoint(0, 30));
    EXPECT_DOUBLE_EQ(lay->availHeight, 270);
    // The title widget is a local that ends with this body, while the window belongs to the
    // fixture, so the pointer must not be left behind.
    win->titelWidget = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Glayout, TitleWidgetTest, ::testing::ValuesIn(titleCases),
                         [](const auto &i) { return std::string(i.param.name); });

// --- minimum sizes

struct MinCase {
    const char *name;
    // Bit 0x40 takes the minimum width from the content and bit 0x20 the minimum height; 0x60 does
    // both.
    quint8 sizeFlags;
    bool fold;
    // Folding brings the minimum down to 0 only for a layout with a number; a layout numbered 0
    // keeps its minimum of 120 × 50.
    quint32 number;
    QSize want;
};

// the layout's extent is 120 × 50; its own minimum starts at 32 × 32
const MinCase minCases[] = {
    {"shrinksToExtentOnly", 0, false, 7, QSize(32, 32)},
    {"minimumWidthFromContent", 0x40, false, 7, QSize(120, 32)},
    {"minimumHeightFromContent", 0x20, false, 7, QSize(32, 50)},
    {"foldedNumberedLayoutNone", 0x60, true, 7, QSize(0, 0)},
    {"foldKeepsLayoutZero", 0x60, true, 0, QSize(120, 50)},
};

class MinSizeTest : public PassTest, public ::testing::WithParamInterface<MinCase> {};

TEST_P(MinSizeTest, MinimumFromWindowFlagsAndFold)
{
    const MinCase &c = GetParam();
    // The global points to this local only during the layout pass and is put back right after it.
    // A fatal check in between would leave the test early, with the global pointing to a dead
    // object.
    KcsmoddesClass des;
    des.scroll[2] = c.fold ? 0x01 : 0x00;
    KcsmoddesClass *saved = ::baseData.moddes;
    ::baseData.moddes = &des;
    win->sizeFlags = c.sizeFlags;
    Glayout *outer = top(Laytyp::VER);
    // The layout under test is nested because its number matters here and is passed in at this
    // point.
    Glayout *lay = nested(outer, Laytyp::VER, c.number);
    add(lay, TestGobj::px(0, 0, 0, 120, 50));
    layout(outer);
    ::baseData.moddes = saved;
    EXPECT_EQ(lay->minimumSize(), c.want);
    // The flags and the fold act on the minimum alone; the actual size is the content's 120 × 50
    // in each case.
    EXPECT_EQ(lay->size(), QSize(120, 50));
}

INSTANTIATE_TEST_SUITE_P(Glayout, MinSizeTest, ::testing::ValuesIn(minCases),
                         [](const auto &i) { return std::string(i.param.name); });

// A layout of a billion millimetres from a hostile record: its window was held at a
// minimum size of millions of pixels (the sizes cast past what an int holds), and every
// paint of that window filled an image of its whole size, gigabytes.
TEST_F(PassTest, AHugeLayoutLeavesItsWindowNoLargerThanTheScreen)
{
    // a kilometre (4e6 pixels, which an int holds) and far beyond what it holds
    for (const double px : {4e6, 4e12}) {
        // The first size is below Qt's widget limit of 16777215, so the layout keeps its 4000000
        // pixels; the second is cut to that limit.
        SCOPED_TRACE(px);
        win->sizeFlags = 0x60;   // the minimum from the content
        Glayout *outer = top(Laytyp::VER);
        add(outer, TestGobj::px(0, 0, 0, px, px));
        layout(outer);
        const QSize screen = win->widget->screen()->availableVirtualSize();
        EXPECT_LE(win->widget->minimumWidth(), screen.width());
        EXPECT_LE(win->widget->minimumHeight(), screen.height());
        EXPECT_LE(win->widget->width(), screen.width());
        // the layout itself keeps its size, as far as a widget can have it, to be scrolled
        EXPECT_EQ(outer->width(), int(std::min(px, double(QWIDGETSIZE_MAX))));

        // a paint of a part fills that part, whatever the layout's size
        QImage img(200, 100, QImage::Format_ARGB32);
        // A white ground lets the pixel check below tell painted from untouched.
        img.fill(Qt::white);
        QPainter p(&img);
        QRect part(0, 0, 200, 100);
        // The part is only 200 × 100, and the pixel tested at 150, 80 lies well inside it, away
        // from the origin.
        outer->paint(p, nullptr, &part);
        p.end();
        EXPECT_NE(QColor(img.pixel(150, 80)), QColor(Qt::white));
        delete outer;
        // The second turn must start from the same window as the first. The minimum goes first,
        // because a widget cannot be resized below it.
        win->widget->setMinimumSize(0, 0);
        win->widget->resize(windowWidth, windowHeight);
    }
}

// --- faulty records are told once

TEST_F(PassTest, UnknownAbsSizeModeToldOncePerRecord)
{
    Glayout *abs = top(Laytyp::ABS, [](kcglayoutTyp &r) {
        r.evnr = 41;
        r.gpos.gro = 7;
        r.gpos.width = 30;
        r.gpos.height = 10;
    });
    // Only messages logged after this mark are counted, so output from other tests does not
    // matter.
    const qint64 mark = ProgLog::instance().mark();
    layout(abs);
    abs->laySize(nullptr, win.get());
    abs->laySize(nullptr, win.get());
    EXPECT_EQ(ProgLog::instance().count(mark, "Layevnr:41 gpos.gro:7"), 1);
    // the layout keeps the extent its own millimetres gave it
    EXPECT_DOUBLE_EQ(abs->extentWidth, 120);
    EXPECT_DOUBLE_EQ(abs->extentHeight, 40);

    // A different unknown mode in the same record is reported again, once over two passes. The
    // pattern contains the new value, so the earlier message about 7 is not counted although the
    // mark is older.
    abs->record->posBlock.gro = 9;
    abs->laySize(nullptr, win.get());
    abs->laySize(nullptr, win.get());
    EXPECT_EQ(ProgLog::instance().count(mark, "Layevnr:41 gpos.gro:9"), 1);
}

// Own column widths are asked for, but cols stays 0, so there is nothing to size the list by. The
// grid then does without the list and still has at least one column at least one pixel wide.
TEST_F(PassTest, GraOwnWidthsWithoutColumnsToldOnce)
{
    Glayout *grid = top(Laytyp::GRA, [](kcglayoutTyp &r) {
        r.evnr = 42;
        r.gpos.gro = 17;
        r.gpos.width = 10;
        r.gpos.height = 1;
        r.flags28 = 0x10;
    });
    cell(grid, {TestGobj::px(0, 0, 0, 10, 10)});
    const qint64 mark = ProgLog::instance().mark();
    layout(grid);
    grid->laySize(nullptr, win.get());
    // The pattern names only the record, so any second message about it would fail the test,
    // whatever its wording.
    EXPECT_EQ(ProgLog::instance().count(mark, "Layevnr:42"), 1);
    EXPECT_EQ(grid->cellWidths, nullptr);
    EXPECT_GE(grid->gridCols, 1);
    EXPECT_GE(grid->gridCellWidth, 1);
}

// The button is to attach to a field before it, but it is the first object in the layout; the only
// other one comes after it.
TEST_F(PassTest, ButtonWithoutFieldToAttachToToldOnce)
{
    Glayout *lay = top(Laytyp::HOR);
    QWidget button(lay);
    // The expected message identifies the button by this object name.
    button.setObjectName(QStringLiteral("GKNOPF_1_5"));
    TestGobj *knopf = add(lay, TestGobj::px(5, 0, 0, 30, 10, Qt::red, true, QString(), 2));
    knopf->block.pos = KCG_POS_POS_IND;
    knopf->element = &button;
    add(lay, TestGobj::px(6, 0, 0, 30, 10));
    const qint64 mark = ProgLog::instance().mark();
    layout(lay);
    lay->laySize(nullptr, win.get());
    EXPECT_EQ(ProgLog::instance().count(mark, "gknopf:GKNOPF_1_5"), 1);
    // it stays where the flow puts it, and its widget follows
    EXPECT_EQ(button.pos(), QPoint(0, 0));
}

} // namespace
