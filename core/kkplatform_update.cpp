// kkplatform_update.cpp: self-update of the client from an arrived installer or
// executable: a private copy of the file is checked against its signature and used.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform_link.h"
#include "core/r4check.h"
#include "core/updatesignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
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

// The file's mode bits alone: Qt's User flags say what this process may do, and
// setting them back would add the owner's write bit to a read-only executable.
QFileDevice::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path)
           & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Copies from into to, a name that must be new (no link followed, none replaced);
// false with the reason in *error.
bool copyInto(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = from + QStringLiteral(": ") + in.errorString();
        return false;
    }
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = to + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = to + QStringLiteral(": ") + out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            *error = to + QStringLiteral(": ") + out.errorString();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        *error = from + QStringLiteral(": ") + in.errorString();
        return false;
    }
    return out.flush();
}

// A new folder that only this user can enter, under root (made owner-only as well);
// empty on failure with the reason in *error. Folders of earlier updates are removed
// first: their installers have long run.
QString newPrivateFolder(const QString &root, QString *error)
{
    if (!QDir().mkpath(root) || ::chmod(QFile::encodeName(root).constData(), 0700) != 0) {
        *error = root + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    const QStringList old = QDir(root).entryList({QStringLiteral("update-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &d : old)
        QDir(root + QLatin1Char('/') + d).removeRecursively();
    QByteArray name = QFile::encodeName(root + QStringLiteral("/update-XXXXXX"));
    if (!::mkdtemp(name.data())) {   // mode 0700, a name nobody had
        *error = root + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    return QFile::decodeName(name);
}

} // namespace

UpdateCheck KKPlatform::checkUpdateFile(const QString &file)
{
    return checkUpdateSignature(file, bd->login.updateKey);
}

QString KKPlatform::updateFolderRoot()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/r4dwo") : cache;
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
    // check. A copy in a folder of the client's own is checked and used instead.
    QString error;
    const QString folder = newPrivateFolder(updateFolderRoot(), &error);
    if (folder.isEmpty()) {
        showUpdateMsg(txUpdateRefused, QLatin1Char(' ') + arrived + QLatin1Char('\n') + error, kindNumbered);
        return true;
    }
    const auto dropFolder = [&folder] { QDir(folder).removeRecursively(); };
    const QString copy = folder + QLatin1Char('/') + QFileInfo(arrived).fileName();
    // what cannot be copied is missing from the copy: the check names it
    if (!copyInto(arrived, copy, &error) || !copyInto(arrived + QStringLiteral(".sig"), copy + QStringLiteral(".sig"), &error))
        DwoPrt::write(QStringLiteral("Update: Kopie unvollstaendig: ") + error, 'I');

    // before anything is started, renamed or given permissions
    const UpdateCheck check = QFile::exists(copy) ? checkUpdateFile(copy) : UpdateCheck::Unreadable;
    if (check != UpdateCheck::Ok) {
        dropFolder();
        showUpdateMsg(txUpdateRefused,
                      QLatin1Char(' ') + arrived + QLatin1Char('\n') + updateCheckText(check, bd->login.sprache),
                      kindNumbered);
        return true;
    }

    if (link->installerVersion() != 0) {
        QFile::setPermissions(copy, modeOf(exe));
        // the checked copy is the whole command: no shell, no arguments
        QProcess installer;
        installer.setProgram(copy);
        installer.setArguments({});
        if (!installer.startDetached()) {
            // a start that failed is not reported as a running installer
            showUpdateMsg(0, copy + QStringLiteral(": ") + installer.errorString(), kindNumbered);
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
    const QFileDevice::Permissions perms = modeOf(backup);
    if (moveUpdateFile(copy, exe, &error)) {
        QFile::setPermissions(exe, perms);
        dropFolder();
        // the arrived file has been used up, as if it had been moved
        QFile::remove(arrived);
        QFile::remove(arrived + QStringLiteral(".sig"));
        showUpdateMsg(txInstalled, QStringLiteral(" "), kindPlain);
        return true;
    }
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
