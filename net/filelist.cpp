// filelist.cpp: one file transfer of a connection.
#include "net/filelist.h"

#include "core/checkedopen.h"
#include "core/conv.h"
#include "net/events/events.h"
#include "net/wire/kch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

const char *const downloadTempSuffix = CheckedOpen::tempSuffix;

namespace {
bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

FileList::FileList(const kccfileTyp &rec, QObject *receiver) : record(rec), receiver(receiver)
{
    std::memset(reply, 0, sizeof(reply));
    if (record.hdr.len < sizeof(kchcmdTyp) || record.hdr.len > sizeof(kccfileTyp))
        record.hdr.len = sizeof(kccfileTyp);
}

FileList::~FileList()
{
    // a download cut short never reaches its final name: its temporary file goes with
    // the transfer (by the made file's own record: a file that failed to open, or any
    // other file, may be somebody else's)
    if (file && file->isOpen())
        file->close();
}

bool FileList::openDownload(const QString &path)
{
    // an answer that starts the download again (the server's repeated acceptance)
    // starts it from nothing: the file made before goes, the bytes come anew
    file.reset();
    finalPath = path;
    openedPath.clear();
    file = std::make_unique<QFile>();
    const int fd = beside.create(path, O_WRONLY);
    if (fd < 0) {
        openError = CheckedOpen::errorText(errno);
        return false;
    }
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        openError = file->errorString();
        ::close(fd);
        beside.discard();
        return false;
    }
    openedPath = beside.tempPath();
    return true;
}

bool FileList::openUpload(const QString &path)
{
    file = std::make_unique<QFile>();
    if (!CheckedOpen::openFile(*file, path, O_RDONLY, QIODevice::ReadOnly, &openError))
        return false;
    openedPath = path;
    return true;
}

bool FileList::completeDownload(QString *errorText)
{
    if (!file)
        return false;
    if (finalPath.isEmpty()) {
        // a file opened under its own name (not by openDownload)
        file->close();
        return true;
    }
    const bool flushed = file->flush();
    file->close();
    const bool written = flushed && file->error() == QFileDevice::NoError;
    // in the folder opened at the start: the name is replaced in one step, an
    // existing file (or a link) of that name included, never followed
    if (written && beside.putInPlace()) {
        openedPath = finalPath;
        return true;
    }
    const int err = errno;
    if (errorText)
        *errorText = written ? CheckedOpen::errorText(err) : file->errorString();
    beside.discard();
    return false;
}

QString FileList::localName() const
{
    if (!finalPath.isEmpty())
        return finalPath;
    return !openedPath.isEmpty() ? openedPath : requestPath();
}

int removeDownloadLeftovers(const QString &workDir)
{
    if (workDir.isEmpty())
        return 0;
    const QStringList pattern{QLatin1Char('*') + QLatin1String(downloadTempSuffix)};
    QStringList dirs{workDir};
    const QFileInfoList subs = QDir(workDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &d : subs)
        dirs << d.absoluteFilePath();
    int removed = 0;
    for (const QString &dir : qAsConst(dirs)) {
        const QFileInfoList files = QDir(dir).entryInfoList(pattern, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &fi : files) {
            // only the client's own names: a file of the user's that ends alike is the user's
            const qint64 owner = CheckedOpen::tempFileOwner(fi.fileName());
            // a client running now may still be writing it
            if (owner == 0 || owner == qint64(::getpid()) || processRuns(owner))
                continue;
            if (QFile::remove(fi.absoluteFilePath()))
                ++removed;
        }
    }
    return removed;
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
    return expandHome(kccfileText(record, record.localPath));
}

QString FileList::serverPath() const { return kccfileText(record, record.serverPath); }

QString kccfileText(const kccfileTyp &rec, const char (&field)[256])
{
    const auto *f = reinterpret_cast<const uchar *>(field);
    return rec.hdr.utf8 == 1 ? Conv::getUtf8String(f, sizeof field) : Conv::getKkString(f, sizeof field);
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
