// packet_bench.cpp: the connection's send and receive paths (records -> zlib -> Twofish
// -> socket and back) against zlib plus Twofish alone on the same data.
#include "core/basedata.h"
#include "net/sercom.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int recordsPerPacket = 100;
constexpr quint32 recordLen = 784;
const QByteArray benchKey = QByteArrayLiteral("bench-key-16byte");
TwofishSchedule benchSchedule;   // the same key as the connections' shared schedule

void ensureApp()
{
    static int argc = 1;
    static char name[] = "bench_net";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    static bool keyed = false;
    if (!keyed) {
        Twofish_initialise(nullptr);
        Twofish_prepare_key(reinterpret_cast<const uint8_t *>(benchKey.constData()), 16, &benchSchedule);
        // the connections encipher with the login's shared schedule
        std::atomic_store(&baseData.keySchedule, std::make_shared<const TwofishSchedule>(benchSchedule));
        keyed = true;
    }
}

// Text-like record contents, so zlib has the work it has with real records.
QByteArray makeRecord(char grp, quint8 cmd, int seed)
{
    static const char *const words[] = {"Kunde ", "Auftrag ", "Menge ", "12,50 ", "Lager ", "Nummer ",
                                        "Artikel ", "2026 ", "Preis ", "Summe ", "Datum ", "offen "};
    QByteArray rec = TestRec::record(grp, cmd, recordLen);
    quint32 r = quint32(seed) * 2654435761U + 1;
    int off = 8;
    while (off < int(recordLen)) {
        r = r * 1103515245U + 12345U;
        const char *w = words[(r >> 16) % 12];
        const int n = qMin(int(std::strlen(w)), int(recordLen) - off);
        std::memcpy(rec.data() + off, w, size_t(n));
        off += n;
    }
    return rec;
}

QByteArray batch(char grp, quint8 cmd)
{
    QByteArray plain;
    for (int i = 0; i < recordsPerPacket; ++i)
        plain += makeRecord(grp, cmd, i);
    return plain;
}

// One packet's records of group s, one by one as sendCmd takes them.
QList<QByteArray> sendRecords()
{
    QList<QByteArray> recs;
    for (int i = 0; i < recordsPerPacket; ++i)
        recs.append(makeRecord('s', 1, i));
    return recs;
}

// Two ends of a loopback connection in this thread.
struct Loopback {
    QTcpServer server;
    std::unique_ptr<QTcpSocket> client{new QTcpSocket};
    std::unique_ptr<QTcpSocket> peer;
    bool open()
    {
        if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        client->connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
        if (!client->waitForConnected(3000) || !server.waitForNewConnection(3000))
            return false;
        peer.reset(server.nextPendingConnection());
        return peer != nullptr;
    }
};

void setCounters(benchmark::State &state, qint64 plainBytes)
{
    state.SetBytesProcessed(state.iterations() * plainBytes);
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * recordsPerPacket,
                                                     benchmark::Counter::kIsRate);
}

// What the send path does to one packet's records without the connection: zlib level 6,
// then Twofish block by block over the body padded to whole blocks.
void compressAndEncipher(const QByteArray &plain, std::vector<uchar> &zbuf, std::vector<uchar> &cbuf)
{
    uLongf zl = 0x20000;
    compress2(zbuf.data(), &zl, reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 6);
    const uLongf padded = (zl + 15) & ~uLongf(15);
    std::memset(zbuf.data() + zl, 0, padded - zl);
    for (uLongf i = 0; i < padded; i += 16)
        Twofish_encrypt(&benchSchedule, zbuf.data() + i, cbuf.data() + i);
    benchmark::DoNotOptimize(cbuf.data());
}

// What the receive path does to one packet body without the connection.
void decipherAndInflate(const QByteArray &body, std::vector<uchar> &mid, std::vector<uchar> &out)
{
    for (int i = 0; i < body.size(); i += 16)
        Twofish_decrypt(&benchSchedule, reinterpret_cast<const uint8_t *>(body.constData() + i), mid.data() + i);
    uLongf ol = 0x20000;
    uncompress(out.data(), &ol, mid.data(), uLong(body.size()));
    benchmark::DoNotOptimize(out.data());
}

// The peer takes one whole packet (header, then the length it names), as a server would.
void peerReadPacket(QTcpSocket *peer, QByteArray &sink)
{
    qint64 want = 12;
    qint64 got = 0;
    bool header = true;
    while (got < want) {
        if (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(3000))
            break;
        got += peer->read(sink.data() + got, want - got);
        if (header && got >= 12) {
            want = 12 + qint64(qFromLittleEndian<quint32>(sink.constData()));
            header = false;
        }
    }
}

// Hands one packet's records to the connection; the last one sends the packet.
void sendThroughSercom(Sercom &com, QList<QByteArray> &recs)
{
    for (int i = 0; i < recordsPerPacket; ++i)
        com.sendCmd(reinterpret_cast<kchcmdTyp *>(recs[i].data()), i == recordsPerPacket - 1, false);
}

// The connection reads the packets waiting on its socket; readyRead would run readPack,
// and a packet is read whole once its header is in.
void readThroughSercom(Sercom &com, QTcpSocket *client)
{
    while (client->bytesAvailable() > 0 || client->waitForReadyRead(3000)) {
        com.readPack();
        if (client->bytesAvailable() == 0)
            break;
    }
}

// zlib level 6 and Twofish block by block on one packet's records, nothing else.
void BM_SendZlibTwofishAlone(benchmark::State &state)
{
    ensureApp();
    const QByteArray plain = batch('s', 1);
    std::vector<uchar> zbuf(0x20000), cbuf(0x20000);
    for (auto _ : state)
        compressAndEncipher(plain, zbuf, cbuf);
    setCounters(state, plain.size());
}

// Records through sendCmd, compressed, enciphered and written; the peer reads the packet.
void BM_SendThroughSercom(benchmark::State &state)
{
    ensureApp();
    Loopback lb;
    if (!lb.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    Sercom com(0, nullptr, &baseData);
    com.useSocket(lb.client.release());
    com.setSendFlags(true, true);
    QList<QByteArray> recs = sendRecords();
    QByteArray sink(0x20000 + 12, '\0');
    for (auto _ : state) {
        sendThroughSercom(com, recs);
        peerReadPacket(lb.peer.get(), sink);
    }
    setCounters(state, qint64(recordsPerPacket) * recordLen);
}

// Twofish block by block and zlib inflate of one packet body, nothing else.
void BM_ReceiveZlibTwofishAlone(benchmark::State &state)
{
    ensureApp();
    TestServer ts;
    ts.setKey(benchKey);
    const QByteArray plain = batch('h', 1);
    const QByteArray pkt = ts.packet(plain, 3);
    const QByteArray body = pkt.mid(12);
    std::vector<uchar> mid(0x20000), out(0x20000);
    for (auto _ : state)
        decipherAndInflate(body, mid, out);
    setCounters(state, plain.size());
}

// The peer writes a packet of records that need no handler (group h); the connection
// reads, deciphers, inflates and walks it.
void BM_ReceiveThroughSercom(benchmark::State &state)
{
    ensureApp();
    Loopback lb;
    if (!lb.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    TestServer ts;
    ts.setKey(benchKey);
    const QByteArray plain = batch('h', 1);
    const QByteArray pkt = ts.packet(plain, 3);
    QTcpSocket *client = lb.client.release();
    Sercom com(0, nullptr, &baseData);
    com.useSocket(client);
    for (auto _ : state) {
        lb.peer->write(pkt);
        lb.peer->flush();
        readThroughSercom(com, client);
    }
    setCounters(state, plain.size());
}

// The machine's load moves both paths alike when they take turns: each iteration runs
// zlib plus Twofish alone and then the connection's path on the same records, and the
// counter overhead_pct is the connection's extra time over the pair's sum.
using Clock = std::chrono::steady_clock;

void BM_SendOverhead(benchmark::State &state)
{
    ensureApp();
    Loopback lb;
    if (!lb.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    Sercom com(0, nullptr, &baseData);
    com.useSocket(lb.client.release());
    com.setSendFlags(true, true);
    QList<QByteArray> recs = sendRecords();
    const QByteArray plain = batch('s', 1);
    std::vector<uchar> zbuf(0x20000), cbuf(0x20000);
    QByteArray sink(0x20000 + 12, '\0');
    double alone = 0;
    double through = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        compressAndEncipher(plain, zbuf, cbuf);
        const auto t1 = Clock::now();
        sendThroughSercom(com, recs);
        peerReadPacket(lb.peer.get(), sink);
        const auto t2 = Clock::now();
        alone += std::chrono::duration<double>(t1 - t0).count();
        through += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["overhead_pct"] = alone > 0 ? 100.0 * (through - alone) / alone : 0.0;
}

void BM_ReceiveOverhead(benchmark::State &state)
{
    ensureApp();
    Loopback lb;
    if (!lb.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    TestServer ts;
    ts.setKey(benchKey);
    const QByteArray plain = batch('h', 1);
    const QByteArray pkt = ts.packet(plain, 3);
    const QByteArray body = pkt.mid(12);
    QTcpSocket *client = lb.client.release();
    Sercom com(0, nullptr, &baseData);
    com.useSocket(client);
    std::vector<uchar> mid(0x20000), out(0x20000);
    // a second connection carries the same packet with no packet layer at all
    Loopback raw;
    if (!raw.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    QByteArray rawSink(pkt.size(), '\0');
    double alone = 0;
    double through = 0;
    double transfer = 0;
    for (auto _ : state) {
        const auto tr = Clock::now();
        raw.peer->write(pkt);
        raw.peer->flush();
        qint64 rawGot = 0;
        while (rawGot < pkt.size()) {
            if (raw.client->bytesAvailable() == 0 && !raw.client->waitForReadyRead(3000))
                break;
            rawGot += raw.client->read(rawSink.data() + rawGot, pkt.size() - rawGot);
        }
        transfer += std::chrono::duration<double>(Clock::now() - tr).count();
        const auto t0 = Clock::now();
        decipherAndInflate(body, mid, out);
        const auto t1 = Clock::now();
        lb.peer->write(pkt);
        lb.peer->flush();
        readThroughSercom(com, client);
        const auto t2 = Clock::now();
        alone += std::chrono::duration<double>(t1 - t0).count();
        through += std::chrono::duration<double>(t2 - t1).count();
    }
    // overhead_pct counts the loopback transfer as overhead; own_overhead_pct takes
    // off what the same bytes cost on a socket without any packet layer
    state.counters["overhead_pct"] = alone > 0 ? 100.0 * (through - alone) / alone : 0.0;
    state.counters["own_overhead_pct"] = alone > 0 ? 100.0 * (through - alone - transfer) / alone : 0.0;
}

} // namespace

BENCHMARK(BM_SendOverhead);
BENCHMARK(BM_ReceiveOverhead);
BENCHMARK(BM_SendZlibTwofishAlone);
BENCHMARK(BM_SendThroughSercom);
BENCHMARK(BM_ReceiveZlibTwofishAlone);
BENCHMARK(BM_ReceiveThroughSercom);
