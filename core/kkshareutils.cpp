// kkshareutils.cpp: the share utilities and their default back end, which opens files
// to view or edit with the desktop's default application and reports the rest.
#include "core/kkshareutils.h"

#include "core/dwoprt.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

// Requests made to KKShareUtils go on unchanged to the back end it creates in its constructor,
// whose virtual methods a subclass can override. The default back end hands viewing and editing to
// the desktop and returns whether that was accepted. Its other requests only write a debug line:
// the actions that have a result answer false, the MIME type checks true.
QString yesNo(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The file at path opened with the desktop's default application; false when there
// is no path or nothing took it (the failure is logged).
bool openWithDesktop(const QString &path, const QString &what)
{
    // fromLocalFile keeps the whole string as a path: the "#" in "a#1.txt" does not start a URL
    // fragment.
    const QUrl url = QUrl::fromLocalFile(path);
    // The empty path is ruled out before the desktop is asked. True means that the request was
    // accepted; the application may still fail to show the file.
    if (!path.isEmpty() && QDesktopServices::openUrl(url))
        return true;
    DwoPrt::write(what + QStringLiteral(": nicht geoeffnet: ") + path, 'F');
    return false;
}

} // namespace

KKPlatformShareUtils::KKPlatformShareUtils(R4prog *prog, QObject *parent)
    : QObject(parent), prog(prog)
{
}

KKPlatformShareUtils::~KKPlatformShareUtils() = default;

// True for whatever type is passed, so the answer promises nothing: whether a file can be opened
// shows only in the result of viewFile.
bool KKPlatformShareUtils::checkMimeTypeView(const QString &mimeType)
{
    qDebug().noquote() << QStringLiteral("check view for ") + mimeType;
    return true;
}

bool KKPlatformShareUtils::checkMimeTypeEdit(const QString &mimeType)
{
    qDebug().noquote() << QStringLiteral("check edit for ") + mimeType;
    return true;
}

void KKPlatformShareUtils::share(const QString &text, const QUrl &url)
{
    qDebug().noquote() << text;
    qDebug().noquote() << url.toString();
}

bool KKPlatformShareUtils::sendFile(const QString &filePath, const QString &title, int requestId, bool altImpl)
{
    qDebug().noquote() << filePath + QStringLiteral(" - ") + title + QStringLiteral("requestId ")
                              + QString::number(requestId) + QStringLiteral(" - ")
                              + QStringLiteral("altImpl? ") + yesNo(altImpl);
    // Nothing was sent, and no result will follow for requestId.
    return false;
}

// Title, request id and altImpl have no effect here; the return value is the only answer the
// caller gets.
bool KKPlatformShareUtils::viewFile(const QString &filePath, const QString &, int, bool)
{
    return openWithDesktop(filePath, QStringLiteral("viewFile"));
}

bool KKPlatformShareUtils::editFile(const QString &filePath, const QString &, int, bool)
{
    // the desktop knows one default application per file type, for viewing and editing
    return openWithDesktop(filePath, QStringLiteral("editFile"));
}

// No file is created at filePath, so a caller must not expect a picture there after the false.
bool KKPlatformShareUtils::takePhoto(const QString &filePath, int requestId, Gknopf *)
{
    qDebug().noquote() << filePath + QStringLiteral(" - ") + QString::number(requestId);
    return false;
}

bool KKPlatformShareUtils::makePhoneCall(const QString &number, const QString &type, int requestId)
{
    qDebug().noquote() << number + QStringLiteral(" - ") + type + QStringLiteral(" - ")
                              + QString::number(requestId);
    return false;
}

void KKPlatformShareUtils::checkPendingIntents(const QString &workingDirPath)
{
    qDebug().noquote() << QStringLiteral("checkPendingIntents ") + workingDirPath;
}

// The back end gets this object as its parent, so Qt deletes it together with this object; prog is
// only passed on and stored.
KKShareUtils::KKShareUtils(R4prog *prog, QObject *parent)
    : QObject(parent), prog(prog), platformShareUtils(new KKPlatformShareUtils(prog, this))
{
}

// No delete is needed for the back end: the QObject base destructor removes it as a child.
KKShareUtils::~KKShareUtils() = default;

bool KKShareUtils::checkMimeTypeView(const QString &mimeType)
{
    // The pointer is used unchecked here and in the methods below: the constructor sets it, and
    // nothing in this class changes it afterwards.
    return platformShareUtils->checkMimeTypeView(mimeType);
}

bool KKShareUtils::checkMimeTypeEdit(const QString &mimeType)
{
    return platformShareUtils->checkMimeTypeEdit(mimeType);
}

void KKShareUtils::share(const QString &text, const QUrl &url)
{
    platformShareUtils->share(text, url);
}

bool KKShareUtils::sendFile(const QString &filePath, const QString &title, int requestId, bool altImpl)
{
    return platformShareUtils->sendFile(filePath, title, requestId, altImpl);
}

bool KKShareUtils::viewFile(const QString &filePath, const QString &title, int requestId, bool altImpl)
{
    // All four arguments are passed on, although the default back end uses only the path, so that
    // an overriding one can use the rest.
    return platformShareUtils->viewFile(filePath, title, requestId, altImpl);
}

bool KKShareUtils::editFile(const QString &filePath, const QString &title, int requestId, bool altImpl)
{
    return platformShareUtils->editFile(filePath, title, requestId, altImpl);
}

bool KKShareUtils::takePhoto(const QString &filePath, int requestId, Gknopf *knopf)
{
    return platformShareUtils->takePhoto(filePath, requestId, knopf);
}

bool KKShareUtils::makePhoneCall(const QString &number, const QString &type, int requestId)
{
    return platformShareUtils->makePhoneCall(number, type, requestId);
}

void KKShareUtils::checkPendingIntents(const QString &workingDirPath)
{
    platformShareUtils->checkPendingIntents(workingDirPath);
}

// The flag is stored only in the back end, so code that holds the back end directly and code that
// asks this object see the same value.
void KKShareUtils::setWaitForResult(bool wait)
{
    platformShareUtils->setWaitForResult(wait);
}

bool KKShareUtils::getWaitForResult() const
{
    return platformShareUtils->getWaitForResult();
}
