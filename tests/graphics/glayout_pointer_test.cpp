// Layout widget: clicks, drags, the selection rectangle, the tab strip and title
// symbols, touch and pinch, reported to the scripted server.
#include "layoutfixture.h"
#include "testgobj.h"

#include "core/basedata.h"
#include "graphics/kkscrollarea.h"
#include "program/r4win.h"
#include "program/touch.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTouchEvent>
#include <cstring>

namespace {

constexpr qint32 windowNumber = 5;

// Common ground for the pointer tests. Conv and baseData outlive a single test, so the fixture
// saves the settings the tests change and clears the drag and touch state. Tests build a layout,
// send it pointer input and compare the reports that reach the server.
class GlayoutPointer : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        savedSkalf = baseData.skalf;
        savedRoom = baseData.layoutSettings.scrollBarRoom;
        // Cleared here as well as in TearDown, so a test starts from state 0 whatever ran before
        // it.
        resetPointer();
    }
    void TearDown() override
    {
        // Needed because a test may end in the middle of a gesture:
        // HandleDragMovesByTheContentRatioAndStaysGrabbed leaves Conv::moveArt at 13.
        resetPointer();
        baseData.skalf = savedSkalf;
        baseData.layoutSettings.scrollBarRoom = savedRoom;
        LayoutNetTest::TearDown();
    }
    static void resetPointer()
    {
        Conv::moveArt = 0;
        Conv::touchArt = 0;
        Conv::touchDone = 0;
    }

    // A shown layout of window 5 with these mouse flags (record byte 36).
    Glayout *plain(quint8 type, quint32 number, quint8 mouseFlags = 0)
    {
        Glayout *lay = layout(type, number, nullptr, [&](kcglayoutTyp &r) {
            // The window number put into the record comes back as evnr in the reports.
            r.gpos.parevnr = windowNumber;
            r.mouseFlags = mouseFlags;
        });
        // Widget size and extents agree, so nothing is cut off. With 0.25 mm per pixel across and
        // 0.5 mm down, the click tests expect 200 x 150 px to be reported as 50 x 75 mm.
        lay->resize(200, 150);
        lay->extentWidth = 200;
        lay->extentHeight = 150;
        lay->show();
        return lay;
    }

    void add(Glayout *lay, Gobj *obj)
    {
        // The object list is changed under the layout's mutex; titled() keeps the same rule for
        // the top layout's list.
        QMutexLocker lock(&lay->mutex);
        lay->objects << obj;
    }

    // A move with the left button held to the layout's local point; the screen point
    // is taken where the layout was at the press, since scrolling moves the layout
    // under a pointer that stays put.
    void moveTo(Glayout *lay, QPoint local, qint64 pressAgeMs, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt describes a move with a held button as button NoButton and buttons LeftButton. The
        // event is built by hand because mouseMove() also takes the age of the press, which lets a
        // test choose 150 or 201 ms without waiting.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(pressOrigin + local), Qt::NoButton,
                         Qt::LeftButton, mods);
        lay->mouseMove(&move, pressAgeMs);
    }
    void press(Glayout *lay, QPoint local)
    {
        // Taken before the press is delivered, so a scroll caused by the gesture can't shift it.
        // moveTo() relies on it, so a test calls press() before its first moveTo().
        pressOrigin = lay->mapToGlobal(QPoint(0, 0));
        QTest::mousePress(lay, Qt::LeftButton, Qt::NoModifier, local);
    }

    // Screen position of the layout's top-left corner at the latest press.
    QPoint pressOrigin;

    double savedSkalf = 1.0;
    quint8 savedRoom = 0;
};

// --- clicks

struct ClickCase {
    const char *label;
    quint8 mouseFlags;
    QPoint at;
    // Kind given to object 33. It decides the reported evtyp (18 for a picture, 1 for the test
    // kind) and whether the click is reported at all.
    qint8 objectKind;
    int reports;          // sent to the server
    bool pressFirst;      // the first report is the press
    quint8 releaseKind;   // kind of the release report when one is sent
};

class GlayoutClick : public GlayoutPointer, public ::testing::WithParamInterface<ClickCase> {};

// Object 33 covers x 10 to 50 and y 10 to 30, object 34 starts at x 100. A click at (20, 20)
// therefore hits 33, (110, 20) hits the one that does not report, and (70, 70) hits neither.
TEST_P(GlayoutClick, ClickReportsTheObjectOnRelease)
{
    const ClickCase &c = GetParam();
    Glayout *lay = plain(Laytyp::HOR, 10, c.mouseFlags);
    add(lay, TestGobj::px(33, 10, 10, 40, 20, Qt::red, true, QString(), c.objectKind));
    add(lay, TestGobj::px(34, 100, 10, 40, 20, Qt::red, false));   // does not report clicks
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, c.at);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), c.reports);
    // Two reports mean that the press hit object 33, so press and release name the same object and
    // kind. A single one means that the press hit nothing and carries the layout's own number, 10.
    if (c.pressFirst) {
        EXPECT_EQ(sent.first().mouseAction, 1);
        EXPECT_EQ(sent.first().evsub, c.reports == 2 ? 33 : 10);
        EXPECT_EQ(sent.first().evtyp, c.reports == 2 ? c.releaseKind : quint8(EvTyp::Layout));
    }
    // Without a release report there is nothing left to compare; sent.last() would be the press,
    // or fail on an empty list.
    if (c.reports == 0 || (c.pressFirst && c.reports == 1))
        return;
    const kceeventTyp &r = sent.last();
    EXPECT_EQ(r.mouseAction, 0);
    EXPECT_EQ(r.evnr, quint32(windowNumber));
    EXPECT_EQ(r.evsub, 33);
    EXPECT_EQ(r.evtyp, c.releaseKind);
    EXPECT_EQ(r.evfkt, 11);
    EXPECT_EQ(r.objart, Laytyp::HOR);
    EXPECT_EQ(r.laynr, 10u);
    EXPECT_EQ(r.button, 1);
    EXPECT_DOUBLE_EQ(r.breite, 50.0);    // 200 px at 0.25 mm
    EXPECT_DOUBLE_EQ(r.hoehe, 75.0);     // 150 px at 0.5 mm
    // For the click at (20, 20) this gives 20 * 0.25 = 5 mm across and 20 * 0.5 = 10 mm down.
    EXPECT_DOUBLE_EQ(r.mouseX, c.at.x() * 0.25);
    EXPECT_DOUBLE_EQ(r.mouseY, c.at.y() * 0.5);
    // A click without a drag has the same start and end, so the second object and the second point
    // repeat the first.
    EXPECT_EQ(r.evsub2, 33);
    EXPECT_DOUBLE_EQ(r.x2, r.mouseX);
    EXPECT_DOUBLE_EQ(r.y2, r.mouseY);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlayoutClick,
    ::testing::Values(ClickCase{"onObject", 0, QPoint(20, 20), TestGobj::testKind, 1, false, 1},
                      ClickCase{"onPicture", 0, QPoint(20, 20), GobjKind::Bild, 1, false, 18},
                      ClickCase{"pressReportedToo", 0x04, QPoint(20, 20), TestGobj::testKind, 2, true, 1},
                      ClickCase{"onNothing", 0, QPoint(70, 70), TestGobj::testKind, 0, false, 0},
                      ClickCase{"notClickable", 0, QPoint(110, 20), TestGobj::testKind, 0, false, 0},
                      // the press on no object is the layout's; the release then reports nothing
                      ClickCase{"pressOnNothing", 0x04, QPoint(70, 70), TestGobj::testKind, 1, true, 0},
                      // an input field takes the focus instead of being reported
                      ClickCase{"onField", 0, QPoint(20, 20), GobjKind::Feld, 0, false, 0}),
    [](const ::testing::TestParamInfo<ClickCase> &i) { return std::string(i.param.label); });

// --- dragging the content

class GlayoutDrag : public GlayoutPointer {
protected:
    // A top layout of 800 x 600 px in a 200 x 150 scroll area, scrolled to (50, 60),
    // with a clickable object under (80, 70).
    Glayout *scrolled()
    {
        Glayout *lay = layout(Laytyp::HOR, 20, nullptr, [](kcglayoutTyp &r) { r.gpos.parevnr = windowNumber; });
        lay->extentWidth = 800;
        lay->extentHeight = 600;
        // Larger than the 200 x 150 area on both axes, so there is room to scroll both ways.
        lay->resize(800, 600);
        area = new KKScrollArea(prog.get(), lay, nullptr);   // the layout deletes it
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setWidget(lay);
        area->resize(200, 150);
        lay->scrollArea = area;
        lay->scrollOwner = lay;
        area->show();
        // The scroll bars get their ranges while the area handles its pending show and layout
        // events. setValue() clamps to the current range, so setting 50 and 60 before this could
        // leave smaller values.
        QApplication::processEvents();
        area->horizontalScrollBar()->setValue(50);
        area->verticalScrollBar()->setValue(60);
        // Covers x 60 to 100 and y 60 to 80. The drag tests press at (100, 100), outside it, and
        // release at (80, 70), inside it, so a report of 41 can come only from the release point.
        add(lay, TestGobj::px(41, 60, 60, 40, 20));
        return lay;
    }
    KKScrollArea *area = nullptr;
};

// At 150 ms the press is still young: the content scrolls but Conv::moveArt stays 0, and so the
// release still counts as a click. Moving from (100, 100) to (80, 70) adds 20 and 30 to the scroll
// values: 50 becomes 70 and 60 becomes 90.
TEST_F(GlayoutDrag, EarlyDragScrollsWithTheArrowAndTheClickCounts)
{
    Glayout *lay = scrolled();
    press(lay, QPoint(100, 100));
    moveTo(lay, QPoint(80, 70), 150);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 70);   // the content follows the pointer
    EXPECT_EQ(area->verticalScrollBar()->value(), 90);
    EXPECT_EQ(Conv::moveArt, 0);
    EXPECT_EQ(lay->cursor().shape(), Qt::ArrowCursor);
    // scrolled() set this policy to always on, so the changed value comes from the drag.
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    // Object 41 lies under the release point, not under the press point.
    EXPECT_EQ(sent.first().evsub, 41);
}

// At 201 ms the same movement is a real drag: Conv::moveArt becomes 2 and the release is no longer
// a click, although it happens over object 41.
TEST_F(GlayoutDrag, HeldDragTakesTheClosedHandAndReportsNothing)
{
    Glayout *lay = scrolled();
    press(lay, QPoint(100, 100));
    moveTo(lay, QPoint(80, 70), 201);
    EXPECT_EQ(Conv::moveArt, 2);
    EXPECT_EQ(lay->cursor().shape(), Qt::ClosedHandCursor);
    moveTo(lay, QPoint(75, 65), 260);   // goes on from the last position
    // The second step is measured from (80, 70), not from the press: 5 px each way take 70 to 75
    // and 90 to 95. Measuring from the press again would add the first 20 and 30 px twice.
    EXPECT_EQ(area->horizontalScrollBar()->value(), 75);
    EXPECT_EQ(area->verticalScrollBar()->value(), 95);
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
    EXPECT_TRUE(settled().isEmpty());
    EXPECT_EQ(Conv::moveArt, 0);
    EXPECT_EQ(lay->cursor().shape(), Qt::ArrowCursor);
}

// Both axes are clamped on their own. The first move would give 50 - 90 = -40 across, held at 0,
// while down it gives 60 - 40 = 20, which is in range.
TEST_F(GlayoutDrag, ScrollStopsAtTheEnds)
{
    Glayout *lay = scrolled();
    press(lay, QPoint(100, 100));
    moveTo(lay, QPoint(190, 140), 10);   // would scroll before the start
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 20);
    // From (190, 140) this is a movement of 1090 and 1040 px, more than the 800 x 600 content can
    // scroll, so both bars end at their maximum.
    moveTo(lay, QPoint(-900, -900), 20);
    EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->maximum());
    EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
}

TEST_F(GlayoutDrag, HandleDragMovesByTheContentRatioAndStaysGrabbed)
{
    // Set before scrolled() builds the area, so the area and the layout start out with this
    // setting. TearDown restores it.
    baseData.layoutSettings.scrollBarRoom = 0;   // thin indicators: the layout's own handle
    Glayout *lay = scrolled();
    // Marks the pointer as being on the vertical handle, so the following press grabs the handle
    // instead of starting a content drag.
    lay->inScrollHandleY = 1;
    press(lay, QPoint(190, 100));
    EXPECT_EQ(Conv::moveArt, 13);
    // Read from the viewport instead of assuming 150, because scroll bars that are shown take room
    // from the area.
    const int port = area->viewport()->height();
    moveTo(lay, QPoint(190, 110), 300);   // 10 px of the handle
    // A handle pixel stands for content height divided by viewport height. With a viewport of 150
    // px, 10 px of handle would be 600 / 150 * 10 = 40 px of content, taking 60 to 100. The
    // content moves with the pointer here, whereas a content drag scrolls against it.
    EXPECT_EQ(area->verticalScrollBar()->value(), int(60 + 600.0 / port * 10));
    EXPECT_EQ(area->horizontalScrollBar()->value(), 50);
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(190, 110));
    EXPECT_EQ(Conv::moveArt, 13);   // until the next press
    EXPECT_TRUE(settled().isEmpty());
}

// --- the selection rectangle of the window's cursor record

class GlayoutSelection : public GlayoutPointer {
protected:
    // Selection (10, 20)-(60, 80) with its eight handles inside it: left, right,
    // bottom, top edge; top-left, top-right, bottom-right, bottom-left corner.
    Glayout *selecting(quint8 corners = 0)
    {
        Glayout *lay = plain(Laytyp::GRI, 70);
        lay->cursorRecord = new KcwcurClass;
        lay->cursorRecord->corners = corners;
        // Mode 2 is the selection whose rectangle can be grabbed. The rubber band works in mode 1,
        // and 0 means that neither is active.
        lay->cursorMode = 2;
        // QRect includes both corners given to setCoords(), so this rectangle is 51 x 61 px.
        // GlayoutSnap checks that size.
        lay->selRect.setCoords(10, 20, 60, 80);
        // The index fixes the grab: a press in handle i must give Conv::moveArt 5 + i, so handle 0
        // (left) gives 5 and handle 7 (bottom-left) gives 12. Changing this order breaks the table
        // of GlayoutGrab.
        lay->selHandles[0] = QRectF(11, 45, 4, 4);
        lay->selHandles[1] = QRectF(55, 45, 4, 4);
        lay->selHandles[2] = QRectF(33, 75, 4, 4);
        lay->selHandles[3] = QRectF(33, 21, 4, 4);
        lay->selHandles[4] = QRectF(11, 21, 4, 4);
        lay->selHandles[5] = QRectF(55, 21, 4, 4);
        lay->selHandles[6] = QRectF(55, 75, 4, 4);
        lay->selHandles[7] = QRectF(11, 75, 4, 4);
        return lay;
    }
};

struct GrabCase {
    const char *label;
    QPoint press;
    // Expected Conv::moveArt: 4 for the whole rectangle, 5 to 12 for the eight handles.
    int grab;
    Qt::CursorShape shape;
    int l, t, r, b;   // the rectangle after a move by (+3, +2)
};

class GlayoutGrab : public GlayoutSelection, public ::testing::WithParamInterface<GrabCase> {};

// A grab takes effect without being held, here at 50 ms, unlike a content drag. Only the grabbed
// edges follow: with the left handle a move by (3, 2) turns x 10 into 13, and the 2 px down are
// ignored.
TEST_P(GlayoutGrab, EachGrabMovesItsEdges)
{
    const GrabCase &c = GetParam();
    Glayout *lay = selecting();
    press(lay, c.press);
    // Both values are in the layout's local coordinates.
    EXPECT_EQ(lay->selPressPos, c.press);
    moveTo(lay, c.press + QPoint(3, 2), 50);
    EXPECT_EQ(Conv::moveArt, c.grab);
    EXPECT_EQ(lay->cursor().shape(), c.shape);
    QRect expect;
    expect.setCoords(c.l, c.t, c.r, c.b);
    EXPECT_EQ(lay->selRect, expect);
    // The snapshot belongs to moving the whole rectangle; resizing by a handle takes none.
    EXPECT_EQ(bool(lay->selSnapshotTaken), c.grab == 4);
    // a moved rectangle is no click
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, c.press + QPoint(3, 2));
    EXPECT_TRUE(settled().isEmpty());
    // The selection outlives the drag and can be grabbed again. A plain click, in contrast, ends
    // it, as PlainClickTellsInsideOrOutside shows.
    EXPECT_EQ(lay->cursorMode, 2);
}

// Each press point lies inside the 4 x 4 px handle it is named after, while (30, 50) lies in the
// rectangle but in no handle. Moving the whole rectangle shifts all four coordinates: 10, 20, 60,
// 80 become 13, 22, 63, 82.
INSTANTIATE_TEST_SUITE_P(Grabs, GlayoutGrab,
    ::testing::Values(GrabCase{"move", QPoint(30, 50), 4, Qt::ClosedHandCursor, 13, 22, 63, 82},
                      GrabCase{"left", QPoint(12, 46), 5, Qt::SizeHorCursor, 13, 20, 60, 80},
                      GrabCase{"right", QPoint(56, 46), 6, Qt::SizeHorCursor, 10, 20, 63, 80},
                      GrabCase{"bottom", QPoint(34, 76), 7, Qt::SizeVerCursor, 10, 20, 60, 82},
                      GrabCase{"top", QPoint(34, 22), 8, Qt::SizeVerCursor, 10, 22, 60, 80},
                      GrabCase{"topLeft", QPoint(12, 22), 9, Qt::SizeFDiagCursor, 13, 22, 60, 80},
                      GrabCase{"topRight", QPoint(56, 22), 10, Qt::SizeBDiagCursor, 10, 22, 63, 80},
                      GrabCase{"bottomRight", QPoint(56, 76), 11, Qt::SizeFDiagCursor, 10, 20, 63, 82},
                      GrabCase{"bottomLeft", QPoint(12, 76), 12, Qt::SizeBDiagCursor, 13, 20, 60, 82}),
    [](const ::testing::TestParamInfo<GrabCase> &i) { return std::string(i.param.label); });

// What decides is whether the previous pointer position lies in the rectangle, not where the new
// one lands.
TEST_F(GlayoutSelection, DraggedFromOutsideTheRectangleStays)
{
    Glayout *lay = selecting();
    QRect before = lay->selRect;
    press(lay, QPoint(100, 100));
    moveTo(lay, QPoint(90, 95), 50);
    EXPECT_EQ(lay->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(lay->selRect, before);
    EXPECT_EQ(Conv::moveArt, 0);
    // a move that jumps out of the rectangle is refused as well
    press(lay, QPoint(30, 50));
    // A valid move first: the rectangle becomes (13, 22)-(63, 82) and the last pointer is (33,
    // 52), the starting point for the jump below.
    moveTo(lay, QPoint(33, 52), 50);
    before = lay->selRect;
    QMouseEvent far(QEvent::MouseMove, QPointF(200, 200), QPointF(lay->mapToGlobal(QPoint(200, 200))),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    lay->mouseMove(&far, 60);   // the previous point is still inside: moves
    // The offset is (200 - 33, 200 - 52) = (167, 148), which puts the rectangle at (180,
    // 170)-(230, 230), again around the pointer.
    EXPECT_EQ(lay->selRect, before.translated(167, 148));
    before = lay->selRect;
    QMouseEvent back(QEvent::MouseMove, QPointF(500, 500), QPointF(lay->mapToGlobal(QPoint(500, 500))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Shifted to x -120 to -70, the rectangle no longer contains the last pointer (200, 200), so
    // the next move must be refused.
    lay->selRect.translate(-300, 0);   // the rectangle no longer holds the last pointer
    before = lay->selRect;
    lay->mouseMove(&back, 70);
    EXPECT_EQ(lay->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(lay->selRect, before);
}

struct SelClickCase {
    const char *label;
    QPoint at;
    quint8 kind;
};

class GlayoutSelClick : public GlayoutSelection, public ::testing::WithParamInterface<SelClickCase> {};

// The evtyp tells where the click fell, and the coordinates describe the selection: (10, 20)-(60,
// 80) px is reported as 2.5, 10 and 15, 40 mm for all three click points.
TEST_P(GlayoutSelClick, PlainClickTellsInsideOrOutside)
{
    const SelClickCase &c = GetParam();
    Glayout *lay = selecting();
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, c.at);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    const kceeventTyp &r = sent.first();
    EXPECT_EQ(r.evtyp, c.kind);
    EXPECT_EQ(r.evfkt, 11);
    EXPECT_DOUBLE_EQ(r.mouseX, 10 * 0.25);   // the rectangle's corners, not the click
    EXPECT_DOUBLE_EQ(r.mouseY, 20 * 0.5);
    EXPECT_DOUBLE_EQ(r.x2, 60 * 0.25);
    EXPECT_DOUBLE_EQ(r.y2, 80 * 0.5);
    EXPECT_EQ(lay->cursorMode, 0);   // the reported click ends the selection mode
}

// The point (60, 80) is the bottom-right corner itself. It counts as inside because QRect contains
// its right and bottom edge.
INSTANTIATE_TEST_SUITE_P(Clicks, GlayoutSelClick,
    ::testing::Values(SelClickCase{"inside", QPoint(30, 50), EvTyp::InsideSelection},
                      SelClickCase{"onTheEdge", QPoint(60, 80), EvTyp::InsideSelection},
                      SelClickCase{"outside", QPoint(100, 100), EvTyp::OutsideSelection}),
    [](const ::testing::TestParamInfo<SelClickCase> &i) { return std::string(i.param.label); });

struct SnapCase {
    const char *label;
    // Cell size in pixels, the same unit as selRect.
    double cellW, cellH;
    quint8 handles;
    int l, t;   // top-left after the click
};

class GlayoutSnap : public GlayoutSelection, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(GlayoutSnap, CornerReportSnapsToPositiveCellsOnly)
{
    const SnapCase &c = GetParam();
    Glayout *lay = selecting(0x01);
    lay->cursorRecord->handles = c.handles;
    lay->gridCellWidth = c.cellW;
    lay->gridCellHeight = c.cellH;
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    EXPECT_EQ(lay->selRect.topLeft(), QPoint(c.l, c.t));
    // Snapping moves the rectangle as a whole and leaves its size alone.
    EXPECT_EQ(lay->selRect.size(), QSize(51, 61));
    // The click is reported once whether or not the rectangle snapped.
    ASSERT_EQ(settled().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Grid, GlayoutSnap,
    ::testing::Values(SnapCase{"snaps", 8, 16, 0, 8, 16},
                      SnapCase{"halfRoundsUp", 20, 40, 0, 20, 40},      // 10/20 and 20/40 are halves
                      SnapCase{"noSnapWithSideHandles", 8, 16, 0x02, 10, 20},
                      SnapCase{"zeroCellWidth", 0, 16, 0, 10, 20},
                      SnapCase{"negativeCellHeight", 8, -4, 0, 10, 20}),
    [](const ::testing::TestParamInfo<SnapCase> &i) { return std::string(i.param.label); });

// --- rubber band

TEST_F(GlayoutPointer, RubberBandReportsItsCorners)
{
    // Bit 0x02 allows the band. With 0x20 added it is reported even though the layout holds no
    // object; the next test leaves that bit out.
    Glayout *lay = plain(Laytyp::ABS, 60, 0x22);
    press(lay, QPoint(10, 20));
    moveTo(lay, QPoint(50, 60), 30);
    // The band starts at once, here 30 ms after the press, with no need to hold the button first.
    EXPECT_EQ(Conv::moveArt, 3);
    EXPECT_EQ(lay->cursorMode, 1);
    EXPECT_EQ(lay->cursor().shape(), Qt::PointingHandCursor);
    QRect expect;
    // The band is as wide as the distance, 50 - 10 = 40 px, and QRect counts its last pixel as
    // part of it: 10 + 40 - 1 = 49, and down 20 + 40 - 1 = 59. The report below carries these
    // corners, not the release point.
    expect.setCoords(10, 20, 49, 59);
    EXPECT_EQ(lay->selRect, expect);
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    const kceeventTyp &r = sent.first();
    EXPECT_EQ(r.evtyp, EvTyp::Layout);
    EXPECT_EQ(r.ecke, 0);   // released right of and below the middle
    EXPECT_DOUBLE_EQ(r.mouseX, 10 * 0.25);
    EXPECT_DOUBLE_EQ(r.mouseY, 20 * 0.5);
    EXPECT_DOUBLE_EQ(r.x2, 49 * 0.25);
    EXPECT_DOUBLE_EQ(r.y2, 59 * 0.5);
    // The release ends the band, so the next press starts with mode 0 and the arrow.
    EXPECT_EQ(lay->cursorMode, 0);
    EXPECT_EQ(lay->cursor().shape(), Qt::ArrowCursor);
}

// The same band is drawn twice, first over an empty layout and then with an object under its
// starting corner. Without bit 0x20 only the second one is reported, and it names the object
// instead of the layout.
TEST_F(GlayoutPointer, RubberBandWithoutObjectsReportsOnlyAHit)
{
    Glayout *lay = plain(Laytyp::ABS, 61, 0x02);
    press(lay, QPoint(10, 20));
    moveTo(lay, QPoint(50, 60), 30);
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    EXPECT_TRUE(settled().isEmpty());
    // Covers x 0 to 15 and y 0 to 25, so it holds the band's corner (10, 20).
    add(lay, TestGobj::px(7, 0, 0, 15, 25));   // under the top-left corner
    press(lay, QPoint(10, 20));
    moveTo(lay, QPoint(50, 60), 30);
    // The band drawn by the move runs from y 20 to 59 with its middle near 39, so releasing at y
    // 22 falls in the upper half. The release at (50, 60) in the test before gave 0.
    QTest::mouseRelease(lay, Qt::LeftButton, Qt::NoModifier, QPoint(12, 22));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evsub, 7);
    EXPECT_EQ(sent.first().ecke, 2);   // above the middle
}

// --- tab strip

struct TabClickCase {
    const char *label;
    // Width of all titles together. At 150 they fit into the 200 px layout; at 300 they don't, and
    // the scroll symbols at both ends take clicks.
    double stripWidth;
    int x;
    double tabScroll;
    bool reported;
    int shownPage;        // index, -1: unchanged
    double tabScrollAfter;
};

class GlayoutTabClick : public GlayoutPointer, public ::testing::WithParamInterface<TabClickCase> {};

// A title is found by adding tabScroll to the click's x. With no scroll, x 70 falls in the second
// title; with a scroll of 40, x 90 becomes 130 and falls in the third.
TEST_P(GlayoutTabClick, TabTitlesShowTheirPage)
{
    const TabClickCase &c = GetParam();
    Glayout *tbh = plain(Laytyp::TBH, 80);
    tbh->titleHeight = 20;
    tbh->symbolSize = 8;
    tbh->tabStripWidth = c.stripWidth;
    tbh->tabScroll = c.tabScroll;
    QList<Glayout *> pages;
    for (int i = 0; i < 3; ++i) {
        Glayout *page = layout(Laytyp::TBN, 81 + i, tbh);
        // The titles span x 2 to 50, 52 to 100 and 102 to 150 in strip coordinates, before any
        // scrolling.
        page->tabRect = QRectF(2 + 50 * i, 0, 48, 20);
        page->activeTab = i == 0 ? 1 : 0;
        page->setVisible(i == 0);
        tbh->tabs << page;
        pages << page;
    }
    QTest::mouseClick(tbh, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 10));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), c.reported ? 1 : 0);
    // When no page change is expected, the first page must still be the active one.
    const int shown = c.shownPage < 0 ? 0 : c.shownPage;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i]->activeTab, i == shown ? 1 : 0) << i;
    EXPECT_DOUBLE_EQ(tbh->tabScroll, c.tabScrollAfter);
    if (!c.reported)
        return;
    EXPECT_EQ(sent.first().evtyp, EvTyp::Layout);
    EXPECT_EQ(sent.first().evfkt, 40);
    // A click on a title reports the page's number, 81 to 83. A click on a scroll symbol reports
    // the TBH layout itself, 80.
    EXPECT_EQ(sent.first().evsub, c.shownPage < 0 ? 80 : 81 + c.shownPage);
}

// The two clicks past the end both mean strip position 160, once directly and once as 120 + 40,
// beyond the last title's end at 150. The scroll symbols change only the offset and leave the
// active page alone.
INSTANTIATE_TEST_SUITE_P(Strip, GlayoutTabClick,
    ::testing::Values(TabClickCase{"secondTitle", 150, 70, 0, true, 1, 0},
                      TabClickCase{"thirdTitleScrolled", 150, 90, 40, true, 2, 40},
                      TabClickCase{"pastTheLastTitle", 150, 160, 0, false, -1, 0},
                      TabClickCase{"pastTheLastScrolled", 150, 120, 40, false, -1, 40},
                      TabClickCase{"leftScrollSymbol", 300, 5, 40, true, -1, 0},
                      TabClickCase{"rightScrollSymbol", 300, 196, 40, true, -1, 36},
                      // the right symbol never scrolls before the strip's start
                      TabClickCase{"rightScrollSymbolAtStart", 300, 198, 0, true, -1, 0}),
    [](const ::testing::TestParamInfo<TabClickCase> &i) { return std::string(i.param.label); });

// The offset stays between 0 and strip width minus layout width, 300 - 200 = 100. The first move
// adds 150 - 120 = 30, the second would give 150 and is held at 100, the third would go below 0
// and is held there.
TEST_F(GlayoutPointer, HeldTabStripDragScrollsTheTitles)
{
    Glayout *tbh = plain(Laytyp::TBH, 85);
    tbh->titleHeight = 20;
    tbh->tabStripWidth = 300;
    press(tbh, QPoint(150, 10));
    moveTo(tbh, QPoint(120, 10), 100);
    EXPECT_DOUBLE_EQ(tbh->tabScroll, 30);
    // At 100 ms the titles already scroll, but the gesture is not yet a held drag. From 201 ms on
    // it is, and then the release reports nothing.
    EXPECT_EQ(Conv::moveArt, 0);
    moveTo(tbh, QPoint(0, 10), 201);   // not beyond the strip's end
    EXPECT_DOUBLE_EQ(tbh->tabScroll, 100);
    EXPECT_EQ(Conv::moveArt, 1);
    EXPECT_EQ(tbh->cursor().shape(), Qt::ClosedHandCursor);
    moveTo(tbh, QPoint(300, 10), 250);
    EXPECT_DOUBLE_EQ(tbh->tabScroll, 0);
    QTest::mouseRelease(tbh, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
    EXPECT_TRUE(settled().isEmpty());
}

// --- title symbols that only report

struct TitleClickCase {
    const char *label;
    quint8 symbols;
    // 1 is the slot at the right end of the title, counted to the left from there.
    int slotFromRight;
    quint8 allCollapsed;
    int action;   // 0: nothing reported
};

class GlayoutTitleClick : public GlayoutPointer, public ::testing::WithParamInterface<TitleClickCase> {};

TEST_P(GlayoutTitleClick, TitleSymbolsReport)
{
    const TitleClickCase &c = GetParam();
    Glayout *lay = layout(Laytyp::VER, 93, nullptr, [&](kcglayoutTyp &r) {
        r.flags11 = 0x04;
        r.titleFlags = c.symbols;
        r.gpos.parevnr = windowNumber;
        std::strcpy(r.title, "Kopf");
    });
    // The title measures read below, iWidth, symbolSize and titleWidth, belong to the layout, so
    // init() runs before the click position is worked out from them.
    lay->init();
    lay->allCollapsed = c.allCollapsed;
    lay->resize(400, 200);
    lay->show();
    // A slot is one symbol with a margin of iWidth on each side. Were iWidth 4 and symbolSize 8,
    // slots would be 16 px wide and slot 2 would begin 32 px before the title's right end; the
    // added 1 px puts the click just inside.
    const double k = 2 * lay->iWidth + lay->symbolSize;
    const double x = lay->titleWidth - c.slotFromRight * k + 1;
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, QPoint(int(x), 3));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), c.action ? 1 : 0);
    if (!c.action)
        return;
    EXPECT_EQ(sent.first().evtyp, EvTyp::Layout);
    EXPECT_EQ(sent.first().evfkt, c.action);
    EXPECT_EQ(sent.first().evsub, 93);
}

// Symbols fill the slots from the right without gaps, so adding bit 0x04 pushes the collapse
// symbol from slot 1 to slot 2. That symbol reports 37 or 36 depending on allCollapsed. Slot 3 is
// empty when a single symbol is shown, and a click there reports nothing.
INSTANTIATE_TEST_SUITE_P(Symbols, GlayoutTitleClick,
    ::testing::Values(TitleClickCase{"search", 0x10, 1, 0, 41},
                      TitleClickCase{"collapseAll", 0x08, 1, 0, 37},
                      TitleClickCase{"expandAll", 0x08, 1, 1, 36},
                      TitleClickCase{"collapseAllBesideHiding", 0x0c, 2, 0, 37},
                      TitleClickCase{"noSymbolThere", 0x10, 3, 0, 0}),
    [](const ::testing::TestParamInfo<TitleClickCase> &i) { return std::string(i.param.label); });

// --- touch

QTouchEvent::TouchPoint point(int id, QPointF start, QPointF now, Qt::TouchPointState state)
{
    // Local and screen positions get the same values, so the distances between points agree in
    // both systems. The last screen position equals the current one, so it shows no movement of
    // its own.
    QTouchEvent::TouchPoint p(id);
    p.setState(state);
    p.setStartPos(start);
    p.setStartScreenPos(start);
    p.setPos(now);
    p.setScreenPos(now);
    p.setLastScreenPos(now);
    return p;
}

QTouchEvent touch(QEvent::Type type, const QList<QTouchEvent::TouchPoint> &points)
{
    // One device serves all events, as QTest::createTouchDevice() registers a new one with each
    // call.
    static QTouchDevice *device = QTest::createTouchDevice();
    // The event's states are the union of its points' states. An empty list, as used for a cancel,
    // leaves them empty.
    Qt::TouchPointStates states;
    for (const auto &p : points)
        states |= p.state();
    return QTouchEvent(type, device, Qt::NoModifier, states, points);
}

// The finger acts as the left button: begin and end on the same spot become one click on object
// 44. As mouseFlags is 0, the press half is not reported, just as with a real mouse.
TEST_F(GlayoutPointer, ATouchTapSendsOneRelease)
{
    Glayout *lay = plain(Laytyp::HOR, 11);
    add(lay, TestGobj::px(44, 10, 10, 40, 20));
    const QPointF at(20, 20);
    QTouchEvent begin = touch(QEvent::TouchBegin, {point(0, at, at, Qt::TouchPointPressed)});
    EXPECT_TRUE(lay->event(&begin));
    // Qt delivers the rest of a touch sequence only to a widget that accepted the begin.
    EXPECT_TRUE(begin.isAccepted());
    EXPECT_EQ(Conv::touchArt, 1);
    QTouchEvent end = touch(QEvent::TouchEnd, {point(0, at, at, Qt::TouchPointReleased)});
    // Passed straight to touchInput() to choose the times: 40 ms since the touch began, and -1 as
    // no zoom has taken place.
    lay->touchInput(&end, 40, -1);
    EXPECT_EQ(Conv::touchArt, 0);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evsub, 44);
    EXPECT_EQ(sent.first().mouseAction, 0);
    EXPECT_EQ(sent.first().evfkt, 11);
}

// The finger rests on an object that would report a tap, so an empty result shows that the cancel
// dropped the click.
TEST_F(GlayoutPointer, CancelledTouchSendsNothing)
{
    Glayout *lay = plain(Laytyp::HOR, 12);
    add(lay, TestGobj::px(45, 10, 10, 40, 20));
    const QPointF at(20, 20);
    QTouchEvent begin = touch(QEvent::TouchBegin, {point(0, at, at, Qt::TouchPointPressed)});
    lay->touchInput(&begin, 0, -1);
    QTouchEvent cancel = touch(QEvent::TouchCancel, {});
    EXPECT_TRUE(lay->event(&cancel));
    EXPECT_EQ(Conv::touchArt, 0);
    EXPECT_TRUE(settled().isEmpty());
}

struct MarkCase {
    const char *name;
    QEvent::Type last;
};

class GlayoutTouchMark : public GlayoutPointer, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(GlayoutTouchMark, TheTouchIndicatorFollowsTheFingerAndGoesWithIt)
{
    Glayout *lay = plain(Laytyp::HOR, 14);
    // The cast makes sure that QWidget::window() is called, whatever Glayout itself declares under
    // that name.
    QWidget *top = static_cast<QWidget *>(lay)->window();
    kcrbhwinfoTyp hw = quarterMillimetre();   // 80 pixels square
    baseData.touch = new Touch(hw, top);      // owned by the window
    auto forget = qScopeGuard([] { delete baseData.touch; });
    const QPoint origin = lay->mapToGlobal(QPoint(0, 0));
    // Screen coordinates, because the mark is placed and compared on the screen.
    const QPointF at = origin + QPointF(60, 50);
    QTouchEvent begin = touch(QEvent::TouchBegin, {point(0, at, at, Qt::TouchPointPressed)});
    lay->touchInput(&begin, 0, -1);
    ASSERT_TRUE(baseData.touch->isVisible());
    // The 80 px mark is centred on the finger: 60 - 40 = 20 and 50 - 40 = 10.
    EXPECT_EQ(baseData.touch->mapToGlobal(QPoint(0, 0)), origin + QPoint(20, 10));
    EXPECT_EQ(baseData.touch->target(), lay);
    // the finger moves: too soon after the begin the mark stays, later it follows
    const QPointF to = at + QPointF(30, 5);
    QTouchEvent early = touch(QEvent::TouchUpdate, {point(0, at, to, Qt::TouchPointMoved)});
    // 20 ms is still too soon and 21 ms is enough, so these two calls pin down the limit exactly.
    lay->touchInput(&early, 20, -1);
    EXPECT_EQ(baseData.touch->mapToGlobal(QPoint(0, 0)), origin + QPoint(20, 10));
    QTouchEvent later = touch(QEvent::TouchUpdate, {point(0, at, to, Qt::TouchPointMoved)});
    lay->touchInput(&later, 21, -1);
    // The finger is now at (90, 55) from the layout's corner, and minus half the mark that is (50,
    // 15).
    EXPECT_EQ(baseData.touch->mapToGlobal(QPoint(0, 0)), origin + QPoint(50, 15));
    QTouchEvent last = touch(GetParam().last, {point(0, at, to, Qt::TouchPointReleased)});
    lay->touchInput(&last, 40, -1);
    EXPECT_FALSE(baseData.touch->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Touch, GlayoutTouchMark,
                         ::testing::Values(MarkCase{"end", QEvent::TouchEnd}, MarkCase{"cancel", QEvent::TouchCancel}),
                         [](const auto &c) { return std::string(c.param.name); });

// Counts the zoom requests (1042) a controller receives.
class ZoomCounter : public QObject {
public:
    // Returning false lets the request go on to the controller, so counting does not change what
    // happens.
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Compared as a number because 1042 lies in Qt's range for user events and has no name in
        // QEvent::Type.
        if (int(e->type()) == 1042)
            ++count;
        return false;
    }
    int count = 0;
};

// The zoom follows the distance between the fingers relative to the start of the pinch. Repeating
// it is limited by the time since the last zoom, which the test passes in as zoomMs.
TEST_F(GlayoutPointer, APinchZoomsOnceThenAtMostEvery200Ms)
{
    Glayout *lay = plain(Laytyp::HOR, 13);
    add(lay, TestGobj::px(46, 0, 0, 200, 150));   // anything a stray click would report
    R4prog other(2, quarterMillimetre());
    ZoomCounter counter;
    other.installEventFilter(&counter);
    baseData.progList << prog.get() << &other;
    // Declared after `other`, so it runs before `other` is destroyed and the global list is left
    // without a pointer to a dead program.
    auto forget = qScopeGuard([&] {
        baseData.progList.removeAll(&other);
        baseData.progList.removeAll(prog.get());
    });
    baseData.skalf = 1.0;

    const QPointF a(100, 100), b(140, 140);   // 45 degrees apart: a pinch
    QTouchEvent begin = touch(QEvent::TouchBegin, {point(0, a, a, Qt::TouchPointPressed),
                                                   point(1, b, b, Qt::TouchPointPressed)});
    lay->touchInput(&begin, 0, -1);
    // Moves both fingers along their line so that their distance is f times the starting one. With
    // f = 1.5, a goes from (100, 100) to (90, 90) and b from (140, 140) to (150, 150). The start
    // positions stay fixed for the whole pinch.
    auto spread = [&](double f, qint64 touchMs, qint64 zoomMs) {
        const QPointF mid(120, 120);
        QTouchEvent e = touch(QEvent::TouchUpdate, {point(0, a, mid + (a - mid) * f, Qt::TouchPointMoved),
                                                    point(1, b, mid + (b - mid) * f, Qt::TouchPointMoved)});
        lay->touchInput(&e, touchMs, zoomMs);
    };
    spread(1.5, 10, -1);   // within 20 ms of the touch: dropped
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.0);
    spread(1.5, 30, -1);
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.5);
    EXPECT_EQ(Conv::touchArt, 3);
    spread(1.8, 60, 100);   // the pinch runs: not looked at before 200 ms
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.5);
    spread(1.8, 260, 200);
    // 1.8 and not 1.5 * 1.8 = 2.7, because the factor applies to the scale at the start of the
    // pinch.
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.8);
    QTouchEvent end = touch(QEvent::TouchEnd, {point(0, a, a, Qt::TouchPointReleased),
                                               point(1, b, b, Qt::TouchPointReleased)});
    lay->touchInput(&end, 300, 40);
    // Lets queued zoom requests reach the other program before they are counted.
    QCoreApplication::processEvents();
    // One for 1.5 and one for 1.8; the two moves that came too early sent none.
    EXPECT_EQ(counter.count, 2);   // each zoom told the other program
    EXPECT_TRUE(settled().isEmpty());   // no mouse during the pinch
}

} // namespace

// --- title symbols that change the layout, in a window

namespace {

// Puts a titled layout into a real window known to the program, so that clicks on its title can
// run the layout passes again. The top layout and the titled one are widgets below win->widget and
// live as long as it does.
class GlayoutTitleWindow : public GlayoutPointer {
protected:
    void SetUp() override
    {
        GlayoutPointer::SetUp();
        win = std::make_unique<R4winClass>();
        win->evnr = windowNumber;
        win->widget = new QWidget;   // the window deletes it, and the layouts with it
        win->widget->resize(400, 300);
    }
    void TearDown() override
    {
        {
            // The lock has its own block so that it is released before the window is destroyed.
            QMutexLocker lock(prog->winLock());
            // Taken off the list before win.reset(), so the program can't reach a window that is
            // going away.
            prog->winList.removeAll(win.get());
        }
        win.reset();
        GlayoutPointer::TearDown();
    }

    // A top VER layout holding a titled VER layout (number 50, title state `state`,
    // title symbols `symbols`) with one 80 x 40 px object; both passes have run.
    Glayout *titled(quint8 state, quint8 symbols)
    {
        records.push_back(makeLayoutRecord(Laytyp::VER, 0));
        top = new Glayout(records.back().get(), nullptr, prog.get(), win.get(), win->widget);
        auto rec = makeLayoutRecord(Laytyp::VER, 50, [&](kcglayoutTyp &r) {
            r.flags11 = 0x04;
            r.titleState = state;
            r.titleFlags = symbols;
            r.gpos.parevnr = windowNumber;
            std::strcpy(r.title, "Kopf");
        });
        // Ownership moves to the top layout's object list, so the record must not be kept in
        // `records` as well, or it would be deleted twice.
        KcglayoutClass *raw = rec.release();   // the top layout's objects own it
        auto *lay = new Glayout(raw, top, prog.get(), win.get(), top);
        // Links the record back to its widget, so the passes that go through the top layout's
        // objects can reach the inner layout.
        raw->element = lay;
        {
            QMutexLocker lock(&top->mutex);
            top->objects << raw;
        }
        add(lay, TestGobj::px(51, 0, 0, 80, 40));
        win->layouts << top << lay;
        win->topLayout = top;
        // The passes run while the program does not know the window yet. It is put on winList
        // last, when its layouts have their sizes.
        passes();
        win->widget->show();
        {
            QMutexLocker lock(prog->winLock());
            prog->winList << win.get();
        }
        return lay;
    }
    // Both passes, as the program runs them for a window that needs them.
    void passes()
    {
        // The base pass is skipped once it has been done, while the size pass runs on each call.
        // Both start at the top layout and reach the inner one from there.
        if (top->passState < 1)
            top->layBase(nullptr, win.get());
        top->laySize(nullptr, win.get());
    }
    // The collapse symbol sits at the left end of the title, after a margin of iWidth; 1 px more
    // and y 3 fall inside it.
    QPoint expander(Glayout *lay) const { return QPoint(int(lay->iWidth + 1), 3); }

    std::unique_ptr<R4winClass> win;
    Glayout *top = nullptr;
};

// In titleState 1 is open and 2 is collapsed. Each click must flip it, hide or show the elements
// and leave the window fully laid out again, with no pass run by the test itself.
TEST_F(GlayoutTitleWindow, ExpanderCollapsesAndExpandsWithANewPass)
{
    Glayout *lay = titled(1, 0);
    const double open = lay->extentHeight;
    // Without content below the title there would be nothing to collapse, and the height
    // comparisons would prove nothing.
    ASSERT_GT(open, lay->titleHeight);
    // the program lays the window out anew at once
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, expander(lay));
    EXPECT_EQ(lay->record->titleState, 2);
    EXPECT_EQ(lay->elementsHidden, 1);
    // 3 means that both passes have run for the top layout.
    EXPECT_EQ(top->passState, 3);
    EXPECT_EQ(lay->needsLayout, 0);
    EXPECT_LT(lay->extentHeight, open);

    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, expander(lay));
    EXPECT_EQ(lay->record->titleState, 1);
    EXPECT_EQ(lay->elementsHidden, 0);
    EXPECT_EQ(top->passState, 3);
    EXPECT_DOUBLE_EQ(lay->extentHeight, open);

    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 2);
    // 34 reports the collapse and 33 the expansion, in the order of the clicks.
    EXPECT_EQ(sent[0].evfkt, 34);
    EXPECT_EQ(sent[1].evfkt, 33);
    for (const kceeventTyp &e : sent) {
        EXPECT_EQ(e.evtyp, EvTyp::Layout);
        EXPECT_EQ(e.evsub, 50);
        EXPECT_EQ(e.evnr, quint32(windowNumber));
    }
}

// titleState holds the open or collapsed state in its low bits and the hidden-by-default mark in
// 0x20. The click changes 1 to 2 and must carry the other bit along: 0x21 becomes 0x22.
TEST_F(GlayoutTitleWindow, ExpanderKeepsTheHiddenByDefaultBit)
{
    Glayout *lay = titled(0x21, 0);
    lay->init();   // hidden by default: the passes left its look alone
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, expander(lay));
    EXPECT_EQ(lay->record->titleState, 0x22);
}

// While customizeMode is on, the same symbol changes hiddenByDefault instead of the collapsed
// state. Hiding is reported as 45 and showing again as 46.
TEST_F(GlayoutTitleWindow, ExpanderInFieldHidingModeHidesTheLayout)
{
    Glayout *lay = titled(1, 0x04);
    lay->customizeMode = 1;
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, expander(lay));
    EXPECT_EQ(lay->hiddenByDefault, 1);
    EXPECT_EQ(lay->elementsHidden, 1);
    EXPECT_EQ(lay->record->titleState, 1);   // not collapsed
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, expander(lay));
    EXPECT_EQ(lay->hiddenByDefault, 0);
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].evfkt, 45);
    EXPECT_EQ(sent[1].evfkt, 46);
}

TEST_F(GlayoutTitleWindow, FieldHidingSymbolSwitchesTheMode)
{
    Glayout *lay = titled(2, 0x04);   // collapsed
    // Worked out once and used for both clicks, so the symbol has to stay in place while the
    // layout changes its height.
    const QPoint symbol(int(lay->titleWidth - lay->titleButton4Offset + 1), 3);
    const double collapsed = lay->extentHeight;
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, symbol);
    EXPECT_EQ(lay->customizeMode, 1);
    // Its fields can't be picked while they are collapsed, so switching the mode on opens the
    // layout first.
    EXPECT_EQ(lay->record->titleState, 1);   // expanded for the mode
    EXPECT_EQ(lay->savedFocus, -1);
    EXPECT_EQ(top->passState, 3);   // laid out anew
    EXPECT_GT(lay->extentHeight, collapsed);
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, symbol);
    EXPECT_EQ(lay->customizeMode, 0);
    const QList<kceeventTyp> sent = settled();
    // Two clicks, one report: switching the mode on or off sends nothing by itself.
    ASSERT_EQ(sent.size(), 1);   // only the expansion is reported
    EXPECT_EQ(sent[0].evfkt, 33);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Layout);
}

TEST_F(GlayoutTitleWindow, InitAllRebuildsFontsInPlaceAndMarksEveryLayout)
{
    Glayout *lay = titled(1, 0);
    KcsmodfonClass fon;
    // All entries get the same height, so the result does not depend on which of them the font
    // with index -1 uses.
    for (int i = 0; i < modFontCount; ++i)
        fon.hoehe[i] = 4.0;   // 8 px down at 0.5 mm
    KcsmodfonClass *savedFon = baseData.modfon;
    baseData.modfon = &fon;
    // `fon` lives on the stack, so the global pointer must be put back before the test returns,
    // even after a failed ASSERT.
    auto restore = qScopeGuard([&] { baseData.modfon = savedFon; });
    baseData.skalf = 1.0;
    QFont *font = prog->getFont(-1);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pixelSize(), 8);
    ASSERT_EQ(top->passState, 3);
    const int basePasses = lay->passState;
    // Set to 0 so that a positive width at the end can come only from a fresh init.
    lay->titleWidth = 0;   // the look is taken anew

    baseData.skalf = 1.5;
    prog->initAll(0);
    // Code that keeps the pointer from getFont() stays valid over a zoom, since the font object is
    // changed and not replaced. Its size follows the scale: 8 * 1.5 = 12 px.
    EXPECT_EQ(prog->getFont(-1), font);   // the same font, rebuilt
    EXPECT_EQ(font->pixelSize(), 12);
    // both passes ran again for every layout, with the look taken anew
    for (Glayout *l : {top, lay}) {
        EXPECT_EQ(l->needsLayout, 0);
        EXPECT_EQ(l->needsInit, 0);
        // The top layout stood at 3 before, so this also requires both layouts to end in the same
        // state.
        EXPECT_EQ(l->passState, basePasses);
    }
    EXPECT_GT(lay->titleWidth, 0);
}

// The click falls on object 47, which would be reported in a layout without a cursor record. With
// one, the layout reports itself, 14. As the mode is 0 and not 2, the kind is the layout's and not
// inside or outside a selection.
TEST_F(GlayoutPointer, ClickWithACursorRecordWithoutCornersIsTheLayouts)
{
    Glayout *lay = plain(Laytyp::HOR, 14);
    add(lay, TestGobj::px(47, 10, 10, 40, 20));
    lay->cursorRecord = new KcwcurClass;   // cursor mode 0: no selection asked for
    QTest::mouseClick(lay, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().evtyp, EvTyp::Layout);
    EXPECT_EQ(sent.first().evsub, 14);
    EXPECT_EQ(sent.first().evfkt, 11);
}

} // namespace
