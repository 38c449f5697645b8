// localfile.h: where a file the server names by its path is kept on this machine: one
// flat file in the work directory's "file" folder.
#pragma once

#include <QString>

// The local path of a server-side file name in folder: the name with every '/' as
// '~', joined to the folder. Empty (refused) when the name is empty, holds '\\' or
// NUL, has a "." or ".." component, or would not name one file directly in folder.
QString localFileIn(const QString &folder, const QString &serverName);
// The same in the work directory's "file" folder.
QString localFilePath(const QString &serverName);
