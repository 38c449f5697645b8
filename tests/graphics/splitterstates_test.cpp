// splitterstates_test.cpp: the splitter handles' saved states: what a state file keeps
// (states a user gave, within a bound), that the writer writes it while the GUI thread
// is busy elsewhere, and that the latest state reaches the file.
#include "graphics/splitterstates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

SplitterStates::State state(double fak, quint8 folddi = 0, quint8 stflag = 0)
{
    SplitterStates::State s;
    s.fak = fak;
    s.folddi = folddi;
    s.stflag = stflag;
    return s;
}

QString handleName(int n) { return QStringLiteral("qt_splithandle_w%1").arg(n); }

// The child of TheApplicationsEndWritesTheLastChange: it changes a state in the file that
// R4_SPLITTER_END_FILE names and returns at once, before any hand-over was due.
TEST(SplitterStatesChild, DISABLED_ChangesAStateAndEnds)
{
    const QString file = qEnvironmentVariable("R4_SPLITTER_END_FILE");
    ASSERT_FALSE(file.isEmpty());
    for (int w = 0; w < 200; ++w)
        SplitterStates::write(file, handleName(w), state(0.25, 1, 2));
}

class SplitterStatesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name = "lager") const { return dir.filePath(QLatin1String(name) + QStringLiteral(".ini")); }
    // What the file holds, read by a settings object of the test's own.
    static QStringList handlesInFile(const QString &file)
    {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("SplitterHandle"));
        return s.childGroups();
    }
    QTemporaryDir dir;
};

// A server that used thousands of window numbers left an entry for each in the file:
// 8,148 keys after minutes, growing. States of all zeros read the same without an entry,
// and user-given ones are kept up to the bound, the latest used first.
TEST_F(SplitterStatesTest, TheFileKeepsUserGivenStatesWithinTheBound)
{
    const QString file = path();
    for (int w = 0; w < 5000; ++w)
        SplitterStates::write(file, handleName(w), state(0));
    EXPECT_EQ(SplitterStates::kept(file), 0);
    const int given = SplitterStates::maxHandles + 500;
    for (int w = 0; w < given; ++w)
        SplitterStates::write(file, handleName(w), state(0.5, 1, 1));
    // read again: the first handle is used most recently now
    EXPECT_EQ(SplitterStates::read(file, handleName(0)).folddi, 1);
    QCoreApplication::processEvents();
    SplitterStates::flush();
    EXPECT_EQ(SplitterStates::kept(file), SplitterStates::maxHandles);
    const QStringList inFile = handlesInFile(file);
    EXPECT_EQ(inFile.size(), SplitterStates::maxHandles);
    EXPECT_TRUE(inFile.contains(handleName(0)));
    EXPECT_TRUE(inFile.contains(handleName(given - 1)));
    EXPECT_FALSE(inFile.contains(handleName(1)));   // among the least recently used
    // a handle dropped by the bound reads as one that was never saved
    EXPECT_TRUE(SplitterStates::read(file, handleName(1)).isZero());
    // a state set back to zeros leaves the file
    SplitterStates::write(file, handleName(0), state(0));
    SplitterStates::flush();
    EXPECT_FALSE(handlesInFile(file).contains(handleName(0)));
}

// A file as an earlier client left it, full of entries of zeros: read once, written anew
// without them; what it says is kept.
TEST_F(SplitterStatesTest, AnOldFileOfZerosIsWrittenAnewWithoutThem)
{
    const QString file = path("kasse");
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Other/key"), 7);
        for (int w = 0; w < 3000; ++w) {
            const QString k = QStringLiteral("SplitterHandle/") + handleName(w) + QLatin1Char('/');
            s.setValue(k + QStringLiteral("fak"), w == 17 ? 0.25 : 0.0);
            s.setValue(k + QStringLiteral("folddi"), 0);
            s.setValue(k + QStringLiteral("stflag"), w == 17 ? 4 : 0);
            s.setValue(k + QStringLiteral("size"), 0);
        }
    }
    const qint64 before = QFileInfo(file).size();
    const SplitterStates::State st = SplitterStates::read(file, handleName(17));
    EXPECT_DOUBLE_EQ(st.fak, 0.25);
    EXPECT_EQ(st.stflag, 4);
    QCoreApplication::processEvents();
    SplitterStates::flush();
    EXPECT_EQ(handlesInFile(file), QStringList{handleName(17)});
    EXPECT_LT(QFileInfo(file).size(), before / 100);
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Other/key")).toInt(), 7);
    EXPECT_EQ(s.value(QStringLiteral("SplitterHandle/") + handleName(17) + QStringLiteral("/size")).toInt(), 0);
}

// The file was written and flushed to disk by the GUI thread at every save. Now the GUI
// thread hands the state over and may stay busy: the file is written meanwhile.
TEST_F(SplitterStatesTest, TheFileIsWrittenWhileTheGuiThreadIsBusy)
{
    const QString file = path("busy");
    ASSERT_FALSE(QFile::exists(file));
    SplitterStates::write(file, handleName(3), state(0.75, 2, 1));
    QCoreApplication::processEvents();   // the hand-over; from here on the GUI thread runs no event
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    while (!(written = QFile::exists(file)) && clock.elapsed() < 20000)
        ::usleep(10000);
    EXPECT_TRUE(written);
    SplitterStates::flush();
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("SplitterHandle/") + handleName(3) + QStringLiteral("/folddi")).toUInt(), 2u);
}

// Many changes while the writer works: the file ends with the latest of each, and a flush
// at the end loses nothing that was not yet handed over.
TEST_F(SplitterStatesTest, TheLatestStateWinsAndTheEndLosesNothing)
{
    const QString file = path("latest");
    for (int round = 1; round <= 50; ++round) {
        for (int w = 0; w < 20; ++w)
            SplitterStates::write(file, handleName(w), state(round / 100.0, 1, quint8(round)));
        if (round % 7 == 0)
            QCoreApplication::processEvents();
    }
    SplitterStates::flush();   // the last round was not handed over yet
    QSettings s(file, QSettings::IniFormat);
    for (int w = 0; w < 20; ++w) {
        const QString k = QStringLiteral("SplitterHandle/") + handleName(w) + QLatin1Char('/');
        EXPECT_DOUBLE_EQ(s.value(k + QStringLiteral("fak")).toDouble(), 0.5) << w;
        EXPECT_EQ(s.value(k + QStringLiteral("stflag")).toUInt(), 50u) << w;
    }
}

// The process ends right after a change (the application is destroyed, main returns):
// the change reaches the file, and the end waits for the writer instead of tearing Qt's
// state down under it (a test process crashed now and then after its last test).
TEST_F(SplitterStatesTest, TheApplicationsEndWritesTheLastChange)
{
    const QString file = path("ende");
    for (int round = 0; round < 3; ++round) {
        QFile::remove(file);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R4_SPLITTER_END_FILE"), file);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SplitterStatesChild.DISABLED_ChangesAStateAndEnds"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "round " << round;
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        const QStringList inFile = handlesInFile(file);
        EXPECT_EQ(inFile.size(), 200) << "round " << round;
        QSettings s(file, QSettings::IniFormat);
        EXPECT_EQ(s.value(QStringLiteral("SplitterHandle/%1/fak").arg(handleName(199))).toDouble(), 0.25);
    }
}

} // namespace
