// logcapture.h: test fixture that opens the client log in a temporary work
// directory and reads back the lines written to it.
#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include "core/basedata.h"
#include "core/dwoprt.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class LogCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // under a debugger the log stays on standard error and there is no file to read
        if (DwoPrt::isDebugAktiv())
            GTEST_SKIP() << "traced by a debugger";
        ASSERT_TRUE(tmp.isValid());
        workDir = tmp.path() + QStringLiteral("/work");
    }

    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        if (opened)
            DwoPrt::close();
        DwoPrt::setPrtTyp('F');
    }

    void openLog()
    {
        DwoPrt::open(&bd, workDir, false);
        opened = true;
    }

    void closeLog()
    {
        DwoPrt::close();
        opened = false;
    }

    static QStringList readLines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QStringList logLines() const { return readLines(bd.prtPfad); }

    // The message part of every line (after letter, blank, stamp, blank).
    QStringList messages() const
    {
        QStringList out;
        for (const QString &l : logLines())
            out << l.mid(21);
        return out;
    }

    QTemporaryDir tmp;
    QString workDir;
    basedataTyp bd;
    bool opened = false;
};

// A test that runs with the client log open in its work directory. setUpLogged() is
// the test's own set-up; it runs only where the log is open (not under a debugger).
class LoggedTest : public LogCapture {
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        if (IsSkipped())
            return;
        openLog();
        setUpLogged();
    }

    virtual void setUpLogged() {}
};

#endif // LOGCAPTURE_H
