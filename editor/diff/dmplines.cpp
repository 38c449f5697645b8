// dmplines.cpp: line codes by hash, and the texts of runs of line codes.
#include "editor/diff/dmplines.h"

#include <QHash>

#include <cstring>

namespace dmplines {

LineCodes::LineCodes() : lines(1), hashes(1, 0), buckets(1024, 0)
{
}

int LineCodes::find(QStringView line, uint hash)
{
    const size_t mask = buckets.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int entry = buckets[i];
        if (entry == 0) {
            buckets[i] = int(lines.size());
            lines.push_back(line);
            hashes.push_back(hash);
            return buckets[i];
        }
        const QStringView known = lines[size_t(entry)];
        if (hashes[size_t(entry)] == hash && known.size() == line.size()
            && std::memcmp(known.data(), line.data(), size_t(line.size()) * sizeof(QChar)) == 0)
            return entry;
    }
}

void LineCodes::grow()
{
    buckets.assign(buckets.size() * 2, 0);
    const size_t mask = buckets.size() - 1;
    for (size_t entry = 1; entry < lines.size(); ++entry) {
        size_t i = hashes[entry] & mask;
        while (buckets[i] != 0)
            i = (i + 1) & mask;
        buckets[i] = int(entry);
    }
}

void LineCodes::add(QStringView text, QVector<int> &codes, QVector<int> &starts)
{
    const QChar *data = text.data();
    const int length = int(text.size());
    int lineStart = 0;
    while (lineStart < length) {
        int lineEnd = int(text.indexOf(QLatin1Char('\n'), lineStart));
        lineEnd = lineEnd == -1 ? length : lineEnd + 1;
        const QStringView line(data + lineStart, lineEnd - lineStart);
        // at most half full, so a search always meets a free slot soon
        if (lines.size() * 2 >= buckets.size())
            grow();
        starts.append(lineStart);
        codes.append(find(line, qHash(line)));
        lineStart = lineEnd;
    }
    starts.append(length);
}

void appendRun(QVector<CodeRun> &runs, Operation op, int count)
{
    if (count <= 0)
        return;
    if (!runs.isEmpty() && runs.last().op == op)
        runs.last().count += count;
    else
        runs.append({op, count});
}

QList<Diff> linesOfRuns(const QVector<CodeRun> &runs, QStringView text1,
                        const QVector<int> &starts1, QStringView text2,
                        const QVector<int> &starts2)
{
    QList<Diff> diffs;
    diffs.reserve(runs.size());
    int i1 = 0;
    int i2 = 0;
    for (const CodeRun &run : runs) {
        const bool second = run.op == Operation::INSERT;
        const QStringView text = second ? text2 : text1;
        const QVector<int> &starts = second ? starts2 : starts1;
        const int first = second ? i2 : i1;
        const int from = starts.at(first);
        diffs.append(Diff(run.op, text.mid(from, starts.at(first + run.count) - from).toString()));
        if (run.op != Operation::INSERT)
            i1 += run.count;
        if (run.op != Operation::DELETE)
            i2 += run.count;
    }
    return diffs;
}

}
