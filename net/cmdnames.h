// cmdnames.h: the command vocabulary (count and names of every group's commands),
// used for the debug trace and for rejected-record log lines.
#pragma once

#include <QString>
#include <QtGlobal>

extern const quint8 _cmdanz[26];                 // commands per letter a..z
extern const char *const *const _cmdgr[26];      // name table per letter, null where the count is 0

// The command's name, at most 12 characters; "unknown" outside the tables.
QString cmdName(quint8 grp, quint8 cmd);
