// updatefolder.cpp: the self-update's private folder, made and removed through
// descriptors: no name is looked up twice, no link is followed.
#include "core/updatefolder.h"

#include "core/checkedopen.h"
#include "core/localpathguard.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int nameLetters = 6;   // as mkdtemp's, which made the folders of earlier versions
constexpr int maxDepth = 32;     // a tree deeper than this in a private folder is left

QString failure(const QString &path, int err)
{
    return path + QStringLiteral(": ") + CheckedOpen::errorText(err);
}

// The names in the folder dirFd ("." and ".." left out); the descriptor stays open.
QList<QByteArray> namesIn(int dirFd)
{
    QList<QByteArray> names;
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    DIR *d = own < 0 ? nullptr : ::fdopendir(own);
    if (!d) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    while (const dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    ::closedir(d);
    return names;
}

// Removes name in the folder dirFd and, when it is a folder, everything in it. A link
// is removed itself; a folder is entered only as opened without following a link.
void removeTree(int dirFd, const QByteArray &name, int depth)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(dirFd, name.constData(), 0);
        return;
    }
    const int fd = ::openat(dirFd, name.constData(), folderFlags);
    if (fd < 0)
        return;
    if (depth < maxDepth)
        for (const QByteArray &n : namesIn(fd))
            removeTree(fd, n, depth + 1);
    ::close(fd);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

// Whether name in dirFd is a folder of this user, not a link.
bool isOwnFolder(int dirFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid();
}

// The root folder resolved under the rule of transfers and opened (made owner-only
// where missing) without following a link; -1 with the reason in *error. *made tells
// whether this call made it.
int openRoot(const QString &root, QString *resolved, bool *made, QString *error)
{
    QString why;
    if (!LocalPathGuard::resolve(root, resolved, &why)) {
        *error = root + QStringLiteral(": ") + why;
        return -1;
    }
    if (*resolved == QLatin1String("/")) {
        *error = root + QStringLiteral(": not a folder of the client's own");
        return -1;
    }
    const QString parent = CheckedOpen::folderOf(*resolved);
    const int parentFd = CheckedOpen::openFolder(parent, true);
    if (parentFd < 0) {
        *error = failure(parent, errno);
        return -1;
    }
    const QByteArray name = QFile::encodeName(CheckedOpen::nameOf(*resolved));
    // an existing name, a link too, stays as it is
    *made = ::mkdirat(parentFd, name.constData(), 0700) == 0;
    const int mkErr = errno;
    const int fd = *made || mkErr == EEXIST ? ::openat(parentFd, name.constData(), folderFlags) : -1;
    const int err = *made || mkErr == EEXIST ? errno : mkErr;
    ::close(parentFd);
    if (fd < 0)
        *error = err == ELOOP || err == ENOTDIR
                     ? *resolved + QStringLiteral(": not a folder (a link or a file was put in its place)")
                     : failure(*resolved, err);
    return fd;
}
} // namespace

UpdateFolder::~UpdateFolder()
{
    close();
}

void UpdateFolder::close()
{
    if (folderFd >= 0)
        ::close(folderFd);
    if (rootFd >= 0)
        ::close(rootFd);
    folderFd = rootFd = -1;
}

bool UpdateFolder::isOwnName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\Aupdate-[A-Za-z0-9]{%1}\\z").arg(nameLetters));
    return pattern.match(name).hasMatch();
}

bool UpdateFolder::make(const QString &root, QString *error)
{
    close();
    folderName.clear();
    folderPath.clear();
    QString resolved;
    bool made = false;
    rootFd = openRoot(root, &resolved, &made, error);
    if (rootFd < 0)
        return false;
    struct stat st;
    if (::fstat(rootFd, &st) != 0) {
        *error = failure(resolved, errno);
        close();
        return false;
    }
    // another user's folder (or one that user could lead here) is not the client's to
    // change or clear out
    if (st.st_uid != ::geteuid()) {
        *error = resolved + QStringLiteral(": a folder of another user (uid ") + QString::number(st.st_uid)
                 + QStringLiteral("), not the client's own: left as it is");
        close();
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::fchmod(rootFd, 0700) != 0) {
        *error = failure(resolved, errno);
        close();
        return false;
    }
    for (const QByteArray &n : namesIn(rootFd))
        if (isOwnName(QFile::decodeName(n)) && isOwnFolder(rootFd, n))
            removeTree(rootFd, n, 0);
    for (int attempt = 0; attempt < 100 && folderName.isEmpty(); ++attempt) {
        const QString name = QStringLiteral("update-") + CheckedOpen::randomLetters(nameLetters);
        if (::mkdirat(rootFd, QFile::encodeName(name).constData(), 0700) == 0)
            folderName = name;
        else if (errno != EEXIST)
            break;
    }
    folderFd = folderName.isEmpty() ? -1 : ::openat(rootFd, QFile::encodeName(folderName).constData(), folderFlags);
    if (folderFd < 0) {
        *error = failure(resolved, errno);
        if (!folderName.isEmpty())
            ::unlinkat(rootFd, QFile::encodeName(folderName).constData(), AT_REMOVEDIR);
        folderName.clear();
        close();
        return false;
    }
    folderPath = resolved + QLatin1Char('/') + folderName;
    return true;
}

void UpdateFolder::remove()
{
    if (rootFd >= 0 && !folderName.isEmpty())
        removeTree(rootFd, QFile::encodeName(folderName), 0);
    close();
    folderName.clear();
    folderPath.clear();
}
