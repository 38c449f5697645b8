// companion.h: the server installation's desktop program, which a server message of
// type 2 or 3 starts on this machine: its path, its arguments and its start.
#pragma once

#include <QString>
#include <QStringList>

// The words of an argument text: split at runs of blanks; a double-quoted part is
// one argument without its quotes, blanks and all; an unclosed quote takes the rest
// of the text.
QStringList splitArgText(const QString &text);

// The arguments in order: "-b", user + "//*", "-r", host, "-l", "-e", "-c", the
// program text, then the words of the argument text. No password travels here.
QStringList companionArgs(const QString &user, const QString &host, const QString &progText,
                          const QString &argText);

// The setting's path below the home directory.
QString companionPath(const QString &setting);

// Starts the program detached, without a shell; its standard output and error are
// appended to logPath. False when it could not be started.
bool startCompanion(const QString &path, const QStringList &args, const QString &logPath);
