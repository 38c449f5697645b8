// fedit_handover_bench.cpp: all the GUI thread's work for one check of a generated program
// of 50,000 (and 100,000) lines in a shown source editor that is the program's current
// editor, with its method list shown in a window of its own, as the client does it:
// - the check's start: the quiet second has passed, the editor's text is taken for the
//   request (`WscCheck::onWscTimer`);
// - the check itself runs on the worker's thread, untimed (the GUI thread is free then);
// - the result's hand-over in its stretches: the marks and their messages, comments, the
//   method list, the colours of the visible lines;
// - the paint that follows (editor, frame with gutter and overview strip, the list).
// Each of these is a stretch in which the GUI thread does not come back to its event loop.
// The time is the sum of all stretches of one check; "longest ms" is the longest stretch,
// "longest cpu ms" the GUI thread's own CPU time in its longest one (the machine may be
// busy), "start ms" the longest check start, "paint ms" the longest paint (and its CPU
// time, "paint cpu ms"). The program is
// clean (second argument 0) or has an error in every 50th body (1).
// Then one character typed into the middle of the same checked program: the GUI thread's
// time until the editor is repainted (its update requests with their highlighting and the
// paint).
#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"

#include "editor/wsccheck.h"
#include "functions/flist.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>

#include <time.h>

namespace {

constexpr qint32 methodNr = 5;

// The CPU time of the calling thread in ms: what the thread itself worked, without the
// time the system gave its core to others (the machine may be busy).
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct HandOver : EditorBench {
    explicit HandOver(int n, bool clean = false)
    {
        listWindow.resize(600, 400);
        list = new Flist(methodListDefinition(), prog.get(), &listWindow);
        list->evnr = methodNr;
        list->checkKcflist();
        prog->addFlist(list);
        openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), checkedProgram(n, clean),
                   methodNr);
        loaded = editor->loadFile(data->localPath);
        prog->aktFedit = editor;
        window.show();
        listWindow.show();
        QCoreApplication::processEvents();
        worker.moveToThread(&thread);
        thread.start();
        if (WscCheck *c = editor->wscCheck()) {
            // no check of the editor's own timer: each is started here, as the timer would
            c->setTimer(std::make_unique<NoTimer>());
            c->later = [this](std::function<void()> step) { steps.push_back(std::move(step)); };
            // the request as the editor makes it; checked here on the worker's thread
            c->send = [this](std::unique_ptr<WscRequest> r) { request = std::move(r); };
        }
    }
    ~HandOver()
    {
        thread.quit();
        thread.wait();
        closeEditor();
        prog->removeFlist(list);
        delete list;
        prog.reset();
    }
    // The editor's last request, checked on the worker's thread.
    std::unique_ptr<WscData> checked()
    {
        if (!request)
            return nullptr;
        QMetaObject::invokeMethod(&worker, [this] { worker.check(*request); }, Qt::BlockingQueuedConnection);
        std::unique_ptr<WscData> data = std::move(request->data);
        request.reset();
        return data;
    }

    QWidget listWindow;
    Flist *list = nullptr;
    bool loaded = false;
    Wsc worker{nullptr};
    QThread thread;
    std::unique_ptr<WscRequest> request;
    // the hand-over's next stretches, run here one by one as the event loop would
    std::deque<std::function<void()>> steps;
};

// One stretch of the GUI thread: its wall time and its own CPU time, in ms.
struct Stretch {
    double ms = 0;
    double cpuMs = 0;
};

template <class Work>
Stretch timed(Work &&work)
{
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    work();
    return {double(t.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
}

void BM_FeditHandOverCheckResult(benchmark::State &state)
{
    HandOver b(int(state.range(0)), state.range(1) == 0);
    WscCheck *check = b.editor->wscCheck();
    if (!b.loaded || !check) {
        state.SkipWithError("no checking editor");
        return;
    }
    double longest = 0;
    double longestCpu = 0;
    double start = 0;
    double paint = 0;
    double paintCpu = 0;
    qint64 stretches = 0;
    auto note = [&](const Stretch &s, double &total) {
        total += s.ms;
        longest = std::max(longest, s.ms);
        longestCpu = std::max(longestCpu, s.cpuMs);
        ++stretches;
    };
    for (auto _ : state) {
        double total = 0;
        // the quiet second has passed: the check starts
        const Stretch begun = timed([&] { check->onWscTimer(); });
        note(begun, total);
        start = std::max(start, begun.ms);
        std::unique_ptr<WscData> result = b.checked();
        if (!result) {
            state.SkipWithError("no request");
            return;
        }
        note(timed([&] { check->resultArrived(std::move(result)); }), total);
        while (!b.steps.empty()) {
            std::function<void()> step = std::move(b.steps.front());
            b.steps.pop_front();
            note(timed(step), total);
        }
        const Stretch painted = timed([] { QCoreApplication::processEvents(); });
        note(painted, total);
        paint = std::max(paint, painted.ms);
        paintCpu = std::max(paintCpu, painted.cpuMs);
        state.SetIterationTime(total / 1e3);
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["messages"] = double(check->current()->meldungen.size());
    state.counters["rows"] = double(b.list->rows.size());
    state.counters["longest ms"] = longest;
    state.counters["longest cpu ms"] = longestCpu;
    state.counters["start ms"] = start;
    state.counters["paint ms"] = paint;
    state.counters["paint cpu ms"] = paintCpu;
    state.counters["stretches"] = double(stretches) / double(state.iterations());
}
BENCHMARK(BM_FeditHandOverCheckResult)
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

void BM_FeditKeystrokeInCheckedProgram(benchmark::State &state)
{
    HandOver b(int(state.range(0)));
    WscCheck *check = b.editor->wscCheck();
    if (!b.loaded || !check || !b.editor->highlighter()) {
        state.SkipWithError("no checking editor");
        return;
    }
    // the program checked and handed over, the cursor in the middle of a body, shown
    check->onWscTimer();
    check->resultArrived(b.checked());
    while (!b.steps.empty()) {
        std::function<void()> step = std::move(b.steps.front());
        b.steps.pop_front();
        step();
    }
    const int middle = b.editor->document()->blockCount() / 2 + 3;
    QTextCursor c(b.editor->document()->findBlockByNumber(middle));
    c.movePosition(QTextCursor::EndOfBlock);
    b.editor->setTextCursor(c);
    b.editor->centerCursor();
    b.editor->setFocus();
    QCoreApplication::processEvents();
    const int passes = b.editor->highlighter()->passCount();
    double longestCpu = 0;
    double sumCpu = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        QTextCursor k = b.editor->textCursor();
        k.insertText(QStringLiteral("x"));
        b.editor->setTextCursor(k);
        QCoreApplication::processEvents();
        const double used = threadCpuMs() - cpu;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        longestCpu = std::max(longestCpu, used);
        sumCpu += used;
    }
    const double keys = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["cpu ms"] = sumCpu / keys;
    state.counters["longest cpu ms"] = longestCpu;
    state.counters["passes per key"] = double(b.editor->highlighter()->passCount() - passes) / keys;
}
BENCHMARK(BM_FeditKeystrokeInCheckedProgram)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

} // namespace
