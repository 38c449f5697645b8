// webviewmodule.cpp: finding the web-view module, and whether its engine may start.
#include "core/webviewmodule.h"

#include "core/checkedopen.h"
#include "core/clientmodule.h"
#include "core/langtexts.h"
#include "core/localpathguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QStringList>
#include <unistd.h>

namespace {

// Whether the engine's sandbox was turned off from outside. Only the presence of the variable
// counts: set to 0 or to nothing, it still answers true.
bool sandboxOff()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    // Split at blanks, the flags are compared as whole words, so "--no-sandbox=1" does not count.
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(noSandbox))
        return true;
    // The argument list needs an application object; before one exists this source is passed over.
    return QCoreApplication::instance() && QCoreApplication::arguments().contains(noSandbox);
}
} // namespace

QString webviewBlockedText(int sprache)
{
    // The effective user decides, so a program started by a normal user but running with root's
    // rights is blocked too.
    if (::geteuid() != 0 || sandboxOff())
        return QString();
    return LangTexts{"Die Web-Ansicht kann nicht starten: Der Client läuft als Administrator (root), und der "
                 "Browser startet so nicht ohne seinen Schutz (Sandbox). Starten Sie den Client als "
                 "normaler Benutzer.",
                 "The web view cannot start: the client runs as the administrator (root), and the browser "
                 "does not start so without its protection (sandbox). Start the client as a normal user.",
                 "La vista web no puede iniciarse: el cliente se ejecuta como administrador (root) y el "
                 "navegador no se inicia así sin su protección (sandbox). Inicie el cliente como usuario normal."}.pick(sprache);
}

QString webviewFailedText(int sprache)
{
    return LangTexts{"Die Web-Ansicht ist ausgefallen: Der Prozess des Browsers wurde beendet.",
                 "The web view failed: the browser's process ended.",
                 "La vista web ha fallado: el proceso del navegador terminó."}.pick(sprache);
}

// Both the page's folder and the file must pass the guard, and the paths compared afterwards are
// those of the two verdicts, not the ones given. On success *why stays as it was.
bool localPageMayRead(const LocalPathGuard &guard, const QString &file, const QString &page, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // An empty page counts as relative and ends here, before the guard is asked.
    if (!QDir::isAbsolutePath(page) || !QDir::isAbsolutePath(file))
        return refuse(QStringLiteral("refused: a page without a local folder of its own"));
    // a page named as a folder ("…/") shows that folder's listing
    const QString named = page.endsWith(QLatin1Char('/')) ? page.left(qMax(1, page.size() - 1)) : page;
    // "/home/u/docs/" is checked as "/home/u/docs" itself, "/home/u/docs/a.html" by its folder.
    // The qMax above keeps "/" from shrinking to an empty path.
    const LocalPathGuard::Verdict folder = guard.check(page.endsWith(QLatin1Char('/')) ? named : CheckedOpen::folderOf(named));
    if (!folder.allowed)
        return refuse(QStringLiteral("the page's folder is ") + folder.reason);
    const LocalPathGuard::Verdict v = guard.check(file);
    if (!v.allowed)
        return refuse(v.reason);
    // The added slash keeps "/a/docs/x" out of the folder "/a/doc". The root needs its own case,
    // since "/" plus a slash would match nothing.
    const bool inside = folder.path == QLatin1String("/") || v.path == folder.path
                        || v.path.startsWith(folder.path + QLatin1Char('/'));
    if (!inside)
        return refuse(QStringLiteral("refused: ") + v.path + QStringLiteral(" lies outside the page's folder ")
                      + folder.path);
    return true;
}

WebviewModule *webviewModule()
{
    // The cast goes by the interface id, so an object that does not declare this interface gives
    // null as well.
    return qobject_cast<WebviewModule *>(clientModule(QLatin1String(webviewModuleName)));
}
