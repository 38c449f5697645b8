// scrollarrows_test.cpp: a top layout in its scroll area: the four arrows over it, the
// hidden bars telling the layout, and who deletes whom.
#include "paintfixture.h"

#include "eventcounter.h"
#include "graphics/kkscrollarea.h"
#include "testgobj.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <cstring>

using namespace painttest;


// An 800 x 600 top layout in a 400 x 300 scroll area with arrows of 20 pixels.
class ScrolledLayout : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        records.push_back(makeLayoutRecord(Laytyp::VER, 77, [](kcglayoutTyp &r) { r.flags11 = 0x01; }));
        top = std::make_unique<QWidget>();
        top->resize(400, 300);
        lay = new Glayout(records.back().get(), nullptr, prog.get(), nullptr, nullptr);
        lay->needsInit = 0;
        lay->needsLayout = 0;
        lay->backgroundBrush = QBrush(background());
        // Against the 400 x 300 area this leaves 400 pixels to scroll across and 300 down, the
        // ranges CmdScroll relies on.
        lay->extentWidth = 800;
        lay->extentHeight = 600;
        lay->titleRowHeight = 20;
        lay->cellGap = 2;
        lay->lineHeight = 12;
        lay->resize(800, 600);
        // content of that size, so that a size pass run by a command keeps the extent
        lay->objects.append(TestGobj::px(0, 0, 0, 800, 600, Qt::transparent, false));
        // The layout is the area's owner here as well as its content, so it is the one told when
        // the bars hide.
        area = new KKScrollArea(prog.get(), lay, top.get());
        area->setGeometry(0, 0, 400, 300);
        area->setWidget(lay);   // the area owns the layout now
        // Set before the arrows are made, since they become children of the area.
        lay->scrollArea = area;
        lay->createScrollArrows();
        lay->setScrollArrowsGeo(400, 300);
        area->showScrollbars();
        top->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Deletes the area and with it the layout while the program and the record they point to
        // still exist; the base fixture's TearDown comes after that.
        top.reset();
        PaintTest::TearDown();
    }

    // Kinds run from 1 to 4 and the array from 0 to 3; kind 2, the right arrow, is
    // scrollArrows[1].
    ScrollWidget *arrow(int kind) const { return lay->scrollArrows[kind - 1]; }

    // Whether a click at the arrow's centre reaches the arrow (or passes to what lies below).
    bool catchesClicks(ScrollWidget *a) const
    {
        // childAt passes over hidden widgets and those transparent for mouse events. It takes the
        // area's coordinates, which the arrow's geometry has because the area is its parent.
        return area->childAt(a->geometry().center()) == a;
    }

    // Mark pixels (outline 187, fill 186) the arrow shows now.
    static int markPixels(ScrollWidget *a)
    {
        // grab paints the arrow at once, so the count shows the present state even when no repaint
        // was asked for.
        const QImage img = a->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return countNear(img, img.rect(), markFill()) + countNear(img, img.rect(), markLine());
    }

    std::unique_ptr<QWidget> top;
    // Neither pointer owns: top deletes the area, and the area the layout.
    Glayout *lay = nullptr;
    KKScrollArea *area = nullptr;
};

TEST_F(ScrolledLayout, ArrowsAreMadeOnceOverTheArea)
{
    ScrollWidget *first[4];
    for (int k = 1; k <= 4; ++k) {
        first[k - 1] = arrow(k);
        ASSERT_NE(first[k - 1], nullptr);
        EXPECT_EQ(first[k - 1]->getKind(), k);
        EXPECT_EQ(first[k - 1]->parentWidget(), area);
    }
    // A second call must keep the arrows there are; the pointers are compared to rule out
    // replacements.
    lay->createScrollArrows();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(arrow(k), first[k - 1]);
}

TEST_F(ScrolledLayout, RightArrowAtTheFarRightLetsClicksThroughUntilTheLeftArrowIsUsed)
{
    QScrollBar *h = area->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(h->maximum());
    QApplication::processEvents();
    EXPECT_EQ(markPixels(arrow(2)), 0);
    EXPECT_FALSE(catchesClicks(arrow(2)));
    EXPECT_GT(markPixels(arrow(1)), 0);
    EXPECT_TRUE(catchesClicks(arrow(1)));

    QTest::mouseClick(arrow(1), Qt::LeftButton);
    // Runs the pending repaints. The click check on the right arrow then comes before markPixels
    // on purpose: its grab would repaint the arrow and hide a repaint that the left arrow failed
    // to ask for.
    QApplication::processEvents();
    EXPECT_EQ(h->value(), 0);
    EXPECT_TRUE(catchesClicks(arrow(2)));   // repainted by the left arrow's click
    EXPECT_GT(markPixels(arrow(2)), 0);
    EXPECT_EQ(markPixels(arrow(1)), 0);
}

struct JumpCase {
    const char *name;
    int kind;
    bool vertical;
    bool toEnd;
};

const JumpCase jumpCases[] = {
    {"left", 1, false, false},
    {"right", 2, false, true},
    {"up", 3, true, false},
    {"down", 4, true, true},
};

class ArrowJump : public ScrolledLayout, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(ArrowJump, ClickJumpsToItsEnd)
{
    const JumpCase &c = GetParam();
    QScrollBar *bar = c.vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    // From the middle, 200 across or 150 down, either end is a real move, and each arrow has
    // something to scroll to.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    QTest::mouseClick(arrow(c.kind), Qt::LeftButton);
    // Read without running the event loop: the jump happens within the click.
    EXPECT_EQ(bar->value(), c.toEnd ? bar->maximum() : 0);
}

INSTANTIATE_TEST_SUITE_P(Scroll, ArrowJump, ::testing::ValuesIn(jumpCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScrolledLayout, RecordByteSwitchesArrowsOff)
{
    // With the vertical bar off its top and the horizontal one at 0, the right, up and down arrows
    // would show their marks without the record byte.
    area->verticalScrollBar()->setValue(50);
    lay->record->flags37 = 0x10;
    for (int k = 1; k <= 4; ++k) {
        // The byte is written without asking for a repaint; the grab in markPixels paints the
        // arrow with it, so this line has to come before the click check.
        EXPECT_EQ(markPixels(arrow(k)), 0) << k;
        EXPECT_FALSE(catchesClicks(arrow(k))) << k;
    }
}

struct GeoCase {
    const char *name;
    int kind;
    QRect at400x300;
    QRect afterHeight200;   // setNewGeo(0, 200): the width stays 400
};

// Each arrow sits at the middle of its edge. Right: x = 400 - 20 = 380 and y = (300 - 20) / 2 =
// 140, or 90 for height 200. Down: x = (400 - 20) / 2 = 190 and y = 300 - 20 = 280, or 180.
const GeoCase geoCases[] = {
    {"left", 1, QRect(0, 140, 20, 20), QRect(0, 90, 20, 20)},
    {"right", 2, QRect(380, 140, 20, 20), QRect(380, 90, 20, 20)},
    {"up", 3, QRect(190, 0, 20, 20), QRect(190, 0, 20, 20)},
    {"down", 4, QRect(190, 280, 20, 20), QRect(190, 180, 20, 20)},
};

class ArrowGeo : public ScrolledLayout, public ::testing::WithParamInterface<GeoCase> {};

TEST_P(ArrowGeo, ZeroKeepsTheLastSize)
{
    const GeoCase &c = GetParam();
    ScrollWidget *a = arrow(c.kind);
    EXPECT_EQ(a->geometry(), c.at400x300);
    // Zero stands for "as before" in each direction, so two zeros change nothing.
    a->setNewGeo(0, 0);
    EXPECT_EQ(a->geometry(), c.at400x300);
    a->setNewGeo(0, 200);
    EXPECT_EQ(a->geometry(), c.afterHeight200);
}

INSTANTIATE_TEST_SUITE_P(Scroll, ArrowGeo, ::testing::ValuesIn(geoCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScrolledLayout, ShortenedHideTimerTellsTheLayoutWhichRepaints)
{
    EventCounter told(GlayoutEv::BarsHidden);
    EventCounter paints(QEvent::Paint);
    lay->installEventFilter(&told);
    lay->installEventFilter(&paints);
    area->setHideTimer(20);
    area->showScrollbars();
    // Works off the paints that showing the bars causes, so that the count taken next is a fair
    // starting point.
    QApplication::processEvents();
    ASSERT_TRUE(area->scrollBarActive());
    const int before = paints.count;
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.count > 0; }, 2000));
    EXPECT_FALSE(area->scrollBarActive());
    // Ends with the first further paint; the long limit matters just on a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 30000));
}

struct CmdCase {
    const char *name;
    quint8 fkt;
    // Functions 1 and 2 move by this many lines, and it may be negative: 20 - 9 * 10 = -70 stops
    // at 0, and 380 + 100 * 10 stops at 400. Functions 3 and 4 take a position: column 50 needs x
    // up to 550, less the 400 visible makes 150; row 40 needs 420 - 300 = 120.
    qint64 value;
    int startH, startV;
    int h, v;           // bar values afterwards
};

// Line height 10 without objects: the value counts lines of 10 pixels.
const CmdCase cmdCases[] = {
    {"rightByLines", 1, 3, 0, 0, 30, 0},
    {"rightCappedAtTheEnd", 1, 100, 380, 0, 400, 0},
    {"downByLines", 2, 4, 0, 20, 0, 60},
    {"upNotBelowZero", 2, -9, 0, 20, 0, 0},
    {"showColumn", 3, 50, 0, 0, 150, 0},   // x 500 made visible with 50 pixels to spare
    {"showRow", 4, 40, 0, 0, 0, 120},      // y 400 with 20 to spare
};

class CmdScroll : public ScrolledLayout, public ::testing::WithParamInterface<CmdCase> {};

TEST_P(CmdScroll, ScrollFunctionsMoveTheBars)
{
    const CmdCase &c = GetParam();
    QScrollBar *h = area->horizontalScrollBar();
    QScrollBar *v = area->verticalScrollBar();
    // The caps and the positions in the table are worked out from these ranges.
    ASSERT_EQ(h->maximum(), 400);
    ASSERT_EQ(v->maximum(), 300);
    h->setValue(c.startH);
    v->setValue(c.startV);
    kcgcmdelemTyp cmd;
    // Fields the case does not set are zero and not leftovers from the stack.
    std::memset(&cmd, 0, sizeof cmd);
    cmd.fkt = c.fkt;
    cmd.value = c.value;
    lay->doCmdElem(cmd);
    EXPECT_EQ(h->value(), c.h);
    EXPECT_EQ(v->value(), c.v);
}

INSTANTIATE_TEST_SUITE_P(Scroll, CmdScroll, ::testing::ValuesIn(cmdCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScrolledLayout, IndicatorsShowWhileTheBarsAreActive)
{
    // the bars take no room: the layout draws thin indicators at the viewport's edges
    area->verticalScrollBar()->setValue(100);
    QRect r(0, 0, 800, 600);
    auto painted = [&] {
        // Each picture starts from the same white, since a new QImage has undefined pixels and
        // could not be compared.
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        lay->paint(p, nullptr, &r);
        return img;
    };
    area->showScrollbars();
    const QImage active = painted();
    // Called directly in place of waiting for the timer to run out.
    area->onScrollTimer();
    const QImage hidden = painted();
    // The bars are still inactive here, so the indicators in the next picture come from this
    // switch.
    lay->alwaysShowScroll = 1;
    const QImage always = painted();
    // the indicators run along the viewport's right and bottom edges, shifted by the
    // scroll value (100 down)
    const QRect rightEdge(380, 100, 20, 280);
    // Scrolled down by 100, the viewport shows y 100 to 400, so its lowest 20 rows start at 380.
    // The corner where both strips meet is left out of both.
    const QRect bottomEdge(0, 380, 380, 20);
    const QRect elsewhere(0, 0, 370, 370);
    EXPECT_GT(differing(active, hidden, rightEdge), 0);
    EXPECT_GT(differing(active, hidden, bottomEdge), 0);
    EXPECT_EQ(differing(active, hidden, elsewhere), 0);
    EXPECT_EQ(differing(active, always, QRect(0, 0, 800, 600)), 0);
    // With the indicators gone nothing but background is left; the transparent object adds no
    // pixels.
    EXPECT_EQ(count(hidden, QRect(0, 0, 800, 600), background()), 800 * 600);
}

TEST_F(ScrolledLayout, WheelStepsByTheLayoutsCellHeight)
{
    QScrollBar *v = area->verticalScrollBar();
    v->setValue(100);
    const QPointF at(50, 50);
    QWheelEvent ev(at, area->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &ev);
    EXPECT_EQ(v->value(), 100 + lay->getCellHeight());
    // Makes sure the step differs from the 1 pixel that an area without an owner moves.
    EXPECT_GT(lay->getCellHeight(), 1);
}

TEST(ScrollAreaLife, DeletingTheLayoutTakesAreaAndArrowsWithIt)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    // The layout holds a bare pointer to the record, so this must live until the layout is
    // deleted.
    auto rec = makeLayoutRecord(Laytyp::VER, 5);
    QWidget top;
    auto *lay = new Glayout(rec.get(), nullptr, &prog, nullptr, nullptr);
    auto *area = new KKScrollArea(&prog, lay, &top);
    area->setWidget(lay);
    lay->scrollArea = area;
    lay->titleRowHeight = 20;
    lay->createScrollArrows();
    // A QPointer turns null when its object dies, which makes the deletion visible without
    // touching freed memory.
    QPointer<KKScrollArea> areaGone(area);
    QPointer<ScrollWidget> arrowGone(lay->scrollArrows[2]);
    // The layout is a child within the area it takes down, so its destructor must not be entered a
    // second time by way of the area.
    delete lay;
    EXPECT_TRUE(areaGone.isNull());
    EXPECT_TRUE(arrowGone.isNull());
}

TEST(ScrollAreaLife, DeletingTheAreaFirstLeavesTheLayoutNothingToDeleteTwice)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    auto rec = makeLayoutRecord(Laytyp::VER, 6);
    auto *lay = new Glayout(rec.get(), nullptr, &prog, nullptr, nullptr);
    // Without a parent, nothing but the delete below frees the area.
    auto *area = new KKScrollArea(&prog, lay, nullptr);
    area->setWidget(lay);
    lay->scrollArea = area;
    lay->titleRowHeight = 20;
    lay->createScrollArrows();
    QPointer<Glayout> layGone(lay);
    delete area;   // the window's teardown: the layout goes with the area's viewport
    EXPECT_TRUE(layGone.isNull());
}
