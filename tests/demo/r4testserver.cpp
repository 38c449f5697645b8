// r4testserver.cpp: the scripted application server as a program of its own, for trying
// the client by hand: it logs users in, starts a demo program and prints what arrives.
#include "base/quitsignals.h"
#include "demo/demo_menus.h"
#include "demo/demoscript.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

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

} // namespace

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
    const QList<QByteArray> demoScript = Demo::script();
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
                     [&server](const QByteArray &rec) { printRecord(server, rec); });
    // queued: the server notes a program start after it has announced the record
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server, &demoScript](const QByteArray &rec) {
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
