// flistdata.h: FlistData, the row store of a server list: its definition, its rows and
// the index from row id to row. The connection thread fills it and the list window
// reads it, both under rowMutex.
#pragma once

#include "net/wire/kcflist.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <memory>

class KcflistClass;

// One row: the header of the record that brought it and a copy of its cells.
struct ListRow {
    // A new row of n cell bytes copied from cells, owning hdr.
    ListRow(std::unique_ptr<kcflistfktTyp> hdr, const uchar *cells, qint32 n);
    ListRow(const ListRow &) = delete;
    ListRow &operator=(const ListRow &) = delete;

    qint32 rowId() const { return header->rowId; }
    // Becomes the row of a replacing record: header and cells are taken over, in the
    // buffers the row has where the sizes allow; place, y and state stay, and what
    // was measured or cached of the old cells is forgotten.
    void replaceBy(const kcflistfktTyp &hdr, const uchar *cells, qint32 n);

    std::unique_ptr<kcflistfktTyp> header;   // bytes 14 and 15 zero; marked is byte 22
    std::unique_ptr<uchar[]> cells;          // cellLen bytes
    qint64 numKey = 0;                       // numeric sort key
    double y = 0;                            // top of the row in list coordinates, pixels
    qint32 cellLen = 0;
    quint8 measured = 0;                     // 1: measured by the list window
    qint32 state = 0;                        // bit 0 filtered out, bit 1 folded away; 0 visible
    std::unique_ptr<QString> sortText;       // the sort column's text, made by the first text sort
    std::unique_ptr<QString> searchCell;     // the search column's text, made by the first search
    qint32 matchPos = -1;                    // the search text's place in searchCell; -1 none
};

struct FlistData {
    // Ids from this on are not entered in the row index (it would be allocated up to
    // them); such rows are found by walking the rows.
    static constexpr qint32 rowIndexCap = 1 << 20;
    // The longest title a title function takes, in bytes.
    static constexpr int titleMax = 2048;

    // The 28-byte header of a row record (at least 28 bytes at rec) as a row keeps
    // it: bytes 14 and 15 are not carried over.
    static std::unique_ptr<kcflistfktTyp> headerCopy(const uchar *rec);

    FlistData();
    FlistData(const FlistData &) = delete;
    FlistData &operator=(const FlistData &) = delete;
    virtual ~FlistData();

    // Under rowMutex (taken here; the caller must not hold it): forgets the index and
    // deletes every row.
    void deleteRows();
    // Rebuilds rowIndex from rows. The caller holds rowMutex.
    void builtSortIndex();
    // The position of the row that carries id, or -1: the index entry when the row
    // there carries the id, else the same after one rebuild; ids outside the index
    // by a walk. The caller holds rowMutex.
    int rowPosition(qint32 id);
    // Applies a row function (1..13; any other changes nothing) with the record's
    // header copy hdr and its n cell bytes. A row appended by 1, 2 or 4 takes hdr;
    // otherwise hdr stays the caller's. Takes rowMutex itself.
    void rowFkt(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n);

    qint32 evnr = 0;                  // the list's number (its window's event number)
    qint32 index = -1;                // its place in the program's list of lists, set by the lookup
    KcflistClass *def = nullptr;      // the definition; owned; replaced while the connection waits
    QList<ListRow *> rows;            // display order; owned
    QVector<qint32> rowIndex;         // row id -> position; -1 absent; stale after appends
    QMutex rowMutex;                  // guards rows, rowIndex, the rows' contents and def's title
    quint8 rowsChanged = 1;           // rows came or went: sort and lay out before showing
    quint8 repaintPending = 1;        // the list must be repainted

private:
    void appendRow(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n);
    void setTitle(const uchar *cells, qint32 n);
    void markRange(int from, int to, quint8 value);
};
