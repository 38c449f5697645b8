// client_module_test.cpp: the client's loadable modules: found only as files of the
// directory asked for, each loaded once, a failure kept and logged once; the media
// module plays a sound or says there is no output; the keyring module makes a store.
#include "core/clientmodule.h"
#include "core/mediamodule.h"
#include "core/passwordstore.h"
#include "logcapture.h"
#include "support/testwav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>

namespace {

QString buildDir() { return QStringLiteral(R4_BINARY_DIR); }

struct Refused {
    const char *name;
    const char *dir;       // "" the test's own folder; "relative" a relative one
    QByteArray contents;   // written as the module's file when not empty
};

class RefusedModule : public ::testing::TestWithParam<Refused> {
protected:
    QTemporaryDir tmp;
};

TEST_P(RefusedModule, GivesNullAndSaysWhyEveryTime)
{
    const Refused &c = GetParam();
    ASSERT_TRUE(tmp.isValid());
    const QString dir = QLatin1String(c.dir) == QLatin1String("relative") ? QStringLiteral("tests")
                                                                          : tmp.path() + QLatin1String(c.dir);
    const QString name = QStringLiteral("r4probe_") + QLatin1String(c.name);
    if (!c.contents.isEmpty()) {
        QFile f(clientModuleFile(dir, name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contents);
    }
    QString error;
    EXPECT_EQ(loadClientModule(dir, name, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // kept: the second call answers the same without trying again
    QString again;
    EXPECT_EQ(loadClientModule(dir, name, &again), nullptr);
    EXPECT_EQ(again, error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedModule,
    ::testing::Values(Refused{"missing", "", QByteArray()}, Refused{"garbage", "", QByteArray("not a library")},
                      Refused{"elf_header_only", "", QByteArray("\x7f" "ELF\x02\x01\x01", 7)},
                      Refused{"relative_dir", "relative", QByteArray()}),
    [](const ::testing::TestParamInfo<Refused> &i) { return std::string(i.param.name); });

TEST(ClientModule, FileLiesInTheDirectoryAsked)
{
    EXPECT_EQ(clientModuleFile(QStringLiteral("/opt/r4"), QStringLiteral("r4media")),
              QStringLiteral("/opt/r4/libr4media.so"));
}

TEST(ClientModule, MediaModuleOfTheBuildLoadsOnceAndPlaysOrSaysThereIsNoOutput)
{
    QString error;
    QObject *root = loadClientModule(buildDir(), QLatin1String(mediaModuleName), &error);
    ASSERT_NE(root, nullptr) << error.toStdString() << " (build the target r4media)";
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(loadClientModule(buildDir(), QLatin1String(mediaModuleName)), root);
    auto *media = qobject_cast<MediaModule *>(root);
    ASSERT_NE(media, nullptr);
    // not the keyring's interface
    EXPECT_EQ(qobject_cast<KeyringModule *>(root), nullptr);

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString sound = tmp.path() + QStringLiteral("/start.wav");
    ASSERT_TRUE(writeTestWav(sound, 500, false));
    QObject *player = nullptr;
    QList<int> results;
    const auto done = [&results](int rc) { results << rc; };
    media->playSound(&player, sound, 10, done);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->property("volume").toInt(), 10);
    // the same player plays the next sound; the answers come in this thread, in order
    QObject *first = player;
    media->playSound(&player, sound, 20, done);
    EXPECT_EQ(player, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 60000));
    for (int rc : qAsConst(results))
        EXPECT_TRUE(rc == MediaModule::Playing || rc == MediaModule::NoOutput) << rc;
    EXPECT_EQ(results.first(), results.last());
    EXPECT_TRUE(player->setProperty("volume", 30));
    EXPECT_EQ(player->property("volume").toInt(), 30);
    // an answer still on its way is not given once the player is gone
    media->playSound(&player, sound, 10, done);
    media->deletePlayer(player);
    QTest::qWait(50);
    EXPECT_EQ(results.size(), 2);
    EXPECT_GE(media->cameraCount(), 0);
}

TEST(ClientModule, KeyringModuleOfTheBuildMakesAStoreThatFailsFastWithoutAService)
{
    QString error;
    auto *keyring = qobject_cast<KeyringModule *>(loadClientModule(buildDir(), QLatin1String(keyringModuleName), &error));
    ASSERT_NE(keyring, nullptr) << error.toStdString() << " (build the target r4keyring)";
    QStringList logged;
    std::unique_ptr<PasswordStore> store = keyring->newStore(
        QStringLiteral("r4dwo-test"), 3000, [&](const QString &msg, char type) { logged << QLatin1Char(type) + msg; });
    ASSERT_NE(store, nullptr);
    QString pw;
    const int rc = store->readPassword(QStringLiteral("nobody/@none:1"), &pw);
    EXPECT_TRUE(rc == PasswordStore::NotFound || rc == PasswordStore::Unavailable) << rc;
    EXPECT_TRUE(pw.isEmpty());
    if (rc == PasswordStore::Unavailable) {
        // said through the log it was given, and not asked again in this run
        EXPECT_FALSE(logged.isEmpty());
        EXPECT_EQ(store->writePassword(QStringLiteral("k"), QStringLiteral("v")), PasswordStore::Unavailable);
        EXPECT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    }
}

// The executable's own directory (the tests' folder of the build) holds no module.
using ModuleBesideTheExecutable = LoggedTest;

TEST_F(ModuleBesideTheExecutable, MissingModuleIsLoggedOnceAndGivesNull)
{
    ASSERT_FALSE(QFile::exists(clientModuleFile(QCoreApplication::applicationDirPath(), QLatin1String(mediaModuleName))));
    EXPECT_EQ(mediaModule(), nullptr);
    EXPECT_EQ(mediaModule(), nullptr);
    int lines = 0;
    for (const QString &m : messages())
        lines += m.startsWith(QStringLiteral("Modul r4media nicht geladen: fehlt: ")) ? 1 : 0;
    EXPECT_EQ(lines, 1) << messages().join(QLatin1Char('\n')).toStdString();
    QString error;
    EXPECT_EQ(loadClientModule(QCoreApplication::applicationDirPath(), QLatin1String(mediaModuleName), &error), nullptr);
    EXPECT_TRUE(error.contains(QCoreApplication::applicationDirPath())) << error.toStdString();
}

} // namespace
