// settings_password_test.cpp: profile passwords: kept in the keyring, never in the
// file; old scrambled values moved into the keyring; no keyring, no saved password.
#include "core/conv.h"
#include "core/kkplatform.h"
#include "settings_fixture.h"

#include <QFile>
#include <QSettings>

namespace {

using PasswordTest = SettingsFixture;

// Each case writes an ini file, lets the platform read it with getSettings, edits the first
// profile where needed and saves with writeSettings. The results are compared in three places:
// bd.login in memory, the raw bytes of the file and the entries of the password store. The
// password is plain in the store and in bd.login.password, but scrambled in the profile entry and
// in old files. The store also counts its reads and writes and can be switched off or taken away,
// which shows when the keyring is used at all.
TEST_F(PasswordTest, LegacyScrambledPasswordMovesIntoTheKeyring)
{
    const QString old = scrambled(QStringLiteral("alt-geheim"));
    // An empty value would leave nothing to move, and the search for it in the file below would
    // match everywhere.
    ASSERT_FALSE(old.isEmpty());
    writeIni("profileSize=1\n[PROFILE]\n1\\user=u\n1\\domain=d\n1\\hostname=h\n1\\port=4800\n"
             "1\\savepasswd=true\n1\\passwd=" + old.toLatin1() + "\nsize=1\n");
    platform->getSettings();

    EXPECT_EQ(bd.login.password, QStringLiteral("alt-geheim"));
    // The store's key is user/domain@host:port, here u, d, h and 4800.
    EXPECT_EQ(store->entries.value(QStringLiteral("u/d@h:4800")), QStringLiteral("alt-geheim"));
    // the scrambled value left the file at once, the rest stayed
    const QByteArray raw = readIni();
    EXPECT_FALSE(raw.contains(old.toLatin1()));
    // The key itself stays in the file, with an empty value.
    EXPECT_TRUE(raw.contains("1\\passwd=\n"));
    EXPECT_TRUE(raw.contains("1\\user=u"));
    // Moving the password rewrites the file during reading, yet does not mark the settings as
    // changed.
    EXPECT_FALSE(bd.login.changed);
    // the entry keeps the stored form the login window works with
    int err = 0;
    // pwcrypt takes a pointer to the string, so it is given a copy and the profile entry stays as
    // it was loaded.
    QString stored = bd.login.profiles[0].data.password;
    EXPECT_EQ(Conv::pwcrypt(&stored, false, err), QStringLiteral("alt-geheim"));
}

TEST_F(PasswordTest, LegacyPasswordUnderTheFilesOwnKey)
{
    const QString key = QStringLiteral("AbCdEfGhIjKl");
    ASSERT_TRUE(Conv::setPwcryptKey(key));
    const QString old = scrambled(QStringLiteral("xyz"));
    // Back to the default key before reading: the password can then come out right only if
    // getSettings takes the key from the file.
    Conv::setPwcryptKey(Conv::defaultPwcryptKey());
    writeIni("pwcryptKey=" + key.toLatin1() + "\nprofileSize=1\n[PROFILE]\n1\\user=u\n1\\savepasswd=true\n1\\passwd="
             + old.toLatin1() + "\nsize=1\n");
    platform->getSettings();
    EXPECT_EQ(bd.login.password, QStringLiteral("xyz"));
    // the configured key survives the rewrite
    EXPECT_TRUE(readIni().contains("pwcryptKey=" + key.toLatin1()));
}

TEST_F(PasswordTest, WithoutKeyringTheLegacyValueStaysUntilTheUserIsTold)
{
    store->available = false;
    const QString old = scrambled(QStringLiteral("pw"));
    // Kept in a variable so that the file can be compared byte for byte after reading.
    const QByteArray ini = "profileSize=1\n[PROFILE]\n1\\user=u\n1\\savepasswd=true\n1\\passwd=" + old.toLatin1()
                           + "\nsize=1\n";
    writeIni(ini);
    platform->getSettings();
    EXPECT_EQ(bd.login.password, QStringLiteral("pw"));   // this run still logs in
    EXPECT_EQ(readIni(), ini);
    EXPECT_TRUE(platform->shown.isEmpty());

    // Reading alone neither touched the file nor showed a message; the save below does both: it
    // drops the scrambled value and tells the user that the password was not kept.
    bd.login.changed = true;
    platform->writeSettings();
    EXPECT_FALSE(readIni().contains(old.toLatin1()));
    ASSERT_EQ(platform->shown.size(), 1);
    EXPECT_TRUE(platform->shown[0].contains(QStringLiteral("Schlüsselbund")));
    // told once per run
    platform->writeSettings();
    EXPECT_EQ(platform->shown.size(), 1);
}

TEST_F(PasswordTest, SavedPasswordGoesToTheKeyringNotTheFile)
{
    platform->getSettings();
    // p is used again after each writeSettings, so the test relies on the profile entry staying in
    // place.
    profileEntryTyp &p = bd.login.profiles[0];
    p.data.user = QStringLiteral("anna");
    p.data.host = QStringLiteral("srv");
    p.data.savepasswd = true;
    p.data.password = scrambled(QStringLiteral("neu"));
    bd.login.changed = true;
    platform->writeSettings();
    // The domain is empty and no port was set, so the key has nothing between slash and @ and ends
    // in 4800.
    EXPECT_EQ(store->entries.value(QStringLiteral("anna/@srv:4800")), QStringLiteral("neu"));
    EXPECT_FALSE(readIni().contains(p.data.password.toLatin1()));

    // an unchanged password is not written again
    const int writes = store->writes;
    platform->writeSettings();
    EXPECT_EQ(store->writes, writes);

    // no longer to be saved: it leaves the keyring
    p.data.savepasswd = false;
    platform->writeSettings();
    EXPECT_FALSE(store->entries.contains(QStringLiteral("anna/@srv:4800")));
}

// The host is part of the store's key, so a changed host means a new entry: u/d@h:4800 has to
// become u/d@h2:4800. The size of 1 shows that the old entry was removed and not just copied. The
// ini names no port; the key still ends in 4800.
TEST_F(PasswordTest, ChangedLoginMovesThePassword)
{
    store->entries.insert(QStringLiteral("u/d@h:4800"), QStringLiteral("pw"));
    writeIni("profileSize=1\n[PROFILE]\n1\\user=u\n1\\domain=d\n1\\hostname=h\n1\\savepasswd=true\nsize=1\n");
    platform->getSettings();
    EXPECT_EQ(bd.login.password, QStringLiteral("pw"));
    bd.login.profiles[0].data.host = QStringLiteral("h2");
    bd.login.changed = true;
    platform->writeSettings();
    EXPECT_EQ(store->entries.size(), 1);
    EXPECT_EQ(store->entries.value(QStringLiteral("u/d@h2:4800")), QStringLiteral("pw"));
}

// A password lies both in the store and in the file, so an empty result can only come from
// savepasswd=false. The read count of 0 shows that the store was not even asked.
TEST_F(PasswordTest, PasswordNotReadWhenNotToBeSaved)
{
    store->entries.insert(QStringLiteral("u/@:4800"), QStringLiteral("da"));
    writeIni("profileSize=1\n[PROFILE]\n1\\user=u\n1\\savepasswd=false\n1\\passwd=ignored\nsize=1\n");
    platform->getSettings();
    EXPECT_TRUE(bd.login.password.isEmpty());
    EXPECT_TRUE(bd.login.profiles[0].data.password.isEmpty());
    EXPECT_EQ(store->reads, 0);
}

// 132 * 4 gives 528 letters, 16 for each of the 33 characters, one more than the 32 named in the
// message.
TEST_F(PasswordTest, OverlongStoredPasswordIsLogged)
{
    // 33 scrambled characters: more than the scrambling takes back
    writeIni("profileSize=1\n[PROFILE]\n1\\user=u\n1\\savepasswd=true\n1\\passwd=" + QByteArray(132 * 4, 'A')
             + "\nsize=1\n");
    platform->getSettings();
    bool logged = false;
    for (const QString &m : messages())
        logged = logged || m == QStringLiteral("Passwort kann nicht gesetzt werden, Maximale Zeichen überschritten(32)");
    EXPECT_TRUE(logged) << messages().join(QLatin1Char('\n')).toStdString();
    // The message may name the problem but not the value: a run of four letters from it would
    // already give it away in the log.
    for (const QString &l : logLines())
        EXPECT_FALSE(l.contains(QStringLiteral("AAAA")));
}

TEST_F(PasswordTest, WithoutTheKeyringModuleNoPasswordIsSavedAndTheUserIsTold)
{
    // no store set: the platform looks for the keyring module beside the executable,
    // and the tests' folder of the build has none
    platform->setPasswordStore(nullptr);
    platform->getSettings();
    profileEntryTyp &p = bd.login.profiles[0];
    p.data.user = QStringLiteral("anna");
    p.data.savepasswd = true;
    p.data.password = scrambled(QStringLiteral("neu"));
    bd.login.changed = true;
    platform->writeSettings();
    EXPECT_FALSE(readIni().contains(p.data.password.toLatin1()));
    ASSERT_EQ(platform->shown.size(), 1);
    EXPECT_TRUE(platform->shown[0].contains(QStringLiteral("Schlüsselbund")));
    // Reading and saving both run without a store here, yet the missing module is logged just
    // once.
    EXPECT_EQ(messages().filter(QStringLiteral("Modul r4keyring nicht geladen")).size(), 1);
}

} // namespace
