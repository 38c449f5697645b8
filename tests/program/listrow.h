// listrow.h: a list row as the connection hands it over, for the tests of what the
// controller and its editors do with a chosen row.
#pragma once

#include "net/records/flistdata.h"
#include "net/wire/kcflist.h"

#include <QByteArray>
#include <cstring>
#include <memory>

// A header of the row's length and text flag utf8, then the cells.
inline std::unique_ptr<ListRow> listRow(const QByteArray &cells, quint8 utf8 = 1)
{
    auto hdr = std::make_unique<kcflistfktTyp>();
    std::memset(static_cast<void *>(hdr.get()), 0, sizeof *hdr);
    hdr->hdr.len = quint32(28 + cells.size());
    hdr->hdr.utf8 = utf8;
    return std::make_unique<ListRow>(std::move(hdr), reinterpret_cast<const uchar *>(cells.constData()),
                                     qint32(cells.size()));
}
