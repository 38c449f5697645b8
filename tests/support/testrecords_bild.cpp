// testrecords_bild.cpp: picture and icon records.
#include "support/testrecords_bild.h"

namespace TestRec {

// Builds fixed-length picture and icon records: record() supplies the buffer, then every field
// goes to its own byte offset, so the writes after it depend on no order.
QByteArray kcgbild(const Gpos &g, quint8 sizeMode, const QString &path, quint8 update)
{
    QByteArray rec = record('g', 15, 344);
    putU8(rec, 8, update);
    putU8(rec, 11, sizeMode);
    putGpos(rec, 32, g);
    putUtf8(rec, 88, 256, path);
    return rec;
}

QByteArray kcgicon(const Gpos &g, const QString &name, const QString &toolText, quint8 flags, qint8 font,
                   quint8 update)
{
    QByteArray rec = record('g', 23, 360, 1);
    putU8(rec, 8, update);
    // The signed font travels as its raw byte, so -1 goes out as 255.
    putU8(rec, 9, quint8(font));
    putU8(rec, 10, flags);
    putGpos(rec, 16, g);
    putUtf8(rec, 72, 32, name);
    putUtf8(rec, 104, 256, toolText);
    return rec;
}

} // namespace TestRec
