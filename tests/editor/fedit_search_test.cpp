// fedit_search_test.cpp: search and replace through the bar's buttons: wrap-around,
// the search range, the selection taken as search text or range, keep-case, replace
// all, the message for a replace without a match, stepping through marked lines, and
// the steps through the program's cursor history.
#include "feditfixture.h"
#include "feditresult.h"

#include "net/wire/kce.h"
#include "program/fedithistory.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <cstring>

namespace {

// Presses the search bar's buttons on a shown editor and reads back where the hit, the cursor and
// the text end up. open() comes first, since the other helpers work on the editor it shows.
// search() fills the field and turns the search on, button() sends an event record to
// eventKnopf(), and match() reads the current hit, which is held in matchCursor apart from the
// text cursor. The editor's searchKind tells the modes apart: 0 for off, textSearch for a text, or
// the kind of line mark being stepped through. The history test also works on the program's cursor
// list, which two editors share.
class FeditSearch : public FeditLocalTest {
protected:
    // The window is exposed before the text goes in, so the tests on visible hits and drawn pixels
    // have a viewport of real size.
    Fedit *open(const QString &text)
    {
        make();
        EXPECT_TRUE(holdCheck(editor));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        editor->setPlainText(text);
        return editor;
    }
    // The numbers used below: 0 search off, 1 case, 2 whole words, 4 backward, 5 search for marks,
    // 8 replace, 9 replace and find next, 10 replace all, 11 keep-case, 12 forward, 16 and 17 back
    // and forward in the history. Without e the press goes to the fixture's editor.
    void button(int index, Fedit *e = nullptr)
    {
        kceeventTyp rec;
        // Clears the record, so that evsub is the only field that can be non-zero.
        std::memset(static_cast<void *>(&rec), 0, sizeof rec);
        rec.evsub = index;
        (e ? e : editor)->eventKnopf(&rec);
    }
    // Without an anchor the cursor is only moved. With one, the text between is selected and the
    // cursor stands at position: place(5, 0) selects 0 to 5 with the cursor at 5.
    void place(int position, int anchor = -1)
    {
        QTextCursor c(editor->document());
        // 0 is a valid anchor, so "none" has to be negative.
        if (anchor >= 0)
            c.setPosition(anchor);
        c.setPosition(position, anchor >= 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        editor->setTextCursor(c);
    }
    // Turns the text search on for what the search field holds.
    void search(const QString &what)
    {
        // The field is filled first, because suchenOnOf() starts the search with what it finds
        // there.
        editor->frame()->searchField()->setText(what);
        editor->suchenOnOf(false);
    }
    // With no hit both ends are equal, so tests for "nothing found" ask hasSelection() instead.
    std::pair<int, int> match() const
    {
        return {editor->matchCursor.selectionStart(), editor->matchCursor.selectionEnd()};
    }
    // Counts from the mark on, so messages of earlier steps do not add to those of the step under
    // test.
    int logged(qint64 mark, const QString &part) const { return ProgLog::instance().count(mark, part); }
};

TEST_F(FeditSearch, ForwardWrapsToTheFirstHitAndBackwardToTheLast)
{
    // The hits are at 0, 6 and 12.
    open(QStringLiteral("abc x abc y abc z"));
    search(QStringLiteral("abc"));
    EXPECT_EQ(match(), std::make_pair(0, 3));
    EXPECT_EQ(editor->textCursor().position(), 3);
    EXPECT_EQ(editor->searchKind, Fedit::textSearch);

    place(16);   // after the last hit
    button(12);
    EXPECT_EQ(match(), std::make_pair(0, 3));
    button(12);
    EXPECT_EQ(match(), std::make_pair(6, 9));

    place(0);    // before the first hit
    // Nothing lies before 0, so the search starts over at the end of the text and finds 12.
    button(4);
    EXPECT_EQ(match(), std::make_pair(12, 15));
    button(4);   // the backward direction stays; the current hit is passed over
    EXPECT_EQ(match(), std::make_pair(6, 9));
    button(4);
    EXPECT_EQ(match(), std::make_pair(0, 3));
}

TEST_F(FeditSearch, VisibleHitsAreMarkedPerLine)
{
    open(QStringLiteral("a a\nb\nxa\n"));
    search(QStringLiteral("a"));
    EXPECT_EQ(editor->lineHits(0), (QVector<qint32>{0, 2}));
    EXPECT_TRUE(editor->lineHits(1).isEmpty());
    EXPECT_EQ(editor->lineHits(2), (QVector<qint32>{1}));
    editor->suchenClear();
    EXPECT_TRUE(editor->lineHits(0).isEmpty());
    EXPECT_TRUE(editor->lineHits(2).isEmpty());
    EXPECT_FALSE(editor->matchCursor.hasSelection());
}

TEST_F(FeditSearch, ARangeKeepsThePreviousMatchWhenTheNextHitLiesOutside)
{
    // The two "a" are at 2 and 6. The range chosen next ends at 5, so only the first can be found
    // in it.
    open(QStringLiteral("k a\nb a\nc"));
    place(5, 0);   // "k a\nb"
    editor->suchenOnOf(true);
    EXPECT_TRUE(editor->searchInSelection);
    EXPECT_FALSE(editor->matchCursor.hasSelection()) << "several lines: a range, no search yet";
    EXPECT_TRUE(editor->frame()->searchField()->text().isEmpty());

    editor->frame()->searchField()->setText(QStringLiteral("a"));
    // QLineEdit::setText() emits no textEdited, so the typing is reported to the frame by hand.
    editor->frame()->onSuchTextEdited(QStringLiteral("a"));   // one character: nothing yet
    EXPECT_FALSE(editor->matchCursor.hasSelection());
    // suchenNeu() searches for a single character too, which typing left alone.
    editor->suchenNeu(false);
    EXPECT_EQ(match(), std::make_pair(2, 3));
    button(12);   // the next "a" (6) lies outside the range
    EXPECT_EQ(match(), std::make_pair(2, 3));
    // The step that found nothing must also leave the range as it was.
    EXPECT_EQ(editor->rangeCursor.selectionEnd(), 5);
}

TEST_F(FeditSearch, TheFieldSearchesInTheRangeWhileTyping)
{
    open(QStringLiteral("ab x\nab y\nab z"));
    place(14, 5);   // "ab y\nab z"
    editor->suchenOnOf(true);
    ASSERT_TRUE(editor->searchInSelection);
    editor->frame()->searchField()->setText(QStringLiteral("ab"));
    // Two characters are enough to search while typing; the test above shows that one is not.
    editor->frame()->onSuchTextEdited(QStringLiteral("ab"));
    EXPECT_EQ(match(), std::make_pair(5, 7));
}

TEST_F(FeditSearch, OneSelectedWordIsCopiedIntoTheFieldAndSearched)
{
    open(QStringLiteral("foo bar foo"));
    // The cursor stands at the end of the selected word. The search goes on from there and finds
    // the "foo" at 8, not the selected one.
    place(3, 0);
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(editor, &ctrlF);
    EXPECT_EQ(editor->frame()->searchField()->text(), QStringLiteral("foo"));
    EXPECT_FALSE(editor->searchInSelection);
    EXPECT_EQ(editor->searchKind, Fedit::textSearch);
    EXPECT_EQ(match(), std::make_pair(8, 11));
    // Ctrl+F again without a selection finds the next hit
    QApplication::sendEvent(editor, &ctrlF);
    // Nothing follows the hit that ends at 11, so the search starts over at 0.
    EXPECT_EQ(match(), std::make_pair(0, 3));
    // button 0 without a selection switches the search off
    button(0);
    EXPECT_EQ(editor->searchKind, 0);
    EXPECT_FALSE(editor->matchCursor.hasSelection());
}

// One row: the text found, the replacement as typed, and what must be written in its place.
struct CaseCase {
    const char *match;
    const char *replacement;
    const char *result;
};

// Case is carried over place by place: "Ab" turns "XYZ" into "XyZ", where the third letter has no
// partner and stays as typed. A match of two or more capitals raises the whole replacement, so
// "NAME" also changes the fifth letter of "value", while "A" raises just the first letter.
// Characters without case, such as the "1" in "x1Y", leave their partner alone, and an empty match
// changes nothing.
TEST(FeditKeepCase, TheReplacementTakesTheCaseOfTheMatch)
{
    const CaseCase cases[] = {
        {"Name", "value", "Value"},
        {"NAME", "value", "VALUE"},
        {"Ab", "XYZ", "XyZ"},
        {"\u00c4rger", "\u00f6de", "\u00d6de"},
        {"x1Y", "abc", "abC"},
        {"AB", "xyz", "XYZ"},
        {"A", "xyz", "Xyz"},
        {"X_1", "wert", "Wert"},
        {"", "Wert", "Wert"},
    };
    // The table's strings hold umlauts as UTF-8, so both inputs and the result are decoded with
    // fromUtf8().
    for (const CaseCase &c : cases)
        EXPECT_EQ(Fedit::keepCase(QString::fromUtf8(c.replacement), QString::fromUtf8(c.match)),
                  QString::fromUtf8(c.result))
            << c.match;
}

TEST_F(FeditSearch, ReplaceKeepsCaseAndFindsTheNext)
{
    open(QStringLiteral("Name NAME name"));
    search(QStringLiteral("name"));
    // Without keep-case "value" would go in as typed, in small letters.
    button(11);   // keep-case on
    editor->frame()->replaceField()->setText(QStringLiteral("value"));
    ASSERT_EQ(match(), std::make_pair(0, 4));
    button(9);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Value NAME name"));
    // "Value" is one character longer than "Name", so the next hit has moved from 5 to 6.
    EXPECT_EQ(match(), std::make_pair(6, 10));
    button(9);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Value VALUE name"));
    // Button 8 replaces the current hit only, where 9 also goes on to the next.
    button(8);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Value VALUE value"));
    EXPECT_FALSE(editor->matchCursor.hasSelection());
    // One undo takes back one replacement; those made before it stay.
    editor->document()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Value VALUE name"));
}

TEST_F(FeditSearch, ReplaceAllWithALongerTextReachesTheHitsNearTheEnd)
{
    // The hits are at 0, 5 and 8 in a text of 10 characters, and each replacement adds two.
    // Replacing from the front, the last hit has moved to 12 when its turn comes, beyond the old
    // end of the text, so a limit fixed beforehand would miss it.
    open(QStringLiteral("ab x ab\nab"));
    search(QStringLiteral("ab"));
    editor->frame()->replaceField()->setText(QStringLiteral("wxyz"));
    place(4);
    button(10);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("wxyz x wxyz\nwxyz"));
    // One hit lies before the cursor and grew by two, so 4 becomes 6.
    EXPECT_EQ(editor->textCursor().position(), 6) << "the cursor keeps its place in the text";
    EXPECT_FALSE(editor->matchCursor.hasSelection());
    editor->document()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab x ab\nab")) << "one undo step";
}

TEST_F(FeditSearch, ReplaceAllInARangeKeepsItsLimitOnTheSameText)
{
    open(QStringLiteral("ab ab\nab ab\nab"));
    search(QStringLiteral("ab"));
    // The range is 4 to 8, and 4 lies inside the second "ab" (3 to 5). Once the hits at 0 and 3
    // are replaced, the one at 6 has moved to 10, past the old limit of 8, and must still be
    // replaced. The one at 9 lies behind the range and must stay.
    place(8, 4);   // from the second "ab" of line 0 to the end of line 1's first "ab"
    editor->suchenOnOf(true);
    ASSERT_TRUE(editor->searchInSelection);
    editor->frame()->replaceField()->setText(QStringLiteral("long"));
    button(10);
    // the range counts from the start of its first line
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("long long\nlong ab\nab"));
}

TEST_F(FeditSearch, ReplaceWithoutAMatchOrAllWithoutATextShowsTheMessage)
{
    open(QStringLiteral("abc"));
    // kind goes straight into searchKind, so a row sets its mode without pressing a button.
    struct {
        const char *name;
        int button;
        qint32 kind;
        const char *field;
    } cases[] = {
        {"replaceWithoutMatch", 8, 0, "abc"},
        {"replaceAndNextWithoutMatch", 9, 0, "abc"},
        {"allWithEmptyField", 10, Fedit::textSearch, ""},
        {"allDuringMarkSearch", 10, LineData::Todo, "abc"},
    };
    // In the last row the field holds a text that does occur, but a search for marks is on, so
    // replace all has nothing to work on.
    for (const auto &c : cases) {
        editor->searchKind = c.kind;
        // A null cursor stands for "no hit" and clears what the row before may have left.
        editor->matchCursor = QTextCursor();
        editor->frame()->searchField()->setText(QString::fromLatin1(c.field));
        editor->frame()->replaceField()->setText(QStringLiteral("x"));
        // Taken after the row's preparation, so the one message counted must come from this press.
        const qint64 mark = ProgLog::instance().mark();
        button(c.button);
        EXPECT_EQ(logged(mark, QStringLiteral("(328)")), 1) << c.name;
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("abc")) << c.name;
    }
}

TEST_F(FeditSearch, MarkSearchStepsWithoutWrapping)
{
    open(QStringLiteral("l0\nl1\nl2\nl3\nl4"));
    editor->setMark(1, LineData::Todo, true);
    editor->setMark(3, LineData::Todo, true);
    editor->setMark(2, LineData::Flag, true);
    editor->setCursor(0, 0, false, false);
    button(5);
    EXPECT_EQ(editor->searchKind, LineData::Todo);
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    button(12);
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
    button(12);   // from the last marked line: nothing
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
    button(4);
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    // Nothing lies before the first marked line either: unlike the text search, the steps stop at
    // both ends.
    button(4);
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    button(5);   // off again
    EXPECT_EQ(editor->searchKind, 0);
}

TEST_F(FeditSearch, OptionsCaseAndWholeWords)
{
    open(QStringLiteral("Abc abcd abc"));
    // Both options are set before the search starts. "Abc" then fails on case and "abcd" on whole
    // words, which leaves the word at 9.
    button(1);   // case-sensitive
    button(2);   // whole words
    search(QStringLiteral("abc"));
    EXPECT_EQ(match(), std::make_pair(9, 12));
    // A second press turns an option off again, so "Abc" at 0 counts once more.
    button(1);
    button(2);
    place(0);
    button(12);
    EXPECT_EQ(match(), std::make_pair(0, 3));
}

TEST_F(FeditSearch, HistoryStepsOverAClosedEditor)
{
    open(QStringLiteral("0\n1\n2\n3\n4\n5"));
    Fedit *first = editor;
    QWidget otherWindow;
    otherWindow.resize(400, 300);
    EditRec r;
    r.evnr = 13;
    r.path = QStringLiteral("KK/src/other.wrs");
    // The second editor has its own data and window but the same program object, so both editors
    // share one history.
    auto d = std::make_shared<FeditData>(r.evnr);
    d->record.reset(editRecord(r));
    d->localPath = env.local(r.path);
    R4winClass otherWin;
    otherWin.evnr = r.evnr;
    otherWin.widget = &otherWindow;
    auto *second = new Fedit(d, &otherWin, prog.get(), &otherWindow);
    second->setPlainText(QStringLiteral("a\nb\nc\nd"));

    // Starts from an empty history, so the entries below get the numbers 0 to 2 and cursorAkt ends
    // at 3, one past the last.
    prog->cursorHistory.clear();
    prog->cursorAkt = 0;
    prog->cursorEnd = 0;
    prog->addFeditCurpos(2, 0, first);
    prog->addFeditCurpos(3, 1, second);
    prog->addFeditCurpos(4, 0, first);
    ASSERT_EQ(prog->cursorAkt, 3);
    delete second->frame();   // the second editor closes
    otherWin.widget = nullptr;

    // No entry holds block 5, so the cursor shows whether a step jumped or not.
    first->setCursor(5, 0, false, false);
    // Back from p goes to entry p - 2, and from p 1 to entry 0; forward from p goes to entry p. An
    // entry whose editor has closed still uses up a step but moves no cursor.
    button(16);   // p 3 -> 2, entry 1: its editor has gone
    EXPECT_EQ(prog->cursorAkt, 2);
    EXPECT_EQ(first->textCursor().blockNumber(), 5);
    button(16);   // p 2 -> 1, entry 0
    EXPECT_EQ(prog->cursorAkt, 1);
    EXPECT_EQ(first->textCursor().blockNumber(), 2);
    button(16);   // p 1 -> 0, entry 0 again
    EXPECT_EQ(prog->cursorAkt, 0);
    button(16);   // nothing further back
    EXPECT_EQ(prog->cursorAkt, 0);
    // Moved away again, as the cursor already stands on entry 0's block and a missing jump would
    // go unseen.
    first->setCursor(5, 0, false, false);
    button(17);   // entry 0
    EXPECT_EQ(prog->cursorAkt, 1);
    EXPECT_EQ(first->textCursor().blockNumber(), 2);
    button(17);   // entry 1, closed
    EXPECT_EQ(prog->cursorAkt, 2);
    EXPECT_EQ(first->textCursor().blockNumber(), 2);
    button(17);   // entry 2
    EXPECT_EQ(prog->cursorAkt, 3);
    EXPECT_EQ(first->textCursor().blockNumber(), 4);
    button(17);   // at the end
    EXPECT_EQ(prog->cursorAkt, 3);
}

TEST_F(FeditSearch, TheCurrentMatchAndTheRangeAreDrawn)
{
    open(QStringLiteral("eins zwei\ndrei zwei\nvier"));
    place(19, 10);   // "drei zwei"
    editor->suchenOnOf(true);
    search(QStringLiteral("zwei"));   // clears the range: a plain search
    // A search still held to 10 to 19 could not give this hit, so it shows that the range is gone.
    ASSERT_EQ(match(), std::make_pair(5, 9));
    editor->viewport()->repaint();
    const QImage shot = editor->viewport()->grab().toImage();
    // With the variable set, a picture of the frame is saved for viewing; the checks do not depend
    // on it.
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        editor->frame()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/fedit_search.png"));
    QTextCursor at(editor->document());
    // Position 6 is the "w" of the matched word and 16 the "w" of the other one. Each sample lies
    // one pixel inside the top left corner of the place, where the background has to show and not
    // the letter.
    at.setPosition(6);
    const QRect r = editor->cursorRect(at);
    // the same place of the other "zwei", which is no match, looks like the background
    at.setPosition(16);
    const QRect other = editor->cursorRect(at);
    const QColor plain = shot.pixelColor(other.left() + 1, other.top() + 1);
    // The far corner of the viewport holds no text and so gives the plain background to compare
    // with.
    EXPECT_EQ(plain, shot.pixelColor(shot.width() - 5, shot.height() - 5));
    const QColor matched = shot.pixelColor(r.left() + 1, r.top() + 1);
    EXPECT_NE(matched, plain) << "the match is drawn in its own format";
    editor->suchenOnOf(true);   // off: the match goes
    editor->viewport()->repaint();
    EXPECT_NE(editor->viewport()->grab().toImage().pixelColor(r.left() + 1, r.top() + 1), matched);
}

TEST_F(FeditSearch, UndoAndRedoButtons)
{
    // setPlainText() resets the undo history, so the "y" inserted below is the only step to undo
    // and redo.
    open(QStringLiteral("x"));
    QTextCursor c(editor->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("y"));
    button(Fedit::undoSub);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("x"));
    button(Fedit::redoSub);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("xy"));
}

} // namespace
