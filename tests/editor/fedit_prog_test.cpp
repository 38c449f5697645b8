// fedit_prog_test.cpp: a source editor from the scripted server through the controller:
// opened, its file and marks, the commands, the records it sends, the save and its
// upload, the gutter clicks, and closed.
#include "feditfixture.h"
#include "program/listrow.h"

#include "editor/feditdiff.h"
#include "editor/wscmethoden.h"
#include "program/r4feld.h"
#include "program/r4win.h"
#include "functions/flist.h"
#include "graphics/gfeld.h"
#include "graphics/titelwidget.h"
#include "net/records/kcgknopf.h"
#include "net/events/events.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"
#include "net/wire/kcflist.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "support/testrecords_file.h"
#include "support/testrecords_tree.h"

#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QMutexLocker>
#include <QTabWidget>
#include <QTest>

namespace {
using namespace TestRec;

// A search-result row: the six digits of its 1-based line, the file as its fourth text.
QByteArray searchCells(int line, const QByteArray &file)
{
    QByteArray cells(756, ' ');
    cells.replace(0, 6, QByteArray::number(line).rightJustified(6, '0'));
    cells.replace(506, file.size(), file);
    return cells;
}

// The method list 60 in a window of its own, framed, with a title bar (and so with the
// list's search field in it).
QByteArray methodListRec(const QString &title)
{
    QByteArray rec = kcflist(60, 1, {{QStringLiteral("Zeile"), 6, 'X'}, {QStringLiteral("Name"), 20, 'X'}}, title);
    putU8(rec, 10160 + 6, 1);   // a title frame
    putU8(rec, 10160 + 7, 1);   // with a title bar
    return rec;
}

// A compiler-message row: class letter, 1-based line and column, file, message.
QByteArray fehCells(char klasse, int line, int column, const QByteArray &file)
{
    QByteArray cells(527, '\0');
    cells[1] = klasse;
    cells.replace(2, 12, QByteArray::number(line).rightJustified(6, '0') + QByteArray::number(column).rightJustified(6, '0'));
    cells.replace(14, file.size(), file);
    cells.replace(274, 6, "Fehler");
    return cells;
}

const QList<ListCol> fehCols{{QStringLiteral("K"), 2, 'X'},
                             {QStringLiteral("Zeile"), 6, 'X'},
                             {QStringLiteral("Spalte"), 6, 'X'},
                             {QStringLiteral("Datei"), 260, 'X'},
                             {QStringLiteral("Text"), 253, 'X'}};

class FeditProgTest : public FeditNetTest {
protected:
    // The file in blocks of sub-kind 1: first, middle ..., last.
    void sendFile(qint32 evnr, const QList<QByteArray> &blocks)
    {
        QList<QByteArray> recs;
        for (int i = 0; i < blocks.size(); ++i) {
            quint8 flags = 0;
            if (i == 0)
                flags |= 0x01;
            if (i == blocks.size() - 1)
                flags |= 0x04;
            recs.append(kcsdata(evnr, 0, 0, 1, flags, blocks.at(i)));
        }
        server.sendRecords(recs);
    }
    // The event records (kceevent) of editor evnr the server has, sub-kind first.
    QList<QByteArray> editorEvents(qint32 evnr) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : received(0x0265))
            if (getU32(r, 8) == quint32(evnr))
                out.append(r);
        return out;
    }
    bool waitEvents(qint32 evnr, int n)
    {
        return QTest::qWaitFor([&] { return editorEvents(evnr).size() >= n; }, 30000);
    }
};

TEST_F(FeditProgTest, OpensLoadsMarksAndMovesTheDebuggerLine)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> frame = editor->frame();
    EXPECT_EQ(editor->objectName(), QStringLiteral("Fedit_12"));
    EXPECT_TRUE(editor->isCheckEnabled());
    // the first editor activates itself
    ASSERT_TRUE(waitEvents(12, 1));
    EXPECT_EQ(prog->aktFedit, editor);
    // a mark list before the file
    server.sendRecords({kcsedit(0, 12, {2, 3})});
    QTest::qWait(50);
    sendFile(12, {QByteArray("eins  \nzwei\n"), QByteArray("drei\n\n  \n") + QByteArray(1, '\0') + "rest"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("eins  \nzwei\ndrei"));
    EXPECT_EQ(editor->lineFlags(1), LineData::Breakpoint);
    EXPECT_EQ(editor->lineFlags(2), LineData::Breakpoint);
    EXPECT_EQ(editor->pendingMarkLists(), 0);
    // 19, then 19 again
    server.sendRecords({kcfeditfkt(12, 19, 1), kcfeditfkt(12, 19, 3)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->debuggerLine() == 2; }, 30000));
    EXPECT_EQ(editor->lineFlags(0), 0);
    EXPECT_EQ(editor->lineFlags(2), LineData::Breakpoint | LineData::Debugger);
    // closed: editor, frame and lookup go
    server.sendRecords({kcfeditOf([] {
        EditRec e;
        e.fkt = 2;
        return e;
    }())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 30000));
    EXPECT_EQ(prog->feditNr(12), nullptr);
    EXPECT_EQ(prog->fedit(12), nullptr);
    EXPECT_EQ(prog->aktFedit, nullptr);
}

TEST_F(FeditProgTest, ActivationInTabTB12IsByteExact)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitEvents(12, 1));
    QTabWidget tabs;
    tabs.setObjectName(QStringLiteral("TB12"));
    R4winClass *win = nullptr;
    for (R4winClass *w : prog->windows())
        if (w->evnr == 12)
            win = w;
    ASSERT_NE(win, nullptr);
    win->tabWidget = &tabs;
    editor->sendActive();
    ASSERT_TRUE(waitEvents(12, 2));
    const QByteArray got = editorEvents(12).at(1);
    QByteArray want(112, '\0');
    putU32(want, 0, 112);
    putU8(want, 4, 'e');
    putU8(want, 5, 2);   // kceevent: command code 613
    putU32(want, 8, 12);
    putU8(want, 19, 3);
    putU8(want, 39, 12);
    EXPECT_EQ(got.toHex(), want.toHex());
    win->tabWidget = nullptr;
}

TEST_F(FeditProgTest, SaveStampsAndUploadsToTheRecordsServerPath)
{
    EditRec e;
    e.upPath = QStringLiteral("KK/neu/kunde.wrs");   // not the path it came under
    Fedit *editor = open(e);
    ASSERT_NE(editor, nullptr);
    editor->clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 7)); };
    sendFile(12, {QByteArray("/**\n * Kunde\n */\nheader() {\n  wh.aname = \"x\";\n}\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    editor->appendPlainText(QStringLiteral("neu();"));
    server.sendRecords({kcfeditfkt(12, 16)});
    // the connection sends one file request at a time: the first editor of a process asks
    // for the templates first, and the upload follows once the server has answered those
    // (here: not there, without a message)
    QByteArray req;
    int answered = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QByteArray> requests = received(0x0563);
            for (const QByteArray &r : requests)
                if (r.size() > 8 && quint8(r.at(8)) == 1)
                    req = r;
            int downloads = 0;
            for (const QByteArray &r : requests)
                if (r.size() > 8 && quint8(r.at(8)) == 2 && ++downloads > answered) {
                    FileAnswer none;
                    none.answer = 1;
                    none.evfkt = 109;
                    server.sendRecords({kcsfile(none)});
                    ++answered;
                }
            return !req.isEmpty();
        },
        30000));
    ASSERT_EQ(req.size(), 584);
    EXPECT_EQ(req.mid(8, 4), QByteArray("\x01\x01\x08\x05", 4));
    EXPECT_EQ(getU32(req, 12), 12u);
    EXPECT_EQ(getU32(req, 20), 0u);
    EXPECT_EQ(req.mid(48, 256), QByteArray("KK/neu/kunde.wrs").leftJustified(256, ' '));
    const QString local = env.local(QStringLiteral("KK/src/kunde.wrs"));
    EXPECT_EQ(req.mid(328, 256), local.toLatin1().leftJustified(256, ' '));
    // the server takes it: the file comes in chunks
    FileAnswer a;
    a.clientPath = local;
    a.serverPath = QStringLiteral("KK/neu/kunde.wrs");
    a.nr1 = 7;
    server.sendRecords({kcsfile(a)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received(0x0264).isEmpty(); }, 30000));
    QByteArray uploaded;
    for (const QByteArray &r : received(0x0264))
        uploaded += r.mid(24, getU16(r, 20));
    const QString text = QString::fromLatin1(uploaded);
    EXPECT_TRUE(text.contains(QStringLiteral(" * @change 15.12.2026 10:07 Anna Berg\n */"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  wh.aname = \"Anna Berg\";")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("neu();")));
    // a save leaves the document modified
    EXPECT_TRUE(editor->document()->isModified());
}

TEST_F(FeditProgTest, Command18ReportsUnmodifiedThenTheCursorLine)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    sendFile(12, {QByteArray("a\nb\nc\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    const int before = editorEvents(12).size();
    editor->setCursor(2, 0, false, false);
    QTextCursor c = editor->textCursor();
    c.insertText(QStringLiteral("x"));
    ASSERT_TRUE(waitEvents(12, before + 1));
    server.sendRecords({kcfeditfkt(12, 18)});
    ASSERT_TRUE(waitEvents(12, before + 3));
    const QList<QByteArray> ev = editorEvents(12).mid(before);
    EXPECT_EQ(getU8(ev.at(0), 16), 8);
    EXPECT_EQ(getU8(ev.at(0), 18), 1);
    EXPECT_EQ(getU32(ev.at(0), 0), 368u);
    EXPECT_EQ(getU8(ev.at(1), 18), 4);
    EXPECT_EQ(getU32(ev.at(1), 0), 368u);
    EXPECT_EQ(getU8(ev.at(2), 18), 22);
    EXPECT_EQ(getU32(ev.at(2), 12), 3u);
    EXPECT_EQ(getU32(ev.at(2), 0), 112u);
    EXPECT_FALSE(editor->document()->isModified());
}

TEST_F(FeditProgTest, GutterClicksReportTheLine)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    QByteArray text;
    for (int i = 1; i <= 30; ++i)
        text += "zeile " + QByteArray::number(i) + "\n";
    sendFile(12, {text});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    FeditBase *f = editor->frame();
    f->resize(500, 400);
    editor->setCursor(0, 0, false, false);
    const int before = editorEvents(12).size();
    const double top = editor->lineTop(4);
    const int y = int(top + editor->lineHeight / 2);
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(int(f->gutterWidth()) - 2, y));
    // below the text area nothing is sent
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(2, int(f->textAreaHeight()) + 2));
    ASSERT_TRUE(waitEvents(12, before + 2));
    QTest::qWait(100);
    const QList<QByteArray> ev = editorEvents(12).mid(before);
    ASSERT_EQ(ev.size(), 2);
    EXPECT_EQ(getU8(ev.at(0), 18), 21);
    EXPECT_EQ(getU32(ev.at(0), 12), 5u);
    EXPECT_EQ(getU8(ev.at(1), 18), 20);
    EXPECT_EQ(getU32(ev.at(1), 12), 5u);
    EXPECT_EQ(getU32(ev.at(1), 0), 112u);
}

TEST_F(FeditProgTest, TitleShowsTheModifiedStateAndTheUndoButtonFollows)
{
    // the program's first window is its main widget, without a title bar: a second one
    EditRec first;
    first.evnr = 11;
    ASSERT_NE(open(first), nullptr);
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->titelWidget(), nullptr);
    ASSERT_NE(editor->undoButton(), nullptr);
    EXPECT_EQ(editor->undoButton()->getEvsub(), Fedit::undoSub);
    EXPECT_EQ(editor->redoButton()->getEvsub(), Fedit::redoSub);
    sendFile(12, {QByteArray("a\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    editor->textCursor().insertText(QStringLiteral("b"));
    EXPECT_EQ(editor->titelWidget()->titel(), QStringLiteral("kunde.wrs*"));
    EXPECT_EQ(editor->undoButton()->getRecord()->status, 2);
    // the undo button's press comes back as the editor's local event
    QTest::mouseClick(editor->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->toPlainText() == QStringLiteral("a"); }, 30000));
    EXPECT_EQ(editor->titelWidget()->titel(), QStringLiteral("kunde.wrs"));
}

TEST_F(FeditProgTest, UnknownEditorsFunctionAndFileAreDropped)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    // a compare path for editor 12 and nothing for 99; the connection goes on
    server.sendRecords({kcfeditfkt(99, 37, 0, QStringLiteral("x")), kcfeditfkt(12, 37, 0, QStringLiteral("KK/v1/k.wrs")),
                        kcfeditfkt(12, 25, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->comparePath().isEmpty(); }, 30000));
    EXPECT_EQ(editor->comparePath(), env.local(QStringLiteral("KK/v1/k.wrs")));
    // a window function the editor does not know
    EditRec e;
    e.fkt = 9;
    const qint64 mark = ProgLog::instance().mark();
    server.sendRecords({kcfeditOf(e)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgLog::instance().count(mark, QStringLiteral("fkt:9")) > 0; }, 30000));
    EXPECT_NE(prog->feditNr(12), nullptr);
}

TEST_F(FeditProgTest, FileAnswerForAClosedEditorIsDroppedAtTheController)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    const auto answer = [](qint32 evnr, char letter) {
        kccfileTyp rec;
        std::memset(&rec, 0, sizeof rec);
        rec.evnr = quint32(evnr);
        rec.evfkt = quint8(letter);
        return new EventFile(&rec, nullptr);
    };
    const qint64 mark = ProgLog::instance().mark();
    QCoreApplication::postEvent(prog.get(), answer(12, 'm'));
    QCoreApplication::postEvent(prog.get(), answer(99, 'k'));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProgLog::instance().count(mark, QStringLiteral("file answer 'k' for editor 99, which is gone")) == 1; },
        30000));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("for editor 12, which is gone")), 0);
    EXPECT_EQ(prog->feditNr(12), editor);
}

TEST_F(FeditProgTest, EveryEditorKeepsItsRowInTheOpenEditorList)
{
    server.sendRecords({kcflist(40, 1,
                                {{QStringLiteral("Name"), 8, 'X'}, {QStringLiteral("Art"), 4, 'X'},
                                 {QStringLiteral("Datei"), 20, 'X'}},
                                QStringLiteral("Offen"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->flists().size() == 1 && dynamic_cast<Flist *>(prog->flists().first()); },
                                30000));
    auto *list = dynamic_cast<Flist *>(prog->flists().first());
    EditRec a;
    a.evnr = 21;
    a.openEditList = 40;
    a.name = QStringLiteral("Übersichtlich.wrs");   // its base name longer than the column
    a.path = QStringLiteral("KK/src/a.wrs");
    EditRec b = a;
    b.evnr = 22;
    b.name = QStringLiteral("ohnepunkt");
    b.path = QStringLiteral("KK/src/b");
    ASSERT_NE(open(a), nullptr);
    ASSERT_NE(open(b), nullptr);
    const auto rowsNow = [&] {
        QList<QPair<qint64, QStringList>> out;
        QMutexLocker lock(&list->rowMutex);
        for (ListRow *r : list->rows)
            out.append({r->numKey, {list->cellText(*r, 0), list->cellText(*r, 1), list->cellText(*r, 2)}});
        return out;
    };
    auto rows = rowsNow();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).first, 21);
    // 8 bytes of UTF-8: "Ü" takes two, so seven characters fit
    EXPECT_EQ(rows.at(0).second, (QStringList{QStringLiteral("Übersic"), QStringLiteral("wrs"), QStringLiteral("KK/src/a.wrs")}));
    EXPECT_EQ(rows.at(1).first, 22);
    EXPECT_EQ(rows.at(1).second, (QStringList{QStringLiteral("ohnepunk"), QString(), QStringLiteral("KK/src/b")}));
    // closing the first editor removes exactly its row
    a.fkt = 2;
    server.sendRecords({kcfeditOf(a)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->feditNr(21) == nullptr; }, 30000));
    rows = rowsNow();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).first, 22);
}

TEST_F(FeditProgTest, ListRowsMoveTheirEditorOrAskForTheFileOnTheCurrentEditorsBehalf)
{
    EditRec a;
    a.evnr = 21;
    a.path = QStringLiteral("KK/src/a.wrs");
    EditRec b = a;
    b.evnr = 22;
    b.path = QStringLiteral("KK/src/b.wrs");
    Fedit *ea = open(a);
    Fedit *eb = open(b);
    ASSERT_TRUE(ea && eb);
    ASSERT_TRUE(waitEvents(21, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->aktFedit == ea; }, 30000));
    sendFile(21, {QByteArray("a0\na1\na2\n")});
    sendFile(22, {QByteArray("b0\nb1\nb2\nb3\nb4\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ea->isLoaded() && eb->isLoaded(); }, 30000));
    server.sendRecords({kcflist(40, 1, {{QStringLiteral("Zeile"), 6, 'X'}}, QStringLiteral("Suche"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->flists().size() == 1; }, 30000));
    auto *list = dynamic_cast<Flist *>(prog->flists().first());
    ASSERT_NE(list, nullptr);
    prog->searchList = list;
    const int requestsBefore = received(0x0265).size();

    // a row of an open file: that editor's cursor goes to the row's line (stored 1-based)
    auto row = listRow(searchCells(4, "KK/src/b.wrs"));
    EventObject chosen1(1069, 0, static_cast<FlistData *>(list), row.get());
    QCoreApplication::sendEvent(prog.get(), &chosen1);
    EXPECT_EQ(eb->textCursor().blockNumber(), 3);
    int line = -1, column = -1;
    Fedit *at = nullptr;
    ASSERT_TRUE(prog->feditCurpos(0, line, column, at));
    EXPECT_EQ(at, eb);
    EXPECT_EQ(line, 3);
    EXPECT_TRUE(prog->filesToOpen.empty());

    // a row of a file no editor holds: the current editor asks for it (kind 8, action 24)
    auto other = listRow(searchCells(3, "KK/src/c.wrs"));
    EventObject chosen2(1069, 0, static_cast<FlistData *>(list), other.get());
    QCoreApplication::sendEvent(prog.get(), &chosen2);
    ASSERT_EQ(prog->filesToOpen.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(0x0265).size() > requestsBefore; }, 30000));
    const QByteArray req = received(0x0265).last();
    EXPECT_EQ(getU32(req, 8), 21u);
    EXPECT_EQ(getU32(req, 12), 0u);
    EXPECT_EQ(getU8(req, 16), 8);
    EXPECT_EQ(getU8(req, 18), 24);
    EXPECT_EQ(getText(req, 112, 12), QStringLiteral("KK/src/c.wrs"));

    // the server opens an editor for it; its file arrives and takes the row's place
    EditRec c = a;
    c.evnr = 23;
    c.path = QStringLiteral("KK/src/c.wrs");
    Fedit *ec = open(c);
    ASSERT_NE(ec, nullptr);
    sendFile(23, {QByteArray("c0\nc1\nc2\nc3\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ec->isLoaded(); }, 30000));
    EXPECT_EQ(ec->textCursor().blockNumber(), 2);
    EXPECT_EQ(prog->aktFedit, ec);
    EXPECT_TRUE(prog->filesToOpen.empty());
    ASSERT_TRUE(prog->feditCurpos(1, line, column, at));
    EXPECT_EQ(at, ec);
    EXPECT_EQ(line, 2);

    // a file nobody asked for is only loaded: no current editor change, no history
    EditRec d = a;
    d.evnr = 24;
    d.path = QStringLiteral("KK/src/d.wrs");
    Fedit *ed = open(d);
    ASSERT_NE(ed, nullptr);
    sendFile(24, {QByteArray("d0\nd1\nd2\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->isLoaded(); }, 30000));
    EXPECT_EQ(ed->textCursor().blockNumber(), 0);
    EXPECT_EQ(prog->aktFedit, ec);
    EXPECT_FALSE(prog->feditCurpos(2, line, column, at));
}

TEST_F(FeditProgTest, TheCurrentEditorsCompilerListMarksItsLinesAndItsRowsJumpThere)
{
    EditRec e;
    e.path = QStringLiteral("KK/src/kunde.wrs");
    QByteArray rec = kcfeditOf(e);
    putU32(rec, 24, 50);   // the compiler-message list the editor follows
    server.sendRecords({rec});
    Fedit *editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = prog->feditNr(12)) != nullptr; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->aktFedit == editor; }, 30000));
    sendFile(12, {QByteArray("l0\nl1\nl2\nl3\nl4\nl5\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    EXPECT_EQ(editor->errorList(), 50);

    // the list is filled and shown: the rows of the editor's file become marks
    server.sendRecords({kcflist(50, 1, fehCols, QStringLiteral("Fehler")),
                        kcflistfkt(50, 0, 1, 1, fehCells('E', 2, 1, "KK/src/kunde.wrs")),
                        kcflistfkt(50, 0, 1, 2, fehCells('W', 4, 3, "KK/src/kunde.wrs")),
                        kcflistfkt(50, 0, 1, 3, fehCells('I', 5, 1, "KK/src/kunde.wrs")),
                        kcflistfkt(50, 5, 1, 4, fehCells('E', 6, 1, "KK/src/anders.wrs"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->lineFlags(1) != 0; }, 30000));
    EXPECT_EQ(editor->lineFlags(1), LineData::Alarm);
    EXPECT_EQ(editor->lineFlags(3), LineData::Warning);
    EXPECT_EQ(editor->lineFlags(4), 0);   // information
    EXPECT_EQ(editor->lineFlags(5), 0);   // another file
    ASSERT_EQ(prog->flists().size(), 1);
    auto *list = dynamic_cast<Flist *>(prog->flists().first());
    EXPECT_EQ(prog->wyracList, list);

    // a row of that list puts the cursor on its line and column
    auto row = listRow(fehCells('W', 4, 3, "KK/src/kunde.wrs"));
    EventObject chosen3(1069, 0, static_cast<FlistData *>(list), row.get());
    QCoreApplication::sendEvent(prog.get(), &chosen3);
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
    EXPECT_EQ(editor->textCursor().positionInBlock(), 2);
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty()) {
        editor->frame()->resize(420, 200);
        editor->frame()->show();
        QCoreApplication::processEvents();
        editor->frame()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/compiler_marks.png"));
    }
    EXPECT_EQ(editor->lineFlags(3), LineData::Warning);
    EXPECT_TRUE(prog->filesToOpen.empty());

    // another list of the same kind does not touch the marks
    server.sendRecords({kcflist(51, 1, fehCols, QStringLiteral("Andere")),
                        kcflistfkt(51, 5, 1, 1, fehCells('E', 6, 1, "KK/src/kunde.wrs"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->flists().size() == 2; }, 30000));
    QTest::qWait(100);
    EXPECT_EQ(editor->lineFlags(5), 0);
    EXPECT_EQ(editor->lineFlags(1), LineData::Alarm);
}

TEST_F(FeditProgTest, CompareFileReachesTheEditorsCompareView)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    sendFile(12, {QByteArray("a\nB\nc\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
    server.sendRecords({kcfeditfkt(12, 37, 0, QStringLiteral("KK/v1/kunde.wrs"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->compareView() != nullptr; }, 30000));
    FeditDiff *view = editor->compareView();
    EXPECT_FALSE(view->isVisible());
    // the comparison file comes in two blocks of sub-kind 5
    server.sendRecords({kcsdata(12, 0, 0, 5, 0x01, QByteArray("a\nb")), kcsdata(12, 0, 0, 5, 0x04, QByteArray("\nc\n"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 30000));
    EXPECT_EQ(view->comparedPath(), env.local(QStringLiteral("KK/v1/kunde.wrs")));
    EXPECT_EQ(view->diffDocument()->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(view->orgDocument()->toPlainText(), QStringLiteral("a\nB\nc"));
    EXPECT_EQ(view->currentDiff(), 1);
    // the editor's own text is untouched
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nB\nc"));
}

} // namespace

namespace {

TEST_F(FeditProgTest, FilledMethodListShowsTheEditorsFileInItsTitleBar)
{
    prog->wwinNew(1, 0, 0, nullptr, nullptr);   // the program's first window: lists get windows of their own
    const QByteArray listRec = methodListRec(QStringLiteral("Methoden vom Server"));
    server.sendRecords({listRec});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->flists().size() == 1 && dynamic_cast<Flist *>(prog->flists().first()); },
                                30000));
    auto *list = dynamic_cast<Flist *>(prog->flists().first());
    TitelWidget *bar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        bar = list->parentWidget() ? list->parentWidget()->findChild<TitelWidget *>() : nullptr;
        return bar != nullptr;
    }, 30000));
    EXPECT_EQ(bar->titel(), QStringLiteral("Methoden vom Server"));
    WscData data;
    auto *k = new WscKlasse;
    k->line = 2;
    k->file = QStringLiteral("KK/src/kunde.wrs");
    k->signature = QStringLiteral("K");
    auto *r = new WscRumpf;
    r->name = QStringLiteral("a");
    r->line = 4;
    r->file = QStringLiteral("KK/src/kunde.wrs");
    k->ruempfe.append(r);
    data.klassen.append(k);
    QObject editor;
    buildMethodenListe(prog.get(), 60, &data,
                       WscEditFile{QStringLiteral("kunde.wrs"), QStringLiteral("KK/src/kunde.wrs")},
                       QStringLiteral("kunde.wrs"), &editor);
    // the bar showed the server's title on: the list's new title stayed in its record
    EXPECT_EQ(bar->titel(), QStringLiteral("kunde.wrs"));
    EXPECT_EQ(list->def->title(), QStringLiteral("kunde.wrs"));
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->rows.size(), 1);
}

} // namespace

namespace {

// A new editor in the program's window beside its method list (framed, whose title bar
// has the list's search field), loaded, the list filled, the window shown and active.
class FirstClickTest : public FeditProgTest {
protected:
    void openBesideMethodList()
    {
        prog->wwinNew(1, 0, 0, nullptr, nullptr);   // the program's first window: lists get windows of their own
        QByteArray editRec = kcfeditOf(EditRec());
        putU32(editRec, 28, 60);   // the editor's method list
        server.sendRecords({methodListRec(QStringLiteral("Methoden")), editRec, kcfcmd(0x01)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = prog->feditNr(12)) != nullptr; }, 30000));
        sendFile(12, {QByteArray("header() {\n  a = 1;\n}\n\nzwei() {\n  b = 2;\n}\n")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 30000));
        // the check's result fills the method list (and shows it again) a moment later
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (FlistData *d : prog->flists())
                if (d->evnr == 60)
                    list = dynamic_cast<Flist *>(d);
            if (!list)
                return false;
            QMutexLocker lock(&list->rowMutex);
            return !list->rows.isEmpty();
        }, 30000));
        search = list->searchFeld();
        ASSERT_NE(search, nullptr);
        shell = editor->window();
        shell->resize(900, 600);   // the program's main widget, as a screen gives it room
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell)) << shell->metaObject()->className();
        QApplication::setActiveWindow(shell);   // the window system's activation
        ASSERT_EQ(QApplication::activeWindow(), shell) << shell->metaObject()->className();
        QCoreApplication::processEvents();
        before = received(0x0265).size();
    }
    // The user clicks into the second line's text, as the window system delivers it.
    void clickIntoTheText()
    {
        const QRect line = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(1)));
        const QPoint at = editor->viewport()->mapTo(shell, line.center() + QPoint(40, 0));
        QTest::mouseClick(shell->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // "qq" and Ctrl+End reach the text, not the search field.
    void typeAndExpectTheText()
    {
        QTest::keyClick(shell->windowHandle(), Qt::Key_Q);
        QTest::keyClick(shell->windowHandle(), Qt::Key_Q);
        EXPECT_TRUE(editor->document()->findBlockByNumber(1).text().contains(QStringLiteral("qq")))
            << editor->document()->findBlockByNumber(1).text().toStdString();
        QTest::keyClick(shell->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(editor->textCursor().atEnd());
        EXPECT_TRUE(search->valueText().trimmed().isEmpty()) << search->valueText().toStdString();
    }
    // No list search reached the server since the window was shown: a marker sent after
    // the keys has arrived.
    void expectNoListSearch()
    {
        kceeventTyp *marker = prog->getEevent(nullptr);
        marker->evtyp = 250;
        prog->sendCmd(&marker->hdr, true, true);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const QByteArray &r : received(0x0265))
                if (getU8(r, 16) == 250)
                    return true;
            return false;
        }, 30000));
        for (const QByteArray &r : received(0x0265).mid(before))
            EXPECT_FALSE(getU8(r, 16) == 7 && getU8(r, 18) == 5) << "a list search: " << r.mid(112, 8).toStdString();
    }
    void screenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            shell->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
    }
    static std::string focusName()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none";
    }

    Fedit *editor = nullptr;
    Flist *list = nullptr;
    Gfeld *search = nullptr;
    QWidget *shell = nullptr;
    int before = 0;
};

// A click into a new editor's text beside the method list: the keys went to the list's
// search field (list searches to the server) and Ctrl+End did nothing, until a second click.
TEST_F(FirstClickTest, FirstClickIntoANewEditorsTextTakesTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(openBesideMethodList());
    clickIntoTheText();
    EXPECT_EQ(QApplication::focusWidget(), editor) << focusName();
    typeAndExpectTheText();
    ASSERT_NO_FATAL_FAILURE(expectNoListSearch());
    screenshot(QStringLiteral("fedit_first_click.png"));
}

// As a server answers the first click: the editor's activation is followed by a block
// that ends in a show-all, whose focus step put the keys back on the first entry of the
// windows (the method list's title bar) although the user had just clicked into the text.
TEST_F(FirstClickTest, ShowAllAfterTheFirstClickLeavesTheKeysInTheEditorsText)
{
    ASSERT_NO_FATAL_FAILURE(openBesideMethodList());
    clickIntoTheText();
    ASSERT_EQ(QApplication::focusWidget(), editor) << focusName();
    // the server's answer: a block ending in a show-all, then a second one (a breakpoint
    // mark) whose arrival shows the first was handled
    server.sendRecords({kcfcmd(0x01)});
    server.sendRecords({kcsedit(0, 12, {3})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->lineFlags(2) == LineData::Breakpoint; }, 30000));
    EXPECT_EQ(QApplication::focusWidget(), editor) << focusName();
    typeAndExpectTheText();
    screenshot(QStringLiteral("fedit_show_all_after_click.png"));
    ASSERT_NO_FATAL_FAILURE(expectNoListSearch());

    // the server's own focus request still wins: its show-all takes the keys to the field
    // it names, here the search field (with its list), although the editor held them
    ASSERT_EQ(QApplication::focusWidget(), editor);
    R4winClass *listWin = nullptr;
    qint32 layoutNumber = 0;
    qint32 subNumber = 0;
    for (R4winClass *w : prog->windows())
        for (const R4feld &e : w->tabOrder)
            if (e.kind == R4feld::Feld && e.feld == search) {
                listWin = w;
                layoutNumber = e.layoutNumber;
                subNumber = e.subNumber;
            }
    ASSERT_NE(listWin, nullptr);
    prog->setFocusRequest(listWin->evnr, layoutNumber, subNumber, false);
    server.sendRecords({kcfcmd(0x01)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != editor; }, 30000));
    EXPECT_EQ(prog->aktWin, listWin);
}

} // namespace
