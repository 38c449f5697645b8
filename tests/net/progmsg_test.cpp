// progmsg_test.cpp: the gate every message to a controller passes: one waiting event per
// message with its repeats counted, a bound on the different ones that wait, the count
// taken once, an event dropped unhandled forgotten; and a flood of rows for a list that
// does not exist, from the scripted server, handed over as a few counted messages.
#include "netfixture.h"

#include "net/events/events.h"
#include "net/progmsg.h"
#include "support/testrecords_tree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <thread>

namespace {
using namespace TestRec;

struct Shown {
    QString title, text;
    quint64 repeats;
};

// Takes the messages posted to it, with their counts.
class MsgReceiver : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (int(ev->type()) != R4Ev::ShowMsg)
            return QObject::event(ev);
        auto *m = static_cast<EventShowMsg *>(ev);
        const quint64 n = m->takeRepeats();
        shown.append({m->title, m->text, n});
        // the count is taken once
        EXPECT_EQ(m->takeRepeats(), 1u);
        return true;
    }
    QList<Shown> take()
    {
        QCoreApplication::sendPostedEvents(this, R4Ev::ShowMsg);
        QList<Shown> out = shown;
        shown.clear();
        return out;
    }
    QList<Shown> shown;
};

} // namespace

TEST(MsgGateTest, RepeatsWhileItWaitsAreCountedIntoOneEvent)
{
    MsgReceiver r;
    for (int i = 0; i < 1000; ++i)
        postShowMsg(&r, QStringLiteral("Liste"), QStringLiteral("(105) Liste fehlt evnr:4711"));
    postShowMsg(&r, QStringLiteral("Liste"), QStringLiteral("(105) Liste fehlt evnr:4712"));
    const QList<Shown> shown = r.take();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).text, QStringLiteral("(105) Liste fehlt evnr:4711"));
    EXPECT_EQ(shown.at(0).repeats, 1000u);
    EXPECT_EQ(shown.at(1).repeats, 1u);
    // shown after it came again: it rests, its next repeats are counted and come as one
    // event once the rest is over
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        postShowMsg(&r, QStringLiteral("Liste"), QStringLiteral("(105) Liste fehlt evnr:4711"));
    EXPECT_TRUE(r.take().isEmpty());
    QList<Shown> again;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(again = r.take()).isEmpty(); }, 5000));
    EXPECT_GE(clock.elapsed(), MsgGate::restMs - 5);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.at(0).repeats, 3u);
    QTest::qWait(2 * MsgGate::restMs);   // the rest that follows ends with nothing to say
    EXPECT_TRUE(r.take().isEmpty());
    // a message shown once, without repeats, does not rest: the next is posted at once
    postShowMsg(&r, QStringLiteral("Liste"), QStringLiteral("(105) Liste fehlt evnr:4712"));
    const QList<Shown> next = r.take();
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next.at(0).repeats, 1u);
    postShowMsg(nullptr, QStringLiteral("t"), QStringLiteral("x"));   // nobody: nothing
}

TEST(MsgGateTest, AReceiverDeletedWhileItsMessageRestsTakesTheRestWithIt)
{
    const int before = MsgGate::held();
    auto r = std::make_unique<MsgReceiver>();
    postShowMsg(r.get(), QStringLiteral("T"), QStringLiteral("x"));
    postShowMsg(r.get(), QStringLiteral("T"), QStringLiteral("x"));
    ASSERT_EQ(r->take().size(), 1);
    postShowMsg(r.get(), QStringLiteral("T"), QStringLiteral("x"));   // counted into the rest
    EXPECT_EQ(MsgGate::held(), before + 1);
    r.reset();
    EXPECT_EQ(MsgGate::held(), before);   // nothing of it is kept
    QTest::qWait(2 * MsgGate::restMs);    // and no timer of it is left to fire
    EXPECT_EQ(MsgGate::held(), before);
}

TEST(MsgGateTest, DifferentOnesBeyondTheBoundAreCountedIntoTheLastThatWaits)
{
    MsgReceiver r;
    const int beyond = 50;
    for (int i = 0; i < msgsWaitingMost + beyond; ++i)
        postShowMsg(&r, QStringLiteral("T"), QStringLiteral("m%1").arg(i));
    // the last that waits takes its own repeats as well
    postShowMsg(&r, QStringLiteral("T"), QStringLiteral("m%1").arg(msgsWaitingMost - 1));
    const QList<Shown> shown = r.take();
    ASSERT_EQ(shown.size(), msgsWaitingMost);
    EXPECT_EQ(shown.first().text, QStringLiteral("m0"));
    EXPECT_EQ(shown.last().text, QStringLiteral("m%1").arg(msgsWaitingMost - 1) + othersNote(beyond));
    EXPECT_EQ(shown.last().repeats, 2u);
    EXPECT_TRUE(shown.last().text.contains(QStringLiteral("50 weitere Meldungen")));
    // all taken: room for as many again
    postShowMsg(&r, QStringLiteral("T"), QStringLiteral("new"));
    EXPECT_EQ(r.take().size(), 1);
}

TEST(MsgGateTest, AnEventDroppedUnhandledIsForgotten)
{
    MsgReceiver r;
    postShowMsg(&r, QStringLiteral("T"), QStringLiteral("x"));
    postShowMsg(&r, QStringLiteral("T"), QStringLiteral("x"));
    QCoreApplication::removePostedEvents(&r, R4Ev::ShowMsg);   // deleted, never handled
    postShowMsg(&r, QStringLiteral("T"), QStringLiteral("x"));
    const QList<Shown> shown = r.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).repeats, 1u);
}

TEST(MsgGateTest, ConnectionThreadsPostWhileTheReceiverTakes)
{
    MsgReceiver r;
    constexpr int perThread = 50000;
    std::atomic<int> done{0};
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i)
            postShowMsg(&r, QStringLiteral("T"), QStringLiteral("a"));
        ++done;
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i)
            postShowMsg(&r, QStringLiteral("T"), i % 2 ? QStringLiteral("a") : QStringLiteral("b"));
        ++done;
    });
    quint64 total = 0;
    int events = 0;
    auto takeAll = [&] {
        QCoreApplication::processEvents();   // the rests end by timer
        for (const Shown &s : r.take()) {
            total += s.repeats;
            ++events;
        }
    };
    while (done.load() < 2) {
        takeAll();
        std::this_thread::yield();
    }
    a.join();
    b.join();
    // every one counted, none lost: the last ones come as their rests end
    EXPECT_TRUE(QTest::qWaitFor([&] {
        takeAll();
        return total == quint64(2 * perThread);
    }, 5000)) << total;
    EXPECT_LT(events, 2 * perThread);
}

TEST(MsgGateTest, TheNoteSaysTheRepeats)
{
    EXPECT_TRUE(repeatNote(0).isEmpty());
    EXPECT_TRUE(repeatNote(1).isEmpty());
    EXPECT_EQ(repeatNote(1234), QStringLiteral(" (1234 mal gemeldet)"));
    EXPECT_TRUE(othersNote(0).isEmpty());
}

// The server sends thousands of rows for a list that does not exist in one go: the
// controller gets them as a few messages that together count every one.
TEST_F(NetTest, AFloodOfRowsForAMissingListReachesTheControllerCounted)
{
    constexpr int flood = 5000;
    QList<QByteArray> recs;
    for (int i = 0; i < flood; ++i)
        recs.append(kcsdata(4711, 0, 1, 2, 0, QByteArray("Zeile")));
    recs.append(kcsdata(4712, 0, 1, 2, 0, QByteArray("Zeile")));   // the last: a list of its own
    server.sendRecords(recs);
    quint64 counted = 0;
    int events = 0;
    bool other = false;
    // a message that rests comes with its last count up to a rest after the others
    const auto count = [&] {
        counted = 0;
        events = 0;
        other = false;
        for (int i = 0; i < prog.texts.size(); ++i) {
            if (prog.texts.at(i).contains(QStringLiteral("4711"))) {
                counted += prog.repeats.at(i);
                ++events;
            }
            other = other || prog.texts.at(i).contains(QStringLiteral("4712"));
        }
        return other && counted >= quint64(flood);
    };
    EXPECT_TRUE(QTest::qWaitFor(count, 30000));
    QTest::qWait(2 * MsgGate::restMs);   // and nothing more after that
    count();
    EXPECT_TRUE(other);
    EXPECT_EQ(counted, quint64(flood));
    EXPECT_LT(events, flood);
}
