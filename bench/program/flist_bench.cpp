// flist_bench.cpp: list rows from the scripted server through the real connection
// into a list the controller keeps, and replace-by-id in the row store at two sizes.
#include "bench/benchapp.h"
#include "bench/benchslot.h"
#include "core/basedata.h"
#include "net/records/flistdata.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/sercomlink.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>
#include <cstring>
#include <memory>

namespace {

// A controller of slot 1 whose connection runs in its own thread against the server.
struct Slot : BenchSlot {
    Slot() : BenchSlot([] { ensureWidgetApp(); }) {}
    FlistData *list(qint32 evnr) const
    {
        for (FlistData *l : prog->flists())
            if (l->evnr == evnr)
                return l;
        return nullptr;
    }
};

const QList<TestRec::ListCol> cols = {{QStringLiteral("Nr"), 8, 'X'}, {QStringLiteral("Name"), 24, 'X'}};

QByteArray cellsFor(int id) { return QByteArray::number(id).rightJustified(8, '0') + QByteArray(24, 'n'); }

// 100,000 rows appended to a new list; the last one asks for the display.
void BM_ListRowsThroughConnection(benchmark::State &state)
{
    constexpr int count = 100000;
    Slot slot;
    qint32 evnr = 100;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++evnr;
        QList<QByteArray> recs;
        recs.reserve(count + 1);
        recs.append(TestRec::kcflist(evnr, 1, cols));
        for (int id = 0; id < count; ++id)
            recs.append(TestRec::kcflistfkt(evnr, id + 1 == count ? 5 : 0, 1, id, cellsFor(id)));
        state.ResumeTiming();
        slot.server.sendInPackets(recs);
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            FlistData *l = slot.list(evnr);
            if (!l)
                continue;
            QMutexLocker lock(&l->rowMutex);
            // the display record is the last: its hand-off clears the flag
            if (l->rows.size() == count && !l->rowsChanged)
                break;
        }
        rows += count;
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListRowsThroughConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A list of n rows, ids 0..n-1 in arrival order.
void fill(FlistData &list, int n, const QByteArray &cells)
{
    for (int id = 0; id < n; ++id) {
        const QByteArray rec = TestRec::kcflistfkt(1, 0, 1, id, cells);
        auto h = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
        list.rowFkt(h, reinterpret_cast<const uchar *>(cells.constData()), cells.size());
    }
}

// Replace by id in a list of n rows (the index built by the first replace): ids in
// the server's order, one sweep after the other, and ids at random.
template <bool random>
void replaceById(benchmark::State &state)
{
    const int n = int(state.range(0));
    FlistData list;
    const QByteArray cells = cellsFor(0);
    fill(list, n, cells);
    QRandomGenerator rng(42);
    QByteArray rec = TestRec::kcflistfkt(1, 0, 2, 0, cells);
    qint32 next = 0;
    for (auto _ : state) {
        const qint32 id = random ? qint32(rng.bounded(n)) : next;
        next = next + 1 == n ? 0 : next + 1;
        std::memcpy(rec.data() + 16, &id, sizeof id);
        auto h = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
        list.rowFkt(h, reinterpret_cast<const uchar *>(cells.constData()), cells.size());
    }
    state.counters["rows"] = double(list.rows.size());
}
void BM_ReplaceById(benchmark::State &state) { replaceById<false>(state); }
void BM_ReplaceByRandomId(benchmark::State &state) { replaceById<true>(state); }
BENCHMARK(BM_ReplaceById)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ReplaceByRandomId)->Arg(10000)->Arg(100000);

} // namespace
