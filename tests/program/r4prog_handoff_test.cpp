// r4prog_handoff_test.cpp: every handed-off event type releases its waiting connection
// exactly once, also when the controller is gone before it could handle the event.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "net/wire/kce.h"

#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

QEvent *handedOff(int type, const std::shared_ptr<QSemaphore> &sem)
{
    // the window and menu types travel as EventType, the others as EventObject
    if (type == 1004 || type == 1022 || type == 1023) {
        auto *ev = new EventType(type, 0);
        ev->handOff = HandOff(sem);
        return ev;
    }
    auto *ev = new EventObject(type, 0);
    ev->handOff = HandOff(sem);
    return ev;
}

TEST(R4progHandOff, TableHoldsTheWaitedForTypes)
{
    const QList<int> types = R4prog::handOffTypes();
    for (int t : {1004, 1008, 1009, 1022, 1023, 1024, 1025, 1027, 1028, 1030, 1031, 1034, 1045, 1046,
                  1049, 1051, 1053, 1054, 1058, 1059, 1080})
        EXPECT_TRUE(types.contains(t)) << t;
    // plainly posted types are not waited for
    for (int t : {1006, 1018, 1020, 1021, 1026, 1032, 1036, 1038})
        EXPECT_FALSE(R4prog::isHandOffType(t)) << t;
}

TEST(R4progHandOff, EveryTypeReleasesOnceFromAConnectionThread)
{
    R4prog prog(1);
    const QList<int> types = R4prog::handOffTypes();
    std::atomic<int> released{0};
    std::atomic<bool> finished{false};
    QList<std::shared_ptr<QSemaphore>> sems;
    for (int i = 0; i < types.size(); ++i)
        sems.append(std::make_shared<QSemaphore>(0));
    // the poster waits for each event as a connection thread does
    QThread *poster = QThread::create([&] {
        for (int i = 0; i < types.size(); ++i) {
            QCoreApplication::postEvent(&prog, handedOff(types.at(i), sems.at(i)));
            if (sems.at(i)->tryAcquire(1, 5000))
                ++released;
        }
        finished = true;
    });
    poster->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 20000));
    poster->wait();
    delete poster;
    EXPECT_EQ(released.load(), types.size());
    QTest::qWait(20);
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(sems.at(i)->available(), 0) << "released twice: " << types.at(i);
}

TEST(R4progHandOff, ControllerGoneStillReleases)
{
    const QList<int> types = R4prog::handOffTypes();
    auto sem = std::make_shared<QSemaphore>(0);
    auto *prog = new R4prog(2);
    for (int t : types)
        QCoreApplication::postEvent(prog, handedOff(t, sem));
    delete prog;     // nobody handles them: each event releases as it is dropped
    EXPECT_EQ(sem->available(), types.size());
}

TEST(R4progEvent, FreezeSwitchesPaintingOffForAMoment)
{
    R4prog prog(0);
    QWidget main;
    prog.setMainWidget(&main);
    auto sem = std::make_shared<QSemaphore>(0);
    QCoreApplication::sendEvent(&prog, handedOff(1009, sem));
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return prog.isPaintingOn(); }, 3000));
    EXPECT_TRUE(main.updatesEnabled());
}

TEST(R4progEvent, EventRecordWithoutEvent)
{
    R4prog prog(0);
    kceeventTyp *rec = prog.getEevent(nullptr);
    ASSERT_NE(rec, nullptr);
    const auto *b = reinterpret_cast<const uchar *>(rec);
    EXPECT_EQ(getU32le(b), 368u);
    EXPECT_EQ(getU16le(b + 4), 0x0265);
    for (size_t i = 6; i < sizeof(kceeventTyp); ++i)
        ASSERT_EQ(b[i], 0) << i;
    std::free(rec);
}

TEST(R4progEvent, ProgEndeStopsPainting)
{
    R4prog prog(0);
    QWidget main;
    prog.setMainWidget(&main);
    QMetaObject::invokeMethod(&prog, "progEnde", Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.isEnding(); }, 2000));
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
}

TEST(R4progEvent, SendCmdReachesTheConnection)
{
    R4prog prog(0);
    Sercom com(0, &prog, &baseData);
    prog.sercom = &com;
    kceeventTyp *rec = prog.getEevent(nullptr);
    rec->evfkt = 9;
    prog.sendCmd(reinterpret_cast<kchcmdTyp *>(rec), false, true);
    EXPECT_EQ(com.getSendLen(), 0u);   // posted, not called
    ASSERT_TRUE(QTest::qWaitFor([&] { return com.getSendLen() == 368u; }, 2000));
    prog.sercom = nullptr;
}

} // namespace
