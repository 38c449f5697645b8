// layout_records_bench.cpp: a window's records as a server program sends them, from the
// scripted server through the real connection thread and the hand-off into the
// controller, which builds real widgets; and the hand-off round trip alone.
//
// BM_LayoutAndCommandRecords: 2,000 records into one window, the kinds mixed as a form
// program sends them, not only the two kinds that join a run (layouts, graphic
// commands): rows of layouts, each followed by a command that hides or shows it, and in
// them rectangles, texts (German, Greek, Japanese, the euro sign), buttons, input
// fields with their values, a list window with its rows, and now and then a message
// (the popup's text); closed by a font measurement, which the client answers from its
// GUI thread once everything before it is in. The time is from the first packet to that
// answer; records/s over all records, and the CPU time each thread spent per record.
// Figures (release build, 8-core machine shared with other builds at a load of about
// 20, 5 repetitions, min / median / max): 23.9 k / 42.2 k / 54.4 k records/s; GUI
// thread 11.1 / 15.1 / 17.9 us and connection thread 4.9 / 5.8 / 10.9 us CPU per record.
#include "bench/benchslot.h"
#include "core/basedata.h"
#include "fields/dialogmaker.h"
#include "functions/flist.h"
#include "graphics/glayout.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"
#include "graphics/textcreators.h"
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

// The one application, made on first use; the creators of what the records make
// are registered once.
void prepare()
{
    ensureBenchApplication();
    static const bool registered = [] {
        registerLayoutCreator();
        registerShapeCreators();
        registerTextCreators();
        registerFlistCreator();
        registerDialogCreator();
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

// 2,000 records for window w in the mix a form program sends: a top layout; 220 rows
// (a layout and a command that hides or shows it), each row with one object of a kind
// by turns: a rectangle, a text, a button, or a field followed by its value; a list
// window of 300 rows; every 400 records a message for the popup.
QList<QByteArray> recordsFor(qint32 w)
{
    using namespace TestRec;
    static const QString texts[] = {QStringLiteral("Größe und Maß"), QStringLiteral("Σύνολο: 12,50 €"),
                                    QStringLiteral("東京都 港区"), QStringLiteral("Rückgabe bis 31.12.")};
    QList<QByteArray> recs;
    recs.append(kcglayoutIn(3, 1, w, 0, 0x02, QStringLiteral("top")));
    const qint32 list = w * 10;
    const QList<ListCol> cols = {{QStringLiteral("Nr"), 6, 'X'}, {QStringLiteral("Name"), 24, 'X'}};
    QByteArray def = kcflist(list, 1, cols, QStringLiteral("Positionen"));
    putU32(def, 24, 300);
    def[28] = def[29] = def[30] = def[31] = char(0xff);   // no row preselected
    recs.append(def);
    int row = 0;
    qint32 lay = 1;
    while (recs.size() < 1999) {
        if (recs.size() % 400 == 0) {
            recs.append(kcfmelde(0, QStringLiteral("Hinweis"), QStringLiteral("Satz %1 von 2000 übertragen").arg(recs.size())));
            continue;
        }
        if (row < 300 && recs.size() % 5 == 0) {
            const QByteArray cells = QByteArray::number(row).rightJustified(6, '0')
                                     + texts[row % 4].toUtf8().left(24).leftJustified(24, ' ');
            recs.append(kcflistfkt(list, 0, 1, row, cells));
            ++row;
            continue;
        }
        ++lay;
        recs.append(kcglayoutIn(1, quint32(lay), w, 1, 0, QStringLiteral("Zeile %1").arg(lay)));
        recs.append(kcgcmd(0x10 | (lay % 2 ? 0x20 : 0x40), lay, w));
        Gpos g = mmBlock(1, 20, 5);
        g.parevnr = w;
        g.parlayevnr = lay;
        switch (lay % 4) {
        case 0:
            recs.append(kcgrect(g, false, solidLook(0.3f, 0.6f, 0.2f)));
            break;
        case 1: {
            TextLook look;
            recs.append(kcgtext(g, look, texts[lay % 4 == 1 ? (lay / 4) % 4 : 0]));
            break;
        }
        case 2:
            recs.append(kcgknopfIn(1, w, lay, QStringLiteral("Übernehmen")));
            break;
        default: {
            Feld f;
            f.g = g;
            f.g.posFlags = 0x01;
            f.valueLen = 20;
            f.label = QStringLiteral("Straße");
            f.fieldName = QStringLiteral("strasse");
            f.shortName = f.fieldName;
            recs.append(kcgfeld(f));
            recs.append(kcgfeldtx(0, quint32(w), quint32(lay), 1, texts[(lay / 4) % 4]));
            break;
        }
        }
    }
    recs.append(kcfcmd(0x01));
    return recs;
}

void BM_LayoutAndCommandRecords(benchmark::State &state)
{
    Slot slot;
    const clockid_t connection = connectionClock(slot.com);
    int answers = 0;
    QObject::connect(&slot.server, &TestServer::recordReceived, [&answers](const QByteArray &rec) {
        if (TestRec::grp(rec) == 'r' && TestRec::cmd(rec) == 5)
            ++answers;
    });
    qint32 w = 100;
    qint64 records = 0;
    qint64 guiNs = 0;
    qint64 connectionNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slot.dropWindows();
        slot.newWindow(++w);
        QList<QByteArray> recs = recordsFor(w);
        recs.append(TestRec::kcbfsize(0, 0, 4));   // answered once everything before it is in
        const int want = answers + 1;
        const qint64 gui0 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        const qint64 connection0 = cpuNs(connection);
        state.ResumeTiming();
        slot.server.sendInPackets(recs);
        // sleeps until the next event, so the GUI thread's CPU time is its work alone
        while (answers < want)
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
