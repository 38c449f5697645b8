// localfile.cpp: the local copy's path of a file that the server names.
#include "core/localfile.h"

#include "core/basedata.h"

#include <QDir>
#include <QStringList>

QString localFileIn(const QString &folder, const QString &serverName)
{
    if (folder.isEmpty() || serverName.isEmpty() || serverName.contains(QLatin1Char('\\'))
        || serverName.contains(QChar(0)))
        return QString();
    // "../x" would become the harmless-looking "..~x": a name that climbs is refused
    // as it stands, before the mapping hides it
    const QStringList parts = serverName.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p == QLatin1String(".") || p == QLatin1String(".."))
            return QString();
    QString name = serverName;
    name.replace(QLatin1Char('/'), QLatin1Char('~'));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString dir = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(dir + QLatin1Char('/') + name);
    // one file directly in the folder, nothing above or below it
    if (!path.startsWith(dir + QLatin1Char('/')) || path.mid(dir.size() + 1) != name)
        return QString();
    return path;
}

QString localFilePath(const QString &serverName)
{
    return localFileIn(baseData.basePfad + QStringLiteral("/file"), serverName);
}
