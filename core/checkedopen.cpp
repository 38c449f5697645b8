// checkedopen.cpp: opening a checked local path component by component, no link followed.
#include "core/checkedopen.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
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
constexpr int tempLetters = 12;   // the random part of a temporary file's name

// Why the regular file st, opened in the folder dirFd (named folder), is not to be
// used: it has more than one name and lies where another user may have given it one.
// Where links of other users' files may be made (fs.protected_hardlinks off), such a
// user can link any file of the user's, a hidden one too, into a shared folder or a
// folder of their own, under a name no rule refuses. Empty when it may be used.
QString foreignHardLink(int dirFd, const QString &folder, const struct stat &st)
{
    if (st.st_nlink <= 1)
        return QString();
    const QString links = QStringLiteral("refused: a file with ") + QString::number(qulonglong(st.st_nlink))
                          + QStringLiteral(" links (hard links) in ");
    struct stat dir;
    if (::fstat(dirFd, &dir) != 0)
        return links + QStringLiteral("a folder that cannot be examined: ") + folder;
    if ((dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH))
        return links + QStringLiteral("the shared folder ") + folder
               + QStringLiteral(" (sticky, writable by everybody), where another user may have linked a file of yours");
    if (dir.st_uid != ::geteuid() && dir.st_uid != 0)
        return links + QStringLiteral("the folder ") + folder + QStringLiteral(" of another user (uid ")
               + QString::number(dir.st_uid) + QStringLiteral("), who may have linked a file of yours");
    return QString();
}

// The process's file mode creation mask, read without changing it (umask() would,
// for every thread for a moment); the usual 022 where the kernel does not say.
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    return 022;
}
} // namespace

QString randomLetters(int count)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return out;
}

qint64 tempFileOwner(const QString &name)
{
    // the process number as QString::number writes it: no sign, no leading zero
    static const QRegularExpression pattern(QStringLiteral("\\A.+\\.([1-9][0-9]{0,17})-[A-Za-z0-9]{%1}%2\\z")
                                                .arg(tempLetters)
                                                .arg(QRegularExpression::escape(QLatin1String(tempSuffix))),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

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
    // without waiting: opening a FIFO waits for its other end
    int fd = dirFd < 0 ? -1 : openIn(dirFd, nameOf(path), flags | O_NONBLOCK);
    const int err = errno;
    if (fd < 0) {
        if (dirFd >= 0)
            ::close(dirFd);
        if (error)
            *error = errorText(err);
        return false;
    }
    // examined as opened: the file that is read or written is the one looked at
    struct stat st;
    QString refusal;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        refusal = QStringLiteral("not a regular file");
    else
        refusal = foreignHardLink(dirFd, folderOf(path), st);
    ::close(dirFd);
    if (!refusal.isEmpty()) {
        ::close(fd);
        if (error)
            *error = refusal;
        return false;
    }
    // a regular file: reading and writing as usual
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

NewFileBeside::~NewFileBeside()
{
    discard();
    if (dirFd >= 0)
        ::close(dirFd);
}

int NewFileBeside::create(const QString &finalPath, int access)
{
    discard();
    if (dirFd >= 0)
        ::close(dirFd);
    dirFd = -1;
    finalName = nameOf(finalPath);
    folder = folderOf(finalPath);
    dirFd = openFolder(folder, false);
    if (dirFd < 0)
        return -1;
    // no file replaces a folder: said now, before anything is written
    struct stat st;
    if (::fstatat(dirFd, QFile::encodeName(finalName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    const QString prefix = finalName + QLatin1Char('.') + QString::number(qint64(::getpid())) + QLatin1Char('-');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + randomLetters(tempLetters) + QLatin1String(tempSuffix);
        // O_EXCL: made here and now, never a name somebody prepared (nor a link);
        // readable by the user alone until it takes its name and that name's rights
        const int fd = openIn(dirFd, name, access | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            tempName = name;
            // the rights are given to the file made, whatever is at its name by then
            fileFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (fileFd < 0) {
                const int err = errno;
                ::close(fd);
                discard();
                errno = err;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;   // errno is EEXIST
}

void NewFileBeside::takeRightsOfFinalName()
{
    // the replaced file's rights to read and write, with its group where the user may
    // give that; a new name gets what a file made here would get. The right to run it
    // is not passed on (nor setuid, setgid): what the server sends in place of one of
    // the user's programs does not become a program, as no file made here does.
    mode_t mode = 0666 & ~processUmask();
    struct stat target;
    if (::fstatat(dirFd, QFile::encodeName(finalName).constData(), &target, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(target.st_mode)) {
        mode = target.st_mode & 0666;
        struct stat made;
        if (::fstat(fileFd, &made) == 0 && made.st_gid != target.st_gid
            && ::fchown(fileFd, uid_t(-1), target.st_gid) != 0)
            mode &= ~mode_t(S_IRWXG);   // the file's group cannot be kept: no other group gets its rights
    }
    // where the folder's file system keeps no rights (FAT), the file stays as it is
    ::fchmod(fileFd, mode);
}

bool NewFileBeside::putInPlace()
{
    if (tempName.isEmpty() || dirFd < 0 || fileFd < 0) {
        errno = ENOENT;
        return false;
    }
    takeRightsOfFinalName();
    if (::renameat(dirFd, QFile::encodeName(tempName).constData(), dirFd, QFile::encodeName(finalName).constData())
        == 0) {
        tempName.clear();
        ::close(fileFd);
        fileFd = -1;
        return true;
    }
    const int err = errno;
    discard();
    errno = err;
    return false;
}

void NewFileBeside::discard()
{
    if (!tempName.isEmpty() && dirFd >= 0)
        ::unlinkat(dirFd, QFile::encodeName(tempName).constData(), 0);
    tempName.clear();
    if (fileFd >= 0)
        ::close(fileFd);
    fileFd = -1;
}

QString NewFileBeside::tempPath() const
{
    if (tempName.isEmpty())
        return QString();
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + tempName;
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
