// localpathguard.cpp: the canonical form of a server-named local path and the places
// it may not reach.
#include "core/localpathguard.h"

#include "core/basedata.h"
#include "core/checkedopen.h"
#include "core/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int maxLinks = 40;   // as the kernel's own limit: a loop of links ends here

bool isUnder(const QString &path, const QString &dir)
{
    if (dir.isEmpty())
        return false;
    if (dir == QLatin1String("/"))
        return true;
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

// The description of folder (canonical, "" for "/") when it is shared, sticky and
// writable by everybody, and a link there owned by linkOwner is not one the kernel
// would follow: neither the process's (effective) user's nor the folder owner's.
// Empty when the link may be followed.
QString sharedFolderStranger(const QString &folder, uid_t linkOwner)
{
    if (linkOwner == ::geteuid())
        return QString();
    const QString dir = folder.isEmpty() ? QStringLiteral("/") : folder;
    struct stat st;
    // not readable: the link is not followed either, the walk stops at it
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return QStringLiteral("a folder that cannot be examined: ") + dir;
    if (!(st.st_mode & S_ISVTX) || !(st.st_mode & S_IWOTH) || linkOwner == st.st_uid)
        return QString();
    return QStringLiteral("the shared folder ") + dir
           + QStringLiteral(" (sticky, writable by everybody), whose links are followed only when they are the "
                            "user's own or the folder owner's");
}

// path as named, relative ones taken from the working folder
QString absoluteOf(const QString &path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

// resolve(); with kernelRule false every link is followed, whoever owns it
bool resolveWith(const QString &path, QString *out, QString *why, bool kernelRule)
{
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        out->clear();
        return false;
    };
    if (path.isEmpty() || path.contains(QChar(0)))
        return fail(QStringLiteral("refused: the path is empty or holds a NUL"));
    const QString abs = absoluteOf(path);
    QStringList todo = abs.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done;          // the canonical part so far; empty stands for "/"
    bool existing = true;  // done exists on disk: links below it are still looked at
    int links = 0;
    while (!todo.isEmpty()) {
        const QString c = todo.takeFirst();
        if (c == QLatin1String("."))
            continue;
        if (c == QLatin1String("..")) {
            // Below a missing component the text is all there is: its parent by text
            // need not be the parent the kernel finds once the missing part exists, and
            // what follows could pass through links nobody looked at.
            if (!existing)
                return fail(QStringLiteral("refused: the path climbs (\"..\") out of a folder that does not exist"));
            // done holds no link, so its parent is the textual one
            done = done.left(qMax(0, done.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString next = done + QLatin1Char('/') + c;
        if (existing) {
            const QByteArray native = QFile::encodeName(next);
            struct stat st;
            if (::lstat(native.constData(), &st) != 0) {
                existing = false;
            } else if (S_ISLNK(st.st_mode)) {
                if (++links > maxLinks)
                    return fail(QStringLiteral("refused: the path cannot be resolved (a loop of links)"));
                // the kernel's rule for shared folders (fs.protected_symlinks): in a folder
                // with the sticky bit that everybody may write, a link is followed only when
                // it is the follower's own or the folder owner's; any other user could have
                // put it there to lead the client into the user's files
                const QString shared = kernelRule ? sharedFolderStranger(done, st.st_uid) : QString();
                if (!shared.isEmpty())
                    return fail(QStringLiteral("refused: ") + next + QStringLiteral(" is a link of another user (uid ")
                                + QString::number(st.st_uid) + QStringLiteral(") in ") + shared);
                QByteArray target(PATH_MAX, '\0');
                const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
                if (n <= 0 || n >= target.size())
                    return fail(QStringLiteral("refused: a link on the path cannot be read"));
                target.truncate(int(n));
                const QString t = QFile::decodeName(target);
                // the link's own components come before the rest of the path
                todo = t.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
                if (t.startsWith(QLatin1Char('/')))
                    done.clear();
                continue;
            }
        }
        done = next;
    }
    *out = done.isEmpty() ? QStringLiteral("/") : done;
    return true;
}

// The home folder of this process's user in the user database (where the login and
// the ssh server look), empty when there is none.
QString accountHome()
{
    struct passwd pw;
    struct passwd *found = nullptr;
    QByteArray buf(16384, '\0');
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), size_t(buf.size()), &found) != 0 || !found || !pw.pw_dir)
        return QString();
    return QFile::decodeName(pw.pw_dir);
}
} // namespace

LocalPathGuard::Places LocalPathGuard::placesOf(const basedataTyp *bd)
{
    Places p;
    p.home = QDir::homePath();
    p.accountHome = accountHome();
    p.baseFolders = baseFoldersOf(p.home);
    const QString work = bd && !bd->basePfad.isEmpty() ? bd->basePfad : p.home + QStringLiteral("/r4dwo");
    // the settings are always read from the work directory (KKPlatform::getSettings)
    p.settingsFile = work + QStringLiteral("/r4dwo.ini");
    const bool app = QCoreApplication::instance() != nullptr;
    p.exeFile = bd && !bd->appPfad.isEmpty() ? bd->appPfad
                                             : (app ? QCoreApplication::applicationFilePath() : QString());
    if (!p.exeFile.isEmpty())
        p.exeDirs.append(QFileInfo(p.exeFile).absolutePath());
    // modules are loaded from the application's own folder only
    if (app)
        p.exeDirs.append(QCoreApplication::applicationDirPath());
    p.updateDir = updateCacheFolder();
    return p;
}

QVector<LocalPathGuard::BaseFolder> LocalPathGuard::baseFoldersOf(const QString &home)
{
    QVector<BaseFolder> out;
    // a list variable (":" between folders); only absolute entries count
    const auto add = [&](const char *variable, const QString &fallback) {
        QStringList dirs;
        for (const QString &d : QString::fromLocal8Bit(qgetenv(variable)).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(d))
                dirs.append(d);
        if (dirs.isEmpty())
            dirs = fallback.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &d : qAsConst(dirs))
            out.append({QLatin1String(variable), d});
    };
    // the defaults below home spelled as a program finds them; home "/" gives "/.config"
    const QString h = home == QLatin1String("/") ? QString() : home;
    add("XDG_CONFIG_HOME", h + QStringLiteral("/.config"));
    add("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    add("XDG_DATA_HOME", h + QStringLiteral("/.local/share"));
    add("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    add("XDG_STATE_HOME", h + QStringLiteral("/.local/state"));
    add("XDG_RUNTIME_DIR", QString());
    return out;
}

LocalPathGuard::LocalPathGuard(Places p)
{
    // A home folder that cannot be resolved (a loop of links, or a link of another user
    // in a shared folder, which that user may point anywhere at any time) could be any
    // folder: its hidden part is then every hidden name.
    for (const QString &h : {p.home, p.accountHome}) {
        if (h.isEmpty())
            continue;
        const QString c = canonical(h);
        if (c.isEmpty())
            homeUnresolved = true;
        else if (!homes.contains(c))
            homes.append(c);
    }
    // where a base folder leads now, through links of anybody: that is where the
    // programs reading the variable look (a folder that leads nowhere holds nothing)
    for (const BaseFolder &b : qAsConst(p.baseFolders)) {
        const QString c = whereItLeads(b.path);
        if (!c.isEmpty())
            baseFolders.append({b.variable, c});
    }
    settingsFile = canonical(p.settingsFile);
    settingsDir = settingsFile.isEmpty() ? QString() : CheckedOpen::folderOf(settingsFile);
    exeFile = p.exeFile.isEmpty() ? QString() : canonical(p.exeFile);
    for (const QString &d : qAsConst(p.exeDirs))
        if (!d.isEmpty())
            exeDirs.append(canonical(d));
    updateDir = p.updateDir.isEmpty() ? QString() : canonical(p.updateDir);
}

QString LocalPathGuard::canonical(const QString &path)
{
    QString out;
    return resolve(path, &out) ? out : QString();
}

QString LocalPathGuard::inResolvedFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString abs = absoluteOf(path);
    const QString folder = canonical(CheckedOpen::folderOf(abs));
    if (folder.isEmpty())
        return QString();
    return (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + CheckedOpen::nameOf(abs);
}

bool LocalPathGuard::resolve(const QString &path, QString *out, QString *why)
{
    return resolveWith(path, out, why, true);
}

QString LocalPathGuard::whereItLeads(const QString &path)
{
    QString out;
    return resolveWith(path, &out, nullptr, false) ? out : QString();
}

LocalPathGuard::Verdict LocalPathGuard::check(const QString &path) const
{
    Verdict v;
    if (!resolve(path, &v.path, &v.reason))
        return v;
    // the kernel's own files: their names lead elsewhere (a process's folders and
    // files) or read out secrets (a process's environment), and devices are no files
    for (const char *kernel : {"/proc", "/sys", "/dev"})
        if (isUnder(v.path, QLatin1String(kernel))) {
            v.reason = QStringLiteral("refused: a file of the system's kernel or a device (") + QLatin1String(kernel)
                       + QLatin1Char(')');
            return v;
        }
    const QString name = v.path.mid(v.path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!settingsFile.isEmpty() && v.path == settingsFile) {
        v.reason = QStringLiteral("refused: the client's settings file");
        return v;
    }
    // the client's own in its work folder: its settings and model records, its log and
    // the caches it fills and reads back (icons, sounds, shown files, pictures, PDF, the
    // editor's files, modules); another folder there is the user's
    static const char *const ownFolders[] = {"prt", "ico", "sounds", "file", "bild", "pdf", "wyrae", "cache"};
    const auto ownFolder = [&] {
        for (const char *f : ownFolders)
            if (isUnder(v.path, settingsDir + QLatin1Char('/') + QLatin1String(f)))
                return true;
        return false;
    };
    if (!settingsDir.isEmpty()
        && (v.path == settingsDir || CheckedOpen::folderOf(v.path) == settingsDir || ownFolder())) {
        v.reason = QStringLiteral("refused: a file of the client's own in its work folder");
        return v;
    }
    if (!exeFile.isEmpty() && v.path == exeFile) {
        v.reason = QStringLiteral("refused: the client's executable");
        return v;
    }
    for (const QString &d : exeDirs)
        if (isUnder(v.path, d)) {
            v.reason = QStringLiteral("refused: the client's program and module folder");
            return v;
        }
    // outside the hidden part of home too (XDG_CACHE_HOME): what the update checked must
    // be what it starts
    if (isUnder(v.path, updateDir)) {
        v.reason = QStringLiteral("refused: the client's update folder");
        return v;
    }
    const auto hiddenBelow = [&](const QString &top) {
        const QStringList parts =
            v.path.mid(top == QLatin1String("/") ? 1 : top.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(QLatin1Char('.')); });
    };
    for (const QString &h : homes)
        if (isUnder(v.path, h) && v.path != h && hiddenBelow(h)) {
            v.reason = QStringLiteral("refused: a hidden file or folder in the home folder");
            return v;
        }
    if (homeUnresolved && hiddenBelow(QStringLiteral("/"))) {
        v.reason = QStringLiteral("refused: a hidden file or folder while the home folder cannot be resolved "
                                  "(it could be any folder)");
        return v;
    }
    for (const BaseFolder &b : baseFolders)
        if (isUnder(v.path, b.path)) {
            v.reason = QStringLiteral("refused: ") + b.variable + QStringLiteral(" (") + b.path
                       + QStringLiteral("), whose files decide where programs look and what the desktop starts");
            return v;
        }
    if (name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        v.reason = QStringLiteral("refused: a desktop or autostart entry");
        return v;
    }
    v.allowed = true;
    return v;
}
