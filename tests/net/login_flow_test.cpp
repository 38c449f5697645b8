// login_flow_test.cpp: the login of slot 0 against the scripted server: key agreement,
// packet flags of the login and of the first program start, refusal, password change,
// the server-host check, and secrets kept out of the log.
#include "loginfixture.h"

#include "net/records/kcaclasses.h"

#include "base/kkzeit.h"
#include "core/textwidth.h"

#include <QHostInfo>
#include <ctime>

namespace {

using namespace TestRec;

// Logs slot 0 in against the scripted server and checks both ends: what the server received, and
// what the client stored in baseData, logged or passed to its controller. Each test sets up the
// server and baseData before login(), because the replies are built from those settings; login()
// returns the server's result, 0 for success. Since baseData is shared by all tests, changed
// fields are put back at the end. The last tests need no connection and parse login replies
// directly from bytes.
struct FlagCase {
    const char *name;
    quint8 flags;
};

class LoginFlagsTest : public LoginTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(LoginFlagsTest, LoginAndFirstProgramFollowTheServersFlags)
{
    const quint8 flags = GetParam().flags;
    server.setInitFlags(flags);
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));

    // the key agreement goes plain
    ASSERT_GE(server.packets.size(), 2);
    EXPECT_EQ(server.packets.at(0).flags, 0);
    EXPECT_EQ(grp(server.records.at(0)), 'a');
    EXPECT_EQ(cmd(server.records.at(0)), 1);
    EXPECT_EQ(getText(server.records.at(0), 56, 16), "ISO8859-15");

    // the password is always enciphered; compression as the server asked
    ASSERT_EQ(server.logins.size(), 1);
    // Bit 1 is compression, bit 2 encipherment. Server flags 0, 1, 2 and 3 thus give 2, 3, 2 and 3
    // for the login packet.
    EXPECT_EQ(server.logins.at(0).packetFlags, quint8((flags & 1) | 2));
    EXPECT_EQ(server.logins.at(0).user, "anna");
    EXPECT_EQ(server.logins.at(0).domain, "lager");
    EXPECT_EQ(server.logins.at(0).password, password);
    EXPECT_EQ(server.logins.at(0).mode, 0);

    const TestServer::ProgStart &ps = server.progStarts.at(0);
    // From the program start on the server's flags apply unchanged, so with flags 1 it is
    // compressed but not enciphered.
    EXPECT_EQ(ps.packetFlags, flags);
    EXPECT_EQ(ps.stflags, 0);
    EXPECT_EQ(ps.clislot, 0);
    EXPECT_TRUE(ps.knownToken);
    EXPECT_EQ(ps.name, "start");
    EXPECT_EQ(ps.args, "-x 1");

    // The connection's thread may replace the token, so the shared pointer is read atomically.
    const auto token = std::atomic_load(&baseData.sessionToken);
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, server.tokens.at(0));
    const auto reply = baseData.loginReply();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->user, "ANNA");
    EXPECT_EQ(reply->serverVersion[2], 3);
    EXPECT_EQ(com()->getState(), 3);
    EXPECT_EQ(com()->isZip(), bool(flags & 1));
    EXPECT_EQ(com()->isCrypt(), bool(flags & 2));
    EXPECT_TRUE(logged("(38)L38:ANNA host:r4testserver host Version:1.2.3 r4dwo:"));

    // neither the password nor the token reach the log, debug trace included
    EXPECT_TRUE(logged("send0:kcaclogin"));
    // These zero counts mean something only because the line before has shown that the trace of
    // the login record was written.
    EXPECT_EQ(loggedCount(password), 0);
    EXPECT_EQ(loggedCount(QString::fromLatin1(server.tokens.at(0))), 0);
}

const FlagCase flagCases[] = {
    {"plain", 0},
    {"zipOnly", 1},
    {"cryptOnly", 2},
    {"zipAndCrypt", 3},
};

INSTANTIATE_TEST_SUITE_P(Login, LoginFlagsTest, ::testing::ValuesIn(flagCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LoginTest, CommandLineProgramReplacesTheProfiles)
{
    baseData.cmdProg = QStringLiteral("kasse");
    baseData.cmdArgs = QStringLiteral("a b");
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));
    EXPECT_EQ(server.progStarts.at(0).name, "kasse");
    EXPECT_EQ(server.progStarts.at(0).args, "a b");
    baseData.cmdProg.clear();
    baseData.cmdArgs.clear();
}

TEST_F(LoginTest, RefusedLoginReportsTheResultAndDisconnects)
{
    // Differs from the password the fixture sends, so the server refuses with the result set
    // below.
    server.setRequiredPassword(QStringLiteral("anders"));
    server.setRefuseResult(4);
    QSignalSpy gone(&server, &TestServer::clientDisconnected);
    EXPECT_EQ(login(), 4);
    ASSERT_TRUE(gone.count() > 0 || gone.wait(30000));
    EXPECT_TRUE(server.progStarts.isEmpty());
    const auto reply = baseData.loginReply();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->result, 4);
    EXPECT_EQ(reply->message, "Benutzer oder Passwort falsch");
}

TEST_F(LoginTest, ChangePasswordModeSendsTheNewPassword)
{
    baseData.login.loginMode = 2;
    baseData.login.newPasswd = QStringLiteral("Neu-0815");
    ASSERT_EQ(login(), 0);
    ASSERT_EQ(server.logins.size(), 1);
    EXPECT_EQ(server.logins.at(0).mode, 2);
    EXPECT_EQ(server.logins.at(0).tail, "Neu-0815");
    // The client falls back to mode 0 by itself, so the next login does not ask for another
    // password change.
    EXPECT_EQ(baseData.login.loginMode, 0);
    EXPECT_EQ(loggedCount(QStringLiteral("Neu-0815")), 0);
    baseData.login.newPasswd.clear();
}

TEST_F(LoginTest, NormalModeSendsTheExecutablePath)
{
    baseData.appPfad = QStringLiteral("/opt/r4dwo/bin/r4dwo");
    ASSERT_EQ(login(), 0);
    ASSERT_EQ(server.logins.size(), 1);
    // The record's tail serves two purposes: the executable's path in mode 0, the new password in
    // mode 2.
    EXPECT_EQ(server.logins.at(0).tail, "/opt/r4dwo/bin/r4dwo");
    baseData.appPfad.clear();
}

TEST_F(LoginTest, OnServerHostWithoutDirectoriesTellsTheUser)
{
    // The server claims to run on this very machine, which makes the client look for the server's
    // directories.
    server.setServerHost(QHostInfo::localHostName());
    baseData.environment = QProcessEnvironment();
    baseData.serverBasis.clear();
    // Starts as true, so the false checked at the end must have been set by the client.
    baseData.aufServerHost = true;
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog().titles.contains("T886"); }, 30000));
    EXPECT_FALSE(baseData.aufServerHost);
}

TEST_F(LoginTest, OnServerHostWithBaseDirectoryUsesIt)
{
    server.setServerHost(QHostInfo::localHostName());
    // From this base the client derives the two directories kw and kw1 seen in the log line.
    baseData.serverBasis = QStringLiteral("/srv/kk");
    ASSERT_EQ(login(), 0);
    EXPECT_TRUE(logged("(887)L887:/srv/kk/kw /srv/kk/kw1"));
    EXPECT_TRUE(baseData.aufServerHost);
    EXPECT_EQ(baseData.qoxPfad, "/srv/kk");
    baseData.serverBasis.clear();
    baseData.aufServerHost = false;
}

TEST_F(LoginTest, NewerInstallationOnTheServerIsNoticed)
{
    baseData.updNeu = false;
    // a day after this test program was built
    server.setInstallTime(kkzeit_get_utime(std::time(nullptr), nullptr) + 1440);
    ASSERT_EQ(login(), 0);
    EXPECT_TRUE(baseData.updNeu);
    EXPECT_FALSE(baseData.exeDatum.isEmpty());
    EXPECT_EQ(baseData.serverDatum.size(), 16);   // dd.mm.yyyy hh:mm
    EXPECT_TRUE(logged("(146)L146:Client:" + baseData.exeDatum + " Server:" + baseData.serverDatum));
    baseData.updNeu = false;
}

TEST_F(LoginTest, OlderInstallationIsNoUpdate)
{
    baseData.updNeu = false;
    // The times count in minutes: 525600 = 365 * 1440, a year back. The test therefore needs a
    // program built within the last year.
    server.setInstallTime(kkzeit_get_utime(std::time(nullptr), nullptr) - 525600);
    ASSERT_EQ(login(), 0);
    EXPECT_FALSE(baseData.updNeu);
    EXPECT_EQ(loggedCount("(146)"), 0);
}

TEST_F(LoginTest, ProgramOnTheLoginConnectionIsKeptAndAnswered)
{
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));
    const int from = server.records.size();
    // The first argument 0 keeps the program on the login connection. The 5 must come back at
    // offset 10 of the client's answer.
    server.sendReply({kcbprog(0, QStringLiteral("auftrag"), 5, 77)}, 0);
    const QByteArray reply = waitRecord('r', 2, 0, from);
    ASSERT_EQ(reply.size(), 268);
    EXPECT_EQ(getU8(reply, 9), 0);
    EXPECT_EQ(getU8(reply, 10), 5);
    EXPECT_TRUE(prog().hasProgram());
    EXPECT_EQ(prog().programName(), "auftrag");
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.started > 0; }, 30000));
    EXPECT_EQ(main.started, 1);
}

// While the server starts the program, the connection loads the model's first font in
// its own thread (each thread has its own font engines) and keeps its sample width,
// once: the objects of the first large packet find both ready.
TEST_F(LoginTest, ModelFontIsReadyInTheConnectionThreadBeforeTheProgramsRecords)
{
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(23);   // a size no other test measures
    font.setItalic(true);
    {
        // The connection's thread reads the model font, so it is set under the controller's mutex.
        QMutexLocker lock(&prog().mutex);
        prog().modelFont = font;
    }
    // Empties the kept widths, so that a width found later was measured during this login.
    TextWidths::clear();
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));
    rig->expectDefaultFontsPrepared();
    // A fatal failure inside the helper ends only the helper; without this check the test would go
    // on with fonts that are not ready.
    if (HasFatalFailure())
        return;

    // The counter is read before and after getZb: an unchanged value shows that the width came
    // from the store, a rise that it was measured here.
    const quint64 before = TextWidths::measured();
    const double zb = TextWidths::getZb(font);
    EXPECT_EQ(TextWidths::measured(), before);   // kept by the connection, not measured here
    EXPECT_GT(zb, 0);

    // the program's records that follow ask for nothing more
    const int from = server.records.size();
    server.sendReply({kcbprog(0, QStringLiteral("auftrag"), 5, 77)}, 0);
    ASSERT_FALSE(waitRecord('r', 2, 0, from).isEmpty());
    QMutexLocker lock(&prog().mutex);
    // Still two requests: the program record must not cause a third.
    EXPECT_EQ(prog().fontAsks.size(), 2);
}

} // namespace

namespace {

TEST(KcasloginClassTest, ShortReplyIsReadZeroFilled)
{
    // the record ends inside the server's host name
    QByteArray rec = TestRec::kcaslogin(0, QStringLiteral("BERT"), QStringLiteral("srv1"), QByteArray(48, 'k'),
                                        QStringLiteral("Willkommen"), 1234);
    rec.truncate(190);
    // The record's own length field has to agree with the shortened data.
    TestRec::putU32(rec, 0, 190);
    const KcasloginClass r(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(r.hdr.len, 190u);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.message, "Willkommen");
    EXPECT_EQ(r.user, "BERT");
    EXPECT_EQ(r.host, "srv1");
    // From here on the fields lie behind the cut and read as zero; the token keeps its full 48
    // bytes.
    EXPECT_EQ(r.serverVersion[0], 0);
    EXPECT_EQ(r.token, QByteArray(48, '\0'));
    EXPECT_EQ(r.installTime, 0u);
}

TEST(KcasloginClassTest, FullReplyKeepsTokenAndInstallation)
{
    QByteArray rec = TestRec::kcaslogin(2, QStringLiteral("BERT"), QStringLiteral("srv1"), QByteArray(48, 'k'),
                                        QStringLiteral("gesperrt"), 1234);
    // Offsets 237 and 260 are read back below as newMainVersion and installSize.
    TestRec::putU8(rec, 237, 3);
    TestRec::putU32(rec, 260, 99999);
    const KcasloginClass r(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.token, QByteArray(48, 'k'));
    EXPECT_EQ(r.installTime, 1234u);
    EXPECT_EQ(r.installSize, 99999u);
    EXPECT_EQ(r.newMainVersion, 3);
    EXPECT_EQ(r.serverVersion[1], 2);
}

} // namespace
