// splitter_input_test.cpp: the handle under the mouse (clicks against drags, the fold
// symbol, its menu and panel), the panel's buttons and hide timer, and the state files
// the handles keep per program.
#include "splitterfixture.h"

#include "core/dwoprt.h"
#include "graphics/gknopf.h"
#include "graphics/splittersel.h"
#include "graphics/splitterstates.h"
#include "net/records/kcgknopf.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using HandleMouseTest = SplitterFixture;

// The middle of the fold symbol's zone, on the handle's first line.
QPoint onSymbol(SplitterHandle *h)
{
    const QRect z = h->foldSymZone();
    // The point returned is the zone's top left corner, not somewhere inside it. Tests that add a
    // release offset to it rely on this: on a zone 24 pixels wide, offsets 0 to 23 to the right
    // are still on the symbol.
    return QPoint(z.left(), z.top());
}

// Recomputes the zone from the handle's own measures for both orientations and compares the whole
// rectangle, then switches the symbol off and expects an empty zone.
TEST_F(HandleMouseTest, ZoneIsThreeSymbolLengthsBeforeTheReferencePoint)
{
    withFoldSymbol();
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        // a program each: a handle keeps its switched-off symbol in its program's file
        R4prog *prog = program(o == Qt::Vertical ? QStringLiteral("lager") : QStringLiteral("kasse"));
        auto s = splitter(prog, o, 404, {200, 200});
        SplitterHandle *h = handleOf(*s, 1);
        // One symbol length is twice the height of the handle's size hint. With a hint of 4 pixels
        // l is 8, so the zone is 3 * 8 = 24 pixels long.
        const double l = 2.0 * h->sizeHint().height();
        const QRect z = h->foldSymZone();
        if (o == Qt::Vertical) {
            // The reference point lies one and a half lengths past the handle's middle, which
            // centres the zone: with l = 8 it runs from 12 pixels before the middle to 11 pixels
            // after it.
            const double x = h->width() / 2.0 + 1.5 * l;
            // A QRect built from two points includes both corners, hence the - 1 on the right and
            // bottom edges; without it the expected zone would be one pixel too large each way.
            EXPECT_EQ(z, QRect(QPoint(int(x - 3 * l), 0), QPoint(int(x) - 1, h->height() - 1)));
        } else {
            // The same calculation turned by 90 degrees: the zone now extends along y and takes
            // the handle's full width.
            const double y = h->height() / 2.0 + 1.5 * l;
            EXPECT_EQ(z, QRect(QPoint(0, int(y - 3 * l)), QPoint(h->width() - 1, int(y) - 1)));
        }
        // switched off by the user: nothing is on it any more
        h->setStateFlags(SplitterHandle::symbolOff);
        EXPECT_TRUE(h->foldSymZone().isEmpty());
    }
}

// Runs without withFoldSymbol(), so the handle shows no symbol. Left and right clicks must then
// leave position, fold state, panel and menu untouched, while a real drag still works as in any
// QSplitter.
TEST_F(HandleMouseTest, BuiltInModelClicksOnlyDrag)
{
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    // Handle 0 of a QSplitter lies before the first widget and stays hidden, so the one between
    // the first two widgets has index 1.
    SplitterHandle *h = handleOf(*s, 1);
    ASSERT_FALSE(h->getShowFoldSym());
    // where the symbol would be: nothing but the click
    const QPoint centre(h->width() / 2, 1);
    click(h, centre, centre, Qt::LeftButton);
    click(h, centre, centre, Qt::RightButton);
    QCoreApplication::processEvents();
    // The first widget is 200 pixels high, so the handle below it starts at y = 200; 200 + 4 + 200
    // fills the 404 pixels.
    EXPECT_EQ(h->pos().y(), 200);
    EXPECT_FALSE(h->getIsFolded());
    EXPECT_FALSE(h->getPanel()->isVisible());
    EXPECT_EQ(h->getContextMenu(), nullptr);
    // a drag moves the handle
    mouse(h, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    mouse(h, QEvent::MouseMove, centre + QPoint(0, 50), Qt::NoButton, Qt::LeftButton);
    mouse(h, QEvent::MouseButtonRelease, centre + QPoint(0, 50), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    // The pointer went down 50 pixels with the button held: 200 + 50 = 250.
    EXPECT_EQ(h->pos().y(), 250);
}

// While the symbol is shown, a right click beside it does nothing. Once it is switched off, the
// same click must offer a menu with one action that brings it back, so the user isn't left without
// a way to return.
TEST_F(HandleMouseTest, RightClickOffSymbolOffersTheMenuOnlyWhileTheSymbolIsOff)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    // Two pixels from the handle's left end, well before the zone, which lies around the middle.
    // The assertion below guards this if the widths ever change.
    const QPoint off(2, 1);
    ASSERT_FALSE(h->getIsInFoldSym(off));
    click(h, off, off, Qt::RightButton);
    EXPECT_EQ(h->getContextMenu(), nullptr);

    // Both the visible setting and the stored flag are set to the off state, and the menu action
    // has to undo both, as the checks after trigger() show.
    h->setShowFoldSym(false);
    h->setStateFlags(SplitterHandle::symbolOff);
    click(h, off, off, Qt::RightButton);
    QMenu *menu = h->getContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *a = menu->actions().first();
    // Compared with the text table and with the literal as well, so a changed entry in the table
    // is noticed too.
    EXPECT_EQ(a->text(), texts.getLtx(866, 1));
    EXPECT_EQ(a->text(), QStringLiteral("Show folding in this layout AGAIN in future."));
    // Cleared just before the action runs, so that a true value afterwards can only come from the
    // action.
    prog->layoutChanged = false;
    a->trigger();
    EXPECT_TRUE(h->getShowFoldSym());
    EXPECT_EQ(h->getStateFlags() & SplitterHandle::symbolOff, 0);
    EXPECT_TRUE(prog->layoutChanged);
    menu->close();
}

struct TravelCase {
    // The instantiation's lambda turns this into the test's name suffix, so it has to be unique in
    // the table and made of letters, digits or underscores.
    const char *name;
    QPoint release;          // from the press on the symbol's left edge
    // Expected result for both buttons: the left one folds and the right one opens the panel, or
    // neither happens.
    bool folds;
};

// Travel is the sum of the horizontal and vertical distance: 23 + 2 = 25 still counts as a click,
// 23 + 3 = 26 no longer does. Both releases stay within a zone 24 pixels wide and 4 high, so only
// the distance differs.
const TravelCase travelCases[] = {
    {"still", {0, 0}, true},
    {"twentyFive", {23, 2}, true},
    {"twentySix", {23, 3}, false},
};

class HandleTravelTest : public SplitterFixture, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(HandleTravelTest, OnlyAClickWithinTwentyFivePixelsFoldsOrOpensThePanel)
{
    const TravelCase &c = GetParam();
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    // The offsets in the table need this height: a release 3 pixels down is on the handle's last
    // row, and on a thinner handle it would miss the symbol.
    ASSERT_EQ(h->height(), 4);
    const QPoint press = onSymbol(h);
    // Makes sure the release is on the symbol too, so that a refused click is refused for its
    // distance and not for its place.
    ASSERT_TRUE(h->getIsInFoldSym(press + c.release));
    click(h, press, press + c.release, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->getIsFolded(), c.folds);
    // The handle has to leave y = 200 exactly when the click counted as a fold.
    EXPECT_EQ(h->pos().y() != 200, c.folds);

    // Points are relative to the handle, so the same press works even though the left click may
    // have moved the handle.
    click(h, press, press + c.release, Qt::RightButton);
    EXPECT_EQ(h->getPanel()->isVisible(), c.folds);
    if (c.folds) {
        // The panel opens with its corner at the point of release, in screen coordinates, not at
        // the point of the press.
        EXPECT_EQ(h->getPanel()->pos(), h->mapToGlobal(press + c.release));
    }
    h->getPanel()->hide();
}

// The panels that exist as windows of their own.
int panelWindows()
{
    int n = 0;
    // topLevelWidgets() lists hidden windows too, so a panel counts from its creation until its
    // deletion, whether shown or not.
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<SplitterSel *>(w) ? 1 : 0;
    return n;
}

// A handle makes its fold panel when the user first opens it, not with the splitter.
TEST_F(HandleMouseTest, PanelIsMadeWhenFirstOpened)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    // Taken as a base, so the checks below hold even if panels from elsewhere exist at this
    // moment.
    const int before = panelWindows();
    auto s = splitter(prog, Qt::Vertical, 606, {200, 200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    // Counted before the first getPanel(): that call hands out a panel even on a handle nobody has
    // clicked, as other tests here use it, and would spoil the check.
    EXPECT_EQ(panelWindows(), before);
    const QPoint press = onSymbol(h);
    click(h, press, press, Qt::RightButton);
    // The splitter has two visible handles, but only the clicked one gets a panel.
    EXPECT_EQ(panelWindows(), before + 1);
    SplitterSel *panel = h->getPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->knoepfe().size(), 3);
    click(h, press, press, Qt::RightButton);   // the same panel again
    EXPECT_EQ(h->getPanel(), panel);
    EXPECT_EQ(panelWindows(), before + 1);
    panel->hide();
    // Deletes the splitter with its handles, so h and panel must not be used after this line.
    s.reset();   // the handles go with their panels
    EXPECT_EQ(panelWindows(), before);
}

INSTANTIATE_TEST_SUITE_P(Splitter, HandleTravelTest, ::testing::ValuesIn(travelCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Folds and unfolds with two clicks on the symbol. The second click asks for the zone anew, since
// the handle has moved and its direction has turned round in between.
TEST_F(HandleMouseTest, LeftClickOnSymbolFoldsAndUnfolds)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    click(h, onSymbol(h), onSymbol(h), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(h->getIsFolded());
    // The handle is 4 pixels high and now sits at the bottom of the 404: 404 - 4 = 400.
    EXPECT_EQ(h->pos().y(), 400);   // the widget below keeps nothing
    // Folding turned the direction from the following widget (2) to the preceding one (1), so the
    // next click leads back; unfolding restores 2.
    EXPECT_EQ(h->getFoldDirection(), 1);
    // folded, the symbol sits at the handle's top and points up
    click(h, onSymbol(h), onSymbol(h), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h->getIsFolded());
    // The folded widget's size comes back as a share of the splitter's 404 pixels. The expected
    // value goes through the same division and truncation, because the product may come out just
    // under 200 and would then be cut to 199.
    EXPECT_EQ(h->pos().y(), 400 - int(404 * (200.0 / 404)));
    EXPECT_EQ(h->getFoldDirection(), 2);
}

// ---- the panel

struct PanelCase {
    const char *name;
    Qt::Orientation orientation;
    int button;              // 0 fold towards the following widget, 1 the preceding, 2 symbol off
    // Set before the click, so the case shows which bits a button clears and which it leaves
    // alone.
    quint8 flagsBefore;
    quint8 direction;        // expected
    quint8 flags;            // expected
    bool saved;              // the file holds the new state
};

// Button 0 clears bit 0x04 and button 1 sets it; other bits survive, as in horizontalFollowing,
// where 0x05 becomes 0x01. Directions are 1 and 2 for a vertical splitter, 3 and 4 for a
// horizontal one. Button 2 adds 0x02 and leaves the direction at 0.
const PanelCase panelCases[] = {
    {"verticalFollowing", Qt::Vertical, 0, 0x04, 2, 0x00, true},
    {"verticalPreceding", Qt::Vertical, 1, 0x00, 1, 0x04, true},
    {"horizontalFollowing", Qt::Horizontal, 0, 0x05, 4, 0x01, true},
    {"horizontalPreceding", Qt::Horizontal, 1, 0x00, 3, 0x04, true},
    {"symbolOff", Qt::Vertical, 2, 0x00, 0, 0x02, false},
};

class PanelTest : public SplitterFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTest, ButtonsSetDirectionAndFlagsAndHideThePanel)
{
    const PanelCase &c = GetParam();
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, c.orientation, 404, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    h->setStateFlags(c.flagsBefore);
    // Reset after the set-up, so that the check further down sees only what the button did.
    prog->layoutChanged = false;
    click(h, onSymbol(h), onSymbol(h), Qt::RightButton);
    SplitterSel *panel = h->getPanel();
    ASSERT_TRUE(panel->isVisible());
    const QList<Gknopf *> buttons = panel->knoepfe();
    ASSERT_EQ(buttons.size(), 3);
    // a row under a vertical splitter's handle, a column beside a horizontal one's
    if (c.orientation == Qt::Vertical)
        EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    else
        EXPECT_LT(buttons[0]->y(), buttons[1]->y());

    QTest::mouseClick(buttons[c.button], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Queued events are delivered before the flush, and the file is opened only after both; an
    // earlier look could miss the state the button stored.
    QCoreApplication::sendPostedEvents();
    SplitterStates::flush();   // the writer has written what was handed over
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(h->getStateFlags(), c.flags);
    EXPECT_EQ(h->getFoldDirection(), c.direction);
    EXPECT_EQ(h->getShowFoldSym(), c.button != 2);
    // Only switching the symbol off marks the layout as changed; choosing a direction goes to the
    // state file instead.
    EXPECT_EQ(prog->layoutChanged, c.button == 2);
    const QString key = QStringLiteral("SplitterHandle/%1/").arg(h->objectName());
    QSettings file(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    // For the symbol-off button the key must be missing altogether, not merely hold 0, hence
    // contains() before any value is read.
    EXPECT_EQ(file.contains(key + QStringLiteral("folddi")), c.saved);
    if (c.saved) {
        EXPECT_EQ(file.value(key + QStringLiteral("folddi")).toUInt(), uint(c.direction));
        EXPECT_EQ(file.value(key + QStringLiteral("stflag")).toUInt(), uint(c.flags));
    }
}

INSTANTIATE_TEST_SUITE_P(Splitter, PanelTest, ::testing::ValuesIn(panelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandleMouseTest, PanelButtonsCarryTheirIconsAndTexts)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto v = splitter(prog, Qt::Vertical, 404, {200, 200});
    auto h = splitter(prog, Qt::Horizontal, 404, {200, 200});
    // The order of the icons differs by orientation: the first button carries the "prev" picture
    // in a vertical splitter but the "next" one in a horizontal splitter, while its meaning,
    // folding towards the following widget, is the same.
    const QStringList vIcons = {QStringLiteral("buko_prevV"), QStringLiteral("buko_nextV"), QStringLiteral("fehler")};
    const QStringList hIcons = {QStringLiteral("buko_next"), QStringLiteral("buko_prev"), QStringLiteral("fehler")};
    const int vTexts[] = {863, 864, 865};
    const int hTexts[] = {861, 862, 865};
    // getPanel() builds the panel with its buttons without showing it, so no click is needed here.
    const QList<Gknopf *> vb = handleOf(*v, 1)->getPanel()->knoepfe();
    const QList<Gknopf *> hb = handleOf(*h, 1)->getPanel()->knoepfe();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vb[i]->getRecord()->iconName[0], vIcons[i]);
        EXPECT_EQ(vb[i]->getRecord()->toolText, texts.getLtx(vTexts[i], 1));
        EXPECT_EQ(hb[i]->getRecord()->iconName[0], hIcons[i]);
        EXPECT_EQ(hb[i]->getRecord()->toolText, texts.getLtx(hTexts[i], 1));
        EXPECT_EQ(vb[i]->getRecord()->typ, 9);
        // the model's 5 mm icons at 0.25 mm per pixel
        EXPECT_EQ(vb[i]->getIconSize(), 20);
    }
}

TEST_F(HandleMouseTest, PanelHidesHalfASecondAfterThePointerLeft)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    click(h, onSymbol(h), onSymbol(h), Qt::RightButton);
    SplitterSel *panel = h->getPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getHideTimer().interval(), 500);
    EXPECT_TRUE(panel->getHideTimer().isSingleShot());
    // the pointer on the panel keeps it
    QEvent enter(QEvent::Enter);
    // Enter and leave are sent by hand, so the test doesn't depend on where the real pointer is;
    // sendEvent() returns after delivery, so the timer can be checked at once.
    QApplication::sendEvent(panel, &enter);
    EXPECT_FALSE(panel->getHideTimer().isActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    EXPECT_TRUE(panel->getHideTimer().isActive());
    EXPECT_TRUE(panel->isVisible());
    // Waiting runs the event loop, without which the timer would never fire. The 10 seconds are
    // only an upper limit for slow machines; the wait ends as soon as the panel is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 10000));
}

// ---- state files

using StateFileTest = SplitterFixture;

// Builds the full key of one value, such as SplitterHandle/qt_splithandle_w1/fak. The handle's
// object name is part of it, so handles with the same name in one program share their stored
// values.
QString key(SplitterHandle *h, const char *k) { return QStringLiteral("SplitterHandle/%1/%2").arg(h->objectName(), QLatin1String(k)); }

TEST_F(StateFileTest, TwoHandlesOfOneProgramKeepSeparateKeysInOneFile)
{
    R4prog *prog = program(QStringLiteral("lager"));
    // Three widgets and two handles of 4 pixels: 100 + 100 + 196 + 8 = 404.
    auto s = splitter(prog, Qt::Vertical, 404, {100, 100, 196});
    SplitterHandle *a = handleOf(*s, 1);
    SplitterHandle *b = handleOf(*s, 2);
    // QSplitter names a handle qt_splithandle_ plus the object name of its widget. The widgets
    // therefore need names that differ and stay the same, or stored states would mix or not be
    // found again.
    ASSERT_EQ(a->objectName(), QStringLiteral("qt_splithandle_w1"));
    ASSERT_EQ(b->objectName(), QStringLiteral("qt_splithandle_w2"));
    // Each value differs between the two handles, so a mix-up of their keys would show in the
    // checks.
    a->setSizeFactor(0.25);
    a->setFoldDirection(2);
    a->setStateFlags(0x01);
    b->setSizeFactor(0.5);
    b->setFoldDirection(1);
    b->setStateFlags(0x04);
    a->splitterSave();
    b->splitterSave();
    QCoreApplication::processEvents();   // the file is written once the burst has ended
    SplitterStates::flush();   // the writer has written what was handed over
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("lager.ini")});
    QSettings file(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(file.value(key(a, "fak")).toDouble(), 0.25);
    EXPECT_EQ(file.value(key(a, "folddi")).toUInt(), 2u);
    EXPECT_EQ(file.value(key(a, "stflag")).toUInt(), 1u);
    EXPECT_EQ(file.value(key(a, "size")).toInt(), 0);
    EXPECT_DOUBLE_EQ(file.value(key(b, "fak")).toDouble(), 0.5);
    EXPECT_EQ(file.value(key(b, "folddi")).toUInt(), 1u);
    EXPECT_EQ(file.value(key(b, "stflag")).toUInt(), 4u);
}

// Counts the writes of a settings file in a folder: each write takes its lock file once.
class SettingsWrites {
public:
    // Watching starts here: writes finished earlier are not counted, so earlier states must be
    // flushed before the object is made.
    SettingsWrites(const QString &folder, const QString &file) : lockName(file + QStringLiteral(".lock"))
    {
        // Non-blocking, so that count() can read until nothing is left and return instead of
        // waiting for the next event.
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The folder is watched rather than the lock file, because that file exists only during a
        // write and could not be watched beforehand.
        if (fd >= 0 && ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE) < 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~SettingsWrites()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Has to be asserted before count() is relied on: without a descriptor the read fails and
    // count() gives 0, which would look like "nothing written".
    bool watching() const { return fd >= 0; }
    // Drains the waiting events and returns the total since construction, not since the last call.
    int count()
    {
        // The bytes are read as inotify_event structures, so the buffer needs their alignment.
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof(buf));
            // An empty queue ends the loop: the non-blocking read then returns -1.
            if (n <= 0)
                break;
            for (ssize_t off = 0; off < n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(buf + off);
                // Events without a name have len 0 and carry nothing to compare. The mask is a set
                // of bits, hence the & rather than an equality test.
                if (ev->len > 0 && (ev->mask & IN_CLOSE_WRITE) && QString::fromLocal8Bit(ev->name) == lockName)
                    ++writes;
                // Events vary in length: a fixed head plus len bytes of padded name. For
                // lager.ini.lock that is 16 + 16 = 32 bytes; stepping by the head alone would land
                // in the middle of a name.
                off += ssize_t(sizeof(inotify_event) + ev->len);
            }
        }
        return writes;
    }

private:
    QString lockName;
    int fd = -1;
    int writes = 0;
};

// Every handle of a closed window wrote and flushed the state file on its own: a window
// of many splitters stalled the client for as many writes to disk.
TEST_F(StateFileTest, ABurstOfClosedHandlesWritesTheFileOnce)
{
    R4prog *prog = program(QStringLiteral("lager"));
    // Twelve widgets of 30 pixels with 11 handles of 4 between them: 360 + 44 = 404.
    const QList<int> sizes = QVector<int>(12, 30).toList();
    auto s = splitter(prog, Qt::Vertical, 404, sizes);
    for (int i = 1; i < sizes.size(); ++i)
        handleOf(*s, i)->setSizeFactor(0.05 * i);
    // Lets work left over from the set-up run before the watch begins, so it isn't counted with
    // the burst.
    QCoreApplication::processEvents();

    SettingsWrites writes(work.path(), QStringLiteral("lager.ini"));
    ASSERT_TRUE(writes.watching());
    s.reset();   // the window goes: each of its 11 handles stores its state
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    SplitterStates::flush();   // the writer has written what was handed over
    // Eleven handles stored their state, yet the lock file was taken once.
    EXPECT_EQ(writes.count(), 1);

    QSettings file(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    for (int i = 1; i < sizes.size(); ++i)
        EXPECT_DOUBLE_EQ(file.value(QStringLiteral("SplitterHandle/qt_splithandle_w%1/fak").arg(i)).toDouble(), 0.05 * i)
            << i;
}

// A program that rebuilt its arrangement over and over had the state file written and
// flushed to disk in the GUI thread each time, with the same values: under a busy disk
// the client stopped answering for seconds.
TEST_F(StateFileTest, HandlesThatGoWithTheStateTheFileHoldsWriteNothing)
{
    R4prog *prog = program(QStringLiteral("lager"));
    const QList<int> sizes = QVector<int>(6, 60).toList();
    auto first = splitter(prog, Qt::Vertical, 404, sizes);
    for (int i = 1; i < sizes.size(); ++i)
        handleOf(*first, i)->setSizeFactor(0.1 * i);
    handleOf(*first, 2)->setFoldDirection(1);
    handleOf(*first, 3)->setStateFlags(0x04);
    first.reset();   // the first arrangement goes: its state is written
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    SplitterStates::flush();   // the writer has written what was handed over

    // Made only after the first arrangement's write has been flushed; that write would otherwise
    // appear in the count that has to be 0.
    SettingsWrites writes(work.path(), QStringLiteral("lager.ini"));
    ASSERT_TRUE(writes.watching());
    // the same arrangement again, twice: the handles read their state back and store it unchanged
    for (int round = 0; round < 2; ++round) {
        auto again = splitter(prog, Qt::Vertical, 404, sizes);
        // Proves that the state was really read back: 0.1 * 4. A handle left at its defaults would
        // store other values than the file holds.
        EXPECT_DOUBLE_EQ(handleOf(*again, 4)->getSizeFactor(), 0.4);
        // The handles store their state as they are destroyed, so this has to come before the
        // events and the flush, not at the end of the round.
        again.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        SplitterStates::flush();   // the writer has written what was handed over
    }
    EXPECT_EQ(writes.count(), 0);

    // one changed value is written, the unchanged ones stay as they are
    auto changed = splitter(prog, Qt::Vertical, 404, sizes);
    handleOf(*changed, 3)->setStateFlags(0x05);
    changed.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    SplitterStates::flush();   // the writer has written what was handed over
    // The count is a running total; it was 0 after the two rounds, so the 1 belongs to this change
    // alone.
    EXPECT_EQ(writes.count(), 1);
    QSettings file(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("SplitterHandle/qt_splithandle_w3/stflag")).toUInt(), 5u);
    EXPECT_EQ(file.value(QStringLiteral("SplitterHandle/qt_splithandle_w2/folddi")).toUInt(), 1u);
    for (int i = 1; i < sizes.size(); ++i)
        EXPECT_DOUBLE_EQ(file.value(QStringLiteral("SplitterHandle/qt_splithandle_w%1/fak").arg(i)).toDouble(), 0.1 * i)
            << i;
}

TEST_F(StateFileTest, TwoProgramsUseTwoFiles)
{
    auto s1 = splitter(program(QStringLiteral("lager")), Qt::Vertical, 404, {200, 200});
    auto s2 = splitter(program(QStringLiteral("kasse")), Qt::Vertical, 404, {200, 200});
    handleOf(*s1, 1)->setFoldDirection(1);
    handleOf(*s2, 1)->setFoldDirection(2);
    handleOf(*s1, 1)->splitterSave();
    handleOf(*s2, 1)->splitterSave();
    // No events are processed between the saves and this call, so flush() alone has to bring both
    // programs' states to disk before the files are opened.
    SplitterStates::flush();
    QSettings lager(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    QSettings kasse(statePath(QStringLiteral("kasse")), QSettings::IniFormat);
    EXPECT_EQ(lager.value(key(handleOf(*s1, 1), "folddi")).toUInt(), 1u);
    EXPECT_EQ(kasse.value(key(handleOf(*s2, 1), "folddi")).toUInt(), 2u);
}

TEST_F(StateFileTest, NamingTheHandleReadsItsStateAndDirectionMustFitTheOrientation)
{
    {
        // The block ends the QSettings object, whose destructor writes the values out; the handles
        // made below must find them in the file.
        QSettings file(statePath(QStringLiteral("lager")), QSettings::IniFormat);
        file.setValue(QStringLiteral("SplitterHandle/qt_splithandle_w1/fak"), 0.375);
        file.setValue(QStringLiteral("SplitterHandle/qt_splithandle_w1/folddi"), 3);   // a horizontal one's
        file.setValue(QStringLiteral("SplitterHandle/qt_splithandle_w1/stflag"), 5);
        file.setValue(QStringLiteral("SplitterHandle/qt_splithandle_w2/folddi"), 3);
    }
    R4prog *prog = program(QStringLiteral("lager"));
    auto v = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterHandle *h = handleOf(*v, 1);
    EXPECT_DOUBLE_EQ(h->getSizeFactor(), 0.375);
    // Direction 3 belongs to horizontal splitters, so a vertical handle drops it to 0 but keeps
    // the size factor and the flags stored beside it.
    EXPECT_EQ(h->getFoldDirection(), 0);
    EXPECT_EQ(h->getStateFlags(), 5);
    // restoring does not move the handle
    EXPECT_EQ(h->pos().y(), 200);

    // missing values read 0; a horizontal splitter keeps direction 3
    auto hz = splitter(prog, Qt::Horizontal, 404, {100, 100, 196});
    EXPECT_DOUBLE_EQ(handleOf(*hz, 1)->getSizeFactor(), 0.375);
    EXPECT_EQ(handleOf(*hz, 1)->getFoldDirection(), 3);
    EXPECT_DOUBLE_EQ(handleOf(*hz, 2)->getSizeFactor(), 0.0);
    EXPECT_EQ(handleOf(*hz, 2)->getFoldDirection(), 3);
    EXPECT_EQ(handleOf(*hz, 2)->getStateFlags(), 0);
}

struct NameCase {
    const char *name;
    const char *program;
};

// Two groups: names that would lead out of the folder or are no plain file name, and names that
// would collide with the client's own files, where upper and lower case make no difference.
const NameCase refusedNames[] = {
    {"parent", "../x"},
    {"dot", "."},
    {"dotDot", ".."},
    {"slash", "a/b"},
    {"backslash", "a\\b"},
    // the client's own files in the work folder
    {"settingsFile", "r4dwo"},
    {"settingsFileOtherCase", "R4Dwo"},
    {"iconEditorState", "ficoedit_7"},
};

class RefusedNameTest : public SplitterFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedNameTest, WritesNoFileAndLogsOnce)
{
    const QString name = QString::fromUtf8(GetParam().program);
    // With the base folder one level down, a file written for "../x" would land in the work
    // folder, where the test can still see it.
    QDir().mkpath(work.path() + QStringLiteral("/sub"));
    baseData.basePfad = work.path() + QStringLiteral("/sub");
    withFoldSymbol();
    R4prog *prog = program(name);
    // Only log entries from here on are counted, so earlier tests' messages don't disturb the
    // result.
    const qint64 mark = ProgLog::instance().mark();
    {
        // The block closes the splitter, so the handle's own storing at its end is tried as well
        // as the explicit save; together they may log only one message.
        auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
        SplitterHandle *h = handleOf(*s, 1);
        h->foldSplitterWidget();   // folds in memory
        EXPECT_TRUE(h->getIsFolded());
        h->splitterSave();
    }
    // Hidden files are listed too, because a name beginning with a dot would give a file that a
    // plain listing leaves out.
    EXPECT_TRUE(QDir(work.path() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("program name \"") + name + QLatin1Char('"')), 1);
}

INSTANTIATE_TEST_SUITE_P(Splitter, RefusedNameTest, ::testing::ValuesIn(refusedNames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StateFileTest, AProgramNamedAsTheClientLeavesTheSettingsFileAlone)
{
    const QString settings = work.path() + QStringLiteral("/r4dwo.ini");
    const QByteArray before = "[USER]\nupdateKey=mine\n";
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("r4dwo"));
    {
        // Closing the splitter within the block makes the handle's storing at its end part of the
        // test, before the file is read again.
        auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
        SplitterHandle *h = handleOf(*s, 1);
        h->foldSplitterWidget();
        h->splitterSave();
    }
    // A wrongly accepted write would reach the disk here, ahead of the comparison.
    QCoreApplication::processEvents();
    SplitterStates::flush();
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a rewrite that kept the values but changed the layout would also
    // fail.
    EXPECT_EQ(f.readAll(), before);
}

} // namespace

namespace {

using SplitterInitTest = SplitterFixture;

TEST_F(SplitterInitTest, ModelChangeTakesHandleWidthAnewAndResetsFoldDirections)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto top = std::make_unique<QWidget>();
    prog->setMainWidget(top.get());
    // The parent widget owns the splitter, which in turn owns the two widgets added below, so
    // nothing here is deleted by hand.
    auto *s = new Splitter(prog, Qt::Vertical, QStringLiteral("LV1"), top.get());
    s->addWidget(new QWidget);
    s->addWidget(new QWidget);
    SplitterHandle *h = handleOf(*s, 1);
    h->setFoldDirection(2);
    ASSERT_EQ(s->handleWidth(), 4);
    // At 0.25 mm per pixel, 2 mm make 8 pixels, the width expected after initAll().
    des.mass[(448 - 144) / 8] = 2.0;   // the new model's handles are 2 mm wide
    prog->initAll(0);
    EXPECT_EQ(s->handleWidth(), 8);
    EXPECT_EQ(h->getFoldDirection(), 0);
    // The program outlives the local top widget, so it has to let go of the pointer before that
    // widget is destroyed at the end of the test.
    prog->setMainWidget(nullptr);
}

} // namespace
