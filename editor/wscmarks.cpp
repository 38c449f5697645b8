// wscmarks.cpp: error, alarm and warning marks of the editor's lines.
#include "editor/wscmarks.h"

#include "net/records/flistdata.h"
#include "net/records/listrows.h"

#include <QMutexLocker>

// Keeps mark bits per line and sets or clears one kind without disturbing the others: Error from
// the local check's messages, Alarm and Warning from the server's rows. A line's record is made
// when its first mark is set, and clearing visits only lines that have one. The two sources differ
// in order: buildPafs only adds, so Error must be cleared before a new result is marked, while
// buildWyracFeh clears its own bits first.
WscLineMarks *WscLineStore::lineMarks(int line, bool make)
{
    if (line < 0 || size_t(line) >= store.size())
        return nullptr;
    std::unique_ptr<WscLineMarks> &m = store[size_t(line)];
    if (!m && make)
        m = std::make_unique<WscLineMarks>();
    return m.get();
}

void WscLineStore::forEachMarks(int from, int to, const std::function<void(WscLineMarks &)> &take)
{
    const size_t end = size_t(qBound(0, to, lineCount()));
    for (size_t i = size_t(qBound(0, from, lineCount())); i < end; ++i)
        if (store[i])
            take(*store[i]);
}

void clearAllMarks(WscMarkStore &store, qint32 bits)
{
    clearMarks(store, bits, 0, store.lineCount());
}

void clearMarks(WscMarkStore &store, qint32 bits, int from, int to)
{
    store.forEachMarks(from, to, [bits](WscLineMarks &m) {
        m.flags &= ~bits;
        // The list holds pointers into the result that owns the messages, so it has to be emptied
        // while that result still exists or at least before anyone reads it again.
        if (bits & WscMark::Error)
            m.meldungen.clear();
    });
}

void buildPafs(WscMarkStore &store, const WscData &data)
{
    buildPafs(store, data, 0, data.meldungen.size());
}

void buildPafs(WscMarkStore &store, const WscData &data, int from, int to)
{
    // the class of a local message is not known: warnings and notes mark errors too
    const int end = qBound(0, to, int(data.meldungen.size()));
    // Ranges that join, such as 0 to 100 and 100 to 200, list each message once; a range run twice
    // would list its messages twice.
    for (int i = qMax(0, from); i < end; ++i) {
        const WscMeldung *m = data.meldungen.at(i);
        WscLineMarks *marks = m ? store.lineMarks(m->line, true) : nullptr;
        if (!marks)
            continue;
        marks->flags |= WscMark::Error;
        marks->meldungen.append(m);
    }
}

void buildWyracFeh(WscMarkStore &store, const QList<FehRow> &rows, const QString &fileName)
{
    clearAllMarks(store, WscMark::Alarm | WscMark::Warning);
    for (const FehRow &row : rows) {
        const char klasse = char(row.flag2);
        if (klasse == 'I' || row.source != fileName)
            continue;
        // Bits are added, so a line with rows of both classes carries Alarm and Warning together.
        if (WscLineMarks *marks = store.lineMarks(row.line, true))
            marks->flags |= klasse == 'E' ? WscMark::Alarm : WscMark::Warning;
    }
}

void buildWyracFeh(WscMarkStore &store, FlistData &list, const QString &fileName)
{
    QList<FehRow> rows;
    {
        // The lock covers only the reading of the rows; the marking below works on the local list
        // after it is released.
        QMutexLocker lock(&list.rowMutex);
        rows.reserve(list.rows.size());
        for (const ListRow *r : qAsConst(list.rows)) {
            FehRow row;
            getFehRow(row, r->cells.get(), r->cellLen);
            rows.append(row);
        }
    }
    buildWyracFeh(store, rows, fileName);
}
