// r4testserver.cpp: the scripted application server as a program of its own, for trying
// the client by hand: it logs users in, starts a demo program and prints what arrives.
#include "base/quitsignals.h"
#include "demo_graf.h"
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

// A layout of the demo window: filled with brush code brush, framed, with a title bar
// when it has a title.
QByteArray demoLayout(quint8 type, quint32 nr, qint32 parent, quint8 brush, const QString &title, double heightMm = 0)
{
    TestRec::Gpos g;
    g.parevnr = 10;
    g.parlayevnr = parent;
    if (heightMm > 0) {
        g.gro = 19;   // millimetres
        g.width = 0;
        g.height = heightMm;
    }
    QByteArray rec = TestRec::kcglayout(type, nr, g, title);
    TestRec::putU8(rec, 10, parent ? 1 : 0);                        // frame kind
    TestRec::putU8(rec, 11, 0x01 | 0x02 | (title.isEmpty() ? 0 : 0x04));
    TestRec::putU8(rec, 12, 1);                                     // fill across
    TestRec::putU8(rec, 13, parent ? 0 : 1);                        //   and down (the top one)
    TestRec::putU8(rec, 24, brush);
    return rec;
}

// The demo program's window: a title bar and a top layout with three framed layouts
// and a row of buttons (their presses are printed as events), shown by the end of the block.
QList<QByteArray> demoWindow()
{
    TestRec::Win w;
    w.evnr = 10;
    w.fkt = 1;
    w.titelFlag = 1;
    w.title = QStringLiteral("Demo-Programm");
    w.tip = QStringLiteral("Ein Fenster des Testservers");
    w.x = 20;
    w.y = 20;
    w.width = 140;
    w.height = 90;
    QList<QByteArray> recs = {TestRec::kcwwin(w),
            demoLayout(3, 1, 0, 0xF6, QString()),
            demoLayout(1, 2, 1, 0xF0, QStringLiteral("Kunde"), 25),
            demoLayout(1, 3, 1, 0xEA, QStringLiteral("Auftrag"), 25),
            demoLayout(1, 4, 1, 0xE0, QStringLiteral("Positionen"), 20),
            demoLayout(1, 5, 1, 0xF6, QString(), 12)};
    const char *captions[] = {"New", "Open", "Save", "Close"};
    for (int i = 0; i < 4; ++i)
        recs.append(TestRec::kcgknopfIn(i + 1, w.evnr, 5, QString::fromLatin1(captions[i])));
    recs.append(demoGraf(w.evnr, 4));
    recs.append(TestRec::kcfcmd(0x01));   // end of the block: lay out and show
    return recs;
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
    parser.addOption(onceOpt);
    parser.process(app);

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
    QObject::connect(&server, &TestServer::recordReceived, &app, [&server](const QByteArray &rec) {
        if (TestRec::grp(rec) != 'c' || TestRec::cmd(rec) != 1 || server.progStarts.isEmpty())
            return;
        const TestServer::ProgStart &ps = server.progStarts.last();
        if (!ps.knownToken) {
            out() << "client " << ps.client << ": unknown token, connection closed" << Qt::endl;
            server.closeClient(ps.client);
        } else if (ps.stflags == 0) {
            out() << "client " << ps.client << ": program " << (ps.name.isEmpty() ? QStringLiteral("demo") : ps.name)
                  << " started" << Qt::endl;
            server.sendReply(demoWindow(), ps.client);
        }
    }, Qt::QueuedConnection);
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
