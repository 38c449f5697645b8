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
// time, "paint cpu ms"), "arrive cpu ms" the CPU time of the result's first stretch, "step
// cpu ms" of the longest later one (marks, method list, repaint). "after ms" is each
// check's longest stretch from the result's arrival on (its hand-over and the paint that
// follows, not the check's start): its min, median and max over the checks (and the same of
// its CPU time, "after cpu ms"). The program is
// clean (second argument 0), has an error in every 50th body (1), or is shaped as users
// keep them, with non-Latin-1 texts and about 11,000 messages in 50,000 lines (2), or such a
// program with many more faults, about 45,000 messages in 50,000 lines (3).
// Then one character typed into the middle of the same checked program: the GUI thread's
// time until the editor is repainted (its update requests with their highlighting and the
// paint).
#include "bench/editor/handoverbench.h"

#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

void BM_FeditHandOverCheckResult(benchmark::State &state)
{
    const int lines = int(state.range(0));
    HandOver b(state.range(1) == 3   ? faultyUserProgram(lines)
               : state.range(1) == 2 ? userProgram(lines)
                                     : checkedProgram(lines, state.range(1) == 0));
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
    double arriveCpu = 0;
    double stepCpu = 0;
    qint64 stretches = 0;
    std::vector<double> after;
    std::vector<double> afterCpu;
    Stretch longestAfter;
    auto note = [&](const Stretch &s, double &total) {
        total += s.ms;
        longest = std::max(longest, s.ms);
        longestCpu = std::max(longestCpu, s.cpuMs);
        ++stretches;
    };
    auto noteAfter = [&](const Stretch &s, double &total) {
        note(s, total);
        longestAfter.ms = std::max(longestAfter.ms, s.ms);
        longestAfter.cpuMs = std::max(longestAfter.cpuMs, s.cpuMs);
    };
    for (auto _ : state) {
        double total = 0;
        longestAfter = Stretch();
        // the quiet second has passed: the check starts
        const Stretch begun = timed([&] { check->onWscTimer(); });
        note(begun, total);
        start = std::max(start, begun.ms);
        std::unique_ptr<WscData> result = b.checked();
        if (!result) {
            state.SkipWithError("no request");
            return;
        }
        const Stretch arrived = timed([&] { check->resultArrived(std::move(result)); });
        noteAfter(arrived, total);
        arriveCpu = std::max(arriveCpu, arrived.cpuMs);
        while (!b.steps.empty()) {
            std::function<void()> step = std::move(b.steps.front());
            b.steps.pop_front();
            const Stretch s = timed(step);
            noteAfter(s, total);
            stepCpu = std::max(stepCpu, s.cpuMs);
        }
        const Stretch painted = timed([] { QCoreApplication::processEvents(); });
        noteAfter(painted, total);
        after.push_back(longestAfter.ms);
        afterCpu.push_back(longestAfter.cpuMs);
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
    state.counters["arrive cpu ms"] = arriveCpu;
    state.counters["step cpu ms"] = stepCpu;
    state.counters["stretches"] = double(stretches) / double(state.iterations());
    std::sort(after.begin(), after.end());
    std::sort(afterCpu.begin(), afterCpu.end());
    if (!after.empty()) {
        state.counters["after min ms"] = after.front();
        state.counters["after median ms"] = after[after.size() / 2];
        state.counters["after max ms"] = after.back();
        state.counters["after cpu min ms"] = afterCpu.front();
        state.counters["after cpu median ms"] = afterCpu[afterCpu.size() / 2];
        state.counters["after cpu max ms"] = afterCpu.back();
    }
}
BENCHMARK(BM_FeditHandOverCheckResult)
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({50000, 2})
    ->Args({50000, 3})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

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
