// wsckomment.h: the comments that describe classes and bodies: the trailing "//" comment
// of a declaration line, and the "@brief" line of a documentation block above it.
#pragma once

#include "editor/wscdata.h"

#include <QString>

#include <functional>

// The edited file: a file name that equals its name or its server path is this file.
struct WscEditFile {
    QString fileName;
    QString serverPath;
    bool isThis(const QString &file) const
    {
        return !file.isEmpty() && (file == fileName || file == serverPath);
    }
};

// A line of the edited text by number from 0 (empty beyond the end): the document's
// line in the editor, the checked text's line during a check.
using WscLineText = std::function<QString(int)>;

// The trailing comment of line `line` (from 0) of `file`: for the edited file the text
// after its first "//" (not at column 0, at least 4 characters after it; after "///" when
// a third "/" follows), trimmed, without "<" and ">"; for another file the comment the
// checker reported for that line. Empty otherwise.
QString getLineKomment(const WscData &data, const WscLineText &lineOf, const WscEditFile &edited,
                       const QString &file, int line);
// The "@brief" text of the documentation comment that ends at most five lines above
// line `line` (from 0) and starts not after it; only what follows `name` when the text
// holds the name. Empty without such a comment.
QString getDoxyKomment(const WscData &data, const WscLineText &lineOf, const QString &name,
                       int line);
// Fills empty class descriptions and body comments of data from the comments.
void buildKomments(WscData &data, const WscLineText &lineOf, const WscEditFile &edited);
