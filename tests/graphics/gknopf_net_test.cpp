// gknopf_net_test.cpp: buttons from the scripted server through the real connection
// and hand-off: made in their layout or title bar, updated, deleted, and pressed by the
// user with the reports the server receives.
#include "layoutfixture.h"

#include "core/conv.h"
#include "core/mediamodule.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "net/akttarget.h"
#include "net/events/events.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"
#include "program/feldedit.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using namespace TestRec;

// Default parents of a scripted button: knopf() fills them in where the caller's Gpos holds zero.
// The widget names looked up below, such as GKNOPF_100_7, are built from this window number and
// the button's evsub.
constexpr qint32 winNr = 100;
constexpr qint32 layNr = 1;

// A button record as the server sends it: mode at 8, style at 14, type at 27, the
// position block at 40 and the caption at 240 in UTF-8.
QByteArray knopf(qint32 evsub, quint8 mode = 0, quint8 typ = 5, const QString &caption = QStringLiteral("OK"),
                 Gpos g = Gpos())
{
    QByteArray rec = record('g', 2, 784, 1);
    // The tests use mode 0 to add a button, 2 to delete it and 3 to update it.
    putU8(rec, 8, mode);
    putU8(rec, 14, 0x02);   // caption only
    putU8(rec, 27, typ);
    // g is a copy, so the defaults filled in here do not reach the caller, who can pass the same
    // Gpos for several buttons and vary only evsub.
    g.evsub = evsub;
    if (!g.parevnr)
        g.parevnr = winNr;
    // Type 10 goes to the title bar and keeps layout number 0, since such a button joins no
    // layout. A number set by the caller, such as 3 for a grid, stays.
    if (!g.parlayevnr && typ != 10)
        g.parlayevnr = layNr;
    putGpos(rec, 40, g);
    putUtf8(rec, 240, 32, caption);
    return rec;
}

// Counts the button events of type 1068 posted to it.
class LocalOwner : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Other types must reach QObject::event, which does the object's own work, such as
        // deferred deletion.
        if (int(e->type()) != 1068)
            return QObject::event(e);
        ++got;
        return true;
    }
    int got = 0;
};

// Gives a test window 100, shown, with the vertical layout 1 in it. A test sends records, calls
// settle() and only then looks for widgets, because the records travel through the connection.
// What a press sent is read afterwards with newReports().
class KnopfNetTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        // Taken before the window and its layout are made, so logged() also counts lines written
        // while these are set up.
        mark = ProgLog::instance().mark();
        win = giveWindow(winNr);
        send({kcglayoutIn(Laytyp::VER, layNr, winNr, 0, 0x02, QStringLiteral("top"))});
        // The layout arrives some time after send() returns. If it does not come, the fatal check
        // ends the set-up and googletest skips the test body, which would otherwise work on a null
        // top().
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->layouts.isEmpty(); }, 30000));
        // Qt calls a child visible only when its ancestors are, so the visibility check on a
        // button needs the window shown.
        win->widget->show();
    }

    // Returns without waiting for the records to be handled, so call settle() before reading their
    // effect.
    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }

    // Everything sent before has been handled by connection and controller.
    void settle()
    {
        // Not fatal: after a failure here the test goes on until one of its own ASSERT checks
        // stops it.
        EXPECT_TRUE(serverSettled(mark)) << serverSentinels;
    }

    // Counts from the mark of SetUp, not from the previous call, so the numbers add up within a
    // test: a first missed delete gives 1, a second one would give 2.
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The reports the server received since the last call: a marker goes after
    // everything posted before and is waited for.
    QList<kceeventTyp> newReports()
    {
        ++markers;
        kceeventTyp *m = prog->getEevent(nullptr);
        m->evtyp = markerKind;
        prog->sendCmd(&m->hdr, true, true);
        QList<kceeventTyp> all;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Read anew at each poll, and the last reading is kept, because that is the one known
            // to hold the marker.
            all = events();
            int n = 0;
            for (const kceeventTyp &e : all)
                n += e.evtyp == markerKind;
            // Earlier markers are still in the list, so the total is compared: the second call in
            // a test waits for two of them.
            return n == markers;
        }, 30000));
        QList<kceeventTyp> out;
        for (int i = seen; i < all.size(); ++i)
            if (all[i].evtyp != markerKind)
                out.append(all[i]);
        // Counts raw entries, markers included. Example: a press without a report leaves [marker],
        // so seen is 1; after the release the list is [marker, report, marker], the next call
        // starts at index 1, returns the one report and sets seen to 3.
        seen = all.size();
        return out;
    }

    // Null while the window has no layout, which the wait in SetUp rules out. The static_cast
    // makes no check at run time.
    Glayout *top() const { return static_cast<Glayout *>(win->layouts.value(0)); }
    // findChild searches the whole tree below the window, so buttons in nested layouts are found
    // too. It gives null when there is no match, which the tests use to show that a button is
    // absent.
    Gknopf *button(const char *name) const { return win->widget->findChild<Gknopf *>(QLatin1String(name)); }

    QList<Gobj *> buttonObjects() const
    {
        QList<Gobj *> out;
        // The mutex covers only the walk over the list. The returned pointers are used after its
        // release, so fetch them again once a delete has been settled.
        QMutexLocker lock(&top()->mutex);
        for (Gobj *o : top()->objects)
            if (o->kind == gobjKindKnopf)
                out.append(o);
        return out;
    }

    R4winClass *win = nullptr;
    qint64 mark = 0;
    int markers = 0;
    int seen = 0;
};

TEST_F(KnopfNetTest, ServerButtonBecomesItsWidgetAtItsPlace)
{
    Gpos g;
    // Kind 13 places the button in millimetres. At 0.25 mm per pixel across, 10 / 0.25 = 40 px; at
    // 0.5 mm down, 5 / 0.5 = 10 px.
    g.pos = 13;
    g.x = 10;   // mm: 40 px across
    g.y = 5;    // 10 px down
    send({knopf(7, 0, 5, QStringLiteral("Sichern"), g)});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parentWidget(), top());
    EXPECT_EQ(k->pos(), QPoint(40, 10));
    EXPECT_TRUE(k->isVisible());
    const QList<Gobj *> objs = buttonObjects();
    ASSERT_EQ(objs.size(), 1);
    // Record and widget are tied together: the object in the layout's list points to the very
    // widget found by name.
    EXPECT_EQ(objs.first()->element, k);
    EXPECT_EQ(static_cast<KcgknopfClass *>(objs.first())->caption, QStringLiteral("Sichern"));
    EXPECT_EQ(int(objs.first()->width), k->width());   // the widget truncates
    // Adding a button leaves its layout marked for a new pass.
    EXPECT_EQ(top()->needsLayout, 1);
}

struct ClickCase {
    const char *name;
    quint8 typ;
    // Expected evfkt of the report. It depends on the type: 5 and 8 give 11, while 12 gives 1.
    quint8 action;
};

class KnopfClickTest : public KnopfNetTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(KnopfClickTest, ClickSendsOneReportOnRelease)
{
    const ClickCase &c = GetParam();
    send({knopf(7, 0, c.typ)});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    // Press and release are sent apart, so that a report sent too early, on the press, would show
    // up between them.
    QTest::mousePress(k, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // nothing on the press itself
    EXPECT_TRUE(newReports().isEmpty());
    QTest::mouseRelease(k, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    const QList<kceeventTyp> evs = newReports();
    // Fatal, because evs[0] is read next and an empty list has no such entry.
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evnr, quint32(winNr));
    EXPECT_EQ(evs[0].evsub, 7);
    EXPECT_EQ(evs[0].laynr, quint32(layNr));
    EXPECT_EQ(evs[0].evtyp, c.typ);
    EXPECT_EQ(evs[0].evfkt, c.action);
    EXPECT_EQ(evs[0].button, 1);
}

const ClickCase clickCases[] = {
    {"plainButton", 5, 11},
    {"typeEight", 8, 11},
    {"typeTwelveReportsActionOne", 12, 1},
};

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, KnopfClickTest, ::testing::ValuesIn(clickCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct DragCase {
    const char *name;
    double byTolerances;   // how far the press moves, in move tolerances
    int waitMs;            // how long after the press it moves
    bool reports;
};

class KnopfDragTest : public KnopfNetTest, public ::testing::WithParamInterface<DragCase> {};

// A press is dropped only when it both moved far and lasted long. Being within twice the move
// tolerance, or being younger than 200 ms, is enough for a report, and the three cases try each
// side of that rule.
TEST_P(KnopfDragTest, MovedPressReportsOnlyWhenShortOrYoung)
{
    const DragCase &c = GetParam();
    Gpos g;
    // Kind 19 gives the size in millimetres. A fixed 120 x 20 px leaves room for the drag,
    // whatever width the caption would need.
    g.gro = 19;
    g.width = 30;    // 120 px
    g.height = 10;   // 20 px
    send({knopf(7, 0, 5, QStringLiteral("OK"), g)});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    // With a tolerance of zero both points would coincide and no case would move at all.
    ASSERT_GT(Conv::moveTol, 0);
    const QPoint from(5, 5);
    // Rounded up so that the way is at least the wanted number of tolerances. With a tolerance of
    // 5, 1.5 gives ceil(7.5) = 8 and x = 13, still within twice the tolerance.
    const QPoint to(5 + int(std::ceil(c.byTolerances * Conv::moveTol)), 5);
    // The release has to stay inside the button, so that only distance and age decide.
    ASSERT_LT(to.x(), k->width());
    QTest::mousePress(k, Qt::LeftButton, Qt::NoModifier, from);
    if (c.waitMs)
        QTest::qWait(c.waitMs);
    // Built by hand to carry the state of a drag: no button caused the event, but the left one is
    // held down.
    QMouseEvent move(QEvent::MouseMove, to, k->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(k, &move);
    QTest::mouseRelease(k, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(newReports().size(), c.reports ? 1 : 0);
}

const DragCase dragCases[] = {
    {"withinTwiceTheTolerance", 1.5, 230, true},
    {"farButYoung", 3.0, 0, true},
    {"farAndOlderThan200ms", 3.0, 230, false},
};

INSTANTIATE_TEST_SUITE_P(Drags, KnopfDragTest, ::testing::ValuesIn(dragCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct TouchCase {
    const char *name;
    quint8 status;
    double moveBy;      // in move tolerances, after 30 ms
    bool toolTip;       // a tool tip shows while the touch moves
    bool reports;
};

class KnopfTouchTest : public KnopfNetTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(KnopfTouchTest, TouchReportsOnceAtItsEnd)
{
    const TouchCase &c = GetParam();
    Gpos g;
    g.gro = 19;
    g.width = 30;
    g.height = 10;
    QByteArray rec = knopf(7, 0, 5, QStringLiteral("OK"), g);
    // Offset 10 holds the status, which knopf() has no parameter for.
    putU8(rec, 10, c.status);
    send({rec});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    // Static, so that one device is registered for the whole run and shared by the cases.
    static QTouchDevice *device = QTest::createTouchDevice();
    const QPoint from(5, 5);
    const QPoint to(5 + int(std::ceil(c.moveBy * Conv::moveTol)), 5);
    // The temporary sequence sends its event when it is destroyed at the end of the statement, so
    // press, move and release arrive as three separate events.
    QTest::touchEvent(k, device).press(0, from, k);
    QTest::qWait(30);
    QTest::touchEvent(k, device).move(0, to, k);
    if (c.toolTip) {
        // Sent between move and release, so the tip counts as shown during the touch and the
        // release must then stay without a report.
        QHelpEvent help(QEvent::ToolTip, to, k->mapToGlobal(to));
        QApplication::sendEvent(k, &help);
    }
    QTest::touchEvent(k, device).release(0, to, k);
    EXPECT_EQ(newReports().size(), c.reports ? 1 : 0);
    // This state is static and shared by all widgets, so a leftover would affect the next touch.
    EXPECT_EQ(Conv::touchArt, 0);   // the touch is over either way
    EXPECT_EQ(Conv::touchDone, 0);
}

const TouchCase touchCases[] = {
    {"tap", 0, 0, false, true},
    {"movedTouchScrolls", 0, 2, false, false},
    {"toolTipShownMeanwhile", 0, 0, true, false},
    {"disabledButton", 3, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Touches, KnopfTouchTest, ::testing::ValuesIn(touchCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(KnopfNetTest, KeysReportOnlyWithFocus)
{
    send({knopf(7)});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    ASSERT_FALSE(k->hasFocus());
    // QTest hands the key straight to this widget whether or not it has the focus, so it is the
    // button itself that must ignore it.
    QTest::keyClick(k, Qt::Key_Space);
    QTest::keyClick(k, Qt::Key_Return);
    EXPECT_TRUE(newReports().isEmpty());

    // setFocus() gives real keyboard focus only in the active window, so the window is activated
    // first and the focus is waited for.
    QApplication::setActiveWindow(win->widget);
    k->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return k->hasFocus(); }, 30000));
    QTest::keyClick(k, Qt::Key_Shift);   // a modifier alone is consumed
    QTest::keyClick(k, Qt::Key_Space);
    const QList<kceeventTyp> evs = newReports();
    // Two keys were sent and one report came, so Shift caused none.
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evsub, 7);
    EXPECT_EQ(evs[0].key, quint32(Qt::Key_Space));
    EXPECT_EQ(evs[0].evfkt, 11);
}

TEST_F(KnopfNetTest, UpdateChangesTheButtonInPlace)
{
    send({knopf(7, 0, 5, QStringLiteral("Alt"))});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    // Width with the short caption, to show later that the update also set the size anew.
    const int narrow = k->width();
    send({knopf(7, 3, 5, QStringLiteral("Ein viel längerer Text"))});
    settle();
    // The same pointer, so the widget was changed and not replaced. The lookup still works because
    // the object name holds only the numbers, unlike getName(), which starts with the caption.
    EXPECT_EQ(button("GKNOPF_100_7"), k);
    EXPECT_EQ(buttonObjects().size(), 1);
    EXPECT_EQ(k->getRecord()->caption, QStringLiteral("Ein viel längerer Text"));
    EXPECT_EQ(k->getName(), QStringLiteral("Ein viel längerer Text 100_7"));
    EXPECT_GT(k->width(), narrow);

    // an update of a button the layout does not hold stops in the connection
    send({knopf(8, 3)});
    settle();
    EXPECT_EQ(button("GKNOPF_100_8"), nullptr);
    EXPECT_EQ(buttonObjects().size(), 1);
    EXPECT_GE(logged(QStringLiteral("(160)")), 1);
}

TEST_F(KnopfNetTest, DeleteRemovesRecordAndWidgetAndReportsAMiss)
{
    // Two buttons, so that the test also shows that a delete leaves the other one alone.
    send({knopf(7), knopf(8)});
    settle();
    ASSERT_NE(button("GKNOPF_100_7"), nullptr);
    // A QPointer turns null when the widget is destroyed, whereas a plain pointer would dangle and
    // could not be checked.
    QPointer<Gknopf> k = button("GKNOPF_100_7");
    send({knopf(7, 2)});
    settle();
    EXPECT_TRUE(k.isNull());
    const QList<Gobj *> objs = buttonObjects();
    ASSERT_EQ(objs.size(), 1);
    EXPECT_EQ(objs.first()->gpos->evsub, 8);
    EXPECT_EQ(logged(QStringLiteral("(176)")), 0);

    // The button is gone by now, so this delete finds nothing and must write one line naming
    // window, layout and button.
    send({knopf(7, 2)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("(176)")), 1);
    EXPECT_EQ(logged(QStringLiteral("parevnr:100 parlayevnr:1 evsub:7")), 1);
    EXPECT_EQ(buttonObjects().size(), 1);
}

TEST_F(KnopfNetTest, ButtonsInGridCellsAreFoundForDelete)
{
    send({kcglayoutIn(Laytyp::GRI, 3, winNr, layNr, 0x02, QStringLiteral("grid"))});
    Gpos g;
    // Set here, so knopf() does not put in layout 1. Layout 3 itself is sent before the button
    // that names it as parent.
    g.parlayevnr = 3;
    g.parevsub = 2;
    send({knopf(5, 0, 5, QStringLiteral("Zelle"), g)});
    settle();
    QPointer<Gknopf> k = button("GKNOPF_100_5");
    ASSERT_FALSE(k.isNull());
    // Repeats the same Gpos, so the delete looks in the nested layout where the button was added.
    send({knopf(5, 2, 5, QStringLiteral("Zelle"), g)});
    settle();
    EXPECT_TRUE(k.isNull());
    EXPECT_EQ(logged(QStringLiteral("(176)")), 0);
}

TEST_F(KnopfNetTest, ControllerUpdateOfAnUnknownButtonIsReported)
{
    // the connection names the button by its numbers; a button gone meanwhile is the
    // controller's miss
    auto *ref = new GobjRef;
    ref->layout = layNr;
    // No button of this number was made, so the update must miss.
    ref->sub = 99;
    ref->kind = 2;
    ref->win = winNr;
    ref->mode = 3;
    AktTarget akt;
    akt.aktWinEvnr = winNr;
    akt.aktWinIndex = 0;
    akt.setLayout(top(), 0, layNr);
    // Held by a unique_ptr because the event is not posted; Qt would delete a posted one itself.
    std::unique_ptr<EventObject> ev(EventObject::carrying(1053, 0, ref, &akt));
    // Called directly, so the event is handled before the next line and no settle() is needed.
    EXPECT_TRUE(prog->event(ev.get()));
    EXPECT_EQ(logged(QStringLiteral("(175)")), 1);
    EXPECT_EQ(logged(QStringLiteral("parevnr:100 parlayevnr:1 evsub:99")), 1);
}

TEST_F(KnopfNetTest, PendingFieldValueGoesBeforeThePress)
{
    // a field editor with an unsent change reports its field first
    struct Editor : FeldEdit {
        void clear() override {}
        Gfeld *getGfeld() override { return nullptr; }
        void init() override {}
        // Notes how it was called, sends a report of type 12 in place of a real field's and clears
        // changed, which is what keeps the second press from calling it again.
        bool sendFeld(int reason, QEvent *event, bool hide) override
        {
            calls.append({reason, event != nullptr, hide});
            kceeventTyp *ev = prog->getEevent(nullptr);
            ev->evtyp = 12;
            prog->sendCmd(&ev->hdr, true, true);
            changed = false;
            return true;
        }
        void setGfeld(Gfeld *, QWidget *, bool) override {}
        void setNewText(QString) override {}
        struct Call {
            int reason;
            bool withEvent;
            bool hide;
        };
        QList<Call> calls;
    } editor;
    // Inside Editor, prog is the member inherited from FeldEdit and not the test's, so it must be
    // set before the first press.
    editor.prog = prog.get();
    editor.changed = true;
    prog->aktEdit = &editor;
    send({knopf(7)});
    settle();
    Gknopf *k = button("GKNOPF_100_7");
    ASSERT_NE(k, nullptr);
    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The program must not keep a pointer to the editor, which lives only as long as this
    // function.
    prog->aktEdit = nullptr;
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 3);
    EXPECT_EQ(evs[0].evtyp, 12);   // the field, then the two presses
    EXPECT_EQ(evs[1].evtyp, 5);
    EXPECT_EQ(evs[2].evtyp, 5);
    ASSERT_EQ(editor.calls.size(), 1);   // the second press found nothing unsent
    EXPECT_EQ(editor.calls[0].reason, 2);
    EXPECT_FALSE(editor.calls[0].withEvent);
    EXPECT_FALSE(editor.calls[0].hide);
}

TEST_F(KnopfNetTest, PhotoButtonWithoutCameraShowsAMessageAndSendsNothing)
{
    // cameras come from the media module, which is not beside the test executable
    if (MediaModule *media = mediaModule(); media && media->cameraCount() > 0)
        GTEST_SKIP() << "this machine has a camera";
    // The button number 9001 makes this the photo button; its type is the usual 5.
    send({knopf(Gknopf::fotoKnopf)});
    settle();
    Gknopf *k = button("GKNOPF_100_9001");
    ASSERT_NE(k, nullptr);
    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(newReports().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("(728)")), 1);
}

TEST_F(KnopfNetTest, PassesPlaceButtonsSideBySideAndSkipHiddenOnes)
{
    send({kcglayoutIn(Laytyp::HOR, 2, winNr, layNr, 0x02, QStringLiteral("row"))});
    Gpos g;
    g.parlayevnr = 2;
    send({knopf(1, 0, 5, QStringLiteral("Eins"), g), knopf(2, 0, 5, QStringLiteral("Zwei"), g)});
    QByteArray hidden = knopf(3, 0, 5, QStringLiteral("Drei"), g);
    putU8(hidden, 10, 4);   // disabled and hidden
    send({hidden});
    settle();
    Gknopf *one = button("GKNOPF_100_1");
    Gknopf *two = button("GKNOPF_100_2");
    Gknopf *three = button("GKNOPF_100_3");
    ASSERT_TRUE(one && two && three);
    EXPECT_TRUE(three->isHidden());
    // Both passes are called directly, base before size, so the positions are settled when they
    // are compared.
    top()->layBase(nullptr, win);
    top()->laySize(nullptr, win);
    // each widget stands where the pass put its object, the second right of the first
    for (Gknopf *k : {one, two})
        EXPECT_EQ(k->pos(), QPoint(int(k->getRecord()->x), int(k->getRecord()->y))) << k->objectName().toStdString();
    // Only an overlap is ruled out, so any gap between the two is accepted.
    EXPECT_GE(two->x(), one->x() + one->width());
    EXPECT_EQ(two->y(), one->y());
    // Checked again because a pass places and shows widgets and must leave this one hidden.
    EXPECT_TRUE(three->isHidden());
}

TEST_F(KnopfNetTest, TitleBarButtonIsAddedUpdatedAndReports)
{
    auto *titel = new TitelWidget(win, nullptr, nullptr, 7, 0, prog.get(), win->widget);
    // The window has to know its title bar before the record arrives, since a type 10 button
    // without one is dropped.
    win->titelWidget = titel;
    titel->show();
    send({knopf(3, 0, 10, QStringLiteral("Hilfe"))});
    settle();
    Gknopf *k = titel->findChild<Gknopf *>(QStringLiteral("GKNOPF_100_3"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parentWidget(), titel);
    EXPECT_TRUE(buttonObjects().isEmpty());   // it joins no layout

    send({knopf(3, 3, 10, QStringLiteral("Hilfe!"))});
    send({knopf(4, 3, 10, QStringLiteral("unknown"))});   // not in the title bar: only released
    settle();
    // As in a layout, the update keeps the widget and changes its record.
    EXPECT_EQ(titel->findChild<Gknopf *>(QStringLiteral("GKNOPF_100_3")), k);
    EXPECT_EQ(k->getRecord()->caption, QStringLiteral("Hilfe!"));
    EXPECT_EQ(titel->findChildren<Gknopf *>().size(), 1);
    ASSERT_EQ(titel->knoepfe().size(), 1);
    EXPECT_EQ(titel->knoepfe().first(), k);

    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evsub, 3);
    // A button sent by the server reports its own type, 10, and not the kind 7 that the title bar
    // was made with.
    EXPECT_EQ(evs[0].evtyp, 10);
}

TEST_F(KnopfNetTest, WindowTitleButtonsReportTheirKindWithActionTen)
{
    Kc_wwinClass part;
    part.evnr = winNr;
    // Says how many of the knoMax entries are in use.
    part.knoCount = 3;
    part.title = QStringLiteral("Fenster");
    Kc_wknoClass entries[Kc_wwinClass::knoMax];
    // Bit 0x08 only brings the caption. The side is chosen by bit 0x01: without it the button goes
    // right of the title, with it to the left.
    entries[0].flags = 0x08;          // right of the title, rightmost
    entries[0].text2 = QStringLiteral("A");
    entries[1].flags = 0x08;          // right of the title, left of A
    entries[1].text2 = QStringLiteral("B");
    entries[2].flags = 0x08 | 0x01;   // left of the title
    entries[2].text2 = QStringLiteral("C");
    auto *titel = new TitelWidget(win, &part, entries, 7, 0, prog.get(), win->widget);
    titel->resize(300, 40);
    titel->show();
    // Delivers the pending events, so that the buttons stand at their final places before they are
    // compared.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(titel->knoepfe().size(), 3);
    // The list follows the order of the entries and not the order on the screen. The index is also
    // the button's number, so A is GKNOPF_100_0 and reports evsub 0.
    Gknopf *a = titel->knoepfe().at(0);
    Gknopf *b = titel->knoepfe().at(1);
    Gknopf *c = titel->knoepfe().at(2);
    EXPECT_EQ(a->objectName(), QStringLiteral("GKNOPF_100_0"));
    EXPECT_EQ(c->getRecord()->caption, QStringLiteral("C"));
    // C, title, B, A from left to right
    EXPECT_LT(c->x(), titel->titelLabel()->x());
    EXPECT_LT(titel->titelLabel()->x(), b->x());
    EXPECT_LT(b->x(), a->x());

    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evnr, quint32(winNr));
    EXPECT_EQ(evs[0].evsub, 0);
    EXPECT_EQ(evs[0].evtyp, 7);    // the title bar's kind
    EXPECT_EQ(evs[0].evfkt, 10);

    // a button added later lands right of the title, left of the earlier ones, and
    // posts locally when it has a local event
    LocalOwner owner;
    kcgknopfTyp raw;
    std::memset(&raw, 0, sizeof raw);
    raw.style = KcgknopfClass::styleCaption;
    raw.gpos.evsub = 20;
    // Made without receiver and event type; addKnopf() supplies both.
    auto *d = new Gknopf(&raw, nullptr, QStringLiteral("D"), QString(), nullptr, 0, prog.get(), titel);
    titel->addKnopf(d, 1068, &owner);
    titel->resize(400, 40);
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(titel->titelLabel()->x(), d->x());
    EXPECT_LT(d->x(), b->x());
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The press is posted, so without this the owner would not have counted it yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.got, 1);
    EXPECT_TRUE(newReports().isEmpty());
}

TEST_F(KnopfNetTest, TitleBarButtonWithoutTitleBarIsDropped)
{
    // SetUp gives the window no title bar, so this button has no place to go.
    send({knopf(3, 0, 10)});
    settle();
    EXPECT_EQ(button("GKNOPF_100_3"), nullptr);
    EXPECT_EQ(logged(QStringLiteral("title-bar button without a title bar")), 1);
}

} // namespace
