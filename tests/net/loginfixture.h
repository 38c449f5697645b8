// loginfixture.h: a login connection of slot 0 in its own thread against the scripted
// server, which answers key agreement and login itself; the main window stands in as
// a catcher of what the connections post to it.
#pragma once

#include "netfixture.h"
#include "support/testrecords.h"

#include "core/conv.h"

#include <QTcpServer>
#include <QTextCodec>

// Catches what the connections post to the main window.
class MainCatcher : public QObject {
    Q_OBJECT
public:
    bool event(QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == R4Ev::Pende) {
            ended.append(static_cast<EventPende *>(ev)->slot);
            emit caught(t);
            return true;
        }
        if (t == R4Ev::NewProg) {
            newProgs.emplace_back(static_cast<EventNewProg *>(ev)->takeProgram());
            emit caught(t);
            return true;
        }
        if (t == R4Ev::ProgStarted) {
            ++started;
            emit caught(t);
            return true;
        }
        return QObject::event(ev);
    }
    QList<int> ended;
    std::vector<std::unique_ptr<KcbprogClass>> newProgs;
    int started = 0;

signals:
    void caught(int type);
};

// One more connection slot: controller stand-in, Sercom and thread.
struct SlotRig {
    explicit SlotRig(int slot)
    {
        com = new Sercom(slot, &prog, &baseData);
        com->moveToThread(&thread);
        thread.setObjectName(QStringLiteral("Sercom slot") + QString::number(slot));
        thread.start();
    }
    ~SlotRig()
    {
        thread.requestInterruption();
        thread.quit();
        thread.wait(30000);
        delete com;
    }
    void post(QEvent *ev) { QCoreApplication::postEvent(com, ev); }
    template <class F>
    void inThread(F f) { QMetaObject::invokeMethod(com, f, Qt::BlockingQueuedConnection); }

    // Waits until the connection has prepared its fonts and checks it asked for the
    // fields' and texts' model font and the multi-line texts' one, from its own thread.
    void expectDefaultFontsPrepared()
    {
        const auto asks = [this] {
            QMutexLocker lock(&prog.mutex);
            return prog.fontAsks;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asks().isEmpty(); }, 30000));
        inThread([] {});   // the preparing has ended
        ASSERT_EQ(asks().size(), 2);
        EXPECT_EQ(asks().at(0).number, -1);
        EXPECT_EQ(asks().at(1).number, -14);
        for (const auto &ask : asks())
            EXPECT_EQ(ask.thread, &thread);
    }

    TestProg prog;
    QThread thread;
    Sercom *com = nullptr;
};

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogTap::instance();
        localeCodec = QTextCodec::codecForLocale();
        DwoPrt::setPrtTyp('D');   // the trace is on: secrets must stay out of it all the same
        Sercom::setMainwin(&main);
        server.setAutoLogin(true);
        ASSERT_TRUE(server.listen());
        baseData.login.host = QStringLiteral("127.0.0.1");
        baseData.login.port = server.port();
        baseData.login.user = QStringLiteral("anna");
        baseData.login.domain = QStringLiteral("lager");
        baseData.login.password = password;
        baseData.login.startprog = QStringLiteral("start");
        baseData.login.startargs = QStringLiteral("-x 1");
        baseData.login.loginMode = 0;
        baseData.login.autologin = false;
        baseData.cmdProg.clear();
        baseData.cmdArgs.clear();
        baseData.progEndeAngefordert = false;
        baseData.connectTimer = 0;
        baseData.psPort = 0;
        rig = std::make_unique<SlotRig>(0);
        mark = LogTap::instance().mark();
    }

    void TearDown() override
    {
        rig.reset();
        Sercom::setMainwin(nullptr);
        DwoPrt::setPrtTyp('F');
        // the login made the server's character set the local one; the log is read as before
        Conv::setBasisZeichensatzServer("ISO-8859-15");
        QTextCodec::setCodecForLocale(localeCodec);
    }

    Sercom *com() { return rig->com; }
    TestProg &prog() { return rig->prog; }

    // Logs in and waits for the result.
    int login()
    {
        QSignalSpy spy(com(), &Sercom::loginResult);
        rig->post(new EventType(R4Ev::Login, 0));
        if (!spy.wait(30000))
            return -1;
        return spy.takeFirst().at(0).toInt();
    }

    // Waits until the server has seen n program starts.
    bool waitProgStarts(int n, int ms = 5000)
    {
        QSignalSpy spy(&server, &TestServer::recordReceived);
        while (server.progStarts.size() < n) {
            if (!spy.wait(ms))
                return server.progStarts.size() >= n;
        }
        return true;
    }

    // Waits for the next record of group grp, number cmd, from the given client, at
    // or after record index from; its index in server.records, -1 when none came.
    int waitRecordIndex(char grp, quint8 cmd, int client, int from, int ms = 5000)
    {
        QSignalSpy spy(&server, &TestServer::recordReceived);
        for (;;) {
            for (int i = from; i < server.records.size(); ++i) {
                const QByteArray &r = server.records.at(i);
                if (TestRec::grp(r) == grp && TestRec::cmd(r) == cmd && server.recordClients.at(i) == client)
                    return i;
            }
            if (!spy.wait(ms))
                return -1;
        }
    }
    QByteArray waitRecord(char grp, quint8 cmd, int client, int from, int ms = 5000)
    {
        const int i = waitRecordIndex(grp, cmd, client, from, ms);
        return i < 0 ? QByteArray() : server.records.at(i);
    }

    // Logs in and lets the server start a program on the login connection.
    bool loginWithProgram(quint8 flags = 3)
    {
        server.setInitFlags(flags);
        if (login() != 0 || !waitProgStarts(1))
            return false;
        const int from = server.records.size();
        server.sendReply({TestRec::kcbprog(0, QStringLiteral("auftrag"), 2, 7)}, 0);
        return !waitRecord('r', 2, 0, from).isEmpty() && prog().hasProgram();
    }

    // The index of the packet that carried record number i.
    int packetOfRecord(int i) const
    {
        int seen = 0;
        for (int p = 0; p < server.packets.size(); ++p) {
            const QByteArray &plain = server.packets.at(p).plain;
            int off = 0;
            while (off + 8 <= plain.size()) {
                const quint32 len = TestRec::getU32(plain, off);
                if (len < 8 || len > quint32(plain.size() - off))
                    break;
                if (seen == i)
                    return p;
                ++seen;
                off += int(len);
            }
        }
        return -1;
    }

    bool logged(const QString &part, int ms = 30000) { return LogTap::instance().waitFor(mark, part, ms); }
    int loggedCount(const QString &part) { return LogTap::instance().count(mark, part); }

    const QString password = QStringLiteral("Geheim-4711");
    MainCatcher main;
    TestServer server;
    std::unique_ptr<SlotRig> rig;
    qint64 mark = 0;
    QTextCodec *localeCodec = nullptr;
};
