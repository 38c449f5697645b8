// kcfile.h: the file-information record of the editor's include-file handling,
// of which the conversions read the local path and write the modification time.
#pragma once

#include <QtGlobal>
#include <cstddef>

struct kc_fileTyp {
    quint8  head[16];
    quint32 modTime;        // local uzeit of the file's modification, 0: none
    quint8  gap20[4];
    char    path[260];      // local path, NUL-terminated
};

static_assert(offsetof(kc_fileTyp, modTime) == 16, "kc_fileTyp layout");
static_assert(offsetof(kc_fileTyp, path) == 24, "kc_fileTyp layout");
