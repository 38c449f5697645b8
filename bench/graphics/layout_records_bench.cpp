// layout_records_bench.cpp: layout and graphic-command records from the scripted server
// through the real connection thread and the hand-off into the controller, which
// builds and commands real layout widgets; and the hand-off round trip alone.
#include "bench/benchslot.h"
#include "core/basedata.h"
#include "graphics/glayout.h"
#include "graphics/layoutcreator.h"
#include "net/akttarget.h"
#include "net/events/events.h"
#include "net/records/windata.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/sercomlink.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <ctime>
#include <memory>
#include <pthread.h>

namespace {

// The folder's main makes the one application; the layout creator is registered once.
void prepare()
{
    static const bool registered = [] {
        registerLayoutCreator();
        return true;
    }();
    (void)registered;
}

// A controller of slot 1 whose connection runs in its own thread against the server.
struct Slot : BenchSlot {
    Slot() : BenchSlot(prepare) {}
    R4winClass *newWindow(qint32 evnr)
    {
        auto *win = new R4winClass;   // the controller owns it
        win->evnr = evnr;
        win->widget = new QWidget;
        win->widget->resize(800, 600);
        prog->winList.append(win);
        return win;
    }
    void dropWindows()
    {
        while (!prog->winList.isEmpty())
            delete prog->winList.takeLast();
    }
};

// CPU time a thread has used, in nanoseconds.
qint64 cpuNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The CPU clock of the connection's thread, asked for in that thread.
clockid_t connectionClock(Sercom *com)
{
    pthread_t id{};
    QMetaObject::invokeMethod(com, [&id] { id = pthread_self(); }, Qt::BlockingQueuedConnection);
    clockid_t clock{};
    pthread_getcpuclockid(id, &clock);
    return clock;
}

// 2000 records for window w: a top layout, then 999 times a nested layout followed by
// a command that hides or shows it, and a last nested layout.
QList<QByteArray> recordsFor(qint32 w)
{
    using namespace TestRec;
    QList<QByteArray> recs;
    recs.append(kcglayoutIn(3, 1, w, 0, 0x02, QStringLiteral("top")));
    for (qint32 i = 2; i <= 1000; ++i) {
        recs.append(kcglayoutIn(1, quint32(i), w, 1, 0, QStringLiteral("row %1").arg(i)));
        recs.append(kcgcmd(0x10 | (i % 2 ? 0x20 : 0x40), i, w));
    }
    recs.append(kcglayoutIn(1, 1001, w, 1, 0, QStringLiteral("last")));
    return recs;
}

void BM_LayoutAndCommandRecords(benchmark::State &state)
{
    Slot slot;
    const clockid_t connection = connectionClock(slot.com);
    qint32 w = 100;
    qint64 records = 0;
    qint64 guiNs = 0;
    qint64 connectionNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slot.dropWindows();
        R4winClass *win = slot.newWindow(++w);
        const QList<QByteArray> recs = recordsFor(w);
        const qint64 gui0 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        const qint64 connection0 = cpuNs(connection);
        state.ResumeTiming();
        slot.server.sendInPackets(recs);
        // sleeps until the next event, so the GUI thread's CPU time is its work alone
        while (win->layouts.size() < 1001)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        // the GUI thread's time includes the test server's sending, which runs in it
        guiNs += cpuNs(CLOCK_THREAD_CPUTIME_ID) - gui0;
        connectionNs += cpuNs(connection) - connection0;
        state.ResumeTiming();
        records += recs.size();
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["gui_cpu_us/rec"] = double(guiNs) / double(records) / 1000.0;
    state.counters["conn_cpu_us/rec"] = double(connectionNs) / double(records) / 1000.0;
    slot.dropWindows();
}
BENCHMARK(BM_LayoutAndCommandRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One graphic command handed over from a connection thread: posted, handled in the
// GUI thread, released, the poster going on.
void BM_GraphicHandOffRoundTrip(benchmark::State &state)
{
    Slot slot;
    R4winClass *win = slot.newWindow(100);
    slot.server.sendRecords({TestRec::kcglayoutIn(3, 1, 100, 0, 0x02, QStringLiteral("top")),
                             TestRec::kcglayoutIn(1, 2, 100, 1, 0x02, QStringLiteral("row"))},
                            0);
    while (win->layouts.size() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    AktTarget target;
    target.aktWinEvnr = 100;
    target.aktWinIndex = 0;
    target.aktWin = win;
    target.setLayout(win->layouts.at(1), 1, 2);
    const QByteArray show = TestRec::kcgcmd(0x10 | 0x40, 2, 100);
    constexpr int perRun = 1000;
    std::atomic<qint64> waitedNs{0};
    for (auto _ : state) {
        std::atomic<bool> done{false};
        QThread *poster = QThread::create([&] {
            QElapsedTimer t;
            t.start();
            auto sem = std::make_shared<QSemaphore>(0);   // one per connection, as there
            for (int i = 0; i < perRun; ++i) {
                auto *ev = new EventObject(1054, 0, const_cast<char *>(show.constData()), &target);
                ev->handOff = HandOff(sem);
                QCoreApplication::postEvent(slot.prog.get(), ev);
                sem->acquire();
            }
            waitedNs += t.nsecsElapsed();
            done = true;
        });
        poster->start();
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        poster->wait();
        delete poster;
    }
    const double handOffs = double(state.iterations()) * perRun;
    state.counters["handoff_us"] = double(waitedNs.load()) / handOffs / 1000.0;
    state.counters["handoffs/s"] = benchmark::Counter(handOffs, benchmark::Counter::kIsRate);
    slot.dropWindows();
}
BENCHMARK(BM_GraphicHandOffRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
