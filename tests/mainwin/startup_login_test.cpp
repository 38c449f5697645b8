// startup_login_test.cpp: the real executable started with -l logs in at once to the
// scripted server with the login of -b and starts the program of -c; the password
// never reaches its log.
#include "startup_process.h"

#include "support/testrecords.h"
#include "support/testserver.h"

namespace {

// Each test plays both ends: the scripted server lives in the test process, while the client runs
// as a child process pointed at the server's port. Waits go through qWaitFor, which keeps the
// event loop turning so the server can answer. Results are then read from what the server recorded
// and from the client's log.
class LoginProcess : public R4Process {
protected:
    void SetUp() override
    {
        R4Process::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to leave by
        // itself.
        if (IsSkipped())
            return;
        server.setAutoLogin(true);
        server.setRequiredPassword(QStringLiteral("Pw-9x"));
        server.setRefuseResult(2);
        // Must come before loginArgs, which reads the port the server got.
        ASSERT_TRUE(server.listen());
    }

    // login is user/domain/password in one argument. The words after the program name are its
    // arguments: eins and zwei reach the server as "eins zwei".
    QStringList loginArgs(const QString &login) const
    {
        return {QStringLiteral("-d"), QStringLiteral("-l"), QStringLiteral("-b"), login, QStringLiteral("-r"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-v"), QString::number(server.port()),
                QStringLiteral("-c"), QStringLiteral("lager"), QStringLiteral("eins"), QStringLiteral("zwei")};
    }

    TestServer server;
};

TEST_F(LoginProcess, LogsInAtOnceAndStartsTheProgram)
{
    start(loginArgs(QStringLiteral("anna/sales/Pw-9x")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.progStarts.isEmpty(); }, 15000))
        << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(server.logins.size(), 1);
    EXPECT_EQ(server.logins[0].user, QStringLiteral("anna"));
    EXPECT_EQ(server.logins[0].domain, QStringLiteral("sales"));
    EXPECT_EQ(server.logins[0].password, QStringLiteral("Pw-9x"));
    const TestServer::ProgStart &ps = server.progStarts.first();
    EXPECT_EQ(ps.name, QStringLiteral("lager"));
    EXPECT_EQ(ps.args, QStringLiteral("eins zwei"));
    EXPECT_TRUE(ps.knownToken);

    // A program start seen by the server does not prove that the client has finished starting up,
    // so its ready line is awaited before stop.
    ASSERT_TRUE(waitClientLog(QStringLiteral("r4dwo bereit")));
    stop(0);
    const QStringList lines = readLines(clientLog());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo.")));
    // Counted after the stop, so lines written while shutting down are covered too.
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Pw-9x")), 0);
}

TEST_F(LoginProcess, RefusedLoginStartsNoProgram)
{
    start(loginArgs(QStringLiteral("anna/sales/wrong")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.logins.isEmpty(); }, 15000));
    ASSERT_TRUE(waitClientLog(QStringLiteral("r4dwo bereit")));
    // a refused login gets no program start; give the client the time it would need
    EXPECT_FALSE(QTest::qWaitFor([&] { return !server.progStarts.isEmpty(); }, 1000));
    // A refused login must not end the client; it runs until stop.
    EXPECT_EQ(proc.state(), QProcess::Running);
    stop(0);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("wrong")), 0);
}

TEST_F(LoginProcess, ServerEndingTheOnlyProgramEndsTheClient)
{
    server.setAutoProgram(true);
    start(loginArgs(QStringLiteral("anna/sales/Pw-9x")));
    // the program runs on the login connection once the client has answered kcbprog
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looks for the client's reply, group r command 2; sending the end record earlier could
        // overtake the program's start.
        for (const QByteArray &r : server.records)
            if (TestRec::grp(r) == 'r' && TestRec::cmd(r) == 2)
                return true;
        return false;
    }, 15000)) << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    server.sendReply({TestRec::kcbende()}, 0);
    // No stop here: the client has to exit on its own, with code 0.
    ASSERT_TRUE(proc.waitForFinished(15000)) << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Letztes Programm beendet(closeProg), r4dwo wird beendet.")), 1);
    const QStringList lines = readLines(clientLog());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo.")));
}

} // namespace
