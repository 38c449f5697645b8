// wsc_apply_bench.cpp: applying a check result in the editor (GUI thread work of a
// result's arrival: the marks of its messages, the comments of its classes and bodies,
// the method list) for generated programs of 10,000 and 100,000 lines. The checks
// themselves run untimed before each application.
#include "bench/benchapp.h"
#include "bench/editor/checkbench.h"

#include "editor/wsccheck.h"
#include "editor/wscmethoden.h"
#include "net/records/flistdata.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

namespace {

class BenchEditor : public WscEditorSide {
public:
    explicit BenchEditor(const QByteArray &text)
        : lines(QString::fromUtf8(text).split(QLatin1Char('\n'))), store(lines.size())
    {
        list.evnr = 5;
        list.def = methodListDefinition();
    }
    QByteArray documentUtf8() override { return lines.join(QLatin1Char('\n')).toUtf8(); }
    QString lineText(int line) override { return lines.value(line); }
    WscMarkStore &marks() override { return store; }
    void createEditBlocks() override {}
    bool isCurrentEditor() override { return true; }
    FlistData *methodenListe() override { return &list; }
    void showMethodenListe(FlistData &) override {}
    void repaintCheck() override {}

    QStringList lines;
    WscLineStore store;
    FlistData list;
    WscCheck *check = nullptr;
};

void applyResult(benchmark::State &state)
{
    // the executable's one application: the editor benchmarks before and after this one
    // need it to stay
    ensureWidgetApp();
    const QByteArray text = checkedProgram(int(state.range(0)));
    BenchEditor editor(text);
    WscCheck check(nullptr, &editor, 1, 1, QStringLiteral("prog/bench.wyr"),
                   QStringLiteral("/srv/prog/bench.wyr"), std::make_unique<NoTimer>());
    editor.check = &check;
    // the worker on its thread, as in the client: it checks each text untimed, and it
    // frees the result that an arrival replaces
    Wsc worker(nullptr);
    QThread thread;
    worker.moveToThread(&thread);
    thread.start();
    check.release = [&worker](std::unique_ptr<WscData> old) { Wsc::release(&worker, std::move(old)); };
    // the whole hand-over, its later stretches too, within the timed call
    check.later = [](std::function<void()> step) { step(); };
    qint64 messages = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<WscData> result = checkedOn(
            worker, checkRequest(1, QStringLiteral("prog/bench.wyr"), QStringLiteral("/srv/prog/bench.wyr"), text));
        state.ResumeTiming();
        check.resultArrived(std::move(result));
        messages = check.current()->meldungen.size();
        rows = editor.list.rows.size();
    }
    thread.quit();
    thread.wait();
    state.counters["lines"] = double(editor.lines.size());
    state.counters["messages"] = double(messages);
    state.counters["rows"] = double(rows);
}
BENCHMARK(applyResult)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
