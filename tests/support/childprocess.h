// childprocess.h: a program started as a child process without Qt's process machinery
// (usable before any application object exists): its output goes to a file, it is
// ended by its own process id.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts binary with args, standard output and error into outFile; env holds
    // "NAME=value" to set and "NAME" to remove in the child's environment.
    bool start(const QString &binary, const QStringList &args, const QString &outFile,
               const QStringList &env = QStringList());
    // What the program has written so far.
    QString output() const;
    // The first capture of pattern in the output, waited for at most ms; empty when it
    // has not come or the program ended first.
    QString waitForOutput(const QRegularExpression &pattern, int ms);
    bool isRunning();
    // The process id while it runs, else -1.
    pid_t id() const { return pid; }
    // SIGTERM, then at most graceMs for it to end, then SIGKILL. True when it ended on
    // the first with exit code 0.
    bool stop(int graceMs = 30000);

private:
    pid_t pid = -1;
    QString outPath;
};

// The demo server's port from its "listening on" line; 0 when it has not come within ms.
quint16 waitForListening(ChildProcess &server, int ms);
