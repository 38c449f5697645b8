// login_newprog_test.cpp: a program the server starts on a connection of its own: the
// request reaches the main window, the new slot presents the login's token in a plain
// kccprog and goes on compressed and enciphered; a later login leaves its key alone.
#include "loginfixture.h"

#include "net/records/kceevent.h"

namespace {

using namespace TestRec;

// Sends an event record from a slot's connection, as a controller would.
void sendEvent(SlotRig &rig, quint32 evnr)
{
    kceeventTyp *ev = newEevent();
    ev->evnr = evnr;
    rig.post(new EventComSendCmd(&ev->hdr, true, true));
}

class NewProgTest : public LoginTest {
protected:
    // Logs in, lets the server ask for a program of its own and opens its slot
    // the way the main window does.
    void openSecondSlot()
    {
        server.setInitFlags(3);
        ASSERT_EQ(login(), 0);
        ASSERT_TRUE(waitProgStarts(1));
        server.sendReply({kcbprog(2, QStringLiteral("lager"), 4, 9)}, 0);
        // wait for the new program itself: other events reach the catcher too
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main.newProgs.empty(); }, 30000));
        ASSERT_EQ(main.newProgs.size(), 1u);
        const KcbprogClass &rec = *main.newProgs.front();
        EXPECT_EQ(rec.progArt, 2);
        EXPECT_EQ(rec.progName, "lager");
        // the login's own controller keeps no record of it
        EXPECT_FALSE(prog().hasProgram());

        second = std::make_unique<SlotRig>(1);
        second->prog.setProgram(new KcbprogClass(rec));
        second->post(new EventNewProg(static_cast<KcbprogClass *>(nullptr)));
        ASSERT_TRUE(waitProgStarts(2));
    }

    std::unique_ptr<SlotRig> second;
};

TEST_F(NewProgTest, SecondProgramSendsPlainStartThenEnciphered)
{
    openSecondSlot();
    const TestServer::ProgStart &ps = server.progStarts.at(1);
    EXPECT_EQ(ps.client, 1);
    EXPECT_EQ(ps.stflags, 3);
    EXPECT_EQ(ps.packetFlags, 0);
    EXPECT_EQ(ps.clislot, 1);
    EXPECT_EQ(ps.proslot, 4);
    EXPECT_EQ(ps.name, "lager");
    EXPECT_TRUE(ps.knownToken);
    EXPECT_EQ(ps.token, server.tokens.at(0));
    EXPECT_TRUE(logged("(112)L112:lager clislot:1 proslot:4 serslot:9"));
    EXPECT_EQ(second->com->getState(), 3);

    const int from = server.records.size();
    sendEvent(*second, 4711);
    const int i = waitRecordIndex('e', 2, 1, from);
    ASSERT_GE(i, 0);
    EXPECT_EQ(getU32(server.records.at(i), 8), 4711u);
    const int p = packetOfRecord(i);
    ASSERT_GE(p, 0);
    EXPECT_EQ(server.packets.at(p).flags, 3);
    EXPECT_EQ(server.clientKey(1), server.clientKey(0));
}

TEST_F(NewProgTest, SecondSlotLoadsTheModelFontInItsOwnThread)
{
    openSecondSlot();
    second->expectDefaultFontsPrepared();
}

TEST_F(NewProgTest, LaterLoginLeavesTheRunningProgramsKey)
{
    openSecondSlot();
    const QByteArray firstKey = server.clientKey(1);
    // slot 0 logs in again: a new key agreement on a new connection
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(3));
    EXPECT_EQ(server.progStarts.at(2).client, 2);
    EXPECT_EQ(server.progStarts.at(2).packetFlags, 3);   // deciphered with the new key
    ASSERT_NE(server.clientKey(2), firstKey);

    // the second program still speaks with the key it started with
    const int from = server.records.size();
    sendEvent(*second, 815);
    const int i = waitRecordIndex('e', 2, 1, from);
    ASSERT_GE(i, 0);
    EXPECT_EQ(getU32(server.records.at(i), 8), 815u);
    EXPECT_EQ(server.clientKey(1), firstKey);
    const int p = packetOfRecord(i);
    ASSERT_GE(p, 0);
    EXPECT_EQ(server.packets.at(p).flags, 3);
    EXPECT_FALSE(server.packets.at(p).plain.isEmpty());
}

} // namespace
