// fedit_hover_test.cpp: hover help on a fixed check result: the category and text that
// each kind of name shows, the text position rule, the place of the help window, hover
// mode; and Ctrl+click against the scripted server: the designator report, the open
// request for a file no editor shows, and the jump into another open editor.
#include "feditfixture.h"
#include "feditresult.h"
#include "vlist_fixture.h"

#include "editor/wscdata.h"
#include "net/wire/kce.h"
#include "net/wire/kcfwin.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QMutexLocker>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {
using namespace TestRec;

const QString source = QStringLiteral(
    "include \"kunde.inc\"\n"     // 0
    "include \"offen\n"           // 1
    "include \"\" leer\n"         // 2
    "x = vgl(a, b, 3) + length;\n"   // 3
    "if (MAXK > 0)\n"             // 4
    "rechne(zahl, erg)\n"         // 5
    "{\n"                         // 6
    "  lokal = glob + kunde.name + Typ1 + wk + zsperson + unbekannt;\n"   // 7
    "}\n"                         // 8
    "ab\n"                        // 9
    "cd");                        // 10

// Builds a bare entry that the caller hangs into one of the result's maps. For a constant the type
// field carries the value, which is why MAXK with type "100" shows as "MAXK 100". Lines in a
// result count from 1, while the hover positions count from 0.
WscVar *var(const char *name, const char *type, const char *file, int line, const char *description = "")
{
    auto *v = new WscVar;
    v->name = QString::fromUtf8(name);
    v->type = QString::fromUtf8(type);
    v->file = QString::fromUtf8(file);
    v->line = line;
    v->description = QString::fromUtf8(description);
    return v;
}

// The check result of the source above: constants MAXK and length (a library function
// too), the body rechne (line 6) with parameters zahl and *erg declared in that order
// and the local lokal, the global variables glob and kunde (with a field), and the
// type definition Typ1.
std::unique_ptr<WscData> checkResult(const QString &otherFile = QStringLiteral("KK/src/kunde.wrs"))
{
    auto d = std::make_unique<WscData>();
    // The markup in this description is there on purpose: the window's label shows rich text, so
    // the case for MAXK expects it as "&lt;b&gt;".
    d->consts.insert(QStringLiteral("MAXK"), var("MAXK", "100", "KK/src/kunde.wrs", 1, "Grenze <b>"));
    // The source uses length as a plain name, and the constant has to win over the library
    // function of the same name.
    d->consts.insert(QStringLiteral("length"), var("length", "7", "KK/src/kunde.wrs", 2, "Laenge"));
    auto *klasse = new WscKlasse;
    auto *body = new WscRumpf;
    body->name = QStringLiteral("rechne");
    body->comment = QStringLiteral("rechnet <img src=x>");
    body->file = QStringLiteral("KK/src/kunde.wrs");
    body->line = 6;
    // Each parameter goes into the list in declaration order and into the map by name, as the same
    // object. The expected body text lists *erg before zahl although zahl is declared first, so
    // the two orders must stay different here.
    for (const auto &p : {std::make_pair("zahl", false), std::make_pair("erg", true)}) {
        auto *parm = new WscParm;
        parm->name = QString::fromLatin1(p.first);
        parm->type = QStringLiteral("B4");
        parm->reference = p.second;
        parm->file = body->file;
        parm->line = 6;
        parm->description = QStringLiteral("Parameter");
        body->parmList.append(parm);
        body->parms.insert(parm->name, parm);
    }
    body->vars.insert(QStringLiteral("lokal"), var("lokal", "X10", "KK/src/kunde.wrs", 7, "lokal"));
    klasse->ruempfe.append(body);
    // The file of glob can be swapped so that a click on it leads to another editor. The temporary
    // byte array lives until the end of this statement, and var has copied it into a string by
    // then.
    klasse->vars.insert(QStringLiteral("glob"), var("glob", "B4", otherFile.toUtf8().constData(), 3, "global"));
    WscVar *kunde = var("kunde", "kunde", "KK/src/kunde.wrs", 2, "Kunde");
    kunde->fields.insert(QStringLiteral("name"), var("name", "X20", "KK/src/kunde.wrs", 2, "Name"));
    klasse->vars.insert(QStringLiteral("kunde"), kunde);
    d->klassen.append(klasse);
    d->ruempfe.insert(body->name, body);
    d->fileRuempfe.insert(body->line, body);
    d->defs.insert(QStringLiteral("Typ1"), var("Typ1", "def", "KK/src/kunde.wrs", 1, "Typ"));
    return d;
}

// The record-designator directory of the client's store: wyraikon is one that the
// program kind adopts under its short name "wk", zsperson only the directory holds.
void writeDirectory(const QString &workPath)
{
    // A failing assertion in a helper leaves just the helper; the calling test goes on.
    ASSERT_TRUE(QDir(workPath).mkpath(QStringLiteral("wyrae")));
    const QString path = workPath + QStringLiteral("/wyrae/allsbez");
    // the store is the process's: the kinds' maps are built from the directory they meet
    // first, so it holds the completion tests' designators too, whichever test comes first
    VlistFix::ensureDirectory();
    // an entry the store holds already stays: the file kinds' maps point at it
    QByteArray lines;
    // The name takes a fixed field of 19 characters and the description follows directly, so
    // "wyraikon" is padded with 11 blanks before "Ikone".
    if (!wsHelpStore().sbezEntry(QStringLiteral("wyraikon")))
        lines += QByteArray("wyraikon").leftJustified(19, ' ') + "Ikone\n";
    if (!wsHelpStore().sbezEntry(QStringLiteral("zsperson")))
        lines += QByteArray("zsperson").leftJustified(19, ' ') + "Person <Adresse>\n";
    // Once an earlier test in the same process has filled the store there is nothing to add, and
    // this test's work directory gets no file.
    if (lines.isEmpty())
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    f.close();
    ASSERT_TRUE(wsHelpStore().readAllSbez(path, nullptr));
}

// The centre of a column of a line in the editor's coordinates.
QPointF at(const Fedit *e, int line, int column)
{
    // The half steps aim at the middle of a character cell, so rounding can't slip into a
    // neighbour. With a character width of 8, column 3 gives x = 28, inside the cell from 24 to
    // 32. The line is counted from the first visible block, and the result is relative to the
    // viewport.
    double top = 0;
    int cursorLine = 0;
    const QTextBlock first = e->getFirstVisibleBlock(top, cursorLine);
    return {(column + 0.5) * e->charWidth, top + (line - first.blockNumber() + 0.5) * e->lineHeight};
}

// Gives an empty string while no window has been created. It doesn't look at visibility, so tests
// that care whether the window is showing ask for that separately.
QString windowText(const Fedit *e) { return e->hoverWindow() ? e->hoverWindow()->label()->text() : QString(); }

// Local editor with the source text, without a server. open prepares the editor and hover then
// asks it directly for a position, bypassing mouse events and hover mode.
class FeditHover : public FeditLocalTest {
protected:
    Fedit *open(bool withResult = true, quint8 kind = 1)
    {
        // The directory must be in the store before the editor is made, because the maps of the
        // file kinds are built from the directory they meet first.
        writeDirectory(env.work.path());
        EditRec r;
        r.kind = kind;
        make(r);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Without a result the check is held back, which leaves a checked kind with an empty
        // result and an unchecked kind with none. The tests below rely on that difference.
        if (withResult)
            EXPECT_TRUE(giveResult(editor, checkResult()));
        else
            holdCheck(editor);
        // Replaces the text after the result is in place; cursor and scroll bar then go to the
        // start, so that the lines of the source begin at the top of the viewport.
        editor->setPlainText(source);
        editor->setCursor(0, 0, false, false);
        editor->verticalScrollBar()->setValue(0);
        return editor;
    }
    bool hover(int line, int column, bool action = false)
    {
        const QPointF p = at(editor, line, column);
        return editor->checkHover(p.x(), p.y(), action);
    }
};

// One position in the source and what hovering there must show. The category is also the number of
// the text that supplies the window's title, so a wrong category shows up as a wrong first line.
struct HoverCase {
    const char *name;
    int line, column;
    int category;          // 0: nothing found
    const char *contains;  // a piece of the window's text
};

const HoverCase hoverCases[] = {
    {"includeFileAnywhereOnTheLine", 0, 2, 340, "kunde.inc"},
    {"includeOnTheName", 0, 11, 340, "kunde.inc"},
    {"includeWithoutClosingQuote", 1, 10, 0, ""},
    {"includeWithEmptyQuotes", 2, 12, 0, ""},
    {"constantBeforeLibraryFunction", 3, 21, 341, "length 7<br>Laenge"},
    {"constantDescriptionEscaped", 4, 5, 341, "MAXK 100<br>Grenze &lt;b&gt;"},
    {"libraryFunctionHead", 3, 5, 346, "<b>erg=vgl(String1,String2,L\u00e4nge)</b><br>String Vergleich"},
    {"libraryFunctionResult", 3, 5, 346, "<br><b>Returnwert:</b><br>erg: 0:str1 gleich str2"},
    {"libraryFunctionParameters", 3, 5, 346, "<br><b>Parameter:</b><br>String1 : Erster String Typ(X,-1,0)"},
    {"keywordShowsVarAsResult", 4, 0, 346, "<b>var=if()</b>"},
    {"keywordResultText", 4, 0, 346, "var: R\u00fcckgabewert der Funktion als Zuweisung auf den Typ von var"},
    {"keywordShortTextEscaped", 4, 0, 346, "if ( &lt;Bedingung&gt; )"},
    {"bodyWithParametersByName", 5, 2, 344,
     "rechne<br>rechnet &lt;img src=x&gt;<br>*erg B4<br>zahl B4"},
    {"parameterOfTheBody", 5, 8, 351, "zahl B4<br>Parameter"},
    {"localVariableOfTheBody", 7, 3, 347, "lokal X10<br>lokal"},
    {"globalVariable", 7, 11, 348, "glob B4<br>global"},
    {"globalStructure", 7, 19, 350, "kunde kunde<br>Kunde"},
    {"typeDefinition", 7, 32, 342, "Typ1 def<br>Typ"},
    {"designatorOfTheKindByItsShortName", 7, 38, 343, "wyraikon<br>"},
    {"designatorOfTheDirectory", 7, 45, 343, "zsperson<br>Person &lt;Adresse&gt;"},
    {"unknownName", 7, 57, 0, ""},
    {"twoColumnsRightOfTheEndNothing", 9, 4, 0, ""},
};

// The parameter is a pointer into the static case table, so it stays valid for the whole run.
class HoverCases : public FeditHover, public ::testing::WithParamInterface<const HoverCase *> {};

// A hit must return true and show a window that starts with the category's title and holds the
// expected piece. A miss must return false and leave no visible window.
TEST_P(HoverCases, CategoryAndText)
{
    const HoverCase &c = *GetParam();
    open();
    const bool found = hover(c.line, c.column);
    EXPECT_EQ(found, c.category != 0);
    if (c.category == 0) {
        // The window is created on demand, so after a miss it may not exist at all; a hidden one
        // is just as good.
        EXPECT_TRUE(!editor->hoverWindow() || editor->hoverWindow()->isHidden());
        return;
    }
    ASSERT_NE(editor->hoverWindow(), nullptr);
    EXPECT_TRUE(editor->hoverWindow()->isVisible());
    const QString title = env.texts.getLtx(c.category, 1);
    const QString text = windowText(editor);
    // The title is compared in its escaped form, since title and text share one rich text label.
    EXPECT_TRUE(text.startsWith(title.toHtmlEscaped() + QStringLiteral("<br>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << text.toStdString();
}

// Takes addresses of the table's elements, so the loop variable has to be a reference; a copy
// would leave dangling pointers.
std::vector<const HoverCase *> allHoverCases()
{
    std::vector<const HoverCase *> out;
    for (const HoverCase &c : hoverCases)
        out.push_back(&c);
    return out;
}

// The case name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fedit, HoverCases, ::testing::ValuesIn(allHoverCases()),
                         [](const auto &info) { return std::string(info.param->name); });

TEST_F(FeditHover, OneColumnRightOfALinesEndFindsTheNextLinesFirstWord)
{
    // The directory alone answers here, so no check result is needed.
    open(false);
    editor->setPlainText(QStringLiteral("ab\nwyraikon x"));
    EXPECT_TRUE(hover(0, 3));   // after the line break: "ab" has length 3
    EXPECT_TRUE(windowText(editor).contains(QStringLiteral("wyraikon<br>Ikone")));
    EXPECT_TRUE(hover(1, 3));
    // Position 4 would still lie inside wyraikon, yet two columns past the end counts as nothing,
    // and the miss also hides the window shown before.
    EXPECT_FALSE(hover(0, 4));
    EXPECT_TRUE(editor->hoverWindow()->isHidden());
}

// With the check held back the result object exists but is empty. Includes, library functions and
// directory designators don't depend on it and are found; names that come from the result are not.
TEST_F(FeditHover, BeforeTheFirstResultTheHelpDataAnswers)
{
    open(false);
    ASSERT_NE(editor->checkResult(), nullptr);
    EXPECT_TRUE(hover(0, 3));    // include
    EXPECT_FALSE(hover(4, 5));   // MAXK: the result is still empty
    EXPECT_TRUE(hover(3, 5));    // vgl
    EXPECT_TRUE(hover(7, 45));   // zsperson
}

// Same positions as in the test before, but kind 0 has no result object at all, and vgl is no
// longer found.
TEST_F(FeditHover, AnUncheckedKindOnlyIncludeAndDirectory)
{
    open(false, 0);
    ASSERT_EQ(editor->checkResult(), nullptr);
    EXPECT_TRUE(hover(0, 3));
    EXPECT_FALSE(hover(4, 5));
    EXPECT_FALSE(hover(3, 5));   // the kind's help data is read only with a check
    EXPECT_TRUE(hover(7, 45));
}

// The window opens at the given point if it fits, otherwise it flips to the other side of it,
// separately for x and y. With an editor 800 wide and a window 100 wide, x = 795 gives 795 - 100 =
// 695.
TEST_F(FeditHover, TheWindowStaysInsideTheEditorNearItsEdges)
{
    open();
    ASSERT_TRUE(hover(0, 3));
    ToolTip *tip = editor->hoverWindow();
    // The size is taken from the first window and used for the later ones with the text "x", so
    // the expected places hold as long as the window keeps its size.
    const int w = tip->width();
    const int h = tip->height();
    struct {
        int x, y;
        int wantX, wantY;
    } cases[] = {
        {10, 10, 10, 10},
        {int(editor->editWidth) - 5, 10, int(editor->editWidth) - 5 - w, 10},
        {10, int(editor->editHeight) - 5, 10, int(editor->editHeight) - 5 - h},
        {w / 2, h / 2, w / 2, h / 2},
    };
    for (const auto &c : cases) {
        editor->tooltipShow(340, QStringLiteral("x"), c.x, c.y);
        // Positions are relative to the editor, the window's parent. The lower bound of 0 covers
        // an editor too small for the flipped place.
        EXPECT_EQ(tip->pos(), QPoint(qMax(0, c.wantX), qMax(0, c.wantY))) << c.x << "," << c.y;
    }
    // a window wider than the editor would start left of it: it starts at the origin
    editor->editWidth = w / 2.0;
    editor->editHeight = h / 2.0;
    // With a window 200 wide the editor is now 100 wide and x is 50: the right edge would be at
    // 250, and flipping gives 50 - 200 = -150, which must end at 0.
    editor->tooltipShow(340, QStringLiteral("x"), w / 4, h / 4);
    EXPECT_EQ(tip->pos(), QPoint(0, 0));
}

TEST_F(FeditHover, TheWindowShowsTitleIconAndTextOnTheTipBackground)
{
    open();
    ASSERT_TRUE(hover(5, 2));
    ToolTip *tip = editor->hoverWindow();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_FALSE(tip->iconButton()->icon().isNull()) << "the category's model icon";
    EXPECT_EQ(tip->parentWidget(), editor);
    const QImage shot = tip->grab().toImage();
    // Saves a picture for looking at when the variable is set; no expectation depends on it.
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        editor->frame()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/fedit_hover.png"));
    // inside the frame, left of the centred text, the tool-tip background
    const QColor base = QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 6), base);
}

// Each round enters hover mode anew and shows a window, then leaves by another way: 0 releases
// Ctrl, 1 presses Escape, 2 takes the focus away. After each of them mode, hover attribute and
// window must all be off.
TEST_F(FeditHover, CtrlStartsHoverModeAndReleaseEscapeOrFocusEndIt)
{
    open();
    for (int end = 0; end < 3; ++end) {
        // The events are sent directly and handled before sendEvent returns, so they can live on
        // the stack and need no real keyboard focus.
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(editor, &ctrl);
        EXPECT_TRUE(editor->isHoverMode());
        EXPECT_TRUE(editor->testAttribute(Qt::WA_Hover));
        ASSERT_TRUE(hover(0, 3));
        if (end == 0) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
            QApplication::sendEvent(editor, &release);
        } else if (end == 1) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(editor, &esc);
        } else {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(editor, &out);
        }
        EXPECT_FALSE(editor->isHoverMode()) << end;
        EXPECT_FALSE(editor->testAttribute(Qt::WA_Hover)) << end;
        EXPECT_TRUE(editor->hoverWindow()->isHidden()) << end;
    }
}

TEST_F(FeditHover, HoverMovesLookUpOnlyInHoverMode)
{
    open();
    // The point from at is relative to the viewport, but the event goes to the editor itself,
    // hence the viewport's offset is added.
    const QPointF p = at(editor, 0, 3) + QPointF(editor->viewport()->pos());
    QHoverEvent move(QEvent::HoverMove, p, p);
    QApplication::sendEvent(editor, &move);
    // Outside hover mode the move must not even create the window. The same event is sent again
    // after Ctrl, so the mode is the one thing that differs.
    EXPECT_EQ(editor->hoverWindow(), nullptr);
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(editor, &ctrl);
    QApplication::sendEvent(editor, &move);
    ASSERT_NE(editor->hoverWindow(), nullptr);
    EXPECT_TRUE(editor->hoverWindow()->isVisible());
    EXPECT_TRUE(windowText(editor).contains(QStringLiteral("kunde.inc")));
}

TEST_F(FeditHover, DescriptionsComeFromTheLineCommentAndStay)
{
    open();
    editor->setPlainText(QStringLiteral("x\ny\nzahl = 1;   // die Zahl\n"));
    auto d = std::make_unique<WscData>();
    d->consts.insert(QStringLiteral("zahl"), var("zahl", "1", "KK/src/kunde.wrs", 3));
    // Fetched before the result is handed over, since d is empty after the move. The object itself
    // stays where it is, so the pointer can show that the description was stored in the entry and
    // not just displayed.
    WscVar *v = d->consts.value(QStringLiteral("zahl"));
    ASSERT_TRUE(giveResult(editor, std::move(d)));
    ASSERT_TRUE(hover(2, 1));
    EXPECT_EQ(v->description, QStringLiteral("die Zahl"));
    EXPECT_TRUE(windowText(editor).contains(QStringLiteral("zahl 1<br>die Zahl")));
}

// ---- Ctrl+click against the scripted server

class FeditCtrlClick : public FeditNetTest {
protected:
    // The file as the server sends it, in one block.
    void loadText(Fedit *e, const QString &text)
    {
        server.sendRecords({kcsdata(e->getEvnr(), 0, 0, 1, 0x05, text.toUtf8())});
        // Waiting runs the event loop, so the record can arrive meanwhile; 30 seconds is the upper
        // limit, not a fixed delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return e->isLoaded(); }, 30000));
        ASSERT_EQ(e->toPlainText(), text);
    }
    // Picks the event records whose editor number, at offset 8, matches. The list holds everything
    // since the test began, so tests remember its size and look at what comes after.
    QList<QByteArray> editorEvents(qint32 evnr) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : received(0x0265))
            if (getU32(r, 8) == quint32(evnr))
                out.append(r);
        return out;
    }
    // The editor events of sub-kind sub (kind 8) after the first `from`.
    QList<QByteArray> events(qint32 evnr, int sub, int from) const
    {
        // The start index counts all events of this editor, before the filter by sub-kind. It must
        // therefore come from the size of editorEvents, not from an earlier result of this method.
        QList<QByteArray> out;
        for (const QByteArray &r : editorEvents(evnr).mid(from))
            if (getU8(r, 16) == 8 && getU8(r, 18) == sub)
                out.append(r);
        return out;
    }
    // Cuts out the 256-byte text field at offset 112 with its padding, so comparisons have to
    // allow for blanks or a terminating zero.
    static QByteArray text(const QByteArray &r) { return r.mid(112, 256); }
    void ctrlClick(Fedit *e, int line, int column)
    {
        // The frame gets a fixed size and is laid out first, because at reads the first visible
        // block and the click must land inside the visible part.
        e->frame()->resize(640, 480);
        e->frame()->show();
        QApplication::processEvents();
        const QPointF p = at(e, line, column);
        QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, p.toPoint());
    }
};

TEST_F(FeditCtrlClick, DesignatorsAreReportedAndFilesOpenedOrRequested)
{
    writeDirectory(env.work.path());
    EditRec first;
    Fedit *a = open(first);
    ASSERT_NE(a, nullptr);
    EditRec second;
    second.evnr = 13;
    second.name = QStringLiteral("other.inc");
    second.path = QStringLiteral("KK/src/other.inc");
    // The upload path differs from the path on purpose: the result below names glob's file by the
    // upload path, and the editor has to be found by that.
    second.upPath = QStringLiteral("KK/up/other.inc");
    Fedit *b = open(second);
    ASSERT_NE(b, nullptr);
    // Becomes null if the editor is deleted, so the test notices that before it uses b after the
    // click.
    QPointer<Fedit> guardB(b);
    loadText(a, source);
    loadText(b, QStringLiteral("0\n1\n2\nglob = 0;\n4\n5"));
    ASSERT_TRUE(giveResult(a, checkResult(QStringLiteral("KK/up/other.inc"))));
    a->verticalScrollBar()->setValue(0);
    // Loading may already have produced events; what follows is counted from here.
    const int before = editorEvents(12).size();

    // a designator of the kind: its name
    ctrlClick(a, 7, 38);
    // a designator of the directory only: the word
    ctrlClick(a, 7, 45);
    // a file that no editor shows: the open request
    ctrlClick(a, 0, 12);
    // The clicks are answered by records that arrive later, so all three are awaited together: one
    // open request (24) and two designator reports (25).
    ASSERT_TRUE(QTest::qWaitFor([&] { return events(12, 24, before).size() >= 1 && events(12, 25, before).size() >= 2; },
                                30000));
    const QList<QByteArray> reports = events(12, 25, before);
    // The text has "wk", but the report must carry the full name, filled up with blanks to 256
    // bytes.
    EXPECT_EQ(text(reports.at(0)), QByteArray("wyraikon").leftJustified(256, ' '));
    EXPECT_EQ(text(reports.at(1)), QByteArray("zsperson").leftJustified(256, ' '));
    const QByteArray request = text(events(12, 24, before).at(0));
    EXPECT_EQ(request.left(request.indexOf('\0')), QByteArray("kunde.inc"));
    EXPECT_EQ(getU32(events(12, 24, before).at(0), 12), 0u);
    // a designator report also shows the help window
    EXPECT_TRUE(windowText(a).contains(QStringLiteral("zsperson")));

    // a variable of the other editor's file (by its upload path): that editor takes the
    // cursor at the line, the history gains the place, nothing is sent
    const int historyBefore = prog->cursorAkt;
    const int sentBefore = editorEvents(12).size();
    ctrlClick(a, 7, 11);
    ASSERT_TRUE(guardB);
    EXPECT_EQ(b->textCursor().blockNumber(), 2);
    EXPECT_EQ(prog->cursorAkt, historyBefore + 1);
    // An event that must not come can't be awaited, so a short pause gives a wrong one time to
    // arrive.
    QTest::qWait(200);
    EXPECT_TRUE(events(12, 24, sentBefore).isEmpty());
}

TEST_F(FeditCtrlClick, ADesignatorWithABlankNameIsReportedByItsShortName)
{
    writeDirectory(env.work.path());
    Fedit *a = open(EditRec());
    ASSERT_NE(a, nullptr);
    loadText(a, QStringLiteral("x = kurz1;"));
    // An empty result makes sure that no constant or variable answers for the word before the
    // designator does.
    ASSERT_TRUE(giveResult(a, std::make_unique<WscData>()));
    EditTypData *typ = a->isLoaded() ? wsHelpStore().typData(a->kind(), a->serverFileName()) : nullptr;
    ASSERT_NE(typ, nullptr);
    EditSbezClass blank;
    blank.name = QStringLiteral(" ");
    blank.kurz = QStringLiteral("kurz1");
    blank.text = QStringLiteral("ohne Namen");
    {
        QMutexLocker lock(&editTypMutex());
        // The map is shared by the process and keeps a pointer to a local object, so the entry is
        // added under the mutex and must be gone again before this test returns.
        typ->sbez.insert(blank.kurz, &blank);
    }
    const int before = editorEvents(12).size();
    ctrlClick(a, 0, 5);
    {
        QMutexLocker lock(&editTypMutex());
        // Taken out right after the click, which is handled synchronously, and ahead of the
        // assertions: a failing one returns at once and would leave a dangling pointer in the map.
        typ->sbez.remove(blank.kurz);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events(12, 25, before).isEmpty(); }, 30000));
    EXPECT_EQ(text(events(12, 25, before).at(0)), QByteArray("kurz1").leftJustified(256, ' '));
}

// Ctrl+S presses the second title button of the editor's window, with Shift that of
// every modified editor of the program; an unmodified editor presses nothing, and a
// window without that server button never gets its undo button pressed instead.
TEST_F(FeditCtrlClick, CtrlSPressesTheSecondTitleButtonOfModifiedEditors)
{
    // Patches a finished editor record in place, with offsets taken from the struct. Slot 0 gets
    // "Zu" and slot 1 "Sichern", which makes "Sichern" the second title button.
    const auto withButtons = [](EditRec e) {
        QByteArray rec = kcfeditOf(e);
        putU8(rec, int(offsetof(kcfeditTyp, wwin)) + 13, 2);
        putKnopfSlot(rec, int(offsetof(kcfeditTyp, wkno)), 0, 0x02, QStringLiteral("Zu"));
        putKnopfSlot(rec, int(offsetof(kcfeditTyp, wkno)), 1, 0x02, QStringLiteral("Sichern"));
        return rec;
    };
    // Returns null if the editor doesn't appear in time; the assertion after the three calls
    // catches that. A fatal assertion can't be used here because the lambda returns a value.
    const auto openRec = [this](const QByteArray &rec, qint32 evnr) {
        server.sendRecords({rec});
        Fedit *e = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (e = prog->feditNr(evnr)) != nullptr; }, 30000));
        return e;
    };
    EditRec r12;
    EditRec r13;
    r13.evnr = 13;
    r13.path = r13.upPath = QStringLiteral("KK/src/zwei.wrs");
    EditRec r14;
    r14.evnr = 14;
    r14.path = r14.upPath = QStringLiteral("KK/src/drei.wrs");
    Fedit *a = openRec(withButtons(r12), 12);
    Fedit *b = openRec(withButtons(r13), 13);
    Fedit *c = openRec(kcfeditOf(r14), 14);
    ASSERT_TRUE(a && b && c);
    loadText(a, QStringLiteral("a"));
    loadText(b, QStringLiteral("b"));
    loadText(c, QStringLiteral("c"));
    // Counts presses of the button with index 1, the slot that holds "Sichern", since the test
    // began. The numbers add up, so a second press shows as 2.
    const auto presses = [this](qint32 evnr) {
        int n = 0;
        for (const QByteArray &r : editorEvents(evnr))
            if (getU8(r, 18) == 10 && getU32(r, 12) == 1u)
                ++n;
        return n;
    };
    const auto ctrlS = [](Fedit *e, Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_S, mods);
        QApplication::sendEvent(e, &press);
    };

    ctrlS(a, Qt::ControlModifier);   // unmodified
    QTest::qWait(200);
    EXPECT_EQ(presses(12), 0);

    a->textCursor().insertText(QStringLiteral("x"));
    ctrlS(a, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses(12) == 1; }, 30000));

    b->textCursor().insertText(QStringLiteral("y"));
    c->textCursor().insertText(QStringLiteral("z"));
    // Editor a isn't edited again, yet a second press is expected from it: the first press alone
    // doesn't make it unmodified.
    ctrlS(a, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses(12) == 2 && presses(13) == 1; }, 30000));
    QTest::qWait(200);
    EXPECT_EQ(presses(14), 0);
    // The "z" was inserted in front of "c"; an undo would have brought back "c".
    EXPECT_EQ(c->toPlainText(), QStringLiteral("zc")) << "the undo button is not pressed for a save";
}

} // namespace
