// sharedfolder_test.cpp: a second local user against the client, through a folder that
// everybody may write (sticky, as /tmp): that user's links there lead no transfer and no
// folder into the user's files, names prepared there in advance receive nothing, and a
// FIFO in place of a file ends the transfer at once instead of stalling the connection.
// The other user is "nobody": as root the test gives its links and files to that user;
// without root those cases are skipped.
#include "core/localpathguard.h"
#include "transferfixture.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace TestRec;

constexpr uid_t strangerUid = 65534;   // nobody
constexpr uid_t thirdUid = 65533;      // a user that owns nothing else here


// Gives path (not followed when a link) to uid; false when this process may not.
bool giveTo(const QString &path, uid_t uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// Whether this process can make files of another user (root can).
bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

const char *const needsRoot = "making a link or file of another user (nobody) needs root";

// A home folder with the user's document and a shared folder (mode 1777, the user's
// own, as /tmp is root's) beside it.
class SharedFolderTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(place.isValid());
        shared = LocalPathGuard::canonical(place.path()) + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        docs = LocalPathGuard::canonical(home.path()) + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(docs));
        important = docs + QStringLiteral("/important.txt");
        ASSERT_TRUE(writeFile(important, "the user's document"));
    }

    // A link at shared/name to target, of the other user.
    ::testing::AssertionResult strangersLink(const QString &name, const QString &target)
    {
        const QString at = shared + QLatin1Char('/') + name;
        if (!QFile::link(target, at))
            return ::testing::AssertionFailure() << "cannot make the link " << at.toStdString();
        if (!giveTo(at, strangerUid))
            return ::testing::AssertionFailure() << "cannot give the link to nobody: " << std::strerror(errno);
        return ::testing::AssertionSuccess();
    }


    QTemporaryDir place;
    QString shared;
    QString docs;
    QString important;
};

TEST_F(SharedFolderTest, StrangersLinkIsNotFollowedByADownload)
{
    if (!canActAsAnotherUser())
        GTEST_SKIP() << needsRoot;
    ASSERT_TRUE(strangersLink(QStringLiteral("report.txt"), important));
    const QByteArray err = serverDownload(shared + QStringLiteral("/report.txt"), "planted by the server");
    ASSERT_FALSE(err.isEmpty());
    const QString text = errorText(err);
    EXPECT_TRUE(text.startsWith(QStringLiteral("(102)L102:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("link of another user (uid 65534)"))) << text.toStdString();
    EXPECT_EQ(readAll(important), QByteArray("the user's document"));
    EXPECT_TRUE(partsOf(important).isEmpty());
    EXPECT_TRUE(partsOf(shared + QStringLiteral("/report.txt")).isEmpty());
    EXPECT_TRUE(QFileInfo(shared + QStringLiteral("/report.txt")).isSymLink());
    // the log says why
    EXPECT_EQ(loggedCount(QStringLiteral("is a link of another user (uid 65534) in the shared folder ") + shared), 1);
}

TEST_F(SharedFolderTest, StrangersLinkIsNotFollowedByAnUpload)
{
    if (!canActAsAnotherUser())
        GTEST_SKIP() << needsRoot;
    ASSERT_TRUE(strangersLink(QStringLiteral("report.txt"), important));
    const QList<QByteArray> sent = serverUpload(shared + QStringLiteral("/report.txt"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(getU8(sent.first(), 22), 2);   // an error text, no file data
    const QString text = getText(sent.first(), 24, getU16(sent.first(), 20));
    EXPECT_TRUE(text.startsWith(QStringLiteral("(223)L223: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("link of another user"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("the user's document")));
}

TEST_F(SharedFolderTest, StrangersFolderLinkMakesNoFolderInTheUsersFolder)
{
    if (!canActAsAnotherUser())
        GTEST_SKIP() << needsRoot;
    ASSERT_TRUE(strangersLink(QStringLiteral("docs"), docs));
    const QByteArray err = serverFolder(shared + QStringLiteral("/docs/made/by/server"));
    ASSERT_FALSE(err.isEmpty());
    const QString text = errorText(err);
    EXPECT_TRUE(text.startsWith(QStringLiteral("(263)L263:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("link of another user"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/made")));
    EXPECT_TRUE(received('e', 2).isEmpty());   // no success report
}

TEST_F(SharedFolderTest, TheUsersOwnLinksThereStillWork)
{
    // links of the client's own user: followed as the kernel follows them
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/mine.txt"), shared + QStringLiteral("/mine.txt")));
    ASSERT_TRUE(QFile::link(docs, shared + QStringLiteral("/docs")));
    const QByteArray data = pattern(30000, 3);
    EXPECT_TRUE(serverDownload(shared + QStringLiteral("/mine.txt"), data).isEmpty());
    EXPECT_EQ(readAll(docs + QStringLiteral("/mine.txt")), data);
    EXPECT_TRUE(partsOf(docs + QStringLiteral("/mine.txt")).isEmpty());

    QByteArray sent;
    for (const QByteArray &chunk : serverUpload(shared + QStringLiteral("/mine.txt")))
        sent += chunk.mid(24, getU16(chunk, 20));
    EXPECT_EQ(sent, data);

    EXPECT_TRUE(serverFolder(shared + QStringLiteral("/docs/neu")).isEmpty());
    EXPECT_TRUE(QFileInfo(docs + QStringLiteral("/neu")).isDir());
}

TEST_F(SharedFolderTest, NamesPreparedInAdvanceReceiveNothing)
{
    // the other user made the names a download's temporary file used to have (final
    // name, process number, a running number), and FIFOs among them
    const QString target = shared + QStringLiteral("/report.txt");
    const QString stem = target + QLatin1Char('.') + QString::number(qint64(::getpid())) + QLatin1Char('-');
    QStringList prepared;
    QStringList fifos;
    for (int n = 1; n <= 64; ++n) {
        const QString name = stem + QString::number(n) + QLatin1String(downloadTempSuffix);
        if (n % 8 == 0) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0);
            fifos << name;
        } else {
            ASSERT_TRUE(writeFile(name, QByteArray()));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        if (canActAsAnotherUser())
            ASSERT_TRUE(giveTo(name, strangerUid));
        prepared << name;
    }
    const QByteArray data = pattern(40000, 9);
    EXPECT_TRUE(serverDownload(target, data).isEmpty());
    EXPECT_EQ(readAll(target), data);
    for (const QString &name : qAsConst(prepared)) {
        const QFileInfo fi(name);
        EXPECT_EQ(fi.size(), 0) << name.toStdString();
        if (!fifos.contains(name))
            EXPECT_TRUE(fi.isFile()) << name.toStdString();
    }
    // the download left nothing of its own behind (FIFOs counted too)
    EXPECT_EQ(QDir(shared).entryList({QStringLiteral("report.txt.*") + QLatin1String(downloadTempSuffix)},
                                     QDir::Files | QDir::System | QDir::Hidden).size(),
              prepared.size());
}

TEST_F(SharedFolderTest, AFifoInPlaceOfTheTargetDoesNotStallTheConnection)
{
    const QString pipe = shared + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    if (canActAsAnotherUser())
        ASSERT_TRUE(giveTo(pipe, strangerUid));
    // a download makes a file of its own and renames it over the name
    const QByteArray data = pattern(5000, 4);
    EXPECT_TRUE(serverDownload(pipe, data).isEmpty());
    EXPECT_EQ(readAll(pipe), data);
    EXPECT_TRUE(partsOf(pipe).isEmpty());

    // the create-only answer opens the name itself: a FIFO there is refused at once
    const QString pipe2 = shared + QStringLiteral("/pipe2");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe2).constData(), 0666), 0);
    const int requests = received('c', 5).size();
    server.sendRecords({kccfile(serverRequest(2))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, requests + 1));
    FileAnswer a = acceptedFor(0, pipe2);
    a.answer = 2;
    server.sendRecords({kcsfile(a)}, 3);
    settle();   // the connection still answers
    EXPECT_EQ(loggedCount(QStringLiteral("kcsfile: cannot create ") + pipe2), 1);
    inThread([&] { EXPECT_EQ(com->queuedTransfers(), 0); });
}

TEST_F(SharedFolderTest, AnUploadOfAFifoEndsWithAnErrorAtOnce)
{
    // nobody writes into it: opened as a file it would wait for ever
    const QString pipe = docs + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const QList<QByteArray> sent = serverUpload(pipe);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(getU8(sent.first(), 22), 2);
    const QString text = getText(sent.first(), 24, getU16(sent.first(), 20));
    EXPECT_TRUE(text.startsWith(QStringLiteral("(223)L223: ") + pipe)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not a regular file"))) << text.toStdString();
    inThread([&] { EXPECT_EQ(com->queuedTransfers(), 0); });
}

// The server accepts its own download request a second time.
struct RepeatCase {
    const char *name;
    int bytesBefore;   // data sent between the two acceptances (not the last chunk)
};

const RepeatCase repeatCases[] = {
    {"atOnce", 0},
    {"afterSomeData", 16000},
};

class RepeatedAcceptanceTest : public SharedFolderTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedAcceptanceTest, TheDownloadStartsAnewAndLeavesNoPartFile)
{
    const QString target = docs + QStringLiteral("/twice.bin");
    const QByteArray data = pattern(50000, 12);
    server.sendRecords({kccfile(serverRequest(2))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    QList<QByteArray> recs{kcsfile(acceptedFor(data.size(), target))};
    if (GetParam().bytesBefore > 0)
        recs.append(kcdfile(30, 0, 31, pattern(GetParam().bytesBefore, 99), 0));
    recs.append(kcsfile(acceptedFor(data.size(), target)));
    settle(recs);
    EXPECT_EQ(partsOf(target).size(), 1);   // only the one being written
    settle(chunks(30, 31, data));
    EXPECT_EQ(readAll(target), data);
    EXPECT_TRUE(partsOf(target).isEmpty());
    EXPECT_TRUE(received('e', 1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, RepeatedAcceptanceTest, ::testing::ValuesIn(repeatCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The kernel's rule on its own: whose link in which folder is followed.
struct RuleCase {
    const char *name;
    mode_t folderMode;
    bool folderOfStranger;   // the folder belongs to nobody, else to this process's user
    int linkOwner;           // 0 this process's user, 1 nobody, 2 a third user
    bool followed;
};

const RuleCase ruleCases[] = {
    {"strangerInSharedFolder", 01777, false, 1, false},
    {"ownInSharedFolder", 01777, false, 0, true},
    {"folderOwnersInItsSharedFolder", 01777, true, 1, true},
    {"ownInStrangersSharedFolder", 01777, true, 0, true},
    {"thirdUserInStrangersSharedFolder", 01777, true, 2, false},
    {"strangerWithoutStickyBit", 0777, false, 1, true},
    {"strangerInStickyFolderOnlyTheGroupWrites", 01775, false, 1, true},
};

class SharedFolderRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SharedFolderRuleTest, LinkIsFollowedOnlyWhereTheKernelWould)
{
    const RuleCase &c = GetParam();
    if ((c.folderOfStranger || c.linkOwner != 0) && !canActAsAnotherUser())
        GTEST_SKIP() << needsRoot;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = LocalPathGuard::canonical(dir.path());
    const QString folder = root + QStringLiteral("/f");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/target")));
    const QString link = folder + QStringLiteral("/l");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/target"), link));
    if (c.linkOwner != 0)
        ASSERT_TRUE(giveTo(link, c.linkOwner == 1 ? strangerUid : thirdUid));
    if (c.folderOfStranger)
        ASSERT_TRUE(giveTo(folder, strangerUid));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
    QString out;
    QString why;
    const bool ok = LocalPathGuard::resolve(link + QStringLiteral("/x.txt"), &out, &why);
    EXPECT_EQ(ok, c.followed) << why.toStdString();
    if (c.followed) {
        EXPECT_EQ(out, root + QStringLiteral("/target/x.txt"));
    } else {
        EXPECT_TRUE(out.isEmpty());
        EXPECT_TRUE(why.contains(QStringLiteral("link of another user"))) << why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, SharedFolderRuleTest, ::testing::ValuesIn(ruleCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
