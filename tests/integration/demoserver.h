// demoserver.h: the demo server (r4testserver) as a process of its own, started before
// the client's application object exists, so without Qt's process machinery: its output
// goes to a file that is read for the port, and it is ended by its process id.
#pragma once

#include <QString>

#include <sys/types.h>

class DemoServerProcess {
public:
    DemoServerProcess() = default;
    ~DemoServerProcess() { stop(); }
    DemoServerProcess(const DemoServerProcess &) = delete;
    DemoServerProcess &operator=(const DemoServerProcess &) = delete;

    // Starts binary with --port 0 --password password, its output into outFile.
    bool start(const QString &binary, const QString &password, const QString &outFile);
    // The port from the server's "listening on" line; 0 when it has not come within ms.
    quint16 waitForPort(int ms);
    // What the server has printed so far.
    QString output() const;
    // SIGTERM, then at most 30 s for it to end, then SIGKILL. True when it ended on the first.
    bool stop();

private:
    pid_t pid = -1;
    QString outPath;
};
