// mainwins_startshow_test.cpp: the start-up's minimised main window, whose widgets are
// made once another window has painted, when it is shown other than minimised, or
// after its latest time; built late it looks and acts as one built at once.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "core/winpos.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QFormLayout>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>

namespace {

constexpr int never = 600000;   // a latest time no test reaches

R4prog *occupy(int slot, const QString &name)
{
    while (baseData.progList.size() <= slot)
        baseData.progList.append(nullptr);
    auto *prog = new R4prog(slot, baseData.hwinfo);   // the slot list owns it
    const QByteArray wire = TestRec::kcbprog(2, name, 1, 1);
    prog->setProgram(new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size())));
    baseData.progList[slot] = prog;
    return prog;
}

// Whether the window was built each time it painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(Mainwins *w) : w(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *ev) override
    {
        if (watched == w && ev->type() == QEvent::Paint)
            builtAtPaint.append(w->isBuilt());
        return false;
    }
    Mainwins *w;
    QList<bool> builtAtPaint;
};

// Every button of the program rows is shown at the height its size hint asks.
bool rowsLaidOut(const Mainwins &w)
{
    const QList<QPushButton *> buttons = w.getProgList()->parentWidget()->findChildren<QPushButton *>();
    if (buttons.isEmpty())
        return false;
    for (const QPushButton *b : buttons) {
        if (!b->isVisible() || b->height() != b->sizeHint().height())
            return false;
    }
    return true;
}

using StartShow = MwTest;

TEST_F(StartShow, BuiltAfterAnotherWindowPaintsLikeOneBuiltAtOnce)
{
    occupy(0, QStringLiteral("lager"));
    occupy(1, QStringLiteral("kasse"));

    Mainwins late{Mainwins::ReceiverFirst{}};
    late.showMinimizedBuildLater(never);
    EXPECT_TRUE(late.isVisible());
    EXPECT_TRUE(late.isMinimized());
    EXPECT_FALSE(late.isBuilt());
    EXPECT_EQ(late.getToolBar(), nullptr);
    // its own paints and a program start do not build it
    QCoreApplication::postEvent(&late, new EventType(R4Ev::ProgStarted, 0));
    QTest::qWait(100);
    EXPECT_FALSE(late.isBuilt());
    EXPECT_EQ(late.getProgList(), nullptr);

    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.isBuilt(); }, 5000));
    EXPECT_TRUE(late.isMinimized());
    ASSERT_EQ(late.getToolBar()->actions().size(), Mainwins::actionCount);
    EXPECT_TRUE(late.getToolBar()->isVisible());
    EXPECT_TRUE(late.getEndAllButton()->isVisible());
    EXPECT_TRUE(late.getMinimizeButton()->isVisible());
    ASSERT_EQ(late.getProgList()->rowCount(), 2);
    // the late window does not take the activation from the one the user works in
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &other);

    // the same window, built and shown minimised at once
    Mainwins direct;
    direct.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return direct.getProgList()->rowCount() == 2; }, 5000));
    // The rows' buttons show and are laid out once the loop runs; on a busy machine a fixed
    // wait grabbed the direct window before its rows had their height.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsLaidOut(direct) && rowsLaidOut(late); }, 5000));
    EXPECT_EQ(late.size(), direct.size());
    EXPECT_EQ(late.minimumSize(), direct.minimumSize());
    EXPECT_EQ(late.getToolBar()->geometry(), direct.getToolBar()->geometry());
    EXPECT_EQ(late.getEndAllButton()->geometry(), direct.getEndAllButton()->geometry());
    const QImage a = late.grab().toImage();
    const QImage b = direct.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the late window looks different";
}

struct ShowCase {
    const char *name;
    std::function<void(Mainwins &)> show;
    bool minimisedFirst;   // the start-up's minimised show came before
};

const ShowCase showCases[] = {
    {"showNormal", [](Mainwins &w) { w.showNormal(); }, true},       // login option, program main menu
    {"showMaximized", [](Mainwins &w) { w.showMaximized(); }, true},
    {"stateCleared", [](Mainwins &w) { w.setWindowState(w.windowState() & ~Qt::WindowMinimized); }, true},
    {"restoredByTheWindowSystem", [](Mainwins &w) { w.windowHandle()->showNormal(); }, true},
    {"shownNormallyAtStart", [](Mainwins &w) { w.show(); }, false},
};

class ShownBeforeTest : public MwTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShownBeforeTest, IsBuiltBeforeItPaints)
{
    const ShowCase &c = GetParam();
    occupy(0, QStringLiteral("lager"));
    Mainwins w{Mainwins::ReceiverFirst{}};
    if (c.minimisedFirst) {
        w.showMinimizedBuildLater(never);
        QTest::qWait(50);
        ASSERT_FALSE(w.isBuilt());
    }
    PaintLog paints(&w);
    c.show(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isMinimized() && !paints.builtAtPaint.isEmpty(); }, 5000));
    EXPECT_FALSE(paints.builtAtPaint.contains(false));
    ASSERT_TRUE(w.isBuilt());
    EXPECT_TRUE(w.getToolBar()->isVisible());
    EXPECT_EQ(w.getProgList()->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Mainwins, ShownBeforeTest, ::testing::ValuesIn(showCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(StartShow, BuiltAtItsLatestTimeWhenNoOtherWindowPaints)
{
    occupy(0, QStringLiteral("lager"));
    Mainwins w{Mainwins::ReceiverFirst{}};
    w.showMinimizedBuildLater(30);
    EXPECT_FALSE(w.isBuilt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isBuilt(); }, 5000));
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(w.getToolBar()->isVisible());
    EXPECT_EQ(w.getProgList()->rowCount(), 1);
}

TEST_F(StartShow, EmptyFrameSavesNoPositionAndTheBuiltWindowDoes)
{
    occupy(0, QStringLiteral("lager"));
    Mainwins w{Mainwins::ReceiverFirst{}};
    w.showMinimizedBuildLater(never);
    QTest::qWait(50);
    // the frame's default size is not the window's: nothing saved yet
    EXPECT_EQ(baseData.login.posMain.width, 0);
    EXPECT_EQ(baseData.login.posMain.height, 0);
    w.showNormal();
    ASSERT_TRUE(w.isBuilt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return baseData.login.posMain.width > 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return winposToRect(baseData.login.posMain) == w.geometry(); }, 5000))
        << "saved " << baseData.login.posMain.width << "x" << baseData.login.posMain.height;
}

TEST_F(StartShow, SavedGeometryHoldsFromTheFirstShow)
{
    occupy(0, QStringLiteral("lager"));
    baseData.login.posMain = winposTyp{0, 40, 50, 333, 444};
    Mainwins w{Mainwins::ReceiverFirst{}};
    w.showMinimizedBuildLater(never);
    EXPECT_EQ(w.geometry(), QRect(40, 50, 333, 444));
    w.showNormal();
    ASSERT_TRUE(w.isBuilt());
    QTest::qWait(50);
    EXPECT_EQ(w.geometry(), QRect(40, 50, 333, 444));
}

TEST_F(StartShow, SlotEventsBeforeTheBuildStillAct)
{
    occupy(0, QStringLiteral("lager"));
    occupy(1, QStringLiteral("kasse"));
    Mainwins w{Mainwins::ReceiverFirst{}};
    QSignalSpy ended(&w, &Mainwins::lastProgramEnded);
    w.showMinimizedBuildLater(never);
    QCoreApplication::postEvent(Sercom::getMainwin(), new EventPende(1));
    QTest::qWait(50);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    EXPECT_FALSE(w.isBuilt());
    w.showNormal();
    ASSERT_TRUE(w.isBuilt());
    EXPECT_EQ(w.getProgList()->rowCount(), 1);
    EXPECT_EQ(ended.count(), 0);
}

} // namespace
