// handoff.h: the release side of a hand-off between a connection thread and the GUI thread.
#pragma once

#include <QSemaphore>
#include <atomic>
#include <functional>
#include <memory>

// A member of a posted event. The poster keeps the semaphore and waits on it; the
// receiver releases once when it has handled the event. An event destroyed unhandled
// (receiver gone, program ending) releases in its destructor, so no poster waits forever.
class HandOff {
public:
    HandOff() = default;
    explicit HandOff(std::shared_ptr<QSemaphore> s) : sem(std::move(s)) {}
    HandOff(const HandOff &) = delete;
    HandOff &operator=(const HandOff &) = delete;
    HandOff(HandOff &&o) noexcept : sem(std::move(o.sem)) {}
    HandOff &operator=(HandOff &&o) noexcept
    {
        if (this != &o) {
            release();
            sem = std::move(o.sem);
        }
        return *this;
    }
    ~HandOff() { release(); }
    void release()
    {
        if (sem) {
            sem->release();
            sem.reset();
        }
    }
    bool isSet() const { return bool(sem); }

private:
    std::shared_ptr<QSemaphore> sem;
};

// Work of a connection that the GUI thread does while the connection waits for it in
// one hand-off: the event carries a share, the GUI thread does the work unless the
// connection has given it up, and the connection, released, sees whether it was done
// (an event destroyed unhandled did nothing).
class HandedWork {
public:
    explicit HandedWork(std::function<void()> work) : work(std::move(work)) {}
    HandedWork(const HandedWork &) = delete;
    HandedWork &operator=(const HandedWork &) = delete;

    // The receiving thread: does the work unless it was given up; true when done here.
    bool doHere()
    {
        int p = pending;
        if (!phase.compare_exchange_strong(p, running))
            return false;
        work();
        phase.store(done);
        return true;
    }
    // The poster: gives up work not begun (it will not be done later); false once begun.
    bool giveUp()
    {
        int p = pending;
        return phase.compare_exchange_strong(p, givenUp);
    }
    bool isDone() const { return phase.load() == done; }

private:
    enum : int { pending, running, done, givenUp };
    std::atomic<int> phase{pending};
    std::function<void()> work;
};
