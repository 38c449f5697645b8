// twofish_bench.cpp: Twofish throughput on a packet-sized buffer and the cost of
// preparing a key schedule.
#include "base/twofish.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Measures Twofish throughput over a 128 KiB buffer, and the time to prepare a key schedule. The
// cipher benchmarks share one schedule, built on first use before their timed loops. Two of them
// go block by block through a common loop that takes the direction as a function pointer, while
// the stream benchmark passes the whole length in one call.
constexpr size_t bufferSize = 128 * 1024;

TwofishSchedule &schedule()
{
    static TwofishSchedule k = [] {
        TwofishSchedule s;
        const uint8_t key[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
        // Initialisation comes before the key is prepared; if either fails the process aborts, so
        // no benchmark runs on an unprepared schedule.
        if (Twofish_initialise(nullptr) != TWOFISH_OK
            || Twofish_prepare_key(key, sizeof key, &s) != TWOFISH_OK)
            std::abort();
        return s;
    }();
    return k;
}

// One cipher direction over the whole buffer (filled with fill), block by block, in place.
void runBlocks(benchmark::State &state,
               void (*block)(const TwofishSchedule *, const uint8_t *, uint8_t *), uint8_t fill)
{
    const TwofishSchedule &k = schedule();
    std::vector<uint8_t> buf(bufferSize, fill);
    for (auto _ : state) {
        // 131072 / 16 gives 8192 calls per pass; bufferSize must stay a multiple of 16, or the
        // last block would reach past the buffer.
        for (size_t off = 0; off < buf.size(); off += 16)
            block(&k, buf.data() + off, buf.data() + off);
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bufferSize));
}

void BM_TwofishEncrypt(benchmark::State &state)
{
    runBlocks(state, Twofish_encrypt, 0x5A);
}
BENCHMARK(BM_TwofishEncrypt);

void BM_TwofishDecrypt(benchmark::State &state)
{
    runBlocks(state, Twofish_decrypt, 0xA5);
}
BENCHMARK(BM_TwofishDecrypt);

void BM_TwofishEncryptStream(benchmark::State &state)
{
    const TwofishSchedule &k = schedule();
    std::vector<uint8_t> buf(bufferSize + 4, 0x33);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Twofish_encrypt_stream(buf.data(), int(bufferSize), &k));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bufferSize));
}
BENCHMARK(BM_TwofishEncryptStream);

void BM_TwofishPrepareKey(benchmark::State &state)
{
    schedule();   // initialised
    uint8_t key[32];
    // The cast wraps modulo 256: i = 9 gives 264, stored as 8.
    for (int i = 0; i < 32; ++i)
        key[i] = uint8_t(i * 29 + 3);
    const int len = int(state.range(0));
    TwofishSchedule s;
    for (auto _ : state) {
        if (Twofish_prepare_key(key, len, &s) != TWOFISH_OK)
            state.SkipWithError("prepare failed");
        benchmark::DoNotOptimize(&s);
        benchmark::ClobberMemory();
        // The next pass prepares a different key; the byte wraps, so keys repeat after 256 passes.
        key[0]++;
    }
}
BENCHMARK(BM_TwofishPrepareKey)->Arg(16)->Arg(24)->Arg(32);

} // namespace
