// fedit_highlight.cpp: the colours of the visible lines, rebuilt on every repaint and
// handed to the lines' layouts only: the document keeps no format, so highlighting
// never marks it changed nor adds to its undo stack.
#include "editor/fedit.h"

#include "editor/feditbase.h"
#include "editor/wsc.h"
#include "editor/wscdata.h"
#include "net/records/feditdata.h"

#include <QLineEdit>
#include <QMutexLocker>
#include <QTextBlock>

namespace {

// Works out colours as lists of format ranges, one list per block from the first visible one to
// visLines further down, and gives each list to the block's layout. highLightWsc combines the
// check result, the bracket group at the cursor and the LineData stored at the blocks;
// highLightPtx judges a line by its own text and takes just the search hits from LineData. Both
// hold the flag highlighting while they work, so a nested call returns at once, and both end by
// storing colourView(), the state this colouring belongs to.
QTextLayout::FormatRange range(int start, int length, const QTextCharFormat &format)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format = format;
    return r;
}

// A layout gets new formats only when they differ: setting them lays the line out
// again, which asks for one more repaint.
void setFormats(const QTextBlock &block, const QVector<QTextLayout::FormatRange> &list)
{
    QTextLayout *layout = block.layout();
    if (layout && layout->formats() != list)
        layout->setFormats(list);
}

} // namespace

// The lock covers reading the pointer and ends with the return; it does not cover what a caller
// then reads through the pointer. data must be set.
EditTypData *Fedit::helpTyp() const
{
    QMutexLocker lock(&data->mutex);
    return data->currentTyp;
}

QString Fedit::searchFieldText() const
{
    const QLineEdit *field = base ? base->searchField() : nullptr;
    return field ? field->text() : QString();
}

Fedit::ColourView Fedit::colourView() const
{
    ColourView v;
    v.first = firstVisibleBlock().blockNumber();
    v.last = v.first + visLines;
    v.cursor = textCursor().position();
    v.hitLength = searchFieldText().size();
    v.result = checkResult();
    v.changes = colourChanges;
    return v;
}

void Fedit::highLightWsc()
{
    WscData *result = checkResult();
    Wsc *hl = highlighter();
    if (!result || !hl || highlighting)
        return;
    highlighting = true;
    const QTextBlock firstBlock = firstVisibleBlock();
    const int first = firstBlock.blockNumber();
    const int last = first + visLines;
    // 1
    if (checkEnabled && !result->text.isEmpty())
        hl->buildHighlightRanges(first, last, firstBlock, result, this);
    // 2
    getAktEditBlocks(textCursor(), blockA, blockB, blockC);
    // 3
    auto comment = result->comments.lowerBound(WscPos(first, 0));
    auto todo = result->todos.lowerBound(first);
    const int hitLength = searchFieldText().size();
    // 4
    QTextBlock block = firstBlock;
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        QVector<QTextLayout::FormatRange> list;
        const int lineLength = block.text().size();
        // 4.1: the bracket group under the cursor
        if (blockB.level != 0 && n >= blockB.startLine && n <= blockB.endLine) {
            // Following lines are coloured from the indentation of the enclosing block, not from
            // column 0: blockA.level 3 gives column 4. The end column belongs to the group, hence
            // the + 1 below.
            const int start = n == blockB.startLine ? blockB.startCol : 2 * blockA.level - 2;
            const int end = n == blockB.endLine ? blockB.endCol + 1 : lineLength;
            if (end > start)
                list.append(range(start, end - start, bracketFormat));
        }
        // 4.2: comment blocks; several may end on one line
        while (comment != result->comments.cend() && n >= comment->startLine) {
            const EditBlock &c = comment.value();
            const int start = n == c.startLine ? c.startCol : 0;
            // Both columns count: 4 to 9 is a length of 6. A comment that goes on gets 999 as the
            // rest of its line.
            const int length = n == c.endLine ? c.endCol - start + 1 : 999;
            list.append(range(start, length, c.kind == 11 ? docFormat : commentFormat));
            if (n != c.endLine)
                break;
            // Only a comment that ends on this line is passed. One that runs on has left the loop
            // with the iterator still on it, so the next line colours its next part.
            ++comment;
        }
        // 4.3: search hits, check messages, then the tokens
        auto *lineData = static_cast<LineData *>(block.userData());
        if (lineData) {
            // Cleared on each visit and set again in 4.4, so a to-do that has gone since the last
            // repaint loses its mark.
            lineData->flags &= ~LineData::Todo;
            for (const qint32 hit : qAsConst(lineData->hits))
                list.append(range(hit, hitLength, hitFormat));
            for (const WscMeldung *m : qAsConst(lineData->meldungen))
                if (m && m->column >= 0)
                    list.append(range(m->column, 3, messageFormat));
            list.append(lineData->ranges);
        }
        // 4.4: the to-do marker
        if (todo != result->todos.cend() && todo.key() == n) {
            list.append(range(todo.value(), 4, todoFormat));
            ++todo;
            if (!lineData) {
                // The block takes ownership of its user data and deletes it.
                lineData = new LineData;
                block.setUserData(lineData);
            }
            lineData->flags |= LineData::Todo;
        }
        // 4.5
        setFormats(block, list);
    }
    highlighting = false;
    coloured = colourView();
}

void Fedit::highLightPtx()
{
    if (highlighting)
        return;
    highlighting = true;
    static const QLatin1String fiveLetters[] = {QLatin1String("TEXT:"), QLatin1String("MENU:"),
                                                QLatin1String("AUSW:"), QLatin1String("ENDE:")};
    QTextBlock block = firstVisibleBlock();
    const int first = block.blockNumber();
    const int last = first + visLines;
    const int hitLength = searchFieldText().size();
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        QVector<QTextLayout::FormatRange> list;
        const QString text = block.text();
        // 1: a comment from the first "#"; a line starting with it is nothing else
        const int hash = text.indexOf(QLatin1Char('#'));
        // In "TEXT: a # b" the sign is at 8 of 11 characters: range 8, length 3, and the keyword
        // still gets columns 0 to 4.
        if (hash >= 0)
            list.append(range(hash, text.size() - hash, commentFormat));
        if (hash != 0) {
            // 2
            if (const auto *lineData = static_cast<const LineData *>(block.userData()))
                for (const qint32 hit : lineData->hits)
                    list.append(range(hit, hitLength, hitFormat));
            // 3
            int keyword = 0;
            // keyword is also the length to colour, colon included: 5 for these four, 6 for
            // KNOPF:, 0 for none. The words count only at column 0 and in capitals.
            for (const QLatin1String &k : fiveLetters)
                if (text.startsWith(k))
                    keyword = 5;
            if (text.startsWith(QLatin1String("KNOPF:")))
                keyword = 6;
            if (keyword)
                list.append(range(0, keyword, keywordFormat));
        }
        // 4
        setFormats(block, list);
    }
    highlighting = false;
    coloured = colourView();
}
