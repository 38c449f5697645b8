// fedit_marks_test.cpp: the server's editor commands and mark lists on the lines, the
// blocks around the cursor, the word rules and the context menu's entries.
#include "feditfixture.h"
#include "editor/wscdata.h"

#include "net/records/kcfclasses.h"
#include "net/records/kcsclasses.h"
#include "support/testrecords_file.h"

#include <QTextBlock>

namespace {

// The caller owns the returned object, which is built from the record's raw bytes as a received
// one would be. The 12 is the editor number the record is addressed to; line is the server's
// number, counted from 1.
KcfeditfktClass *command(quint8 code, qint32 line = 0, const QString &text = QString())
{
    const QByteArray rec = TestRec::kcfeditfkt(12, code, line, text);
    return new KcfeditfktClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

// count goes into the record apart from the lines, so a test can let the two disagree, as with 0
// or 5000 for a single line. Nothing here deletes the object: it is handed to editList, which may
// have to hold it until the text is loaded.
KcseditClass *markList(quint16 art, const QList<qint32> &lines, qint32 count = -1)
{
    const QByteArray rec = TestRec::kcsedit(art, 12, lines, count);
    return new KcseditClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

// Each test starts with an editor that has no text yet and calls load itself, so that records can
// also arrive before the file.
class FeditMarksTest : public FeditLocalTest {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        make();
    }
    // The record is destroyed when run returns; editFkt only borrows it, unlike editList with its
    // lists.
    void run(quint8 code, qint32 line = 0)
    {
        std::unique_ptr<KcfeditfktClass> c(command(code, line));
        editor->editFkt(c.get());
    }
    // The number in each line's text is the server's line number; the editor's calls take one
    // less, so "zeile 3" is lineFlags(2).
    QByteArray lines(int n)
    {
        QByteArray t;
        for (int i = 1; i <= n; ++i)
            t += "zeile " + QByteArray::number(i) + "\n";
        return t;
    }
};

TEST_F(FeditMarksTest, MarkListBeforeTheFileAppliesAfterItInArrivalOrder)
{
    editor->editList(markList(0, {2, 4}));
    editor->editList(markList(1, {4}));
    EXPECT_EQ(editor->pendingMarkLists(), 2);
    load(lines(6));
    EXPECT_EQ(editor->pendingMarkLists(), 0);
    EXPECT_EQ(editor->lineFlags(1), LineData::Breakpoint);
    // the later flag list replaces the breakpoint of line 4
    EXPECT_EQ(editor->lineFlags(3), LineData::Flag);
    EXPECT_EQ(editor->lineFlags(0), 0);
}

TEST_F(FeditMarksTest, MarkListLeavesOnlyItsBitAndIgnoresBadListsAndLines)
{
    load(lines(5));
    // setMark counts from 0: index 2 is the line that the list below calls 3. Of the list's other
    // numbers, 99 lies beyond the five lines, and 0 and -4 before the first.
    editor->setMark(2, LineData::Error | LineData::Debugger, true);
    editor->editList(markList(2, {3, 99, 0, -4}));
    EXPECT_EQ(editor->lineFlags(2), LineData::Breakpoint);
    EXPECT_TRUE(editor->errorLines().empty());
    editor->editList(markList(3, {1}));      // kind above 2
    editor->editList(markList(0, {1}, 0));   // count 0
    EXPECT_EQ(editor->lineFlags(0), 0);
    // a count beyond the 1000 lines the record holds takes those
    editor->editList(markList(1, {5}, 5000));
    EXPECT_EQ(editor->lineFlags(4), LineData::Flag);
}

TEST_F(FeditMarksTest, DebuggerLineMovesFromLineToLine)
{
    load(lines(8));
    run(19, 1);
    EXPECT_EQ(editor->lineFlags(0), LineData::Debugger);
    run(19, 5);
    EXPECT_EQ(editor->lineFlags(0), 0);
    EXPECT_EQ(editor->lineFlags(4), LineData::Debugger);
    EXPECT_EQ(editor->debuggerLine(), 4);
    EXPECT_EQ(editor->textCursor().blockNumber(), 4);
    // 20 clears the mark and keeps the line
    run(20);
    EXPECT_EQ(editor->lineFlags(4), 0);
    EXPECT_EQ(editor->debuggerLine(), 4);
}

TEST_F(FeditMarksTest, ClearWithoutDebuggerLineMovesOnlyTheCursor)
{
    load(lines(4));
    // The cursor starts away from the first line, since otherwise its move to block 0 could not be
    // seen.
    editor->setCursor(3, 0, false, false);
    run(20);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor->lineFlags(i), 0);
    EXPECT_EQ(editor->textCursor().blockNumber(), 0);
}

// Commands by code: the line it names and the bits of each line after it.
struct CommandCase {
    const char *name;
    // Pairs of code and line counted from 1, run in this order on a text of four lines.
    QList<QPair<quint8, qint32>> commands;
    QList<qint32> flags;   // of lines 0..3
};
const CommandCase commandCases[] = {
    {"breakpointOnAndOff", {{21, 2}, {22, 3}, {23, 2}}, {0, 0, LineData::Breakpoint, 0}},
    {"allBreakpointsOff", {{21, 1}, {21, 4}, {30, 4}, {24, 0}}, {0, 0, 0, LineData::Flag}},
    {"flagOnAndOff", {{30, 2}, {30, 3}, {31, 3}}, {0, LineData::Flag, 0, 0}},
    {"stackLinesAndClear", {{32, 1}, {32, 2}, {21, 2}, {33, 0}}, {0, LineData::Breakpoint, 0, 0}},
    {"lineZeroAndBeyondMarkNothing", {{21, 0}, {21, 40}, {30, -2}}, {0, 0, 0, 0}},
    {"unknownCodesDoNothing", {{17, 1}, {26, 1}, {36, 1}, {99, 1}}, {0, 0, 0, 0}},
    {"debuggerBy34And35", {{34, 2}, {34, 3}, {35, 0}}, {0, 0, 0, 0}},
};

// The fixture is already a gtest test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EditorCommands : public FeditMarksTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EditorCommands, LineBits)
{
    const CommandCase &c = GetParam();
    load(lines(4));
    for (const auto &cmd : c.commands)
        run(cmd.first, cmd.second);
    for (int i = 0; i < c.flags.size(); ++i)
        EXPECT_EQ(editor->lineFlags(i), c.flags.at(i)) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Fedit, EditorCommands, ::testing::ValuesIn(commandCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeditMarksTest, GoToLineAndComparePath)
{
    load(lines(200));
    run(25, 150);
    EXPECT_EQ(editor->textCursor().blockNumber(), 149);
    run(25, 5000);   // beyond the last line: stays
    EXPECT_EQ(editor->textCursor().blockNumber(), 149);
    // The record is built here because run passes no text, and code 37 carries its path there.
    std::unique_ptr<KcfeditfktClass> c(command(37, 0, QStringLiteral("KK/alt/kunde.wrs")));
    editor->editFkt(c.get());
    EXPECT_EQ(editor->comparePath(), env.local(QStringLiteral("KK/alt/kunde.wrs")));
}

TEST_F(FeditMarksTest, CreateEditBlocksGivesEveryLineItsRecord)
{
    load(lines(3));
    editor->createEditBlocks();
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
        // The cast is unchecked: it holds only as long as the editor attaches nothing but LineData
        // to its blocks.
        auto *d = static_cast<LineData *>(b.userData());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->flags, 0);
    }
}

// ---- blocks around the cursor


// Braces: lines 1..9 at level 1 with lines 3..5 inside at level 2; a bracket group on
// line 4, columns 2..8; a declaration on line 7, columns 0..10.
std::unique_ptr<WscData> sample()
{
    // The arguments of block are kind, level, start line and column, end line and column. The
    // inner braces are put before the outer ones that enclose them, and each list ends with a
    // block at farLine, behind any real position.
    auto b = std::make_unique<WscData>();
    put(b->braces, block(1, 2, 3, 4, 5, 0));
    put(b->braces, block(1, 1, 1, 0, 9, 0));
    put(b->braces, block(0, 0, EditBlock::farLine, 0, EditBlock::farLine, 0));
    put(b->parens, block(2, 1, 4, 2, 4, 8));
    put(b->parens, block(0, 0, EditBlock::farLine, 0, EditBlock::farLine, 0));
    put(b->sections, block(5, 0, 7, 0, 7, 10));
    put(b->sections, block(0, 0, EditBlock::farLine, 0, EditBlock::farLine, 0));
    return b;
}

struct BlockCase {
    const char *name;
    int line, pos;
    // 0 means that no such block encloses the position.
    int braceLevel, bracketLevel, declKind;
};
const BlockCase blockCases[] = {
    {"insideInnerBraces", 4, 1, 2, 0, 0},
    {"insideBrackets", 4, 5, 2, 1, 0},
    {"atBracketOpening", 4, 2, 2, 0, 0},
    {"afterBracketClose", 4, 9, 2, 0, 0},
    {"outerBracesOnly", 6, 3, 1, 0, 0},
    {"insideDeclaration", 7, 5, 1, 0, 5},
    {"beforeAllBlocks", 0, 0, 0, 0, 0},
    {"atInnerOpeningColumn", 3, 4, 1, 0, 0},
};

class CursorBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CursorBlocks, LevelsAndKind)
{
    const BlockCase &c = GetParam();
    const auto blocks = sample();
    EditBlock a, b, d;
    Fedit::findEditBlocks(blocks.get(), c.line, c.pos, a, b, d);
    EXPECT_EQ(a.level, c.braceLevel);
    EXPECT_EQ(b.level, c.bracketLevel);
    EXPECT_EQ(d.kind, c.declKind);
}

INSTANTIATE_TEST_SUITE_P(Fedit, CursorBlocks, ::testing::ValuesIn(blockCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FeditBlocks, WithoutCheckResultAllThreeAreEmpty)
{
    // All three start out filled, so the test shows that a null result resets them and does not
    // just leave them alone.
    EditBlock a = block(1, 3, 1, 1, 2, 2), b = a, c = a;
    Fedit::findEditBlocks(nullptr, 1, 1, a, b, c);
    for (const EditBlock &k : {a, b, c}) {
        EXPECT_EQ(k.kind, 0);
        EXPECT_EQ(k.level, 0);
        EXPECT_EQ(k.startLine, EditBlock::farLine);
    }
}

// ---- word rules

struct WordCase {
    const char *name;
    const char *text;
    // Counted in QString characters, not in the bytes of text: "Größe" runs from 4 to 9, though it
    // takes seven bytes.
    int position;
    bool found;
    // end is one past the word, except with the cursor at the end of the text, where "abc" gives
    // 2. Both are -1 when nothing is found.
    int start, end;
};
// The walk to the left crosses a dot or slash, the one to the right stops there: in "a.b" the
// cursor on b gives both parts, on a only the first.
const WordCase wordCases[] = {
    {"plainWord", "x kunde = 1;", 4, true, 2, 7},
    {"twoBlanksStopTheWalk", "  kunde = 1;", 4, true, 2, 7},
    {"dotJoins", "x = a.b;", 6, true, 4, 7},
    {"onTheFirstPartEndsAtTheDot", "x = a.b;", 4, true, 4, 5},
    {"slashJoins", "y = x/y;", 6, true, 4, 7},
    {"onTheSlashEndsThere", "y = x/y;", 5, true, 4, 5},
    {"indentedFirstWordTakesTheBlank", " abc", 2, true, 0, 4},
    {"rightAfterAWordTakesIt", "abc def", 3, true, 0, 3},
    {"atTheEnd", "abc", 3, true, 0, 2},
    {"fromTheFirstColumn", "abc", 0, true, 0, 3},
    {"emptyText", "", 0, false, -1, -1},
    {"umlauts", "x = Größe;", 5, true, 4, 9},
    {"operatorStopsTheWalk", "a+bc", 3, true, 2, 4},
};

class WordLimits : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordLimits, StartAndEnd)
{
    const WordCase &c = GetParam();
    // No case expects 99, so the -1 of the empty text must have been written by the call.
    int start = 99;
    int end = 99;
    EXPECT_EQ(Fedit::findWortLimits(QString::fromUtf8(c.text), c.position, &start, &end), c.found);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Fedit, WordLimits, ::testing::ValuesIn(wordCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- the context menu

TEST_F(FeditMarksTest, ContextMenuHasFifteenEntriesInEnglishAndFourteenInSpanish)
{
    // The entries are text numbers, 358 to 372; the Spanish texts lack the last one.
    QList<int> english;
    for (int n = 358; n <= 372; ++n)
        english.append(n);
    EXPECT_EQ(Fedit::menuEntries(), english);
    Ptx spanish(QStringLiteral(":/pts/r4dwo.pts"), char(5));
    baseData.ptxDwo = &spanish;
    english.removeLast();
    EXPECT_EQ(Fedit::menuEntries(), english);
    // baseData outlives this test while spanish does not, so the pointer must go back. The checks
    // above are EXPECT, which lets a failing one still reach this line.
    baseData.ptxDwo = &env.texts;
}

TEST_F(FeditMarksTest, MenuSelectsAllAndUndoesThroughItsKeys)
{
    load("eins zwei\n");
    editor->doMenu(364);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("eins zwei"));
    editor->doMenu(366);   // Ctrl+X through the editor's own key handling
    EXPECT_EQ(editor->toPlainText(), QString());
    // The text can only come back from the clipboard, so this also shows that 366 put it there and
    // did not merely delete it.
    editor->doMenu(367);   // Ctrl+V
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("eins zwei"));
}

} // namespace
