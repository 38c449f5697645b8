// checkedopen_test.cpp: what the transfer code opens is exactly the path the check
// handed back: a link put in its way after the check (in the middle or as its last
// component) makes the open fail or is replaced, never followed.
#include "core/checkedopen.h"
#include "core/localpathguard.h"
#include "net/filelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A home folder with a secret, an ordinary folder and the guard that protects them.
class CheckedOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = LocalPathGuard::canonical(dir.path());
        ASSERT_TRUE(QDir(home).mkpath(QStringLiteral(".ssh")));
        ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Documents")));
        ASSERT_TRUE(write(home + QStringLiteral("/.ssh/authorized_keys"), "original keys"));
        ASSERT_TRUE(write(home + QStringLiteral("/.bashrc"), "original bashrc"));
    }

    LocalPathGuard guard() const
    {
        LocalPathGuard::Places p;
        p.home = home;
        return LocalPathGuard(p);
    }
    // The verdict on path, which must be allowed.
    QString checked(const QString &path) const
    {
        const LocalPathGuard::Verdict v = guard().check(path);
        EXPECT_TRUE(v.allowed) << v.reason.toStdString();
        return v.path;
    }
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts a link to target in place of the folder or file at path.
    static void swapForLink(const QString &path, const QString &target)
    {
        ASSERT_TRUE(QDir().rename(path, path + QStringLiteral(".before")) || !QFileInfo::exists(path));
        ASSERT_TRUE(QFile::link(target, path));
    }

    static FileList download() { return FileList(downloadRequest(0, QStringLiteral("/srv/x"), QString())); }

    QTemporaryDir dir;
    QString home;
};

TEST_F(CheckedOpenTest, DownloadWritesIntoExactlyTheCheckedFolder)
{
    const QString path = checked(home + QStringLiteral("/Documents/out.txt"));
    FileList fl = download();
    ASSERT_TRUE(fl.openDownload(path)) << fl.openError.toStdString();
    // what the kernel holds open is the temporary file beside the checked name
    char held[4096] = {};
    const QByteArray fdLink = "/proc/self/fd/" + QByteArray::number(fl.file->handle());
    const ssize_t n = ::readlink(fdLink.constData(), held, sizeof held - 1);
    ASSERT_GT(n, 0);
    const QString opened = QFile::decodeName(QByteArray(held, int(n)));
    EXPECT_TRUE(opened.startsWith(home + QStringLiteral("/Documents/out.txt."))) << opened.toStdString();
    EXPECT_TRUE(opened.endsWith(QLatin1String(downloadTempSuffix))) << opened.toStdString();
    fl.file->write("data");
    ASSERT_TRUE(fl.completeDownload());
    EXPECT_EQ(read(path), QByteArray("data"));
}

TEST_F(CheckedOpenTest, DownloadFailsWhenItsFolderBecameALinkAfterTheCheck)
{
    const QString path = checked(home + QStringLiteral("/Documents/authorized_keys"));
    swapForLink(home + QStringLiteral("/Documents"), QStringLiteral(".ssh"));
    FileList fl = download();
    EXPECT_FALSE(fl.openDownload(path));
    EXPECT_FALSE(fl.openError.isEmpty());
    EXPECT_EQ(QDir(home + QStringLiteral("/.ssh")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("authorized_keys")});
    EXPECT_EQ(read(home + QStringLiteral("/.ssh/authorized_keys")), QByteArray("original keys"));
}

TEST_F(CheckedOpenTest, DownloadReplacesALinkAsLastComponentInsteadOfWritingItsTarget)
{
    const QString path = checked(home + QStringLiteral("/Documents/notes.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../.bashrc"), path));
    FileList fl = download();
    ASSERT_TRUE(fl.openDownload(path)) << fl.openError.toStdString();
    fl.file->write("server text");
    ASSERT_TRUE(fl.completeDownload());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(read(path), QByteArray("server text"));
    EXPECT_EQ(read(home + QStringLiteral("/.bashrc")), QByteArray("original bashrc"));
}

TEST_F(CheckedOpenTest, UploadDoesNotFollowALinkPutAsLastComponentAfterTheCheck)
{
    const QString path = home + QStringLiteral("/Documents/in.txt");
    ASSERT_TRUE(write(path, "the user's text"));
    const QString c = checked(path);
    swapForLink(path, QStringLiteral("../.ssh/authorized_keys"));
    FileList fl(downloadRequest(0, QStringLiteral("/srv/x"), QString()));
    EXPECT_FALSE(fl.openUpload(c));
    EXPECT_FALSE(fl.openError.isEmpty());
}

TEST_F(CheckedOpenTest, UploadReadsTheCheckedFile)
{
    const QString path = home + QStringLiteral("/Documents/in.txt");
    ASSERT_TRUE(write(path, "the user's text"));
    FileList fl(downloadRequest(0, QStringLiteral("/srv/x"), QString()));
    ASSERT_TRUE(fl.openUpload(checked(path))) << fl.openError.toStdString();
    EXPECT_EQ(fl.file->size(), 15);
    EXPECT_EQ(fl.file->readAll(), QByteArray("the user's text"));
    EXPECT_EQ(fl.localName(), path);
}

TEST_F(CheckedOpenTest, FoldersAreMadeOneByOneAndNotThroughALink)
{
    const QString path = checked(home + QStringLiteral("/Documents/a/b/c"));
    // a link appears where the check found nothing
    ASSERT_TRUE(QFile::link(QStringLiteral("../.ssh"), home + QStringLiteral("/Documents/a")));
    EXPECT_LT(CheckedOpen::openFolder(path, true), 0);
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.ssh/b")));
    QFile::remove(home + QStringLiteral("/Documents/a"));
    const int fd = CheckedOpen::openFolder(path, true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Documents/a/b/c")).isDir());
}

TEST_F(CheckedOpenTest, ListingLeavesLinksOut)
{
    ASSERT_TRUE(write(home + QStringLiteral("/Documents/B.txt"), "b"));
    ASSERT_TRUE(write(home + QStringLiteral("/Documents/a.txt"), "a"));
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Documents/sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../.ssh"), home + QStringLiteral("/Documents/keys")));
    const int fd = CheckedOpen::openFolder(home + QStringLiteral("/Documents"), false);
    ASSERT_GE(fd, 0);
    const QVector<CheckedOpen::Entry> entries = CheckedOpen::listFolder(fd);
    ::close(fd);
    QStringList names;
    for (const CheckedOpen::Entry &e : entries)
        names << e.name + (e.isDir ? QStringLiteral("/") : QString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("sub/")}));
}

TEST_F(CheckedOpenTest, ClientPathKeepsItsNameAndResolvesItsFolder)
{
    // the work folder behind a link is the user's set-up; a link in place of a file in
    // it is not followed but replaced
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Documents/r4dwo/ico")));
    ASSERT_TRUE(QFile::link(QStringLiteral("Documents/r4dwo"), home + QStringLiteral("/work")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../.bashrc"), home + QStringLiteral("/Documents/r4dwo/ico/a.png")));
    const QString path = LocalPathGuard::inResolvedFolder(home + QStringLiteral("/work/ico/a.png"));
    EXPECT_EQ(path, home + QStringLiteral("/Documents/r4dwo/ico/a.png"));
    FileList fl = download();
    ASSERT_TRUE(fl.openDownload(path)) << fl.openError.toStdString();
    fl.file->write("icon");
    ASSERT_TRUE(fl.completeDownload());
    EXPECT_EQ(read(path), QByteArray("icon"));
    EXPECT_EQ(read(home + QStringLiteral("/.bashrc")), QByteArray("original bashrc"));
    EXPECT_TRUE(LocalPathGuard::inResolvedFolder(QString()).isEmpty());
}

// The names of the client's temporary files, told from names that only end alike: only
// exactly the pattern NewFileBeside gives carries a process number.
struct TempNameCase {
    const char *name;
    qint64 owner;   // 0: not one of the client's
};

const TempNameCase tempNameCases[] = {
    {"lager.png.4711-abcdefGHIJ12.r4part", 4711},
    {"a.b.c.1-ZZZZZZZZZZZZ.r4part", 1},
    {"with blank.txt.999999999-0123456789ab.r4part", 999999999},
    {"notes.r4part", 0},                               // the user's own file
    {".r4part", 0},
    {"4711-abcdefGHIJ12.r4part", 0},                   // no final name before it
    {".4711-abcdefGHIJ12.r4part", 0},
    {"lager.png.4711.r4part", 0},                      // no random letters
    {"lager.png.4711-1.r4part", 0},                    // a running number, not twelve letters
    {"lager.png.4711-abcdefGHIJ1.r4part", 0},          // eleven
    {"lager.png.4711-abcdefGHIJ123.r4part", 0},        // thirteen
    {"lager.png.4711-abcdef_HIJ12.r4part", 0},         // not a letter or digit
    {"lager.png.0-abcdefGHIJ12.r4part", 0},            // no process has number 0
    {"lager.png.04711-abcdefGHIJ12.r4part", 0},        // not as the number is written
    {"lager.png.-4711-abcdefGHIJ12.r4part", 0},
    {"lager.png.4711-abcdefGHIJ12.r4part.txt", 0},
    {"lager.png.4711-abcdefGHIJ12.R4PART", 0},
};

TEST(TempFileOwner, OnlyTheClientsOwnPatternCarriesAProcess)
{
    for (const TempNameCase &c : tempNameCases)
        EXPECT_EQ(CheckedOpen::tempFileOwner(QString::fromUtf8(c.name)), c.owner) << c.name;
}

TEST_F(CheckedOpenTest, NameOfAMadeFileCarriesThisProcess)
{
    CheckedOpen::NewFileBeside made;
    const int fd = made.create(home + QStringLiteral("/Documents/report.pdf"), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(CheckedOpen::tempFileOwner(CheckedOpen::nameOf(made.tempPath())), qint64(::getpid()))
        << made.tempPath().toStdString();
}

// A file with a second name where another user may have given it one is not read: the
// kernel lets such a user link any file of the user's there when fs.protected_hardlinks
// is off (the user's own link stands in for theirs here: the file cannot tell who made
// a name). Where only the user makes names, a second one is the user's own.
TEST_F(CheckedOpenTest, UploadOfAFileWithMoreLinksOnlyWhereNobodyElseMadeThem)
{
    const QString shared = home + QStringLiteral("/shared");
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString secret = home + QStringLiteral("/Documents/secret");
    ASSERT_TRUE(write(secret, "the user's secret"));
    ASSERT_TRUE(write(shared + QStringLiteral("/alone.txt"), "one name"));
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(shared + QStringLiteral("/s")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(home + QStringLiteral("/Documents/backup")).constData()), 0);
    const struct {
        QString path;
        bool allowed;
    } cases[] = {
        {shared + QStringLiteral("/s"), false},
        {shared + QStringLiteral("/alone.txt"), true},
        {secret, true},
        {home + QStringLiteral("/Documents/backup"), true},
    };
    for (const auto &c : cases) {
        FileList fl(downloadRequest(0, QStringLiteral("/srv/x"), QString()));
        EXPECT_EQ(fl.openUpload(checked(c.path)), c.allowed) << c.path.toStdString();
        if (!c.allowed) {
            EXPECT_TRUE(fl.openError.startsWith(QStringLiteral("refused: a file with 3 links (hard links) in the shared folder ") + shared))
                << fl.openError.toStdString();
            EXPECT_FALSE(fl.file->isOpen());
        }
    }
}

} // namespace
