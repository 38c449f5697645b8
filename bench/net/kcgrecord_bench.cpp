// kcgrecord_bench.cpp: building graphic record classes from received records (field
// by field, little-endian, zero-filled) against a bare copy into the wire structure.
#include "net/recordio.h"
#include "net/records/kcgclasses.h"
#include "support/testrecords.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray layoutRecord()
{
    TestRec::Gpos g;
    g.pos = 13;
    g.evsub = 5;
    g.x = 10.0;
    g.width = 40.0;
    return TestRec::kcglayout(13, 4711, g, QStringLiteral("Kundenstamm – Übersicht"), 0);
}

void BM_KcglayoutClass(benchmark::State &state)
{
    const QByteArray rec = layoutRecord();
    const auto *p = reinterpret_cast<const uchar *>(rec.constData());
    for (auto _ : state) {
        KcglayoutClass l(p, quint32(rec.size()));
        benchmark::DoNotOptimize(l.evnr);
    }
}
BENCHMARK(BM_KcglayoutClass);

void BM_KcgsymClass(benchmark::State &state)
{
    const float c[3] = {0.2f, 0.4f, 0.6f};
    const QByteArray rec = TestRec::kcgsym(1, 3, 1.0f, 180.0f, c, c, TestRec::Gpos());
    const auto *p = reinterpret_cast<const uchar *>(rec.constData());
    for (auto _ : state) {
        KcgsymClass s(p, quint32(rec.size()));
        benchmark::DoNotOptimize(s.code);
    }
}
BENCHMARK(BM_KcgsymClass);

// The floor: only copying the bytes into the packed structure.
void BM_CopyLayoutRecordOnly(benchmark::State &state)
{
    const QByteArray rec = layoutRecord();
    const auto *p = reinterpret_cast<const uchar *>(rec.constData());
    kcglayoutTyp w;
    for (auto _ : state) {
        copyRecord(w, p, quint32(rec.size()));
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_CopyLayoutRecordOnly);

} // namespace
