// feditdiff_bench.cpp: the compare view's whole load: reading the comparison file, filling
// both panes, comparing and marking the rows, for a 10,000-line source against a version
// with 1 % of its lines changed, and against an unrelated text of as many lines.
#include "bench/editor/editorbench.h"
#include "bench/editor/sourcetext.h"

#include "editor/feditdiff.h"

#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// One program with one text editor holding current and its compare view.
struct DiffBench : EditorBench {
    explicit DiffBench(const QString &current)
    {
        baseData.login.posDiff = winposTyp{0, 20, 20, 1000, 700};
        // no check: the comparison alone is measured
        openEditor(EditorBench::editData(0, QStringLiteral("lang.wrs"), QStringLiteral("KK/lang.wrs")));
        // as the editor loads a file: without the trailing line ends the reading cuts
        QString text = current;
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        editor->setPlainText(text);
        view = new FeditDiff(editor, nullptr);
        view->hide();
        otherPath = work.path() + QStringLiteral("/file/KK~alt~lang.wrs");
    }
    ~DiffBench() { delete view; }
    void writeOther(const QString &other)
    {
        QFile f(otherPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(other.toLatin1());
    }
    int markedRows() const
    {
        int n = 0;
        for (QTextBlock b = view->orgDocument()->begin(); b.isValid(); b = b.next())
            if (auto *d = static_cast<const BlockData *>(b.userData()); d && d->kind != 0)
                ++n;
        return n;
    }

    FeditDiff *view = nullptr;   // owned here: made without its editor's command
    QString otherPath;
};

void loadAndCompare(benchmark::State &state, const QString &current, const QString &other)
{
    DiffBench b(current);
    b.writeOther(other);
    for (auto _ : state) {
        b.view->loadDiffFile(b.otherPath);
        b.view->hide();
    }
    state.counters["rows"] = double(b.view->orgDocument()->blockCount());
    state.counters["marked"] = double(b.markedRows());
}

void BM_CompareViewOnePercentChanged(benchmark::State &state)
{
    const QStringList lines = sourceLines(1, 10000);
    loadAndCompare(state, lines.join(QString()), onePercentChanged(lines).join(QString()));
}
BENCHMARK(BM_CompareViewOnePercentChanged)->Unit(benchmark::kMillisecond);

// For scale: the load without any difference (both panes filled, every row recorded).
void BM_CompareViewEqual(benchmark::State &state)
{
    const QString text = sourceLines(1, 10000).join(QString());
    loadAndCompare(state, text, text);
}
BENCHMARK(BM_CompareViewEqual)->Unit(benchmark::kMillisecond);

// The engine's one-second processor-time budget bounds the comparison of such texts.
void BM_CompareViewUnrelatedTexts(benchmark::State &state)
{
    loadAndCompare(state, sourceLines(11, 10000).join(QString()), sourceLines(12, 10000).join(QString()));
}
BENCHMARK(BM_CompareViewUnrelatedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
