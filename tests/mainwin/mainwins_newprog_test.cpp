// mainwins_newprog_test.cpp: a program the server starts on a connection of its own gets
// the first free slot, a controller with a copy of the program record and a connection
// in a thread of its own, which presents the login's token to the server.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(MainwinsNewProg, OpensFirstFreeSlotAndStartsTheProgram)
{
    TestServer server;
    ASSERT_TRUE(server.listen());
    baseData.login.host = QStringLiteral("127.0.0.1");
    baseData.login.port = server.port();
    const QByteArray token(48, 'T');
    std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(token));
    auto schedule = std::make_shared<TwofishSchedule>();
    Twofish_initialise(nullptr);
    Twofish_prepare_key(reinterpret_cast<const uint8_t *>("0123456789abcdef"), 16, schedule.get());
    std::atomic_store(&baseData.keySchedule, std::shared_ptr<const TwofishSchedule>(schedule));

    Mainwins main;
    // slot 0 is taken, slot 1 free, slot 2 taken: the program goes into slot 1
    auto *holder0 = new R4prog(0, baseData.hwinfo);
    auto *holder2 = new R4prog(2, baseData.hwinfo);
    baseData.progList = {holder0, nullptr, holder2};

    const QByteArray wire = TestRec::kcbprog(2, QStringLiteral("lager"), 4, 9);
    auto *rec = new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size()));
    QSignalSpy records(&server, &TestServer::recordReceived);
    QCoreApplication::postEvent(Sercom::getMainwin(), new EventNewProg(rec));
    ASSERT_TRUE(records.wait(30000));

    R4prog *prog = baseData.progList.value(1);
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(prog->getSlot(), 1);
    EXPECT_EQ(prog->programName(), "lager");
    ASSERT_NE(prog->sercom, nullptr);
    ASSERT_NE(prog->thread, nullptr);
    EXPECT_EQ(prog->thread->objectName(), "Sercom slot1");
    EXPECT_EQ(prog->sercom->thread(), prog->thread);

    ASSERT_EQ(server.progStarts.size(), 1);
    const TestServer::ProgStart &ps = server.progStarts.at(0);
    EXPECT_EQ(ps.stflags, 3);
    EXPECT_EQ(ps.packetFlags, 0);
    EXPECT_EQ(ps.clislot, 1);
    EXPECT_EQ(ps.proslot, 4);
    EXPECT_EQ(ps.name, "lager");
    EXPECT_EQ(ps.token, token);

    main.closeProg(1);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    baseData.progList.clear();
    delete holder0;
    delete holder2;
    std::atomic_store(&baseData.sessionToken, std::shared_ptr<const QByteArray>());
    std::atomic_store(&baseData.keySchedule, std::shared_ptr<const TwofishSchedule>());
}

} // namespace
