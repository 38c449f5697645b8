// plainname.h: whether a name from outside (the server, a file) can stand as one file
// name inside a folder.
#pragma once

#include <QChar>
#include <QLatin1String>
#include <QString>

// Not empty, not "." or "..", and no '/', '\\' or NUL: joined to a folder it names a
// file in that folder.
inline bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
