// mainwins_slot_test.cpp: a connection's request to end its slot reaches the main window,
// which ends the slot's thread and empties the slot.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QPointer>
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
    ASSERT_TRUE(QTest::qWaitFor([] { return baseData.progList.value(1) == nullptr; }, 5000));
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

} // namespace
