// wsc_roundtrip_test.cpp: an editor's background check with a timer the test drives:
// requests only after a quiet second, one request at a time, results applied to the
// marks, include arrivals, and an editor that closes while its text is checked.
#include "wsc_support.h"

#include "editor/wsccheck.h"
#include "net/events/events.h"
#include "net/records/flistdata.h"
#include "net/records/feditdata.h"
#include "program/r4prog.h"
#include "program/wsclink.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The editor widget as far as the check goes: a text, marks and what was called.
class FakeEditor : public WscEditorSide {
public:
    QByteArray documentUtf8() override { return text.toUtf8(); }
    QString lineText(int line) override { return text.split(QLatin1Char('\n')).value(line); }
    WscMarkStore &marks() override
    {
        store.setLineCount(int(text.count(QLatin1Char('\n'))) + 1);
        return store;
    }
    void createEditBlocks() override { calls << QStringLiteral("blocks"); }
    bool isCurrentEditor() override { return current; }
    FlistData *methodenListe() override { return &list; }
    void showMethodenListe(FlistData &) override { calls << QStringLiteral("methods"); }
    void repaintCheck() override { calls << QStringLiteral("repaint"); }

    QString text;
    WscLineStore store;
    FlistData list;
    QStringList calls;
    bool current = true;
};

// Forwards what the controller hands the editor to its check, as the editor's event does.
class Receiver : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (check && check->handleEvent(ev)) {
            ++taken;
            return true;
        }
        return QObject::event(ev);
    }
    WscCheck *check = nullptr;
    int taken = 0;
};

struct Editor {
    Editor(WscRig &rig, int kind, qint32 evnr = 31)
        : timer(new ManualTimer),
          check(rig.prog, &side, evnr, quint8(kind), QStringLiteral("prog/e.wyr"),
                QStringLiteral("/srv/prog/e.wyr"), std::unique_ptr<WscTimer>(timer))
    {
        receiver.check = &check;
        data = std::make_shared<FeditData>(evnr);
        data->receiver = &receiver;
        rig.prog->setFedit(evnr, data);
        rig.passResults = true;
        // every request is counted on its way to the worker
        check.send = [this, &rig](std::unique_ptr<WscRequest> r) {
            sent.push_back(QString::fromUtf8(r->data->text));
            if (forward)
                rig.post(std::move(r));
        };
    }
    void type(const QString &more)
    {
        side.text += more;
        check.onTextChanged();
    }
    // The n-th event has reached the check and the result's hand-over is done: a busy GUI
    // thread hands a result over in stretches, and the check runs until the last one.
    bool applied(int n)
    {
        return QTest::qWaitFor([&] { return receiver.taken == n && !check.isRunning(); }, 10000);
    }

    FakeEditor side;
    ManualTimer *timer;   // owned by the check
    WscCheck check;
    Receiver receiver;
    std::shared_ptr<FeditData> data;
    QStringList sent;
    bool forward = true;
};

TEST(WscRoundTrip, TypingForTenSecondsSendsNothingAndOneSecondLaterOneRequest)
{
    WscRig rig;
    Editor e(rig, 1);
    e.forward = false;
    for (int ms = 0; ms < 10000; ms += 100) {
        e.type(QStringLiteral("x"));
        e.timer->advance(100);
    }
    EXPECT_TRUE(e.sent.isEmpty());
    // the last key was 100 ms ago
    e.timer->advance(899);
    EXPECT_TRUE(e.sent.isEmpty());
    e.timer->advance(1);
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(e.sent[0].size(), 100);
    EXPECT_EQ(e.check.lastText(), e.side.text);
    EXPECT_TRUE(e.check.isRunning());
    EXPECT_FALSE(e.timer->isActive());
}

struct StretchRow {
    const char *name;
    std::chrono::microseconds budget;
};

class WscRoundTripStretches : public ::testing::TestWithParam<StretchRow> {};

TEST_P(WscRoundTripStretches, AChangeDuringACheckIsCheckedAfterTheResult)
{
    WscRig rig;
    Editor e(rig, 1);
    e.check.setStretchBudget(GetParam().budget);
    e.side.text = QStringLiteral("header() {}\nmain() {\n    return;\n}\n");
    e.check.onTextChanged();
    e.timer->advance(1000);
    ASSERT_EQ(e.sent.size(), 1);
    // typed while the worker checks: the second passes, but the request is still out
    e.type(QStringLiteral("x"));
    e.timer->advance(1000);
    EXPECT_EQ(e.sent.size(), 1);
    EXPECT_TRUE(e.timer->isActive());
    // the result arrives through the controller
    ASSERT_TRUE(e.applied(1));
    EXPECT_FALSE(e.check.isApplying());
    EXPECT_EQ(e.side.calls, (QStringList{"blocks", "methods", "repaint"}));
    e.timer->advance(1000);
    ASSERT_EQ(e.sent.size(), 2);
    EXPECT_EQ(e.sent[1], e.side.text);
    // the error of the stray "x" marks its line
    ASSERT_TRUE(e.applied(2));
    WscLineMarks *m = e.side.store.lineMarks(4, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags & WscMark::Error, WscMark::Error);
    EXPECT_GE(m->meldungen.size(), 1);
    EXPECT_EQ(m->meldungen[0], e.check.current()->meldungen[0]);
}

// A GUI thread with time to spare hands a small result over in one stretch; a busy one
// (no time at all) in several, the repaint last.
const StretchRow stretchRows[] = {
    {"spareTime", std::chrono::microseconds(8000)},
    {"noTime", std::chrono::microseconds(0)},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscRoundTripStretches, ::testing::ValuesIn(stretchRows),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscRoundTrip, OnlyTheCurrentEditorFillsTheMethodList)
{
    WscRig rig;
    Editor e(rig, 1);
    e.side.current = false;
    e.side.text = QStringLiteral("header() {}\nmain() { return; }\n");
    e.check.onTextChanged();
    e.timer->advance(1000);
    ASSERT_TRUE(e.applied(1));
    EXPECT_EQ(e.side.calls, (QStringList{"blocks", "repaint"}));
}

struct KindRow {
    const char *name;
    int kind;
    bool checked;
};

class WscKindChecked : public ::testing::TestWithParam<KindRow> {};

TEST_P(WscKindChecked, OnlyCheckedKindsSendRequests)
{
    WscRig rig;
    Editor e(rig, GetParam().kind);
    e.forward = false;
    e.type(QStringLiteral("header() {}\n"));
    e.timer->advance(1000);
    EXPECT_EQ(e.check.isChecked(), GetParam().checked);
    EXPECT_EQ(e.sent.size(), GetParam().checked ? 1 : 0);
    // an arriving include starts nothing for a kind that is not checked
    e.check.includeArrived();
    EXPECT_EQ(e.timer->isActive(), GetParam().checked);
}

const KindRow kindRows[] = {
    {"kind0", 0, false}, {"kind1", 1, true},   {"kind8", 8, true},
    {"kind9", 9, false}, {"kind98", 98, true}, {"kind99", 99, false},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscKindChecked, ::testing::ValuesIn(kindRows),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscRoundTrip, Kind8ShowsItsMessageOnceForTheEditor)
{
    WscRig rig;
    Editor e(rig, 8);
    for (int i = 0; i < 3; ++i) {
        e.type(QStringLiteral("a"));
        e.timer->advance(1000);
        ASSERT_TRUE(e.applied(i + 1));
    }
    EXPECT_EQ(e.sent.size(), 3);
    ASSERT_EQ(rig.msgs.size(), 1u);
    EXPECT_TRUE(rig.msgs[0].text.endsWith(QStringLiteral("8")));
    // a second editor of that kind tells its user as well
    Editor other(rig, 8, 32);
    other.type(QStringLiteral("b"));
    other.timer->advance(1000);
    ASSERT_TRUE(other.applied(1));
    EXPECT_EQ(rig.msgs.size(), 2u);
}

EventFile *includeArrival(qint32 evnr)
{
    kccfileTyp rec{};
    rec.direction = 2;
    rec.options = 1;
    rec.evfkt = 'm';
    rec.evnr = quint32(evnr);
    return new EventFile(&rec, nullptr);
}

TEST(WscRoundTrip, WithTwoIncludesMissingTheSecondArrivalChecksAgain)
{
    WscRig rig;
    Editor e(rig, 1);
    e.side.text = QStringLiteral("header() {}\ninclude 'a.inc';\ninclude 'b.inc';\nmain() { return; }\n");
    e.check.onTextChanged();
    e.timer->advance(1000);
    ASSERT_TRUE(e.applied(1));
    EXPECT_EQ(e.check.pendingIncludes(), 2);
    EXPECT_FALSE(e.timer->isActive());
    // the arrivals come to the controller and go to the editor with the record's number
    QCoreApplication::postEvent(rig.prog, includeArrival(31));
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.receiver.taken == 2; }, 5000));
    EXPECT_EQ(e.check.pendingIncludes(), 1);
    EXPECT_FALSE(e.timer->isActive());
    QCoreApplication::postEvent(rig.prog, includeArrival(31));
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.receiver.taken == 3; }, 5000));
    EXPECT_EQ(e.check.pendingIncludes(), 0);
    EXPECT_TRUE(e.timer->isActive());
    // a copy fetched anew while an old one served was not counted: still a new check
    e.timer->stop();
    e.check.includeArrived();
    EXPECT_EQ(e.check.pendingIncludes(), -1);
    EXPECT_TRUE(e.timer->isActive());
    // an arrival for an editor that is gone reaches nobody
    QCoreApplication::postEvent(rig.prog, includeArrival(99));
    QCoreApplication::processEvents();
    EXPECT_EQ(e.receiver.taken, 3);
}

TEST(WscRoundTrip, AnEditorClosedWhileItsTextIsCheckedIsNotTouched)
{
    WscRig rig;
    auto e = std::make_unique<Editor>(rig, 1);
    // long enough to be still in the worker when the editor goes
    QString text = QStringLiteral("header() {}\nvar a (N, 4);\nmain() {\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("    a = a + 1;\n");
    text += QStringLiteral("    return;\n}\n");
    e->side.text = text;
    e->check.onTextChanged();
    e->timer->advance(1000);
    ASSERT_EQ(e->sent.size(), 1);
    // the editor's destructor leaves the controller's map
    rig.prog->setFedit(31, nullptr);
    e.reset();
    // the result reaches the controller, finds no editor and is freed with its event
    bool arrived = false;
    struct Spy : QObject {
        bool *seen;
        explicit Spy(bool *s) : seen(s) {}
        bool eventFilter(QObject *, QEvent *ev) override
        {
            if (int(ev->type()) == WscEv::Result)
                *seen = true;
            return false;
        }
    } spy(&arrived);
    rig.prog->installEventFilter(&spy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 20000));
    QCoreApplication::processEvents();
    rig.prog->removeEventFilter(&spy);
}

TEST(WscRoundTrip, RequestsStillQueuedWhenTheProgramEndsAreFreed)
{
    WscRig rig;
    QString text = QStringLiteral("header() {}\nvar a (N, 4);\nmain() {\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("    a = a + 1;\n");
    text += QStringLiteral("    return;\n}\n");
    for (int i = 0; i < 5; ++i)
        rig.post(rig.request(text.toUtf8(), 1));
    // each request holds the editor's shared counter while it lives
    EXPECT_EQ(rig.shared.use_count(), 6);
    // the running check ends; what is queued behind it goes with the worker, unchecked
    rig.prog->endWsc();
    EXPECT_EQ(rig.prog->wsc, nullptr);
    EXPECT_EQ(rig.prog->wscThread, nullptr);
    EXPECT_EQ(rig.shared.use_count(), 1);
    // the results that were posted are the controller's to hand on or free
    QCoreApplication::processEvents();
    EXPECT_LT(rig.results.size(), 5u);
}

} // namespace
