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
            for (int k = 0; k < countDelete + countInsert; ++k)
                diffs.removeAt(start);
            pointer = start;
            if (both) {
                if (prefixLength != 0) {
                    const QString common = left(textInsert, prefixLength);
                    if (start > 0) {
                        diffs[start - 1].text += common;
                    } else {
                        diffs.insert(0, Diff(Operation::EQUAL, common));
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
            if (!textDelete.isEmpty())
                diffs.insert(pointer++, Diff(Operation::DELETE, textDelete));
            if (!textInsert.isEmpty())
                diffs.insert(pointer++, Diff(Operation::INSERT, textInsert));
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

void diff_match_patch::diff_cleanupSemanticLossless(QList<Diff> &diffs)
{
    int pointer = 1;
    while (pointer < diffs.size() - 1) {
        if (diffs.at(pointer - 1).operation == Operation::EQUAL
            && diffs.at(pointer + 1).operation == Operation::EQUAL) {
            QString equality1 = diffs.at(pointer - 1).text;
            QString edit = diffs.at(pointer).text;
            QString equality2 = diffs.at(pointer + 1).text;

            const int commonOffset = diff_commonSuffix(equality1, edit);
            if (commonOffset > 0) {
                const QString common = right(edit, commonOffset);
                equality1 = left(equality1, equality1.length() - commonOffset);
                edit = common + left(edit, edit.length() - commonOffset);
                equality2 = common + equality2;
            }

            QString bestEquality1 = equality1;
            QString bestEdit = edit;
            QString bestEquality2 = equality2;
            int bestScore = diff_cleanupSemanticScore(equality1, edit)
                            + diff_cleanupSemanticScore(edit, equality2);
            while (!edit.isEmpty() && !equality2.isEmpty() && edit.at(0) == equality2.at(0)) {
                equality1 += edit.at(0);
                edit = mid(edit, 1) + equality2.at(0);
                equality2 = mid(equality2, 1);
                const int score = diff_cleanupSemanticScore(equality1, edit)
                                  + diff_cleanupSemanticScore(edit, equality2);
                // >= so that a tie moves the edit to the right
                if (score >= bestScore) {
                    bestScore = score;
                    bestEquality1 = equality1;
                    bestEdit = edit;
                    bestEquality2 = equality2;
                }
            }

            if (diffs.at(pointer - 1).text != bestEquality1) {
                if (!bestEquality1.isEmpty()) {
                    diffs[pointer - 1].text = bestEquality1;
                } else {
                    diffs.removeAt(pointer - 1);
                    --pointer;
                }
                diffs[pointer].text = bestEdit;
                if (!bestEquality2.isEmpty()) {
                    diffs[pointer + 1].text = bestEquality2;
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
    if (one.isEmpty() || two.isEmpty())
        return 6;   // the edges are the best place

    const QChar char1 = one.at(one.length() - 1);
    const QChar char2 = two.at(0);
    const bool nonAlphaNumeric1 = !char1.isLetterOrNumber();
    const bool nonAlphaNumeric2 = !char2.isLetterOrNumber();
    const bool whitespace1 = nonAlphaNumeric1 && char1.isSpace();
    const bool whitespace2 = nonAlphaNumeric2 && char2.isSpace();
    const bool lineBreak1 = whitespace1 && char1.category() == QChar::Other_Control;
    const bool lineBreak2 = whitespace2 && char2.category() == QChar::Other_Control;
    const bool blankLine1 = lineBreak1 && BLANKLINEEND.match(one).hasMatch();
    const bool blankLine2 = lineBreak2 && BLANKLINESTART.match(two).hasMatch();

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
