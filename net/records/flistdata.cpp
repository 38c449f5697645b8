// flistdata.cpp: the row store of a server list and its thirteen row functions.
#include "net/records/flistdata.h"

#include "base/kkcc.h"
#include "core/conv.h"
#include "net/records/kcflist.h"

#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Row functions of the row record's byte 13.
enum RowFkt : quint8 {
    // Clear and Clear5 act alike, and ClearAppend empties the list before it appends its own row.
    // MarkTo and MarkFrom include the row they name.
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

// Rewrites the row in place, so its position and pointers to it stay valid. The buffer is kept
// when the length is unchanged; any other length gets a new one, so cellLen always matches the
// allocation.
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
    // What was derived from the old cells is dropped here. state is left alone, so a row hidden by
    // a fold or the filter stays hidden.
    numKey = 0;
    measured = 0;
    sortText.reset();
    searchCell.reset();
    matchPos = -1;
}

// rec must hold at least sizeof(kcflistfktTyp) bytes, as no length is checked here; copying
// bytewise lets it lie at any alignment.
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
    // Needed because syncVisible otherwise notices just a shrunken list: once as many new rows
    // have been appended as there were before, it would keep the old positions.
    visDirty = true;
    replacedRows.clear();
}

// Maps row ids to positions, with ids from rowIndexCap on left out. When two rows share an id, the
// later position wins.
void FlistData::builtSortIndex()
{
    rowIndex.fill(-1, rows.size());
    for (int p = 0; p < rows.size(); ++p) {
        const qint32 id = rows.at(p)->rowId();
        if (id < 0 || id >= rowIndexCap)
            continue;
        // Grows with some room to spare: id 100 in a list of 10 rows resizes to 132. The added
        // entries are 0 rather than -1, which is harmless because rowPosition compares the row's
        // own id.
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
        // An entry counts only if the row at that position still carries the id, so a stale index
        // leads to a rebuild and not to a wrong row.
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

// Takes the header over, leaving hdr null for the caller. Neither index nor visible list is
// touched: rowPosition rebuilds on a miss, and syncVisible picks up rows added at the end.
void FlistData::appendRow(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n)
{
    rows.append(new ListRow(std::move(hdr), cells, n));
}

void FlistData::setTitle(const uchar *cells, qint32 n)
{
    // The length is clamped to 0..titleMax. The bytes are read as UTF-8 whatever the header's utf8
    // bit says, unlike the cells in cellText.
    const uint len = uint(qBound(0, n, titleMax));
    const QString title = len ? Conv::getUtf8String(cells, len) : QString();
    if (def)
        def->setTitle(title);
}

// Both ends are included and to may lie past the last row, but from must not be negative. For an
// empty list callers pass to = -1, and nothing happens.
void FlistData::markRange(int from, int to, quint8 value)
{
    for (int p = from; p <= to && p < rows.size(); ++p)
        rows.at(p)->header->marked = value;
}

// Applies one received row record. hdr is consumed only when a row is appended; after the other
// functions the caller still owns it. ClearAppend runs through both halves: rows are deleted
// first, then the switch appends.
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
        // An unknown id turns the replacement into an append. A known row keeps its position even
        // if its sort value changed, until sort() runs again.
        const int p = rowPosition(hdr->rowId);
        if (p < 0) {
            appendRow(hdr, cells, n);
            return;
        }
        rows.at(p)->replaceBy(*hdr, cells, n);   // no allocation for a row of the same size
        // measured again when next laid out
        if (replacedRows.size() < replacedMax)
            replacedRows.append(p);
        else
            replacedMany = true;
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
        // With the row at position 3 of 10, MarkTo marks 0 to 3 and MarkFrom marks 3 to 9; rows
        // outside the range keep their marks. An unknown id changes nothing.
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

// --- columns, sorting and folding

void FlistData::setColOffsets()
{
    const int n = def ? def->colCount() : 0;
    // One entry more than there are columns: lengths 4, 10 and 6 give 0, 4, 14, 20, the last being
    // the full width. sort() compares this size with the column count to see whether the offsets
    // need computing.
    colOffset.fill(0, n + 1);
    for (int c = 0; c < n; ++c)
        colOffset[c + 1] = colOffset[c] + def->colLen[c];
}

// Gives the cell at its full column width, padded with blanks where the row is too short. For a
// column at offset 14 of length 6, a row of 17 bytes supplies 3 bytes and 3 blanks follow. The
// result points into buf and is valid only until buf changes; an unknown column leaves buf empty.
const uchar *FlistData::cellBytes(const ListRow &r, int c, QByteArray &buf) const
{
    const int n = def && c >= 0 && c < def->colCount() ? def->colLen[c] : 0;
    const int o = c >= 0 && c < colOffset.size() ? colOffset.at(c) : 0;
    buf.fill(' ', n);
    const int have = qBound(0, r.cellLen - o, n);
    if (have > 0)
        std::memcpy(buf.data(), r.cells.get() + o, size_t(have));
    return reinterpret_cast<const uchar *>(buf.constData());
}

QString FlistData::cellText(const ListRow &r, int c) const
{
    QByteArray buf;
    return cellText(r, c, buf);
}

QString FlistData::cellText(const ListRow &r, int c, QByteArray &buf) const
{
    const uchar *b = cellBytes(r, c, buf);
    if (buf.isEmpty())
        return QString();
    // The encoding is taken from each row's own header, so one list may mix both kinds.
    return (r.header->hdr.utf8 & 1) ? Conv::getUtf8String(b, uint(buf.size())) : Conv::getKkString(b, uint(buf.size()));
}

// Descending order swaps the operands instead of negating the result: std::sort needs a strict
// order in which equal rows compare false both ways. The text versions dereference sortText, so
// sort() fills it for every row first.
bool flistCompareNumAuf(const ListRow *a, const ListRow *b) { return a->numKey < b->numKey; }
bool flistCompareNumAb(const ListRow *a, const ListRow *b) { return b->numKey < a->numKey; }
bool flistCompareAlpAuf(const ListRow *a, const ListRow *b) { return *a->sortText < *b->sortText; }
bool flistCompareAlpAb(const ListRow *a, const ListRow *b) { return *b->sortText < *a->sortText; }

void FlistData::sort()
{
    QMutexLocker lock(&rowMutex);
    repaintPending = 1;
    rowsChanged = 1;
    const int c = def ? def->sortCol() : -1;
    // Without a definition c is -1, so the test ends before def is dereferenced. The order stays
    // as it was here, and only the index is rebuilt.
    if (rows.size() < 2 || c < 0 || c >= def->colCount()) {
        builtSortIndex();
        return;
    }
    if (colOffset.size() != def->colCount() + 1)
        setColOffsets();
    const quint8 type = def->colType[c];
    const int n = def->colLen[c];
    QByteArray buf;
    bool (*less)(const ListRow *, const ListRow *);
    if (kkcc_typen[type] & KKCC_TEXT) {
        for (ListRow *r : qAsConst(rows)) {
            if (!r->sortText)
                r->sortText = std::make_unique<QString>();
            *r->sortText = cellText(*r, c);
        }
        less = def->sortDesc() ? flistCompareAlpAb : flistCompareAlpAuf;
    } else {
        for (ListRow *r : qAsConst(rows)) {
            // fresh descriptors each time: kkcc may write into them
            kkccfeldTyp src{1, uint32_t(n), char(type), qint8(def->colDec(c)), {}};
            kkccfeldTyp dst{1, 8, 'B', qint8(def->colDec(c)), {}};
            // The cell is a copy in buf, so a conversion that writes to its source cannot damage
            // the row.
            const uchar *b = cellBytes(*r, c, buf);
            qint64 key = 0;
            // A column without length or a cell that kkcc rejects gets key 0 and sorts among the
            // real zeros.
            if (n <= 0 || kkcc(&src, &dst, const_cast<uchar *>(b), reinterpret_cast<uchar *>(&key)) != 0)
                key = 0;
            r->numKey = key;
        }
        less = def->sortDesc() ? flistCompareNumAb : flistCompareNumAuf;
    }
    // Rows with equal keys may change places, as std::sort is not stable. Positions move, so the
    // index and the visible list must both be renewed afterwards.
    std::sort(rows.begin(), rows.end(), less);
    builtSortIndex();
    visDirty = true;
}

// Recomputes the fold bit (2) of every row's state in one pass and leaves the filter bit (1)
// alone. limit is the level at which the current subtree ends. Levels 1 (folded), 2, 3, 1, 2 hide
// the second and third rows; the next level 1 is within the limit, so it shows and opens its own
// subtree. The start value 9999 lets the first row count as a top row.
void FlistData::changeStufen()
{
    int limit = 9999;
    bool open = true;
    for (ListRow *r : qAsConst(rows)) {
        const int v = r->header->level;
        const bool folded = (r->header->fold & 0x02) != 0;
        if (v <= limit) {
            r->state &= ~2;
            open = !folded;
            limit = v;
        } else if (open) {
            r->state &= ~2;
            // A folded row inside an open subtree is shown itself but raises the limit to its own
            // level, so just the deeper rows behind it are hidden.
            if (folded) {
                open = false;
                limit = v;
            }
        } else {
            r->state |= 2;
        }
    }
    visDirty = true;
}

void FlistData::changeStufe(int p, const ListRow *row, bool open)
{
    if (!row)
        return;
    const int level = row->header->level;
    // The subtree ends at the first row whose level is not deeper: for levels 1, 2, 3, 2, 1 and p
    // = 0 it covers positions 1 to 3. Fold bits of nested rows are not consulted. A p of -1 ends
    // the loop at once through i >= 1.
    for (int i = p + 1; i >= 1 && i < rows.size() && rows.at(i)->header->level > level; ++i) {
        if (open)
            rows.at(i)->state &= ~2;
        else
            rows.at(i)->state |= 2;
    }
    visDirty = true;
}

void FlistData::clearMark()
{
    for (ListRow *r : qAsConst(rows))
        r->header->marked = 0;
}

// --- the visible rows

void FlistData::setRowGeometry(double top, double height)
{
    if (top == rowTop && height == rowStep)
        return;
    rowTop = top;
    rowStep = height;
    visDirty = true;
}

// A row is visible when state is 0, that is neither filtered out (1) nor folded away (2).
// Positions are added in ascending order, which the binary search in visibleIndexOf relies on.
void FlistData::rebuildVisible()
{
    visRows.clear();
    visRows.reserve(rows.size());
    for (int p = 0; p < rows.size(); ++p)
        if (rows.at(p)->state == 0)
            visRows.append(p);
    visCovered = rows.size();
    visDirty = false;
    replacedRows.clear();
    replacedMany = false;
}

void FlistData::syncVisible()
{
    // visCovered is the number of rows already examined: with 100 covered and 3 appended, just
    // positions 100 to 102 are looked at. Any change of order or state must therefore set
    // visDirty.
    if (visDirty || rows.size() < visCovered) {
        rebuildVisible();
        return;
    }
    // appends only add at the end
    for (int p = visCovered; p < rows.size(); ++p)
        if (rows.at(p)->state == 0)
            visRows.append(p);
    visCovered = rows.size();
}

int FlistData::visibleCount()
{
    syncVisible();
    return visRows.size();
}

int FlistData::getTrueRow(int n)
{
    syncVisible();
    return n >= 0 && n < visRows.size() ? visRows.at(n) : -1;
}

int FlistData::visibleIndexOf(int p)
{
    syncVisible();
    const auto it = std::lower_bound(visRows.cbegin(), visRows.cend(), p);
    return it != visRows.cend() && *it == p ? int(it - visRows.cbegin()) : -1;
}

// Turns a pixel height into a position in rows, not an index among the visible ones; -1 above the
// first or below the last row.
int FlistData::getLr(double yPix)
{
    syncVisible();
    // Written as a negation so that a NaN row height is refused as well as zero or a negative one.
    if (!(rowStep > 0) || visRows.isEmpty() || yPix < rowTop)
        return -1;
    // rows meet at their edges: a y on the edge belongs to the upper row
    const double k = std::ceil((yPix - rowTop) / rowStep) - 1;
    // With rowTop 20 and rowStep 10, y = 30 gives k = 0, y = 30.5 gives 1, and y = 20 gives -1,
    // which becomes 0. The range is checked on the double, so a huge y is never cast to int.
    const int i = k < 0 ? 0 : (k >= visRows.size() ? visRows.size() : int(k));
    return i < visRows.size() ? visRows.at(i) : -1;
}

// --- marks, chosen rows, the local search and copying

void FlistData::setMarks(int mode)
{
    // Mode 0 unmarks, 1 marks and 2 inverts, on hidden rows too; other modes change nothing.
    switch (mode) {
    case 0:
    case 1:
        markRange(0, rows.size() - 1, quint8(mode));
        return;
    case 2:
        for (ListRow *r : qAsConst(rows))
            r->header->marked = r->header->marked == 0 ? 1 : 0;
        return;
    default:
        return;
    }
}

QVector<qint32> FlistData::markedIds() const
{
    QVector<qint32> ids;
    for (const ListRow *r : rows)
        if (r->header->marked)
            ids.append(r->rowId());
    return ids;
}

// The result always has 256 bytes, padded with blanks and cut beyond that. A col outside the
// columns means the whole row.
QByteArray FlistData::choiceText(const ListRow &r, int col) const
{
    constexpr int textMax = 256;
    QByteArray out(textMax, ' ');
    const int n = def ? def->colCount() : 0;
    int off = 0;
    int len = r.cellLen;
    if (col >= 0 && col < n) {
        // the offset summed here: colOffset may be older than the definition
        for (int c = 0; c < col; ++c)
            off += def->colLen[c];
        len = def->colLen[col];
    }
    const int have = qBound(0, r.cellLen - off, r.cellLen);
    // The start is clamped to the row's end: for a column at offset 14 in a row of 10 bytes, have
    // is 0 and p stays inside the buffer.
    const uchar *p = r.cells.get() + std::min(off, r.cellLen);
    int m = 0;
    if (len > 0) {
        m = std::min({len, textMax, have});
    } else {
        // a value without length ends at its first NUL
        while (m < textMax && m < have && p[m] != 0)
            ++m;
    }
    if (m > 0)
        std::memcpy(out.data(), p, size_t(m));
    return out;
}

int FlistData::searchRows(const QString &text, int col, bool caseSens, bool filter)
{
    // The cell texts are cached per row for one column, so typing on in a search decodes nothing
    // again. Another column drops them all, and replaceBy drops that of its row.
    if (col != searchCellCol) {
        for (ListRow *r : qAsConst(rows))
            r->searchCell.reset();
        searchCellCol = col;
    }
    const Qt::CaseSensitivity cs = caseSens ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int count = 0;
    for (ListRow *r : qAsConst(rows)) {
        if (!r->searchCell)
            r->searchCell = std::make_unique<QString>(cellText(*r, col));
        r->matchPos = r->searchCell->indexOf(text, 0, cs);
        // An empty text is found at position 0, so every row is a hit. Folded rows are searched
        // and counted too, and a call without filter shows again what an earlier filter hid.
        const bool hit = r->matchPos >= 0;
        if (filter && !hit)
            r->state |= 1;
        else
            r->state &= ~1;
        count += hit ? 1 : 0;
    }
    visDirty = true;
    return count;
}

void FlistData::clearSearch()
{
    for (ListRow *r : qAsConst(rows)) {
        // Only the filter bit goes, so folded rows stay hidden; the cached cell texts are kept for
        // the next search.
        r->state &= ~1;
        r->matchPos = -1;
    }
    visDirty = true;
}

QString FlistData::rowLine(const ListRow &r) const
{
    QString line;
    const int n = def ? def->colCount() : 0;
    for (int c = 0; c < n; ++c) {
        line += cellText(r, c);
        // Every column is followed by a tab, the last one too; titleLine does the same, so
        // headings and rows line up when pasted.
        line += QLatin1Char('\t');
    }
    line += QLatin1Char('\n');
    return line;
}

QString FlistData::titleLine() const
{
    QString line;
    const int n = def ? def->colCount() : 0;
    for (int c = 0; c < n; ++c) {
        line += def->colTitle[c];
        line += QLatin1Char('\t');
    }
    line += QLatin1Char('\n');
    return line;
}

// A deep copy with its own header and cells, which outlives the row in the list. The sort and
// search caches are not carried over, as they can be derived again from the cells.
std::unique_ptr<ListRow> FlistData::rowCopy(const ListRow &r)
{
    auto hdr = std::make_unique<kcflistfktTyp>(*r.header);
    auto copy = std::make_unique<ListRow>(std::move(hdr), r.cells.get(), r.cellLen);
    copy->state = r.state;
    copy->matchPos = r.matchPos;
    return copy;
}
