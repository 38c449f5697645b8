// r4testserver.cpp: the scripted application server as a program of its own, for trying
// the client by hand: it logs users in, starts a demo program and prints what arrives.
#include "base/quitsignals.h"
#include "base/sanitizer.h"
#include "demo/demo_editor.h"
#include "demo/demo_menus.h"
#include "demo/demo_scenes.h"
#include "demo/demo_tree.h"
#include "demo/demo_wlayout.h"
#include "demo/demoscript.h"
#include "support/testrecords.h"
#include "support/testrecords_nest.h"
#include "support/testrecords_random.h"
#include "support/testrecords_tree.h"
#include "support/testserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// One line per received record; the login shows user and domain, never the password.
void printRecord(const TestServer &server, const QByteArray &rec)
{
    const int client = server.recordClients.isEmpty() ? 0 : server.recordClients.last();
    const char grp = TestRec::grp(rec);
    const quint8 cmd = TestRec::cmd(rec);
    QString line = QStringLiteral("client %1: %2%3 len %4").arg(client).arg(QLatin1Char(grp ? grp : '?')).arg(cmd).arg(rec.size());
    if (grp == 'a' && cmd == 2)
        line += QStringLiteral(" login user=%1 domain=%2 mode=%3")
                    .arg(TestRec::getText(rec, 8, 30), TestRec::getText(rec, 102, 64))
                    .arg(TestRec::getU8(rec, 300));
    else if (grp == 'c' && cmd == 1)
        line += QStringLiteral(" program start stflags=%1 clislot=%2 name=%3")
                    .arg(TestRec::getU8(rec, 10))
                    .arg(TestRec::getU8(rec, 8))
                    .arg(TestRec::getText(rec, 68, 32));
    else if (grp == 'e' && cmd == 2)
        line += QStringLiteral(" event evnr=%1 evsub=%2 evfkt=%3")
                    .arg(TestRec::getU32(rec, 8))
                    .arg(TestRec::getU32(rec, 12))
                    .arg(TestRec::getU8(rec, 18));
    out() << line << Qt::endl;
}

// For checks from outside (a screenshot): the window's place and size in millimetres,
// then the colours to be seen: the top layout's background, its frame, and solid
// rectangles, one line each.
void printDescription()
{
    out() << "window " << Demo::winX << ' ' << Demo::winY << ' ' << Demo::winWidth << ' ' << Demo::winHeight
          << Qt::endl;
    auto colour = [](const char *what, const QColor &c) {
        out() << "colour " << what << ' ' << c.red() << ' ' << c.green() << ' ' << c.blue() << Qt::endl;
    };
    colour("background", Demo::modelColour(-Demo::topBrush - 1));
    colour("frame", Demo::modelColour(Demo::frameColourEntry));
    for (const Demo::ProbeRect &r : Demo::solidRects)
        colour("rectangle", r.colour < 0 ? Demo::modelColour(-r.colour - 1) : Demo::programColour(r.colour));
}

// Batches of records on one connection, each closed by a font measurement, which the
// client answers from its GUI thread; the next batch goes when the answer has come. A
// run says what it sends and what an answer, a missing one and a lost connection mean.
class ProbedRun : public QObject {
protected:
    ProbedRun(TestServer &server, const char *runName) : server(server), name(runName)
    {
        watchdog.setSingleShot(true);
        // a coarse timer may fire 5% early: an answer at 4.8 s of 5 counted as none
        watchdog.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watchdog, &QTimer::timeout, this, [this] { noAnswer(); });
        QObject::connect(&server, &TestServer::recordReceived, this, [this](const QByteArray &rec) {
            if (running && TestRec::grp(rec) == 'r' && TestRec::cmd(rec) == 5) {
                watchdog.stop();
                answered(clock.elapsed());
            }
        });
        QObject::connect(&server, &TestServer::clientDisconnected, this, [this](int c) {
            if (running && c == client) {
                out() << name << ": the client closed the connection" << Qt::endl;
                lost();
            }
        });
    }
    void begin(int onClient)
    {
        client = onClient;
        running = true;
    }
    // batch and the measurement behind it; no answer within ms calls noAnswer
    void sendProbed(QList<QByteArray> batch, int ms)
    {
        batch.append(TestRec::kcbfsize(0, 0, 4));
        clock.start();
        watchdog.start(ms);
        server.sendReply(batch, client);
    }
    // the next batch, once the answer has been taken in
    template <class F>
    void later(F next)
    {
        QTimer::singleShot(0, this, next);
    }
    void end(bool ok)
    {
        if (!running)
            return;
        running = false;
        watchdog.stop();
        out() << name << (ok ? ": PASSED" : ": FAILED") << Qt::endl;
        QCoreApplication::exit(ok ? 0 : 1);
    }
    virtual void answered(qint64 ms) = 0;
    virtual void noAnswer() = 0;
    virtual void lost() = 0;

    TestServer &server;
    const char *name;
    int client = -1;
    bool running = false;
    QElapsedTimer clock;   // since the last batch went
    QTimer watchdog;
};

// The random record stream: batches of random records; an answer that takes longer
// than stallMs is a stall.
class StreamRun : public ProbedRun {
public:
    StreamRun(TestServer &server, quint32 seed, qint64 records, int seconds, const QList<QByteArray> &templates,
              unsigned leaveOut)
        : ProbedRun(server, "stream"), stream(seed, templates), maxRecords(records), seconds(seconds)
    {
        stream.leaveOut(leaveOut);
    }

    void start(int onClient)
    {
        begin(onClient);
        total.start();
        out() << "stream: seed " << stream.seed() << Qt::endl;
        sendBatch();
    }

private:
    static constexpr int stallMs = 5000;
    static constexpr int lateMs = 120000;   // how long a stalled run waits for the answer still

    void sendBatch()
    {
        if (sent >= maxRecords || total.elapsed() >= qint64(seconds) * 1000) {
            finish(true);
            return;
        }
        const int n = int(std::min<qint64>(1 + QRandomGenerator::global()->bounded(40), maxRecords - sent));
        const QList<QByteArray> batch = stream.next(n);
        sent += batch.size();
        inFlight = describe(batch);
        sendProbed(batch, stallMs);
    }

    // What a batch holds, to tell what the slowest one was: each kind of record (group
    // letter and command) with its count, a block end with its flags.
    static QString describe(const QList<QByteArray> &batch)
    {
        QMap<QString, int> kinds;
        for (const QByteArray &r : batch) {
            const char grp = TestRec::grp(r);
            QString k = QChar(grp >= 0x20 && grp < 0x7f ? grp : '?') + QString::number(TestRec::cmd(r));
            if (grp == 'f' && TestRec::cmd(r) == 10 && r.size() >= 12)
                k += QStringLiteral("/0x") + QString::number(TestRec::getU32(r, 8), 16);
            ++kinds[k];
        }
        QStringList parts;
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            parts << it.key() + QStringLiteral("x") + QString::number(it.value());
        return parts.join(QLatin1Char(' '));
    }

    void answered(qint64 ms) override
    {
        if (stalled) {
            out() << "stream: the late answer came after " << ms << " ms" << Qt::endl;
            finish(false);
            return;
        }
        ++probes;
        if (ms > longest)
            longestBatch = inFlight;
        longest = std::max(longest, ms);
        later([this] { sendBatch(); });
    }
    void noAnswer() override
    {
        if (stalled) {
            out() << "stream: still no answer after " << clock.elapsed() << " ms" << Qt::endl;
            finish(false);
            return;
        }
        out() << "stream: no answer to a font measurement within " << stallMs << " ms after " << sent << " records"
              << Qt::endl;
        out() << "stream: the batch without an answer: " << inFlight << Qt::endl;
        // the run has failed; whether the client was slow or stuck is told by waiting on
        stalled = true;
        watchdog.start(lateMs - stallMs);
    }
    void lost() override
    {
        out() << "stream: lost after " << sent << " records" << Qt::endl;
        finish(false);
    }
    void finish(bool ok)
    {
        if (!running)
            return;
        out() << "stream: seed " << stream.seed() << ", " << sent << " records sent in " << probes
              << " answered batches, " << total.elapsed() / 1000.0 << " s, longest answer " << longest << " ms"
              << Qt::endl;
        out() << "stream: the slowest batch: " << longestBatch << Qt::endl;
        end(ok);
    }

    TestRec::RandomStream stream;
    qint64 maxRecords;
    int seconds;
    qint64 sent = 0, probes = 0, longest = 0;
    bool stalled = false;   // the answer was late: the run has failed
    QString inFlight, longestBatch;   // describe() of the batch sent last, of the slowest
    QElapsedTimer total;
};

// A flood of bad records: rows for lists that do not exist (each raises a message of the
// client; eight lists), as fast as the connection takes them, for the given seconds; then
// a font measurement, which must be answered within answerMs of the last record.
class FloodRun : public ProbedRun {
public:
    FloodRun(TestServer &server, int seconds) : ProbedRun(server, "flood"), seconds(seconds)
    {
        pump.setInterval(1);
        QObject::connect(&pump, &QTimer::timeout, this, [this] { sendMore(); });
    }

    void start(int onClient)
    {
        begin(onClient);
        // the demo window is the client's own start-up work: the flood begins once it has
        // been answered (a measurement behind it)
        settling = true;
        sendProbed({}, lateMs);
    }

private:
    // The answer waits for every record still in the connection's buffers, worked off at
    // the client's pace: the client must keep up with the flood. The client before the
    // bound on messages answered after 71 s at 1 GB; before its repeats rested, after 13 s
    // in a full test run.
    static constexpr int answerMs = 5000;
    static constexpr int lateMs = 120000;
    static constexpr int batchRecords = 500;
    static constexpr qint64 backlogBytes = 1 << 18;   // what waits in the socket before more go
    static constexpr int rowBytes = 48;   // a multiple of 4
    static constexpr int batchesPerTick = 40;

    void sendMore()
    {
        QTcpSocket *s = server.client(client);
        if (!s || !running)
            return;
        if (total.elapsed() >= qint64(seconds) * 1000) {
            pump.stop();
            out() << "flood: " << sent << " records in " << total.elapsed() / 1000.0 << " s" << Qt::endl;
            sendProbed({}, lateMs);
            return;
        }
        // as many batches as the connection takes: the client, not this pump, sets the pace
        for (int b = 0; b < batchesPerTick && s->bytesToWrite() <= backlogBytes; ++b) {
            // rows of random bytes, as a server's rows are: what waits in the connection's
            // buffers is then as many bytes as records, not a packet that inflates to a million
            QList<QByteArray> batch;
            batch.reserve(batchRecords);
            QByteArray row(rowBytes, '\0');
            for (int i = 0; i < batchRecords; ++i, ++sent) {
                rng.fillRange(reinterpret_cast<quint32 *>(row.data()), rowBytes / 4);
                batch.append(TestRec::kcsdata(TestRec::missingList + qint32(sent % 8), 0, 1, 2, 0, row));
            }
            server.sendReply(batch, client);
        }
    }

    void answered(qint64 ms) override
    {
        if (settling) {
            settling = false;
            out() << "flood: begins" << Qt::endl;
            total.start();
            pump.start();
            return;
        }
        out() << "flood: the answer came " << ms << " ms after the last record" << Qt::endl;
        end(ms <= answerMs);
    }
    void noAnswer() override
    {
        out() << "flood: no answer within " << lateMs << " ms" << Qt::endl;
        end(false);
    }
    void lost() override
    {
        pump.stop();
        out() << "flood: lost after " << sent << " records" << Qt::endl;
        end(false);
    }

    int seconds;
    bool settling = false;
    qint64 sent = 0;
    QElapsedTimer total;
    QTimer pump;
    QRandomGenerator rng{1};
};

// A scenario: steps of records, each timed from sending it to the answer. A checked
// step must be answered within limitMs, any step within five minutes.
class ScenarioRun : public ProbedRun {
public:
    struct Step {
        QString name;
        QList<QByteArray> records;
        bool checked;
        bool settle = false;   // repeated until the client answers at once: it has done its work
        int thenWaitMs = 0;    // the next step waits this long after the answer
    };

    ScenarioRun(TestServer &server, QList<Step> steps, int limitMs)
        : ProbedRun(server, "scenario"), steps(std::move(steps)), limitMs(limitMs)
    {
    }

    void start(int onClient)
    {
        begin(onClient);
        // the demo window first: a measurement behind it, unchecked; then until the client
        // answers at once, as the client's own start-up work (the start sound's player)
        // is not the scenario's
        steps.prepend({QStringLiteral("settle"), {}, false, true});
        steps.prepend({QStringLiteral("demo window"), {}, false});
        sendStep();
    }

    // The steps of --scenario: deep-close=N (a window of N nested layouts shown, then
    // closed), many-windows=WxN (W windows of N nested layouts, each shown by its own
    // block end), burst=WxN (the same windows sent back to back as one step, then show-alls
    // of nothing new, alone and behind a record that pauses painting), windows=N (N windows
    // of one layout, each with its block end, sent back to back as one step; then the
    // program's first window closes), close-first=WxD,N (W such windows of D nested layouts
    // and N windows without a layout, then the program's first window closes), rebuild=WxD
    // (W such windows, then a window placed by an arrangement record closes with its
    // record and a new one opens: the arrangement is built anew), alone=WxD,N (the
    // first window closes, then W windows of D nested layouts and N with a title bar
    // stand alone until the first window comes again and arranges them), gathered=WxD,N
    // (the first window closes and comes again, then such windows without a block end,
    // and one block end arranges them all while the window paints), close-beside=WxD,N
    // (W such windows and N windows of one layout, then the N closed back to back and
    // one block end), repeated;
    // empty and a message in error when the
    // text is no scenario.
    static QList<Step> parse(const QString &text, int repeat, QString *error)
    {
        QList<Step> out;
        qint32 win = firstWindow;
        const QString name = text.section(QLatin1Char('='), 0, 0);
        const QString args = text.section(QLatin1Char('='), 1);
        bool ok1 = false;
        if (name == QLatin1String("deep-close")) {
            const int depth = args.toInt(&ok1);
            if (ok1 && depth > 0 && depth <= 100000) {
                for (int r = 0; r < repeat; ++r, ++win) {
                    out.append({QStringLiteral("show %1 nested").arg(depth), TestRec::nestedWindow(win, depth), false});
                    // the window painted and the client idle, as when a user closes it
                    out.append({QStringLiteral("settle"), {}, false, true});
                    out.append({QStringLiteral("close %1 nested").arg(depth), {TestRec::closeWindow(win)}, true});
                }
                return out;
            }
        } else if (name == QLatin1String("many-windows")) {
            int windows = 0, depth = 0;
            if (windowsOfDepth(args, 1, &windows, &depth)) {
                for (int r = 0; r < repeat; ++r) {
                    QList<qint32> made;
                    for (int i = 1; i <= windows; ++i, ++win) {
                        out.append({QStringLiteral("window %1 of %2, %3 nested").arg(i).arg(windows).arg(depth),
                                    TestRec::nestedWindow(win, depth), true});
                        made.append(win);
                    }
                    // the next round begins without them (unchecked)
                    if (r + 1 < repeat) {
                        QList<QByteArray> close;
                        for (qint32 w : qAsConst(made))
                            close.append(TestRec::closeWindow(w));
                        out.append({QStringLiteral("close all"), close, false});
                    }
                }
                return out;
            }
        } else if (name == QLatin1String("burst")) {
            // as many-windows, but every window with its block end in one batch, sent back
            // to back: the client answers once it has shown them all; then show-alls where
            // nothing changed, each timed on its own
            int windows = 0, depth = 0;
            if (windowsOfDepth(args, 1, &windows, &depth)) {
                for (int r = 0; r < repeat; ++r) {
                    QList<QByteArray> burst, close;
                    for (int i = 1; i <= windows; ++i, ++win) {
                        burst.append(TestRec::nestedWindow(win, depth));
                        close.append(TestRec::closeWindow(win));
                    }
                    out.append({QStringLiteral("burst %1x%2").arg(windows).arg(depth), burst, true});
                    for (int i = 1; i <= unchangedShowAlls; ++i)
                        out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true});
                    // a graphic command pauses painting until the show-all: nothing changed either
                    for (int i = 1; i <= unchangedShowAlls; ++i)
                        out.append({QStringLiteral("show-all after a pause"),
                                    {TestRec::kcgcmd(0, 0, 0), TestRec::kcfcmd(0x01)}, true});
                    if (r + 1 < repeat)
                        out.append({QStringLiteral("close all"), close, false});
                }
                return out;
            }
        } else if (name == QLatin1String("windows")) {
            // plain windows, sent back to back: each joins the arrangement's container at
            // its own block end, beside all that came before it
            const int windows = args.toInt(&ok1);
            if (ok1 && windows > 0 && windows <= 10000) {
                for (int r = 0; r < repeat; ++r) {
                    QList<QByteArray> opened, close;
                    for (int i = 1; i <= windows; ++i, ++win) {
                        opened.append(TestRec::nestedWindow(win, 1));
                        close.append(TestRec::closeWindow(win));
                    }
                    out.append({QStringLiteral("open %1 windows").arg(windows), opened, true});
                    if (r + 1 < repeat)
                        out.append({QStringLiteral("close all"), close, false});
                }
                // the program's first window closes: everything in its arrangement goes with it
                out.append({QStringLiteral("close the first window"),
                            {TestRec::closeWindow(Demo::frameNr), TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        } else if (name == QLatin1String("close-first")) {
            // WxD,N: W windows of D nested layouts and N windows without a layout (created
            // again and again under a few numbers, each a window of its own), then the
            // program's first window closes with all of them in its arrangement
            int windows = 0, depth = 0, bare = 0;
            if (windowsAndBare(args, &windows, &depth, &bare) && repeat == 1) {
                QList<QByteArray> opened, bareRecs;
                for (int i = 1; i <= windows; ++i, ++win)
                    opened.append(TestRec::nestedWindow(win, depth));
                for (int i = 0; i < bare; ++i) {
                    TestRec::Win w;
                    w.evnr = Demo::frameNr + 1 + i % bareNumbers;
                    w.fkt = 1;
                    bareRecs.append(TestRec::kcwwin(w));
                }
                bareRecs.append(TestRec::kcfcmd(0x01));
                if (windows > 0)
                    out.append({QStringLiteral("open %1x%2").arg(windows).arg(depth), opened, false});
                out.append({QStringLiteral("open %1 windows without a layout").arg(bare), bareRecs, false});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("close the first window"),
                            {TestRec::closeWindow(Demo::frameNr), TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        } else if (name == QLatin1String("gathered")) {
            // WxD,N: the program's first window closes and comes again, shown; then W
            // windows of D nested layouts and N windows with a title bar come without a
            // block end, and one block end shows them all: the arrangement takes them in
            // while the program's window paints
            int windows = 0, depth = 0, bare = 0;
            if (windowsAndBare(args, &windows, &depth, &bare) && repeat == 1) {
                // and the arrangement's records anew, empty: one column of all windows
                out.append({QStringLiteral("close the first window, show the next"),
                            {TestRec::closeWindow(Demo::frameNr), firstWindowAnew(),
                             TestRec::kcwlayout(2, 0, 0, 0, 0, 0), TestRec::kcwlayout(3, 0, 0, 0, 0, 0),
                             TestRec::kcfcmd(0x01)},
                            false});
                out.append({QStringLiteral("settle"), {}, false, true});
                QList<QByteArray> opened;
                for (int i = 1; i <= windows; ++i, ++win) {
                    opened.append(TestRec::nestedWindow(win, depth));
                    opened.removeLast();   // its block end: one for all below
                }
                // not under the demo window's number: that is the program's first now
                for (int i = 0; i < bare; ++i)
                    opened.append(titledWindow(Demo::frameNr + 2 + i % bareNumbers, i + 1));
                out.append({QStringLiteral("open %1x%2 and %3 windows").arg(windows).arg(depth).arg(bare), opened,
                            false});
                // the client paints again a while after the last window, before the block end comes
                out.append({QStringLiteral("settle"), {}, false, true, paintsAgainMs});
                out.append({QStringLiteral("show-all of the windows gathered"), {TestRec::kcfcmd(0x01)}, true});
                out.append({QStringLiteral("settle"), {}, false, true});
                // and the client's paint of them before the end
                out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true, false, paintsAgainMs});
                out.append({QStringLiteral("settle"), {}, false, true});
                return out;
            }
        } else if (name == QLatin1String("alone")) {
            // WxD,N: the program's first window closes; then W windows of D nested layouts
            // and N windows without a layout come, each with its block end, while no window
            // holds the arrangement: each stands alone, unshown. Then a window made anew as
            // the program's first: its show-all puts every one of them into a new arrangement
            int windows = 0, depth = 0, bare = 0;
            if (windowsAndBare(args, &windows, &depth, &bare) && repeat == 1) {
                out.append({QStringLiteral("close the first window"),
                            {TestRec::closeWindow(Demo::frameNr), TestRec::kcfcmd(0x01)}, false});
                QList<QByteArray> opened;
                for (int i = 1; i <= windows; ++i, ++win)
                    opened.append(TestRec::nestedWindow(win, depth));
                for (int i = 0; i < bare; ++i) {
                    opened.append(titledWindow(Demo::frameNr + 1 + i % bareNumbers, i + 1));
                    opened.append(TestRec::kcfcmd(0x01));
                }
                out.append({QStringLiteral("open %1x%2 and %3 windows alone").arg(windows).arg(depth).arg(bare),
                            opened, false});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("show-all of the windows alone"),
                            {firstWindowAnew(), TestRec::kcfcmd(0x01)}, true});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        } else if (name == QLatin1String("close-beside")) {
            // WxD,N: W windows of D nested layouts and N windows of one layout, all in the
            // arrangement's one container; then the N windows close back to back, and one
            // block end: the deep windows stay beside them and are laid out once
            int windows = 0, depth = 0, plain = 0;
            if (windowsAndBare(args, &windows, &depth, &plain) && repeat == 1) {
                const QList<QByteArray> opened = deepAndPlain(win, windows, depth, plain);
                QList<QByteArray> closed;
                for (qint32 w = win - plain; w < win; ++w)
                    closed.append(TestRec::closeWindow(w));
                closed.append(TestRec::kcfcmd(0x01));
                out.append({QStringLiteral("open %1x%2 and %3 windows").arg(windows).arg(depth).arg(plain), opened,
                            false});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("close %1 windows beside %2x%3").arg(plain).arg(windows).arg(depth),
                            closed, true});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        } else if (name == QLatin1String("editor-open")) {
            // WxD,N: with the arrangement editor open, W windows of D nested layouts and N
            // windows of one layout, each with its block end; then ten more of one layout in
            // one batch (a random stream's batch of this shape took 10 to 20 s)
            int windows = 0, depth = 0, plain = 0;
            if (windowsAndBare(args, &windows, &depth, &plain) && repeat == 1) {
                out.append({QStringLiteral("open the arrangement editor"), {TestRec::kcfcmd(0x10)}, true});
                const QList<QByteArray> opened = deepAndPlain(win, windows, depth, plain);
                QList<QByteArray> more;
                out.append({QStringLiteral("open %1x%2 and %3 windows").arg(windows).arg(depth).arg(plain), opened,
                            true});
                out.append({QStringLiteral("settle"), {}, false, true});
                for (int i = 1; i <= 10; ++i, ++win)
                    more.append(TestRec::nestedWindow(win, 1));
                out.append({QStringLiteral("ten more, each with its block end"), more, true});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        } else if (name == QLatin1String("rebuild")) {
            // WxD: W windows of D nested layouts, then a window that an arrangement record
            // places is closed with its record and a new one opens: its show-all builds the
            // arrangement anew and moves every window into its new container
            int windows = 0, depth = 0;
            if (windowsOfDepth(args, 1, &windows, &depth) && repeat == 1) {
                QList<QByteArray> opened;
                for (int i = 1; i <= windows; ++i, ++win)
                    opened.append(TestRec::nestedWindow(win, depth));
                out.append({QStringLiteral("open %1x%2").arg(windows).arg(depth), opened, false});
                out.append({QStringLiteral("settle"), {}, false, true});
                TestRec::Win notes;
                notes.evnr = Demo::notesNr;
                notes.fkt = 7;   // closed, its arrangement record removed
                // and a new window: its show-all arranges, on records other than the last build's
                QList<QByteArray> batch{TestRec::kcwwin(notes)};
                batch.append(TestRec::nestedWindow(win, 3));
                out.append({QStringLiteral("close a placed window, open one"), batch, true});
                out.append({QStringLiteral("settle"), {}, false, true});
                out.append({QStringLiteral("show-all unchanged"), {TestRec::kcfcmd(0x01)}, true});
                return out;
            }
        }
        *error = QStringLiteral("unknown scenario or bad numbers: ") + text;
        return {};
    }

private:
    // W windows of D nested layouts and N of one layout, numbered from win on, each with
    // its block end; win moves past them
    static QList<QByteArray> deepAndPlain(qint32 &win, int windows, int depth, int plain)
    {
        QList<QByteArray> opened;
        for (int i = 1; i <= windows; ++i, ++win)
            opened.append(TestRec::nestedWindow(win, depth));
        for (int i = 1; i <= plain; ++i, ++win)
            opened.append(TestRec::nestedWindow(win, 1));
        return opened;
    }

    // "WxD,N": as windowsOfDepth (W from 0), and N further windows (0 to 10,000)
    static bool windowsAndBare(const QString &text, int *windows, int *depth, int *bare)
    {
        bool ok = false;
        *bare = text.section(QLatin1Char(','), 1).toInt(&ok);
        return ok && *bare >= 0 && *bare <= 10000
               && windowsOfDepth(text.section(QLatin1Char(','), 0, 0), 0, windows, depth);
    }

    // A window of number evnr with a title bar, the n-th of its scenario, as the
    // program's windows come
    static QByteArray titledWindow(qint32 evnr, int n)
    {
        TestRec::Win w;
        w.evnr = evnr;
        w.fkt = 1;
        w.titelFlag = 1;
        w.title = QStringLiteral("Fenster %1").arg(n);
        w.tip = QStringLiteral("Ein Fenster ohne Platz");
        return TestRec::kcwwin(w);
    }

    // The demo window made anew (function 8) once the frame has closed: the program's
    // first window now, a new main widget
    static QByteArray firstWindowAnew()
    {
        TestRec::Win first;
        first.evnr = Demo::winNr;
        first.fkt = 8;
        first.width = 180;
        first.height = 250;
        return TestRec::kcwwin(first);
    }

    // "WxD": W windows (least to 1,000) of D nested layouts (1 to 100,000)
    static bool windowsOfDepth(const QString &text, int least, int *windows, int *depth)
    {
        bool okW = false, okD = false;
        *windows = text.section(QLatin1Char('x'), 0, 0).toInt(&okW);
        *depth = text.section(QLatin1Char('x'), 1).toInt(&okD);
        return okW && okD && *windows >= least && *windows <= 1000 && *depth > 0 && *depth <= 100000;
    }

    static constexpr int anyStepMs = 300000;
    static constexpr int settledMs = 100;
    static constexpr qint32 firstWindow = 600;
    static constexpr int unchangedShowAlls = 5;   // behind each burst
    static constexpr int bareNumbers = 40;        // close-first: numbers of the windows without a layout
    static constexpr int paintsAgainMs = 1500;    // the client's pause of painting ends a second after a batch

    void sendStep()
    {
        if (at >= steps.size())
            end(!failed);
        else
            sendProbed(steps.at(at).records, anyStepMs);
    }

    void answered(qint64 ms) override
    {
        const Step &s = steps.at(at);
        if (s.settle && ms > settledMs && ++settles < 1000) {
            later([this] { sendStep(); });
            return;
        }
        settles = 0;
        const bool late = s.checked && ms > limitMs;
        out() << "scenario: " << s.name << " answered in " << ms << " ms" << (late ? " (too late)" : "") << Qt::endl;
        failed = failed || late;
        ++at;
        if (s.thenWaitMs > 0)
            QTimer::singleShot(s.thenWaitMs, this, [this] { sendStep(); });
        else
            later([this] { sendStep(); });
    }
    void noAnswer() override
    {
        out() << "scenario: " << steps.at(at).name << " not answered within " << anyStepMs << " ms" << Qt::endl;
        end(false);
    }
    void lost() override { end(false); }

    QList<Step> steps;
    int limitMs;
    int at = 0;
    int settles = 0;
    bool failed = false;
};

} // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r4testserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scripted r4dwo application server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one, printed)."),
                                     QStringLiteral("N"), QStringLiteral("4800"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"), QStringLiteral("Password every user logs in with."),
                                         QStringLiteral("P"), QStringLiteral("demo"));
    const QCommandLineOption onceOpt(QStringLiteral("once"), QStringLiteral("End when the clients have gone."));
    parser.addOption(portOpt);
    parser.addOption(passwordOpt);
    const QCommandLineOption describeOpt(QStringLiteral("describe"),
                                         QStringLiteral("Print where the demo window must be and what it shows, then end."));
    parser.addOption(onceOpt);
    parser.addOption(describeOpt);
    const QCommandLineOption randomOpt(QStringLiteral("random"),
                                       QStringLiteral("After the demo window, a random record stream of this seed; ends "
                                                      "with status 0 when the client stayed and always answered within 5 s."),
                                       QStringLiteral("SEED"));
    const QCommandLineOption recordsOpt(QStringLiteral("records"), QStringLiteral("Records of the random stream."),
                                        QStringLiteral("N"), QStringLiteral("1000000000"));
    const QCommandLineOption secondsOpt(QStringLiteral("seconds"), QStringLiteral("Length of the random stream."),
                                        QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption leaveOpt(QStringLiteral("leave-out"),
                                      QStringLiteral("Kinds the random stream leaves out, comma-separated: arrange-editor, "
                                                     "hwinfo, models, window-close, deep-windows, bad-floods."),
                                      QStringLiteral("KINDS"));
    parser.addOption(leaveOpt);
    const QCommandLineOption editorOpt(QStringLiteral("editor"),
                                       QStringLiteral("After the demo window, a source editor with a long source; the "
                                                      "server answers its requests for the template files."));
    parser.addOption(editorOpt);
    const QCommandLineOption editorLinesOpt(QStringLiteral("editor-lines"),
                                            QStringLiteral("The editor's source: a program of about N lines that "
                                                           "checks without a message (0: the demo's short source)."),
                                            QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(editorLinesOpt);
    const QCommandLineOption showOpt(QStringLiteral("show"),
                                     QStringLiteral("After the demo window, further windows, comma-separated: list, "
                                                    "form, grid (a grid of fields), icon, tree-dialog (a tree shown as a dialog), bare-editor (a source "
                                                    "editor without a title bar), bare-web=URL (a web view without "
                                                    "a title bar)."),
                                     QStringLiteral("KINDS"));
    parser.addOption(showOpt);
    const QCommandLineOption scenarioOpt(
        QStringLiteral("scenario"),
        QStringLiteral("After the demo window, a scenario: deep-close=N (a window of N nested layouts shown, then "
                       "closed), many-windows=WxN (W windows of N nested layouts, each shown by a block end of "
                       "its own) or burst=WxN (those windows sent back to back, then show-alls of nothing new, alone and "
                       "behind a record that pauses painting) or windows=N (N windows of one layout, each with its "
                       "block end, sent back to back, then the first window closed) or close-first=WxD,N (W "
                       "windows of D nested layouts and N without a layout, then the first window closed) or "
                       "rebuild=WxD (W such windows, then a window placed by an arrangement record closed with it and "
                       "a new one opened: the arrangement built anew) or alone=WxD,N (the first window closed, then W "
                       "windows of D nested layouts and N with a title bar, each alone until the first window comes "
                       "again and arranges them all) or gathered=WxD,N (the first window closed and made anew, then "
                       "such windows without a block end, and one block end that arranges them all while it paints) "
                       "or close-beside=WxD,N (W such windows and N of one layout, then the N closed back to back "
                       "and one block end) or editor-open=WxD,N (the arrangement editor open, W such windows and N "
                       "of one layout, then ten more of one layout, each with its block end, in one batch). "
                       "Each step ends with a font measurement; ends with status 0 when the client "
                       "answered every close and every window within --answer-ms."),
        QStringLiteral("SCENARIO"));
    const QCommandLineOption repeatOpt(QStringLiteral("repeat"), QStringLiteral("Rounds of the scenario."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption answerOpt(QStringLiteral("answer-ms"),
                                       QStringLiteral("The longest answer a scenario's checked step may take."),
                                       QStringLiteral("MS"), QStringLiteral("1000"));
    const QCommandLineOption floodOpt(
        QStringLiteral("flood"),
        QStringLiteral("After the demo window, rows for lists that do not exist, as fast as the client takes them, for "
                       "S seconds, then a font measurement; ends with status 0 when it was answered within 5 s."),
        QStringLiteral("S"));
    parser.addOption(floodOpt);
    parser.addOption(scenarioOpt);
    parser.addOption(repeatOpt);
    parser.addOption(answerOpt);
    parser.addOption(randomOpt);
    parser.addOption(recordsOpt);
    parser.addOption(secondsOpt);
    parser.process(app);
    if (parser.isSet(describeOpt)) {
        printDescription();
        return 0;
    }

    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "r4testserver: bad port " << parser.value(portOpt) << Qt::endl;
        return 2;
    }

    installQuitSignals(&app, [] { QCoreApplication::quit(); });
    TestServer server;
    server.setInitFlags(3);
    server.setAutoLogin(true);
    server.setRequiredPassword(parser.value(passwordOpt));
    // the login's first program runs on the login connection, as the server does it
    server.setAutoProgram(true);
    // The demo's records are the same for every start: built once, before the first
    // client, so that a start waits only for the packing of its reply.
    QList<QByteArray> demoScript = Demo::script();
    Demo::serveStartSound(server);
    if (parser.isSet(editorOpt)) {
        demoScript.append(Demo::editorOpen(true, parser.value(editorLinesOpt).toInt()));
        Demo::serveTemplates(server);
    }
    for (const QString &k : parser.value(showOpt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (k == QLatin1String("list"))
            demoScript.append(Demo::listScene());
        else if (k == QLatin1String("form"))
            demoScript.append(Demo::formScene());
        else if (k == QLatin1String("icon"))
            demoScript.append(Demo::iconScene());
        else if (k == QLatin1String("grid"))
            demoScript.append(Demo::gridScene());
        else if (k == QLatin1String("tree-dialog"))
            demoScript.append(demoTreeDialog());
        else if (k == QLatin1String("bare-editor"))
            demoScript.append(Demo::editorOpen(false));
        else if (k.startsWith(QLatin1String("bare-web=")))
            demoScript.append(Demo::webScene(k.mid(9)));
        else {
            QTextStream(stderr) << "r4testserver: unknown kind for --show: " << k << Qt::endl;
            return 2;
        }
    }
    std::unique_ptr<StreamRun> streamRun;
    if (parser.isSet(randomOpt)) {
        bool seedOk = false, countOk = false, secondsOk = false;
        const quint32 seed = parser.value(randomOpt).toUInt(&seedOk);
        const qint64 records = parser.value(recordsOpt).toLongLong(&countOk);
        const int seconds = parser.value(secondsOpt).toInt(&secondsOk);
        if (!seedOk || !countOk || !secondsOk || records <= 0 || seconds <= 0) {
            QTextStream(stderr) << "r4testserver: bad --random, --records or --seconds" << Qt::endl;
            return 2;
        }
        unsigned left = 0;
        const QStringList kinds = parser.value(leaveOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &k : kinds) {
            if (k == QLatin1String("arrange-editor"))
                left |= TestRec::RandomStream::ArrangeEditor;
            else if (k == QLatin1String("hwinfo"))
                left |= TestRec::RandomStream::Hwinfo;
            else if (k == QLatin1String("models"))
                left |= TestRec::RandomStream::Models;
            else if (k == QLatin1String("window-close"))
                left |= TestRec::RandomStream::WindowClose;
            else if (k == QLatin1String("deep-windows"))
                left |= TestRec::RandomStream::DeepWindows;
            else if (k == QLatin1String("bad-floods"))
                left |= TestRec::RandomStream::BadFloods;
            else {
                QTextStream(stderr) << "r4testserver: unknown kind for --leave-out: " << k << Qt::endl;
                return 2;
            }
        }
        streamRun = std::make_unique<StreamRun>(server, seed, records, seconds, demoScript, left);
    }
    std::unique_ptr<ScenarioRun> scenarioRun;
    if (parser.isSet(scenarioOpt)) {
        bool repeatOk = false, answerOk = false;
        const int repeat = parser.value(repeatOpt).toInt(&repeatOk);
        const int answerMs = parser.value(answerOpt).toInt(&answerOk);
        QString error;
        const QList<ScenarioRun::Step> steps =
            repeatOk && repeat > 0 && repeat <= 1000 ? ScenarioRun::parse(parser.value(scenarioOpt), repeat, &error)
                                                     : QList<ScenarioRun::Step>();
        if (steps.isEmpty() || !answerOk || answerMs <= 0 || streamRun) {
            QTextStream(stderr) << "r4testserver: bad --scenario, --repeat or --answer-ms (not with --random) "
                                << error << Qt::endl;
            return 2;
        }
        scenarioRun = std::make_unique<ScenarioRun>(server, steps, answerMs);
    }
    std::unique_ptr<FloodRun> floodRun;
    if (parser.isSet(floodOpt)) {
        bool secondsOk = false;
        const int seconds = parser.value(floodOpt).toInt(&secondsOk);
        if (!secondsOk || seconds <= 0 || streamRun || scenarioRun) {
            QTextStream(stderr) << "r4testserver: bad --flood (not with --random or --scenario)" << Qt::endl;
            return 2;
        }
        floodRun = std::make_unique<FloodRun>(server, seconds);
    }
    if (!server.listen(quint16(port))) {
        QTextStream(stderr) << "r4testserver: cannot listen on 127.0.0.1:" << port << ": " << server.errorString()
                            << Qt::endl;
        return 1;
    }
    if (port == 0)
        out() << server.port() << Qt::endl;
    out() << "r4testserver listening on 127.0.0.1:" << server.port() << Qt::endl;

    QObject::connect(&server, &TestServer::clientConnected, &app, [&server] {
        out() << "client " << server.clientCount() - 1 << ": connected" << Qt::endl;
    });
    QObject::connect(&server, &TestServer::recordReceived, &app,
                     [&server, &streamRun, &scenarioRun, &floodRun](const QByteArray &rec) {
                         if (!streamRun && !scenarioRun && !floodRun)   // their answers would be most of the output
                             printRecord(server, rec);
                     });
    // queued: the server notes a program start after it has announced the record
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server, &demoScript, &streamRun, &scenarioRun, &floodRun](const QByteArray &rec) {
        if (TestRec::grp(rec) != 'c' || TestRec::cmd(rec) != 1 || server.progStarts.isEmpty())
            return;
        const TestServer::ProgStart &ps = server.progStarts.last();
        if (!ps.knownToken) {
            out() << "client " << ps.client << ": unknown token, connection closed" << Qt::endl;
            server.closeClient(ps.client);
        } else if (ps.stflags == 0) {
            out() << "client " << ps.client << ": program " << (ps.name.isEmpty() ? QStringLiteral("demo") : ps.name)
                  << " started" << Qt::endl;
            server.sendReply(demoScript, ps.client);
            if (streamRun)
                streamRun->start(ps.client);
            if (scenarioRun)
                scenarioRun->start(ps.client);
            if (floodRun)
                floodRun->start(ps.client);
        }
    }, Qt::QueuedConnection);
    // the tool bar's "Ansicht" asks for the view menu
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server](const QByteArray &rec) {
        if (!Demo::isViewRequest(rec))
            return;
        const int client = server.recordClients.isEmpty() ? 0 : server.recordClients.last();
        server.sendReply(Demo::contextMenu(), client);
    });
    // the user closed the program's window: the demo program ends
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server](const QByteArray &rec) {
        if (!Demo::isEndRequest(rec))
            return;
        const int client = server.recordClients.isEmpty() ? 0 : server.recordClients.last();
        out() << "client " << client << ": end request, program ended" << Qt::endl;
        server.sendReply(Demo::endReply(), client);
    });
    int open = 0;
    QObject::connect(&server, &TestServer::clientConnected, &app, [&open] { ++open; });
    const bool once = parser.isSet(onceOpt);
    QObject::connect(&server, &TestServer::clientDisconnected, &app, [&open, once](int client) {
        out() << "client " << client << ": disconnected" << Qt::endl;
        if (--open <= 0 && once)
            QCoreApplication::quit();
    });

    // the server's filler keeps idle connections alive
    QTimer keepAlive;
    keepAlive.setInterval(20000);
    QObject::connect(&keepAlive, &QTimer::timeout, &app, [&server] {
        for (int i = 0; i < server.clientCount(); ++i) {
            QTcpSocket *s = server.client(i);
            if (s && s->state() == QAbstractSocket::ConnectedState)
                server.sendReply({TestRec::record('h', 1, 16)}, i);
        }
    });
    keepAlive.start();

    const int rc = QCoreApplication::exec();
    out() << "r4testserver stopped" << Qt::endl;
    return rc;
}
