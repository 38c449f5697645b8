// testrecords_bild.h: the test server's builders of the picture and icon records, byte
// by byte.
#pragma once

#include "support/testrecords.h"

namespace TestRec {

// kcgbild (g 15, 344 bytes): update 8, size mode 11, position block at 32, the server
// path at 88 in UTF-8.
QByteArray kcgbild(const Gpos &g, quint8 sizeMode, const QString &path, quint8 update = 0);

// kcgicon (g 23, 360 bytes, texts UTF-8): update 8, font 9, flags 10, position block at
// 16, icon name at 72, tool text at 104.
QByteArray kcgicon(const Gpos &g, const QString &name, const QString &toolText = QString(), quint8 flags = 0,
                   qint8 font = 0, quint8 update = 0);

} // namespace TestRec
