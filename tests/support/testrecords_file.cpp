// testrecords_file.cpp: builders of the file-transfer records and group-s answers.
#include "testrecords_file.h"

#include "testrecords.h"

namespace TestRec {

// Builds the file-transfer records and the group-s answers, and reads a path back out of a
// received request. The records have a fixed length except the two that carry file data, which are
// sized from their payload before it is copied in. The functions keep no state between calls.
QByteArray kccfile(const FileReq &r)
{
    QByteArray rec = record('c', 5, 584);
    putU8(rec, 8, r.direction);
    putU8(rec, 9, r.options);
    putU8(rec, 10, r.evtyp);
    putU8(rec, 11, r.evfkt);
    putU32(rec, 12, r.evnr);
    putU32(rec, 20, r.evsub);
    putText(rec, 48, 256, r.serverPath);
    putText(rec, 328, 256, r.localPath);
    return rec;
}

// Without a NUL the whole field counts as text. Only trailing blanks go, so inner ones survive:
// "my file" followed by blanks gives "my file", and a field of blanks gives an empty string.
QString kccfilePath(const QByteArray &rec, int off)
{
    const QByteArray field = rec.mid(off, 256);
    const int end = field.indexOf('\0');
    QString text = QString::fromLatin1(end >= 0 ? field.left(end) : field);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QByteArray kcsfile(const FileAnswer &a)
{
    QByteArray rec = record('s', 10, 848);
    putU32(rec, 8, quint32(a.answer));
    putU8(rec, 12, a.evtyp);
    putU8(rec, 13, a.evfkt);
    putU32(rec, 20, a.nr1);
    putU32(rec, 24, a.nr2);
    putU32(rec, 28, a.nr3);
    putI64(rec, 40, a.serverSize);
    putUtf8(rec, 56, 256, a.serverPath);
    putI64(rec, 320, a.clientSize);
    putText(rec, 336, 256, a.clientPath);
    putUtf8(rec, 592, 256, a.text);
    return rec;
}

QByteArray kcdfile(quint32 nr1, quint32 nr2, quint32 nr3, const QByteArray &data, quint8 flags)
{
    QByteArray rec = record('d', 2, quint32(24 + data.size()));
    putU32(rec, 8, nr1);
    putU32(rec, 12, nr2);
    putU32(rec, 16, nr3);
    // The length field has 16 bits, so data must not exceed 65535 bytes if it is to match the
    // record's size.
    putU16(rec, 20, quint16(data.size()));
    putU8(rec, 22, flags);
    // Replaces as many bytes as it inserts, so the record keeps the length it was created with: 10
    // data bytes give 34 in all.
    rec.replace(24, data.size(), data);
    return rec;
}

QByteArray kcddata(const QByteArray &data, quint8 flags)
{
    QByteArray rec = record('d', 1, quint32(8 + data.size()));
    // Byte 7 belongs to the 8-byte header, so the flags go in after record() has built it.
    putU8(rec, 7, flags);
    rec.replace(8, data.size(), data);
    return rec;
}

QByteArray kcsreply(quint8 show, const QString &text)
{
    QByteArray rec = record('s', 1, 528);
    putU8(rec, 11, show);
    putUtf8(rec, 16, 512, text);
    return rec;
}

QByteArray kcsicon(quint8 art, quint16 size, const QString &name, const QString &text)
{
    QByteArray rec = record('s', 6, 312);
    putU8(rec, 8, art);
    putU16(rec, 10, size);
    putUtf8(rec, 24, 32, name);
    putUtf8(rec, 56, 256, text);
    return rec;
}

QByteArray kcsedit(quint16 art, qint32 evnr, const QList<qint32> &lines, qint32 count)
{
    QByteArray rec = record('s', 11, 4024);
    putU16(rec, 8, art);
    putU32(rec, 16, quint32(evnr));
    putU32(rec, 20, quint32(count >= 0 ? count : lines.size()));
    // 1000 numbers of 4 bytes from 24 end at 4024, the record's length.
    for (int i = 0; i < lines.size() && i < 1000; ++i)
        putU32(rec, 24 + 4 * i, quint32(lines.at(i)));
    return rec;
}

QByteArray kcsmodico(const QString &name, const QString &icoSet)
{
    QByteArray rec = record('s', 13, 144);
    putUtf8(rec, 8, 16, name);
    putUtf8(rec, 112, 32, icoSet);
    return rec;
}

} // namespace TestRec
