// kkplatform_settings.cpp: the settings file r4dwo.ini with user options, connection
// profiles, window positions and custom colours; profile passwords in the keyring.
#include "core/localprogramgate.h"
#include "core/kkplatform.h"

#include "base/kkzeit.h"
#include "core/basedata.h"
#include "core/clientmodule.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/passwordstore.h"
#include "core/ptx.h"
#include "core/winpos.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {

// Reads r4dwo.ini into the login block and writes it back, while profile passwords are kept in a
// keyring. Profile entries hold a password in scrambled form and the keyring receives the plain
// text, so each transfer passes scramble. getSettings has to run first: it creates the QSettings
// object and remembers the file texts that writeSettings needs. keyringKnown records what the
// keyring is known to hold, which lets a save write just the differences and remove logins no
// longer wanted. Passwords found in an old file are moved to the keyring at the end of reading,
// and the file is then rewritten without them.
const char *const posGroups[] = {"POSLOGIN", "POSMAIN", "POSPRT", "POSPRO", "POSVER", "POSEIN", "POSDIFF"};

// Index i must mean the same window here and in posGroups, or positions would be read into the
// wrong window. i has to be 0 to 6; a further window needs an entry in both arrays and a higher
// bound in the loops of getSettings and writeSettings.
winposTyp *posMember(loginProfilTyp &l, int i)
{
    winposTyp *const members[] = {&l.posLogin, &l.posMain, &l.posPrt, &l.posPro,
                                  &l.posVer, &l.posEin, &l.posDiff};
    return members[i];
}

constexpr quint16 defaultPort = 4800;
const QString defaultCompanionProgram = QStringLiteral("r4desk/bin/r4desk");
// profileSize comes from a file anyone can edit: a wild count must not exhaust memory
constexpr int maxProfiles = 1000;

QString defaultProfileName(const basedataTyp *bd)
{
    // The text table may not be there yet when the settings are read; then a fixed name serves.
    if (bd->ptxDwo)
        return bd->ptxDwo->getTx(751);
    return QStringLiteral("Standard");
}

// The scrambled form of the settings file, with the file's own key when it names one.
QString scramble(const QString &text, bool encode, int &err)
{
    // pwcrypt takes a pointer to a mutable string, so it gets a copy and the caller's text stays
    // as it is. Callers treat any err other than 0 as failure.
    QString t = text;
    return Conv::pwcrypt(&t, encode, err);
}

// The user is told in the language of the settings (1 German, 4 English, 5 Spanish).
QString passwordNotSavedText(int sprache)
{
    switch (sprache) {
    case 4:
        return QStringLiteral("The password cannot be saved: no keyring is available. "
                              "It has to be entered at the next login.");
    case 5:
        return QStringLiteral("No se puede guardar la contraseña: no hay ningún llavero disponible. "
                              "Tendrá que introducirla en el próximo inicio de sesión.");
    default:
        return QStringLiteral("Das Passwort kann nicht gespeichert werden: es ist kein Schlüsselbund "
                              "verfügbar. Es muss bei der nächsten Anmeldung eingegeben werden.");
    }
}

// Without the keyring module no password can be kept: the user is told so, as
// without a reachable keyring.
class NoKeyringStore : public PasswordStore {
public:
    // Anything but Ok makes readProfilePassword leave the password empty, and a failed write in
    // storeProfilePasswords leads to the notice for the user.
    int readPassword(const QString &, QString *) override { return Unavailable; }
    int writePassword(const QString &, const QString &) override { return Unavailable; }
    int deletePassword(const QString &) override { return Unavailable; }
};

// A keyring that is present answers at once; the time leaves room to unlock it.
constexpr int keyringTimeoutMs = 15000;

} // namespace

PasswordStore *KKPlatform::passwords()
{
    // A store given to setPasswordStore beforehand is used as it is. The fallback is kept like a
    // real store, so a missing module is looked up once and not for every profile.
    if (!passwordStore) {
        // loaded here, when a stored password is first needed, not at start-up
        auto *keyring = qobject_cast<KeyringModule *>(clientModule(QLatin1String(keyringModuleName)));
        if (keyring)
            passwordStore = keyring->newStore(QStringLiteral("r4dwo"), keyringTimeoutMs,
                                              [](const QString &msg, char type) { DwoPrt::write(msg, type); });
        else
            passwordStore = std::make_unique<NoKeyringStore>();
    }
    return passwordStore.get();
}

// A password belongs to a login on a server, not to the profile's name.
QString KKPlatform::passwordKey(const profileEntryTyp &entry)
{
    const logindataTyp &d = entry.data;
    // User "u1", domain "d1", host "srv" and port 4800 give "u1/d1@srv:4800". Profiles with the
    // same login share one entry. With another format, passwords already stored would no longer be
    // found.
    return d.user + QLatin1Char('/') + d.domain + QLatin1Char('@') + d.host + QLatin1Char(':')
           + QString::number(d.port);
}

void KKPlatform::tellPasswordNotSaved()
{
    if (passwordNoticeShown)
        return;
    // Set before the box opens: the box runs a nested event loop, and one save can fail for
    // several profiles, yet the user is to see this once per run.
    passwordNoticeShown = true;
    DwoPrt::write(QStringLiteral("Passwort nicht gespeichert: kein Schluesselbund verfuegbar"), 'F');
    const QString title = bd->ptxDwo ? bd->ptxDwo->getTx(746) : QStringLiteral("r4dwo");
    doShowNativeMsg(title, passwordNotSavedText(bd->login.sprache));
}

// Fills the entry's stored (scrambled) password: an old file still holds it scrambled
// (legacy, moved to the keyring after reading), a newer one keeps it in the keyring.
void KKPlatform::readProfilePassword(profileEntryTyp &entry, bool *legacy)
{
    *legacy = false;
    // Reads relative to the profile array position that getSettings has open. User, domain, host
    // and port must already be filled in, because the key below is built from them.
    const QString inFile = bd->settings->value(QStringLiteral("passwd"), QString()).toString();
    if (!inFile.isEmpty()) {
        entry.data.password = inFile;
        *legacy = true;
        return;
    }
    QString plain;
    const QString key = passwordKey(entry);
    // A missing entry and an unreachable keyring end alike: the password stays empty and the
    // profile remains usable.
    if (passwords()->readPassword(key, &plain) != PasswordStore::Ok)
        return;
    // Lets the next save skip this password if unchanged, and delete it if it is no longer to be
    // kept.
    keyringKnown.insert(key, plain);
    int err = 0;
    entry.data.password = scramble(plain, true, err);
}

// Moves the old scrambled passwords into the keyring; true when all of them went.
bool KKPlatform::migrateLegacyPasswords(const QList<int> &legacy)
{
    bool all = true;
    for (int i : legacy) {
        // The indexes fit because getSettings appends exactly one entry per array position.
        const profileEntryTyp &entry = bd->login.profiles.at(i);
        int err = 0;
        const QString plain = scramble(entry.data.password, false, err);
        const QString key = passwordKey(entry);
        if (err != 0 || passwords()->writePassword(key, plain) != PasswordStore::Ok) {
            // One failure does not stop the others. The false result keeps getSettings from
            // rewriting the file straight away, which would remove the scrambled password that
            // could not be moved.
            all = false;
            continue;
        }
        keyringKnown.insert(key, plain);
    }
    return all;
}

void KKPlatform::storeProfilePasswords()
{
    QSet<QString> keep;
    for (const profileEntryTyp &entry : bd->login.profiles) {
        if (!entry.data.savepasswd || entry.data.password.isEmpty())
            continue;
        const QString key = passwordKey(entry);
        // Noted before unscrambling, so a password that cannot be unscrambled now does not cause
        // its keyring entry to be deleted below.
        keep.insert(key);
        int err = 0;
        const QString plain = scramble(entry.data.password, false, err);
        if (err != 0)
            continue;
        const auto known = keyringKnown.constFind(key);
        // Unchanged passwords cost no keyring access; after a migration this skips the ones just
        // moved.
        if (known != keyringKnown.constEnd() && *known == plain)
            continue;
        if (passwords()->writePassword(key, plain) == PasswordStore::Ok)
            keyringKnown.insert(key, plain);
        else
            tellPasswordNotSaved();
    }
    // a login whose password is no longer to be kept leaves the keyring; only entries
    // known to be there are asked for, so the keyring is not queried needlessly
    const QStringList known = keyringKnown.keys();
    // Runs over a copy of the keys because the loop removes entries from the hash. If two profiles
    // share a login and one stops saving its password, the other still holds the key in keep and
    // the entry survives.
    for (const QString &key : known) {
        if (keep.contains(key))
            continue;
        keyringKnown.remove(key);
        passwords()->deletePassword(key);
    }
}

void KKPlatform::getSettings()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    delete bd->settings;
    bd->settings = new QSettings(bd->basePfad + QStringLiteral("/r4dwo.ini"), QSettings::IniFormat);
    QSettings &s = *bd->settings;
    loginProfilTyp &l = bd->login;

    // Profiles are appended further down, so a second reading would otherwise double them.
    l.profiles.clear();
    l.icoCheckTim = s.value(QStringLiteral("icoCheckTim"), 0).toInt();
    // A file without this count yields -1: the profile loop then does not run and the default
    // profile is added at the end.
    l.profileSize = s.value(QStringLiteral("profileSize"), -1).toInt();
    if (l.profileSize > maxProfiles) {
        DwoPrt::write(QStringLiteral("r4dwo.ini: profileSize %1 zu gross, %2 Profile gelesen")
                          .arg(l.profileSize).arg(maxProfiles), 'F');
        l.profileSize = maxProfiles;
    }
    // Kept as text so that writeSettings can put back exactly what the file held, even a value
    // that is not usable as a number.
    fileTimeoutFromFile = s.value(QStringLiteral("fileTimeout"), QVariant()).toString();
    {
        bool ok = false;
        const int secs = fileTimeoutFromFile.toInt(&ok);
        // "90" gives 90 seconds; "abc", "0", "-5" or no entry give the default.
        l.fileTimeout = ok && secs > 0 ? secs : defaultFileTimeout;
    }
    // Has to be read before the profiles, whose passwords are scrambled and unscrambled with this
    // key.
    pwcryptKeyFromFile = s.value(QStringLiteral("pwcryptKey"), QString()).toString();
    if (!pwcryptKeyFromFile.isEmpty())
        Conv::setPwcryptKey(pwcryptKeyFromFile);

    s.beginGroup(QStringLiteral("USER"));
    l.activeprofile = s.value(QStringLiteral("activeprofile"), 0).toInt();
    // Keeps the later access to the active profile within the list: with two profiles, a stored 2
    // or -1 becomes 0.
    if (l.activeprofile < 0 || l.activeprofile >= l.profileSize)
        l.activeprofile = 0;
    l.startprog = s.value(QStringLiteral("startprog"), QString()).toString();
    l.startargs = s.value(QStringLiteral("startargs"), QString()).toString();
    l.companionProgram = s.value(QStringLiteral("companionProgram"), defaultCompanionProgram).toString();
    l.nostartsound = s.value(QStringLiteral("nostartsound"), false).toBool();
    l.nohinweissound = s.value(QStringLiteral("nohinweissound"), false).toBool();
    l.nocache = s.value(QStringLiteral("nocache"), false).toBool();
    l.noicons = s.value(QStringLiteral("noicons"), false).toBool();
    l.debug = s.value(QStringLiteral("debug"), false).toBool();
    if (l.debug) {
        bd->prtTyp = 'D';
        DwoPrt::setPrtTyp('D');
        qInstallMessageHandler(KKPlatform::debugMessageOutput);
    }
    l.noupdate = s.value(QStringLiteral("noupdate"), false).toBool();
    l.updateKey = s.value(QStringLiteral("updateKey"), QString()).toString();
    // The list lives in the gate, not in the login block; writeSettings fetches it from there
    // again.
    LocalProgramGate::setAllowed(s.value(QStringLiteral("allowedPrograms"), QStringList()).toStringList());
    l.pstimeout = s.value(QStringLiteral("pstimeout"), 10).toInt();
    l.sprache = qint8(s.value(QStringLiteral("sprache"), 1).toInt());
    l.startSound = s.value(QStringLiteral("startSound"), QStringLiteral("r4start_guitar.wav")).toString();
    l.progressDetail = s.value(QStringLiteral("progressDetail"), false).toBool();
    l.audioVolume = s.value(QStringLiteral("audioVolume"), 0).toInt();
    s.endGroup();

    // the count comes from profileSize, not from the array's own size
    QList<int> legacy;
    s.beginReadArray(QStringLiteral("PROFILE"));
    for (int i = 0; i < l.profileSize; ++i) {
        s.setArrayIndex(i);
        profileEntryTyp entry;
        entry.profilename = s.value(QStringLiteral("profilename"), defaultProfileName(bd)).toString();
        entry.data.user = s.value(QStringLiteral("user"), QString()).toString();
        entry.data.domain = s.value(QStringLiteral("domain"), QString()).toString();
        entry.data.host = s.value(QStringLiteral("hostname"), QString()).toString();
        entry.data.port = quint16(s.value(QStringLiteral("port"), defaultPort).toInt());
        entry.data.autologin = s.value(QStringLiteral("autologin"), false).toBool();
        entry.data.savepasswd = s.value(QStringLiteral("savepasswd"), false).toBool();
        // Without this flag neither the file nor the keyring is asked for a password.
        if (entry.data.savepasswd) {
            bool isLegacy = false;
            readProfilePassword(entry, &isLegacy);
            if (isLegacy)
                legacy.append(i);
        }
        l.profiles.append(entry);
    }
    s.endArray();

    const QList<QRect> screens = screenGeometries();
    for (int g = 0; g < 7; ++g) {
        s.beginGroup(QString::fromLatin1(posGroups[g]));
        winposTyp &p = *posMember(l, g);
        p.screen = s.value(QStringLiteral("screen"), 0).toInt();
        p.x = s.value(QStringLiteral("posx"), 100).toInt();
        p.y = s.value(QStringLiteral("posy"), 100).toInt();
        p.width = s.value(QStringLiteral("width"), 0).toInt();
        p.height = s.value(QStringLiteral("height"), 0).toInt();
        s.endGroup();
        verifyWinPos(p, screens, l.changed);
    }

    s.beginGroup(QStringLiteral("COLORS"));
    const int n = s.value(QStringLiteral("colselanz"), 0).toInt();
    // The count comes from the file, the array has a fixed size: a larger number is cut to
    // customColorCount, and a negative one reads nothing.
    const int m = qMin(n, customColorCount);
    for (int i = 0; i < m; ++i) {
        const QVariant v = s.value(QStringLiteral("color") + QString::number(i), QColor(Qt::black));
        l.customColors[i] = v.canConvert<QColor>() ? v.value<QColor>() : QColor();
    }
    s.endGroup();

    // Ensures at least one profile, so that index 0 is valid even with a new or empty file.
    if (l.profileSize <= 0) {
        profileEntryTyp entry;
        entry.profilename = QStringLiteral("Standard");
        entry.data.port = defaultPort;
        l.profiles.append(entry);
        l.activeprofile = 0;
    } else if (!bd->cmdLogin) {
        // Copies the active profile into the login fields. When cmdLogin is set this branch is
        // skipped and the fields keep what they already hold.
        const logindataTyp &d = l.profiles.at(l.activeprofile).data;
        l.host = d.host;
        l.domain = d.domain;
        l.port = d.port;
        l.user = d.user;
        l.autologin = d.autologin;
        l.savepasswd = d.savepasswd;
        if (l.savepasswd) {
            int err = 0;
            // The login field takes the plain password, unlike the profile entry, which stays
            // scrambled.
            l.password = scramble(d.password, false, err);
            if (err != 0)
                DwoPrt::write(QStringLiteral("Passwort kann nicht gesetzt werden, Maximale Zeichen überschritten(32)"), 'F');
        }
        l.changed = false;
    }

    // the old scrambled passwords leave the file as soon as the keyring holds them
    if (!legacy.isEmpty() && migrateLegacyPasswords(legacy)) {
        const bool changedBefore = l.changed;
        // writeSettings does nothing without this flag. The earlier value is restored afterwards,
        // so the migration does not count as a change made by the user.
        l.changed = true;
        writeSettings();
        l.changed = changedBefore;
    }
}

void KKPlatform::writeSettings()
{
    // The flag is only read here, not reset, so a further call writes again as long as it stays
    // set.
    if (!bd->login.changed || !bd->settings)
        return;
    QSettings &s = *bd->settings;
    const loginProfilTyp &l = bd->login;

    char stamp[40] = {};
    // Taken once: the same text is written as lastupdate and searched for on disk at the end.
    kkzeit0(12, stamp);

    storeProfilePasswords();

    // a file made here is the user's alone; QSettings keeps an existing file's mode
    const QString path = s.fileName();
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        // Creates the file empty, so the access rights are narrowed before any setting is in it.
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    if (QFileInfo(path).isFile())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // QSettings holds on to its first error, so the state before this write is needed to judge the
    // result below.
    const bool errorBefore = s.status() != QSettings::NoError;
    // Drops every key, also those unknown to this code. Whatever shall survive has to be set again
    // below; a new setting that is read but not written here would be lost at the first save.
    s.clear();
    s.beginGroup(QStringLiteral("USER"));
    s.setValue(QStringLiteral("activeprofile"), l.activeprofile);
    s.setValue(QStringLiteral("startprog"), l.startprog);
    s.setValue(QStringLiteral("startargs"), l.startargs);
    s.setValue(QStringLiteral("companionProgram"), l.companionProgram);
    s.setValue(QStringLiteral("nostartsound"), l.nostartsound);
    s.setValue(QStringLiteral("nohinweissound"), l.nohinweissound);
    s.setValue(QStringLiteral("nocache"), l.nocache);
    s.setValue(QStringLiteral("noicons"), l.noicons);
    s.setValue(QStringLiteral("debug"), l.debug);
    s.setValue(QStringLiteral("noupdate"), l.noupdate);
    s.setValue(QStringLiteral("updateKey"), l.updateKey);
    s.setValue(QStringLiteral("allowedPrograms"), LocalProgramGate::allowed());
    s.setValue(QStringLiteral("pstimeout"), l.pstimeout);
    s.setValue(QStringLiteral("sprache"), int(l.sprache));
    s.setValue(QStringLiteral("startSound"), l.startSound);
    s.setValue(QStringLiteral("progressDetail"), l.progressDetail);
    s.setValue(QStringLiteral("audioVolume"), l.audioVolume);
    s.endGroup();

    // The array stores its own size, but getSettings goes by profileSize, written further down;
    // both come from the same list.
    s.beginWriteArray(QStringLiteral("PROFILE"), l.profiles.size());
    for (int i = 0; i < l.profiles.size(); ++i) {
        const profileEntryTyp &e = l.profiles.at(i);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("profilename"), e.profilename);
        s.setValue(QStringLiteral("user"), e.data.user);
        s.setValue(QStringLiteral("domain"), e.data.domain);
        s.setValue(QStringLiteral("hostname"), e.data.host);
        s.setValue(QStringLiteral("port"), int(e.data.port));
        s.setValue(QStringLiteral("autologin"), e.data.autologin);
        s.setValue(QStringLiteral("savepasswd"), e.data.savepasswd);
        // the password lives in the keyring, never in this file
        s.setValue(QStringLiteral("passwd"), QString());
    }
    s.endArray();

    for (int g = 0; g < 7; ++g) {
        // posMember hands out mutable pointers for the reading side; the cast is there for that
        // signature, and nothing is changed through it.
        const winposTyp &p = *posMember(const_cast<loginProfilTyp &>(l), g);
        s.beginGroup(QString::fromLatin1(posGroups[g]));
        s.setValue(QStringLiteral("screen"), p.screen);
        s.setValue(QStringLiteral("posx"), p.x);
        s.setValue(QStringLiteral("posy"), p.y);
        s.setValue(QStringLiteral("width"), p.width);
        s.setValue(QStringLiteral("height"), p.height);
        s.endGroup();
    }

    s.beginGroup(QStringLiteral("COLORS"));
    s.setValue(QStringLiteral("colselanz"), customColorCount);
    for (int i = 0; i < customColorCount; ++i)
        s.setValue(QStringLiteral("color") + QString::number(i), l.customColors[i]);
    s.endGroup();

    s.setValue(QStringLiteral("lastupdate"), QString::fromLatin1(stamp));
    s.setValue(QStringLiteral("icoCheckTim"), uint(l.icoCheckTim));
    // Counts the list rather than repeating the number read: a file without profiles gets 1 here,
    // for the default profile added on reading.
    s.setValue(QStringLiteral("profileSize"), l.profiles.size());
    // a scrambling key that the user configured survives the rewrite
    if (!pwcryptKeyFromFile.isEmpty())
        s.setValue(QStringLiteral("pwcryptKey"), pwcryptKeyFromFile);
    // likewise a transfer time-out that the user configured
    if (!fileTimeoutFromFile.isEmpty())
        s.setValue(QStringLiteral("fileTimeout"), fileTimeoutFromFile);

    // Forces the write now, because the status is checked right after it.
    s.sync();
    bool failed = s.status() != QSettings::NoError;
    if (failed && errorBefore) {
        // QSettings keeps reporting an earlier error (and shares unsaved values
        // between its objects): the bytes on disk tell whether this write arrived
        QFile written(path);
        // A first error is believed at once. After an earlier one, the write counts as failed if
        // the file cannot be opened or does not contain the stamp of this call.
        failed = !written.open(QIODevice::ReadOnly) || !written.readAll().contains(QByteArray(stamp));
    }
    if (failed)
        DwoPrt::write(QStringLiteral("Einstellungen konnten nicht geschrieben werden: ") + path
                          + QStringLiteral(" (") + QString::number(int(s.status())) + QLatin1Char(')'),
                      'F');
}
