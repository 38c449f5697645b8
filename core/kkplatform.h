// kkplatform.h: the platform layer: the one object through which the client reaches
// the operating system and its own life cycle (settings, palette, clipboard, events).
#ifndef KKPLATFORM_H
#define KKPLATFORM_H

#include <QClipboard>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QtGlobal>

#include <memory>

enum class UpdateCheck;

class QScreen;
class EventFile;
class Gknopf;
class KKCalendar;
class KKContacts;
class KKNotifier;
class KKPlatformLink;
class KKShareUtils;
class PasswordStore;
class R4prog;
struct basedataTyp;
struct profileEntryTyp;

// What platform code that observes the device and the network posts to the platform
// object: 1310..1314 are passed on with their number, 1320..1323 set the state code.
class KKPlatformEvent : public QEvent {
public:
    KKPlatformEvent(int type, int number) : QEvent(static_cast<QEvent::Type>(type)), number(number) {}
    ~KKPlatformEvent() override;
    int number;
};

// How long a toast stays: 0 short, 1 long (the desktop shows a modal box either way).
using Toastdauer = int;

// Belongs to the GUI thread; setClipboard is the only operation other threads may call.
class KKPlatform : public QObject {
    Q_OBJECT
public:
    // Event types the platform forwards or turns into the application state.
    enum : int {
        EvClipboard = 1091,          // to slot 0's controller: set the clipboard there
        EvOrientation = 1306,        // to controllers and main window: screens changed
        EvForwardFirst = 1310,       // 1310..1314: forwarded to every controller
        EvForwardLast = 1314,
        EvStateFirst = 1320,         // 1320..1323: application state 1, 3, 4, 5
        EvStateLast = 1323,
        EvStateChanged = 1329,       // to every controller: the state code changed
    };

    explicit KKPlatform(basedataTyp *bd);
    ~KKPlatform() override;

    bool eventFilter(QObject *obj, QEvent *event) override;

public slots:
    virtual void onOrientationChanged(Qt::ScreenOrientation orientation);
    virtual void onAboutToQuit();

public:
    virtual void init();
    virtual void doShowToast(const QString &text, Toastdauer duration);
    virtual void doShowNativeMsg(const QString &title, const QString &text);
    virtual bool check_read_storage_permission();
    virtual bool check_write_storage_permission();
    virtual bool check_contact_permission();
    virtual bool check_calender_permission();
    virtual bool check_camera_permission();
    virtual bool check_phone_permission();
    virtual QString get_theme();
    // The work directory: the user's home directory + "/r4dwo".
    virtual QString getExtStoragePath();
    virtual bool takePhoto(R4prog *prog, Gknopf *knopf);
    virtual bool addVCard(const QString &vcard);
    virtual bool openURL(const QUrl &url);
    virtual bool doShowNotification(const QString &title, const QString &text);
    virtual void getIcs();
    virtual void getSysVer();
    virtual bool supports64Bit();
    virtual bool isService();
    virtual bool isDarkModeEnabled();
    virtual void loadStyleSheet(const QString &name);
    virtual QPalette getSystemPalette();
    // Reads r4dwo.ini of the work directory into the login block.
    virtual void getSettings();
    // Rewrites r4dwo.ini from the login block when login.changed is set.
    virtual void writeSettings();
    virtual void paletteChanged();
    // 0 when the call was placed; the caller tells the user otherwise.
    virtual int makePhoneCall(const QString &number, const QString &type);
    // Installs an arrived client file (GUI thread): with an installer version in the
    // login reply it is started as an installer, else it takes the executable's place
    // and the old executable stays beside it as "r4dwo_old". Either happens only after
    // the file's detached Ed25519 signature has verified against the setting updateKey.
    // The signature lies beside the file, at its local path + ".sig": whoever requests
    // an update file requests the server path + ".sig" to that place first, so the
    // transfer queue delivers it before the file. Always true; the outcome reaches the
    // user as a message of slot 0's controller.
    virtual bool updateR4(EventFile *file);

    // Any thread: from another thread the text travels to slot 0's controller as
    // event 1091, which calls this again in the GUI thread.
    void setClipboard(const QString &text, QClipboard::Mode mode);
    // The camera window opened by the default takePhoto (null before the first).
    QWidget *getCamerawin() const { return cameraWin; }
    bool isProgrammInstalled(const QString &name);

    KKCalendar *getCalendar() const { return calendar; }
    KKContacts *getContacts() const { return contacts; }
    KKShareUtils *getShareUtils() const { return shareUtils; }
    KKNotifier *getNotifier() const { return notifier; }
    QString getStyleSheetName() const { return styleSheetName; }

    // Set by start-up: the primary screen, slot 0's controller, the upward link
    // (owned) and the keyring store for profile passwords (owned; a keyring store
    // is made on first use when none was set).
    void setPrimaryScreen(QScreen *screen) { primaryScreen = screen; }
    QScreen *getPrimaryScreen() const { return primaryScreen; }
    void setProg0(R4prog *prog) { prog0 = prog; }
    void setLink(std::unique_ptr<KKPlatformLink> l);
    void setPasswordStore(std::unique_ptr<PasswordStore> store);

    // Fills the version texts from a product version such as "12.6"; a first part
    // that is no number or below the build's minimum keeps them.
    static void applySysVer(const QString &productVersion);

    // Qt message handler of debug mode: Qt's messages go into the log.
    static void debugMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg);

    static QString OS_VERSION_STRING;
    static QString OS_VERSION_MAJOR_STRING;
    static QString OS_VERSION_MINOR_STRING;
    static QString OS_VERSION_PATCH_STRING;
    static QString KK_CLISYS;

    // Call types of makePhoneCall.
    const QString callChoose = QStringLiteral("CHOOSE");
    const QString callNormal = QStringLiteral("NORMAL");
    const QString callWhatsapp = QStringLiteral("WHATSAPP");
    // The message-service log shown as a second log page when msgServiceLogs > 0.
    QString msgServiceLog;
    int msgServiceLogs = 0;

    // Capabilities of the first touch device, set by the screen survey.
    quint32 touchCapabilities = 0;
    quint8 touchDeviceType = 0;
    quint8 touchMaxPoints = 0;

protected:
    // Posts type/number to every controller of the program list (empty slots skipped).
    void postToProgs(int type, int number);
    void postTo(QObject *receiver, QEvent *ev);
    void postToMainwin(int type, int number);
    // Every file move of the self-update goes through here: a rename, copying across
    // file systems; on failure false with the reason in *error.
    virtual bool moveUpdateFile(const QString &from, const QString &to, QString *error);
    // The signature check of the self-update, on the client's private copy of the
    // arrived file (see updateFolderRoot): fd is that copy open for reading, the one
    // open file that is then started or put in place; file is its name, beside which
    // its signature lies.
    virtual UpdateCheck checkUpdateFile(int fd, const QString &file);
    // The folder under which each update gets a private folder of its own (mode 0700,
    // a new name) for the copy that is checked and then used: the arrived file lies
    // where the server writes and could be replaced between check and start. The
    // default is the client's cache folder (updateCacheFolder), which a server may not
    // name wherever it lies.
    virtual QString updateFolderRoot();

    basedataTyp *bd;
    KKContacts *contacts = nullptr;
    KKCalendar *calendar = nullptr;
    QScreen *primaryScreen = nullptr;
    R4prog *prog0 = nullptr;
    KKShareUtils *shareUtils = nullptr;
    KKNotifier *notifier = nullptr;     // made by platform classes that notify; owned
    QString styleSheetName;
    QPointer<QWidget> cameraWin;
    std::unique_ptr<KKPlatformLink> link;

private:
    // Settings helpers (kkplatform_settings.cpp).
    PasswordStore *passwords();
    static QString passwordKey(const profileEntryTyp &entry);
    void readProfilePassword(profileEntryTyp &entry, bool *legacy);
    void storeProfilePasswords();
    bool migrateLegacyPasswords(const QList<int> &legacy);
    void tellPasswordNotSaved();
    // Self-update helpers (kkplatform_update.cpp).
    void showUpdateMsg(int id, const QString &text, int kind);

    std::unique_ptr<PasswordStore> passwordStore;
    QHash<QString, QString> keyringKnown;   // key -> password known to be in the keyring
    QString pwcryptKeyFromFile;             // a non-default scrambling key of the file
    QString fileTimeoutFromFile;            // a transfer time-out of the file, as written there
    bool passwordNoticeShown = false;
    bool linkMissingLogged = false;
};

#endif // KKPLATFORM_H
