// kkplatform.cpp: life cycle of the platform object and its general defaults:
// permissions, work directory, messages, URLs, phone calls, system version.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/buildconst.h"
#include "core/dwoprt.h"
#include "core/kkcalendar.h"
#include "core/kkcontacts.h"
#include "core/kknotifier.h"
#include "core/kkplatform_link.h"
#include "core/kkshareutils.h"
#include "core/passwordstore.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QSysInfo>

// Keeps the process-wide version texts, creates and destroys the platform object with its helpers,
// and supplies desktop defaults that platform classes can override. The constructor makes just the
// contacts and the calendar; screen, link and slot 0's controller come in through setters. Screen
// and controller have to be set before init, which hands them on. Permission checks simply grant,
// while functions without a desktop counterpart return a fixed result. The camera window lies in a
// higher layer and is opened through the link.
QString KKPlatform::OS_VERSION_STRING = QString::fromLatin1(BuildConst::osVersion);
QString KKPlatform::OS_VERSION_MAJOR_STRING = QString::fromLatin1(BuildConst::osVersionMajor);
QString KKPlatform::OS_VERSION_MINOR_STRING = QString::fromLatin1(BuildConst::osVersionMinor);
QString KKPlatform::OS_VERSION_PATCH_STRING = QString::fromLatin1(BuildConst::osVersionPatch);
QString KKPlatform::KK_CLISYS = QString::fromLatin1(BuildConst::clientSystemCode);

KKPlatformEvent::~KKPlatformEvent() = default;

KKPlatform::KKPlatform(basedataTyp *bd) : QObject(nullptr), bd(bd)
{
    contacts = new KKContacts();
    calendar = new KKCalendar();
    // events posted to the platform object pass its own filter
    installEventFilter(this);
}

KKPlatform::~KKPlatform()
{
    // the quit handler deletes the platform while the main window still ends its slots
    if (bd && bd->platform == this)
        bd->platform = nullptr;
    delete shareUtils;
    shareUtils = nullptr;
    delete calendar;
    calendar = nullptr;
    delete contacts;
    contacts = nullptr;
    // The QPointer is null when the window has already been destroyed elsewhere, so it is never
    // deleted twice.
    if (cameraWin)
        delete cameraWin.data();
}

void KKPlatform::setLink(std::unique_ptr<KKPlatformLink> l)
{
    link = std::move(l);
}

void KKPlatform::setPasswordStore(std::unique_ptr<PasswordStore> store)
{
    passwordStore = std::move(store);
    // The remembered entries describe the previous store. If they stayed, storeProfilePasswords
    // would take a password as already saved and not write it to the new store.
    keyringKnown.clear();
}

void KKPlatform::init()
{
    // A second call does no harm: the helper is made once, and the unique connection keeps
    // onOrientationChanged from running twice per turn of the screen.
    if (!shareUtils)
        shareUtils = new KKShareUtils(prog0);
    if (primaryScreen)
        connect(primaryScreen, &QScreen::orientationChanged, this,
                &KKPlatform::onOrientationChanged, Qt::UniqueConnection);
}

void KKPlatform::doShowToast(const QString &text, Toastdauer)
{
    QMessageBox box;
    box.setText(text);
    // Blocks in a nested event loop until the user closes the box, so callers must expect other
    // events to be handled meanwhile.
    box.exec();
}

void KKPlatform::doShowNativeMsg(const QString &title, const QString &text)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.exec();
}

bool KKPlatform::check_read_storage_permission()
{
    return true;
}

bool KKPlatform::check_write_storage_permission()
{
    return true;
}

bool KKPlatform::check_contact_permission()
{
    return true;
}

bool KKPlatform::check_calender_permission()
{
    return true;
}

bool KKPlatform::check_camera_permission()
{
    return true;
}

bool KKPlatform::check_phone_permission()
{
    return true;
}

QString KKPlatform::get_theme()
{
    // Follows the darkMode flag of the shared data, not isDarkModeEnabled, whose default is a
    // constant false.
    return bd->darkMode ? QStringLiteral("dark") : QStringLiteral("light");
}

QString KKPlatform::getExtStoragePath()
{
    return QDir::homePath() + QStringLiteral("/r4dwo");
}

bool KKPlatform::takePhoto(R4prog *prog, Gknopf *knopf)
{
    // One camera window at a time: the previous one goes first, even if the missing link then
    // prevents a new one. The QPointer turns null with the deletion, so getCamerawin returns no
    // dangling pointer.
    if (cameraWin)
        delete cameraWin.data();
    if (!link) {
        DwoPrt::write(QStringLiteral("Kamera: keine Verbindung zur Oberflaeche"), 'F');
        return false;
    }
    cameraWin = link->openCameraWin(prog, knopf);
    return cameraWin != nullptr;
}

bool KKPlatform::addVCard(const QString &)
{
    return false;
}

bool KKPlatform::openURL(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool KKPlatform::doShowNotification(const QString &, const QString &)
{
    return true;
}

void KKPlatform::getIcs() {}

void KKPlatform::getSysVer()
{
    applySysVer(QSysInfo::productVersion());
}

void KKPlatform::applySysVer(const QString &productVersion)
{
    // "12.6" gives the parts 12 and 6; the absent patch becomes "0" and the full text "12.6.0". A
    // fourth part would be ignored.
    const QStringList parts = productVersion.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    bool ok = false;
    const int major = parts.at(0).toInt(&ok);
    // Returns before the first assignment, so the four texts change together or not at all.
    if (!ok || major < QString::fromLatin1(BuildConst::osVersionMajor).toInt())
        return;
    OS_VERSION_MAJOR_STRING = parts.at(0);
    OS_VERSION_MINOR_STRING = parts.value(1, QStringLiteral("0"));
    OS_VERSION_PATCH_STRING = parts.value(2, QStringLiteral("0"));
    OS_VERSION_STRING = OS_VERSION_MAJOR_STRING + QLatin1Char('.') + OS_VERSION_MINOR_STRING
                        + QLatin1Char('.') + OS_VERSION_PATCH_STRING;
}

bool KKPlatform::supports64Bit()
{
    return false;
}

bool KKPlatform::isService()
{
    return false;
}

bool KKPlatform::isDarkModeEnabled()
{
    return false;
}

int KKPlatform::makePhoneCall(const QString &, const QString &)
{
    // the telephony client is never installed for this client, so no call is placed
    if (!isProgrammInstalled(QStringLiteral("Calvoria Client")))
        DwoPrt::write(QStringLiteral("Calvoria Client ist nicht installiert, kann Anruf nicht tätigen."), 'I');
    return -1;
}

bool KKPlatform::isProgrammInstalled(const QString &)
{
    return false;
}

void KKPlatform::debugMessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    // The method is static because qInstallMessageHandler takes a plain function pointer;
    // getSettings installs it when debug is on.
    DwoPrt::qtMessageOutput(type, context, msg);
}
