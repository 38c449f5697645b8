// packet_bench.cpp: the connection's send and receive paths (records -> deflate ->
// Twofish -> socket and back) against the same steps alone on the same data, with
// libdeflate (what the connection uses) beside zlib (the reference: a reused stream
// for the send speed-up, compress2/uncompress elsewhere).
#include "bench/benchapp.h"
#include "core/basedata.h"
#include "net/sercom.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <libdeflate.h>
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
    ensureCoreApp();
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

// Level-6 zlib streams of a whole buffer, with either library; out has room for a
// packet body. Each returns the compressed (inflated) length.
struct ZlibCodec {
    static size_t compress(const uchar *in, size_t n, uchar *out)
    {
        uLongf zl = 0x20000;
        return compress2(out, &zl, in, uLong(n), 6) == Z_OK ? size_t(zl) : 0;
    }
    static size_t inflate(const uchar *in, size_t n, uchar *out, size_t plainLen)
    {
        uLongf ol = 0x20000;
        return uncompress(out, &ol, in, uLong(n)) == Z_OK && ol == plainLen ? size_t(ol) : 0;
    }
};

// zlib as a connection would use it well: one stream for the connection's life, reset
// for each packet (deflateReset), so its state of about 270 KB is allocated once, as
// libdeflate's compressor is. compress2 makes and frees that state for every packet,
// and the C library hands a block that large back to the system each time: the page
// faults that follow are the allocator's cost, not zlib's.
struct ZlibStreamCodec {
    static size_t compress(const uchar *in, size_t n, uchar *out)
    {
        static z_stream *z = [] {   // lives as long as the process
            auto *s = new z_stream{};
            return deflateInit(s, 6) == Z_OK ? s : nullptr;
        }();
        if (!z || deflateReset(z) != Z_OK)
            return 0;
        z->next_in = const_cast<uchar *>(in);
        z->avail_in = uInt(n);
        z->next_out = out;
        z->avail_out = 0x20000;
        return deflate(z, Z_FINISH) == Z_STREAM_END ? size_t(z->total_out) : 0;
    }
};

struct DeflateCodec {
    static size_t compress(const uchar *in, size_t n, uchar *out)
    {
        static libdeflate_compressor *c = libdeflate_alloc_compressor(6);   // lives as long as the process
        return libdeflate_zlib_compress(c, in, n, out, 0x20000);
    }
    static size_t inflate(const uchar *in, size_t n, uchar *out, size_t plainLen)
    {
        static libdeflate_decompressor *d = libdeflate_alloc_decompressor();   // lives as long as the process
        return libdeflate_zlib_decompress(d, in, n, out, plainLen, nullptr) == LIBDEFLATE_SUCCESS ? plainLen : 0;
    }
};

// The send path without the connection: the records one by one into a send buffer,
// compressed at level 6, then Twofish block by block over the body padded to whole blocks.
template <class Codec>
void compressAndEncipher(const QList<QByteArray> &recs, std::vector<uchar> &sbuf, std::vector<uchar> &zbuf,
                         std::vector<uchar> &cbuf)
{
    size_t len = 0;
    for (const QByteArray &r : recs) {
        std::memcpy(sbuf.data() + len, r.constData(), size_t(r.size()));
        len += size_t(r.size());
    }
    const size_t zl = Codec::compress(sbuf.data(), len, zbuf.data());
    const size_t padded = (zl + 15) & ~size_t(15);
    std::memset(zbuf.data() + zl, 0, padded - zl);
    for (size_t i = 0; i < padded; i += 16)
        Twofish_encrypt(&benchSchedule, zbuf.data() + i, cbuf.data() + i);
    benchmark::DoNotOptimize(cbuf.data());
}

// What the receive path does to one packet body without the connection.
template <class Codec>
void decipherAndInflate(const QByteArray &body, size_t plainLen, std::vector<uchar> &mid, std::vector<uchar> &out)
{
    for (int i = 0; i < body.size(); i += 16)
        Twofish_decrypt(&benchSchedule, reinterpret_cast<const uint8_t *>(body.constData() + i), mid.data() + i);
    benchmark::DoNotOptimize(Codec::inflate(mid.data(), size_t(body.size()), out.data(), plainLen));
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

// Records into the buffer, level-6 compression and Twofish, nothing else.
template <class Codec>
void BM_SendPathAlone(benchmark::State &state)
{
    ensureApp();
    const QList<QByteArray> recs = sendRecords();
    std::vector<uchar> sbuf(0x20000), zbuf(0x20000), cbuf(0x20000);
    for (auto _ : state)
        compressAndEncipher<Codec>(recs, sbuf, zbuf, cbuf);
    setCounters(state, qint64(recordsPerPacket) * recordLen);
}

// The kinds of data a session sends, one packet of each.
enum class Shape { Words, EventRecords, ListRows, Texts, Incompressible };

// 100 event records as a user's clicks and typing make them: 368 bytes, mostly zero,
// a few numbers and a short text.
QList<QByteArray> eventRecords()
{
    static const char *const typed[] = {"4711", "Meier", "12,50", "ja", "Lager Nord", "2026-12-16", "", "x"};
    QList<QByteArray> recs;
    for (int i = 0; i < recordsPerPacket; ++i) {
        QByteArray rec = TestRec::record('e', 1, 368);
        TestRec::putU32(rec, 8, quint32(1000 + i % 17));      // event number
        TestRec::putU32(rec, 12, quint32(i % 5));             // sub-number
        TestRec::putU8(rec, 16, quint8(1 + i % 4));           // kind
        TestRec::putU16(rec, 40, quint16(40 + i * 3 % 200));  // position in mm
        TestRec::putU16(rec, 42, quint16(20 + i * 7 % 120));
        const QByteArray t(typed[i % 8]);
        rec.replace(112, t.size(), t);
        recs.append(rec);
    }
    return recs;
}

// 100 list rows: fixed-width blank-filled columns of numbers, names, dates and amounts.
QList<QByteArray> listRows()
{
    static const char *const names[] = {"Bergmann GmbH", "Schulz & Partner", "Nordlicht AG", "Weber",
                                        "Kaufhaus Mitte", "Lindner KG", "Otto Meier", "Hansen Logistik"};
    QList<QByteArray> recs;
    for (int i = 0; i < recordsPerPacket; ++i) {
        QByteArray rec = TestRec::record('s', 1, recordLen);
        QByteArray row;
        for (int col = 0; row.size() < int(recordLen) - 8 - 40; ++col) {
            const quint32 v = quint32(i * 7919 + col * 104729);
            row += QByteArray::number(100000 + v % 900000).rightJustified(10, ' ');
            row += QByteArray(names[(i + col) % 8]).leftJustified(24, ' ');
            row += QByteArray::number(1 + v % 28).rightJustified(2, '0') + '.' +
                   QByteArray::number(1 + v % 12).rightJustified(2, '0') + ".2026";
            row += QByteArray::number(double(v % 100000) / 100.0, 'f', 2).rightJustified(12, ' ');
        }
        std::memcpy(rec.data() + 8, row.constData(), size_t(qMin(row.size(), int(recordLen) - 8)));
        recs.append(rec);
    }
    return recs;
}

// 100 records of running text (notes, mails, multi-line fields).
QList<QByteArray> texts()
{
    static const char *const words[] = {
        "der", "die", "das", "Kunde", "hat", "am", "Montag", "angerufen", "und", "nach", "dem", "Liefertermin",
        "gefragt.", "Bitte", "bis", "Freitag", "bestätigen,", "sonst", "storniert", "er", "den", "Auftrag.",
        "Ware", "wurde", "beschädigt", "geliefert;", "Ersatz", "ist", "bestellt.", "Rückruf", "erbeten",
        "unter", "0421", "Durchwahl", "Frau", "Beispiel", "Einkauf", "Rechnung", "folgt", "separat.",
        "Zahlung", "innerhalb", "von", "vierzehn", "Tagen", "ohne", "Abzug.", "Grüße", "aus", "Bremen"};
    QList<QByteArray> recs;
    quint32 r = 12345;
    for (int i = 0; i < recordsPerPacket; ++i) {
        QByteArray rec = TestRec::record('s', 1, recordLen);
        QByteArray text;
        while (text.size() < int(recordLen) - 8) {
            r = r * 1103515245U + 12345U;
            text += words[(r >> 16) % 50];
            text += (r >> 8) % 9 == 0 ? "\n" : " ";
        }
        std::memcpy(rec.data() + 8, text.constData(), recordLen - 8);
        recs.append(rec);
    }
    return recs;
}

// 100 records of random bytes (pictures and files already compressed).
QList<QByteArray> incompressible()
{
    QList<QByteArray> recs;
    quint64 r = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < recordsPerPacket; ++i) {
        QByteArray rec = TestRec::record('d', 1, recordLen);
        for (quint32 off = 8; off < recordLen; ++off) {
            r ^= r << 13;
            r ^= r >> 7;
            r ^= r << 17;
            rec[int(off)] = char(r);
        }
        recs.append(rec);
    }
    return recs;
}

QList<QByteArray> recordsOf(Shape shape)
{
    switch (shape) {
    case Shape::EventRecords: return eventRecords();
    case Shape::ListRows: return listRows();
    case Shape::Texts: return texts();
    case Shape::Incompressible: return incompressible();
    case Shape::Words: break;
    }
    return sendRecords();
}

// The send path of one packet (records into the buffer, level-6 deflate, Twofish) with
// zlib used well (one stream reset per packet) against libdeflate (one compressor for
// the process), both allocating nothing per packet, in turns on the same records so the
// machine's load moves them alike. speedup is zlib's time over libdeflate's; the sizes
// say what each packet costs on the wire.
void BM_SendPathSpeedup(benchmark::State &state, Shape shape)
{
    ensureApp();
    const QList<QByteArray> recs = recordsOf(shape);
    size_t plain = 0;
    for (const QByteArray &r : recs)
        plain += size_t(r.size());
    std::vector<uchar> sbuf(0x20000), zbuf(0x20000), cbuf(0x20000);
    double zlibTime = 0;
    double deflateTime = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        compressAndEncipher<ZlibStreamCodec>(recs, sbuf, zbuf, cbuf);
        const auto t1 = std::chrono::steady_clock::now();
        compressAndEncipher<DeflateCodec>(recs, sbuf, zbuf, cbuf);
        const auto t2 = std::chrono::steady_clock::now();
        zlibTime += std::chrono::duration<double>(t1 - t0).count();
        deflateTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speedup"] = deflateTime > 0 ? zlibTime / deflateTime : 0.0;
    const size_t zl = ZlibStreamCodec::compress(sbuf.data(), plain, zbuf.data());
    const size_t dl = DeflateCodec::compress(sbuf.data(), plain, cbuf.data());
    state.counters["size_pct_of_zlib"] = zl > 0 ? 100.0 * double(dl) / double(zl) : 0.0;
    state.counters["zlib_pct_of_plain"] = 100.0 * double(zl) / double(plain);
}

void BM_ReceivePathSpeedup(benchmark::State &state)
{
    ensureApp();
    TestServer ts;
    ts.setKey(benchKey);
    const QByteArray plain = batch('h', 1);
    const QByteArray body = ts.packet(plain, 3).mid(12);
    std::vector<uchar> mid(0x20000), out(0x20000);
    double zlibTime = 0;
    double deflateTime = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        decipherAndInflate<ZlibCodec>(body, size_t(plain.size()), mid, out);
        const auto t1 = std::chrono::steady_clock::now();
        decipherAndInflate<DeflateCodec>(body, size_t(plain.size()), mid, out);
        const auto t2 = std::chrono::steady_clock::now();
        zlibTime += std::chrono::duration<double>(t1 - t0).count();
        deflateTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speedup"] = deflateTime > 0 ? zlibTime / deflateTime : 0.0;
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

// Twofish block by block and the inflate of one packet body, nothing else.
template <class Codec>
void BM_ReceivePathAlone(benchmark::State &state)
{
    ensureApp();
    TestServer ts;
    ts.setKey(benchKey);
    const QByteArray plain = batch('h', 1);
    const QByteArray body = ts.packet(plain, 3).mid(12);
    std::vector<uchar> mid(0x20000), out(0x20000);
    for (auto _ : state)
        decipherAndInflate<Codec>(body, size_t(plain.size()), mid, out);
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
    std::vector<uchar> sbuf(0x20000), zbuf(0x20000), cbuf(0x20000);
    QByteArray sink(0x20000 + 12, '\0');
    double alone = 0;
    double through = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        compressAndEncipher<DeflateCodec>(recs, sbuf, zbuf, cbuf);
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
        decipherAndInflate<DeflateCodec>(body, size_t(plain.size()), mid, out);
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

BENCHMARK_CAPTURE(BM_SendPathSpeedup, repeated_words, Shape::Words);
BENCHMARK_CAPTURE(BM_SendPathSpeedup, event_records, Shape::EventRecords);
BENCHMARK_CAPTURE(BM_SendPathSpeedup, list_rows, Shape::ListRows);
BENCHMARK_CAPTURE(BM_SendPathSpeedup, texts, Shape::Texts);
BENCHMARK_CAPTURE(BM_SendPathSpeedup, incompressible, Shape::Incompressible);
BENCHMARK(BM_ReceivePathSpeedup);
BENCHMARK(BM_SendOverhead);
BENCHMARK(BM_ReceiveOverhead);
BENCHMARK_TEMPLATE(BM_SendPathAlone, ZlibCodec);
BENCHMARK_TEMPLATE(BM_SendPathAlone, ZlibStreamCodec);
BENCHMARK_TEMPLATE(BM_SendPathAlone, DeflateCodec);
BENCHMARK(BM_SendThroughSercom);
BENCHMARK_TEMPLATE(BM_ReceivePathAlone, ZlibCodec);
BENCHMARK_TEMPLATE(BM_ReceivePathAlone, DeflateCodec);
BENCHMARK(BM_ReceiveThroughSercom);
