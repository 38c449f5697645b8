// fontmeasure.h: the font measuring that a kcbfsize request asks for, done where the
// program's fonts live (the GUI thread) on a copy of the font.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QVector>
#include <memory>

class Conv;

// One request: the connection fills it and the reply's head, the measuring side
// fills the rest of the reply. The reply buffer is shared, so a request that outlives
// a connection which stopped waiting writes into memory that still exists.
struct FsizeJob {
    quint8 mode = 0;
    qint8 fontNr = 0;
    bool vertical = false;
    double sizeMm = 0;               // used when greater than 0
    QVector<QChar> chars;            // what to measure, in order; at most 1024
    std::shared_ptr<QByteArray> reply;   // kcrfsizeLen bytes
};

// Writes the metrics (from offset 24), the widths and their sum into job.reply.
// font is a copy: its pixel size is set from sizeMm when that is greater than 0.
void measureFsize(FsizeJob &job, QFont font, const Conv &conv);
