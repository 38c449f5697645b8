// clientscenario.h: the running client driven through a scenario of the demo server, for
// the benchmarks that time what a user waits for: the real r4dwo with its own start-up
// (application style sheet, palette, windows, connection thread) on the X display it is
// given, against tests/r4testserver --scenario. The server times each step from sending
// its records to the client's answer to the font measurement behind them, which the GUI
// thread gives only once it has handled everything before it. The client is the build's
// own, or another build's (the state before a change) named by R4DWO_BENCH_CLIENT.
#pragma once

#include "support/childprocess.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace BenchScenario {

constexpr int generous = 900000;   // ms for one client's whole scenario

inline QString binaryDir() { return QStringLiteral(R4_BINARY_DIR); }

inline QString clientBinary()
{
    const QString other = qEnvironmentVariable("R4DWO_BENCH_CLIENT");
    return other.isEmpty() ? binaryDir() + QStringLiteral("/r4dwo") : other;
}

// The server's output of one client process through scenario, rounds times, every step
// allowed `generous`; empty with why in error when the run did not come through.
inline QString run(const QString &scenario, int rounds, QString *error)
{
    QTemporaryDir tmp;
    const QString home = tmp.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(tmp.path() + QStringLiteral("/run"));
    ChildProcess server;
    if (!server.start(binaryDir() + QStringLiteral("/tests/r4testserver"),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"),
                       QStringLiteral("demo"), QStringLiteral("--scenario"), scenario, QStringLiteral("--repeat"),
                       QString::number(rounds), QStringLiteral("--answer-ms"), QString::number(generous)},
                      tmp.path() + QStringLiteral("/server.txt"))) {
        *error = QStringLiteral("the demo server did not start");
        return {};
    }
    const quint16 port = waitForListening(server, 60000);
    if (port == 0) {
        *error = QStringLiteral("the demo server does not listen");
        return {};
    }
    ChildProcess client;
    // the bench's own widgets are offscreen; the client goes to the X display
    if (!client.start(clientBinary(),
                      {QStringLiteral("-l"), QStringLiteral("-b"), QStringLiteral("demo/demo/demo"), QStringLiteral("-r"),
                       QStringLiteral("127.0.0.1"), QStringLiteral("-v"), QString::number(port)},
                      tmp.path() + QStringLiteral("/client.txt"),
                      {QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
                       QStringLiteral("XDG_RUNTIME_DIR=") + tmp.path() + QStringLiteral("/run"),
                       QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KW"), QStringLiteral("KWK"),
                       QStringLiteral("KK")})) {
        *error = QStringLiteral("the client did not start");
        return {};
    }
    const QString end = server.waitForOutput(QRegularExpression(QStringLiteral("scenario: (PASSED|FAILED)")), generous);
    const QString out = server.output();
    client.stop();
    server.stop();
    if (end != QLatin1String("PASSED")) {
        *error = QStringLiteral("the scenario did not come through: ") + out.right(400);
        return {};
    }
    return out;
}

// The answer times (ms) of the steps whose name matches step (a regular expression), in
// the order the server printed them.
inline std::vector<double> answers(const QString &output, const QString &step)
{
    std::vector<double> out;
    const QRegularExpression line(QStringLiteral("scenario: ") + step + QStringLiteral(" answered in (\\d+) ms"));
    auto it = line.globalMatch(output);
    while (it.hasNext())
        out.push_back(it.next().captured(1).toDouble());
    return out;
}

} // namespace BenchScenario
