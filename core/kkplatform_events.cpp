// kkplatform_events.cpp: what the platform object passes on: device and network
// events to the controllers, screen changes, the clipboard, and the end of the run.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform_link.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QThread>

// Relays what reaches the platform object to the controllers and the main window, keeps the screen
// list and the clipboard, and winds up the run. Events posted to the object pass eventFilter,
// which forwards them with their number or turns them into the application state; postToProgs then
// addresses each occupied controller slot. The link makes the events and names the receivers, so
// without it nothing is sent. Posting ends in postTo, which gives the event to Qt's queue or
// deletes it when there is no receiver, so callers never free one.
void KKPlatform::postTo(QObject *receiver, QEvent *ev)
{
    if (!receiver || !ev) {
        delete ev;
        return;
    }
    QCoreApplication::postEvent(receiver, ev);
}

void KKPlatform::postToProgs(int type, int number)
{
    if (!link) {
        // Logged for the first lost event alone, so that a stream of device events does not fill
        // the log.
        if (!linkMissingLogged)
            DwoPrt::write(QStringLiteral("Plattform: Ereignis %1 ohne Verbindung zur Oberflaeche").arg(type), 'F');
        linkMissingLogged = true;
        return;
    }
    for (R4prog *prog : bd->progList) {
        // Each receiver needs an event of its own, because Qt deletes a posted event after
        // delivery.
        if (prog)
            postTo(link->progObject(prog), link->makeEventObject(type, number));
    }
}

void KKPlatform::postToMainwin(int type, int number)
{
    if (!link || !bd->mainwin)
        return;
    postTo(link->mainwinObject(bd->mainwin), link->makeEventObject(type, number));
}

bool KKPlatform::eventFilter(QObject *obj, QEvent *event)
{
    const int type = event->type();
    if (type >= EvForwardFirst && type <= EvForwardLast) {
        // the number travels on; an event of another class carries none
        const auto *pe = dynamic_cast<const KKPlatformEvent *>(event);
        const int number = pe ? pe->number : 0;
        postToProgs(type, number);
    } else if (type >= EvStateFirst && type <= EvStateLast) {
        static const qint32 stateCodes[] = {1, 3, 4, 5};
        // The type selects the code by its distance from 1320: 1321 gives index 1 and so code 3.
        // New types in this range need a further table entry.
        const qint32 code = stateCodes[type - EvStateFirst];
        if (code != bd->appState) {
            // Set before posting, since the event carries just 0 and the new code has to be read
            // from here. A repeated code posts nothing.
            bd->appState = code;
            postToProgs(EvStateChanged, 0);
        }
    }
    return QObject::eventFilter(obj, event);
}

void KKPlatform::onOrientationChanged(Qt::ScreenOrientation orientation)
{
    if (!bd->screenList)
        bd->screenList = new QList<screenRectTyp>();   // lives until the process ends
    bd->screenList->clear();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        screenRectTyp r;
        // QRect::bottom is top + height - 1, hence the + 1: a screen from 0 to 1079 is 1080 high.
        r.height = g.bottom() - g.top() + 1;
        r.width = g.right() - g.left() + 1;
        r.left = g.left();
        r.top = g.top();
        bd->screenList->append(r);
    }
    // Posted after the list is complete, so receivers find the new geometry in it.
    postToProgs(EvOrientation, int(orientation));
    postToMainwin(EvOrientation, int(orientation));
}

void KKPlatform::setClipboard(const QString &text, QClipboard::Mode mode)
{
    if (QThread::currentThread() != thread()) {
        // widgets and the clipboard belong to the GUI thread
        if (!link || !prog0) {
            DwoPrt::write(QStringLiteral("Clipboard: kein Programm fuer die Weitergabe"), 'F');
            return;
        }
        postTo(link->progObject(prog0), link->makeTextEvent(EvClipboard, 0, text));
        return;
    }
    QClipboard *clip = QGuiApplication::clipboard();
    if (mode == QClipboard::FindBuffer && !clip->supportsFindBuffer()) {
        DwoPrt::write(QStringLiteral("Dieses System unterstützt den FindBuffer-Modus für Clipboards nicht."), 'I');
        // The text still arrives, in the ordinary clipboard, where the system lacks the requested
        // one.
        mode = QClipboard::Clipboard;
    } else if (mode == QClipboard::Selection && !clip->supportsSelection()) {
        DwoPrt::write(QStringLiteral("Dieses System unterstützt den Selections-Modus für Clipboards nicht."), 'I');
        mode = QClipboard::Clipboard;
    }
    clip->setText(text, mode);
}

void KKPlatform::onAboutToQuit()
{
    DwoPrt::write(QStringLiteral("r4dwo will sich beenden(aboutToQuit). Aufrauemen und evtl. noch Daten speichern."), 'I');
    if (bd->psPort == 0) {
        // Must come before the settings object is deleted below, because writeSettings returns
        // without writing when there is none.
        writeSettings();
        if (link) {
            if (bd->login.nocache) {
                for (const char *folder : {"file", "pdf", "wyrae", "bild"})
                    link->deleteCacheFiles(QString::fromLatin1(folder));
            }
            if (bd->login.noicons)
                link->deleteCacheFiles(QStringLiteral("ico"));
        }
    }
    delete bd->settings;
    bd->settings = nullptr;
    if (bd->mediaPlayer && link) {
        link->deleteMediaPlayer(bd->mediaPlayer);
        bd->mediaPlayer = nullptr;
    }
    // Deferred, since this slot is still running on the object; the destructor then clears
    // bd->platform.
    deleteLater();
}
