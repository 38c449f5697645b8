// netlog.h: log lines of the connection layer, written into the client log.
#pragma once

#include <QString>

// One line of the given type ('F' error, 'W' warning, 'I' information, 'D' debug).
void netLog(char type, const QString &msg);
// One line whose message is long text n of the client text table, then msg.
void netLog(int n, const QString &msg, char type);
