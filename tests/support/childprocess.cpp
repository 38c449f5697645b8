// childprocess.cpp: fork and exec, output file, end by id.
#include "support/childprocess.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int pollMs = 100;
void pollPause() { std::this_thread::sleep_for(std::chrono::milliseconds(pollMs)); }
} // namespace

bool ChildProcess::start(const QString &binary, const QStringList &args, const QString &outFile,
                         const QStringList &env)
{
    // One object holds one child at a time. A new start is possible once isRunning() or stop() has
    // collected the old one and set pid back to -1.
    if (pid > 0)
        return false;
    outPath = outFile;
    // everything the child needs is prepared before the fork
    std::vector<QByteArray> argBytes{binary.toLocal8Bit()};
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    // These pointers lead into argBytes, which therefore must stay alive and unchanged until
    // execv; the closing null ends the list for it.
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes;
    for (const QString &e : env)
        envBytes.push_back(e.toLocal8Bit());
    // O_TRUNC empties the file, so waitForOutput() cannot match a line left by an earlier run.
    const int fd = ::open(outFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
        for (QByteArray &e : envBytes) {
            // "A=b" is split in place: the '=' at index 1 becomes a NUL, the name starts at 0 and
            // the value at 2. An entry without '=' removes the variable.
            const int eq = e.indexOf('=');
            if (eq < 0) {
                ::unsetenv(e.constData());
            } else {
                e[eq] = '\0';
                ::setenv(e.constData(), e.constData() + eq + 1, 1);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fd);
    // A failed fork leaves pid at -1, so the object can be started again.
    return pid > 0;
}

QString ChildProcess::output() const
{
    QFile f(outPath);
    if (outPath.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString ChildProcess::waitForOutput(const QRegularExpression &pattern, int ms)
{
    // Time is counted in pauses: ms = 250 looks at 0, 100 and 200, and ms = 0 still looks once.
    for (int waited = 0; waited <= ms; waited += pollMs) {
        const QRegularExpressionMatch m = pattern.match(output());
        if (m.hasMatch())
            return m.captured(1);
        if (!isRunning())
            return pattern.match(output()).captured(1);   // it may have written it last
        pollPause();
    }
    return QString();
}

bool ChildProcess::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    // waitpid gives 0 while the child runs. Once it gives the pid, the child is collected and the
    // id may be reused by the system, so pid must be forgotten.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
    }
    return true;
}

bool ChildProcess::stop(int graceMs)
{
    if (pid <= 0)
        return true;
    ::kill(pid, SIGTERM);
    // With graceMs 0 the loop is skipped and SIGKILL follows at once.
    for (int waited = 0; waited < graceMs; waited += pollMs) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        pollPause();
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    return false;
}

quint16 waitForListening(ChildProcess &server, int ms)
{
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // An empty capture converts to 0, which is the "not come" result.
    return quint16(server.waitForOutput(listening, ms).toUInt());
}
