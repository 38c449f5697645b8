// privatefile.h: files that are the client's alone: a store file of personal data
// (calendar, address book) that only its owner may read, also while it is being
// written, and the folder of the self-update's private copies.
#ifndef PRIVATEFILE_H
#define PRIVATEFILE_H

#include <QJsonObject>
#include <QString>

// Writes root as JSON to path through a save file; a new file is made owner-only
// first, and the save file keeps those rights. On failure fills *error and returns false.
bool writePrivateJson(const QString &path, const QJsonObject &root, QString *error);

// The folder under which the self-update makes a private folder for each arrived
// file it checks and uses: the client's cache folder (XDG_CACHE_HOME may put it
// anywhere, also where the server may name paths). Any thread.
QString updateCacheFolder();

#endif // PRIVATEFILE_H
