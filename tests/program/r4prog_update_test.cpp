// r4prog_update_test.cpp: the question about a newer client on the server, the
// installer's paths for system and processor, its request after its signature's, and
// the arrived installer going to the platform's update routine alone.
#include "capturedialogs.h"
#include "progfixture.h"

#include "program/creators.h"
#include "program/dialogmsg.h"
#include "net/records/kcfclasses.h"

#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/kkplatform_link.h"
#include "core/privatefile.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PathCase {
    const char *name;
    int newMain;
    int major, minor, patch;
    int clientSystem;
    const char *arch;
    const char *serverPath;
    const char *installer;   // the local path after the work directory
};

class UpdatePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(UpdatePathTest, InstallerPathsFollowVersionSystemAndProcessor)
{
    const PathCase &c = GetParam();
    const R4prog::R4UpdatePaths p = R4prog::updatePaths(c.newMain, c.major, c.minor, c.patch, c.clientSystem,
                                                        QString::fromLatin1(c.arch), QStringLiteral("/w"));
    EXPECT_EQ(p.serverPath, QString::fromLatin1(c.serverPath));
    EXPECT_EQ(p.localPath, QStringLiteral("/w") + QString::fromLatin1(c.installer));
}

const PathCase pathCases[] = {
    {"newMainVersion", 3, 12, 6, 0, 3, "x86_64", "KK/r4dwo/V3/mac_12.0.0/64/r4dwo-install-V3.dmg",
     "/file//r4dwo-install-V3.dmg"},
    {"sameMainVersionTakesTheExecutable", 0, 10, 15, 7, 3, "x86_64", "KK/r4dwo/V2/mac_10.14.0/64/r4dwo",
     "/file//r4dwo"},
    {"thirtyTwoBits", 0, 11, 0, 0, 3, "i386", "KK/r4dwo/V2/mac_10.14.0/32/r4dwo", "/file//r4dwo"},
    {"emptyArchitectureIsSixtyFour", 0, 11, 0, 0, 3, "", "KK/r4dwo/V2/mac_10.14.0/64/r4dwo", "/file//r4dwo"},
    {"oldSystemTakesTheOldest", 0, 9, 0, 0, 3, "arm64", "KK/r4dwo/V2/mac_10.14.0/64/r4dwo", "/file//r4dwo"},
    {"clientSystemZero", 0, 14, 0, 0, 0, "x86_64", "KK/r4dwo/V2/mac_10.14.0/64/r4dwo", "/file//r4dwo"},
    {"otherRow", 4, 2, 30, 1, 2, "power64", "KK/r4dwo/V4/mac_2.28.0/64/r4dwo-install-V4.dmg",
     "/file//r4dwo-install-V4.dmg"},
};
INSTANTIATE_TEST_SUITE_P(Paths, UpdatePathTest, ::testing::ValuesIn(pathCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A platform link that notes the messages of the update routine.
class NoteLink : public KKPlatformLink {
public:
    QObject *progObject(R4prog *prog) override { return prog; }
    QObject *mainwinObject(Mainwins *) override { return nullptr; }
    QEvent *makeEventObject(int type, int number) override { return new EventObject(type, number); }
    QEvent *makeTextEvent(int type, int number, const QString &text) override
    {
        return EventObject::carrying(type, number, new QString(text));
    }
    void deleteCacheFiles(const QString &) override {}
    void deleteMediaPlayer(QObject *) override {}
    QWidget *openCameraWin(R4prog *, Gknopf *) override { return nullptr; }
    void showProgMsg(R4prog *, int id, const QString &text, int) override
    {
        messages.append(id);
        texts.append(text);
    }
    QString arrivedFilePath(EventFile *file) override
    {
        return Conv::getKkString(reinterpret_cast<const uchar *>(file->record.localPath),
                                 sizeof(file->record.localPath));
    }
    int installerVersion() override { return 3; }
    QList<int> messages;
    QStringList texts;
};

class UpdateTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        savedReply = baseData.loginReply();
        savedToken = std::atomic_load(&baseData.sessionToken);
        savedPtx = baseData.ptxDwo;
        savedUpdNeu = baseData.updNeu;
        savedNoUpdate = baseData.login.noupdate;
        savedSuffix = baseData.updSuffix;
        baseData.basePfad = work.path();
        baseData.ptxDwo = &ptx;
        server.setFileAnswers(true);
        savedDialogs = Creators::dialogs();
        Creators::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        if (platform) {
            baseData.platform = savedPlatform;
            baseData.appPfad = savedApp;
            baseData.login.updateKey = savedKey;
            platform.reset();
        }
        ProgNetTest::TearDown();
        Creators::setDialogs(savedDialogs);
        baseData.basePfad = savedBase;
        baseData.setLoginReply(savedReply);
        std::atomic_store(&baseData.sessionToken, savedToken);
        baseData.ptxDwo = savedPtx;
        baseData.updNeu = savedUpdNeu;
        baseData.login.noupdate = savedNoUpdate;
        baseData.updSuffix = savedSuffix;
    }

    void setReply(int newMain)
    {
        auto reply = std::make_shared<KcasloginClass>();
        reply->newMainVersion = quint8(newMain);
        reply->installTime = 1036141920u + 60u * 24u;   // 2 January 1970 00:00
        baseData.setLoginReply(reply);
    }
    void setToken() { std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(48, 'T')); }

    // The platform's update routine in place, its messages noted, in front of an
    // executable of the test's that holds "old"; no update key, so every file is refused.
    void usePlatform()
    {
        savedPlatform = baseData.platform;
        savedApp = baseData.appPfad;
        savedKey = baseData.login.updateKey;
        platform = std::make_unique<KKPlatform>(&baseData);
        auto link = std::make_unique<NoteLink>();
        notes = link.get();
        platform->setLink(std::move(link));
        platform->setProg0(prog.get());
        baseData.platform = platform.get();
        baseData.appPfad = work.path() + QStringLiteral("/r4dwo");
        baseData.login.updateKey.clear();
        QFile exe(baseData.appPfad);
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write("old");
    }
    // The server holds bytes as the installer; "Install" fetches it, and the platform's
    // routine says what it did.
    void installFromServer(const QByteArray &bytes)
    {
        prog->getR4Update(false);
        server.serveFile(prog->lastUpdatePaths.serverPath, bytes);
        prog->getR4Update(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->messages.isEmpty(); }, 30000));
    }
    QByteArray executable() const
    {
        QFile f(baseData.appPfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The update question the controller opened, or null.
    const DialogMsg *question() const
    {
        const DialogMsg *m = dialogs.last.get();
        return m && m->isChoice() && m->evnr == 20002 ? m : nullptr;
    }
    CaptureDialogs dialogs;
    DialogCreator *savedDialogs = nullptr;
    static QString pathAt(const QByteArray &rec, int off) { return TestRec::kccfilePath(rec, off); }

    QTemporaryDir work;
    Ptx ptx{QStringLiteral(":/pts/r4dwo.pts"), 4};
    QString savedBase;
    std::shared_ptr<const KcasloginClass> savedReply;
    std::shared_ptr<const QByteArray> savedToken;
    Ptx *savedPtx = nullptr;
    bool savedUpdNeu = false;
    bool savedNoUpdate = false;
    QString savedSuffix;
    std::unique_ptr<KKPlatform> platform;
    NoteLink *notes = nullptr;
    KKPlatform *savedPlatform = nullptr;
    QString savedApp;
    QString savedKey;
};

TEST_F(UpdateTest, NewMainVersionAsksWithItsOwnTitle)
{
    setReply(3);
    prog->askR4Update();
    const DialogMsg *box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, QStringLiteral("r4dwo installation"));
    const QStringList lines = box->text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("A new main version is available for installation on the server: V3 ")));
    EXPECT_EQ(lines.at(0).size(), QStringLiteral("A new main version is available for installation on the server: V3 ").size() + 16);
    EXPECT_EQ(lines.at(1), QStringLiteral(" Client:2.0.0"));
    ASSERT_EQ(box->ausw->shownChoices(), 2);
    EXPECT_EQ(box->ausw->choice[0], QStringLiteral("Install"));
    EXPECT_EQ(box->ausw->choice[1], QStringLiteral("Ignore"));
}

TEST_F(UpdateTest, UpdateWithoutNewMainVersionAsksAsUpdate)
{
    setReply(0);
    prog->askR4Update();
    const DialogMsg *box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, QStringLiteral("r4dwo"));
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("An update on the server is available from the ")));
}

TEST_F(UpdateTest, ShowAllAsksOnceUnlessUpdatesAreOff)
{
    setReply(0);
    baseData.login.noupdate = true;
    baseData.updNeu = true;
    prog->doShowAll(1);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(baseData.updNeu);
    baseData.login.noupdate = false;
    baseData.updNeu = true;
    prog->doShowAll(1);
    EXPECT_NE(question(), nullptr);
    EXPECT_FALSE(baseData.updNeu);
}

TEST_F(UpdateTest, InstallFetchesTheSignatureBeforeTheInstaller)
{
    setReply(3);
    setToken();
    prog->getR4Update(false);   // paths only
    EXPECT_EQ(baseData.updSuffix, QStringLiteral(".dmg"));
    std::atomic_store(&baseData.sessionToken, std::shared_ptr<const QByteArray>());
    prog->getR4Update(true);    // no token: nothing
    setToken();
    prog->askR4Update();
    ASSERT_NE(question(), nullptr);
    prog->getR4Update(true);   // what choice 1 of the question runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() >= 2; }, 30000));
    ASSERT_EQ(server.fileRequests.size(), 2);   // the calls before sent nothing
    const QString serverPath = prog->lastUpdatePaths.serverPath;
    EXPECT_TRUE(serverPath.endsWith(QStringLiteral("/r4dwo-install-V3.dmg")));
    EXPECT_TRUE(serverPath.startsWith(QStringLiteral("KK/r4dwo/V3/mac_")));
    const QByteArray sig = server.fileRequests.at(0);
    const QByteArray file = server.fileRequests.at(1);
    EXPECT_EQ(sig.at(11), 'f');
    EXPECT_EQ(pathAt(sig, 48), serverPath + QStringLiteral(".sig"));
    EXPECT_EQ(pathAt(sig, 328), work.path() + QStringLiteral("/file//r4dwo-install-V3.dmg.sig"));
    EXPECT_EQ(file.at(11), 'f');
    EXPECT_EQ(pathAt(file, 48), serverPath);
    EXPECT_EQ(pathAt(file, 328), work.path() + QStringLiteral("/file//r4dwo-install-V3.dmg"));
}

TEST_F(UpdateTest, ArrivedInstallerGoesOnlyToThePlatformWhichRefusesItUnsigned)
{
    setReply(3);
    setToken();
    usePlatform();
    installFromServer("#!/bin/sh\ntouch ran\n");
    EXPECT_EQ(notes->messages, QList<int>{275});   // refused: no key, no signature
    EXPECT_EQ(executable(), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/ran")));
}

// A second local account against the update's folder: the user's XDG_CACHE_HOME is a
// shared folder (sticky, everybody writes; a third account's, as /tmp is root's), and
// there, at the client's cache name, the second account put a link to a folder of the
// user's or a folder of its own before the update came. The update makes nothing
// there, changes no mode and removes nothing, and says so.
constexpr uid_t secondAccount = 65533;
constexpr uid_t thirdAccount = 65532;   // owns the shared folder

// Gives path (not followed when a link) to uid; false when this process may not.
bool giveTo(const QString &path, uid_t uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// Whether this process can make files of another account: root, or a plain user who
// was left that one privilege to stand in for a second account (asplainuser.sh).
bool canActAsSecondAccount()
{
    QTemporaryDir d;
    return d.isValid() && giveTo(d.path(), secondAccount) && giveTo(d.path(), ::geteuid());
}

// Every entry below path (path itself first): kind, owner, mode and what it holds.
QStringList entriesOf(const QString &path, const QString &shownAs)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return {shownAs + QStringLiteral(" missing")};
    QString line = shownAs + QStringLiteral(" uid ") + QString::number(st.st_uid) + QStringLiteral(" mode ")
                   + QString::number(st.st_mode & 07777, 8);
    QStringList out;
    if (S_ISLNK(st.st_mode)) {
        out << line + QStringLiteral(" link to ") + QFile::symLinkTarget(path);
    } else if (S_ISDIR(st.st_mode)) {
        out << line + QStringLiteral(" folder");
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &n : names)
            out << entriesOf(path + QLatin1Char('/') + n, shownAs + QLatin1Char('/') + n);
    } else {
        QFile f(path);
        out << line + QStringLiteral(" file ") + QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return out;
}

// entriesOf path, one line each, as a failed comparison shows it
std::string treeOf(const QString &path)
{
    return entriesOf(path, QStringLiteral(".")).join(QLatin1Char('\n')).toStdString();
}

struct StrangerCase {
    const char *name;
    bool link;             // a link to the user's folder; else a folder of the second account
    const char *reason;    // what the message and the log say
};

const StrangerCase strangerCases[] = {
    {"linkToTheUsersFolder", true, "is a link of another user (uid 65533) in the shared folder"},
    {"folderOfTheSecondAccount", false, "a folder of another user (uid 65533), not the client's own"},
};

void PrintTo(const StrangerCase &c, std::ostream *os)
{
    *os << c.name;
}

class StrangerAtTheCacheName : public UpdateTest, public ::testing::WithParamInterface<StrangerCase> {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!canActAsSecondAccount())
            GTEST_SKIP() << "making a link or folder of a second account needs root or CAP_CHOWN "
                            "(tests/support/asplainuser.sh --second-account)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(place.isValid());
        savedHome = qgetenv("HOME");
        hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        envChanged = true;

        // the user's folder, with a folder named as the update names its own
        pub = home.path() + QStringLiteral("/Documents/pub");
        for (const char *sub : {"update-keep", "update-Ab12Cd"}) {
            ASSERT_TRUE(QDir(pub).mkpath(QLatin1String(sub)));
            writeTo(pub + QLatin1Char('/') + QLatin1String(sub) + QStringLiteral("/plan.txt"), "the user's plan");
        }
        writeTo(pub + QStringLiteral("/notes.txt"), "the user's notes");
        ASSERT_EQ(::chmod(QFile::encodeName(pub).constData(), 0755), 0);

        shared = place.path() + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(shared));
        cacheName = updateCacheFolder();
        ASSERT_EQ(QFileInfo(cacheName).absolutePath(), shared) << cacheName.toStdString();
    }

    void TearDown() override
    {
        // what the other accounts own goes back to this user, so that it can be removed
        if (!shared.isEmpty()) {
            giveTo(shared, ::geteuid());
            for (const QString &p : ownedByOthers)
                giveTo(p, ::geteuid());
        }
        if (envChanged) {
            qputenv("HOME", savedHome);
            if (hadCache)
                qputenv("XDG_CACHE_HOME", savedCache);
            else
                qunsetenv("XDG_CACHE_HOME");
        }
        UpdateTest::TearDown();
    }

    static void writeTo(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
    }
    // path and, for a folder, everything in it become the second account's
    void giveAway(const QString &path)
    {
        QStringList all{path};
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            for (const QString &n : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                all << path + QLatin1Char('/') + n;
        for (const QString &p : all) {
            ASSERT_TRUE(giveTo(p, secondAccount)) << p.toStdString();
            ownedByOthers << p;
        }
    }

    QTemporaryDir home, place;
    QString pub, shared, cacheName;
    QStringList ownedByOthers;
    QByteArray savedHome, savedCache;
    bool hadCache = false;
    bool envChanged = false;
};

TEST_P(StrangerAtTheCacheName, NothingIsMadeChangedOrRemovedThere)
{
    const StrangerCase &c = GetParam();
    QString target;
    if (c.link) {
        ASSERT_TRUE(QFile::link(pub, cacheName));
        target = pub;
    } else {
        ASSERT_TRUE(QDir().mkpath(cacheName + QStringLiteral("/update-Xy34Zw")));
        writeTo(cacheName + QStringLiteral("/update-Xy34Zw/setup"), "the second account's");
        writeTo(cacheName + QStringLiteral("/list.txt"), "the second account's list");
        ASSERT_EQ(::chmod(QFile::encodeName(cacheName).constData(), 0777), 0);
        target = cacheName;
    }
    giveAway(cacheName);
    if (!c.link)
        giveAway(cacheName + QStringLiteral("/update-Xy34Zw"));
    ASSERT_TRUE(giveTo(shared, thirdAccount));
    const std::string sharedBefore = treeOf(shared), targetBefore = treeOf(target);
    setReply(3);
    setToken();
    usePlatform();
    const qint64 logMark = ProgLog::instance().mark();

    installFromServer("#!/bin/sh\ntouch \"$0.ran\"\n");

    EXPECT_EQ(notes->messages, QList<int>{275});
    const QString text = notes->texts.value(0);
    EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains(prog->lastUpdatePaths.localPath.section(QLatin1Char('/'), -1))) << text.toStdString();
    EXPECT_EQ(ProgLog::instance().count(logMark, QLatin1String(c.reason)), 1);
    // the shared folder, the link or folder there and what it leads to are as they were
    EXPECT_EQ(treeOf(shared), sharedBefore);
    EXPECT_EQ(treeOf(target), targetBefore);
    EXPECT_EQ(executable(), QByteArray("old"));
}

INSTANTIATE_TEST_SUITE_P(SecondAccount, StrangerAtTheCacheName, ::testing::ValuesIn(strangerCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
