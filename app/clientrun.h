// clientrun.h: the client's start-up, event loop and orderly end, as the r4dwo
// executable runs them; any program that links the client's libraries runs the same.
#pragma once

#include <memory>
#include <thread>

class QApplication;
class QObject;
class QSettings;

// SIGTERM and SIGINT end the client: the event loop quits and the end runs as after
// the last window. When the process still runs quitGraceMs after the signal (its GUI
// thread stalled in long work, or the end stuck), the log gets a last line and the
// process ends at once. Called once, by exec.
constexpr int quitGraceMs = 3000;
void installClientQuitSignals(QObject *app);

class ClientRun {
public:
    // The steps before the event loop's object: platform and log, the language's text
    // tables, the command line, the creators; then the application object. argc and
    // argv must outlive the run, as for QApplication.
    ClientRun(int &argc, char **argv);
    ~ClientRun();
    ClientRun(const ClientRun &) = delete;
    ClientRun &operator=(const ClientRun &) = delete;

    // The print server or the normal start-up, the event loop and the end, the log
    // closed last; returns the code the process ends with. Runs once.
    int exec();

    QApplication *application() const { return app.get(); }

private:
    std::unique_ptr<QSettings> langSettings;
    std::unique_ptr<QApplication> app;
    std::thread besideStartup;   // start-up work that waits for nothing, beside the main thread
};
