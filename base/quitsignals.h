// quitsignals.h: SIGTERM and SIGINT as a call in the event loop, for programs that
// have no window to close (the print server, the scripted test server).
#pragma once

#include <functional>

class QObject;

// After this, SIGTERM and SIGINT call onQuit in owner's thread, outside the signal
// handler (the handler only writes a byte into a pipe). Call it once per process.
void installQuitSignals(QObject *owner, std::function<void()> onQuit);
