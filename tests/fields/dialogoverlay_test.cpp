// The overlay: its fade, the regions of a window arrangement, the pointer on a chosen
// selection, its painting, and the veil that keeps clicks from the window behind.
#include "dialogfixture.h"

#include "graphics/splitter.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

using namespace dialogtest;

namespace {

// Drives DialogOverlay with hand-made hover and mouse events and checks its mode, handle, corners,
// opacity and painted pixels. The fixture's helpers build on each other: chosen() makes a
// presentation overlay, releases on it to leave Choosing, then sets the two corners the tables
// count from. Pointer tests hover first, because the hover fixes the handle that a later press and
// move act on. Region tests lay out a splitter tree under main and publish it through
// prog->topSplitter before they make an overlay, which takes its regions from there.
class OverlayTest : public DialogTest {
protected:
    // build() leaves prog->topSplitter pointing into main's widget tree. It is cleared before the
    // base tears down, so nothing there can follow it to a deleted splitter.
    void TearDown() override
    {
        prog->topSplitter = nullptr;
        DialogTest::TearDown();
    }

    // A presentation overlay over main with the selection chosen at (x1, y1)-(x2, y2).
    DialogOverlay *chosen(double x1, double y1, double x2, double y2)
    {
        auto *o = new DialogOverlay(prog.get(), main, false);   // a child of main
        release(*o, QPoint(1, 1));
        // EXPECT, since an ASSERT cannot stand in a function that returns a value. The corners are
        // set only after the release, so they replace whatever the release itself chose.
        EXPECT_EQ(o->getMode(), DialogOverlay::Chosen);
        o->setPos1(x1, y1);
        o->setPos2(x2, y2);
        return o;
    }

    // The event is sent, not posted, so the overlay's handler has finished and its state can be
    // read as soon as this returns.
    static void hover(DialogOverlay &o, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QHoverEvent e(QEvent::HoverMove, at, at, mods);
        QApplication::sendEvent(&o, &e);
    }
    // The event carries no modifiers, so Control or Shift can take effect only through the hover
    // before it. On a release the set of held buttons is empty, because the button is already up.
    static void mouse(DialogOverlay &o, QEvent::Type type, QPoint at)
    {
        QMouseEvent e(type, at, o.mapToGlobal(at), type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&o, &e);
    }
    static void release(DialogOverlay &o, QPoint at) { mouse(o, QEvent::MouseButtonRelease, at); }
};

// A widget that counts the presses it gets.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        ++presses;
        // An accepted press stops here instead of going on to the parent widget.
        e->accept();
    }
};

// ms and steps go into showFadeAwayAnimation(); the rest is what must come of them. The interval
// is the time divided by the steps: 600 ms in 20 steps gives 30 ms. If the steps are zero or
// exceed the time, one step takes the whole time and a line is logged. Equal values are still
// valid: 20 ms in 20 steps runs 20 steps of 1 ms.
struct FadeCase {
    const char *name;
    unsigned short ms;
    unsigned short steps;
    int interval;
    int stepsRun;
    bool logged;
};
const FadeCase fadeCases[] = {
    {"sixHundredInTwenty", 600, 20, 30, 20, false},
    {"moreStepsThanTimeRunsOne", 10, 20, 10, 1, true},
    {"zeroStepsRunsOne", 100, 0, 100, 1, true},
    {"equalStepsAndTime", 20, 20, 1, 20, false},
};
class OverlayFadeTest : public OverlayTest, public ::testing::WithParamInterface<FadeCase> {};

} // namespace

TEST_P(OverlayFadeTest, FadesInStepsAndSignalsOnceAfterTheLast)
{
    const FadeCase &c = GetParam();
    // The level is shared by the whole process, so the old one is kept to be put back.
    const char savedLevel = DwoPrt::getPrtTyp();
    DwoPrt::setPrtTyp('D');   // the debug line is written only in debug mode
    // Only log lines written after this mark are counted, so earlier tests cannot add to the
    // result.
    const qint64 mark = ProgLog::instance().mark();
    auto *o = new DialogOverlay(prog.get(), main, true);
    EXPECT_DOUBLE_EQ(o->getOpacity(), 0.75);
    QList<double> opacities;
    // The -1 stays if the signal never comes, and no step count can equal it.
    int stepsAtSignal = -1;
    // connected before the overlay's own slot: sees the opacity each step starts from
    QObject::connect(&o->getFadeTimer(), &QTimer::timeout, [&] { opacities.append(o->getOpacity()); });
    // The timeout lambda above runs before the overlay's slot, so the list already includes the
    // current step when the signal comes. A signal sent after the last step therefore sees exactly
    // stepsRun entries.
    QObject::connect(o, &DialogOverlay::fadeAwayFinished, [&] { stepsAtSignal = opacities.size(); });
    QSignalSpy finished(o, &DialogOverlay::fadeAwayFinished);
    o->showFadeAwayAnimation(c.ms, c.steps);
    EXPECT_EQ(finished.count(), 0);   // never at once
    EXPECT_EQ(o->getFadeTimer().interval(), c.interval);
    EXPECT_TRUE(o->testAttribute(Qt::WA_Hover));
    // a second request while the fade runs changes nothing
    o->showFadeAwayAnimation(5000, 2);
    // Had the second request been taken, the interval would now be 5000 / 2 = 2500 ms.
    EXPECT_EQ(o->getFadeTimer().interval(), c.interval);
    EXPECT_TRUE(finished.wait(20000));
    QTest::qWait(3 * c.interval + 20);   // a timer that kept running would add steps
    // Restored before the ASSERT below, which would leave the test at once and let the debug level
    // leak into the next one.
    DwoPrt::setPrtTyp(savedLevel);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(opacities.size(), c.stepsRun);
    EXPECT_EQ(stepsAtSignal, c.stepsRun);
    // The fade is linear. With 20 steps each takes off 0.75 / 20 = 0.0375: step 0 starts at 0.75,
    // step 1 at 0.7125, step 19 at 0.0375, and that last step ends at 0.
    for (int i = 0; i < opacities.size(); ++i)
        EXPECT_NEAR(opacities.at(i), 0.75 - 0.75 * i / c.stepsRun, 1e-9) << i;
    EXPECT_NEAR(o->getOpacity(), 0.0, 1e-9);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("anzfades kann nicht groesser als fadetime sein")),
              c.logged ? 1 : 0);
    // The lambdas hold references to locals of this test, so the overlay has to go before they do.
    delete o;
}

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores. The same goes for the other tables.
INSTANTIATE_TEST_SUITE_P(Overlay, OverlayFadeTest, ::testing::ValuesIn(fadeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OverlayTest, AReceiverMayDeleteTheOverlayOnTheSignal)
{
    // as the controller does it, and at once
    for (bool later : {true, false}) {
        // The QPointer turns null when the overlay is destroyed, which is how the wait below
        // notices either kind of deletion.
        QPointer<DialogOverlay> o = new DialogOverlay(prog.get(), main, true);
        int calls = 0;
        // The QPointer and later are captured by value, calls by reference. In the second round
        // the overlay is destroyed while it is still emitting, so it must not touch its members
        // after the signal.
        QObject::connect(o.data(), &DialogOverlay::fadeAwayFinished, [&calls, o, later] {
            ++calls;
            if (later)
                o->deleteLater();
            else
                delete o.data();
        });
        // More steps than milliseconds, so the fade is a single step of 10 ms and the test stays
        // short.
        o->showFadeAwayAnimation(10, 20);
        EXPECT_TRUE(QTest::qWaitFor([&] { return o.isNull(); }, 20000)) << later;
        // Leaves time for a second signal, which would raise calls to 2.
        QTest::qWait(50);
        EXPECT_EQ(calls, 1) << later;
    }
}

TEST_F(OverlayTest, TheFlashVeilsTheWholeTargetInItsColour)
{
    auto *o = new DialogOverlay(prog.get(), main, true);
    EXPECT_EQ(o->geometry(), main->rect());
    // The flash stays in Choosing with both corners at (0, 0). The empty selection leaves no hole
    // in the veil.
    EXPECT_EQ(o->getMode(), DialogOverlay::Choosing);
    EXPECT_EQ(o->pos1(), QPointF(0, 0));
    EXPECT_EQ(o->pos2(), QPointF(0, 0));
    const QImage img = main->grab().toImage();
    const QColor flash = dialogColour(-53);
    const QColor under(30, 60, 120);
    // Three quarters of the flash over one quarter of what lies below: a flash value of 200 over
    // 30 gives 150 + 7.5, rounded to 158.
    auto blend = [](int f, int u) { return qRound(0.75 * f + 0.25 * u); };
    const QColor expected(blend(flash.red(), under.red()), blend(flash.green(), under.green()),
                          blend(flash.blue(), under.blue()));
    // The first pixel, the middle and the last pixel of a 640 x 400 target. The tolerance of 3 per
    // channel absorbs rounding in the painting.
    for (QPoint p : {QPoint(0, 0), QPoint(320, 200), QPoint(639, 399)})
        EXPECT_TRUE(near(img.pixelColor(p), expected, 3)) << p.x() << "," << p.y() << " "
                                                            << qPrintable(img.pixelColor(p).name());
    // a press on the flash goes nowhere, a release is passed on
    PressCounter *behind = new PressCounter;
    behind->setParent(main);
    behind->setGeometry(main->rect());
    behind->show();
    // A child added later lies above its older siblings. Without the raise the counter would cover
    // the overlay and get the press itself.
    o->raise();
    // Sent to the window, not to a widget, so that Qt picks the receiver under the pointer as it
    // does for a real click.
    QTest::mousePress(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseRelease(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(behind->presses, 0);
    delete o;
}

TEST_F(OverlayTest, AClickOnTheVeilDoesNotReachTheWindowBehind)
{
    auto *behind = new PressCounter;   // main's child, deleted with it
    behind->setParent(main);
    behind->setGeometry(main->rect());
    behind->show();
    QPointer<Dialog> dlg = open(message(QStringLiteral("Bitte lesen"), 1), main);
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->parentWidget(), main);
    EXPECT_EQ(dlg->getOverlay()->getMode(), DialogOverlay::Veil);
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
    EXPECT_EQ(behind->presses, 0);
    // the same click without the dialog reaches it
    delete dlg.data();
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
    // This click shows that the point really hits the counter. Without it, the zero above could
    // just as well come from a click that missed. It also shows that the overlay goes with its
    // dialog.
    EXPECT_EQ(behind->presses, 1);
}

namespace {
// A pointer position over the selection (100, 100)-(300, 200), and the handle and cursor it must
// give.
struct HitCase {
    const char *name;
    QPoint at;
    Qt::KeyboardModifiers mods;
    // The border parts count clockwise from the top edge: 1 top, 2 top right, 3 right, up to 8 top
    // left. 9 moves and 10 resizes at the grip; 0 is no part at all.
    int handle;
    Qt::CursorShape cursor;
};
// The frame reaches 5 pixels outwards: x = 95 still hits the left side, x = 94 does not. Inside
// the bottom right corner the grip wins over the corner, so (299, 199) gives 10 while (304, 204)
// gives 4. Control alone turns the grip from resizing to moving; Shift added to it turns it back.
const HitCase hitCases[] = {
    {"leftEdge", {102, 150}, Qt::NoModifier, 7, Qt::SizeHorCursor},
    {"topLeftCorner", {102, 102}, Qt::NoModifier, 8, Qt::SizeAllCursor},
    {"handleWithControlMoves", {290, 190}, Qt::ControlModifier, 9, Qt::ClosedHandCursor},
    {"handleWithoutControlResizes", {290, 190}, Qt::NoModifier, 10, Qt::SizeAllCursor},
    {"handleWithControlShiftResizes", {290, 190}, Qt::ControlModifier | Qt::ShiftModifier, 10, Qt::SizeAllCursor},
    {"topEdge", {200, 96}, Qt::NoModifier, 1, Qt::SizeVerCursor},
    {"bottomEdge", {150, 204}, Qt::NoModifier, 5, Qt::SizeVerCursor},
    {"rightEdge", {304, 140}, Qt::NoModifier, 3, Qt::SizeHorCursor},
    {"topRightCorner", {297, 103}, Qt::NoModifier, 2, Qt::SizeAllCursor},
    {"bottomLeftCorner", {95, 205}, Qt::NoModifier, 6, Qt::SizeAllCursor},
    {"bottomRightCornerIsTheHandle", {299, 199}, Qt::NoModifier, 10, Qt::SizeAllCursor},
    {"bottomRightCornerOutside", {304, 204}, Qt::NoModifier, 4, Qt::SizeAllCursor},
    {"insideIsNothing", {200, 150}, Qt::NoModifier, 0, Qt::ArrowCursor},
    {"justBeyondTheTolerance", {94, 150}, Qt::NoModifier, 0, Qt::ArrowCursor},
};
class OverlayHitTest : public OverlayTest, public ::testing::WithParamInterface<HitCase> {};
} // namespace

TEST_P(OverlayHitTest, ThePointerFindsThePartOfTheSelection)
{
    const HitCase &c = GetParam();
    DialogOverlay *o = chosen(100, 100, 300, 200);
    // The table's grip point (290, 190) lies 10 pixels in from the corner (300, 200), so a smaller
    // grip would make those cases meaningless.
    ASSERT_GE(o->getHandleSize(), 10);
    // Shared by the whole process and perhaps left set by an earlier test. The cases without a hit
    // expect it to stay 0.
    Conv::moveArt = 0;
    hover(*o, c.at, c.mods);
    EXPECT_EQ(o->getHandle(), c.handle);
    EXPECT_EQ(main->cursor().shape(), c.cursor);
    // on the frame the overlay keeps the pointer, elsewhere the window below gets it
    EXPECT_EQ(o->testAttribute(Qt::WA_TransparentForMouseEvents), c.handle == 0);
    EXPECT_EQ(Conv::moveArt, c.handle == 0 ? 0 : DialogOverlay::moveArtOverlay);
    delete o;
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayHitTest, ::testing::ValuesIn(hitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OverlayTest, OverTheToolBarTheOverlayKeepsThePointer)
{
    DialogOverlay *o = chosen(200, 200, 400, 300);
    ASSERT_TRUE(o->getToolBar());
    // A point outside both the selection and the tool bar first makes the overlay transparent, so
    // the check after the next hover proves a change.
    hover(*o, QPoint(500, 350));
    ASSERT_TRUE(o->testAttribute(Qt::WA_TransparentForMouseEvents));
    hover(*o, o->getToolBar()->geometry().center());
    // The tool bar is no handle, yet the overlay keeps the pointer. Transparency for the mouse
    // also cuts off a widget's children, so handle 0 alone must not decide it here.
    EXPECT_EQ(o->getHandle(), 0);
    EXPECT_FALSE(o->testAttribute(Qt::WA_TransparentForMouseEvents));
    delete o;
}

namespace {
// A grab on the selection (100, 100)-(300, 200), the point it is dragged to, and both corners
// afterwards.
struct DragCase {
    const char *name;
    QPoint grab;
    Qt::KeyboardModifiers mods;
    QPoint to;
    QPointF pos1;
    QPointF pos2;
};
// A grabbed edge goes to the pointer itself, not by the distance moved: the left edge taken at x =
// 102 and dragged to 80 ends at 80, not 78, and the change in y is ignored. A corner follows in
// both directions. In the last case the lower corner first jumps to (290, 190), which puts the
// upper one at (90, 90); ten pixels to the right then give (100, 90)-(300, 190).
const DragCase dragCases[] = {
    {"leftEdge", {102, 150}, Qt::NoModifier, {80, 170}, {80, 100}, {300, 200}},
    {"topEdge", {200, 98}, Qt::NoModifier, {210, 60}, {100, 60}, {300, 200}},
    {"topRight", {298, 102}, Qt::NoModifier, {320, 90}, {100, 90}, {320, 200}},
    {"bottomLeft", {98, 204}, Qt::NoModifier, {90, 230}, {90, 100}, {300, 230}},
    {"resizeAtTheHandle", {290, 190}, Qt::NoModifier, {350, 260}, {100, 100}, {350, 260}},
    // the handle takes the pointer's place, then the selection follows it
    {"moveAtTheHandle", {290, 190}, Qt::ControlModifier, {300, 190}, {100, 90}, {300, 190}},
};
class OverlayDragTest : public OverlayTest, public ::testing::WithParamInterface<DragCase> {};
} // namespace

TEST_P(OverlayDragTest, DraggingMovesTheGrabbedPart)
{
    const DragCase &c = GetParam();
    DialogOverlay *o = chosen(100, 100, 300, 200);
    // Made after chosen() has set the corners, so it records only what the drag causes.
    QSignalSpy moved1(o, &DialogOverlay::pos1Changed);
    // The hover picks the handle and is the only event that carries the modifiers.
    hover(*o, c.grab, c.mods);
    mouse(*o, QEvent::MouseButtonPress, c.grab);
    mouse(*o, QEvent::MouseMove, c.to);
    EXPECT_EQ(o->pos1(), c.pos1);
    EXPECT_EQ(o->pos2(), c.pos2);
    // pos1Changed may stay silent only if the first corner never moved, as when resizing at the
    // grip. A move shifts that corner even if it ends where it began, hence the extra test for
    // handle 9.
    EXPECT_EQ(moved1.isEmpty(), c.pos1 == QPointF(100, 100) && o->getHandle() != 9);
    delete o;
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayDragTest, ::testing::ValuesIn(dragCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OverlayTest, MovingAtTheHandleByTenPixelsMovesBothCorners)
{
    DialogOverlay *o = chosen(100, 100, 300, 200);
    hover(*o, QPoint(290, 190), Qt::ControlModifier);
    ASSERT_EQ(o->getHandle(), DialogOverlay::MoveAtHandle);
    mouse(*o, QEvent::MouseButtonPress, QPoint(290, 190));
    // Read after the press, because by then the lower corner has jumped to the pointer. Corners
    // taken from chosen() would be off by that jump.
    const QPointF a1 = o->pos1();
    const QPointF a2 = o->pos2();
    mouse(*o, QEvent::MouseMove, QPoint(300, 190));
    EXPECT_EQ(o->pos1(), a1 + QPointF(10, 0));
    EXPECT_EQ(o->pos2(), a2 + QPointF(10, 0));
    mouse(*o, QEvent::MouseMove, QPoint(300, 205));
    // Both moves add up from the grab at (290, 190): 10 to the right and 15 down.
    EXPECT_EQ(o->pos1(), a1 + QPointF(10, 15));
    EXPECT_EQ(o->pos2() - o->pos1(), QPointF(200, 100));
    // the release gives the window below the pointer
    release(*o, QPoint(300, 205));
    EXPECT_TRUE(o->testAttribute(Qt::WA_TransparentForMouseEvents));
    delete o;
}

namespace {
// main holds the arrangement: a horizontal top splitter with a window and a vertical
// splitter, which holds a window and a tab widget of two pages.
struct Arrangement {
    // None of these pointers own anything: top is a child of main and the rest hang below it, so
    // they are valid only as long as main's tree is.
    Splitter *top = nullptr;
    Splitter *nested = nullptr;
    QWidget *left = nullptr;
    QWidget *upper = nullptr;
    QTabWidget *tabs = nullptr;
};
} // namespace

class OverlayRegionTest : public OverlayTest {
protected:
    // Must run before the overlay is made, since an overlay made without a top splitter has no
    // regions.
    Arrangement build()
    {
        Arrangement a;
        a.top = new Splitter(prog.get(), Qt::Horizontal, QStringLiteral("LH1"), main);
        a.top->setGeometry(main->rect());
        a.left = new QWidget;
        a.left->setObjectName(QStringLiteral("WI1"));
        a.top->addWidget(a.left);
        auto *nested = new Splitter(prog.get(), Qt::Vertical, QStringLiteral("LV2"), nullptr);
        a.nested = nested;
        a.top->addWidget(nested);
        a.upper = new QWidget;
        a.upper->setObjectName(QStringLiteral("WI2"));
        nested->addWidget(a.upper);
        a.tabs = new QTabWidget;
        a.tabs->setObjectName(QStringLiteral("TB3"));
        a.tabs->addTab(new QWidget, QStringLiteral("Erste Seite"));
        a.tabs->addTab(new QWidget, QStringLiteral("Zweite Seite"));
        nested->addWidget(a.tabs);
        a.top->show();
        // The splitter fits these sizes into the space left beside its handle, so the tests
        // compare with the widgets' real geometry and not with 200 or 440.
        a.top->setSizes({200, 440});
        nested->setSizes({150, 250});
        // Lets pending layout work finish, so that the rectangles read later are final.
        QCoreApplication::processEvents();
        prog->topSplitter = a.top;
        return a;
    }
    // In main's coordinates, as the overlay's regions are. mapTo() needs w to lie somewhere below
    // main.
    static QRect inMain(QWidget *w, QWidget *main) { return QRect(w->mapTo(main, QPoint(0, 0)), w->size()); }
};

TEST_F(OverlayRegionTest, TheWalkListsWindowsTabWidgetsAndTabsInTreeOrder)
{
    const Arrangement a = build();
    auto *o = new DialogOverlay(prog.get(), main, false);
    const QList<regionTyp> &r = o->getRegions();
    // The left window, the upper window, the tab widget and its two tabs. An ASSERT, as the at()
    // calls below need all five entries.
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r.at(0).widget, a.left);
    // The index is the place within the region's own splitter, so the tab widget has 1 in the
    // nested one. A tab of -1 marks a region that is no tab header.
    EXPECT_EQ(r.at(0).index, 0);
    EXPECT_EQ(r.at(0).tab, -1);
    EXPECT_EQ(r.at(0).rect, inMain(a.left, main));
    EXPECT_EQ(r.at(1).widget, a.upper);
    EXPECT_EQ(r.at(1).rect, inMain(a.upper, main));
    EXPECT_EQ(r.at(2).widget, a.tabs);
    EXPECT_EQ(r.at(2).tabWidget, a.tabs);
    EXPECT_EQ(r.at(2).index, 1);
    // A tab's entry names its page as the widget, but its rectangle is that of the header.
    EXPECT_EQ(r.at(3).widget, a.tabs->widget(0));
    EXPECT_EQ(r.at(3).tab, 0);
    EXPECT_EQ(r.at(4).tab, 1);
    // tabRect() counts from the tab bar's own corner, so it is shifted to main's coordinates.
    EXPECT_EQ(r.at(4).rect, a.tabs->tabBar()->tabRect(1).translated(a.tabs->tabBar()->mapTo(main, QPoint(0, 0))));
    EXPECT_EQ(r.at(1).sizes, a.nested->sizes());
    EXPECT_EQ(r.at(0).sizes, a.top->sizes());
    EXPECT_EQ(r.at(1).splitter, a.nested);
    EXPECT_EQ(r.at(0).splitter, a.top);
    delete o;
}

TEST_F(OverlayRegionTest, HoveringChoosesTheRegionUnderThePointer)
{
    const Arrangement a = build();
    auto *o = new DialogOverlay(prog.get(), main, false);
    // The second corner lies one past the last pixel: a region of width 200 at x = 0 ends at 200,
    // while QRect::right() gives 199. The size is therefore the plain difference of the corners.
    auto selection = [&] {
        return QRect(o->pos1().toPoint(), QSize(int(o->pos2().x() - o->pos1().x()), int(o->pos2().y() - o->pos1().y())));
    };
    // a tab header selects that tab, not the whole tab widget
    const QRect tab1 = a.tabs->tabBar()->tabRect(1).translated(a.tabs->tabBar()->mapTo(main, QPoint(0, 0)));
    hover(*o, tab1.center());
    EXPECT_EQ(selection(), tab1);
    EXPECT_EQ(main->cursor().shape(), Qt::PointingHandCursor);
    // the nested splitter's child selects the child
    hover(*o, inMain(a.upper, main).center());
    EXPECT_EQ(selection(), inMain(a.upper, main));
    // edges belong to the region
    const QRect left = inMain(a.left, main);
    EXPECT_EQ(o->findLayout(left.right(), left.bottom()), left);
    // Positions are fractional: 0.9 past right() is still within the region's last pixel.
    EXPECT_EQ(o->findLayout(left.right() + 0.9, left.top()), left);
    // the tab widget's page area selects the tab widget
    hover(*o, inMain(a.tabs, main).center());
    EXPECT_EQ(selection(), inMain(a.tabs, main));
    // outside every region nothing: the whole target is veiled
    EXPECT_EQ(o->findLayout(-5, -5), QRect());
    // the release chooses
    release(*o, inMain(a.upper, main).center());
    EXPECT_EQ(o->getMode(), DialogOverlay::Chosen);
    delete o;
}

TEST_F(OverlayRegionTest, PaintingClearsTheSelectionOnly)
{
    build();
    DialogOverlay *o = chosen(100, 100, 300, 200);
    // The bar would otherwise be painted into the picture that is compared pixel by pixel.
    o->getToolBar()->hide();
    const QImage img = main->grab().toImage();
    // veiled: 15 % of what lies below; clear: what lies below itself
    const QImage clear = [&] {
        o->hide();
        QImage i = main->grab().toImage();
        o->show();
        return i;
    }();
    // A channel value of 200 below the veil shows as 30.
    auto dark = [](const QColor &c) {
        return QColor(qRound(c.red() * 0.15), qRound(c.green() * 0.15), qRound(c.blue() * 0.15));
    };
    // With the points below, this fixes the borders: (100, 100) is clear but x = 300 and y = 200
    // are veiled, so the selection covers 100 to 299 and 100 to 199.
    for (QPoint p : {QPoint(150, 150), QPoint(100, 100), QPoint(270, 170)})
        EXPECT_EQ(img.pixelColor(p), clear.pixelColor(p)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(99, 150), QPoint(150, 99), QPoint(300, 150), QPoint(150, 200), QPoint(600, 380)})
        EXPECT_TRUE(near(img.pixelColor(p), dark(clear.pixelColor(p)), 2)) << p.x() << "," << p.y();
    // the resize grip in the selection's corner
    const int hs = int(o->getHandleSize());
    // Counts the pixels in the corner square that differ from the picture without the overlay. The
    // low limit shows that something is painted there, not what shape it has.
    int grip = 0;
    for (int y = 200 - hs; y < 200; ++y)
        for (int x = 300 - hs; x < 300; ++x)
            grip += img.pixelColor(x, y) != clear.pixelColor(x, y);
    EXPECT_GT(grip, 10);
    QDir().mkpath(pictureDir());
    img.save(pictureDir() + QStringLiteral("/overlay_presentation.png"));
    delete o;
}

TEST_F(OverlayRegionTest, ToolBarButtonsChooseAgainAndEnd)
{
    build();
    // Set up before the button is clicked, so that it cannot miss the event.
    EventCatcher ended(prog.get(), DialogOverlay::presentationEnded);
    QPointer<DialogOverlay> o = chosen(100, 100, 300, 200);
    QWidget *bar = o->getToolBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->pos(), QPoint(0, 0));
    EXPECT_FALSE(bar->findChildren<QLabel *>().isEmpty());
    EXPECT_EQ(bar->findChildren<QLabel *>().first()->text(), german->getTx(803));
    auto *next = qobject_cast<QPushButton *>(o->getNewSelectionButton());
    auto *end = qobject_cast<QPushButton *>(o->getEndButton());
    ASSERT_TRUE(next && end);
    EXPECT_EQ(next->text(), QStringLiteral("Neue Auswahl"));
    EXPECT_EQ(next->toolTip(), QStringLiteral("Wähle ein anderes Layout aus"));
    EXPECT_EQ(end->text(), german->getTx(201));
    release(*o, QPoint(150, 150));   // chosen: the window below gets the pointer
    ASSERT_TRUE(o->testAttribute(Qt::WA_TransparentForMouseEvents));
    // click() acts on the button directly, so it works although the overlay lets the mouse through
    // at this moment.
    next->click();
    EXPECT_EQ(o->getMode(), DialogOverlay::Choosing);
    EXPECT_FALSE(o->testAttribute(Qt::WA_TransparentForMouseEvents));
    end->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count == 1; }, 10000));
    // Ending only hides the overlay; deleting it is left to its owner, here the test.
    EXPECT_FALSE(o->isVisible());
    delete o.data();
}

TEST_F(OverlayRegionTest, UpdateBuildsTheRegionsAgainAndChoosesAnew)
{
    const Arrangement a = build();
    DialogOverlay *o = chosen(10, 10, 20, 20);
    // Changes the layout under an existing overlay, whose rectangles were taken when it was made.
    // doUpdate() has to read them again and drop the earlier choice.
    a.top->setSizes({400, 240});
    QCoreApplication::processEvents();
    o->doUpdate();
    EXPECT_EQ(o->getMode(), DialogOverlay::Choosing);
    ASSERT_EQ(o->getRegions().size(), 5);
    EXPECT_EQ(o->getRegions().first().rect, inMain(a.left, main));
    EXPECT_EQ(o->getRegions().first().rect.width(), a.left->width());
    delete o;
}

TEST_F(OverlayTest, WithoutTopSplitterThereAreNoRegions)
{
    auto *o = new DialogOverlay(prog.get(), main, false);
    EXPECT_TRUE(o->getRegions().isEmpty());
    hover(*o, QPoint(100, 100));
    // With no region to find, the hover leaves the selection empty.
    EXPECT_EQ(o->pos1(), QPointF(0, 0));
    EXPECT_EQ(o->pos2(), QPointF(0, 0));
    delete o;
}
