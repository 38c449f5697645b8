// startup_printserver_test.cpp: the real executable in print-server mode: it listens,
// opens a slot with a named thread per client, frees a slot whose client goes,
// answers a request, ends on SIGTERM with its stop line, and ends with code 1 when
// its port is taken.
#include "startup_process.h"

#include "support/testrecords.h"

#include <QTcpSocket>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class PrintServerProcess : public R4Process {
protected:
    void SetUp() override
    {
        R4Process::SetUp();
        if (IsSkipped())
            return;
        base = tmp.path() + QStringLiteral("/kk");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/PRT")));
        usePort(freePort());
    }

    void usePort(quint16 p)
    {
        port = p;
        ASSERT_NE(port, 0);
        log = base + QStringLiteral("/PRT/r4dwo.") + QString::number(port);
    }

    void startServer()
    {
        // the port was free a moment ago; a test running at the same time may have taken
        // it since (the client refuses it with message 227): then another free one
        for (int attempt = 0;; ++attempt) {
            start({QStringLiteral("-d"), QStringLiteral("-s"), QString::number(port), QStringLiteral("-u"), base});
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return countIn(log, QStringLiteral("r4dwo Print Server bereit")) > 0
                       || proc.state() == QProcess::NotRunning;
            }, 30000)) << proc.readAll().toStdString();
            if (proc.state() != QProcess::NotRunning || countIn(log, QStringLiteral("(227)")) == 0 || attempt == 2)
                break;
            proc.waitForFinished(30000);
            usePort(freePort());
        }
        ASSERT_TRUE(waitLog(log, QStringLiteral("r4dwo Print Server bereit"))) << proc.readAll().toStdString();
    }

    QTcpSocket *connectPeer()
    {
        auto sock = std::make_unique<QTcpSocket>();
        sock->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(sock->waitForConnected(30000));
        peers.push_back(std::move(sock));
        return peers.back().get();
    }

    // A peer whose slot's thread has started: the log names it (the n-th time it does).
    QTcpSocket *connectSlot(int slot, int n = 1)
    {
        QTcpSocket *peer = connectPeer();
        EXPECT_TRUE(waitLog(log, QStringLiteral("Print Server Verbindung in Thread: Sercom slot%1").arg(slot), n))
            << readLines(log).join(QLatin1Char('\n')).toStdString();
        return peer;
    }

    // Sends records in one plain packet and collects what comes back until it holds at
    // least replyLen bytes after the packet header (empty when it does not in time).
    static QByteArray exchange(QTcpSocket *peer, const QByteArray &records, int replyLen)
    {
        peer->write(packet(records));
        EXPECT_TRUE(peer->waitForBytesWritten(30000));
        QByteArray got;
        const bool full = QTest::qWaitFor([&] {
            peer->waitForReadyRead(50);
            got += peer->readAll();
            return got.size() >= 12 + replyLen;
        }, 30000);
        EXPECT_TRUE(full) << got.size() << " bytes came back";
        return full ? got : QByteArray();
    }

    // The hardware record asked for (b2) comes back as reply r3 of 160 bytes.
    static QByteArray askHardware(QTcpSocket *peer) { return exchange(peer, record('b', 2, 8), 160); }
    static bool answersHardware(QTcpSocket *peer)
    {
        const QByteArray got = askHardware(peer);
        return got.size() >= 18 && got.at(16) == 'r' && got.at(17) == 3;
    }

    // One plain packet (header flags 0) around the given records.
    static QByteArray packet(const QByteArray &records)
    {
        uchar head[12] = {};
        qToLittleEndian<quint32>(quint32(records.size()), head);
        qToLittleEndian<quint32>(quint32(records.size()), head + 4);
        return QByteArray(reinterpret_cast<const char *>(head), 12) + records;
    }

    static QByteArray record(char grp, quint8 cmd, quint32 len)
    {
        QByteArray r(int(len), '\0');
        qToLittleEndian<quint32>(len, r.data());
        r[4] = grp;
        r[5] = char(cmd);
        return r;
    }

    QString base;
    quint16 port = 0;
    QString log;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
};

TEST_F(PrintServerProcess, SlotsThreadsFreedSlotAndStopLine)
{
    startServer();
    connectSlot(0);
    QTcpSocket *second = connectSlot(1);
    // the listener's line and the slot thread's line come from two threads in either order
    EXPECT_TRUE(waitLog(log, QStringLiteral("Neuer Client verbunden: 127.0.0.1:"), 2));
    EXPECT_EQ(countIn(log, QStringLiteral("Neuer Client verbunden: 127.0.0.1:")), 2);

    // the first client goes: its slot is ended and the next client takes it
    peers.front()->disconnectFromHost();
    ASSERT_TRUE(waitLog(log, QStringLiteral("Client getrennt: 127.0.0.1:")));
    connectPeer();
    ASSERT_TRUE(waitLog(log, QStringLiteral("Print Server: neue Verbindung in slot 0"), 2))
        << readLines(log).join(QLatin1Char('\n')).toStdString();
    // the slot's thread writes its line itself, a moment after the listener's
    EXPECT_TRUE(waitLog(log, QStringLiteral("Print Server Verbindung in Thread: Sercom slot0"), 2));
    EXPECT_EQ(countIn(log, QStringLiteral("Print Server Verbindung in Thread: Sercom slot0")), 2);
    EXPECT_EQ(countIn(log, QStringLiteral("Sercom slot2")), 0);
    EXPECT_EQ(second->state(), QAbstractSocket::ConnectedState);

    stop(0);
    const QStringList lines = readLines(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo."))) << lines.last().toStdString();
    EXPECT_EQ(countIn(log, QStringLiteral("r4dwo Eventschleife beendet mit Returncode: 0")), 1);
    // the server base directory stands in for KW and KWK
    EXPECT_EQ(countIn(log, QStringLiteral("(887)")), 1);
}

TEST_F(PrintServerProcess, ProgramRequestGetsItsReply)
{
    startServer();
    QTcpSocket *peer = connectSlot(0);

    // a program start (b1) for program slot 5, answered by r2 naming both slots
    QByteArray prog = record('b', 1, 736);
    prog[61] = 5;                                   // program slot
    std::memcpy(prog.data() + 64, "druck", 5);      // program name
    const QByteArray got = exchange(peer, prog, 268);
    ASSERT_FALSE(got.isEmpty());
    const auto *p = reinterpret_cast<const uchar *>(got.constData());
    EXPECT_EQ(p[8] & 3, 0) << "a print client gets plain packets";
    EXPECT_EQ(qFromLittleEndian<quint32>(p), 268u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 12), 268u);
    EXPECT_EQ(p[16], 'r');
    EXPECT_EQ(p[17], 2);
    EXPECT_EQ(p[12 + 9], 0);    // the client's slot
    EXPECT_EQ(p[12 + 10], 5);   // the program slot it was asked for
    EXPECT_TRUE(waitLog(log, QStringLiteral("clislot:0 druck")));
    stop(0);
}

TEST_F(PrintServerProcess, ProgramEndedByThePeerFreesTheSlotAndTheServerRuns)
{
    startServer();
    QTcpSocket *peer = connectSlot(0);
    QByteArray prog = record('b', 1, 736);
    std::memcpy(prog.data() + 64, "druck", 5);
    // the end of the only program (b3): the slot goes, the print server stays
    peer->write(packet(prog) + packet(record('b', 3, 336)));
    ASSERT_TRUE(peer->waitForBytesWritten(30000));
    ASSERT_TRUE(waitLog(log, QStringLiteral("clislot:0 druck")));
    // the ended slot's connection is closed with it
    ASSERT_TRUE(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(30000));
    connectPeer();
    ASSERT_TRUE(waitLog(log, QStringLiteral("Print Server: neue Verbindung in slot 0"), 2))
        << readLines(log).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proc.state(), QProcess::Running);
    EXPECT_EQ(countIn(log, QStringLiteral("Letztes Programm beendet")), 0);
    stop(0);
}

TEST_F(PrintServerProcess, HardwareRequestGetsItsReply)
{
    startServer();
    QTcpSocket *peer = connectSlot(0);

    const QByteArray got = askHardware(peer);
    ASSERT_FALSE(got.isEmpty());
    const auto *p = reinterpret_cast<const uchar *>(got.constData());
    EXPECT_EQ(p[8] & 3, 0) << "a print client gets plain packets";
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 12), 160u);
    EXPECT_EQ(p[16], 'r');
    EXPECT_EQ(p[17], 3);
    double dpi = 0;
    std::memcpy(&dpi, p + 12 + 24, 8);
    EXPECT_DOUBLE_EQ(dpi, 96.0);
    stop(0);
}

// One connection closing its last window ended the whole print server (Qt quit when the
// last window closed), and every other connection with it.
TEST_F(PrintServerProcess, ClosingTheLastWindowOfOneConnectionKeepsTheOthers)
{
    startServer();
    QTcpSocket *first = connectSlot(0);
    QTcpSocket *second = connectSlot(1);

    const QList<TestRec::ListCol> cols{{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 10, 'X'}};
    // a list window opened, shown and answered for: its slot has made its windows
    first->write(packet(TestRec::kcflist(10, 1, cols, QStringLiteral("Kunden"))
                        + TestRec::kcflistfkt(10, 0, 1, 0, QByteArray("0001Anna      "))
                        + TestRec::kcflist(10, 5, cols)));
    ASSERT_TRUE(answersHardware(first));
    // and closed again: the last window of that connection
    first->write(packet(TestRec::kcflist(10, 7, cols)));
    ASSERT_TRUE(answersHardware(first));
    QTest::qWait(200);
    EXPECT_EQ(proc.state(), QProcess::Running);
    EXPECT_EQ(second->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(answersHardware(second));
    EXPECT_EQ(countIn(log, QStringLiteral("r4dwo Eventschleife beendet")), 0);
    stop(0);
}

TEST_F(PrintServerProcess, TakenPortEndsWithCodeOne)
{
    // a port this test holds itself: no other test can take it meanwhile
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    usePort(holder.serverPort());
    start({QStringLiteral("-s"), QString::number(port), QStringLiteral("-u"), base});
    ASSERT_TRUE(proc.waitForFinished(15000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 1);
    EXPECT_EQ(countIn(log, QStringLiteral("(227)")), 1);
    EXPECT_EQ(countIn(log, QStringLiteral("Port:") + QString::number(port)), 1);
    const QStringList lines = readLines(log);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo.")));
}

} // namespace
