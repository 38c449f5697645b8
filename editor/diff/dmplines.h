// dmplines.h: line mode's inner pieces: the distinct lines of two texts found by hash (views
// into the texts, no copies), runs of line codes, and the texts of such runs taken straight
// out of the two texts.
#pragma once

#include "editor/diff/diffmatchpatch.h"

#include <QStringView>
#include <QVector>

#include <vector>

namespace dmplines {

// The lines of a text as codes: code k is the k-th distinct line met over every text given to
// add(); code 0 never stands for a line.
class LineCodes {
public:
    LineCodes();
    // Appends the code of each line of text (a line ends after its line feed or at the end)
    // to codes, and the offset where each line starts to starts, closed by the text's length.
    // The text must outlive the table.
    void add(QStringView text, QVector<int> &codes, QVector<int> &starts);
    // Distinct lines met so far.
    int count() const { return int(lines.size()) - 1; }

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
                        const QVector<int> &starts1, QStringView text2,
                        const QVector<int> &starts2);

}
