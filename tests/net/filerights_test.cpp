// filerights_test.cpp: a file that a download replaces keeps its rights, against the
// scripted server. The new file was renamed over the old one and a private 0600 file
// became a 0644 one that everybody could read. Until it takes its name the new file is
// its owner's alone; then it gets the replaced file's rights to read and write (and its
// group), and a new name what a new file there gets.
#include "transferfixture.h"

#include "core/checkedopen.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace TestRec;

struct Rights {
    mode_t mode = 0;
    gid_t group = 0;
};

Rights rightsOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_mode & 07777, st.st_gid};
}

class ReplacedFileRightsTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        target = home.filePath(QStringLiteral("Documents/exported.txt"));
    }

    // A download the server starts over target, in two chunks: the rights of the part
    // file between them, the rights of target after the last.
    Rights downloadOverTarget(const QByteArray &data, Rights *partRights)
    {
        const QList<QByteArray> parts = chunks(30, 31, data);
        EXPECT_EQ(parts.size(), 2);
        const int requests = received('c', 5).size();
        server.sendRecords({kccfile(serverRequest(2))}, 3);
        EXPECT_TRUE(waitReceived('c', 5, requests + 1));
        settle({kcsfile(acceptedFor(data.size(), target)), parts.first()});
        const QStringList made = partsOf(target);
        EXPECT_EQ(made.size(), 1);
        if (partRights && !made.isEmpty())
            *partRights = rightsOf(QFileInfo(target).dir().filePath(made.first()));
        settle({parts.last()});
        EXPECT_EQ(readAll(target), data);
        EXPECT_TRUE(partsOf(target).isEmpty());
        return rightsOf(target);
    }

    QString target;
};

class ReplacedModeTest : public ReplacedFileRightsTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(ReplacedModeTest, StaysAsItWas)
{
    const mode_t mode = GetParam();
    ASSERT_TRUE(writeFile(target, "the user's own"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
    Rights part;
    const Rights after = downloadOverTarget(pattern(20000, 4), &part);
    EXPECT_EQ(part.mode, mode_t(0600)) << std::oct << part.mode;
    // what the server sent in place of a program does not become one: the rights to
    // run it, setuid and setgid are not passed on
    EXPECT_EQ(after.mode, mode & 0666) << std::oct << after.mode;
}

INSTANTIATE_TEST_SUITE_P(Transfer, ReplacedModeTest, ::testing::Values(0600, 0640, 0604, 0644, 0755, 0400, 04755),
                         [](const auto &info) { return "mode" + std::to_string(info.param); });

TEST_F(ReplacedFileRightsTest, NewNameGetsWhatANewFileGets)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    Rights part;
    const Rights after = downloadOverTarget(pattern(20000, 5), &part);
    EXPECT_EQ(part.mode, mode_t(0600)) << std::oct << part.mode;
    EXPECT_EQ(after.mode, 0666 & ~mask) << std::oct << after.mode;
}

TEST_F(ReplacedFileRightsTest, GroupOfTheReplacedFileIsKept)
{
    // a file the user shares with one group (0640, group nobody): the new one is for
    // that group too, not for the user's own group
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another group (nogroup) needs root";
    ASSERT_TRUE(writeFile(target, "for the group"));
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), uid_t(-1), 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const Rights after = downloadOverTarget(pattern(20000, 6), nullptr);
    EXPECT_EQ(after.mode, mode_t(0640)) << std::oct << after.mode;
    EXPECT_EQ(after.group, gid_t(65534));
}

// The PDF output and the icon cache make their files with the same helper.
TEST(NewFileBeside, MadeFileIsTheOwnersUntilItTakesTheNameAndItsRights)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    CheckedOpen::NewFileBeside made;
    const int fd = made.create(target, O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(rightsOf(made.tempPath()).mode, mode_t(0600));
    ASSERT_EQ(::write(fd, "%PDF", 4), 4);
    ::close(fd);
    // the old file's rights changed meanwhile: the new file gets them as they are now
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(made.putInPlace());
    EXPECT_EQ(rightsOf(target).mode, mode_t(0600));
}

} // namespace
