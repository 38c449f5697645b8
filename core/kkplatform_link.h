// kkplatform_link.h: what the platform layer needs of the layers above it (event
// classes, controllers, main window, camera window); start-up installs the one link.
#ifndef KKPLATFORM_LINK_H
#define KKPLATFORM_LINK_H

#include <QString>

class EventFile;
class QEvent;
class QObject;
class QWidget;
class Gknopf;
class Mainwins;
class R4prog;

// The platform lives in core and may neither include nor call the program, main
// window or function-window layers; it reaches them only through this interface.
// Every operation is called in the GUI thread, except the two event makers, which
// setClipboard also calls from a connection thread.
class KKPlatformLink {
public:
    virtual ~KKPlatformLink() = default;

    // The controller and the main window as receivers of posted events.
    virtual QObject *progObject(R4prog *prog) = 0;
    virtual QObject *mainwinObject(Mainwins *mainwin) = 0;

    // A new EventObject(type, number) without pointers; the poster hands it to Qt.
    virtual QEvent *makeEventObject(int type, int number) = 0;
    // A new EventObject(type, number) carrying a heap copy of text as its first
    // pointer; the receiver takes and deletes the copy.
    virtual QEvent *makeTextEvent(int type, int number, const QString &text) = 0;

    // Deletes the cached files of one work folder ("file", "pdf", "wyrae", "bild", "ico").
    virtual void deleteCacheFiles(const QString &folder) = 0;
    // Deletes the shared media player.
    virtual void deleteMediaPlayer(QObject *player) = 0;
    // Creates and shows a camera window for the program and its photo button; the
    // platform owns the window from then on.
    virtual QWidget *openCameraWin(R4prog *prog, Gknopf *knopf) = 0;

    // The controller's message: numbered text id of the client table with the detail
    // text, kind 2 for the plain long text, else with its number in front; in the
    // system's colours, since it tells the user about an update the server offered.
    virtual void showProgMsg(R4prog *prog, int id, const QString &text, int kind) = 0;
    // The local path of an arrived file, as its transfer record names it.
    virtual QString arrivedFilePath(EventFile *file) = 0;
    // The installer version of the last login reply: the main version of the client
    // installer the server offers, 0 when it offers a plain executable.
    virtual int installerVersion() = 0;
};

#endif // KKPLATFORM_LINK_H
