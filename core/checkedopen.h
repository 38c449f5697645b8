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
// ...) as the device mode says. Only a regular file is opened: a FIFO, a device or a
// socket put in its place would stall the reader or writer (or worse), so the name is
// opened without waiting, examined, and refused when it is anything else; so is a file
// with more than one link in a folder where another user may have made that link (a
// sticky folder that everybody may write, or another user's folder): that user may
// have linked any of the user's files there. Both are examined on the descriptor that
// is then used. False with *error set on failure (a refusal starts with "refused:");
// file has no name then: the caller names path in its messages.
bool openFile(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode, QString *error);

// The ending of the temporary files the client writes before they take their names.
inline constexpr char tempSuffix[] = ".r4part";

// count letters and digits from the system's random source: a name nobody can guess.
QString randomLetters(int count);

// The process number in the name of a temporary file that NewFileBeside made (the final
// name, '.', the process number, '-', twelve letters or digits, tempSuffix); 0 when name
// is not of exactly that pattern, such as a file of the user's own that ends alike.
qint64 tempFileOwner(const QString &name);

// A file made new beside its final name, written whole and then renamed over that
// name in one step: the final name is replaced (what it was, a link or a hard link of
// another file included), never written into. The temporary name is unpredictable and
// made with O_EXCL, so nothing another user prepared in a shared folder is opened; it
// is the final name, the process number, random letters and tempSuffix, so that the
// leftovers of a client killed meanwhile can be told from those of one still running.
// Only its owner may read the made file until it takes its name; then it gets the
// rights to read and write (and, where the user may give it, the group) of the file it
// replaces, or those of a new file there, so a replaced private file stays private;
// the right to run it is never given.
class NewFileBeside {
public:
    NewFileBeside() = default;
    // A file made and not put in place is removed.
    ~NewFileBeside();
    NewFileBeside(const NewFileBeside &) = delete;
    NewFileBeside &operator=(const NewFileBeside &) = delete;

    // Makes the file beside finalPath (absolute, link-free), open with access (O_WRONLY
    // or O_RDWR): its descriptor, which the caller owns, or -1 with errno set (EISDIR
    // when the final name is a folder, which no file can replace). A file made earlier
    // by this object and not put in place is removed first.
    int create(const QString &finalPath, int access);
    // Gives the made file the final name's rights and renames it over that name (the
    // caller has closed or flushed it); false with errno set, the made file removed then.
    bool putInPlace();
    // Removes the made file unless it was put in place.
    void discard();
    // The path of the made file while it is not in place; empty otherwise.
    QString tempPath() const;

private:
    void takeRightsOfFinalName();

    int dirFd = -1;          // the folder, opened once: both names are in it
    int fileFd = -1;         // the made file, while it is not in place
    QString folder;
    QString finalName;
    QString tempName;        // empty when nothing is made (or it was put in place)
};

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
