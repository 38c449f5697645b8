// diffmatchpatch.cpp: the diff road of the engine: diff_main, its speed-ups (common ends,
// containment, half-match, line mode) and the middle-snake bisection.
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmplines.h"
#include "editor/diff/dmptext.h"

#include <QHash>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

// ----- text helpers -----------------------------------------------------------------------

namespace dmptext {

QString empty()
{
    static const QString e(QLatin1String(""));
    return e;
}

static QString nonNull(QString s)
{
    return s.isNull() ? empty() : s;
}

QString left(const QString &s, int n)
{
    return nonNull(s.left(n));
}

QString right(const QString &s, int n)
{
    return nonNull(s.right(n));
}

QString mid(const QString &s, int pos, int n)
{
    return nonNull(s.mid(pos, n));
}

QString percentEncode(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s, QByteArrayLiteral(" !~*'();/?:@&=+$,#")));
}

QString percentDecode(const QString &s)
{
    QString t = s;
    // fromPercentEncoding leaves '+' alone already; keep it explicit for older decoders
    t.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return nonNull(QUrl::fromPercentEncoding(t.toUtf8()));
}

void warnOnFailure(const DmpStatus &status, const char *where)
{
    if (!status.ok())
        qWarning("diff engine: %s: %s", where, qPrintable(status.error));
}

}

using namespace dmptext;

// ----- runs and hunks ---------------------------------------------------------------------

Diff::Diff(Operation op, const QString &t) : operation(op), text(t)
{
}

DmpResult<QString> Diff::strOperation(Operation op)
{
    switch (op) {
    case Operation::DELETE:
        return DmpResult<QString>::success(QStringLiteral("DELETE"));
    case Operation::INSERT:
        return DmpResult<QString>::success(QStringLiteral("INSERT"));
    case Operation::EQUAL:
        return DmpResult<QString>::success(QStringLiteral("EQUAL"));
    }
    return DmpResult<QString>::failure(QStringLiteral("Invalid operation."));
}

DmpResult<QString> Diff::toString() const
{
    const DmpResult<QString> name = strOperation(operation);
    if (!name.ok())
        return name;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar(0x00B6));
    return DmpResult<QString>::success(QStringLiteral("Diff(") + name.value + QStringLiteral(",\"")
                                       + shown + QStringLiteral("\")"));
}

bool Patch::isNull() const
{
    return start1 == 0 && start2 == 0 && length1 == 0 && length2 == 0 && diffs.isEmpty();
}

static QString patchCoords(int start, int length)
{
    if (length == 0)
        return QString::number(start) + QStringLiteral(",0");
    if (length == 1)
        return QString::number(qint64(start) + 1);
    return QString::number(qint64(start) + 1) + QLatin1Char(',') + QString::number(length);
}

QString Patch::toString() const
{
    QString out = QStringLiteral("@@ -") + patchCoords(start1, length1) + QStringLiteral(" +")
                  + patchCoords(start2, length2) + QStringLiteral(" @@\n");
    for (const Diff &d : diffs) {
        switch (d.operation) {
        case Operation::INSERT:
            out += QLatin1Char('+');
            break;
        case Operation::DELETE:
            out += QLatin1Char('-');
            break;
        case Operation::EQUAL:
            out += QLatin1Char(' ');
            break;
        }
        out += percentEncode(d.text) + QLatin1Char('\n');
    }
    return out;
}

// The road below works on views of the texts and copies only the texts of the runs it makes.
static QString textOf(QStringView v)
{
    return v.isEmpty() ? empty() : v.toString();
}

// Line mode's runs, and the common ends of a diff that may take line mode, are made as texts
// that borrow the caller's characters (QString::fromRawData): the clean-ups join many of them
// with their neighbours (a join copies) or cut them at an end (a narrower window, no copy), so
// a copy made at once would mostly be made again. Before a list leaves the engine, ownTexts
// copies those still borrowed.
static QString borrowedText(QStringView v)
{
    return v.isEmpty() ? empty() : QString::fromRawData(v.data(), int(v.size()));
}

static bool borrowsFrom(const QString &s, QStringView text)
{
    const QChar *p = s.constData();
    return !text.isEmpty() && std::less_equal<const QChar *>()(text.data(), p)
           && std::less<const QChar *>()(p, text.data() + text.size());
}

// Gives every run that still borrows characters of text1 or text2 a copy of its own.
static void ownTexts(QList<Diff> &diffs, QStringView text1, QStringView text2)
{
    for (Diff &d : diffs) {
        if (borrowsFrom(d.text, text1) || borrowsFrom(d.text, text2))
            d.text = QString(d.text.constData(), d.text.size());
    }
}

// ----- engine -----------------------------------------------------------------------------

const QRegularExpression diff_match_patch::BLANKLINEEND(QStringLiteral("\\n\\r?\\n\\z"));
const QRegularExpression diff_match_patch::BLANKLINESTART(QStringLiteral("\\A\\r?\\n\\r?\\n"));

diff_match_patch::diff_match_patch() : cpuClock(&diff_match_patch::processorClock)
{
}

quint64 diff_match_patch::processorClock()
{
    // Reading the processor clock is a system call (microseconds in a virtual machine), and
    // the bisection asks once per step: within a millisecond of wall time (a cheap reading)
    // the last value stands. The deadline is seen at most that much late per busy thread.
    thread_local std::chrono::steady_clock::time_point lastRead;
    thread_local quint64 lastValue = 0;
    thread_local bool haveValue = false;
    const auto wall = std::chrono::steady_clock::now();
    if (haveValue && wall - lastRead < std::chrono::milliseconds(1))
        return lastValue;
    const std::clock_t c = std::clock();
    if (c == std::clock_t(-1))
        return 0;   // no processor clock: the deadline is then never reached
    lastRead = wall;
    lastValue = quint64(static_cast<long double>(c) * 1000000.0L / CLOCKS_PER_SEC);
    haveValue = true;
    return lastValue;
}

quint64 diff_match_patch::deadlineFromNow()
{
    if (!(diffTimeout > 0.0f))
        return noDeadline;
    const float budget = diffTimeout * 1000000.0f;
    if (!(budget < 1.8e19f))
        return noDeadline;
    const quint64 add = quint64(budget);
    const quint64 now = cpuClock ? cpuClock() : processorClock();
    if (now >= noDeadline - add)
        return noDeadline;
    return now + add;
}

bool diff_match_patch::deadlinePassed(quint64 deadline) const
{
    if (deadline == noDeadline)
        return false;
    const quint64 now = cpuClock ? cpuClock() : processorClock();
    return now > deadline;
}

int diff_match_patch::bitLimit() const
{
    // 0 asks for no limit: the widest pattern the bit vectors hold is the engine's limit
    if (matchMaxBits <= 0 || matchMaxBits > bitapWidth)
        return bitapWidth;
    return matchMaxBits;
}

DmpResult<QList<Diff>> diff_match_patch::diff_main(const QString &text1, const QString &text2)
{
    return diff_main(text1, text2, true);
}

DmpResult<QList<Diff>> diff_match_patch::diff_main(const QString &text1, const QString &text2,
                                                   bool checklines)
{
    return diff_main(text1, text2, checklines, deadlineFromNow());
}

DmpResult<QList<Diff>> diff_match_patch::diff_main(const QString &text1, const QString &text2,
                                                   bool checklines, quint64 deadline)
{
    if (text1.isNull() || text2.isNull())
        return DmpResult<QList<Diff>>::failure(QStringLiteral("Null inputs. (diff_main)"));
    QList<Diff> diffs = diffMainInner(text1, text2, checklines, deadline);
    ownTexts(diffs, text1, text2);
    return DmpResult<QList<Diff>>::success(std::move(diffs));
}

// How many elements a[0..n) and b[0..n) share from the start, and how many a[-n..0) and
// b[-n..0) share from the end (a and b then point just past the part compared).
template <class T>
static int matchForward(const T *a, const T *b, int n)
{
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

template <class T>
static int matchBackward(const T *a, const T *b, int n)
{
    int i = 0;
    while (i < n && a[-1 - i] == b[-1 - i])
        ++i;
    return i;
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// Texts: after the first character, four at a time; the lowest differing bit names the first
// differing character (the highest, going backwards).
static int matchForward(const QChar *a, const QChar *b, int n)
{
    // most snakes of the search end at once: settle those with one comparison
    if (n == 0 || a[0] != b[0])
        return 0;
    int i = 1;
    for (; i + 4 <= n; i += 4) {
        quint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return i + __builtin_ctzll(x ^ y) / 16;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

static int matchBackward(const QChar *a, const QChar *b, int n)
{
    if (n == 0 || a[-1] != b[-1])
        return 0;
    int i = 1;
    for (; i + 4 <= n; i += 4) {
        quint64 x, y;
        std::memcpy(&x, a - i - 4, 8);
        std::memcpy(&y, b - i - 4, 8);
        if (x != y)
            return i + __builtin_clzll(x ^ y) / 16;
    }
    while (i < n && a[-1 - i] == b[-1 - i])
        ++i;
    return i;
}
#endif

template <class T>
static int commonPrefixRawT(const T *a, int na, const T *b, int nb)
{
    return matchForward(a, b, std::min(na, nb));
}

static int commonPrefixRaw(const QChar *a, int na, const QChar *b, int nb)
{
    return commonPrefixRawT(a, na, b, nb);
}

static int commonSuffixRaw(const QChar *a, int na, const QChar *b, int nb)
{
    return matchBackward(a + na, b + nb, std::min(na, nb));
}

QList<Diff> diff_match_patch::diffMainInner(QStringView text1, QStringView text2,
                                            bool checklines, quint64 deadline)
{
    if (text1 == text2) {
        QList<Diff> diffs;
        if (!text1.isEmpty())
            diffs.append(Diff(Operation::EQUAL, textOf(text1)));
        return diffs;
    }

    const int prefixLength = commonPrefixRaw(text1.data(), int(text1.size()), text2.data(),
                                             int(text2.size()));
    const QStringView prefix = text1.left(prefixLength);
    QStringView t1 = text1.mid(prefixLength);
    QStringView t2 = text2.mid(prefixLength);

    const int suffixLength = commonSuffixRaw(t1.data(), int(t1.size()), t2.data(), int(t2.size()));
    const QStringView suffix = t1.right(suffixLength);
    t1.chop(suffixLength);
    t2.chop(suffixLength);

    QList<Diff> diffs = computeDiff(t1, t2, checklines, deadline);
    // only a diff that may take line mode ends with ownTexts
    const auto endText = checklines ? borrowedText : textOf;
    if (!prefix.isEmpty())
        diffs.prepend(Diff(Operation::EQUAL, endText(prefix)));
    if (!suffix.isEmpty())
        diffs.append(Diff(Operation::EQUAL, endText(suffix)));
    warnOnFailure(diff_cleanupMerge(diffs), "diff_main");
    return diffs;
}

QList<Diff> diff_match_patch::diff_compute(QString text1, QString text2, bool checklines,
                                           quint64 deadline)
{
    QList<Diff> diffs = computeDiff(text1, text2, checklines, deadline);
    ownTexts(diffs, text1, text2);
    return diffs;
}

QList<Diff> diff_match_patch::computeDiff(QStringView text1, QStringView text2, bool checklines,
                                          quint64 deadline)
{
    if (text1.isEmpty())
        return {Diff(Operation::INSERT, textOf(text2))};
    if (text2.isEmpty())
        return {Diff(Operation::DELETE, textOf(text1))};

    const bool text1Long = text1.size() > text2.size();
    const QStringView longtext = text1Long ? text1 : text2;
    const QStringView shorttext = text1Long ? text2 : text1;
    const int i = int(longtext.indexOf(shorttext));
    if (i != -1) {
        const Operation op = text1Long ? Operation::DELETE : Operation::INSERT;
        return {Diff(op, textOf(longtext.left(i))), Diff(Operation::EQUAL, textOf(shorttext)),
                Diff(op, textOf(longtext.mid(i + shorttext.size())))};
    }

    if (shorttext.size() == 1)
        return {Diff(Operation::DELETE, textOf(text1)), Diff(Operation::INSERT, textOf(text2))};

    const HalfMatch hm = halfMatch(text1, text2);
    if (hm.found) {
        QList<Diff> diffs = diffMainInner(hm.text1A, hm.text2A, checklines, deadline);
        diffs.append(Diff(Operation::EQUAL, textOf(hm.common)));
        diffs += diffMainInner(hm.text1B, hm.text2B, checklines, deadline);
        return diffs;
    }

    if (checklines && text1.size() > 100 && text2.size() > 100)
        return lineMode(text1, text2, deadline);

    return bisect(text1, text2, deadline);
}

// ----- half-match ---------------------------------------------------------------------------

QStringList diff_match_patch::halfMatchTexts(const HalfMatch &hm)
{
    if (!hm.found)
        return {};
    return {textOf(hm.text1A), textOf(hm.text1B), textOf(hm.text2A), textOf(hm.text2B),
            textOf(hm.common)};
}

QStringList diff_match_patch::diff_halfMatch(const QString &text1, const QString &text2)
{
    return halfMatchTexts(halfMatch(text1, text2));
}

diff_match_patch::HalfMatch diff_match_patch::halfMatch(QStringView text1, QStringView text2)
{
    // the split may miss the minimal diff, so it is left out when time is unlimited
    if (!(diffTimeout > 0.0f))
        return {};
    const bool text1Long = text1.size() > text2.size();
    const QStringView longtext = text1Long ? text1 : text2;
    const QStringView shorttext = text1Long ? text2 : text1;
    const int L = int(longtext.size());
    if (L < 4 || shorttext.size() * 2 < L)
        return {};

    const HalfMatch hm1 = halfMatchI(longtext, shorttext, (L + 3) / 4);
    const HalfMatch hm2 = halfMatchI(longtext, shorttext, (L + 1) / 2);
    HalfMatch hm;
    if (!hm1.found && !hm2.found)
        return {};
    if (!hm2.found)
        hm = hm1;
    else if (!hm1.found)
        hm = hm2;
    else
        hm = hm1.common.size() > hm2.common.size() ? hm1 : hm2;

    if (text1Long)
        return hm;
    // halfMatchI names the long text first
    HalfMatch swapped = hm;
    swapped.text1A = hm.text2A;
    swapped.text1B = hm.text2B;
    swapped.text2A = hm.text1A;
    swapped.text2B = hm.text1B;
    return swapped;
}

QStringList diff_match_patch::diff_halfMatchI(const QString &longtext, const QString &shorttext,
                                              int i)
{
    return halfMatchTexts(halfMatchI(longtext, shorttext, i));
}

// The long text's parts are text1A/B, the short text's text2A/B.
diff_match_patch::HalfMatch diff_match_patch::halfMatchI(QStringView longtext,
                                                         QStringView shorttext, int i)
{
    const int L = int(longtext.size());
    if (i < 0 || i > L)
        return {};
    const QStringView seed = longtext.mid(i, std::min(L / 4, L - i));
    const QChar *lp = longtext.data();
    const QChar *sp = shorttext.data();
    const int sl = int(shorttext.size());

    HalfMatch best;
    int bestLength = 0;
    int j = -1;
    while ((j = int(shorttext.indexOf(seed, j + 1))) != -1) {
        const int prefixLength = commonPrefixRaw(lp + i, L - i, sp + j, sl - j);
        const int suffixLength = commonSuffixRaw(lp, i, sp, j);
        if (bestLength < suffixLength + prefixLength) {
            bestLength = suffixLength + prefixLength;
            best.common = shorttext.mid(j - suffixLength, bestLength);
            best.text1A = longtext.left(i - suffixLength);
            best.text1B = longtext.mid(i + prefixLength);
            best.text2A = shorttext.left(j - suffixLength);
            best.text2B = shorttext.mid(j + prefixLength);
        }
        if (j >= sl)
            break;  // an empty seed is found at every offset; stop at the end
    }
    best.found = bestLength * 2 >= L && bestLength > 0;
    return best;
}

// ----- common ends --------------------------------------------------------------------------

int diff_match_patch::diff_commonPrefix(const QString &text1, const QString &text2)
{
    return commonPrefixRaw(text1.constData(), text1.length(), text2.constData(), text2.length());
}

int diff_match_patch::diff_commonSuffix(const QString &text1, const QString &text2)
{
    return commonSuffixRaw(text1.constData(), text1.length(), text2.constData(), text2.length());
}

int diff_match_patch::diff_commonOverlap(const QString &text1, const QString &text2)
{
    const int length1 = text1.length();
    const int length2 = text2.length();
    if (length1 == 0 || length2 == 0)
        return 0;
    QString t1 = text1;
    QString t2 = text2;
    if (length1 > length2)
        t1 = right(t1, length2);
    else if (length1 < length2)
        t2 = left(t2, length1);
    const int n = std::min(length1, length2);
    if (t1 == t2)
        return n;

    int best = 0;
    int length = 1;
    for (;;) {
        const QString pattern = right(t1, length);
        const int found = t2.indexOf(pattern);
        if (found == -1)
            return best;
        length += found;
        if (found == 0 || right(t1, length) == left(t2, length)) {
            best = length;
            ++length;
        }
    }
}

// ----- line mode ----------------------------------------------------------------------------

// Walks text line by line (a line ends after its line feed or at the end), giving each distinct
// line its entry in lineArray; codes receives the entry of every line in order.
static void tokenizeLines(const QString &text, QStringList &lineArray,
                          QMap<QString, int> &lineHash, QVector<int> &codes)
{
    int lineStart = 0;
    const int length = text.length();
    while (lineStart < length) {
        int lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd == -1)
            lineEnd = length - 1;
        const QString line = text.mid(lineStart, lineEnd + 1 - lineStart);
        lineStart = lineEnd + 1;
        auto it = lineHash.constFind(line);
        if (it != lineHash.constEnd()) {
            codes.append(it.value());
        } else {
            lineArray.append(line);
            const int entry = lineArray.size() - 1;
            lineHash.insert(line, entry);
            codes.append(entry);
        }
    }
}

template <class Codes>
static QString codesToChars(const Codes &codes)
{
    if (codes.empty())
        return empty();
    QString chars(int(codes.size()), Qt::Uninitialized);
    QChar *out = chars.data();
    for (const int code : codes)
        *out++ = QChar(ushort(code & 0xFFFF));
    return chars;
}

QString diff_match_patch::diff_linesToCharsMunge(const QString &text, QStringList &lineArray,
                                                 QMap<QString, int> &lineHash)
{
    // entries past 0xFFFF do not fit one character; diff_lineMode never diffs such codes
    QVector<int> codes;
    tokenizeLines(text, lineArray, lineHash, codes);
    return codesToChars(codes);
}

QList<QVariant> diff_match_patch::diff_linesToChars(const QString &text1, const QString &text2)
{
    QStringList lineArray;
    QMap<QString, int> lineHash;
    // entry 0 is a placeholder, so no line is ever code 0
    lineArray.append(empty());
    const QString chars1 = diff_linesToCharsMunge(text1, lineArray, lineHash);
    const QString chars2 = diff_linesToCharsMunge(text2, lineArray, lineHash);
    return {QVariant(chars1), QVariant(chars2), QVariant(lineArray)};
}

void diff_match_patch::diff_charsToLines(QList<Diff> &diffs, const QStringList &lineArray)
{
    for (Diff &d : diffs) {
        QString text = empty();
        for (const QChar c : qAsConst(d.text)) {
            const int code = c.unicode();
            if (code < lineArray.size())
                text += lineArray.at(code);
        }
        d.text = text;
    }
}

template <class DeadlinePassed>
static void diffCodes(const int *a, int n, const int *b, int m, DeadlinePassed passed,
                      QVector<dmplines::CodeRun> &runs);

QList<Diff> diff_match_patch::diff_lineMode(QString text1, QString text2, quint64 deadline)
{
    QList<Diff> diffs = lineMode(text1, text2, deadline);
    ownTexts(diffs, text1, text2);
    return diffs;
}

QList<Diff> diff_match_patch::lineMode(QStringView text1, QStringView text2, quint64 deadline)
{
    // the lines are found by hash as views into the texts; the codes and the runs are the ones
    // that diff_linesToChars and diff_charsToLines would give
    dmplines::LineWorkLease work;
    work->lineCodes.add(text1, work->codes1, work->starts1);
    work->lineCodes.add(text2, work->codes2, work->starts2);
    const std::vector<int> &codes1 = work->codes1;
    const std::vector<int> &codes2 = work->codes2;

    QVector<dmplines::CodeRun> runs;
    QList<Diff> diffs;
    if (work->lineCodes.count() <= 0xFFFF) {
        const QList<Diff> coded =
            diffMainInner(codesToChars(codes1), codesToChars(codes2), false, deadline);
        runs.reserve(coded.size());
        for (const Diff &d : coded)
            runs.append({d.operation, d.text.length()});
        diffs = dmplines::linesOfRuns(runs, text1, work->starts1, text2, work->starts2);
    } else {
        // more distinct lines than one character can name: diff the full-width codes
        diffCodes(codes1.data(), int(codes1.size()), codes2.data(), int(codes2.size()),
                  [&] { return deadlinePassed(deadline); }, runs);
        diffs = dmplines::linesOfRuns(runs, text1, work->starts1, text2, work->starts2);
        warnOnFailure(diff_cleanupMerge(diffs), "diff_lineMode");
    }

    warnOnFailure(diff_cleanupSemantic(diffs), "diff_lineMode");
    refineLineBlocks(diffs, deadline);
    return diffs;
}

void diff_match_patch::refineLineBlocks(QList<Diff> &diffs, quint64 deadline)
{
    // built anew rather than edited in place: each block would shift the rest of the list
    QList<Diff> refined;
    refined.reserve(diffs.size());
    int blockStart = 0;     // first edit since the last equality
    int countDelete = 0;
    int countInsert = 0;
    QString textDelete = empty();
    QString textInsert = empty();
    for (int pointer = 0; pointer <= diffs.size(); ++pointer) {
        // past the end stands an empty equality, so that a last block is refined as well
        const Operation op = pointer < diffs.size() ? diffs.at(pointer).operation : Operation::EQUAL;
        if (op == Operation::INSERT) {
            ++countInsert;
            textInsert += diffs.at(pointer).text;
            continue;
        }
        if (op == Operation::DELETE) {
            ++countDelete;
            textDelete += diffs.at(pointer).text;
            continue;
        }
        if (countDelete >= 1 && countInsert >= 1) {
            refined += diffMainInner(textDelete, textInsert, false, deadline);
        } else {
            for (int k = blockStart; k < pointer; ++k)
                refined.append(diffs.at(k));
        }
        if (pointer < diffs.size())
            refined.append(diffs.at(pointer));
        blockStart = pointer + 1;
        countInsert = 0;
        countDelete = 0;
        textDelete = empty();
        textInsert = empty();
    }
    diffs = refined;
}

// ----- bisection ----------------------------------------------------------------------------

// The bisection's two arrays, kept per thread: a diff bisects many times, and arrays taken
// anew each time came in fresh pages (the large ones mapped for the call and unmapped after
// it). A bisection fills what it reads first, so what an earlier one left does not matter.
// Arrays larger than the kept size are the call's own.
namespace {
struct SnakeMemory {
    std::unique_ptr<int[]> data;
    size_t capacity = 0;
};
thread_local SnakeMemory snakeMemory;
constexpr size_t keptSnakeInts = size_t(1) << 22;
}

static int *snakeArrays(size_t count, std::unique_ptr<int[]> &own)
{
    if (count <= snakeMemory.capacity)
        return snakeMemory.data.get();
    if (count > keptSnakeInts) {
        own.reset(new int[count]);
        return own.get();
    }
    snakeMemory.data.reset(new int[count]);
    snakeMemory.capacity = count;
    return snakeMemory.data.get();
}

// Myers' middle snake of t1[0..n) and t2[0..m): true with the split point (x, y) where the
// forward and reverse paths overlap; false when the deadline passed or no overlap was found.
template <class T, class DeadlinePassed>
static bool findMiddleSnake(const T *t1, int n, const T *t2, int m, DeadlinePassed passed,
                            int &xOut, int &yOut)
{
    const int maxD = (n + m + 1) / 2;
    const int vOffset = maxD;
    const int vLength = 2 * maxD;
    // two spare entries: with n + m <= 2 the first step reads v[vOffset + 1] == v[vLength]
    const int vSize = vLength + 2;
    std::unique_ptr<int[]> own;
    int *const v1 = snakeArrays(2 * size_t(vSize), own);
    int *const v2 = v1 + vSize;
    const int delta = n - m;
    // Every entry counts as -1 until written. Step d reads its own array around vOffset and
    // the other one around vOffset + delta, each at most d + 1 away: only that span is filled,
    // growing with d, so a long text with few differences does not pay for its whole length.
    int filledLo = std::max(0, std::min(vOffset, vOffset + delta) - 1);
    int filledHi = std::min(vSize, std::max(vOffset, vOffset + delta) + 2);
    std::fill(v1 + filledLo, v1 + filledHi, -1);
    std::fill(v2 + filledLo, v2 + filledHi, -1);
    v1[size_t(vOffset) + 1] = 0;
    v2[size_t(vOffset) + 1] = 0;
    // with an odd delta only the forward path can meet the reverse one, else only the reverse
    const bool front = (delta % 2 != 0);
    int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (int d = 0; d < maxD; ++d) {
        if (passed())
            break;
        const int lo = std::max(0, std::min(vOffset, vOffset + delta) - d - 1);
        const int hi = std::min(vSize, std::max(vOffset, vOffset + delta) + d + 2);
        if (lo < filledLo) {
            std::fill(v1 + lo, v1 + filledLo, -1);
            std::fill(v2 + lo, v2 + filledLo, -1);
            filledLo = lo;
        }
        if (hi > filledHi) {
            std::fill(v1 + filledHi, v1 + hi, -1);
            std::fill(v2 + filledHi, v2 + hi, -1);
            filledHi = hi;
        }

        for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
            const int k1Offset = vOffset + k1;
            int x1;
            if (k1 == -d || (k1 != d && v1[k1Offset - 1] < v1[k1Offset + 1]))
                x1 = v1[k1Offset + 1];
            else
                x1 = v1[k1Offset - 1] + 1;
            int y1 = x1 - k1;
            if (x1 < n && y1 < m) {
                const int snake = matchForward(t1 + x1, t2 + y1, std::min(n - x1, m - y1));
                x1 += snake;
                y1 += snake;
            }
            v1[k1Offset] = x1;
            if (x1 > n) {
                k1end += 2;     // ran off the right of the graph
            } else if (y1 > m) {
                k1start += 2;   // ran off the bottom
            } else if (front) {
                const int k2Offset = vOffset + delta - k1;
                if (k2Offset >= 0 && k2Offset < vLength && v2[k2Offset] != -1) {
                    if (x1 >= n - v2[k2Offset]) {
                        xOut = x1;
                        yOut = y1;
                        return true;
                    }
                }
            }
        }

        for (int k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
            const int k2Offset = vOffset + k2;
            int x2;
            if (k2 == -d || (k2 != d && v2[k2Offset - 1] < v2[k2Offset + 1]))
                x2 = v2[k2Offset + 1];
            else
                x2 = v2[k2Offset - 1] + 1;
            int y2 = x2 - k2;
            if (x2 < n && y2 < m) {
                const int snake = matchBackward(t1 + n - x2, t2 + m - y2, std::min(n - x2, m - y2));
                x2 += snake;
                y2 += snake;
            }
            v2[k2Offset] = x2;
            if (x2 > n) {
                k2end += 2;
            } else if (y2 > m) {
                k2start += 2;
            } else if (!front) {
                const int k1Offset = vOffset + delta - k2;
                if (k1Offset >= 0 && k1Offset < vLength && v1[k1Offset] != -1) {
                    const int x1 = v1[k1Offset];
                    const int y1 = vOffset + x1 - k1Offset;
                    if (x1 >= n - x2) {
                        xOut = x1;
                        yOut = y1;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

QList<Diff> diff_match_patch::diff_bisect(const QString &text1, const QString &text2,
                                          quint64 deadline)
{
    return bisect(text1, text2, deadline);
}

QList<Diff> diff_match_patch::bisect(QStringView text1, QStringView text2, quint64 deadline)
{
    int x = 0;
    int y = 0;
    const bool found = findMiddleSnake(text1.data(), int(text1.size()), text2.data(),
                                       int(text2.size()), [&] { return deadlinePassed(deadline); },
                                       x, y);
    if (found)
        return bisectSplit(text1, text2, x, y, deadline);
    return {Diff(Operation::DELETE, textOf(text1)), Diff(Operation::INSERT, textOf(text2))};
}

QList<Diff> diff_match_patch::diff_bisectSplit(const QString &text1, const QString &text2, int x,
                                               int y, quint64 deadline)
{
    return bisectSplit(text1, text2, x, y, deadline);
}

QList<Diff> diff_match_patch::bisectSplit(QStringView text1, QStringView text2, int x, int y,
                                          quint64 deadline)
{
    QList<Diff> diffs = diffMainInner(text1.left(x), text2.left(y), false, deadline);
    diffs += diffMainInner(text1.mid(x), text2.mid(y), false, deadline);
    return diffs;
}

// ----- line mode with more than 65,535 distinct lines ---------------------------------------

// The same steps as the character road (common ends, then bisection and split), on int codes.
template <class DeadlinePassed>
static void diffCodes(const int *a, int n, const int *b, int m, DeadlinePassed passed,
                      QVector<dmplines::CodeRun> &runs)
{
    using dmplines::appendRun;
    const int prefix = commonPrefixRawT(a, n, b, m);
    appendRun(runs, Operation::EQUAL, prefix);
    a += prefix;
    b += prefix;
    n -= prefix;
    m -= prefix;
    const int suffix = matchBackward(a + n, b + m, std::min(n, m));
    n -= suffix;
    m -= suffix;

    if (n == 0) {
        appendRun(runs, Operation::INSERT, m);
    } else if (m == 0) {
        appendRun(runs, Operation::DELETE, n);
    } else {
        int x = 0;
        int y = 0;
        if (findMiddleSnake(a, n, b, m, passed, x, y)) {
            diffCodes(a, x, b, y, passed, runs);
            diffCodes(a + x, n - x, b + y, m - y, passed, runs);
        } else {
            appendRun(runs, Operation::DELETE, n);
            appendRun(runs, Operation::INSERT, m);
        }
    }
    appendRun(runs, Operation::EQUAL, suffix);
}
