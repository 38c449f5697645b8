// heapwarm.cpp: heap memory of the start-up written once beside the thread that will
// use it.
#include "base/heapwarm.h"
#include "base/sanitizer.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

// A sanitizer's allocator keeps freed blocks aside and takes no limits: nothing to warm.
#if defined(__GLIBC__) && !defined(R4_SANITIZED)
#define R4_HEAPWARM 1
#endif

#ifdef R4_HEAPWARM
#include <malloc.h>
#include <unistd.h>
#endif

void HeapWarm::start(std::size_t bytes)
{
#ifdef R4_HEAPWARM
    if (bytes == 0 || worker.joinable())
        return;
    static std::once_flag keepFreed;
    std::call_once(keepFreed, [] {
        // Set explicitly, these also stop glibc from moving the limits by itself.
        mallopt(M_MMAP_THRESHOLD, int(largeBytes));
        mallopt(M_TRIM_THRESHOLD, int(keptBytes));
    });
    // Taken here, so that the blocks lie in this thread's heap, one after the other;
    // each is given back as soon as it has been written, so that the calling thread
    // finds written memory early, and the neighbours join to larger free blocks.
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // the list first: its storage between the pieces would keep them from joining
    std::vector<char *> blocks;
    blocks.reserve((bytes + pieceBytes - 1) / pieceBytes);
    for (std::size_t taken = 0; taken < bytes; taken += pieceBytes) {
        auto *b = static_cast<char *>(std::malloc(std::min(pieceBytes, bytes - taken)));
        if (!b)
            break;
        blocks.push_back(b);
    }
    if (blocks.empty())
        return;
    try {
        worker = std::thread([blocks, bytes, page] {
            std::size_t left = bytes;
            for (char *b : blocks) {
                const std::size_t n = std::min(pieceBytes, left);
                volatile char *v = b;
                for (std::size_t at = 0; at < n; at += page)
                    v[at] = 0;
                std::free(b);
                left -= n;
            }
        });
    } catch (const std::system_error &) {
        for (char *b : blocks)   // no thread: the pages stay fresh
            std::free(b);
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
