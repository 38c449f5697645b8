// kkapple.cpp: what the macOS platform class does differently from the general platform.
#include "core/kkapple.h"

#include "core/dwoprt.h"
#include "core/kkapplecalendar.h"
#include "core/kkapplecontacts.h"
#include "core/kknotifier.h"
#include "core/kkshareutils.h"

#include <QDir>
#include <QStandardPaths>

KKApple::KKApple(basedataTyp *bd, const QString &storeDir) : KKTouchScreenPlatform(bd)
{
    // this class's own work directory, also while the base is not yet fully set up
    const QString dir = storeDir.isEmpty() ? workDirectory() : storeDir;
    QDir().mkpath(dir);
    notifier = new KKNotifier();
    delete calendar;
    calendar = new KKAppleCalendar(dir + QStringLiteral("/calendar.json"));
    appleContacts = new KKAppleContacts(dir + QStringLiteral("/contacts.json"));
}

KKApple::~KKApple()
{
    delete notifier;
    notifier = nullptr;
    delete calendar;
    calendar = nullptr;
    delete appleContacts;
    appleContacts = nullptr;
}

QString KKApple::getExtStoragePath()
{
    return workDirectory();
}

QString KKApple::workDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/r4dwo");
}

bool KKApple::takePhoto(R4prog *, Gknopf *knopf)
{
    if (!shareUtils)
        return false;
    return shareUtils->takePhoto(QString(), 0, knopf);
}

bool KKApple::addVCard(const QString &)
{
    return false;
}

bool KKApple::openURL(const QUrl &url)
{
    // files are shown through the share utilities; an address (mail, web) is no file
    // and goes to the system's handler of its scheme
    if (!url.isLocalFile())
        return KKTouchScreenPlatform::openURL(url);
    if (!shareUtils)
        return false;
    return shareUtils->viewFile(url.toLocalFile(), url.fileName(), 0, false);
}

bool KKApple::doShowNotification(const QString &title, const QString &text)
{
    if (notifier)
        notifier->showNotification(title, text, 0);
    return false;
}

bool KKApple::supports64Bit()
{
    return true;
}

void KKApple::loadStyleSheet(const QString &)
{
    KKTouchScreenPlatform::loadStyleSheet(QStringLiteral("ios"));
}

int KKApple::makePhoneCall(const QString &number, const QString &type)
{
    // a call the back end did not place is reported, so the user learns of it
    if (shareUtils && shareUtils->makePhoneCall(number, type, 0))
        return 0;
    return -1;
}

bool KKApple::handleDocumentPreviewDone()
{
    return false;
}
