// fedit_check_test.cpp: a real source editor checks its text in the background: a quiet
// second after the last key one request, the error marks, overview marks and messages of
// the result, a second check for a change made while one ran, the blocks at the cursor,
// the method list of the current editor and its filter commands, include files counted
// down as they arrive from the scripted server, and an editor closed while its check runs.
#include "feditfixture.h"
#include "wsc_support.h"

#include "editor/fedittextmirror.h"
#include "editor/wsccheck.h"
#include "editor/wscmethoden.h"
#include "functions/flist.h"
#include "functions/flistfixture.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kcc.h"
#include "program/wsclink.h"
#include "support/testrecords_file.h"
#include "support/testrecords_tree.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>

namespace {

// Line 12 holds a ")" where a statement must begin; line 13 ends in a comment to type
// into.
const QByteArray zeile12 = "header() {}\n"      // 1
                           "var a (N, 4);\n"    // 2
                           "main() {\n"         // 3
                           "    a = 1;\n"       // 4
                           "    a = 2;\n"       // 5
                           "    a = 3;\n"       // 6
                           "    a = 4;\n"       // 7
                           "    a = 5;\n"       // 8
                           "    a = 6;\n"       // 9
                           "    a = 7;\n"       // 10
                           "    a = 8;\n"       // 11
                           "    ) = 9;\n"       // 12
                           "    return; // notiz \n"   // 13
                           "}\n";                      // 14

// A class K with two bodies and a class of an include file.
const QByteArray skript = "include 'inc.inc';\n"               // 1
                          "class K {  // die Klasse K\n"       // 2
                          "    a() {\n"                        // 3
                          "        return;\n"                  // 4
                          "    }\n"                            // 5
                          "    b() {\n"                        // 6
                          "        if (1 > 0) { return; }\n"   // 7
                          "        return;\n"                  // 8
                          "    }\n"                            // 9
                          "}\n";                               // 10
const QByteArray inc = "class Inc {\n"
                       "    c() { // c der Inc\n"
                       "        return;\n"
                       "    }\n"
                       "}\n";

constexpr qint32 methodNr = 77;

// A kcfedit record that names the method list.
KcfeditClass *checkedRecord(const EditRec &e)
{
    QByteArray rec = kcfeditOf(e);
    TestRec::putU32(rec, 28, quint32(methodNr));
    return new KcfeditClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

const QColor errorRed(0xC8, 0x1E, 0x1E);

// The messages of a result, "line: text" each.
std::string meldungen(const WscData *d)
{
    QStringList out;
    for (const WscMeldung *m : d->meldungen)
        out << QString::number(m->line) + QStringLiteral(": ") + m->text;
    return out.join(QLatin1Char('|')).toStdString();
}

void saveShot(QWidget &w, const QString &name)
{
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// One checking editor of a program, registered with the controller, whose check runs on
// the test's timer; requests are counted on their way to the worker.
struct CheckedEditor {
    CheckedEditor(R4prog *prog, QWidget *parent, const EditorEnv &env, const EditRec &e)
    {
        data = std::make_shared<FeditData>(e.evnr);
        data->record.reset(checkedRecord(e));
        data->localPath = env.local(e.path);
        win.evnr = e.evnr;
        win.widget = parent;
        prog->setFedit(e.evnr, data);
        editor = new Fedit(data, &win, prog, parent);
        frame = editor->frame();
        frame->resize(parent->size());
        if (WscCheck *c = editor->wscCheck()) {
            timer = new ManualTimer;
            c->setTimer(std::unique_ptr<WscTimer>(timer));
            auto toWorker = c->send;
            c->send = [this, toWorker](std::unique_ptr<WscRequest> r) {
                sent.append(QString::fromUtf8(r->data->text));
                toWorker(std::move(r));
            };
        }
    }
    ~CheckedEditor()
    {
        delete frame.data();
        win.widget = nullptr;   // the test's own widget
    }
    CheckedEditor(const CheckedEditor &) = delete;
    CheckedEditor &operator=(const CheckedEditor &) = delete;

    void load(const QByteArray &text)
    {
        QFile f(editor->localFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_TRUE(editor->loadFile(editor->localFilePath()));
    }
    // The quiet second passes and the result of the check it starts is applied.
    bool checkNow()
    {
        timer->advance(WscTimer::intervalMs);
        return QTest::qWaitFor([this] { return !editor->wscCheck()->isRunning(); }, 20000);
    }

    std::shared_ptr<FeditData> data;
    R4winClass win;
    Fedit *editor = nullptr;
    QPointer<QWidget> frame;
    ManualTimer *timer = nullptr;   // owned by the editor's check
    QStringList sent;
};

class FeditCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        window.resize(700, 420);
    }
    void TearDown() override
    {
        editors.clear();
        setMethodenFilter(false);
        prog.reset();
    }
    CheckedEditor &make(const EditRec &e = EditRec())
    {
        editors.push_back(std::make_unique<CheckedEditor>(prog.get(), &window, env, e));
        return *editors.back();
    }
    // The program's method list: line, name, description, file.
    Flist *methodList()
    {
        ListDef d;
        d.cols = {{QStringLiteral("Zeile"), 6, 'X', 15},
                  {QStringLiteral("Name"), 20, 'X', 40},
                  {QStringLiteral("Beschreibung"), 30, 'X', 50},
                  {QStringLiteral("Datei"), 30, 'X', 40}};
        const QByteArray rec = listRecord(d, methodNr);
        auto *list = new Flist(new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())),
                               prog.get(), &listHost);
        list->checkKcflist();
        prog->addFlist(list);
        return list;
    }
    static QStringList names(Flist *list)
    {
        QStringList out;
        QMutexLocker lock(&list->rowMutex);
        for (const ListRow *r : qAsConst(list->rows))
            out << list->cellText(*r, 1).trimmed();
        out.sort();
        return out;
    }

    EditorModel model;
    EditorEnv env;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    QWidget listHost;
    std::vector<std::unique_ptr<CheckedEditor>> editors;
};

TEST_F(FeditCheckTest, ASyntaxErrorIsMarkedOneSecondAfterTheLastKey)
{
    CheckedEditor &e = make();
    ASSERT_NE(e.editor->wscCheck(), nullptr);
    ASSERT_NE(e.editor->highlighter(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    e.load(zeile12);
    e.timer->stop();
    // ten seconds of typing into the comment: nothing goes out
    e.editor->setCursor(12, 21, false, false);
    for (int ms = 0; ms < 10000; ms += 100) {
        QTest::keyClick(e.editor, Qt::Key_X);
        e.timer->advance(100);
    }
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_TRUE(e.editor->document()->findBlockByNumber(12).text().endsWith(QString(100, QLatin1Char('x'))));
    e.timer->advance(899);
    EXPECT_TRUE(e.sent.isEmpty());
    ASSERT_TRUE(e.checkNow());
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(e.sent[0], e.editor->toPlainText());

    // the error's line: its mark, its messages and the overview strip's mark
    EXPECT_TRUE(e.editor->lineFlags(11) & LineData::Error);
    for (int line : {0, 10, 12, 13})
        EXPECT_EQ(e.editor->lineFlags(line) & LineData::Error, 0)
            << line << ": " << e.editor->lineMessages(line).join('|').toStdString();
    EXPECT_EQ(e.editor->errorLines(), std::set<int>{11});
    const QStringList messages = e.editor->lineMessages(11);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].at(0).isDigit()) << messages[0].toStdString();
    FeditBase *f = e.editor->frame();
    const int y = int(f->stripY(11));
    EXPECT_TRUE(f->toolTipAt(f->width() - 2, y + 1)
                    .startsWith(messages[0].toHtmlEscaped() + QStringLiteral(". Zeile:12<br>")));
    e.editor->setCursor(0, 0, false, false);
    QCoreApplication::processEvents();
    const QImage img = f->grab().toImage();
    saveShot(window, QStringLiteral("fedit_check_error"));
    const QRect mark(int(f->markX()), y, int(f->iconSize()), int(f->iconSize()));
    const QRect top(int(f->markX()), 0, int(f->iconSize()), int(f->iconSize()));
    EXPECT_GT(near(img, mark, errorRed), 0) << "no overview mark at line 12";
    EXPECT_EQ(near(img, top, errorRed), 0);

    // the ")" goes: the next result has no messages and clears the marks
    QTextCursor c(e.editor->document()->findBlockByNumber(11));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("    a = 9;"));
    ASSERT_TRUE(e.checkNow());
    ASSERT_EQ(e.sent.size(), 2);
    EXPECT_TRUE(e.editor->checkResult()->meldungen.isEmpty());
    EXPECT_EQ(e.editor->lineFlags(11) & LineData::Error, 0);
    EXPECT_TRUE(e.editor->lineMessages(11).isEmpty());
    EXPECT_TRUE(e.editor->errorLines().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(near(f->grab().toImage(), mark, errorRed), 0);
}

// A generated program of bodies as the benchmarks and the test server make them: its one
// error marks one line; once it is mended (and lines were added above it) no line of the
// whole document keeps a mark, and the overview strip has nothing to draw.
TEST_F(FeditCheckTest, AMendedGeneratedProgramLeavesNoLineMarked)
{
    CheckedEditor &e = make();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QByteArray text = "header() {}\n";
    for (int body = 0; body < 200; ++body) {
        const QByteArray b = QByteArray::number(body);
        text += "/**\n * @brief f" + b + " counts\n */\nf" + b + "(x (N, 4)) { // body " + b + "\n";
        text += "    var a (N, 4);\n";
        text += body == 7 ? "    a = ;\n" : "    a = x + 1;\n";
        text += "    if (a > 2) { a = 0; }\n    return;\n}\n\n";
    }
    text += "main() { return; }\n";
    e.load(text);
    ASSERT_TRUE(e.checkNow());
    const int wrong = 1 + 7 * 10 + 5;   // the line of "a = ;" (from 0)
    ASSERT_EQ(e.editor->document()->findBlockByNumber(wrong).text(), QStringLiteral("    a = ;"));
    EXPECT_EQ(e.editor->errorLines(), std::set<int>{wrong}) << meldungen(e.editor->checkResult());
    // mended, and three lines more at the top
    QTextCursor c(e.editor->document()->findBlockByNumber(wrong));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("    a = 1;"));
    QTextCursor(e.editor->document()->findBlockByNumber(1)).insertText(QStringLiteral("\n\n\n"));
    ASSERT_TRUE(e.checkNow());
    EXPECT_TRUE(e.editor->checkResult()->meldungen.isEmpty()) << meldungen(e.editor->checkResult());
    int marked = 0;
    for (QTextBlock b = e.editor->document()->begin(); b.isValid(); b = b.next())
        if (const auto *d = static_cast<const LineData *>(b.userData()); d && d->flags != 0)
            ++marked;
    EXPECT_EQ(marked, 0);
    EXPECT_TRUE(e.editor->errorLines().empty());
    EXPECT_TRUE(e.editor->frame()->stripMarks().isEmpty());
}

// A file whose last line is a comment: loading cuts the line end after it, so the check
// gets a text that ends inside the comment, exactly the document's text. A line comment needs
// its line end, so the comment's line is marked, and only that line.
TEST_F(FeditCheckTest, ACommentOnTheLastLineIsMarkedOnItsOwnLine)
{
    CheckedEditor &e = make();
    e.load("header() {}\nvar a (N, 4);\nmain() {\n    a = 1;\n    return;\n}\n// ende \n\n");
    ASSERT_EQ(e.editor->document()->blockCount(), 7);
    EXPECT_EQ(e.editor->document()->lastBlock().text(), QStringLiteral("// ende"));
    ASSERT_TRUE(e.checkNow());
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(e.sent[0], e.editor->toPlainText());
    EXPECT_TRUE(e.sent[0].endsWith(QStringLiteral("// ende")));
    EXPECT_EQ(e.editor->errorLines(), std::set<int>{6});
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(e.editor->lineFlags(line) & LineData::Error, 0) << line;

    // an error typed above it is marked on its own line, and the comment's line stays marked
    QTextCursor c(e.editor->document()->findBlockByNumber(3));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(" )"));
    ASSERT_TRUE(e.checkNow());
    EXPECT_EQ(e.editor->errorLines(), (std::set<int>{3, 6}));

    // a line end typed after the comment ends it: no line is marked
    QTextCursor end(e.editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n"));
    c.movePosition(QTextCursor::EndOfBlock);
    c.deletePreviousChar();
    c.deletePreviousChar();
    ASSERT_TRUE(e.checkNow());
    EXPECT_EQ(meldungen(e.editor->checkResult()), "");
    EXPECT_TRUE(e.editor->errorLines().empty());
}

// A compiler-message row: class letter, 1-based line and column, file, message.
QByteArray fehCells(char klasse, int line, const QByteArray &file)
{
    QByteArray cells(527, '\0');
    cells[1] = klasse;
    cells.replace(2, 12, QByteArray::number(line).rightJustified(6, '0') + QByteArray("000001"));
    cells.replace(14, file.size(), file);
    cells.replace(274, 6, "Fehler");
    return cells;
}

TEST_F(FeditCheckTest, ServerMessagesAndTheLocalCheckMarkSideBySide)
{
    CheckedEditor &e = make();
    e.load(zeile12);
    ASSERT_TRUE(e.checkNow());
    ASSERT_TRUE(e.editor->lineFlags(11) & LineData::Error);
    ListDef d;
    d.cols = {{QStringLiteral("K"), 2, 'X', 5},
              {QStringLiteral("Zeile"), 6, 'X', 10},
              {QStringLiteral("Spalte"), 6, 'X', 10},
              {QStringLiteral("Datei"), 260, 'X', 40},
              {QStringLiteral("Text"), 253, 'X', 40}};
    const QByteArray rec = listRecord(d, 78);
    Flist list(new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())), prog.get(),
               &listHost);
    list.checkKcflist();
    const QByteArray mine = EditRec().path.toUtf8();
    struct Row {
        char klasse;
        int line;   // 1-based
        QByteArray file;
    };
    const Row rows[] = {{'E', 3, mine}, {'W', 5, mine}, {'I', 6, mine}, {'E', 7, "KK/src/anders.wrs"},
                        {'E', 12, mine}, {'E', 400, mine}};
    qint32 id = 0;
    for (const Row &r : rows)
        applyRow(list, rowRecord({id++, fehCells(r.klasse, r.line, r.file)}, 1, 78));
    e.editor->buildWyracFeh(&list);
    EXPECT_EQ(list.editor, e.editor);
    EXPECT_EQ(prog->wyracList, &list);
    const int alarmWarn = LineData::Alarm | LineData::Warning;
    EXPECT_EQ(e.editor->lineFlags(2) & alarmWarn, LineData::Alarm);
    EXPECT_EQ(e.editor->lineFlags(4) & alarmWarn, LineData::Warning);
    EXPECT_EQ(e.editor->lineFlags(5) & alarmWarn, 0);
    EXPECT_EQ(e.editor->lineFlags(6) & alarmWarn, 0);
    // the local check's error stays beside the server's alarm on its line
    EXPECT_EQ(e.editor->lineFlags(11), LineData::Alarm | LineData::Error);
    // the next result replaces only the check's own marks
    QTextCursor c(e.editor->document()->findBlockByNumber(11));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("    a = 9;"));
    ASSERT_TRUE(e.checkNow());
    EXPECT_EQ(e.editor->lineFlags(11), LineData::Alarm);
    EXPECT_EQ(e.editor->lineFlags(2) & alarmWarn, LineData::Alarm);
    list.editor = nullptr;
    prog->wyracList = nullptr;
}

TEST_F(FeditCheckTest, AKeyDuringACheckGivesASecondCheckAfterTheResult)
{
    CheckedEditor &e = make();
    e.load(zeile12);
    e.timer->advance(WscTimer::intervalMs);
    ASSERT_EQ(e.sent.size(), 1);
    ASSERT_TRUE(e.editor->wscCheck()->isRunning());
    // the result cannot be applied before the event loop runs again
    e.editor->setCursor(12, 21, false, false);
    QTest::keyClick(e.editor, Qt::Key_Y);
    EXPECT_TRUE(e.timer->isActive());
    e.timer->advance(WscTimer::intervalMs);
    EXPECT_EQ(e.sent.size(), 1);
    EXPECT_TRUE(e.timer->isActive()) << "tried again a second later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.editor->wscCheck()->isRunning(); }, 20000));
    EXPECT_EQ(e.sent.size(), 1);
    e.timer->advance(WscTimer::intervalMs);
    ASSERT_EQ(e.sent.size(), 2);
    EXPECT_TRUE(e.sent[1].endsWith(QStringLiteral("// notiz y\n}")));
    EXPECT_EQ(e.editor->wscCheck()->lastText(), e.editor->toPlainText());
}

TEST_F(FeditCheckTest, KindsThatAreNotCheckedHaveNoCheck)
{
    struct Row {
        quint8 kind;
        bool checked;
    };
    const Row rows[] = {{0, false}, {1, true}, {8, true}, {9, false}, {98, true}, {99, false}};
    qint32 evnr = 20;
    for (const Row &r : rows) {
        EditRec rec;
        rec.evnr = evnr++;
        rec.kind = r.kind;
        CheckedEditor &e = make(rec);
        EXPECT_EQ(e.editor->wscCheck() != nullptr, r.checked) << int(r.kind);
        EXPECT_EQ(e.editor->highlighter() != nullptr, r.checked) << int(r.kind);
        EXPECT_EQ(e.editor->checkResult() != nullptr, r.checked) << int(r.kind);
        // a stray result or include arrival is dropped without a check
        if (!r.checked) {
            auto *d = new WscData;
            EventWscResult result(rec.evnr, 0, d);
            QCoreApplication::sendEvent(e.editor, &result);
            EXPECT_EQ(e.editor->checkResult(), nullptr);
        }
    }
    // the worker and its thread came with the first checking editor
    EXPECT_NE(prog->wscThread, nullptr);
}

TEST_F(FeditCheckTest, TheBlocksAtTheCursorComeFromTheResult)
{
    EditRec rec;
    rec.kind = 2;   // a script
    CheckedEditor &e = make(rec);
    // no result yet: no block
    EditBlock a, b, c;
    e.editor->getAktEditBlocks(e.editor->textCursor(), a, b, c);
    EXPECT_EQ(a.level, 0);
    EXPECT_EQ(c.kind, 0);
    e.load(skript);
    ASSERT_TRUE(e.checkNow());
    struct Row {
        int line, col, braceLevel, parenLevel;
    };
    // inside body b's if block (two levels of braces around, three counting the class);
    // inside its parentheses; inside body a
    const Row rows[] = {{6, 25, 3, 0}, {6, 13, 2, 1}, {3, 8, 2, 0}, {0, 3, 0, 0}};
    for (const Row &r : rows) {
        QTextCursor cur(e.editor->document()->findBlockByNumber(r.line));
        cur.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, r.col);
        e.editor->getAktEditBlocks(cur, a, b, c);
        EXPECT_EQ(a.level, r.braceLevel) << r.line << ":" << r.col;
        EXPECT_EQ(b.level, r.parenLevel) << r.line << ":" << r.col;
    }
}

TEST_F(FeditCheckTest, TheMethodListFollowsTheCurrentEditor)
{
    Flist *list = methodList();
    EditRec ra;
    ra.evnr = 12;
    ra.kind = 2;
    ra.name = QStringLiteral("a.wrs");
    ra.path = ra.upPath = QStringLiteral("KK/src/a.wrs");
    EditRec rb = ra;
    rb.evnr = 13;
    rb.name = QStringLiteral("b.wrs");
    rb.path = rb.upPath = QStringLiteral("KK/src/b.wrs");
    CheckedEditor &a = make(ra);
    CheckedEditor &b = make(rb);
    a.editor->sendActive();
    ASSERT_EQ(prog->aktFedit, a.editor);
    a.load("class A {\n    eins() {\n        return;\n    }\n}\n");
    b.load("class B {\n    zwei() {\n        return;\n    }\n    drei() {\n        return;\n    }\n}\n");
    ASSERT_TRUE(a.checkNow());
    EXPECT_EQ(names(list), QStringList{"A.eins"});
    EXPECT_EQ(list->editor, a.editor);
    EXPECT_EQ(list->def->title(), QStringLiteral("a.wrs"));
    // the other editor's result leaves the list alone
    ASSERT_TRUE(b.checkNow());
    EXPECT_EQ(names(list), QStringList{"A.eins"});
    // it becomes current: the list is its own
    b.editor->sendActive();
    EXPECT_EQ(names(list), (QStringList{"B.drei", "B.zwei"}));
    EXPECT_EQ(list->editor, b.editor);
    EXPECT_EQ(list->def->title(), QStringLiteral("b.wrs"));
    // its next result rebuilds the list
    b.editor->appendPlainText(QStringLiteral("class C {\n    vier() {\n        return;\n    }\n}"));
    ASSERT_TRUE(b.checkNow());
    EXPECT_EQ(names(list), (QStringList{"B.drei", "B.zwei", "C.vier"}));
    a.editor->sendActive();
    EXPECT_EQ(names(list), QStringList{"A.eins"});
    prog->removeFlist(list);
    delete list;
}

TEST_F(FeditCheckTest, Commands38And39SwitchTheMethodListFilter)
{
    Flist *list = methodList();
    // a copy of the include made just now is read without asking the server
    QFile f(env.local(QStringLiteral("inc.inc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inc);
    f.close();
    EditRec rec;
    rec.kind = 2;
    CheckedEditor &e = make(rec);
    e.editor->sendActive();
    e.load(skript);
    ASSERT_TRUE(e.checkNow());
    EXPECT_TRUE(e.editor->checkResult()->meldungen.isEmpty()) << meldungen(e.editor->checkResult());
    EXPECT_EQ(names(list), (QStringList{"Inc.c", "K.a", "K.b"}));
    struct Row {
        quint8 code;
        QStringList rows;
    };
    const Row rows[] = {{38, {"K.a", "K.b"}}, {39, {"Inc.c", "K.a", "K.b"}}, {38, {"K.a", "K.b"}}};
    for (const Row &r : rows) {
        const QByteArray rec = TestRec::kcfeditfkt(12, r.code);
        KcfeditfktClass command(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
        e.editor->editFkt(&command);
        EXPECT_EQ(methodenFilter(), r.code == 38);
        EXPECT_EQ(names(list), r.rows) << int(r.code);
    }
    // the filter is the process's: the next result is filtered as well
    e.editor->appendPlainText(QStringLiteral("// ende"));
    ASSERT_TRUE(e.checkNow());
    EXPECT_EQ(names(list), (QStringList{"K.a", "K.b"}));
    prog->removeFlist(list);
    delete list;
}

TEST_F(FeditCheckTest, AnEditorClosedWhileItsCheckRunsIsNotTouched)
{
    CheckedEditor &e = make();
    QByteArray text = "header() {}\nvar a (N, 4);\nmain() {\n";
    for (int i = 0; i < 20000; ++i)
        text += "    a = a + 1;\n";
    text += "    ) = 2;\n    return;\n}\n";
    e.load(text);
    e.timer->advance(WscTimer::intervalMs);
    ASSERT_EQ(e.sent.size(), 1);
    // the result reaches the controller after the editor has gone
    bool arrived = false;
    struct Spy : QObject {
        bool *seen;
        explicit Spy(bool *s) : seen(s) {}
        bool eventFilter(QObject *, QEvent *ev) override
        {
            if (int(ev->type()) == WscEv::Result)
                *seen = true;
            return false;
        }
    } spy(&arrived);
    prog->installEventFilter(&spy);
    const std::shared_ptr<FeditData> d = e.data;
    editors.clear();
    // still in the controller's map, but nobody takes its events
    EXPECT_EQ(d->receiver, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 60000));
    QCoreApplication::processEvents();
    prog->removeEventFilter(&spy);
}

// ---- a large program's result, handed over in stretches

// A program of `bodies` bodies of ten lines: a documentation block naming the body, the
// declaration with a trailing comment, and in every 50th body from body `errorAt` on an
// assignment without a value on its sixth line.
QByteArray programOf(int bodies, int errorAt)
{
    QByteArray t = "header() {}\n";
    for (int b = 0; b < bodies; ++b) {
        const QByteArray n = QByteArray::number(b);
        t += "/**\n * @brief f" + n + " zaehlt\n */\n";
        t += "f" + n + "(x (N, 4)) { // Rumpf " + n + "\n";
        t += "    var a (N, 4);\n";
        t += b % 50 == errorAt ? "    a = ;\n" : "    a = x + 1;\n";
        t += "    if (a > 2) { a = 0; }\n";
        t += "    return;\n}\n\n";
    }
    t += "main() { return; }\n";
    return t;
}

// The lines (from 0) of programOf's errors.
std::set<int> errorLinesOf(int bodies, int errorAt)
{
    std::set<int> out;
    for (int b = errorAt; b < bodies; b += 50)
        out.insert(1 + 10 * b + 5);
    return out;
}

// What the user sees of a result: the marked lines with their messages, the overview
// strip's lines, and the method list's rows in their order (every cell).
struct Seen {
    std::map<int, QStringList> marks;
    std::set<int> stripLines;
    QStringList rows;
    bool operator==(const Seen &o) const
    {
        return marks == o.marks && stripLines == o.stripLines && rows == o.rows;
    }
};

Seen seen(Fedit *editor, Flist *list)
{
    Seen out;
    for (int l = 0; l < editor->document()->blockCount(); ++l)
        if (editor->lineFlags(l) & LineData::Error)
            out.marks[l] = editor->lineMessages(l);
    out.stripLines = editor->errorLines();
    QMutexLocker lock(&list->rowMutex);
    for (const ListRow *r : qAsConst(list->rows)) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << list->cellText(*r, c).trimmed();
        out.rows << cells.join(QLatin1Char('|'));
    }
    return out;
}

std::set<int> keysOf(const std::map<int, QStringList> &m)
{
    std::set<int> out;
    for (const auto &kv : m)
        out.insert(kv.first);
    return out;
}

// The editor's check hands its results over in the shortest stretches, kept here to be
// run one by one as the event loop would.
struct Stretches {
    explicit Stretches(WscCheck *check)
    {
        check->later = [this](std::function<void()> s) { queue.push_back(std::move(s)); };
        check->setStretchBudget(std::chrono::microseconds(0));
    }
    bool runOne()
    {
        if (queue.empty())
            return false;
        std::function<void()> s = std::move(queue.front());
        queue.pop_front();
        s();
        return true;
    }
    std::deque<std::function<void()>> queue;
};

TEST_F(FeditCheckTest, ALargeResultHandedOverInStretchesShowsWhatOneGoShows)
{
    Flist *list = methodList();
    CheckedEditor &e = make();
    e.editor->sendActive();
    constexpr int bodies = 400;
    e.load(programOf(bodies, 7));
    WscCheck *check = e.editor->wscCheck();
    Stretches later(check);
    e.timer->advance(WscTimer::intervalMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.queue.empty(); }, 30000));
    // the first stretch did a piece: the marks, the method list and the repaint follow
    EXPECT_TRUE(check->isApplying());
    EXPECT_TRUE(check->isRunning());
    EXPECT_TRUE(names(list).isEmpty());
    int stretches = 1;
    while (later.runOne())
        ++stretches;
    EXPECT_GT(stretches, 3);
    EXPECT_FALSE(check->isApplying());
    EXPECT_FALSE(check->isRunning());
    const Seen sliced = seen(e.editor, list);
    EXPECT_EQ(keysOf(sliced.marks), errorLinesOf(bodies, 7));
    EXPECT_EQ(sliced.stripLines, errorLinesOf(bodies, 7));
    for (const auto &kv : sliced.marks)
        EXPECT_FALSE(kv.second.isEmpty()) << kv.first;
    ASSERT_EQ(sliced.rows.size(), bodies + 2);
    // body 7: its declaration's line from 1, its name, its trailing comment
    EXPECT_TRUE(sliced.rows.filter(QStringLiteral("|f7|")).value(0).startsWith(QStringLiteral("75|f7|Rumpf 7|")))
        << sliced.rows.filter(QStringLiteral("|f7|")).join(' ').toStdString();

    // the same text once more, handed over in one go
    check->setStretchBudget(std::chrono::seconds(30));
    check->onTextChanged();
    ASSERT_TRUE(e.checkNow());
    EXPECT_TRUE(later.queue.empty());
    EXPECT_EQ(e.sent.size(), 2);
    EXPECT_TRUE(seen(e.editor, list) == sliced);
    prog->removeFlist(list);
    delete list;
}

TEST_F(FeditCheckTest, ANewerResultTakesOverAHalfDoneHandOver)
{
    Flist *list = methodList();
    CheckedEditor &e = make();
    e.editor->sendActive();
    e.load(programOf(400, 7));
    WscCheck *check = e.editor->wscCheck();
    Stretches later(check);
    e.timer->advance(WscTimer::intervalMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.queue.empty(); }, 30000));
    ASSERT_TRUE(later.runOne());
    ASSERT_TRUE(check->isApplying());
    // the text changes, and the result of the new text arrives before the first hand-over
    // has ended
    constexpr int bodies = 120;
    e.editor->setPlainText(QString::fromUtf8(programOf(bodies, 9)));
    WscRequest r;
    r.evnr = e.editor->getEvnr();
    r.kind = 1;
    r.fileName = check->editFile().fileName;
    r.serverPath = check->editFile().serverPath;
    r.shared = std::make_shared<WscShared>();
    r.data = std::make_unique<WscData>();
    r.data->text = e.editor->toPlainText().toUtf8();
    Wsc *worker = Wsc::workerOf(prog.get());
    QMetaObject::invokeMethod(worker, [&] { worker->check(r); }, Qt::BlockingQueuedConnection);
    ASSERT_NE(r.data, nullptr);
    check->resultArrived(std::move(r.data));
    // the older hand-over's stretches still queued do nothing: the list never gets its rows
    int stretches = 0;
    do {
        const int rows = names(list).size();
        EXPECT_TRUE(rows == 0 || rows == bodies + 2) << rows << " after stretch " << stretches;
        ++stretches;
    } while (later.runOne());
    EXPECT_FALSE(check->isApplying());
    EXPECT_FALSE(check->isRunning());
    const Seen taken = seen(e.editor, list);
    EXPECT_EQ(keysOf(taken.marks), errorLinesOf(bodies, 9));
    EXPECT_EQ(taken.stripLines, errorLinesOf(bodies, 9));
    ASSERT_EQ(taken.rows.size(), bodies + 2);
    EXPECT_TRUE(names(list).contains(QStringLiteral("f119")));
    EXPECT_FALSE(names(list).contains(QStringLiteral("f120")));

    // the newer text's own check, in one go, shows the same
    check->setStretchBudget(std::chrono::seconds(30));
    ASSERT_TRUE(e.checkNow());
    EXPECT_TRUE(seen(e.editor, list) == taken);
    prog->removeFlist(list);
    delete list;
}

// A checking editor of `lines` lines made by `line(i)`, its results handed over in the
// shortest stretches, kept to be run one by one.
struct ManyLines {
    template <class Line>
    ManyLines(CheckedEditor &e, int lines, Line line) : editor(e.editor)
    {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += line(QByteArray::number(i));
        e.load(text);
        check = editor->wscCheck();
        later = std::make_unique<Stretches>(check);
    }
    Fedit *editor;
    WscCheck *check;
    std::unique_ptr<Stretches> later;
};

// A result of many messages made here, as the worker would send it: `perLine` messages on
// each of the first `lines` lines, numbered in their text.
std::unique_ptr<WscData> messagesOn(int lines, int perLine, const QString &tag)
{
    auto d = std::make_unique<WscData>();
    d->kommentsDone = true;
    for (int l = 0; l < lines; ++l)
        for (int k = 0; k < perLine; ++k) {
            auto *m = new WscMeldung;
            m->line = l;
            m->column = k;
            m->text = QStringLiteral("%1 %2.%3").arg(tag).arg(l).arg(k);
            d->meldungen.append(m);
        }
    return d;
}

// Each line's messages as the result lists them: what one go would mark.
std::map<int, QStringList> marksOf(const WscData &d, int lineCount)
{
    std::map<int, QStringList> out;
    for (const WscMeldung *m : d.meldungen)
        if (m->line < lineCount)
            out[m->line] << m->text;
    return out;
}

std::map<int, QStringList> markedLines(Fedit *editor)
{
    std::map<int, QStringList> out;
    for (int l = 0; l < editor->document()->blockCount(); ++l)
        if (editor->lineFlags(l) & LineData::Error)
            out[l] = editor->lineMessages(l);
    return out;
}

// 45,000 messages on 15,000 lines: handed over in the shortest stretches, none puts more than
// a part of them on the lines; in stretches of the editor's own budget, each is within a
// generous bound. At the end the lines hold exactly the result's messages, the earlier
// result's are gone.
TEST_F(FeditCheckTest, ManyMessagesAreHandedOverInBoundedStretches)
{
    CheckedEditor &e = make();
    ManyLines m(e, 15000, [](const QByteArray &i) { return "    a = ; // Größe " + i + "\n"; });
    WscCheck *check = m.check;
    Stretches &later = *m.later;
    const int lines = e.editor->document()->blockCount();
    struct Round {
        QString tag;
        int perLine;
        int budgetMs;
    };
    for (const Round &r : {Round{QStringLiteral("alt"), 2, 0}, Round{QStringLiteral("neu"), 3, 0},
                           Round{QStringLiteral("neuer"), 3, 8}}) {
        const QString &tag = r.tag;
        check->setStretchBudget(std::chrono::milliseconds(r.budgetMs));
        std::unique_ptr<WscData> d = messagesOn(15000, r.perLine, tag);
        const std::map<int, QStringList> expected = marksOf(*d, lines);
        const int total = d->meldungen.size();
        std::vector<double> ms;
        std::vector<int> shares;   // the messages each stretch put on the lines
        int before = 0;
        const auto countMarked = [&] {
            int n = 0;
            for (const WscMeldung *m : check->current()->meldungen)
                if (e.editor->lineMessages(m->line).contains(m->text))
                    ++n;
            return n;
        };
        QElapsedTimer t;
        t.start();
        check->resultArrived(std::move(d));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        do {
            const int now = countMarked();
            shares.push_back(now - before);
            before = now;
            t.restart();
        } while (later.runOne() && (ms.push_back(double(t.nsecsElapsed()) / 1e6), true));
        EXPECT_FALSE(check->isApplying());
        EXPECT_EQ(before, total) << tag.toStdString();
        if (r.budgetMs == 0)
            EXPECT_LT(*std::max_element(shares.begin(), shares.end()), total / 4) << tag.toStdString();
        else
            EXPECT_LT(*std::max_element(ms.begin(), ms.end()), 250.0) << tag.toStdString();
        EXPECT_TRUE(markedLines(e.editor) == expected) << tag.toStdString();
        EXPECT_EQ(e.editor->errorLines().size(), expected.size());
    }
}

// Lines removed above while the marks are under way: lines not yet cleared move into those
// cleared. The marks begin again: the messages end on the lines they name in the document
// as it is then, and nothing of the earlier result is left (it is released at the end).
TEST_F(FeditCheckTest, LinesRemovedWhileTheMarksAreUnderWayStartThemAgain)
{
    CheckedEditor &e = make();
    ManyLines m(e, 12000, [](const QByteArray &i) { return "    a = " + i + ";\n"; });
    WscCheck *check = m.check;
    Stretches &later = *m.later;
    check->resultArrived(messagesOn(12000, 1, QStringLiteral("alt")));
    while (later.runOne()) {
    }
    ASSERT_EQ(e.editor->errorLines().size(), 12000u);
    // the first stretch clears the marks of the first lines
    check->resultArrived(messagesOn(6000, 2, QStringLiteral("neu")));
    ASSERT_TRUE(check->isApplying());
    // three lines fewer at the top: the lines not yet cleared move up
    QTextCursor c(e.editor->document());
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
    c.removeSelectedText();
    while (later.runOne()) {
    }
    EXPECT_FALSE(check->isApplying());
    const std::map<int, QStringList> expected = marksOf(*check->current(), e.editor->document()->blockCount());
    EXPECT_TRUE(markedLines(e.editor) == expected);
    for (int l = 0; l < e.editor->document()->blockCount(); ++l)
        for (const QString &m : e.editor->lineMessages(l))
            ASSERT_TRUE(m.startsWith(QStringLiteral("neu"))) << l << ": " << m.toStdString();
}

// The user goes to the end of a large program, pages up and goes to the start of the line:
// the view coloured lines all over it (from the check's result). The first key then takes one line anew into the text
// the check reads, not all those the view coloured.
TEST_F(FeditCheckTest, TheFirstKeyAfterAWalkTakesOneLineIntoTheCheckedText)
{
    CheckedEditor &e = make();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QByteArray text;
    for (int i = 0; i < 6000; ++i)
        text += i % 10 == 0 ? "/** @brief f" + QByteArray::number(i) + " zählt Größen – Привет, 日本 */\n"
                            : "    a = x + " + QByteArray::number(i) + "; // Maße in µm\n";
    e.load(text);
    // the colours come from the result
    ASSERT_TRUE(e.checkNow());
    const FeditTextMirror *mirror = e.editor->checkText();
    ASSERT_NE(mirror, nullptr);
    e.editor->setFocus();
    QCoreApplication::processEvents();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(e.editor, k, m);
        QCoreApplication::processEvents();
    };
    key(Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 10; ++i)
        key(Qt::Key_PageUp);
    key(Qt::Key_Home);
    const qint64 before = mirror->linesTaken();
    key(Qt::Key_X);
    EXPECT_LE(mirror->linesTaken() - before, 1);
    EXPECT_EQ(mirror->text(), e.editor->toPlainText().toUtf8());
    EXPECT_TRUE(e.editor->textCursor().block().text().startsWith(QLatin1Char('x')));
}

// ---- include files through the scripted server

class FeditCheckNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        prog->getGdraw()->init();
        server.setFileAnswers(true);
    }
    void TearDown() override
    {
        // the checks end before the connection does
        prog->endWsc();
        ProgNetTest::TearDown();
    }
    EditorModel model;
    EditorEnv env;
};

TEST_F(FeditCheckNetTest, TwoMissingIncludesAreCountedDownAsTheyArrive)
{
    const QByteArray a = "class IncA {\n    a() {\n        return;\n    }\n}\n";
    const QByteArray b = "class IncB {\n    b() {\n        return;\n    }\n}\n";
    server.serveFile(QStringLiteral("a.inc"), a);
    server.serveFile(QStringLiteral("b.inc"), b);
    server.holdFile(QStringLiteral("a.inc"));
    server.holdFile(QStringLiteral("b.inc"));
    EditRec rec;
    server.sendRecords({kcfeditOf(rec)});
    Fedit *editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = prog->feditNr(rec.evnr)) != nullptr; }, 30000));
    WscCheck *check = editor->wscCheck();
    ASSERT_NE(check, nullptr);
    auto *timer = new ManualTimer;
    check->setTimer(std::unique_ptr<WscTimer>(timer));
    server.sendRecords({TestRec::kcsdata(rec.evnr, 0, 0, 1, 0x05,
                                         "header() {}\ninclude 'a.inc';\ninclude 'b.inc';\nmain() {\n    return;\n}\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    EXPECT_TRUE(timer->isActive()) << "the loaded text is checked a second later";
    timer->advance(WscTimer::intervalMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check->isRunning(); }, 30000));
    EXPECT_EQ(check->pendingIncludes(), 2) << meldungen(editor->checkResult());
    // both are asked for over the connection, one transfer at a time; the answers go to
    // the controller, which hands them to the editor
    // (the first editor of a process asks for its templates before: those are not counted)
    const auto includeRequests = [&] {
        QStringList paths;
        for (const QByteArray &r : server.fileRequests) {
            const QString path = TestRec::kccfilePath(r, 48);
            if (path.endsWith(QLatin1String(".inc")))
                paths << path;
        }
        return paths;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return includeRequests().size() >= 1; }, 30000));
    const QString first = includeRequests().at(0);
    // the first arrival: one still missing, nothing starts
    server.releaseFile(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->pendingIncludes() == 1; }, 30000));
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return includeRequests().size() >= 2; }, 30000));
    const QString second = includeRequests().at(1);
    EXPECT_EQ((QSet<QString>{first, second}), (QSet<QString>{"a.inc", "b.inc"}));
    // the second: the check runs again a second later, now with both files
    server.releaseFile(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->pendingIncludes() == 0; }, 30000));
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(QFile::exists(env.local(QStringLiteral("b.inc"))));
    timer->advance(WscTimer::intervalMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check->isRunning(); }, 30000));
    EXPECT_EQ(check->pendingIncludes(), 0);
    EXPECT_TRUE(editor->checkResult()->meldungen.isEmpty()) << meldungen(editor->checkResult());
    EXPECT_TRUE(editor->errorLines().empty());
    EXPECT_EQ(includeRequests().size(), 2) << "fresh copies are not asked for again";
}

} // namespace
