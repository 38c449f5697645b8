// fedit_template_test.cpp: code templates: the file format, reading a template file,
// the offer in completion, the parameter dialog and its answer, and the indentation of
// the inserted lines.
#include "vlist_fixture.h"

#include "editor/fedittemplate.h"
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "program/dialogmsg.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <cstring>

namespace {
using namespace VlistFix;

// Follows a code template from the text of its file to the lines inserted in the editor.
// parseTemplates() is checked alone first; after that arrive() writes a file and hands the editor
// a reply for it, and choose() picks a template in the popup. A template without parameters goes
// in at once, while one with parameters opens a dialog whose answer comes back through the event
// loop. The list behind templateFiles() outlives the single test, so the fixture swaps its "wrs"
// entry on the way in and puts it back on the way out. arrive() has to come before choose(),
// because the swapped entry starts without templates.
struct Tpl {
    QString name, description;
    QStringList parms, prompts, lines;
};

// name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct ParseCase {
    const char *name;
    QByteArray file;
    std::vector<Tpl> expected;
};

class TemplateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TemplateParse, Templates)
{
    const ParseCase &c = GetParam();
    // QBuffer wants a QByteArray it could write to, and the parameter is const, so the test reads
    // from a copy.
    QByteArray bytes = c.file;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<templateTyp> got = parseTemplates(buffer);
    // A wrong count ends the test here, since the loop uses one index for both lists.
    ASSERT_EQ(size_t(got.size()), c.expected.size());
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const Tpl &e = c.expected.at(size_t(i));
        EXPECT_EQ(got.at(i).name, e.name);
        EXPECT_EQ(got.at(i).description, e.description);
        EXPECT_EQ(got.at(i).parms, e.parms);
        EXPECT_EQ(got.at(i).prompts, e.prompts);
        EXPECT_EQ(got.at(i).lines, e.lines);
    }
}

// A "//" line with a colon opens a template; with a "$" as well it is a parameter of the open one.
// A prompt loses its last character: "Wert eingeben$" before a line break loses the break and
// keeps the "$", but as the end of the file it loses the "$". Names are taken as they stand, so
// "// siehe: unten" gives " siehe" with its blank. A template with an empty name is dropped
// together with its lines.
const ParseCase parseCases[] = {
    {"headerWithDescriptionAndLineBreak", "//if: if statement\nif (x) {\n}\n",
     {{"if", " if statement\n", {}, {}, {"if (x) {\n", "}\n"}}}},
    {"parameterWithLineBreakKeepsTheDollar", "//t:T\n//wert:Wert eingeben$\nx = wert;\n",
     {{"t", "T\n", {"wert"}, {"Wert eingeben$"}, {"x = wert;\n"}}}},
    {"parameterAsLastLineWithoutLineBreak", "//t:T\nx = wert;\n//wert:Wert eingeben$",
     {{"t", "T\n", {"wert"}, {"Wert eingeben"}, {"x = wert;\n"}}}},
    {"commentWithColonStartsANewTemplate", "//a:A\nx;\n// siehe: unten\ny;\n",
     {{"a", "A\n", {}, {}, {"x;\n"}}, {" siehe", " unten\n", {}, {}, {"y;\n"}}}},
    {"commentWithoutColonIsDropped", "//a:A\nx;\n// nur Text\ny;\n", {{"a", "A\n", {}, {}, {"x;\n", "y;\n"}}}},
    {"linesBeforeTheFirstHeaderAreDropped", "vorher;\n//p:$ falsch\n//a:A\nx;\n", {{"a", "A\n", {}, {}, {"x;\n"}}}},
    {"emptyNameIsNotStored", "//:leer\nx;\n//b:B\ny;\n", {{"b", "B\n", {}, {}, {"y;\n"}}}},
    {"emptyFile", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Fedit, TemplateParse, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase> &i) { return std::string(i.param.name); });

// An editor of a program source with the process's "wrs" templates replaced for the test.
class TemplateTest : public VlistTest {
protected:
    // The list of template files is filled when an editor is made, so one is made and torn down
    // before the entry can be swapped.
    void SetUp() override
    {
        VlistTest::SetUp();
        make();   // the first editor of the process asks for the template files
        // In a fresh fixture wrs is still -1 here and no entry is put back. When a test sets up
        // again, the entry restored before is written once more, which changes nothing.
        TearDown();
        VlistTest::SetUp();
        QList<TemplateFile> &files = templateFiles();
        for (int i = 0; i < files.size(); ++i)
            if (files.at(i).kind == QStringLiteral("wrs"))
                wrs = i;
        ASSERT_GE(wrs, 0);
        // Copied before the path and the templates change, since TearDown() puts this copy back.
        saved = files.at(wrs);
        // The path lies in the test's own work directory, so arrive() leaves the real template
        // file alone.
        files[wrs].localPath = env.work.path() + QStringLiteral("/file/tpl.wrs");
        files[wrs].templates.clear();
    }
    void TearDown() override
    {
        // The guard covers a set-up that ended before the entry was found.
        if (wrs >= 0)
            templateFiles()[wrs] = saved;
        VlistTest::TearDown();
    }
    // The template file as the server's answer brings it.
    void arrive(const QByteArray &text)
    {
        QFile f(templateFiles().at(wrs).localPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closed before the reply goes out, so the whole text is in the file when the editor reads
        // it.
        f.close();
        kccfileTyp r;
        std::memset(&r, 0, sizeof r);
        // evsub is the entry's index in templateFiles(); the reply names no path.
        r.evsub = quint32(wrs);
        r.evfkt = 'k';
        editor->fileReply(r);
    }
    // Chooses the named template in the popup of Ctrl+T.
    void choose(const QString &name)
    {
        // A failed ASSERT below leaves only this helper; the calling test goes on to its own
        // checks.
        editor->doMenu(361);
        ASSERT_NE(popup(), nullptr);
        ASSERT_FALSE(popup()->isHidden());
        // Typing the name leads the popup to that entry, and Return then takes the current one.
        QTest::keyClicks(popup(), name);
        ASSERT_FALSE(popup()->current().isEmpty());
        QTest::keyClick(popup(), Qt::Key_Return);
    }
    // Puts "|" where the cursor stands, so text and cursor are compared in one string.
    QString shown() const
    {
        QString t = editor->toPlainText();
        t.insert(editor->textCursor().position(), QLatin1Char('|'));
        return t;
    }

    // Index of the "wrs" entry in templateFiles(), -1 until SetUp() has found it.
    int wrs = -1;
    TemplateFile saved;
};

// "blk" has three lines and no parameters. "setze" has one line and the parameters ziel, wert and
// ziel2, the last of them given after the line; ziel2 does not occur in the line. The prompts keep
// their "$", as a line break follows each.
const QByteArray tplFile = "//blk: ein Block\nif (a) {\n  b;\n}\n"
                           "//setze: Wert setzen\n//ziel:Ziel$\n//wert:Wert$\nziel = wert;\n"
                           "//ziel2:z$\n";
} // namespace

TEST_F(TemplateTest, TheFileIsReadAndOfferedForItsKind)
{
    edit("\n", 0, 0);
    arrive(tplFile);
    ASSERT_EQ(templateFiles().at(wrs).templates.size(), 2);
    editor->doMenu(361);
    ASSERT_NE(popup(), nullptr);
    const QList<Vlist *> &e = popup()->entries();
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e.at(0)->name, QStringLiteral("blk"));
    EXPECT_EQ(e.at(0)->kind, Vlist::Template);
    EXPECT_EQ(e.at(0)->index, 0);
    EXPECT_EQ(e.at(0)->typ, QString());
    EXPECT_EQ(e.at(1)->name, QStringLiteral("setze"));
    // Name, colon, prompt and a blank for each parameter, in the order of the file.
    EXPECT_EQ(e.at(1)->typ, QStringLiteral("ziel:Ziel$ wert:Wert$ ziel2:z$ "));
    EXPECT_EQ(e.at(1)->text, QStringLiteral(" Wert setzen\n"));
}

TEST_F(TemplateTest, AnUnreadableFileGivesItsMessage)
{
    edit("\n", 0, 0);
    // The directory does not exist, so opening the file fails.
    templateFiles()[wrs].localPath = env.work.path() + QStringLiteral("/nirgends/tpl.wrs");
    kccfileTyp r;
    std::memset(&r, 0, sizeof r);
    r.evsub = quint32(wrs);
    r.evfkt = 'k';
    // The log may hold older messages with this number, so only the increase counts.
    const int before = logged(QStringLiteral("(334)"));
    editor->fileReply(r);
    EXPECT_EQ(logged(QStringLiteral("(334)")), before + 1);
    EXPECT_EQ(logged(QStringLiteral("/nirgends/tpl.wrs : ")), 1);
    EXPECT_TRUE(templateFiles().at(wrs).templates.isEmpty());
    // an answer for no known file is dropped
    r.evsub = 999;
    // 999 lies beyond the list, so the reply must end without touching an entry or logging again.
    editor->fileReply(r);
    EXPECT_EQ(logged(QStringLiteral("(334)")), before + 1);
}

TEST_F(TemplateTest, WithoutParametersInsertedIndentedToTheBlock)
{
    struct Case {
        const char *name;
        QByteArray text;
        int column;
        QString expected;
    };
    // Two open blocks give an indent of four, so "  b;" comes to six blanks. With the cursor in
    // column 8 the first line goes in where the cursor stands, and only the lines after it get the
    // four blanks. The template's last line break is left out, and the cursor ends behind the "}".
    const Case cases[] = {
        {"columnZero", "\n", 0, QStringLiteral("    if (a) {\n      b;\n    }|\n")},
        {"columnEight", "        \n", 8, QStringLiteral("        if (a) {\n      b;\n    }|\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.text, 0, c.column);
        putBlocks(res(), 2);
        arrive(tplFile);
        choose(QStringLiteral("blk"));
        EXPECT_EQ(shown(), c.expected);
        // The next row needs a new editor and an entry without templates.
        TearDown();
        SetUp();
    }
}

TEST_F(TemplateTest, TheDialogAsksForTheParametersAndItsAnswerReplacesThemInOrder)
{
    edit("\n", 0, 0);
    // One open block gives the two blanks in front of the inserted line.
    putBlocks(res(), 1);
    arrive(tplFile);
    choose(QStringLiteral("setze"));
    // nothing yet: the dialog asks first
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("\n"));
    ASSERT_TRUE(prog->isMsgShown());
    auto *dialog = qobject_cast<Dialog *>(prog->getMsgDialog());
    ASSERT_NE(dialog, nullptr);
    const KcfdialogClass &form = *dialog->getMsg()->form;
    EXPECT_EQ(form.number, 12 * 10);
    EXPECT_EQ(form.title, QStringLiteral("setze"));
    EXPECT_EQ(form.buttonCount(), 2);
    EXPECT_EQ(form.button[0], env.texts.getLtx(336, 1));
    EXPECT_EQ(form.button2[0], env.texts.getTx(336));
    EXPECT_EQ(form.button[1], env.texts.getLtx(337, 1));
    EXPECT_EQ(form.fieldCount(), 3);
    EXPECT_EQ(form.label[0], QStringLiteral("Ziel$"));
    EXPECT_EQ(form.label[1], QStringLiteral("Wert$"));
    for (int i = 0; i < 3; ++i) {
        // Each field takes text of up to 32 characters, which the line edit's maxLength below has
        // to match.
        EXPECT_EQ(form.fieldBytes[2][i], 'X');
        EXPECT_EQ(form.fieldBytes[0][i], 32);
        EXPECT_TRUE(form.value[i].isEmpty());
    }
    // typed as a user would; the first value holds the name of a later parameter
    auto *ziel = dialog->findChild<QLineEdit *>(QStringLiteral("DialogFeld0"));
    auto *wert = dialog->findChild<QLineEdit *>(QStringLiteral("DialogFeld1"));
    ASSERT_NE(ziel, nullptr);
    ASSERT_NE(wert, nullptr);
    EXPECT_EQ(ziel->maxLength(), 32);
    // one visible field per parameter, inside the dialog
    for (int i = 0; i < 3; ++i) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("DialogFeld") + QString::number(i));
        ASSERT_NE(field, nullptr) << i;
        EXPECT_TRUE(field->isVisible()) << i;
        EXPECT_TRUE(dialog->rect().contains(field->geometry())) << i;
    }
    // The parameters are replaced one after the other in the same text: "ziel = wert;" becomes
    // "wert_alt = wert;", and the second value then replaces both "wert". The third field stays
    // empty, which has no effect because the line has no ziel2.
    QTest::keyClicks(ziel, QStringLiteral("wert_alt"));
    wert->insert(QStringLiteral("Gr\u00f6\u00dfe"));   // QTest types ASCII only
    QTest::keyClick(wert, Qt::Key_Return);
    // The answer reaches the editor through the event loop, so the test waits for the text to
    // change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->toPlainText() != QStringLiteral("\n"); }, 5000));
    // "ziel" -> "wert_alt", then every "wert" -> the value, also the one just written
    EXPECT_EQ(shown(), QStringLiteral("  Gr\u00f6\u00dfe_alt = Gr\u00f6\u00dfe;|\n"));
}

TEST_F(TemplateTest, ACancelledDialogInsertsNothing)
{
    edit("\n", 0, 0);
    arrive(tplFile);
    choose(QStringLiteral("setze"));
    auto *dialog = qobject_cast<Dialog *>(prog->getMsgDialog());
    ASSERT_NE(dialog, nullptr);
    auto *ziel = dialog->findChild<QLineEdit *>(QStringLiteral("DialogFeld0"));
    ASSERT_NE(ziel, nullptr);
    // Something is typed first, so the cancel has a value to throw away.
    QTest::keyClicks(ziel, QStringLiteral("x"));
    QTest::keyClick(ziel, Qt::Key_Escape);
    // Leaves time for an answer to arrive; checked at once, the text would be unchanged in any
    // case.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("\n"));
}

TEST_F(TemplateTest, AnAnswerForAParameterWithoutANameReplacesNothing)
{
    edit("\n", 0, 0);
    // The parameter has no name before its colon. QString::replace() with an empty search text
    // puts the new text around each character, so "ab;" would become "XaXbX;X"; such a parameter
    // must be passed over.
    arrive("//leer: leer\n//:Nur fragen$\nab;\n");
    choose(QStringLiteral("leer"));
    auto *answer = new kcedialogTyp();
    // The same number as the dialog's form has in the test above.
    answer->evnr = quint32(12 * 10);
    answer->evsub = 1;
    // The fields are padded with blanks, so the "X" below is a value of one character.
    std::memset(answer->feld, ' ', sizeof answer->feld);
    std::memcpy(answer->feld[0], "X", 1);
    // Posted straight to the editor, so the test needs no input in the dialog.
    QCoreApplication::postEvent(editor, EventObject::carrying(Fedit::templateAnswerType, 1, answer));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab;\n"));
}
