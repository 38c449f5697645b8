// progressinfo.h: one transfer as the connection announces it to the transfer
// indicator with event 1080 (plain data; the indicator owns it from that event on).
#pragma once

#include <QString>
#include <QtGlobal>

struct ProgressInfo {
    QString first;          // the server's path of the file (first line)
    QString second;         // the local path (second line)
    double total = 0;       // size in bytes
    double done = 0;        // bytes done; written by the indicator, never by the connection
    quint8 download = 0;    // 1: the file travels from the server to the client
    quint8 option = 0;      // the user's detail setting for the indicator
    QString failure;        // why the transfer failed; empty while it runs
};
