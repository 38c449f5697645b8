// dmplines.cpp: line codes by hash, and the texts of runs of line codes.
#include "editor/diff/dmplines.h"

#include <algorithm>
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

// A hash of a line taken eight bytes at a time; the table compares the texts on a match.
static uint hashLine(const QChar *line, int length)
{
    const char *bytes = reinterpret_cast<const char *>(line);
    size_t left = size_t(length) * sizeof(QChar);
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(length);
    auto mix = [&h](quint64 word) {
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    };
    for (; left >= 8; left -= 8, bytes += 8) {
        quint64 word;
        std::memcpy(&word, bytes, 8);
        mix(word);
    }
    if (left > 0) {
        // 2, 4 or 6 bytes: put together here, as a copy of unknown length would be a call
        // into the C library for most lines
        quint64 word = 0;
        for (size_t i = 0; i < left; ++i)
            word |= quint64(uchar(bytes[i])) << (8 * i);
        mix(word);
    }
    return uint(h ^ (h >> 29));
}

void LineCodes::add(QStringView text, QVector<int> &codes, QVector<int> &starts)
{
    const QChar *data = text.data();
    const int length = int(text.size());
    const int lineCount = int(std::count(data, data + length, QLatin1Char('\n'))) + 1;
    codes.reserve(codes.size() + lineCount);
    starts.reserve(starts.size() + lineCount + 1);
    lines.reserve(lines.size() + size_t(lineCount));
    hashes.reserve(hashes.size() + size_t(lineCount));
    int lineStart = 0;
    while (lineStart < length) {
        int lineEnd = int(text.indexOf(QLatin1Char('\n'), lineStart));
        lineEnd = lineEnd == -1 ? length : lineEnd + 1;
        // at most half full, so a search always meets a free bucket soon
        if (lines.size() * 2 >= buckets.size())
            grow();
        starts.append(lineStart);
        codes.append(find(QStringView(data + lineStart, lineEnd - lineStart),
                          hashLine(data + lineStart, lineEnd - lineStart)));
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
