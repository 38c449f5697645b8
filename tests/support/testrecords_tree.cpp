// testrecords_tree.cpp: builders of the directory-tree records and data blocks.
#include "support/testrecords_tree.h"

namespace TestRec {

// Writes directory-tree records, data blocks and designator fields into byte arrays at fixed
// offsets. Most builders start from a buffer of full size and fill it in by position; putDirinfo
// instead overwrites part of a record the caller already has. No state is kept between calls.
QByteArray kcftreeOf(const TreeDef &t)
{
    QByteArray rec = record('f', 5, 3424, 0);
    putU8(rec, 8, t.flags);
    putU8(rec, 9, quint8(t.separator));
    putU8(rec, 10, t.kind);
    putU8(rec, 11, t.byte11);
    putUtf8(rec, 88, 256, t.root);
    putWinPart(rec, 344, t.win);
    return rec;
}

QByteArray kcstree(qint32 tree, quint8 flags, quint8 level, const QString &path, const QString &text,
                   const QString &icon, quint8 utf8)
{
    QByteArray rec = record('s', 7, 816, utf8);
    putU32(rec, 8, quint32(tree));
    putU8(rec, 12, flags);
    putU8(rec, 14, level);
    // The text flag handed to record also picks the encoding here, so flag and bytes agree: only 1
    // writes UTF-8.
    const auto put = [&](int offset, int width, const QString &t) {
        if (utf8 == 1)
            putUtf8(rec, offset, width, t);
        else
            putText(rec, offset, width, t);
    };
    put(16, 32, icon);
    put(48, 256, path);
    put(304, 512, text);
    return rec;
}

// Call it after kcstree, whose text field also starts at 304 and would overwrite these details.
void putDirinfo(QByteArray &rec, const QString &perms, const QString &modified, const QString &size)
{
    putText(rec, 304, 10, perms.leftJustified(10, QLatin1Char(' ')));
    putText(rec, 314, 17, modified.leftJustified(17, QLatin1Char(' ')));
    putText(rec, 331, 20, size);
}

QByteArray kcsdata(qint32 evnr, qint32 second, quint16 count, quint8 subKind, quint8 flags,
                   const QByteArray &data, quint8 utf8)
{
    QByteArray rec = record('s', 8, quint32(20 + data.size()), utf8);
    putU32(rec, 8, quint32(evnr));
    putU32(rec, 12, quint32(second));
    putU16(rec, 16, count);
    putU8(rec, 18, subKind);
    putU8(rec, 19, flags);
    // Replaces as many bytes as it inserts, so 100 bytes of data leave the record at 120.
    rec.replace(20, data.size(), data);
    return rec;
}

QByteArray sbezEntry(const QString &name, const QString &text, quint8 kind, const QString &typ, bool utf8)
{
    QByteArray e(128, '\0');
    const auto put = [&](int offset, int width, const QString &t) {
        if (utf8)
            putUtf8(e, offset, width, t);
        else
            putText(e, offset, width, t);
    };
    put(0, 21, name);
    put(21, 86, text);
    // The kind follows name and description directly: 21 + 86 = 107.
    putU8(e, 107, kind);
    put(108, 20, typ);
    return e;
}

} // namespace TestRec
