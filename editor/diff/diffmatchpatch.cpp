// diffmatchpatch.cpp: the diff road of the engine: diff_main, its speed-ups (common ends,
// containment, half-match, line mode) and the middle-snake bisection.
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmptext.h"

#include <QHash>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <ctime>
#include <vector>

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

// ----- engine -----------------------------------------------------------------------------

const QRegularExpression diff_match_patch::BLANKLINEEND(QStringLiteral("\\n\\r?\\n\\z"));
const QRegularExpression diff_match_patch::BLANKLINESTART(QStringLiteral("\\A\\r?\\n\\r?\\n"));

diff_match_patch::diff_match_patch() : cpuClock(&diff_match_patch::processorClock)
{
}

quint64 diff_match_patch::processorClock()
{
    const std::clock_t c = std::clock();
    if (c == std::clock_t(-1))
        return 0;   // no processor clock: the deadline is then never reached
    return quint64(static_cast<long double>(c) * 1000000.0L / CLOCKS_PER_SEC);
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
    return DmpResult<QList<Diff>>::success(diffMainInner(text1, text2, checklines, deadline));
}

template <class T>
static int commonPrefixRawT(const T *a, int na, const T *b, int nb)
{
    const int n = std::min(na, nb);
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

static int commonPrefixRaw(const QChar *a, int na, const QChar *b, int nb)
{
    return commonPrefixRawT(a, na, b, nb);
}

static int commonSuffixRaw(const QChar *a, int na, const QChar *b, int nb)
{
    const int n = std::min(na, nb);
    int i = 0;
    while (i < n && a[na - 1 - i] == b[nb - 1 - i])
        ++i;
    return i;
}

QList<Diff> diff_match_patch::diffMainInner(const QString &text1, const QString &text2,
                                            bool checklines, quint64 deadline)
{
    if (text1 == text2) {
        QList<Diff> diffs;
        if (!text1.isEmpty())
            diffs.append(Diff(Operation::EQUAL, text1));
        return diffs;
    }

    const int prefixLength = diff_commonPrefix(text1, text2);
    const QString prefix = left(text1, prefixLength);
    QString t1 = mid(text1, prefixLength);
    QString t2 = mid(text2, prefixLength);

    const int suffixLength = diff_commonSuffix(t1, t2);
    const QString suffix = right(t1, suffixLength);
    t1 = left(t1, t1.length() - suffixLength);
    t2 = left(t2, t2.length() - suffixLength);

    QList<Diff> diffs = diff_compute(t1, t2, checklines, deadline);
    if (!prefix.isEmpty())
        diffs.prepend(Diff(Operation::EQUAL, prefix));
    if (!suffix.isEmpty())
        diffs.append(Diff(Operation::EQUAL, suffix));
    warnOnFailure(diff_cleanupMerge(diffs), "diff_main");
    return diffs;
}

QList<Diff> diff_match_patch::diff_compute(QString text1, QString text2, bool checklines,
                                           quint64 deadline)
{
    if (text1.isEmpty())
        return {Diff(Operation::INSERT, nonNull(text2))};
    if (text2.isEmpty())
        return {Diff(Operation::DELETE, text1)};

    const bool text1Long = text1.length() > text2.length();
    const QString &longtext = text1Long ? text1 : text2;
    const QString &shorttext = text1Long ? text2 : text1;
    const int i = longtext.indexOf(shorttext);
    if (i != -1) {
        const Operation op = text1Long ? Operation::DELETE : Operation::INSERT;
        return {Diff(op, left(longtext, i)), Diff(Operation::EQUAL, shorttext),
                Diff(op, mid(longtext, i + shorttext.length()))};
    }

    if (shorttext.length() == 1)
        return {Diff(Operation::DELETE, text1), Diff(Operation::INSERT, text2)};

    const QStringList hm = diff_halfMatch(text1, text2);
    if (hm.size() == 5) {
        QList<Diff> diffs = diffMainInner(hm[0], hm[2], checklines, deadline);
        diffs.append(Diff(Operation::EQUAL, hm[4]));
        diffs += diffMainInner(hm[1], hm[3], checklines, deadline);
        return diffs;
    }

    if (checklines && text1.length() > 100 && text2.length() > 100)
        return diff_lineMode(text1, text2, deadline);

    return diff_bisect(text1, text2, deadline);
}

// ----- half-match ---------------------------------------------------------------------------

QStringList diff_match_patch::diff_halfMatch(const QString &text1, const QString &text2)
{
    // the split may miss the minimal diff, so it is left out when time is unlimited
    if (!(diffTimeout > 0.0f))
        return {};
    const bool text1Long = text1.length() > text2.length();
    const QString &longtext = text1Long ? text1 : text2;
    const QString &shorttext = text1Long ? text2 : text1;
    const int L = longtext.length();
    if (L < 4 || shorttext.length() * 2 < L)
        return {};

    const QStringList hm1 = diff_halfMatchI(longtext, shorttext, (L + 3) / 4);
    const QStringList hm2 = diff_halfMatchI(longtext, shorttext, (L + 1) / 2);
    QStringList hm;
    if (hm1.isEmpty() && hm2.isEmpty())
        return {};
    if (hm2.isEmpty())
        hm = hm1;
    else if (hm1.isEmpty())
        hm = hm2;
    else
        hm = hm1[4].length() > hm2[4].length() ? hm1 : hm2;

    if (text1Long)
        return hm;
    return {hm[2], hm[3], hm[0], hm[1], hm[4]};
}

QStringList diff_match_patch::diff_halfMatchI(const QString &longtext, const QString &shorttext,
                                              int i)
{
    const int L = longtext.length();
    if (i < 0 || i > L)
        return {};
    const QString seed = mid(longtext, i, L / 4);
    const QChar *lp = longtext.constData();
    const QChar *sp = shorttext.constData();
    const int sl = shorttext.length();

    int bestLength = 0;
    QString bestCommon = empty();
    QString bestLongA, bestLongB, bestShortA, bestShortB;
    int j = -1;
    while ((j = shorttext.indexOf(seed, j + 1)) != -1) {
        const int prefixLength = commonPrefixRaw(lp + i, L - i, sp + j, sl - j);
        const int suffixLength = commonSuffixRaw(lp, i, sp, j);
        if (bestLength < suffixLength + prefixLength) {
            bestLength = suffixLength + prefixLength;
            bestCommon = mid(shorttext, j - suffixLength, suffixLength) + mid(shorttext, j, prefixLength);
            bestLongA = left(longtext, i - suffixLength);
            bestLongB = mid(longtext, i + prefixLength);
            bestShortA = left(shorttext, j - suffixLength);
            bestShortB = mid(shorttext, j + prefixLength);
        }
        if (j >= sl)
            break;  // an empty seed is found at every offset; stop at the end
    }
    if (bestCommon.length() * 2 >= L && bestLength > 0)
        return {bestLongA, bestLongB, bestShortA, bestShortB, bestCommon};
    return {};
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

static QString codesToChars(const QVector<int> &codes)
{
    QString chars = empty();
    chars.reserve(codes.size());
    for (int code : codes)
        chars += QChar(ushort(code & 0xFFFF));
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

QList<Diff> diff_match_patch::diff_lineMode(QString text1, QString text2, quint64 deadline)
{
    QStringList lineArray;
    QMap<QString, int> lineHash;
    lineArray.append(empty());
    QVector<int> codes1, codes2;
    tokenizeLines(text1, lineArray, lineHash, codes1);
    tokenizeLines(text2, lineArray, lineHash, codes2);

    QList<Diff> diffs;
    if (lineArray.size() - 1 <= 0xFFFF) {
        diffs = diffMainInner(codesToChars(codes1), codesToChars(codes2), false, deadline);
        diff_charsToLines(diffs, lineArray);
    } else {
        // more distinct lines than one character can name: diff the full-width codes
        diffs = diffLinesWide(lineArray, codes1, codes2, deadline);
    }

    warnOnFailure(diff_cleanupSemantic(diffs), "diff_lineMode");
    refineLineBlocks(diffs, deadline);
    return diffs;
}

void diff_match_patch::refineLineBlocks(QList<Diff> &diffs, quint64 deadline)
{
    diffs.append(Diff(Operation::EQUAL, empty()));
    int pointer = 0;
    int countDelete = 0;
    int countInsert = 0;
    QString textDelete = empty();
    QString textInsert = empty();
    while (pointer < diffs.size()) {
        const Diff &d = diffs.at(pointer);
        switch (d.operation) {
        case Operation::INSERT:
            ++countInsert;
            textInsert += d.text;
            break;
        case Operation::DELETE:
            ++countDelete;
            textDelete += d.text;
            break;
        case Operation::EQUAL:
            if (countDelete >= 1 && countInsert >= 1) {
                const int start = pointer - countDelete - countInsert;
                for (int k = 0; k < countDelete + countInsert; ++k)
                    diffs.removeAt(start);
                pointer = start;
                const QList<Diff> sub = diffMainInner(textDelete, textInsert, false, deadline);
                for (const Diff &s : sub)
                    diffs.insert(pointer++, s);
            }
            countInsert = 0;
            countDelete = 0;
            textDelete = empty();
            textInsert = empty();
            break;
        }
        ++pointer;
    }
    diffs.removeLast();
}

// ----- bisection ----------------------------------------------------------------------------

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
    std::vector<int> v1(size_t(vLength) + 2, -1);
    std::vector<int> v2(size_t(vLength) + 2, -1);
    v1[size_t(vOffset) + 1] = 0;
    v2[size_t(vOffset) + 1] = 0;
    const int delta = n - m;
    // with an odd delta only the forward path can meet the reverse one, else only the reverse
    const bool front = (delta % 2 != 0);
    int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (int d = 0; d < maxD; ++d) {
        if (passed())
            break;

        for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
            const int k1Offset = vOffset + k1;
            int x1;
            if (k1 == -d || (k1 != d && v1[k1Offset - 1] < v1[k1Offset + 1]))
                x1 = v1[k1Offset + 1];
            else
                x1 = v1[k1Offset - 1] + 1;
            int y1 = x1 - k1;
            while (x1 < n && y1 < m && t1[x1] == t2[y1]) {
                ++x1;
                ++y1;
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
            while (x2 < n && y2 < m && t1[n - x2 - 1] == t2[m - y2 - 1]) {
                ++x2;
                ++y2;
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
    int x = 0;
    int y = 0;
    const bool found = findMiddleSnake(text1.constData(), text1.length(), text2.constData(),
                                       text2.length(), [&] { return deadlinePassed(deadline); },
                                       x, y);
    if (found)
        return diff_bisectSplit(text1, text2, x, y, deadline);
    return {Diff(Operation::DELETE, nonNull(text1)), Diff(Operation::INSERT, nonNull(text2))};
}

QList<Diff> diff_match_patch::diff_bisectSplit(const QString &text1, const QString &text2, int x,
                                               int y, quint64 deadline)
{
    QList<Diff> diffs = diffMainInner(left(text1, x), left(text2, y), false, deadline);
    diffs += diffMainInner(mid(text1, x), mid(text2, y), false, deadline);
    return diffs;
}

// ----- line mode with more than 65,535 distinct lines ---------------------------------------

namespace {

struct CodeRun {
    Operation op;
    int count;
};

void appendRun(QVector<CodeRun> &runs, Operation op, int count)
{
    if (count <= 0)
        return;
    if (!runs.isEmpty() && runs.last().op == op)
        runs.last().count += count;
    else
        runs.append({op, count});
}

// The same steps as the character road (common ends, then bisection and split), on int codes.
template <class DeadlinePassed>
void diffCodes(const int *a, int n, const int *b, int m, DeadlinePassed passed,
               QVector<CodeRun> &runs)
{
    const int prefix = commonPrefixRawT(a, n, b, m);
    appendRun(runs, Operation::EQUAL, prefix);
    a += prefix;
    b += prefix;
    n -= prefix;
    m -= prefix;
    int suffix = 0;
    while (suffix < n && suffix < m && a[n - 1 - suffix] == b[m - 1 - suffix])
        ++suffix;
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

}

QList<Diff> diff_match_patch::diffLinesWide(const QStringList &lineArray, const QVector<int> &codes1,
                                            const QVector<int> &codes2, quint64 deadline)
{
    QVector<CodeRun> runs;
    diffCodes(codes1.constData(), codes1.size(), codes2.constData(), codes2.size(),
              [&] { return deadlinePassed(deadline); }, runs);

    // every code names exactly one line, so the runs give back the texts line by line
    QList<Diff> diffs;
    int i1 = 0;
    int i2 = 0;
    for (const CodeRun &run : qAsConst(runs)) {
        QString text = empty();
        for (int k = 0; k < run.count; ++k) {
            int code = 0;
            if (run.op == Operation::INSERT)
                code = codes2.at(i2 + k);
            else
                code = codes1.at(i1 + k);
            text += lineArray.at(code);
        }
        if (run.op != Operation::INSERT)
            i1 += run.count;
        if (run.op != Operation::DELETE)
            i2 += run.count;
        diffs.append(Diff(run.op, text));
    }
    warnOnFailure(diff_cleanupMerge(diffs), "diff_lineMode");
    return diffs;
}
