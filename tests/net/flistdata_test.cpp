// flistdata_test.cpp: the row store of a server list: the thirteen row functions on a
// five-row list, the row-id index, the definition record and the editor-row decoders.
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "net/records/listrows.h"
#include "support/testrecords.h"

#include <QScopeGuard>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace TestRec;

namespace {

// A row record's header as the builder makes it, copied as the connection does.
std::unique_ptr<kcflistfktTyp> header(quint8 rowFkt, qint32 rowId, quint8 marked = 0)
{
    // rec dies at the return, so the caller must get a header of its own; the unique_ptr owns that
    // copy.
    const QByteArray rec = kcflistfkt(1, 0, rowFkt, rowId, QByteArray(), marked);
    return FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
}

// Sends one row function through rowFkt, as the tests below do for their changes. h goes in as an
// lvalue unique_ptr, hence by reference, so rowFkt can take the header over; don't read h after
// the call.
void apply(FlistData &list, quint8 rowFkt, qint32 rowId, const QByteArray &cells = QByteArray(), quint8 marked = 0)
{
    auto h = header(rowFkt, rowId, marked);
    list.rowFkt(h, reinterpret_cast<const uchar *>(cells.constData()), cells.size());
}

// Ids in list order, so a single comparison checks the number of rows, their identity and their
// sequence.
std::vector<qint32> ids(const FlistData &list)
{
    std::vector<qint32> out;
    for (const ListRow *r : list.rows)
        out.push_back(r->rowId());
    return out;
}

// Reads the mark out of the header the row owns, by position and not by id.
std::vector<int> marks(const FlistData &list)
{
    std::vector<int> out;
    for (const ListRow *r : list.rows)
        out.push_back(r->header->marked);
    return out;
}

// The length comes from cellLen, so the cells need no terminating zero.
QString cellsOf(const ListRow *r) { return QString::fromLatin1(reinterpret_cast<const char *>(r->cells.get()), r->cellLen); }

// Five rows, ids 10..14, cells "r10".."r14"; each row's y and state tell them apart.
// The index is built for the first three only, so it is stale for the last two.
class FiveRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.def = new KcflistClass;
        for (qint32 id = 10; id < 13; ++id)
            apply(list, 1, id, "r" + QByteArray::number(id));
        list.builtSortIndex();
        for (qint32 id = 13; id < 15; ++id)
            apply(list, 1, id, "r" + QByteArray::number(id));
        // Position p gets y = 100 * p and state = p: row 13 at position 3 has y 300 and state 3. A
        // row that moved or was rebuilt would show other values.
        for (int p = 0; p < list.rows.size(); ++p) {
            list.rows[p]->y = 100.0 * p;
            list.rows[p]->state = p;
        }
        // The appends above are set-up, so the counter restarts here and a test sees just what its
        // own calls add.
        list.rowsChanged = 0;
    }
    FlistData list;
};

// Function 2 finds the row by id, swaps in the new cells and header and drops what was derived
// from the old cells: sortText, matchPos and measured. Place, y and state belong to the row and
// stay.
TEST_F(FiveRows, ReplaceKeepsPlaceYAndStateOfTheRowWithThatId)
{
    // what the list window measured and cached of the old cells
    list.rows[3]->measured = 1;
    list.rows[3]->sortText = std::make_unique<QString>(QStringLiteral("r13"));
    list.rows[3]->matchPos = 2;
    // A mark on the old header. The replacing record is built with marked 0, so reading 0
    // afterwards shows that the header was exchanged and not just the cells.
    list.rows[3]->header->marked = 1;
    apply(list, 2, 13, "new13");   // an id appended after the index was built
    ASSERT_EQ(list.rows.size(), 5);
    EXPECT_EQ(ids(list), (std::vector<qint32>{10, 11, 12, 13, 14}));
    EXPECT_EQ(cellsOf(list.rows.at(3)), QStringLiteral("new13"));
    EXPECT_EQ(list.rows.at(3)->cellLen, 5);
    EXPECT_EQ(list.rows.at(3)->header->marked, 0);   // the new record's header
    EXPECT_EQ(list.rows.at(3)->sortText, nullptr);
    EXPECT_EQ(list.rows.at(3)->matchPos, -1);
    EXPECT_EQ(list.rows.at(3)->y, 300.0);
    EXPECT_EQ(list.rows.at(3)->state, 3);
    EXPECT_EQ(list.rows.at(3)->measured, 0);
    EXPECT_EQ(list.rowsChanged, 0);   // a replace is no new row
}

TEST_F(FiveRows, ReplaceOfAnIdNoRowCarriesAppendsAndLeavesTheOthers)
{
    // the stale index knows ids 10..12 only and ends at 43: 60 lies beyond it, 5
    // inside it, and no row carries either
    apply(list, 2, 60, "x60");
    apply(list, 2, 5, "x5");
    // New rows go to the end in call order, not sorted by id, so 60 stands before 5.
    EXPECT_EQ(ids(list), (std::vector<qint32>{10, 11, 12, 13, 14, 60, 5}));
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(cellsOf(list.rows.at(p)), QStringLiteral("r%1").arg(10 + p));
        EXPECT_EQ(list.rows.at(p)->state, p);
    }
}

TEST_F(FiveRows, StaleEntryOfAnotherIdIsNotTaken)
{
    // rows swapped behind the index's back: the entry of 10 now points at row 11
    std::swap(list.rows[0], list.rows[1]);
    // After the swap id 10 sits at position 1. Trusting the index entry would mark position 0,
    // which is row 11, so an entry counts only if the row it points at carries the wanted id.
    apply(list, 12, 10);
    EXPECT_EQ(marks(list), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(list.rows.at(1)->rowId(), 10);
}

// Function 4 drops the five rows and adds its own in one step. The index must be emptied with
// them, since its positions refer to rows that are gone.
TEST_F(FiveRows, ClearAndAppendLeavesOneRow)
{
    apply(list, 4, 99, "only");
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows.at(0)->rowId(), 99);
    EXPECT_EQ(list.rowsChanged, 1);
    EXPECT_TRUE(list.rowIndex.isEmpty());
}

// before and after hold one mark per position 0..4, which are the ids 10..14.
struct MarkCase {
    const char *name;
    quint8 rowFkt;
    qint32 rowId;
    std::vector<int> before;
    std::vector<int> after;
};

// The range functions include the named row and touch nothing outside the range: function 10 with
// id 12 sets positions 0..2 and leaves the 1 at position 4, function 11 sets 2..4 and leaves the 1
// at position 0. Inverting takes any non-zero mark as set, so 5 becomes 0. An id that no row
// carries changes nothing, also for the ranges, and neither do the function numbers 0 and 14.
const MarkCase markCases[] = {
    {"markAll", 7, 0, {0, 1, 0, 1, 0}, {1, 1, 1, 1, 1}},
    {"unmarkAll", 8, 0, {0, 1, 0, 1, 1}, {0, 0, 0, 0, 0}},
    {"invertZeroOneFive", 9, 0, {0, 1, 5, 0, 1}, {1, 0, 0, 1, 0}},
    {"markUpToThird", 10, 12, {0, 0, 0, 0, 1}, {1, 1, 1, 0, 1}},
    {"markFromThird", 11, 12, {1, 0, 0, 0, 0}, {1, 0, 1, 1, 1}},
    {"markUpToStaleId", 10, 14, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
    {"markOne", 12, 11, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
    {"unmarkOne", 13, 14, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}},
    {"markUnknownIdInsideIndex", 12, 3, {0, 1, 0, 1, 0}, {0, 1, 0, 1, 0}},
    {"unmarkUnknownIdInsideIndex", 13, 3, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    {"markIdBeyondIndex", 12, 5000, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"unmarkIdBeyondIndex", 13, 5000, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    {"markToUnknown", 10, 40, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"markFromNegative", 11, -1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"noRowFunction", 14, 12, {0, 1, 0, 1, 0}, {0, 1, 0, 1, 0}},
    {"zeroRowFunction", 0, 12, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}},
};

class MarkTest : public FiveRows, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTest, MarksExactlyTheRowsNamed)
{
    const MarkCase &c = GetParam();
    // Written straight into the headers, so the starting marks don't depend on the functions under
    // test.
    for (int p = 0; p < 5; ++p)
        list.rows[p]->header->marked = quint8(c.before[size_t(p)]);
    apply(list, c.rowFkt, c.rowId);
    EXPECT_EQ(marks(list), c.after);
    // Unlike a replace, a mark function must not append a row for an unknown id.
    EXPECT_EQ(ids(list), (std::vector<qint32>{10, 11, 12, 13, 14}));
}

// The case names become part of the test names, where googletest accepts only letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Rows, MarkTest, ::testing::ValuesIn(markCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct TitleCase {
    const char *name;
    QByteArray cells;
    QString title;
};

// The zero case passes its length 5, as QByteArray would otherwise end the literal at the zero
// itself. In the UTF-8 case the literal is split before "e", because "e" is a hex digit and would
// be read into the \x9f escape.
const TitleCase titleCases[] = {
    {"cutAt2048", QByteArray(3000, 'a'), QString(2048, QLatin1Char('a'))},
    {"tenBytesNoZero", QByteArray("0123456789"), QStringLiteral("0123456789")},
    {"trailingBlanksAndControlsCut", QByteArray("Kunden  \t\r "), QStringLiteral("Kunden")},
    {"endsAtZero", QByteArray("ab\0cd", 5), QStringLiteral("ab")},
    {"utf8", QByteArray("Gr\xc3\xbc\xc3\x9f" "e"), QStringLiteral("Grüße")},
    {"empty", QByteArray(), QString()},
};

class TitleTest : public FiveRows, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TitleComesFromTheCells)
{
    // A title from before, so the empty case shows that empty cells clear it and don't leave it
    // standing.
    list.def->setTitle(QStringLiteral("old"));
    apply(list, 6, 0, GetParam().cells);
    EXPECT_EQ(list.def->title(), GetParam().title);
    // The cells of function 6 are the title and must not become a row.
    EXPECT_EQ(list.rows.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Rows, TitleTest, ::testing::ValuesIn(titleCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The index is addressed by id, so entering 0x7FFFFFF0 would need over two billion entries. Such
// an id stays out of it and is still found, whereas a negative id isn't found at all.
TEST(FlistIndex, HugeAndNegativeIdsAllocateNoIndexYetHugeOnesAreFound)
{
    FlistData list;
    apply(list, 1, 0x7FFFFFF0, "big");
    apply(list, 1, -7, "neg");
    apply(list, 1, 2, "two");
    list.builtSortIndex();
    EXPECT_LE(list.rowIndex.size(), 64);
    // marked and replaced by walking the rows
    apply(list, 12, 0x7FFFFFF0);
    EXPECT_EQ(marks(list), (std::vector<int>{1, 0, 0}));
    apply(list, 2, 0x7FFFFFF0, "BIG");
    EXPECT_EQ(cellsOf(list.rows.at(0)), QStringLiteral("BIG"));
    // Looking up the huge id for the mark and the replace must not have grown the index.
    EXPECT_LE(list.rowIndex.size(), 64);
    // a negative id is never entered: its replace appends
    apply(list, 2, -7, "neg2");
    EXPECT_EQ(list.rows.size(), 4);
    // Rows 1 and 3 both carry -7 by now, yet the lookup reports no position.
    EXPECT_EQ(list.rowPosition(-7), -1);
    EXPECT_EQ(list.rowPosition(2), 2);
}

TEST(FlistIndex, ClearFunctionsEmptyRowsAndIndexAndHeaderCopyDropsBytes14And15)
{
    // Functions 3 and 5 give the same result here. The row is appended and indexed first, so that
    // there is something to clear.
    for (quint8 fkt : {3, 5}) {
        FlistData list;
        apply(list, 1, 1, "a");
        list.builtSortIndex();
        list.rowsChanged = 0;
        apply(list, fkt, 0);
        // Cast to int because a quint8 would be printed as a character.
        EXPECT_TRUE(list.rows.isEmpty()) << int(fkt);
        EXPECT_TRUE(list.rowIndex.isEmpty()) << int(fkt);
        EXPECT_EQ(list.rowsChanged, 1) << int(fkt);
    }
    QByteArray rec = kcflistfkt(4, 5, 1, 9, "cells");
    // Non-zero bytes, so the zeros in the copy can't come from the builder. Byte 24, set below, is
    // the counterpart: it must arrive as fold.
    rec[14] = char(0x55);
    rec[15] = char(0x66);
    rec[24] = char(0x02);
    auto h = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
    EXPECT_EQ(h->reserved14[0], 0);
    EXPECT_EQ(h->reserved14[1], 0);
    EXPECT_EQ(h->evnr, 4);
    EXPECT_EQ(h->showFkt, 5);
    EXPECT_EQ(h->rowId, 9);
    EXPECT_EQ(h->fold, 2);
}

// --- the definition record --------------------------------------------------------

TEST(KcflistClassTest, ColumnsUpToTheirCountTypesBelowZeroTakenAsX)
{
    QByteArray rec = kcflist(33, 5, {{QStringLiteral("Nr"), 6, 'H'}, {QStringLiteral("Name"), 20, ' '},
                                     {QStringLiteral("Ort"), 30, 0}},
                             QStringLiteral("Kunden"));
    // Title slots are 32 bytes and length slots 2 bytes wide, so index 3 is the fourth column.
    // Both are filled although the count is three; the empty title and zero length below show that
    // the count decides, not the content.
    putText(rec, 2480 + 32 * 3, 32, QStringLiteral("hidden"));   // beyond the column count
    putU16(rec, 2192 + 2 * 3, 99);
    putU8(rec, 14, 2);                                            // two icons
    putUtf8(rec, 48, 32, QStringLiteral("ico1"));
    putUtf8(rec, 80, 32, QStringLiteral("ico2"));
    putUtf8(rec, 112, 32, QStringLiteral("ico3"));
    putU32(rec, 24, 17);
    KcflistClass def(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(def.listNumber(), 33);
    EXPECT_EQ(def.windowFkt(), 5);
    EXPECT_EQ(def.title(), QStringLiteral("Kunden"));
    EXPECT_EQ(def.colCount(), 3);
    EXPECT_EQ(def.rowCount, 17);
    EXPECT_EQ(def.colType[0], 'H');
    // The record holds a blank here and a 0 in the next column; both are replaced, while 'H' above
    // is kept.
    EXPECT_EQ(def.colType[1], 'X');
    EXPECT_EQ(def.colType[2], 'X');
    EXPECT_EQ(def.colLen[1], 20);
    EXPECT_EQ(def.colTitle[2], QStringLiteral("Ort"));
    EXPECT_TRUE(def.colTitle[3].isEmpty());
    EXPECT_EQ(def.colLen[3], 0);
    EXPECT_EQ(def.iconCount(), 2);
    EXPECT_EQ(def.icon[1], QStringLiteral("ico2"));
    EXPECT_TRUE(def.icon[2].isEmpty());

    def.setWindowFkt(8);
    // Default-constructed first, so that the next line runs the assignment and not the copy
    // constructor. The 8 set above must come across in place of the record's 5.
    KcflistClass copy;
    copy = def;
    EXPECT_EQ(copy.windowFkt(), 8);
    EXPECT_EQ(copy.wwin.fkt, 8);
    EXPECT_EQ(copy.wwin.title, QStringLiteral("Kunden"));
    EXPECT_EQ(copy.colTitle[1], QStringLiteral("Name"));
}

TEST(KcflistClassTest, CountsAboveTheirSlotsAreCappedAndAShortRecordIsZeroFilled)
{
    QByteArray rec = kcflist(2, 1, {});
    // Counts far above the slots, written past the builder: 200 columns and 255 icons come down to
    // 48, 40 buttons to 12.
    putU8(rec, 13, 200);
    putU8(rec, 14, 255);
    putU8(rec, 10160 + 13, 40);   // title-bar buttons
    for (int c = 0; c < 48; ++c)
        putU8(rec, 2288 + c, 'N');
    // The last of the twelve buttons, at 200 bytes apiece; its text starts 8 bytes in.
    putU8(rec, 10840 + 11 * 200, 0x0e);
    putUtf8(rec, 10840 + 11 * 200 + 8, 32, QStringLiteral("Zurück"));
    KcflistClass full(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(full.colCount(), 48);
    EXPECT_EQ(full.iconCount(), 48);
    EXPECT_EQ(full.knopfCount(), 12);
    EXPECT_EQ(full.colType[47], 'N');
    EXPECT_EQ(full.wkno[11].flags, 0x0e);
    EXPECT_EQ(full.wkno[11].text1, QStringLiteral("Zurück"));

    // only the first n buttons are converted, n the window part's count
    putU8(rec, 10160 + 13, 11);
    KcflistClass eleven(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(eleven.knopfCount(), 11);
    EXPECT_EQ(eleven.wkno[11].flags, 0);
    EXPECT_TRUE(eleven.wkno[11].text1.isEmpty());

    // cut inside the column types: the rest reads as zeros, taken as 'X'
    KcflistClass cut(reinterpret_cast<const uchar *>(rec.constData()), 2300);
    // The count byte 13 lies before the cut and still gives 48. The types start at 2288, so 2300
    // bytes hold 12 of them, indexes 0..11, and index 12 is the first to read as zero.
    EXPECT_EQ(cut.colCount(), 48);
    EXPECT_EQ(cut.colType[11], 'N');
    EXPECT_EQ(cut.colType[12], 'X');
    EXPECT_EQ(cut.listNumber(), 0);
    EXPECT_EQ(cut.hdr.len, 2300u);
}

// --- editor rows ------------------------------------------------------------------

TEST(ListRowsTest, CompilerMessageRowAndItsShortForm)
{
    // Two flag bytes, two six-digit numbers, 260 bytes of source and 253 of message: 2 + 12 + 260
    // + 253 = 527.
    QByteArray cells(527, '\0');
    cells[0] = char(0xff);
    cells[1] = 3;
    std::memcpy(cells.data() + 2, "000012", 6);
    std::memcpy(cells.data() + 8, "000000", 6);
    putUtf8(cells, 14, 260, QStringLiteral("prog/kunde.wy"));
    putUtf8(cells, 274, 253, QStringLiteral("Fehler \u00e4 "));
    FehRow row;
    getFehRow(row, reinterpret_cast<const uchar *>(cells.constData()), cells.size());
    EXPECT_EQ(row.flag1, -1);
    EXPECT_EQ(row.flag2, 3);
    // The record counts lines from 1 and the row from 0, so "000012" gives 11. A column of 0 stays
    // 0 and doesn't turn into -1.
    EXPECT_EQ(row.line, 11);
    EXPECT_EQ(row.column, 0);
    EXPECT_EQ(row.source, QStringLiteral("prog/kunde.wy"));
    EXPECT_EQ(row.message, QStringLiteral("Fehler \u00e4"));

    // cut after the line: the rest reads as zeros
    FehRow cut;
    getFehRow(cut, reinterpret_cast<const uchar *>(cells.constData()), 8);
    EXPECT_EQ(cut.line, 11);
    EXPECT_EQ(cut.column, 0);
    EXPECT_TRUE(cut.source.isEmpty());
    FehRow none;
    // A null pointer with length 0 is valid input and gives an empty row.
    getFehRow(none, nullptr, 0);
    EXPECT_EQ(none.flag1, 0);
    EXPECT_TRUE(none.message.isEmpty());
}

TEST(ListRowsTest, TextRowsFollowTheTextFlag)
{
    // the server's 8-bit set is the locale's codec
    QTextCodec *saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
    // The locale codec is global to the process, so the guard puts it back however the test ends.
    auto restore = qScopeGuard([saved] { QTextCodec::setCodecForLocale(saved); });
    // One text of 6 bytes and three of 250, starting at 0, 6, 256 and 506.
    QByteArray cells(756, '\0');
    std::memcpy(cells.data(), "   42 ", 6);
    cells.replace(6, 3, "a\xe4z");                     // ISO-8859-15 a-umlaut
    std::memcpy(cells.data() + 256, "zwei", 4);
    std::memcpy(cells.data() + 506, "drei", 4);
    kchcmdTyp latin{};
    latin.utf8 = 0;
    ListRowTx4 four;
    getListRowTx4(four, reinterpret_cast<const uchar *>(cells.constData()), cells.size(), &latin);
    // Trailing blanks are cut, leading ones kept.
    EXPECT_EQ(four.text[0], QStringLiteral("   42"));
    EXPECT_EQ(four.text[1], QStringLiteral("a\u00e4z"));
    EXPECT_EQ(four.text[2], QStringLiteral("zwei"));
    EXPECT_EQ(four.text[3], QStringLiteral("drei"));

    QByteArray three(388, '\0');
    putUtf8(three, 0, 128, QStringLiteral("\u00e4rger"));
    std::memcpy(three.data() + 128, "12  ", 4);
    putUtf8(three, 132, 256, QStringLiteral("Ende"));
    kchcmdTyp utf8{};
    // The locale codec is still ISO-8859-15 here, so a correct a-umlaut from its two UTF-8 bytes
    // shows that the flag picks the decoder.
    utf8.utf8 = 1;
    ListRowTx3 t;
    getListRowTx3(t, reinterpret_cast<const uchar *>(three.constData()), 134, &utf8);   // cut inside the last text
    EXPECT_EQ(t.text[0], QStringLiteral("\u00e4rger"));
    EXPECT_EQ(t.text[1], QStringLiteral("12"));
    // The last text starts at 132, so a length of 134 leaves it two bytes.
    EXPECT_EQ(t.text[2], QStringLiteral("En"));
}

} // namespace
