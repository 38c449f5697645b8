// kcstree.h: KcstreeClass, one directory-tree entry as the tree reads it, and the
// entry together with its wire record as it travels to the GUI thread.
#pragma once

#include "net/wire/kcstree.h"

#include <QString>
#include <QtGlobal>

class KcstreeClass {
public:
    KcstreeClass() = default;
    // From the raw record (a shorter one reads as zero-filled); texts by its text flag.
    explicit KcstreeClass(const kcstreeTyp &rec);

    kchcmdTyp hdr{};
    qint32 evnr = 0;
    quint8 flags = 0;
    quint8 byte13 = 0;
    quint8 level = 0;
    quint8 isDir = 0;
    QString icon;
    QString path;
    QString text;
};

// An entry on its way to the controller, which adds it to the tree's model.
struct StreeEntry {
    kcstreeTyp raw{};      // zero-filled to its full size
    KcstreeClass rec;
};
