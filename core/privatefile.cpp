// privatefile.cpp: writing an owner-only store file of personal data; where the
// update's private copies live.
#include "core/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

// The JSON goes to a temporary file that replaces path only on commit, so a failed write leaves
// the old content, or an empty file where path was new.
bool writePrivateJson(const QString &path, const QJsonObject &root, QString *error)
{
    // QSaveFile takes over the permissions of an existing target, hence the empty file first.
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    out.write(QJsonDocument(root).toJson());
    // An earlier write error makes commit fail too, so write's result is not tested.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

QString updateCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/r4dwo") : cache;
}
