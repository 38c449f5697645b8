// fedit_search.cpp: search and replace in the source editor: the bar's buttons, text
// search with a range and wrap-around, stepping through marked lines, marking the
// hits of the visible lines, replacing one or all hits (optionally keeping the case of
// each hit), and the steps through the program's cursor history.
#include "editor/fedit.h"

#include "editor/feditbase.h"
#include "graphics/gknopf.h"
#include "net/records/kceevent.h"
#include "program/r4prog.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {
constexpr int replaceMsg = 328;   // "to exchange please only a text type and select search"
// the buttons that show the search kind
constexpr int kindButtons[] = {0, 5, 6, 7, 13, 14, 15};
} // namespace

// With match "FOO", "barREL" becomes "BARREL". With match "Foo" the first three characters follow
// the match and the rest stays, giving "BarREL".
QString Fedit::keepCase(const QString &replacement, const QString &match)
{
    // a match of capitals only (two letters at least) makes the whole replacement
    // capitals; otherwise the characters beyond the match's length stay as typed
    int letters = 0;
    bool allUpper = true;
    for (QChar c : match) {
        if (!c.isLetter())
            continue;
        ++letters;
        allUpper = allUpper && c.isUpper();
    }
    // A single capital says too little about the whole word: match "X" turns "bar" into "Bar", not
    // "BAR".
    if (letters >= 2 && allUpper)
        return replacement.toUpper();
    QString out = replacement;
    const int n = qMin(out.size(), match.size());
    // Anything in the match that is not upper case, digits included, makes the character at that
    // place lower case.
    for (int i = 0; i < n; ++i)
        out[i] = match.at(i).isUpper() ? out.at(i).toUpper() : out.at(i).toLower();
    return out;
}

QVector<qint32> Fedit::lineHits(int line) const
{
    // A line number outside the document gives an invalid block, and a line may carry no LineData;
    // both end in an empty list.
    const QTextBlock block = document()->findBlockByNumber(line);
    const auto *d = block.isValid() ? static_cast<const LineData *>(block.userData()) : nullptr;
    return d ? d->hits : QVector<qint32>();
}

void Fedit::setKnopf(int index, char status)
{
    if (!base)
        return;
    // An index with no button, or with a widget of another type, is ignored, so callers need not
    // check.
    if (auto *k = qobject_cast<Gknopf *>(base->buttons().value(index)))
        k->setStatus(status);
}

void Fedit::eventKnopf(const kceeventTyp *knopf)
{
    if (!knopf)
        return;
    const int sub = knopf->evsub;
    // Flips one search flag and shows the new state on its button, 2 for on and 0 for off. The
    // flag takes effect with the next search.
    const auto toggleOption = [this](int index, QTextDocument::FindFlag flag) {
        searchOptions ^= flag;
        setKnopf(index, (searchOptions & flag) ? 2 : 0);
    };
    switch (sub) {
    case 0:
        suchenOnOf(true);
        break;
    case 1:
        toggleOption(1, QTextDocument::FindCaseSensitively);
        break;
    case 2:
        toggleOption(2, QTextDocument::FindWholeWords);
        break;
    case 4:
        // The direction stays in searchOptions after this step, so later searches also run
        // backward until button 12 or a replace with search clears it.
        searchOptions |= QTextDocument::FindBackward;
        suchenNeu(true);
        break;
    case 5:
        markSearch(5, LineData::Todo);
        break;
    case 6:
        markSearch(6, LineData::Alarm);
        break;
    case 7:
        markSearch(7, LineData::Breakpoint);
        break;
    case 8:
    case 9:
        // Replacing needs a current hit. tauschText drops the selection after its work, so a
        // second press without a new hit shows the message instead of replacing again.
        if (matchCursor.hasSelection()) {
            replaceText = base ? base->replaceField()->text() : QString();
            tauschText(sub == 9);
        } else if (prog) {
            prog->showMsg(replaceMsg, QString());
        }
        break;
    case 10:
        // Read afresh from the field, since its text may have changed since the last search.
        searchText = base ? base->searchField()->text() : QString();
        if (searchKind == textSearch && !searchText.isEmpty()) {
            replaceText = base ? base->replaceField()->text() : QString();
            tauschAll();
        } else if (prog) {
            prog->showMsg(replaceMsg, QString());
        }
        break;
    case 11:
        keepCaseOn = !keepCaseOn;
        setKnopf(11, keepCaseOn ? 2 : 0);
        break;
    case 12:
        searchOptions &= ~QTextDocument::FindFlags(QTextDocument::FindBackward);
        suchenNeu(true);
        break;
    case 13:
        markSearch(13, LineData::Flag);
        break;
    case 14:
        markSearch(14, LineData::Warning);
        break;
    case 15:
        markSearch(15, LineData::Stack);
        break;
    case 16:
        historyStep(-1);
        break;
    case 17:
        historyStep(1);
        break;
    case redoSub:
        redo();
        break;
    case undoSub:
        undo();
        break;
    default:
        break;
    }
    setFocus(Qt::OtherFocusReason);
}

void Fedit::markSearch(int index, qint32 bit)
{
    char status = 0;
    // searchKind holds 0, textSearch or one LineData bit, so one kind is active at a time.
    // Pressing the button of the active kind switches it off.
    if (searchKind == bit) {
        searchKind = 0;
    } else {
        searchKind = bit;
        suchenNeu(false);
        status = 2;
    }
    // No button has index 99, so this turns all kind buttons off and clears the old hits; the
    // pressed button can only be lit after it.
    setKnopfStatus(99);
    setKnopf(index, status);
}

void Fedit::setKnopfStatus(int index)
{
    for (int k : kindButtons)
        setKnopf(k, k == index ? 2 : 0);
    suchenClear();
}

void Fedit::suchenClear()
{
    // Clearing a selection keeps the cursor's position, from which suchenNeu goes on when a range
    // is set.
    lastMatch.clearSelection();
    matchCursor.clearSelection();
    // Walks the whole document, not just the visible lines, because earlier searches may have
    // stored hits in lines since scrolled away.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (auto *d = static_cast<LineData *>(b.userData()))
            d->hits.clear();
    colourAgain();
    viewport()->update();
}

void Fedit::suchenOnOf(bool toggle)
{
    QLineEdit *field = base ? base->searchField() : nullptr;
    // 1
    if (searchKind != textSearch)
        setKnopfStatus(99);
    // 2
    lastMatch.clearSelection();
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        // 3
        const QString selected = c.selectedText();
        // Qt puts these separators into selectedText where a line ends. A selection across lines
        // therefore becomes the range to search in, while one within a line becomes the search
        // text.
        if (selected.contains(QChar(0x2029)) || selected.contains(QChar(0x2028))) {
            rangeCursor = c;
            searchInSelection = true;
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        } else {
            searchInSelection = false;
            rangeCursor = QTextCursor();
            if (field)
                field->setText(selected);
        }
        // The kind has to be set before suchenNeu runs, which would otherwise step through marked
        // lines or search with no kind active.
        if (searchKind != textSearch) {
            setKnopf(0, 2);
            searchKind = textSearch;
        }
        // Only the visible selection goes; rangeCursor is a separate copy and keeps the range.
        c.clearSelection();
        setTextCursor(c);
        // With a new range the search waits for the user to enter a text.
        if (!rangeCursor.hasSelection())
            suchenNeu(false);
        return;
    }
    // 4
    rangeCursor = QTextCursor();
    searchInSelection = false;
    // Without a selection, a toggling call ends a running text search; with toggle false the
    // search is started again from the field instead.
    if (toggle && searchKind == textSearch) {
        searchKind = 0;
        suchenClear();
        viewport()->update();
        setKnopf(0, 0);
    } else if (field && !field->text().isEmpty()) {
        searchKind = textSearch;
        suchenNeu(false);
        setKnopf(0, 2);
    } else {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
        setKnopf(0, 0);
    }
}

void Fedit::suchenNeu(bool next)
{
    // Serves two kinds of search: a LineData bit steps through lines by their flags, while
    // textSearch, and also 0, looks for the field's text.
    const bool back = searchOptions & QTextDocument::FindBackward;
    if (searchKind != 0 && searchKind != textSearch) {
        // the next line that carries the mark; no wrap-around
        matchCursor.clearSelection();
        const QTextBlock here = textCursor().block();
        for (QTextBlock b = back ? here.previous() : here.next(); b.isValid(); b = back ? b.previous() : b.next()) {
            const auto *d = static_cast<const LineData *>(b.userData());
            if (d && (d->flags & searchKind)) {
                setCursor(b.blockNumber(), 0, true, false);
                return;
            }
        }
        return;
    }
    // 1
    if (base)
        searchText = base->searchField()->text();
    // 2
    int rs = 0;
    // The character count includes the closing paragraph separator, so the last cursor position is
    // one less; an empty document gives 0.
    int re = document()->characterCount() - 1;
    int d = textCursor().position();
    if (rangeCursor.hasSelection()) {
        rs = rangeCursor.selectionStart();
        re = rangeCursor.selectionEnd();
        // Inside a range the search goes on from the last hit rather than the text cursor, which
        // may stand elsewhere. A position outside the range snaps to the end where the search
        // begins.
        d = matchCursor.isNull() ? rs : matchCursor.position();
        if (d < rs || d > re)
            d = back ? re : rs;
    }
    // 3
    if (next) {
        if (back) {
            // A backward search from the end of the current hit would find that hit again. For a
            // hit from 10 to 13 with d at 13, d moves to 10, so the next find looks before it.
            const QTextCursor current = document()->find(searchText, d, searchOptions);
            if (!current.isNull() && current.selectionEnd() == d)
                d -= searchText.size();
            if (d < rs)
                d = re;
        } else if (d >= re) {
            d = rs;
        }
    }
    // 4
    QTextCursor hit;
    if (!searchText.isEmpty()) {
        hit = document()->find(searchText, d, searchOptions);
        // Wrap-around: only when nothing lies ahead does a second search start from the opposite
        // end.
        if (hit.isNull())
            hit = document()->find(searchText, back ? re : rs, searchOptions);
    }
    // 5
    if (hit.isNull() || hit.selectionStart() < rs || hit.selectionStart() >= re) {
        // Without a new hit the previous one stays current if it still lies in the range and still
        // reads as the search text. Case is ignored, as the search itself may ignore it.
        const bool keep = lastMatch.hasSelection() && lastMatch.selectionStart() >= rs
                          && lastMatch.selectionEnd() <= re
                          && lastMatch.selectedText().compare(searchText, Qt::CaseInsensitive) == 0;
        if (keep)
            matchCursor = lastMatch;
        else
            matchCursor.clearSelection();
    } else {
        matchCursor = hit;
        lastMatch = hit;
        // The text cursor moves behind the hit without selecting it; the hit lives in matchCursor,
        // so suchenOnOf does not take it for a user's selection.
        QTextCursor c = textCursor();
        c.setPosition(hit.selectionEnd());
        setTextCursor(c);
    }
    // 6
    suchenMark();
    viewport()->update();
}

void Fedit::suchenMark()
{
    if (searchText.isEmpty())
        return;
    // 1
    const QTextBlock firstBlock = firstVisibleBlock();
    const int lastLine = firstBlock.blockNumber() + visLines;
    // 2
    int rs = 0;
    int re = document()->characterCount();
    if (rangeCursor.hasSelection()) {
        rs = rangeCursor.selectionStart();
        re = rangeCursor.selectionEnd();
    }
    // 3
    const QTextDocument::FindFlags forward = searchOptions & ~QTextDocument::FindFlags(QTextDocument::FindBackward);
    // Starts at the top visible line, or at the range if that begins further down. The backward
    // flag is removed because the loop relies on ascending hits.
    int pos = qMax(firstBlock.position(), rs);
    int line = -1;
    QVector<qint32> columns;
    const auto store = [this](int l, const QVector<qint32> &cols) {
        if (LineData *d = lineData(l, true))
            d->hits = cols;
    };
    for (;;) {
        const QTextCursor hit = document()->find(searchText, pos, forward);
        if (hit.isNull() || hit.selectionEnd() > re)
            break;
        const QTextBlock block = document()->findBlock(hit.selectionStart());
        if (block.blockNumber() > lastLine)
            break;
        // Hits come in order, so a change of line means the previous line is complete and can be
        // stored. The last line has no successor and is stored after the loop.
        if (block.blockNumber() != line) {
            if (line >= 0)
                store(line, columns);
            columns.clear();
            line = block.blockNumber();
        }
        // Columns count from the start of the line: a hit at 105 in a block starting at 100 is
        // stored as 5.
        columns.append(hit.selectionStart() - block.position());
        pos = hit.selectionEnd();
    }
    // 4
    if (line >= 0)
        store(line, columns);
    colourAgain();
}

void Fedit::tauschText(bool next)
{
    if (!matchCursor.hasSelection())
        return;
    QTextCursor m = matchCursor;
    // Must be read before insertText, which replaces the selection and leaves m behind the new
    // text.
    const QString found = m.selectedText();
    const QString replacement = keepCaseOn ? keepCase(replaceText, found) : replaceText;
    m.beginEditBlock();
    m.insertText(replacement);
    m.endEditBlock();
    // The layout's extra formats were set for the old columns, which the replacement may have
    // shifted.
    if (QTextLayout *layout = m.block().layout())
        layout->clearFormats();
    matchCursor = m;
    matchCursor.clearSelection();
    if (next) {
        searchOptions &= ~QTextDocument::FindFlags(QTextDocument::FindBackward);
        // Searching on from behind the inserted text keeps a replacement that contains the search
        // text from being found at once.
        setTextCursor(matchCursor);
        suchenNeu(true);
    } else {
        viewport()->update();
    }
}

void Fedit::tauschAll()
{
    if (searchText.isEmpty())
        return;
    const QTextDocument::FindFlags forward = searchOptions & ~QTextDocument::FindFlags(QTextDocument::FindBackward);
    int pos = 0;
    int limit = document()->characterCount() - 1;
    if (rangeCursor.hasSelection()) {
        pos = document()->findBlock(rangeCursor.selectionStart()).position();
        limit = rangeCursor.selectionEnd();
    }
    const QTextCursor saved = textCursor();   // follows the edits
    // The open edit block joins all replacements into one undo step, though each is made through
    // its own hit cursor.
    QTextCursor work(document());
    work.beginEditBlock();
    for (;;) {
        QTextCursor hit = document()->find(searchText, pos, forward);
        if (hit.isNull() || hit.selectionEnd() > limit)
            break;
        const QString found = hit.selectedText();
        const QString replacement = keepCaseOn ? keepCase(replaceText, found) : replaceText;
        hit.insertText(replacement);
        // the limit stays at the same text
        limit += replacement.size() - found.size();
        // Going on behind the inserted text lets the loop end even when the replacement contains
        // the search text. Replacing "abc" by "x" also moves a limit of 100 to 98.
        pos = hit.position();
    }
    work.endEditBlock();
    // The stored columns no longer match the changed text, so they are dropped before the cursor
    // is put back.
    suchenClear();
    setTextCursor(saved);
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
    matchCursor.clearSelection();
}

void Fedit::historyStep(int direction)
{
    if (!prog)
        return;
    // A reference, so the place in the program's history moves for every user of it. It stands one
    // behind the entry last shown.
    int &p = prog->cursorAkt;
    const int e = prog->cursorEnd;
    int index = -1;
    if (direction < 0) {
        if (p <= 0)
            return;
        const int old = p;
        p = old - 1;
        // From place 5, entry 4 is the one shown, so a step back goes to entry 3 and place 4. From
        // place 1 there is none before it; entry 0 is shown and the place becomes 0.
        index = old >= 2 ? old - 2 : 0;
    } else {
        if (p >= e)
            return;
        // The reverse of the step back: from place 4 it opens entry 4 and leaves the place at 5.
        index = p;
        p = p + 1;
    }
    // an entry whose editor has closed is passed over: the place has moved all the same
    int line = 0;
    int column = 0;
    Fedit *editor = nullptr;
    if (prog->feditCurpos(index, line, column, editor) && editor)
        editor->setCursor(line, column, true, true);
}
