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

    // --- columns, sorting and folding (GUI thread)

    // colOffset from the definition's column lengths: each column starts where the
    // one before it ends.
    void setColOffsets();
    // Column c of row r as n blank-padded bytes into buf (n = the column's length):
    // cells shorter than the column layout read as blanks; nothing past the row's
    // cells is read. Returns buf's data.
    const uchar *cellBytes(const ListRow &r, int c, QByteArray &buf) const;
    // The text of column c of r, read by the row's text flag (bit 0 UTF-8, else the
    // server's 8-bit set), trailing blanks and control characters cut.
    QString cellText(const ListRow &r, int c) const;
    // The same, the cell's bytes gathered in scratch, which a caller that reads many
    // cells keeps from one to the next.
    QString cellText(const ListRow &r, int c, QByteArray &scratch) const;
    // Sorts rows by the definition's sort column and direction (takes rowMutex
    // itself) and rebuilds the index; with fewer than two rows or no sort column it
    // only rebuilds the index. Sets repaintPending and rowsChanged.
    void sort();
    // The folding pass over all rows: a folded row hides the deeper rows after it up
    // to the next row of its own level or higher. The caller holds rowMutex.
    void changeStufen();
    // Hides (open false) or shows (open true) the rows after position p that lie
    // deeper than row. The caller holds rowMutex.
    void changeStufe(int p, const ListRow *row, bool open);
    // Unmarks every row. The caller holds rowMutex.
    void clearMark();

    // --- the visible rows (caller holds rowMutex)

    // The row geometry of the window showing the list: y of the first visible row and
    // the row height, pixels. A change lays every row out anew.
    void setRowGeometry(double top, double height);
    // The position of the first visible row with y <= yPix <= y + row height; -1 none.
    int getLr(double yPix);
    // The position of the n-th visible row from 0; -1 when there is none.
    int getTrueRow(int n);
    // The number of visible rows.
    int visibleCount();
    // The place of position p among the visible rows; -1 when p is hidden or absent.
    int visibleIndexOf(int p);
    // Rows changed their state (filter, folding) by other hands than the functions
    // here: the visible rows are gathered anew on next use.
    void invalidateVisible() { visDirty = true; }
    // Brings the table of visible rows up to date: rows appended since the last use
    // are added at its end; after deletions, sorts and folds it is built anew once.
    void syncVisible();

    // --- marks, chosen rows, the local search and copying (caller holds rowMutex)

    // Mode 0 unmarks every row, 1 marks every row, 2 inverts every mark; any other
    // mode leaves the marks.
    void setMarks(int mode);
    // The ids of the marked rows in display order.
    QVector<qint32> markedIds() const;
    // The 256 bytes a chosen row reports: the cells of column col, or the whole row's
    // cells when col is negative or not a column; cut at 256 and blank-padded. A
    // column of length 0 gives its bytes up to the first NUL. Nothing past the row's
    // cells is read.
    QByteArray choiceText(const ListRow &r, int col) const;
    // The search pass over every row: its searchCell holds column col's text (made
    // once per column and row, then reused) and matchPos the first place of text in
    // it (-1 none). With filter a row without a match gets state bit 0, otherwise bit 0
    // is cleared. Returns the number of matching rows.
    int searchRows(const QString &text, int col, bool caseSens, bool filter);
    // The search is off: every row's state bit 0 cleared and matchPos -1.
    void clearSearch();
    // A row as the clipboard takes it: each cell's text followed by a tab, then a
    // newline; titleLine the same of the column titles.
    QString rowLine(const ListRow &r) const;
    QString titleLine() const;
    // A copy of r that owns its header and cells.
    static std::unique_ptr<ListRow> rowCopy(const ListRow &r);

    qint32 evnr = 0;                  // the list's number (its window's event number)
    qint32 index = -1;                // its place in the program's list of lists, set by the lookup
    KcflistClass *def = nullptr;      // the definition; owned; replaced while the connection waits
    QList<ListRow *> rows;            // display order; owned
    QVector<qint32> rowIndex;         // row id -> position; -1 absent; stale after appends
    QMutex rowMutex;                  // guards rows, rowIndex, the rows' contents and def's title
    // The list window's current row (a visible row's position; -1 none) as the
    // controller copied it when a row of the list was chosen for an editor (event
    // 1069), before it read the chosen row. GUI thread.
    qint32 currentRow = -1;
    quint8 rowsChanged = 1;           // rows came or went: sort and lay out before showing
    quint8 repaintPending = 1;        // the list must be repainted
    QVector<qint32> colOffset;        // byte offset of each column in a row's cells

    // The visible rows in display order (ascending positions in rows); row k of it
    // lies at rowTop + k x rowStep. Guarded by rowMutex like the rows.
    QVector<qint32> visRows;
    QVector<qint32> replacedRows;     // positions replaced since the last measuring (to measure again)
    bool replacedMany = false;        // more than replacedMax of them: measured when they come into view
    static constexpr int replacedMax = 1024;
    double rowTop = 0;                // y of the first visible row, pixels
    double rowStep = 0;               // row height, pixels
    int searchCellCol = -1;           // the column the rows' searchCell texts were made of; -1 none

protected:
    // Builds visRows anew from the rows' states.
    void rebuildVisible();
    int visCovered = 0;               // rows.size() when visRows was last brought up to date
    bool visDirty = true;             // visRows must be built anew

private:
    void appendRow(std::unique_ptr<kcflistfktTyp> &hdr, const uchar *cells, qint32 n);
    void setTitle(const uchar *cells, qint32 n);
    void markRange(int from, int to, quint8 value);
};

// Whether a belongs before b: by numKey or by sortText (UTF-16 code units,
// case-sensitive), ascending (Auf) or descending (Ab). The text comparators need
// both rows' sortText.
bool flistCompareNumAuf(const ListRow *a, const ListRow *b);
bool flistCompareNumAb(const ListRow *a, const ListRow *b);
bool flistCompareAlpAuf(const ListRow *a, const ListRow *b);
bool flistCompareAlpAb(const ListRow *a, const ListRow *b);
