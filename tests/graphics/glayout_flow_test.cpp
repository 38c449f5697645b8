// glayout_flow_test.cpp: the size pass of the flow layouts: spacing, line and column
// breaks, placement by position block, nested layouts and the window's room.
#include "passfixture.h"

#include <string>
#include <vector>

namespace {

// The defaults describe a plain child that follows the flow. bx and by are in millimetres, unlike
// w and h, which are pixels.
struct Kid {
    double w, h;
    quint8 pos = 0, alignH = 0, alignV = 0, posFlags = 0;
    double bx = 0, by = 0;
};

Kid kid(double w, double h) { return Kid{w, h}; }

// A child placed by its position block. With alignH 2 and bx 50 its right edge lies at 50 * 4 =
// 200, so a width of 40 puts x at 160. With 0x10 in the flags the offsets count from the previous
// object instead: bx 2 and by 1 below a 20-pixel object give (8, 24). With 0x04 the child takes no
// room, and the next one starts at the same y.
Kid placed(double w, double h, quint8 pos, quint8 alignH, quint8 alignV, quint8 flags, double bx,
           double by)
{
    return Kid{w, h, pos, alignH, alignV, flags, bx, by};
}

// In a VER two children are two spacings apart, 20 + 4 + 4 = 28, while a child of no height comes
// after one spacing, at 24. A HOZ line advances by the taller of the line and the child that opens
// the next: 35 + 4 = 39 after a 20-pixel line, then 39 again to 78. A VEZ of 50 pixels breaks
// before its third child, which would start at 56.
struct FlowCase {
    const char *name;
    quint8 type;
    quint16 perLine;      // children per line (HOZ) or per column (VEZ)
    int room;             // window width (HOR/HOZ) or height (VER/VEZ) in pixels
    double spacingMm;     // both spacings; 1 mm is 4 pixels
    std::vector<Kid> kids;
    // Expected top-left corners in pixels, one for each kid and in the same order.
    std::vector<QPointF> want;
};

// 30 × 20 children unless a row says otherwise; 4-pixel spacing.
const FlowCase flowCases[] = {
    // three with their two spacings fill 98 of the 100 pixels; the fourth wraps
    {"hozWrapsWhenRunningWidthExceedsRoom", Laytyp::HOZ, 0, 100, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {34, 0}, {68, 0}, {0, 24}}},
    {"hozWrapsWhenTheNextWouldPassTheEdge", Laytyp::HOZ, 0, 97, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {34, 0}, {0, 24}, {34, 24}}},
    {"hozWideRoomOneLine", Laytyp::HOZ, 0, 200, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {34, 0}, {68, 0}, {102, 0}}},
    {"hozThreePerLineIgnoresWidth", Laytyp::HOZ, 3, 1000, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {34, 0}, {68, 0}, {0, 24}, {34, 24}, {68, 24}}},
    {"hozLineAdvancesByTallerNeighbour", Laytyp::HOZ, 1, 1000, 1.0,
     {kid(30, 20), kid(30, 35), kid(30, 10)},
     {{0, 0}, {0, 39}, {0, 78}}},
    {"horNeverWraps", Laytyp::HOR, 0, 50, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {34, 0}, {68, 0}}},
    {"verTwoSpacingsBetween", Laytyp::VER, 0, 300, 1.0,
     {kid(30, 20), kid(30, 20)},
     {{0, 0}, {0, 28}}},
    {"verZeroHeightAddsOneSpacing", Laytyp::VER, 0, 300, 1.0,
     {kid(30, 20), kid(30, 0), kid(30, 20)},
     {{0, 0}, {0, 24}, {0, 32}}},
    {"vezTwoPerColumn", Laytyp::VEZ, 2, 300, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {0, 28}, {34, 0}}},
    {"vezBreaksWhenColumnIsFull", Laytyp::VEZ, 0, 50, 1.0,
     {kid(30, 20), kid(30, 20), kid(30, 20)},
     {{0, 0}, {0, 28}, {34, 0}}},
    {"rightEdgeAtFiftyMm", Laytyp::VER, 0, 300, 0,
     {placed(40, 20, 13, 2, 0, 0, 50, 0)},
     {{160, 0}}},
    {"followsPreviousObject", Laytyp::VER, 0, 300, 0,
     {kid(60, 20), placed(40, 20, 13, 2, 0, 0x10, 0, 0)},
     {{0, 0}, {60, 0}}},
    {"belowPreviousObject", Laytyp::HOR, 0, 300, 0,
     {kid(60, 20), placed(40, 10, 13, 0, 3, 0x10, 2, 1)},
     {{0, 0}, {8, 24}}},
    {"noRoomInVerticalFlow", Laytyp::VER, 0, 300, 0,
     {kid(30, 20), placed(30, 30, 0, 0, 0, 0x04, 0, 0), kid(30, 20)},
     {{0, 0}, {0, 20}, {0, 20}}},
    {"stackedInNul", Laytyp::NUL, 0, 300, 1.0,
     {kid(30, 20), kid(50, 10), kid(30, 5)},
     {{0, 0}, {0, 20}, {0, 30}}},
};

class FlowTest : public PassTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowTest, PlacesChildren)
{
    const FlowCase &c = GetParam();
    const bool across = c.type == Laytyp::HOR || c.type == Laytyp::HOZ;
    // Only the direction in which the layout runs gets the tested room. The other one keeps 400 or
    // 300 pixels, so that it does not cause a break.
    win->widget->resize(across ? c.room : 400, across ? 300 : c.room);
    Glayout *lay = top(c.type, [&](kcglayoutTyp &r) {
        r.spacingH = c.spacingMm;
        r.spacingV = c.spacingMm;
        // The same count limits the children per line in cols for a HOZ and per column in rows for
        // a VEZ. Zero leaves the break to the room alone.
        if (c.type == Laytyp::HOZ)
            r.cols = c.perLine;
        if (c.type == Laytyp::VEZ)
            r.rows = c.perLine;
    });
    std::vector<TestGobj *> objs;
    for (size_t i = 0; i < c.kids.size(); ++i) {
        const Kid &k = c.kids[i];
        TestGobj *o = add(lay, TestGobj::px(qint32(i), 0, 0, k.w, k.h));
        o->block.pos = k.pos;
        o->block.alignH = k.alignH;
        o->block.alignV = k.alignV;
        // The flags are added to those the object was created with, while the other block fields
        // are replaced.
        o->block.posFlags |= k.posFlags;
        o->block.x = k.bx;
        o->block.y = k.by;
        objs.push_back(o);
    }
    layout(lay);
    // Stops the test here if a row lists fewer positions than children, because the loop below
    // would read past the end of want.
    ASSERT_EQ(objs.size(), c.want.size());
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(objs[i]->x, c.want[i].x());
        EXPECT_DOUBLE_EQ(objs[i]->y, c.want[i].y());
        // The width must come out as it went in: a line break or a position block moves a child
        // but does not stretch it.
        EXPECT_DOUBLE_EQ(objs[i]->width, c.kids[i].w);
    }
    // After a complete pass the state stands at 3 and both requests for work are cleared.
    EXPECT_EQ(lay->passState, 3);
    EXPECT_EQ(lay->needsLayout, 0);
    EXPECT_EQ(lay->needsInit, 0);
}

INSTANTIATE_TEST_SUITE_P(Glayout, FlowTest, ::testing::ValuesIn(flowCases),
                         [](const auto &i) { return std::string(i.param.name); });

// The room a line may fill is the window's width less the origin and less the
// offset at which the layout starts in its parent.
TEST_F(PassTest, HozWrapCountsTheOffsetInTheParent)
{
    win->widget->resize(200, 300);
    Glayout *outer = top(Laytyp::HOR);
    add(outer, TestGobj::px(0, 0, 0, 70, 20));
    Glayout *row = nested(outer, Laytyp::HOZ, 5);
    std::vector<TestGobj *> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(add(row, TestGobj::px(i, 0, 0, 30, 20)));
    layout(outer);
    EXPECT_DOUBLE_EQ(row->offsetInParentX, 70);
    EXPECT_EQ(row->x(), 70);
    // 200 - 70 leaves room for four 30-pixel children side by side
    EXPECT_DOUBLE_EQ(kids[3]->x, 90);
    EXPECT_DOUBLE_EQ(kids[3]->y, 0);

    // The pass runs once more at the old width before the window narrows, so the narrow run starts
    // from a layout that has already been laid out repeatedly.
    outer->laySize(nullptr, win.get());
    // 160 - 70 leaves 90 pixels, which three children of 30 fill exactly. The fourth would end at
    // 120 and opens a second line at y 20.
    win->widget->resize(160, 300);
    outer->laySize(nullptr, win.get());
    // now only three fit: the fourth starts the second line
    EXPECT_DOUBLE_EQ(kids[2]->y, 0);
    EXPECT_DOUBLE_EQ(kids[3]->x, 0);
    EXPECT_DOUBLE_EQ(kids[3]->y, 20);
}

TEST_F(PassTest, NestedLayoutStartsAtTheParentsCursorUnlessInAnInnerVer)
{
    Glayout *outer = top(Laytyp::VER);
    // Gives the top layout its margin. It is switched on before the pass, since the cursor the
    // nested layout starts at depends on it.
    outer->setLayabstand(true);
    Glayout *inner = nested(outer, Laytyp::VER, 2);
    add(inner, TestGobj::px(0, 0, 0, 50, 20));
    Glayout *deep = nested(inner, Laytyp::HOR, 3);
    add(deep, TestGobj::px(1, 0, 0, 40, 10));
    layout(outer);

    // the top layout's margin puts its cursor at 1 mm = 4 pixels
    EXPECT_DOUBLE_EQ(outer->marginLeft, 4);
    EXPECT_DOUBLE_EQ(inner->offsetInParentX, 4);
    EXPECT_DOUBLE_EQ(inner->offsetInParentY, 4);
    EXPECT_EQ(inner->geometry().topLeft(), QPoint(4, 4));
    // Offsets count from the direct parent and not from the window: 0 across, and 20 down because
    // the object above is 20 pixels high.
    EXPECT_DOUBLE_EQ(deep->offsetInParentX, 0);
    EXPECT_DOUBLE_EQ(deep->offsetInParentY, 20);
    EXPECT_EQ(deep->geometry(), QRect(0, 20, 40, 10));
    // the offsets add up along the ancestors
    EXPECT_DOUBLE_EQ(deep->getMaxLayoutPosX(), 4);
    // The 4 pixels of inner in outer plus the 20 of deep in inner.
    EXPECT_DOUBLE_EQ(deep->getMaxLayoutPosY(), 24);
    // the nested extents reach the records the parents size by
    EXPECT_DOUBLE_EQ(deep->record->width, 40);
    EXPECT_DOUBLE_EQ(deep->record->height, 10);
    // The object's 20 pixels plus the 10 of the nested layout, with no spacing set on inner.
    EXPECT_DOUBLE_EQ(inner->extentHeight, 30);
}

// A size of 0 mm means that the window's own size counts, and the matching wantWindow value is
// then 0. A fixed size is multiplied by 4, so 50 mm gives 200, and the window's real size is kept
// beside it. The 100 mm row comes to the same 400 as the window but still records it, so a fixed
// size is told by being set, not by being different.
struct RoomCase {
    const char *name;
    double widthMm, heightMm;
    double wantAvailW, wantAvailH, wantWindowW, wantWindowH;
};

const RoomCase roomCases[] = {
    {"windowSize", 0, 0, 400, 300, 0, 0},
    {"fixedWidthHundredMm", 100, 0, 400 * 1.0, 300, 400, 0},
    {"fixedWidthFiftyMm", 50, 0, 200, 300, 400, 0},
    {"fixedHeightTwentyMm", 0, 20, 400, 80, 0, 300},
};

class RoomTest : public PassTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomTest, TopLayoutRoomFromTheWindow)
{
    const RoomCase &c = GetParam();
    win->widthMm = c.widthMm;
    win->heightMm = c.heightMm;
    win->widget->resize(400, 300);
    // Without the fill the extent would follow the 30-pixel child and say nothing about the room.
    Glayout *lay = top(Laytyp::HOR, [](kcglayoutTyp &r) { r.fillH = 1; });
    add(lay, TestGobj::px(0, 0, 0, 30, 20));
    layout(lay);
    EXPECT_DOUBLE_EQ(lay->availWidth, c.wantAvailW);
    EXPECT_DOUBLE_EQ(lay->availHeight, c.wantAvailH);
    EXPECT_DOUBLE_EQ(lay->windowAvailWidth, c.wantWindowW);
    EXPECT_DOUBLE_EQ(lay->windowAvailHeight, c.wantWindowH);
    // a layout that fills its width takes the room it was laid out for
    EXPECT_DOUBLE_EQ(lay->extentWidth, c.wantAvailW);
    EXPECT_EQ(lay->width(), int(c.wantAvailW));
}

INSTANTIATE_TEST_SUITE_P(Glayout, RoomTest, ::testing::ValuesIn(roomCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PassTest, CollapsedLayoutSizesNoChildButEnds)
{
    Glayout *lay = top(Laytyp::VER, [](kcglayoutTyp &r) {
        r.flags11 = 0x04;      // title bar
        r.titleState = 2;      // collapsed
    });
    // -7 and -9 are positions this flow would not produce, so finding them unchanged shows that
    // the pass left the child alone.
    TestGobj *a = add(lay, TestGobj::px(0, -7, -9, 30, 20));
    QWidget button(lay);
    TestGobj *knopf = add(lay, TestGobj::px(1, -7, -9, 30, 20, Qt::red, true, QString(), 2));
    knopf->element = &button;
    // The button is shown first, so that the hidden state checked below must come from the pass.
    button.show();
    layout(lay);

    EXPECT_DOUBLE_EQ(a->x, -7);
    EXPECT_DOUBLE_EQ(a->y, -9);
    EXPECT_DOUBLE_EQ(knopf->y, -9);
    EXPECT_TRUE(button.isHidden());
    EXPECT_EQ(lay->elementsHidden, 1);
    // With a title of no height the comparison that follows would hold as 0 == 0 and prove
    // nothing.
    ASSERT_GT(lay->titleHeight, 0);
    // the layout still ends: only its title bar is left
    EXPECT_DOUBLE_EQ(lay->extentHeight, std::ceil(lay->titleHeight));
    EXPECT_EQ(lay->height(), int(lay->extentHeight));
    EXPECT_EQ(lay->passState, 3);
}

// Every resize runs the pass again; it must start from scratch each time.
TEST_F(PassTest, PassRunTwiceGivesIdenticalGeometry)
{
    Glayout *outer = top(Laytyp::VER, [](kcglayoutTyp &r) {
        r.spacingH = 1;
        r.spacingV = 1;
    });
    outer->setLayabstand(true);
    add(outer, TestGobj::px(0, 0, 0, 120, 20));
    // The nine children are 30 to 70 pixels wide, 450 in all, and eight spacings of 4 bring them
    // to 482. That is more than the 400-pixel window, so the repeated pass has line breaks to
    // reproduce.
    Glayout *row = nested(outer, Laytyp::HOZ, 2, [](kcglayoutTyp &r) {
        r.spacingH = 1;
        r.spacingV = 1;
    });
    for (int i = 0; i < 9; ++i)
        add(row, TestGobj::px(i, 0, 0, 30 + i * 5, 10 + i));
    Glayout *grid = nested(outer, Laytyp::GRI, 3);
    for (int i = 0; i < 5; ++i)
        cell(grid, {TestGobj::px(i, 0, 0, 40, 15)});
    Glayout *abs = nested(outer, Laytyp::ABS, 4, [](kcglayoutTyp &r) {
        r.gpos.gro = 19;
        r.gpos.width = 20;
        r.gpos.height = 10;
    });
    add(abs, TestGobj::mm(0, 5, 5));

    // Puts the geometry of the four layouts, their objects and their cells into one flat list. The
    // order is the same on each call, so two lists can be compared value by value.
    auto snapshot = [&] {
        std::vector<double> v;
        for (Glayout *l : {outer, row, grid, abs}) {
            const QRect g = l->geometry();
            for (double d : {l->extentWidth, l->extentHeight, double(g.x()), double(g.y()),
                             double(g.width()), double(g.height()), l->gridCellWidth,
                             double(l->gridRows)})
                v.push_back(d);
            // Held while the objects and cells are read, and released at the end of each turn
            // before the next layout is locked.
            QMutexLocker lock(&l->mutex);
            for (const Gobj *o : qAsConst(l->objects))
                for (double d : {o->x, o->y, o->width, o->height})
                    v.push_back(d);
            for (const GlayoutCell *c : qAsConst(l->cells))
                for (double d : {c->x, c->y, c->width, c->height})
                    v.push_back(d);
        }
        return v;
    };
    layout(outer);
    const std::vector<double> first = snapshot();
    outer->laySize(nullptr, win.get());
    // The doubles are compared exactly, so even a tiny amount added by each pass would show. The
    // third run is checked against the first as well, which also catches a slow drift.
    EXPECT_EQ(snapshot(), first);
    outer->laySize(nullptr, win.get());
    EXPECT_EQ(snapshot(), first);
}

} // namespace
