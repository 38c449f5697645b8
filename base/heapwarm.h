// heapwarm.h: heap memory of the start-up written once beside the thread that will
// use it.
// The first write to a page of memory costs the process a page fault; on virtual
// machines that keep shadow page tables each costs ten microseconds and more, and the
// start-up writes a few thousand fresh pages (its objects, the first window's
// picture). A HeapWarm takes a block from the calling thread's heap, in pieces, has a
// thread of its own write each page of them and give each piece back to that heap as
// soon as it is written: the calling thread's later allocations reuse the written
// pages instead of fresh ones.
#pragma once

#include <cstddef>
#include <thread>

class HeapWarm {
public:
    HeapWarm() = default;
    explicit HeapWarm(std::size_t bytes) { start(bytes); }
    ~HeapWarm() { finish(); }
    HeapWarm(const HeapWarm &) = delete;
    HeapWarm &operator=(const HeapWarm &) = delete;

    // Takes bytes from the calling thread's heap and starts writing them beside it.
    // Once per object; nothing where the heap cannot keep freed blocks (not glibc, or
    // a sanitizer's allocator) or the block cannot be had.
    void start(std::size_t bytes);
    // Returns when the block has been written and given back.
    void finish();

    // The process keeps what it frees below keptBytes instead of giving it back to
    // the system, and takes blocks below largeBytes from its heap (not from mappings
    // of their own, whose pages are fresh each time). Set once, by the first start().
    static constexpr std::size_t largeBytes = std::size_t(16) << 20;
    static constexpr std::size_t keptBytes = std::size_t(64) << 20;
    // The block is taken and given back in pieces of this size.
    static constexpr std::size_t pieceBytes = std::size_t(256) << 10;

private:
    std::thread worker;
};
