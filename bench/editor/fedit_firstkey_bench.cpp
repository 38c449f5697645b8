// fedit_firstkey_bench.cpp: the first key typed after a walk through a large source, on the
// GUI thread of a shown, checking source editor as the client runs it: the client's style
// sheet, the editor's colours of the lines it shows, its check on the program's worker
// thread (the loaded text checked and its result handed over before the first walk).
// The source is a program as users keep them, of 50,000 lines with German, Cyrillic and
// Japanese texts (bench/editor/checkbench.h, userProgram).
// Per run: Ctrl+End, 30 × Page Up, Home, each key with what it paints (untimed); then one
// letter: "ms" is the wall time from the key's press event to the end of its handling,
// its repaint included (the events it posts, run until none is left), "cpu ms" the GUI
// thread's own CPU time in it (the machine may be busy). The check the key starts a second
// later is waited for before the next run, so that no result is handed over during a key.
// Each process makes --benchmark_repetitions runs; min/median/max come from the runs of
// several processes, alternated with a build of the older code (see the report).
#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"
#include "bench/editor/handoverbench.h"

#include "editor/wsccheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void clientStyleSheet()
{
    static const bool done = [] {
        QFile qss(QStringLiteral(":/qss/default.qss"));
        if (qss.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromLatin1(qss.readAll()));
        return true;
    }();
    (void)done;
}

// Events until the check that a change started has come back and been handed over.
bool checkSettled(Fedit *editor, int timeoutMs)
{
    WscCheck *check = editor->wscCheck();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!check->timer().isActive() && !check->isRunning() && !check->isApplying())
            return true;
    }
    return false;
}

void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_FeditFirstKeyAfterAWalk(benchmark::State &state)
{
    EditorBench b;
    clientStyleSheet();
    b.openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), userProgram(int(state.range(0))));
    // the program hands the check's results to its editor
    b.prog->setFedit(b.data->evnr, b.data);
    b.window.show();
    if (!b.editor->loadFile(b.data->localPath) || !b.editor->wscCheck()) {
        state.SkipWithError("no checking editor");
        return;
    }
    b.editor->setFocus();
    QCoreApplication::processEvents();
    // the loaded text's check, handed over
    b.editor->wscCheck()->onTextChanged();
    if (!checkSettled(b.editor, 60000)) {
        state.SkipWithError("no check result");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        key(b.editor, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 30; ++i)
            key(b.editor, Qt::Key_PageUp);
        key(b.editor, Qt::Key_Home);
        QElapsedTimer t;
        t.start();
        const double before = threadCpuMs();
        QTest::keyClick(b.editor, Qt::Key_X);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        cpu = threadCpuMs() - before;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (!checkSettled(b.editor, 60000))
            state.SkipWithError("the key's check did not come back");
        state.ResumeTiming();
    }
    state.counters["cpu ms"] = cpu;
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditFirstKeyAfterAWalk)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
