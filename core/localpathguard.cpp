// localpathguard.cpp: the canonical form of a server-named local path and the places
// it may not reach.
#include "core/localpathguard.h"

#include "core/basedata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <climits>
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

QString parentOf(const QString &path)
{
    const int p = path.lastIndexOf(QLatin1Char('/'));
    return p <= 0 ? QStringLiteral("/") : path.left(p);
}
} // namespace

LocalPathGuard::Places LocalPathGuard::placesOf(const basedataTyp *bd)
{
    Places p;
    p.home = QDir::homePath();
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
    return p;
}

LocalPathGuard::LocalPathGuard(Places p)
{
    home = canonical(p.home);
    settingsFile = canonical(p.settingsFile);
    settingsDir = settingsFile.isEmpty() ? QString() : parentOf(settingsFile);
    exeFile = p.exeFile.isEmpty() ? QString() : canonical(p.exeFile);
    for (const QString &d : qAsConst(p.exeDirs))
        if (!d.isEmpty())
            exeDirs.append(canonical(d));
}

QString LocalPathGuard::canonical(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString abs = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    QStringList todo = abs.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done;          // the canonical part so far; empty stands for "/"
    bool existing = true;  // done exists on disk: links below it are still looked at
    int links = 0;
    while (!todo.isEmpty()) {
        const QString c = todo.takeFirst();
        if (c == QLatin1String("."))
            continue;
        if (c == QLatin1String("..")) {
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
                    return QString();
                QByteArray target(PATH_MAX, '\0');
                const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
                if (n <= 0 || n >= target.size())
                    return QString();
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
    return done.isEmpty() ? QStringLiteral("/") : done;
}

LocalPathGuard::Verdict LocalPathGuard::check(const QString &path) const
{
    Verdict v;
    v.path = canonical(path);
    if (v.path.isEmpty()) {
        v.reason = QStringLiteral("refused: the path cannot be resolved (empty or a loop of links)");
        return v;
    }
    const QString name = v.path.mid(v.path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!settingsFile.isEmpty() && v.path == settingsFile) {
        v.reason = QStringLiteral("refused: the client's settings file");
        return v;
    }
    if (!settingsDir.isEmpty()
        && (v.path == settingsDir || parentOf(v.path) == settingsDir
            || isUnder(v.path, settingsDir + QStringLiteral("/prt")))) {
        v.reason = QStringLiteral("refused: a file of the client's own in its settings folder");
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
    if (!home.isEmpty() && isUnder(v.path, home) && v.path != home) {
        const QStringList parts =
            v.path.mid(home == QLatin1String("/") ? 1 : home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            if (part.startsWith(QLatin1Char('.'))) {
                v.reason = QStringLiteral("refused: a hidden file or folder in the home folder");
                return v;
            }
    }
    if (name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        v.reason = QStringLiteral("refused: a desktop or autostart entry");
        return v;
    }
    v.allowed = true;
    return v;
}
