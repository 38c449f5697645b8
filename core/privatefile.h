// privatefile.h: writing a store file of personal data (calendar, address book) that
// only its owner may read, also while it is being written.
#ifndef PRIVATEFILE_H
#define PRIVATEFILE_H

#include <QJsonObject>
#include <QString>

// Writes root as JSON to path through a save file; a new file is made owner-only
// first, and the save file keeps those rights. On failure fills *error and returns false.
bool writePrivateJson(const QString &path, const QJsonObject &root, QString *error);

#endif // PRIVATEFILE_H
