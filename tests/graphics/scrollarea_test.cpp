// scrollarea_test.cpp: the scroll area of a top layout: wheel hand-on to an outer area,
// zoom wheel, switched-off bars, bar thickness and the hide timer that tells the owner.
#include "program/progfixture.h"

#include "eventcounter.h"
#include "graphics/kkscrollarea.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStyleOptionSlider>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Drives KKScrollArea and KKScrollBar with made-up wheel, touch and timer input and checks bar
// values, policies and sizes. ScrollAreaTest supplies the R4prog the areas are built with and puts
// back the global baseData values that tests and zooming change; NestedAreas adds an inner area
// inside the content of an outer one. Two parameter tables cover the switch-off flags and the bar
// thickness. The number below is the event type by which an area tells its owner that the bars
// went away; Owner counts it. Where an effect may arrive through posted events, a test runs the
// event loop before it looks.
constexpr int scrollBarsHidden = 1083;

// A widget that remembers the custom events posted to it.
class Owner : public QWidget {
public:
    bool event(QEvent *e) override
    {
        // Counts and still passes the event on, so the widget behaves like a plain QWidget. The
        // number lies above QEvent::User (1000) and so cannot clash with Qt's own event types.
        if (e->type() == scrollBarsHidden)
            ++hidden;
        return QWidget::event(e);
    }
    // A count and not a flag, so that a test can tell one notice from a repeated one.
    int hidden = 0;
};

// The widget has no parent; callers hand it to setWidget, which takes ownership. Its size against
// the area's decides whether there is anything to scroll.
QWidget *content(int w, int h)
{
    auto *c = new QWidget;
    c->resize(w, h);
    return c;
}

// One notch of the wheel over the viewport of area; down when angle < 0.
void wheel(KKScrollArea &area, int angle, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *vp = area.viewport();
    const QPointF at(10, 10);
    // The pixel delta stays empty and the angle delta carries the step: 120 eighths of a degree
    // are the 15 degrees of one notch.
    QWheelEvent ev(at, vp->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, angle), Qt::NoButton,
                   mods, Qt::NoScrollPhase, false);
    // sendEvent runs the handler before it returns, so the event may live on the stack. Whatever
    // the handler posts onwards still needs processEvents in the caller.
    QApplication::sendEvent(vp, &ev);
}

class ScrollAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        // Copied before the program is built and before a derived SetUp or a test writes to the
        // globals, so that TearDown restores the state from before the test.
        saved = baseData.layoutSettings;
        savedZoom = baseData.skalf;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    // gtest runs this after a failed ASSERT too, so a test that stops early does not pass its
    // settings on to the next one.
    void TearDown() override
    {
        baseData.layoutSettings = saved;
        baseData.skalf = savedZoom;   // Ctrl+wheel zooms the program
    }

    layoutSettingsTyp saved;
    double savedZoom = 1.0;
    // Must outlive the areas that hold its pointer. Areas local to a test die before the fixture,
    // and those of NestedAreas die with top, a derived member destroyed before this one.
    std::unique_ptr<R4prog> prog;
};

} // namespace

// An outer area holding, inside its content, an inner area; both scroll vertically.
class NestedAreas : public ScrollAreaTest {
protected:
    void SetUp() override
    {
        // First, because the areas below need prog.
        ScrollAreaTest::SetUp();
        outer = new KKScrollArea(prog.get(), nullptr, &top);
        outer->setGeometry(0, 0, 300, 300);
        QWidget *outerContent = content(280, 1000);
        outer->setWidget(outerContent);
        // Parented to the outer content, not to the outer area, so that it scrolls along with that
        // content.
        inner = new KKScrollArea(prog.get(), nullptr, outerContent);
        inner->setGeometry(0, 0, 250, 200);
        inner->setWidget(content(230, 800));
        top.resize(300, 300);
        top.show();
        // Lets showing and resizing take effect, so that the bars have their ranges before they
        // are checked.
        QApplication::processEvents();
        // Without a range the wheel tests would prove nothing; a failed ASSERT in SetUp makes
        // gtest skip the test body.
        ASSERT_GT(inner->verticalScrollBar()->maximum(), 0);
        ASSERT_GT(outer->verticalScrollBar()->maximum(), 0);
    }

    QWidget top;
    // Neither pointer owns: deleting top deletes outer, its content and the inner area in it.
    KKScrollArea *outer = nullptr;
    KKScrollArea *inner = nullptr;
};

TEST_F(NestedAreas, WheelDownAtTheInnerBottomScrollsTheOuterArea)
{
    QScrollBar *in = inner->verticalScrollBar();
    in->setValue(in->maximum());
    wheel(*inner, -120);
    QApplication::processEvents();
    EXPECT_EQ(in->value(), in->maximum());
    // One notch moves a bar by 1 in these areas, which have no owner.
    EXPECT_EQ(outer->verticalScrollBar()->value(), 1);
}

TEST_F(NestedAreas, WheelDownInTheMiddleScrollsOnlyTheInnerArea)
{
    QScrollBar *in = inner->verticalScrollBar();
    // Away from both ends, so the inner bar can take the whole step, 10 to 11, and nothing is left
    // to hand on.
    in->setValue(10);
    wheel(*inner, -120);
    QApplication::processEvents();
    EXPECT_EQ(in->value(), 11);
    EXPECT_EQ(outer->verticalScrollBar()->value(), 0);
}

TEST_F(NestedAreas, WheelUpAtTheInnerTopScrollsTheOuterAreaUp)
{
    outer->verticalScrollBar()->setValue(50);
    // One step from the top: the same notch takes the inner bar from 1 to 0 and the outer one from
    // 50 to 49, so an end just reached already hands on.
    inner->verticalScrollBar()->setValue(1);
    wheel(*inner, 120);
    QApplication::processEvents();
    EXPECT_EQ(inner->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer->verticalScrollBar()->value(), 49);
}

TEST_F(NestedAreas, ControlWheelNeverScrollsAndReachesTheProgram)
{
    EventCounter wheels(QEvent::Wheel);
    prog->installEventFilter(&wheels);
    QScrollBar *in = inner->verticalScrollBar();
    in->setValue(in->maximum());
    // With the inner bar at its end, a plain notch down would move the outer bar and a plain notch
    // up the inner one, so the two directions cover both ways of scrolling by mistake.
    for (int angle : {-120, 120}) {
        wheel(*inner, angle, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(wheels.count, 2);
    EXPECT_EQ(in->value(), in->maximum());
    EXPECT_EQ(outer->verticalScrollBar()->value(), 0);
}

struct BarCase {
    const char *name;
    int srcflag;
    quint8 keepBars;
    Qt::ScrollBarPolicy vertical;
    Qt::ScrollBarPolicy horizontal;
};

// Bit 4 switches the horizontal bar off and bit 8 the vertical one; 12 is both. A keepBars of 1
// overrides the flags.
const BarCase barCases[] = {
    {"bothAsNeeded", 0, 0, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
    {"noHorizontal", 4, 0, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff},
    {"noVertical", 8, 0, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded},
    {"bothOff", 12, 0, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
    {"keptDespiteFlags", 12, 1, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
};

class ShowBars : public ScrollAreaTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ShowBars, SrcflagSwitchesBarsOffUnlessKept)
{
    const BarCase &c = GetParam();
    QWidget top;
    auto *area = new KKScrollArea(prog.get(), nullptr, &top);
    area->setGeometry(0, 0, 200, 150);
    area->setWidget(content(600, 600));
    top.resize(200, 150);
    top.show();
    area->setSrcflag(c.srcflag);
    area->keepBars = c.keepBars;
    area->showScrollbars();
    EXPECT_EQ(area->verticalScrollBarPolicy(), c.vertical);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), c.horizontal);
    // Holds for bothOff as well: being active does not depend on the policies.
    EXPECT_TRUE(area->scrollBarActive());
    // the content is larger both ways: every bar that is not off is there
    EXPECT_EQ(area->vBarShown != 0, c.vertical == Qt::ScrollBarAsNeeded);
    EXPECT_EQ(area->hBarShown != 0, c.horizontal == Qt::ScrollBarAsNeeded);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(ScrollArea, ShowBars, ::testing::ValuesIn(barCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScrollAreaTest, ShortenedHideTimerHidesTheBarsAndTellsTheOwner)
{
    // Declared before the area and so destroyed after it; the area never points to a dead owner.
    Owner owner;
    KKScrollArea area(prog.get(), &owner, nullptr);
    area.setWidget(content(600, 600));
    area.resize(200, 150);
    area.show();
    QSignalSpy changed(&area, &KKScrollArea::timerChanged);
    area.setHideTimer(20);
    // The same value again must not emit timerChanged, hence the count of 1.
    area.setHideTimer(20);
    ASSERT_EQ(changed.count(), 1);
    area.showScrollbars();
    ASSERT_TRUE(area.scrollBarActive());
    ASSERT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Returns as soon as the notice is in; 2000 ms is the upper limit, not the usual wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.hidden == 1; }, 2000));
    EXPECT_FALSE(area.scrollBarActive());
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ScrollAreaTest, BarsThatTakeRoomStayWithoutTimer)
{
    baseData.layoutSettings.scrollBarRoom = 1;
    Owner owner;
    KKScrollArea area(prog.get(), &owner, nullptr);
    area.setWidget(content(600, 600));
    area.resize(200, 150);
    area.show();
    area.setHideTimer(20);
    area.showScrollbars();
    // That nothing happens cannot be waited for by a condition, so the test lets more than seven
    // times the 20 ms pass.
    QTest::qWait(150);
    EXPECT_EQ(owner.hidden, 0);
    EXPECT_TRUE(area.scrollBarActive());
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(ScrollAreaTest, Flag1ReachesBothBarsOnceWhenChanged)
{
    KKScrollArea area(prog.get(), nullptr, nullptr);
    auto *v = qobject_cast<KKScrollBar *>(area.verticalScrollBar());
    auto *h = qobject_cast<KKScrollBar *>(area.horizontalScrollBar());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    // A spy records from its construction on, so both must exist before the first setFlag1.
    QSignalSpy areaSpy(&area, &KKScrollArea::flag1Changed);
    QSignalSpy barSpy(v, &KKScrollBar::flag1Changed);
    area.setFlag1(3);
    area.setFlag1(3);
    EXPECT_EQ(areaSpy.count(), 1);
    EXPECT_EQ(barSpy.count(), 1);
    EXPECT_EQ(v->flag1(), 3);
    EXPECT_EQ(h->flag1(), 3);
}

struct ThicknessCase {
    const char *name;
    bool withProgram;
    quint8 room;
    double px;
    int expected;       // bar thickness in pixels once shown
};

// Without room the 12 pixels of the setting count for nothing; without a program the bar gets 5,
// whatever the setting says.
const ThicknessCase thicknessCases[] = {
    {"noRoomNoThickness", true, 0, 12, 0},
    {"roomTakesTheSetting", true, 1, 12, 12},
    {"withoutProgramFive", false, 1, 12, 5},
};

class BarThickness : public ScrollAreaTest, public ::testing::WithParamInterface<ThicknessCase> {};

TEST_P(BarThickness, ShownBarsTakeTheirThickness)
{
    const ThicknessCase &c = GetParam();
    baseData.layoutSettings.scrollBarRoom = c.room;
    baseData.layoutSettings.scrollBarPx = c.px;
    KKScrollArea area(c.withProgram ? prog.get() : nullptr, nullptr, nullptr);
    area.setWidget(content(600, 600));
    area.resize(200, 150);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBar()->width(), c.expected);
    EXPECT_EQ(area.horizontalScrollBar()->height(), c.expected);
    // The bar's thickness is all the viewport loses, for example 200 - 12 = 188, so no frame takes
    // any width.
    EXPECT_EQ(area.viewport()->width(), 200 - c.expected);
}

INSTANTIATE_TEST_SUITE_P(ScrollArea, BarThickness, ::testing::ValuesIn(thicknessCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ScrollAreaTest, TouchesOnTheBarAreSwallowed)
{
    QTouchDevice *dev = QTest::createTouchDevice();
    QWidget top;
    KKScrollArea *area = new KKScrollArea(prog.get(), nullptr, &top);
    area->setWidget(content(600, 600));
    area->setGeometry(0, 0, 200, 150);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top.resize(200, 150);
    top.show();
    QScrollBar *bar = area->verticalScrollBar();
    EventCounter seen(QEvent::TouchBegin);
    top.installEventFilter(&seen);
    const int before = bar->value();
    // Each sequence is a temporary that sends its touch when the statement ends, so press and
    // release arrive as two events.
    QTest::touchEvent(bar, dev).press(0, QPoint(2, bar->height() - 5), static_cast<QWidget *>(bar));
    QTest::touchEvent(bar, dev).release(0, QPoint(2, bar->height() - 5), static_cast<QWidget *>(bar));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), before);
    EXPECT_EQ(seen.count, 0);   // not handed on to the widgets around the bar
}

namespace {
// The bar with its style option at hand, to ask the style where its parts lie.
class OpenBar : public KKScrollBar {
public:
    using KKScrollBar::KKScrollBar;
    // initStyleOption is protected, hence the subclass. It reads the bar's present range, page
    // step and size, so set these before asking.
    QRect part(QStyle::SubControl sc)
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this);
    }
};
} // namespace

TEST_F(ScrollAreaTest, ApplicationStyleSheetLeavesOnlyTheHandle)
{
    QFile sheet(QStringLiteral(":/qss/default.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The sheet applies to the whole application and would restyle later tests; the guard removes
    // it however the test is left.
    auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    baseData.layoutSettings.scrollBarRoom = 1;
    baseData.layoutSettings.scrollBarPx = 10;
    OpenBar bar(prog.get(), nullptr);
    bar.setOrientation(Qt::Vertical);
    // In proportion, a page of 1 in 100000 would give a handle far below one pixel on 300, so the
    // height measured is the lower limit.
    bar.setRange(0, 100000);
    bar.setPageStep(1);
    bar.resize(10, 300);
    bar.show();
    QApplication::processEvents();
    const QRect handle = bar.part(QStyle::SC_ScrollBarSlider);
    EXPECT_GE(handle.height(), 25);   // never shorter, however long the content
    EXPECT_LT(handle.height(), 40);
    EXPECT_EQ(bar.part(QStyle::SC_ScrollBarAddLine).height(), 0);
    EXPECT_EQ(bar.part(QStyle::SC_ScrollBarSubLine).height(), 0);
    const QImage img = bar.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(handle.center())), QColor(0xb4, 0xb4, 0xb4));
}
