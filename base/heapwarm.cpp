// heapwarm.cpp: heap memory of the start-up written once beside the thread that will
// use it.
#include "base/heapwarm.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

void HeapWarm::start(std::size_t bytes)
{
#ifdef __GLIBC__
    if (bytes == 0 || worker.joinable())
        return;
    static std::once_flag keepFreed;
    std::call_once(keepFreed, [] {
        // Set explicitly, these also stop glibc from moving the limits by itself.
        mallopt(M_MMAP_THRESHOLD, int(largeBytes));
        mallopt(M_TRIM_THRESHOLD, int(keptBytes));
    });
    // Taken here, so that the block lies in this thread's heap; freed by the worker,
    // which returns it to the same heap.
    auto *block = static_cast<volatile char *>(std::malloc(bytes));
    if (!block)
        return;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    try {
        worker = std::thread([block, bytes, page] {
            for (std::size_t at = 0; at < bytes; at += page)
                block[at] = 0;
            std::free(const_cast<char *>(block));
        });
    } catch (const std::system_error &) {
        std::free(const_cast<char *>(block));   // no thread: the pages stay fresh
    }
#else
    (void)bytes;
#endif
}

void HeapWarm::finish()
{
    if (worker.joinable())
        worker.join();
}
