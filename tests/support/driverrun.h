// driverrun.h: one run of a check driver in a process of its own (the out-of-memory tests
// put a memory limit on it), read back as its "key=value" lines.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace testsupport {

// The driver's "key=value" lines; a repeated key keeps its first value. exitCode is -1
// when the driver did not end within timeoutMs or did not end normally (a signal).
inline std::map<std::string, std::string> driverRun(const QString &driver, const QStringList &args,
                                                    int timeoutMs, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(driver, args);
    std::map<std::string, std::string> out;
    *exitCode = -1;
    if (!p.waitForFinished(timeoutMs))
        return out;
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            out.emplace(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
    }
    return out;
}

// The value of key in a driver's lines, "(missing)" when it printed none.
inline std::string driverValue(const std::map<std::string, std::string> &out, const char *key)
{
    const auto it = out.find(key);
    return it == out.end() ? std::string("(missing)") : it->second;
}

} // namespace testsupport
