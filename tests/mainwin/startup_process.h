// startup_process.h: runs the real r4dwo executable on the offscreen platform with a
// home folder of its own, and reads the log it writes.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Runs the built executable in a throwaway environment: SetUp() makes a home and a runtime folder
// under one temporary directory, start() points the child's variables there, and TearDown() kills
// whatever still runs. The log helpers open and read the file anew at each poll, so they pick up
// what the child has written since. start() comes before stop(), and a changed program has to be
// set before start().
class R4Process : public ::testing::Test {
protected:
    static QString binary() { return QStringLiteral(R4_BINARY_DIR "/r4dwo"); }

    // A skip leaves SetUp() early and gtest passes over the test body, but TearDown() still runs,
    // with a process that was never started.
    void SetUp() override
    {
        if (!QFileInfo(binary()).isExecutable())
            GTEST_SKIP() << "the executable " << binary().toStdString()
                         << " is not built: build the target r4dwo before running test_mainwin";
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path() + QStringLiteral("/home");
        workDir = home + QStringLiteral("/Documents/r4dwo");
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
        ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/run")));
        // The XDG rules want the runtime folder open to its owner alone, and Qt warns about other
        // permissions.
        QFile::setPermissions(tmp.path() + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(30000);
        }
    }

    void start(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KW"));
        env.remove(QStringLiteral("KWK"));
        env.remove(QStringLiteral("KK"));
        proc.setProcessEnvironment(env);
        proc.setWorkingDirectory(tmp.path());
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(program, args);
        ASSERT_TRUE(proc.waitForStarted(30000));
    }

    // Ends the client as a service manager would (SIGTERM) and waits for it.
    void stop(int expectedCode = 0)
    {
        proc.terminate();
        ASSERT_TRUE(proc.waitForFinished(15000));
        // A process that SIGTERM kills outright counts as CrashExit, so this holds only if the
        // client catches the signal and exits by itself.
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), expectedCode);
    }

    // The normal mode's log: the one file in the work directory's prt folder.
    QString clientLog() const
    {
        // No log yet, or more than one, gives an empty path, which readLines() turns into no
        // lines.
        const QStringList logs = QDir(workDir + QStringLiteral("/prt"))
                                     .entryList(QStringList{QStringLiteral("dwo*.txt")}, QDir::Files);
        return logs.size() == 1 ? workDir + QStringLiteral("/prt/") + logs.first() : QString();
    }

    static QStringList readLines(const QString &path)
    {
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Counts lines, not occurrences: a line that holds part twice adds 1.
    static int countIn(const QString &path, const QString &part)
    {
        int n = 0;
        for (const QString &l : readLines(path))
            n += l.contains(part) ? 1 : 0;
        return n;
    }

    bool waitLog(const QString &path, const QString &part, int count = 1, int ms = 30000)
    {
        return QTest::qWaitFor([&] { return countIn(path, part) >= count; }, ms);
    }

    // The path is looked up at each poll, because the log's name is unknown until the client has
    // created it.
    bool waitClientLog(const QString &part, int ms = 30000)
    {
        return QTest::qWaitFor([&] { return countIn(clientLog(), part) >= 1; }, ms);
    }

    // Port 0 lets the system pick; the probe closes on return, which frees the number for its
    // user.
    static quint16 freePort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }

    QTemporaryDir tmp;
    QString program = binary();   // the executable start() runs
    QString home;
    QString workDir;
    QProcess proc;
};
