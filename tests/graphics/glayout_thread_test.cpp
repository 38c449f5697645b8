// Layout widget: the connection appends objects while the GUI thread hit-tests, shows
// tool tips and tears down; clock and event timers end with the layout.
#include "graphics/glayout.h"
#include "layoutfixture.h"
#include "testgobj.h"

#include "net/wire/kce.h"

#include <QHelpEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(GlayoutThreads, AppendingWhileTheGuiHitTestsAndTearsDown)
{
    auto rec = makeLayoutRecord(Laytyp::GRI, 1);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    lay.gridCols = 4;
    lay.gridRows = 4;
    lay.gridCellWidth = 10;
    lay.gridCellHeight = 10;
    std::atomic<bool> stop{false};
    std::atomic<int> appended{0};
    // as the connection does: under the layout's mutex, into the list or a cell
    QThread *writer = QThread::create([&] {
        int n = 0;
        while (!stop.load()) {
            QMutexLocker lock(&lay.mutex);
            if (n % 2 == 0) {
                lay.objects.append(TestGobj::px(n, n % 40, n % 40, 2, 2));
            } else {
                while (lay.cells.size() < 16)
                    lay.cells.append(new GlayoutCell);
                lay.cells[n % 16]->objects.append(TestGobj::px(n, 0, 0, 5, 5));
            }
            lay.needsLayout = 1;
            ++n;
            appended.store(n);
            lock.unlock();
            // as a connection between records: a writer that takes the mutex back at
            // once holds it nearly all the time and, on a loaded machine, starves the GUI
            if (n % 16 == 0)
                QThread::usleep(50);
        }
    });
    writer->start();
    int hits = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; appended.load() < 20000 && clock.elapsed() < 10000; ++round) {
        kceeventTyp ev;
        std::memset(&ev, 0, sizeof ev);
        hits += lay.findCellObj(round % 40, round % 40, &ev) ? 1 : 0;
        lay.findGchart(1, 1, &lay.objects);
        if (round % 500 == 499)
            lay.deleteAll(false, nullptr, false);
    }
    stop.store(true);
    writer->wait();
    delete writer;
    EXPECT_GT(appended.load(), 0);
    EXPECT_GT(hits, 0);
}

class GlayoutTimers : public LayoutNetTest {};

TEST_F(GlayoutTimers, ClockRepaintsEverySecondAndTimersEndWithTheLayout)
{
    Glayout *lay = release(layout(Laytyp::HOR, 2));
    lay->startGuhr(nullptr);
    lay->eventTimer->setInterval(100);
    QObject::connect(lay->eventTimer, &QTimer::timeout, lay, &Glayout::onEventTimer);
    lay->eventTimer->start();
    EXPECT_TRUE(lay->clockTimer->isActive());
    EXPECT_EQ(lay->clockTimer->interval(), 1000);
    QPointer<QTimer> clock = lay->clockTimer;
    QPointer<QTimer> timer = lay->eventTimer;
    delete lay;
    EXPECT_TRUE(clock.isNull());
    EXPECT_TRUE(timer.isNull());
    QTest::qWait(250);
    EXPECT_TRUE(settled().isEmpty());
}

} // namespace
