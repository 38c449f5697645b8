// printserver_slots_test.cpp: the print server's listener: loopback only, the user's
// own programs only, one slot per client (first free one), thread names, the adopted
// socket, plain packets, and the slot's end when the client goes.
#include "netfixture.h"

#include "core/conv.h"
#include "net/peeruid.h"
#include "net/printserver.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QtEndian>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobodyUid = 65534;

// Another user on this machine: a forked child that becomes "nobody", connects to
// 127.0.0.1:port and waits for the other side to close (at most 20 s). Between fork
// and exit it makes system calls only, as a child of a threaded process must.
// Exit code: 0 closed by the server, 1 could not become nobody, 2 no connection,
// 3 the server sent bytes or kept it open.
class StrangerPeer {
public:
    explicit StrangerPeer(quint16 port)
    {
        pid = ::fork();
        if (pid != 0)
            return;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyUid) != 0 || ::setuid(nobodyUid) != 0)
            ::_exit(1);
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            ::_exit(2);
        timeval limit{20, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char c;
        ::_exit(::read(s, &c, 1) == 0 ? 0 : 3);
    }
    ~StrangerPeer()
    {
        if (pid > 0 && exitCode < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Runs the event loop (the server accepts in it) until the child has ended.
    bool waitEnded()
    {
        return QTest::qWaitFor([&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
            return true;
        }, 40000);
    }

    pid_t pid = -1;
    int exitCode = -1;
};

// A stand-in controller per slot; the print server only stores the pointer it is
// given, so the test hands it its own objects under the controller's name.
class TestSlots : public PrintSlotHost {
public:
    struct Slot {
        int slot;
        kcrbhwinfoTyp hw;
        std::unique_ptr<TestProg> prog;
        Sercom *com = nullptr;
        QThread *thread = nullptr;
    };

    R4prog *newProg(int slot, const kcrbhwinfoTyp &hw) override
    {
        made.push_back(Slot{slot, hw, std::make_unique<TestProg>()});
        return reinterpret_cast<R4prog *>(made.back().prog.get());
    }
    ProgLink *progLink(R4prog *prog) override { return reinterpret_cast<TestProg *>(prog); }
    void setConnection(R4prog *prog, Sercom *com, QThread *thread) override
    {
        for (Slot &s : made) {
            if (reinterpret_cast<R4prog *>(s.prog.get()) == prog) {
                s.com = com;
                s.thread = thread;
            }
        }
    }

    std::vector<Slot> made;
};

class MainCatcher : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (int(ev->type()) == R4Ev::Pende) {
            ended.append(static_cast<EventPende *>(ev)->slot);
            return true;
        }
        return QObject::event(ev);
    }
    QList<int> ended;
};

class PrintServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogTap::instance();
        mark = LogTap::instance().mark();
        bd = std::make_unique<basedataTyp>();
        auto hostOwned = std::make_unique<TestSlots>();
        this->host = hostOwned.get();
        server = std::make_unique<PrintServer>(bd.get(), std::move(hostOwned));
        ASSERT_TRUE(server->listenLocal(0));
        Sercom::setMainwin(&mainCatcher);
    }

    void TearDown() override
    {
        for (auto &p : peers)
            p->abort();
        server->close();
        // the connections end as the main window would end them: thread first
        for (TestSlots::Slot &s : host->made) {
            if (!s.thread)
                continue;
            s.thread->requestInterruption();
            s.thread->quit();
            EXPECT_TRUE(s.thread->wait(30000));
            delete s.com;
            delete s.thread;
        }
        Sercom::setMainwin(nullptr);
    }

    QTcpSocket *connectPeer()
    {
        auto sock = std::make_unique<QTcpSocket>();
        sock->connectToHost(QHostAddress::LocalHost, server->serverPort());
        EXPECT_TRUE(sock->waitForConnected(30000));
        peers.push_back(std::move(sock));
        return peers.back().get();
    }

    bool waitSlots(int n) { return QTest::qWaitFor([&] { return int(host->made.size()) >= n; }, 30000); }
    bool logged(const QString &part) { return LogTap::instance().waitFor(mark, part); }

    std::unique_ptr<basedataTyp> bd;
    TestSlots *host = nullptr;
    std::unique_ptr<PrintServer> server;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    MainCatcher mainCatcher;
    qint64 mark = 0;
};

TEST(PrintServerHw, RecordOfNoScreenSays96Dpi)
{
    const kcrbhwinfoTyp hw = PrintServer::printHwinfo();
    EXPECT_EQ(hw.len, 160u);
    EXPECT_EQ(hw.grp, 'r');
    EXPECT_EQ(hw.cmd, 3);
    EXPECT_EQ(hw.flags, 0);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, 96.0);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchY, 96.0);
    const Conv conv(hw);
    // 25.4 mm are one inch: 96 pixels, and back
    EXPECT_NEAR(conv.mm2pixH(25.4), 96.0, 1e-9);
    EXPECT_NEAR(conv.mm2pixV(25.4), 96.0, 1e-9);
    EXPECT_NEAR(conv.pix2mmH(96.0), 25.4, 1e-9);
}

TEST_F(PrintServerTest, ListensOnLoopbackOnly)
{
    EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    // an address of this machine other than loopback is refused
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket s;
        s.connectToHost(a, server->serverPort());
        EXPECT_FALSE(s.waitForConnected(1000)) << a.toString().toStdString();
    }
}

TEST_F(PrintServerTest, ClientsGetTheFirstFreeSlotAndNamedThreads)
{
    connectPeer();
    ASSERT_TRUE(waitSlots(1));
    connectPeer();
    ASSERT_TRUE(waitSlots(2));
    ASSERT_EQ(bd->progList.size(), 2);
    EXPECT_EQ(host->made[0].slot, 0);
    EXPECT_EQ(host->made[1].slot, 1);
    EXPECT_EQ(bd->progList[0], reinterpret_cast<R4prog *>(host->made[0].prog.get()));
    EXPECT_EQ(host->made[0].thread->objectName(), QStringLiteral("Sercom slot0"));
    EXPECT_EQ(host->made[1].thread->objectName(), QStringLiteral("Sercom slot1"));
    EXPECT_TRUE(host->made[1].thread->isRunning());
    EXPECT_EQ(host->made[1].com->thread(), host->made[1].thread);
    EXPECT_EQ(host->made[1].com->getSlot(), 1);
    // each thread says its own name
    EXPECT_TRUE(logged(QStringLiteral("Print Server Verbindung in Thread: Sercom slot0")));
    EXPECT_TRUE(logged(QStringLiteral("Print Server Verbindung in Thread: Sercom slot1")));
    // every slot starts with a record at 96 dots per inch
    EXPECT_DOUBLE_EQ(host->made[1].hw.dotsPerInchX, 96.0);
    EXPECT_EQ(host->made[1].hw.len, 160u);

    // slot 0 emptied (as the main window does when its program ends): the next
    // client takes it, then the list grows again
    bd->progList[0] = nullptr;
    connectPeer();
    ASSERT_TRUE(waitSlots(3));
    EXPECT_EQ(host->made[2].slot, 0);
    EXPECT_EQ(bd->progList.size(), 2);
    connectPeer();
    ASSERT_TRUE(waitSlots(4));
    EXPECT_EQ(host->made[3].slot, 2);
    connectPeer();
    ASSERT_TRUE(waitSlots(5));
    EXPECT_EQ(host->made[4].slot, 3);
    EXPECT_EQ(host->made[4].thread->objectName(), QStringLiteral("Sercom slot3"));
}

TEST_F(PrintServerTest, AdoptedSocketTakesPlainPacketsAndItsEndEndsTheSlot)
{
    QTcpSocket *peer = connectPeer();
    ASSERT_TRUE(waitSlots(1));
    ASSERT_TRUE(logged(QStringLiteral("Neuer Client verbunden: 127.0.0.1:")));
    Sercom *com = host->made[0].com;
    ASSERT_TRUE(QTest::qWaitFor([&] { return com->getState() == 3; }, 30000));
    EXPECT_FALSE(com->isZip());
    EXPECT_FALSE(com->isCrypt());

    // a packet with header flags 0 is dispatched as it stands: its one record is a
    // tree entry for a tree the program lacks, whose miss the connection logs
    uchar rec[8];
    qToLittleEndian<quint32>(8, rec);
    rec[4] = 's';
    rec[5] = 7;
    rec[6] = 0;
    rec[7] = 0;
    uchar head[12] = {};
    qToLittleEndian<quint32>(8, head);
    qToLittleEndian<quint32>(8, head + 4);
    peer->write(reinterpret_cast<const char *>(head), 12);
    peer->write(reinterpret_cast<const char *>(rec), 8);
    ASSERT_TRUE(peer->waitForBytesWritten(30000));
    EXPECT_TRUE(logged(QStringLiteral("evnr:0")));

    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainCatcher.ended.isEmpty(); }, 30000));
    EXPECT_EQ(mainCatcher.ended, QList<int>{0});
    EXPECT_TRUE(logged(QStringLiteral("Client getrennt: 127.0.0.1:")));
}

TEST_F(PrintServerTest, OwnersProgramIsServed)
{
    connectPeer();
    ASSERT_TRUE(waitSlots(1));
    EXPECT_EQ(LogTap::instance().count(mark, QStringLiteral("abgelehnt")), 0);
}

// Another account on the machine reaches 127.0.0.1 too; served, it would print and
// write files with the owner's rights.
TEST_F(PrintServerTest, OtherUsersProgramIsRefusedAndLogged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    StrangerPeer stranger(server->serverPort());
    ASSERT_GT(stranger.pid, 0);
    ASSERT_TRUE(stranger.waitEnded());
    EXPECT_EQ(stranger.exitCode, 0);   // the server closed its connection at once
    EXPECT_TRUE(logged(QStringLiteral("Print Server: Verbindung abgelehnt, anderer Benutzer (uid 65534): 127.0.0.1:")));
    EXPECT_TRUE(host->made.empty());
    EXPECT_TRUE(bd->progList.isEmpty());
    // the owner is still served, in the first slot
    connectPeer();
    ASSERT_TRUE(waitSlots(1));
    EXPECT_EQ(host->made[0].slot, 0);
}

// Both ways to the socket table name the owner of the peer's socket.
enum class Lookup { Netlink, Proc, Either };

struct LookupCase {
    const char *name;
    Lookup lookup;
    bool stranger;   // the peer runs as nobody (needs root)
};

const LookupCase lookupCases[] = {
    {"netlinkOwn", Lookup::Netlink, false}, {"procOwn", Lookup::Proc, false},
    {"eitherOwn", Lookup::Either, false},   {"netlinkNobody", Lookup::Netlink, true},
    {"procNobody", Lookup::Proc, true},     {"eitherNobody", Lookup::Either, true},
};

class PeerUidTest : public ::testing::TestWithParam<LookupCase> {
};

TEST_P(PeerUidTest, NamesTheOwnerOfThePeersSocket)
{
    const LookupCase &c = GetParam();
    if (c.stranger && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<StrangerPeer> stranger;
    QTcpSocket own;
    if (c.stranger)
        stranger = std::make_unique<StrangerPeer>(listener.serverPort());
    else
        own.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(listener.waitForNewConnection(30000));
    QTcpSocket *accepted = listener.nextPendingConnection();
    ASSERT_NE(accepted, nullptr);
    const int fd = int(accepted->socketDescriptor());
    uid_t uid = 4242;
    bool found = false;
    switch (c.lookup) {
    case Lookup::Netlink: found = localPeerUidByNetlink(fd, &uid); break;
    case Lookup::Proc: found = localPeerUidByProc(fd, &uid); break;
    case Lookup::Either: found = localPeerUid(fd, &uid); break;
    }
    if (!found && c.lookup == Lookup::Netlink)
        GTEST_SKIP() << "no sock_diag on this kernel";
    ASSERT_TRUE(found);
    EXPECT_EQ(uid, c.stranger ? nobodyUid : ::geteuid());
    accepted->abort();
    if (stranger) {
        EXPECT_TRUE(stranger->waitEnded());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PeerUidTest, ::testing::ValuesIn(lookupCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrintServerTest, WithoutHostConnectionsAreClosed)
{
    PrintServer bare(bd.get());
    ASSERT_TRUE(bare.listenLocal(0));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, bare.serverPort());
    ASSERT_TRUE(s.waitForConnected(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, 30000));
    EXPECT_TRUE(bd->progList.isEmpty());
}

} // namespace
