// fedit_blink_bench.cpp: the GUI thread's own CPU time for what a shown, focused source
// editor does without being changed, in a checked program shaped as users keep them (50,000
// lines with non-Latin-1 texts, about 11,000 check messages, its result handed over):
// - BM_FeditBlink: one blink of the text cursor, from the end of the previous one to the
//   end of its paint: the blink's timer, the update request it causes and every paint
//   that follows ("paint px" is the area the editor's text repainted per blink);
// - BM_FeditPageStep: one Page Down key (Page Up on the way back) with its update requests,
//   the colours of the newly visible lines and the paint of the editor and its frame.
// "cpu ms" is the mean, "longest cpu ms" the longest of one blink or step; the thread's CPU
// time, not the wall time, since the machine may be busy.
#include "bench/editor/handoverbench.h"

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Counts the paints of a widget and the area they repainted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                area += qint64(r.width()) * r.height();
            if (loop)
                loop->quit();
        }
        return false;
    }
    // Runs the event loop until the next paint (at most ms), then what it posted.
    bool nextPaint(int ms)
    {
        const int before = paints;
        QEventLoop l;
        loop = &l;
        QTimer::singleShot(ms, &l, &QEventLoop::quit);
        l.exec();
        loop = nullptr;
        QCoreApplication::processEvents();
        return paints > before;
    }

    int paints = 0;
    qint64 area = 0;
    QEventLoop *loop = nullptr;
};

// The editor of a user's program, checked, the cursor in the middle, focused in the active
// window.
struct ShownProgram : HandOver {
    ShownProgram() : HandOver(userProgram(50000))
    {
        ok = loaded && checkAndHandOver();
        QTextCursor c(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2 + 3));
        c.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(c);
        editor->centerCursor();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        editor->setFocus();
        QCoreApplication::processEvents();
        ok = ok && editor->hasFocus();
    }
    bool ok = false;
};

void BM_FeditBlink(benchmark::State &state)
{
    ShownProgram b;
    if (!b.ok) {
        state.SkipWithError("no focused checked editor");
        return;
    }
    PaintWatch watch(b.editor->viewport());
    // settled: the paints after the set-up are done, a blink has come
    if (!watch.nextPaint(3000) || !watch.nextPaint(3000)) {
        state.SkipWithError("the cursor does not blink");
        return;
    }
    double sumCpu = 0;
    double longestCpu = 0;
    watch.area = 0;
    const int paintsBefore = watch.paints;
    for (auto _ : state) {
        const double cpu = threadCpuMs();
        if (!watch.nextPaint(3000)) {
            state.SkipWithError("no blink");
            return;
        }
        const double used = threadCpuMs() - cpu;
        sumCpu += used;
        longestCpu = std::max(longestCpu, used);
    }
    const double blinks = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["messages"] = double(b.editor->checkResult()->meldungen.size());
    state.counters["cpu ms"] = sumCpu / blinks;
    state.counters["longest cpu ms"] = longestCpu;
    state.counters["paints"] = double(watch.paints - paintsBefore) / blinks;
    state.counters["paint px"] = double(watch.area) / blinks;
}
BENCHMARK(BM_FeditBlink)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_FeditPageStep(benchmark::State &state)
{
    ShownProgram b;
    if (!b.ok) {
        state.SkipWithError("no focused checked editor");
        return;
    }
    double sumCpu = 0;
    double longestCpu = 0;
    int steps = 0;
    bool down = true;
    for (auto _ : state) {
        const double cpu = threadCpuMs();
        QTest::keyClick(b.editor, down ? Qt::Key_PageDown : Qt::Key_PageUp);
        QCoreApplication::processEvents();
        const double used = threadCpuMs() - cpu;
        sumCpu += used;
        longestCpu = std::max(longestCpu, used);
        // twenty pages down, then back up
        if (++steps % 20 == 0)
            down = !down;
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["messages"] = double(b.editor->checkResult()->meldungen.size());
    state.counters["cpu ms"] = sumCpu / n;
    state.counters["longest cpu ms"] = longestCpu;
}
BENCHMARK(BM_FeditPageStep)->Unit(benchmark::kMillisecond)->Iterations(80);

} // namespace
