// feditdiff_test.cpp: the compare-and-merge view of the source editor: the rows and
// line records of both panes after a comparison, taking runs over and writing them back
// into the editor, the buttons, the gutter's pointer, the window position, painting.
#include "feditfixture.h"

#include "editor/feditdiff.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcgknopf.h"
#include "support/testrecords_file.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

KcfeditfktClass *command(quint8 code, const QString &text)
{
    const QByteArray rec = TestRec::kcfeditfkt(12, code, 0, text);
    return new KcfeditfktClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

class FeditDiffTest : public FeditLocalTest {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        savedPos = baseData.login.posDiff;
        savedChanged = baseData.login.changed;
        savedLanguage = baseData.login.sprache;
        baseData.login.sprache = 4;
        baseData.login.posDiff = winposTyp{0, 60, 50, 1000, 600};
        make();
    }
    void TearDown() override
    {
        view = nullptr;
        FeditLocalTest::TearDown();
        baseData.login.posDiff = savedPos;
        baseData.login.changed = savedChanged;
        baseData.login.sprache = savedLanguage;
    }

    // Command 37 for a comparison file of the editor.
    void command37()
    {
        std::unique_ptr<KcfeditfktClass> c(command(37, QStringLiteral("KK/alt/kunde.wrs")));
        editor->editFkt(c.get());
        view = editor->compareView();
    }
    void writeOther(const QByteArray &other)
    {
        QFile f(editor->comparePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(other);
    }
    // The editor holds current, the comparison file other; the file arrives.
    void compare(const QByteArray &current, const QByteArray &other)
    {
        load(current);
        command37();
        ASSERT_NE(view, nullptr);
        writeOther(other);
        arrive();
    }
    void arrive()
    {
        QEvent arrived(QEvent::Type(FeditDiff::fileArrivedType));
        QCoreApplication::sendEvent(view, &arrived);
        QCoreApplication::processEvents();
    }
    // One row of a pane: text|kind|flags|lineNr, then "|start+length" and the fragment's
    // version ("c" current, "o" other) for every fragment.
    QStringList rows(QTextDocument *doc) const
    {
        QStringList out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const auto *d = static_cast<const BlockData *>(b.userData());
            if (!d) {
                out.append(b.text() + QStringLiteral("|no record"));
                continue;
            }
            QString row = QStringLiteral("%1|%2|%3|%4").arg(b.text()).arg(d->kind).arg(d->flags).arg(d->lineNr);
            for (const QTextLayout::FormatRange &r : d->ranges) {
                const bool cur = r.format.background() == view->currentFormat().background();
                const bool oth = r.format.background() == view->otherFormat().background();
                row += QStringLiteral("|%1+%2%3").arg(r.start).arg(r.length).arg(cur ? "c" : oth ? "o" : "?");
            }
            out.append(row);
        }
        return out;
    }
    // The y of a left row's middle in the view's coordinates.
    int rowY(int row) const
    {
        PlainEdit *pane = view->orgPane();
        const QRect r = pane->cursorRect(QTextCursor(view->orgDocument()->findBlockByNumber(row)));
        return pane->viewport()->mapTo(view, r.center()).y();
    }
    // A click on a row's gutter icon: the gutter is the left pane's margin, whose presses
    // the pane passes on to the view.
    void clickIcon(int row)
    {
        PlainEdit *pane = view->orgPane();
        const QPoint at(int(view->gutterRight()) - 3, rowY(row));
        ASSERT_EQ(view->childAt(at), pane);
        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, pane->mapFrom(view, at));
    }
    void press(int number)
    {
        QTest::mouseClick(view->knopf(number), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCoreApplication::processEvents();
    }
    QString editorText() const { return editor->document()->toPlainText(); }
    // The rows of the left pane that carry a mark.
    QList<int> markedRows() const
    {
        QList<int> out;
        for (QTextBlock b = view->orgDocument()->begin(); b.isValid(); b = b.next())
            if (auto *d = static_cast<const BlockData *>(b.userData()); d && d->kind != 0)
                out.append(b.blockNumber());
        return out;
    }

    FeditDiff *view = nullptr;
    winposTyp savedPos;
    bool savedChanged = false;
    qint8 savedLanguage = 0;
};

// ---------------------------------------------------------------- rows after comparing

struct RowCase {
    const char *name;
    const char *current;
    const char *other;
    QStringList left;
    QStringList right;
};

class FeditDiffRows : public FeditDiffTest, public ::testing::WithParamInterface<RowCase> {};

const RowCase rowCases[] = {
    {"changedMiddleLine", "a\nB\nc", "a\nb\nc",
     {"a|0|0|1", "B|1|1|2|0+1c", "c|0|0|3"},
     {"a|0|0|1", "b|1|1|2|0+1o", "c|0|0|3"}},
    {"lineOnlyTheOtherHas", "a\nc", "a\nb\nc",
     {"a|0|0|1", "|3|1|0", "c|0|0|2"},
     {"a|0|0|1", "b|3|1|2", "c|0|0|3"}},
    // both texts are read as the server's files are: trailing blanks and line ends cut
    {"equalVersions", "a\nb\nc\n", "a\nb\nc",
     {"a|0|0|1", "b|0|0|2", "c|0|0|3"},
     {"a|0|0|1", "b|0|0|2", "c|0|0|3"}},
    {"crlfFileAgainstTheSameText", "a\n\nb\nc", "a\r\n\r\nb\r\nc\r\n",
     {"a|0|0|1", "|0|0|2", "b|0|0|3", "c|0|0|4"},
     {"a|0|0|1", "|0|0|2", "b|0|0|3", "c|0|0|4"}},
    {"loneCrFileAgainstTheSameText", "a\nb\nc", "a\rb\rc",
     {"a|0|0|1", "b|0|0|2", "c|0|0|3"},
     {"a|0|0|1", "b|0|0|2", "c|0|0|3"}},
    {"emptyOtherFile", "a\nb\nc", "",
     {"a|2|1|1", "b|2|0|2", "c|2|0|3"},
     {"|2|1|0", "|2|0|0", "|2|0|1"}},
    {"runOnlyTheOtherHasAtTheStart", "b\nc", "a\nb\nc",
     {"|3|1|0", "b|0|0|1", "c|0|0|2"},
     {"a|3|1|1", "b|0|0|2", "c|0|0|3"}},
    {"runOnlyTheCurrentHasAtTheStart", "x\ny\na\nb", "a\nb",
     {"x|2|1|1", "y|2|0|2", "a|0|0|3", "b|0|0|4"},
     {"|2|1|0", "|2|0|0", "a|0|0|1", "b|0|0|2"}},
    // the last line of the current version lacks the line end the other one has there
    {"runOnlyTheOtherHasAtTheEnd", "a\nb", "a\nb\nc",
     {"a|0|0|1", "b|1|0|2", "|3|1|0"},
     {"a|0|0|1", "b|0|0|2", "c|3|1|3"}},
    {"twoLinesOnlyTheOtherHasAtTheEnd", "a\nb", "a\nb\nc\nd",
     {"a|0|0|1", "b|1|0|2", "|3|1|0", "|3|0|0"},
     {"a|0|0|1", "b|0|0|2", "c|3|1|3", "d|3|0|4"}},
    {"twoLinesOnlyTheOtherHasInTheMiddle", "a\nd", "a\nb\nc\nd",
     {"a|0|0|1", "|3|1|0", "|3|0|0", "d|0|0|2"},
     {"a|0|0|1", "b|3|1|2", "c|3|0|3", "d|0|0|4"}},
    // the other way round: the current version's run starts with the line end after b
    {"runOnlyTheCurrentHasAtTheEnd", "a\nb\nc", "a\nb",
     {"a|0|0|1", "b|0|0|2", "c|2|1|3"},
     {"a|0|0|1", "b|1|0|2", "|2|1|0"}},
    {"twoLinesOnlyTheCurrentHasAtTheEnd", "a\nb\nc\nd", "a\nb",
     {"a|0|0|1", "b|0|0|2", "c|2|1|3", "d|2|0|4"},
     {"a|0|0|1", "b|1|0|2", "|2|1|0", "|2|0|0"}},
    // a run that starts with a line end inside a line: the rest of that line after the
    // run makes its row a changed line in both panes
    {"runOfTheCurrentStartingInsideALine", "a\nb\ncZ", "a\nbZ",
     {"a|0|0|1", "b|1|1|2", "cZ|2|1|3"},
     {"a|0|0|1", "bZ|1|1|2", "|2|1|0"}},
    {"runOfTheOtherStartingInsideALine", "a\nbZ", "a\nb\ncZ",
     {"a|0|0|1", "bZ|1|1|2", "|3|1|0"},
     {"a|0|0|1", "b|1|1|2", "cZ|3|1|3"}},
    // an empty line only the current version has: the engine's run is its line end
    {"emptyLineOnlyTheCurrentHas", "a\n\nb", "a\nb",
     {"a|0|0|1", "|2|1|2", "b|0|0|3"},
     {"a|0|0|1", "|2|1|0", "b|0|0|2"}},
};

TEST_P(FeditDiffRows, PanesLineUpRowForRow)
{
    const RowCase &c = GetParam();
    compare(QByteArray(c.current), QByteArray(c.other));
    EXPECT_EQ(rows(view->orgDocument()), c.left);
    EXPECT_EQ(rows(view->diffDocument()), c.right);
    EXPECT_TRUE(view->isLoaded());
    EXPECT_TRUE(view->isVisible());
    // the comparison itself changes nothing that button 1 would see as taken over
    EXPECT_FALSE(view->isOrgChanged());
}

INSTANTIATE_TEST_SUITE_P(FeditDiff, FeditDiffRows, ::testing::ValuesIn(rowCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- taking over and writing back

struct TakeCase {
    const char *name;
    const char *current;
    const char *other;
    QList<int> clicks;   // left rows whose icons are clicked, in order; empty: button 2
    const char *after;   // the editor's text after button 1
};

class FeditDiffTake : public FeditDiffTest, public ::testing::WithParamInterface<TakeCase> {};

const TakeCase takeCases[] = {
    {"changedLineReplaced", "a\nB\nc", "a\nb\nc", {1}, "a\nb\nc"},
    {"runOfTheCurrentRemoved", "a\nx\ny\nb", "a\nb", {1}, "a\nb"},
    {"runOfTheCurrentOnLineOneRemoved", "x\na\nb", "a\nb", {0}, "a\nb"},
    {"emptyLineOfTheCurrentRemoved", "a\n\nb", "a\nb", {1}, "a\nb"},
    {"lastLineOfTheCurrentRemoved", "a\nb\nx", "a\nb", {}, "a\nb"},
    {"runOfTheOtherInsertedInTheMiddle", "a\nd", "a\nb\nc\nd", {1}, "a\nb\nc\nd"},
    {"runOfTheOtherInsertedAtTheStart", "c\nd", "a\nb\nc\nd", {0}, "a\nb\nc\nd"},
    {"runOfTheOtherAppendedAtTheEnd", "a\nb", "a\nb\nc\nd", {}, "a\nb\nc\nd"},
    {"onlyTheClickedRunOfTwo", "a\nX\nb\nc\nY", "a\nb\nc", {4}, "a\nX\nb\nc"},
    {"everythingTakenOver", "a\nX\nb\nd\nY", "a\nb\nc\nd", {}, "a\nb\nc\nd"},
    // runs that start with a line end: the line before them is written as it is
    {"runOfTheCurrentAtTheEndRemoved", "a\nb\nc\nd", "a\nb", {2}, "a\nb"},
    {"runOfTheOtherAtTheEndAppended", "a\nb", "a\nb\nc\nd", {2}, "a\nb\nc\nd"},
    // ... unless the run leaves a rest of that line, which then differs
    {"runInsideALineOfTheCurrentAllTakenOver", "a\nb\ncZ", "a\nbZ", {}, "a\nbZ"},
    {"runInsideALineOfTheOtherAllTakenOver", "a\nbZ", "a\nb\ncZ", {}, "a\nb\ncZ"},
    {"onlyTheChangedLineBeforeTheRun", "a\nb\ncZ", "a\nbZ", {1}, "a\nbZ\ncZ"},
    {"changedLineAndTheRunAfterIt", "a\nbZ", "a\nb\ncZ", {1, 2}, "a\nb\ncZ"},
};

TEST_P(FeditDiffTake, TakenOverRunsReachTheEditor)
{
    const TakeCase &c = GetParam();
    compare(QByteArray(c.current), QByteArray(c.other));
    view->resize(1000, 600);
    QCoreApplication::processEvents();
    if (c.clicks.isEmpty()) {
        press(2);
    } else {
        for (int row : c.clicks)
            clickIcon(row);
    }
    EXPECT_TRUE(view->isOrgChanged());
    EXPECT_EQ(view->knopf(1)->getRecord()->status, 2);
    EXPECT_TRUE(view->orgCaption()->text().endsWith(QLatin1Char('*')));
    press(1);
    EXPECT_EQ(editorText(), QString::fromLatin1(c.after));
    EXPECT_FALSE(view->isVisible());
    // the whole write-back is one step of the editor's undo
    editor->undo();
    EXPECT_EQ(editorText(), QString::fromLatin1(c.current));
}

INSTANTIATE_TEST_SUITE_P(FeditDiff, FeditDiffTake, ::testing::ValuesIn(takeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeditDiffTest, LineOfTheCurrentRunThatReceivesTextIsReplaced)
{
    // x and y only in the current version, z a changed line of the other: the engine
    // gives one run over three rows, whose right side has text in its last row
    compare("a\nx\ny\nb", "a\nz\nb");
    ASSERT_EQ(rows(view->orgDocument()), QStringList({"a|0|0|1", "x|2|1|2", "y|2|0|3", "b|0|0|4"}));
    ASSERT_EQ(rows(view->diffDocument()), QStringList({"a|0|0|1", "|2|1|0", "z|2|1|2|0+1o", "b|0|0|3"}));
    press(2);
    // x took the blank placeholder and stays a line to remove; y took z and is replaced
    EXPECT_EQ(rows(view->orgDocument()), QStringList({"a|0|0|1", "|2|3|2", "z|1|2|3", "b|0|0|4"}));
    press(1);
    EXPECT_EQ(editorText(), QStringLiteral("a\nz\nb"));
}

TEST_F(FeditDiffTest, AnEditAfterLoadingWritesNothingAndComparesAgain)
{
    compare("a\nB\nc", "a\nb\nc");
    clickIcon(1);
    ASSERT_TRUE(view->isOrgChanged());
    // the user edits the editor while the view is open
    QTextCursor c(editor->document());
    c.insertText(QStringLiteral("new\n"));
    const QString edited = editorText();
    const qint64 mark = ProgLog::instance().mark();
    press(1);
    EXPECT_EQ(editorText(), edited);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("changed since the comparison")), 1);
    // compared again: the new first line is a run of its own, the taken-over one is gone
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isOrgChanged());
    EXPECT_EQ(rows(view->orgDocument()),
              QStringList({"new|2|1|1", "a|0|0|2", "B|1|1|3|0+1c", "c|0|0|4"}));
}

// ---------------------------------------------------------------- buttons and pointer

TEST_F(FeditDiffTest, EqualVersionsMarkNothingAndButtonsChangeNothing)
{
    compare("a\nb\nc", "a\nb\nc");
    EXPECT_TRUE(markedRows().isEmpty());
    for (int k = 2; k <= 6; ++k) {
        press(k);
        EXPECT_EQ(view->currentDiff(), 0) << "button " << k;
        EXPECT_EQ(view->orgPane()->textCursor().position(), 0) << "button " << k;
        EXPECT_FALSE(view->isOrgChanged()) << "button " << k;
    }
    EXPECT_EQ(view->orgDocument()->toPlainText(), QStringLiteral("a\nb\nc"));
    press(1);
    EXPECT_EQ(editorText(), QStringLiteral("a\nb\nc"));
    EXPECT_FALSE(editor->document()->isUndoAvailable());
}

TEST_F(FeditDiffTest, NextDifferenceWalksEveryMarkedLine)
{
    compare("a\nx\ny\nz\nb\nc\nd\nw", "a\nb\nc\nd");
    ASSERT_EQ(markedRows(), QList<int>({1, 2, 3, 7}));
    EXPECT_EQ(view->currentDiff(), 1);   // the comparison moves to the first mark
    press(4);
    EXPECT_EQ(view->currentDiff(), 2);
    press(4);
    EXPECT_EQ(view->currentDiff(), 3);
    press(4);   // the third press leaves the run
    EXPECT_EQ(view->currentDiff(), 7);
    EXPECT_EQ(view->orgPane()->textCursor().blockNumber(), 7);
    press(4);   // nothing after the last: it stays
    EXPECT_EQ(view->currentDiff(), 7);
    press(3);
    EXPECT_EQ(view->currentDiff(), 3);
    press(5);
    EXPECT_EQ(view->currentDiff(), 1);
    press(6);
    EXPECT_EQ(view->currentDiff(), 7);
    press(5);
    EXPECT_EQ(view->orgPane()->textCursor().blockNumber(), 1);
}

TEST_F(FeditDiffTest, TakenOverRunKeepsTheHandButIgnoresAPress)
{
    compare("a\nB\nc", "a\nb\nc");
    view->resize(1000, 600);
    QCoreApplication::processEvents();
    const int y = rowY(1);
    const int x = int(view->gutterRight()) - 3;
    view->setDiffCursor(x, y);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    view->setDiffCursor(x, rowY(0));   // an unmarked row
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    view->setDiffCursor(x + 40, y);    // beside the gutter
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    clickIcon(1);
    ASSERT_EQ(view->orgDocument()->findBlockByNumber(1).text(), QStringLiteral("b"));
    // the right pane changes under the test's hand: a second press would copy it again
    QTextCursor rc(view->diffDocument()->findBlockByNumber(1));
    rc.select(QTextCursor::LineUnderCursor);
    rc.insertText(QStringLiteral("zzz"));
    EXPECT_FALSE(view->copyDifBlock(y));
    clickIcon(1);
    EXPECT_EQ(view->orgDocument()->findBlockByNumber(1).text(), QStringLiteral("b"));
    QHoverEvent hover(QEvent::HoverMove, QPointF(x, y), QPointF(x, y + 1));
    QCoreApplication::sendEvent(view, &hover);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    // a real pointer move over the gutter, which is the left pane's margin
    view->setDiffCursor(0, 999999);
    QTest::mouseMove(view->orgPane(), view->orgPane()->mapFrom(view, QPoint(x, y)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FeditDiffTest, MissingFileKeepsThePanesAndShowsTheView)
{
    compare("a\nB\nc", "a\nb\nc");
    const QStringList before = rows(view->orgDocument());
    view->hide();
    QFile::remove(editor->comparePath());
    const qint64 mark = ProgLog::instance().mark();
    arrive();
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("KK~alt~kunde.wrs : ")), 1);
    EXPECT_EQ(rows(view->orgDocument()), before);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(FeditDiffTest, CommandTwiceMakesOneViewAndTheEditorDeletesIt)
{
    load("a\n");
    command37();
    QPointer<FeditDiff> first = view;
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->objectName(), QStringLiteral("FeditDiff_12"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Fedit Diff"));
    EXPECT_FALSE(first->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(first->windowIcon().isNull());
    EXPECT_TRUE(data->compareView);
    command37();
    EXPECT_EQ(view, first.data());
    delete frame.data();
    editor = nullptr;
    EXPECT_TRUE(first.isNull());
}

TEST_F(FeditDiffTest, CaptionsAndButtonsFollowTheLoad)
{
    compare("a\nB\nc", "a\nb\nc");
    EXPECT_EQ(view->diffCaption()->text(), QStringLiteral("kunde.wrs"));
    EXPECT_EQ(view->comparedName(), QStringLiteral("kunde.wrs"));
    EXPECT_EQ(view->orgCaption()->text(), QStringLiteral("kunde.wrs"));
    for (int k = 1; k <= 7; ++k) {
        ASSERT_NE(view->knopf(k), nullptr);
        EXPECT_EQ(view->knopf(k)->getEvsub(), k);
        EXPECT_EQ(view->knopf(k)->getRecord()->typ, 7);
    }
    EXPECT_EQ(view->knopf(4)->toolTip(), QStringLiteral("Show next difference"));
    // the left pane has no vertical bar of its own; the right one moves both
    EXPECT_EQ(view->orgPane()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    press(7);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(FeditDiffTest, ScrollBarsMoveBothPanes)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "zeile " + QByteArray::number(i) + "\n";
    compare(text, text + "mehr\n");
    view->resize(900, 400);
    QCoreApplication::processEvents();
    view->diffPane()->verticalScrollBar()->setValue(120);
    EXPECT_EQ(view->orgPane()->verticalScrollBar()->value(), 120);
    view->orgPane()->verticalScrollBar()->setValue(40);
    EXPECT_EQ(view->diffPane()->verticalScrollBar()->value(), 40);
    // a click in the gutter finds the row under it after scrolling
    EXPECT_EQ(view->getOrgBlock(rowY(45)).blockNumber(), 45);
}

// ---------------------------------------------------------------- window position

TEST_F(FeditDiffTest, MovingAndResizingKeepThePositionInTheSettings)
{
    compare("a\n", "b\n");
    QCoreApplication::processEvents();
    baseData.login.changed = false;
    baseData.login.posDiff.screen = 3;
    view->setGeometry(130, 90, 800, 500);
    QCoreApplication::processEvents();
    const winposTyp &p = baseData.login.posDiff;
    EXPECT_EQ(p.x, view->geometry().x());
    EXPECT_EQ(p.y, view->geometry().y());
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 500);
    EXPECT_EQ(p.screen, 3);
    EXPECT_TRUE(baseData.login.changed);
    // a new view opens there
    const QRect was = view->geometry();
    delete frame.data();
    editor = nullptr;
    make();
    command37();
    EXPECT_EQ(view->geometry(), was);
}

// ---------------------------------------------------------------- painting

// A run that the engine starts with the line end of the current version's last line: that
// line's row is coloured as changed in the current pane only, the run's rows in both panes,
// and taking everything over writes the other version.
TEST_F(FeditDiffTest, ARunThatStartsWithTheLastLineEnd)
{
    compare("a\nb", "a\nb\nc\nd");
    view->resize(1000, 600);
    QCoreApplication::processEvents();
    QImage shot(view->size(), QImage::Format_ARGB32);
    view->render(&shot);
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/feditdiff_lineend_run.png"));
    const auto at = [&](PlainEdit *pane, int row) {
        const QRect r = pane->cursorRect(QTextCursor(pane->document()->findBlockByNumber(row)));
        return shot.pixel(pane->viewport()->mapTo(view, QPoint(pane->viewport()->width() - 3, r.top() + 1)));
    };
    BlockData only;
    only.kind = BlockData::OnlyOther;
    const QRgb plain = at(view->orgPane(), 0);
    ASSERT_NE(plain, view->lineBackground(&only).rgb());
    for (PlainEdit *pane : {view->orgPane(), view->diffPane()}) {
        EXPECT_EQ(at(pane, 0), plain);
        EXPECT_EQ(at(pane, 2), view->lineBackground(&only).rgb());
        EXPECT_EQ(at(pane, 3), view->lineBackground(&only).rgb());
    }
    EXPECT_NE(at(view->orgPane(), 1), plain) << "the line before the run";
    EXPECT_EQ(at(view->diffPane(), 1), plain);
    // beside the run's first row an icon
    const int xIcon = int(view->gutterRight()) - int(view->rowHeight()) / 2;
    bool icon = false;
    for (int dx = -3; dx <= 3; ++dx)
        icon = icon || shot.pixel(xIcon + dx, rowY(2)) != shot.pixel(xIcon + dx, rowY(0));
    EXPECT_TRUE(icon);
    EXPECT_EQ(markedRows(), QList<int>({1, 2, 3}));
    // taking everything over writes the run and leaves b as it is
    press(2);
    press(1);
    EXPECT_EQ(editorText(), QStringLiteral("a\nb\nc\nd"));
}

TEST_F(FeditDiffTest, PaintsRowBackgroundsAndGutterIcons)
{
    compare("a\nB\nc\nd", "a\nb\nc\nx\nd");
    view->resize(1000, 600);
    QCoreApplication::processEvents();
    press(6);   // the current difference's gutter row goes to the last mark, row 3
    ASSERT_EQ(view->currentDiff(), 3);
    QImage shot(view->size(), QImage::Format_ARGB32);
    view->render(&shot);
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/feditdiff.png"));
    PlainEdit *left = view->orgPane();
    const auto at = [&](PlainEdit *pane, int row, int x) {
        const QRect r = pane->cursorRect(QTextCursor(pane->document()->findBlockByNumber(row)));
        return shot.pixel(pane->viewport()->mapTo(view, QPoint(x, r.top() + 1)));
    };
    const auto *changed = static_cast<const BlockData *>(view->orgDocument()->findBlockByNumber(1).userData());
    const auto *only = static_cast<const BlockData *>(view->orgDocument()->findBlockByNumber(3).userData());
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(only, nullptr);
    BlockData taken;
    taken.kind = BlockData::Changed;
    taken.flags = BlockData::TakenOver;
    // far right of the row: the line's background, not its text
    EXPECT_EQ(at(left, 1, left->viewport()->width() - 3), view->lineBackground(changed).rgb());
    EXPECT_EQ(at(left, 3, left->viewport()->width() - 3), view->lineBackground(only).rgb());
    EXPECT_EQ(at(view->diffPane(), 3, view->diffPane()->viewport()->width() - 3), view->lineBackground(only).rgb());
    EXPECT_NE(at(left, 0, left->viewport()->width() - 3), view->lineBackground(changed).rgb());
    // the gutter icon of the changed line: something other than the gutter's row colour
    const QImage icon = view->gutterIcon(changed)->pixmap(16, 16).toImage();
    EXPECT_FALSE(icon.isNull());
    const int y = rowY(1);
    const int xIcon = int(view->gutterRight()) - int(view->rowHeight()) / 2;
    bool differs = false;
    for (int dx = -3; dx <= 3; ++dx)
        differs = differs || shot.pixel(xIcon + dx, y) != shot.pixel(xIcon + dx, rowY(0));
    EXPECT_TRUE(differs);
    // the current difference's row: the gutter left of the numbers in the taken-over colour
    EXPECT_EQ(shot.pixel(1, rowY(3)), view->lineBackground(&taken).rgb());
    EXPECT_NE(shot.pixel(1, rowY(1)), view->lineBackground(&taken).rgb());
}

} // namespace
