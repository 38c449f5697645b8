// filelist.cpp: one file transfer of a connection.
#include "net/filelist.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "net/wire/kch.h"

#include <QCoreApplication>
#include <QDir>
#include <cstring>

FileList::FileList(const kccfileTyp &rec, QObject *receiver) : record(rec), receiver(receiver)
{
    std::memset(reply, 0, sizeof(reply));
    if (record.hdr.len < sizeof(kchcmdTyp) || record.hdr.len > sizeof(kccfileTyp))
        record.hdr.len = sizeof(kccfileTyp);
}

FileList::~FileList()
{
    // only a file this transfer opened and did not finish: one that failed to open
    // may be somebody else's
    if (!file || !file->isOpen())
        return;
    file->close();
    // a download cut short would otherwise pass for the whole file next time
    if (isDownload() && !complete)
        file->remove();
}

void FileList::postArrival() const
{
    if (!receiver)
        return;
    auto *ev = new EventFile(&record, receiver);
    std::memcpy(ev->reply, reply, sizeof(ev->reply));
    QCoreApplication::postEvent(receiver, ev);
}

QString FileList::requestPath() const
{
    return expandHome(Conv::getKkString(reinterpret_cast<const uchar *>(record.localPath), sizeof(record.localPath)));
}

qint64 FileList::replyI64(int offset) const { return qFromLittleEndian<qint64>(reply + offset); }

void FileList::setReplyI64(int offset, qint64 v) { qToLittleEndian<qint64>(v, reply + offset); }

quint32 FileList::replyU32(int offset) const { return getU32le(reply + offset); }

QString FileList::replyText(int offset) const { return Conv::getKkString(reply + offset, 256); }

QString expandHome(const QString &path)
{
    if (path.startsWith(QLatin1Char('~')))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

kccfileTyp downloadRequest(quint8 evfkt, const QString &serverPath, const QString &localPath)
{
    kccfileTyp req;
    std::memset(static_cast<void *>(&req), 0, sizeof(req));
    req.hdr.len = sizeof(req);
    req.hdr.grp = 'c';
    req.hdr.cmd = 5;
    req.direction = kccfileDownload;
    req.options = 1;
    req.evfkt = evfkt;
    Conv::cpyKKString(serverPath, reinterpret_cast<uchar *>(req.serverPath), sizeof(req.serverPath));
    Conv::cpyKKString(localPath, reinterpret_cast<uchar *>(req.localPath), sizeof(req.localPath));
    return req;
}
