// quit_signal_test.cpp: a quit signal ends the client within a few seconds whatever its
// GUI thread does. A child process runs the client's application object, log and quit
// signals; its GUI thread stalls in a handler (or stays free), the test sends SIGTERM
// from outside and times the end.
#include "app/clientrun.h"
#include "core/basedata.h"
#include "core/dwoprt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Gui { Stalls, Free };

// In the child: the application object, the log in workDir and the client's quit
// signals; then the GUI thread stalls in a handler of the event loop, or stays free.
[[noreturn]] void runChild(const QString &workDir, Gui gui)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "r4dwo";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    DwoPrt::open(&baseData, workDir, false);
    installClientQuitSignals(&app);
    QTimer::singleShot(0, &app, [gui] {
        DwoPrt::write(QStringLiteral("child ready"), 'I');
        if (gui == Gui::Free)
            return;
        for (;;)   // a GUI thread busy in long work: it never comes back to its loop
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    const int result = QApplication::exec();
    DwoPrt::close();
    ::_exit(result);
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString logOf(const QString &workDir)
{
    const QDir prt(workDir + QStringLiteral("/prt"));
    const QStringList logs = prt.entryList(QStringList{QStringLiteral("dwo*.txt")}, QDir::Files);
    return logs.size() == 1 ? prt.filePath(logs.first()) : QString();
}

struct Ended {
    bool ended = false;
    int status = 0;
    qint64 ms = 0;   // from the signal to the end
    QString log;
};

// Starts the child, waits for it to be ready, sends SIGTERM and waits at most waitMs.
Ended signalChild(Gui gui, int waitMs)
{
    Ended out;
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return out;
    const QString work = tmp.path() + QStringLiteral("/work");
    const pid_t pid = ::fork();
    if (pid == 0)
        runChild(work, gui);
    if (pid < 0)
        return out;
    QElapsedTimer clock;
    clock.start();
    while (!readAll(logOf(work)).contains(QStringLiteral("child ready")) && clock.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    clock.restart();
    int status = 0;
    while (clock.elapsed() < waitMs) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            out.ended = true;
            out.status = status;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    out.ms = clock.elapsed();
    if (!out.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    out.log = readAll(logOf(work));
    return out;
}

// The client stalled in work of its GUI thread ignored SIGTERM for as long as the work
// took: now the watchdog ends it after the grace time, with a last log line.
TEST(QuitSignal, AStalledGuiThreadStillEndsWithinAFewSeconds)
{
    const Ended e = signalChild(Gui::Stalls, quitGraceMs + 10000);
    ASSERT_TRUE(e.ended) << "still running " << e.ms << " ms after SIGTERM";
    EXPECT_LT(e.ms, quitGraceMs + 2000);
    EXPECT_GE(e.ms, quitGraceMs - 100);
    ASSERT_TRUE(WIFEXITED(e.status));
    EXPECT_EQ(WEXITSTATUS(e.status), 128 + SIGTERM);
    const QStringList lines = e.log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("ends at once"))) << qPrintable(lines.last());
}

// A free GUI thread takes the signal in its loop: the orderly end, well before the grace.
TEST(QuitSignal, AFreeGuiThreadEndsInOrder)
{
    const Ended e = signalChild(Gui::Free, quitGraceMs + 10000);
    ASSERT_TRUE(e.ended);
    ASSERT_TRUE(WIFEXITED(e.status));
    EXPECT_EQ(WEXITSTATUS(e.status), 0);
    EXPECT_TRUE(e.log.contains(QStringLiteral("Signal zum Beenden erhalten")));
    EXPECT_TRUE(e.log.contains(QStringLiteral("Stop r4dwo.")));
    EXPECT_FALSE(e.log.contains(QStringLiteral("ends at once")));
}

} // namespace
