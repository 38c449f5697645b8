// testrecords_tree.h: the test server's builders of directory-tree records (the tree
// window with its kind and flags, its entries) and of data blocks, byte by byte.
#pragma once

#include "support/testrecords.h"

#include <QByteArray>
#include <QString>

namespace TestRec {

// kcftree (f 5, 3424) with the fields a tree reads: flags 8, separator 9, kind 10,
// byte 11, root path 88, window part 344.
struct TreeDef {
    WinPart win;
    quint8 flags = 0;
    char separator = '/';
    quint8 kind = 0;
    quint8 byte11 = 0;
    QString root;
};
QByteArray kcftreeOf(const TreeDef &t);

// kcstree (s 7, 816): tree number 8, flags 12, level 14, icon 16 (32), path 48 (256),
// text 304 (512); texts in UTF-8 with text flag 1, else Latin-1.
QByteArray kcstree(qint32 tree, quint8 flags, quint8 level, const QString &path, const QString &text = QString(),
                   const QString &icon = QString(), quint8 utf8 = 1);
// Local entry details at 304 (Latin-1): permissions (10), time (17), size (20).
void putDirinfo(QByteArray &rec, const QString &perms, const QString &modified, const QString &size);

// kcsdata (s 8): number 8, second number 12, count 16, sub-kind 18, block flags 19,
// the data from 20; the record as long as its data.
QByteArray kcsdata(qint32 evnr, qint32 second, quint16 count, quint8 subKind, quint8 flags,
                   const QByteArray &data, quint8 utf8 = 0);
// One 128-byte record-designator field: name 0 (21), description 21 (86), kind 107,
// type 108 (20); Latin-1 or UTF-8.
QByteArray sbezEntry(const QString &name, const QString &text, quint8 kind, const QString &typ, bool utf8 = false);

} // namespace TestRec
