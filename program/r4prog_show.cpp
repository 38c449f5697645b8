// r4prog_show.cpp: files the server asks the client to show: fetched into the work
// directory (or taken from this machine), opened with the platform's default
// application, watched for changes that go back to the server.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localpathguard.h"
#include "core/kkplatform.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/records/kcfwin.h"
#include "net/sercom.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"
#include "program/fshow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUrl>
#include <cstdlib>
#include <cstring>

namespace {
constexpr quint8 shownFileKind = 105;     // transfer kind ('i') of a file to show
constexpr quint8 changeReportKind = 15;   // event kind of a change of a watched file
constexpr qint64 repeatMs = 1000;         // a change of the same file within this is no news

// The local file for a file fetched from serverPath: its last component in the work
// directory's "file" folder (made when missing); empty when the name is refused (why
// says why). A server path that climbs ("..") is refused as a whole.
QString fetchedFilePath(const QString &serverPath, QString *why)
{
    const QStringList parts = serverPath.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral(".."))) {
        *why = QStringLiteral("Pfad mit ..");
        return QString();
    }
    const QString name = parts.last();
    if (!isPlainFileName(name)) {
        *why = QStringLiteral("kein Dateiname");
        return QString();
    }
    if (baseData.basePfad.isEmpty()) {
        *why = QStringLiteral("kein Arbeitsverzeichnis");
        return QString();
    }
    const QString dir = QDir::cleanPath(baseData.basePfad + QStringLiteral("/file"));
    if (!QDir().mkpath(dir)) {
        *why = QStringLiteral("Ordner nicht angelegt: ") + dir;
        return QString();
    }
    const QString path = dir + QLatin1Char('/') + name;
    // the request carries the path in the server's 8-bit character set, 256 bytes: a
    // path that does not come back whole would be written somewhere else
    uchar field[256];
    Conv::cpyKKString(path, field, int(sizeof field));
    if (Conv::getKkString(field, sizeof field) != path) {
        *why = QStringLiteral("lokaler Pfad passt nicht in die Anforderung: ") + path;
        return QString();
    }
    return path;
}

// A file the default application would run rather than show: one with an execute
// permission bit, or a desktop entry (by its own name or by the file it points to).
bool isRunnable(const QString &path)
{
    const QFileInfo fi(path);
    const QFileDevice::Permissions exe = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                         | QFileDevice::ExeOther;
    if (fi.isFile() && (fi.permissions() & exe))
        return true;
    const QString desktop = QStringLiteral(".desktop");
    return fi.fileName().endsWith(desktop, Qt::CaseInsensitive)
           || fi.canonicalFilePath().endsWith(desktop, Qt::CaseInsensitive);
}

// The download request of a shown file.
kccfileTyp showRequest(const Fshow &show)
{
    kccfileTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'c';
    rec.hdr.cmd = 5;
    rec.direction = kccfileDownload;
    rec.options = 1;
    rec.evfkt = shownFileKind;
    rec.evnr = quint32(show.evnr);
    rec.evsub = quint32(show.requestNr);
    Conv::cpyKKString(show.record->path, reinterpret_cast<uchar *>(rec.serverPath), int(sizeof rec.serverPath));
    Conv::cpyKKString(show.localPath, reinterpret_cast<uchar *>(rec.localPath), int(sizeof rec.localPath));
    return rec;
}
} // namespace

void R4prog::doFshow(KcfshowClass *rec)
{
    if (!rec)
        return;
    if (KcfwinPart::isClose(rec->windowFkt())) {
        std::unique_ptr<KcfshowClass> owned(rec);
        for (int i = 0; i < fshowList.size(); ++i) {
            Fshow *show = fshowList.at(i);
            if (show->evnr != rec->winEvnr())
                continue;
            if (fileWatcher && fileWatcher->files().contains(show->localPath))
                fileWatcher->removePath(show->localPath);
            delete fshowList.takeAt(i);
            return;
        }
        showMsg(254, QStringLiteral("Evnr:") + QString::number(rec->winEvnr()) + QStringLiteral(" Path:") + rec->path);
        return;
    }
    auto show = std::make_unique<Fshow>(rec);
    if (show->isLocal()) {
        // a path on this machine that the program names is the feature, checked as any
        // such path: the file opened and watched is the one that was checked
        const LocalPathGuard::Verdict v = LocalPathGuard(base).check(rec->path);
        if (!v.allowed) {
            DwoPrt::write(QStringLiteral("fshow: lokale Datei nicht gezeigt, Evnr:") + QString::number(show->evnr)
                              + QStringLiteral(" Path:") + rec->path + QLatin1Char(' ') + v.reason,
                          'F');
            return;
        }
        show->localPath = v.path;
        fshowList.append(show.release());
        showFile(fshowList.size() - 1);
        return;
    }
    QString why;
    show->localPath = fetchedFilePath(rec->path, &why);
    if (show->localPath.isEmpty()) {
        DwoPrt::write(QStringLiteral("fshow: Datei nicht angefordert, Evnr:") + QString::number(show->evnr)
                          + QStringLiteral(" Path:") + rec->path + QStringLiteral(" (") + why + QLatin1Char(')'),
                      'F');
        return;
    }
    show->requestNr = nextShowNr++;
    const kccfileTyp request = showRequest(*show);
    fshowList.append(show.release());
    // the connection fetches the file and posts the request back when it is here
    if (sercom)
        QCoreApplication::postEvent(sercom, new EventFile(&request, this));
}

void R4prog::shownFileArrived(const EventFile &ev)
{
    const quint32 nr = ev.record.evsub;
    for (int i = 0; i < fshowList.size(); ++i) {
        if (fshowList.at(i)->requestNr == qint64(nr)) {
            showFile(i);
            return;
        }
    }
    const QString server = Conv::getKkString(reinterpret_cast<const uchar *>(ev.record.serverPath),
                                             sizeof ev.record.serverPath);
    showMsg(251, QStringLiteral(" Id:") + QString::number(nr) + QLatin1Char(' ') + server);
}

void R4prog::showFile(int index)
{
    Fshow *show = fshowList.value(index);
    if (!show)
        return;
    const quint8 mode = show->showMode();
    // a watched file is watched anew once it has been opened again
    if (mode == 4 && fileWatcher && fileWatcher->files().contains(show->localPath))
        fileWatcher->removePath(show->localPath);
    if (mode == 3 || mode == 4) {
        const QUrl url = QUrl::fromLocalFile(show->localPath);
        bool opened = false;
        if (isRunnable(show->localPath))
            DwoPrt::write(QStringLiteral("fshow: ausfuehrbare Datei nicht geoeffnet: ") + show->localPath, 'F');
        else
            opened = base->platform && base->platform->openURL(url);
        if (opened) {
            if (mode == 4) {
                if (!fileWatcher) {
                    fileWatcher = std::make_unique<QFileSystemWatcher>();
                    connect(fileWatcher.get(), &QFileSystemWatcher::fileChanged, this, &R4prog::onShowFileChanged);
                }
                fileWatcher->addPath(show->localPath);
            }
            return;   // pending until the server closes it
        }
        showMsg(252, url.toDisplayString());
    }
    delete fshowList.takeAt(index);
}

void R4prog::onShowFileChanged(const QString &path)
{
    // a file replaced by saving (written anew, renamed over) is watched again
    if (fileWatcher && QFileInfo::exists(path)) {
        fileWatcher->removePath(path);
        fileWatcher->addPath(path);
    }
    // an elapsed timer, not the time of day: a change just after midnight is no repeat
    const bool repeat = path == lastShowPath && lastShowChange.isValid() && lastShowChange.elapsed() <= repeatMs;
    if (!repeat) {
        const Fshow *found = nullptr;
        for (const Fshow *show : qAsConst(fshowList)) {
            if (show->localPath == path) {
                found = show;
                break;
            }
        }
        if (found)
            sendShowReport(*found);
        else
            showMsg(253, path);
    }
    lastShowPath = path;
    lastShowChange.start();
}

void R4prog::sendShowReport(const Fshow &show)
{
    auto *rec = static_cast<kceeventTyp *>(std::calloc(1, sizeof(kceeventTyp)));   // freed by the connection
    if (!rec)
        return;
    rec->hdr.len = sizeof(kceeventTyp);
    rec->hdr.grp = 'e';
    rec->hdr.cmd = 2;
    rec->evnr = quint32(show.evnr);
    rec->evtyp = changeReportKind;
    rec->fortsetzung = 2;
    rec->evfkt = 1;
    rec->button = 1;
    Conv::copyKKString(show.localPath, reinterpret_cast<uchar *>(rec->text), int(sizeof rec->text));
    sendCmd(&rec->hdr, true, true);
}
