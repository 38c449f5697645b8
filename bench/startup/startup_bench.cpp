// startup_bench.cpp: time from process start to the first shown window: the real
// r4dwo (offscreen, logged in to the demo server, the log line of the first shown
// program window) beside an empty Qt widgets program showing one window. Each
// repetition is one process start; the median of five is the figure.
#include "support/childprocess.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::system_clock;
constexpr int generous = 60000;   // ms

QString binaryDir() { return QStringLiteral(R4_BINARY_DIR); }

// The client to time: the build's own, or another build's executable (to compare a
// change with the state before it) named by R4DWO_BENCH_CLIENT.
QString clientBinary()
{
    const QString other = qEnvironmentVariable("R4DWO_BENCH_CLIENT");
    return other.isEmpty() ? binaryDir() + QStringLiteral("/r4dwo") : other;
}

// A local time stamp hh:mm:ss,nnnnnnnnn of today (or of the day after start, past
// midnight) as a point on the system clock.
Clock::time_point stampTime(const QString &stamp, Clock::time_point start)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d),(\\d{9})$"));
    const QRegularExpressionMatch m = form.match(stamp);
    if (!m.hasMatch())
        return Clock::time_point();
    const QDateTime startLocal = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count());
    QDateTime at(startLocal.date(), QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    if (at.secsTo(startLocal) > 12 * 3600)
        at = at.addDays(1);
    return Clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch()))
           + std::chrono::nanoseconds(m.captured(4).toLongLong());
}

// The first capture of pattern in the file at path, waited for at most ms.
QString waitInFile(const QString &path, const QRegularExpression &pattern, int ms)
{
    for (int waited = 0; waited <= ms; waited += 5) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                return m.captured(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return QString();
}

// The CPU time all threads of process pid have used so far, in milliseconds (the
// scheduler's nanoseconds); -1 when it cannot be read. Unlike the time to the window,
// it hardly depends on what else the machine does.
double cpuMs(pid_t pid)
{
    double ns = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &t : tasks) {
        QFile f(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(t));
        if (f.open(QIODevice::ReadOnly))
            ns += QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
    }
    return tasks.isEmpty() ? -1 : ns / 1e6;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_ClientToFirstProgramWindow(benchmark::State &state)
{
    QTemporaryDir tmp;
    ChildProcess server;
    if (!tmp.isValid()
        || !server.start(binaryDir() + QStringLiteral("/tests/r4testserver"),
                         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"),
                          QStringLiteral("demo")},
                         tmp.path() + QStringLiteral("/server.txt"))) {
        state.SkipWithError("cannot start the demo server");
        return;
    }
    const quint16 port = waitForListening(server, generous);
    if (port == 0) {
        state.SkipWithError("the demo server does not listen");
        return;
    }
    static const QRegularExpression shown(QStringLiteral("\\n?I (\\S+) Programmfenster \\d+ angezeigt"));
    int run = 0;
    for (auto _ : state) {
        // a home of its own per start: a log of its own, no settings of an earlier run
        const QString home = tmp.path() + QStringLiteral("/home%1").arg(++run);
        QDir().mkpath(home);
        ChildProcess client;
        const Clock::time_point start = Clock::now();
        client.start(clientBinary(),
                     {QStringLiteral("-l"), QStringLiteral("-b"), QStringLiteral("demo/demo/demo"),
                      QStringLiteral("-r"), QStringLiteral("127.0.0.1"), QStringLiteral("-v"), QString::number(port)},
                     tmp.path() + QStringLiteral("/client%1.txt").arg(run),
                     {QStringLiteral("HOME=") + home, QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                      QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"), QStringLiteral("KW"),
                      QStringLiteral("KWK"), QStringLiteral("KK")});
        const QString prt = home + QStringLiteral("/Documents/r4dwo/prt");
        QString stamp;
        for (int waited = 0; stamp.isEmpty() && waited <= generous; waited += 100) {
            const QStringList logs = QDir(prt).entryList(QStringList{QStringLiteral("dwo*.txt")}, QDir::Files);
            if (!logs.isEmpty())
                stamp = waitInFile(prt + QLatin1Char('/') + logs.first(), shown, 100);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const double cpu = cpuMs(client.id());
        client.stop();
        if (stamp.isEmpty()) {
            state.SkipWithError("no program window was shown");
            break;
        }
        state.SetIterationTime(seconds(start, stampTime(stamp, start)));
        state.counters["cpu_ms"] = cpu;
    }
    server.stop();
}

void BM_EmptyQtWindow(benchmark::State &state)
{
    QTemporaryDir tmp;
    static const QRegularExpression shown(QStringLiteral("shown (\\S+)"));
    int run = 0;
    for (auto _ : state) {
        ChildProcess program;
        const QString out = tmp.path() + QStringLiteral("/empty%1.txt").arg(++run);
        const Clock::time_point start = Clock::now();
        program.start(binaryDir() + QStringLiteral("/bench/bench_emptywindow"), {}, out,
                      {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        const QString stamp = waitInFile(out, shown, generous);
        const double cpu = cpuMs(program.id());
        program.stop();
        if (stamp.isEmpty()) {
            state.SkipWithError("the empty program showed no window");
            break;
        }
        state.SetIterationTime(seconds(start, stampTime(stamp, start)));
        state.counters["cpu_ms"] = cpu;
    }
}

} // namespace

BENCHMARK(BM_EmptyQtWindow)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientToFirstProgramWindow)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
