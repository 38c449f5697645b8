// diffmatchpatch_match.cpp: fuzzy location of a pattern in a text (Bitap with errors).
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmptext.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dmptext;

DmpResult<int> diff_match_patch::match_main(const QString &text, const QString &pattern, int loc)
{
    if (text.isNull() || pattern.isNull())
        return DmpResult<int>::failure(QStringLiteral("Null inputs. (match_main)"));
    loc = std::max(0, std::min(loc, text.length()));
    if (text == pattern)
        return DmpResult<int>::success(0);     // shortcut, and no Bitap on a long text
    if (text.isEmpty())
        return DmpResult<int>::success(-1);
    if (qint64(loc) + pattern.length() <= text.length()
        && QStringRef(&text, loc, pattern.length()) == pattern)
        return DmpResult<int>::success(loc);
    return match_bitap(text, pattern, loc);
}

DmpResult<int> diff_match_patch::match_bitap(const QString &text, const QString &pattern, int loc)
{
    // the bit vectors hold one bit per pattern character
    const int limit = matchMaxBits > 0 ? std::min<int>(matchMaxBits, bitapWidth) : bitapWidth;
    if (pattern.length() > limit)
        return DmpResult<int>::failure(QStringLiteral("Pattern too long for this application."));
    loc = std::max(0, std::min(loc, text.length()));
    if (pattern.isEmpty())
        return DmpResult<int>::success(loc);   // found everywhere; the nearest is loc itself

    const QMap<QChar, quint64> s = match_alphabet(pattern);
    const int plen = pattern.length();
    const int tlen = text.length();

    // an exact occurrence near loc caps the threshold
    double scoreThreshold = matchThreshold;
    int bestLoc = text.indexOf(pattern, loc);
    if (bestLoc != -1) {
        scoreThreshold = std::min(match_bitapScore(0, bestLoc, loc, pattern), scoreThreshold);
        const int from = std::min(loc + plen, tlen - plen);
        bestLoc = from >= 0 ? text.lastIndexOf(pattern, from) : -1;
        if (bestLoc != -1)
            scoreThreshold = std::min(match_bitapScore(0, bestLoc, loc, pattern), scoreThreshold);
    }

    const quint64 matchmask = quint64(1) << (plen - 1);
    bestLoc = -1;
    int binMin = 0;
    int binMid = 0;
    int binMax = plen + tlen;
    std::vector<quint64> lastRd;
    for (int d = 0; d < plen; ++d) {
        // how far from loc may a match with d errors lie and still score within the threshold
        binMin = 0;
        binMid = binMax;
        while (binMin < binMid) {
            if (match_bitapScore(d, loc + binMid, loc, pattern) <= scoreThreshold)
                binMin = binMid;
            else
                binMax = binMid;
            binMid = (binMax - binMin) / 2 + binMin;
        }
        binMax = binMid;    // the next round cannot reach further
        int start = std::max(1, loc - binMid + 1);
        const int finish = std::min(loc + binMid, tlen) + plen;

        std::vector<quint64> rd(size_t(finish) + 2, 0);
        rd[size_t(finish) + 1] = (quint64(1) << d) - 1;
        for (int j = finish; j >= start; --j) {
            quint64 charMatch = 0;
            if (j - 1 < tlen)
                charMatch = s.value(text.at(j - 1), 0);
            const quint64 next = rd[size_t(j) + 1];
            if (d == 0) {
                rd[size_t(j)] = ((next << 1) | 1) & charMatch;
            } else {
                const quint64 lastNext = size_t(j) + 1 < lastRd.size() ? lastRd[size_t(j) + 1] : 0;
                const quint64 lastHere = size_t(j) < lastRd.size() ? lastRd[size_t(j)] : 0;
                rd[size_t(j)] = (((next << 1) | 1) & charMatch) | (((lastNext | lastHere) << 1) | 1)
                                | lastNext;
            }
            if (rd[size_t(j)] & matchmask) {
                const double score = match_bitapScore(d, j - 1, loc, pattern);
                if (score <= scoreThreshold) {
                    scoreThreshold = score;
                    bestLoc = j - 1;
                    if (bestLoc > loc)
                        start = std::max(1, 2 * loc - bestLoc);   // as far left as right
                    else
                        break;                                      // already past loc
                }
            }
        }
        // one more error at loc itself already scores worse: no better match can follow
        if (match_bitapScore(d + 1, loc, loc, pattern) > scoreThreshold)
            break;
        lastRd.swap(rd);
    }
    return DmpResult<int>::success(bestLoc);
}

QMap<QChar, quint64> diff_match_patch::match_alphabet(const QString &pattern)
{
    QMap<QChar, quint64> s;
    const int n = pattern.length();
    for (int i = 0; i < n; ++i)
        s.insert(pattern.at(i), 0);
    for (int i = 0; i < n; ++i) {
        const int bit = n - i - 1;
        if (bit < bitapWidth)   // a longer pattern keeps only the bits that fit
            s[pattern.at(i)] |= quint64(1) << bit;
    }
    return s;
}

double diff_match_patch::match_bitapScore(int e, int x, int loc, const QString &pattern)
{
    const float accuracy = pattern.isEmpty() ? 0.0f : float(e) / pattern.length();
    const int proximity = std::abs(loc - x);
    if (matchDistance == 0)
        return proximity ? 1.0 : double(accuracy);
    return double(accuracy + float(proximity) / float(matchDistance));
}
