// updatefolder_test.cpp: the self-update's private folder, with the cache folder
// outside the hidden part of home (XDG_CACHE_HOME elsewhere), against the scripted
// server: a download named into it, a folder made there and a listing of it are
// refused, and the update's copy stays as it was; beside it the folder is the user's.
#include "core/privatefile.h"
#include "transferfixture.h"

#include <QFileInfo>

namespace {
using namespace TestRec;

class UpdateFolderTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(cache.isValid());
        hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        updateRoot = updateCacheFolder();
        ASSERT_TRUE(updateRoot.startsWith(cache.path() + QLatin1Char('/'))) << updateRoot.toStdString();
        // as an update leaves it while its installer runs
        privateDir = updateRoot + QStringLiteral("/update-Q7x2Lm");
        ASSERT_TRUE(QDir().mkpath(privateDir));
        ASSERT_TRUE(QFile::setPermissions(privateDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner));
        ASSERT_TRUE(writeFile(privateDir + QStringLiteral("/r4dwo"), "the signed copy"));
    }
    void TearDown() override
    {
        TransferTest::TearDown();
        if (hadCache)
            qputenv("XDG_CACHE_HOME", savedCache);
        else
            qunsetenv("XDG_CACHE_HOME");
    }



    QTemporaryDir cache;
    bool hadCache = false;
    QByteArray savedCache;
    QString updateRoot, privateDir;
};

TEST_F(UpdateFolderTest, DownloadIntoThePrivateFolderIsRefused)
{
    for (const QString &name : {QStringLiteral("r4dwo"), QStringLiteral("r4dwo.sig"), QStringLiteral("planted")}) {
        const QString local = privateDir + QLatin1Char('/') + name;
        const QByteArray err = serverDownload(local, "#!/bin/sh\ntouch /tmp/never\n");
        ASSERT_FALSE(err.isEmpty()) << local.toStdString();
        const QString text = getText(err, 16, 512).trimmed();
        EXPECT_TRUE(text.contains(QStringLiteral("refused"))) << text.toStdString();
    }
    EXPECT_EQ(readAll(privateDir + QStringLiteral("/r4dwo")), QByteArray("the signed copy"));
    EXPECT_FALSE(QFileInfo::exists(privateDir + QStringLiteral("/r4dwo.sig")));
    EXPECT_FALSE(QFileInfo::exists(privateDir + QStringLiteral("/planted")));
    EXPECT_GE(loggedCount(QStringLiteral("the client's update folder")), 3);
}

TEST_F(UpdateFolderTest, FolderInTheUpdateFolderIsNotMade)
{
    FileReq r = serverRequest(2, updateRoot + QStringLiteral("/update-AAAAAA/r4dwo"));
    r.options = 4;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    EXPECT_FALSE(QFileInfo::exists(updateRoot + QStringLiteral("/update-AAAAAA")));
    EXPECT_TRUE(received('e', 2).isEmpty());   // no success report
}

TEST_F(UpdateFolderTest, DownloadBesideTheUpdateFolderStillWorks)
{
    const QByteArray data = pattern(700, 5);
    EXPECT_TRUE(serverDownload(cache.filePath(QStringLiteral("export.txt")), data).isEmpty());
    EXPECT_EQ(readAll(cache.filePath(QStringLiteral("export.txt"))), data);
}

} // namespace
