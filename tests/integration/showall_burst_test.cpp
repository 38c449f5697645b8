// showall_burst_test.cpp: a server that opens many windows of deeply nested layouts, each
// closed by its block end with show-all, sends them back to back; the client, its own
// start-up logged in to the demo server (scenario burst=WxN), answers the font
// measurement behind the last record within 5 s, and five more show-alls with nothing new
// as quickly, alone and behind a record that pauses painting (a pause brought back asked
// every widget of the window to be repainted on its own); then every window stands in the
// arrangement, shown, with room and with all its layouts. And the program's first window
// closed with many deep and plain windows under it, answered as quickly; many windows
// arranged by one show-all, with painting paused and while the window paints; and many
// windows closed back to back beside deep ones.
#include "app/clientrun.h"
#include "graphics/glayout.h"
#include "graphics/wlayoutmanager.h"
#include "integration/demorun.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <iostream>

namespace {

struct BurstCase {
    const char *name;
    int windows;
    int depth;
};

// the first window number of the server's scenarios (tests/demo/r4testserver.cpp)
constexpr int firstWindow = 600;
// The show-alls grew with the square of what was open: 10 x 1,000 took 7.7 s, 150 x 200
// 37.8 s before the client answered. The bound is the one a user may wait.
constexpr int answerMs = 5000;
// ms for the whole scenario, so that a client as slow as the old one fails by the
// server's verdict rather than by this test's patience
constexpr int scenarioMs = 600000;

// The layouts a window of depth nested layouts holds: the client refuses those below
// its limit.
int madeOf(int depth) { return std::min(depth, R4prog::mostLayoutLevels); }

// the windows of the scenario's numbers, by name (one walk of all widgets)
QHash<QString, QWidget *> scenarioWindows()
{
    QHash<QString, QWidget *> byName;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName().startsWith(QLatin1String("WI")))
            byName.insert(w->objectName(), w);
    return byName;
}

void printTimes(const QString &out)
{
    static const QRegularExpression times(QStringLiteral("scenario: (burst|show-all|close|open|ten).*"));
    auto it = times.globalMatch(out);
    while (it.hasNext())
        std::cout << it.next().captured(0).toStdString() << std::endl;
}

class ScenarioRun : public DemoRun {
protected:
    // Runs the client, its own start-up, until the server's verdict on the scenario; atEnd
    // looks at the client's widgets then, before the client ends. The verdict is looked for
    // from the client's own event loop: waiting for it with QTest::qWaitFor in this (the
    // client's GUI) thread sleeps 10 ms between rounds of events, and each hand-off of the
    // connection waited for one of them: the client looked many times slower than it is.
    QString runUntilVerdict(quint16 port, const std::function<void()> &atEnd)
    {
        ClientArgv cmd(port);
        QString verdict;
        ClientRun run(cmd.argc, cmd.argv.data());
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, run.application(), [&] {
            static const QRegularExpression end(QStringLiteral("scenario: (PASSED|FAILED)"));
            const QRegularExpressionMatch m = end.match(server.output());
            if (!m.hasMatch() && waited.elapsed() < scenarioMs)
                return;
            poll.stop();
            verdict = m.captured(1);
            atEnd();
            QCoreApplication::quit();
        });
        poll.start();
        run.exec();
        return verdict;
    }
};

class ShowAllBurst : public ScenarioRun, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ShowAllBurst, AnsweredWithinFiveSecondsOfTheLastRecord)
{
    const BurstCase &c = GetParam();
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--scenario"),
                                         QStringLiteral("burst=%1x%2").arg(c.windows).arg(c.depth),
                                         QStringLiteral("--answer-ms"), QString::number(answerMs)},
                                        &port));
    QStringList missing;   // windows not shown as sent
    const QString verdict = runUntilVerdict(port, [&] {
        const QHash<QString, QWidget *> byName = scenarioWindows();
        for (int i = 0; i < c.windows; ++i) {
            const QString name = QStringLiteral("WI%1").arg(firstWindow + i);
            QWidget *win = byName.value(name);
            // (a splitter of more than 128 windows had a maximum extent of 0: all of
            // them there and shown, none of them with room)
            if (!win || !win->isVisible() || win->isWindow() || win->width() <= 0 || win->height() <= 0
                || win->findChildren<Glayout *>().size() != madeOf(c.depth))
                missing << name;
        }
    });
    const QString out = server.output();
    printTimes(out);
    EXPECT_EQ(verdict, QStringLiteral("PASSED")) << out.right(2000).toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " windows not arranged and shown with " << madeOf(c.depth)
                                   << " layouts, first " << missing.value(0).toStdString();
    EXPECT_TRUE(server.stop()) << out.toStdString();
}

// (40 x 1,000 took 17 to 18 s: Qt walks every ancestor of a widget at each change of
// its geometry or clip, and the client now nests no deeper than its limit)
const BurstCase burstCases[] = {
    {"tenWindowsOf1000", 10, 1000},
    {"fortyWindowsOf1000", 40, 1000},
    {"hundredFiftyWindowsOf200", 150, 200},
};
INSTANTIATE_TEST_SUITE_P(Burst, ShowAllBurst, ::testing::ValuesIn(burstCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The program's first window closes with 40 windows of 1,000 nested layouts and 1,600
// windows without a layout under it (windows created again under numbers already open,
// as a long-running program leaves them): the batch was answered after 3.4 s in the
// release build, mostly each layout that went passing every window, and every layout told
// of the change of the active window. Answered within 5 s; the deep windows are gone.
class FirstWindowCloses : public ScenarioRun {};

TEST_F(FirstWindowCloses, WithDeepAndManyWindowsUnderItAnsweredWithinFiveSeconds)
{
    constexpr int windows = 40;
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--scenario"),
                                         QStringLiteral("close-first=%1x1000,1600").arg(windows),
                                         QStringLiteral("--answer-ms"), QString::number(answerMs)},
                                        &port));
    QStringList standing;   // deep windows' widgets left after the close
    int layoutsLeft = -1;
    const QString verdict = runUntilVerdict(port, [&] {
        const QHash<QString, QWidget *> byName = scenarioWindows();
        for (int i = 0; i < windows; ++i)
            if (byName.contains(QStringLiteral("WI%1").arg(firstWindow + i)))
                standing << QStringLiteral("WI%1").arg(firstWindow + i);
        layoutsLeft = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<Glayout *>(w))
                ++layoutsLeft;
    });
    const QString out = server.output();
    printTimes(out);
    EXPECT_EQ(verdict, QStringLiteral("PASSED")) << out.right(2000).toStdString();
    EXPECT_TRUE(standing.isEmpty()) << standing.join(QLatin1Char(' ')).toStdString();
    // all the nests went with the window (what is left: the client's own, at most a few)
    EXPECT_GE(layoutsLeft, 0);
    EXPECT_LT(layoutsLeft, 100);
    EXPECT_TRUE(server.stop()) << out.toStdString();
}

// The program's first window closes; then 20 windows of 500 nested layouts and 1,700
// windows with a title bar come, and one block end arranges them all in one batch (a
// random stream's batches of these shapes were answered after 8 and 9 s in the
// sanitizer build):
// - alone: each window comes with its block end while no window holds the arrangement,
//   and stands alone, unshown, until the first window made anew shows them all with
//   painting paused;
// - gathered: the first window comes again first; the windows come without a block end,
//   and the one block end comes after painting is back on, arranging them all into one
//   column while the window paints.
// Answered within 5 s, and every deep window stands in the arrangement, shown, with all
// its layouts.
struct GatherCase {
    const char *scenario;
};

class WindowsGathered : public ScenarioRun, public ::testing::WithParamInterface<GatherCase> {};

TEST_P(WindowsGathered, ArrangedByOneShowAllWithinFiveSeconds)
{
    constexpr int windows = 20, depth = 500;
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--scenario"),
                                         QStringLiteral("%1=%2x%3,1700")
                                             .arg(QLatin1String(GetParam().scenario))
                                             .arg(windows)
                                             .arg(depth),
                                         QStringLiteral("--answer-ms"), QString::number(answerMs)},
                                        &port));
    QStringList missing;   // deep windows not arranged and shown with their layouts
    const QString verdict = runUntilVerdict(port, [&] {
        const QHash<QString, QWidget *> byName = scenarioWindows();
        for (int i = 0; i < windows; ++i) {
            const QString name = QStringLiteral("WI%1").arg(firstWindow + i);
            QWidget *win = byName.value(name);
            if (!win || win->isWindow() || !win->isVisible() || win->findChildren<Glayout *>().size() != madeOf(depth))
                missing << name;
        }
    });
    const QString out = server.output();
    printTimes(out);
    EXPECT_EQ(verdict, QStringLiteral("PASSED")) << out.right(2000).toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(server.stop()) << out.toStdString();
}

const GatherCase gatherCases[] = {{"alone"}, {"gathered"}};
INSTANTIATE_TEST_SUITE_P(Windows, WindowsGathered, ::testing::ValuesIn(gatherCases),
                         [](const auto &info) { return std::string(info.param.scenario); });

// 5 windows of 1,000 nested layouts and 200 windows of one layout share the arrangement's
// container; then the 200 close back to back, with one block end behind them. Each close
// laid every window that stayed out again (6.1 s for this batch; 117.9 s for 20 deep
// windows and 1,000 closes). Answered within 5 s; the deep windows stay, shown, with the
// room the closed ones left, and none of those is left.
class WindowsCloseBesideDeep : public ScenarioRun {};

TEST_F(WindowsCloseBesideDeep, BackToBackAnsweredWithinFiveSeconds)
{
    constexpr int deep = 5, depth = 1000, plain = 200;
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--scenario"),
                                         QStringLiteral("close-beside=%1x%2,%3").arg(deep).arg(depth).arg(plain),
                                         QStringLiteral("--answer-ms"), QString::number(answerMs)},
                                        &port));
    QStringList wrong;   // deep windows not arranged and shown, plain ones left
    const QString verdict = runUntilVerdict(port, [&] {
        const QHash<QString, QWidget *> byName = scenarioWindows();
        // the container's room is theirs now: each has at least half of its share
        QWidget *first = byName.value(QStringLiteral("WI%1").arg(firstWindow));
        const auto *holder = first ? qobject_cast<QSplitter *>(first->parentWidget()) : nullptr;
        const bool across = holder && holder->orientation() == Qt::Horizontal;
        const int share = holder ? (across ? holder->width() : holder->height()) / deep : 0;
        for (int i = 0; i < deep; ++i) {
            const QString name = QStringLiteral("WI%1").arg(firstWindow + i);
            QWidget *win = byName.value(name);
            if (!win || win->parentWidget() != holder || !win->isVisible() || win->findChildren<Glayout *>().isEmpty()
                || (across ? win->width() : win->height()) < share / 2)
                wrong << name;
        }
        for (int i = deep; i < deep + plain; ++i)
            if (byName.contains(QStringLiteral("WI%1").arg(firstWindow + i)))
                wrong << QStringLiteral("WI%1").arg(firstWindow + i);
    });
    const QString out = server.output();
    printTimes(out);
    EXPECT_EQ(verdict, QStringLiteral("PASSED")) << out.right(2000).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(server.stop()) << out.toStdString();
}

// The arrangement editor is open and has moved nothing; 20 windows of 256 nested layouts
// and 150 of one layout come, each with its block end, then ten more in one batch. With
// the editor open every window moved into new containers at each new one (two minutes for
// 340 windows; a random stream's batch of seven took 10 to 20 s). Each batch is answered
// within 5 s; every window stands in the arrangement, shown, and the editor, still open,
// holds every one of them among its parts.
class WindowsBesideOpenEditor : public ScenarioRun {};

TEST_F(WindowsBesideOpenEditor, NewWindowsGoBehindTheOthersWithinFiveSeconds)
{
    constexpr int deep = 20, depth = 256, plain = 150, more = 10;
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--scenario"),
                                         QStringLiteral("editor-open=%1x%2,%3").arg(deep).arg(depth).arg(plain),
                                         QStringLiteral("--answer-ms"), QString::number(answerMs)},
                                        &port));
    QStringList wrong;   // windows not arranged and shown, or not among the editor's parts
    bool editorOpen = false;
    const QString verdict = runUntilVerdict(port, [&] {
        const QHash<QString, QWidget *> byName = scenarioWindows();
        WlayoutManager *editor = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *e = qobject_cast<WlayoutManager *>(w))
                editor = e;
        editorOpen = editor != nullptr;
        QSet<const QWidget *> parts;
        if (editor)
            for (const WidgetInfo &p : editor->getParts())
                parts.insert(p.widget.data());
        for (int i = 0; i < deep + plain + more; ++i) {
            const QString name = QStringLiteral("WI%1").arg(firstWindow + i);
            QWidget *win = byName.value(name);
            if (!win || !qobject_cast<QSplitter *>(win->parentWidget()) || !win->isVisible() || !parts.contains(win))
                wrong << name;
        }
    });
    const QString out = server.output();
    printTimes(out);
    EXPECT_EQ(verdict, QStringLiteral("PASSED")) << out.right(2000).toStdString();
    EXPECT_TRUE(editorOpen);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << ": " << wrong.mid(0, 20).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(server.stop()) << out.toStdString();
}

} // namespace
