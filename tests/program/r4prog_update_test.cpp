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
    void showProgMsg(R4prog *, int id, const QString &, int) override { messages.append(id); }
    QString arrivedFilePath(EventFile *file) override
    {
        return Conv::getKkString(reinterpret_cast<const uchar *>(file->record.localPath),
                                 sizeof(file->record.localPath));
    }
    int installerVersion() override { return 3; }
    QList<int> messages;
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
    KKPlatform *saved = baseData.platform;
    auto platform = std::make_unique<KKPlatform>(&baseData);
    auto link = std::make_unique<NoteLink>();
    NoteLink *notes = link.get();
    platform->setLink(std::move(link));
    platform->setProg0(prog.get());
    baseData.platform = platform.get();
    const QString savedApp = baseData.appPfad;
    const QString savedKey = baseData.login.updateKey;
    baseData.appPfad = work.path() + QStringLiteral("/r4dwo");
    baseData.login.updateKey.clear();
    QFile exe(baseData.appPfad);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("old");
    exe.close();

    prog->getR4Update(false);
    server.serveFile(prog->lastUpdatePaths.serverPath, QByteArray("#!/bin/sh\ntouch ran\n"));
    prog->getR4Update(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->messages.isEmpty(); }, 30000));
    EXPECT_EQ(notes->messages, QList<int>{275});   // refused: no key, no signature
    QFile still(baseData.appPfad);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/ran")));

    baseData.platform = saved;
    baseData.appPfad = savedApp;
    baseData.login.updateKey = savedKey;
}

} // namespace
