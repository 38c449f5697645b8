// benchapp.h: the one Qt core application a benchmark executable needs for sockets and
// events, made on first use and kept for the process.
#pragma once

#include <QApplication>
#include <QCoreApplication>

inline void ensureCoreApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The widgets application for benchmarks whose controllers make widgets: offscreen,
// made on first use (another benchmark of the executable may have made it).
inline QApplication &ensureWidgetApp()
{
    if (auto *made = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *made;
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}
