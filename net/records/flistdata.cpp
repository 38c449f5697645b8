// flistdata.cpp: the row store of a server list and its thirteen row functions.
#include "net/records/flistdata.h"

#include "core/conv.h"
#include "net/records/kcflist.h"

#include <QMutexLocker>
#include <cstring>

namespace {
// Row functions of the row record's byte 13.
enum RowFkt : quint8 {
    Append = 1, Replace = 2, Clear = 3, ClearAppend = 4, Clear5 = 5, Title = 6,
    MarkAll = 7, UnmarkAll = 8, Invert = 9, MarkTo = 10, MarkFrom = 11, Mark = 12, Unmark = 13,
};
} // namespace

ListRow::ListRow(std::unique_ptr<kcflistfktTyp> hdr, const uchar *data, qint32 n)
    : header(std::move(hdr)), cellLen(n > 0 ? n : 0)
{
    // one allocation per row; a row without cells still has a (empty) buffer
    cells.reset(new uchar[size_t(cellLen) + 1]);
    if (cellLen && data)
        std::memcpy(cells.get(), data, size_t(cellLen));
    cells[cellLen] = 0;
}

void ListRow::replaceBy(const kcflistfktTyp &hdr, const uchar *data, qint32 n)
{
    *header = hdr;
    if (n < 0)
        n = 0;
    if (n != cellLen) {
        cells.reset(new uchar[size_t(n) + 1]);
        cellLen = n;
    }
    if (n && data)
        std::memcpy(cells.get(), data, size_t(n));
    cells[n] = 0;
    numKey = 0;
    measured = 0;
    sortText.reset();
    searchCell.reset();
    matchPos = -1;
}

std::unique_ptr<kcflistfktTyp> FlistData::headerCopy(const uchar *rec)
{
    auto h = std::make_unique<kcflistfktTyp>();
    std::memcpy(static_cast<void *>(h.get()), rec, sizeof(kcflistfktTyp));
    h->reserved14[0] = 0;
    h->reserved14[1] = 0;
    return h;
}

FlistData::FlistData() = default;

FlistData::~FlistData()
{
    qDeleteAll(rows);
    delete def;
}

void FlistData::deleteRows()
{
    QMutexLocker lock(&rowMutex);
    rowIndex.clear();
    qDeleteAll(rows);
    rows.clear();
}

void FlistData::builtSortIndex()
{
    rowIndex.fill(-1, rows.size());
    for (int p = 0; p < rows.size(); ++p) {
        const qint32 id = rows.at(p)->rowId();
        if (id < 0 || id >= rowIndexCap)
            continue;
        if (id >= rowIndex.size())
            rowIndex.resize(id + 32 < rowIndexCap ? id + 32 : rowIndexCap);
        rowIndex[id] = p;
    }
}

int FlistData::rowPosition(qint32 id)
{
    if (id < 0)
        return -1;
    if (id >= rowIndexCap) {
        // never in the index: the rows themselves are asked
        for (int p = 0; p < rows.size(); ++p)
            if (rows.at(p)->rowId() == id)
                return p;
        return -1;
    }
    const auto entry = [&]() -> int {
        if (id >= rowIndex.size())
            return -1;
        const qint32 p = rowIndex.at(id);
        return p >= 0 && p < rows.size() && rows.at(p)->rowId() == id ? p : -1;
    };
    int p = entry();
    if (p < 0) {
        // appends leave the index stale: one rebuild, then the id has a row or none
        builtSortIndex();
        p = entry();
    }
    return p;
}

void FlistData::appendRow(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n)
{
    rows.append(new ListRow(std::move(hdr), cells, n));
}

void FlistData::setTitle(const uchar *cells, qint32 n)
{
    const uint len = uint(qBound(0, n, titleMax));
    const QString title = len ? Conv::getUtf8String(cells, len) : QString();
    if (def)
        def->setTitle(title);
}

void FlistData::markRange(int from, int to, quint8 value)
{
    for (int p = from; p <= to && p < rows.size(); ++p)
        rows.at(p)->header->marked = value;
}

void FlistData::rowFkt(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n)
{
    if (!hdr)
        return;
    const quint8 fkt = hdr->rowFkt;
    if (fkt == Clear || fkt == Clear5 || fkt == ClearAppend) {
        deleteRows();   // takes the mutex itself
        rowsChanged = 1;
        if (fkt != ClearAppend)
            return;
    }
    QMutexLocker lock(&rowMutex);
    switch (fkt) {
    case Append:
    case ClearAppend:
        appendRow(hdr, cells, n);
        rowsChanged = 1;
        return;
    case Replace: {
        const int p = rowPosition(hdr->rowId);
        if (p < 0)
            appendRow(hdr, cells, n);
        else
            rows.at(p)->replaceBy(*hdr, cells, n);   // no allocation for a row of the same size
        return;
    }
    case Title:
        setTitle(cells, n);
        return;
    case MarkAll:
    case UnmarkAll:
        markRange(0, rows.size() - 1, fkt == MarkAll ? 1 : 0);
        return;
    case Invert:
        for (ListRow *r : qAsConst(rows))
            r->header->marked = r->header->marked == 0 ? 1 : 0;
        return;
    case MarkTo:
    case MarkFrom:
    case Mark:
    case Unmark: {
        const int p = rowPosition(hdr->rowId);
        if (p < 0)
            return;
        if (fkt == MarkTo)
            markRange(0, p, 1);
        else if (fkt == MarkFrom)
            markRange(p, rows.size() - 1, 1);
        else
            markRange(p, p, fkt == Mark ? 1 : 0);
        return;
    }
    default:
        return;   // no row function: the display step still runs
    }
}
