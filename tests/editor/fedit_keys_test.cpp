// fedit_keys_test.cpp: the editor's key commands as before/after texts ("|" the cursor,
// "^" the anchor of a selection), each undone again in one step; the indentation rules
// on blocks of a fixed check result.
#include "feditfixture.h"
#include "feditresult.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

namespace {

// Text with markers -> plain text, cursor position and anchor (-1: none given).
struct Marked {
    QString text;
    int cursor = -1;
    int anchor = -1;
};

// A marker's position is the length of the text collected so far, so markers do not count
// themselves: "^ab|c" gives the text "abc", anchor 0 and cursor 2. The characters "|" and "^" can
// therefore not be part of a case's text.
Marked unmark(const QString &in)
{
    Marked m;
    for (const QChar c : in) {
        if (c == QLatin1Char('|'))
            m.cursor = m.text.size();
        else if (c == QLatin1Char('^'))
            m.anchor = m.text.size();
        else
            m.text.append(c);
    }
    return m;
}

// Every map ends with a block beyond any text.
std::unique_ptr<WscData> seal(std::unique_ptr<WscData> d)
{
    // The same default block goes into all three maps, so a map without any real block still has
    // an entry. noBlocks consists of just these entries.
    const EditBlock far;
    put(d->braces, far);
    put(d->parens, far);
    put(d->sections, far);
    return d;
}

// No blocks at all: the check found nothing.
std::unique_ptr<WscData> noBlocks() { return seal(std::make_unique<WscData>()); }

// "main()\n{\nx;\nif (a)\n{\ny;\n}\n}": braces on lines 1..7 and 4..6.
std::unique_ptr<WscData> nestedBraces()
{
    // Lines and columns count from 0, and the second number is the nesting level, 2 for the inner
    // pair and 1 for the outer. In autoIndentWholeDocument some braces stand at other columns than
    // given here, but their line numbers still fit, so a change to such a text must keep the lines
    // where they are.
    auto d = std::make_unique<WscData>();
    put(d->braces, block(1, 2, 4, 0, 6, 0));
    put(d->braces, block(1, 1, 1, 0, 7, 0));
    return seal(std::move(d));
}

// "var a,\nb;": a top-level declaration over both lines.
std::unique_ptr<WscData> topVar()
{
    auto d = std::make_unique<WscData>();
    put(d->sections, block(5, 0, 0, 0, 1, 1, 3));
    return seal(std::move(d));
}

// "f(a,\nb);": a bracket group from line 0 column 1 to line 1 column 1.
std::unique_ptr<WscData> bracketGroup()
{
    auto d = std::make_unique<WscData>();
    // Column 1 is the opening bracket in "f(a," and also the closing one in "b);".
    put(d->parens, block(2, 1, 0, 1, 1, 1));
    return seal(std::move(d));
}

// One row of the table: a marked text, the key to press and the marked text expected afterwards.
// The strings are read as UTF-8.
struct KeyCase {
    const char *name;
    const char *before;
    int key;
    Qt::KeyboardModifiers mods;
    const char *typed;   // the key's text
    const char *after;   // without "|": only the text is compared
    // A function rather than a finished result, because giveResult takes ownership and each run
    // needs a new one. nullptr gives a plain empty WscData, which lacks even the end blocks that
    // noBlocks puts in.
    std::unique_ptr<WscData> (*blocks)();
};

const QString ifSkeleton = QStringLiteral("  if(|)   // warum beschreiben\n  {\n  }\n  else\n  {\n  }\n");

// Tab moves each line to its own next even column: 3, 4 and 0 blanks become 4, 6 and 2. Backtab
// goes the other way, to 2, 2 and 0. A line in which the selection merely ends, at column 0, is
// shifted as well. Return after "y;" in the nested braces indents by two blanks per level, so by 4
// at level 2, although the lines around it start at column 0. Deleting the first line leaves it
// empty, while a later line goes together with its line break.
const KeyCase keyCases[] = {
    {"parenAfterIfGivesTheSkeleton", "  if|", Qt::Key_ParenLeft, Qt::NoModifier, "(",
     "  if(|)   // warum beschreiben\n  {\n  }\n  else\n  {\n  }\n", nullptr},
    {"parenAfterWhile", "while|", Qt::Key_ParenLeft, Qt::NoModifier, "(",
     "while(|)   // warum beschreiben\n{\n}\n", nullptr},
    {"parenAfterIndentedSwitch", "    switch|", Qt::Key_ParenLeft, Qt::NoModifier, "(",
     "    switch(|)   // Bedeutung\n    {\n      case 1:   //\n      {\n      }\n      default:  //\n      {\n"
     "      }\n    } // Ende  switch\n",
     nullptr},
    {"parenAfterCapitalIfIsPlain", "If|", Qt::Key_ParenLeft, Qt::NoModifier, "(", "If(|", nullptr},
    {"parenAfterAssignedIfIsPlain", "x=if|", Qt::Key_ParenLeft, Qt::NoModifier, "(", "x=if(|", nullptr},
    {"starAfterIndentedCommentIsPlain", " /*|", Qt::Key_Asterisk, Qt::NoModifier, "*", " /**|", nullptr},
    {"lineCommentsOffOnlyWhereTheyAre", "^//a\nb\n//c|", Qt::Key_Slash, Qt::ControlModifier, "", "^a\nb\nc|",
     nullptr},
    {"lineCommentsOn", "^a\n//b|", Qt::Key_Slash, Qt::ControlModifier, "", "^//a\n////b|", nullptr},
    {"lineCommentsFromTheSelectionStart", "x = ^a;\nb|", Qt::Key_Slash, Qt::ControlModifier, "",
     "x = ^//a;\n//b|", nullptr},
    {"caseSwapped", "^abC \u00c4\u00f61|", Qt::Key_U, Qt::ControlModifier, "", "ABc \u00e4\u00d61|", nullptr},
    {"caseUpperOnly", "^abC \u00c4\u00f61|", Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "",
     "ABC \u00c4\u00d61|", nullptr},
    {"deleteTheFirstLine", "ab|c\ndef\n", Qt::Key_D, Qt::ControlModifier, "", "\nde|f\n", nullptr},
    {"deleteAnEmptyLine", "ab\n|\ncd", Qt::Key_D, Qt::ControlModifier, "", "ab\n|cd", nullptr},
    {"deleteAMiddleLineKeepsTheColumn", "abcd\nxy|z\nabcd", Qt::Key_D, Qt::ControlModifier, "", "abcd\nab|cd",
     nullptr},
    {"duplicateUpStaysAbove", "x\nab|c\ny", Qt::Key_Up, Qt::ControlModifier, "", "x\nab|c\nabc\ny", nullptr},
    {"duplicateDownGoesBelow", "x\nab|c\ny", Qt::Key_Down, Qt::ControlModifier, "", "x\nabc\nab|c\ny", nullptr},
    {"tabShiftsToTheNextEvenColumn", "^   a\n    b\nc|", Qt::Key_Tab, Qt::NoModifier, "\t", "    a\n      b\n  c",
     nullptr},
    {"backtabShiftsBack", "^   a\n    b\nc|", Qt::Key_Backtab, Qt::ShiftModifier, "", "  a\n  b\nc", nullptr},
    {"tabTakesTheLineWhereTheSelectionEnds", "^   a\n    b\n|c", Qt::Key_Tab, Qt::NoModifier, "\t",
     "    a\n      b\n  c", nullptr},
    {"backtabTakesTheLineWhereTheSelectionEnds", "^   a\n    b\n|  c", Qt::Key_Backtab, Qt::ShiftModifier, "",
     "  a\n  b\nc", nullptr},
    {"returnInTopLevelVarIndentsFour", "var a,|\nb;", Qt::Key_Return, Qt::NoModifier, "\r",
     "var a,\n    |\nb;", topVar},
    {"returnInBracketsGoesUnderTheFirstArgument", "f(a,|\nb);", Qt::Key_Return, Qt::NoModifier, "\r",
     "f(a,\n  |\nb);", bracketGroup},
    {"returnInNestedBraces", "main()\n{\nx;\nif (a)\n{\ny;|\n}\n}", Qt::Key_Return, Qt::NoModifier, "\r",
     "main()\n{\nx;\nif (a)\n{\ny;\n    |\n}\n}", nestedBraces},
    {"ctrlReturnReplacesTheRestOfTheLine", "ab|cd\nx", Qt::Key_Return, Qt::ControlModifier, "\r", "ab\n|\nx",
     noBlocks},
    {"autoIndentWholeDocument", "main()\n    {\nx;\n   if (a)\n{\ny;\n  }\n }|", Qt::Key_I,
     Qt::ControlModifier | Qt::ShiftModifier, "", "main()\n{\n  x;\n  if (a)\n  {\n    y;\n  }\n}", nestedBraces},
    {"autoIndentTheBlockAtTheCursor", "main()\n{\nx;\nif (a)\n{\n|y;\n}\n}", Qt::Key_I, Qt::ControlModifier, "",
     "main()\n{\nx;\nif (a)\n  {\n    y;\n  }\n}", nestedBraces},
    {"blockJumpOutsideDoesNothing", "ma|in()\n{\nx;\nif (a)\n{\ny;\n}\n}", Qt::Key_B, Qt::ControlModifier, "",
     "ma|in()\n{\nx;\nif (a)\n{\ny;\n}\n}", nestedBraces},
    {"blockJumpToTheStart", "main()\n{\nx;\nif (a)\n{\ny|;\n}\n}", Qt::Key_B, Qt::ControlModifier, "",
     "main()\n{\nx;\nif (a)\n{|\ny;\n}\n}", nestedBraces},
    {"blockJumpFromTheStartToTheEnd", "main()\n{\nx;\nif (a)\n{|\ny;\n}\n}", Qt::Key_B, Qt::ControlModifier,
     "", "main()\n{\nx;\nif (a)\n{\ny;\n|}\n}", nestedBraces},
    {"braceAtColumnTwoIsTyped", "  |", Qt::Key_BraceRight, Qt::NoModifier, "}", "  }|", nullptr},
    {"braceAfterTwoBlanksStepsBack", "    |", Qt::Key_BraceRight, Qt::NoModifier, "}", "  }|", nullptr},
    {"braceAfterTextIsTyped", "  x; |", Qt::Key_BraceRight, Qt::NoModifier, "}", "  x; }|", nullptr},
    {"braceOverASelectionReplacesIt", "  ^  |", Qt::Key_BraceRight, Qt::NoModifier, "}", "  }|", nullptr},
    {"ctrlPointAddsThePoint", "abc|", Qt::Key_Period, Qt::ControlModifier, "", "abc.|", nullptr},
    {"ctrlPointAfterAPointAddsNone", "abc.|", Qt::Key_Period, Qt::ControlModifier, "", "abc.|", nullptr},
};

// The parameter is a pointer into keyCases, which lives as long as the program, so nothing is
// copied.
class FeditKeys : public FeditLocalTest, public ::testing::WithParamInterface<const KeyCase *> {};

TEST_P(FeditKeys, BeforeAndAfterAndOneUndoStep)
{
    const KeyCase &k = *GetParam();
    Fedit *e = make();
    const Marked before = unmark(QString::fromUtf8(k.before));
    const Marked after = unmark(QString::fromUtf8(k.after));
    // The check result is given first because the key commands that look at blocks read it; the
    // text it describes follows.
    ASSERT_TRUE(giveResult(e, k.blocks ? k.blocks() : std::make_unique<WscData>()));
    e->setPlainText(before.text);
    // With the undo history empty at this point, the single undo further down can take back
    // nothing but the work of the key.
    e->document()->clearUndoRedoStacks();
    QTextCursor c(e->document());
    // The first setPosition moves anchor and cursor together, the second moves only the cursor and
    // so opens the selection. Every before text needs a "|", since a cursor of -1 is no valid
    // position.
    if (before.anchor >= 0)
        c.setPosition(before.anchor);
    c.setPosition(before.cursor, before.anchor >= 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    e->setTextCursor(c);

    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromUtf8(k.typed));
    // The event goes straight to the editor and is handled before the call returns, so the results
    // can be checked at once.
    QApplication::sendEvent(e, &press);

    EXPECT_EQ(e->toPlainText(), after.text);
    if (after.cursor >= 0) {
        EXPECT_EQ(e->textCursor().position(), after.cursor);
        // An after text with a cursor but no "^" also demands that no selection is left: anchor
        // and cursor must then be equal.
        EXPECT_EQ(e->textCursor().anchor(), after.anchor >= 0 ? after.anchor : after.cursor);
    }
    // Cases that only move the cursor or do nothing, such as the block jumps, leave no edit
    // behind, so there is no undo to try.
    if (after.text != before.text) {
        e->document()->undo();
        EXPECT_EQ(e->toPlainText(), before.text) << "one undo step takes the command back";
    }
}

std::vector<const KeyCase *> allKeyCases()
{
    std::vector<const KeyCase *> out;
    // The loop variable has to be a reference; the address of a copy would be invalid after each
    // round.
    for (const KeyCase &k : keyCases)
        out.push_back(&k);
    return out;
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Fedit, FeditKeys, ::testing::ValuesIn(allKeyCases()),
                         [](const auto &info) { return std::string(info.param->name); });

// For commands that need more than one row of the table can hold: a fixed clock, a body with
// parameters, the clipboard or the return value of eventKey.
class FeditKeysLocal : public FeditLocalTest {
protected:
    void press(int key, Qt::KeyboardModifiers mods, const QString &text = QString())
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(editor, &ev);
    }
    void placeAtEnd()
    {
        QTextCursor c(editor->document());
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
    }
};

TEST_F(FeditKeysLocal, DoxyCommentWithoutBodyStampsUserAndTime)
{
    make();
    ASSERT_TRUE(holdCheck(editor));
    // The clock is replaced by a fixed time, since the current one would make the two stamped
    // lines differ from run to run.
    editor->clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5)); };
    editor->setPlainText(QStringLiteral("/*x"));
    placeAtEnd();
    press(Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("/*x*\n * @brief  \n * @detail \n * @autor  Anna Berg\n"
                                                    " * @date   04.03.2026 09:05\n"
                                                    " * @change 04.03.2026 09:05 Anna Berg\n */"));
    // The typed star brings the text to 4 characters, the line break to 5, and " * @brief " adds
    // 10, which makes 15: the cursor waits between the two blanks after @brief, ready for the
    // description.
    EXPECT_EQ(editor->textCursor().position(), 3 + 12);
    editor->document()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("/*x"));
}

TEST_F(FeditKeysLocal, DoxyCommentWithBodyListsItsParameters)
{
    make();
    auto result = std::make_unique<WscData>();
    auto *klasse = new WscKlasse;
    auto *body = new WscRumpf;
    body->name = QStringLiteral("rechne");
    body->comment = QStringLiteral("rechnet");
    // The call of rechne is in the third line of the text set below, and the body is entered in
    // fileRuempfe under the same number, 3.
    body->line = 3;
    // The flag marks a parameter passed by reference; it is what puts the star before erg in the
    // expected comment.
    for (const auto &p : {std::make_pair("zahl", false), std::make_pair("erg", true)}) {
        auto *parm = new WscParm;
        parm->name = QString::fromLatin1(p.first);
        parm->type = QStringLiteral("B4");
        parm->reference = p.second;
        body->parmList.append(parm);
        body->parms.insert(parm->name, parm);
    }
    // One body object is reachable by three ways, through its class, by line and by name, so a
    // change to it shows in all of them.
    klasse->ruempfe.append(body);
    result->klassen.append(klasse);
    result->fileRuempfe.insert(3, body);
    result->ruempfe.insert(body->name, body);
    ASSERT_TRUE(giveResult(editor, std::move(result)));

    editor->setPlainText(QStringLiteral("/*\n\nrechne(zahl, erg)"));
    QTextCursor c(editor->document());
    c.setPosition(2);
    editor->setTextCursor(c);
    press(Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    const QString head = QStringLiteral("/**\n * @brief  rechne  rechnet");
    EXPECT_EQ(editor->toPlainText(), head + QStringLiteral("\n * @param  zahl B4\n * @param  *erg B4\n * @return "
                                                           "\n */\n\nrechne(zahl, erg)"));
    // With a known body the brief line is already filled with its name and comment, and the cursor
    // stands at the end of that line.
    EXPECT_EQ(editor->textCursor().position(), head.size());
}

TEST_F(FeditKeysLocal, CutLineGoesToTheClipboardTrimmed)
{
    make();
    editor->setPlainText(QStringLiteral("a\n  zeile  \nb"));
    editor->setCursor(1, 3, false, false);
    // The clipboard is filled with another text first, so that content left from before cannot
    // pass for the line that was cut.
    QApplication::clipboard()->setText(QStringLiteral("alt"));
    press(Qt::Key_X, Qt::ControlModifier);
    // Ctrl+X without a selection takes the whole line with its line break, wherever the cursor is
    // in it; the blanks at both ends are removed only from the clipboard's copy.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("zeile"));
}

TEST_F(FeditKeysLocal, WhatIsConsumedAndWhatIsTyped)
{
    make();
    editor->setPlainText(QStringLiteral("abc"));
    placeAtEnd();
    // The table relies on the editor being unmodified and having no selection. consumed is what
    // eventKey returns: true when the command has dealt with the key, even if there was nothing to
    // do, and false when the key is left to ordinary typing.
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool consumed;
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, true},        // unmodified: nothing to save
        {Qt::Key_U, Qt::ControlModifier, true},        // without a selection: nothing
        {Qt::Key_D, Qt::NoModifier, false},
        {Qt::Key_Tab, Qt::NoModifier, false},          // without a selection: a tab
        {Qt::Key_Slash, Qt::ControlModifier, false},   // without a selection
        {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_F, Qt::ControlModifier, true},
        {Qt::Key_Space, Qt::ControlModifier, true},
        {Qt::Key_Space, Qt::NoModifier, false},
    };
    for (const auto &k : cases) {
        QKeyEvent ev(QEvent::KeyPress, k.key, k.mods);
        // eventKey is called directly, not through an event, so its answer can be seen and a key
        // it declines is not typed. That is why the text is still "abc" after the loop.
        EXPECT_EQ(editor->eventKey(&ev), k.consumed) << k.key;
    }
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("abc"));
    EXPECT_FALSE(editor->document()->isModified());
}

} // namespace
