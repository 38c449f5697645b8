// checkedopen.h: opening a local path exactly as it was checked. Every component is
// walked from "/" without following a link, so a link that the check did not see (or
// one put in the way since) makes the open fail instead of leading somewhere else.
#ifndef CHECKEDOPEN_H
#define CHECKEDOPEN_H

#include <QIODevice>
#include <QString>
#include <QVector>
#include <sys/types.h>

class QFile;

namespace CheckedOpen {

// A descriptor of the folder dir (absolute, with no link on it: as LocalPathGuard
// hands it back), or -1 with errno set. With create, missing folders are made one by
// one, each under the one checked before it. The caller closes the descriptor.
int openFolder(const QString &dir, bool create);

// Opens name (one component) in the folder dirFd with flags; the name itself is never
// followed when it is a link (O_NOFOLLOW). -1 with errno set on failure.
int openIn(int dirFd, const QString &name, int flags, mode_t mode = 0666);

// path (absolute, link-free) opened into file with flags (O_RDONLY, O_WRONLY | O_CREAT
// ...) as the device mode says. False with *error set on failure; file has no name
// then: the caller names path in its messages.
bool openFile(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode, QString *error);

// One entry of a folder: links are left out, so nothing listed leads elsewhere.
struct Entry {
    QString name;
    bool isDir = false;
};
// The entries of the folder dirFd (".", ".." and links left out), by name as the
// listing of a folder shows them (case ignored). The descriptor stays open.
QVector<Entry> listFolder(int dirFd);

// The folder part and the last component of an absolute path.
QString folderOf(const QString &path);
QString nameOf(const QString &path);

// The system's text of errno.
QString errorText(int err);

} // namespace CheckedOpen

#endif // CHECKEDOPEN_H
