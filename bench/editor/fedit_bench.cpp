// fedit_bench.cpp: the source editor on a long unchecked document: one keystroke at its
// end with the update request it causes and the frame painted offscreen (gutter, text
// and overview strip), at 10,000 and 100,000 lines; the load of such a file; the next
// search hit with its marking of the visible lines against a scan of every hit; and
// replace all.
#include "bench/editor/editorbench.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTextCursor>
#include <benchmark/benchmark.h>

namespace {

// One program with one editor of a text file (kind 0: no check) of n lines.
struct LongTextBench : EditorBench {
    explicit LongTextBench(int n)
    {
        QByteArray text;
        for (int i = 1; i <= n; ++i)
            text += "line " + QByteArray::number(i) + " of the long document, some text to lay out\n";
        openEditor(0, QStringLiteral("lang.txt"), QStringLiteral("KK/lang.txt"), text);
    }
    bool load() { return editor->loadFile(editor->localFilePath()); }
};

void BM_FeditKeystrokeAtEnd(benchmark::State &state)
{
    LongTextBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    b.keystroke(img);   // the first paint lays the visible part out
    for (auto _ : state)
        b.keystroke(img);
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditKeystrokeAtEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FeditLoad(benchmark::State &state)
{
    LongTextBench b(int(state.range(0)));
    for (auto _ : state)
        if (!b.load())
            state.SkipWithError("file not loaded");
}
BENCHMARK(BM_FeditLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The next hit of a text that every line holds, with the marking of the hits in the
// visible lines that follows each search.
void BM_FeditSearchNext(benchmark::State &state)
{
    LongTextBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    b.editor->frame()->searchField()->setText(QStringLiteral("document"));
    b.editor->suchenOnOf(false);
    for (auto _ : state)
        b.editor->suchenNeu(true);
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditSearchNext)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What marking every hit of the document would cost: the scan the visible-lines rule
// avoids (the reference for BM_FeditSearchNext).
void BM_FeditFindAllHits(benchmark::State &state)
{
    LongTextBench b(int(state.range(0)));
    if (!b.load()) {
        state.SkipWithError("file not loaded");
        return;
    }
    QTextDocument *doc = b.editor->document();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (QTextCursor c = doc->find(QStringLiteral("document"), 0); !c.isNull();
             c = doc->find(QStringLiteral("document"), c.selectionEnd()))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_FeditFindAllHits)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Replace all: one hit per line replaced by a longer text, in one edit block.
void BM_FeditReplaceAll(benchmark::State &state)
{
    LongTextBench b(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!b.load()) {
            state.SkipWithError("file not loaded");
            return;
        }
        b.editor->frame()->searchField()->setText(QStringLiteral("long"));
        b.editor->frame()->replaceField()->setText(QStringLiteral("longer"));
        b.editor->suchenOnOf(false);
        b.editor->searchText = QStringLiteral("long");
        b.editor->replaceText = QStringLiteral("longer");
        state.ResumeTiming();
        b.editor->tauschAll();
    }
    state.counters["lines"] = double(b.editor->document()->blockCount());
}
BENCHMARK(BM_FeditReplaceAll)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
