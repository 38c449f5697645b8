// menuprog_test.cpp: the controller's menus against the scripted server: context menus
// picked by a timer from the open popup, the tool bar with its fit to the width and
// its more menu, the main menu, and the button states the server sets.
#include "dialogfixture.h"

#include "graphics/glayout.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcgknopfsta.h"
#include "net/records/kcwclasses.h"
#include "program/progfixture.h"
#include "program/r4icon.h"
#include "program/r4win.h"
#include "support/testrecords_file.h"
#include "support/testrecords_menu.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace dialogtest;

namespace {

using namespace TestRec;

// The three numbers differ so that the evnr in a report tells which window or menu it came from.
// The expected log texts near the end spell out 10 and 501, which is toolNr + 1, so a change here
// has to be made there as well.
constexpr qint32 mainNr = 10;
constexpr qint32 toolNr = 500;
constexpr qint32 menuNr = 300;

// Adds to the dialog fixture a timer that acts on an open menu, and lookups into the controller's
// windows and tool bar. A test arms pick() first and only then sends the records that open the
// menu, then waits for the state or the report it expects.
class MenuProgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        baseData.ptxDwo = texts.get();   // English, as the server's menus are tested with
        // Taken after the base set-up, so that logged() counts only what the test itself causes.
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        // Null in tests that never call pick(). The timer's callback reads prog, so the timer goes
        // before the base class tears down.
        if (picker)
            picker->stop();
        delete picker;
        DialogTest::TearDown();
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The first program window, as the main widget, with a title bar.
    void mainWindow()
    {
        Win w;
        w.evnr = mainNr;
        w.width = 200;
        w.height = 100;
        w.title = QStringLiteral("Lager");
        sendBlock({kcwwin(w)});
        ASSERT_FALSE(HasFatalFailure());
    }

    // Runs act on the popup the controller opens next, from inside its own loop.
    void pick(std::function<void(QMenu *)> act)
    {
        // Only one pick is armed at a time: a second call drops the first timer together with its
        // connection.
        delete picker;
        picker = new QTimer;
        picker->setInterval(20);
        // act is copied into the lambda because pick() returns long before the timer fires. The
        // tests' own lambdas capture locals by reference, so a test has to wait for the menu
        // before it leaves its scope.
        QObject::connect(picker, &QTimer::timeout, [this, act] {
            auto *m = qobject_cast<QMenu *>(prog->getOpenMenu());
            // The menu may not be open yet; the timer simply looks again 20 ms later.
            if (!m || !m->isVisible())
                return;
            // Stopped before act runs, because a click or key press handles events, and another
            // tick could otherwise act on the same menu a second time.
            picker->stop();
            act(m);
        });
        picker->start();
    }

    // The menu's item actions (its section left out).
    static QList<QAction *> items(QMenu *m)
    {
        // A titled section is a separator action in Qt, so this drops the title. Items that are
        // merely invisible stay in the list, which the test of the hidden item relies on.
        QList<QAction *> out;
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                out.append(a);
        return out;
    }

    // Clicks the middle of the item's rectangle, so the choice passes through the menu's own mouse
    // handling instead of a direct trigger. The menu has to be laid out, which pick() ensures by
    // waiting until it is visible.
    static void choose(QMenu *m, QAction *a) { QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center()); }

    // The reports of menus that reached the server (the marker of settled left out).
    QList<kceeventTyp> menuReports(quint8 kind)
    {
        // Selects by evtyp: the tests ask with 4 for a context menu and with 3 for the more menu.
        // Every call runs settled() anew, so it can be polled inside qWaitFor.
        QList<kceeventTyp> out;
        for (const kceeventTyp &e : settled())
            if (e.evtyp == kind)
                out.append(e);
        return out;
    }

    // Null when no window has the number, so callers assert the result before they use it.
    R4winClass *window(qint32 nr) const
    {
        for (R4winClass *w : prog->windows())
            if (w->evnr == nr)
                return w;
        return nullptr;
    }

    // The cast is unchecked and a null layout stays null; tests assert it before reading through
    // it.
    Glayout *toolLayout() const { return static_cast<Glayout *>(prog->getToolMenuLayout()); }

    // The tool bar's buttons in list order: sub-number and state.
    QList<QPair<qint32, int>> toolKnopfe() const
    {
        // Spacers are left out, so the pairs are buttons only: 99 first, then the server's
        // functions from 1 on, then 100. The list is empty while there is no tool bar.
        QList<QPair<qint32, int>> out;
        Glayout *l = toolLayout();
        if (!l)
            return out;
        // Held for the whole walk, as the list belongs to the controller's layout. It is released
        // on return, before a caller locks the same layout again.
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : qAsConst(l->objects))
            if (o->kind == gobjKindKnopf)
                out.append({o->gpos->evsub, static_cast<KcgknopfClass *>(o)->status});
        return out;
    }
    KcgknopfClass *toolKnopf(qint32 sub) const
    {
        // Needs a tool bar that already exists, because the mutex is taken from the layout
        // directly. A missing sub-number gives null.
        Glayout *l = toolLayout();
        QMutexLocker lock(&l->mutex);
        return static_cast<KcgknopfClass *>(R4prog::findGobj(&l->objects, gobjKindKnopf, sub));
    }

    // Owned by the fixture; null until the first pick().
    QTimer *picker = nullptr;
    // Position in the program log at which this test's entries begin.
    qint64 mark = 0;
};

// ---- context menus

TEST_F(MenuProgTest, AContextMenuShowsItsTitleAndItemsAndReportsTheChoice)
{
    mainWindow();
    QStringList seen;
    QString section;
    pick([&](QMenu *m) {
        const QList<QAction *> all = m->actions();
        // The title is read from the first action only if that is a separator, so a menu without a
        // section leaves the text empty. value() yields null on an empty list instead of
        // asserting.
        section = all.value(0) && all.value(0)->isSeparator() ? all.value(0)->text() : QString();
        for (QAction *a : items(m))
            seen << a->text();
        choose(m, items(m).value(1));
    });
    server.sendRecords(contextMenu(menuNr, QStringLiteral("Bearbeiten"),
                                   {QStringLiteral("Kopieren"), QStringLiteral("Einfuegen")}),
                       0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 30000));
    EXPECT_EQ(section, QStringLiteral("Bearbeiten"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Kopieren"), QStringLiteral("Einfuegen")}));
    QList<kceeventTyp> reports;
    // The predicate keeps its last result in reports, so the checks below look at the same list
    // that ended the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(reports = menuReports(4)).isEmpty(); }, 30000));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().evnr, quint32(menuNr));
    EXPECT_EQ(reports.first().evsub, 3);   // the entry number of the second item
    EXPECT_EQ(reports.first().evfkt, 0);
}

// Cancelling is reported too: the server gets the menu's number with evsub 0, so it isn't left
// waiting. The items' entry numbers used here start at 2 and can't be mistaken for it.
TEST_F(MenuProgTest, EscapeReportsNoChoice)
{
    mainWindow();
    bool shown = false;
    pick([&](QMenu *m) {
        shown = true;
        QTest::keyClick(m, Qt::Key_Escape);
    });
    server.sendRecords(contextMenu(menuNr, QStringLiteral("Bearbeiten"), {QStringLiteral("Kopieren")}), 0);
    QList<kceeventTyp> reports;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(reports = menuReports(4)).isEmpty(); }, 30000));
    EXPECT_TRUE(shown);
    EXPECT_EQ(reports.first().evnr, quint32(menuNr));
    EXPECT_EQ(reports.first().evsub, 0);
}

TEST_F(MenuProgTest, AHiddenItemIsNotShownAndACheckableOneShowsItsState)
{
    mainWindow();
    QList<QByteArray> recs = contextMenu(menuNr, QStringLiteral("Ansicht"), {});
    // The last record is the one that opens the menu. It is taken off and put back behind the new
    // entries, since entries sent after it would come too late to be shown.
    const QByteArray show = recs.takeLast();
    MenuEntry hidden;
    hidden.menuEvnr = menuNr;
    hidden.entry = 2;
    hidden.label = QStringLiteral("Versteckt");
    // State 3 hides the entry: its action is still in the menu but invisible, so three actions are
    // expected with visible false, true, true.
    hidden.state = 3;
    MenuEntry checked = hidden;
    checked.entry = 3;
    checked.label = QStringLiteral("Raster");
    // Flag 0x08 makes an entry checkable; its state then decides the tick, 2 for set and 0 for
    // clear. The hidden entry lacks the flag and so reports neither.
    checked.flags = 0x08;
    checked.state = 2;
    // Copied from checked, so it keeps flag 0x08 and differs only in number, label and state.
    MenuEntry open = checked;
    open.entry = 4;
    open.label = QStringLiteral("Lineal");
    open.state = 0;
    recs << kcfmenuEntry(hidden) << kcfmenuEntry(checked) << kcfmenuEntry(open) << show;
    QList<QAction *> acts;
    QList<bool> visible, checkable, isChecked;
    pick([&](QMenu *m) {
        for (QAction *a : items(m)) {
            visible << a->isVisible();
            checkable << a->isCheckable();
            isChecked << a->isChecked();
        }
        QTest::keyClick(m, Qt::Key_Escape);
    });
    server.sendRecords(recs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible.isEmpty(); }, 30000));
    EXPECT_EQ(visible, (QList<bool>{false, true, true}));
    EXPECT_EQ(checkable, (QList<bool>{false, true, true}));
    EXPECT_EQ(isChecked, (QList<bool>{false, true, false}));
}

// ---- the tool bar

struct OrientationCase {
    const char *name;
    quint8 layoutFlags;
    // The layout type expected for these flags.
    quint8 laytyp;
};

class ToolOrientationTest : public MenuProgTest, public ::testing::WithParamInterface<OrientationCase> {};

// Only bit 0x02 turns the bar vertical. 0x05 is 0x01 + 0x04 and leaves that bit clear, so the bar
// stays horizontal.
const OrientationCase orientationCases[] = {
    {"horizontal", 0x00, Laytyp::HOR},
    {"vertical", 0x02, Laytyp::VER},
    {"otherBitsStayHorizontal", 0x05, Laytyp::HOR},
};

TEST_P(ToolOrientationTest, TheToolMenuBecomesAToolBarInAWindowOfItsOwn)
{
    mainWindow();
    // Compared after the block, so the tool menu must add exactly one window, whatever number was
    // open before.
    const int before = prog->winCount();
    QList<QByteArray> recs = toolMenu(toolNr, {QStringLiteral("Neu"), QStringLiteral("Offen")},
                                      GetParam().layoutFlags);
    sendBlock(recs);
    ASSERT_EQ(prog->winCount(), before + 1);
    R4winClass *win = window(toolNr);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->sizeFlags, 0x20);
    EXPECT_EQ(win->record->part.progFlags, 0x10);
    ASSERT_TRUE(toolLayout());
    EXPECT_EQ(win->topLayout, prog->getToolMenuLayout());
    EXPECT_EQ(toolLayout()->layoutType(), GetParam().laytyp);
    QList<qint8> kinds;
    {
        // The lock ends with this block, because toolKnopf() below takes the same mutex.
        QMutexLocker lock(&toolLayout()->mutex);
        for (Gobj *o : qAsConst(toolLayout()->objects))
            kinds << o->kind;
    }
    // In order: the apps button 99, a spacer, the two functions, a spacer and the more button 100.
    // The client adds the outer buttons and both spacers itself; the server sent only the two
    // functions.
    EXPECT_EQ(kinds, (QList<qint8>{gobjKindKnopf, gobjKindSpace, gobjKindKnopf, gobjKindKnopf, gobjKindSpace,
                                   gobjKindKnopf}));
    KcgknopfClass *apps = toolKnopf(99);
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->iconName[0], QStringLiteral("mainmenu"));
    EXPECT_EQ(apps->caption, QStringLiteral("Apps"));
    EXPECT_EQ(apps->posBlock.parevnr, toolNr);
    KcgknopfClass *neu = toolKnopf(1);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->caption, QStringLiteral("Neu"));
    EXPECT_EQ(neu->toolText, QStringLiteral("tip Neu"));
    EXPECT_EQ(neu->style, KcgknopfClass::styleCaption);
    KcgknopfClass *more = toolKnopf(100);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->iconName[0], QStringLiteral("menumore"));
    EXPECT_EQ(more->caption, QStringLiteral("all"));
}

INSTANTIATE_TEST_SUITE_P(Tool, ToolOrientationTest, ::testing::ValuesIn(orientationCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FitCase {
    const char *name;
    double roomLessSum;   // the room offered minus the sum of the widths
    bool fits;
};

class ToolFitTest : public MenuProgTest, public ::testing::WithParamInterface<FitCase> {};

// The three cases sit right at the limit: the functions show only if the room is strictly larger
// than the sum, so a room exactly equal to it already hides them.
const FitCase fitCases[] = {
    {"narrower", -1, false},
    {"equalDoesNotFit", 0, false},
    {"wider", 1, true},
};

TEST_P(ToolFitTest, FunctionButtonsOrTheMoreButtonHide)
{
    mainWindow();
    // the second function is pressed: it stays whatever the room
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu"), QStringLiteral("Offen"), QStringLiteral("Sichern")}, 0,
                       {0, 2, 0}));
    Glayout *l = toolLayout();
    ASSERT_TRUE(l);
    // the widths the fit adds up: every object but the more button, spacers as none
    double sum = l->offsetInParentX + l->marginRight;
    {
        // Released before setToolMenu() is called further down, so the controller can work on the
        // layout.
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : qAsConst(l->objects)) {
            // The more button appears only when the rest does not fit, so its width does not count
            // towards the sum.
            if (o->kind == gobjKindKnopf && o->gpos->evsub == 100)
                continue;
            // The spacing is added even for a spacer: with spacingH 4, a button 50 wide adds 54
            // and a spacer adds 4.
            sum += (o->kind == gobjKindSpace ? 0 : o->width) + l->spacingH;
        }
    }
    // The room is set directly instead of by resizing a window, so that a difference of a single
    // unit is exact. setToolMenu() then decides again with it.
    l->availWidth = sum + GetParam().roomLessSum;
    prog->setToolMenu();
    // 4 is the hidden state. When the functions fit, 1 and 3 have state 0 and the more button 4;
    // otherwise it is the other way round. Button 2 keeps its pressed state 2 in both cases, and
    // the apps button stays at 0.
    const int hiddenIfNot = GetParam().fits ? 0 : 4;
    EXPECT_EQ(toolKnopfe(), (QList<QPair<qint32, int>>{{99, 0}, {1, hiddenIfNot}, {2, 2}, {3, hiddenIfNot},
                                                         {100, GetParam().fits ? 4 : 0}}));
}

INSTANTIATE_TEST_SUITE_P(Tool, ToolFitTest, ::testing::ValuesIn(fitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuProgTest, NarrowingTheWindowHidesTheFunctionsAndWideningBringsThemBack)
{
    mainWindow();
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu"), QStringLiteral("Offen"), QStringLiteral("Sichern")}));
    QWidget *mw = prog->getMainWidget();
    ASSERT_TRUE(mw);
    // Both pointers are kept across all the resizes: a change of width alters the buttons' states
    // and must not build the bar anew.
    KcgknopfClass *more = toolKnopf(100);
    KcgknopfClass *neu = toolKnopf(1);
    ASSERT_TRUE(more && neu);
    mw->resize(1200, 300);
    // Polled, because the resize reaches the tool bar only while events are handled. Both states
    // are tested together, so a half-finished change does not end the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return more->status == 4 && neu->status == 0; }, 30000));
    mw->resize(60, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return more->status == 0 && neu->status == 4; }, 30000));
    // the more button stays the last object, behind its spacer
    {
        QMutexLocker lock(&toolLayout()->mutex);
        EXPECT_EQ(toolLayout()->objects.last(), more);
        EXPECT_EQ(toolLayout()->objects.value(toolLayout()->objects.size() - 2)->kind, gobjKindSpace);
    }
    mw->resize(1200, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return more->status == 4 && neu->status == 0; }, 30000));
}

TEST_F(MenuProgTest, ASecondToolMenuRebuildsInTheSameWindowAndTheMoreMenuKeepsTheFirst)
{
    mainWindow();
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu"), QStringLiteral("Offen")}));
    const int count = prog->winCount();
    // Kept to compare the pointer later: the second tool menu has to reuse this very window
    // object, not replace it with an equal one.
    R4winClass *win = window(toolNr);
    sendBlock(toolMenu(toolNr, {QStringLiteral("Alpha")}));
    EXPECT_EQ(prog->winCount(), count);
    EXPECT_EQ(window(toolNr), win);
    QList<qint32> subs;
    for (const auto &k : toolKnopfe())
        subs << k.first;
    EXPECT_EQ(subs, (QList<qint32>{99, 1, 100}));
    EXPECT_EQ(toolKnopf(1)->caption, QStringLiteral("Alpha"));

    // the more button shows the functions of the first tool menu under "Functions"
    QStringList seen;
    QString section;
    pick([&](QMenu *m) {
        section = m->actions().value(0)->text();
        for (QAction *a : items(m))
            seen << a->text();
        choose(m, items(m).value(1));
    });
    // Posting the event straight to the controller opens the more menu whether or not its button
    // is visible at this width. The event must come from the heap, since Qt's queue takes it over
    // and deletes it.
    QCoreApplication::postEvent(prog.get(), new EventObject(1093, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 30000));
    EXPECT_EQ(section, QStringLiteral("Functions"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Neu"), QStringLiteral("Offen")}));
    QList<kceeventTyp> reports;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(reports = menuReports(3)).isEmpty(); }, 30000));
    EXPECT_EQ(reports.first().evnr, quint32(toolNr));
    // The second item is "Offen", sub-number 2 of the first tool menu, although the rebuilt bar
    // now has only function 1.
    EXPECT_EQ(reports.first().evsub, 2);
}

TEST_F(MenuProgTest, TheMainMenuButtonOpensTheMainMenuAndAChapterGoesToTheServer)
{
    mainWindow();
    auto *p = new KcbprogClass;
    p->progName = QStringLiteral("Lager");
    prog->setProgram(p);
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu")}));
    QStringList seen;
    QStringList tips;
    pick([&](QMenu *m) {
        for (QAction *a : items(m)) {
            seen << a->text();
            tips << a->toolTip();
        }
        choose(m, items(m).value(2));   // tips and tricks
    });
    auto *apps = qobject_cast<QWidget *>(toolKnopf(99)->element);
    ASSERT_TRUE(apps);
    // A real click on the button's widget, so the whole way from the button to the open menu is
    // tested.
    QTest::mouseClick(apps, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 30000));
    ASSERT_EQ(seen.size(), 7);
    EXPECT_EQ(seen.first(), QStringLiteral("active apps"));
    EXPECT_EQ(tips.first(), QStringLiteral("Show the main window with the active apps"));
    QList<kceeventTyp> reports;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Emptied on every poll, so that a report seen in an earlier round isn't collected
            // twice.
            reports.clear();
            for (const kceeventTyp &e : settled())
                if (e.evfkt == 15)
                    reports << e;
            return !reports.isEmpty();
        },
        30000));
    // The report names no window: evnr is 0, the chapter is in evsub, and evtyp is 0 as well. That
    // is why it is picked out by evfkt 15 and not by menuReports().
    EXPECT_EQ(reports.first().evnr, 0u);
    EXPECT_EQ(reports.first().evsub, 4);
    EXPECT_EQ(reports.first().evtyp, 0);
    // Five characters are the length of "Lager", the name given to setProgram() above.
    EXPECT_EQ(QString::fromLatin1(reports.first().text, 5), QStringLiteral("Lager"));
}

TEST_F(MenuProgTest, TheScreenshotIsOnePixelSmallerThanTheWindowAndSoundsTheShutter)
{
    QTemporaryDir work;   // no sounds there yet: the shutter is fetched to be played
    ASSERT_TRUE(work.isValid());
    const QString savedBase = baseData.basePfad;
    baseData.basePfad = work.path();
    mainWindow();
    QWidget *mw = prog->getMainWidget();
    ASSERT_TRUE(mw);
    // Width and height differ, so swapped sides would show: 321 by 123 has to give 320 by 122.
    mw->resize(321, 123);
    prog->doMainMenu(5);
    // doMainMenu() has returned, so the global path is put back before the checks that follow.
    baseData.basePfad = savedBase;
    const QPixmap shot = QGuiApplication::clipboard()->pixmap();
    EXPECT_EQ(shot.size(), QSize(320, 122));
    QByteArray request;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The size is tested first, so that the reads at 11, 48 and 328 below start inside the
            // record.
            for (const QByteArray &r : server.records)
                if (grp(r) == 'c' && cmd(r) == 5 && r.size() >= 584)
                    request = r;
            return !request.isEmpty();
        },
        30000));
    EXPECT_EQ(request.at(11), 'h');   // played when it has come
    // The record carries two paths: at 48 the one on the server, at 328 the local file below the
    // base path that was set for this test.
    EXPECT_EQ(kccfilePath(request, 48), QStringLiteral("KW/sounds/camera-shutter.wav"));
    EXPECT_EQ(kccfilePath(request, 328), work.path() + QStringLiteral("/sounds/camera-shutter.wav"));
}

TEST_F(MenuProgTest, TheClientsOwnButtonsShowTheirBuiltInIcons)
{
    mainWindow();
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu")}));
    for (const char *name : {"mainmenu", "menumore"}) {
        SCOPED_TRACE(name);
        // icoMap leads from the name to a position in icoList; the entry itself is in the list.
        const auto found = baseData.icoMap.constFind(QLatin1String(name));
        ASSERT_NE(found, baseData.icoMap.constEnd());
        const IcoCacheEntry *e = baseData.icoList.value(*found);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->pending);
        EXPECT_EQ(e->localPath, QStringLiteral(":/ico/") + QLatin1String(name) + QStringLiteral(".png"));
        EXPECT_FALSE(e->image.isNull());
        // Differing cache keys show that the entry has an icon of its own and not the shared
        // placeholder.
        EXPECT_NE(e->icon.cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    }
    // nothing was fetched for them
    for (const QByteArray &r : server.records)
        EXPECT_FALSE(grp(r) == 'c' && cmd(r) == 5) << kccfilePath(r, 48).toStdString();
}

// ---- button states

TEST_F(MenuProgTest, AToolBarButtonTakesItsStateAndMissesAreReported)
{
    mainWindow();
    sendBlock(toolMenu(toolNr, {QStringLiteral("Neu"), QStringLiteral("Offen")}));
    auto *offen = qobject_cast<QWidget *>(toolKnopf(2)->element);
    ASSERT_TRUE(offen);
    // The arguments are the new state, the type, the parent's number, the layout's number and the
    // button. Type 1 addresses the tool bar, type 2 a button in a window's layout. State 3
    // disables the button.
    sendBlock({kcgknopfsta(3, 1, toolNr, 0, 2)});
    EXPECT_FALSE(offen->isEnabled());
    EXPECT_EQ(toolKnopf(2)->status, 3);
    // One hit and two misses in a block: a wrong parent number, then an unknown button. The misses
    // must not keep the first record from taking effect.
    sendBlock({kcgknopfsta(0, 1, toolNr, 0, 2), kcgknopfsta(0, 1, toolNr + 1, 0, 2),
               kcgknopfsta(0, 1, toolNr, 0, 77)});
    EXPECT_TRUE(offen->isEnabled());
    EXPECT_EQ(logged(QStringLiteral("parevnr:501 evnr:2 typ:1")), 1);   // 118
    // Six objects are counted: 99, a spacer, "Neu", "Offen", a spacer and 100.
    EXPECT_EQ(logged(QStringLiteral("Toolbar Anz:6evnr:77")), 1);       // 119
}

TEST_F(MenuProgTest, ALayoutButtonLeavingHiddenMarksANewPass)
{
    mainWindow();
    sendBlock({kcglayoutIn(Laytyp::HOR, 1, mainNr, 0, 0x02, QStringLiteral("top")),
               kcgknopfIn(7, mainNr, 1, QStringLiteral("Buchen"))});
    R4winClass *win = window(mainNr);
    ASSERT_TRUE(win && win->topLayout);
    GlayoutData *lay = win->topLayout;
    sendBlock({kcgknopfsta(4, 2, mainNr, 1, 7)});
    EXPECT_EQ(lay->needsLayout, 0);   // laid out again by the block's end
    auto *knopf = static_cast<KcgknopfClass *>(R4prog::findGobj(&lay->objects, gobjKindKnopf, 7));
    ASSERT_TRUE(knopf);
    EXPECT_EQ(knopf->status, 4);
    EXPECT_EQ(knopf->hidden, 1);
    // 4 -> 0 without a block end: the mark waits for the next pass
    server.sendRecords({kcgknopfsta(0, 2, mainNr, 0, 7)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return knopf->status == 0; }, 30000));
    // Leaving the hidden state changes the room needed, so the layout is marked; with no block
    // end, nothing has cleared the mark yet.
    EXPECT_EQ(lay->needsLayout, 1);
    // 0 -> 3 does not change the room
    sendBlock({});
    // The empty block above ran the pending pass and cleared the mark. A mark found after this
    // record could therefore come only from the change 0 to 3.
    server.sendRecords({kcgknopfsta(3, 2, mainNr, 1, 7)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return knopf->status == 3; }, 30000));
    EXPECT_EQ(lay->needsLayout, 0);
    // Two misses: layout 9 does not exist in the window, and 3 is no known type. Layout 0, used
    // earlier, was accepted.
    sendBlock({kcgknopfsta(0, 2, mainNr, 9, 7), kcgknopfsta(0, 3, mainNr, 0, 7)});
    EXPECT_EQ(logged(QStringLiteral("parevnr:10 evnr:7 paylayevnr:9")), 1);   // 157
    EXPECT_EQ(logged(QStringLiteral("parevnr:10 evnr:7 typ:3")), 1);          // 120
    // An unknown button gives a null title and one log entry, not a failure.
    EXPECT_EQ(prog->getGknopfTitel(win, 5), nullptr);
    EXPECT_EQ(logged(QStringLiteral("evnr:10 evsub:5")), 1);                  // 730
}

} // namespace
