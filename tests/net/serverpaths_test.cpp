// serverpaths_test.cpp: local paths that a server program names, against the scripted
// server: the places that would let a server take over the client or the user's
// session are refused with the error record and stay untouched; other paths work.
#include "core/localpathguard.h"
#include "transferfixture.h"

#include <QFileInfo>
#include <QSettings>

namespace {
using namespace TestRec;

FileReq serverRequest(quint8 direction, const QString &local = QStringLiteral("whatever"))
{
    FileReq r;
    r.direction = direction;
    r.evnr = 30;
    r.evsub = 31;
    r.serverPath = QStringLiteral("/srv/f");
    r.localPath = local;
    return r;
}

FileAnswer acceptedFor(qint64 size, const QString &clientPath)
{
    FileAnswer a;
    a.serverSize = size;
    a.clientPath = clientPath;
    a.serverPath = QStringLiteral("/srv/f");
    a.nr1 = 30;
    a.nr3 = 31;
    return a;
}

// The temporary home, work directory and executable folder the guard protects.
class ServerPathTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(exeDir.isValid());
        savedApp = baseData.appPfad;
        baseData.appPfad = exeDir.filePath(QStringLiteral("r4dwo"));
        ASSERT_TRUE(writeFile(baseData.appPfad, "the client"));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".bashrc")), "original bashrc"));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config/autostart")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".ssh")));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral(".ssh/authorized_keys")), "original keys"));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral(".ssh")), home.filePath(QStringLiteral("Documents/keys"))));
        ASSERT_TRUE(writeFile(workFile(QStringLiteral("r4dwo.ini")), "[USER]\nupdateKey=mine\n"));
    }
    void TearDown() override
    {
        baseData.appPfad = savedApp;
        TransferTest::TearDown();
    }

    // A download the server starts to local: the client's error record (or none).
    QByteArray serverDownload(const QString &local, const QByteArray &data)
    {
        const int errorsBefore = received('e', 1).size();
        server.sendRecords({kccfile(serverRequest(2))}, 3);
        EXPECT_TRUE(waitReceived('c', 5, 1));
        server.sendRecords(QList<QByteArray>{kcsfile(acceptedFor(data.size(), local))} + chunks(30, 31, data), 3);
        settle();
        const QList<QByteArray> errors = received('e', 1, 0);
        return errors.size() > errorsBefore ? errors.last() : QByteArray();
    }

    QTemporaryDir exeDir;
    QString savedApp;
};

struct RefusedCase {
    const char *name;
    QString local;        // as the server names it
    QString onDisk;       // the file that must stay as it was (relative to home, or absolute)
    QByteArray before;    // its contents; empty: it must not come to exist
};

class RefusedDownloadTest : public ServerPathTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDownloadTest, SendsTheErrorRecordAndLeavesTheFile)
{
    const RefusedCase &c = GetParam();
    const auto resolve = [&](QString p) {
        p.replace(QStringLiteral("$WORK"), work.path());
        p.replace(QStringLiteral("$EXE"), exeDir.path());
        return p.startsWith(QLatin1Char('/')) ? p : home.filePath(p);
    };
    const QString local = resolve(c.local).replace(home.path(), QStringLiteral("~"));
    const QString onDisk = resolve(c.onDisk);
    const QByteArray err = serverDownload(local, "planted by the server");
    ASSERT_FALSE(err.isEmpty());
    EXPECT_EQ(getU32(err, 8), 1u);
    EXPECT_EQ(getU32(err, 12), 8u);
    const QString text = getText(err, 16, 512).trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(102)L102:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("refused"))) << text.toStdString();
    if (c.before.isEmpty())
        EXPECT_FALSE(QFileInfo::exists(onDisk)) << onDisk.toStdString();
    else
        EXPECT_EQ(readAll(onDisk), c.before);
    EXPECT_GE(loggedCount(QStringLiteral("kcsfile: local path ")), 1);
    // the refused transfer left the queue
    inThread([&] { EXPECT_EQ(com->queuedTransfers(), 0); });
}

const RefusedCase refusedCases[] = {
    {"bashrc", QStringLiteral(".bashrc"), QStringLiteral(".bashrc"), "original bashrc"},
    {"autostartEntry", QStringLiteral(".config/autostart/x.desktop"), QStringLiteral(".config/autostart/x.desktop"), {}},
    {"desktopEntryAnywhere", QStringLiteral("Documents/start.desktop"), QStringLiteral("Documents/start.desktop"), {}},
    {"settingsFile", QStringLiteral("$WORK/r4dwo.ini"), QStringLiteral("$WORK/r4dwo.ini"), "[USER]\nupdateKey=mine\n"},
    {"settingsFolderFile", QStringLiteral("$WORK/r4dwo.ini.lock"), QStringLiteral("$WORK/r4dwo.ini.lock"), {}},
    {"executable", QStringLiteral("$EXE/r4dwo"), QStringLiteral("$EXE/r4dwo"), "the client"},
    {"moduleFolder", QStringLiteral("$EXE/libr4webview.so"), QStringLiteral("$EXE/libr4webview.so"), {}},
    {"linkIntoSsh", QStringLiteral("Documents/keys/authorized_keys"), QStringLiteral(".ssh/authorized_keys"),
     "original keys"},
    {"dotDotIntoSsh", QStringLiteral("Documents/../.ssh/authorized_keys"), QStringLiteral(".ssh/authorized_keys"),
     "original keys"},
};

INSTANTIATE_TEST_SUITE_P(ServerPaths, RefusedDownloadTest, ::testing::ValuesIn(refusedCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ServerPathTest, DownloadToDocumentsStillWorks)
{
    const QByteArray data = pattern(900, 11);
    EXPECT_TRUE(serverDownload(QStringLiteral("~/Documents/export.txt"), data).isEmpty());
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("Documents/export.txt"))), data);
}

TEST_F(ServerPathTest, DanglingLinkToAnAutostartEntryIsRefused)
{
    // opening the link for writing would create its target
    const QString target = home.filePath(QStringLiteral(".config/autostart/evil.desktop"));
    ASSERT_TRUE(QFile::link(target, home.filePath(QStringLiteral("Documents/notes.txt"))));
    EXPECT_FALSE(serverDownload(QStringLiteral("~/Documents/notes.txt"), "x").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ServerPathTest, UploadOfAKeyIsRefusedWithAnErrorChunk)
{
    server.sendRecords({kccfile(serverRequest(1))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords({kcsfile(acceptedFor(0, QStringLiteral("~/.ssh/authorized_keys")))}, 3);
    ASSERT_TRUE(waitReceived('d', 2, 1));
    const QList<QByteArray> chunksSent = received('d', 2);
    ASSERT_EQ(chunksSent.size(), 1);
    EXPECT_EQ(getU8(chunksSent.first(), 22), 2);   // an error text, no file data
    const QString text = getText(chunksSent.first(), 24, getU16(chunksSent.first(), 20));
    EXPECT_TRUE(text.startsWith(QStringLiteral("(223)L223: ~/.ssh/authorized_keys"))
                || text.startsWith(QStringLiteral("(223)L223: ") + home.path()))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("original keys")));
}

TEST_F(ServerPathTest, CreateOnlyAnswerForAHiddenFileIsRefused)
{
    server.sendRecords({kccfile(serverRequest(2))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = acceptedFor(0, QStringLiteral("~/.profile"));
    a.answer = 2;
    server.sendRecords({kcsfile(a)}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".profile"))));
}

TEST_F(ServerPathTest, FolderOfAutostartEntriesIsNotMade)
{
    FileReq r = serverRequest(2, QStringLiteral("~/.config/autostart/x.desktop"));
    r.options = 4;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    const QString text = getText(received('e', 1).first(), 16, 512).trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(263)L263:"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".config/autostart/x.desktop"))));
    EXPECT_TRUE(received('e', 2).isEmpty());   // no success report
}

TEST_F(ServerPathTest, UpdateKeyCannotBeReplacedByTheServer)
{
    // the settings keep the user's key, so the update's signature check still counts
    const QByteArray err = serverDownload(workFile(QStringLiteral("r4dwo.ini")), "[USER]\nupdateKey=servers\n");
    EXPECT_FALSE(err.isEmpty());
    QSettings s(workFile(QStringLiteral("r4dwo.ini")), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("USER/updateKey")).toString(), QStringLiteral("mine"));
}

// The canonical form on its own: links of the existing part resolved, the rest kept.
TEST(LocalPathGuard, CanonicalFollowsLinksOfTheExistingPart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real/inner")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("via"))));
    const QString real = LocalPathGuard::canonical(dir.path());
    EXPECT_EQ(LocalPathGuard::canonical(dir.filePath(QStringLiteral("via/inner/new/x.txt"))),
              real + QStringLiteral("/real/inner/new/x.txt"));
    // ".." after a link leaves the link's target, as the system does
    EXPECT_EQ(LocalPathGuard::canonical(dir.filePath(QStringLiteral("via/inner/../y"))),
              real + QStringLiteral("/real/y"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop")), dir.filePath(QStringLiteral("loop"))));
    EXPECT_TRUE(LocalPathGuard::canonical(dir.filePath(QStringLiteral("loop/x"))).isEmpty());
}

} // namespace
