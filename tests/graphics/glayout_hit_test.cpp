// Layout hit tests: which object a point hits and the kind it is reported with.
#include "graphics/glayout.h"
#include "layoutfixture.h"
#include "testgobj.h"

#include "net/wire/kce.h"

#include <QPointer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// An event with every byte zero. An evsub of 0 then stands for no hit, and the tests rely on a
// miss leaving it so.
kceeventTyp blankEvent()
{
    kceeventTyp ev;
    std::memset(&ev, 0, sizeof ev);
    return ev;
}

struct PointCase {
    const char *label;
    double x, y;
    qint32 evsub;   // expected hit, 0 none
};

// A HOR layout with, in list order: A (1) at 10..30, B (2) at 20..40 over it, a hidden
// clickable D (4) over both, and a non-clickable C (3) on top of A's corner.
class GlayoutHit : public ::testing::TestWithParam<PointCase> {
protected:
    // The geometry is set by hand and no pass runs, so the hit test is checked on its own. The
    // order of the list matters, because a later object lies over an earlier one.
    void SetUp() override
    {
        rec = makeLayoutRecord(1, 12);
        lay = std::make_unique<Glayout>(rec.get(), nullptr, nullptr, nullptr, nullptr);
        lay->objects << TestGobj::px(1, 10, 10, 20, 20) << TestGobj::px(2, 20, 20, 20, 20);
        Gobj *hidden = TestGobj::px(4, 0, 0, 100, 100);
        // The hidden object covers all the tested points but two corner cases at most matter: it
        // must be passed over even though it is clickable and comes later than A and B.
        hidden->hidden = 1;
        lay->objects << hidden << TestGobj::px(3, 5, 5, 10, 10, Qt::blue, false);
    }
    // Declared before the layout so that it is destroyed after it; the layout was built on this
    // record.
    std::unique_ptr<KcglayoutClass> rec;
    std::unique_ptr<Glayout> lay;
};

TEST_P(GlayoutHit, LaterClickableObjectWinsEdgesIncluded)
{
    const PointCase &c = GetParam();
    kceeventTyp ev = blankEvent();
    int index = -1;
    const bool hit = lay->findGobj(c.x, c.y, &lay->objects, &ev, &index);
    EXPECT_EQ(hit, c.evsub != 0);
    if (c.evsub != 0) {
        EXPECT_EQ(ev.evsub, c.evsub);
        // The clickable objects 1 and 2 stand at places 0 and 1 of the list, hence the difference
        // of one. On a miss the index keeps the -1 it came with.
        EXPECT_EQ(index, c.evsub - 1);
        EXPECT_EQ(ev.evtyp, 1);   // the test kind counts as "any other"
    } else {
        EXPECT_EQ(ev.evsub, 0);
        EXPECT_EQ(index, -1);
    }
    // the cell test starts with the same list
    kceeventTyp ev2 = blankEvent();
    // The layout has no cells here, so the answer comes from its own list alone. The points are
    // whole numbers and the casts do not move them.
    EXPECT_EQ(lay->findCellObj(int(c.x), int(c.y), &ev2), c.evsub != 0);
    EXPECT_EQ(ev2.evsub, c.evsub);
}

INSTANTIATE_TEST_SUITE_P(Points, GlayoutHit,
    ::testing::Values(PointCase{"overlapLaterWins", 25, 25, 2},
                      PointCase{"underNonClickable", 12, 12, 1},
                      PointCase{"nonClickableAlone", 6, 6, 0},
                      PointCase{"topLeftEdge", 10, 10, 1},
                      PointCase{"rightBottomEdge", 40, 40, 2},
                      PointCase{"justOutside", 41, 40, 0},
                      PointCase{"onlyHiddenThere", 80, 80, 0}),
    [](const ::testing::TestParamInfo<PointCase> &i) { return std::string(i.param.label); });

// Pairs an object's kind with the event kind its hit is reported as. The customize mode changes
// this for a field, from 12 to 13, but not for a text, which stays at 20.
struct KindCase {
    const char *label;
    qint8 kind;
    bool customize;
    quint8 eventKind;
};

class GlayoutHitKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(GlayoutHitKind, ReportedWithTheKindOfTheObject)
{
    const KindCase &c = GetParam();
    auto rec = makeLayoutRecord(1, 12);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    lay.customizeMode = c.customize ? 1 : 0;
    // A start value that differs from both list places, so that a search index that was moved can
    // be told from one left alone.
    lay.searchIndex = 7;
    // Both objects cover the same square. The second must win, and for a text its place in the
    // list, 1, becomes the search index.
    lay.objects << TestGobj::px(5, 0, 0, 10, 10) << TestGobj::px(6, 0, 0, 10, 10, Qt::red, true, QString(), c.kind);
    kceeventTyp ev = blankEvent();
    ASSERT_TRUE(lay.findGobj(5, 5, &lay.objects, &ev, nullptr));
    EXPECT_EQ(ev.evsub, 6);
    EXPECT_EQ(ev.evtyp, c.eventKind);
    // a hit text becomes the place the text search goes on from
    EXPECT_EQ(lay.searchIndex, c.kind == 10 ? 1 : 7);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GlayoutHitKind,
    ::testing::Values(KindCase{"rect", 4, false, 24}, KindCase{"text", 10, false, 20},
                      KindCase{"field", 11, false, 12}, KindCase{"fieldCustomize", 11, true, 13},
                      KindCase{"textList", 13, false, 29}, KindCase{"staticField", 14, false, 16},
                      KindCase{"picture", 15, false, 18}, KindCase{"chart", 17, false, 22},
                      KindCase{"clock", 19, false, 21}, KindCase{"kind21", 21, false, 23},
                      KindCase{"icon", 23, false, 30}, KindCase{"mltext", 29, false, 32},
                      KindCase{"slider", 30, false, 1}, KindCase{"textCustomize", 10, true, 20}),
    [](const ::testing::TestParamInfo<KindCase> &i) { return std::string(i.param.label); });

// Cells are numbered row by row. For (5, 55) the title's 10 comes off y, leaving 45: row 1 with 5
// left over, so cell 2 is tested at (5, 5). A point beyond the grid is moved to its last pixel:
// (60, 500) tests cell 3 at (10, 39), where object 31 lies, and (700, 55) tests it at (49, 5),
// where object 32 lies.
struct CellCase {
    const char *label;
    int x, y;
    qint32 evsub;
};

// A 2 x 2 grid of 50 x 40 pixel cells under a title 10 high. Cell 2 (bottom left) has
// object 21 in its top-left corner, cell 3 (bottom right) object 31 along its bottom
// edge and object 32 along its right edge; the layout's own list has object 9.
class GlayoutCellHit : public ::testing::TestWithParam<CellCase> {
protected:
    void SetUp() override
    {
        rec = makeLayoutRecord(13, 4);
        lay = std::make_unique<Glayout>(rec.get(), nullptr, nullptr, nullptr, nullptr);
        lay->gridCols = 2;
        lay->gridRows = 2;
        lay->gridCellWidth = 50;
        lay->gridCellHeight = 40;
        lay->titleHeight = 10;
        for (int i = 0; i < 4; ++i)
            lay->cells << new GlayoutCell;
        lay->cells[2]->objects << TestGobj::px(21, 0, 0, 10, 10);
        // Both objects are 1 pixel thick and touch the cell's last row or column, 39 and 49, so
        // they are only hit if the point is moved to exactly that pixel.
        lay->cells[3]->objects << TestGobj::px(31, 0, 38, 20, 1) << TestGobj::px(32, 48, 0, 1, 10);
        lay->objects << TestGobj::px(9, 200, 200, 5, 5);
    }
    std::unique_ptr<KcglayoutClass> rec;
    std::unique_ptr<Glayout> lay;
};

TEST_P(GlayoutCellHit, PointFindsItsCell)
{
    const CellCase &c = GetParam();
    kceeventTyp ev = blankEvent();
    EXPECT_EQ(lay->findCellObj(c.x, c.y, &ev), c.evsub != 0);
    EXPECT_EQ(ev.evsub, c.evsub);
}

INSTANTIATE_TEST_SUITE_P(Points, GlayoutCellHit,
    ::testing::Values(CellCase{"cellTopLeft", 5, 55, 21},
                      CellCase{"cellRelativeEdge", 10, 60, 21},
                      CellCase{"emptyCell", 5, 15, 0},
                      CellCase{"ownListFirst", 202, 202, 9},
                      CellCase{"belowLastRowHitsBottomPixel", 60, 500, 31},
                      CellCase{"belowLastRowPastObject", 75, 500, 0},
                      CellCase{"beyondLastColumnHitsRightPixel", 700, 55, 32},
                      CellCase{"inTitle", 5, 5, 0}),
    [](const ::testing::TestParamInfo<CellCase> &i) { return std::string(i.param.label); });

TEST(GlayoutCellHitOwnSizes, CellsWithOwnSizesAreTestedByTheirRectangles)
{
    auto rec = makeLayoutRecord(14, 4);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    // With widths of their own the cells are found by their rectangles, so no grid columns, rows
    // or cell sizes are set here.
    lay.cellWidths = new QVector<double>{30, 70};
    auto *a = new GlayoutCell;
    a->width = 30;
    a->height = 20;
    auto *b = new GlayoutCell;
    b->x = 30;
    b->width = 70;
    b->height = 20;
    b->objects << TestGobj::px(7, 0, 0, 5, 5) << TestGobj::px(8, 60, 10, 10, 10);
    lay.cells << a << b;
    struct Row {
        int x, y;
        qint32 evsub;
    };
    // inside strictly: the shared border (x = 30) belongs to no cell
    for (const Row &r : {Row{32, 3, 7}, Row{95, 15, 8}, Row{30, 3, 0}, Row{5, 5, 0}}) {
        kceeventTyp ev = blankEvent();
        EXPECT_EQ(lay.findCellObj(r.x, r.y, &ev), r.evsub != 0) << r.x << "," << r.y;
        EXPECT_EQ(ev.evsub, r.evsub) << r.x << "," << r.y;
    }
}

TEST(GlayoutChartHit, LastVisibleChartContainingThePoint)
{
    auto rec = makeLayoutRecord(1, 2);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    // The charts are not clickable, yet they are found: this search heeds the kind and the hidden
    // flag, not clickability.
    Gobj *under = TestGobj::px(1, 0, 0, 50, 50, Qt::red, false, QString(), 17);
    Gobj *over = TestGobj::px(2, 10, 10, 20, 20, Qt::red, false, QString(), 17);
    Gobj *hiddenTop = TestGobj::px(3, 0, 0, 50, 50, Qt::red, false, QString(), 17);
    hiddenTop->hidden = 1;
    Gobj *notChart = TestGobj::px(4, 0, 0, 50, 50);
    lay.objects << under << over << hiddenTop << notChart;
    // (30, 30) is the far corner of the upper chart and still belongs to it. The hidden chart and
    // the clickable object of another kind come later in the list and are both passed over.
    EXPECT_EQ(lay.findGchart(30, 30, &lay.objects), over);
    EXPECT_EQ(lay.findGchart(40, 40, &lay.objects), under);
    EXPECT_EQ(lay.findGchart(60, 60, &lay.objects), nullptr);
}

} // namespace
