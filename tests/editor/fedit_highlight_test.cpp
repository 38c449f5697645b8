// fedit_highlight_test.cpp: the formats of the visible lines as the layouts get them: a
// checked editor's comment blocks, to-do markers, check messages, search hits, the
// bracket group under the cursor and the tokens; a text table's comments and line
// keywords; the document never changed by it; the colours on screen.
#include "feditfixture.h"
#include "wsc_support.h"

#include "editor/wsc.h"
#include "program/wsclink.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// A program with a block comment over lines 10 to 12 and a to-do marker on line 13.
const QByteArray programm = "header() {}\n"                      // 0
                            "var g (N, 4);\n"                    // 1
                            "main() {\n"                         // 2
                            "    var v (N, 4);\n"                // 3
                            "    v = 1;\n"                       // 4
                            "    v = 2;\n"                       // 5
                            "    v = 3;\n"                       // 6
                            "    if (v > 1 &&\n"                 // 7
                            "        v < 9) { g = v; }\n"        // 8
                            "    v = 5;\n"                       // 9
                            "    /* Kommentar\n"                 // 10
                            "       ueber drei Zeilen\n"         // 11
                            "    */ v = 7;\n"                    // 12
                            "    // TODO aufraeumen\n"           // 13
                            "    v = 8;\n"                       // 14
                            "    return;\n"                      // 15
                            "}\n";                               // 16

// A format range as (start, length, format name).
using Range = std::tuple<int, int, std::string>;

class FeditHighlightTest : public FeditLocalTest {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        window.resize(640, 300);
    }
    // An editor of kind with the text loaded, shown.
    void open(const QByteArray &text, int kind = 1)
    {
        EditRec e;
        e.kind = quint8(kind);
        make(e);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        load(text);
        QCoreApplication::processEvents();
    }
    // The text checked for real, handed to the editor as the worker's answer.
    void checked(const QByteArray &text)
    {
        std::unique_ptr<WscData> r = rig.check(text, 1);
        ASSERT_TRUE(r);
        // sent, not posted: the event stays the sender's
        EventWscResult result(editor->getEvnr(), 0, r.release());
        QCoreApplication::sendEvent(editor, &result);
        ASSERT_NE(editor->checkResult(), nullptr);
        ASSERT_FALSE(editor->checkResult()->text.isEmpty());
    }
    // Line `line` as the first visible one.
    void scrollTo(int line)
    {
        editor->verticalScrollBar()->setValue(line);
        QCoreApplication::processEvents();
        double top = 0;
        int cursorLine = 0;
        ASSERT_EQ(editor->getFirstVisibleBlock(top, cursorLine).blockNumber(), line);
    }
    std::string name(const QTextCharFormat &f) const
    {
        const std::pair<const QTextCharFormat *, const char *> names[] = {
            {&editor->commentFormat, "comment"}, {&editor->docFormat, "doc"},
            {&editor->todoFormat, "todo"},       {&editor->messageFormat, "message"},
            {&editor->hitFormat, "hit"},         {&editor->bracketFormat, "bracket"},
            {&editor->keywordFormat, "kw"},      {&editor->operatorFormat, "op"},
            {&editor->literalFormat, "lit"},     {&editor->localFormat, "local"},
            {&editor->globalFormat, "global"}};
        for (const auto &n : names)
            if (*n.first == f)
                return n.second;
        return "?";
    }
    std::vector<Range> formats(int line) const
    {
        std::vector<Range> out;
        const QTextBlock b = editor->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            out.emplace_back(r.start, r.length, name(r.format));
        return out;
    }
    // The cursor to a place: its old and new line ask for a repaint (update request).
    void moveCursor(int line, int column)
    {
        QTextCursor c(editor->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        editor->setTextCursor(c);
        QCoreApplication::processEvents();
    }
    static bool has(const std::vector<Range> &list, const Range &r)
    {
        return std::find(list.begin(), list.end(), r) != list.end();
    }

    WscRig rig;
};

TEST_F(FeditHighlightTest, ABlockCommentFromAboveTheFirstVisibleLine)
{
    open(programm);
    checked(programm);
    scrollTo(11);
    editor->highLightWsc();
    // the lexer reports this comment as kind 11, the documentation comments' colour
    const EditBlock &c = editor->checkResult()->comments.first();
    ASSERT_EQ(c.startLine, 10);
    ASSERT_EQ(c.kind, 11);
    // line 11 lies wholly in the comment; line 12 up to its closing "/"
    EXPECT_EQ(formats(11), (std::vector<Range>{{0, 999, "doc"}}));
    const std::vector<Range> zwoelf = formats(12);
    ASSERT_FALSE(zwoelf.empty());
    EXPECT_EQ(zwoelf.front(), Range(0, 6, "doc"));
    EXPECT_TRUE(has(zwoelf, Range(7, 1, "local")));
    // the comment ended: the lines below are tokens only
    EXPECT_EQ(formats(14), (std::vector<Range>{{4, 1, "local"}, {6, 1, "op"}, {8, 1, "lit"}}));
}

TEST_F(FeditHighlightTest, TwoCommentsEndingOnOneLineLeaveTheNextLineAlone)
{
    const QByteArray text = "header() {}\n"
                            "main() {\n"
                            "    var v (N, 4);\n"
                            "    /* a */ v = 1; /* b */\n"
                            "    v = 2;\n"
                            "    return;\n"
                            "}\n";
    open(text);
    checked(text);
    editor->highLightWsc();
    const std::vector<Range> drei = formats(3);
    EXPECT_TRUE(has(drei, Range(4, 7, "doc")));
    EXPECT_TRUE(has(drei, Range(19, 7, "doc")));
    for (const Range &r : formats(4))
        EXPECT_NE(std::get<2>(r), "doc");
}

TEST_F(FeditHighlightTest, AToDoOnTheFirstVisibleLineIsColouredAndMarked)
{
    open(programm);
    checked(programm);
    scrollTo(13);
    QTextBlock todoLine = editor->document()->findBlockByNumber(13);
    static_cast<LineData *>(todoLine.userData())->flags &= ~LineData::Todo;
    todoLine.layout()->clearFormats();
    editor->highLightWsc();
    const std::vector<Range> f = formats(13);
    EXPECT_TRUE(has(f, Range(7, 4, "todo")));
    EXPECT_TRUE(has(f, Range(4, 99, "comment")));   // the line comment's token
    // the marker comes last: it is drawn over the comment
    EXPECT_EQ(f.back(), Range(7, 4, "todo"));
    EXPECT_EQ(editor->lineFlags(13) & LineData::Todo, LineData::Todo);
    // a line without a marker loses a bit it had
    QTextBlock b = editor->document()->findBlockByNumber(14);
    static_cast<LineData *>(b.userData())->flags |= LineData::Todo;
    editor->highLightWsc();
    EXPECT_EQ(editor->lineFlags(14) & LineData::Todo, 0);
}

TEST_F(FeditHighlightTest, AMessageAtColumnSevenUnderlinesSevenToNine)
{
    const QByteArray text = "header() {}\n"
                            "main() {\n"
                            "    var v (N, 4);\n"
                            "    v =) 9;\n"
                            "    return;\n"
                            "}\n";
    open(text);
    checked(text);
    ASSERT_FALSE(editor->checkResult()->meldungen.isEmpty());
    ASSERT_EQ(editor->checkResult()->meldungen.first()->line, 3);
    ASSERT_EQ(editor->checkResult()->meldungen.first()->column, 7);
    editor->highLightWsc();
    EXPECT_TRUE(has(formats(3), Range(7, 3, "message")));
}

TEST_F(FeditHighlightTest, SearchHitsTakeTheSearchTextsLength)
{
    open(programm);
    checked(programm);
    editor->frame()->searchField()->setText(QStringLiteral("v ="));
    QTextBlock b = editor->document()->findBlockByNumber(4);
    static_cast<LineData *>(b.userData())->hits = {4};
    editor->highLightWsc();
    const std::vector<Range> f = formats(4);
    ASSERT_FALSE(f.empty());
    // before the tokens, which are drawn over it
    EXPECT_EQ(f.front(), Range(4, 3, "hit"));
    EXPECT_TRUE(has(f, Range(4, 1, "local")));
}

TEST_F(FeditHighlightTest, TheBracketGroupUnderTheCursorOverTwoLines)
{
    open(programm);
    checked(programm);
    QTextCursor c(editor->document()->findBlockByNumber(8));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 9);   // on "<"
    editor->setTextCursor(c);
    editor->highLightWsc();
    ASSERT_NE(editor->blockB.level, 0);
    // from "(" to the end of its line, then from the brace block's indentation to ")"
    const int open = QString::fromLatin1("    if (v > 1 &&").indexOf(QLatin1Char('('));
    EXPECT_EQ(formats(7).front(), Range(open, 16 - open, "bracket"));
    const int close = QString::fromLatin1("        v < 9) {").indexOf(QLatin1Char(')'));
    const int from = 2 * editor->blockA.level - 2;
    EXPECT_EQ(formats(8).front(), Range(from, close + 1 - from, "bracket"));
    EXPECT_FALSE(has(formats(9), Range(0, 9, "bracket")));
}

TEST_F(FeditHighlightTest, NothingIsLexedBeforeTheFirstResult)
{
    open(programm);
    ASSERT_NE(editor->highlighter(), nullptr);
    // the real repaint path: the cursor's move asks for an update
    moveCursor(4, 2);
    editor->highLightWsc();
    EXPECT_EQ(editor->highlighter()->passCount(), 0);
    for (int line = 0; line < 16; ++line)
        for (const Range &r : formats(line))
            EXPECT_NE(std::get<2>(r), "kw") << line;
}

TEST_F(FeditHighlightTest, HighlightingLeavesTheDocumentAndItsUndoStackAlone)
{
    open(programm);
    QTextCursor c(editor->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("// neu\n"));
    const int undo = editor->document()->availableUndoSteps();
    editor->document()->setModified(false);
    int changes = 0;
    QObject::connect(editor, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    checked(editor->toPlainText().toUtf8());
    for (int first : {0, 5, 11}) {
        scrollTo(first);
        editor->highLightWsc();
        editor->viewport()->repaint();
    }
    ASSERT_GT(editor->highlighter()->passCount(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), undo);
    EXPECT_FALSE(formats(15).empty());
}

// Pixels of the keyword colour in the rectangle of "return" on line 15.
int keywordPixels(Fedit *e, const QImage &img)
{
    const QColor kw = e->keywordFormat.foreground().color();
    const QRect r(int(4 * e->charWidth), int(e->lineTop(15)), int(6 * e->charWidth) + 1, int(e->lineHeight));
    return inked(img, r, kw, img.pixelColor(r.topLeft()));
}

TEST_F(FeditHighlightTest, TheKeywordColourIsOnScreen)
{
    open(programm);
    scrollTo(5);
    const QImage before = editor->viewport()->grab().toImage();
    checked(programm);
    editor->viewport()->update();
    QCoreApplication::processEvents();
    const QImage after = editor->viewport()->grab().toImage();
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/fedit_highlight.png"));
    EXPECT_EQ(keywordPixels(editor, before), 0);
    EXPECT_GT(keywordPixels(editor, after), 10);
}

// Text tables: a comment from the first "#", line keywords of five and six letters.
struct PtxCase {
    const char *line;
    std::vector<Range> ranges;
};

const PtxCase ptxCases[] = {
    {"# TEXT: nur Kommentar", {{0, 21, "comment"}}},
    {"TEXT: Hallo # Rest", {{12, 6, "comment"}, {0, 5, "kw"}}},
    {"KNOPF: Ok", {{0, 6, "kw"}}},
    {"MENU: Datei", {{0, 5, "kw"}}},
    {"AUSW: eins", {{0, 5, "kw"}}},
    {"ENDE:", {{0, 5, "kw"}}},
    {"text: klein", {}},
    {" TEXT: eingerueckt", {}},
    {"Preis 5 # netto", {{8, 7, "comment"}}},
};

TEST_F(FeditHighlightTest, ATextTableByItsOwnRules)
{
    QByteArray text;
    for (const PtxCase &c : ptxCases)
        text += QByteArray(c.line) + "\n";
    open(text, 0);
    EXPECT_EQ(editor->highlighter(), nullptr);
    const int undo = editor->document()->availableUndoSteps();
    int changes = 0;
    QObject::connect(editor, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    // the pass below sets this line's formats anew
    editor->document()->firstBlock().layout()->clearFormats();
    editor->highLightPtx();
    for (size_t i = 0; i < std::size(ptxCases); ++i)
        EXPECT_EQ(formats(int(i)), ptxCases[i].ranges) << ptxCases[i].line;
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), undo);
}

TEST_F(FeditHighlightTest, ATextTablesSearchHitsButNotOnACommentLine)
{
    open("# Hallo\nTEXT: Hallo\n", 0);
    editor->frame()->searchField()->setText(QStringLiteral("Hallo"));
    for (int line : {0, 1}) {
        QTextBlock b = editor->document()->findBlockByNumber(line);
        if (!b.userData())
            b.setUserData(new LineData);
        static_cast<LineData *>(b.userData())->hits = {line == 0 ? 2 : 6};
    }
    // the repaint path takes the text-table rules for an unchecked editor
    moveCursor(1, 2);
    EXPECT_EQ(formats(0), (std::vector<Range>{{0, 7, "comment"}}));
    EXPECT_EQ(formats(1), (std::vector<Range>{{6, 5, "hit"}, {0, 5, "kw"}}));
}


// ---- update requests: what a blink and a page step colour and repaint

// The paints of a widget: how many, and the rectangles they covered.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent *>(e)->region().boundingRect());
        return false;
    }
    std::vector<QRect> rects;
};

// A long program: 40 bodies of six lines, more than a page.
QByteArray longProgram()
{
    QByteArray t = "header() {}\nvar g (N, 4);\n";
    for (int i = 0; i < 40; ++i)
        t += "f" + QByteArray::number(i) + "() {\n    var v (N, 4);\n    v = 1;\n    g = v;\n    return;\n}\n";
    return t + "main() { return; }\n";
}

class FeditUpdateTest : public FeditHighlightTest {
protected:
    // The program checked, shown in the active window, the cursor in line 4 with the focus:
    // its cursor blinks.
    void SetUp() override
    {
        FeditHighlightTest::SetUp();
        open(longProgram());
        checked(longProgram());
        moveCursor(4, 4);
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(editor->hasFocus());
        QCoreApplication::processEvents();
    }
};

TEST_F(FeditUpdateTest, ABlinkColoursNothingAndRepaintsOnlyTheCursor)
{
    // settled: what the set-up asked for is painted
    QTest::qWait(50);
    PaintLog text(editor->viewport());
    PaintLog frame(editor->frame());
    const int passes = editor->highlighter()->passCount();
    // two blinks of the cursor: off and on again
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.rects.size() >= 2; }, 5000)) << "the cursor does not blink";
    const QRect cursor = editor->cursorRect();
    EXPECT_EQ(editor->highlighter()->passCount(), passes);
    // the cursor's rectangle, with the room Qt gives it for a direction mark: no line, no
    // page; the frame only beneath it (the editor is not opaque), not its gutter nor strip
    const auto small = [&](const QRect &r) {
        return r.height() <= cursor.height() + 2 && r.width() <= 3 * int(editor->charWidth) + 4;
    };
    for (const QRect &r : text.rects) {
        EXPECT_TRUE(small(r) && r.intersects(cursor))
            << "painted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    const QPoint origin = editor->viewport()->mapTo(editor->frame(), QPoint(0, 0));
    for (const QRect &r : frame.rects) {
        EXPECT_TRUE(small(r) && r.intersects(cursor.translated(origin)))
            << "frame painted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

TEST_F(FeditUpdateTest, APageStepColoursTheNewLinesAndMovesTheCurrentLine)
{
    const int passes = editor->highlighter()->passCount();
    const QColor lineColour = editor->lineColour;
    const int oldLine = editor->textCursor().blockNumber();
    QTest::keyClick(editor, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    const int newLine = editor->textCursor().blockNumber();
    ASSERT_GT(newLine, oldLine + 5);
    EXPECT_GT(editor->highlighter()->passCount(), passes);
    // the keyword of the cursor's new line is coloured
    const QTextBlock block = editor->document()->findBlockByNumber(newLine);
    bool keyword = false;
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        keyword = keyword || r.format == editor->keywordFormat || r.format == editor->localFormat
                  || r.format == editor->globalFormat;
    EXPECT_TRUE(keyword) << block.text().toStdString();
    // the current line's colour is behind the new cursor line, at its left edge
    const QImage img = editor->viewport()->grab().toImage();
    const int y = int(editor->lineTop(newLine) + editor->lineHeight / 2);
    EXPECT_EQ(img.pixel(1, y), lineColour.rgb());
    // one step back: the old place is coloured as the current line, the other is not
    QTest::keyClick(editor, Qt::Key_PageUp);
    QCoreApplication::processEvents();
    const QImage back = editor->viewport()->grab().toImage();
    const int line = editor->textCursor().blockNumber();
    const int yBack = int(editor->lineTop(line) + editor->lineHeight / 2);
    EXPECT_EQ(back.pixel(1, yBack), lineColour.rgb());
}

} // namespace
