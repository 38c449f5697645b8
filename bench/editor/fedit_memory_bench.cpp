// fedit_memory_bench.cpp: resident memory of the process around a shown source editor of a
// generated program of 50,000 lines: the window alone, the file loaded, after its first
// and its second check (each started by the editor as the client starts it, checked on the
// worker's thread and handed over), and after the editor is closed; and the highest
// resident size while a check ran ("check peak MB": the checker's own memory during the
// check). Each reading is the resident set as the process has it at that moment: what the
// heap keeps of freed memory for later counts, as it does in the client. Run it alone
// (--benchmark_filter=BM_FeditMemory) in a fresh process: what other benchmarks left in
// the heap would count too.
#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"

#include "editor/wsccheck.h"

#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

namespace {

// The resident size of this process in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The highest resident size since the last resetPeak, in MB.
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return double(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_FeditMemory(benchmark::State &state)
{
    for (auto _ : state) {
        EditorBench b;
        b.window.show();
        QCoreApplication::processEvents();
        const double windowAlone = residentMb();
        const QByteArray text = checkedProgram(int(state.range(0)));
        b.openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), text);
        const bool loaded = b.editor->loadFile(b.data->localPath);
        QCoreApplication::processEvents();
        const double afterLoad = residentMb();
        WscCheck *check = b.editor->wscCheck();
        if (!loaded || !check) {
            state.SkipWithError("no checking editor");
            return;
        }
        // no check of the editor's own: only those counted here run
        check->setTimer(std::make_unique<NoTimer>());
        Wsc worker(nullptr);
        QThread thread;
        worker.moveToThread(&thread);
        thread.start();
        check->release = [&worker](std::unique_ptr<WscData> old) { Wsc::release(&worker, std::move(old)); };
        // the editor's own request, checked on the worker's thread
        std::unique_ptr<WscRequest> request;
        check->send = [&request](std::unique_ptr<WscRequest> r) { request = std::move(r); };
        double checkPeak = 0;
        auto checkOnce = [&] {
            resetPeak();
            check->onWscTimer();
            if (!request)
                return -1.0;
            QMetaObject::invokeMethod(&worker, [&] { worker.check(*request); }, Qt::BlockingQueuedConnection);
            check->resultArrived(std::move(request->data));
            request.reset();
            while (check->isApplying())
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // what the worker frees of the replaced result, freed before the count
            QMetaObject::invokeMethod(&worker, [] {}, Qt::BlockingQueuedConnection);
            checkPeak = std::max(checkPeak, peakMb());
            return residentMb();
        };
        const double firstCheck = checkOnce();
        const double secondCheck = checkOnce();
        // what the editor holds of the result: an empty one takes its place
        check->resultArrived(std::make_unique<WscData>());
        QMetaObject::invokeMethod(&worker, [] {}, Qt::BlockingQueuedConnection);
        const double emptyResult = residentMb();
        check->release = nullptr;
        b.closeEditor();
        thread.quit();
        thread.wait();
        QCoreApplication::processEvents();
        const double closed = residentMb();
        state.counters["window MB"] = windowAlone;
        state.counters["loaded MB"] = afterLoad;
        state.counters["checked MB"] = firstCheck;
        state.counters["checked2 MB"] = secondCheck;
        state.counters["closed MB"] = closed;
        state.counters["result MB"] = secondCheck - emptyResult;
        state.counters["check peak MB"] = checkPeak;
        state.counters["B/line"] = (secondCheck - windowAlone) * 1024.0 * 1024.0 / double(state.range(0));
    }
}
BENCHMARK(BM_FeditMemory)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
