// interactivepopup_test.cpp: the zoom popup: its slider and timers, values in and out
// (conversion, rounding, the late single report, the first 99, out of range), hover,
// placement and painting.
#include "program/interactivepopup.h"
#include "overlayfixture.h"

#include "net/events/events.h"

#include <QSlider>
#include <memory>

namespace {

using namespace overlaytest;

const QColor windowColour(60, 60, 60);
// Each entry gets a colour of its own, so that a painted pixel or the style sheet shows which
// entry of the colour model was used.
const QColor handle(11, 22, 33);        // -109
const QColor handleHover(44, 55, 66);   // -110
const QColor handleBorder(77, 88, 99);  // -20
const QColor popupBack(240, 240, 255);  // -4, drawn at alpha 0.8
const QColor rahmFirst(220, 40, 40);    // -35
const QColor rahmSecond(40, 40, 220);   // -34
const QColor valueColour(0, 90, 200);   // -93

// What the popup reports: the numbers and values of events 1339, in order.
class Receiver : public QObject {
public:
    bool event(QEvent *ev) override
    {
        // Anything but the popup's report goes on to QObject, which handles its ordinary events.
        if (int(ev->type()) != InteractivePopup::reportType)
            return QObject::event(ev);
        auto *o = static_cast<EventObject *>(ev);
        // The value travels as a double on the heap. Taking it out of the event passes the
        // ownership to the receiver, and the unique_ptr frees it once it has been copied to the
        // list.
        std::unique_ptr<double> v(static_cast<double *>(o->takeFirst()));
        numbers.append(o->number);
        // A report without a value is entered as -1, which keeps both lists the same length and
        // makes it visible in a comparison.
        values.append(v ? *v : -1);
        return true;
    }
    QList<int> numbers;
    QList<double> values;
};

class PopupTest : public OverlayTest {
protected:
    // The colours are pinned before any popup is made, because the slider's style sheet already
    // contains their names when the constructor returns.
    void SetUp() override
    {
        OverlayTest::SetUp();
        pin(-109, handle);
        pin(-110, handleHover);
        pin(-20, handleBorder);
        pin(-4, popupBack);
        pin(-35, rahmFirst);
        pin(-34, rahmSecond);
        pin(-93, valueColour);
        makeProg();
        top->resize(400, 300);
        showTop(windowColour);
    }

    // The popup becomes a child of top, which deletes it, so the tests need not do so. It has no
    // receiver and no conversion yet.
    InteractivePopup *make() { return new InteractivePopup(prog.get(), top.get(), INTERACTIVE_NONE); }

    // The popup as the controller sets it up for the zoom.
    InteractivePopup *zoomPopup()
    {
        InteractivePopup *p = make();
        p->setReceiver(&receiver);
        p->setInteractiveType(INTERACTIVE_ZOOM);
        p->setConversionType(CONVERT_PERCENT);
        return p;
    }

    // Waits for the next report; false when none came.
    bool nextReport(int count) { return QTest::qWaitFor([&] { return receiver.values.size() >= count; }, 20000); }

    // Each test gets a new fixture and so starts with empty lists. The count given to nextReport()
    // is therefore the total since the start of the test, not the number of further reports.
    Receiver receiver;
};

TEST_F(PopupTest, IsBuiltHiddenWithItsSliderAndTimers)
{
    // Cleared first, so that the 1 checked below can come only from the constructor.
    QT_TMP_BUGFIX = 0;
    InteractivePopup *p = make();
    EXPECT_EQ(QT_TMP_BUGFIX, 1);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->parentWidget(), top.get());
    EXPECT_FALSE(p->isWindow());
    EXPECT_EQ(p->text(), QStringLiteral("PlaceHolder"));
    // This is the popup's own starting value. The slider cannot hold it yet, as a new QSlider ends
    // at 99.
    EXPECT_EQ(p->value(), 100);
    ASSERT_NE(p->slider(), nullptr);
    EXPECT_EQ(p->slider()->orientation(), Qt::Horizontal);
    EXPECT_EQ(p->slider()->tickInterval(), 2);
    EXPECT_EQ(p->slider()->styleSheet(),
              QStringLiteral("QSlider::handle{background:") + handle.name() + QStringLiteral(";border: 1px solid ")
                  + handleBorder.name() + QStringLiteral(";}QSlider::handle:hover{background:") + handleHover.name()
                  + QStringLiteral(";border: 1px solid ") + handleBorder.name() + QStringLiteral(";}"));
    EXPECT_EQ(p->hideTimer().interval(), 2500);
    EXPECT_TRUE(p->hideTimer().isSingleShot());
    EXPECT_EQ(p->refreshTimer().interval(), 100);
    EXPECT_TRUE(p->refreshTimer().isSingleShot());
    // The widths are given in millimetres and become pixels at 0.25 mm each.
    EXPECT_EQ(p->frameWidth(), rahmMm / 0.25);
    EXPECT_EQ(p->cornerRadius(), radiusMm / 0.25);
    EXPECT_TRUE(p->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(p->autoFillBackground());
}

TEST_F(PopupTest, AZoomGoesToTheSliderAndComesBackOnce)
{
    InteractivePopup *p = zoomPopup();
    // The range is set before the value, otherwise the slider would stop 125 at its initial
    // maximum of 99.
    p->setMinValue(33);
    p->setMaxValue(400);
    p->setValue(1.25);
    EXPECT_EQ(p->slider()->value(), 125);
    EXPECT_EQ(p->value(), 125);
    EXPECT_EQ(p->text(), QStringLiteral("125%"));
    EXPECT_TRUE(p->refreshTimer().isActive());
    // setValue() only starts the refresh timer of 100 ms; the report is sent when it runs out,
    // with 125 converted back to 1.25.
    EXPECT_TRUE(receiver.values.isEmpty());   // not before the refresh
    ASSERT_TRUE(nextReport(1));
    EXPECT_EQ(receiver.numbers, QList<int>{1});
    EXPECT_EQ(receiver.values, QList<double>{1.25});
}

struct RoundCase {
    const char *name;
    CONVERT_TYPE conversion;
    double value;
    int slider;
};

class PopupRoundTest : public PopupTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(PopupRoundTest, ValuesAreRoundedHalvesUp)
{
    InteractivePopup *p = make();
    p->setConversionType(GetParam().conversion);
    // The wide range keeps the largest case, 400, from being clamped, so that only conversion and
    // rounding decide the result.
    p->setMinValue(0);
    p->setMaxValue(1000);
    p->setValue(GetParam().value);
    EXPECT_EQ(p->value(), GetParam().slider);
    EXPECT_EQ(p->slider()->value(), GetParam().slider);
}

// 0.125 becomes 12.5 and is rounded up to 13, 0.374 becomes 37.4 and falls to 37. Without a
// conversion the value is rounded as it is.
const RoundCase roundCases[] = {
    {"percentHalfUp", CONVERT_PERCENT, 0.125, 13},
    {"percentBelowHalf", CONVERT_PERCENT, 0.374, 37},
    {"percentOfOne", CONVERT_PERCENT, 1.0, 100},
    {"percentOfFour", CONVERT_PERCENT, 4.0, 400},
    {"plainHalfUp", CONVERT_NONE, 42.5, 43},
    {"plainBelowHalf", CONVERT_NONE, 42.49, 42},
};
INSTANTIATE_TEST_SUITE_P(Popup, PopupRoundTest, ::testing::ValuesIn(roundCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PopupTest, AQuickRunOfChangesIsReportedOnceWithTheLast)
{
    InteractivePopup *p = zoomPopup();
    p->setMinValue(33);
    p->setMaxValue(400);
    // Switches off the special treatment of the first 99, which has a test of its own.
    QT_TMP_BUGFIX = 0;
    // Thirteen changes follow each other without returning to the event loop, so the refresh timer
    // cannot run out in between and only 180 is left to report.
    for (int v = 120; v <= 180; v += 5)
        p->slider()->setValue(v);
    EXPECT_EQ(p->text(), QStringLiteral("180%"));
    ASSERT_TRUE(nextReport(1));
    // Four times the refresh interval.
    QTest::qWait(400);   // room for a second report, which must not come
    EXPECT_EQ(receiver.values, QList<double>{1.8});
}

TEST_F(PopupTest, TheFirstNinetyNineAfterCreationIsSwallowedOnce)
{
    InteractivePopup *p = zoomPopup();
    // the controller's order: the value before the range, so the slider stops at 99
    p->setValue(1.25);
    // The slider still has its initial maximum, so 125 is clamped to 99 although the popup was
    // given 1.25.
    EXPECT_EQ(p->slider()->value(), 99);
    p->setMinValue(33);
    p->setMaxValue(400);
    ASSERT_TRUE(nextReport(1));
    // Swallowing the 99 clears the mark and puts the wanted 125 back on the slider, which by now
    // has the range for it. That change then leads to the first report.
    EXPECT_EQ(QT_TMP_BUGFIX, 0);
    EXPECT_EQ(p->slider()->value(), 125);
    EXPECT_EQ(receiver.values.first(), 1.25);   // 0.99 never went out
    // once only: a real 99 later is reported
    p->slider()->setValue(99);
    ASSERT_TRUE(nextReport(2));
    EXPECT_EQ(receiver.values, (QList<double>{1.25, 0.99}));
}

TEST_F(PopupTest, AValueOutsideTheRangeReportsTheCurrentZoom)
{
    // The current zoom differs from the 2.0 set below, so the second report shows which of the two
    // was taken.
    baseData.skalf = 1.5;
    InteractivePopup *p = zoomPopup();
    p->setMinValue(33);
    p->setMaxValue(400);
    p->setValue(2.0);
    ASSERT_TRUE(nextReport(1));
    // Widening the slider directly leaves the popup's own maximum at 400. That is how 500 can
    // reach it at all, since setMaxValue() would move both limits.
    p->slider()->setMaximum(1000);
    p->slider()->setValue(500);
    EXPECT_EQ(p->text(), QStringLiteral("200%"));   // the text stays
    ASSERT_TRUE(nextReport(2));
    EXPECT_EQ(receiver.values, (QList<double>{2.0, 1.5}));
}

TEST_F(PopupTest, WithoutAReceiverNothingIsReported)
{
    InteractivePopup *p = make();
    p->setConversionType(CONVERT_PERCENT);
    p->setMaxValue(400);
    p->setValue(1.5);
    // Lets the refresh run out once without a receiver, so that the later report cannot stem from
    // a timer still pending.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->refreshTimer().isActive(); }, 20000));
    p->setReceiver(&receiver);
    // Called directly in place of the timer. The value has survived the refresh that found no
    // receiver.
    p->onRefreshTimeOut();   // the same value with a receiver goes out
    EXPECT_TRUE(nextReport(1));
    EXPECT_EQ(receiver.values, QList<double>{1.5});
}

struct CentreCase {
    const char *name;
    QSize parent;
    QRect popup;
};

class PopupCentreTest : public PopupTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(PopupCentreTest, ShownInTheMiddleOfItsWindow)
{
    top->resize(GetParam().parent);
    InteractivePopup *p = make();
    // The position is worked out from the parent's size when the popup is shown, so the parent is
    // resized before.
    p->show();
    EXPECT_EQ(p->geometry(), GetParam().popup);
    EXPECT_EQ(p->slider()->geometry(), QRect(20, 50, 120, 20));
    EXPECT_TRUE(p->hideTimer().isActive());
}

// (400 - 160) / 2 = 120 and (300 - 80) / 2 = 110. For 401 x 301 the halves are dropped. A parent
// smaller than the popup gives negative positions, which are kept and not moved to 0.
const CentreCase centreCases[] = {
    {"even", QSize(400, 300), QRect(120, 110, 160, 80)},
    {"oddTruncates", QSize(401, 301), QRect(120, 110, 160, 80)},
    {"small", QSize(100, 60), QRect(-30, -10, 160, 80)},
};
INSTANTIATE_TEST_SUITE_P(Popup, PopupCentreTest, ::testing::ValuesIn(centreCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PopupTest, StaysWhileHoveredAndClosesAfterThePointerLeft)
{
    InteractivePopup *p = make();
    p->show();
    ASSERT_TRUE(p->hideTimer().isActive());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(p, &enter);
    // The stopped timer is the real proof; the wait of 50 ms below is far shorter than the 2500 ms
    // after which the popup would close.
    EXPECT_FALSE(p->hideTimer().isActive());   // nothing left to close it
    QTest::qWait(50);
    EXPECT_TRUE(p->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(p, &leave);
    EXPECT_TRUE(p->hideTimer().isActive());
    EXPECT_EQ(p->hideTimer().interval(), 2500);
    // Waits for the real timer, so this test takes about two and a half seconds; the 20 seconds
    // are only the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->isVisible(); }, 20000));
}

TEST_F(PopupTest, AResetKeepsAShownPopupOpen)
{
    InteractivePopup *p = make();
    p->show();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(p, &enter);
    ASSERT_FALSE(p->hideTimer().isActive());
    // The pointer still counts as inside, since no Leave was sent, yet the reset starts the time
    // anew.
    p->resetHideTimeOut();
    EXPECT_TRUE(p->hideTimer().isActive());
}

TEST_F(PopupTest, PaintsATranslucentRoundedBoxWithTheValue)
{
    InteractivePopup *p = zoomPopup();
    p->setMinValue(33);
    p->setMaxValue(400);
    p->setValue(1.25);
    p->show();
    QImage img(p->size(), QImage::Format_ARGB32);
    // Rendering onto a transparent image keeps the popup's own alpha readable. Over the window it
    // would already be blended with the colour behind it.
    img.fill(Qt::transparent);
    p->render(&img);
    QImage over(top->size(), QImage::Format_ARGB32);
    top->render(&over);
    ASSERT_TRUE(over.save(pictureDir() + QStringLiteral("/zoom_popup.png")));

    // fw - 1 is the innermost column of the frame and fw + 3 lies clear of its soft edge. Row 30
    // is above the slider, which starts at 50.
    const int fw = int(p->frameWidth());
    const int midY = 30;
    // the frame line on the left, the translucent background inside it
    EXPECT_TRUE(near(at(img, fw - 1, midY), rahmFirst, 40));
    const QColor inside = at(img, fw + 3, midY);
    EXPECT_TRUE(near(inside, popupBack));
    // 0.8 x 255 = 204.
    EXPECT_NEAR(inside.alpha(), 204, 3);
    // the rounded corner leaves the very corner empty
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    // the value text in its colour in the upper part
    EXPECT_GT(countNear(img, QRect(0, 10, p->width(), 40), valueColour, 40), 20);
    // the slider occupies its place
    EXPECT_GT(countNear(img, QRect(20, 50, 120, 20), handle, 10), 0);
}

TEST_F(PopupTest, DeletingThePopupClearsTheControllersPointer)
{
    prog->interactivePopup = make();
    // The destructor has to reset the pointer in prog, otherwise it would keep pointing to the
    // deleted popup.
    delete prog->interactivePopup;
    EXPECT_EQ(prog->interactivePopup, nullptr);
}

} // namespace
