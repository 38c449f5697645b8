// lifecycle_errors_test.cpp: the connection's life cycle against the scripted server:
// a dropped connection with the reconnect question and the resume, a closed port,
// suspend and resume, the server's end of the program, and a broken packet stream.
#include "loginfixture.h"

#include "net/records/kceevent.h"

namespace {

using namespace TestRec;

// Puts a connection into a known state, mostly a logged-in program, then disturbs it from the
// server's side or by a posted event. The outcome is read from three places: the packets and
// records the server kept, the log, and the questions and messages that reached the controller.
// Tests that expect a resume note the size of server.records before the new connection and hand it
// to expectResume, which ignores older records. Connections are numbered from 0 in order of
// arrival, so the resumed one is client 1.
class LifecycleTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // A short interval lets the automatic reconnect happen well within the tests' waits. It is
        // set in the connection's own thread.
        rig->inThread([this] { com()->setReconnectInterval(100); });
    }

    // Waits for the resume on a new server connection: kccprog with start flags 1,
    // then the resume event record; both checked.
    void expectResume(int client, int from)
    {
        const int start = waitRecordIndex('c', 1, client, from);
        // A negative index means that no such record came. A fatal failure leaves only this
        // helper; the calling test goes on.
        ASSERT_GE(start, 0);
        const int p = packetOfRecord(start);
        ASSERT_GE(p, 0);
        // The program start goes plain on the new connection; the event behind it is already
        // compressed and enciphered, flags 3.
        EXPECT_EQ(server.packets.at(p).flags, 0);
        const TestServer::ProgStart &ps = server.progStarts.last();
        EXPECT_EQ(ps.client, client);
        EXPECT_EQ(ps.stflags, 1);
        EXPECT_EQ(ps.clislot, 0);
        EXPECT_EQ(ps.proslot, 2);
        EXPECT_EQ(ps.name, "auftrag");
        EXPECT_TRUE(ps.knownToken);
        // Searching from start instead of from also checks the order: the event must come after
        // the program start.
        const int ev = waitRecordIndex('e', 2, client, start);
        ASSERT_GE(ev, 0);
        EXPECT_EQ(getU8(server.records.at(ev), 18), 9);   // evfkt: resumed
        EXPECT_EQ(getU8(server.records.at(ev), 16), 0);
        const int pe = packetOfRecord(ev);
        ASSERT_GE(pe, 0);
        EXPECT_EQ(server.packets.at(pe).flags, 3);
        EXPECT_TRUE(logged("(899)L899:ANNA prog:auftrag host:r4testserver"));
        // State 3 is also what a successful login ends in. Elsewhere these tests see 0 before a
        // connection, 1 after a failed or closed one and 4 while suspended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return com()->getState() == 3; }, 30000));
    }
};

TEST_F(LifecycleTest, DroppedConnectionAsksAndResumes)
{
    ASSERT_TRUE(loginWithProgram());
    // Taken before the drop, so that the first login's own program start is not mistaken for the
    // resume.
    const int from = server.records.size();
    server.closeClient(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog().questions.empty(); }, 30000));
    const KcfauswClass &q = *prog().questions.front();
    EXPECT_EQ(prog().questionNumbers.first(), reconnectQuestionNr);
    EXPECT_EQ(q.number, reconnectQuestionNr);
    EXPECT_EQ(q.kind, 2);
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(q.title, "T903");
    EXPECT_EQ(q.choice[0], "T904");
    EXPECT_EQ(q.choiceLong[0], "L904:");
    // A running program gets T906 as its second choice, a failed login T905; see
    // LoginAgainstClosedPort.
    EXPECT_EQ(q.choice[1], "T906");
    EXPECT_TRUE(q.message.startsWith("L30:(127.0.0.1:" + QString::number(server.port()))) << q.message.toStdString();
    EXPECT_TRUE(q.message.endsWith(" prog:auftrag)"));
    EXPECT_TRUE(logged("(30)L30:127.0.0.1:" + QString::number(server.port())));
    // The question is still open: the test gives no answer, and it is closed only by the packet
    // sent further down.
    EXPECT_TRUE(prog().question.load());

    // the shortened timer reconnects on its own
    ASSERT_TRUE(server.waitForClient(2));
    expectResume(1, from);
    // the first packet after the question closes it
    server.sendReply({record('h', 1, 16)}, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prog().questionDone == 1; }, 30000));
}

TEST_F(LifecycleTest, BrokenPacketHeaderEndsLikeANetworkError)
{
    ASSERT_TRUE(loginWithProgram());
    const int from = server.records.size();
    // a body length beyond the largest packet: no boundary can be found behind it
    server.sendRaw(TestServer::header(0x20001, 16, 0) + QByteArray(32, 'x'), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog().questions.empty(); }, 30000));
    // The log tells the broken stream apart with number 33, while the user reads the same L30 text
    // as after a dropped connection.
    EXPECT_TRUE(logged("(33)L33:127.0.0.1:"));
    EXPECT_TRUE(prog().questions.front()->message.startsWith("L30:"));
    ASSERT_TRUE(server.waitForClient(2));
    expectResume(1, from);
}

struct ClosedPortCase {
    const char *name;
    // Decides who deals with the failure: true brings up the login window, false asks a question.
    bool autologin;
};

class ClosedPortTest : public LoginTest, public ::testing::WithParamInterface<ClosedPortCase> {};

TEST_P(ClosedPortTest, LoginAgainstClosedPort)
{
    // Port 0 lets the system choose a free port. Once the probe is closed nothing listens there,
    // so the connect is refused at once instead of timing out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    baseData.login.port = closedPort;
    baseData.login.autologin = GetParam().autologin;
    rig->post(new EventType(R4Ev::Login, 0));
    ASSERT_TRUE(logged("(27)L27:127.0.0.1:" + QString::number(closedPort)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return com()->getState() == 1; }, 30000));
    // Exactly one of the two reactions may occur, so each branch also checks that the other stayed
    // away.
    if (GetParam().autologin) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return prog().showLogin == 1; }, 30000));
        EXPECT_TRUE(prog().questions.empty());
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prog().questions.empty(); }, 30000));
        const KcfauswClass &q = *prog().questions.front();
        EXPECT_EQ(q.choice[0], "T904");
        EXPECT_EQ(q.choice[1], "T905");
        EXPECT_EQ(q.choiceLong[1], "L905:");
        EXPECT_TRUE(q.message.startsWith("L27:(127.0.0.1:" + QString::number(closedPort)));
        EXPECT_EQ(prog().showLogin, 0);
    }
    // baseData outlives the single test, so changed settings are put back for the next one.
    baseData.login.autologin = false;
}

const ClosedPortCase closedPortCases[] = {
    {"asks", false},
    {"autologinShowsLogin", true},
};

// The case name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lifecycle, ClosedPortTest, ::testing::ValuesIn(closedPortCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LifecycleTest, SuspendThenResume)
{
    ASSERT_TRUE(loginWithProgram());
    int from = server.records.size();
    // The spy must exist before the suspend is posted, or a quick disconnect would go unnoticed.
    QSignalSpy gone(&server, &TestServer::clientDisconnected);
    rig->post(new EventObject(R4Ev::Suspend, 0));
    const int ev = waitRecordIndex('e', 2, 0, from);
    ASSERT_GE(ev, 0);
    EXPECT_EQ(getU8(server.records.at(ev), 18), 8);   // evfkt: suspended
    // wait() sees only signals emitted after it is called, so a disconnect already counted has to
    // be accepted first.
    ASSERT_TRUE(gone.count() > 0 || gone.wait(30000));
    EXPECT_EQ(com()->getState(), 4);

    // records sent while suspended are dropped
    kceeventTyp *dropped = newEevent();
    // 999 marks this record, so the loop at the end can look for it among everything the server
    // received on either connection.
    dropped->evnr = 999;
    rig->post(new EventComSendCmd(&dropped->hdr, true, true));
    from = server.records.size();
    rig->post(new EventObject(R4Ev::Reconnect, 0));
    ASSERT_TRUE(server.waitForClient(2));
    expectResume(1, from);
    for (const QByteArray &r : server.records)
        EXPECT_FALSE(grp(r) == 'e' && getU32(r, 8) == 999u);
    // A suspend is wanted, so unlike a dropped connection it raises no question.
    EXPECT_TRUE(prog().questions.empty());
}

TEST_F(LifecycleTest, SuspendWithoutSocketChangesNothing)
{
    rig->post(new EventObject(R4Ev::Suspend, 0));
    // -1 is not a state, so the check also fails if the lambda did not run.
    int state = -1;
    rig->inThread([&] { state = com()->getState(); });
    EXPECT_EQ(state, 0);
    EXPECT_EQ(server.clientCount(), 0);
}

TEST_F(LifecycleTest, RemoteCloseAfterProgramEndAsksNothing)
{
    ASSERT_TRUE(loginWithProgram());
    server.sendReply({kcbende(1, QStringLiteral("Ende"), QStringLiteral("Programm beendet"))}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.ended.isEmpty(); }, 30000));
    EXPECT_EQ(main.ended.first(), 0);
    EXPECT_TRUE(baseData.progEndeAngefordert);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prog().titles.contains("Ende"); }, 30000));
    server.closeClient(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return com()->getState() == 1; }, 30000));
    bool closing = false;
    rig->inThread([&] { closing = com()->isClosing(); });
    EXPECT_TRUE(closing);
    EXPECT_TRUE(prog().questions.empty());
    EXPECT_EQ(loggedCount("(30)"), 0);
    baseData.progEndeAngefordert = false;
}

TEST_F(LifecycleTest, EndingControllerEndsSlotOnRemoteClose)
{
    ASSERT_TRUE(loginWithProgram());
    // With this set, the same close that raises the reconnect question in
    // DroppedConnectionAsksAndResumes ends the slot instead.
    prog().ending = true;
    server.closeClient(0);
    // wait for the slot's end itself: a late program-start event also reaches the catcher
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.ended.isEmpty(); }, 30000));
    EXPECT_EQ(main.ended.first(), 0);
    EXPECT_TRUE(prog().questions.empty());
    EXPECT_EQ(loggedCount("(30)"), 0);
    // the controller ends the program: no reconnect either
    int clients = server.clientCount();
    QSignalSpy connected(&server, &TestServer::clientConnected);
    // The wait is four times the reconnect interval from SetUp, long enough for a reconnect to
    // show itself.
    EXPECT_FALSE(connected.wait(400));
    EXPECT_EQ(server.clientCount(), clients);
}

} // namespace
