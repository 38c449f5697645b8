// stree_bench.cpp: directory-tree entries and data-block list rows from the scripted
// server through the real connection into the controller's tree and list.
#include "bench/benchapp.h"
#include "bench/benchslot.h"
#include "core/basedata.h"
#include "net/records/flistdata.h"
#include "net/records/r4ftree.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/sercomlink.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"
#include "support/testserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <memory>

namespace {

// Each benchmark builds a round's records with the clock paused, sends them through the server in
// one call, then pumps this thread's event loop until the controller's tree or list holds the full
// count. The timed part thus runs from sending to the last stored row. A new evnr per round keeps
// an object of an earlier round from satisfying the wait. The wait has no timeout, so a record
// that never arrives keeps the loop running.
struct TreeSlot : BenchSlot {
    TreeSlot() : BenchSlot([] { ensureWidgetApp(); }) {}
};

// 10,000 entries: 100 folders of 99 files each, into a tree made for the round; the
// clear that starts each round empties the last one's rows.
void BM_TreeEntriesThroughConnection(benchmark::State &state)
{
    constexpr int folders = 100;
    constexpr int files = 99;
    TreeSlot slot;
    qint32 evnr = 200;
    qint64 entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++evnr;
        TestRec::TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Baum")};
        QList<QByteArray> recs;
        recs.append(TestRec::kcftreeOf(def));
        for (int f = 0; f < folders; ++f) {
            const QString folder = QStringLiteral("/srv/f%1").arg(f);
            recs.append(TestRec::kcstree(evnr, 0, 1, folder));
            for (int i = 0; i < files; ++i)
                recs.append(TestRec::kcstree(evnr, 1, 2, folder + QStringLiteral("/datei%1.txt").arg(i)));
        }
        state.ResumeTiming();
        slot.server.sendInPackets(recs);
        R4Ftree *tree = nullptr;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Looked up only until found; the pointer is then kept for the rest of the round. A
            // match of another type leaves it null, and the search repeats.
            if (!tree)
                for (FtreeData *t : slot.prog->ftrees())
                    if (t->evnr == evnr)
                        tree = dynamic_cast<R4Ftree *>(t);
            // The folder count is tested first, so item 99 is asked for only once 100 rows exist.
            // Its files are sent last, so with entries handled in order, its 99th file means the
            // whole tree is there.
            if (tree && tree->model()->rowCount() == folders
                && tree->model()->item(folders - 1)->rowCount() == files)
                break;
        }
        // 100 * (99 + 1) = 10,000 per round: each folder counts as an entry beside its files.
        entries += folders * (files + 1);
    }
    state.counters["entries/s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TreeEntriesThroughConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 100,000 rows of two columns in data blocks of 100 rows each into a new list.
void BM_DataBlockRowsThroughConnection(benchmark::State &state)
{
    constexpr int count = 100000;
    constexpr int perBlock = 100;
    const QList<TestRec::ListCol> cols = {{QStringLiteral("Nr"), 8, 'X'}, {QStringLiteral("Name"), 24, 'X'}};
    TreeSlot slot;
    qint32 evnr = 300;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++evnr;
        QList<QByteArray> recs;
        recs.append(TestRec::kcflist(evnr, 1, cols));
        // 100,000 / 100 gives 1,000 blocks. perBlock must divide count evenly, or fewer rows are
        // sent than the wait below expects.
        for (int b = 0; b < count / perBlock; ++b) {
            QByteArray data;
            for (int i = 0; i < perBlock; ++i) {
                // Each cell ends in a NUL, two cells to a row; row 7 of block 3 gets the number
                // 307.
                data += QByteArray::number(b * perBlock + i) + '\0';
                data += QByteArray("Name der Zeile") + '\0';
            }
            recs.append(TestRec::kcsdata(evnr, 0, perBlock, 2, b == 0 ? 0x01 : 0, data));
        }
        state.ResumeTiming();
        slot.server.sendInPackets(recs);
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            FlistData *list = nullptr;
            for (FlistData *l : slot.prog->flists())
                if (l->evnr == evnr)
                    list = l;
            if (!list)
                continue;
            // The lock is released at the end of each pass, so it is not held while events are
            // processed.
            QMutexLocker lock(&list->rowMutex);
            if (list->rows.size() == count)
                break;
        }
        rows += count;
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
// Real time is used because the connection's work runs outside this thread, whose CPU time would
// miss it.
BENCHMARK(BM_DataBlockRowsThroughConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
