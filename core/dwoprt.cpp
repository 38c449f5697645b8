// dwoprt.cpp: the local log: opening (work folders, pruning, standard error),
// line writing under one process-wide mutex, the print-server move, Qt messages.
#include "core/dwoprt.h"

#include "base/kkprt.h"
#include "base/kkzeit.h"
#include "base/sanitizer.h"
#include "core/basedata.h"
#include "core/buildconst.h"
#include "core/ptx.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int prefixSize = 22;   // letter, blank, 18-character stamp, blank, NUL

// One line (the same type, number and text) again and again within a window of time:
// the first ones are written, then every thousandth with the count, and the number
// left out is said when the line comes after the window, so a flood costs a few lines.
struct Flood {
    qint64 start = -1;     // ms of the steady clock when the window began
    quint64 count = 0;     // lines in the window
    quint64 hidden = 0;    // of them not written
};

struct LogState {
    std::timed_mutex mutex;         // guards everything here and the output
    char prefix[prefixSize] = {'I', ' '};
    QByteArray lineBuf;             // message part of the line being written
    char lastType = 'I';
    int savedStderr = -1;           // the process's own standard error while it points at the log
    qint64 written = 0;             // bytes of lines this start wrote
    bool full = false;              // the bound line is written: nothing more this start
    QHash<QByteArray, Flood> lines;  // per line (type, number and text) of the window
};

LogState &state()
{
    static LogState s;
    return s;
}

std::atomic<char> logTyp{'F'};
std::atomic<basedataTyp *> logBase{nullptr};

// Caller holds the mutex.
void stampPrefix(LogState &s, char type)
{
    // clock code 24: hh:mm:ss,nnnnnnnnn local time, exactly 18 characters
    kkzeit(24, s.prefix + 2);
    s.prefix[0] = type;
    s.prefix[1] = ' ';
    s.prefix[20] = ' ';
    s.prefix[21] = '\0';
}

// Caller holds the mutex; the prefix is stamped.
void emitRaw(LogState &s, const QByteArray &part1, const QByteArray &part2)
{
    s.lineBuf.clear();
    s.lineBuf.append(part1);
    s.lineBuf.append(part2);
    // one stdio lock for the whole line: Qt's own handler writes to stderr without our mutex
    flockfile(stderr);
    std::fwrite(s.prefix, 1, prefixSize - 1, stderr);
    std::fwrite(s.lineBuf.constData(), 1, size_t(s.lineBuf.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    funlockfile(stderr);
    s.written += prefixSize + s.lineBuf.size();
}

// Caller holds the mutex; the prefix is stamped. A log that would pass its bound gets
// one last line saying so, then nothing more this start: a server sending a flood of
// what the client logs cannot fill the disk.
void emitLine(LogState &s, const QByteArray &part1, const QByteArray &part2)
{
    if (s.full)
        return;
    if (s.written + prefixSize + part1.size() + part2.size() > DwoPrt::sizeBound - DwoPrt::lastLineRoom) {
        s.full = true;
        s.prefix[0] = 'F';
        emitRaw(s, QByteArray("r4dwo: the log reaches its bound of ") + QByteArray::number(DwoPrt::sizeBound)
                       + QByteArray(" bytes; no further lines are written until the next start"),
                QByteArray());
        return;
    }
    emitRaw(s, part1, part2);
}

constexpr int floodLines = 4096;   // lines the flood count keeps apart

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Caller holds the mutex. Whether the next line of flood f is written; note gets what
// the line adds. A window that has ended first says what it left out (through ended,
// with its count) and starts anew.
bool admit(Flood &f, qint64 now, QByteArray &note, const std::function<void(quint64)> &ended)
{
    if (f.start < 0 || now - f.start >= DwoPrt::floodWindowMs) {
        if (f.hidden > 0)
            ended(f.hidden);
        f = Flood{now, 0, 0};
    }
    const quint64 k = ++f.count;
    if (k <= DwoPrt::repeatsWritten)
        return true;
    if (k % 1000 != 0) {
        ++f.hidden;
        return false;
    }
    note = QByteArray(" (") + QByteArray::number(k) + QByteArray(" times within ")
           + QByteArray::number(DwoPrt::floodWindowMs / 1000) + QByteArray(" s; after the first ")
           + QByteArray::number(DwoPrt::repeatsWritten) + QByteArray(" only every thousandth is written)");
    return true;
}

void resetBound(LogState &s)
{
    s.written = 0;
    s.full = false;
    s.lines.clear();
}

// Control characters of a message are shown escaped, so no text from outside (a
// program name, a server message) can end a line and forge the next one.
bool isLogControl(ushort u) { return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029; }

QString escapeControls(const QString &msg)
{
    // most lines hold none: those are passed on as they are, without a copy (a flood of
    // bad records logs a line for each)
    const QChar *p = msg.constData();
    const QChar *const end = p + msg.size();
    while (p != end && !isLogControl(p->unicode()))
        ++p;
    if (p == end)
        return msg;
    QString out;
    out.reserve(msg.size() + 16);
    for (const QChar c : msg) {
        const ushort u = c.unicode();
        if (!isLogControl(u)) {
            out += c;
            continue;
        }
        switch (u) {
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            out += u > 0xff ? QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'))
                            : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

// The line's message in the log file's encoding, UTF-8 whatever the locale's codec
// (the server chooses that one). For n > 0 the numbered long text comes first.
void writeLine(int n, const QByteArray &msg, char type)
{
    if (type == 'D' && logTyp.load() != 'D')
        return;
    LogState &s = state();
    std::lock_guard<std::timed_mutex> lock(s.mutex);
    QByteArray note;
    const qint64 now = steadyMs();
    const auto ended = [&s, type](quint64 hidden) {
        stampPrefix(s, type);
        emitLine(s, QByteArray("(") + QByteArray::number(hidden) + QByteArray(" more lines like the next one were not written)"),
                 QByteArray());
    };
    // a bounded table: lines of a window long gone are forgotten with it
    if (s.lines.size() >= floodLines)
        s.lines.clear();
    // a line is told apart by its type, number and text: the numbered long text follows
    // from the number, and is looked up only for a line that is written
    QByteArray key;
    key.reserve(msg.size() + 16);
    key.append(type).append(QByteArray::number(n > 0 ? n : 0)).append('\0').append(msg);
    if (!admit(s.lines[key], now, note, ended))
        return;
    QByteArray numbered;
    if (n > 0) {
        basedataTyp *bd = logBase.load();
        const Ptx *ptx = bd ? bd->ptxDwo : baseData.ptxDwo;
        // without a table yet, the same text an empty table gives
        numbered = escapeControls(ptx ? ptx->getLtx(n, 0) : QStringLiteral("Ptx id to high:") + QString::number(n))
                       .toUtf8();
    }
    stampPrefix(s, type);
    s.lastType = type;
    emitLine(s, numbered, note.isEmpty() ? msg : msg + note);
}

void kkprtToLog(const char *msg)
{
    DwoPrt::write(0, QString::fromUtf8(msg), 'F');
}

int openLogFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);   // also when the file was there before
    return fd;
}

// Points standard error at fd, keeping the process's own for close(). The sanitizers'
// reports stay on the process's own: a run under them looks there, not in the log.
void redirectStderr(LogState &s, int fd)
{
    std::fflush(stderr);
    if (s.savedStderr < 0)
        s.savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    r4SanitizerReportsToFd(s.savedStderr);
}

void pruneLogs(const QString &prtDir)
{
    const QDateTime cutOff = QDateTime::currentDateTime();   // keep no earlier log at all
    const QFileInfoList files = QDir(prtDir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : files) {
        if (fi.fileName().contains(QLatin1String("MsgService.txt")))
            continue;
        if (fi.lastModified() <= cutOff)
            QFile::remove(fi.absoluteFilePath());
    }
}

} // namespace

QString DwoPrt::defaultWorkDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/r4dwo");
}

void DwoPrt::open(basedataTyp *bd)
{
    open(bd, defaultWorkDir(), false);
}

void DwoPrt::open(basedataTyp *bd, const QString &workDir, bool service)
{
    if (!bd)
        bd = &baseData;
    LogState &s = state();
    logTyp.store('F');
    logBase.store(bd);

    if (!service)
        bd->basePfad = workDir;
    else if (bd->basePfad.isEmpty())
        bd->basePfad = QDir::homePath() + QStringLiteral("/r4dwo");

    static const char *const folders[] = {"/ico", "/sounds", "/file", "/bild", "/pdf", "/wyrae", "/prt"};
    bool prtOk = false;
    for (const char *f : folders) {
        const bool ok = QDir().mkpath(bd->basePfad + QLatin1String(f));
        if (std::strcmp(f, "/prt") == 0)
            prtOk = ok;
    }
    const QString prtDir = bd->basePfad + QStringLiteral("/prt");
    if (!service && prtOk)
        pruneLogs(prtDir);

    const QString name = service ? QStringLiteral("MsgService.txt")
                                 : QStringLiteral("dwo")
                                       + QDateTime::currentDateTime().toString(
                                           QStringLiteral("yyyyMMdd_HHmm"))
                                       + QStringLiteral(".txt");
    bd->prtPfad = QDir(prtDir).absolutePath() + QLatin1Char('/') + name;

    if (isDebugAktiv()) {
        // under a debugger the log stays on the debugger's console
        bd->login.debug = true;
    } else {
        const int fd = openLogFile(bd->prtPfad);
        if (fd < 0) {
            std::fprintf(stderr, "Open Error _prtFile %s\n", QFile::encodeName(bd->prtPfad).constData());
            std::fflush(stderr);
        } else {
            redirectStderr(s, fd);
        }
    }

    {
        std::lock_guard<std::timed_mutex> lock(s.mutex);
        resetBound(s);
        stampPrefix(s, 'I');
        s.lastType = 'I';
        emitRaw(s, QByteArray("Start r4dwo V") + QByteArray(BuildConst::version).left(15) + QByteArray(" Git:")
                       + QByteArray(BuildConst::gitDate).left(63),
                QByteArray());
    }
    kkprtSetSink(kkprtToLog);
}

void DwoPrt::write(const QString &msg, char type)
{
    write(0, msg, type);
}

void DwoPrt::write(int n, const QString &msg, char type)
{
    if (type == 'D' && logTyp.load() != 'D')
        return;
    writeLine(n, escapeControls(msg).toUtf8(), type);
}

bool DwoPrt::writeWithin(const QString &msg, char type, int ms)
{
    const QByteArray line = escapeControls(msg).toUtf8();
    LogState &s = state();
    std::unique_lock<std::timed_mutex> lock(s.mutex, std::chrono::milliseconds(ms));
    if (!lock.owns_lock())
        return false;
    stampPrefix(s, type);
    s.lastType = type;
    emitLine(s, line, QByteArray());
    return true;
}

void DwoPrt::setPrtTyp(char type)
{
    logTyp.store(type == 'D' ? 'D' : 'F');
}

char DwoPrt::getPrtTyp()
{
    return logTyp.load();
}

void DwoPrt::close()
{
    LogState &s = state();
    {
        std::lock_guard<std::timed_mutex> lock(s.mutex);
        stampPrefix(s, 'I');
        s.lastType = 'I';
        emitLine(s, QByteArray("Stop r4dwo."), QByteArray());
        if (s.savedStderr >= 0) {
            // the log file is closed; stray output goes where it went before the log
            ::dup2(s.savedStderr, STDERR_FILENO);
            ::close(s.savedStderr);
            s.savedStderr = -1;
            r4SanitizerReportsToFd(-1);
        }
    }
    kkprtSetSink(nullptr);
    logBase.store(nullptr);
}

bool DwoPrt::reopen(const QString &name)
{
    basedataTyp *bd = logBase.load();
    if (!bd)
        bd = &baseData;
    const QString folder =
        bd->serverBasis.isEmpty() ? qEnvironmentVariable("KK") : bd->serverBasis;
    const QString newPath = folder + QStringLiteral("/PRT/") + name;
    const QString oldPath = bd->prtPfad;

    LogState &s = state();
    const int fd = openLogFile(newPath);
    if (fd < 0) {
        const int err = errno;
        std::lock_guard<std::timed_mutex> lock(s.mutex);
        stampPrefix(s, s.lastType);
        std::fprintf(stderr, "%s Error reopening %s from old prt:%s :%s\n", s.prefix,
                     QFile::encodeName(newPath).constData(), QFile::encodeName(oldPath).constData(),
                     std::strerror(err));
        std::fflush(stderr);
        return false;
    }
    {
        std::lock_guard<std::timed_mutex> lock(s.mutex);
        redirectStderr(s, fd);
        resetBound(s);   // a new file
    }
    bd->prtPfad = newPath;
    write(QStringLiteral("r4dwo printserver new _prtFile:") + name + QStringLiteral(" moved from old:")
              + oldPath,
          'F');
    return true;
}

bool DwoPrt::isDebugAktiv()
{
    FILE *f = std::fopen("/proc/self/status", "re");
    if (!f)
        return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return tracer != 0;
}

void DwoPrt::qtMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const char *format = "Qt-Debug: %1 (%2:%3, %4)\n";
    char letter = 'I';
    switch (type) {
    case QtDebugMsg:
        break;
    case QtWarningMsg:
        format = "Qt-Warning: %1 (%2:%3, %4)\n";
        letter = 'D';
        break;
    case QtCriticalMsg:
        format = "Qt-Critical: %1 (%2:%3, %4)\n";
        letter = 'F';
        break;
    case QtFatalMsg:
        format = "Qt-Fatal: %1 (%2:%3, %4)\n";
        letter = 'F';
        break;
    case QtInfoMsg:
        format = "Qt-Info: %1 (%2:%3, %4)\n";
        letter = 'D';
        break;
    }
    // one pass over all four, so a '%2' inside the message stays as it is; the
    // format's own closing line feed stays, only the parts are escaped
    const QString line = QString::fromLatin1(format).arg(
        escapeControls(msg), context.file ? escapeControls(QString::fromUtf8(context.file)) : QString(),
        QString::number(context.line),
        context.function ? escapeControls(QString::fromUtf8(context.function)) : QString());
    writeLine(0, line.toUtf8(), letter);
}
