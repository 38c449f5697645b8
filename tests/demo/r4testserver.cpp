// r4testserver.cpp: the scripted application server as a program of its own, for trying
// the client by hand: it logs users in, starts a demo program and prints what arrives.
#include "base/quitsignals.h"
#include "base/sanitizer.h"
#include "demo/demo_editor.h"
#include "demo/demo_menus.h"
#include "demo/demo_scenes.h"
#include "demo/demo_tree.h"
#include "demo/demoscript.h"
#include "support/testrecords.h"
#include "support/testrecords_random.h"
#include "support/testserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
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

// The random record stream on one connection: batches of random records, each closed
// by a font measurement, which the client answers from its GUI thread; the next batch
// goes when the answer has come. An answer that takes longer than stallMs is a stall.
class StreamRun : public QObject {
public:
    StreamRun(TestServer &server, quint32 seed, qint64 records, int seconds, const QList<QByteArray> &templates,
              unsigned leaveOut)
        : server(server), stream(seed, templates), maxRecords(records), seconds(seconds)
    {
        stream.leaveOut(leaveOut);
        watchdog.setSingleShot(true);
        watchdog.setInterval(stallMs);
        QObject::connect(&watchdog, &QTimer::timeout, this, [this] {
            stalled = true;
            out() << "stream: no answer to a font measurement within " << stallMs << " ms after " << sent
                  << " records" << Qt::endl;
            finish();
        });
        QObject::connect(&server, &TestServer::recordReceived, this, [this](const QByteArray &rec) {
            if (running && TestRec::grp(rec) == 'r' && TestRec::cmd(rec) == 5)
                answered();
        });
        QObject::connect(&server, &TestServer::clientDisconnected, this, [this](int c) {
            if (running && c == client) {
                lost = true;
                out() << "stream: the client closed the connection after " << sent << " records" << Qt::endl;
                finish();
            }
        });
    }

    void start(int onClient)
    {
        client = onClient;
        running = true;
        clock.start();
        out() << "stream: seed " << stream.seed() << Qt::endl;
        sendBatch();
    }

private:
    static constexpr int stallMs = 5000;

    void sendBatch()
    {
        if (sent >= maxRecords || clock.elapsed() >= qint64(seconds) * 1000) {
            finish();
            return;
        }
        const int n = int(std::min<qint64>(1 + QRandomGenerator::global()->bounded(40), maxRecords - sent));
        QList<QByteArray> batch = stream.next(n);
        sent += batch.size();
        batch.append(TestRec::kcbfsize(0, 0, 4));
        askedAt = clock.elapsed();
        watchdog.start();
        server.sendReply(batch, client);
    }

    void answered()
    {
        watchdog.stop();
        ++probes;
        longest = std::max(longest, clock.elapsed() - askedAt);
        QTimer::singleShot(0, this, [this] { sendBatch(); });
    }

    void finish()
    {
        if (!running)
            return;
        running = false;
        watchdog.stop();
        out() << "stream: seed " << stream.seed() << ", " << sent << " records sent in " << probes
              << " answered batches, " << clock.elapsed() / 1000.0 << " s, longest answer " << longest << " ms"
              << Qt::endl;
        const bool ok = !stalled && !lost;
        out() << (ok ? "stream: PASSED" : "stream: FAILED") << Qt::endl;
        QCoreApplication::exit(ok ? 0 : 1);
    }

    TestServer &server;
    TestRec::RandomStream stream;
    qint64 maxRecords;
    int seconds;
    int client = -1;
    bool running = false, stalled = false, lost = false;
    qint64 sent = 0, probes = 0, longest = 0, askedAt = 0;
    QElapsedTimer clock;
    QTimer watchdog;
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
                                                     "hwinfo, models, window-close."),
                                      QStringLiteral("KINDS"));
    parser.addOption(leaveOpt);
    const QCommandLineOption editorOpt(QStringLiteral("editor"),
                                       QStringLiteral("After the demo window, a source editor with a long source; the "
                                                      "server answers its requests for the template files."));
    parser.addOption(editorOpt);
    const QCommandLineOption showOpt(QStringLiteral("show"),
                                     QStringLiteral("After the demo window, further windows, comma-separated: list, "
                                                    "form, grid (a grid of fields), icon, tree-dialog (a tree shown as a dialog), bare-editor (a source "
                                                    "editor without a title bar), bare-web=URL (a web view without "
                                                    "a title bar)."),
                                     QStringLiteral("KINDS"));
    parser.addOption(showOpt);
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
        demoScript.append(Demo::editorOpen());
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
            else {
                QTextStream(stderr) << "r4testserver: unknown kind for --leave-out: " << k << Qt::endl;
                return 2;
            }
        }
        streamRun = std::make_unique<StreamRun>(server, seed, records, seconds, demoScript, left);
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
                     [&server, &streamRun](const QByteArray &rec) {
                         if (!streamRun)   // a stream's answers would be most of the output
                             printRecord(server, rec);
                     });
    // queued: the server notes a program start after it has announced the record
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server, &demoScript, &streamRun](const QByteArray &rec) {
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
