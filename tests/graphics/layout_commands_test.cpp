// layout_commands_test.cpp: graphic records from the scripted server through the real
// connection and hand-off into the controller's windows: layout trees, graphic
// commands, command elements, objects in grid cells, and the lookups' misses.
#include "layoutfixture.h"
#include "testgobj.h"

#include "graphics/gmltext.h"
#include "net/records/gobjkinds.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>
#include <functional>
#include <new>

namespace {

using namespace TestRec;

// The one window number used throughout: giveWindow registers the test's window under it, and the
// layout and command records name it. Records built from a bare Gpos carry no window number and
// rely on whatever target is current.
constexpr qint32 winNr = 100;

// Each test sends records, waits with settle() or a polled condition, and then inspects the window
// from the test's own thread. Sending only starts the work, so a check made without such a wait
// would race the connection. Log counts run from one mark set in SetUp and therefore add up over
// the whole test, not from one settle() to the next.
class GraNetTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because giveWindow appends to the controller's window
        // list.
        LayoutNetTest::SetUp();
        mark = ProgLog::instance().mark();
        // windows come with their own commands later; until then the test gives them
        win = giveWindow(winNr);
    }

    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }

    // Everything sent before has been handled by connection and controller: a button
    // state of an unknown kind comes back as a message naming its number.
    void settle()
    {
        // Each call sends a sentinel with a fresh number, so an earlier sentinel cannot satisfy a
        // later wait although the mark stays the same. The sentinel also leaves its own message in
        // the log, which matters to tests that count that message.
        EXPECT_TRUE(serverSettled(mark)) << serverSentinels;
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }
    // A message of the connection is in the log twice: logged where it arose and again
    // as the controller shows it.
    // An odd count gives -1.
    int fromConnection(const QString &part) const
    {
        // With both copies of one message in the log, n is 2 and the result 1. With only the first
        // copy in, n is 1 and the result -1, so a polled wait for 1 goes on until the second
        // arrives, and 3 lines are not rounded down to a clean 1.
        const int n = logged(part);
        return n % 2 ? -1 : n / 2;
    }

    // Window layout 1 holding one multi-line text of sub-number 5, handled.
    void oneMlText(Glayout *&top, Gobj *&text)
    {
        // The flag 0x02 makes the layout current, which is how the text below gets there without
        // naming a layout.
        send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
        Gpos g;
        g.evsub = 5;
        send({kcgmltext(g)});
        settle();
        top = lay(1);
        // A failed ASSERT leaves just this helper, with top or text possibly still null. Callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->objects.size(), 1);
        text = top->objects.first();
    }

    // Returns the first layout of that number in the window's order, or null. The list is walked
    // without a lock, so call it once the records sent have been handled.
    Glayout *lay(qint32 evnr) const
    {
        // Null entries in the list are skipped.
        for (GlayoutData *d : win->layouts)
            if (d && d->layoutNumber == evnr)
                return static_cast<Glayout *>(d);
        return nullptr;
    }

    // The tree VER 1 > (HOR 2, GRI 3, TBH 4 > (TBN 5, TBN 6)); TBH 4 stays current.
    void buildTree()
    {
        // Parents come before their children, since a child names its parent by number. Layouts 1
        // and 4 carry 0x02 and the later one wins; 5 and 6 carry 0 and leave the selection alone.
        send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
              kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0, QStringLiteral("row")),
              kcglayoutIn(Laytyp::GRI, 3, winNr, 1, 0, QStringLiteral("grid")),
              kcglayoutIn(Laytyp::TBH, 4, winNr, 1, 0x02, QStringLiteral("tabs")),
              kcglayoutIn(Laytyp::TBN, 5, winNr, 4, 0, QStringLiteral("page one")),
              kcglayoutIn(Laytyp::TBN, 6, winNr, 4, 0, QStringLiteral("page two"))});
        // This waits for the sixth layout to be listed and sends no sentinel, so a message logged
        // for these records may need a settle() of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return win->layouts.size() == 6; }, 30000));
    }

    // The kinds of layout entries in a layout's objects, by their layout numbers.
    static QList<qint32> nestedNumbers(Glayout *l)
    {
        QList<qint32> out;
        // The connection's thread works on the same object list, hence the layout's mutex. The
        // kind is tested before the static_cast, and the numbers keep the list's order, so
        // comparisons check order as well.
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : l->objects)
            if (o->kind == gobjKindLayout)
                out.append(qint32(static_cast<KcglayoutClass *>(o)->evnr));
        return out;
    }

    // A cell index past the end gives an empty list, just like an existing empty cell. Where the
    // difference matters, check the number of cells first.
    static QList<qint32> cellSubs(Glayout *l, int cell)
    {
        QList<qint32> out;
        QMutexLocker lock(&l->mutex);
        if (cell < l->cells.size())
            for (Gobj *o : l->cells.at(cell)->objects)
                out.append(o->gpos->evsub);
        return out;
    }

    // The controller owns the window; this is a plain pointer for looking at it.
    R4winClass *win = nullptr;
    qint64 mark = 0;
};

TEST_F(GraNetTest, LayoutTreeGetsNamesParentsAndTabPages)
{
    buildTree();
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    // Parent number 0 makes layout 1 the top layout: its parent widget is the window's widget and
    // it has no parent layout.
    EXPECT_EQ(win->topLayout, top);
    EXPECT_EQ(top->parentWidget(), win->widget.data());
    EXPECT_EQ(top->parentLayout, nullptr);
    // The expected object name is the type's name followed by the number. A parent of 0 stands for
    // a null parentLayout.
    const struct {
        qint32 nr;
        const char *name;
        qint32 parent;
    } rows[] = {{1, "GLAYOUT_VER1", 0}, {2, "GLAYOUT_HOR2", 1}, {3, "GLAYOUT_GRI3", 1},
                {4, "GLAYOUT_TBH4", 1}, {5, "GLAYOUT_TBN5", 4}, {6, "GLAYOUT_TBN6", 4}};
    for (const auto &r : rows) {
        Glayout *l = lay(r.nr);
        ASSERT_NE(l, nullptr) << r.nr;
        EXPECT_EQ(l->objectName(), QLatin1String(r.name));
        EXPECT_EQ(l->parentLayout ? l->parentLayout->layoutNumber : 0, r.parent) << r.nr;
        if (r.parent) {
            EXPECT_EQ(l->parentWidget(), lay(r.parent)) << r.nr;
        }
    }
    // A layout lists its direct children alone: 5 and 6 appear under 4, not under the top layout.
    EXPECT_EQ(nestedNumbers(top), QList<qint32>({2, 3, 4}));
    EXPECT_EQ(nestedNumbers(lay(4)), QList<qint32>({5, 6}));
    EXPECT_EQ(lay(5)->record->title, QStringLiteral("page one"));
    // the first page is shown, the later one hidden
    ASSERT_EQ(lay(4)->tabs.size(), 2);
    EXPECT_EQ(lay(4)->tabs.at(0), lay(5));
    EXPECT_EQ(lay(5)->activeTab, 1);
    EXPECT_FALSE(lay(5)->isHidden());
    EXPECT_EQ(lay(6)->activeTab, 0);
    EXPECT_TRUE(lay(6)->isHidden());
    // byte 8 = 2 made the container current
    EXPECT_EQ(com->target().aktLayout, static_cast<GlayoutData *>(lay(4)));
    // The index counts from zero in order of arrival: layout 4 was the fourth record, so 3.
    EXPECT_EQ(com->target().aktLayIndex, 3);
}

TEST_F(GraNetTest, UpdateOfAnUnknownLayoutIsReportedAndReleased)
{
    // 0x04 marks a record as an update, and the window has no layout 99 to update. Two layouts at
    // the end mean that 99 was not created in its place and that the record behind it was still
    // handled.
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::HOR, 99, winNr, 1, 0x04, QStringLiteral("ghost")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0, QStringLiteral("after"))});
    // the connection read on after the refused update
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->layouts.size() == 2; }, 30000));
    // These are raw line counts: this message is expected in the log once, not in the two copies
    // that fromConnection halves.
    EXPECT_EQ(logged(QStringLiteral("(173)")), 1);
    EXPECT_EQ(logged(QStringLiteral("layevnr:99ghost")), 1);

    // a known layout takes the new record, also as its parent's entry
    send({kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0x04, QStringLiteral("renamed"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lay(2)->record->title == QLatin1String("renamed"); }, 30000));
    settle();
    EXPECT_EQ(nestedNumbers(lay(1)), QList<qint32>({2}));
    {
        // After an update the parent's entry and the layout's own record must be the same object,
        // and that record must point back to the layout. Otherwise one side would keep using the
        // replaced record.
        QMutexLocker lock(&lay(1)->mutex);
        EXPECT_EQ(lay(1)->objects.first(), lay(2)->record);
        EXPECT_EQ(lay(2)->record->element, lay(2));
    }
    // An absent message proves something only after the settle() above; before it, the message
    // could still be on its way.
    EXPECT_EQ(logged(QStringLiteral("(174)")), 0);
    EXPECT_EQ(win->layouts.size(), 2);
}

TEST_F(GraNetTest, SecondTopLayoutIsRefused)
{
    // Both records name parent 0, but a window has room for one top layout. The refusal must leave
    // the first one in place and list nothing for number 7.
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0, QStringLiteral("first")),
          kcglayoutIn(Laytyp::VER, 7, winNr, 0, 0, QStringLiteral("second"))});
    settle();
    EXPECT_EQ(fromConnection(QStringLiteral("parelayvnr:0 second")), 1);
    EXPECT_EQ(win->layouts.size(), 1);
    EXPECT_EQ(lay(7), nullptr);
}

TEST_F(GraNetTest, SelectingFlagsOnlySelect)
{
    buildTree();
    // 0x1 selects the window and 0x10 the layout; without a function bit beside them the command
    // has no other effect. buildTree left layout 4 current, so the rectangle sent afterwards can
    // reach layout 2 only if the selection moved.
    for (quint64 flags : {0x1ull, 0x10ull, 0x11ull}) {
        send({kcgcmd(flags, 2, winNr)});
        settle();
        // nothing happened to the layout: no hide, show or deletion
        EXPECT_FALSE(lay(2)->isHidden()) << flags;
        EXPECT_EQ(win->layouts.size(), 6) << flags;
    }
    // the last one selected HOR 2: an object without layout number goes there
    Gpos g;
    g.evsub = 41;
    send({kcgrect(g)});
    settle();
    QMutexLocker lock(&lay(2)->mutex);
    ASSERT_EQ(lay(2)->objects.size(), 1);
    EXPECT_EQ(lay(2)->objects.first()->gpos->evsub, 41);
    // The record was sent without a layout number; the object carries the number of the layout
    // that took it.
    EXPECT_EQ(lay(2)->objects.first()->gpos->parlayevnr, 2);
}

// One graphic command on the tree of buildTree, with a check of its result. The check gets the
// layout as looked up before the command, so cases that delete that layout must not touch the
// pointer, and they leave it unnamed.
struct CmdCase {
    const char *name;
    quint64 flags;
    qint32 layout;
    std::function<void(GraNetTest &, Glayout *)> check;
};

// The checks are plain lambdas and cannot reach the fixture's protected members, so those they
// need are made public here. CmdCase must exist before this class, which is why its check takes a
// GraNetTest and the lambdas cast down; the tests that run them are instances of this class.
class GraCmdTest : public GraNetTest, public ::testing::WithParamInterface<CmdCase> {
public:
    // access for the checks
    using GraNetTest::lay;
    using GraNetTest::logged;
    using GraNetTest::nestedNumbers;
    R4winClass *window() const { return win; }
    const AktTarget &target() const { return com->target(); }
    R4prog &controller() const { return *prog; }
};

TEST_P(GraCmdTest, Applies)
{
    const CmdCase &c = GetParam();
    buildTree();
    // Looked up before sending, because a deleting command makes the number unfindable.
    Glayout *before = lay(c.layout);
    // The 77 is there to be recognised: the refusal message in layoutFunctionWithoutSelect must
    // quote it as its typ.
    send({kcgcmd(c.flags, c.layout, winNr, 77)});
    settle();
    c.check(*this, before);
}

// Flags are a selection bit plus functions on what it selects. With 0x10 for the layout: 0x20
// hides, 0x40 shows, 0x100 deletes its objects, 0x400 deletes the layout itself. With 0x1 for the
// window: 0x02 hides it and 0x08 deletes all its layouts.
const CmdCase cmdCases[] = {
    {"hideLayout", 0x10 | 0x20, 2,
     [](GraNetTest &, Glayout *l) {
         // Hiding shows in several places that have to agree: the widget, the layout's excluded
         // mark and its record. The parent is marked as well, so that it lays out again without
         // this child.
         EXPECT_TRUE(l->isHidden());
         EXPECT_EQ(l->excluded, 1);
         EXPECT_EQ(l->record->hidden, 1);
         EXPECT_EQ(l->parentLayout->needsLayout, 1);
     }},
    {"showTabPage", 0x10 | 0x40, 6,
     [](GraNetTest &t, Glayout *l) {
         auto &c = static_cast<GraCmdTest &>(t);
         // Showing a page also hides the one shown before: page 5 was active in the fresh tree and
         // must give way to 6.
         EXPECT_FALSE(l->isHidden());
         EXPECT_EQ(l->activeTab, 1);
         EXPECT_TRUE(c.lay(5)->isHidden());
         EXPECT_EQ(c.lay(5)->activeTab, 0);
     }},
    {"deleteObjects", 0x10 | 0x100, 1,
     [](GraNetTest &t, Glayout *l) {
         auto &c = static_cast<GraCmdTest &>(t);
         EXPECT_EQ(c.lay(1), l);   // the layout itself stays
         EXPECT_TRUE(c.nestedNumbers(l).isEmpty());
         // Of six layouts just the first remains. Pages 5 and 6 go too, although they sit one
         // level deeper, under layout 4.
         EXPECT_EQ(c.window()->layouts.size(), 1);
         EXPECT_EQ(l->needsLayout, 1);
     }},
    {"deleteLayout", 0x10 | 0x400, 4,
     [](GraNetTest &t, Glayout *) {
         auto &c = static_cast<GraCmdTest &>(t);
         EXPECT_EQ(c.lay(4), nullptr);
         EXPECT_EQ(c.lay(5), nullptr);
         // Layout 4 takes its pages 5 and 6 with it: 6 - 3 = 3, leaving 1, 2 and 3.
         EXPECT_EQ(c.window()->layouts.size(), 3);
         EXPECT_EQ(c.nestedNumbers(c.lay(1)), QList<qint32>({2, 3}));
         // pointer, number and index of the current layout went together
         EXPECT_EQ(c.target().aktLayout, nullptr);
         EXPECT_EQ(c.target().aktLayIndex, -1);
         EXPECT_EQ(c.target().aktLayEvnr, -1);
     }},
    {"deleteTopLayout", 0x10 | 0x400, 1,
     [](GraNetTest &t, Glayout *) {
         auto &c = static_cast<GraCmdTest &>(t);
         EXPECT_TRUE(c.window()->layouts.isEmpty());
         EXPECT_EQ(c.window()->topLayout, nullptr);
         EXPECT_TRUE(c.window()->records.isEmpty());
     }},
    {"deleteWindowLayouts", 0x1 | 0x08, 3,
     [](GraNetTest &t, Glayout *) {
         auto &c = static_cast<GraCmdTest &>(t);
         // The layout number 3 in the record does not narrow this function: every layout of the
         // window goes, the current one included.
         EXPECT_TRUE(c.window()->layouts.isEmpty());
         EXPECT_EQ(c.window()->topLayout, nullptr);
         EXPECT_EQ(c.target().aktLayout, nullptr);
     }},
    {"hideWindowThenLayout", 0x1 | 0x02 | 0x10 | 0x20, 3,
     [](GraNetTest &t, Glayout *l) {
         auto &c = static_cast<GraCmdTest &>(t);
         // One record may carry functions for the window and for a layout, and both are carried
         // out.
         EXPECT_TRUE(c.window()->widget->isHidden());
         EXPECT_TRUE(l->isHidden());
     }},
    {"layoutFunctionWithoutSelect", 0x20, 2,
     [](GraNetTest &t, Glayout *l) {
         auto &c = static_cast<GraCmdTest &>(t);
         // 0x20 without 0x10 is refused. The message runs its numbers together without separators,
         // here window 100, layout 2 and 77.
         EXPECT_EQ(c.logged(QStringLiteral("(172)")), 1);
         EXPECT_EQ(c.logged(QStringLiteral("winevnr:100evnr:2typ:77")), 1);
         EXPECT_FALSE(l->isHidden());
     }},
    {"keyReportNumber", 0x2000000, 2,
     [](GraNetTest &t, Glayout *) {
         auto &c = static_cast<GraCmdTest &>(t);
         // The number kept is the window's, although the record also names layout 2.
         EXPECT_EQ(c.controller().keyEvnr, winNr);
     }},
};

INSTANTIATE_TEST_SUITE_P(Gcmd, GraCmdTest, ::testing::ValuesIn(cmdCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GraNetTest, ShowAfterHideBringsTheLayoutBack)
{
    buildTree();
    // Hide and show travel in one batch and are handled in order, so the end state has to undo
    // what the first command changed.
    send({kcgcmd(0x10 | 0x20, 2, winNr), kcgcmd(0x10 | 0x40, 2, winNr)});
    settle();
    EXPECT_FALSE(lay(2)->isHidden());
    EXPECT_EQ(lay(2)->excluded, 0);
    EXPECT_EQ(lay(2)->record->hidden, 0);
}

TEST_F(GraNetTest, CommandElementTimerReportsUntilStopped)
{
    buildTree();
    send({kcgcmdelem(7, winNr, 2, 40)});
    // events() decodes everything received so far on each call, so this is a running total that
    // cannot fall. A report is matched by its function 44, the window and layout 2.
    auto timerReports = [&] {
        int n = 0;
        for (const kceeventTyp &e : events())
            n += (e.evfkt == 44 && e.evsub == 2 && e.evnr == quint32(winNr)) ? 1 : 0;
        return n;
    };
    // Three reports show that the timer repeats and did not fire just once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerReports() >= 3; }, 30000));
    // The same element with 0 in place of 40 stops the timer. The settle() after it covers the way
    // from server to controller; reports travel the opposite way and need the marker of settled().
    send({kcgcmdelem(7, winNr, 2, 0)});
    settle();
    // a report posted before the stop may still be on its way: a marker sent after the
    // stop arrives behind it, however slow the machine
    settled();
    const int stopped = timerReports();
    QTest::qWait(200);
    EXPECT_EQ(timerReports(), stopped);
}

TEST_F(GraNetTest, CommandElementForAnUnknownLayoutIsReported)
{
    buildTree();
    // The tree ends at layout 6, so 55 cannot be found. The message must name both the layout and
    // the window looked in.
    send({kcgcmdelem(7, winNr, 55, 40)});
    settle();
    EXPECT_EQ(fromConnection(QStringLiteral("parlayevnr:55 parevnr:100 in gcmdelem")), 1);
}

TEST_F(GraNetTest, ObjectBeyondTheCellsAddsTheCellsUpToIt)
{
    send({kcglayoutIn(Laytyp::GRA, 8, winNr, 0, 0x02, QStringLiteral("gra"))});
    // Fills cells 0 and 1 with sub-numbers 1 and 2; parevsub is the zero-based cell index.
    for (qint32 i = 0; i < 2; ++i) {
        Gpos g;
        g.evsub = i + 1;
        g.parevsub = i;
        send({kcgrect(g)});
    }
    Gpos far;
    far.evsub = 3;
    // Two cells exist and index 5 is asked for, so cells 2 to 5 are added and the count becomes 6.
    // Cells 2 to 4 stay empty.
    far.parevsub = 5;
    far.posFlags = 0x02;   // the cell takes the object's sub-number
    send({kcgrect(far)});
    settle();
    Glayout *gra = lay(8);
    ASSERT_NE(gra, nullptr);
    ASSERT_EQ(gra->cells.size(), 6);
    for (int c = 2; c <= 4; ++c)
        EXPECT_TRUE(cellSubs(gra, c).isEmpty()) << c;
    EXPECT_EQ(cellSubs(gra, 5), QList<qint32>({3}));
    EXPECT_EQ(gra->cells.at(5)->number, 3);

    // byte 6 = 2 empties the cell first
    Gpos second = far;
    // The copy keeps cell index 5, so this object joins the one numbered 3. With posFlags cleared
    // it does not ask for the cell to be renumbered.
    second.evsub = 4;
    second.posFlags = 0;
    send({kcgrect(second)});
    Gpos replacing = far;
    replacing.evsub = 5;
    replacing.posFlags = 0;
    replacing.cellMode = 2;
    send({kcgrect(replacing)});
    settle();
    // Objects 3 and 4 were in the cell and 5 alone is left. Cell 0 shows that emptying touched no
    // other cell.
    EXPECT_EQ(cellSubs(gra, 5), QList<qint32>({5}));
    EXPECT_EQ(cellSubs(gra, 0), QList<qint32>({1}));

    // a cell index that no grid has is refused, and no cells are made for it
    Gpos huge;
    huge.evsub = 6;
    huge.parevsub = 70000;
    send({kcgrect(huge)});
    settle();
    EXPECT_EQ(gra->cells.size(), 6);
    EXPECT_EQ(logged(QStringLiteral("refused: cell 70000")), 1);
}

TEST_F(GraNetTest, UpdateReplacesTheObjectsDataInPlace)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    Gpos g;
    g.evsub = 7;
    g.x = 3;
    send({kcgrect(g)});
    settle();
    Glayout *top = lay(1);
    ASSERT_EQ(top->objects.size(), 1);
    Gobj *first = top->objects.first();
    g.x = 12.5;
    // The second argument true sends the rectangle as an update, which looks for an existing
    // object with sub-number 7. Number 8 below has none and must be reported, not added.
    send({kcgrect(g, true)});
    Gpos unknown;
    unknown.evsub = 8;
    send({kcgrect(unknown, true)});
    settle();
    ASSERT_EQ(top->objects.size(), 1);
    // The same address as before: the update writes into the existing object, so pointers to it
    // stay valid while x goes from 3 to 12.5.
    EXPECT_EQ(top->objects.first(), first);
    EXPECT_DOUBLE_EQ(first->gpos->x, 12.5);
    EXPECT_EQ(fromConnection(QStringLiteral("(160)")), 1);
    EXPECT_EQ(fromConnection(QStringLiteral("evsub:8")), 1);
}

struct WrongKindCase {
    const char *name;
    quint8 kind;
};

class GraWrongKindTest : public GraNetTest, public ::testing::WithParamInterface<WrongKindCase> {};

TEST_P(GraWrongKindTest, OnlyLogs)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // The record has the graphic group 'g' and a kind this connection builds nothing from. It must
    // leave one log line and no object or cell, even though a current layout could have taken one.
    send({record('g', GetParam().kind, 120)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("wrong Packet")), 1);
    EXPECT_EQ(win->layouts.size(), 1);
    QMutexLocker lock(&lay(1)->mutex);
    EXPECT_TRUE(lay(1)->objects.isEmpty());
    EXPECT_TRUE(lay(1)->cells.isEmpty());
}

// Kinds below, between and beyond those that build objects.
const WrongKindCase wrongKinds[] = {
    {"zero", 0}, {"rectmod", 7}, {"sym", 8}, {"laybr", 16}, {"svg", 21},
    {"scroll", 24}, {"path", 26}, {"beyond", 31},
};

INSTANTIATE_TEST_SUITE_P(Kinds, GraWrongKindTest, ::testing::ValuesIn(wrongKinds),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(GraNetTest, LookupMissesAreReportedWithTheirTexts)
{
    // no window selected yet: an object without a window number has nowhere to go
    Gpos loose;
    // The window exists in the controller, but no record has selected it yet.
    loose.evsub = 1;
    send({kcgrect(loose)});
    settle();
    EXPECT_EQ(fromConnection(QStringLiteral("(797)")), 1);

    send({kcgcmd(0x1 | 0x02, 0, 555)});
    settle();
    EXPECT_EQ(fromConnection(QStringLiteral("(125)")), 1);
    EXPECT_EQ(fromConnection(QStringLiteral("parevnr:555 in gcmd")), 1);

    // Here the window is found and the layout is not, so the message is a different one from that
    // for window 555. Each miss is checked by its numbered text and by the numbers it was looking
    // for.
    send({kcgcmd(0x1 | 0x10 | 0x20, 99, winNr)});
    settle();
    EXPECT_EQ(fromConnection(QStringLiteral("(127)")), 1);
    EXPECT_EQ(fromConnection(QStringLiteral("parlayevnr:99 parevnr:100 in gcmd")), 1);

    // an object search in the current layout that finds nothing
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    settle();
    // Starts as a non-null dummy, never dereferenced, so that null afterwards proves the lookup
    // ran and returned null.
    Gobj *found = reinterpret_cast<Gobj *>(1);
    // The lookup runs in the connection's own thread. The blocking call keeps the captured locals
    // valid until it is done.
    QMetaObject::invokeMethod(com, [&] {
        std::unique_ptr<TestGobj> key(TestGobj::px(33, 0, 0, 1, 1));
        found = com->findAktGobj(key.get());
    }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(found, nullptr);
    // The blocking call can return before the controller has shown the message, so the second copy
    // is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fromConnection(QStringLiteral("(159)")) == 1; }, 30000));
    EXPECT_EQ(fromConnection(QStringLiteral("evsub:33")), 1);
}

TEST_F(GraNetTest, MultiLineTextIsFoundAndRemembered)
{
    Glayout *top = nullptr;
    Gobj *text = nullptr;
    ASSERT_NO_FATAL_FAILURE(oneMlText(top, text));
    Gobj *first = nullptr;
    Gobj *again = nullptr;
    Gobj *otherSub = reinterpret_cast<Gobj *>(1);
    Gobj *otherLayout = reinterpret_cast<Gobj *>(1);
    QMetaObject::invokeMethod(com, [&] {
        first = com->getMlText(winNr, 1, 5);
        // Cleared after the first lookup, so the 1 expected below has to come from a later one:
        // finding a remembered text must mark the layout too.
        top->needsLayout = 0;
        again = com->getMlText(winNr, 1, 5);
        // Two kinds of miss with different messages: layout 1 exists but has no text 6, while
        // layout 9 does not exist at all.
        otherSub = com->getMlText(winNr, 1, 6);
        otherLayout = com->getMlText(winNr, 9, 5);
    }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(first, text);
    EXPECT_EQ(again, text);
    EXPECT_EQ(top->needsLayout, 1);   // new lines make the layout lay out again
    EXPECT_EQ(otherSub, nullptr);
    EXPECT_EQ(otherLayout, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fromConnection(QStringLiteral("parlayevnr:9 parevnr:100 sdata for kcgmltext")) == 1; }, 30000));
    EXPECT_EQ(fromConnection(QStringLiteral("sdata for gmltext evnr:100 layevnr:1 evsub:6")), 1);

    // a graphic command that deletes the layout's objects also forgets the text found
    send({kcgcmd(0x11 | 0x100, 1, winNr)});
    settle();
    // After the deletion a remembered pointer would dangle; the lookup has to search afresh and
    // find nothing.
    Gobj *afterDelete = reinterpret_cast<Gobj *>(1);
    QMetaObject::invokeMethod(com, [&] { afterDelete = com->getMlText(winNr, 1, 5); },
                              Qt::BlockingQueuedConnection);
    EXPECT_EQ(afterDelete, nullptr);
}

// An object of another kind with a given sub-number.
class OtherKind : public Gobj {
public:
    // The base gets the address of block before that member is constructed, since members follow
    // bases. The sub-number is therefore set in the body, when block exists.
    explicit OtherKind(qint32 sub) : Gobj(gobjKindRect, &block)
    {
        Kc_gposClass b;
        b.evsub = sub;
        setGpos(b);
    }
    Kc_gposClass block;
};

TEST_F(GraNetTest, ObjectGivenTheRememberedTextsAddressIsNotTakenForIt)
{
    Glayout *top = nullptr;
    Gobj *text = nullptr;
    ASSERT_NO_FATAL_FAILURE(oneMlText(top, text));
    // Confirms the real type of the object, because the size comparison below holds for the memory
    // of a Gmltext.
    ASSERT_NE(dynamic_cast<Gmltext *>(text), nullptr);
    Gobj *first = nullptr;
    // This lookup makes the connection remember the text; without it the rest would test an
    // ordinary search.
    QMetaObject::invokeMethod(com, [&] { first = com->getMlText(winNr, 1, 5); }, Qt::BlockingQueuedConnection);
    ASSERT_EQ(first, text);

    // the text goes, and an object of another kind with its sub-number gets its
    // address, as the heap may well give it
    static_assert(sizeof(OtherKind) <= sizeof(Gmltext), "fits where the text was");
    {
        // Taken out of the list before it is destroyed, so that the layout never lists a dead
        // object.
        QMutexLocker lock(&top->mutex);
        top->objects.removeOne(text);
    }
    // Ends the text's life but keeps its memory, so the next line can build the other object at
    // exactly that address instead of hoping the heap reuses it.
    text->~Gobj();
    Gobj *other = new (static_cast<void *>(text)) OtherKind(5);
    {
        QMutexLocker lock(&top->mutex);
        top->objects.append(other);
    }
    Gobj *found = reinterpret_cast<Gobj *>(1);
    QMetaObject::invokeMethod(com, [&] { found = com->getMlText(winNr, 1, 5); }, Qt::BlockingQueuedConnection);
    // Address and sub-number 5 both match what was remembered, yet the object is no text. The
    // lookup must report a miss and not hand it out as one.
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fromConnection(QStringLiteral("sdata for gmltext evnr:100 layevnr:1 evsub:5")) == 1; }, 30000));

    {
        QMutexLocker lock(&top->mutex);
        top->objects.removeOne(other);
    }
    // The object was built by placement into existing memory, so destroying it and freeing the
    // memory are two separate steps.
    other->~Gobj();
    ::operator delete(static_cast<void *>(other));
}

TEST_F(GraNetTest, ButtonStateOfAnUnknownKindShowsItsNumbers)
{
    // The message repeats the record's numbers: type 7, parent 12 and number 34.
    send({kcgknopfsta(1, 7, 12, 0, 34)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("(117)")), 2);   // this one and the settling one
    EXPECT_EQ(logged(QStringLiteral("parevnr:12evnr:34typ:7")), 1);
    // Type 2 is a known kind, so the same numbers must leave no message.
    send({kcgknopfsta(1, 2, 12, 0, 34)});
    settle();
    EXPECT_EQ(logged(QStringLiteral("parevnr:12evnr:34typ:2")), 0);
}

} // namespace
