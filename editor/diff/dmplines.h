// dmplines.h: line mode's inner pieces: the distinct lines of two texts found by hash (views
// into the texts, no copies), runs of line codes, the texts of such runs taken straight out of
// the two texts, and the working memory that line mode and the bisection keep between diffs.
#pragma once

#include "editor/diff/diffmatchpatch.h"

#include <QStringView>
#include <QVector>

#include <memory>
#include <vector>

namespace dmplines {

// The lines of a text as codes: code k is the k-th distinct line met over every text given to
// add(); code 0 never stands for a line.
class LineCodes {
public:
    LineCodes();
    // Forgets every line met; keeps the table's memory for the next texts.
    void clear();
    // Appends the code of each line of text (a line ends after its line feed or at the end)
    // to codes, and the offset where each line starts to starts, closed by the text's length.
    // The text must outlive the table.
    void add(QStringView text, std::vector<int> &codes, std::vector<int> &starts);
    // Distinct lines met so far.
    int count() const { return int(lines.size()) - 1; }
    // Bytes the table holds.
    size_t bytes() const;

private:
    int find(QStringView line, uint hash);
    void grow();

    std::vector<QStringView> lines;     // entry 0: the placeholder
    std::vector<uint> hashes;           // per entry
    std::vector<int> buckets;           // open addressing: entries, 0 for a free bucket
};

// One run of a difference of codes: its operation and how many codes it covers.
struct CodeRun {
    Operation op;
    int count;
};

// Appends a run, joining it to the last run of the same operation.
void appendRun(QVector<CodeRun> &runs, Operation op, int count);

// The runs of text1 (DELETE and EQUAL) and text2 (INSERT and EQUAL), lines counted by the
// starts that LineCodes::add gave. The runs' texts borrow the characters of text1 and text2
// (QString::fromRawData): the caller copies them before the texts go away.
QList<Diff> linesOfRuns(const QVector<CodeRun> &runs, QStringView text1,
                        const std::vector<int> &starts1, QStringView text2,
                        const std::vector<int> &starts2);

// What line mode works in: the line table and the codes and line starts of both texts. A diff
// of long texts would otherwise take these anew each time, in blocks that the C library maps
// fresh and hands back to the system when they are freed, so every diff paid the first touch
// of every page again. The memory is kept per thread between diffs and reused; only an
// unusually large comparison's memory is given back when it ends.
struct LineWork {
    LineCodes lineCodes;
    std::vector<int> codes1, codes2, starts1, starts2;

    // Empties everything for the next diff; gives the memory back when it is large.
    void finish();
};

// The calling thread's working memory while `held` is true for it; a nested use (which the
// diff road never makes) gets a scratch one of its own.
class LineWorkLease {
public:
    LineWorkLease();
    ~LineWorkLease();
    LineWorkLease(const LineWorkLease &) = delete;
    LineWorkLease &operator=(const LineWorkLease &) = delete;
    LineWork &operator*() { return *work; }
    LineWork *operator->() { return work; }

private:
    LineWork *work;
    std::unique_ptr<LineWork> scratch;
};

}
