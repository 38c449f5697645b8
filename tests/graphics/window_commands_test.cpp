// window_commands_test.cpp: program windows from the scripted server through the real
// connection and hand-off: the first window as main widget, laid out and painted after
// a command block; window kinds; the arrangement records; cursors; coupled scrolling;
// resizing with its geometry report; the window list's look-ups.
#include "layoutfixture.h"

#include "core/modelrecords.h"
#include "graphics/kkscrollarea.h"
#include "graphics/titelwidget.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kcw.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <functional>

namespace {

using namespace TestRec;

// Number of the first window. Tests give later windows 11 and 12, and use 55, 777 and 4711 for
// windows that are never made.
constexpr qint32 winNr = 10;
// Type code under which the test server files the geometry reports it receives; the resize tests
// count these.
constexpr quint16 kcewinCode = 0x0365;
// A negative colour code c picks model entry -c - 1, so -10 gives entry 9. The test model's entry
// i is the colour (i, 255 - i, 7), hence (9, 246, 7) here and (78, 177, 7) for entry 78 further
// down.
const QColor background(9, 246, 7);    // model entry 9: brush code -10
const QColor frame(1, 254, 7);         // model entry 1: frame colour code -2

// Fixture for these tests: it replaces the measures in baseData with its own for the length of a
// test, and counts log lines from a mark set at the start. A test sends records either with
// sendBlock(), after which windows are laid out and shown, or with send() followed by settle(),
// when no block end is wanted.
class WinNetTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        // Entries logged up to here, by the base set-up or by earlier tests in the same process,
        // do not count in logged().
        mark = ProgLog::instance().mark();
        // 1 mm window margin and frame width of frame kind 0: 4 pixels across
        des.mass[(408 - 144) / 8] = 1.0;
        // The measures are installed after the base set-up and the former pointer is kept, because
        // baseData outlives this test while des does not.
        savedDes = baseData.moddes;
        baseData.moddes = &des;
    }
    void TearDown() override
    {
        // The base class takes down its part while des is still installed; only then does the
        // former pointer come back. Without putting it back, baseData would point into a destroyed
        // fixture.
        LayoutNetTest::TearDown();
        baseData.moddes = savedDes;
    }

    // Sends the records as they are, without a closing block command, so nothing is laid out or
    // shown on their account.
    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }


    // Everything sent before has been handled by connection and controller: a cursor
    // record for an unknown window comes back as message 182 naming its number, in the
    // log twice (the connection's line and the controller's as it shows it).
    void settle()
    {
        // A new number for each call, 9001 first, so that the lines of an earlier sentinel cannot
        // end this wait too soon.
        const quint32 n = 9000 + ++sentinels;
        send({kcwcur(n, 0, 1, 'A')});
        const QString seen = QStringLiteral("evnr:%1 layevnr:0").arg(n);
        // Waits for both lines, since the connection's line alone would not prove that the
        // controller has caught up. A failed ASSERT leaves only settle(); the calling test runs
        // on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(seen) == 2; }, 30000)) << n;
    }

    // Number of log entries since the mark that contain the text. Most messages raised by the
    // connection count twice, those the controller raises itself once.
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The top layout of a window: a VER layout filled with brush -10 and framed.
    static QByteArray topLayout(qint32 win, quint32 nr, quint8 extraFlags11 = 0, quint8 mouseFlags = 0)
    {
        QByteArray rec = kcglayoutIn(Laytyp::VER, nr, win, 0, 0, QStringLiteral("top"));
        // Extra flags are added to the two basic ones; 0x10 asks for a scroll area.
        putU8(rec, 11, 0x01 | 0x02 | extraFlags11);
        putU8(rec, 12, 1);   // fills the window across
        putU8(rec, 13, 1);   //   and down
        // 0xF6 is -10 as a signed byte, the brush code that leads to the background colour of
        // model entry 9.
        putU8(rec, 24, 0xF6);
        putU8(rec, 36, mouseFlags);
        return rec;
    }

    // Description of window 10 that the tests copy and then change. Positions and sizes are in mm,
    // with 0.25 mm to a pixel across but 0.5 mm down, so equal mm values give different pixel
    // counts in the two directions.
    static Win firstWin()
    {
        Win w;
        w.evnr = winNr;
        w.fkt = 1;
        w.titelFlag = 1;
        w.knoCount = 1;
        w.title = QStringLiteral("Auftrag");
        w.tip = QStringLiteral("Aufträge des Tages");
        w.x = 20;        // 80 px
        w.y = 50;        // 100 px
        w.width = 100;   // 400 px
        w.height = 150;  // 300 px
        return w;
    }

    // An index outside the list gives a null pointer instead of an assertion, so tests can check
    // for a missing window.
    R4winClass *win(int i) const { return prog->winList.value(i); }
    // The cast is unchecked: it relies on topLayout being a Glayout or null.
    Glayout *top(int i) const { return win(i) ? static_cast<Glayout *>(win(i)->topLayout) : nullptr; }

    KcsmoddesClass des;
    // Holds the pointer found in baseData at set-up until TearDown() puts it back.
    KcsmoddesClass *savedDes = nullptr;
    qint64 mark = 0;
    quint32 sentinels = 0;
};

// Compares channel by channel with the limit included, so that small rounding differences in
// painting do not fail a test. Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Goes through the whole path of a first window: record, main widget, title bar, layout pass and
// finally the painted pixels.
TEST_F(WinNetTest, FirstWindowIsShownLaidOutAndPainted)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1)});
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    ASSERT_EQ(prog->winList.size(), 1);
    EXPECT_EQ(win(0)->widget.data(), mw);
    EXPECT_TRUE(mw->isVisible());
    EXPECT_EQ(mw->geometry(), QRect(80, 100, 400, 300));
    EXPECT_EQ(mw->windowTitle(), QStringLiteral("Auftrag"));
    EXPECT_EQ(mw->toolTip(), QStringLiteral("Aufträge des Tages"));
    // The margin of 1 mm set in the fixture, at 0.25 mm to a pixel, gives 4 pixels on each side.
    EXPECT_EQ(mw->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_FALSE(mw->windowIcon().isNull());
    // the title bar with its label
    auto *titel = qobject_cast<TitelWidget *>(win(0)->titelWidget.data());
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(prog->mainTitel, titel);
    EXPECT_EQ(titel->titel(), QStringLiteral("Auftrag"));
    EXPECT_EQ(titel->titelLabel()->toolTip(), QStringLiteral("Auftrag<br> Aufträge des Tages"));
    EXPECT_EQ(titel->titelTip(), QStringLiteral("Aufträge des Tages"));
    EXPECT_EQ(titel->objectName(), QStringLiteral("TITWID%1").arg(winNr));
    EXPECT_EQ(titel->getWinEvnr(), winNr);
    EXPECT_TRUE(titel->isVisible());
    EXPECT_EQ(titel->geometry().topLeft(), QPoint(0, 0));
    EXPECT_GT(titel->height(), 0);
    // laid out, painting on, no scroll area unless asked
    Glayout *lay = top(0);
    ASSERT_NE(lay, nullptr);
    // 3 is the state after a finished layout pass; a layout that has not been through one is still
    // at 0.
    EXPECT_EQ(lay->passState, 3);
    EXPECT_TRUE(prog->isPaintingOn());
    EXPECT_TRUE(mw->updatesEnabled());
    EXPECT_EQ(lay->scrollArea, nullptr);
    // The pixels sampled below must exist and the middle must lie clear of the frame, so a layout
    // that is too small stops the test here.
    ASSERT_GT(lay->width(), 20);
    ASSERT_GT(lay->height(), 20);
    // grab() renders the widget into a pixmap, so the check does not depend on what covers the
    // window on screen. Column 1 lies within the frame, the centre in the filled area.
    const QImage img = lay->grab().toImage();
    EXPECT_TRUE(near(img.pixelColor(1, lay->height() / 2), frame)) << img.pixelColor(1, lay->height() / 2).name().toStdString();
    EXPECT_TRUE(near(img.pixelColor(lay->width() / 2, lay->height() / 2), background))
        << img.pixelColor(lay->width() / 2, lay->height() / 2).name().toStdString();
}

// Flag 0x10 puts the layout widget inside a scroll area below the main widget; the layout pass
// must finish there as well.
TEST_F(WinNetTest, TopLayoutAskingForScrollingGetsScrollArea)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1, 0x10)});
    Glayout *lay = top(0);
    ASSERT_NE(lay, nullptr);
    ASSERT_NE(lay->scrollArea, nullptr);
    EXPECT_EQ(lay->scrollArea->widget(), lay);
    EXPECT_TRUE(prog->getMainWidget()->isAncestorOf(lay->scrollArea));
    EXPECT_EQ(lay->passState, 3);
}

// The connection waits in the hand-off of 1004 and 1030: while the controller holds
// them, a record sent behind them is not read.
class HoldingFilter : public QObject {
public:
    explicit HoldingFilter(std::function<void(int)> seen) : seen(std::move(seen)) {}
    // Runs before the watched object handles the event, in that object's thread. Returning false
    // lets the event go on to its receiver, so the hand-off itself is only delayed.
    bool eventFilter(QObject *, QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == 1004 || t == 1030)
            seen(t);
        return false;
    }
    std::function<void(int)> seen;
};

// Samples the log at the moment the controller receives each of the two events. If the connection
// read on without waiting, the cursor record behind would already have left a line.
TEST_F(WinNetTest, ConnectionReadsOnOnlyAfterWindowAndBlockEnd)
{
    QMap<int, int> behindSeen;   // event type -> messages of the record behind it seen meanwhile
    HoldingFilter filter([&](int type) {
        // Sleeps inside the event filter, so the controller cannot finish the hand-off while the
        // connection gets its chance to run ahead.
        QThread::msleep(200);   // time enough for a connection that did not wait
        behindSeen[type] = logged(QStringLiteral("evnr:777 layevnr:0"));
    });
    prog->installEventFilter(&filter);
    send({kcwwin(firstWin()), kcwcur(777, 0, 1, 'A')});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("evnr:777 layevnr:0")) == 2; }, 30000));
    send({kcfcmd(0x01), kcwcur(777, 0, 1, 'A')});
    // Two lines are there from the first cursor record, so a third shows that the one behind the
    // block end has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("evnr:777 layevnr:0")) > 2; }, 30000));
    prog->removeEventFilter(&filter);
    // The default of -1 keeps an event that never came apart from one that came with no lines in
    // the log.
    EXPECT_EQ(behindSeen.value(1004, -1), 0);
    EXPECT_EQ(behindSeen.value(1030, -1), 2);   // the first cursor's message, twice in the log
}

struct PosCase {
    const char *name;
    double x, y, width, height;   // mm
    int expect;                   // 0 as given, 1 moved to (10, 10), 2 moved down by a title bar
};

class WinPosTest : public WinNetTest, public ::testing::WithParamInterface<PosCase> {};

// Works out the expected rectangle from the same mm values that go into the record and compares it
// with the main widget's geometry.
TEST_P(WinPosTest, FirstWindowPlacedOnAScreen)
{
    const PosCase &c = GetParam();
    Win w = firstWin();
    w.x = c.x;
    w.y = c.y;
    w.width = c.width;
    w.height = c.height;
    sendBlock({kcwwin(w)});
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The conversion cuts fractions off: 20 mm across is pixel 80, and 20000 mm is pixel 80000,
    // beyond the screen.
    const int px = int(c.x / 0.25), py = int(c.y / 0.5);
    int pw = int(c.width / 0.25), ph = int(c.height / 0.5);
    QRect expected(px, py, pw, ph);
    if (c.expect == 1) {
        // Only a size larger than the screen is reduced, to 20 pixels less than it, which leaves
        // 10 on either side of a window at (10, 10). For example, 100000 mm is 400000 pixels and
        // becomes the screen width less 20, while 400 pixels stay 400 on a wider screen.
        pw = std::min(pw, pw > screen.width() ? screen.width() - 20 : pw);
        ph = std::min(ph, ph > screen.height() ? screen.height() - 20 : ph);
        expected = QRect(10, 10, pw, ph);
    } else if (c.expect == 2) {
        // geometry() leaves out the window frame, so a window at y = 0 would have its title bar
        // above the screen edge. The height is asked of the style because it differs between
        // platforms.
        expected.moveTop(mw->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    EXPECT_EQ(mw->geometry(), expected);
}

const PosCase posCases[] = {
    {"onTheScreen", 20, 50, 100, 150, 0},
    {"offEveryScreen", 20000, 50, 100, 150, 1},
    {"offAndTooLarge", 20000, 50, 100000, 150000, 1},
    {"atTheTop", 20, 0, 100, 150, 2},
};
// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Positions, WinPosTest, ::testing::ValuesIn(posCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Kind 6 takes the same path as kind 1, with geometry, title and a finished layout pass, but the
// widget stays hidden.
TEST_F(WinNetTest, KindSixIsMadeButNotShown)
{
    Win w = firstWin();
    w.fkt = 6;
    sendBlock({kcwwin(w), topLayout(winNr, 1)});
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    EXPECT_FALSE(mw->isVisible());
    EXPECT_EQ(mw->geometry(), QRect(80, 100, 400, 300));
    EXPECT_EQ(mw->windowTitle(), QStringLiteral("Auftrag"));
    EXPECT_EQ(top(0)->passState, 3);
}

struct RebuildCase {
    const char *name;
    quint8 winFlags;
};
class RebuildTest : public WinNetTest, public ::testing::WithParamInterface<RebuildCase> {};

// A rebuilt first window gets a new main widget; the old one does not stay on screen,
// with window flag 0x01 or without.
TEST_P(RebuildTest, RebuiltFirstWindowReplacesTheMainWidget)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1)});
    // QPointer turns null when its widget is deleted, which is how the test tells deletion from
    // mere hiding. The window entry is held as a plain pointer because it has to survive.
    QPointer<QWidget> old = prog->getMainWidget();
    R4winClass *before = win(0);
    QPointer<QWidget> oldTop = top(0);
    ASSERT_TRUE(old);
    Win w = firstWin();
    w.fkt = 8;
    w.winFlags = GetParam().winFlags;
    w.title = QStringLiteral("Neu");
    // The new layout has number 2, so the look-up below cannot mistake a leftover layout 1 for it.
    sendBlock({kcwwin(w), topLayout(winNr, 2)});
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldTop.isNull());
    ASSERT_EQ(prog->winList.size(), 1);
    EXPECT_EQ(win(0), before);   // its place in the list and its record stay
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    EXPECT_EQ(win(0)->widget.data(), mw);
    EXPECT_EQ(mw->windowTitle(), QStringLiteral("Neu"));
    EXPECT_TRUE(mw->isVisible());
    ASSERT_NE(top(0), nullptr);
    EXPECT_EQ(top(0)->layoutNumber, 2);
    EXPECT_EQ(win(0)->layouts.size(), 1);
}

const RebuildCase rebuildCases[] = {{"withReplaceFlag", 0x01}, {"withoutReplaceFlag", 0x00}};
INSTANTIATE_TEST_SUITE_P(Rebuild, RebuildTest, ::testing::ValuesIn(rebuildCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A second window becomes a child inside the main widget, not a window of its own, and gets a
// title bar even with a button count of 0.
TEST_F(WinNetTest, LaterWindowsAreArrangedWithTheirTitleBars)
{
    Win second = firstWin();
    second.evnr = 11;
    second.title = QStringLiteral("Zweites");
    second.knoCount = 0;
    sendBlock({kcwwin(firstWin()), kcwwin(second), topLayout(11, 5)});
    ASSERT_EQ(prog->winList.size(), 2);
    QWidget *w = win(1)->widget.data();
    ASSERT_NE(w, nullptr);
    // without arrangement records in a vertical splitter over the main widget
    EXPECT_FALSE(w->isWindow());
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QStringLiteral("LV0"));
    EXPECT_EQ(w->parentWidget()->parentWidget(), prog->getMainWidget());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), QStringLiteral("WI11"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zweites"));
    EXPECT_EQ(w->sizePolicy().horizontalStretch(), 1);
    EXPECT_TRUE(w->sizePolicy().retainSizeWhenHidden());
    ASSERT_NE(win(1)->titelWidget.data(), nullptr);   // a later window's bar needs no buttons
    EXPECT_EQ(top(1)->passState, 3);
    // The argument counts back from the end of the list: 0 is the last window, -1 the one before
    // it.
    EXPECT_EQ(prog->getLastEwin(-1), win(0));
    EXPECT_EQ(prog->getLastEwin(0), win(1));
    EXPECT_EQ(prog->getAktR4winIndex(win(1)), 1);
    EXPECT_EQ(prog->getAktR4winIndex(nullptr), -1);
}

TEST_F(WinNetTest, LastWindowBeforeTheLastWithOneWindowIsNone)
{
    sendBlock({kcwwin(firstWin())});
    EXPECT_EQ(prog->getLastEwin(-1), nullptr);
    EXPECT_EQ(prog->getLastEwin(0), win(0));
    // Never entered in the list, so its look-up gives -1, as a null pointer does.
    R4winClass stranger;
    EXPECT_EQ(prog->getAktR4winIndex(&stranger), -1);
}

// Kind 5 changes title, tip and buttons of existing windows in place. It needs no block end, which
// is why send() and settle() are enough; the main window passes its texts on to the widget itself.
TEST_F(WinNetTest, RetitleMergesTitleAndButtons)
{
    Win second = firstWin();
    second.evnr = 11;
    second.knoTexts = QStringList{QStringLiteral("alt")};
    sendBlock({kcwwin(firstWin()), kcwwin(second)});
    R4winClass *w = win(1);
    Win change = second;
    change.fkt = 5;
    change.title = QStringLiteral("Neuer Titel");
    change.tip = QStringLiteral("Neuer Tipp");
    change.knoTexts = QStringList{QStringLiteral("neu1"), QStringLiteral("neu2")};
    Win first = firstWin();
    first.fkt = 5;
    first.title = QStringLiteral("Haupt");
    first.tip = QStringLiteral("Haupttipp");
    send({kcwwin(change), kcwwin(first)});
    settle();
    ASSERT_EQ(prog->winList.size(), 2);
    EXPECT_EQ(win(1), w);
    EXPECT_EQ(w->record->part.title, QStringLiteral("Neuer Titel"));
    EXPECT_EQ(w->record->kno[0].text1, QStringLiteral("neu1"));
    EXPECT_EQ(w->record->kno[1].text1, QStringLiteral("neu2"));
    auto *titel = qobject_cast<TitelWidget *>(w->titelWidget.data());
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(titel->titel(), QStringLiteral("Neuer Titel"));
    EXPECT_EQ(titel->titelTip(), QStringLiteral("Neuer Tipp"));
    EXPECT_EQ(prog->getMainWidget()->windowTitle(), QStringLiteral("Haupt"));
    EXPECT_EQ(prog->getMainWidget()->toolTip(), QStringLiteral("Haupttipp"));
}

TEST_F(WinNetTest, ChangeOfAnUnknownWindowIsReported)
{
    Win w = firstWin();
    w.evnr = 55;
    w.fkt = 5;
    send({kcwwin(w)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("evnr:55 fkt:5")), 2);   // the connection's line and the shown message
    EXPECT_TRUE(prog->winList.isEmpty());
}

// A create record with a number already in use is not refused but adds another entry. A look-up by
// number then finds the earlier one, so the change reaches index 0 and index 1 keeps its title.
TEST_F(WinNetTest, CreateForAKnownNumberAddsASecondWindowAndChangesGoToTheFirst)
{
    Win again = firstWin();
    again.fkt = 16;   // PDF output: made, the output itself is not built yet
    sendBlock({kcwwin(firstWin()), kcwwin(again)});
    ASSERT_EQ(prog->winList.size(), 2);
    Win change = firstWin();
    change.fkt = 5;
    change.title = QStringLiteral("Erster");
    send({kcwwin(change)});
    settle();
    EXPECT_EQ(win(0)->record->part.title, QStringLiteral("Erster"));
    EXPECT_EQ(win(1)->record->part.title, QStringLiteral("Auftrag"));
}

// recordStays tells whether closing with this kind leaves the window's arrangement record in the
// list.
struct CloseCase {
    const char *name;
    quint8 fkt;
    bool recordStays;
};
class CloseTest : public WinNetTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosingAWindow)
{
    const CloseCase &c = GetParam();
    Win second = firstWin();
    second.evnr = 11;
    // The arguments of kcwlayout are, in order, layfkt, laynr, laytyp, winfkt, winevnr and fak.
    // Here a begin record is followed by one part each for windows 10 and 11, three records in
    // all.
    sendBlock({kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 10, 0.5), kcwlayout(0, 1, 0, 1, 11, 0.5),
               kcwwin(firstWin()), kcwwin(second), topLayout(11, 5)});
    ASSERT_EQ(prog->winList.size(), 2);
    QPointer<QWidget> widget = win(1)->widget.data();
    QPointer<QWidget> layout = top(1);
    // the layout of the window being closed is the connection's current one
    send({kcgcmd(0x10, 5, 11)});
    settle();
    ASSERT_EQ(com->target().aktWinIndex, 1);
    Win close = second;
    close.fkt = c.fkt;
    send({kcwwin(close)});
    settle();
    ASSERT_EQ(prog->winList.size(), 1);
    EXPECT_TRUE(widget.isNull());
    EXPECT_TRUE(layout.isNull());
    // the connection forgot window and layout together
    EXPECT_EQ(com->target().aktWinIndex, -1);
    EXPECT_EQ(com->target().aktLayout, nullptr);
    EXPECT_EQ(com->target().aktLayIndex, -1);
    // Looks for window 11 itself, since the size check alone would not show which record was
    // removed.
    bool has11 = false;
    for (const kcwlayoutTyp &r : prog->kwlayoutList)
        if (r.winfkt == 1 && r.winevnr == 11)
            has11 = true;
    EXPECT_EQ(has11, c.recordStays);
    // Three records were stored; kind 7 takes out only the one of window 11, leaving the begin
    // record and the part of window 10.
    EXPECT_EQ(prog->kwlayoutList.size(), c.recordStays ? 3 : 2);
}

const CloseCase closeCases[] = {{"kindTwoKeepsArrangement", 2, true}, {"kindSevenRemovesIt", 7, false}};
INSTANTIATE_TEST_SUITE_P(Close, CloseTest, ::testing::ValuesIn(closeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Unlike the first window, a later one keeps its widget when rebuilt; only its title bar and
// layouts are replaced.
TEST_F(WinNetTest, RebuildOfALaterWindowKeepsPlaceRecordAndWidget)
{
    Win second = firstWin();
    second.evnr = 11;
    Win third = firstWin();
    third.evnr = 12;
    // Window 12 follows window 11, so a rebuild that took the entry out and appended it again
    // would show up as a changed index.
    sendBlock({kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 11, 0.5), kcwwin(firstWin()), kcwwin(second),
               kcwwin(third), topLayout(11, 5)});
    R4winClass *w = win(1);
    KcwwinClass *rec = w->record.get();
    QPointer<QWidget> widget = w->widget.data();
    QPointer<QWidget> oldTitel = w->titelWidget.data();
    QPointer<QWidget> oldLayout = top(1);
    Win rebuild = second;
    rebuild.fkt = 8;
    rebuild.title = QStringLiteral("Wieder");
    sendBlock({kcwwin(rebuild), topLayout(11, 6)});
    ASSERT_EQ(prog->winList.size(), 3);
    EXPECT_EQ(win(1), w);
    EXPECT_EQ(w->record.get(), rec);
    EXPECT_EQ(rec->part.title, QStringLiteral("Wieder"));
    EXPECT_EQ(w->widget.data(), widget.data());
    EXPECT_FALSE(widget.isNull());
    EXPECT_TRUE(oldTitel.isNull());
    EXPECT_NE(w->titelWidget.data(), nullptr);
    EXPECT_TRUE(oldLayout.isNull());
    ASSERT_NE(top(1), nullptr);
    EXPECT_EQ(top(1)->layoutNumber, 6);
    EXPECT_EQ(prog->kwlayoutList.size(), 2);   // begin and the record of window 11 stay
}

struct ArrangementCase {
    const char *name;
    QList<QByteArray> records;
    // Number of the message expected for a rejected record.
    int logText;        // 0: nothing rejected
    int stored;         // records in the list afterwards
};
class ArrangementTest : public WinNetTest, public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P(ArrangementTest, RecordsAreCheckedAndKept)
{
    const ArrangementCase &c = GetParam();
    // Starts from a known state, so that the flag seen at the end comes from the records sent
    // here.
    prog->layoutChanged = false;
    send(c.records);
    settle();
    EXPECT_EQ(prog->kwlayoutList.size(), c.stored);
    // Tries all four message numbers, so a record rejected for the wrong reason fails as well as
    // one not rejected.
    for (int text : {721, 722, 723, 724})
        EXPECT_EQ(logged(QStringLiteral("(%1)").arg(text)), text == c.logText ? 1 : 0) << text;
    // A begin record clears the flag, and a rejected record after it sets it, which marks the
    // arrangement as one to be saved again.
    EXPECT_EQ(prog->layoutChanged, c.logText != 0);
}

// Begin and end records are stored like parts, so the first case keeps four. A duplicate container
// is recognised by its number alone: 4 comes with types 2 and 3 and is still rejected. A record
// with winfkt 3 is carried out but not kept: begin and parts 17 and 18 make three, taking out 17
// leaves two. Taking out a window that is not there passes without a message.
const ArrangementCase arrangementCases[] = {
    {"beginPartEnd", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(1, 1, 1, 0, 0, 0), kcwlayout(0, 1, 0, 1, 17, 0.25),
                      kcwlayout(3, 0, 0, 0, 0, 0)}, 0, 4},
    {"windowNumberZero", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 0, 0.5)}, 721, 1},
    {"windowTwice", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 17, 0.5), kcwlayout(0, 1, 0, 1, 17, 0.5)},
     722, 2},
    {"containerZero", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(1, 0, 2, 0, 0, 0)}, 723, 1},
    {"containerTwice", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(1, 4, 2, 0, 0, 0), kcwlayout(1, 4, 3, 0, 0, 0)},
     724, 2},
    {"takeOutAPart", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 17, 0.5), kcwlayout(0, 1, 0, 1, 18, 0.5),
                      kcwlayout(0, 1, 0, 3, 17, 0)}, 0, 2},
    {"takeOutNothing", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 3, 17, 0)}, 0, 1},
    {"beginClears", {kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 0, 1, 17, 0.5), kcwlayout(2, 0, 0, 0, 0, 0)}, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Arrangement, ArrangementTest, ::testing::ValuesIn(arrangementCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(WinNetTest, RejectedRecordIsLoggedWithItsFields)
{
    // The two part records differ only in their last value, so the logged 1e-07 proves that the
    // second was rejected and not the first.
    send({kcwlayout(2, 0, 0, 0, 0, 0), kcwlayout(0, 1, 2, 1, 17, 0.125), kcwlayout(0, 1, 2, 1, 17, 1e-7)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("layfkt:0 laynr:1 laytyp:2 winfkt:1 winevnr:17 fak:1e-07")), 1);
}

TEST_F(WinNetTest, BeginRecordClearsShownAndToBeSaved)
{
    sendBlock({kcwwin(firstWin())});
    prog->layoutChanged = true;
    // The gate must be open after the shown block, or the check after the begin record would prove
    // nothing.
    ASSERT_TRUE(prog->resizeGate);
    send({kcwlayout(2, 0, 0, 0, 0, 0)});
    settle();
    EXPECT_FALSE(prog->resizeGate);
    EXPECT_FALSE(prog->layoutChanged);
}

TEST_F(WinNetTest, WindowCursorIsSetAndRemoved)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1)});
    QWidget *mw = prog->getMainWidget();
    // Mode 1 sets the cursor given by the letter, mode 2 takes it away again and leaves the arrow.
    send({kcwcur(winNr, 0, 1, 'W')});
    ASSERT_TRUE(QTest::qWaitFor([&] { return win(0)->cursorSet; }, 30000));
    EXPECT_TRUE(mw->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(mw->cursor().shape(), Conv::getCursorTyp('W'));
    send({kcwcur(winNr, 0, 2, 0)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !win(0)->cursorSet; }, 30000));
    EXPECT_EQ(mw->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WinNetTest, LayoutSelectionFromCursorRecordIsPainted)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1, 0, 0x02)});
    Glayout *lay = top(0);
    ASSERT_NE(lay, nullptr);
    // 5..15 mm across (20..60 px), 10..30 mm down (20..60 px)
    send({kcwcur(winNr, 1, 0, 0, 1, QRectF(QPointF(5, 10), QPointF(15, 30)))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lay->cursorMode == 2; }, 30000));
    // A QRect made from two points includes both corners, so this one is 41 pixels wide and high.
    EXPECT_EQ(lay->selRect, QRect(QPoint(20, 20), QPoint(60, 60)));
    const QImage img = lay->grab().toImage();
    // The first sample is the centre of the selection, the second lies near the lower edge, well
    // outside it.
    const QColor inside = img.pixelColor(40, 40);
    const QColor outside = img.pixelColor(lay->width() / 2, lay->height() - 20);
    EXPECT_TRUE(near(outside, background)) << outside.name().toStdString();
    EXPECT_FALSE(near(inside, background)) << inside.name().toStdString();
    // half of the selection fill (model entry 78) over the background
    const QColor fill(78, 177, 7);
    // Halves in whole numbers: red (78 + 9) / 2 = 43, green (177 + 246) / 2 = 211, and blue is 7
    // in both colours.
    const QColor half((fill.red() + background.red()) / 2, (fill.green() + background.green()) / 2, 7);
    EXPECT_TRUE(near(inside, half, 3)) << inside.name().toStdString();
    // a second record is copied over the kept one
    KcwcurClass *kept = lay->cursorRecord;
    // The same layout gets a record that ends the selection. The layout's record must stay the
    // same object, with only its contents replaced.
    send({kcwcur(winNr, 1, 0, 0, 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lay->cursorMode == 0; }, 30000));
    EXPECT_EQ(lay->cursorRecord, kept);
}

TEST_F(WinNetTest, CursorForUnknownWindowOrLayoutIsReported)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1)});
    send({kcwcur(4711, 0, 1, 'A'), kcwcur(winNr, 99, 1, 'A'), kcwcur(winNr, 1, 1, 'A')});
    settle();
    EXPECT_EQ(logged(QStringLiteral("evnr:4711 layevnr:0")), 2);
    EXPECT_EQ(logged(QStringLiteral("evnr:10 layevnr:99")), 2);
    EXPECT_EQ(logged(QStringLiteral("evnr:10 layevnr:1")), 0);
    // Every settle() adds two lines of message 182, so they have to be counted in: with one call
    // so far, 2 * (1 + 1) = 4.
    EXPECT_EQ(logged(QStringLiteral("(182)")), 2 * (1 + int(sentinels)));
    EXPECT_EQ(logged(QStringLiteral("(183)")), 2);
}

TEST_F(WinNetTest, ResizeRunsTheSizePassAndReportsOnce)
{
    Win w = firstWin();
    w.progFlags = 0x40;   // report geometry changes
    sendBlock({kcwwin(w), topLayout(winNr, 1)});
    QWidget *mw = prog->getMainWidget();
    Glayout *lay = top(0);
    ASSERT_NE(lay, nullptr);
    settled();
    // Making the window may already have sent reports, so the test compares against this count and
    // not against zero.
    const int before = received(kcewinCode).size();
    // a screen window's record gives the size it starts with, not a fixed room: the
    // window's own room is what a resize changes, and the size pass takes it anew
    EXPECT_EQ(lay->windowAvailWidth, 0);
    // The margins of 4 pixels on both sides take 8 from the window's width, leaving 392.
    EXPECT_EQ(lay->availWidth, 400 - 8);
    // the two resizes come without event processing between them: a slow machine must
    // not let the 50 ms report timer run out in between and make them two reports
    EXPECT_FALSE(prog->isEwinPending());
    mw->resize(300, 200);
    EXPECT_TRUE(prog->isEwinPending());   // waits for its timer, sent by nothing else
    mw->resize(320, 220);
    EXPECT_TRUE(prog->isEwinPending());
    // Delivers the pending events so that the size pass runs; the values below belong to the
    // second resize, 320 - 8 = 312.
    QCoreApplication::processEvents();
    EXPECT_EQ(lay->passState, 3);
    EXPECT_EQ(lay->availWidth, 320 - 8);
    EXPECT_EQ(lay->width(), 320 - 8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kcewinCode).size() > before; }, 30000));
    // Waits well beyond the report timer after the first report, so that a second one would have
    // arrived and been counted.
    QTest::qWait(150);
    settled();
    EXPECT_EQ(received(kcewinCode).size(), before + 1);
}

TEST_F(WinNetTest, ResizeWithoutReportsOnlyMarksTheGeometryPending)
{
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1)});
    settled();
    const int before = received(kcewinCode).size();
    prog->getMainWidget()->resize(300, 200);
    QCoreApplication::processEvents();
    // More than twice the 50 ms of the report timer, so a report that was wrongly started would be
    // out by now. The change stays pending all the same.
    QTest::qWait(120);
    settled();
    EXPECT_EQ(received(kcewinCode).size(), before);
    EXPECT_TRUE(prog->isEwinPending());
}

// The block end is cut to 8 bytes, so its flags read as 0: the window and its layout are made, but
// no layout pass runs and the gate stays shut.
TEST_F(WinNetTest, BlockEndWithoutShowFlagShowsNothing)
{
    send({kcwwin(firstWin()), topLayout(winNr, 1), kcfcmd(0x01, 8)});   // 8 bytes: flags read as 0
    settle();
    EXPECT_FALSE(prog->resizeGate);
    ASSERT_NE(top(0), nullptr);
    EXPECT_EQ(top(0)->passState, 0);
    // painting is not asserted here: the short record is reported in a message, and a
    // message switches painting on so that it is seen
}

TEST_F(WinNetTest, CoupledScrollingByCommand)
{
    Win second = firstWin();
    second.evnr = 11;
    sendBlock({kcwwin(firstWin()), topLayout(winNr, 1, 0x10), kcwwin(second), topLayout(11, 2, 0x10)});
    ASSERT_NE(top(0)->scrollArea, nullptr);
    ASSERT_NE(top(1)->scrollArea, nullptr);
    // select window 10 with its layout 1 and couple its vertical bar with layout 2 of window 11
    QByteArray cmd = kcgcmd(0x01 | 0x10 | 0x10000, 1, winNr, 2);
    // The number of the partner window stands at byte 28, apart from the layout number passed as
    // the last argument. The other two commands name an unknown window and an unknown layout.
    putU32(cmd, 28, 11);
    QByteArray noWin = kcgcmd(0x01 | 0x10 | 0x10000, 1, winNr, 2);
    putU32(noWin, 28, 4711);
    QByteArray noLay = kcgcmd(0x01 | 0x10 | 0x10000, 1, winNr, 99);
    putU32(noLay, 28, 11);
    send({cmd, noWin, noLay});
    settle();
    EXPECT_EQ(logged(QStringLiteral("winevnr:10evnr:1layind:2winevnr2:4711")), 1);
    EXPECT_EQ(logged(QStringLiteral("winevnr:10evnr:1layind:99winevnr2:11")), 1);
    EXPECT_EQ(logged(QStringLiteral("(798)")), 1);   // shown by the controller itself: one line
    EXPECT_EQ(logged(QStringLiteral("(799)")), 1);
    QScrollBar *a = top(0)->scrollArea->verticalScrollBar();
    QScrollBar *b = top(1)->scrollArea->verticalScrollBar();
    // The ranges are set by hand because a bar whose content fits has an empty range and would
    // hold any value at 0.
    a->setRange(0, 100);
    b->setRange(0, 100);
    a->setValue(40);
    EXPECT_EQ(b->value(), 40);
    // The coupling works both ways, although the command named window 10 as the first side.
    b->setValue(70);
    EXPECT_EQ(a->value(), 70);
    QScrollBar *ha = top(0)->scrollArea->horizontalScrollBar();
    QScrollBar *hb = top(1)->scrollArea->horizontalScrollBar();
    ha->setRange(0, 100);
    hb->setRange(0, 100);
    ha->setValue(30);
    EXPECT_EQ(hb->value(), 0);   // only the vertical bars were coupled
}

TEST(KcwwinClassTest, ShortRecordIsZeroFilledAndButtonCountCapped)
{
    Win w;
    w.evnr = 7;
    // One more than the 12 buttons a record has room for; the count read must not lead past
    // kno[11].
    w.knoCount = 13;
    w.title = QStringLiteral("T");
    QByteArray full = kcwwin(w);
    const KcwwinClass whole(reinterpret_cast<const uchar *>(full.constData()), quint32(full.size()));
    EXPECT_EQ(whole.part.evnr, 7);
    EXPECT_EQ(whole.part.knoCount, 12);
    EXPECT_EQ(whole.part.title, QStringLiteral("T"));
    EXPECT_EQ(whole.hdr.len, 3128u);
    // cut inside the title: the rest reads as zero
    QByteArray cut = kcwwin(w, 130);
    // The text fills bytes 120 to 129, up to the very end of the record with no terminator after
    // it. Reading has to stop there, and the length in the header stays 130 although missing
    // fields read as zero.
    putText(cut, 120, 10, QStringLiteral("abcdefghij"));
    const KcwwinClass part(reinterpret_cast<const uchar *>(cut.constData()), quint32(cut.size()));
    EXPECT_EQ(part.hdr.len, 130u);
    EXPECT_EQ(part.part.title, QStringLiteral("abcdefghij"));
    EXPECT_TRUE(part.part.tip.isEmpty());
    EXPECT_EQ(part.kno[11].text1, QString());
}

TEST(KcwwinClassTest, AssignmentCopiesTheWholeRecord)
{
    Win a;
    a.evnr = 1;
    a.title = QStringLiteral("a");
    a.knoTexts = QStringList{QStringLiteral("k1"), QStringLiteral("k2")};
    a.width = 12.5;
    QByteArray ra = kcwwin(a);
    // Colour parts are floats from 0 to 1, so 1.0 here reads as red 255.
    putFloat(ra, 48 + 20, 1.0f);   // red window colour
    KcwwinClass target(reinterpret_cast<const uchar *>(kcwwin(Win()).constData()), 3128);
    // The right-hand record is a temporary that is gone after this statement, so the checks below
    // see what the target holds itself, texts and button list included.
    target = KcwwinClass(reinterpret_cast<const uchar *>(ra.constData()), quint32(ra.size()));
    EXPECT_EQ(target.part.title, QStringLiteral("a"));
    EXPECT_EQ(target.kno[1].text1, QStringLiteral("k2"));
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(target.width, 12.5);
    EXPECT_EQ(target.part.colour, QColor(255, 0, 0));
}

} // namespace
