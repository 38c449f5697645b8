// demorun.h: what the tests of the running client share: the client's own start-up
// (ClientRun) in the test's process, in a home of the test's own, logged in to the demo
// server running as a process of its own; the client's log read back.
#pragma once

#include "support/childprocess.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

constexpr int generous = 60000;   // ms: a slow, loaded machine still gets there

inline QString binaryDir() { return QStringLiteral(R4_BINARY_DIR); }

inline QStringList readLines(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The normal mode's log: the one file in the work directory's prt folder.
inline QString clientLog(const QString &workDir)
{
    const QString prt = workDir + QStringLiteral("/prt");
    const QStringList logs = QDir(prt).entryList(QStringList{QStringLiteral("dwo*.txt")}, QDir::Files);
    return logs.size() == 1 ? prt + QLatin1Char('/') + logs.first() : QString();
}

inline bool logHas(const QString &path, const QString &part)
{
    for (const QString &l : readLines(path))
        if (l.contains(part))
            return true;
    return false;
}

class DemoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString home = tmp.path() + QStringLiteral("/home");
        workDir = home + QStringLiteral("/Documents/r4dwo");
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/run")));
        QFile::setPermissions(tmp.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // the client's work directory and settings in a home of the test's own
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (tmp.path() + QStringLiteral("/run")).toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char *v : {"KW", "KWK", "KK"})
            qunsetenv(v);
    }

    // The demo server as a process of its own, with these options besides the port and
    // the password; port receives where it listens.
    void startServer(const QStringList &options, quint16 *port)
    {
        const QString serverBinary = binaryDir() + QStringLiteral("/tests/r4testserver");
        ASSERT_TRUE(QFile::exists(serverBinary)) << "build the target r4testserver first";
        ASSERT_TRUE(server.start(serverBinary,
                                 QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"),
                                             QStringLiteral("demo")}
                                     + options,
                                 tmp.path() + QStringLiteral("/server.txt")));
        *port = waitForListening(server, generous);
        ASSERT_NE(*port, 0) << server.output().toStdString();
    }
    // The client's command line: logged in to the demo server at port.
    static std::vector<QByteArray> clientArgs(quint16 port)
    {
        return {"r4dwo", "-l", "-b", "demo/demo/demo", "-r", "127.0.0.1", "-v", QByteArray::number(port)};
    }
    // That command line as a program's argc and argv.
    struct ClientArgv {
        explicit ClientArgv(quint16 port) : args(clientArgs(port))
        {
            for (QByteArray &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            argc = int(args.size());
        }
        std::vector<QByteArray> args;
        std::vector<char *> argv;
        int argc = 0;
    };

    QTemporaryDir tmp;
    QString workDir;
    ChildProcess server;   // the demo server
};

