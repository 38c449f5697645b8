// printserver_slots_test.cpp: the print server's listener: loopback only, one slot
// per client (first free one), thread names, the adopted socket, plain packets, and
// the slot's end when the client goes.
#include "netfixture.h"

#include "core/conv.h"
#include "net/printserver.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QtEndian>

#include <memory>
#include <vector>

namespace {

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
