// sanitizer.h: what the leak check of sanitizer builds leaves alone, and where the
// sanitizers' reports of a test program and of the client go.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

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

namespace r4sanitizer {
// The run names a log file of its own for some sanitizer.
inline bool logPathChosen()
{
    static const char *const names[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
    for (const char *name : names) {
        const char *options = std::getenv(name);
        if (options && std::strstr(options, "log_path"))
            return true;
    }
    return false;
}
} // namespace r4sanitizer

// A test program's log takes over standard error and lives in a temporary folder that
// is removed before the leak check runs at exit: reports written there are never seen,
// and a run fails with nothing to show why. This sends the sanitizers' reports to
// standard output, where the test program's own results go, unless the run chose a
// log_path of its own. Call it before anything redirects standard error.
// With GCC the sanitizers are two libraries with a report destination each: UBSan's is
// set through its own entry point. UBSan's library starts only at its first report, and
// then sets ASan's destination (LeakSanitizer's too) from UBSan's options: a test
// program's __ubsan_default_options returns r4UbsanDefaultOptions, so that this is
// standard output as well and not standard error, which is the log by then.
inline void r4SanitizerReportsToConsole()
{
#ifdef R4_SANITIZED
    if (r4sanitizer::logPathChosen())
        return;
    __sanitizer_set_report_path("stdout");
    if (void *ubsan = ::dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        using SetPath = void (*)(const char *);
        if (auto set = reinterpret_cast<SetPath>(::dlsym(ubsan, "__sanitizer_set_report_path")))
            set("stdout");
        ::dlclose(ubsan);
    }
#endif
}

// UBSan's default options in a test program (see above): its reports and, once it has
// started, ASan's and LeakSanitizer's go to standard output, unless the run chose a log.
inline const char *r4UbsanDefaultOptions()
{
    return r4sanitizer::logPathChosen() ? "" : "log_path=stdout";
}

// The client's log takes over standard error (fd 2), where a run under the sanitizers
// does not look for their reports: from there on they go to fd, the process's own
// standard error that the log keeps, each runtime through a copy of its own. UBSan's
// runtime starts only at its first report and then points ASan's back at fd 2: the
// program's __ubsan_on_report calls r4SanitizerReportAfterUbsan, which points it at fd
// again. fd < 0: back to fd 2. Nothing happens in a build without sanitizers or when
// the run chose a log_path of its own.
void r4SanitizerReportsToFd(int fd);
void r4SanitizerReportAfterUbsan();
