// fedit_check_bench.cpp: a real source editor applies a check result on the GUI thread
// (the steps of its arrival: line records, error marks and their messages, comments,
// the method list of the current editor, the overview strip's error lines) for
// generated programs of 10,000 and 100,000 lines. The checks run untimed before each
// application, on a worker thread as in the client.
#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"

#include "editor/wsccheck.h"
#include "net/records/flistdata.h"

#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr qint32 methodNr = 5;

// One program with one checking editor of the generated program, current, with its
// method list.
struct CheckBench : EditorBench {
    explicit CheckBench(int n)
    {
        list.evnr = methodNr;
        list.def = methodListDefinition();
        prog->addFlist(&list);
        openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), checkedProgram(n), methodNr);
        loaded = editor->loadFile(data->localPath);
        prog->aktFedit = editor;
        worker.moveToThread(&thread);
        thread.start();
    }
    ~CheckBench()
    {
        thread.quit();
        thread.wait();
        closeEditor();
        prog->removeFlist(&list);
        prog.reset();
    }
    // The editor's text checked on the worker, as its request would be.
    std::unique_ptr<WscData> checked()
    {
        return checkedOn(worker, checkRequest(7, QStringLiteral("prog/bench.wyr"), QStringLiteral("prog/bench.wyr"),
                                              editor->toPlainText().toUtf8()));
    }

    FlistData list;
    bool loaded = false;
    Wsc worker{nullptr};
    QThread thread;
};

void BM_FeditApplyCheckResult(benchmark::State &state)
{
    CheckBench b(int(state.range(0)));
    WscCheck *check = b.editor->wscCheck();
    if (!b.loaded || !check) {
        state.SkipWithError("no checking editor");
        return;
    }
    // the whole hand-over, its later stretches too, within the timed call
    check->later = [](std::function<void()> step) { step(); };
    qint64 messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<WscData> result = b.checked();
        state.ResumeTiming();
        check->resultArrived(std::move(result));
        messages = check->current()->meldungen.size();
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["messages"] = double(messages);
    state.counters["errorLines"] = double(b.editor->errorLines().size());
    state.counters["rows"] = double(b.list.rows.size());
}
BENCHMARK(BM_FeditApplyCheckResult)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
