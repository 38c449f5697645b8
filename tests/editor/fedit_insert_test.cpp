// fedit_insert_test.cpp: what a chosen completion entry writes into the text (call
// skeletons, designators, fields, variables, constants) and the lines for rows picked in
// the linked field list and record-designator list.
#include "vlist_fixture.h"

#include "net/events/events.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/wire/kcflist.h"
#include "program/listrow.h"

#include <QCoreApplication>

namespace {
using namespace VlistFix;

// Builds a completion row by hand, so a test can hand insertVlist a choice without opening the
// list. ref is a bare pointer: the object behind it has to live until the insertion is done.
Vlist entry(const QString &name, qint32 kind, const QString &typ = QString(), const QString &text = QString(),
            void *ref = nullptr)
{
    Vlist v;
    v.name = name;
    v.kind = kind;
    v.typ = typ;
    v.text = text;
    v.ref = ref;
    return v;
}

// Gives n blanks; the expected texts use it for continuation lines whose column follows from the
// length of the call before the bracket.
QString sp(int n) { return QString(n, QLatin1Char(' ')); }

class InsertTest : public VlistTest {
protected:
    // The editor's text with the cursor marked by "|".
    QString shown() const
    {
        // A line break counts as one character both in toPlainText and in the cursor's position,
        // so the position serves directly as an index into the string.
        QString t = editor->toPlainText();
        t.insert(editor->textCursor().position(), QLatin1Char('|'));
        return t;
    }
};
} // namespace

// The cursor is at column 0, yet the skeleton starts at column 2, the indentation for level 1. The
// first parameter shares the line of the call; "  retc=vgl(" is 2 + 5 + 3 + 1 = 11 characters
// long, so the other parameters start at column 11 and the closing bracket stands at column 10,
// right under the opening one.
TEST_F(InsertTest, LibraryFunctionAtColumnZeroInALevelOneBlock)
{
    edit("", 0, 0);
    putBlocks(res(), 1);
    const Vlist v = entry(QStringLiteral("vgl"), Vlist::FktAllg, QString(), QStringLiteral("String Vergleich"));
    editor->insertVlist(&v, QChar());
    const QString expected = QStringLiteral("  // String Vergleich\n"
                                            "  retc=vgl(|String1,  // Erster String Typ(X,-1,0)\n")
        + sp(11) + QStringLiteral("String2,  // Zweiter String Typ(X,-1,0)\n") + sp(11)
        + QStringLiteral("L\u00e4nge   // Vergleichsl\u00e4nge Typ(B,4,0)\n") + sp(10) + QStringLiteral(");");
    EXPECT_EQ(shown(), expected);
    // one edit block: a single undo takes it all back
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), QString());
}

TEST_F(InsertTest, OptionalParametersGetTheirLine)
{
    edit("", 0, 0);
    const EditTypData *typ = data->currentTyp;
    ASSERT_NE(typ, nullptr);
    // a general function with optional parameters after the first
    QString name;
    // The function is looked up in the loaded table instead of being named here, so the
    // expectations below are computed from its parameter count and minParm.
    EditFktClass f;
    // minParm must lie between 1 and the parameter count less one, so that there is at least one
    // required and one optional parameter. Without a match the name stays empty and the assertion
    // after the loop stops the test.
    for (auto it = typ->fkts.constBegin(); it != typ->fkts.constEnd(); ++it)
        if (it.value().mask == 1 && it.value().parms.size() >= 2 && it.value().minParm > 0
            && it.value().minParm < it.value().parms.size()) {
            name = it.key();
            f = it.value();
            break;
        }
    ASSERT_FALSE(name.isEmpty());
    const Vlist v = entry(name, Vlist::FktAllg, QString(), f.kurz);
    editor->insertVlist(&v, QChar());
    const QStringList lines = editor->toPlainText().split(QLatin1Char('\n'));
    // the comment, then one line per parameter, the optional line before the first optional one
    ASSERT_EQ(lines.size(), 2 + f.parms.size() + 1);
    const int indent = int(QStringLiteral("retc=").size() + name.size() + 1);
    EXPECT_EQ(lines.at(1 + f.minParm), sp(indent) + QStringLiteral("// optionale Parameter:"));
    EXPECT_TRUE(lines.at(2 + f.minParm).startsWith(sp(indent) + f.parms.at(f.minParm).section(QLatin1Char(' '), 0, 0)));
    EXPECT_EQ(lines.last(), sp(indent - 1) + QStringLiteral(");"));
}

TEST_F(InsertTest, MethodsAndKeywordsGetTheirSkeletons)
{
    // This pointer comes from the fixture's result and is used by the first case alone, before the
    // loop's TearDown and SetUp renew the fixture. A case that needs it should therefore stay
    // first.
    WscRumpf *rechne = result->fileRuempfe.value(4);
    ASSERT_NE(rechne, nullptr);
    // The cases hold the addresses of one and none, so both are locals that outlive the loop.
    WscRumpf one;
    auto *p = new WscParm;
    p->name = QStringLiteral("n");
    p->type = QStringLiteral("Typ(B,4,0)");
    p->description = QStringLiteral("Anzahl ");
    one.parmList.append(p);
    one.parms.insert(p->name, p);
    WscRumpf none;
    struct Case {
        const char *name;
        Vlist v;
        QString expected;
    };
    // Two parameters get a line each, with the star marking the one that is passed by reference.
    // One parameter or none keeps the call on a single line, closed at once. A keyword is treated
    // like a call too, with its description written both above and behind it.
    const Case cases[] = {
        {"twoParameters", entry(QStringLiteral("rechne"), Vlist::Methode, QString(), QStringLiteral("rechnet"), rechne),
         QStringLiteral("// rechnet\nretc=rechne(|wert, // Typ(B,4,0)\n") + sp(12)
             + QStringLiteral("*ziel  // Typ(B,4,0)\n") + sp(11) + QStringLiteral(");")},
        {"oneParameter", entry(QStringLiteral("eins"), Vlist::Methode, QString(), QStringLiteral("zählt"), &one),
         QStringLiteral("// zählt\nretc=eins(|n);  // Anzahl Typ(B,4,0)")},
        {"noParameter", entry(QStringLiteral("nix"), Vlist::Methode, QString(), QStringLiteral("leer"), &none),
         QStringLiteral("// leer\nretc=nix(|);")},
        {"keyword", entry(QStringLiteral("while"), Vlist::Keyword, QString(), QStringLiteral("Schleife")),
         QStringLiteral("// Schleife\nretc=while(| );  //Schleife")},
    };
    // TearDown and SetUp are called by hand to give each case a fresh editor. The SetUp of the
    // last round is matched by the TearDown that the test framework runs itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit("", 0, 0);
        editor->insertVlist(&c.v, QChar());
        EXPECT_EQ(shown(), c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(InsertTest, NamesByKindPrefixAndEndingCharacter)
{
    struct Case {
        const char *name;
        QByteArray text;
        int column;         // -1: the line's end
        int declKind;       // of the declaration over line 0; 0 none
        Vlist v;
        QChar c;
        QString expected;
    };
    // Under a declaration the designator becomes a whole entry with comma and comment; elsewhere
    // just its name and the typed character are written. A field gets its comment only at the end
    // of the line: column 9 in "  x = kd.;" is before the semicolon, so none is added there. An
    // equals sign is kept after a variable but dropped after a constant. The two blanks of level 1
    // are added at columns 0 and 1, which makes three blanks in the last case.
    const Case cases[] = {
        {"kindDesignatorInVar", "", 0, 5, entry(QStringLiteral("kd"), Vlist::Sbez, QStringLiteral("KUNDE"), QStringLiteral("Kunde")), QChar(),
         QStringLiteral("  kd=KUNDE,  // Kunde|")},
        {"directoryEntryInDef", "", 0, 8, entry(QStringLiteral("KUNDE"), Vlist::Sbez, QString(), QStringLiteral("Kunde")), QChar(),
         QStringLiteral("  KUNDE,  // Kunde|")},
        {"designatorOutsideWithPoint", "  ", -1, 0, entry(QStringLiteral("kd"), Vlist::Sbez, QStringLiteral("KUNDE"), QStringLiteral("Kunde")), QLatin1Char('.'),
         QStringLiteral("  kd.|")},
        {"fieldAtLineEnd", "  kd.", -1, 0, entry(QStringLiteral("adr"), Vlist::SbezFeld, QStringLiteral("ADRESSE"), QStringLiteral("Adresse")), QChar(),
         QStringLiteral("  kd.adr| // Adresse")},
        {"fieldInTheMiddle", "  x = kd.;", 9, 0, entry(QStringLiteral("adr"), Vlist::SbezFeld, QStringLiteral("ADRESSE"), QStringLiteral("Adresse")), QChar(),
         QStringLiteral("  x = kd.adr|;")},
        {"structureFieldWithPoint", "  tab.", -1, 0, entry(QStringLiteral("feld"), Vlist::StructFeld, QStringLiteral("teile"), QStringLiteral("ein Feld")), QLatin1Char('.'),
         QStringLiteral("  tab.feld.| // ein Feld")},
        {"constantWithEquals", "  ", -1, 0, entry(QStringLiteral("MAXLEN"), Vlist::Konst, QStringLiteral("100")), QLatin1Char('='),
         QStringLiteral("  MAXLEN|")},
        {"variableWithEquals", "  ", -1, 0, entry(QStringLiteral("anzahl"), Vlist::Var, QStringLiteral("B,4,0")), QLatin1Char('='),
         QStringLiteral("  anzahl=|")},
        {"variableAtColumnZeroGetsTheIndentation", "", 0, 0, entry(QStringLiteral("anzahl"), Vlist::Var), QChar(),
         QStringLiteral("  anzahl|")},
        {"variableAtColumnOneGetsTheIndentation", " ", -1, 0, entry(QStringLiteral("anzahl"), Vlist::Var), QChar(),
         QStringLiteral("   anzahl|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.text, 0, c.column);
        putBlocks(res(), 1, c.declKind, 0);
        editor->insertVlist(&c.v, c.c);
        EXPECT_EQ(shown(), c.expected);
        TearDown();
        SetUp();
    }
}

namespace {
// A list definition with the given columns, and a row of cells in column order.
struct LocalList {
    // The column offsets are set last because they are worked out from the definition, which has
    // to be in place by then.
    LocalList(qint32 evnr, const QList<TestRec::ListCol> &cols)
    {
        const QByteArray def = TestRec::kcflist(evnr, 1, cols);
        list.def = new KcflistClass(reinterpret_cast<const uchar *>(def.constData()), quint32(def.size()));
        list.evnr = evnr;
        list.setColOffsets();
    }
    // Each cell is padded with blanks to its column's width, so that the joined bytes match the
    // column offsets: with widths 20, 40 and 20 the third cell starts at byte 60. A cell longer
    // than its column is not cut and would shift those after it. There may not be more cells than
    // columns.
    std::unique_ptr<ListRow> row(const QList<QByteArray> &cells, const QList<TestRec::ListCol> &cols) const
    {
        QByteArray bytes;
        for (int i = 0; i < cells.size(); ++i)
            bytes += cells.at(i).leftJustified(cols.at(i).len, ' ');
        return listRow(bytes);
    }
    FlistData list;
};
} // namespace

TEST_F(InsertTest, RowsPickedInTheLinkedListsWriteTheirLines)
{
    // the field list: designator in column 2, field name in 0, description in 1; the
    // designator list: name in column 1, description in 0
    EditRec r;
    // These numbers are the evnr of the two LocalList objects below; the pairs have to agree.
    r.feldList = 70;
    r.sbezList = 71;
    QByteArray rec = kcfeditOf(r);
    // The column numbers are patched into the finished record, which must happen before make gets
    // it in the loop.
    TestRec::putU32(rec, 48, 2);
    TestRec::putU8(rec, 52, 1);
    TestRec::putU8(rec, 53, 0);
    TestRec::putU8(rec, 54, 1);
    TestRec::putU8(rec, 55, 0);
    const QList<TestRec::ListCol> feldCols{{QStringLiteral("Feld"), 20, 'X'}, {QStringLiteral("Text"), 40, 'X'},
                                           {QStringLiteral("Satz"), 20, 'X'}};
    const QList<TestRec::ListCol> sbezCols{{QStringLiteral("Text"), 40, 'X'}, {QStringLiteral("Name"), 20, 'X'}};
    LocalList felder(70, feldCols);
    LocalList sbez(71, sbezCols);
    const auto feldRow = felder.row({"name", "Name", "KUNDE"}, feldCols);
    const auto sbezRow = sbez.row({"Kundensatz", "KUNDE"}, sbezCols);

    struct Case {
        const char *name;
        QByteArray text;
        int line, column, level, declKind;
        bool feld;
        QString expected;
    };
    // The picked row becomes a line of its own above the cursor's line, which stays whole even
    // when the cursor is in its middle, and the cursor ends at the start of that old line. The
    // designator is written in small letters. A field line is indented by two blanks per level, so
    // 2 and 4 here, while the declaration entries start at column 6 or 8.
    const Case cases[] = {
        {"fieldMidLine", "a\n    x\n", 1, 3, 1, 0, true, QStringLiteral("a\n  kunde.name=   ;  // Name\n|    x\n")},
        {"fieldAtColumnZero", "a\n\n", 1, 0, 2, 0, true, QStringLiteral("a\n    kunde.name=   ;  // Name\n|\n")},
        {"designatorInVar", "var\n  k\n", 1, 2, 1, 5, false,
         QStringLiteral("var\n      kunde=KUNDE,     // Kundensatz\n|  k\n")},
        {"designatorInVarparam", "p\n\n", 1, 0, 0, 6, false,
         QStringLiteral("p\n        kunde=KUNDE,     // Kundensatz\n|\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(r, rec);
        load(c.text);
        // The text is settled before the result is handed over, and the blocks go into that result
        // afterwards, so that their line numbers refer to this text.
        if (editor->toPlainText() != QString::fromUtf8(c.text))
            editor->setPlainText(QString::fromUtf8(c.text));
        handResult();
        putBlocks(res(), c.level, c.declKind, c.line);
        moveTo(c.line, c.column);
        // the row comes as a linked list posts it
        FlistData &list = c.feld ? felder.list : sbez.list;
        const ListRow *row = c.feld ? feldRow.get() : sbezRow.get();
        // sendEvent delivers the event before it returns and does not delete it, so the event may
        // live on the stack, and list and row need only outlast the call.
        EventObject ev(Fedit::listPickType, 0, &list, const_cast<ListRow *>(row));
        QCoreApplication::sendEvent(editor, &ev);
        EXPECT_EQ(shown(), c.expected);
        TearDown();
        SetUp();
    }
}
