// demoserver.cpp: the demo server process: fork and exec, output file, end by id.
#include "demoserver.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
void pause100ms() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
} // namespace

bool DemoServerProcess::start(const QString &binary, const QString &password, const QString &outFile)
{
    outPath = outFile;
    // Converted before the fork: the child then only makes system calls on ready bytes, and argv
    // points into these arrays.
    const QByteArray bin = binary.toLocal8Bit();
    const QByteArray pw = password.toLocal8Bit();
    const QByteArray out = outFile.toLocal8Bit();
    // O_TRUNC drops an earlier run's text, so waitForPort cannot match an old port.
    const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
        const char *argv[] = {bin.constData(), "--port", "0", "--password", pw.constData(), nullptr};
        ::execv(bin.constData(), const_cast<char *const *>(argv));
        ::_exit(127);
    }
    ::close(fd);
    // True means only that the fork worked; a failed exec ends the child with 127, and waitForPort
    // then returns 0.
    return pid > 0;
}

QString DemoServerProcess::output() const
{
    QFile f(outPath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

quint16 DemoServerProcess::waitForPort(int ms)
{
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // Counts the sleeps only: ms = 250 looks at 0, 100 and 200, ms = 0 looks once.
    for (int waited = 0; pid > 0 && waited <= ms; waited += 100) {
        const QRegularExpressionMatch m = listening.match(output());
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // The id is reaped and may be given to another process, so stop() must not signal it.
            pid = -1;   // it ended before it listened
            return 0;
        }
        pause100ms();
    }
    return 0;
}

bool DemoServerProcess::stop()
{
    // kill() with -1 would signal every process it may reach; this also makes a second stop()
    // harmless.
    if (pid <= 0)
        return true;
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < 30000; waited += 100) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            // Ending in time is not enough: a non-zero exit code or death by the signal gives
            // false.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        pause100ms();
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    return false;
}
