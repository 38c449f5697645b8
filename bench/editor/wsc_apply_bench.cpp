// wsc_apply_bench.cpp: applying a check result in the editor (GUI thread work of a
// result's arrival: the marks of its messages, the comments of its classes and bodies,
// the method list) for generated programs of 10,000 and 100,000 lines. The checks
// themselves run untimed before each application.
#include "editor/wsc.h"
#include "editor/wsccheck.h"
#include "editor/wscmethoden.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/wire/kcflist.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstring>
#include <vector>

namespace {

// Ten lines per body: a documentation block, a trailing comment, a local section, a
// bracket block and a blank line; every 50th body holds an error.
QByteArray program(int lines)
{
    QByteArray t = "header() {}\n";
    int n = 1;
    for (int body = 0; n + 10 <= lines; ++body, n += 10) {
        const QByteArray b = QByteArray::number(body);
        t += "/**\n * @brief f" + b + " counts\n */\n";
        t += "f" + b + "(x (N, 4)) { // body " + b + "\n";
        t += "    var a (N, 4);\n";
        t += body % 50 == 7 ? "    a = ;\n" : "    a = x + 1;\n";
        t += "    if (a > 2) { a = 0; }\n";
        t += "    return;\n}\n\n";
    }
    t += "main() { return; }\n";
    return t;
}

class NoTimer : public WscTimer {
public:
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

class BenchEditor : public WscEditorSide {
public:
    explicit BenchEditor(const QByteArray &text)
        : lines(QString::fromUtf8(text).split(QLatin1Char('\n'))), store(lines.size())
    {
        std::vector<uchar> rec(sizeof(kcflistTyp), 0);
        uchar *p = rec.data();
        const quint32 len = quint32(rec.size());
        memcpy(p, &len, 4);
        p[13] = 4;
        const quint16 widths[4] = {6, 60, 120, 128};
        memcpy(p + offsetof(kcflistTyp, colLen), widths, sizeof widths);
        list.evnr = 5;
        list.def = new KcflistClass(p, len);
    }
    QString documentText() override { return lines.join(QLatin1Char('\n')); }
    QString lineText(int line) override { return lines.value(line); }
    WscMarkStore &marks() override { return store; }
    void createEditBlocks() override {}
    bool isCurrentEditor() override { return true; }
    void buildMethodenListe() override
    {
        fillMethodenListe(list, *check->current(), check->editFile(), false);
    }
    void repaintCheck() override {}

    QStringList lines;
    WscLineStore store;
    FlistData list;
    WscCheck *check = nullptr;
};

void applyResult(benchmark::State &state)
{
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QByteArray text = program(int(state.range(0)));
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
    qint64 messages = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WscRequest r;
        r.evnr = 1;
        r.kind = 1;
        r.fileName = QStringLiteral("prog/bench.wyr");
        r.serverPath = QStringLiteral("/srv/prog/bench.wyr");
        r.shared = std::make_shared<WscShared>();
        r.data = std::make_unique<WscData>();
        r.data->text = text;
        QMetaObject::invokeMethod(&worker, [&] { worker.check(r); }, Qt::BlockingQueuedConnection);
        state.ResumeTiming();
        check.resultArrived(std::move(r.data));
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
