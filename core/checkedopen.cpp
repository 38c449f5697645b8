// checkedopen.cpp: opening a checked local path component by component, no link followed.
#include "core/checkedopen.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CheckedOpen {

namespace {
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
} // namespace

int openFolder(const QString &dir, bool create)
{
    if (!dir.startsWith(QLatin1Char('/'))) {
        errno = EINVAL;
        return -1;
    }
    int fd = ::open("/", folderFlags);
    if (fd < 0)
        return -1;
    const QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // the checked path is already clean: anything else here did not come from the check
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        const QByteArray name = QFile::encodeName(part);
        int next = ::openat(fd, name.constData(), folderFlags);
        if (next < 0 && errno == ENOENT && create) {
            // made here, under the folder just opened, then opened as made: a link
            // that appears in its place meanwhile is not followed
            if (::mkdirat(fd, name.constData(), 0777) == 0 || errno == EEXIST)
                next = ::openat(fd, name.constData(), folderFlags);
        }
        const int err = errno;
        ::close(fd);
        if (next < 0) {
            errno = err;
            return -1;
        }
        fd = next;
    }
    return fd;
}

int openIn(int dirFd, const QString &name, int flags, mode_t mode)
{
    if (dirFd < 0 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        errno = EINVAL;
        return -1;
    }
    return ::openat(dirFd, QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool openFile(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode, QString *error)
{
    const int dirFd = openFolder(folderOf(path), false);
    int fd = dirFd < 0 ? -1 : openIn(dirFd, nameOf(path), flags);
    const int err = errno;
    if (dirFd >= 0)
        ::close(dirFd);
    if (fd < 0) {
        if (error)
            *error = errorText(err);
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QVector<Entry> listFolder(int dirFd)
{
    QVector<Entry> entries;
    // the stream takes over a descriptor of its own: dirFd stays the caller's
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return entries;
    DIR *d = ::fdopendir(own);
    if (!d) {
        ::close(own);
        return entries;
    }
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            continue;
        entries.append({QFile::decodeName(e->d_name), S_ISDIR(st.st_mode)});
    }
    ::closedir(d);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

QString folderOf(const QString &path)
{
    const int p = path.lastIndexOf(QLatin1Char('/'));
    return p <= 0 ? QStringLiteral("/") : path.left(p);
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace CheckedOpen
