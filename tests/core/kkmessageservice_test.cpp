// kkmessageservice_test.cpp: the local message service, server and clients in one
// process, on a socket folder of the test's own.
#include "core/kkmessageservice.h"

#include "core/basedata.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Emptied in SetUp before the handler goes in, so a search finds only what was logged during the
// running test.
QStringList captured;

// Qt calls this in place of its own handler, so the messages are kept for logged() and not
// printed.
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    captured << msg;
}

// Looks for a part of a line, so the changing rest, such as a byte count, need not be known. A hit
// may be any message since SetUp, not just the latest.
bool logged(const QString &part)
{
    for (const QString &m : captured) {
        if (m.contains(part))
            return true;
    }
    return false;
}

// A bare name without a path: on Unix, Qt places such a socket in QDir::tempPath(), which follows
// TMPDIR.
const QString name = QString::fromLatin1(KKMessageService::serviceName);

class MessageServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // the socket lies in the temporary folder: one of this test's own, so parallel
        // runs do not meet
        savedTmp = qgetenv("TMPDIR");
        // Has to happen before a server or socket is given the name, because the folder is worked
        // out at that moment. The next assertion checks that Qt follows the variable.
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        ASSERT_EQ(QDir::tempPath(), dir.path());
        // baseData is shared by the whole process, so the login part is kept and put back for the
        // tests that follow.
        saved = baseData.login;
        baseData.login.host = QStringLiteral("app.example");
        baseData.login.port = 4711;
        baseData.login.domain = QStringLiteral("firma");
        baseData.login.user = QStringLiteral("anna");
        // Umlaut and sharp s show that the text survives the way through the socket as Unicode.
        baseData.login.password = QStringLiteral("Geh3im-äß");
        captured.clear();
        previous = qInstallMessageHandler(capture);
    }
    void TearDown() override
    {
        // The services are locals of the test body and are gone by now, so what they log while
        // being destroyed still reaches capture().
        qInstallMessageHandler(previous);
        baseData.login = saved;
        qputenv("TMPDIR", savedTmp);
    }
    // Both ends live in one thread, so the wait must run the event loop; a blocking wait would
    // keep the server from answering. A failed assertion leaves only this helper, and the test
    // goes on to its own waits.
    static void connectClient(KKMessageService &c)
    {
        c.localSocket()->connectToServer(name);
        ASSERT_TRUE(QTest::qWaitFor([&c] { return c.localSocket()->state() == QLocalSocket::ConnectedState; }, 30000));
    }

    QTemporaryDir dir;
    QByteArray savedTmp;
    loginProfilTyp saved;
    QtMessageHandler previous = nullptr;
};

TEST_F(MessageServiceTest, ClientReceivesTheLoginDataAndTheLogNeverTheTexts)
{
    // The server comes first: a local socket that finds no listener fails at once and does not
    // wait for one.
    KKMessageService server(true);
    ASSERT_TRUE(server.localServer()->isListening());
    KKMessageService client(false);
    EXPECT_FALSE(client.isServer());
    connectClient(client);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.password().isEmpty(); }, 30000));
    EXPECT_EQ(client.host(), QStringLiteral("app.example"));
    // The port is set as the number 4711 in the login data and arrives as text.
    EXPECT_EQ(client.port(), QStringLiteral("4711"));
    EXPECT_EQ(client.domain(), QStringLiteral("firma"));
    EXPECT_EQ(client.user(), QStringLiteral("anna"));
    EXPECT_EQ(client.password(), QStringLiteral("Geh3im-äß"));
    EXPECT_TRUE(server.isConnected());

    EXPECT_TRUE(logged(QStringLiteral("KKMessageService:Constructor")));
    EXPECT_TRUE(logged(QStringLiteral("Received msgType: 1")));
    EXPECT_TRUE(logged(QStringLiteral("MessageService:readLocalClient bytesAvailable")));
    // The checks above prove that lines were captured, so finding no secret here is not due to an
    // empty log. Only the plain ASCII start of the password is searched, which would match
    // whatever became of its umlauts.
    for (const QString &secret : {QStringLiteral("Geh3im"), QStringLiteral("anna"), QStringLiteral("app.example")}) {
        for (const QString &m : captured)
            EXPECT_FALSE(m.contains(secret)) << m.toStdString();
    }
}

TEST_F(MessageServiceTest, OneClientAtATime)
{
    KKMessageService server(true);
    KKMessageService first(false);
    connectClient(first);
    // The login data arriving proves that the first client holds the permit; without this wait the
    // second could race it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.user() == QStringLiteral("anna"); }, 30000));

    // a second one is left alone: it stays connected and hears nothing (it was dropped)
    KKMessageService second(false);
    // Connecting succeeds as soon as the socket is listening, so the connected state alone does
    // not mean that the service has accepted this client.
    connectClient(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("Max 1 Client darf sich verbinden!")); }, 30000));
    // The refusal is already logged; the pause gives wrongly sent data time to arrive before its
    // absence is checked.
    QTest::qWait(100);
    EXPECT_EQ(second.localSocket()->state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(second.user().isEmpty());
    EXPECT_TRUE(second.password().isEmpty());
    EXPECT_TRUE(server.isConnected());
    // The second connection is still in QLocalServer's queue, which is what allows it to be served
    // later.
    EXPECT_TRUE(server.localServer()->hasPendingConnections());

    // the first goes: the permit is back, and the next connection to come takes it for
    // the one that has waited longest
    first.localSocket()->disconnectFromServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.isConnected(); }, 30000));
    EXPECT_TRUE(logged(QStringLiteral("Local Client Disconnect")));
    KKMessageService third(false);
    connectClient(third);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.user() == QStringLiteral("anna"); }, 30000));
    EXPECT_TRUE(server.isConnected());
    EXPECT_EQ(second.localSocket()->state(), QLocalSocket::ConnectedState);
    QTest::qWait(50);
    // The third now stands where the second stood: connected, queued and without data.
    EXPECT_TRUE(third.user().isEmpty());
}

TEST_F(MessageServiceTest, SocketOnlyForItsOwnerAndAStaleOneReplaced)
{
    // something left at the socket's place by an earlier run
    QFile stale(QDir(dir.path()).filePath(name));
    // An empty plain file is enough to occupy the path: binding a socket there fails until the
    // file is removed.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    KKMessageService server(true);
    ASSERT_TRUE(server.localServer()->isListening());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(server.localServer()->fullServerName()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask covers the group and other bits: mode 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
    EXPECT_NE(st.st_mode & S_IRWXU, 0u);
}

// What a server may send: pieces written one after another, with a pause between.
QByteArray block(qint32 type, const QStringList &texts)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    // Writer and reader must agree on the stream version. Each text is a four-byte length in bytes
    // followed by UTF-16, so "h" takes 4 + 2 = 6 bytes.
    out.setVersion(QDataStream::Qt_5_6);
    out << type;
    for (const QString &t : texts)
        out << t;
    return b;
}

// In the order of the message: host, port, domain, user, password.
const QStringList loginTexts = {QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("d"), QStringLiteral("bert"),
                                QStringLiteral("pw")};

// One case: the bytes sent and what the client should make of them. The name becomes part of the
// test name, so it must be unique and hold only letters, digits or underscores.
struct Incoming {
    const char *name;
    QList<QByteArray> pieces;
    QString user;        // stored afterwards; empty: nothing
    const char *logLine;
};

// Unlike a block cut short, this one cannot be completed by more data, so the client has to drop
// it and not wait.
QByteArray oddLengthText()
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << qint32(1) << quint32(3);   // a string length no UTF-16 text can have
    return b + "abc";
}

class MessageInTest : public MessageServiceTest, public ::testing::WithParamInterface<Incoming> {};

TEST_P(MessageInTest, ClientTakesOnlyWholeLoginMessages)
{
    const Incoming &c = GetParam();
    // A bare QLocalServer plays the other side, which lets the test decide each byte and the
    // pauses between them.
    QLocalServer peer;
    ASSERT_TRUE(peer.listen(name));
    KKMessageService client(false);
    connectClient(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.hasPendingConnections(); }, 30000));
    QLocalSocket *s = peer.nextPendingConnection();
    for (int i = 0; i < c.pieces.size(); ++i) {
        if (i > 0) {
            QTest::qWait(50);
            EXPECT_TRUE(client.user().isEmpty()) << "taken before it was whole";
        }
        s->write(c.pieces.at(i));
        // Sends the piece now; otherwise two pieces could leave the buffer together and arrive as
        // one.
        s->flush();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QString::fromLatin1(c.logLine)); }, 30000));
    QTest::qWait(20);
    EXPECT_EQ(client.user(), c.user);
    EXPECT_EQ(client.host().isEmpty(), c.user.isEmpty());
    // Dropped blocks must be read off the socket too, or their bytes would be taken for the start
    // of the next message.
    EXPECT_EQ(client.localSocket()->bytesAvailable(), 0);
}

// Built from loginTexts during static initialisation, so it must stay below it in this file.
const QByteArray whole = block(1, loginTexts);

// The whole block has 42 bytes. The cut at 11 falls after the type (4), the first text (6) and one
// byte of the second text's length, so even a length field arrives split.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MessageInTest,
    ::testing::Values(
        Incoming{"loginData", {whole}, QStringLiteral("bert"), "Received msgType: 1"},
        Incoming{"loginDataInTwoPieces", {whole.left(11), whole.mid(11)}, QStringLiteral("bert"), "Received msgType: 1"},
        Incoming{"otherType", {block(2, loginTexts)}, QString(), "Received msgType: 2"},
        Incoming{"unreadable", {oddLengthText()}, QString(), "unreadable block dropped"}),
    [](const ::testing::TestParamInfo<Incoming> &i) { return std::string(i.param.name); });

struct Failing {
    const char *name;
    // On Unix the two cases fail differently: a missing path is reported as server not found, a
    // path that is no listening socket as connection refused.
    bool plainFile;   // a plain file where the socket should be; else nothing there
    const char *logLine;
};

class MessageErrorTest : public MessageServiceTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(MessageErrorTest, ConnectionFailureIsLoggedAndReconnectReportsTheState)
{
    if (GetParam().plainFile) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    KKMessageService client(false);
    client.localSocket()->connectToServer(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QString::fromLatin1(GetParam().logLine)); }, 30000))
        << captured.join(QLatin1Char('\n')).toStdString();
    // Checked beforehand, so that the line found after the call can only come from
    // ServiceReconnect().
    EXPECT_FALSE(logged(QStringLiteral("Reconnected, Local Socket State: ")));
    client.ServiceReconnect();
    EXPECT_TRUE(logged(QStringLiteral("Reconnected, Local Socket State: ")));
    EXPECT_EQ(client.localSocket()->state(), QLocalSocket::UnconnectedState);   // it does not connect
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MessageErrorTest,
    ::testing::Values(Failing{"noServer", false,
                              "The host was not found. Please make sure that the server is running and that the "
                              "server name is correct."},
                      Failing{"refused", true,
                              "The connection was refused by the peer. Make sure the fortune server is running, and "
                              "check that the server name is correct."}),
    [](const ::testing::TestParamInfo<Failing> &i) { return std::string(i.param.name); });

} // namespace
