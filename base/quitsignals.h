// quitsignals.h: SIGTERM and SIGINT as a call in the event loop, for programs that
// have no window to close (the print server, the scripted test server), and a watchdog
// that ends the process when that call does not come in time.
#pragma once

#include <functional>

class QObject;

// After this, SIGTERM and SIGINT call onQuit in owner's thread, outside the signal
// handler (the handler only writes a byte into a pipe). Call it once per process.
// With graceMs > 0 a thread of its own waits for the first such signal; when the
// process still runs graceMs later (its event loop stalled, or its orderly end stuck),
// that thread calls onLate (last words: it must not wait on the stalled thread) and
// ends the process at once with 128 + the signal's number.
void installQuitSignals(QObject *owner, std::function<void()> onQuit, int graceMs = 0,
                        std::function<void()> onLate = {});
