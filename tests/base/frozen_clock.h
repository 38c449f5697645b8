// frozen_clock.h: "now" frozen at a UTC instant in a pinned zone for a test's
// lifetime; the real clock and the original zone come back afterwards.
#pragma once

#include "base/kkzeit.h"

#include <cstdlib>
#include <ctime>
#include <string>

class FrozenClock {
public:
    explicit FrozenClock(time_t utc, const char *tz = "UTC0")
    {
        const char *old = std::getenv("TZ");
        hadTz = old != nullptr;
        if (old)
            oldTz = old;
        setenv("TZ", tz, 1);
        timespec ts{};
        ts.tv_sec = utc;
        kkzeit_freeze(&ts);
        kkzeit_init();
    }
    ~FrozenClock()
    {
        kkzeit_freeze(nullptr);
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        kkzeit_init();
    }
    FrozenClock(const FrozenClock &) = delete;
    FrozenClock &operator=(const FrozenClock &) = delete;

private:
    bool hadTz = false;
    std::string oldTz;
};
