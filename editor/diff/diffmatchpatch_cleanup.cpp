// diffmatchpatch_cleanup.cpp: clean-ups of a difference: merge, semantic, semantic-lossless
// with its boundary scores, and efficiency.
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmptext.h"

#include <QStack>

#include <algorithm>

using namespace dmptext;

static const QString previousNotEqual = QStringLiteral("Previous diff should have been an equality.");

// Pass 1 of the merge: one DELETE and one INSERT between equalities, common ends factored out.
static DmpStatus mergeRuns(diff_match_patch &dmp, QList<Diff> &diffs)
{
    diffs.append(Diff(Operation::EQUAL, empty()));   // sentinel
    int pointer = 0;
    int countDelete = 0;
    int countInsert = 0;
    QString textDelete = empty();
    QString textInsert = empty();
    int prevEqual = -1;
    while (pointer < diffs.size()) {
        const Operation op = diffs.at(pointer).operation;
        if (op == Operation::INSERT) {
            ++countInsert;
            textInsert += diffs.at(pointer).text;
            prevEqual = -1;
            ++pointer;
            continue;
        }
        if (op == Operation::DELETE) {
            ++countDelete;
            textDelete += diffs.at(pointer).text;
            prevEqual = -1;
            ++pointer;
            continue;
        }
        if (op != Operation::EQUAL) {
            prevEqual = -1;
            ++pointer;
            continue;
        }

        if (countDelete + countInsert > 1) {
            const bool both = countDelete != 0 && countInsert != 0;
            const int start = pointer - countDelete - countInsert;
            int prefixLength = 0;
            if (both) {
                prefixLength = dmp.diff_commonPrefix(textInsert, textDelete);
                if (prefixLength != 0 && start > 0
                    && diffs.at(start - 1).operation != Operation::EQUAL) {
                    diffs.removeLast();
                    return DmpStatus{previousNotEqual};
                }
            }
            // the merged runs take the places of the first collected ones, so the common case
            // of one deletion and one insertion moves nothing else in the list
            int first = start;
            if (both) {
                if (prefixLength != 0) {
                    const QString common = left(textInsert, prefixLength);
                    if (start > 0) {
                        diffs[start - 1].text += common;
                    } else {
                        diffs.insert(0, Diff(Operation::EQUAL, common));
                        ++first;
                        ++pointer;
                    }
                    textInsert = mid(textInsert, prefixLength);
                    textDelete = mid(textDelete, prefixLength);
                }
                const int suffixLength = dmp.diff_commonSuffix(textInsert, textDelete);
                if (suffixLength != 0) {
                    diffs[pointer].text = right(textInsert, suffixLength) + diffs.at(pointer).text;
                    textInsert = left(textInsert, textInsert.length() - suffixLength);
                    textDelete = left(textDelete, textDelete.length() - suffixLength);
                }
            }
            int filled = first;
            if (!textDelete.isEmpty())
                diffs[filled++] = Diff(Operation::DELETE, textDelete);
            if (!textInsert.isEmpty())
                diffs[filled++] = Diff(Operation::INSERT, textInsert);
            if (filled < pointer)
                diffs.erase(diffs.begin() + filled, diffs.begin() + pointer);
            pointer = filled;
            if (pointer > 0 && diffs.at(pointer - 1).operation == Operation::EQUAL) {
                // the edits cancelled out entirely: join the two equalities they separated
                diffs[pointer - 1].text += diffs.at(pointer).text;
                diffs.removeAt(pointer);
                prevEqual = pointer - 1;
            } else {
                prevEqual = pointer;
                ++pointer;
            }
        } else if (prevEqual != -1) {
            diffs[prevEqual].text += diffs.at(pointer).text;
            diffs.removeAt(pointer);
        } else {
            prevEqual = pointer;
            ++pointer;
        }
        countInsert = 0;
        countDelete = 0;
        textDelete = empty();
        textInsert = empty();
    }
    if (!diffs.isEmpty() && diffs.last().text.isEmpty())
        diffs.removeLast();
    return DmpStatus{};
}

// Pass 2 of the merge: slide single edits between equalities to swallow one of them.
static bool shiftEdits(QList<Diff> &diffs)
{
    bool changes = false;
    int pointer = 1;
    while (pointer < diffs.size() - 1) {
        if (diffs.at(pointer - 1).operation == Operation::EQUAL
            && diffs.at(pointer + 1).operation == Operation::EQUAL) {
            const QString prevText = diffs.at(pointer - 1).text;
            const QString nextText = diffs.at(pointer + 1).text;
            const QString text = diffs.at(pointer).text;
            if (text.endsWith(prevText)) {
                diffs[pointer].text = prevText + left(text, text.length() - prevText.length());
                diffs[pointer + 1].text = prevText + nextText;
                diffs.removeAt(pointer - 1);
                changes = true;
            } else if (text.startsWith(nextText)) {
                diffs[pointer - 1].text += nextText;
                diffs[pointer].text = mid(text, nextText.length()) + nextText;
                diffs.removeAt(pointer + 1);
                changes = true;
            }
        }
        ++pointer;
    }
    return changes;
}

DmpStatus diff_match_patch::diff_cleanupMerge(QList<Diff> &diffs)
{
    for (;;) {
        const DmpStatus status = mergeRuns(*this, diffs);
        if (!status.ok())
            return status;
        if (!shiftEdits(diffs))
            return DmpStatus{};
    }
}

DmpStatus diff_match_patch::diff_cleanupSemantic(QList<Diff> &diffs)
{
    if (diffs.isEmpty())
        return DmpStatus{};
    bool changes = false;
    QStack<int> equalities;     // indices of equality runs
    QString lastEquality;       // null: none
    int ins1 = 0, del1 = 0, ins2 = 0, del2 = 0;
    int pointer = 0;
    while (pointer < diffs.size()) {
        const Diff &d = diffs.at(pointer);
        if (d.operation == Operation::EQUAL) {
            equalities.push(pointer);
            ins1 = ins2;
            del1 = del2;
            ins2 = 0;
            del2 = 0;
            lastEquality = d.text.isNull() ? empty() : d.text;
            ++pointer;
            continue;
        }
        if (d.operation == Operation::INSERT)
            ins2 += d.text.length();
        else
            del2 += d.text.length();
        if (!lastEquality.isNull() && lastEquality.length() <= std::max(ins1, del1)
            && lastEquality.length() <= std::max(ins2, del2)) {
            const int at = equalities.top();
            diffs[at] = Diff(Operation::DELETE, lastEquality);
            diffs.insert(at + 1, Diff(Operation::INSERT, lastEquality));
            equalities.pop();
            // the equality before it may now be too short as well: look at it again
            if (!equalities.isEmpty())
                equalities.pop();
            ins1 = del1 = ins2 = del2 = 0;
            lastEquality = QString();
            changes = true;
            pointer = equalities.isEmpty() ? 0 : equalities.top();
            continue;
        }
        ++pointer;
    }

    if (changes) {
        const DmpStatus status = diff_cleanupMerge(diffs);
        if (!status.ok())
            return status;
    }
    diff_cleanupSemanticLossless(diffs);

    // pull out overlaps between a deletion and the insertion after it
    int pointerO = 1;
    while (pointerO < diffs.size()) {
        if (diffs.at(pointerO - 1).operation == Operation::DELETE
            && diffs.at(pointerO).operation == Operation::INSERT) {
            const QString deletion = diffs.at(pointerO - 1).text;
            const QString insertion = diffs.at(pointerO).text;
            const int overlap1 = diff_commonOverlap(deletion, insertion);
            const int overlap2 = diff_commonOverlap(insertion, deletion);
            if (overlap1 >= overlap2) {
                if (overlap1 >= deletion.length() / 2.0 || overlap1 >= insertion.length() / 2.0) {
                    diffs.insert(pointerO, Diff(Operation::EQUAL, left(insertion, overlap1)));
                    diffs[pointerO - 1].text = left(deletion, deletion.length() - overlap1);
                    diffs[pointerO + 1].text = mid(insertion, overlap1);
                    ++pointerO;
                }
            } else if (overlap2 >= deletion.length() / 2.0 || overlap2 >= insertion.length() / 2.0) {
                diffs.insert(pointerO, Diff(Operation::EQUAL, left(deletion, overlap2)));
                diffs[pointerO - 1] =
                    Diff(Operation::INSERT, left(insertion, insertion.length() - overlap2));
                diffs[pointerO + 1] = Diff(Operation::DELETE, mid(deletion, overlap2));
                ++pointerO;
            }
            ++pointerO;
        }
        ++pointerO;
    }
    return DmpStatus{};
}

namespace {

// equality1, edit and equality2 written one after the other; while an edit slides, the three
// texts are windows of this one text, so a slide moves a position instead of copying texts.
class JoinedText {
public:
    JoinedText(QStringView a, QStringView b, QStringView c)
        : a(a), b(b), c(c), ab(int(a.size() + b.size())), total(ab + int(c.size()))
    {
    }
    int size() const { return total; }
    QChar at(int i) const
    {
        if (i < a.size())
            return a[i];
        if (i < ab)
            return b[i - a.size()];
        return c[i - ab];
    }
    // The text of [from, to), copied once.
    QString part(int from, int to) const
    {
        QString out(QLatin1String(""));
        out.reserve(to - from);
        const int ends[] = {int(a.size()), ab, total};
        const QStringView parts[] = {a, b, c};
        int start = 0;
        for (int k = 0; k < 3; ++k) {
            const int lo = std::max(from, start);
            const int hi = std::min(to, ends[k]);
            if (lo < hi)
                out.append(parts[k].mid(lo - start, hi - lo));
            start = ends[k];
        }
        return out;
    }

private:
    QStringView a, b, c;
    int ab;
    int total;
};

// A text made by QString::fromRawData (line mode's runs borrow the compared texts so): it owns
// no buffer, and cutting it at an end is a narrower window on the same characters, where
// truncate or remove would first copy the whole text.
bool borrowsCharacters(const QString &s)
{
    return !s.isEmpty() && const_cast<QString &>(s).data_ptr()->alloc == 0;
}

void keepFront(QString &s, int n)
{
    if (borrowsCharacters(s))
        s = QString::fromRawData(s.constData(), n);
    else
        s.truncate(n);
}

void dropFront(QString &s, int n)
{
    if (borrowsCharacters(s))
        s = QString::fromRawData(s.constData() + n, s.size() - n);
    else
        s.remove(0, n);
}

bool isLineFeed(QChar c) { return c == QLatin1Char('\n'); }
bool isReturn(QChar c) { return c == QLatin1Char('\r'); }

// The boundary between [from, at) and [at, to) of a text reached through charAt, scored from 6
// (best) to 0. The blank-line tests look at no more than the four characters next to the
// boundary, which is all that BLANKLINEEND and BLANKLINESTART can match.
template <class CharAt>
int boundaryScore(const CharAt &charAt, int from, int at, int to)
{
    if (from == at || at == to)
        return 6;   // the edges are the best place

    const QChar char1 = charAt(at - 1);
    const QChar char2 = charAt(at);
    const bool nonAlphaNumeric1 = !char1.isLetterOrNumber();
    const bool nonAlphaNumeric2 = !char2.isLetterOrNumber();
    const bool whitespace1 = nonAlphaNumeric1 && char1.isSpace();
    const bool whitespace2 = nonAlphaNumeric2 && char2.isSpace();
    const bool lineBreak1 = whitespace1 && char1.category() == QChar::Other_Control;
    const bool lineBreak2 = whitespace2 && char2.category() == QChar::Other_Control;
    // "\n\r?\n" at the end of the first text
    const int length1 = at - from;
    const bool blankLine1 =
        lineBreak1 && isLineFeed(char1)
        && ((length1 >= 2 && isLineFeed(charAt(at - 2)))
            || (length1 >= 3 && isReturn(charAt(at - 2)) && isLineFeed(charAt(at - 3))));
    // "\r?\n\r?\n" at the start of the second text
    bool blankLine2 = false;
    if (lineBreak2) {
        int i = at;
        for (int line = 0; line < 2; ++line) {
            if (i < to && isReturn(charAt(i)))
                ++i;
            blankLine2 = i < to && isLineFeed(charAt(i));
            if (!blankLine2)
                break;
            ++i;
        }
    }

    if (blankLine1 || blankLine2)
        return 5;
    if (lineBreak1 || lineBreak2)
        return 4;
    if (nonAlphaNumeric1 && !whitespace1 && whitespace2)
        return 3;   // end of a sentence
    if (whitespace1 || whitespace2)
        return 2;
    if (nonAlphaNumeric1 || nonAlphaNumeric2)
        return 1;
    return 0;
}

}

void diff_match_patch::diff_cleanupSemanticLossless(QList<Diff> &diffs)
{
    int pointer = 1;
    while (pointer < diffs.size() - 1) {
        if (diffs.at(pointer - 1).operation == Operation::EQUAL
            && diffs.at(pointer + 1).operation == Operation::EQUAL) {
            const QString &equality1 = diffs.at(pointer - 1).text;
            const QString &edit = diffs.at(pointer).text;
            const JoinedText joined(equality1, edit, diffs.at(pointer + 1).text);
            const auto charAt = [&joined](int i) { return joined.at(i); };
            const int editLength = edit.length();
            // shifting the edit left over the end it shares with equality1 keeps the texts
            int place = equality1.length() - diff_commonSuffix(equality1, edit);

            auto score = [&](int p) {
                return boundaryScore(charAt, 0, p, p + editLength)
                       + boundaryScore(charAt, p, p + editLength, joined.size());
            };
            int bestPlace = place;
            int bestScore = score(place);
            // slide right while the edit's first character is the one after it
            while (editLength > 0 && place + editLength < joined.size()
                   && joined.at(place) == joined.at(place + editLength)) {
                ++place;
                const int s = score(place);
                // >= so that a tie moves the edit to the right
                if (s >= bestScore) {
                    bestScore = s;
                    bestPlace = place;
                }
            }

            if (bestPlace != equality1.length()) {
                // The equalities are long and the slide short: each keeps its text and loses
                // or gains only the slid part at the edge next to the edit, rather than
                // being copied whole. What is gained is copied before anything changes.
                const int length1 = equality1.length();
                const int start2 = length1 + editLength;            // equality2's start now
                const int bestStart2 = bestPlace + editLength;
                const QString bestEdit = joined.part(bestPlace, bestStart2);
                const QString gained1 = bestPlace > length1 ? joined.part(length1, bestPlace) : QString();
                const QString gained2 = bestStart2 < start2 ? joined.part(bestStart2, start2) : QString();
                if (bestPlace > 0) {
                    QString &e1 = diffs[pointer - 1].text;
                    if (bestPlace < length1)
                        keepFront(e1, bestPlace);
                    else
                        e1.append(gained1);
                } else {
                    diffs.removeAt(pointer - 1);
                    --pointer;
                }
                diffs[pointer].text = bestEdit;
                if (bestStart2 < joined.size()) {
                    QString &e2 = diffs[pointer + 1].text;
                    if (bestStart2 > start2)
                        dropFront(e2, bestStart2 - start2);
                    else
                        e2.prepend(gained2);
                } else {
                    diffs.removeAt(pointer + 1);
                    --pointer;  // the same edit again, with the run that now follows it
                }
            }
        }
        ++pointer;
    }
}

int diff_match_patch::diff_cleanupSemanticScore(const QString &one, const QString &two)
{
    const JoinedText joined(one, two, QStringView());
    return boundaryScore([&joined](int i) { return joined.at(i); }, 0, one.length(), joined.size());
}

DmpStatus diff_match_patch::diff_cleanupEfficiency(QList<Diff> &diffs)
{
    if (diffs.isEmpty())
        return DmpStatus{};
    bool changes = false;
    QStack<int> equalities;
    QString lastEquality;   // null: none
    bool preIns = false, preDel = false, postIns = false, postDel = false;
    int safe = 0;           // where the walk restarts when no equality is left to re-examine
    int pointer = 0;
    while (pointer < diffs.size()) {
        const Diff &d = diffs.at(pointer);
        if (d.operation == Operation::EQUAL) {
            if (d.text.length() < diffEditCost && (postIns || postDel)) {
                equalities.push(pointer);
                preIns = postIns;
                preDel = postDel;
                lastEquality = d.text.isNull() ? empty() : d.text;
            } else {
                equalities.clear();
                lastEquality = QString();
                safe = pointer;
            }
            postIns = false;
            postDel = false;
            ++pointer;
            continue;
        }

        if (d.operation == Operation::DELETE)
            postDel = true;
        else
            postIns = true;
        const int sides = int(preIns) + int(preDel) + int(postIns) + int(postDel);
        if (!lastEquality.isNull()
            && ((preIns && preDel && postIns && postDel)
                || (lastEquality.length() < diffEditCost / 2 && sides == 3))) {
            const int at = equalities.top();
            diffs[at] = Diff(Operation::DELETE, lastEquality);
            diffs.insert(at + 1, Diff(Operation::INSERT, lastEquality));
            equalities.pop();
            lastEquality = QString();
            changes = true;
            if (preIns && preDel) {
                // nothing before the new pair can change: go on after it
                postIns = true;
                postDel = true;
                equalities.clear();
                safe = at + 1;
                pointer = at + 2;
            } else {
                if (!equalities.isEmpty())
                    equalities.pop();
                pointer = equalities.isEmpty() ? safe : equalities.top();
                postIns = false;
                postDel = false;
            }
            continue;
        }
        ++pointer;
    }

    if (changes)
        return diff_cleanupMerge(diffs);
    return DmpStatus{};
}
