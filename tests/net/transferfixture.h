// transferfixture.h: what the file-transfer and icon tests share: a temporary work
// directory and home, requests posted as the GUI posts them, and the scripted server's
// side of a transfer.
#pragma once

#include "netfixture.h"
#include "net/filelist.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstring>

// A transfer the server asks for (direction 1 upload, 2 download), as the path tests
// send it, and the server's acceptance of one the client asked for.
inline TestRec::FileReq serverRequest(quint8 direction, const QString &local = QStringLiteral("whatever"))
{
    TestRec::FileReq r;
    r.direction = direction;
    r.evnr = 30;
    r.evsub = 31;
    r.serverPath = QStringLiteral("/srv/f");
    r.localPath = local;
    return r;
}

inline TestRec::FileAnswer acceptedFor(qint64 size, const QString &clientPath)
{
    TestRec::FileAnswer a;
    a.serverSize = size;
    a.clientPath = clientPath;
    a.serverPath = QStringLiteral("/srv/f");
    a.nr1 = 30;
    a.nr3 = 31;
    return a;
}

class TransferTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
        savedHw = baseData.hwinfo;
        savedIcoCheck = baseData.login.icoCheckTim;
        savedChanged = baseData.login.changed;
        savedUpdNeu = baseData.updNeu;
    }
    void TearDown() override
    {
        NetTest::TearDown();
        QCoreApplication::processEvents();   // queued changes of the settings and records
        qputenv("HOME", savedHome);
        baseData.basePfad = savedBase;
        baseData.hwinfo = savedHw;
        baseData.login.icoCheckTim = savedIcoCheck;
        baseData.login.changed = savedChanged;
        baseData.updNeu = savedUpdNeu;
    }

    QString workFile(const QString &name) const { return work.filePath(name); }
    // The temporary files of downloads beside path (its name, a number, ".r4part").
    static QStringList partsOf(const QString &path)
    {
        const QFileInfo fi(path);
        return fi.dir().entryList({fi.fileName() + QStringLiteral(".*") + QLatin1String(downloadTempSuffix)},
                                  QDir::Files | QDir::Hidden);
    }

    // Posts a request as a GUI part does: EventFile to the connection.
    void request(const TestRec::FileReq &r, QObject *receiver)
    {
        const QByteArray bytes = TestRec::kccfile(r);
        kccfileTyp rec;
        std::memcpy(static_cast<void *>(&rec), bytes.constData(), sizeof(rec));
        QCoreApplication::postEvent(com, new EventFile(&rec, receiver));
    }

    // The records of group g and number c that the server received, from index from on.
    QList<QByteArray> received(char g, quint8 c, int from = 0) const
    {
        QList<QByteArray> out;
        for (int i = from; i < server.records.size(); ++i)
            if (TestRec::grp(server.records.at(i)) == g && TestRec::cmd(server.records.at(i)) == c)
                out.append(server.records.at(i));
        return out;
    }
    // Waits until n such records have come, from index from on.
    bool waitReceived(char g, quint8 c, int n, int from = 0)
    {
        return QTest::qWaitFor([&] { return received(g, c, from).size() >= n; }, 30000);
    }

    // Sends recs in as few packets as the packet limit allows.
    void sendBatched(const QList<QByteArray> &recs)
    {
        QList<QByteArray> batch;
        int bytes = 0;
        for (const QByteArray &r : recs) {
            if (!batch.isEmpty() && bytes + r.size() > 0x20000 - 64) {
                server.sendRecords(batch, 3);
                batch.clear();
                bytes = 0;
            }
            batch.append(r);
            bytes += r.size();
        }
        if (!batch.isEmpty())
            server.sendRecords(batch, 3);
    }

    // Sends recs and a hardware request behind them, and waits for its answer: the
    // connection has handled everything before it by then.
    void settle(const QList<QByteArray> &recs = {})
    {
        const int before = received('r', 3).size();
        sendBatched(recs + QList<QByteArray>{TestRec::kcbhwinfo()});
        ASSERT_TRUE(waitReceived('r', 3, before + 1));
    }

    // The server's data of a download: kcdfile chunks of at most 16360 bytes, the last flagged.
    static QList<QByteArray> chunks(quint32 evnr, quint32 evsub, const QByteArray &data)
    {
        QList<QByteArray> out;
        int off = 0;
        do {
            const int n = qMin(16360, data.size() - off);
            off += n;
            out.append(TestRec::kcdfile(evnr, 0, evsub, data.mid(off - n, n), off >= data.size() ? 1 : 0));
        } while (off < data.size());
        return out;
    }

    // A download the server starts to local: the client's error record (or none).
    QByteArray serverDownload(const QString &local, const QByteArray &data)
    {
        const int errorsBefore = received('e', 1).size();
        const int requests = received('c', 5).size();
        server.sendRecords({TestRec::kccfile(serverRequest(2))}, 3);
        EXPECT_TRUE(waitReceived('c', 5, requests + 1));
        server.sendRecords(QList<QByteArray>{TestRec::kcsfile(acceptedFor(data.size(), local))} + chunks(30, 31, data), 3);
        settle();
        const QList<QByteArray> errors = received('e', 1, 0);
        return errors.size() > errorsBefore ? errors.last() : QByteArray();
    }

    // An upload the server starts from local: the chunks the client sent.
    QList<QByteArray> serverUpload(const QString &local)
    {
        // counted from the records received so far: those of an upload before are not its own
        const int recordsBefore = server.records.size();
        server.sendRecords({TestRec::kccfile(serverRequest(1))}, 3);
        EXPECT_TRUE(waitReceived('c', 5, 1, recordsBefore));
        server.sendRecords({TestRec::kcsfile(acceptedFor(0, local))}, 3);
        EXPECT_TRUE(waitReceived('d', 2, 1, recordsBefore));
        settle();
        return received('d', 2, recordsBefore);
    }

    // A folder the server asks to make: the error record (or none).
    QByteArray serverFolder(const QString &local)
    {
        const int errorsBefore = received('e', 1).size();
        const int eventsBefore = received('e', 2).size();
        TestRec::FileReq r = serverRequest(2, local);
        r.options = 4;
        server.sendRecords({TestRec::kccfile(r)}, 3);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return received('e', 1).size() > errorsBefore || received('e', 2).size() > eventsBefore;
        }, 30000));
        const QList<QByteArray> errors = received('e', 1);
        return errors.size() > errorsBefore ? errors.last() : QByteArray();
    }

    // The text of the client's error record.
    static QString errorText(const QByteArray &err) { return TestRec::getText(err, 16, 512).trimmed(); }

    static QByteArray pattern(int n, quint32 seed)
    {
        QRandomGenerator rng(seed);
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = char(rng.bounded(256));
        return b;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir work;
    QTemporaryDir home;
    QByteArray savedHome;
    QString savedBase;
    kcrbhwinfoTyp savedHw{};
    qint32 savedIcoCheck = 0;
    bool savedChanged = false;
    bool savedUpdNeu = false;
};
