// touch_test.cpp: the touch indicator: its size from the screen, placement on a touch
// point (also on another window), touch events passed on, painting; and the controller
// making it with the first top-level window on a touch screen.
#include "program/touch.h"
#include "overlayfixture.h"

#include "program/interactivepopup.h"
#include "support/testrecords.h"

#include <QPointer>
#include <QTouchEvent>

namespace {

using namespace overlaytest;

kcrbhwinfoTyp screen(double mmPerPx, quint8 flags = 0)
{
    kcrbhwinfoTyp hw = quarterBoth();
    hw.mmPerPxX = mmPerPx;
    hw.mmPerPxY = mmPerPx;
    hw.flags = flags;
    return hw;
}

QTouchDevice *touchScreen()
{
    static QTouchDevice *device = QTest::createTouchDevice(QTouchDevice::TouchScreen);   // for the whole run
    return device;
}

// A touch event with one point at a screen position.
std::unique_ptr<QTouchEvent> touchAt(QEvent::Type type, const QPointF &screenPos)
{
    QTouchEvent::TouchPoint tp(1);
    tp.setScreenPos(screenPos);
    tp.setPos(screenPos);
    tp.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed
                                            : type == QEvent::TouchEnd ? Qt::TouchPointReleased : Qt::TouchPointMoved);
    return std::make_unique<QTouchEvent>(type, touchScreen(), Qt::NoModifier, tp.state(),
                                         QList<QTouchEvent::TouchPoint>{tp});
}

// Records the touch events that reach it.
class TouchTarget : public QWidget {
public:
    explicit TouchTarget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_AcceptTouchEvents); }
    bool event(QEvent *ev) override
    {
        if (ev->type() == QEvent::TouchBegin || ev->type() == QEvent::TouchUpdate || ev->type() == QEvent::TouchEnd) {
            auto *te = static_cast<QTouchEvent *>(ev);
            types.append(ev->type());
            if (!te->touchPoints().isEmpty())
                points.append(te->touchPoints().first().screenPos());
            ev->accept();
            return true;
        }
        return QWidget::event(ev);
    }
    QList<QEvent::Type> types;
    QList<QPointF> points;
};

class TouchTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        top->setGeometry(200, 100, 400, 300);
        showTop(QColor(250, 250, 250));
    }
};

struct SizeCase {
    const char *name;
    double mmPerPx;
    int side;
    int pen;
};

class TouchSizeTest : public TouchTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TouchSizeTest, TwentyMillimetresWithAQuarterMillimetrePen)
{
    Touch t(screen(GetParam().mmPerPx), top.get());
    EXPECT_EQ(t.size(), QSize(GetParam().side, GetParam().side));
    EXPECT_EQ(t.sizeHint(), t.size());
    EXPECT_EQ(t.minimumSize(), t.maximumSize());
    EXPECT_EQ(t.pen().width(), GetParam().pen);
    EXPECT_EQ(t.pen().color(), QColor(255, 0, 0));
    EXPECT_FALSE(t.isVisible());
    EXPECT_FALSE(t.isWindow());
    EXPECT_TRUE(t.testAttribute(Qt::WA_AcceptTouchEvents));
}

const SizeCase sizeCases[] = {
    {"fifthMillimetre", 0.2, 100, 1},
    {"quarterMillimetre", 0.25, 80, 1},
    {"fine", 0.1, 200, 2},
    {"truncated", 0.3, 66, 0},
};
INSTANTIATE_TEST_SUITE_P(Touch, TouchSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(TouchTest, CentredOnTheTouchPoint)
{
    auto *t = new Touch(screen(0.2), top.get());
    auto *target = new TouchTarget(top.get());
    auto ev = touchAt(QEvent::TouchBegin, QPointF(300, 200));
    t->setPos(ev.get(), target);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->target(), target);
    EXPECT_EQ(t->mapToGlobal(QPoint(0, 0)), QPoint(250, 150));
    EXPECT_EQ(t->pos(), QPoint(50, 50));   // within the window at (200, 100)
    EXPECT_EQ(top->children().last(), t);  // raised over the target made after it
    auto moved = touchAt(QEvent::TouchUpdate, QPointF(420.7, 333.9));
    t->setPos(moved.get(), target);
    EXPECT_EQ(t->mapToGlobal(QPoint(0, 0)), QPoint(370, 283));
}

TEST_F(TouchTest, WithoutATouchPointOnlyTheTargetIsTaken)
{
    auto *t = new Touch(screen(0.2), top.get());
    auto *target = new TouchTarget(top.get());
    QTouchEvent none(QEvent::TouchBegin, touchScreen(), Qt::NoModifier, Qt::TouchPointPressed, {});
    t->setPos(&none, target);
    EXPECT_EQ(t->target(), target);
    EXPECT_FALSE(t->isVisible());
}

TEST_F(TouchTest, ATouchOnAnotherWindowTakesTheIndicatorThere)
{
    auto *t = new Touch(screen(0.2), top.get());
    QWidget other;
    other.setGeometry(700, 400, 300, 300);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    auto *target = new TouchTarget(&other);
    auto ev = touchAt(QEvent::TouchBegin, QPointF(800, 500));
    t->setPos(ev.get(), target);
    EXPECT_EQ(t->parentWidget(), &other);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->mapToGlobal(QPoint(0, 0)), QPoint(750, 450));
    delete t;   // before the window that now holds it
}

TEST_F(TouchTest, TouchEventsOnTheIndicatorReachTheTarget)
{
    auto *t = new Touch(screen(0.2), top.get());
    auto *target = new TouchTarget(top.get());
    auto begin = touchAt(QEvent::TouchBegin, QPointF(300, 200));
    t->setPos(begin.get(), target);
    // a begin through the application, which offers it to the parent when the
    // indicator keeps it; updates and ends go only to a widget that kept the begin,
    // so they reach the indicator only directly
    for (QEvent::Type type : {QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd}) {
        auto ev = touchAt(type, QPointF(310, 205));
        if (type == QEvent::TouchBegin)
            QCoreApplication::sendEvent(t, ev.get());
        else
            static_cast<QObject *>(t)->event(ev.get());
        EXPECT_FALSE(ev->isAccepted()) << type;   // the indicator keeps none
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->types.size() >= 3; }, 20000));
    EXPECT_EQ(target->types, (QList<QEvent::Type>{QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd}));
    EXPECT_EQ(target->points.value(2), QPointF(310, 205));
}

TEST_F(TouchTest, PaintsARedCrosshairOnNothing)
{
    Touch t(screen(0.2), top.get());
    QImage img(t.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    t.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(img.save(pictureDir() + QStringLiteral("/touch.png")));
    const QColor red(255, 0, 0);
    // both lines through the centre, across the whole square
    for (int i = 0; i < 100; ++i) {
        EXPECT_GT(countNear(img, QRect(i, 49, 1, 2), red, 60), 0) << "across at " << i;
        EXPECT_GT(countNear(img, QRect(49, i, 2, 1), red, 60), 0) << "down at " << i;
    }
    // one pixel wide, so the two lines have 199 or 200 red pixels in all
    const int all = countNear(img, img.rect(), red, 60);
    EXPECT_GE(all, 199);
    EXPECT_LE(all, 200);
    // the rest is as good as transparent
    EXPECT_LE(qAlpha(img.pixel(10, 10)), 1);
    EXPECT_LE(qAlpha(img.pixel(90, 80)), 1);
}

TEST_F(TouchTest, DeletingTheIndicatorClearsTheGlobalState)
{
    baseData.touch = new Touch(screen(0.2), top.get());
    QPointer<Touch> t = baseData.touch;
    top.reset();
    EXPECT_FALSE(t);
    EXPECT_EQ(baseData.touch, nullptr);
}

// The controller's first window as the connection leaves it: the record in the list.
void firstWindow(R4prog &p)
{
    TestRec::Win w;
    w.evnr = 10;
    w.fkt = 1;
    w.width = 100;
    w.height = 80;
    w.title = QStringLiteral("Auftrag");
    makeFirstWindow(p, w);
}

struct OverlayCase {
    const char *name;
    quint8 flags;
    bool touch;
};

class WindowOverlayTest : public TouchTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(WindowOverlayTest, TheFirstWindowBringsItsOverlays)
{
    makeProg(screen(0.25, GetParam().flags));
    firstWindow(*prog);
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    // the zoom popup waits for the first zoom: no slider is made or styled at start
    EXPECT_EQ(prog->interactivePopup, nullptr);
    EXPECT_TRUE(mw->findChildren<InteractivePopup *>().isEmpty());
    InteractivePopup *popup = InteractivePopup::of(prog.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(prog->interactivePopup, popup);
    EXPECT_EQ(popup->parentWidget(), mw);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(InteractivePopup::of(prog.get()), popup);   // made once
    EXPECT_EQ(mw->findChildren<InteractivePopup *>().size(), 1);
    EXPECT_EQ(baseData.touch != nullptr, GetParam().touch);
    if (GetParam().touch) {
        EXPECT_EQ(baseData.touch->parentWidget(), mw);
        // a second program on the same touch screen keeps the process's one indicator
        Touch *first = baseData.touch;
        R4prog second(2, screen(0.25, GetParam().flags));
        firstWindow(second);
        EXPECT_EQ(baseData.touch, first);
        ASSERT_NE(InteractivePopup::of(&second), nullptr);
        EXPECT_EQ(second.interactivePopup->parentWidget(), second.getMainWidget());
    }
}

const OverlayCase overlayCases[] = {
    {"touchScreen", hwFlagTouch, true},
    {"plainScreen", 0x03, false},
};
INSTANTIATE_TEST_SUITE_P(Touch, WindowOverlayTest, ::testing::ValuesIn(overlayCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
