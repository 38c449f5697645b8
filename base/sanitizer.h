// sanitizer.h: what the leak check of sanitizer builds leaves alone, and where the
// sanitizers' reports of a test program go.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "r4lsansupp.h"

#if defined(__SANITIZE_ADDRESS__)
#define R4_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define R4_SANITIZED 1
#endif
#endif

#ifdef R4_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

// What the libraries keep until the process ends (tests/support/lsan.supp, one line of
// reason each). Each executable returns this from __lsan_default_suppressions, so the
// leak check stays on for our own code.
inline const char *r4LsanSuppressions()
{
    return r4LsanSuppressionList;
}

// A test program's log takes over standard error and lives in a temporary folder that
// is removed before the leak check runs at exit: reports written there are never seen,
// and a run fails with nothing to show why. This sends the sanitizers' reports to the
// standard error the process started with, unless the run chose a log_path of its own.
// Call it before anything redirects standard error.
// With GCC's separate runtimes, UBSan starts at its first report, and from then on its
// own reports and the leak report go to standard error again (the log), and a log_path
// in ASAN_OPTIONS is dropped: to see them, give log_path in UBSAN_OPTIONS.
inline void r4SanitizerReportsToConsole()
{
#ifdef R4_SANITIZED
    static const char *const names[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
    for (const char *name : names) {
        const char *options = std::getenv(name);
        if (options && std::strstr(options, "log_path"))
            return;
    }
    // a high number, out of the way of descriptors the tests count or hand on
    const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 100);
    if (fd >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<std::intptr_t>(fd)));
#endif
}
