// dmplines.cpp: line codes by hash, and the texts of runs of line codes.
#include "editor/diff/dmplines.h"

#include <algorithm>
#include <cstring>

namespace dmplines {

LineCodes::LineCodes() : lines(1), hashes(1, 0), buckets(1024, 0)
{
}

void LineCodes::clear()
{
    lines.resize(1);
    hashes.resize(1);
    std::fill(buckets.begin(), buckets.end(), 0);
}

size_t LineCodes::bytes() const
{
    return lines.capacity() * sizeof(QStringView) + hashes.capacity() * sizeof(uint)
           + buckets.capacity() * sizeof(int);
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

// Lines of a text, found and hashed in one pass four characters (eight bytes) at a time: a
// word's line feed is found by a test of its four characters at once, and the word is hashed
// up to that line feed. The table compares the texts on a match, so the hash needs only to
// spread the lines.
namespace {

inline void mixWord(quint64 &h, quint64 word)
{
    h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
}

inline uint finishHash(quint64 h, qsizetype length)
{
    mixWord(h, quint64(length));
    return uint(h ^ (h >> 29));
}

}

void LineCodes::add(QStringView text, std::vector<int> &codes, std::vector<int> &starts)
{
    const ushort *data = reinterpret_cast<const ushort *>(text.data());
    const qsizetype length = text.size();
    // room for lines of 16 characters on average, taken but not touched: only the pages that
    // the lines found fill are ever faulted in
    const size_t expected = size_t(std::min<qsizetype>(length / 16 + 64, qsizetype(1) << 20));
    codes.reserve(codes.size() + expected);
    starts.reserve(starts.size() + expected + 1);
    lines.reserve(lines.size() + expected);
    hashes.reserve(hashes.size() + expected);
    constexpr quint64 feeds = 0x000A000A000A000AULL;
    constexpr quint64 ones = 0x0001000100010001ULL;
    constexpr quint64 highs = 0x8000800080008000ULL;
    qsizetype pos = 0;
    while (pos < length) {
        const qsizetype lineStart = pos;
        quint64 h = 0x9E3779B97F4A7C15ULL;
        for (;;) {
            if (pos + 4 <= length) {
                quint64 word;
                std::memcpy(&word, data + pos, 8);
                const quint64 x = word ^ feeds;
                // the lowest set bit marks the first character that is a line feed
                const quint64 feed = (x - ones) & ~x & highs;
                if (feed == 0) {
                    mixWord(h, word);
                    pos += 4;
                    continue;
                }
                const int keep = __builtin_ctzll(feed) / 16 + 1;
                if (keep < 4)
                    word &= (quint64(1) << (16 * keep)) - 1;
                mixWord(h, word);
                pos += keep;
                break;
            }
            // fewer than four characters left
            quint64 word = 0;
            for (int k = 0; pos < length; ++k) {
                const ushort c = data[pos++];
                word |= quint64(c) << (16 * k);
                if (c == '\n')
                    break;
            }
            mixWord(h, word);
            break;
        }
        // at most half full, so a search always meets a free bucket soon
        if (lines.size() * 2 >= buckets.size())
            grow();
        const qsizetype lineLength = pos - lineStart;
        starts.push_back(int(lineStart));
        codes.push_back(find(QStringView(data + lineStart, lineLength), finishHash(h, lineLength)));
    }
    starts.push_back(int(length));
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
                        const std::vector<int> &starts1, QStringView text2,
                        const std::vector<int> &starts2)
{
    QList<Diff> diffs;
    diffs.reserve(runs.size());
    int i1 = 0;
    int i2 = 0;
    for (const CodeRun &run : runs) {
        const bool second = run.op == Operation::INSERT;
        const QStringView text = second ? text2 : text1;
        const std::vector<int> &starts = second ? starts2 : starts1;
        const int first = second ? i2 : i1;
        const int from = starts.at(size_t(first));
        // borrowed: the engine copies what is left of it before the list leaves it
        const int size = starts.at(size_t(first) + size_t(run.count)) - from;
        diffs.append(Diff(run.op, size > 0 ? QString::fromRawData(text.data() + from, size)
                                            : QString(QLatin1String(""))));
        if (run.op != Operation::INSERT)
            i1 += run.count;
        if (run.op != Operation::DELETE)
            i2 += run.count;
    }
    return diffs;
}

// Above this a comparison's working memory goes back when it ends (a 10,000-line source
// takes well under a megabyte).
constexpr size_t keptBytes = size_t(16) << 20;

void LineWork::finish()
{
    const size_t held = lineCodes.bytes()
                        + (codes1.capacity() + codes2.capacity() + starts1.capacity()
                           + starts2.capacity()) * sizeof(int);
    if (held > keptBytes) {
        *this = LineWork();
        return;
    }
    lineCodes.clear();
    codes1.clear();
    codes2.clear();
    starts1.clear();
    starts2.clear();
}

namespace {
thread_local LineWork threadWork;
thread_local bool threadWorkHeld = false;
}

LineWorkLease::LineWorkLease()
{
    if (threadWorkHeld) {
        scratch = std::make_unique<LineWork>();
        work = scratch.get();
    } else {
        threadWorkHeld = true;
        work = &threadWork;
    }
}

LineWorkLease::~LineWorkLease()
{
    work->finish();
    if (!scratch)
        threadWorkHeld = false;
}

}
