// kkplatform_update.cpp: self-update of the client from an arrived installer or
// executable, after the file's signature has verified.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform_link.h"
#include "core/r4check.h"
#include "core/updatesignature.h"

#include <QFile>
#include <QProcess>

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

} // namespace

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

    // before anything is started, renamed or given permissions
    const UpdateCheck check = checkUpdateSignature(arrived, bd->login.updateKey);
    if (check != UpdateCheck::Ok) {
        showUpdateMsg(txUpdateRefused,
                      QLatin1Char(' ') + arrived + QLatin1Char('\n') + updateCheckText(check, bd->login.sprache),
                      kindNumbered);
        return true;
    }

    if (link->installerVersion() != 0) {
        QFile::setPermissions(arrived, modeOf(exe));
        // the file is the whole command: no shell, no arguments
        QProcess installer;
        installer.setProgram(arrived);
        installer.setArguments({});
        if (!installer.startDetached()) {
            // a start that failed is not reported as a running installer
            showUpdateMsg(0, arrived + QStringLiteral(": ") + installer.errorString(), kindNumbered);
            return true;
        }
        showUpdateMsg(txInstallerStarted, arrived, kindPlain);
        return true;
    }

    QFile::remove(backup);   // the previous update's backup; what stays blocks the next step
    QString error;
    if (!moveUpdateFile(exe, backup, &error)) {
        showUpdateMsg(txExeNotMoved, exe + QStringLiteral(" -> ") + backup + QLatin1Char(' ') + error, kindNumbered);
        return true;
    }
    const QFileDevice::Permissions perms = modeOf(backup);
    if (moveUpdateFile(arrived, exe, &error)) {
        QFile::setPermissions(exe, perms);
        showUpdateMsg(txInstalled, QStringLiteral(" "), kindPlain);
        return true;
    }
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
