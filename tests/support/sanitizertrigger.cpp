// sanitizertrigger.cpp: preloaded into the client of a sanitizer build by
// sanitizerroute.sh. Once the client's log has taken over standard error it does what the
// sanitizers report, the way a fault in the client would: a signed overflow (UBSan, whose
// runtime starts at this first report), a stack trace printed by ASan's runtime after that,
// and a block left unfreed, which LeakSanitizer reports at the exit. The reports must be
// in the client's own standard error, not in its log.
#include <sanitizer/common_interface_defs.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

bool logHasStderr()
{
    char target[4096];
    const ssize_t n = ::readlink("/proc/self/fd/2", target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strstr(target, "/prt/dwo") != nullptr;
}

volatile int big = INT_MAX;
volatile int one = 1;
void *volatile kept = nullptr;

void *run(void *)
{
    for (int i = 0; i < 600 && !logHasStderr(); ++i)
        ::usleep(50000);
    if (!logHasStderr())
        return nullptr;
    const int sum = big + one;   // UBSan: signed integer overflow
    __sanitizer_print_stack_trace();
    kept = std::malloc(4711);
    static_cast<char *>(kept)[0] = char(sum);
    kept = nullptr;              // lost: LeakSanitizer reports it at the exit
    // the script waits for this file: everything is done
    if (const char *done = std::getenv("R4_TRIGGER_DONE"))
        if (FILE *f = std::fopen(done, "w"))
            std::fclose(f);
    return nullptr;
}

__attribute__((constructor)) void start()
{
    // the client's own processes (the media framework's plugin scanner) are not the client
    ::unsetenv("LD_PRELOAD");
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = '\0';
    const char *slash = std::strrchr(exe, '/');
    if (!slash || std::strcmp(slash, "/r4dwo") != 0)
        return;
    pthread_t t;
    if (::pthread_create(&t, nullptr, run, nullptr) == 0)
        ::pthread_detach(t);
}

} // namespace
