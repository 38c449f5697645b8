// mainwins_window_test.cpp: the main window as built: tool bar, icon sizes, the
// program list and its buttons, the end-all and minimise buttons, saved positions,
// the refused close and the print-server form without widgets.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "core/builtinicon.h"
#include "core/winpos.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace {

// Goes through serialised bytes, as a program start from the server does, so the name passes
// through the record's own parsing. The byte array is local and ends with this call.
KcbprogClass *programRecord(const QString &name)
{
    const QByteArray wire = TestRec::kcbprog(2, name, 1, 1);
    return new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size()));
}

// A controller in a slot; with a name it runs that program.
R4prog *occupy(int slot, const QString &name = QString())
{
    // Fills the gap below the slot with null entries, so a test can leave slots empty: occupying
    // 0, 1 and 3 leaves null at 2. An entry already in the slot is overwritten without being
    // deleted, so the slot must be empty.
    while (baseData.progList.size() <= slot)
        baseData.progList.append(nullptr);
    auto *prog = new R4prog(slot, baseData.hwinfo);   // the slot list owns it
    if (!name.isEmpty())
        prog->setProgram(programRecord(name));
    baseData.progList[slot] = prog;
    return prog;
}

// Reads the label column from top to bottom. A row without a label yields an empty string instead
// of being dropped, so the result has one entry per row and a comparison shows which row is wrong.
QStringList rowLabels(const Mainwins &main)
{
    QStringList out;
    QFormLayout *list = main.getProgList();
    for (int r = 0; r < list->rowCount(); ++r) {
        QLayoutItem *item = list->itemAt(r, QFormLayout::LabelRole);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        out.append(label ? label->text() : QString());
    }
    return out;
}

// The kind is the button's place in the row's layout: 0 end, 1 minimise, 2 maximise, 3 show here.
// The row counts listed rows, not slots, and the two differ once a slot is empty. A missing row,
// layout or button gives null, so callers can assert on it.
QPushButton *rowButton(const Mainwins &main, int row, int kind)
{
    QLayoutItem *item = main.getProgList()->itemAt(row, QFormLayout::FieldRole);
    QLayout *layout = item ? item->layout() : nullptr;
    QLayoutItem *b = layout ? layout->itemAt(kind) : nullptr;
    return b ? qobject_cast<QPushButton *>(b->widget()) : nullptr;
}

using MainwinsWindow = MwTest;

TEST_F(MainwinsWindow, ToolBarCarriesTheEightPagesWithTheirTips)
{
    Mainwins main;
    const char *const texts[] = {"Einstellung", "Protokoll", "Profile", "Version",
                                 "Anleitung", "Tipps", "Änderungen", "Update"};
    ASSERT_EQ(main.getToolBar()->actions().size(), Mainwins::actionCount);
    for (int i = 0; i < Mainwins::actionCount; ++i) {
        QAction *a = main.getAction(i);
        ASSERT_NE(a, nullptr);
        // Ties the index used by getAction to the order on the tool bar; the other tests trigger
        // pages by that index.
        EXPECT_EQ(a, main.getToolBar()->actions().at(i));
        // The expected texts are narrow literals with an umlaut among them, so they are decoded as
        // UTF-8 before comparing.
        EXPECT_EQ(a->text(), QString::fromUtf8(texts[i]));
        EXPECT_FALSE(a->icon().isNull()) << i;
    }
    EXPECT_EQ(main.getAction(1)->toolTip(), QStringLiteral("Anzeige des lokalen Protokolls"));
    EXPECT_EQ(main.getAction(7)->toolTip(), QStringLiteral("Client Update Einstellungen und manueller Update"));
    EXPECT_EQ(main.getToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("r4dwo Main"));
    EXPECT_EQ(main.getEndAllButton()->text(), QStringLiteral(" Alle beenden"));
    EXPECT_EQ(main.getMinimizeButton()->toolTip(), QStringLiteral("r4dwo Haupt Fenster wieder klein machen"));
    // a title bar with a minimise button only
    EXPECT_FALSE(main.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    // both bottom buttons are fixed at half as high again as a plain button
    QPushButton *end = main.getEndAllButton();
    // Equal minimum and maximum mean a fixed height. With a size hint of 24 px both buttons would
    // be held at 36 px.
    EXPECT_EQ(end->minimumHeight(), end->maximumHeight());
    EXPECT_EQ(main.getMinimizeButton()->minimumHeight(), end->maximumHeight());
    EXPECT_EQ(end->maximumHeight(), qRound(1.5 * end->sizeHint().height()));
}

TEST_F(MainwinsWindow, ToolBarActionsOpenTheirPages)
{
    Mainwins main;
    // Taken after the main window exists, so the main window is already counted and only pages
    // opened later add to the number.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    // settings, log, profiles, version: a window of its own each, again the same one
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i)
            main.getAction(i)->trigger();
    }
    const QList<QWidget *> pages = {main.getEinRoot(), main.getPrtRoot(), main.getProRoot(), main.getVerRoot()};
    for (QWidget *page : pages) {
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(page->isWindow());
        EXPECT_FALSE(before.contains(page));
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size() + 4);
    // manual, tips, changes and update need slot 0: without it they do nothing
    for (int i = 4; i < 8; ++i)
        main.getAction(i)->trigger();
    // Neither a message box nor the log line for a missing page may appear, so the four actions
    // end silently while the slot list has no entry 0.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(logCount(QStringLiteral("Seite noch nicht vorhanden")), 0);
}

// One icon size in millimetres with the pixel sizes expected for the tool bar and for the buttons
// of the program rows.
struct IconCase {
    const char *name;
    double iconMm;
    int toolPx;
    int rowPx;
};

// 0.25 mm per pixel across: tool bar 1.5 x the icon size, rows the icon size
const IconCase iconCases[] = {
    {"builtInModel", 5.0, 32, 20},      // 30 px become 32
    {"largeIcons", 8.0, 48, 32},
    {"tinyIcons", 2.0, 32, 16},         // rows never below 16
    {"truncated", 5.3, 32, 21},         // 21.2 px
    {"truncatedTool", 9.1, 54, 36},     // 54.6 and 36.4 px
};

class IconTest : public MwTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconTest, ToolBarAndRowIcons)
{
    const IconCase &c = GetParam();
    // Set before the window is constructed, because the tool bar already exists when the
    // constructor returns.
    setIconMm(c.iconMm);
    // A slot without a program still gets a row, which is enough to have a button to measure.
    occupy(0);
    Mainwins main;
    main.makeProgList();
    EXPECT_EQ(main.getToolIconSize(), QSize(c.toolPx, c.toolPx));
    EXPECT_EQ(main.getToolBar()->iconSize(), QSize(c.toolPx, c.toolPx));
    QPushButton *end = rowButton(main, 0, 0);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->iconSize(), QSize(c.rowPx, c.rowPx));
}

// The case's name becomes the end of the test's name, so names must be unique within a table and
// hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Mainwins, IconTest, ::testing::ValuesIn(iconCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(MainwinsWindow, RowsNameTheProgramsAndTheLoginSlot)
{
    occupy(0);
    // Slot 1 stays empty and gets no row, so slot 2 is listed as row 1. The blanks around the name
    // are there to be trimmed.
    occupy(2, QStringLiteral("  lager "));
    Mainwins main;
    main.makeProgList();
    // the login slot, then the program (trimmed, a blank, its second text)
    EXPECT_EQ(rowLabels(main), (QStringList{QStringLiteral("r4dwo Server Login Fenster: "), QStringLiteral("lager ")}));
    QPushButton *max = rowButton(main, 1, 2);
    ASSERT_NE(max, nullptr);
    EXPECT_TRUE(max->text().isEmpty());
    // The two blanks after the name are intended: one ends the row's label, the other begins the
    // fixed text.
    EXPECT_EQ(max->toolTip(), QStringLiteral("lager  dieses Programm Programm gross machen"));
    EXPECT_EQ(rowButton(main, 0, 3)->toolTip(),
              QStringLiteral("r4dwo Server Login Fenster:  dieses Programm an der Cursor Position anzeigen"));
    // rebuilding does not add rows
    main.makeProgList();
    EXPECT_EQ(main.getProgList()->rowCount(), 2);
}

TEST_F(MainwinsWindow, EndOfTheOnlyRowLogsInOrderAndEndsTheClient)
{
    occupy(0, QStringLiteral("lager"));
    Mainwins main;
    // The window does not quit the client itself as far as a test can see; it emits this signal,
    // and the spy counts it.
    QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
    main.show();
    // Held in a guarded pointer because the click rebuilds the list and the button is deleted
    // along with its row.
    QPointer<QPushButton> end = rowButton(main, 0, 0);
    ASSERT_FALSE(end.isNull());
    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_EQ(baseData.progList.value(0), nullptr);
    // At least one, not exactly one: the last program's end is noticed in closeProg and again in
    // onProgBtn, as the log lines below show.
    EXPECT_GE(quit.count(), 1);
    EXPECT_EQ(main.getProgList()->rowCount(), 0);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(end.isNull());   // the clicked button went after its click

    const QStringList lines = logSince();
    const QString order[] = {QStringLiteral("(901)Programm wird beendet:lager"),
                             QStringLiteral("Letztes Programm beendet(closeProg), r4dwo wird beendet."),
                             QStringLiteral("Letztes Programm beendet(onProgBtn), r4dwo wird beendet.")};
    // The index moves on only when the next expected text is found, so it reaches 3 only if all
    // three appear in this order, with other lines allowed between. The loop after it then rules
    // out repeats.
    int at = 0;
    for (const QString &l : lines) {
        if (at < 3 && l.contains(order[at]))
            ++at;
    }
    EXPECT_EQ(at, 3) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &part : order)
        EXPECT_EQ(logCount(part), 1) << part.toStdString();
}

TEST_F(MainwinsWindow, EndOfOneOfTwoRowsKeepsTheClient)
{
    // The login slot has no program but still counts as occupied, so ending the other row must not
    // end the client.
    occupy(0);
    occupy(1, QStringLiteral("lager"));
    Mainwins main;
    QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
    main.show();
    QTest::mouseClick(rowButton(main, 1, 0), Qt::LeftButton);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    EXPECT_NE(baseData.progList.value(0), nullptr);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(rowLabels(main), QStringList{QStringLiteral("r4dwo Server Login Fenster: ")});
    EXPECT_EQ(logCount(QStringLiteral("Letztes Programm")), 0);
}

TEST_F(MainwinsWindow, EndAllWithNoSlotLogsOnlyThatLine)
{
    Mainwins main;
    QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
    QTest::mouseClick(main.getEndAllButton(), Qt::LeftButton);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(logCount(QStringLiteral("Benutzer hat alle Programme (onCloseBtn) beendet.")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Letztes Programm")), 0);
    // With no slot to end, neither the per-program line nor the last-program line may be written,
    // yet the signal still comes once.
    EXPECT_EQ(logCount(QStringLiteral("(901)")), 0);
}

TEST_F(MainwinsWindow, EndAllEndsEverySlot)
{
    occupy(0);
    occupy(1, QStringLiteral("lager"));
    // Slot 2 is left null, so ending all has to step over a gap in the list.
    occupy(3, QStringLiteral("kasse"));
    Mainwins main;
    QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
    main.onCloseBtn();
    // Ended slots become null and the list keeps its length, so the numbers of other slots never
    // shift.
    EXPECT_EQ(baseData.progList, (QList<R4prog *>{nullptr, nullptr, nullptr, nullptr}));
    EXPECT_GE(quit.count(), 1);
    EXPECT_EQ(logCount(QStringLiteral("(901)Programm wird beendet:lager")), 1);
    EXPECT_EQ(logCount(QStringLiteral("(901)Programm wird beendet:kasse")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Benutzer hat alle Programme (onCloseBtn) beendet.")), 1);
}

// The connection's side of the program list: events posted to the slot's Sercom
// are kept here instead of reaching it.
class PostedTo : public QObject {
public:
    // Returning true stops the two recorded events here, so the Sercom never acts on them and
    // needs no real connection. Other events pass through.
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Type(R4Ev::Suspend) || ev->type() == QEvent::Type(R4Ev::Reconnect)) {
            types.append(int(ev->type()));
            return true;
        }
        return false;
    }
    // Event types in the order they were delivered.
    QList<int> types;
};

// One click on a row button: the connection and window before it, and the visibility and posted
// events expected after it.
struct ButtonCase {
    const char *name;
    int kind;        // 1 min, 2 max, 3 show
    int state;       // the connection's state; 3 connected
    bool window;     // the program has a top-level window
    // Without a window the test's widget is never given to the controller and stays hidden, so
    // this is false in those cases.
    bool visibleAfter;
    QList<int> posted;
};

// Minimising suspends the connection only when it is connected, and maximising reconnects only
// when it is not; state 4 stands for not connected. Without a window neither button posts
// anything, even in a state that otherwise would.
const ButtonCase buttonCases[] = {
    {"minConnectedSuspends", 1, 3, true, false, {R4Ev::Suspend}},
    {"minDisconnectedOnlyHides", 1, 4, true, false, {}},
    {"maxDisconnectedReconnects", 2, 4, true, true, {R4Ev::Reconnect}},
    {"maxConnectedOnlyShows", 2, 3, true, true, {}},
    {"showBringsItHere", 3, 3, true, true, {}},
    {"minWithoutWindow", 1, 3, false, false, {}},
    {"maxWithoutWindow", 2, 4, false, false, {}},
};

class ButtonTest : public MwTest, public ::testing::WithParamInterface<ButtonCase> {};

// Drives a real click through the row to slot 2's controller and catches what that controller's
// connection is sent. Slot 1 is removed first, so row 1 belongs to slot 2; code that took the row
// number for the slot would act on the wrong entry.
TEST_P(ButtonTest, ActsOnTheSlotOfItsRow)
{
    const ButtonCase &c = GetParam();
    occupy(0);
    occupy(1, QStringLiteral("kasse"));
    R4prog *prog = occupy(2, QStringLiteral("lager"));
    auto *com = new Sercom(2, prog, &baseData);   // stays in this thread; the controller deletes it
    prog->sercom = com;
    com->setState(c.state);
    PostedTo posted;
    com->installEventFilter(&posted);
    QWidget win;
    win.resize(200, 100);
    if (c.window) {
        prog->setMainWidget(&win);
        // hidden for max and show, shown for min
        win.setVisible(c.kind == 1);
        // Painting is switched off beforehand so that the check after the click can tell whether
        // the button switched it on again.
        win.setUpdatesEnabled(false);
    }
    Mainwins main;
    main.show();
    delete baseData.progList.at(1);   // slot 1 ends: the second row is slot 2's
    baseData.progList[1] = nullptr;
    // The list was filled with three rows when the window was shown. It has to be made again here,
    // because changing the slot list directly does not tell the window.
    main.makeProgList();
    ASSERT_EQ(main.getProgList()->rowCount(), 2);
    QPushButton *btn = rowButton(main, 1, c.kind);
    ASSERT_NE(btn, nullptr);
    QTest::mouseClick(btn, Qt::LeftButton);
    // Delivers what the click posted to this object alone, without running the event loop. The
    // filter sees the events at this moment, not when they are posted.
    QCoreApplication::sendPostedEvents(com);
    EXPECT_EQ(posted.types, c.posted);
    EXPECT_EQ(win.isVisible(), c.visibleAfter);
    if (c.window && c.kind != 1) {
        EXPECT_TRUE(win.updatesEnabled());   // painting back on
    }
    if (c.kind == 3) {
        // The program's window must land where the clicked button's position, taken as a point in
        // the main window, falls on the screen.
        EXPECT_EQ(win.pos(), main.mapToGlobal(btn->pos()));
    }
    // The controller and its Sercom are still in the slot list when the test body ends, while the
    // filter and the window are locals. Both links are cut first so that neither is left pointing
    // at a destroyed object.
    com->removeEventFilter(&posted);
    prog->setMainWidget(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Mainwins, ButtonTest, ::testing::ValuesIn(buttonCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A window geometry at the time of closing, and whether it may replace the saved position.
struct PosCase {
    const char *name;
    QRect geometry;
    bool saved;
};

const PosCase posCases[] = {
    {"moved", QRect(120, 90, 420, 380), true},
    {"atOrigin", QRect(0, 0, 420, 380), false},   // where a window is before it was placed
};

class PosTest : public MwTest, public ::testing::WithParamInterface<PosCase> {};

TEST_P(PosTest, CloseIsRefusedAndSavesThePosition)
{
    const PosCase &c = GetParam();
    Mainwins main;
    // not shown yet: the geometry stays exactly as set and no move is reported
    main.setGeometry(c.geometry);
    // Differs from both test geometries, so an untouched record can be told from a rewritten one.
    // The last four values are x, y, width and height.
    const winposTyp before{0, 7, 8, 300, 200};
    baseData.login.posMain = before;
    baseData.login.changed = false;
    // A close event starts out accepted, so finding it refused afterwards proves that the window's
    // handler ignored it.
    QCloseEvent close;
    QCoreApplication::sendEvent(&main, &close);
    EXPECT_FALSE(close.isAccepted());
    const QRect now = winposToRect(baseData.login.posMain);
    if (c.saved) {
        EXPECT_EQ(now, c.geometry);
        EXPECT_TRUE(baseData.login.changed);
    } else {
        // A window at 0,0 counts as not yet placed: the older position stays and the login data is
        // not marked as changed.
        EXPECT_EQ(now, winposToRect(before));
        EXPECT_FALSE(baseData.login.changed);
    }
    main.show();
    // The same refusal through the ordinary way of closing a shown window: close() reports false
    // and the window stays visible.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Mainwins, PosTest, ::testing::ValuesIn(posCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(MainwinsWindow, SavedPositionGivesTheStartGeometry)
{
    // Has to be in place before construction, since the geometry is checked straight after it,
    // without a show.
    baseData.login.posMain = winposTyp{0, 40, 50, 333, 444};
    Mainwins main;
    EXPECT_EQ(main.geometry(), QRect(40, 50, 333, 444));
}

TEST_F(MainwinsWindow, PrintServerModeHasNoWidgetsAndStaysAfterTheLastSlot)
{
    // A port other than zero selects the form without widgets. It must be set before the window is
    // constructed, as the constructor decides what to build.
    baseData.psPort = 4711;
    Mainwins main;
    EXPECT_TRUE(main.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(main.layout(), nullptr);
    // Even without widgets the object is registered as the receiver, so connections can post their
    // slot events to it.
    EXPECT_EQ(Sercom::getMainwin(), &main);
    QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
    occupy(1, QStringLiteral("druck"));
    QCoreApplication::postEvent(&main, new EventPende(1));
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    // The slot that ended was the last occupied one, yet the signal stays away: in this mode the
    // client goes on running with no program.
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(logCount(QStringLiteral("(901)Programm wird beendet:druck")), 1);
}

struct WrapCase {
    const char *name;
    Qt::ScreenOrientation orientation;
    quint8 flags;
    bool wraps;
};

// Rows wrap only for the plain portrait orientation together with flag 0x20 or 0x40. Inverted
// portrait does not wrap, even with 0x40.
const WrapCase wrapCases[] = {
    {"portraitVerySmall", Qt::PortraitOrientation, 0x20, true},
    {"portraitSmall", Qt::PortraitOrientation, 0x40, true},
    {"portraitLarge", Qt::PortraitOrientation, 0x80, false},
    {"landscapeSmall", Qt::LandscapeOrientation, 0x40, false},
    {"invertedPortraitSmall", Qt::InvertedPortraitOrientation, 0x40, false},
};

// Needs no fixture, because the decision is a static function of its two arguments and no window
// is made.
class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, SmallPortraitScreensWrapTheRows)
{
    const WrapCase &c = GetParam();
    EXPECT_EQ(Mainwins::wrapsProgramRows(c.orientation, c.flags), c.wraps);
}

INSTANTIATE_TEST_SUITE_P(Mainwins, WrapTest, ::testing::ValuesIn(wrapCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(MainwinsWindow, ProgramStartedInASlotRefreshesTheListWhenShown)
{
    R4prog *prog = occupy(0);
    Mainwins main;
    main.show();
    // The row was made as the login slot when the window was shown; the event posted next is what
    // brings in the new name.
    prog->setProgram(programRecord(QStringLiteral("lager")));
    QCoreApplication::postEvent(&main, new EventType(R4Ev::ProgStarted, 0));
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(rowLabels(main), QStringList{QStringLiteral("lager ")});
}

// The list is asked for on every show, program start and slot end; rows that would come
// out the same stay, any change of a label or of the slots makes them anew.
TEST_F(MainwinsWindow, UnchangedRowsStayAndChangedRowsAreMadeAnew)
{
    R4prog *prog = occupy(0);
    Mainwins main;
    main.show();
    main.makeProgList();
    QPointer<QPushButton> first = rowButton(main, 0, 0);
    ASSERT_FALSE(first.isNull());
    main.makeProgList();
    // Flushes pending deletions first. Otherwise a button already replaced but not yet deleted
    // would still look alive, and the next checks would prove less.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowButton(main, 0, 0), first.data());
    EXPECT_FALSE(first.isNull());

    prog->setProgram(programRecord(QStringLiteral("lager")));
    QCoreApplication::postEvent(&main, new EventType(R4Ev::ProgStarted, 0));
    QCoreApplication::sendPostedEvents(&main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(rowLabels(main), QStringList{QStringLiteral("lager ")});
    // Six characters cover the new label with its blank. The tool tip is built from the label too,
    // so a remade row must carry the new name in both places.
    EXPECT_EQ(rowButton(main, 0, 0)->toolTip().left(6), QStringLiteral("lager "));

    occupy(1, QStringLiteral("kasse"));
    // Showing a visible window again sends no show event, so it is hidden first.
    main.hide();
    main.show();   // the Show asks for the list
    EXPECT_EQ(main.getProgList()->rowCount(), 2);
    EXPECT_EQ(rowLabels(main), (QStringList{QStringLiteral("lager "), QStringLiteral("kasse ")}));
}

TEST_F(MainwinsWindow, TurnedScreenRebuildsTheList)
{
    occupy(0);
    Mainwins main;
    main.makeProgList();
    occupy(1, QStringLiteral("lager"));
    // A newly occupied slot does not appear by itself. This fixes the old state, so that the
    // second row can only come from the orientation event.
    EXPECT_EQ(main.getProgList()->rowCount(), 1);
    QCoreApplication::postEvent(&main, new EventObject(KKPlatform::EvOrientation, int(Qt::PortraitOrientation)));
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(rowLabels(main), (QStringList{QStringLiteral("r4dwo Server Login Fenster: "), QStringLiteral("lager ")}));
}

TEST_F(MainwinsWindow, PageRootsSaveTheirPositionAndGoWithTheWindow)
{
    auto main = std::make_unique<Mainwins>();
    // Has no parent widget, so its deletion at the end comes from the main window's own list of
    // pages and not from Qt's parent and child ownership.
    QPointer<QWidget> page = new QWidget;   // the main window deletes it
    main->addPageRoot(page, &baseData.login.posPrt);
    auto *early = new QWidget;
    main->addPageRoot(early, &baseData.login.posPro);
    delete early;   // a page gone before the main window is not deleted twice
    page->setGeometry(30, 40, 200, 100);
    QCloseEvent close;
    QCoreApplication::sendEvent(page, &close);
    EXPECT_TRUE(close.isAccepted());   // a page closes; only the main window refuses
    EXPECT_EQ(winposToRect(baseData.login.posPrt), QRect(30, 40, 200, 100));
    // This page was deleted without ever getting a close event, so its record is still all zeros,
    // which equals an empty QRect.
    EXPECT_EQ(winposToRect(baseData.login.posPro), QRect());
    main.reset();
    EXPECT_TRUE(page.isNull());
}

// Slot events a connection posts while the start-up still builds the window (it is
// registered as their receiver first) wait in the queue and then act as on a window
// built at once.
struct EarlyCase {
    const char *name;
    int running;      // slots 0.. run "lager"
    int endedSlot;    // the slot whose end the connection posts
    int rowsAfter;
    bool clientEnds;
};

// With slots 0 and 1 running, ending slot 1 leaves one row and the client stays. With slot 0
// alone, its end leaves no row and the client is told to end.
const EarlyCase earlyCases[] = {
    {"oneOfTwoProgramsEnded", 2, 1, 1, false},
    {"theOnlyProgramEnded", 1, 0, 0, true},
};

class EarlyEventTest : public MwTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyEventTest, PostedBeforeTheWindowIsBuiltActsAfterIt)
{
    const EarlyCase &c = GetParam();
    for (int slot = 0; slot < c.running; ++slot)
        occupy(slot, QStringLiteral("lager"));

    // This constructor registers the window as receiver and makes no widgets, so the tool bar and
    // the list are still null until build() is called.
    Mainwins early{Mainwins::ReceiverFirst{}};
    QSignalSpy ended(&early, &Mainwins::lastProgramEnded);
    ASSERT_EQ(Sercom::getMainwin(), &early);
    EXPECT_EQ(early.getToolBar(), nullptr);
    EXPECT_EQ(early.getProgList(), nullptr);
    QCoreApplication::postEvent(Sercom::getMainwin(), new EventPende(c.endedSlot));   // as the connection posts it
    early.build();
    early.show();
    ASSERT_NE(early.getProgList(), nullptr);
    EXPECT_EQ(early.getToolBar()->actions().size(), Mainwins::actionCount);
    // build() and show() run without the event loop, so the list is made from the slots as they
    // were. The posted end is acted on only when the events are delivered below.
    EXPECT_EQ(early.getProgList()->rowCount(), c.running);   // the event still waits
    EXPECT_NE(baseData.progList.value(c.endedSlot), nullptr);

    QCoreApplication::sendPostedEvents(&early);
    EXPECT_EQ(baseData.progList.value(c.endedSlot), nullptr);
    EXPECT_EQ(early.getProgList()->rowCount(), c.rowsAfter);
    // Exactly one signal here, unlike a click on the end button: a posted end goes through one
    // place that notices the last program.
    EXPECT_EQ(ended.count(), c.clientEnds ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Mainwins, EarlyEventTest, ::testing::ValuesIn(earlyCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
