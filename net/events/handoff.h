// handoff.h: the release side of a hand-off between a connection thread and the GUI thread.
#pragma once

#include <QSemaphore>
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
