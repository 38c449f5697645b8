// glayoutgeom_test.cpp: the widget-free arithmetic of the layout passes: units of a
// position block, flow placement, grid cells and the shares of spacers and list columns.
#include "core/conv.h"
#include "passfixture.h"
#include "graphics/glayoutgeom.h"
#include "net/records/kcgpos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::TestWithParam;
using ::testing::ValuesIn;

namespace {

// The converter is a function static, built on first use and kept until the program ends. units()
// hands out its address, so a converter local to a test would leave that pointer dangling.
const Conv &quarterConv()
{
    static const Conv conv(quarterMmBoth());
    return conv;
}

// The expected pixels of the unit and flow tables are worked out by hand from these sizes, so
// changing one here means recalculating both tables.
GposUnits units()
{
    GposUnits u;
    u.conv = &quarterConv();
    u.charWidth = 7;
    u.lineHeight = 15;
    u.symbolSize = 20;
    return u;
}

// Only modes, position and size are set; alignment and flags stay as the class constructs them,
// and flowBlock() fills those in for the flow cases.
Kc_gposClass block(quint8 pos, quint8 gro, double x, double y, double w, double h)
{
    Kc_gposClass g;
    g.pos = pos;
    g.gro = gro;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    return g;
}

template <class T>
std::string caseName(const ::testing::TestParamInfo<T> &info)
{
    // gtest appends this to the test name, so a case name may hold only letters, digits and
    // underscores and must be unique within its table.
    return info.param.name;
}

// --- units of the position block

struct UnitCase {
    const char *name;
    quint8 pos;
    quint8 gro;
    double x, y, w, h;
    double wantX, wantY;
    // When false, the wanted width and height must be -1, the value the test puts in before the
    // call.
    bool sized;
    double wantW, wantH;
};

// reference size 300 × 200; char 7 × 15, symbol 20, 4 px per mm
const UnitCase unitCases[] = {
    {"fractions", 10, 16, 0.5, 0.25, 0.1, 0.3, 150, 50, true, 30, 60},
    {"fractionRoundsUp", 10, 16, 0.501, 0.0, 0.0, 0.0, 151, 0, true, 0, 0},
    {"characters", 11, 17, 2, 3, 10, 2, 14, 45, true, 70, 30},
    {"symbolUnits", 12, 18, 1.5, 2, 1, 0.5, 30, 40, true, 20, 10},
    {"millimetres", 13, 19, 50, 2.1, 25, 10.1, 200, 9, true, 100, 41},
    {"otherModesFlow", 3, 20, 50, 50, 50, 50, 0, 0, false, -1, -1},
    {"noModes", 0, 0, 1, 1, 1, 1, 0, 0, false, -1, -1},
};

class GposUnitTest : public TestWithParam<UnitCase> {};

// Pixels are rounded up to whole ones: 0.501 of 300 is 150.3 and gives 151, 2.1 mm at 4 pixels are
// 8.4 and give 9. Fractions are taken of 300 across and 200 down, characters count 7 across and 15
// down, symbol units 20 both ways.
TEST_P(GposUnitTest, OffsetAndSizeInPixels)
{
    const UnitCase &c = GetParam();
    const Kc_gposClass g = block(c.pos, c.gro, c.x, c.y, c.w, c.h);
    const QPointF p = gposOffset(g, 300, 200, units());
    EXPECT_DOUBLE_EQ(p.x(), c.wantX);
    EXPECT_DOUBLE_EQ(p.y(), c.wantY);
    // Starting from -1 shows whether gposSize() leaves both outputs alone when it returns false; a
    // start of 0 could not be told from a computed size.
    double w = -1;
    double h = -1;
    EXPECT_EQ(gposSize(g, 300, 200, units(), w, h), c.sized);
    EXPECT_DOUBLE_EQ(w, c.wantW);
    EXPECT_DOUBLE_EQ(h, c.wantH);
}

INSTANTIATE_TEST_SUITE_P(Glayout, GposUnitTest, ValuesIn(unitCases), caseName<UnitCase>);

struct AlignCase {
    const char *name;
    // The two codes are numbered differently: across, 1 is the centre and 2 or 3 the right edge;
    // down, 2 is the centre and 3 the bottom edge. A 4 moves nothing on either axis, nor does 1
    // down.
    quint8 alignH, alignV;
    double wantX, wantY;
};

// an object of 40 × 20 placed at (100, 60)
const AlignCase alignCases[] = {
    {"leftTop", 0, 0, 100, 60},
    {"centred", 1, 2, 80, 50},
    {"rightBottom", 2, 3, 60, 40},
    {"rightByThree", 3, 4, 60, 60},
    {"offsetAlone", 4, 1, 100, 60},
};

class GposAlignTest : public TestWithParam<AlignCase> {};

// Alignment subtracts a part of the object's size from the position: centred gives 100 - 40/2 = 80
// and 60 - 20/2 = 50, right and bottom give 100 - 40 = 60 and 60 - 20 = 40.
TEST_P(GposAlignTest, MovesEdgeOrCentreToThePosition)
{
    const AlignCase &c = GetParam();
    Kc_gposClass g;
    g.alignH = c.alignH;
    g.alignV = c.alignV;
    // x and y go in as the wanted position and come back as the object's top left corner.
    double x = 100;
    double y = 60;
    gposAlign(g, 40, 20, x, y);
    EXPECT_DOUBLE_EQ(x, c.wantX);
    EXPECT_DOUBLE_EQ(y, c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Glayout, GposAlignTest, ValuesIn(alignCases), caseName<AlignCase>);

// --- placement in a flow

struct FlowCase {
    const char *name;
    Kc_gposClass g;
    bool withPrev;
    double wantX, wantY;
};

// Size mode and size stay 0 because flowPos() gets the object's size as arguments of its own.
Kc_gposClass flowBlock(quint8 pos, quint8 alignH, quint8 alignV, quint8 flags, double x, double y)
{
    Kc_gposClass g = block(pos, 0, x, y, 0, 0);
    g.alignH = alignH;
    g.alignV = alignV;
    g.posFlags = flags;
    return g;
}

// cursor (30, 12); object 40 × 20; previous object at (10, 5) of 60 × 25; base
// extent 400 × 300; first label column 55
const FlowCase flowCases[] = {
    {"atCursor", flowBlock(0, 0, 0, 0, 0, 0), false, 30, 12},
    {"rightEdgeAtFiftyMm", flowBlock(13, 2, 0, 0, 50, 0), false, 160, 12},
    {"rightEdgeByThree", flowBlock(13, 3, 0, 0, 50, 0), false, 160, 12},
    {"centreOfCursorHalf", flowBlock(13, 1, 0, 0, 5, 0), false, 15, 12},
    {"offsetAlone", flowBlock(11, 4, 4, 0, 2, 1), false, 14, 15},
    {"bottomEdge", flowBlock(13, 0, 3, 0, 0, 25), false, 30, 80},
    {"halfOfBottomGap", flowBlock(13, 0, 2, 0, 0, 25), false, 30, 40},
    {"fractionOfBaseExtent", flowBlock(10, 4, 4, 0, 0.5, 0.1), false, 200, 30},
    {"labelColumn", flowBlock(4, 0, 0, 0, 0, 0), false, 55, 12},
    {"followsPrevious", flowBlock(13, 2, 0, 0x10, 1, 0), true, 74, 5},
    {"belowPrevious", flowBlock(13, 0, 3, 0x10, 0, 2), true, 10, 38},
    {"besidePreviousHalfway", flowBlock(13, 4, 2, 0x10, 2, 0), true, 18, 17.5},
    {"previousFractions", flowBlock(10, 4, 4, 0x10, 0.5, 0.4), true, 40, 15},
    {"relativeWithoutPrevious", flowBlock(13, 2, 0, 0x10, 50, 0), false, 160, 12},
    {"relativeRightByThreeKeepsCursor", flowBlock(13, 3, 1, 0x10, 5, 5), true, 30, 12},
};

class FlowPosTest : public TestWithParam<FlowCase> {};

TEST_P(FlowPosTest, PlacesByBlockAndCursor)
{
    const FlowCase &c = GetParam();
    const GeomRect prev{10, 5, 60, 25};
    FlowCursor f;
    f.cursorX = 30;
    f.cursorY = 12;
    f.baseWidth = 400;
    f.baseHeight = 300;
    f.labelColumn = 55;
    // A null pointer stands for the first object of a flow. A block with flag 0x10 is then placed
    // as if the flag were not set, which is why relativeWithoutPrevious expects the same 160 as
    // rightEdgeAtFiftyMm.
    f.prev = c.withPrev ? &prev : nullptr;
    const QPointF p = flowPos(c.g, 40, 20, f, units());
    EXPECT_DOUBLE_EQ(p.x(), c.wantX);
    EXPECT_DOUBLE_EQ(p.y(), c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Glayout, FlowPosTest, ValuesIn(flowCases), caseName<FlowCase>);

// --- grids

struct ColumnCase {
    const char *name;
    int rows, cols, cells;
    // The pitch is the full step from one column to the next.
    double room, pitch;
    int want;
};

const ColumnCase columnCases[] = {
    {"fitByRoom", 0, 0, 5, 300, 102, 2},
    {"fixedColumns", 0, 4, 9, 300, 102, 4},
    {"fewerCellsThanFit", 0, 0, 2, 1000, 102, 2},
    {"fromRows", 3, 0, 7, 300, 102, 3},
    {"rowsAndColumns", 3, 5, 7, 300, 102, 5},
    {"noRoomStillOne", 0, 0, 5, 50, 102, 1},
    {"negativeRoomStillOne", 0, 0, 5, -40, 102, 1},
    {"noCellsStillOne", 0, 0, 0, 300, 102, 1},
};

class GridColumnTest : public TestWithParam<ColumnCase> {};

// A given column count wins over rows. With rows alone the cells are divided and rounded up, 7
// over 3 rows giving 3 columns. With neither, the room decides: 300 / 102 gives 2, but not more
// columns than there are cells. The result stays at 1 or above even for negative room or no cells.
TEST_P(GridColumnTest, Columns)
{
    const ColumnCase &c = GetParam();
    EXPECT_EQ(gridColumns(c.rows, c.cols, c.cells, c.room, c.pitch), c.want);
}

INSTANTIATE_TEST_SUITE_P(Glayout, GridColumnTest, ValuesIn(columnCases), caseName<ColumnCase>);

struct CellCase {
    const char *name;
    // A skip is the number of further columns the cell takes beyond its own, so a cell with skip 1
    // fills two.
    std::vector<int> skips;
    int columns;
    int wantRows;
    std::vector<std::pair<int, int>> wantColRow;
};

const CellCase cellCases[] = {
    {"fiveInTwoColumns", {0, 0, 0, 0, 0}, 2, 3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
    {"fullLastRow", {0, 0, 0, 0}, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {"skipInLastColumnWraps", {0, 1, 0}, 2, 3, {{0, 0}, {0, 1}, {0, 2}}},
    {"skipSpansRow", {1, 0, 0}, 3, 2, {{0, 0}, {2, 0}, {0, 1}}},
    {"cellWiderThanRowTakesOne", {5, 0}, 2, 2, {{0, 0}, {0, 1}}},
    {"noCells", {}, 3, 0, {}},
};

class GridCellTest : public TestWithParam<CellCase> {};

// In two columns the skips 0, 1, 0 put the second cell into row 1, since it needs two columns and
// only one is left. It fills that row, so the third cell starts row 2. A cell wider than the whole
// grid still gets a row to itself instead of wrapping for ever.
TEST_P(GridCellTest, RowByRowWithSkips)
{
    const CellCase &c = GetParam();
    QVector<GeomRect> out;
    const int rows = placeGridCells(QVector<int>(c.skips.begin(), c.skips.end()), c.columns,
                                    150, 102, 3, 20, out);
    EXPECT_EQ(rows, c.wantRows);
    // The loop indexes the expected list by the result's size, so a difference in length has to
    // end the test here.
    ASSERT_EQ(out.size(), static_cast<int>(c.wantColRow.size()));
    for (int i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(out[i].x, c.wantColRow[i].first * 150 + 3);
        EXPECT_DOUBLE_EQ(out[i].y, c.wantColRow[i].second * 102 + 20);
        // The rectangle keeps the width of one column even for a cell that spans several.
        EXPECT_DOUBLE_EQ(out[i].width, 150);
        EXPECT_DOUBLE_EQ(out[i].height, 102);
    }
}

INSTANTIATE_TEST_SUITE_P(Glayout, GridCellTest, ValuesIn(cellCases), caseName<CellCase>);

struct ShapeCase {
    const char *name;
    // A count of 0 means not given, and is then derived from the cells or the room.
    int rowsGiven, colsGiven, cells;
    double room, gap;
    bool fill;
    double cw;
    double wantCw;
    int wantCols, wantRows;
};

const ShapeCase shapeCases[] = {
    {"fitByRoom", 0, 0, 7, 330, 0, false, 100, 100, 3, 3},
    {"fillWidens", 0, 0, 7, 328, 2, true, 100, 110, 3, 3},
    {"fillByRowsRoundsUp", 2, 0, 7, 330, 2, true, 50, 82, 4, 2},
    {"fixedColumns", 0, 5, 7, 330, 0, false, 40, 40, 5, 2},
    {"zeroWidthCellIsOnePixel", 0, 0, 3, 10, 0, false, 0, 1, 10, 1},
    {"noCellsNoRows", 0, 0, 0, 300, 0, false, 100, 100, 3, 0},
    {"noCellsWithRows", 2, 0, 0, 300, 0, true, 100, 100, 0, 2},
};

class GridShapeTest : public TestWithParam<ShapeCase> {};

// Unlike gridColumns(), the fitted column count is not limited by the cells: a width of 0 is
// raised to 1, so 10 pixels hold 10 columns for 3 cells in one row. With 2 rows given, 7 cells
// need 4 columns. With rows but no cells the columns are 0 and the width must stay as it was.
TEST_P(GridShapeTest, ColumnsRowsAndCellWidth)
{
    const ShapeCase &c = GetParam();
    double cw = c.cw;
    // Starting at -1 proves that both counts are written, also where the right answer is 0.
    int cols = -1;
    int rows = -1;
    gridShape(c.rowsGiven, c.colsGiven, c.cells, c.room, c.gap, c.fill, cw, cols, rows);
    EXPECT_DOUBLE_EQ(cw, c.wantCw);
    EXPECT_EQ(cols, c.wantCols);
    EXPECT_EQ(rows, c.wantRows);
}

INSTANTIATE_TEST_SUITE_P(Glayout, GridShapeTest, ValuesIn(shapeCases), caseName<ShapeCase>);

// --- shares

struct SpacerCase {
    const char *name;
    std::vector<double> weights;
    double extra;
    bool vertical;
    std::vector<double> want;
};

const SpacerCase spacerCases[] = {
    {"acrossBelowTwoNothing", {1, 1}, 1.5, false, {0, 0}},
    {"acrossTwoShared", {1, 1}, 2, false, {1, 1}},
    {"downTwoNothing", {1, 1}, 2, true, {0, 0}},
    {"downAboveTwoShared", {1, 1}, 2.5, true, {1.25, 1.25}},
    {"byWeight", {1, 3}, 8, false, {2, 6}},
    {"negativeNothing", {1}, -30, false, {0}},
    {"noWeightNothing", {0, 0}, 50, false, {0, 0}},
};

class SpacerShareTest : public TestWithParam<SpacerCase> {};

// Room is shared only from a threshold on, and the two directions differ at exactly 2: across it
// is shared, down it is not. Weights 1 and 3 split 8 into 2 and 6. Weights that add up to 0 must
// give zeros, not a division by zero.
TEST_P(SpacerShareTest, SharesByWeight)
{
    const SpacerCase &c = GetParam();
    const QVector<double> got = spacerShares(
        QVector<double>(c.weights.begin(), c.weights.end()), c.extra, c.vertical);
    ASSERT_EQ(got.size(), static_cast<int>(c.want.size()));
    for (int i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], c.want[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Glayout, SpacerShareTest, ValuesIn(spacerCases), caseName<SpacerCase>);

struct ListCase {
    const char *name;
    std::vector<double> widths;
    // Negative when the columns are too wide by that much, positive when room is left over.
    double r;
    int fontPx;
    std::vector<double> want;
    int wantFontPx;
};

const ListCase listCases[] = {
    {"fortyTooWideFourColumns", {50, 60, 70, 80}, -40, 24, {40, 50, 60, 70}, 14},
    {"fontNeverBelowTen", {50, 60, 70, 80}, -40, 16, {40, 50, 60, 70}, 10},
    {"unevenTakesFromTheLast", {50, 60, 70}, -7, 20, {48, 58, 68}, 18},
    {"roomGivenFromTheLast", {50, 60, 70, 80}, 10, 20, {51, 63, 73, 83}, 20},
    {"smallRoomOnlyLast", {50, 60}, 0.5, 20, {50, 60.5}, 20},
    {"exactNothing", {50, 60}, 0, 20, {50, 60}, 20},
};

class ListShareTest : public TestWithParam<ListCase> {};

// Missing room also shrinks the font by the share of one column: -40 over four columns takes 10
// from each and turns 24 into 14, while 16 stops at the lower limit of 10. Spare room leaves the
// font alone and is dealt out from the last column: 10 over four gives 3, 3, 3 and then the
// remaining 1 to the first.
TEST_P(ListShareTest, ColumnsAndFont)
{
    const ListCase &c = GetParam();
    std::vector<double> w = c.widths;
    int font = c.fontPx;
    shareListWidths(w.data(), static_cast<int>(w.size()), c.r, font);
    EXPECT_EQ(w, c.want);
    EXPECT_EQ(font, c.wantFontPx);
}

INSTANTIATE_TEST_SUITE_P(Glayout, ListShareTest, ValuesIn(listCases), caseName<ListCase>);

// The pointer is valid although the count is 0, so a write to a first column would show in w. The
// -40 would shrink the font if there were a column to share it.
TEST(GlayoutListShare, NoColumnsChangesNothing)
{
    int font = 20;
    double w = 5;
    shareListWidths(&w, 0, -40, font);
    EXPECT_EQ(font, 20);
    EXPECT_DOUBLE_EQ(w, 5);
}

} // namespace
