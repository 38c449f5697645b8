// mainwins_slot_test.cpp: a connection's request to end its slot reaches the main window,
// which ends the slot's thread and empties the slot.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include "support/sercomlink.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(MainwinsSlot, PendeEndsTheSlot)
{
    Mainwins main;
    auto *prog = new R4prog(1, baseData.hwinfo);
    auto *com = new Sercom(1, prog, &baseData);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("Sercom slot 1"));
    com->moveToThread(thread);
    thread->start();
    prog->sercom = com;
    prog->thread = thread;
    baseData.progList = {nullptr, prog};
    QPointer<QThread> watch(thread);
    QPointer<Sercom> watchCom(com);

    QCoreApplication::postEvent(Sercom::getMainwin(), new EventPende(1));
    ASSERT_TRUE(QTest::qWaitFor([] { return baseData.progList.value(1) == nullptr; }, 30000));
    EXPECT_TRUE(watch.isNull());     // the thread object is gone with its slot
    EXPECT_TRUE(watchCom.isNull());  // and the connection, deleted in its own thread
    EXPECT_EQ(baseData.progList.size(), 2);
    baseData.progList.clear();
}

TEST(MainwinsSlot, SlotOutsideTheListIsIgnored)
{
    Mainwins main;
    baseData.progList.clear();
    QCoreApplication::postEvent(&main, new EventPende(5));
    QCoreApplication::postEvent(&main, new EventPende(-1));
    QTest::qWait(20);
    EXPECT_TRUE(baseData.progList.isEmpty());
    EXPECT_EQ(Sercom::getMainwin(), &main);
}

TEST(MainwinsSlot, SlotWhoseServerStallsInABodyEndsAtOnce)
{
    TestServer server;
    ASSERT_TRUE(server.listen());
    Mainwins main;
    auto *prog = new R4prog(1, baseData.hwinfo);
    auto *com = new Sercom(1, prog, &baseData);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("Sercom slot1"));
    com->moveToThread(thread);
    thread->start();
    prog->sercom = com;
    prog->thread = thread;
    baseData.progList = {nullptr, prog};
    connectToTestServer(com, server.port());
    ASSERT_TRUE(server.waitForClient());

    // a program start, answered at once, and in the same write the first half of a
    // packet whose rest never comes: the connection waits inside that body
    const QByteArray stalled = server.packetOf({TestRec::kcgknopf(1)}, 0);
    server.sendRaw(server.packetOf({TestRec::kcbprog(0, QStringLiteral("lager"), 1, 1)}, 0) + stalled.left(300));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QByteArray &r : server.records)
            if (TestRec::grp(r) == 'r' && TestRec::cmd(r) == 2)
                return true;
        return false;
    }, 30000));

    QElapsedTimer clock;
    clock.start();
    main.closeProg(1);
    // at once: well before the five seconds the main window gives a thread to end,
    // with room for a slow, loaded machine
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    baseData.progList.clear();
}

struct LastSlotCase {
    const char *name;
    quint16 psPort;
    bool otherSlotRuns;
    int keepClient;
    bool quits;
};

const LastSlotCase lastSlotCases[] = {
    {"lastProgramEndsTheClient", 0, false, 0, true},
    {"printServerWaitsForTheNext", 4711, false, 0, false},
    {"anotherProgramRuns", 0, true, 0, false},
    {"keepClient", 0, false, 1, false},
};

class LastSlotTest : public ::testing::TestWithParam<LastSlotCase> {};

TEST_P(LastSlotTest, QuitsOnlyWhenNoProgramIsLeft)
{
    const LastSlotCase &c = GetParam();
    baseData.psPort = c.psPort;
    Mainwins main;
    QSignalSpy ended(&main, &Mainwins::lastProgramEnded);
    auto *other = c.otherSlotRuns ? new R4prog(0, baseData.hwinfo) : nullptr;
    baseData.progList = {other, new R4prog(1, baseData.hwinfo)};
    main.closeProg(1, c.keepClient);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    EXPECT_EQ(ended.count(), c.quits ? 1 : 0);
    baseData.progList.clear();
    delete other;
    baseData.psPort = 0;
}

INSTANTIATE_TEST_SUITE_P(Mainwins, LastSlotTest, ::testing::ValuesIn(lastSlotCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
