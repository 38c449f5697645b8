// quitsignals.cpp: the self-pipe that turns SIGTERM and SIGINT into an event, and the
// watchdog thread that ends a process whose event loop does not take it in time.
#include "base/quitsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};
sem_t lateSem;
volatile sig_atomic_t watchdogArmed = 0;
volatile sig_atomic_t firstSignal = 0;

extern "C" void onQuitSignal(int sig)
{
    // only async-signal-safe work here: write(2) and sem_post(3)
    const int saved = errno;
    const char byte = 1;
    if (quitPipe[1] >= 0) {
        const ssize_t r = ::write(quitPipe[1], &byte, 1);
        (void)r;
    }
    if (firstSignal == 0) {
        firstSignal = sig;
        if (watchdogArmed)
            sem_post(&lateSem);
    }
    errno = saved;
}

// The watchdog: sleeps until the first quit signal, then gives the orderly end its
// time. Detached: a process that ends in time ends it with itself.
void watchQuit(int graceMs, std::function<void()> onLate)
{
    while (sem_wait(&lateSem) != 0 && errno == EINTR) {
    }
    timespec left{graceMs / 1000, long(graceMs % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    if (onLate)
        onLate();
    ::_exit(128 + int(firstSignal));
}

} // namespace

void installQuitSignals(QObject *owner, std::function<void()> onQuit, int graceMs, std::function<void()> onLate)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [onQuit = std::move(onQuit)] {
        char buf[16];
        while (::read(quitPipe[0], buf, sizeof buf) > 0) {
        }
        onQuit();
    });
    if (graceMs > 0 && sem_init(&lateSem, 0, 0) == 0) {
        std::thread(watchQuit, graceMs, std::move(onLate)).detach();
        watchdogArmed = 1;
    }
    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
