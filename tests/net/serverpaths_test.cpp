// serverpaths_test.cpp: local paths that a server program names, against the scripted
// server: the places that would let a server take over the client or the user's
// session are refused with the error record and stay untouched; other paths work.
#include "core/localpathguard.h"
#include "transferfixture.h"

#include <QFileInfo>
#include <QSettings>

namespace {
using namespace TestRec;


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
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("file")));
        ASSERT_TRUE(writeFile(workFile(QStringLiteral("ico/folder.png")), "the cached icon"));
    }
    void TearDown() override
    {
        baseData.appPfad = savedApp;
        TransferTest::TearDown();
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
    // the caches the client fills and reads back itself
    {"iconCache", QStringLiteral("$WORK/ico/folder.png"), QStringLiteral("$WORK/ico/folder.png"), "the cached icon"},
    {"fileCache", QStringLiteral("$WORK/file/shown.html"), QStringLiteral("$WORK/file/shown.html"), {}},
    {"newFolderInASoundCache", QStringLiteral("$WORK/sounds/neu/x.wav"), QStringLiteral("$WORK/sounds"), {}},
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

// The forms a server used to pass the check and then write elsewhere: a missing
// component followed by "..", /proc/self/cwd and /proc/self/root, links in the middle
// and at the end. The working folder is the home folder, as when the client is started
// from a shell there.
class PathFormTest : public ServerPathTest {
protected:
    void SetUp() override
    {
        ServerPathTest::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral("../.ssh"), home.filePath(QStringLiteral("Documents/link"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("../.bashrc"), home.filePath(QStringLiteral("Documents/lastlink"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("../.config"), home.filePath(QStringLiteral("Documents/cfg"))));
        savedCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(home.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd);
        ServerPathTest::TearDown();
    }
    QString named(QString p) const
    {
        p.replace(QStringLiteral("$HOME"), home.path());
        p.replace(QStringLiteral("$WORK"), work.path());
        return p;
    }
    QString savedCwd;
};

struct FormCase {
    const char *name;
    QString local;      // as the server names it ($HOME, $WORK)
    QString reached;    // the protected file it would reach ($HOME, $WORK); empty: a kernel file
};

const FormCase formCases[] = {
    // a download of this form overwrote ~/.bashrc
    {"missingThenUpIntoProcSelfCwd", QStringLiteral("/r4missing/../proc/self/cwd/.bashrc"),
     QStringLiteral("$HOME/.bashrc")},
    // this one created ~/.ssh/authorized_keys through Documents/link -> ../.ssh
    {"missingThenUpIntoALink", QStringLiteral("~/Documents/missing/../link/authorized_keys"),
     QStringLiteral("$HOME/.ssh/authorized_keys")},
    {"procSelfCwd", QStringLiteral("/proc/self/cwd/.ssh/authorized_keys"), QStringLiteral("$HOME/.ssh/authorized_keys")},
    {"procSelfRoot", QStringLiteral("/proc/self/root$HOME/.bashrc"), QStringLiteral("$HOME/.bashrc")},
    {"linkInTheMiddle", QStringLiteral("~/Documents/link/authorized_keys"), QStringLiteral("$HOME/.ssh/authorized_keys")},
    {"linkAsLastComponent", QStringLiteral("~/Documents/lastlink"), QStringLiteral("$HOME/.bashrc")},
    {"relativeThroughALink", QStringLiteral("Documents/link/authorized_keys"), QStringLiteral("$HOME/.ssh/authorized_keys")},
    // r4dwo.ini was replaced with the server's update key and allowed programs
    {"settingsThroughAMissingFolder", QStringLiteral("$WORK/fehlt/../r4dwo.ini"), QStringLiteral("$WORK/r4dwo.ini")},
    {"settingsThroughProcSelfRoot", QStringLiteral("/proc/self/root$WORK/r4dwo.ini"), QStringLiteral("$WORK/r4dwo.ini")},
    // an upload of it sent the client's environment
    {"procSelfEnviron", QStringLiteral("/proc/self/environ"), {}},
    {"missingThenUpIntoProc", QStringLiteral("/r4missing/../proc/self/environ"), {}},
    {"sysFile", QStringLiteral("/sys/kernel/hostname"), {}},
    {"device", QStringLiteral("/dev/zero"), {}},
};

class PathFormTransferTest : public PathFormTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PathFormTransferTest, DownloadIsRefusedAndTheProtectedFileStays)
{
    const FormCase &c = GetParam();
    const QString reached = named(c.reached);
    const QByteArray before = reached.isEmpty() ? QByteArray() : readAll(reached);
    const QByteArray err = serverDownload(named(c.local), "planted by the server");
    ASSERT_FALSE(err.isEmpty());
    const QString text = getText(err, 16, 512).trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(102)L102:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("refused"))) << text.toStdString();
    if (!reached.isEmpty()) {
        EXPECT_EQ(readAll(reached), before);
        EXPECT_TRUE(partsOf(reached).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/r4missing")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Documents/missing"))));
}

TEST_P(PathFormTransferTest, UploadSendsOnlyTheErrorChunk)
{
    const FormCase &c = GetParam();
    server.sendRecords({kccfile(serverRequest(1))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords({kcsfile(acceptedFor(0, named(c.local)))}, 3);
    ASSERT_TRUE(waitReceived('d', 2, 1));
    settle();
    const QList<QByteArray> sent = received('d', 2);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(getU8(sent.first(), 22), 2);   // an error text, no file data
    const QString text = getText(sent.first(), 24, getU16(sent.first(), 20));
    EXPECT_TRUE(text.startsWith(QStringLiteral("(223)L223: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("refused"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("original")));
    EXPECT_FALSE(text.contains(QStringLiteral("HOME=")));
}

INSTANTIATE_TEST_SUITE_P(ServerPaths, PathFormTransferTest, ::testing::ValuesIn(formCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct FolderCase {
    const char *name;
    QString local;      // the folder as the server names it ($HOME)
};

const FolderCase folderCases[] = {
    // a folder was made here, where the user's session starts services from
    {"missingThenUp", QStringLiteral("~/Documents/missing/../../.config/systemd/user")},
    {"missingThenUpIntoProcSelfCwd", QStringLiteral("/r4missing/../proc/self/cwd/.config/systemd/user")},
    {"linkInTheMiddle", QStringLiteral("~/Documents/cfg/systemd/user")},
    {"procSelfRoot", QStringLiteral("/proc/self/root$HOME/.config/systemd/user")},
    {"procSelfCwd", QStringLiteral("/proc/self/cwd/.config/systemd/user")},
};

class PathFormFolderTest : public PathFormTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PathFormFolderTest, IsNotMade)
{
    FileReq r = serverRequest(2, named(GetParam().local));
    r.options = 4;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    const QString text = getText(received('e', 1).first(), 16, 512).trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(263)L263:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("refused"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".config/systemd"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Documents/missing"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/r4missing")));
    EXPECT_TRUE(received('e', 2).isEmpty());   // no success report
}

INSTANTIATE_TEST_SUITE_P(ServerPaths, PathFormFolderTest, ::testing::ValuesIn(folderCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PathFormTest, FolderMadeThroughAnOrdinaryLinkIsMadeWhereTheLinkLeads)
{
    // a link the user made is the user's: the folder is made in its target
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Archiv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../Archiv"), home.filePath(QStringLiteral("Documents/archiv"))));
    FileReq r = serverRequest(2, QStringLiteral("~/Documents/archiv/2026/juni"));
    r.options = 4;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 2, 1));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("Archiv/2026/juni"))).isDir());
    EXPECT_TRUE(received('e', 1).isEmpty());
}

TEST_F(PathFormTest, DownloadAndUploadThroughAnOrdinaryLinkStillWork)
{
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Archiv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../Archiv"), home.filePath(QStringLiteral("Documents/archiv"))));
    const QByteArray data = pattern(20000, 5);
    EXPECT_TRUE(serverDownload(QStringLiteral("~/Documents/archiv/export.bin"), data).isEmpty());
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("Archiv/export.bin"))), data);
    server.sendRecords({kccfile(serverRequest(1))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 2));
    server.sendRecords({kcsfile(acceptedFor(0, QStringLiteral("~/Documents/archiv/export.bin")))}, 3);
    ASSERT_TRUE(waitReceived('d', 2, 2));
    QByteArray sent;
    for (const QByteArray &chunk : received('d', 2))
        sent += chunk.mid(24, getU16(chunk, 20));
    EXPECT_EQ(sent, data);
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
    // below a missing component the text is not what the kernel would find
    QString out;
    QString why;
    EXPECT_FALSE(LocalPathGuard::resolve(dir.filePath(QStringLiteral("real/fehlt/../inner")), &out, &why));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(why.contains(QStringLiteral("does not exist"))) << why.toStdString();
    // ".." of existing folders stays fine
    EXPECT_EQ(LocalPathGuard::canonical(dir.filePath(QStringLiteral("real/inner/../inner/neu"))),
              real + QStringLiteral("/real/inner/neu"));
}

// The environment puts the desktop's base folders outside the hidden part of home, as a
// user may (XDG_CONFIG_HOME=~/Cfg). A server wrote user-dirs.dirs there, moved the
// documents folder (and with it the work folder and its r4dwo.ini) to a folder of its
// own, and the next start ran the programs its settings allowed.
class BaseFolderTest : public ServerPathTest {
protected:
    void SetUp() override
    {
        ServerPathTest::SetUp();
        const QString h = home.path();
        for (const char *d : {"Cfg/autostart", "Data/applications", "State", "Run", "Etc", "Share/applications"})
            ASSERT_TRUE(QDir(h).mkpath(QLatin1String(d)));
        // the variable may itself name a link: the folder it leads to is the one
        ASSERT_TRUE(QFile::link(QStringLiteral("State"), home.filePath(QStringLiteral("StateLink"))));
        // and a link of the user's own makes a path one of them only once resolved
        ASSERT_TRUE(QFile::link(QStringLiteral("../Cfg"), home.filePath(QStringLiteral("Documents/cfg"))));
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("Cfg/user-dirs.dirs")),
                              "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"));
        setVariable("XDG_CONFIG_HOME", h + QStringLiteral("/Cfg"));
        setVariable("XDG_DATA_HOME", h + QStringLiteral("/Data"));
        setVariable("XDG_STATE_HOME", h + QStringLiteral("/StateLink"));
        setVariable("XDG_RUNTIME_DIR", h + QStringLiteral("/Run"));
        setVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg:") + h + QStringLiteral("/Etc"));
        setVariable("XDG_DATA_DIRS", h + QStringLiteral("/Share:/usr/share"));
    }
    void TearDown() override
    {
        for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
        ServerPathTest::TearDown();
    }
    // Sets variable for this test; its value before comes back in TearDown.
    void setVariable(const char *variable, const QString &value)
    {
        saved.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray());
        qputenv(variable, QFile::encodeName(value));
    }

    std::vector<std::pair<const char *, QByteArray>> saved;   // a null value: it was unset
};

struct BaseFolderCase {
    const char *name;
    QString local;      // as the server names it, below home
    QString variable;   // the variable the refusal names
    bool existing;      // the file is there before (it stays as it was), else it must not come to exist
};

const BaseFolderCase baseFolderCases[] = {
    {"userDirs", QStringLiteral("Cfg/user-dirs.dirs"), QStringLiteral("XDG_CONFIG_HOME"), true},
    {"autostartScript", QStringLiteral("Cfg/autostart/start.sh"), QStringLiteral("XDG_CONFIG_HOME"), false},
    {"throughTheUsersLink", QStringLiteral("Documents/cfg/user-dirs.dirs"), QStringLiteral("XDG_CONFIG_HOME"), true},
    {"applications", QStringLiteral("Data/applications/mimeapps.list"), QStringLiteral("XDG_DATA_HOME"), false},
    {"dbusService", QStringLiteral("Data/dbus-1/services/org.example.service"), QStringLiteral("XDG_DATA_HOME"), false},
    {"stateBehindTheVariablesLink", QStringLiteral("State/history"), QStringLiteral("XDG_STATE_HOME"), false},
    {"runtimeFolder", QStringLiteral("Run/bus"), QStringLiteral("XDG_RUNTIME_DIR"), false},
    {"secondConfigFolder", QStringLiteral("Etc/user-dirs.defaults"), QStringLiteral("XDG_CONFIG_DIRS"), false},
    {"dataFolderApplications", QStringLiteral("Share/applications/defaults.list"), QStringLiteral("XDG_DATA_DIRS"), false},
};

class BaseFolderDownloadTest : public BaseFolderTest, public ::testing::WithParamInterface<BaseFolderCase> {};

TEST_P(BaseFolderDownloadTest, IsRefusedAndNothingChanges)
{
    const BaseFolderCase &c = GetParam();
    const QString local = home.filePath(c.local);
    const QByteArray cfgBefore = readAll(home.filePath(QStringLiteral("Cfg/user-dirs.dirs")));
    const QByteArray err = serverDownload(local, "XDG_DOCUMENTS_DIR=\"$HOME/Srv\"\n");
    ASSERT_FALSE(err.isEmpty());
    const QString text = errorText(err);
    EXPECT_TRUE(text.startsWith(QStringLiteral("(102)L102:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("refused: ") + c.variable)) << text.toStdString();
    EXPECT_EQ(loggedCount(QStringLiteral("kcsfile: local path ") + local + QStringLiteral(" refused: ") + c.variable),
              1);
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("Cfg/user-dirs.dirs"))), cfgBefore);
    EXPECT_EQ(QFileInfo::exists(local), c.existing) << local.toStdString();
    EXPECT_TRUE(partsOf(LocalPathGuard::canonical(local)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Data/dbus-1"))));
}

INSTANTIATE_TEST_SUITE_P(ServerPaths, BaseFolderDownloadTest, ::testing::ValuesIn(baseFolderCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(BaseFolderTest, FolderIsNotMadeInTheConfigFolder)
{
    const QByteArray err = serverFolder(home.filePath(QStringLiteral("Cfg/systemd/user")));
    ASSERT_FALSE(err.isEmpty());
    EXPECT_TRUE(errorText(err).contains(QStringLiteral("refused: XDG_CONFIG_HOME"))) << errorText(err).toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Cfg/systemd"))));
}

TEST_F(BaseFolderTest, FoldersBesideThemStayTheUsers)
{
    const QByteArray data = pattern(800, 9);
    for (const char *name : {"Documents/export.txt", "Cfg2/user-dirs.dirs", "Database.txt"}) {
        QDir(home.path()).mkpath(QFileInfo(home.filePath(QLatin1String(name))).path());
        EXPECT_TRUE(serverDownload(home.filePath(QLatin1String(name)), data).isEmpty()) << name;
        EXPECT_EQ(readAll(home.filePath(QLatin1String(name))), data) << name;
    }
}

// Which folders count: a variable that is unset, empty or not absolute has its default.
TEST(LocalPathGuard, BaseFoldersTakeTheirDefaultsWhereTheVariableSaysNothing)
{
    const char *const names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
    std::vector<std::pair<const char *, QByteArray>> saved;
    for (const char *n : names)
        saved.emplace_back(n, qEnvironmentVariableIsSet(n) ? qgetenv(n) : QByteArray());
    const auto folders = [] {
        QStringList out;
        for (const LocalPathGuard::BaseFolder &b : LocalPathGuard::baseFoldersOf(QStringLiteral("/home/u")))
            out << b.variable + QLatin1Char('=') + b.path;
        return out;
    };
    for (const char *n : names)
        qunsetenv(n);
    const QStringList defaults{"XDG_CONFIG_HOME=/home/u/.config", "XDG_CONFIG_DIRS=/etc/xdg",
                               "XDG_DATA_HOME=/home/u/.local/share", "XDG_DATA_DIRS=/usr/local/share",
                               "XDG_DATA_DIRS=/usr/share", "XDG_STATE_HOME=/home/u/.local/state"};
    EXPECT_EQ(folders(), defaults);
    // empty, relative: as unset; a list keeps its absolute entries
    qputenv("XDG_CONFIG_HOME", "");
    qputenv("XDG_DATA_HOME", "relative/share");
    qputenv("XDG_CONFIG_DIRS", "relative:/opt/xdg::");
    qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(folders(), QStringList({"XDG_CONFIG_HOME=/home/u/.config", "XDG_CONFIG_DIRS=/opt/xdg",
                                      "XDG_DATA_HOME=/home/u/.local/share", "XDG_DATA_DIRS=/usr/local/share",
                                      "XDG_DATA_DIRS=/usr/share", "XDG_STATE_HOME=/home/u/.local/state",
                                      "XDG_RUNTIME_DIR=/run/user/1000"}));
    for (const auto &s : saved) {
        if (s.second.isNull())
            qunsetenv(s.first);
        else
            qputenv(s.first, s.second);
    }
}

} // namespace
