// diffmatchpatch_text.cpp: views of a difference: location mapping, HTML, the two texts,
// Levenshtein distance and the compact delta form.
#include "editor/diff/diffmatchpatch.h"

#include "editor/diff/dmptext.h"

#include <algorithm>

using namespace dmptext;

// Walks the runs with a running length of each text, and keeps both lengths from before the
// current run. With EQUAL "ab", INSERT "XY", EQUAL "cd" and loc 3, the last run brings chars1 to
// 4; the lengths before it were 2 and 4, so the result is 4 + (3 - 2) = 5, the place of the same
// "d" in the second text.
int diff_match_patch::diff_xIndex(const QList<Diff> &diffs, int loc)
{
    int chars1 = 0;
    int chars2 = 0;
    int lastChars1 = 0;
    int lastChars2 = 0;
    const Diff *lastDiff = nullptr;
    for (const Diff &d : diffs) {
        if (d.operation != Operation::INSERT)
            chars1 += d.text.length();
        if (d.operation != Operation::DELETE)
            chars2 += d.text.length();
        // Strictly greater, so a location right at the end of a run belongs to the run after it.
        if (chars1 > loc) {
            lastDiff = &d;
            break;
        }
        lastChars1 = chars1;
        lastChars2 = chars2;
    }
    // a location inside a deletion maps to where the deletion was
    if (lastDiff && lastDiff->operation == Operation::DELETE)
        return lastChars2;
    // A location at or beyond the end of the first text also ends up here, with lastDiff still
    // null: it keeps its distance from the end of the second text.
    return lastChars2 + (loc - lastChars1);
}

QString diff_match_patch::diff_prettyHtml(const QList<Diff> &diffs)
{
    QString html = empty();
    for (const Diff &d : diffs) {
        QString text = d.text;
        // The ampersand goes first; replaced later, it would also hit the entities that the other
        // replacements put in.
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"))
            .replace(QLatin1Char('\n'), QLatin1String("&para;<br>"));
        switch (d.operation) {
        case Operation::INSERT:
            html += QStringLiteral("<ins style=\"background:#e6ffe6;\">") + text
                    + QStringLiteral("</ins>");
            break;
        case Operation::DELETE:
            html += QStringLiteral("<del style=\"background:#ffe6e6;\">") + text
                    + QStringLiteral("</del>");
            break;
        case Operation::EQUAL:
            html += QStringLiteral("<span>") + text + QStringLiteral("</span>");
            break;
        }
    }
    return html;
}

QString diff_match_patch::diff_text1(const QList<Diff> &diffs)
{
    QString text = empty();
    for (const Diff &d : diffs) {
        if (d.operation != Operation::INSERT)
            text += d.text;
    }
    return text;
}

QString diff_match_patch::diff_text2(const QList<Diff> &diffs)
{
    QString text = empty();
    for (const Diff &d : diffs) {
        if (d.operation != Operation::DELETE)
            text += d.text;
    }
    return text;
}

// Between two equalities an insertion and a deletion pair up as substitutions, so such a stretch
// costs the longer of the two: 3 characters deleted and 5 inserted count 5, not 8.
int diff_match_patch::diff_levenshtein(const QList<Diff> &diffs)
{
    int levenshtein = 0;
    int insertions = 0;
    int deletions = 0;
    for (const Diff &d : diffs) {
        switch (d.operation) {
        case Operation::INSERT:
            insertions += d.text.length();
            break;
        case Operation::DELETE:
            deletions += d.text.length();
            break;
        case Operation::EQUAL:
            levenshtein += std::max(insertions, deletions);
            insertions = 0;
            deletions = 0;
            break;
        }
    }
    // Edits after the last equality have not been added by the loop yet.
    return levenshtein + std::max(insertions, deletions);
}

// EQUAL "ab", DELETE "c", INSERT "x" become "=2", "-1" and "+x" with tabs between them. Only
// insertions carry text, since the rest can be read from the first text; a tab inside an insertion
// is percent-encoded and so cannot be taken for a separator.
QString diff_match_patch::diff_toDelta(const QList<Diff> &diffs)
{
    QString text = empty();
    for (const Diff &d : diffs) {
        switch (d.operation) {
        case Operation::INSERT:
            text += QLatin1Char('+') + percentEncode(d.text) + QLatin1Char('\t');
            break;
        case Operation::DELETE:
            text += QLatin1Char('-') + QString::number(d.text.length()) + QLatin1Char('\t');
            break;
        case Operation::EQUAL:
            text += QLatin1Char('=') + QString::number(d.text.length()) + QLatin1Char('\t');
            break;
        }
    }
    if (!text.isEmpty())
        text.chop(1);   // no tab after the last token
    return text;
}

// Rebuilds the runs by moving through text1: "=" and "-" tokens take their count of characters
// from it, "+" tokens bring their own text and leave the position alone.
DmpResult<QList<Diff>> diff_match_patch::diff_fromDelta(const QString &text1, const QString &delta)
{
    using R = DmpResult<QList<Diff>>;
    QList<Diff> diffs;
    qint64 pointer = 0;     // wide: counts from the delta could otherwise overflow
    const QStringList tokens = delta.split(QLatin1Char('\t'));
    for (const QString &token : tokens) {
        if (token.isEmpty())
            continue;
        const QString param = mid(token, 1);
        switch (token.at(0).unicode()) {
        case '+':
            diffs.append(Diff(Operation::INSERT, percentDecode(param)));
            break;
        case '-':
        case '=': {
            const int n = param.toInt();
            if (n < 0)
                return R::failure(QStringLiteral("Negative number in diff_fromDelta: %1").arg(param));
            // A count that starts beyond text1 gives an empty text, but pointer still grows by it,
            // so the length comparison at the end rejects the delta.
            const QString text = pointer < text1.length() ? mid(text1, int(pointer), n) : empty();
            pointer += n;
            diffs.append(Diff(token.at(0) == QLatin1Char('=') ? Operation::EQUAL : Operation::DELETE,
                              text));
            break;
        }
        default:
            return R::failure(QStringLiteral("Invalid diff operation in diff_fromDelta: %1")
                                  .arg(token.at(0)));
        }
    }
    // The kept and deleted runs must cover text1 exactly: "=3" alone fails for a text of 5
    // characters just as "=7" does.
    if (pointer != text1.length()) {
        return R::failure(QStringLiteral("Delta length (%1) does not match source text length (%2).")
                              .arg(pointer)
                              .arg(text1.length()));
    }
    return R::success(diffs);
}
