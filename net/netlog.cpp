// netlog.cpp: the connection layer's log lines go into the client log.
#include "net/netlog.h"

#include "core/dwoprt.h"

void netLog(char type, const QString &msg) { DwoPrt::write(msg, type); }

void netLog(int n, const QString &msg, char type) { DwoPrt::write(n, msg, type); }
