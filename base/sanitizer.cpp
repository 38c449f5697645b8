// sanitizer.cpp: where the sanitizers' reports go once the client's log has taken over
// standard error.
#include "base/sanitizer.h"

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

#ifdef R4_SANITIZED
namespace {

std::atomic<int> reportFd{-1};   // the fd the reports go to; -1: fd 2

// A copy of fd for a runtime: the runtime closes the one it has when it is given another.
void *copyFor(int fd)
{
    const int copy = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return reinterpret_cast<void *>(static_cast<std::intptr_t>(copy < 0 ? STDERR_FILENO : copy));
}

void setUbsanFd(int fd)
{
    void *ubsan = ::dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!ubsan)
        return;
    using SetFd = void (*)(void *);
    if (auto set = reinterpret_cast<SetFd>(::dlsym(ubsan, "__sanitizer_set_report_fd")))
        set(copyFor(fd));
    ::dlclose(ubsan);
}

} // namespace
#endif

void r4SanitizerReportsToFd(int fd)
{
#ifdef R4_SANITIZED
    if (r4sanitizer::logPathChosen())
        return;
    reportFd.store(fd);
    __sanitizer_set_report_fd(copyFor(fd));
    setUbsanFd(fd);
#else
    (void)fd;
#endif
}

void r4SanitizerReportAfterUbsan()
{
#ifdef R4_SANITIZED
    // UBSan's start-up, at its first report, gave ASan fd 2 again: once is enough
    static std::atomic<bool> done{false};
    if (done.exchange(true) || r4sanitizer::logPathChosen())
        return;
    const int fd = reportFd.load();
    if (fd >= 0)
        __sanitizer_set_report_fd(copyFor(fd));
#endif
}
