// quitsignals.cpp: the self-pipe that turns SIGTERM and SIGINT into an event.
#include "base/quitsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    // only async-signal-safe work here
    const char byte = 1;
    if (quitPipe[1] >= 0) {
        const ssize_t r = ::write(quitPipe[1], &byte, 1);
        (void)r;
    }
}

} // namespace

void installQuitSignals(QObject *owner, std::function<void()> onQuit)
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
    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
