// fedit_longline_bench.cpp: the first show of a source whose one statement line holds
// 10,000, 100,000 or 1,000,000 characters: the load into a shown Wyra editor (its font, its
// style sheet, its highlighter) and the first paint of its frame, which lays the visible
// lines out and shapes them; and the same for a screen full of lines of such lengths, as a
// long line split on loading shows. What the editor's limit on a line's length is chosen from.
// And 50 MB in one line against the same bytes in short lines.
#include "bench/editor/editorbench.h"
#include "bench/editor/sourcetext.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A program around `lines` lines of n characters.
QByteArray longLineSource(int n, int lines = 1)
{
    const QByteArray line = longStatementLine(n) + "\n";
    return "header() {\n" + line.repeated(lines) + "}\n";
}

// The first show of the source: its load and the first paint, the frame rendered.
void firstShow(benchmark::State &state, const QByteArray &source)
{
    EditorBench b;
    b.openEditor(1, QStringLiteral("lang.wrs"), QStringLiteral("KK/lang.wrs"), source);
    b.window.show();
    QCoreApplication::processEvents();
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (!b.editor->loadFile(b.editor->localFilePath())) {
            state.SkipWithError("file not loaded");
            return;
        }
        QCoreApplication::processEvents();
        QPainter p(&img);
        b.editor->frame()->render(&p);
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
}

void BM_FeditFirstShowOfALongLine(benchmark::State &state)
{
    firstShow(state, longLineSource(int(state.range(0))));
}
BENCHMARK(BM_FeditFirstShowOfALongLine)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

// A screen full and more: 200 lines of n characters.
void BM_FeditFirstShowOfLongLines(benchmark::State &state)
{
    firstShow(state, longLineSource(int(state.range(0)), 200));
}
BENCHMARK(BM_FeditFirstShowOfLongLines)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

// 50 MB of source, as one statement line (0) or in lines of n characters: the load and
// first show cost what the bytes cost, whatever the length of the lines they come in.
void BM_FeditFirstShowOfFiftyMegabytes(benchmark::State &state)
{
    constexpr int size = 50 << 20;
    const int n = int(state.range(0));
    firstShow(state, n == 0 ? longLineSource(size) : longLineSource(n, size / (n + 1)));
}
BENCHMARK(BM_FeditFirstShowOfFiftyMegabytes)
    ->Arg(0)
    ->Arg(80)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
