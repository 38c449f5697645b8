// fedit_handover_bench.cpp: the GUI thread's share of taking a check result of a generated
// program of 50,000 lines into a shown source editor that is the program's current editor,
// with its method list shown in a window of its own: the line records, error marks and
// their messages, comments, the method list, the overview strip's lines and the colours of
// the visible lines. The checks run untimed on the worker's thread before each hand-over.
// The figure that matters is the longest stretch the GUI thread works without coming back
// to its event loop ("longest ms", and its own CPU time in it, "longest cpu ms"); the
// time is the GUI thread's sum over the hand-over.
// What the event loop does after the last stretch (the paint of the editor and the list)
// is counted apart ("paint ms").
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
    explicit HandOver(int n)
    {
        listWindow.resize(600, 400);
        list = new Flist(methodListDefinition(), prog.get(), &listWindow);
        list->evnr = methodNr;
        list->checkKcflist();
        prog->addFlist(list);
        openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), checkedProgram(n), methodNr);
        loaded = editor->loadFile(data->localPath);
        prog->aktFedit = editor;
        window.show();
        listWindow.show();
        QCoreApplication::processEvents();
        worker.moveToThread(&thread);
        thread.start();
        if (WscCheck *c = editor->wscCheck())
            c->later = [this](std::function<void()> step) { steps.push_back(std::move(step)); };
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
    std::unique_ptr<WscData> checked()
    {
        return checkedOn(worker, checkRequest(7, QStringLiteral("prog/bench.wyr"), QStringLiteral("prog/bench.wyr"),
                                              editor->toPlainText().toUtf8()));
    }

    QWidget listWindow;
    Flist *list = nullptr;
    bool loaded = false;
    Wsc worker{nullptr};
    QThread thread;
    // the hand-over's next stretches, run here one by one as the event loop would
    std::deque<std::function<void()>> steps;
};

void BM_FeditHandOverCheckResult(benchmark::State &state)
{
    HandOver b(int(state.range(0)));
    WscCheck *check = b.editor->wscCheck();
    if (!b.loaded || !check) {
        state.SkipWithError("no checking editor");
        return;
    }
    double longest = 0;
    double longestCpu = 0;
    double firstCpu = 0;   // the stretch of the arrival: the marks
    double lastCpu = 0;    // the last stretch: the repaint
    double paint = 0;
    qint64 stretches = 0;
    for (auto _ : state) {
        std::unique_ptr<WscData> result = b.checked();
        QElapsedTimer t;
        t.start();
        double cpu = threadCpuMs();
        check->resultArrived(std::move(result));
        double total = double(t.nsecsElapsed()) / 1e6;
        longest = std::max(longest, total);
        longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
        firstCpu = std::max(firstCpu, threadCpuMs() - cpu);
        ++stretches;
        double last = 0;
        while (!b.steps.empty()) {
            std::function<void()> step = std::move(b.steps.front());
            b.steps.pop_front();
            t.restart();
            cpu = threadCpuMs();
            step();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            total += ms;
            longest = std::max(longest, ms);
            last = threadCpuMs() - cpu;
            longestCpu = std::max(longestCpu, last);
            ++stretches;
        }
        lastCpu = std::max(lastCpu, last);
        state.SetIterationTime(total / 1e3);
        t.restart();
        QCoreApplication::processEvents();
        paint = std::max(paint, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["messages"] = double(check->current()->meldungen.size());
    state.counters["rows"] = double(b.list->rows.size());
    state.counters["longest ms"] = longest;
    state.counters["longest cpu ms"] = longestCpu;
    state.counters["first cpu ms"] = firstCpu;
    state.counters["last cpu ms"] = lastCpu;
    state.counters["stretches"] = double(stretches) / double(state.iterations());
    state.counters["paint ms"] = paint;
}
BENCHMARK(BM_FeditHandOverCheckResult)
    ->Arg(50000)
    ->Arg(100000)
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
