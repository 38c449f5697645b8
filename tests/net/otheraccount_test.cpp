// otheraccount_test.cpp: a second local account against the client, on a machine where
// links of other users' files may be made (fs.protected_hardlinks=0), against the
// scripted server. That account hard-linked the user's ~/.secret (0600) into /tmp and a
// server upload of that name sent it; and a HOME that runs through its link (which it
// may point anywhere) switched the rule for hidden files off.
// The second account's links are made by tests/support/otheraccount.sh (ctest
// net.other_account_as_plain_user), which runs this as a plain user and names the
// account's FIFO in OTHER_ACCOUNT_LINKS; elsewhere those cases are skipped, and a link
// of another user is made by root where root runs the test.
#include "core/localpathguard.h"
#include "transferfixture.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace TestRec;

const char *const needsTheSecondAccount =
    "needs a second account that links the user's files: run by tests/support/otheraccount.sh "
    "(ctest -R net.other_account_as_plain_user)";

// Whether the second account of otheraccount.sh is there to make links.
bool secondAccount()
{
    return qEnvironmentVariableIsSet("OTHER_ACCOUNT_LINKS");
}

nlink_t linksOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_nlink : 0;
}

// A home the second account may pass through (as many homes are, 0711) with the user's
// secret in it, and a shared folder (sticky, writable by everybody, as /tmp) the other
// account reaches.
class OtherAccountTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(place.isValid());
        realHome = LocalPathGuard::canonical(home.path());
        ASSERT_EQ(::chmod(QFile::encodeName(realHome).constData(), 0711), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0711), 0);
        shared = LocalPathGuard::canonical(place.path()) + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        secret = realHome + QStringLiteral("/.secret");
        ASSERT_TRUE(writeFile(secret, "the user's secret"));
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    }

    // The second account makes a link (kind "hard" or "symbolic") at `at` to target.
    ::testing::AssertionResult othersLink(const char *kind, const QString &target, const QString &at)
    {
        QFile fifo(QFile::decodeName(qgetenv("OTHER_ACCOUNT_LINKS")));
        if (!fifo.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "the second account's FIFO cannot be opened";
        fifo.write(QByteArray(kind) + '\t' + QFile::encodeName(target) + '\t' + QFile::encodeName(at) + '\n');
        fifo.close();
        struct stat st;
        if (!QTest::qWaitFor([&] { return ::lstat(QFile::encodeName(at).constData(), &st) == 0; }, 10000))
            return ::testing::AssertionFailure() << "the second account made no link at " << at.toStdString();
        return ::testing::AssertionSuccess();
    }

    // The upload's one chunk must be the error text: returned, empty when data went out.
    QString refusedUpload(const QString &local)
    {
        const QList<QByteArray> sent = serverUpload(local);
        EXPECT_EQ(sent.size(), 1);
        if (sent.size() != 1 || getU8(sent.first(), 22) != 2)
            return QString();
        return getText(sent.first(), 24, getU16(sent.first(), 20));
    }

    QTemporaryDir place;
    QString realHome;
    QString shared;
    QString secret;
};

TEST_F(OtherAccountTest, HardLinkOfAHiddenFileSendsNothing)
{
    if (!secondAccount())
        GTEST_SKIP() << needsTheSecondAccount;
    // in the shared folder, and in a folder of its own made there
    const QString inShared = shared + QStringLiteral("/secret");
    const QString inOwn = shared + QStringLiteral("/mine/secret");
    ASSERT_TRUE(othersLink("hard", secret, inShared));
    ASSERT_TRUE(othersLink("hard", secret, inOwn));
    ASSERT_EQ(linksOf(secret), nlink_t(3));

    // the file itself is refused by its name, as before
    EXPECT_TRUE(refusedUpload(secret).contains(QStringLiteral("hidden file"))) << "~/.secret";

    const struct {
        QString path;
        QString where;
    } cases[] = {
        {inShared, QStringLiteral("the shared folder ") + shared},
        {inOwn, QStringLiteral("the folder ") + shared + QStringLiteral("/mine of another user (uid 65533)")},
    };
    for (const auto &c : cases) {
        const QString text = refusedUpload(c.path);
        EXPECT_TRUE(text.startsWith(QStringLiteral("(223)L223: ") + c.path + QStringLiteral(" refused: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.where)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("the user's secret")));
        // the log line of every refused path
        EXPECT_EQ(loggedCount(QStringLiteral("kcsfile: local path ") + c.path
                              + QStringLiteral(" refused: a file with 3 links (hard links) in ") + c.where),
                  1)
            << c.path.toStdString();
    }
    EXPECT_EQ(readAll(secret), QByteArray("the user's secret"));
}

// HOME runs through a link that cannot be resolved by the kernel's rule: the home it
// names could be any folder, so every hidden name is refused; a plain file is not.
class UnresolvableHomeTest : public OtherAccountTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(UnresolvableHomeTest, RefusesHiddenFilesOfTheRealHome)
{
    const QString via = shared + QStringLiteral("/home");
    if (QLatin1String(GetParam()) == QLatin1String("loop")) {
        ASSERT_TRUE(QFile::link(via, via));
    } else if (secondAccount()) {
        ASSERT_TRUE(othersLink("symbolic", realHome, via));
    } else if (::geteuid() == 0) {
        ASSERT_TRUE(QFile::link(realHome, via));
        ASSERT_EQ(::lchown(QFile::encodeName(via).constData(), 65534, 65534), 0) << std::strerror(errno);
    } else {
        GTEST_SKIP() << needsTheSecondAccount;
    }
    qputenv("HOME", QFile::encodeName(via));
    ASSERT_TRUE(QDir(realHome).mkpath(QStringLiteral(".ssh")));
    ASSERT_TRUE(writeFile(realHome + QStringLiteral("/.profile"), "the user's profile"));
    for (const QString &name : {QStringLiteral(".profile"), QStringLiteral(".ssh/authorized_keys")}) {
        const QString local = realHome + QLatin1Char('/') + name;
        const QByteArray err = serverDownload(local, "touch /tmp/owned\n");
        ASSERT_FALSE(err.isEmpty()) << name.toStdString();
        EXPECT_TRUE(errorText(err).startsWith(QStringLiteral("(102)L102:"))) << errorText(err).toStdString();
        EXPECT_EQ(loggedCount(QStringLiteral("kcsfile: local path ") + local
                              + QStringLiteral(" refused: a hidden file or folder while the home folder cannot be "
                                               "resolved")),
                  1);
    }
    EXPECT_EQ(readAll(realHome + QStringLiteral("/.profile")), QByteArray("the user's profile"));
    EXPECT_FALSE(QFileInfo::exists(realHome + QStringLiteral("/.ssh/authorized_keys")));
    // what is not hidden is the user's as before
    const QByteArray data = pattern(600, 2);
    EXPECT_TRUE(serverDownload(realHome + QStringLiteral("/export.txt"), data).isEmpty());
    EXPECT_EQ(readAll(realHome + QStringLiteral("/export.txt")), data);
}

INSTANTIATE_TEST_SUITE_P(OtherAccount, UnresolvableHomeTest, ::testing::Values("othersLink", "loop"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
