// wsc_methoden_test.cpp: the method list filled from a real check (rows byte by byte,
// colours, the filter), the comment rules of declarations, and the server's compiler
// messages as alarm and warning marks.
#include "wsc_support.h"

#include "editor/wsckomment.h"
#include "editor/wscmarks.h"
#include "editor/wscmethoden.h"
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/records/listrows.h"
#include "net/wire/kcflist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Both names mean the edited file: the short one and the full path. Results use either, so the
// tests pass the pair as WscEditFile. In the class test the class K carries the full path while
// its body a carries the short name.
const QString datei = QStringLiteral("prog/s.wyr");
const QString pfad = QStringLiteral("/srv/prog/s.wyr");

// The numbers at the right count from 1 and are the ones the tests expect: class K on 2, its
// bodies on 6 and 9, Leer on 13. A line added or removed here shifts those expectations and the
// rows built from them.
const QByteArray skript = "include 'inc.inc';\n"                 // 1
                          "class K {  // die Klasse K\n"         // 2
                          "    /**\n"                            // 3
                          "     * @brief a rechnet\n"            // 4
                          "     */\n"                            // 5
                          "    a() {\n"                          // 6
                          "        return;\n"                    // 7
                          "    }\n"                              // 8
                          "    b() { /// < zweiter Rumpf\n"      // 9
                          "        return;\n"                    // 10
                          "    }\n"                              // 11
                          "}\n"                                  // 12
                          "class Leer {\n"                       // 13
                          "}\n";                                 // 14
const QByteArray inc = "class Inc {\n"
                       "    c() { // c der Inc\n"
                       "        return;\n"
                       "    }\n"
                       "}\n";

// Column widths in bytes, 54 in total. With 28 header bytes before them a row is 82 bytes long,
// and its cells start at 28, 34, 46 and 62.
constexpr int widths[4] = {6, 12, 16, 20};

// A list definition of four columns of the widths above, as the server sends it.
FlistData *methodList(qint32 number)
{
    // Zero-filled, so every field that is not set below is 0.
    QByteArray rec(int(sizeof(kcflistTyp)), '\0');
    auto *p = reinterpret_cast<uchar *>(rec.data());
    const quint32 len = quint32(rec.size());
    memcpy(p, &len, 4);
    p[13] = 4;
    for (int c = 0; c < 4; ++c) {
        const quint16 w = quint16(widths[c]);
        // Each width takes two bytes, so column 2 puts its 16 four bytes after the start of
        // colLen. Copying the bytes avoids a cast of the raw buffer to a wider type.
        memcpy(p + offsetof(kcflistTyp, colLen) + 2 * c, &w, 2);
    }
    // The caller owns the list; the tests put it into a unique_ptr at once. Its number must be 77
    // wherever rows are compared with row(), which writes 77 into the header.
    auto *list = new FlistData;
    list->evnr = number;
    list->def = new KcflistClass(p, len);
    list->setColOffsets();
    return list;
}

// One row as the list should hold it: the header's bytes, then the cells.
QByteArray row(qint8 colour, int line, const char *name, const char *desc, const char *file)
{
    const int cells = widths[0] + widths[1] + widths[2] + widths[3];
    // Zero-filled, so short cells are padded with NUL bytes and the row id stays 0, just as
    // rowsOf() leaves it.
    std::vector<uchar> r(size_t(28 + cells), 0);
    uchar *p = r.data();
    const quint32 len = quint32(28 + cells);
    memcpy(p, &len, 4);
    p[4] = 'f';
    p[5] = 9;
    p[6] = 1;
    const qint32 list = 77;
    memcpy(p + 8, &list, 4);
    p[13] = 1;            // row function: append
    // The colour is a signed value stored in one byte: -82 becomes 174.
    p[20] = quint8(colour);
    p[26] = 1;            // the third folding byte
    // The line number is right-justified with blanks, unlike the text cells: 13 becomes four
    // blanks and "13".
    QByteArray line6 = QByteArray::number(line).rightJustified(6, ' ');
    memcpy(p + 28, line6.constData(), 6);
    const char *texts[3] = {name, desc, file};
    int at = 28 + widths[0];
    for (int c = 1; c < 4; ++c) {
        // A text longer than its column is cut at the width, a shorter one leaves zeros behind it:
        // "K.a" fills 3 of the 12 bytes of its column. The cut is by bytes and takes no care of
        // multi-byte characters, so expected texts should fit.
        memcpy(p + at, texts[c - 1], qMin<size_t>(strlen(texts[c - 1]), size_t(widths[c])));
        at += widths[c];
    }
    return QByteArray(reinterpret_cast<const char *>(r.data()), int(r.size()));
}

// Once the rows are sorted, ids[i] no longer belongs to rows[i]. The ids keep the order of the
// list and can only be checked as a set.
struct Filled {
    std::vector<QByteArray> rows;   // without the row id, sorted
    std::vector<qint32> ids;
};

Filled rowsOf(FlistData &list)
{
    Filled f;
    for (const ListRow *r : qAsConst(list.rows)) {
        // Works on a copy of the header, so that clearing the id leaves the list itself unchanged.
        // The id must go because it depends on the order of filling, which is not fixed.
        kcflistfktTyp h = *r->header;
        f.ids.push_back(h.rowId);
        h.rowId = 0;
        QByteArray b(reinterpret_cast<const char *>(&h), int(sizeof h));
        // Header and cells are joined to the same layout that row() builds, so both sides can be
        // compared as plain byte strings.
        b.append(reinterpret_cast<const char *>(r->cells.get()), r->cellLen);
        f.rows.push_back(b);
    }
    std::sort(f.rows.begin(), f.rows.end());
    return f;
}

struct MethodenRig {
    // The include has to be in place before the check runs. The members declared further down are
    // already initialised when this body starts, so lineOf and edited can be used here. A failed
    // check leaves data null, which each test asserts first.
    MethodenRig()
    {
        rig.writeLocal(QStringLiteral("inc.inc"), inc);
        data = rig.check(skript, 2, nullptr, datei, pfad);
        if (data)
            buildKomments(*data, lineOf, edited);
    }
    WscRig rig;
    WscEditFile edited{datei, pfad};
    QStringList lines = QString::fromUtf8(skript).split(QLatin1Char('\n'));
    WscLineText lineOf = [this](int l) { return lines.value(l); };
    std::unique_ptr<WscData> data;
};

TEST(WscMethoden, ClassesAndBodiesOfTheCheckedFileAndItsInclude)
{
    MethodenRig m;
    ASSERT_TRUE(m.data);
    EXPECT_EQ(meldungTexte(*m.data), std::vector<std::string>{});
    // the table's order is not fixed: by signature
    ASSERT_TRUE(m.data->klassenSig.contains(QStringLiteral("K")));
    // The lookup gives a null pointer for an unknown signature, hence the assertion before it is
    // dereferenced.
    const WscKlasse *k = m.data->klassenSig.value(QStringLiteral("K"));
    EXPECT_EQ(k->line, 2);
    EXPECT_EQ(k->file, pfad);
    EXPECT_EQ(k->description, QStringLiteral("die Klasse K"));
    ASSERT_EQ(k->ruempfe.size(), 2);
    const WscRumpf *a = m.data->ruempfe.value(QStringLiteral("a"));
    const WscRumpf *b = m.data->ruempfe.value(QStringLiteral("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->line, 6);
    EXPECT_EQ(a->file, datei);
    // The block says "@brief a rechnet"; the leading name of the body is dropped from its comment.
    EXPECT_EQ(a->comment, QStringLiteral("rechnet"));
    // The text starts right after the angle bracket of "/// <", so the blank that follows it is
    // kept.
    EXPECT_EQ(b->comment, QStringLiteral(" zweiter Rumpf"));
    EXPECT_EQ(m.data->fileRuempfe.keys(), (QList<int>{6, 9}));
    const WscKlasse *leer = m.data->klassenSig.value(QStringLiteral("Leer"));
    ASSERT_NE(leer, nullptr);
    EXPECT_TRUE(leer->ruempfe.isEmpty());
    const WscRumpf *c = m.data->ruempfe.value(QStringLiteral("c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->file, QStringLiteral("inc.inc"));
    EXPECT_EQ(c->comment, QStringLiteral("c der Inc"));
}

TEST(WscMethoden, RowsByteForByteWithColoursForTheEditedFile)
{
    MethodenRig m;
    ASSERT_TRUE(m.data);
    std::unique_ptr<FlistData> list(methodList(77));
    // Four rows: K.a, K.b, Inc.c, and Leer under its own name because it has no body. K and Inc
    // get no row of their own. Leer stays uncoloured though it is in the edited file; its row
    // carries the full path, while the coloured rows carry the short name.
    EXPECT_EQ(fillMethodenListe(*list, *m.data, m.edited, false), 4);
    EXPECT_EQ(list->def->rowCount, 4);
    EXPECT_EQ(list->rowsChanged, 1);
    const Filled f = rowsOf(*list);
    std::vector<QByteArray> expected = {
        row(-82, 6, "K.a", "rechnet", "prog/s.wyr"),
        row(-82, 9, "K.b", " zweiter Rumpf", "prog/s.wyr"),
        row(0, 13, "Leer", "", "/srv/prog/s.wyr"),
        row(0, 2, "Inc.c", "c der Inc", "inc.inc")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(f.rows.size(), 4u);
    EXPECT_EQ(f.rows, expected);
    std::vector<qint32> ids = f.ids;
    // The ids must run from 0 without gaps or repeats; which row got which id is left open.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<qint32>{0, 1, 2, 3}));
}

TEST(WscMethoden, TheFilterHidesTheRowsOfIncludedFiles)
{
    MethodenRig m;
    ASSERT_TRUE(m.data);
    std::unique_ptr<FlistData> list(methodList(77));
    // Leaves four rows behind on purpose: if the next fill only appended, its list would still
    // hold Inc.c and the loop below would find it.
    fillMethodenListe(*list, *m.data, m.edited, false);
    // a second fill starts empty
    EXPECT_EQ(fillMethodenListe(*list, *m.data, m.edited, true), 3);
    for (const ListRow *r : qAsConst(list->rows))
        EXPECT_NE(list->cellText(*r, 1), QStringLiteral("Inc.c"));
    setMethodenFilter(true);
    EXPECT_TRUE(methodenFilter());
    // The setting is reached through free functions and outlives this test, so it is put back to
    // false. The fills above do not depend on it, since they get the filter as an argument.
    setMethodenFilter(false);
    EXPECT_FALSE(methodenFilter());
}

TEST(WscMethoden, ASectionAndAClassWithoutSignatureNameTheirRowsPlainly)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check("header() {}\nvar g (N, 4);\nmain() { return; }\n", 1,
                                           nullptr, datei, pfad);
    ASSERT_TRUE(d);
    std::unique_ptr<FlistData> list(methodList(77));
    fillMethodenListe(*list, *d, WscEditFile{datei, pfad}, false);
    QStringList names;
    for (const ListRow *r : qAsConst(list->rows))
        names << list->cellText(*r, 1) + QLatin1Char('@') + list->cellText(*r, 0).trimmed();
    names.sort();
    // The blank before "var" is part of the expected name and sorts it ahead of the letters. Each
    // entry joins the name to its line number, so a right name on a wrong line fails too.
    EXPECT_EQ(names, (QStringList{" var@2", "header@1", "main@3"}));
}

TEST(WscMethoden, CellsAreCutWhereACharacterEnds)
{
    WscData d;
    auto *k = new WscKlasse;
    k->line = 3;
    k->file = pfad;
    // 11 ASCII letters and an umlaut: the 12-byte name column would end inside the "ä"
    k->signature = QStringLiteral("Abcdefghijk\u00e4");
    d.klassen.append(k);
    std::unique_ptr<FlistData> list(methodList(77));
    ASSERT_EQ(fillMethodenListe(*list, d, WscEditFile{datei, pfad}, false), 1);
    const ListRow *r = list->rows.first();
    // Skips the 6 bytes of the line column. The signature takes 13 bytes in UTF-8, 11 letters and
    // 2 for the umlaut, so the cell ends after the letters and byte 12 is NUL. The explicit length
    // 12 makes that NUL part of the comparison.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r->cells.get()) + 6, 12),
              QByteArray("Abcdefghijk\0", 12));
}

// --- comment rules

struct LineCase {
    // Becomes the suffix of the test's name, so it must be unique within the table and consist of
    // letters and digits.
    const char *name;
    const char *line;
    const char *comment;
};

class WscLineKomment : public ::testing::TestWithParam<LineCase> {};

TEST_P(WscLineKomment, TrailingCommentOfTheEditedFile)
{
    WscData d;
    const QString text = QString::fromUtf8(GetParam().line);
    const WscLineText lineOf = [&](int l) { return l == 4 ? text : QString(); };
    const WscEditFile edited{datei, pfad};
    // Asked once by the short name and once by the full path: either must be recognised as the
    // edited file and read through lineOf.
    EXPECT_EQ(getLineKomment(d, lineOf, edited, datei, 4), QString::fromUtf8(GetParam().comment));
    EXPECT_EQ(getLineKomment(d, lineOf, edited, pfad, 4), QString::fromUtf8(GetParam().comment));
}

// The edges of the rule: two characters after the slashes are too few, four are enough; a comment
// at column 0 trails nothing; both angle brackets vanish, so "<b>fett</b>" becomes "bfett/b". The
// search knows no strings: in 'a//b' the first slashes win, and the result is everything after
// them.
const LineCase lineCases[] = {
    {"word", "var z (N, 4); // counter", "counter"},
    {"twoCharacters", "var z (N, 4); //ab", ""},
    {"fourCharacters", "var z (N, 4); //abcd", "abcd"},
    {"atColumnZero", "// counter of everything", ""},
    {"noComment", "var z (N, 4);", ""},
    {"thirdSlashAndAngle", "var z (N, 4); /// < the counter", " the counter"},
    {"anglesRemoved", "x(); // <b>fett</b>", "bfett/b"},
    {"firstSlashesCount", "x = 'a//b'; // rest", "b'; // rest"},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscLineKomment, ::testing::ValuesIn(lineCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscKomment, AnotherFilesCommentComesFromTheResult)
{
    WscData d;
    auto *inner = new QMap<int, WscKomment>;
    inner->insert(8, WscKomment{8, 10, QStringLiteral("aus inc")});
    d.komments.insert(QStringLiteral("inc.inc"), inner);
    // Gives no text for any line, so the comment expected below can only come from the result.
    const WscLineText none = [](int) { return QString(); };
    const WscEditFile edited{datei, pfad};
    EXPECT_EQ(getLineKomment(d, none, edited, QStringLiteral("inc.inc"), 7), QStringLiteral("aus inc"));
    EXPECT_EQ(getLineKomment(d, none, edited, QStringLiteral("inc.inc"), 8), QString());
    EXPECT_EQ(getLineKomment(d, none, edited, QStringLiteral("other.inc"), 7), QString());
}

struct DoxyCase {
    const char *name;
    int commentStart;   // line of "/**", from 0
    int commentEnd;     // line of "*/"
    const char *brief;  // the line after the start
    const char *lookFor;
    int at;             // the declaration's line
    const char *result;
};

class WscDoxyKomment : public ::testing::TestWithParam<DoxyCase> {};

TEST_P(WscDoxyKomment, BriefLineOfTheBlockAboveTheDeclaration)
{
    const DoxyCase &c = GetParam();
    WscData d;
    EditBlock b;
    b.kind = 11;
    b.extra = 1;
    b.startLine = c.commentStart;
    b.startCol = 4;
    b.endLine = c.commentEnd;
    b.endCol = 6;
    d.comments.insert(WscPos(b.endLine, b.endCol), b);
    // An entry far beyond every line used here closes the map, so that the block under test is not
    // its last one.
    EditBlock end;
    end.kind = 10;
    end.startLine = end.endLine = 10000000;
    d.comments.insert(WscPos(10000000, 0), end);
    const WscLineText lineOf = [&](int l) {
        // Only the line after the start carries the case's text; the other lines are bare comment
        // lines without a brief.
        return l == c.commentStart + 1 ? QString::fromUtf8(c.brief) : QStringLiteral("     *");
    };
    EXPECT_EQ(getDoxyKomment(d, lineOf, QString::fromUtf8(c.lookFor), c.at),
              QString::fromUtf8(c.result));
}

const DoxyCase doxyCases[] = {
    {"threeLinesAbove", 2, 4, "     * @brief sums the rows", "summe", 7, "sums the rows"},
    {"nameFirst", 2, 4, "     * @brief summe sums the rows", "summe", 7, "sums the rows"},
    {"briefAtColumnZero", 2, 4, "@brief sums", "summe", 7, ""},
    {"endsSixLinesAbove", 0, 1, "     * @brief sums", "summe", 7, ""},
    {"endsFiveLinesAbove", 0, 2, "     * @brief sums", "summe", 7, "sums"},
    {"startsAfterTheLine", 8, 10, "     * @brief sums", "summe", 7, ""},
    {"noBrief", 2, 4, "     * sums", "summe", 7, ""},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscDoxyKomment, ::testing::ValuesIn(doxyCases),
                         [](const auto &c) { return std::string(c.param.name); });

// --- the server's compiler messages

// One row of the compiler-message list as the server sends it.
QByteArray fehCells(char klasse, int line, int column, const char *source, const char *text)
{
    // A fixed row of 527 bytes, zero-filled so that the texts end in NUL. Line and column take six
    // bytes each from 2 and 8, the source starts at 14 and the text at 274. This leaves room for
    // 260 and 253 bytes, which the callers must not exceed.
    QByteArray r(527, '\0');
    r[0] = '1';
    r[1] = klasse;
    const QByteArray l = QByteArray::number(line).rightJustified(6, ' ');
    const QByteArray c = QByteArray::number(column).rightJustified(6, ' ');
    r.replace(2, 6, l);
    r.replace(8, 6, c);
    memcpy(r.data() + 14, source, strlen(source));
    memcpy(r.data() + 274, text, strlen(text));
    return r;
}

TEST(WscWyracFeh, ErrorsAndWarningsOfThisFileMarkTheirLines)
{
    FlistData list;
    const QByteArray rows[] = {
        fehCells('E', 3, 5, "prog/s.wyr", "101 Fehler"),
        fehCells('W', 5, 1, "prog/s.wyr", "12 Warnung"),
        fehCells('I', 6, 1, "prog/s.wyr", "Info"),
        fehCells('E', 7, 1, "prog/other.wyr", "101 anderswo"),
        fehCells('E', 50, 1, "prog/s.wyr", "101 zu weit"),
        fehCells('W', 3, 2, "prog/s.wyr", "12 auch hier"),
    };
    qint32 id = 0;
    for (const QByteArray &cells : rows) {
        auto h = std::make_unique<kcflistfktTyp>();
        h->rowId = id++;
        // The row takes over the header, so h is empty afterwards and each row needs a new one.
        list.rows.append(new ListRow(std::move(h), reinterpret_cast<const uchar *>(cells.constData()),
                                     cells.size()));
    }
    WscLineStore store(10);
    // an earlier alarm elsewhere goes; an error mark of the local check stays
    store.lineMarks(8, true)->flags = WscMark::Alarm | WscMark::Error;
    buildWyracFeh(store, list, datei);
    std::vector<qint32> marks;
    for (int l = 0; l < 10; ++l) {
        // With false no record is created for an unmarked line; the null pointer is written down
        // as 0. A record without flags looks the same in this list.
        const WscLineMarks *m = store.lineMarks(l, false);
        marks.push_back(m ? m->flags : 0);
    }
    const std::vector<qint32> expected = {0, 0, WscMark::Alarm | WscMark::Warning, 0, WscMark::Warning,
                                           0, 0, 0, WscMark::Error, 0};
    EXPECT_EQ(marks, expected);
}

TEST(WscMarks, MessagesMarkTheirLinesAndAResultReplacesThem)
{
    WscData d;
    auto add = [&](int line) {
        auto *m = new WscMeldung;
        m->line = line;
        m->column = 0;
        m->text = QStringLiteral("1 x");
        d.meldungen.append(m);
    };
    // Two messages on one line: the line gets a single error flag but keeps both messages.
    add(2);
    add(2);
    add(500);   // beyond the document
    WscLineStore store(300);
    store.lineMarks(7, true)->flags = WscMark::Error | 0x4;
    clearAllMarks(store, WscMark::Error);
    buildPafs(store, d);
    ASSERT_NE(store.lineMarks(2, false), nullptr);
    EXPECT_EQ(store.lineMarks(2, false)->flags, WscMark::Error);
    EXPECT_EQ(store.lineMarks(2, false)->meldungen.size(), 2);
    EXPECT_EQ(store.lineMarks(7, false)->flags, 0x4);
    int lines = 0;
    store.forEachMarks([&](WscLineMarks &) { ++lines; });
    EXPECT_EQ(lines, 2);
    // a result without messages clears every error mark
    WscData empty;
    clearAllMarks(store, WscMark::Error);
    buildPafs(store, empty);
    EXPECT_EQ(store.lineMarks(2, false)->flags, 0);
    EXPECT_TRUE(store.lineMarks(2, false)->meldungen.isEmpty());
}

} // namespace
