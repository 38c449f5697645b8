// flistsort_test.cpp: sorting, folding, marks and the visible rows of a server list's
// row store, without widgets.
#include "net/records/flistdata.h"
#include "net/records/kcflist.h"
#include "support/testrecords.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A definition of the given columns with sort column and direction set.
KcflistClass *definition(const QList<TestRec::ListCol> &cols, qint8 sortCol = -1, bool desc = false,
                         quint8 listFlags2 = 0)
{
    // The helper lays out the columns; the sort column (byte 15), direction (byte 16) and list
    // flags (byte 11) are patched in afterwards, which must happen before the constructor reads
    // the record. A sortCol of -1 is stored as 0xff and means no sort column.
    QByteArray rec = TestRec::kcflist(7, 1, cols);
    rec[15] = char(sortCol);
    rec[16] = char(desc ? 1 : 0);
    rec[11] = char(listFlags2);
    return new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

// One row for append(). Level and fold default to 0, so flat lists give just id and cells, and
// cells may be shorter than the columns.
struct RowSpec {
    qint32 id;
    QByteArray cells;
    quint8 level = 0;
    quint8 fold = 0;
};

// Appends a row as the connection does: header (text flag 1, UTF-8) and cells.
void append(FlistData &list, const RowSpec &r, quint8 rowFkt = 1)
{
    // The header is 28 bytes, zero where nothing is set, and its length field counts the cells
    // too: 5 cell bytes give 33. Byte 13 takes rowFkt, where 1 appends and 4 drops the existing
    // rows first.
    QByteArray rec(28, '\0');
    qToLittleEndian<quint32>(quint32(28 + r.cells.size()), rec.data());
    rec[4] = 'f';
    rec[5] = 9;
    rec[6] = 1;
    qToLittleEndian<qint32>(7, rec.data() + 8);
    rec[13] = char(rowFkt);
    qToLittleEndian<qint32>(r.id, rec.data() + 16);
    rec[23] = char(r.level);
    rec[24] = char(r.fold);
    rec += r.cells;
    // Header and cells are handed over separately, the cells from byte 28 on with their true
    // length, so a short row arrives short and not padded.
    auto hdr = FlistData::headerCopy(reinterpret_cast<const uchar *>(rec.constData()));
    list.rowFkt(hdr, reinterpret_cast<const uchar *>(rec.constData()) + 28, r.cells.size());
}

std::vector<qint32> ids(const FlistData &list)
{
    std::vector<qint32> out;
    for (const ListRow *r : list.rows)
        out.push_back(r->rowId());
    return out;
}

// --- sorting: one column of four bytes, rows given by their cells

struct SortCase {
    const char *name;
    char type;
    bool desc;
    std::vector<QByteArray> cells;   // row i has id i
    std::vector<qint32> order;       // ids after sorting
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersRowsByTheSortColumn)
{
    const SortCase &c = GetParam();
    FlistData list;
    list.def = definition({{QStringLiteral("A"), 4, c.type}}, 0, c.desc);
    list.setColOffsets();
    for (size_t i = 0; i < c.cells.size(); ++i)
        append(list, {qint32(i), c.cells[i]});
    list.sort();
    EXPECT_EQ(ids(list), c.order);
    // the index follows the new order
    for (int p = 0; p < list.rows.size(); ++p)
        EXPECT_EQ(list.rowPosition(list.rows.at(p)->rowId()), p);
}

// In textAscending the ids 0 to 3 hold b, Z, a, B. Their codes sort as 0x42, 0x5a, 0x61, 0x62,
// which gives ids 3, 1, 2, 0.
const SortCase sortCases[] = {
    // code-unit order: upper case before lower case
    {"textAscending", 'X', false, {"b   ", "Z   ", "a   ", "B   "}, {3, 1, 2, 0}},
    {"textDescending", 'X', true, {"b   ", "Z   ", "a   ", "B   "}, {0, 2, 1, 3}},
    {"numbersAscending", 'F', false, {"  10", "   2", " -30", "   7"}, {2, 1, 3, 0}},
    {"numbersDescending", 'F', true, {"  10", "   2", " -30", "   7"}, {0, 3, 1, 2}},
    // "x" is no number: it sorts as 0, between -1 and 1
    {"unconvertibleIsZero", 'F', false, {"   1", "x   ", "  -1"}, {2, 1, 0}},
    // rows shorter than the column read as blanks: the empty row sorts first
    {"shortCellIsBlankPadded", 'X', false, {"b", "", "a"}, {1, 2, 0}},
};
INSTANTIATE_TEST_SUITE_P(Rows, SortTest, ::testing::ValuesIn(sortCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The reversal holds because the seven texts differ; rows with equal keys could keep their
// relative order in both directions.
TEST(FlistSort, AscendingAndDescendingAreReversedForDistinctTexts)
{
    const QByteArray texts[] = {"mm  ", "Zz  ", "a   ", "AB  ", "z   ", "0   ", "_   "};
    std::vector<qint32> up;
    std::vector<qint32> down;
    for (const bool desc : {false, true}) {
        FlistData list;
        list.def = definition({{QStringLiteral("A"), 4, 'X'}}, 0, desc);
        list.setColOffsets();
        for (int i = 0; i < 7; ++i)
            append(list, {i, texts[i]});
        list.sort();
        (desc ? down : up) = ids(list);
    }
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);
    // 'a' (0x61) after 'Z' (0x5a) ascending
    const auto at = [&](qint32 id) { return std::find(up.begin(), up.end(), id) - up.begin(); };
    // Ascending, the ids are 5, 3, 1, 6, 2, 0, 4, so "a" (id 2) stands at position 4 and "Zz" (id
    // 1) at position 2.
    EXPECT_GT(at(2), at(1));
}

TEST(FlistSort, NoSortColumnKeepsTheOrderAndOnlyRebuildsTheIndex)
{
    FlistData list;
    list.def = definition({{QStringLiteral("A"), 4, 'X'}}, -1);
    list.setColOffsets();
    for (const qint32 id : {5, 3, 9})
        append(list, {id, "c   "});
    // Cleared after the appends, so that the values checked below come from sort() itself.
    list.rowsChanged = 0;
    list.repaintPending = 0;
    list.sort();
    EXPECT_EQ(ids(list), (std::vector<qint32>{5, 3, 9}));
    // rebuilt: direct entries, no walk needed
    ASSERT_GT(list.rowIndex.size(), 9);
    // The index is addressed by row id and yields the position, hence the size check above: id 9
    // needs at least ten entries.
    EXPECT_EQ(list.rowIndex.at(9), 2);
    EXPECT_EQ(list.rowIndex.at(3), 1);
    EXPECT_EQ(list.rowsChanged, 1);
    EXPECT_EQ(list.repaintPending, 1);
}

TEST(FlistSort, SecondColumnSortsByItsOwnBytes)
{
    FlistData list;
    // Column B starts at byte 2, behind A's two bytes, so the keys are 30, 4 and 100. Sorting by A
    // would give ids 1, 2, 0 instead.
    list.def = definition({{QStringLiteral("A"), 2, 'X'}, {QStringLiteral("B"), 3, 'F'}}, 1);
    list.setColOffsets();
    append(list, {0, "zz 30"});
    append(list, {1, "aa  4"});
    append(list, {2, "mm100"});
    list.sort();
    EXPECT_EQ(ids(list), (std::vector<qint32>{1, 0, 2}));
    EXPECT_EQ(list.rows.at(2)->numKey, 100);
    EXPECT_EQ(list.cellText(*list.rows.at(0), 0), QStringLiteral("aa"));
}

TEST(FlistCells, ShortCellReadsAsBlanksAndNothingBeyond)
{
    FlistData list;
    list.def = definition({{QStringLiteral("A"), 3, 'X'}, {QStringLiteral("B"), 4, 'X'}});
    list.setColOffsets();
    append(list, {0, "abcde"});   // column B has 2 of its 4 bytes
    append(list, {1, "a"});       // column B has none
    QByteArray buf;
    const ListRow &r0 = *list.rows.at(0);
    // Column A takes three bytes of "abcde", leaving "de" for B. cellBytes() fills up to the
    // column width, while cellText() drops the trailing blanks.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(list.cellBytes(r0, 1, buf)), 4), QByteArray("de  "));
    EXPECT_EQ(list.cellText(r0, 1), QStringLiteral("de"));
    EXPECT_EQ(list.cellText(*list.rows.at(1), 0), QStringLiteral("a"));
    EXPECT_EQ(list.cellText(*list.rows.at(1), 1), QString());
    // Row 1 ends before column B starts at byte 3, so all four bytes are padding.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(list.cellBytes(*list.rows.at(1), 1, buf)), 4),
              QByteArray("    "));
}

// --- folding and the visible rows: levels 0, 1, 2, 2, 1 (ids 0..4)

class Tree : public ::testing::Test {
protected:
    // Row 1 is folded at level 1 and so covers rows 2 and 3 at level 2; row 4 is back at level 1
    // and ends the fold. Without a sort column, ids and positions coincide.
    void SetUp() override
    {
        list.def = definition({{QStringLiteral("A"), 2, 'X'}}, -1, false, 0x04);
        list.setColOffsets();
        const quint8 levels[] = {0, 1, 2, 2, 1};
        for (int i = 0; i < 5; ++i)
            append(list, {i, "r" + QByteArray::number(i), levels[i], quint8(i == 1 ? 0x02 : 0)});
        list.setRowGeometry(20, 10);   // first row at 20, rows 10 high
    }
    // In a row's state, 0 means shown, bit 2 hidden by a folded row above it, and bit 1 filtered.
    std::vector<int> states() const
    {
        std::vector<int> out;
        for (const ListRow *r : list.rows)
            out.push_back(r->state);
        return out;
    }
    FlistData list;
};

TEST_F(Tree, FoldedRowHidesItsDeeperRowsAndUnfoldingShowsThem)
{
    // changeStufen() derives the states of all rows from the fold flags in their headers;
    // changeStufe() below opens (true) or closes (false) a single row.
    list.changeStufen();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 2, 2, 0}));
    EXPECT_EQ(list.visibleCount(), 3);
    list.changeStufe(1, list.rows.at(1), true);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(list.visibleCount(), 5);
    list.changeStufe(1, list.rows.at(1), false);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 2, 2, 0}));
    // a filtered row keeps its filter bit when unfolded
    list.rows.at(3)->state |= 1;
    // Row 3 holds 2 | 1 = 3 at this point; unfolding clears the 2 and has to leave the 1.
    list.changeStufe(1, list.rows.at(1), true);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 1, 0}));
}

TEST_F(Tree, FoldedDeeperRowInsideAnOpenOneHidesOnlyItsOwn)
{
    // levels 0, 1, 2, 2, 1 with the first level-2 row folded: nothing is deeper than it
    list.rows.at(1)->header->fold = 0;
    // A fold hides rows of a greater level than its own. Row 3 is at level 2 as well and row 4 at
    // level 1, so folding row 2 changes nothing.
    list.rows.at(2)->header->fold = 0x02;
    list.changeStufen();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0}));
}

struct LrCase {
    const char *name;
    double y;
    int position;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring a second ::testing::Test
// base beside the one from Tree.
class TreeLr : public Tree, public ::testing::WithParamInterface<LrCase> {};

TEST_P(TreeLr, GetLrSkipsHiddenRows)
{
    list.changeStufen();   // visible: positions 0, 1, 4 at 20, 30, 40
    // The result is a position in rows, not a visible index: y 45 hits the third visible row,
    // whose position is 4.
    EXPECT_EQ(list.getLr(GetParam().y), GetParam().position);
}

// A row owns its bottom edge, and the first row its top edge too. Three visible rows of height 10
// from 20 on end at 50, so 50 still hits and 50.5 misses.
const LrCase lrCases[] = {
    {"aboveTheRows", 19.5, -1},
    {"topOfFirst", 20, 0},
    {"insideFirst", 25, 0},
    {"edgeBelongsToTheUpperRow", 30, 0},
    {"secondRow", 30.5, 1},
    {"thirdVisibleIsTheLastRow", 45, 4},
    {"bottomEdgeOfTheLast", 50, 4},
    {"belowTheRows", 50.5, -1},
};
INSTANTIATE_TEST_SUITE_P(Rows, TreeLr, ::testing::ValuesIn(lrCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Tree, TrueRowCountsOnlyVisibleRows)
{
    list.changeStufen();
    // getTrueRow() turns a visible index into a position and visibleIndexOf() goes the other way.
    // Both answer -1 when there is no such visible row, as for index 3 here or the hidden row 2.
    EXPECT_EQ(list.getTrueRow(0), 0);
    EXPECT_EQ(list.getTrueRow(1), 1);
    EXPECT_EQ(list.getTrueRow(2), 4);
    EXPECT_EQ(list.getTrueRow(3), -1);
    EXPECT_EQ(list.getTrueRow(-1), -1);
    EXPECT_EQ(list.visibleIndexOf(4), 2);
    EXPECT_EQ(list.visibleIndexOf(2), -1);
}

TEST_F(Tree, AppendsExtendTheVisibleRowsAndDeletionsRebuildThem)
{
    list.changeStufen();
    ASSERT_EQ(list.visibleCount(), 3);
    append(list, {5, "r5"});
    append(list, {6, "r6"});
    EXPECT_EQ(list.visibleCount(), 5);
    // The visible positions are now 0, 1, 4, 5, 6, so visible index 4 leads to position 6.
    EXPECT_EQ(list.getTrueRow(4), 6);
    // all rows deleted and one appended: the table is built anew, not extended
    append(list, {9, "r9"}, 4);
    EXPECT_EQ(list.visibleCount(), 1);
    EXPECT_EQ(list.getTrueRow(0), 0);
    EXPECT_EQ(list.rows.at(0)->rowId(), 9);
}

TEST_F(Tree, ClearMarkUnmarksEveryRow)
{
    for (ListRow *r : list.rows)
        r->header->marked = 1;
    list.clearMark();
    for (const ListRow *r : list.rows)
        EXPECT_EQ(r->header->marked, 0);
}

} // namespace
