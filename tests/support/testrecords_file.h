// testrecords_file.h: the test server's builders of the file-transfer records and of
// the group-s answers to the client's requests, byte by byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace TestRec {

// kccfile (c 5, 584 bytes): direction 8, options 9, evtyp 10, evfkt 11, evnr 12, evsub
// 20, server path 48 and local path 328 (Latin-1, NUL-filled).
struct FileReq {
    quint8 direction = 2, options = 0, evtyp = 0, evfkt = 0;
    quint32 evnr = 0, evsub = 0;
    QString serverPath, localPath;
};
QByteArray kccfile(const FileReq &r);
// A 256-byte path field of a received kccfile at off: up to its NUL, without the blanks
// the client fills it with.
QString kccfilePath(const QByteArray &rec, int off);

// kcsfile (s 10, 848 bytes): answer 8, evtyp 12, evfkt 13, the three chunk numbers at 20,
// 24, 28; server block at 32 (size at 40, path UTF-8 at 56), client block at 312 (size
// at 320, path Latin-1 at 336), message at 592.
struct FileAnswer {
    qint32 answer = 0;
    quint8 evtyp = 0, evfkt = 0;
    quint32 nr1 = 0, nr2 = 0, nr3 = 0;
    qint64 serverSize = 0, clientSize = 0;
    QString serverPath, clientPath, text;
};
QByteArray kcsfile(const FileAnswer &a);

// kcdfile (d 2): numbers at 8, 12, 16, data length at 20, flags at 22, data from 24;
// the record as long as its data.
QByteArray kcdfile(quint32 nr1, quint32 nr2, quint32 nr3, const QByteArray &data, quint8 flags);
// kcddata (d 1): flags in header byte 7, data from 8.
QByteArray kcddata(const QByteArray &data, quint8 flags);

// kcsreply (s 1, 528 bytes): show flag 11, text 16 (UTF-8).
QByteArray kcsreply(quint8 show, const QString &text);
// kcsicon (s 6, 312 bytes): sub-kind 8, size 10, name 24, message 56 (UTF-8).
QByteArray kcsicon(quint8 art, quint16 size, const QString &name, const QString &text = QString());
// kcsedit (s 11, 4024 bytes): mark kind 8, editor 16, count 20 (the lines given unless
// count is set), lines from 24.
QByteArray kcsedit(quint16 art, qint32 evnr, const QList<qint32> &lines, qint32 count = -1);
// kcsmodico (s 13, 144 bytes): the model's name at 8 (16 bytes) and the icon set at 112.
QByteArray kcsmodico(const QString &name, const QString &icoSet = QString());

} // namespace TestRec
