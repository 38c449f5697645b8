// kkmsg_bench.cpp: converting a server message with all eight views of its variant
// area, and splitting a companion program's argument text.
#include "net/companion.h"
#include "net/records/kcbclasses.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

namespace {

void BM_KcbkkmsgClass(benchmark::State &state)
{
    const QByteArray rec = TestRec::kcbkkmsg(1, QStringLiteral("auftrag"), QStringLiteral("-x \"a b\" c"),
                                             QStringLiteral("Lieferung 4711 ist eingetroffen – bitte prüfen"));
    const auto *p = reinterpret_cast<const uchar *>(rec.constData());
    for (auto _ : state) {
        KcbkkmsgClass k(p, quint32(rec.size()));
        benchmark::DoNotOptimize(k.nr1164);
    }
}
BENCHMARK(BM_KcbkkmsgClass);

void BM_SplitArgText(benchmark::State &state)
{
    // a full 512-byte argument text of words and quoted parts
    QString text;
    while (text.size() < 500)
        text += QStringLiteral("wort \"zwei teile\"  ");
    text.truncate(512);
    for (auto _ : state) {
        QStringList words = splitArgText(text);
        benchmark::DoNotOptimize(words.size());
    }
}
BENCHMARK(BM_SplitArgText);

} // namespace
