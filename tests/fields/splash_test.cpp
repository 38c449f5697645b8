// splash_test.cpp: the message popup: auto-hide intervals and countdowns, ticks, new
// texts, clicks and drags, and its painting.
#include "fields/splash.h"
#include "program/overlayfixture.h"

#include "core/contrast.h"
#include "core/conv.h"
#include "net/records/kcfclasses.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

namespace {

using namespace overlaytest;

// The four colours lie far apart, so a sampled pixel can be matched to the one part of the picture
// that painted it.
const QColor windowColour(20, 90, 40);
const QColor popupBackground(250, 240, 170);   // code -39
const QColor rahmFirst(200, 30, 30);           // code -35
const QColor rahmSecond(30, 30, 200);          // code -34

// The seconds travel in one unsigned byte, so 255 is the longest time a record can ask for; the
// countdown is a flag in a separate byte.
KcfmeldeClass melde(const QString &text, quint8 seconds, bool countdown = false)
{
    KcfmeldeClass rec;
    rec.text = text;
    rec.byte11 = seconds;
    rec.byte10 = countdown ? Splash::countdownFlag : 0;
    return rec;
}

class SplashTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        // The colour codes are pinned before any popup is made, and the program and window must
        // exist before splash() passes them to the constructor.
        pin(-39, popupBackground);
        pin(-35, rahmFirst);
        pin(-34, rahmSecond);
        makeProg();
        showTop(windowColour);
    }

    Splash *splash(const KcfmeldeClass &rec)
    {
        // The constructor takes a pointer to a non-const record, so it gets a local copy, which
        // dies when this function returns.
        KcfmeldeClass copy = rec;
        return new Splash(&copy, prog.get(), top.get());   // owned by top; keeps no reference to the record
    }

    // A mouse event with the global position given; buttons held as the event says.
    static void mouse(Splash *s, QEvent::Type type, const QPoint &global, Qt::MouseButtons held)
    {
        // Qt reports no changed button for a move; the buttons still down go in "held". A release
        // therefore comes with held empty, since the left button is already up.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local position is worked out from the global one at each call, so it stays right
        // after a drag has moved the popup. sendEvent delivers at once, which allows the event to
        // live on the stack.
        QMouseEvent ev(type, QPointF(s->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &ev);
    }
};

struct IntervalCase {
    const char *name;
    quint8 seconds;
    bool countdown;
    int intervalMs;
    bool singleShot;
    QString barText;   // empty: no bar
};

class SplashIntervalTest : public SplashTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SplashIntervalTest, TimerAndBarFollowTheRecord)
{
    const IntervalCase &c = GetParam();
    Splash *s = splash(melde(QStringLiteral("Lieferung ist da"), c.seconds, c.countdown));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->parentWidget(), top.get());
    EXPECT_EQ(s->label()->text(), QStringLiteral("Lieferung ist da"));
    EXPECT_TRUE(s->timer().isActive());
    EXPECT_EQ(s->timer().interval(), c.intervalMs);
    EXPECT_EQ(s->timer().isSingleShot(), c.singleShot);
    EXPECT_EQ(s->isCountingDown(), c.countdown);
    // Both the accessor and the child tree are checked, so a bar widget left behind under the
    // popup would be found even if the accessor returned null.
    if (c.barText.isEmpty()) {
        EXPECT_EQ(s->bar(), nullptr);
        EXPECT_EQ(s->findChild<QProgressBar *>(), nullptr);
    } else {
        ASSERT_NE(s->bar(), nullptr);
        EXPECT_EQ(s->bar()->text(), c.barText);
        EXPECT_TRUE(s->bar()->isVisible());
    }
    // at the top left corner of the window, as large as its layout asks
    EXPECT_EQ(s->pos(), QPoint(0, 0));
    EXPECT_GE(s->width(), s->label()->sizeHint().width());
}

// An auto-hide popup fires once after seconds times 1000 ms, with 0 standing for 10 seconds. 200
// must give 200000 ms; read as a signed byte it would be -56. A countdown ticks every 1000 ms
// whatever its length, and its bar shows the seconds left with the total in brackets.
const IntervalCase intervalCases[] = {
    {"zeroSecondsMeansTen", 0, false, 10000, true, QString()},
    {"oneSecond", 1, false, 1000, true, QString()},
    {"sevenSeconds", 7, false, 7000, true, QString()},
    {"unsignedByte", 200, false, 200000, true, QString()},
    {"countdownOfZeroCountsTen", 0, true, 1000, false, QStringLiteral("10s(10)")},
    {"countdownOfThree", 3, true, 1000, false, QStringLiteral("3s(3)")},
};
// The name becomes part of the test's name, so it must be unique in its table and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Splash, SplashIntervalTest, ::testing::ValuesIn(intervalCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(SplashTest, CountdownShowsEachSecondAndHidesOnTheLastTick)
{
    Splash *s = splash(melde(QStringLiteral("Bitte warten"), 3, true));
    ASSERT_NE(s->bar(), nullptr);
    QStringList seen{s->bar()->text()};
    QList<bool> shown{s->isVisible()};
    for (int tick = 1; tick <= 3; ++tick) {
        // The tick is called directly instead of waiting a second. No events are processed in the
        // loop, so the real timer cannot add a tick of its own.
        s->onHideCntTimer();
        seen.append(s->bar()->text());
        shown.append(s->isVisible());
    }
    // The list holds four texts, the first one and one per tick; the text after the last tick is
    // left unchecked because the popup is hidden by then.
    EXPECT_EQ(seen.mid(0, 3), (QStringList{"3s(3)", "2s(3)", "1s(3)"}));
    EXPECT_EQ(shown, (QList<bool>{true, true, true, false}));
    EXPECT_FALSE(s->timer().isActive());
    EXPECT_EQ(s->elapsedTicks(), 3);
}

TEST_F(SplashTest, ClicksOnACountdownChangeNothing)
{
    Splash *s = splash(melde(QStringLiteral("Bitte warten"), 3, true));
    s->onHideCntTimer();
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    mouse(s, QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(s, QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->timer().isActive());
    // One tick was made before the click, so 2 of 3 seconds remain; the click must neither reset
    // the count nor advance it.
    EXPECT_EQ(s->bar()->text(), QStringLiteral("2s(3)"));
    EXPECT_EQ(s->pos(), QPoint(0, 0));
}

TEST_F(SplashTest, PressStopsTheAutoHideAndAReleaseWithoutDragHides)
{
    Splash *s = splash(melde(QStringLiteral("Gespeichert"), 5));
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    mouse(s, QEvent::MouseButtonPress, p, Qt::LeftButton);
    EXPECT_FALSE(s->timer().isActive());
    EXPECT_TRUE(s->isVisible());
    // a wobble within the tolerance is no drag
    const int tol = int(Conv::moveTol);
    // The move uses the full tolerance on both axes at once, so the limit is expected to count per
    // axis and to include the tolerance itself. Measured as the sum of both axes, this would be
    // twice the limit and pass for a drag.
    mouse(s, QEvent::MouseMove, p + QPoint(tol, -tol), Qt::LeftButton);
    EXPECT_EQ(s->pos(), QPoint(0, 0));
    mouse(s, QEvent::MouseButtonRelease, p + QPoint(tol, -tol), Qt::NoButton);
    EXPECT_FALSE(s->isVisible());
}

struct DragCase {
    const char *name;
    QPoint by;   // in steps beyond the tolerance
};

class SplashDragTest : public SplashTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SplashDragTest, ADragBeyondTheToleranceMovesAndKeepsThePopup)
{
    Splash *s = splash(melde(QStringLiteral("Gespeichert"), 5));
    // Starting away from the corner leaves room for the cases that drag to the left and up.
    s->move(150, 120);
    // Three pixels beyond the tolerance make each step a drag. For leftOnly, by (-1, 0) gives d =
    // (-step, 0), so the other axis must stay where it was.
    const int step = int(Conv::moveTol) + 3;
    const QPoint d = GetParam().by * step;
    // The press point is fixed in global coordinates before the drag; taking it again from the
    // moved popup would add the popup's own movement to the mouse's.
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    mouse(s, QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(s, QEvent::MouseMove, p + d, Qt::LeftButton);
    EXPECT_EQ(s->pos(), QPoint(150, 120) + d);
    // the next step counts from where the last one ended
    mouse(s, QEvent::MouseMove, p + 2 * d, Qt::LeftButton);
    // The second event lies 2d from the press but only d from the first move. A popup that kept
    // measuring from the press would add d and then 2d, and end at 3d.
    EXPECT_EQ(s->pos(), QPoint(150, 120) + 2 * d);
    mouse(s, QEvent::MouseButtonRelease, p + 2 * d, Qt::NoButton);
    // The same release would hide the popup had there been no drag. The timer stays stopped, so a
    // dragged popup remains until something else hides it.
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(s->timer().isActive());
}

const DragCase dragCases[] = {
    {"leftAndUp", QPoint(-1, -1)},
    {"rightAndDown", QPoint(1, 1)},
    {"leftOnly", QPoint(-1, 0)},
    {"upOnly", QPoint(0, -1)},
    {"rightOnly", QPoint(1, 0)},
    {"downOnly", QPoint(0, 1)},
};
INSTANTIATE_TEST_SUITE_P(Splash, SplashDragTest, ::testing::ValuesIn(dragCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(SplashTest, MovingWithoutAButtonIsNoDrag)
{
    Splash *s = splash(melde(QStringLiteral("Gespeichert"), 5));
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    // The distance alone must not count: with no button held, the popup stays in place and its
    // auto-hide goes on.
    mouse(s, QEvent::MouseMove, p + QPoint(40, 40), Qt::NoButton);
    EXPECT_EQ(s->pos(), QPoint(0, 0));
    EXPECT_TRUE(s->timer().isActive());
}

TEST_F(SplashTest, ANewTextRestartsTheTimerWithTheOldInterval)
{
    Splash *s = splash(melde(QStringLiteral("Erste"), 5));
    // the press stopped the timer: only the new text can start it again
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    mouse(s, QEvent::MouseButtonPress, p, Qt::LeftButton);
    ASSERT_FALSE(s->timer().isActive());
    // Hidden first, so that the visibility checked below can come from newText alone.
    s->hide();
    auto *later = new QWidget(top.get());   // made after the popup: in front of it
    later->show();
    KcfmeldeClass next = melde(QStringLiteral("Zweite"), 2);
    s->newText(&next);
    EXPECT_TRUE(s->timer().isActive());
    // The new record asks for 2 seconds, but the interval stays at the 5000 ms of the first one.
    EXPECT_EQ(s->timer().interval(), 5000);
    EXPECT_EQ(s->label()->text(), QStringLiteral("Zweite"));
    EXPECT_TRUE(s->isVisible());
    // Qt moves a raised widget to the end of its parent's child list, so being last there, behind
    // the later widget, shows that the popup was raised.
    EXPECT_EQ(top->children().last(), s);   // raised
}

TEST_F(SplashTest, ANonCountdownTextEndsACountdownWithItsOwnSeconds)
{
    Splash *s = splash(melde(QStringLiteral("Bitte warten"), 3, true));
    s->onHideCntTimer();
    KcfmeldeClass next = melde(QStringLiteral("Fertig"), 4);
    s->newText(&next);
    EXPECT_FALSE(s->isCountingDown());
    EXPECT_EQ(s->bar(), nullptr);
    // No events run between newText and this check, so the bar must be gone at once and not just
    // marked for later deletion.
    EXPECT_EQ(s->findChild<QProgressBar *>(), nullptr);
    EXPECT_TRUE(s->timer().isActive());
    EXPECT_TRUE(s->timer().isSingleShot());
    // Here the new record's 4 seconds do count, unlike a new text for an auto-hide popup, which
    // keeps the old interval: the 1000 ms tick of a countdown would be no use as a hiding time.
    EXPECT_EQ(s->timer().interval(), 4000);
    EXPECT_EQ(s->label()->text(), QStringLiteral("Fertig"));
    EXPECT_TRUE(s->isVisible());
    // now a click hides it like any auto-hide popup
    const QPoint p = s->mapToGlobal(QPoint(10, 10));
    mouse(s, QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(s, QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(SplashTest, ACountdownTextDuringACountdownKeepsTheBar)
{
    Splash *s = splash(melde(QStringLiteral("Bitte warten"), 3, true));
    s->onHideCntTimer();
    KcfmeldeClass next = melde(QStringLiteral("Noch immer"), 9, true);
    s->newText(&next);
    EXPECT_TRUE(s->isCountingDown());
    ASSERT_NE(s->bar(), nullptr);
    // The 9 seconds of the new record are ignored: the bar still shows 2 of 3, and only the label
    // changes.
    EXPECT_EQ(s->bar()->text(), QStringLiteral("2s(3)"));
    EXPECT_EQ(s->label()->text(), QStringLiteral("Noch immer"));
}

struct EmptyCase {
    const char *name;
    bool countdown;
    bool timerAfter;
};

class SplashEmptyTest : public SplashTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(SplashEmptyTest, AnEmptyTextHides)
{
    Splash *s = splash(melde(QStringLiteral("Text"), 3, GetParam().countdown));
    // The empty record carries no countdown flag in either case, so the outcome depends on the
    // mode the popup was already in.
    KcfmeldeClass empty = melde(QString(), 3);
    s->newText(&empty);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->timer().isActive(), GetParam().timerAfter);
    // The label keeps its old text; an empty text is taken as a request to hide and is not
    // displayed.
    EXPECT_EQ(s->label()->text(), QStringLiteral("Text"));
}

// A countdown's timer repeats and would go on ticking behind a hidden popup, so it is stopped. The
// auto-hide timer fires once and may run out by itself.
const EmptyCase emptyCases[] = {
    {"countdownStopsItsTicks", true, false},
    {"autoHideLetsItsTimerRun", false, true},
};
INSTANTIATE_TEST_SUITE_P(Splash, SplashEmptyTest, ::testing::ValuesIn(emptyCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(SplashTest, AnAutoHideTickHides)
{
    Splash *s = splash(melde(QStringLiteral("Gespeichert"), 1));
    s->onHideCntTimer();
    EXPECT_FALSE(s->isVisible());
    // and the real timer does the same
    KcfmeldeClass again = melde(QStringLiteral("Nochmal"), 1);
    Splash *t = splash(again);
    ASSERT_TRUE(t->isVisible());
    // The popup should hide after one second; the 20 seconds are only the limit for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t->isVisible(); }, 20000));
}

TEST_F(SplashTest, PaintsItsFrameAroundItsBackgroundOverTheWindow)
{
    Splash *s = splash(melde(QStringLiteral("Die Lieferung 4711 ist eingetroffen."), 3, true));
    // Moved off the corner, the popup has the window's colour around it, which the samples outside
    // the frame line need.
    s->move(40, 30);
    s->onHideCntTimer();
    QImage img(top->size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before rendering.
    img.fill(Qt::transparent);
    top->render(&img);
    ASSERT_TRUE(img.save(pictureDir() + QStringLiteral("/splash_countdown.png")));

    const int fw = int(s->frameWidth());
    ASSERT_EQ(fw, 4);   // 1 mm at 0.25 mm per pixel
    // The geometry is in the window's coordinates, the same as the picture's, so its points can be
    // used for sampling directly.
    const QRect g = s->geometry();
    const int midY = g.top() + fw + 3;   // in the label's margin, above the text
    // outside the frame line the window shows through; the line in the first frame
    // colour; inside it the popup's background
    EXPECT_TRUE(near(at(img, g.left() + 1, midY), windowColour));
    // With a frame width of 4 the samples lie 1, 3 and 6 pixels from the left edge: outside the
    // line, on it, and inside on the background.
    EXPECT_TRUE(near(at(img, g.left() + fw - 1, midY), rahmFirst));
    EXPECT_TRUE(near(at(img, g.left() + fw + 2, midY), popupBackground));
    EXPECT_TRUE(near(at(img, g.center().x(), g.top() + fw + 2), popupBackground));
    // the shadow darkens the window along the right edge
    const QColor shadow = at(img, g.left() + g.width() - fw + 1, g.center().y());
    // The sample is taken in the third column from the right edge. Its green is compared as "less
    // than" because only the darkening matters, not its exact amount.
    EXPECT_LT(shadow.green(), windowColour.green());
    // the text is drawn on the background: some pixels differ from it
    const QRect text = s->label()->geometry().translated(g.topLeft());
    // A single pixel that differs is enough; the check shows that something was drawn, not that it
    // can be read.
    EXPECT_LT(countNear(img, text, popupBackground), text.width() * text.height());
}

} // namespace

namespace {

// The countdown's text over the bar's fill ("6s(8)") and over its empty part ("2s(8)"):
// white on the style's fill read at about 3:1.
struct ReadableCase {
    const char *name;
    int ticks;
    bool onFill;   // the text's middle lies on the fill
};

class SplashReadableTest : public SplashTest, public ::testing::WithParamInterface<ReadableCase> {};

// The colour most pixels of the row's span have, and the one that stands out most from it.
std::pair<QColor, QColor> groundAndInk(const QImage &img, int x0, int x1, int y0, int y1)
{
    QHash<QRgb, int> count;
    // Forcing the alpha to full makes pixels of the same colour count together whatever their
    // alpha.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++count[img.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    // Starting at -1 lets the first colour win against nothing. On a tie the colour met first
    // stays, and QHash gives no fixed order.
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // The ink starts as the ground itself, so a span of one colour returns the same colour twice
    // and a missing text cannot pass as readable. Smoothed edge pixels lie between the two
    // colours, so the strongest contrast picks the full text colour.
    QColor ink(ground);
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (Contrast::ratio(QColor(it.key()), QColor(ground)) > Contrast::ratio(ink, QColor(ground)))
            ink = QColor(it.key());
    return {QColor(ground), ink};
}

TEST_P(SplashReadableTest, CountdownTextReadsWellWhereItLies)
{
    const ReadableCase &c = GetParam();
    Splash *s = splash(melde(QStringLiteral("Bitte warten"), 8, true));
    ASSERT_NE(s->bar(), nullptr);
    // A fixed size makes the place of the fill and of the centred text predictable.
    s->bar()->setFixedSize(240, 28);
    for (int i = 0; i < c.ticks; ++i)
        s->onHideCntTimer();
    const QImage img = s->bar()->grab().toImage();
    // the text's middle third, inside the bar's frame
    const int fillEnd = img.width() * s->bar()->value() / s->bar()->maximum();
    // At 240 pixels the middle third is 80 to 160. After 2 ticks the bar stands at 6 of 8, the
    // fill ends at 180 and the span is 80 to 160. After 6 ticks it ends at 60, which leaves the
    // same span on the empty part. The 3 pixels keep the fill's edge out of the sample.
    const int x0 = c.onFill ? img.width() / 3 : std::max(fillEnd + 3, img.width() / 3);
    const int x1 = c.onFill ? std::min(fillEnd - 3, 2 * img.width() / 3) : 2 * img.width() / 3;
    // If the fill's edge leaves no room on the wanted side, the test stops here instead of judging
    // an empty span.
    ASSERT_LT(x0, x1) << s->bar()->text().toStdString();
    // Four rows are left out at the top and bottom, so the bar's frame cannot be taken for the
    // ink.
    const auto [ground, ink] = groundAndInk(img, x0, x1, 4, img.height() - 4);
    EXPECT_GE(Contrast::ratio(ink, ground), Contrast::readable)
        << s->bar()->text().toStdString() << " ink " << ink.name().toStdString() << " on "
        << ground.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashReadableTest,
                         ::testing::Values(ReadableCase{"OnTheFill", 2, true}, ReadableCase{"OnTheEmptyPart", 6, false}),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
