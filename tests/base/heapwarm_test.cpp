// heapwarm_test.cpp: memory warmed beside a thread is what that thread's later
// allocations get: writing it costs the thread no page faults, where fresh memory
// costs one per page.
#include "base/heapwarm.h"
#include "base/sanitizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <sys/resource.h>

namespace {

long threadFaults()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt;
}

// Page faults of this thread while it takes bytes from the heap and writes all of them.
long faultsWriting(std::size_t bytes)
{
    const long before = threadFaults();
    auto *p = static_cast<volatile char *>(std::malloc(bytes));
    if (!p)
        return -1;
    for (std::size_t at = 0; at < bytes; at += 512)   // volatile: every write happens
        p[at] = 1;
    const long faults = threadFaults() - before;
    std::free(const_cast<char *>(p));
    return faults;
}

// Runs in a process of its own (the heap of a fresh process has no written memory to
// spare): fresh memory must fault once per page, the warmed block not at all, nearly.
void warmedMemoryDoesNotFault()
{
    const long pages = long((std::size_t(2) << 20) / std::size_t(sysconf(_SC_PAGESIZE)));
    HeapWarm warm(std::size_t(4) << 20);
    warm.finish();
    const long warmed = faultsWriting(std::size_t(2) << 20);
    // larger than what was warmed: fresh pages
    const long fresh = faultsWriting(std::size_t(12) << 20);
    std::fprintf(stderr, "pages %ld warmed %ld fresh %ld\n", pages, warmed, fresh);
    std::_Exit(warmed >= 0 && warmed < pages / 10 && fresh > 4 * pages ? 0 : 1);
}

} // namespace

TEST(HeapWarm, LaterAllocationsOfTheThreadReuseTheWrittenPages)
{
#if defined(__GLIBC__) && !defined(R4_SANITIZED)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(warmedMemoryDoesNotFault(), testing::ExitedWithCode(0), "pages [0-9]+ warmed [0-9]+ fresh [0-9]+");
#else
    GTEST_SKIP() << "the heap keeps no freed blocks here";
#endif
}
