// r4prog_bild.cpp: file requests of the controller, the program's picture cache, the
// local paths of server files on the server's host, and sounds.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/mediamodule.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/sercom.h"
#include "program/r4icon.h"
#include "program/r4image.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int txBildFehlt = 700;     // the picture is missing or cannot be built
constexpr int txSoundPfad = 704;     // the sound's path is wrong

// The name after the last '/' of a server path.
QString lastPart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool nonEmptyFile(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

// Lets go of every picture that no living object shows any more; the entries stay.
void releaseUnshown(std::vector<std::unique_ptr<BildCacheEntry>> &list)
{
    bool released = false;
    for (const auto &e : list) {
        auto &by = e->shownBy;
        by.erase(std::remove_if(by.begin(), by.end(), [](const QPointer<QObject> &o) { return o.isNull(); }),
                 by.end());
        if (by.empty() && !e->pixmap.isNull()) {
            e->pixmap = QPixmap();
            e->released = true;
            released = true;
        }
    }
#ifdef __GLIBC__
    // large pictures freed may stay with the C library's heap; they go back to the system
    if (released)
        malloc_trim(0);
#else
    Q_UNUSED(released)
#endif
}

// The picture of e is shown by object: kept while it lives.
void shownBy(R4prog *prog, BildCacheEntry *e, QObject *object)
{
    if (!object || std::find(e->shownBy.begin(), e->shownBy.end(), QPointer<QObject>(object)) != e->shownBy.end())
        return;
    // an object shows one picture: the one it showed before (a new path) it shows no more
    for (const auto &other : prog->bildList) {
        auto &by = other->shownBy;
        by.erase(std::remove(by.begin(), by.end(), QPointer<QObject>(object)), by.end());
    }
    e->shownBy.emplace_back(object);
    // once the object has gone (its window closed), what nothing shows goes; the
    // release runs after the deletions of the moment
    QObject::connect(object, &QObject::destroyed, prog, [prog] {
        QTimer::singleShot(0, prog, [prog] { releaseUnshown(prog->bildList); });
    });
}

} // namespace

kccfileTyp R4prog::fileRequest(char fkt, const QString &serverPath, const QString &localPath)
{
    return downloadRequest(quint8(fkt), serverPath, localPath);
}

bool R4prog::postFileRequest(const kccfileTyp &rec, QObject *receiver)
{
    Sercom *com = sercom;
    if (!com)
        return false;
    // the connection opens the local file for writing: its folder must be there
    const QString local = Conv::getKkString(reinterpret_cast<const uchar *>(rec.localPath), sizeof(rec.localPath));
    const int slash = local.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        QDir().mkpath(local.left(slash));
    QCoreApplication::postEvent(com, new EventFile(&rec, receiver));
    return true;
}

QPixmap *R4prog::getBild(R4BildParms *parms)
{
    if (!parms)
        return nullptr;
    const QString key = lastPart(parms->path);
    const auto found = bildMap.constFind(key);
    if (found != bildMap.constEnd()) {
        BildCacheEntry *e = *found >= 0 && *found < int(bildList.size()) ? bildList[size_t(*found)].get() : nullptr;
        if (e && e->released) {
            // let go when nothing showed it: read again, or fetched again when its
            // file has gone meanwhile
            e->released = false;
            e->object = parms->object;
            e->target = parms->target;
            e->widget = parms->widget;
            if (!nonEmptyFile(e->localPath)) {
                kccfileTyp rec = fileRequest('g', e->serverPath, e->localPath);
                rec.evsub = quint32(*found);
                postFileRequest(rec);
                return nullptr;
            }
            loadBild(e);
        }
        if (!e || e->pixmap.isNull())
            return nullptr;
        shownBy(this, e, parms->object);
        return &e->pixmap;
    }
    if (!isPlainFileName(key)) {
        showMsg(txBildFehlt, QStringLiteral("Name:") + parms->path);
        return nullptr;
    }
    auto entry = std::make_unique<BildCacheEntry>();
    BildCacheEntry *e = entry.get();
    e->fileName = key;
    e->serverPath = parms->path;
    // on the server's host a picture under one of its roots is read where it lies;
    // anything else is fetched into the work directory
    if (base->aufServerHost)
        e->localPath = getPfad(parms->path);
    if (e->localPath.isEmpty())
        e->localPath = base->basePfad + QStringLiteral("/bild/") + key;
    e->object = parms->object;
    e->target = parms->target;
    e->widget = parms->widget;
    bildList.push_back(std::move(entry));
    const int index = int(bildList.size()) - 1;
    bildMap.insert(key, index);
    if (nonEmptyFile(e->localPath)) {
        if (!loadBild(e))
            return nullptr;
        shownBy(this, e, parms->object);
        return &e->pixmap;
    }
    kccfileTyp rec = fileRequest('g', e->serverPath, e->localPath);
    rec.evsub = quint32(index);
    postFileRequest(rec);
    return nullptr;
}

bool R4prog::loadBild(BildCacheEntry *e)
{
    QImage img;
    QString why;
    if (!R4image::read(e->localPath, &img, &why)) {
        e->pixmap = QPixmap();
        showMsg(txBildFehlt, QStringLiteral("Size:") + QString::number(QFileInfo(e->localPath).size())
                                 + QLatin1Char(' ') + e->localPath + QStringLiteral(" (") + why
                                 + QLatin1Char(')'));
        return false;
    }
    e->pixmap = QPixmap::fromImage(img);
    return true;
}

void R4prog::updateBild(EventFile *ev)
{
    if (!ev)
        return;
    const qint32 index = qint32(ev->record.evsub);
    if (index < 0 || index >= int(bildList.size()))
        return;   // no entry asked for this file
    BildCacheEntry *e = bildList[size_t(index)].get();
    if (!loadBild(e))
        return;
    // the object may have gone with its layout before the file came
    if (e->object && e->target) {
        shownBy(this, e, e->object);
        e->target->setPixmap(&e->pixmap);
    }
    if (e->widget)
        e->widget->update();
}

QString R4prog::getPfad(const QString &serverPath)
{
    const int slash = serverPath.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString first = serverPath.left(slash);
    QString root;
    if (first == QLatin1String("KW"))
        root = baseData.kwPfad;
    else if (first == QLatin1String("KWK"))
        root = baseData.kwkPfad;
    else if (first == QLatin1String("QOX"))
        root = baseData.qoxPfad;
    else if (first == QLatin1String("KK"))
        root = baseData.kkPfad;
    // another first part would name any variable of the environment
    if (root.isEmpty())
        return QString();
    const QString cleanRoot = QDir::cleanPath(root);
    const QString joined = QDir::cleanPath(cleanRoot + serverPath.mid(slash));
    if (!joined.startsWith(cleanRoot + QLatin1Char('/')) || serverPath.contains(QChar(0)))
        return QString();
    return joined;
}

void R4prog::getSound(const QString &serverPath, bool play)
{
    const QString name = lastPart(serverPath);
    if (!isPlainFileName(name)) {
        showMsg(txSoundPfad, QLatin1Char(' ') + serverPath);
        return;
    }
    const QString local = base->basePfad + QStringLiteral("/sounds/") + name;
    if (play && QFileInfo(local).isFile()) {
        if (!doPlaySound(local))
            showMsg(txSoundPfad, QLatin1Char(' ') + local);
        return;
    }
    postFileRequest(fileRequest('h', serverPath, local));
}

bool R4prog::doPlaySound(const QString &localPath)
{
    if (!QFileInfo(localPath).isFile())
        return false;
    // the one player of the client lives for the whole run; the quit handler deletes it
    MediaModule *media = mediaModule();
    if (!media) {
        DwoPrt::write(QStringLiteral("Sound: ") + localPath + QStringLiteral(" (ohne Medienmodul nicht gespielt)"), 'I');
        return true;
    }
    // the sound starts beside the windows; the log says how it went when it is known
    media->playSound(&baseData.mediaPlayer, localPath, baseData.login.audioVolume, [localPath](int result) {
        const QString note = result == MediaModule::Playing ? QString() : QStringLiteral(" (keine Tonausgabe)");
        DwoPrt::write(QStringLiteral("Sound: ") + localPath + note, 'I');
    });
    return true;
}
