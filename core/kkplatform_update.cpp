// kkplatform_update.cpp: self-update of the client from an arrived installer or
// executable: a private copy of the file is checked against its signature and used.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/checkedopen.h"
#include "core/dwoprt.h"
#include "core/kkplatform_link.h"
#include "core/privatefile.h"
#include "core/r4check.h"
#include "core/updatefolder.h"
#include "core/updatesignature.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Numbered texts of the client table.
constexpr int txExeNotMoved = 147;        // the running executable cannot be moved aside
constexpr int txNewNotInPlace = 148;      // the arrived file cannot be moved into place
constexpr int txInstalled = 149;          // the executable was replaced
constexpr int txUpdateRefused = 275;      // the arrived file is no signed release
constexpr int txInstallerStarted = 283;   // the installer runs

constexpr int kindNumbered = 0;
constexpr int kindPlain = 2;

// A descriptor that is closed when it goes out of scope.
class OwnFd {
public:
    explicit OwnFd(int fd) : fd(fd) {}
    ~OwnFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OwnFd(const OwnFd &) = delete;
    OwnFd &operator=(const OwnFd &) = delete;
    int get() const { return fd; }

private:
    int fd;
};

QString errnoText(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Copies from into name, new in the folder dirFd (no link followed, none replaced);
// to is its path, for messages. Returns the new file opened once more, for reading
// only, through its own descriptor rather than its name: that open file is what is
// checked and used; -1 on failure with the reason in *error.
int copyInto(const QString &from, int dirFd, const QString &to, QString *error)
{
    const int inFd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (inFd < 0) {
        *error = errnoText(from);
        return -1;
    }
    QFile in;
    in.open(inFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st;
    if (::fstat(inFd, &st) != 0 || !S_ISREG(st.st_mode)) {   // a FIFO there would stall the client
        *error = from + QStringLiteral(": not a file");
        return -1;
    }
    OwnFd out(CheckedOpen::openIn(dirFd, CheckedOpen::nameOf(to), O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (out.get() < 0) {
        *error = errnoText(to);
        return -1;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        for (qint64 done = 0; done < chunk.size();) {
            const ssize_t n = ::write(out.get(), chunk.constData() + done, size_t(chunk.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *error = errnoText(to);
                return -1;
            }
            done += n;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        *error = from + QStringLiteral(": ") + in.errorString();
        return -1;
    }
    // No writer may stay open: a file open for writing cannot be started.
    const int readFd =
        ::open(("/proc/self/fd/" + QByteArray::number(out.get())).constData(), O_RDONLY | O_CLOEXEC);
    if (readFd < 0)
        *error = errnoText(to);
    return readFd;
}

// Starts the open file fd as a detached process without arguments: the kernel starts
// what the descriptor holds, whatever the name shows by then. The child gets the
// descriptor (not closed on exec) so that an interpreter of a "#!" script can open it.
bool startOpenFile(int fd, QString *error)
{
    if (::fcntl(fd, F_SETFD, 0) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QProcess installer;
    installer.setProgram(QStringLiteral("/proc/self/fd/") + QString::number(fd));
    installer.setArguments({});
    const bool started = installer.startDetached();
    if (!started)
        *error = installer.errorString();
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return started;
}

// The mode bits of path; 0 when it cannot be read.
mode_t modeBitsOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Whether the file now at placed is the checked open file checkedFd (moved there by
// a rename) or, where the move copied it to another file system, a file that passes
// the check itself; it then gets mode perms. False with the reason in *error.
bool placedIsChecked(int checkedFd, const QString &placed, const QString &signatureFile, const QString &key,
                     mode_t perms, QString *error)
{
    OwnFd fd(::open(QFile::encodeName(placed).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = errnoText(placed);
        return false;
    }
    struct stat want, got;
    const bool same = ::fstat(checkedFd, &want) == 0 && ::fstat(fd.get(), &got) == 0 && want.st_dev == got.st_dev
                      && want.st_ino == got.st_ino;
    if (!same && checkUpdateSignature(fd.get(), signatureFile, key) != UpdateCheck::Ok) {
        *error = placed + QStringLiteral(": not the file that was checked");
        return false;
    }
    if (::fchmod(fd.get(), perms) != 0)
        DwoPrt::write(QStringLiteral("Update: ") + errnoText(placed), 'F');
    return true;
}

} // namespace

UpdateCheck KKPlatform::checkUpdateFile(int fd, const QString &file)
{
    return checkUpdateSignature(fd, file + QStringLiteral(".sig"), bd->login.updateKey);
}

QString KKPlatform::updateFolderRoot()
{
    return updateCacheFolder();
}

bool KKPlatform::moveUpdateFile(const QString &from, const QString &to, QString *error)
{
    QFile f(from);
    if (f.rename(to))
        return true;
    *error = f.errorString();
    return false;
}

void KKPlatform::showUpdateMsg(int id, const QString &text, int kind)
{
    R4prog *prog = prog0 ? prog0 : bd->progList.value(0);
    if (!prog || !link) {
        DwoPrt::write(id, text, 'F');
        return;
    }
    link->showProgMsg(prog, id, text, kind);
}

bool KKPlatform::updateR4(EventFile *file)
{
    R4_CHECK(link && file, return true);
    const QString exe = bd->appPfad;
    const QString arrived = link->arrivedFilePath(file);
    // without both paths the backup would land in the root folder
    R4_CHECK(exe.contains(QLatin1Char('/')) && !arrived.isEmpty(), return true);
    const QString backup = exe.left(exe.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/r4dwo_old");

    // The arrived file lies where the server writes: it could be replaced after its
    // check. A copy in a folder of the client's own is checked and used instead, and
    // of that copy the one open file: its check, its mode and its start never look up
    // a name again.
    QString error;
    UpdateFolder folder;
    if (!folder.make(updateFolderRoot(), &error)) {
        DwoPrt::write(QStringLiteral("Update: kein eigener Ordner: ") + error, 'F');
        showUpdateMsg(txUpdateRefused, QLatin1Char(' ') + arrived + QLatin1Char('\n') + error, kindNumbered);
        return true;
    }
    const auto dropFolder = [&folder] { folder.remove(); };
    const QString copy = folder.path() + QLatin1Char('/') + QFileInfo(arrived).fileName();
    // made new by this process with mode 0600, so nobody else writes it
    OwnFd checked(copyInto(arrived, folder.fd(), copy, &error));
    bool complete = checked.get() >= 0;
    if (complete) {
        const OwnFd sig(
            copyInto(arrived + QStringLiteral(".sig"), folder.fd(), copy + QStringLiteral(".sig"), &error));
        complete = sig.get() >= 0;
    }
    // what cannot be copied is missing from the copy: the check names it
    if (!complete)
        DwoPrt::write(QStringLiteral("Update: Kopie unvollstaendig: ") + error, 'I');

    // before anything is started, renamed or given permissions
    const UpdateCheck check = checked.get() >= 0 ? checkUpdateFile(checked.get(), copy) : UpdateCheck::Unreadable;
    if (check != UpdateCheck::Ok) {
        dropFolder();
        showUpdateMsg(txUpdateRefused,
                      QLatin1Char(' ') + arrived + QLatin1Char('\n') + updateCheckText(check, bd->login.sprache),
                      kindNumbered);
        return true;
    }

    if (link->installerVersion() != 0) {
        // the checked copy is the whole command: no shell, no arguments
        QString startError;
        if (::fchmod(checked.get(), modeBitsOf(exe)) != 0)
            startError = QString::fromLocal8Bit(std::strerror(errno));
        if (!startError.isEmpty() || !startOpenFile(checked.get(), &startError)) {
            // a start that failed is not reported as a running installer
            showUpdateMsg(0, copy + QStringLiteral(": ") + startError, kindNumbered);
            dropFolder();
            return true;
        }
        // the folder stays: the installer runs from it
        showUpdateMsg(txInstallerStarted, copy, kindPlain);
        return true;
    }

    QFile::remove(backup);   // the previous update's backup; what stays blocks the next step
    if (!moveUpdateFile(exe, backup, &error)) {
        dropFolder();
        showUpdateMsg(txExeNotMoved, exe + QStringLiteral(" -> ") + backup + QLatin1Char(' ') + error, kindNumbered);
        return true;
    }
    const mode_t perms = modeBitsOf(backup);
    const bool moved = moveUpdateFile(copy, exe, &error);
    if (moved
        && placedIsChecked(checked.get(), exe, copy + QStringLiteral(".sig"), bd->login.updateKey, perms, &error)) {
        dropFolder();
        // the arrived file has been used up, as if it had been moved
        QFile::remove(arrived);
        QFile::remove(arrived + QStringLiteral(".sig"));
        showUpdateMsg(txInstalled, QStringLiteral(" "), kindPlain);
        return true;
    }
    if (moved)
        QFile::remove(exe);   // not what was checked: the backup goes back in its place
    dropFolder();
    QString detail = arrived + QStringLiteral(" -> ") + exe + QLatin1Char('\n') + error;
    QString restoreError;
    if (!moveUpdateFile(backup, exe, &restoreError)) {
        // the executable path may now be empty: the user must learn where the old one is
        const QString lost = backup + QStringLiteral(" -> ") + exe + QLatin1Char(' ') + restoreError;
        DwoPrt::write(QStringLiteral("Update: alte Version nicht zurueckgestellt: ") + lost, 'F');
        detail += QLatin1Char('\n') + lost;
    }
    showUpdateMsg(txNewNotInPlace, detail, kindNumbered);
    return true;
}
