// transfer_bench.cpp: 50 MB down and up through the real connection over loopback: the
// connection in its own thread as in the program, the scripted server in this one,
// packets compressed and enciphered. Compare with the packet layer's own figures in
// packet_bench.cpp (BM_ReceiveThroughSercom, BM_SendThroughSercom).
#include "bench/benchapp.h"
#include "core/basedata.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "support/sercomlink.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"
#include "support/testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Both benchmarks build a Link, which joins a Sercom in a worker thread to a TestServer run by the
// benchmark's own thread. Each iteration posts a file request, waits until the server has a new
// record, sends the server's answer and then waits for the end of the transfer. All that waiting
// goes through waitUntil, which keeps this thread's events moving, so server and Arrivals make
// progress only while it runs. The content or byte count is checked after the timed loop, for the
// last iteration.
constexpr int fileBytes = 50 * 1000 * 1000;
// 50,000,000 bytes make 3056 full chunks and one of 3840 bytes, so 3057 records in 437 packets,
// the last holding 5.
constexpr int chunkBytes = 16360;
constexpr int chunksPerPacket = 7;   // 7 records of 16384 bytes fit a packet body

// Bytes like a file that is already compressed: random, so deflate finds nothing.
QByteArray fileData()
{
    QByteArray b(fileBytes, '\0');
    // The fixed seed gives the same bytes on every call and run, so results stay comparable.
    QRandomGenerator rng(42);
    // fillRange counts 32-bit words, hence the division by 4; fileBytes must stay a multiple of 4
    // or the tail stays zero.
    rng.fillRange(reinterpret_cast<quint32 *>(b.data()), fileBytes / 4);
    return b;
}

// Counts the ends of transfers the connection reports.
class Arrivals : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (int(ev->type()) != R4Ev::File)
            return QObject::event(ev);
        // Events posted to this object are delivered in the thread that created it, the one that
        // also reads count, so a plain int is enough.
        ++count;
        return true;
    }
    int count = 0;
};

bool waitUntil(const std::function<bool()> &done, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        // Returns as soon as nothing is pending, so the loop polls without sleeping; the 20 ms
        // limit lets done and the timeout be tested again under a steady flow of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A connection in its own thread joined to the scripted server.
struct Link {
    TestServer server;
    QThread thread;
    Sercom *com = nullptr;
    Arrivals arrivals;
    QTemporaryDir dir;

    bool open()
    {
        shareTestKey(server);
        if (!server.listen() || !dir.isValid())
            return false;
        com = new Sercom(0, nullptr, &baseData);
        // Has to happen here, while the object still belongs to this thread: Qt lets an object be
        // pushed to another thread, not pulled.
        com->moveToThread(&thread);
        thread.start();
        connectToTestServer(com, server.port());
        if (!server.waitForClient())
            return false;
        // Runs in the connection's thread and blocks until done, so the flags are set before any
        // request is posted.
        QMetaObject::invokeMethod(com, [this] { com->setSendFlags(true, true); }, Qt::BlockingQueuedConnection);
        return true;
    }
    ~Link()
    {
        thread.requestInterruption();
        thread.quit();
        // The connection is deleted only once its thread has ended and can no longer be using it.
        // If open failed early, the thread never ran, wait returns at once and com is null, which
        // delete accepts.
        if (thread.wait(30000))
            delete com;
    }
    // Posts a request as the GUI does and waits until the server has it.
    bool request(quint8 direction, const QString &local)
    {
        TestRec::FileReq r;
        r.direction = direction;
        r.evnr = 1;
        r.evsub = 2;
        r.serverPath = QStringLiteral("/srv/big.bin");
        r.localPath = local;
        const QByteArray bytes = TestRec::kccfile(r);
        kccfileTyp rec;
        std::memcpy(static_cast<void *>(&rec), bytes.constData(), sizeof(rec));
        // Taken before posting, since the wait looks for growth of the list and not for a
        // particular record.
        const int before = server.records.size();
        QCoreApplication::postEvent(com, new EventFile(&rec, &arrivals));
        return waitUntil([&] { return server.records.size() > before; });
    }
    void clearServer()
    {
        server.packets.clear();
        server.records.clear();
        server.recordClients.clear();
    }
};

void BM_DownloadThroughSercom(benchmark::State &state)
{
    ensureCoreApp();
    Link link;
    if (!link.open()) {
        state.SkipWithError("no connection");
        return;
    }
    const QByteArray data = fileData();
    const quint8 flags = link.server.sendFlags(0);
    // the server's packets, made before the clock runs
    TestRec::FileAnswer answer;
    answer.serverSize = fileBytes;
    answer.serverPath = QStringLiteral("/srv/big.bin");
    const QString local = link.dir.filePath(QStringLiteral("down.bin"));
    answer.clientPath = local;
    const QByteArray answerPacket = link.server.packetOf({TestRec::kcsfile(answer)}, flags);
    QByteArray dataPackets;
    QList<QByteArray> batch;
    for (int off = 0; off < fileBytes; off += chunkBytes) {
        const int n = qMin(chunkBytes, fileBytes - off);
        // The last argument is 1 only for the chunk that reaches the end of the data.
        batch.append(TestRec::kcdfile(1, 0, 2, data.mid(off, n), off + n >= fileBytes ? 1 : 0));
        if (batch.size() == chunksPerPacket || off + n >= fileBytes) {
            dataPackets += link.server.packetOf(batch, flags);
            batch.clear();
        }
    }
    for (auto _ : state) {
        // Read before the request goes out, so an end reported at any later moment counts.
        const int before = link.arrivals.count;
        if (!link.request(2, local)) {
            state.SkipWithError("request lost");
            return;
        }
        link.server.sendRaw(answerPacket + dataPackets);
        if (!waitUntil([&] { return link.arrivals.count > before; })) {
            state.SkipWithError("download did not end");
            return;
        }
        link.clearServer();
    }
    // Outside the timed loop, so reading back and comparing 50 MB does not affect the rate.
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != data)
        state.SkipWithError("the downloaded file differs");
    state.SetBytesProcessed(state.iterations() * qint64(fileBytes));
}

void BM_UploadThroughSercom(benchmark::State &state)
{
    ensureCoreApp();
    Link link;
    if (!link.open()) {
        state.SkipWithError("no connection");
        return;
    }
    const QString local = link.dir.filePath(QStringLiteral("up.bin"));
    {
        // The inner scope closes the file, and so flushes it, before the connection is asked to
        // send it.
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly) || f.write(fileData()) != fileBytes) {
            state.SkipWithError("no file");
            return;
        }
    }
    TestRec::FileAnswer answer;
    answer.clientPath = local;
    const QByteArray answerPacket = link.server.packetOf({TestRec::kcsfile(answer)}, link.server.sendFlags(0));
    qint64 received = 0;
    for (auto _ : state) {
        if (!link.request(1, local)) {
            state.SkipWithError("request lost");
            return;
        }
        link.server.sendRaw(answerPacket);
        // the server has read, deciphered and inflated the last chunk
        const bool ended = waitUntil([&] {
            if (link.server.records.isEmpty())
                return false;
            const QByteArray &last = link.server.records.last();
            return TestRec::grp(last) == 'd' && TestRec::getU8(last, 22) == 1;
        });
        if (!ended) {
            state.SkipWithError("upload did not end");
            return;
        }
        // Starts afresh each iteration; together with clearServer this keeps the sum to one
        // upload, where leftover records would make the second one 100,000,000.
        received = 0;
        for (const QByteArray &r : link.server.records)
            if (TestRec::grp(r) == 'd')
                received += TestRec::getU16(r, 20);
        link.clearServer();
    }
    if (received != fileBytes)
        state.SkipWithError("the server did not get every byte");
    state.SetBytesProcessed(state.iterations() * qint64(fileBytes));
}

} // namespace

// Wall time is used because much of the work happens in the connection's thread, which this
// thread's CPU time would miss.
BENCHMARK(BM_DownloadThroughSercom)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UploadThroughSercom)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
