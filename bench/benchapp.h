// benchapp.h: the one Qt core application a benchmark executable needs for sockets and
// events, made on first use and kept for the process.
#pragma once

#include <QCoreApplication>

inline void ensureCoreApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}
