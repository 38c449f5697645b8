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

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int recordsPerPacket = 100;
constexpr quint32 recordLen = 784;
const QByteArray benchKey = QByteArrayLiteral("bench-key-16byte");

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
        Twofish_prepare_key(reinterpret_cast<const uint8_t *>(benchKey.constData()), 16, &baseData.twofishKey);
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

// zlib level 6 and Twofish block by block on one packet's records, nothing else.
void BM_SendZlibTwofishAlone(benchmark::State &state)
{
    ensureApp();
    const QByteArray plain = batch('s', 1);
    std::vector<uchar> zbuf(0x20000), cbuf(0x20000);
    for (auto _ : state) {
        uLongf zl = 0x20000;
        compress2(zbuf.data(), &zl, reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 6);
        const uLongf padded = (zl + 15) & ~uLongf(15);
        std::memset(zbuf.data() + zl, 0, padded - zl);
        for (uLongf i = 0; i < padded; i += 16)
            Twofish_encrypt(&baseData.twofishKey, zbuf.data() + i, cbuf.data() + i);
        benchmark::DoNotOptimize(cbuf.data());
    }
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
    QList<QByteArray> recs;
    for (int i = 0; i < recordsPerPacket; ++i)
        recs.append(makeRecord('s', 1, i));
    QByteArray sink(0x20000 + 12, '\0');
    for (auto _ : state) {
        for (int i = 0; i < recordsPerPacket; ++i)
            com.sendCmd(reinterpret_cast<kchcmdTyp *>(recs[i].data()), i == recordsPerPacket - 1, false);
        // the peer takes the whole packet, as a server would
        qint64 want = 12;
        qint64 got = 0;
        bool header = true;
        while (got < want) {
            if (lb.peer->bytesAvailable() == 0 && !lb.peer->waitForReadyRead(3000))
                break;
            got += lb.peer->read(sink.data() + got, want - got);
            if (header && got >= 12) {
                want = 12 + qint64(qFromLittleEndian<quint32>(sink.constData()));
                header = false;
            }
        }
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
    for (auto _ : state) {
        for (int i = 0; i < body.size(); i += 16)
            Twofish_decrypt(&baseData.twofishKey, reinterpret_cast<const uint8_t *>(body.constData() + i), mid.data() + i);
        uLongf ol = 0x20000;
        uncompress(out.data(), &ol, mid.data(), uLong(body.size()));
        benchmark::DoNotOptimize(out.data());
    }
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
        // readyRead runs readPack; the packet is read whole once its header is in
        while (client->bytesAvailable() > 0 || client->waitForReadyRead(3000)) {
            com.readPack();
            if (client->bytesAvailable() == 0)
                break;
        }
    }
    setCounters(state, plain.size());
}

} // namespace

BENCHMARK(BM_SendZlibTwofishAlone);
BENCHMARK(BM_SendThroughSercom);
BENCHMARK(BM_ReceiveZlibTwofishAlone);
BENCHMARK(BM_ReceiveThroughSercom);
