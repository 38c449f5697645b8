// settings_file_test.cpp: r4dwo.ini in a temporary work directory: defaults, a
// round trip of every key, the profile rules, the command line, clearing before a
// write, untouched files, the file mode and a failing write.
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/localprogramgate.h"
#include "core/winpos.h"
#include "settings_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <sys/stat.h>

namespace {

// Checks how KKPlatform reads and writes r4dwo.ini: a test prepares the file or the login record,
// calls getSettings or writeSettings, and then inspects the record, the raw file, the log or the
// in-memory keyring. The inherited fixture supplies the platform, the record bd and the helpers
// for the file; reread loads the file into a second, empty record to show what really reached the
// disk. writeSettings depends on the changed flag, so tests that expect a write set it first. Some
// state, such as the list in LocalProgramGate, belongs to the whole process and has to be put back
// by the test that alters it.
class SettingsTest : public SettingsFixture {
protected:
    // Reads the file anew into a fresh state record, as the next start would.
    loginProfilTyp reread()
    {
        // Starts from an empty record, so a value found in the result cannot be left over from bd.
        basedataTyp fresh;
        fresh.basePfad = workDir;
        QuietPlatform p(&fresh);
        auto s = std::make_unique<MemoryPasswordStore>();
        // The passwords are not in the file, so the new store gets a copy of the entries the
        // test's platform has saved so far.
        s->entries = store->entries;
        p.setPasswordStore(std::move(s));
        p.getSettings();
        // getSettings leaves a QSettings object in the record, and the code holding the record
        // deletes it, as the fixture does for bd.
        delete fresh.settings;
        fresh.settings = nullptr;
        return fresh.login;
    }
};

TEST_F(SettingsTest, DefaultsWithoutAFile)
{
    // A marker that shows whether reading overwrites the login block; with no file it has to
    // survive.
    bd.login.host = QStringLiteral("kept");
    platform->getSettings();
    const loginProfilTyp &l = bd.login;

    ASSERT_NE(bd.settings, nullptr);
    EXPECT_EQ(bd.settings->fileName(), iniPath());
    EXPECT_EQ(QSettings::defaultFormat(), QSettings::IniFormat);
    EXPECT_EQ(l.icoCheckTim, 0);
    // -1 stands for a missing key and is not the length of the list, which holds one default
    // profile here.
    EXPECT_EQ(l.profileSize, -1);
    EXPECT_EQ(l.activeprofile, 0);
    EXPECT_TRUE(l.startprog.isEmpty());
    EXPECT_TRUE(l.startargs.isEmpty());
    EXPECT_EQ(l.companionProgram, QStringLiteral("r4desk/bin/r4desk"));
    EXPECT_FALSE(l.nostartsound || l.nohinweissound || l.nocache || l.noicons || l.debug || l.noupdate);
    EXPECT_EQ(l.pstimeout, 10);
    EXPECT_EQ(l.sprache, 1);
    EXPECT_EQ(l.startSound, QStringLiteral("r4start_guitar.wav"));
    EXPECT_FALSE(l.progressDetail);
    EXPECT_EQ(l.audioVolume, 0);
    EXPECT_TRUE(l.updateKey.isEmpty());   // no key is built in

    ASSERT_EQ(l.profiles.size(), 1);
    EXPECT_EQ(l.profiles[0].profilename, QStringLiteral("Standard"));
    EXPECT_EQ(l.profiles[0].data.port, 4800);
    EXPECT_TRUE(l.profiles[0].data.user.isEmpty());
    EXPECT_FALSE(l.profiles[0].data.autologin);
    EXPECT_FALSE(l.profiles[0].data.savepasswd);
    // the login block is not touched by the default profile
    EXPECT_EQ(l.host, QStringLiteral("kept"));
    // The default profile has port 4800, so 0 shows that it was not copied into the login block.
    EXPECT_EQ(l.port, 0);

    for (const winposTyp *p : {&l.posLogin, &l.posMain, &l.posPrt, &l.posPro, &l.posVer, &l.posEin, &l.posDiff}) {
        EXPECT_EQ(p->screen, 0);
        EXPECT_EQ(p->x, 100);
        EXPECT_EQ(p->y, 100);
        EXPECT_EQ(p->width, 0);
        EXPECT_EQ(p->height, 0);
    }
    for (const QColor &c : l.customColors)
        EXPECT_FALSE(c.isValid());
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsTest, RoundTripOfEveryKey)
{
    loginProfilTyp &l = bd.login;
    // Read first, so that bd.settings exists and the fields hold their defaults; the values set
    // below differ from those defaults.
    platform->getSettings();
    l.icoCheckTim = 77;
    l.activeprofile = 1;
    l.startprog = QStringLiteral("auftrag");
    l.startargs = QStringLiteral("-x 1");
    l.companionProgram = QStringLiteral("tools/begleiter");
    l.nostartsound = true;
    l.nohinweissound = true;
    l.nocache = true;
    l.noicons = true;
    l.noupdate = true;
    l.pstimeout = 25;
    l.sprache = 5;
    l.startSound = QStringLiteral("ding.wav");
    l.progressDetail = true;
    l.audioVolume = 40;
    l.updateKey = QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    // Removes the default profile that the read has just added, leaving exactly the two entries
    // appended below.
    l.profiles.clear();
    profileEntryTyp a;
    a.profilename = QStringLiteral("Büro");
    a.data = {QStringLiteral("anna"), QStringLiteral("firma"), QString(), QStringLiteral("srv1"), 4801, true, false};
    profileEntryTyp b;
    b.profilename = QStringLiteral("Lager");
    // In memory the password is in the scrambled form. Further down, the file must have an empty
    // passwd and the keyring the plain text.
    b.data = {QStringLiteral("bert"), QStringLiteral("lager"), scrambled(QStringLiteral("pa ss")),
              QStringLiteral("srv2"), 65535, false, true};
    l.profiles << a << b;
    winposTyp *pos[] = {&l.posLogin, &l.posMain, &l.posPrt, &l.posPro, &l.posVer, &l.posEin, &l.posDiff};
    // Every window gets its own numbers, so a mix-up between groups or fields shows. The last one,
    // i = 6, gets x 16, y 26, width 306 and height 206.
    for (int i = 0; i < 7; ++i)
        *pos[i] = {i % 2, 10 + i, 20 + i, 300 + i, 200 + i};
    l.posDiff.screen = 0;   // the others are on screen 1, which the reader checks against the screens
    // Gives each index a different colour, with all parts within 0 to 255 for the 48 entries:
    // index 47 is (47, 94, 208).
    for (int i = 0; i < customColorCount; ++i)
        l.customColors[i] = QColor(i, 2 * i, 255 - i);
    // Without this flag writeSettings leaves the file alone.
    l.changed = true;
    platform->writeSettings();

    const QByteArray raw = readIni();
    EXPECT_TRUE(raw.contains("profileSize=2"));
    EXPECT_TRUE(raw.contains("colselanz=48"));
    EXPECT_TRUE(raw.contains("lastupdate="));
    EXPECT_TRUE(raw.contains("[PROFILE]"));
    // QSettings numbers array entries from 1 in the file, so the prefix 2 belongs to the second
    // profile, the one with savepasswd set.
    EXPECT_TRUE(raw.contains("2\\passwd=\n")) << raw.constData();
    EXPECT_FALSE(raw.contains(scrambled(QStringLiteral("pa ss")).toLatin1()));
    // The keyring key is built from the profile as user/domain@host:port, so changing any of these
    // four leads to a different entry.
    EXPECT_EQ(store->entries.value(QStringLiteral("bert/lager@srv2:65535")), QStringLiteral("pa ss"));
    EXPECT_TRUE(l.changed);   // writing does not clear the flag
    {
        // Reads the positions straight from the file, as getSettings may move a window that fits
        // no screen. The block ends the life of this object, and raw means the file's bytes again
        // below.
        const QSettings raw(iniPath(), QSettings::IniFormat);
        // Has to stay in the same order as pos, since both are indexed by i.
        const char *groups[] = {"POSLOGIN", "POSMAIN", "POSPRT", "POSPRO", "POSVER", "POSEIN", "POSDIFF"};
        for (int i = 0; i < 7; ++i) {
            const QString g = QString::fromLatin1(groups[i]) + QLatin1Char('/');
            EXPECT_EQ(raw.value(g + QStringLiteral("screen")).toInt(), pos[i]->screen) << groups[i];
            EXPECT_EQ(raw.value(g + QStringLiteral("posx")).toInt(), 10 + i) << groups[i];
            EXPECT_EQ(raw.value(g + QStringLiteral("posy")).toInt(), 20 + i) << groups[i];
            EXPECT_EQ(raw.value(g + QStringLiteral("width")).toInt(), 300 + i) << groups[i];
            EXPECT_EQ(raw.value(g + QStringLiteral("height")).toInt(), 200 + i) << groups[i];
        }
    }

    const loginProfilTyp r = reread();
    EXPECT_EQ(r.icoCheckTim, 77);
    // The count follows from the number of profiles in the list; the test never sets it.
    EXPECT_EQ(r.profileSize, 2);
    EXPECT_EQ(r.activeprofile, 1);
    EXPECT_EQ(r.startprog, l.startprog);
    EXPECT_EQ(r.startargs, l.startargs);
    EXPECT_EQ(r.companionProgram, QStringLiteral("tools/begleiter"));
    EXPECT_TRUE(raw.contains("companionProgram=tools/begleiter"));
    EXPECT_TRUE(r.nostartsound && r.nohinweissound && r.nocache && r.noicons && r.noupdate);
    EXPECT_FALSE(r.debug);
    EXPECT_EQ(r.pstimeout, 25);
    EXPECT_EQ(r.sprache, 5);
    EXPECT_EQ(r.startSound, l.startSound);
    EXPECT_TRUE(r.progressDetail);
    EXPECT_EQ(r.audioVolume, 40);
    EXPECT_EQ(r.updateKey, l.updateKey);
    ASSERT_EQ(r.profiles.size(), 2);
    EXPECT_EQ(r.profiles[0].profilename, QStringLiteral("Büro"));
    EXPECT_EQ(r.profiles[0].data.user, QStringLiteral("anna"));
    EXPECT_EQ(r.profiles[0].data.domain, QStringLiteral("firma"));
    EXPECT_EQ(r.profiles[0].data.host, QStringLiteral("srv1"));
    EXPECT_EQ(r.profiles[0].data.port, 4801);
    EXPECT_TRUE(r.profiles[0].data.autologin);
    EXPECT_FALSE(r.profiles[0].data.savepasswd);
    // This profile has savepasswd off, so no password may turn up for it.
    EXPECT_TRUE(r.profiles[0].data.password.isEmpty());
    EXPECT_EQ(r.profiles[1].data.port, 65535);
    // activeprofile is 1 and counts from 0, so the second profile, bert, is the one expected in
    // the login block.
    EXPECT_TRUE(r.profiles[1].data.savepasswd);
    // the active profile fills the login block, with the password from the keyring
    EXPECT_EQ(r.user, QStringLiteral("bert"));
    EXPECT_EQ(r.domain, QStringLiteral("lager"));
    EXPECT_EQ(r.host, QStringLiteral("srv2"));
    EXPECT_EQ(r.port, 65535);
    EXPECT_FALSE(r.autologin);
    EXPECT_TRUE(r.savepasswd);
    EXPECT_EQ(r.password, QStringLiteral("pa ss"));
    EXPECT_FALSE(r.changed);
    // posDiff is compared after the reader's check because it was put on screen 0, where its
    // values can stand as written.
    EXPECT_EQ(r.posDiff.screen, 0);
    EXPECT_EQ(r.posDiff.x, 16);
    EXPECT_EQ(r.posDiff.y, 26);
    EXPECT_EQ(r.posDiff.width, 306);
    EXPECT_EQ(r.posDiff.height, 206);
    for (int i = 0; i < customColorCount; ++i)
        EXPECT_EQ(r.customColors[i], QColor(i, 2 * i, 255 - i)) << i;
}

struct ProfileCase {
    const char *name;
    const char *ini;
    // Can differ from both profileSize and the size stored with the array.
    int profiles;        // entries in memory after reading
    int active;
    const char *user;    // login block user after reading
};

const ProfileCase profileCases[] = {
    // profileSize, not the array's own size, decides how many entries are read
    {"countFromProfileSize", "profileSize=1\n[PROFILE]\n1\\user=a\n2\\user=b\nsize=2\n", 1, 0, "a"},
    {"missingProfileSizeGivesStandard", "[PROFILE]\n1\\user=a\nsize=1\n", 1, 0, ""},
    {"zeroProfileSizeGivesStandard", "profileSize=0\n[PROFILE]\n1\\user=a\nsize=1\n", 1, 0, ""},
    {"activeInRange", "profileSize=2\n[USER]\nactiveprofile=1\n[PROFILE]\n1\\user=a\n2\\user=b\nsize=2\n", 2, 1, "b"},
    {"activeTooHigh", "profileSize=2\n[USER]\nactiveprofile=3\n[PROFILE]\n1\\user=a\n2\\user=b\nsize=2\n", 2, 0, "a"},
    {"activeEqualsSize", "profileSize=2\n[USER]\nactiveprofile=2\n[PROFILE]\n1\\user=a\n2\\user=b\nsize=2\n", 2, 0, "a"},
    {"activeNegative", "profileSize=2\n[USER]\nactiveprofile=-1\n[PROFILE]\n1\\user=a\n2\\user=b\nsize=2\n", 2, 0, "a"},
    // entries the array lacks take the defaults
    // a wild count is capped; the entries past the array take the defaults
    {"hugeProfileSizeCapped", "profileSize=2000000000\n[PROFILE]\n1\\user=a\nsize=1\n", 1000, 0, "a"},
    {"missingEntryDefaults", "profileSize=2\n[USER]\nactiveprofile=1\n[PROFILE]\n1\\user=a\nsize=1\n", 2, 1, ""},
};

class ProfileRules : public SettingsTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileRules, ReadsAsTheRulesSay)
{
    const ProfileCase &c = GetParam();
    writeIni(c.ini);
    platform->getSettings();
    EXPECT_EQ(bd.login.profiles.size(), c.profiles);
    EXPECT_EQ(bd.login.activeprofile, c.active);
    EXPECT_EQ(bd.login.user, QString::fromLatin1(c.user));
    // None of the case files has a profile name, so each name must come from a default.
    for (const profileEntryTyp &p : bd.login.profiles)
        EXPECT_FALSE(p.profilename.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, ProfileRules, ::testing::ValuesIn(profileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsTest, HandWrittenUpdateKeyIsRead)
{
    // as a user puts it in, unquoted, base64 padding included
    writeIni("[USER]\nupdateKey=11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n");
    platform->getSettings();
    // The line holds two equals signs: the first separates key and value, the last is part of the
    // key text and must not be lost.
    EXPECT_EQ(bd.login.updateKey, QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
}

TEST_F(SettingsTest, AllowedProgramsAreKeptAcrossAWrite)
{
    // the user's list of local programs a server program may start without asking
    const QStringList saved = LocalProgramGate::allowed();
    writeIni("[USER]\nallowedPrograms=/usr/bin/route,/opt/r4/bin/kasse\n");
    platform->getSettings();
    EXPECT_EQ(LocalProgramGate::allowed(), (QStringList{"/usr/bin/route", "/opt/r4/bin/kasse"}));
    // The second path contains a comma, which is also the separator in the file; it has to come
    // back as one entry, not two.
    LocalProgramGate::setAllowed({QStringLiteral("/usr/bin/route"), QStringLiteral("/opt/mit, Komma/x")});
    bd.login.changed = true;
    platform->writeSettings();
    // Emptied so that the list checked below can only have come from the file.
    LocalProgramGate::setAllowed({});
    // The returned record is not needed; what counts is that reading the file fills
    // LocalProgramGate again.
    reread();
    EXPECT_EQ(LocalProgramGate::allowed(), (QStringList{"/usr/bin/route", "/opt/mit, Komma/x"}));
    LocalProgramGate::setAllowed(saved);
}

// Programs allowed for good with their arguments: whatever the arguments hold comes
// back from the file exactly, one entry alone as well as several.
TEST_F(SettingsTest, AllowedProgramsWithArgumentsComeBackExactly)
{
    const QStringList saved = LocalProgramGate::allowed();
    platform->getSettings();
    // The first list has one entry, with commas inside its arguments, which must not be taken for
    // a list of several. The second mixes entries with and without arguments, an empty argument,
    // repeated blanks, characters with a meaning in ini files, text outside Latin-1 and a bare
    // path without arguments.
    const QList<QStringList> lists = {
        {LocalProgramGate::allowedEntry(QStringLiteral("/opt/r4/bin/kasse"), {"a, b", "c,d"})},
        {LocalProgramGate::allowedEntry(QStringLiteral("/usr/bin/route"), {"add", "net", "10.0.0.0"}),
         LocalProgramGate::allowedEntry(QStringLiteral("/opt/mit, Komma/x"), {}),
         LocalProgramGate::allowedEntry(QStringLiteral("/opt/x"), {"", "zwei  Blanks", "\"quoted\"", "'single'",
                                                                    "back\\slash", "semi;colon", "=eq", "#hash",
                                                                    "Grüße", "Привет мир", "日本語", "€ 😀"}),
         QStringLiteral("/usr/bin/old-entry")},
    };
    for (const QStringList &list : lists) {
        LocalProgramGate::setAllowed(list);
        bd.login.changed = true;
        platform->writeSettings();
        // Cleared in each round, so that neither this list nor the one before can make the
        // comparison pass without a read.
        LocalProgramGate::setAllowed({});
        reread();
        EXPECT_EQ(LocalProgramGate::allowed(), list);
    }
    LocalProgramGate::setAllowed(saved);
}

TEST_F(SettingsTest, DefaultProfileIsStoredByTheNextWrite)
{
    platform->getSettings();
    bd.login.changed = true;
    platform->writeSettings();
    const loginProfilTyp r = reread();
    // With no file the first read reported -1; the write stores the real length of the list.
    EXPECT_EQ(r.profileSize, 1);
    ASSERT_EQ(r.profiles.size(), 1);
    EXPECT_EQ(r.profiles[0].profilename, QStringLiteral("Standard"));
    EXPECT_EQ(r.port, 4800);   // now a real profile: it fills the login block
}

TEST_F(SettingsTest, CommandLineValuesWin)
{
    writeIni("profileSize=1\n[PROFILE]\n1\\user=prof\n1\\domain=pd\n1\\hostname=ph\n1\\port=4999\n"
             "1\\autologin=true\nsize=1\n");
    // Marks the login block as filled from the command line, which keeps the active profile from
    // being copied over it.
    bd.cmdLogin = true;
    bd.login.user = QStringLiteral("cmd");
    bd.login.domain = QStringLiteral("cd");
    bd.login.password = QStringLiteral("cp");
    // Host and port are left empty on purpose: they must not be filled from the profile's ph and
    // 4999, so the block counts as a whole and not field by field.
    bd.login.host = QString();
    bd.login.port = 0;
    bd.login.changed = true;
    platform->getSettings();
    EXPECT_EQ(bd.login.user, QStringLiteral("cmd"));
    EXPECT_EQ(bd.login.domain, QStringLiteral("cd"));
    EXPECT_EQ(bd.login.password, QStringLiteral("cp"));
    EXPECT_TRUE(bd.login.host.isEmpty());
    EXPECT_EQ(bd.login.port, 0);
    // The profile has autologin set, but it must not take effect for a login given on the command
    // line.
    EXPECT_FALSE(bd.login.autologin);
    EXPECT_TRUE(bd.login.changed);   // only copying a profile clears it
    // The profiles are still read into the list; just the copy into the login block is left out.
    ASSERT_EQ(bd.login.profiles.size(), 1);
    EXPECT_EQ(bd.login.profiles[0].data.host, QStringLiteral("ph"));
}

struct ColorCase {
    const char *name;
    // The count written to the file, which may differ from the number of colours stored there.
    int colselanz;
    int valid;   // colours read
};

// The file holds 60 colours in each case, so the result depends on colselanz alone: 0 reads none,
// 3 reads three, and 60 is limited to the 48 places of customColors.
const ColorCase colorCases[] = {
    {"none", 0, 0},
    {"some", 3, 3},
    {"cappedAt48", 60, 48},
};

class ColorRules : public SettingsTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorRules, ReadsAtMost48)
{
    {
        // the colours in QSettings' own variant encoding
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("COLORS"));
        ini.setValue(QStringLiteral("colselanz"), GetParam().colselanz);
        for (int i = 0; i < 60; ++i)
            ini.setValue(QStringLiteral("color") + QString::number(i), QColor(0, 128, 0));
        ini.endGroup();
    }
    // The QSettings object above has been destroyed by now, and its destructor has written the
    // colours to the file.
    platform->getSettings();
    int valid = 0;
    for (const QColor &c : bd.login.customColors) {
        if (c.isValid()) {
            ++valid;
            // A key that is missing would read as black, so green proves that the colour came from
            // the file.
            EXPECT_EQ(c, QColor(0, 128, 0));
        }
    }
    EXPECT_EQ(valid, GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Settings, ColorRules, ::testing::ValuesIn(colorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ColourThatIsNoColourStaysInvalid)
{
    // A count of 2 makes the reader try both colours: color0 has a text that names no colour, and
    // color1 has no key at all.
    writeIni("[COLORS]\ncolselanz=2\ncolor0=kein\n");
    platform->getSettings();
    EXPECT_FALSE(bd.login.customColors[0].isValid());
    EXPECT_EQ(bd.login.customColors[1], QColor(Qt::black));   // missing key: black
}

TEST_F(SettingsTest, UnknownGroupsAndKeysAreDroppedOnWrite)
{
    // Covers three kinds of unknown entry: a key outside any group, a whole group, and a key
    // inside the known group USER.
    writeIni("profileSize=1\nhandgemacht=1\n[FREMD]\nschluessel=wert\n[USER]\nextra=2\nsprache=4\n"
             "[PROFILE]\n1\\user=a\nsize=1\n");
    platform->getSettings();
    bd.login.changed = true;
    platform->writeSettings();
    const QByteArray raw = readIni();
    EXPECT_FALSE(raw.contains("FREMD"));
    EXPECT_FALSE(raw.contains("schluessel"));
    EXPECT_FALSE(raw.contains("handgemacht"));
    EXPECT_FALSE(raw.contains("extra="));
    // The known key beside them keeps its value, so the write does not simply fall back to
    // defaults.
    EXPECT_TRUE(raw.contains("sprache=4"));
}

TEST_F(SettingsTest, UnchangedSettingsLeaveTheFileUntouched)
{
    const QByteArray original = "profileSize=1\n[PROFILE]\n1\\user=a\nsize=1\n[FREMD]\nx=1\n";
    writeIni(original);
    // Taken before the read, so that a write during reading would be noticed too.
    const QDateTime before = QFileInfo(iniPath()).lastModified();
    platform->getSettings();
    // Checked before the write: with the flag set, writeSettings would be right to change the file
    // and the test would show nothing.
    ASSERT_FALSE(bd.login.changed);
    platform->writeSettings();
    delete bd.settings;   // a settings object with pending changes would write now
    // TearDown deletes bd.settings again, so the pointer must not be left dangling.
    bd.settings = nullptr;
    EXPECT_EQ(readIni(), original);
    EXPECT_EQ(QFileInfo(iniPath()).lastModified(), before);
}

TEST_F(SettingsTest, FileIsTheUsersAlone)
{
    platform->getSettings();
    bd.login.changed = true;
    platform->writeSettings();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 lets just the owner read
    // and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // an existing file with a wider mode is narrowed by the next write
    ASSERT_EQ(::chmod(QFile::encodeName(iniPath()).constData(), 0644), 0);
    // Writes again without setting changed, because the first write left the flag set.
    platform->writeSettings();
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, WriteFailureIsLogged)
{
    // a folder where the file should be: no write can succeed, also for root
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    platform->getSettings();
    bd.login.changed = true;
    platform->writeSettings();
    DwoPrt::sync();
    bool logged = false;
    // Looks for any line that starts with F and names the file, without fixing the wording of the
    // message.
    for (const QString &l : logLines()) {
        if (l.startsWith(QLatin1Char('F')) && l.contains(QStringLiteral("r4dwo.ini")))
            logged = true;
    }
    EXPECT_TRUE(logged) << logLines().join(QLatin1Char('\n')).toStdString();

    // once the way is free again the next write succeeds and says nothing
    ASSERT_TRUE(QDir(iniPath()).removeRecursively());
    // The count is taken after the failure was logged, so only lines from the second write can
    // make a difference.
    const int linesBefore = logLines().size();
    platform->writeSettings();
    EXPECT_TRUE(readIni().contains("profileSize=1"));
    EXPECT_EQ(logLines().size(), linesBefore) << logLines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsTest, WindowPositionsAreCheckedAgainstTheScreens)
{
    const QList<QRect> screens = screenGeometries();
    ASSERT_FALSE(screens.isEmpty()) << "the offscreen platform has one screen";
    // Screens are numbered from 0, so screens.size() is the first number that does not exist.
    // QRect::right() is the last column inside, so right() + 1 is the first one outside: a screen
    // 800 wide at x 0 gives 799 and 800.
    const QRect primary = screens.first();
    // POSMAIN names a screen that is gone; POSPRT lies beyond every screen;
    // POSLOGIN fits its screen and stays
    writeIni(QStringLiteral("[POSMAIN]\nscreen=%1\nposx=50\nposy=7\nwidth=64\nheight=48\n"
                            "[POSPRT]\nscreen=0\nposx=%2\nposy=5\nwidth=64\nheight=48\n"
                            "[POSLOGIN]\nscreen=0\nposx=%3\nposy=%4\nwidth=40\nheight=30\n")
                 .arg(screens.size())
                 .arg(primary.right() + 1)
                 .arg(primary.x() + 20)
                 .arg(primary.y() + 30)
                 .toLatin1());
    platform->getSettings();
    const loginProfilTyp &l = bd.login;
    // A window whose screen is gone moves to screen 0 at 10/10, but its width and height are kept.
    EXPECT_EQ(l.posMain.screen, 0);
    EXPECT_EQ(l.posMain.x, 10);
    EXPECT_EQ(l.posMain.y, 10);
    EXPECT_EQ(l.posMain.width, 64);
    EXPECT_EQ(l.posMain.height, 48);
    EXPECT_EQ(l.posPrt.x, 10);
    EXPECT_EQ(l.posPrt.y, 10);
    // The offsets are taken from the screen's own corner, so the window lies inside it even if the
    // screen does not start at 0/0.
    EXPECT_EQ(l.posLogin.x, primary.x() + 20);
    EXPECT_EQ(l.posLogin.y, primary.y() + 30);
    EXPECT_EQ(l.posLogin.width, 40);
    EXPECT_TRUE(l.changed) << "moved positions are written back at the end";
}

TEST_F(SettingsTest, DebugSwitchesDebugLinesOn)
{
    writeIni("[USER]\ndebug=true\n");
    platform->getSettings();
    // The switch must reach both the record and the logger, which keeps a type of its own.
    EXPECT_EQ(bd.prtTyp, 'D');
    EXPECT_EQ(DwoPrt::getPrtTyp(), 'D');
    // Sent through Qt's own debug call, to show that such messages end up in the same log once
    // debug is on.
    qDebug("qt-meldung-im-log");
    bool found = false;
    for (const QString &l : logLines())
        found = found || l.contains(QStringLiteral("qt-meldung-im-log"));
    EXPECT_TRUE(found);
}

} // namespace
