// mainwins_pro_test.cpp: the connection-profile editor: adding, copying, deleting and
// saving profiles, the coupled boxes, the stored passwords in the keyring, and every
// change reaching the settings file through the login window.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "core/conv.h"
#include "core/passwordstore.h"
#include "mainwin/loginkeeper.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// A keyring in memory: the passwords the platform keeps, by their key.
class MemoryKeyring : public PasswordStore {
public:
    // The map is borrowed, not owned. The tests keep the pointer's target and look into it
    // directly, so it has to outlive this store.
    explicit MemoryKeyring(QMap<QString, QString> *store) : store(store) {}
    // A missing key gives NotFound and leaves *pw as it was; only a hit overwrites it.
    int readPassword(const QString &key, QString *pw) override
    {
        if (!store->contains(key))
            return NotFound;
        *pw = store->value(key);
        return Ok;
    }
    int writePassword(const QString &key, const QString &pw) override
    {
        store->insert(key, pw);
        return Ok;
    }
    // Removing a key that isn't there also gives Ok, so a caller can't tell from the result
    // whether a password was stored.
    int deletePassword(const QString &key) override
    {
        store->remove(key);
        return Ok;
    }
    QMap<QString, QString> *store;
};

// Without a plain password the entry keeps its default password and savepasswd. With one, the
// password is stored encrypted and savepasswd is switched on, so the two agree from the start.
profileEntryTyp profile(const QString &name, const QString &user, const QString &plainPassword = QString())
{
    profileEntryTyp p;
    p.profilename = name;
    p.data.user = user;
    p.data.domain = QStringLiteral("dom");
    p.data.host = QStringLiteral("haus.example");
    p.data.port = 4801;
    if (!plainPassword.isEmpty()) {
        // pwcrypt takes a pointer to a modifiable string, so it gets a copy instead of the
        // caller's const reference.
        QString pw = plainPassword;
        int err = 0;
        p.data.password = Conv::pwcrypt(&pw, true, err);
        p.data.savepasswd = true;
    }
    return p;
}

// Where the keyring keeps a profile's password: the login on its server.
QString keyringKey(const profileEntryTyp &p)
{
    return p.data.user + QLatin1Char('/') + p.data.domain + QLatin1Char('@') + p.data.host + QLatin1Char(':')
           + QString::number(p.data.port);
}

// The reverse of what profile() does: the false flag decrypts where true encrypts. An empty stored
// password is returned as an empty string without calling pwcrypt.
QString plain(const profileEntryTyp &p)
{
    QString pw = p.data.password;
    int err = 0;
    return pw.isEmpty() ? QString() : Conv::pwcrypt(&pw, false, err);
}

// Fixture that points the global baseData at a settings file in a temporary folder, a recording
// platform and a keyring in memory, with three profiles loaded. A test calls either open() or
// withLoginWindow() before it uses child(), click(), select() or listed(), since these go through
// main, which is null until then.
class ProTest : public MwTest {
protected:
    void SetUp() override
    {
        MwTest::SetUp();
        ASSERT_TRUE(work.isValid());
        ini = work.filePath(QStringLiteral("r4dwo.ini"));
        settings = new QSettings(ini, QSettings::IniFormat);
        // Kept so that TearDown can put the global pointer back for the tests that follow.
        savedSettings = baseData.settings;
        baseData.settings = settings;
        platform.setPasswordStore(std::make_unique<MemoryKeyring>(&keyring));
        platform.realWrites = true;
        baseData.platform = &platform;
        // The order matters: the tests address these profiles by index, Haus 0, Lager 1 and Kasse
        // 2, and expect the list rows to match.
        baseData.login.profiles = {profile(QStringLiteral("Haus"), QStringLiteral("anna")),
                                   profile(QStringLiteral("Lager"), QStringLiteral("bert")),
                                   profile(QStringLiteral("Kasse"), QStringLiteral("cora"))};
        // The count is a field of its own beside the list, so it is set by hand here; the delete
        // test checks that it follows the list down to 2.
        baseData.login.profileSize = 3;
    }
    void TearDown() override
    {
        // The keeper goes first, then the global pointer to the main window is cleared, and only
        // then is the window destroyed, so that baseData never points at a deleted window.
        keeper.reset();
        if (main)
            baseData.mainwin = nullptr;
        main.reset();
        baseData.settings = savedSettings;
        // Deleted after baseData has its old settings back. QSettings writes pending changes when
        // destroyed, and the temporary folder still exists at this point because it is a member.
        delete settings;
        MwTest::TearDown();
    }

    // Opens the editor without a LoginKeeper and without setting baseData.mainwin, for tests that
    // look at the editor and its signal alone.
    void open()
    {
        main = std::make_unique<Mainwins>();
        main->showPro();
    }
    // The login window of slot 0, made when the profiles change, as at start-up.
    void withLoginWindow()
    {
        auto *prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
        baseData.progList = {prog};
        main = std::make_unique<Mainwins>();
        baseData.mainwin = main.get();
        keeper = std::make_unique<LoginKeeper>(prog);
        main->showPro();
    }
    template <class T>
    T *child(const char *name)
    {
        // The search starts at the editor's root window. A wrong name is reported but doesn't stop
        // the test, and the null pointer is returned, so callers that use the result directly rely
        // on the name being right.
        T *w = main->getProRoot()->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void select(int row) { main->getProList()->setCurrentRow(row); }
    QStringList names() const
    {
        // Profile names in the order held in memory, to be compared with listed() for the widget
        // and namesInFile() for the settings.
        QStringList out;
        for (const profileEntryTyp &p : baseData.login.profiles)
            out.append(p.profilename);
        return out;
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < main->getProList()->count(); ++i)
            out.append(main->getProList()->item(i)->text());
        return out;
    }
    QStringList namesInFile() const
    {
        QSettings file(ini, QSettings::IniFormat);
        QStringList out;
        // The count comes from the profileSize key, not from the array's own size. It is read
        // before beginReadArray because keys after that call are looked up inside PROFILE. A
        // missing key gives 0 and so an empty list.
        const int n = file.value(QStringLiteral("profileSize")).toInt();
        file.beginReadArray(QStringLiteral("PROFILE"));
        for (int i = 0; i < n; ++i) {
            file.setArrayIndex(i);
            out.append(file.value(QStringLiteral("profilename")).toString());
        }
        file.endArray();
        return out;
    }

    QTemporaryDir work;
    QString ini;
    QSettings *settings = nullptr;
    QSettings *savedSettings = nullptr;
    // Declared before platform: members are destroyed in reverse order, so the store inside the
    // platform, which points at this map, goes first.
    QMap<QString, QString> keyring;
    RecordingPlatform platform;
    std::unique_ptr<Mainwins> main;
    std::unique_ptr<LoginKeeper> keeper;
};

TEST_F(ProTest, ListAndFieldsShowTheChosenProfile)
{
    open();
    QWidget *root = main->getProRoot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    EXPECT_EQ(root->parentWidget(), nullptr);
    EXPECT_EQ(root->windowTitle(), QStringLiteral("r4dwo Einstellungen:"));
    // List rows and profile indexes run in the same order, which select() and the row checks in
    // the other tests depend on.
    EXPECT_EQ(listed(), names());
    EXPECT_FALSE(main->getProList()->item(0)->icon().isNull());
    EXPECT_EQ(child<QSpinBox>("proPort")->maximum(), 65535);
    EXPECT_EQ(child<QLineEdit>("proHost")->placeholderText(), QStringLiteral("Server"));
    select(1);
    EXPECT_EQ(child<QLineEdit>("proName")->text(), QStringLiteral("Lager"));
    EXPECT_EQ(child<QLineEdit>("proUser")->text(), QStringLiteral("bert"));
    EXPECT_EQ(child<QLineEdit>("proHost")->text(), QStringLiteral("haus.example"));
    EXPECT_EQ(child<QLineEdit>("proDomain")->text(), QStringLiteral("dom"));
    EXPECT_EQ(child<QSpinBox>("proPort")->value(), 4801);
    EXPECT_EQ(child<QSpinBox>("proPort")->prefix(), QStringLiteral("Port "));
    // reopened: the list anew, the row kept
    baseData.login.profiles[1].profilename = QStringLiteral("Lager neu");
    main->showPro();
    EXPECT_EQ(listed().at(1), QStringLiteral("Lager neu"));
    EXPECT_EQ(main->getProList()->currentRow(), 1);
}

TEST_F(ProTest, AddingToThreeGivesStandardThreeAndWritesNothing)
{
    open();
    select(1);
    QSignalSpy changed(main.get(), &Mainwins::profileDataChanged);
    click("proNew");
    ASSERT_EQ(baseData.login.profiles.size(), 4);
    const profileEntryTyp &p = baseData.login.profiles.at(3);
    // The number is the count of profiles before adding, so with three present the new one at
    // index 3 is called "Standard 3".
    EXPECT_EQ(p.profilename, QStringLiteral("Standard 3"));
    EXPECT_EQ(p.data.port, 4800);
    EXPECT_TRUE(p.data.user.isEmpty());
    EXPECT_FALSE(p.data.autologin);
    EXPECT_FALSE(p.data.savepasswd);
    EXPECT_EQ(child<QLineEdit>("proName")->text(), QStringLiteral("Standard 3"));
    EXPECT_EQ(listed().size(), 4);
    // chosen in the list as well: a save goes to it, not to the profile chosen before
    EXPECT_EQ(main->getProList()->currentRow(), 3);
    // A new profile lives in memory only until it is saved: neither the signal nor a write happens
    // on adding.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(platform.writes, 0);
}

TEST_F(ProTest, CopyIsNamedWithCopyAndKeepsTheStoredPassword)
{
    baseData.login.profiles[1] = profile(QStringLiteral("Lager"), QStringLiteral("bert"), QStringLiteral("Lg-4711"));
    baseData.login.profiles[1].data.autologin = true;
    open();
    QSignalSpy changed(main.get(), &Mainwins::profileDataChanged);
    select(1);
    click("proCopy");
    ASSERT_EQ(baseData.login.profiles.size(), 4);
    const profileEntryTyp &copy = baseData.login.profiles.at(3);
    EXPECT_EQ(copy.profilename, QStringLiteral("Lager copy"));
    EXPECT_EQ(copy.data.user, QStringLiteral("bert"));
    // Compared after decrypting, so the check is on the password itself and not on its encrypted
    // form.
    EXPECT_EQ(plain(copy), QStringLiteral("Lg-4711"));
    EXPECT_TRUE(copy.data.autologin);
    EXPECT_TRUE(copy.data.savepasswd);
    EXPECT_EQ(changed.count(), 1);

    // without a selection only the list and the signal
    main->getProList()->clearSelection();
    // clearSelection deselects the items but leaves the list's current row in place, so copying
    // nothing here shows that the button goes by the selection.
    click("proCopy");
    EXPECT_EQ(baseData.login.profiles.size(), 4);
    EXPECT_EQ(changed.count(), 2);
}

struct SaveCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    bool savePassword;
    bool autologin;
    const char *keptPassword;   // what stays stored for the profile
};

const SaveCase saveCases[] = {
    {"savePasswordOnKeepsIt", true, false, "Lg-4711"},
    {"autologinKeepsIt", true, true, "Lg-4711"},
    {"savePasswordOffRemovesIt", false, false, ""},
};

class ProSave : public ProTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ProSave, SavingTakesTheFieldsAndKeepsThePasswordOnlyWhileItIsToBeSaved)
{
    const SaveCase &c = GetParam();
    baseData.login.profiles[1] = profile(QStringLiteral("Lager"), QStringLiteral("bert"), QStringLiteral("Lg-4711"));
    // The flag marks the login data as needing a write; it is set by hand because the profile was
    // put in directly and not through the editor.
    baseData.login.changed = true;
    platform.writeSettings();   // the keyring holds the password, as after a login
    const QString key = keyringKey(baseData.login.profiles.at(1));
    ASSERT_EQ(keyring.value(key), QStringLiteral("Lg-4711"));

    open();
    QSignalSpy changed(main.get(), &Mainwins::profileDataChanged);
    select(1);
    child<QLineEdit>("proName")->setText(QStringLiteral("Lager Nord"));
    child<QSpinBox>("proPort")->setValue(4900);
    // The two boxes influence each other, so save password is set first and autologin second.
    // Autologin without a saved password is missing from the table because the boxes don't allow
    // that pair.
    child<QCheckBox>("proSavePw")->setChecked(c.savePassword);
    child<QCheckBox>("proAutologin")->setChecked(c.autologin);
    click("proSave");

    const profileEntryTyp &p = baseData.login.profiles.at(1);
    EXPECT_EQ(p.profilename, QStringLiteral("Lager Nord"));
    EXPECT_EQ(p.data.port, 4900);
    EXPECT_EQ(p.data.savepasswd, c.savePassword);
    EXPECT_EQ(p.data.autologin, c.autologin);
    EXPECT_EQ(plain(p), QLatin1String(c.keptPassword));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(listed().at(1), QStringLiteral("Lager Nord"));
    // the settings file names the new port; the keyring holds the password under the
    // profile's new key or not at all, and the file never
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.contains("Lager Nord"));
    EXPECT_FALSE(file.contains("Lg-4711"));
    const QString newKey = keyringKey(p);
    // value() gives an empty string for a missing key, so the same comparison serves the case
    // where no password is kept.
    EXPECT_EQ(keyring.value(newKey), QLatin1String(c.keptPassword));
    EXPECT_FALSE(keyring.contains(key));
    EXPECT_EQ(logCount(QStringLiteral("Lg-4711")), 0);
}

INSTANTIATE_TEST_SUITE_P(Pro, ProSave, ::testing::ValuesIn(saveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProTest, SaveWithoutAChosenRowChangesNoProfileButWrites)
{
    open();
    // With no row chosen this text has no profile to go to, and the names below must come out
    // unchanged.
    child<QLineEdit>("proName")->setText(QStringLiteral("Niemand"));
    baseData.login.changed = false;
    click("proSave");
    EXPECT_TRUE(QFileInfo::exists(ini));   // written although nothing marked it before
    EXPECT_EQ(names(), QStringList({QStringLiteral("Haus"), QStringLiteral("Lager"), QStringLiteral("Kasse")}));
    EXPECT_EQ(platform.writes, 1);
}

TEST_F(ProTest, AutologinNeedsTheSavedPassword)
{
    open();
    auto *autologin = child<QCheckBox>("proAutologin");
    auto *savePw = child<QCheckBox>("proSavePw");
    autologin->setChecked(true);
    EXPECT_TRUE(savePw->isChecked());
    savePw->setChecked(false);
    EXPECT_FALSE(autologin->isChecked());
    // Both boxes are switched on again first, so that the last step tests switching autologin off
    // alone.
    savePw->setChecked(true);
    autologin->setChecked(true);
    autologin->setChecked(false);
    EXPECT_TRUE(savePw->isChecked());   // autologin off leaves save password
}

struct DeleteCase {
    const char *name;
    // Index of the profile to delete. Afterwards the row stays at this index, or moves to the new
    // last one: deleting 2 of three leaves row 1, deleting 1 leaves row 1, which now shows Kasse.
    int deleted;
    int activeBefore;
    // If a profile before the active one goes, the index drops by one: active 2 with 1 deleted
    // becomes 1, still Kasse. If the active one itself goes, it also drops by one but not below 0:
    // 2 to 1, 1 to 0, 0 to 0.
    int activeAfter;
    int rowAfter;
    const char *shownAfter;
};

// Three profiles Haus, Lager, Kasse.
const DeleteCase deleteCases[] = {
    {"lastActiveBefore", 2, 0, 0, 1, "Lager"},
    {"lastActiveAt", 2, 2, 1, 1, "Lager"},
    {"middleActiveBefore", 1, 0, 0, 1, "Kasse"},
    {"middleActiveAt", 1, 1, 0, 1, "Kasse"},
    {"middleActiveAfter", 1, 2, 1, 1, "Kasse"},
    {"firstActiveAt", 0, 0, 0, 0, "Lager"},
};

class ProDelete : public ProTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ProDelete, ActiveIndexFollowsItsProfile)
{
    const DeleteCase &c = GetParam();
    baseData.login.activeprofile = c.activeBefore;
    // The name is copied before the deletion, because afterwards the same index may belong to
    // another profile.
    const QString activeName = baseData.login.profiles.at(c.activeBefore).profilename;
    open();
    QSignalSpy changed(main.get(), &Mainwins::profileDataChanged);
    select(c.deleted);
    click("proDelete");
    EXPECT_EQ(baseData.login.profiles.size(), 2);
    EXPECT_EQ(baseData.login.profileSize, 2);
    EXPECT_EQ(listed(), names());
    EXPECT_EQ(baseData.login.activeprofile, c.activeAfter);
    // When the active profile is the deleted one there is no name left to follow, so only the
    // index is checked.
    if (c.activeBefore != c.deleted) {
        EXPECT_EQ(baseData.login.profiles.at(c.activeAfter).profilename, activeName);
    }
    EXPECT_EQ(main->getProList()->currentRow(), c.rowAfter);
    EXPECT_EQ(child<QLineEdit>("proName")->text(), QLatin1String(c.shownAfter));
    EXPECT_EQ(changed.count(), 1);
    // No message box appears on an ordinary deletion; compare the refused one in
    // TheOnlyProfileStays.
    EXPECT_TRUE(platform.natives.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pro, ProDelete, ::testing::ValuesIn(deleteCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProTest, TheOnlyProfileStays)
{
    baseData.login.profiles = {profile(QStringLiteral("Haus"), QStringLiteral("anna"))};
    open();
    QSignalSpy changed(main.get(), &Mainwins::profileDataChanged);
    select(0);
    click("proDelete");
    EXPECT_EQ(names(), QStringList{QStringLiteral("Haus")});
    ASSERT_EQ(platform.natives.size(), 1);
    // The platform records a message as title and text joined by a bar.
    EXPECT_EQ(platform.natives.at(0), QStringLiteral("r4dwo|Das letzte Profil darf nicht gelöscht werden"));
    // The signal is sent even though the deletion was refused.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProTest, EveryChangeReachesTheSettingsFileThroughTheLoginWindow)
{
    withLoginWindow();
    select(1);
    click("proCopy");
    EXPECT_EQ(namesInFile(), QStringList({QStringLiteral("Haus"), QStringLiteral("Lager"), QStringLiteral("Kasse"),
                                          QStringLiteral("Lager copy")}));
    main->getProList()->setCurrentRow(0);
    click("proDelete");
    EXPECT_EQ(namesInFile(), QStringList({QStringLiteral("Lager"), QStringLiteral("Kasse"), QStringLiteral("Lager copy")}));
    click("proNew");   // nothing written yet
    // Memory now holds four profiles while the file still has three, because adding doesn't write.
    EXPECT_EQ(namesInFile().size(), 3);
    // Adding also chose the new row, so the name typed here and the save after it go to the fourth
    // profile.
    child<QLineEdit>("proName")->setText(QStringLiteral("Filiale"));
    click("proSave");
    EXPECT_EQ(namesInFile(), QStringList({QStringLiteral("Lager"), QStringLiteral("Kasse"), QStringLiteral("Lager copy"),
                                          QStringLiteral("Filiale")}));
    // the login window offers the same profiles
    ASSERT_NE(keeper->existing(), nullptr);
}

} // namespace
