// keys_net_test.cpp: the program's keys on a window from the scripted server: the key
// table presses buttons (a hidden one's key is reported instead), Ctrl+wheel zooms in
// steps within its range and no faster than every 50 ms, Ctrl+0 returns to the
// default zoom, Ctrl+P shows the presentation veil, closing the main widget while
// connected asks the server to end, and the date picker moves the focus first.
#include "focusfixture.h"

#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "graphics/wlayoutmanager.h"
#include "program/interactivepopup.h"
#include "program/r4win.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFontInfo>
#include <QHoverEvent>
#include <QMoveEvent>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {

class KeysNetTest : public FocusNetTest {
protected:
    void SetUp() override
    {
        FocusNetTest::SetUp();
        prog->keyClock = [this] { return now; };
    }
    void TearDown() override
    {
        prog->keyClock = nullptr;
        FocusNetTest::TearDown();
    }

    // One notch of the wheel with Ctrl, up or down; whether the controller took it.
    bool wheel(bool up, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QWheelEvent ev(QPointF(20, 20), mw->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, up ? 120 : -120),
                       Qt::NoButton, mods, Qt::NoScrollPhase, false);
        ev.setAccepted(false);
        return prog->eventFilter(mw, &ev);
    }

    qint64 now = 1000;
};

TEST_F(KeysNetTest, KeyOfTheTableSendsTheFieldThenPressesItsButton)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    reports();
    press(Qt::Key_F5);
    const QList<kceeventTyp> sent = reports();
    // the open editor's value first, then the press with the key's table index
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(sent[1].evnr, quint32(winNr));
    EXPECT_EQ(sent[1].evsub, knopfSub);
    EXPECT_EQ(sent[1].laynr, 4u);
    EXPECT_EQ(sent[1].key, quint32(knopfKey));
    EXPECT_EQ(sent[1].keyIndex, quint32(knopfKey));
    EXPECT_EQ(sent[1].evfkt, 11);
    // the title-bar button's key
    press(Qt::Key_F6);
    const QList<kceeventTyp> titel = reports();
    ASSERT_EQ(titel.size(), 2);
    EXPECT_EQ(titel[1].evnr, quint32(winNr));
    EXPECT_EQ(titel[1].evsub, 0);
    EXPECT_EQ(titel[1].evfkt, 10);
    EXPECT_EQ(titel[1].keyIndex, quint32(titelKey));
}

TEST_F(KeysNetTest, HiddenButtonsKeyIsReportedInstead)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    Gknopf *k = knopf();
    ASSERT_NE(k, nullptr);
    k->setStatus(4);   // disabled and hidden
    reports();
    press(Qt::Key_F5);
    // no key-report number: the line editor has the key (it reports its field with it)
    for (const kceeventTyp &e : reports())
        EXPECT_EQ(e.evtyp, EvTyp::Feld);
    prog->keyEvnr = 55;
    press(Qt::Key_F5);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Knopf);
    EXPECT_EQ(sent[0].evnr, 55u);
    EXPECT_EQ(sent[0].key, quint32(Qt::Key_F5));
    EXPECT_EQ(sent[0].keyIndex, quint32(knopfKey));
    // disabled but shown: the same
    k->setStatus(3);
    press(Qt::Key_F5);
    ASSERT_EQ(reports().size(), 1);
    prog->keyEvnr = 0;
}

TEST_F(KeysNetTest, CtrlWheelZoomsInStepsWithinItsRangeAtMostEvery50ms)
{
    baseData.skalf = 1.0;
    const double step = 1.0 / std::max(1, QFontInfo(*prog->getFont(-1)).pixelSize());
    ASSERT_TRUE(wheel(true));
    EXPECT_NEAR(baseData.skalf, 1.0 + step, 1e-9);
    // the next notch 50 ms later goes on to the widgets; 51 ms later it zooms
    now += 50;
    EXPECT_FALSE(wheel(true));
    EXPECT_NEAR(baseData.skalf, 1.0 + step, 1e-9);
    now += 1;
    EXPECT_TRUE(wheel(true));
    EXPECT_NEAR(baseData.skalf, 1.0 + 2 * step, 1e-9);
    // without Ctrl the wheel scrolls
    now += 100;
    EXPECT_FALSE(wheel(true, Qt::NoModifier));
    // far up and far down: never past the ends
    double highest = 0;
    for (int i = 0; i < 100; ++i) {
        now += 51;
        wheel(true);
        highest = std::max(highest, baseData.skalf);
    }
    EXPECT_DOUBLE_EQ(highest, R4prog::zoomMax);
    double lowest = 10;
    for (int i = 0; i < 100; ++i) {
        now += 51;
        wheel(false);
        lowest = std::min(lowest, baseData.skalf);
    }
    EXPECT_DOUBLE_EQ(lowest, R4prog::zoomMin);
    // the popup shows the zoom in percent and keeps to the range
    InteractivePopup *popup = prog->interactivePopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->slider()->minimum(), 33);
    EXPECT_EQ(popup->slider()->maximum(), 400);
    // its report of whole percents (33 %) does not leave the range either
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->refreshTimer().isActive(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_GE(baseData.skalf, R4prog::zoomMin);
}

TEST_F(KeysNetTest, CtrlZeroReturnsToTheDefaultZoom)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    const double savedDefault = baseData.login.sessionWert;
    baseData.login.sessionWert = 1.25;
    baseData.skalf = 2.5;
    ASSERT_EQ(prog->interactivePopup, nullptr);   // made by the first zoom
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.25);
    // the popup shows the zoom in percent
    InteractivePopup *popup = prog->interactivePopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parentWidget(), prog->getMainWidget());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->value(), 125);
    EXPECT_FALSE(prog->getLineEdit()->text().contains(QLatin1Char('0')));   // the key went no further
    baseData.login.sessionWert = savedDefault;
}

TEST_F(KeysNetTest, CtrlPShowsThePresentationVeilAndShiftAltNEndsIt)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_NE(prog->overlay, nullptr);
    auto *veil = prog->overlay;
    EXPECT_FALSE(veil->isFade());
    EXPECT_EQ(veil->parentWidget(), mw);
    EXPECT_TRUE(veil->isVisible());
    EXPECT_TRUE(mw->testAttribute(Qt::WA_Hover));
    // a second Ctrl+P keeps the one veil
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prog->overlay, veil);
    EXPECT_EQ(mw->findChildren<DialogOverlay *>().size(), 1);
    // what a person sees: the window darkened
    const QImage img = mw->grab().toImage();
    const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
    EXPECT_LT(centre.lightness(), 80);
    saveShot(QStringLiteral("presentation"));
    QPointer<DialogOverlay> watch(veil);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_N, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(prog->overlay, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 10000));
}

TEST_F(KeysNetTest, OverlayThatClosesItselfIsForgotten)
{
    prog->doPresentationMode();
    ASSERT_NE(prog->overlay, nullptr);
    QPointer<DialogOverlay> watch(prog->overlay);
    ASSERT_NE(watch->getEndButton(), nullptr);
    QTest::mouseClick(watch->getEndButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 10000));
    EXPECT_EQ(prog->overlay, nullptr);
}

TEST_F(KeysNetTest, ClosingTheMainWidgetWhileConnectedAsksTheServerToEnd)
{
    reports();
    mw->close();
    EXPECT_TRUE(mw->isVisible());
    const QList<kceeventTyp> sent = reports();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().evtyp, EvTyp::Program);
    EXPECT_EQ(sent.last().evfkt, evfktProgEnde);
}

TEST_F(KeysNetTest, DatePickerMovesTheFocusToItsFieldFirst)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    Gfeld *datum = field(8, 8);
    ASSERT_NE(datum, nullptr);
    QWidget *button = datum->infoKnopf();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // while the picker is open: where is the editor?
    const Gfeld *editedWhilePicking = nullptr;
    bool pickerSeen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!datum->calDialog)
            return;
        driver.stop();
        pickerSeen = true;
        editedWhilePicking = prog->aktEdit ? prog->aktEdit->gfeld : nullptr;
        datum->calDialog->reject();
    });
    driver.start(20);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pickerSeen; }, 10000));
    EXPECT_EQ(editedWhilePicking, datum);
    EXPECT_EQ(prog->aktEdit, prog->lineFeldEdit());
}

// Counts the events of one type that reach an object.
class TypeCounter : public QObject {
public:
    explicit TypeCounter(int t) : type(t) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == type)
            ++count;
        return false;
    }
    int type;
    int count = 0;
};

TEST_F(KeysNetTest, WindowActivationPutsTheEditorBackOnItsField)
{
    ASSERT_TRUE(prog->setFocusFeldFromEvnr(winNr, 3, 3, false));
    ASSERT_EQ(focused(), QStringLiteral("text:3"));
    knopf()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focused(), QStringLiteral("knopf:6"));
    QEvent activate(QEvent::WindowActivate);
    EXPECT_FALSE(prog->eventFilter(mw, &activate));   // passed on
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
}

TEST_F(KeysNetTest, MainWidgetMoveAsksForAGeometryReport)
{
    prog->onEwinTimer();   // nothing pending from the start
    ASSERT_FALSE(prog->isEwinPending());
    QMoveEvent same(mw->pos(), mw->pos());
    prog->eventFilter(mw, &same);
    EXPECT_FALSE(prog->isEwinPending());   // no real move
    QMoveEvent moved(mw->pos() + QPoint(30, 0), mw->pos());
    EXPECT_FALSE(prog->eventFilter(mw, &moved));
    EXPECT_TRUE(prog->isEwinPending());
}

TEST_F(KeysNetTest, ArrangedWindowMovesReachAnOpenArrangementEditor)
{
    secondWindow();
    QWidget *arranged = win(1)->widget.data();
    ASSERT_NE(arranged, nullptr);
    ASSERT_TRUE(arranged->objectName().startsWith(QLatin1String("WI")));
    QMoveEvent moved(QPoint(5, 5), QPoint(0, 0));
    prog->eventFilter(arranged, &moved);   // no editor open: nothing to tell
    prog->toggleWlayoutManager();
    QWidget *editor = prog->getWlayoutManager();
    ASSERT_NE(editor, nullptr);
    TypeCounter moves(1011);
    editor->installEventFilter(&moves);
    EXPECT_FALSE(prog->eventFilter(arranged, &moved));
    // the editor rebuilds its view once the event loop runs, once for a burst of moves
    EXPECT_FALSE(prog->eventFilter(arranged, &moved));
    QCoreApplication::processEvents();
    EXPECT_EQ(moves.count, 1);
    // an object of another name is no part of the arrangement
    QMoveEvent other(QPoint(5, 5), QPoint(0, 0));
    prog->eventFilter(knopf(), &other);
    QCoreApplication::processEvents();
    EXPECT_EQ(moves.count, 1);
    editor->removeEventFilter(&moves);
    prog->toggleWlayoutManager();
}

TEST_F(KeysNetTest, HoverMovesGoToThePresentationVeil)
{
    // a modal window an earlier test left open would block every hover move
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->modality() != Qt::NonModal)
            w->close();
    const QPointF at(40, 40);
    QHoverEvent before(QEvent::HoverMove, at, at);
    EXPECT_FALSE(prog->eventFilter(mw, &before));   // no veil: passed on
    prog->doPresentationMode();
    ASSERT_NE(prog->overlay, nullptr);
    QHoverEvent hover(QEvent::HoverMove, at, at);
    EXPECT_TRUE(prog->eventFilter(mw, &hover));
}

} // namespace
