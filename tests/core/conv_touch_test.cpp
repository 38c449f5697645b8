// conv_touch_test.cpp: touch events into mouse and tooltip events by kind, age,
// movement and finger count; pinch zoom; and a touch delivered by the offscreen
// platform to a widget.
#include "core/conv.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Widget and screen coordinates are held separately, so a test can move a finger on the screen
// while its place in the widget stays fixed.
struct Finger {
    QPointF pos;          // in the widget
    QPointF screenPos;
    QPointF startScreenPos;
    QPointF lastScreenPos;
};

// Builds a touch event without a device. The fingers get ids 0, 1, ... in list order and share one
// state derived from the event type; a type other than begin or end counts as moved.
std::unique_ptr<QTouchEvent> touch(QEvent::Type type, const std::vector<Finger> &fingers)
{
    QList<QTouchEvent::TouchPoint> points;
    Qt::TouchPointStates states;
    int id = 0;
    for (const Finger &f : fingers) {
        QTouchEvent::TouchPoint p(id++);
        p.setPos(f.pos);
        p.setScreenPos(f.screenPos);
        p.setStartScreenPos(f.startScreenPos);
        p.setLastScreenPos(f.lastScreenPos);
        const Qt::TouchPointState s = type == QEvent::TouchBegin ? Qt::TouchPointPressed
                                      : type == QEvent::TouchEnd ? Qt::TouchPointReleased
                                                                 : Qt::TouchPointMoved;
        p.setState(s);
        // The event carries the union of its points' states; with no fingers it stays empty.
        states |= s;
        points.append(p);
    }
    return std::make_unique<QTouchEvent>(type, nullptr, Qt::NoModifier, states, points);
}

// One finger at (10.7, 20.9) in the widget, (110.7, 220.9) on the screen, moved
// by (dx, dy) on the screen since it went down.
Finger finger(double dx, double dy)
{
    // The fractions tell cutting from rounding: 10.7 is cut to 10 but would round to 11.
    const QPointF screen(110.7, 220.9);
    // The movement goes into the start position alone: dx = 4 puts the start at 106.7, while the
    // current position stays the same in each case.
    return {QPointF(10.7, 20.9), screen, screen - QPointF(dx, dy), screen};
}

// The touch statics belong to the widgets; every test starts from a clean state.
class ConvTouch : public ::testing::Test {
protected:
    // moveTol has to be set here because constructing a Conv anywhere in the same process
    // overwrites it. The touch timer is not reset, so a test that depends on it must prepare it.
    void SetUp() override
    {
        Conv::touchArt = 0;
        Conv::moveTol = 3;
        Conv::touchStartSkalf = 1.0;
        Conv::touchPoints.clear();
    }
    // Puts the same values back, so tests outside this fixture do not inherit a kind or tolerance
    // from here.
    void TearDown() override { SetUp(); }
};

// The order matters: the values index the array want in the test below.
enum class Out { None, Press, Release, Move };

// dx and dy are screen pixels since the finger went down, and ageMs is passed in place of the
// running timer, which keeps the time limits exact. button is not looked at when mouse is None.
struct TouchCase {
    const char *name;
    QEvent::Type type;
    int fingers;
    double dx, dy;
    qint64 ageMs;
    int touchArt;
    Out mouse;
    Qt::MouseButton button;
    bool help;
};

// For kind 0 the button turns from left to right at 250 ms, so a release at 749 ms is already a
// right one. From 750 ms an unmoved finger gives a right release, plus a tooltip if it is alone.
// Movement is cut to whole pixels before the comparison with the tolerance of 3: 3.9 counts as 3
// and is ignored, 4 moves. Kind 4 keeps the left button and ignores the tolerance; kinds 3 and 4
// have no long press.
const TouchCase touchCases[] = {
    {"beginIsLeftPress", QEvent::TouchBegin, 1, 0, 0, 0, 0, Out::Press, Qt::LeftButton, false},
    {"beginAfter250IsRightPress", QEvent::TouchBegin, 1, 0, 0, 250, 0, Out::Press, Qt::RightButton, false},
    {"beginAt249StillLeft", QEvent::TouchBegin, 1, 0, 0, 249, 0, Out::Press, Qt::LeftButton, false},
    {"endIsRelease", QEvent::TouchEnd, 1, 0, 0, 100, 0, Out::Release, Qt::LeftButton, false},
    {"endAt749IsNoLongPress", QEvent::TouchEnd, 1, 0, 0, 749, 0, Out::Release, Qt::RightButton, false},
    {"updateWithinToleranceIsNothing", QEvent::TouchUpdate, 1, 2, -3, 100, 0, Out::None, Qt::NoButton, false},
    {"updateFractionTruncatedIntoTolerance", QEvent::TouchUpdate, 1, 3.9, 0, 100, 0, Out::None, Qt::NoButton, false},
    {"updateBeyondToleranceMoves", QEvent::TouchUpdate, 1, 4, 0, 100, 0, Out::Move, Qt::LeftButton, false},
    {"updateOneAxisBeyondMoves", QEvent::TouchUpdate, 1, 1, -4, 100, 0, Out::Move, Qt::LeftButton, false},
    {"updateWithoutMoveIsNothing", QEvent::TouchUpdate, 1, 0, 0, 100, 4, Out::None, Qt::NoButton, false},
    {"kind4IgnoresTolerance", QEvent::TouchUpdate, 1, 1, 0, 100, 4, Out::Move, Qt::LeftButton, false},
    {"kind4KeepsTheLeftButton", QEvent::TouchBegin, 1, 0, 0, 600, 4, Out::Press, Qt::LeftButton, false},
    {"longPressIsRightReleaseAndTooltip", QEvent::TouchUpdate, 1, 0, 0, 750, 0, Out::Release, Qt::RightButton, true},
    {"longPressTwoFingersNoTooltip", QEvent::TouchUpdate, 2, 0, 0, 900, 0, Out::Release, Qt::RightButton, false},
    {"longPressKind3IsNothing", QEvent::TouchUpdate, 1, 0, 0, 900, 3, Out::None, Qt::NoButton, false},
    {"longPressKind4IsNothing", QEvent::TouchEnd, 1, 0, 0, 900, 4, Out::None, Qt::NoButton, false},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from ConvTouch.
class TouchToMouse : public ConvTouch, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchToMouse, MouseAndTooltipEvents)
{
    const TouchCase &c = GetParam();
    Conv::touchArt = c.touchArt;
    std::vector<Finger> fingers(size_t(c.fingers), finger(c.dx, c.dy));
    const auto ev = touch(c.type, fingers);
    // Neither pointer may survive the call: the unique_ptrs below would try to delete address 1.
    QMouseEvent *m = reinterpret_cast<QMouseEvent *>(1);   // must be reset to null
    QHelpEvent *h = reinterpret_cast<QHelpEvent *>(1);
    Conv::touch2Mouse(ev.get(), &m, &h, c.ageMs);
    // The events are allocated by the call and belong to the caller.
    std::unique_ptr<QMouseEvent> mouse(m);
    std::unique_ptr<QHelpEvent> help(h);

    // Same order as Out; the first entry is a filler for None.
    const QEvent::Type want[] = {QEvent::None, QEvent::MouseButtonPress,
                                 QEvent::MouseButtonRelease, QEvent::MouseMove};
    if (c.mouse == Out::None) {
        EXPECT_EQ(mouse, nullptr);
    } else {
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->type(), want[int(c.mouse)]);
        EXPECT_EQ(mouse->button(), c.button);
        // buttons() repeats the button even for moves and releases, unlike Qt's own mouse events,
        // where a released button is no longer in the set.
        EXPECT_EQ(mouse->buttons(), Qt::MouseButtons(c.button));
        EXPECT_EQ(mouse->localPos(), QPointF(10, 20));   // truncated to whole pixels
        EXPECT_EQ(mouse->screenPos(), QPointF(110, 220));
        EXPECT_EQ(mouse->modifiers(),
                  c.fingers > 1 ? Qt::KeyboardModifiers(Qt::ControlModifier) : Qt::NoModifier);
    }
    if (c.help) {
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->type(), QEvent::ToolTip);
        EXPECT_EQ(help->pos(), QPoint(10, 20));
        EXPECT_EQ(help->globalPos(), QPoint(110, 220));
    } else {
        EXPECT_EQ(help, nullptr);
    }
    // The points are kept in the static list even when no mouse event comes out.
    EXPECT_EQ(Conv::touchPoints.size(), c.fingers);
}

INSTANTIATE_TEST_SUITE_P(Conv, TouchToMouse, ::testing::ValuesIn(touchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The table has two fingers only for a long press; this covers Control on an ordinary press.
TEST_F(ConvTouch, TwoFingersPressWithControl)
{
    const auto ev = touch(QEvent::TouchBegin, {finger(0, 0), finger(0, 0)});
    QMouseEvent *m = nullptr;
    QHelpEvent *h = nullptr;
    Conv::touch2Mouse(ev.get(), &m, &h, 0);
    std::unique_ptr<QMouseEvent> mouse(m);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->modifiers(), Qt::KeyboardModifiers(Qt::ControlModifier));
}

TEST_F(ConvTouch, NoPointsMeansPositionZero)
{
    const auto ev = touch(QEvent::TouchBegin, {});
    QMouseEvent *m = nullptr;
    QHelpEvent *h = nullptr;
    Conv::touch2Mouse(ev.get(), &m, &h, 0);
    std::unique_ptr<QMouseEvent> mouse(m);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->localPos(), QPointF(0, 0));
    // m still points to the event that mouse owns. Overwriting it here loses nothing, and the null
    // expected below must have been written by this call.
    const auto upd = touch(QEvent::TouchUpdate, {});
    Conv::touch2Mouse(upd.get(), &m, &h, 0);
    EXPECT_EQ(m, nullptr);   // nothing moved
}

TEST_F(ConvTouch, UnstartedTimerCountsAsAFreshTouch)
{
    // An earlier test may have started the timer. Without an explicit age the call reads it, and
    // elapsed() of an invalid QElapsedTimer is undefined, so this state has to count as age 0 and
    // give the left button.
    Conv::touchTimer.invalidate();
    const auto ev = touch(QEvent::TouchBegin, {finger(0, 0)});
    QMouseEvent *m = nullptr;
    QHelpEvent *h = nullptr;
    Conv::touch2Mouse(ev.get(), &m, &h);
    std::unique_ptr<QMouseEvent> mouse(m);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->button(), Qt::LeftButton);
    EXPECT_EQ(h, nullptr);
}

// scaleBefore is the value passed in and scaleAfter what the same variable holds afterwards;
// startSkalf is the factor the pinch starts from.
struct ZoomCase {
    const char *name;
    QPointF start1;         // second finger's start; the first starts at (0, 0)
    QPointF last0, last1;
    int touchArt;
    double scaleBefore;
    double startSkalf;
    bool changed;
    double scaleAfter;
};

// The new scale is the last finger distance over the start distance, times the start factor, held
// between 0.5 and 2: in fromStartFactor 1.5 x 1.2 = 1.8. Kind 1 multiplies by the current scale
// instead: 1.5 x 0.8 = 1.2, and the 1.9 plays no part. The flat, steep and horizontal rows double
// the distance, so an unchanged 1.0 shows that the direction was refused. With equal starts the
// ratio would divide by zero.
const ZoomCase zoomCases[] = {
    {"spreadByHalf", {100, 100}, {0, 0}, {150, 150}, 0, 1.0, 1.0, true, 1.5},
    {"pinchIn", {100, 100}, {0, 0}, {70, 70}, 0, 1.0, 1.0, true, 0.7},
    {"clampedAtTwo", {100, 100}, {0, 0}, {500, 500}, 0, 1.0, 1.0, true, 2.0},
    {"clampedAtHalf", {100, 100}, {0, 0}, {10, 10}, 0, 1.0, 1.0, true, 0.5},
    {"sameScaleIsNoChange", {100, 100}, {0, 0}, {100, 100}, 0, 1.0, 1.0, false, 1.0},
    {"fromStartFactor", {100, 100}, {0, 0}, {150, 150}, 0, 1.0, 1.2, true, 1.8},
    {"kind1TakesCurrentScale", {100, 100}, {0, 0}, {150, 150}, 1, 0.8, 1.9, true, 1.2},
    {"tooFlatIsNoPinch", {100, 30}, {0, 0}, {200, 60}, 0, 1.0, 1.0, false, 1.0},
    {"tooSteepIsNoPinch", {30, 100}, {0, 0}, {60, 200}, 0, 1.0, 1.0, false, 1.0},
    {"horizontalIsNoPinch", {100, 0}, {0, 0}, {200, 0}, 0, 1.0, 1.0, false, 1.0},
    {"sameStartIsNoPinch", {0, 0}, {0, 0}, {50, 50}, 0, 1.0, 1.0, false, 1.0},
};

class TouchZoom : public ConvTouch, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(TouchZoom, PinchScale)
{
    const ZoomCase &c = GetParam();
    Conv::touchArt = c.touchArt;
    Conv::touchStartSkalf = c.startSkalf;
    // Widget and current screen position stay at zero; the scale comes from the start and last
    // screen positions.
    const Finger f0{QPointF(), QPointF(), QPointF(0, 0), c.last0};
    const Finger f1{QPointF(), QPointF(), c.start1, c.last1};
    const auto ev = touch(QEvent::TouchUpdate, {f0, f1});
    double scale = c.scaleBefore;
    EXPECT_EQ(Conv::touchCheckZoom(ev.get(), scale), c.changed);
    EXPECT_NEAR(scale, c.scaleAfter, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Conv, TouchZoom, ::testing::ValuesIn(zoomCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConvTouch, ZoomNeedsTwoFingersAndEdgesAreNeverReported)
{
    const auto ev = touch(QEvent::TouchUpdate, {finger(5, 5)});
    double scale = 1.0;
    EXPECT_FALSE(Conv::touchCheckZoom(ev.get(), scale));
    EXPECT_FALSE(Conv::touchCheckZoom(nullptr, scale));
    EXPECT_DOUBLE_EQ(scale, 1.0);
    EXPECT_FALSE(Conv::touchCheckRand(ev.get(), QSize(100, 100)));
}

// A widget that turns the touches the platform delivers into mouse events, as the
// layouts and lists do.
class TouchWidget : public QWidget {
public:
    // Without this attribute Qt does not deliver touch events to the widget.
    TouchWidget() { setAttribute(Qt::WA_AcceptTouchEvents); }
    // A copy of the values needed, since the mouse event is deleted at the end of event().
    struct Seen {
        QEvent::Type type;
        QPointF localPos;
        Qt::MouseButton button;
    };
    std::vector<Seen> seen;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate
            || e->type() == QEvent::TouchEnd) {
            // Restarted when the finger goes down, so the ages of later updates and the release
            // count from there.
            if (e->type() == QEvent::TouchBegin)
                Conv::touchTimer.start();
            QMouseEvent *m = nullptr;
            QHelpEvent *h = nullptr;
            Conv::touch2Mouse(static_cast<QTouchEvent *>(e), &m, &h);
            std::unique_ptr<QMouseEvent> mouse(m);
            std::unique_ptr<QHelpEvent> help(h);
            // An update within the tolerance gives no mouse event and leaves no entry.
            if (mouse)
                seen.push_back({mouse->type(), mouse->localPos(), mouse->button()});
            // Qt sends the updates and the end of a touch only to a widget that accepted its
            // begin.
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

TEST_F(ConvTouch, TouchFromTheOffscreenPlatform)
{
    // Static, so repeating the test in one process does not register another device.
    static QTouchDevice *device = QTest::createTouchDevice();   // registered for the whole run
    TouchWidget w;
    w.resize(200, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Each sequence object sends its event when it is destroyed at the end of the statement, so
    // these four lines deliver four events. The second moves 1 px against a tolerance of 3 and is
    // swallowed, which leaves three entries.
    QTest::touchEvent(&w, device).press(0, QPoint(40, 50), &w);
    QTest::touchEvent(&w, device).move(0, QPoint(41, 50), &w);   // within the tolerance
    QTest::touchEvent(&w, device).move(0, QPoint(60, 50), &w);
    QTest::touchEvent(&w, device).release(0, QPoint(60, 50), &w);

    // Must stop the test on a mismatch, because the entries are indexed below.
    ASSERT_EQ(w.seen.size(), 3u);
    EXPECT_EQ(w.seen[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(w.seen[0].localPos, QPointF(40, 50));
    EXPECT_EQ(w.seen[0].button, Qt::LeftButton);
    EXPECT_EQ(w.seen[1].type, QEvent::MouseMove);
    EXPECT_EQ(w.seen[1].localPos, QPointF(60, 50));
    // The button is left out here: from 250 ms on it would be the right one, so it depends on how
    // fast the run is.
    EXPECT_EQ(w.seen[2].type, QEvent::MouseButtonRelease);
}

} // namespace
