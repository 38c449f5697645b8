// progressinfo.h: one file transfer as the connection announces it to the transfer
// indicator, and the event types that drive the indicator.
#pragma once

#include <QString>
#include <QtGlobal>

// Built by the connection for a transfer that announces itself; from the start event
// on it belongs to whoever receives that event (the controller hands it to the
// indicator), and the connection no longer touches it.
struct ProgressInfo {
    QString first;          // the transfer's server path
    QString second;         // its local path
    double total = 0;       // file size, bytes
    double done = 0;        // bytes done so far; the indicator writes it
    quint8 download = 0;    // 1: the file travels from the server to the client
    quint8 spare = 0;
};

namespace R4Ev {
enum : int {
    ProgressStart = 1080,   // EventObject: 0; a ProgressInfo (owned); with the hand-off
    ProgressEnd = 1081,     // EventObject: 0; nothing
    ProgressBytes = 1082,   // EventObject: bytes done; nothing
};
}
