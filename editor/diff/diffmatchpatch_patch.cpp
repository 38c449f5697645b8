// diffmatchpatch_patch.cpp: context patches: making, padding, splitting, applying, and their
// text form.
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmptext.h"

#include <QRegularExpression>

#include <algorithm>

using namespace dmptext;

using PatchesResult = DmpResult<QList<Patch>>;

// Largest start or length read from a patch text: QString holds fewer characters than this.
static const int maxPatchNumber = 0x3FFFFFFF;

// Diffs the two texts, tidies the result and hands it to the overload that builds hunks from text1
// and a diff list. A failure in any of these steps is passed on as the result.
DmpResult<QList<Patch>> diff_match_patch::patch_make(const QString &text1, const QString &text2)
{
    // isNull() differs from isEmpty(): an empty but non-null text goes through, so a patch from or
    // to an empty text can be made.
    if (text1.isNull() || text2.isNull())
        return PatchesResult::failure(QStringLiteral("Null inputs. (patch_make)"));
    const DmpResult<QList<Diff>> made = diff_main(text1, text2, true);
    if (!made.ok())
        return PatchesResult::failure(made.error);
    QList<Diff> diffs = made.value;
    if (diffs.size() > 2) {
        DmpStatus status = diff_cleanupSemantic(diffs);
        if (status.ok())
            status = diff_cleanupEfficiency(diffs);
        if (!status.ok())
            return PatchesResult::failure(status.error);
    }
    return patch_make(text1, diffs);
}

// The source text is rebuilt from the diffs' EQUAL and DELETE runs, so the caller needs no copy of
// it.
DmpResult<QList<Patch>> diff_match_patch::patch_make(const QList<Diff> &diffs)
{
    return patch_make(diff_text1(diffs), diffs);
}

// The second text is accepted but not used: text1 and the diffs already determine it.
DmpResult<QList<Patch>> diff_match_patch::patch_make(const QString &text1, const QString &,
                                                     const QList<Diff> &diffs)
{
    return patch_make(text1, diffs);
}

// Walks the diffs once, gathering edits into a hunk until a long enough EQUAL run closes it. Runs
// before a hunk's first edit are not stored here; patch_addContext fetches them from the text
// afterwards. The diffs must belong to text1, because their lengths are used as positions in it.
DmpResult<QList<Patch>> diff_match_patch::patch_make(const QString &text1, const QList<Diff> &diffs)
{
    if (text1.isNull())
        return PatchesResult::failure(QStringLiteral("Null inputs. (patch_make)"));
    QList<Patch> patches;
    if (diffs.isEmpty())
        return PatchesResult::success(patches);

    const int margin = std::max<int>(0, patchMargin);
    Patch patch;
    // Up to the first closed hunk this counts in text1. From then on it counts in the text with
    // the closed hunks applied, see the reset below.
    int charCount1 = 0;     // where we are in text1
    int charCount2 = 0;     // where we are in text2
    // text1 with the hunks so far applied: the context of the next hunk comes from here
    QString prepatchText = text1;
    // The first charCount2 characters of this text already read as text2, the rest still as text1.
    // With "abc" and the runs =a, -b, +X, =c, the deletion at 1 gives "ac" and the insertion at 1
    // gives "aXc".
    QString postpatchText = text1;
    for (int x = 0; x < diffs.size(); ++x) {
        const Diff &d = diffs.at(x);
        const int len = d.text.length();
        // The first edit fixes the hunk's position. Both counters are equal here, as only EQUAL
        // runs have passed since the beginning or since the last reset.
        if (patch.diffs.isEmpty() && d.operation != Operation::EQUAL) {
            patch.start1 = charCount1;
            patch.start2 = charCount2;
        }
        switch (d.operation) {
        case Operation::INSERT:
            patch.diffs.append(d);
            patch.length2 += len;
            postpatchText = left(postpatchText, charCount2) + d.text + mid(postpatchText, charCount2);
            break;
        case Operation::DELETE:
            patch.length1 += len;
            patch.diffs.append(d);
            postpatchText = left(postpatchText, charCount2) + mid(postpatchText, charCount2 + len);
            break;
        case Operation::EQUAL:
            // the last run never joins: it is trailing context, added by patch_addContext.
            // Compared by position: an earlier run with the same text must still join.
            if (len <= 2 * margin && !patch.diffs.isEmpty() && x != diffs.size() - 1) {
                patch.diffs.append(d);
                patch.length1 += len;
                patch.length2 += len;
            }
            // With a margin of 4, a run of 5 joins the hunk above and leaves it open, while a run
            // of 12 is not joined but closes it. A run of exactly 8 meets both tests: it is joined
            // first and then closes the hunk.
            if (len >= 2 * margin && !patch.diffs.isEmpty()) {
                patch_addContext(patch, prepatchText);
                patches.append(patch);
                patch = Patch();
                // later hunks are placed in the text as patched so far
                prepatchText = postpatchText;
                // Must come before the counters advance below, so that both then move over this
                // run together and the next hunk starts with equal positions.
                charCount1 = charCount2;
            }
            break;
        }
        if (d.operation != Operation::INSERT)
            charCount1 += len;
        if (d.operation != Operation::DELETE)
            charCount2 += len;
    }
    // Closes a hunk still open at the end, as when the diffs end with an edit or with a run
    // shorter than twice the margin.
    if (!patch.diffs.isEmpty()) {
        patch_addContext(patch, prepatchText);
        patches.append(patch);
    }
    return PatchesResult::success(patches);
}

// Puts EQUAL runs around the hunk's edits and adjusts its coordinates. The text must be the one
// just before this hunk is applied, as start2 is used as an index into it. For example, deleting
// "f" from "abcdefghij" with a margin of 2 starts as start 5, length1 1, length2 0, and ends as
// start 3, length1 5, length2 4, with "de" and "gh" as context.
void diff_match_patch::patch_addContext(Patch &patch, const QString &text)
{
    if (text.isEmpty())
        return;
    const int margin = std::max<int>(0, patchMargin);
    QString pattern = mid(text, patch.start2, patch.length1);
    int padding = 0;
    // widen until the pattern is unique, as long as Bitap can still take it
    while (text.indexOf(pattern) != text.lastIndexOf(pattern)
           && pattern.length() < matchMaxBits - margin - margin) {
        // Each round widens both sides by one margin, clipped at the ends of the text. With
        // matchMaxBits 32 and a margin of 4, widening goes on only while the pattern is shorter
        // than 24.
        padding += margin;
        const int from = std::max(0, patch.start2 - padding);
        const int to = std::min(text.length(), patch.start2 + patch.length1 + padding);
        pattern = mid(text, from, to - from);
        // Without a margin the padding cannot grow, and a repeated pattern would keep the loop
        // running forever.
        if (margin == 0)
            break;
    }
    // One further margin goes beyond what uniqueness needed, so a hunk whose pattern was unique at
    // once still gets context.
    padding += margin;

    const int prefixFrom = std::max(0, patch.start2 - padding);
    const QString prefix = mid(text, prefixFrom, std::max(0, patch.start2 - prefixFrom));
    if (!prefix.isEmpty())
        patch.diffs.prepend(Diff(Operation::EQUAL, prefix));
    // The suffix begins after length1 characters, not length2, because this text still contains
    // what the hunk deletes and lacks what it inserts.
    const int suffixFrom = patch.start2 + patch.length1;
    const int suffixTo = std::min(text.length(), suffixFrom + padding);
    const QString suffix = suffixFrom < text.length()
                               ? mid(text, suffixFrom, std::max(0, suffixTo - suffixFrom))
                               : empty();
    if (!suffix.isEmpty())
        patch.diffs.append(Diff(Operation::EQUAL, suffix));

    // Context is present in both texts, so both starts move back by the prefix and both lengths
    // grow by prefix and suffix alike.
    patch.start1 -= prefix.length();
    patch.start2 -= prefix.length();
    patch.length1 += prefix.length() + suffix.length();
    patch.length2 += prefix.length() + suffix.length();
}

QList<Patch> diff_match_patch::patch_deepCopy(const QList<Patch> &patches)
{
    // QList and QString share their data until written: a copy of each is independent
    QList<Patch> copy;
    for (const Patch &p : patches) {
        Patch c;
        c.start1 = p.start1;
        c.start2 = p.start2;
        c.length1 = p.length1;
        c.length2 = p.length2;
        for (const Diff &d : p.diffs)
            c.diffs.append(Diff(d.operation, d.text));
        copy.append(c);
    }
    return copy;
}

// Looks for each hunk near its expected place and edits the text there, even if the surroundings
// have changed somewhat. The flags belong to the hunks after splitting, so their number can differ
// from the number of hunks passed in.
QPair<QString, QVector<bool>> diff_match_patch::patch_apply(const QList<Patch> &patchesIn,
                                                            const QString &textIn)
{
    if (patchesIn.isEmpty())
        return qMakePair(textIn, QVector<bool>());

    // Padding and splitting rewrite the hunks, so they work on a copy and leave the caller's list
    // as it was.
    QList<Patch> patches = patch_deepCopy(patchesIn);
    // Padding comes before splitting because it lengthens the first and last hunk, which may push
    // them over the limit. The text gets the same padding, which keeps it in line with the shifted
    // starts.
    const QString nullPadding = patch_addPadding(patches);
    QString text = nullPadding + textIn + nullPadding;
    patch_splitMax(patches);

    const int bits = bitLimit();
    QVector<bool> results(patches.size(), false);
    // how far the text has drifted from the hunks' own starts
    int delta = 0;
    for (int x = 0; x < patches.size(); ++x) {
        const Patch &p = patches.at(x);
        // start2 counts in a text where the earlier hunks have been applied, which is the state of
        // the text at this point of the loop.
        const int expectedLoc = p.start2 + delta;
        const QString text1 = diff_text1(p.diffs);
        int startLoc = -1;
        int endLoc = -1;
        if (text1.length() > bits) {
            // too long for Bitap: find its two ends
            startLoc = match_main(text, left(text1, bits), expectedLoc).value;
            // The tail is expected where the hunk's last characters would lie: for 100 characters
            // expected at 50 and a limit of 32, that is 50 + 100 - 32 = 118.
            if (startLoc != -1) {
                endLoc = match_main(text, right(text1, bits), expectedLoc + text1.length() - bits)
                             .value;
                // Both ends are needed, and in the right order; otherwise there is no stretch of
                // text between them to work on.
                if (endLoc == -1 || startLoc >= endLoc)
                    startLoc = -1;
            }
        } else {
            startLoc = match_main(text, text1, expectedLoc).value;
        }

        if (startLoc == -1) {
            results[x] = false;
            // Later hunks have starts that count on this one's change in length. If it would have
            // added 3 characters, they are now to be expected 3 places earlier.
            delta -= p.length2 - p.length1;
            continue;
        }
        results[x] = true;
        delta = startLoc - expectedLoc;
        // endLoc is set only when the two ends were searched separately. The stretch then runs to
        // the end of the tail match and may be longer or shorter than text1.
        const QString text2 = endLoc == -1 ? mid(text, startLoc, text1.length())
                                           : mid(text, startLoc, endLoc + bits - startLoc);
        // The hunk's whole span, context included, is as expected, so it can be replaced in one
        // step.
        if (text1 == text2) {
            text = left(text, startLoc) + diff_text2(p.diffs) + mid(text, startLoc + text1.length());
            continue;
        }
        // imperfect match: map the hunk's edits through a diff of what it expected and found
        QList<Diff> diffs = diffMainInner(text1, text2, false, deadlineFromNow());
        // For a long hunk only the two ends were matched, and what lies between may be quite
        // different. With 60 edits over 100 characters the ratio is 0.6, which fails against a
        // threshold of 0.5.
        if (text1.length() > bits
            && float(diff_levenshtein(diffs)) / float(text1.length()) > patchDeleteThreshold) {
            results[x] = false;     // too different to trust
            continue;
        }
        diff_cleanupSemanticLossless(diffs);
        // A position within the hunk, which diff_xIndex translates into one within the text found.
        // It moves over EQUAL and INSERT runs but not over DELETE, since after a deletion the
        // following text has moved up to the same place.
        int index1 = 0;
        for (const Diff &d : p.diffs) {
            if (d.operation != Operation::EQUAL) {
                const int index2 = diff_xIndex(diffs, index1);
                if (d.operation == Operation::INSERT) {
                    text = left(text, startLoc + index2) + d.text + mid(text, startLoc + index2);
                } else {
                    // Both ends of the deletion are mapped, so the span removed can differ in
                    // length from d.text. If "abcd" was expected and "abXcd" found, deleting "bc"
                    // maps 1 to 1 and 3 to 4 and removes "bXc".
                    text = left(text, startLoc + index2)
                           + mid(text, startLoc + diff_xIndex(diffs, index1 + d.text.length()));
                }
            }
            if (d.operation != Operation::DELETE)
                index1 += d.text.length();
        }
    }
    // Both paddings are cut off by length, leaving the patched text itself.
    text = mid(text, nullPadding.length(), text.length() - 2 * nullPadding.length());
    return qMakePair(text, results);
}

// Gives the hunks at the edges of the text something to match against. It changes the hunks in
// place and returns the padding, the characters 1 up to the margin, which the caller must put on
// both sides of the text.
QString diff_match_patch::patch_addPadding(QList<Patch> &patches)
{
    const int paddingLength = std::max<int>(0, patchMargin);
    QString nullPadding = empty();
    for (int x = 1; x <= paddingLength; ++x)
        nullPadding += QChar(ushort(x));
    // first() and last() below need at least one hunk.
    if (patches.isEmpty())
        return nullPadding;

    // the padding stands in front of and behind the text, so every start moves
    for (Patch &p : patches) {
        p.start1 += paddingLength;
        p.start2 += paddingLength;
    }

    Patch &first = patches.first();
    // The added context lies before the hunk, so its start moves back again: with a margin of 4, a
    // hunk at 0 goes to 4 and returns to 0, its lengths 4 greater.
    if (first.diffs.isEmpty() || first.diffs.first().operation != Operation::EQUAL) {
        first.diffs.prepend(Diff(Operation::EQUAL, nullPadding));
        first.start1 -= paddingLength;
        first.start2 -= paddingLength;
        first.length1 += paddingLength;
        first.length2 += paddingLength;
    } else if (paddingLength > first.diffs.first().text.length()) {
        Diff &firstDiff = first.diffs.first();
        const int extraLength = paddingLength - firstDiff.text.length();
        // Only the end of the padding is taken, as that part stands directly before the text. With
        // a padding of 4 and "ab" as context, characters 3 and 4 go in front.
        firstDiff.text = mid(nullPadding, firstDiff.text.length()) + firstDiff.text;
        first.start1 -= extraLength;
        first.start2 -= extraLength;
        first.length1 += extraLength;
        first.length2 += extraLength;
    }

    // With a single hunk this is the same object as first, and any context added above is already
    // counted. Starts stay as they are here, because the additions come at the end.
    Patch &last = patches.last();
    if (last.diffs.isEmpty() || last.diffs.last().operation != Operation::EQUAL) {
        last.diffs.append(Diff(Operation::EQUAL, nullPadding));
        last.length1 += paddingLength;
        last.length2 += paddingLength;
    } else if (paddingLength > last.diffs.last().text.length()) {
        Diff &lastDiff = last.diffs.last();
        const int extraLength = paddingLength - lastDiff.text.length();
        // Behind the text the padding is met from its beginning, so here its first characters are
        // the ones needed.
        lastDiff.text += left(nullPadding, extraLength);
        last.length1 += extraLength;
        last.length2 += extraLength;
    }
    return nullPadding;
}

// Replaces each hunk whose length1 is over the limit with a series of smaller ones, each with
// context of its own. Only length1 matters, as that is the text to be searched for.
void diff_match_patch::patch_splitMax(QList<Patch> &patches)
{
    const int patchSize = bitLimit();
    const int margin = std::max<int>(0, patchMargin);
    for (int x = 0; x < patches.size(); ++x) {
        if (patches.at(x).length1 <= patchSize)
            continue;
        Patch bigpatch = patches.takeAt(x);
        // Stepping back lets the pieces, inserted with ++x, take the place of the removed hunk.
        // The outer loop then goes on behind the last piece, so pieces are not split again, not
        // even one that holds a large deletion.
        --x;
        int start1 = bigpatch.start1;
        int start2 = bigpatch.start2;
        QString precontext = empty();
        while (!bigpatch.diffs.isEmpty()) {
            Patch patch;
            bool hasEdit = false;
            // start1 and start2 point at the first character not yet consumed; the piece begins
            // earlier by the length of its leading context.
            patch.start1 = start1 - precontext.length();
            patch.start2 = start2 - precontext.length();
            if (!precontext.isEmpty()) {
                patch.length1 = precontext.length();
                patch.length2 = precontext.length();
                patch.diffs.append(Diff(Operation::EQUAL, precontext));
            }
            bool tookRun = false;
            // a margin as wide as the limit leaves no room: each piece then still takes something,
            // so that the loop ends and nothing of the hunk is lost
            while (!bigpatch.diffs.isEmpty()
                   && (patch.length1 < patchSize - margin || !tookRun)) {
                tookRun = true;
                const Operation diffType = bigpatch.diffs.first().operation;
                QString diffText = bigpatch.diffs.first().text;
                // An insertion goes in whole whatever its size, because it adds nothing to
                // length1.
                if (diffType == Operation::INSERT) {
                    patch.length2 += diffText.length();
                    start2 += diffText.length();
                    patch.diffs.append(bigpatch.diffs.takeFirst());
                    hasEdit = true;
                } else if (diffType == Operation::DELETE && patch.diffs.size() == 1
                           && patch.diffs.first().operation == Operation::EQUAL
                           && diffText.length() > 2 * patchSize) {
                    // a large deletion goes whole: matching finds it by its two ends
                    patch.length1 += diffText.length();
                    start1 += diffText.length();
                    hasEdit = true;
                    patch.diffs.append(Diff(diffType, diffText));
                    bigpatch.diffs.removeFirst();
                } else {
                    // Keeps a margin free for the trailing context. With a limit of 32, a margin
                    // of 4 and 4 characters of leading context, 24 are taken, giving 28, and the
                    // trailing context fills up to 32. At least one character is taken, so the
                    // loop advances.
                    const int room = std::max(1, patchSize - patch.length1 - margin);
                    diffText = left(diffText, std::min(diffText.length(), room));
                    patch.length1 += diffText.length();
                    start1 += diffText.length();
                    if (diffType == Operation::EQUAL) {
                        patch.length2 += diffText.length();
                        start2 += diffText.length();
                    } else {
                        hasEdit = true;
                    }
                    patch.diffs.append(Diff(diffType, diffText));
                    // diffText is a prefix of the run, so equality means the run is used up.
                    // Otherwise the remainder stays in front for the next round or piece.
                    if (diffText == bigpatch.diffs.first().text)
                        bigpatch.diffs.removeFirst();
                    else
                        bigpatch.diffs.first().text = mid(bigpatch.diffs.first().text,
                                                          diffText.length());
                }
            }
            // the next piece starts with the end of this one as context
            precontext = diff_text2(patch.diffs);
            precontext = right(precontext, margin);
            // Leading context is taken from the new text, as this piece will have been applied
            // before the next is searched for; trailing context is from the old text, as what
            // follows is still unpatched. The trailing part is only copied, not consumed, so the
            // next piece covers it again and the starts do not advance over it.
            const QString postcontext = left(diff_text1(bigpatch.diffs), margin);
            if (!postcontext.isEmpty()) {
                patch.length1 += postcontext.length();
                patch.length2 += postcontext.length();
                if (!patch.diffs.isEmpty() && patch.diffs.last().operation == Operation::EQUAL)
                    patch.diffs.last().text += postcontext;
                else
                    patch.diffs.append(Diff(Operation::EQUAL, postcontext));
            }
            // A piece of pure context would change nothing, so it is dropped; the starts have
            // already moved past it.
            if (hasEdit)
                patches.insert(++x, patch);
        }
    }
}

QString diff_match_patch::patch_toText(const QList<Patch> &patches)
{
    QString text = empty();
    for (const Patch &p : patches)
        text += p.toString();
    return text;
}

// Reads hunks made of a header and the body lines after it. The first malformed line fails the
// whole text, so no partial list is returned.
DmpResult<QList<Patch>> diff_match_patch::patch_fromText(const QString &textline)
{
    QList<Patch> patches;
    if (textline.isEmpty())
        return PatchesResult::success(patches);
    static const QRegularExpression patchHeader(
        QStringLiteral("^@@ -(\\d+),?(\\d*) \\+(\\d+),?(\\d*) @@$"));
    QStringList text = textline.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int line = 0;
    while (line < text.size()) {
        const QRegularExpressionMatch m = patchHeader.match(text.at(line));
        if (!m.hasMatch())
            return PatchesResult::failure(QStringLiteral("Invalid patch string: %1").arg(text.at(line)));

        Patch patch;
        // a coordinate without length means length 1; length 0 keeps the start as written.
        // Numbers beyond any text's length are refused: the hunk's arithmetic must not overflow.
        auto readCoords = [&m](int startGroup, int &start, int &length) {
            bool okStart = false;
            bool okLength = true;
            start = m.captured(startGroup).toInt(&okStart);
            const QString len = m.captured(startGroup + 1);
            if (len.isEmpty()) {
                // Starts are written counting from 1 but held counting from 0: "@@ -21,4 +21,10
                // @@" gives starts 20 and 20, lengths 4 and 10, and "-5" alone gives start 4,
                // length 1.
                start--;
                length = 1;
            } else if (len == QLatin1String("0")) {
                length = 0;
            } else {
                start--;
                length = len.toInt(&okLength);
            }
            // toInt() reports numbers too large for an int through the flags; the bound then
            // catches those that fit but are still too large.
            return okStart && okLength && start <= maxPatchNumber && length <= maxPatchNumber;
        };
        const bool coordsOk = readCoords(1, patch.start1, patch.length1)
                              && readCoords(3, patch.start2, patch.length2);
        if (!coordsOk)
            return PatchesResult::failure(QStringLiteral("Invalid patch string: %1").arg(text.at(line)));
        ++line;

        while (line < text.size()) {
            const QString &body = text.at(line);
            // There is a first character because empty lines were skipped in the split.
            const QChar sign = body.at(0);
            if (sign == QLatin1Char('@'))
                break;  // the next hunk
            // The sign is removed before decoding. Literal line breaks were already used up by the
            // split, so one inside a run has to be written as an escape.
            const QString rest = percentDecode(mid(body, 1));
            if (sign == QLatin1Char('-')) {
                patch.diffs.append(Diff(Operation::DELETE, rest));
            } else if (sign == QLatin1Char('+')) {
                patch.diffs.append(Diff(Operation::INSERT, rest));
            } else if (sign == QLatin1Char(' ')) {
                patch.diffs.append(Diff(Operation::EQUAL, rest));
            } else {
                return PatchesResult::failure(
                    QStringLiteral("Invalid patch mode '%1' in: %2").arg(sign).arg(rest));
            }
            ++line;
        }
        // A header directly followed by another header, or by the end, yields a hunk without
        // diffs.
        patches.append(patch);
    }
    return PatchesResult::success(patches);
}
