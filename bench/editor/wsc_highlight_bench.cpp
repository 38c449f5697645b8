// wsc_highlight_bench.cpp: the highlighting of a checked program at 10,000 and 100,000
// lines (bodies of 20 to 200 lines; the larger one ends in a body of 20,000 lines): one
// keystroke at the end with its update request, highlighting and the frame painted
// offscreen; and one highlighting pass over the last screen alone.
#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"

#include "program/wsclink.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace {

// One body of `lines` statement lines: declarations, assignments, comments over two
// lines, literals, conditions, line comments.
void body(QByteArray &t, int number, int lines)
{
    t += "/* Rumpf " + QByteArray::number(number) + "\n   mit Kommentar */\n";
    t += "r" + QByteArray::number(number) + "(a (N, 4)) {\n";
    t += "    var x (X, 40), y (N, 4), z (N, 4);\n";
    for (int k = 0; k < lines; ++k) {
        switch (k % 5) {
        case 0: t += "    x = 'ein Text' /& \"noch einer\";\n"; break;
        case 1: t += "    y = a + " + QByteArray::number(k) + "; // Rest\n"; break;
        case 2: t += "    if (y > g) { g = y; }\n"; break;
        case 3: t += "    /* kurz */ z = y * 2;\n"; break;
        default: t += "    z = vgl(y, z);\n"; break;
        }
    }
    t += "    return;\n}\n";
}

// A program of about n lines; with `tail` the last body has that many lines.
QByteArray programm(int n, int tail)
{
    QByteArray t = "header() {}\nvar g (N, 4);\n";
    int lines = 2;
    int number = 0;
    const int upTo = n - tail;
    while (lines < upTo - 210) {
        const int len = 20 + (number * 37) % 181;
        body(t, number++, len);
        lines += len + 6;
    }
    body(t, number, tail > 0 ? tail : std::max(20, upTo - lines - 6));
    t += "main() {\n    return;\n}\n";
    return t;
}

struct HighlightBench : EditorBench {
    HighlightBench(int n, int tail) : text(programm(n, tail))
    {
        openEditor(1, QStringLiteral("lang.wrs"), QStringLiteral("KK/lang.wrs"), text);
        window.show();   // offscreen: the frame counts its visible lines
        QCoreApplication::processEvents();
    }
    // Loads the file and hands the editor the result of a check of it, made here.
    bool loadAndCheck()
    {
        if (!editor->loadFile(editor->localFilePath()))
            return false;
        Wsc checker(prog.get());
        WscRequest request = checkRequest(7, QStringLiteral("lang.wrs"), QStringLiteral("KK/lang.wrs"), text);
        checker.check(request);
        restarts = request.data->restarts.size();
        QCoreApplication::sendEvent(editor, new EventWscResult(7, 0, request.data.release()));
        QTextCursor c(editor->document());
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
        QCoreApplication::processEvents();
        return editor->checkResult() && !editor->checkResult()->text.isEmpty();
    }

    QByteArray text;
    int restarts = 0;
};

int tailOf(int n) { return n >= 100000 ? 20000 : 0; }

void BM_WscKeystrokeAtEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    HighlightBench b(n, tailOf(n));
    if (!b.loadAndCheck()) {
        state.SkipWithError("file not loaded or not checked");
        return;
    }
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    b.keystroke(img);
    const int passes = b.editor->highlighter()->passCount();
    for (auto _ : state)
        b.keystroke(img);
    state.counters["passesPerKey"] =
        double(b.editor->highlighter()->passCount() - passes) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["lines"] = double(b.editor->document()->blockCount());
    state.counters["restarts"] = double(b.restarts);
    state.counters["lexedFromLine"] = double(b.editor->highlighter()->passStartLine());
}
BENCHMARK(BM_WscKeystrokeAtEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One highlighting pass over the last screen of the loaded and checked program; without
// restartsUsed, as the body rule alone makes it.
void highlightLastScreen(benchmark::State &state, bool restartsUsed)
{
    const int n = int(state.range(0));
    HighlightBench b(n, tailOf(n));
    if (!b.loadAndCheck()) {
        state.SkipWithError("file not loaded or not checked");
        return;
    }
    Fedit *e = b.editor;
    const int last = e->document()->blockCount() - 1;
    const int first = std::max(0, last - e->visLines);
    const QTextBlock block = e->document()->findBlockByNumber(first);
    Wsc hl(b.prog.get());
    hl.setRestartsUsed(restartsUsed);
    for (auto _ : state)
        hl.buildHighlightRanges(first, last, block, e->checkResult(), e);
    state.counters["tokens"] = double(hl.passTokens());
    state.counters["lexedFromLine"] = double(hl.passStartLine());
    state.counters["firstLine"] = double(first);
}

void BM_WscHighlightLastScreen(benchmark::State &state) { highlightLastScreen(state, true); }
BENCHMARK(BM_WscHighlightLastScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same pass without restart points: the cost they save in a long last body.
void BM_WscHighlightLastScreenBodyRule(benchmark::State &state) { highlightLastScreen(state, false); }
BENCHMARK(BM_WscHighlightLastScreenBodyRule)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Finding the restart points: once per check, on the worker.
void BM_WscFindRestarts(benchmark::State &state)
{
    const int n = int(state.range(0));
    WscData d;
    d.text = programm(n, tailOf(n));
    for (auto _ : state)
        Wsc::findRestarts(&d);
    state.counters["restarts"] = double(d.restarts.size());
}
BENCHMARK(BM_WscFindRestarts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
