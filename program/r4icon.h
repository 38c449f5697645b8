// r4icon.h: an icon request and an entry of the process-wide icon cache.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QtGlobal>

// Who asks for an icon and where the answer would go.
struct R4IconParms {
    QString name;           // icon name without extension
    qint32 kind = 0;        // requester kind: 4 title-bar button, 5 button, 6 button of type 8
    quint8 request = 0;     // passed on to a file request
    qint32 unused = 0;
    qint32 winEvnr = 0;     // window number of the requester
    qint32 layEvnr = 0;     // layout number of the requester
    qint32 objEvnr = 0;     // the requesting object's number
    qint32 column = 0;
};

// One loaded icon; entries live until the process ends and are never removed.
struct IcoCacheEntry {
    QIcon icon;
    QString name;
    QString localPath;
};
