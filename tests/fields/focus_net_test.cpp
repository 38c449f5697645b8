// focus_net_test.cpp: the tab order of a window from the scripted server: Tab and
// Backtab walk it in reading order with the right editor per field, values reach the
// server when a field is left, what cannot take the focus never gets it, the walk ends
// at the last entry, moves into a second window with the fade, and an editor that
// refuses its value keeps the focus.
#include "focusfixture.h"

#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "program/focuslink.h"
#include "program/r4win.h"
#include "support/countingfocuslink.h"

#include <QHash>

namespace {

class CountingRefusal : public FeldEdit {
public:
    void clear() override {}
    Gfeld *getGfeld() override { return gfeld; }
    void init() override {}
    bool sendFeld(int reason, QEvent *, bool) override
    {
        reasons.append(reason);
        return false;
    }
    void setGfeld(Gfeld *field, QWidget *, bool) override { gfeld = field; }
    void setNewText(QString) override {}
    QList<int> reasons;
};

// Windows with nothing to focus beside one whose fields cannot take the focus (hidden):
// a walk over all windows goes round them once, from an empty window back to it, and
// builds each tab order once (the start window's again where the round ends).
TEST_F(FocusNetTest, AWalkOverAllWindowsGoesRoundThemOnce)
{
    using namespace TestRec;
    constexpr int emptyWindows = 6;
    QList<QByteArray> recs;
    for (int i = 0; i < emptyWindows; ++i) {
        Win w;
        w.evnr = 30 + i;
        w.fkt = 1;
        w.width = 40;
        w.height = 30;
        recs << kcwwin(w) << kcglayoutIn(Laytyp::VER, quint32(40 + i), w.evnr, 0, 0x02, QString())
             << kcgrect(mmBlock(1, 10, 5));
    }
    sendBlock(recs);
    ASSERT_EQ(prog->winList.size(), 1 + emptyWindows);
    mw->hide();   // the first window's fields, and every other window, are not shown
    R4winClass *start = win(1);
    ASSERT_TRUE(start && !start->layouts.isEmpty());
    prog->aktEdit = nullptr;
    prog->aktWin = start;
    // as after a change in each window: its order is built as the walk comes to it (an
    // order without entries stays built as long as nothing changes)
    for (R4winClass *w : prog->windows())
        w->tabOrderDirty = true;

    ASSERT_NE(FocusLinks::focusLink(), nullptr);
    QHash<GlayoutData *, int> builds;
    bool placed = false;
    {
        CountingFocusLink counting;   // the registered link while it lives
        placed = prog->setFocusFeld(1, -1, false, true);
        builds = counting.builds;
    }

    EXPECT_FALSE(placed);
    for (int i = 1; i <= emptyWindows; ++i) {
        for (GlayoutData *l : win(i)->layouts) {
            EXPECT_GE(builds.value(l), 1) << "window " << i << " was not tried";
            EXPECT_LE(builds.value(l), win(i) == start ? 2 : 1) << "window " << i << " tried again";
        }
    }
    for (GlayoutData *l : win(0)->layouts)
        EXPECT_LE(builds.value(l), 1);
}

TEST_F(FocusNetTest, TabWalksTheWindowInReadingOrderWithTheEditorOfEachField)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    QStringList walked{focused()};
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        walked << focused();
        if (i == 1)
            saveShot(QStringLiteral("focus_multiline"));
    }
    // the output-only and the excluded field are never met; the tab bar's two tabs
    // come before the field on its page, the date field last
    EXPECT_EQ(walked, (QStringList{"line:1", "check:2", "text:3", "knopf:6", "tab:0", "tab:1", "line:7"}));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("line:8"));
    // and back again: Backtab from the first field reaches the title-bar button above it
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("titel:0"));
}

TEST_F(FocusNetTest, EachEditorIsMadeWhenAFieldOfItsKindFirstTakesTheFocus)
{
    // building the tab order and focusing the first (single-line) field makes the
    // line editor only
    prog->setFocusElemente(win(0));
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    ASSERT_EQ(focused(), QStringLiteral("line:1"));
    FeldEdit *line = prog->lineFeldEdit();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(prog->checkFeldEdit(), nullptr);
    EXPECT_EQ(prog->textFeldEdit(), nullptr);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("check:2"));
    FeldEdit *check = prog->checkFeldEdit();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(prog->textFeldEdit(), nullptr);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("text:3"));
    FeldEdit *text = prog->textFeldEdit();
    ASSERT_NE(text, nullptr);
    // once made, each is used again: walking back and forth makes no new ones
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
    EXPECT_EQ(prog->lineFeldEdit(), line);
    EXPECT_EQ(prog->checkFeldEdit(), check);
    EXPECT_EQ(prog->textFeldEdit(), text);
}

TEST_F(FocusNetTest, TheTabOrderHoldsWhatCanTakeTheFocusSortedByPlace)
{
    R4winClass *w = win(0);
    prog->setFocusElemente(w);
    QStringList kinds;
    for (const R4feld &e : w->tabOrder) {
        if (e.subNumber != 5)   // the excluded field: its place is the layout's corner
            kinds << QStringLiteral("%1:%2").arg(e.kind).arg(e.subNumber);
    }
    // title-bar button, fields 1 to 3 (4 output only: not there), the button, two tabs,
    // the field on the tab page, the date field
    EXPECT_EQ(kinds, (QStringList{"2:0", "11:1", "11:2", "11:3", "2:6", "0:0", "0:1", "11:7", "11:8"}));
    for (size_t i = 1; i < w->tabOrder.size(); ++i)
        EXPECT_FALSE(compareFelder(w->tabOrder[i], w->tabOrder[i - 1])) << i;
    for (const R4feld &e : w->tabOrder) {
        if (e.subNumber != 5) {
            EXPECT_EQ(prog->elementIsVisible(w, &e, nullptr, nullptr), 1) << e.subNumber;
        }
    }
    // the second tab's page is hidden, its tab is not
    EXPECT_FALSE(lay(7)->isVisible());
}

TEST_F(FocusNetTest, AnEditedValueReachesTheServerWhenTheFieldIsLeft)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    reports();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_EQ(focused(), QStringLiteral("line:1"));
    // the editor holds the field since the show, its whole text selected: typed at the end
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("X"));
    EXPECT_TRUE(reports().isEmpty());   // nothing while typing
    press(Qt::Key_Tab);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evnr, quint32(winNr));
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(sent[0].laynr, 2u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(sent[0].text)), QByteArray("MeierX"));
    EXPECT_EQ(field(2, 1)->valueText(), QStringLiteral("MeierX"));
    // leaving an unchanged field sends nothing
    press(Qt::Key_Tab);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(FocusNetTest, TabFromTheLastEntryPlacesNothingAndReportsTheKeyWhenAsked)
{
    ASSERT_TRUE(prog->setFocusFeld(6, 0, false, false));
    ASSERT_EQ(focused(), QStringLiteral("line:8"));
    reports();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("line:8"));
    EXPECT_TRUE(reports().isEmpty());
    // the server asks for the keys nobody takes
    server.sendRecords({TestRec::kcgcmd(KCG_CMD_KEYNR, 0, 77)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->keyEvnr == 77; }, 10000));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("line:8"));
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Knopf);
    EXPECT_EQ(sent[0].evnr, 77u);
    EXPECT_EQ(sent[0].key, quint32(Qt::Key_Tab));
}

TEST_F(FocusNetTest, CtrlTabStaysInTheOnlyWindowAndMovesIntoASecondWithTheFade)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    EXPECT_EQ(prog->fadeOverlay, nullptr);

    secondWindow();
    ASSERT_EQ(prog->winList.size(), 2);
    saveShot(QStringLiteral("focus_two_windows"));
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));   // the show-all may have moved it
    prog->aktWin = win(0);
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(prog->aktWin, win(1));
    ASSERT_NE(prog->aktEdit, nullptr);
    EXPECT_EQ(prog->aktEdit->gfeld, field(20, 1, 1));
    // the window the focus came into flashes and fades
    ASSERT_NE(prog->fadeOverlay, nullptr);
    auto *flash = prog->fadeOverlay;
    saveShot(QStringLiteral("focus_fade"));
    EXPECT_TRUE(flash->isFade());
    EXPECT_EQ(flash->parentWidget(), win(1)->widget.data());
    EXPECT_TRUE(flash->getFadeTimer().isActive());
    QPointer<DialogOverlay> watch(flash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 10000));
    EXPECT_EQ(prog->fadeOverlay, nullptr);
    // and back: Ctrl+Backtab into the first window's last entry
    press(Qt::Key_Backtab, Qt::ControlModifier);
    EXPECT_EQ(prog->aktWin, win(0));
    EXPECT_EQ(focused(), QStringLiteral("line:8"));
}

TEST_F(FocusNetTest, AnEditorThatRefusesItsValueKeepsTheFocus)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    const int before = win(0)->focusIndex;
    CountingRefusal refusing;
    refusing.gfeld = field(2, 1);
    refusing.changed = true;
    prog->aktEdit = &refusing;
    EXPECT_TRUE(prog->setFocusFeld(2, 0, false, false));   // taken, not moved
    EXPECT_EQ(win(0)->focusIndex, before);
    EXPECT_EQ(refusing.reasons, QList<int>{2});
    EXPECT_EQ(prog->aktEdit, static_cast<FeldEdit *>(&refusing));
    // a row move is refused the same way
    EXPECT_TRUE(prog->setFocusFeld(4, 0, false, true));
    EXPECT_EQ(win(0)->focusIndex, before);
    EXPECT_EQ(refusing.reasons, (QList<int>{2, 2}));
    prog->aktEdit = nullptr;
}

TEST_F(FocusNetTest, DownAndUpMoveByRowsAndPassTheButton)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("check:2"));
    // the excluded field beside the multi-line one is no part of its row
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
    // Down in the multi-line editor moves its text cursor; Ctrl+Down moves the focus
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(focused(), QStringLiteral("line:7"));   // the button's row is passed over
    // Up: the row above in fields, past the tabs and the button
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
}

TEST_F(FocusNetTest, FieldNamedByNumbersTakesTheFocusAndLaterLayoutsCount)
{
    EXPECT_TRUE(prog->setFocusFeldFromEvnr(winNr, 3, 3, false));
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
    // sub-number -1: the first field of a layout numbered 6 or above
    EXPECT_TRUE(prog->setFocusFeldFromEvnr(winNr, -1, 6, false));
    EXPECT_EQ(focused(), QStringLiteral("line:7"));
    EXPECT_FALSE(prog->setFocusFeldFromEvnr(winNr, 4, 3, false));   // output only
    EXPECT_FALSE(prog->setFocusFeldFromEvnr(99, 1, 2, false));
    EXPECT_EQ(focused(), QStringLiteral("line:7"));
}

TEST_F(FocusNetTest, DeletedObjectsAreWalkedOverWithoutTouchingThem)
{
    R4winClass *w = win(0);
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    ASSERT_FALSE(w->tabOrderDirty);
    // the check box goes without anyone telling the tab order (a deletion path that
    // forgot to mark it): its entry must not be used
    Glayout *row = lay(2);
    Gfeld *gone = field(2, 2);
    ASSERT_NE(gone, nullptr);
    {
        QMutexLocker lock(&row->mutex);
        row->objects.removeAll(gone);
    }
    delete gone;
    ASSERT_FALSE(w->tabOrderDirty);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("text:3"));
    // the server deletes the objects of the row below: the order is rebuilt without them
    reports();
    server.sendRecords({TestRec::kcgcmd(KCG_CMD_LAY_SEL | KCG_CMD_LAY_DELOBJ, 3, winNr)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tabOrderDirty; }, 10000));
    prog->aktEdit = nullptr;
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("knopf:6"));
}

TEST_F(FocusNetTest, ALaidOutWindowReleasesTheEditorWithItsValueAndTheFirstFieldTakesTheFocus)
{
    using namespace TestRec;
    ASSERT_TRUE(prog->setFocusFeldFromEvnr(winNr, 7, 6, false));
    ASSERT_EQ(focused(), QStringLiteral("line:7"));
    reports();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bonn"));
    // the server puts a field into the last row: the window is laid out again, the
    // fields may have moved under the editor
    Feld zeit = feld(8, 9, QStringLiteral("Zeit"));
    sendBlock({kcgfeld(zeit)});
    ASSERT_NE(field(8, 9), nullptr);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);   // what was typed is not lost
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evsub, 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(sent[0].text)), QByteArray("Bonn"));
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    EXPECT_FALSE(prog->textFeldEdit() && static_cast<QWidget *>(prog->getTextEdit())->isVisible());
}

TEST_F(FocusNetTest, AResizeStartsTheFocusAtTheFirstFieldAndLosesNothingTyped)
{
    ASSERT_TRUE(prog->setFocusFeld(6, 0, false, false));
    ASSERT_EQ(focused(), QStringLiteral("line:8"));
    reports();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    // the size pass places the fields anew and forgets the editor over them
    mw->resize(mw->width() + 10, mw->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(prog->aktWin, win(0));
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evsub, 8);
    // nothing at work: the first field again
    prog->feldEditClear(win(0));
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    mw->resize(mw->width() + 10, mw->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), QStringLiteral("line:1"));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(FocusNetTest, AWindowShownAsADialogTakesTheFocus)
{
    using namespace TestRec;
    ASSERT_TRUE(prog->setFocusFeld(6, 0, false, false));
    Win w;
    w.evnr = win2Nr;
    w.fkt = 1;
    w.winFlags = 0x20;
    w.title = QStringLiteral("Suche");
    QByteArray top = kcglayoutIn(Laytyp::VER, 20, win2Nr, 0, 0x02, QString());
    Feld f = feld(20, 1, QStringLiteral("Begriff"));
    f.g.parevnr = win2Nr;
    sendBlock({kcwwin(w), top, kcgfeld(f)});
    ASSERT_EQ(prog->winList.size(), 2);
    ASSERT_TRUE(win(1)->dialog);
    EXPECT_EQ(prog->aktWin, win(1));
    ASSERT_NE(prog->aktEdit, nullptr);
    EXPECT_EQ(prog->aktEdit->gfeld, field(20, 1, 1));
    saveShot(QStringLiteral("focus_window_dialog"));
}

} // namespace
