// kkcc_bench.cpp: field conversions per second for the pairs the client converts
// most: edited numbers, digit dates, stored times, reals and texts.
#include "base/kkcc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int samples = 64;   // different values, so no branch is learnt by heart

// Runs kkcc over the samples, one conversion per iteration. A pair that fails on
// its first sample is reported as skipped with its error number.
void runPair(benchmark::State &state, kkccfeldTyp src, kkccfeldTyp dst,
             const std::vector<unsigned char> &records)
{
    std::vector<unsigned char> out(dst.length + 16);
    const size_t stride = src.length;
    const int first = kkcc(&src, &dst, const_cast<unsigned char *>(records.data()), out.data());
    if (first != 0) {
        char msg[40];
        std::snprintf(msg, sizeof msg, "kkcc error %d", first);
        state.SkipWithError(msg);
        return;
    }
    int i = 0;
    for (auto _ : state) {
        unsigned char *rec = const_cast<unsigned char *>(records.data()) + size_t(i) * stride;
        benchmark::DoNotOptimize(kkcc(&src, &dst, rec, out.data()));
        benchmark::ClobberMemory();
        i = (i + 1) & (samples - 1);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Samples laid out one after the other, each stride bytes of fill, converted at
// position 1 (the driver is given a record per sample); put(slot, i) writes sample i.
template <typename Put>
std::vector<unsigned char> samplesOf(size_t stride, unsigned char fill, Put put)
{
    std::vector<unsigned char> recs(stride * samples + 16, fill);
    for (int i = 0; i < samples; ++i)
        put(recs.data() + stride * size_t(i), i);
    return recs;
}

// Numbers printed by format, right-aligned in blank samples of stride bytes.
std::vector<unsigned char> textSamples(int stride, const char *format, int scale)
{
    return samplesOf(size_t(stride), ' ', [&](unsigned char *slot, int i) {
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, format, (i * 7919 + 13) * scale % 1000000,
                      (i * 37) % 100);
        const size_t n = std::strlen(tmp);
        const size_t len = n < size_t(stride) ? n : size_t(stride);
        std::memcpy(slot + size_t(stride) - len, tmp, len);
    });
}

void BM_Kkcc_G_to_G_2dec(benchmark::State &state)
{
    // "12345,67-" style values into another edited field with 2 decimals
    auto recs = textSamples(12, "%d,%02d-", 1);
    runPair(state, {1, 12, 'G', 2, {0, 0}}, {1, 12, 'G', 2, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_G_to_G_2dec);

void BM_Kkcc_9_to_D(benchmark::State &state)
{
    auto recs = samplesOf(8, 0, [](unsigned char *slot, int i) {
        char tmp[16];
        std::snprintf(tmp, sizeof tmp, "%04d%02d%02d", 1990 + i % 40, 1 + i % 12, 1 + i % 28);
        std::memcpy(slot, tmp, 8);
    });
    runPair(state, {1, 8, '9', 0, {0, 0}}, {1, 10, 'D', 0, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_9_to_D);

void BM_Kkcc_u_to_Q(benchmark::State &state)
{
    auto recs = samplesOf(4, 0, [](unsigned char *slot, int i) {
        const uint32_t u = uint32_t(jmt2u(2000 + i % 30, 1 + i % 12, 1 + i % 28)) + uint32_t(i * 23);
        std::memcpy(slot, &u, 4);
    });
    runPair(state, {1, 4, 'u', 0, {0, 0}}, {1, 16, 'Q', 0, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_u_to_Q);

// A date typed into an editor: day-first text into a stored time.
void BM_Kkcc_D_to_u(benchmark::State &state)
{
    auto recs = samplesOf(10, 0, [](unsigned char *slot, int i) {
        char tmp[16];
        std::snprintf(tmp, sizeof tmp, "%02d.%02d.%04d", 1 + i % 31, 1 + i % 12, 1990 + i % 40);
        std::memcpy(slot, tmp, 10);
    });
    runPair(state, {1, 10, 'D', 0, {0, 0}}, {1, 4, 'u', 0, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_D_to_u);

void BM_Kkcc_r_to_G(benchmark::State &state)
{
    auto recs = samplesOf(8, 0, [](unsigned char *slot, int i) {
        const double x = (i * 7919 % 100000) / 100.0 - 250.0;
        std::memcpy(slot, &x, 8);
    });
    runPair(state, {1, 8, 'r', 0, {0, 0}}, {1, 12, 'G', 2, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_r_to_G);

void BM_Kkcc_X_to_W(benchmark::State &state)
{
    auto recs = samplesOf(32, ' ', [](unsigned char *slot, int i) {
        char tmp[40];
        std::snprintf(tmp, sizeof tmp, "M\xfcller %d Stra\xdf" "e", i);
        std::memcpy(slot, tmp, std::strlen(tmp));
    });
    runPair(state, {1, 32, 'X', 0, {0, 0}}, {1, 40, 'W', 0, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_X_to_W);

// The list's numeric sort key: a column with decimals into an 8-byte integer.
void BM_Kkcc_E_to_B8(benchmark::State &state)
{
    auto recs = textSamples(14, "%d,%02d", 1000);
    runPair(state, {1, 14, 'E', 2, {0, 0}}, {1, 8, 'B', 2, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_E_to_B8);

// A file size into its grouped text.
void BM_Kkcc_B8_to_F19(benchmark::State &state)
{
    auto recs = samplesOf(8, 0, [](unsigned char *slot, int i) {
        const int64_t v = int64_t(i) * 987654321LL + 17;
        std::memcpy(slot, &v, 8);
    });
    runPair(state, {1, 8, 'B', 0, {0, 0}}, {1, 19, 'F', 0, {0, 0}}, recs);
}
BENCHMARK(BM_Kkcc_B8_to_F19);

} // namespace
