// diff_bench.cpp: speed of the diff engine on the compare view's road (line mode, default
// settings): a 10,000-line source against a version with 1 % of its lines changed, and two
// unrelated 5,000-line texts; and pairs of texts read from files for diff_reference.py.
#include "bench/editor/sourcetext.h"
#include "editor/diff/diffmatchpatch.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace {

// Times the line-mode diff of text1 against text2; counts the runs it finds and the
// characters of the first text. A budget of 0 keeps the default (one second).
void diffLines(benchmark::State &state, const QString &text1, const QString &text2,
               bool lineMode = true, float budget = 0)
{
    size_t runs = 0;
    for (auto _ : state) {
        diff_match_patch dmp;
        if (budget > 0)
            dmp.diffTimeout = budget;
        const DmpResult<QList<Diff>> r = dmp.diff_main(text1, text2, lineMode);
        runs = size_t(r.value.size());
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
    state.counters["chars"] = double(text1.size());
}

void BM_DiffSourceOnePercentChanged(benchmark::State &state)
{
    const QStringList lines = sourceLines(1, 10000);
    diffLines(state, lines.join(QString()), onePercentChanged(lines).join(QString()));
}
BENCHMARK(BM_DiffSourceOnePercentChanged)->Unit(benchmark::kMillisecond);

void BM_DiffUnrelatedTexts(benchmark::State &state)
{
    const QString text1 = sourceLines(11, 5000).join(QString());
    const QString text2 = sourceLines(12, 5000).join(QString());
    diffLines(state, text1, text2);
}
// the one-second processor-time budget bounds the bisection of such texts
BENCHMARK(BM_DiffUnrelatedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The file's text; empty (never null, which the engine refuses) for an empty or missing file.
QString readUtf8(const QString &path)
{
    QFile f(path);
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The pairs that diff_reference.py wrote into the folder named by R4DWO_DIFF_INPUTS: a file
// "cases" with one "name lineMode budget" per line (the budget in seconds, as the reference
// has it), and the texts in "name.1" and "name.2".
bool registerFileCases()
{
    const char *folder = std::getenv("R4DWO_DIFF_INPUTS");
    if (!folder)
        return false;
    const QDir dir(QString::fromLocal8Bit(folder));
    const QStringList cases = readUtf8(dir.filePath(QStringLiteral("cases")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : cases) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() != 3)
            continue;
        const QString text1 = readUtf8(dir.filePath(fields[0] + QStringLiteral(".1")));
        const QString text2 = readUtf8(dir.filePath(fields[0] + QStringLiteral(".2")));
        const bool lineMode = fields[1] == QLatin1String("1");
        const float budget = fields[2].toFloat();
        benchmark::RegisterBenchmark(("DiffFile/" + fields[0]).toStdString().c_str(),
                                     [=](benchmark::State &state) {
                                         diffLines(state, text1, text2, lineMode, budget);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}

[[maybe_unused]] const bool fileCasesRegistered = registerFileCases();

}
