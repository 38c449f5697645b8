// focusorder_test.cpp: the tab order's sort and its row moves on hand-built orders.
#include "program/r4feld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing;

// An entry at (x, y) of a layout; kind 11 unless told.
R4feld at(int x, int y, int layoutIndex = 0, qint32 kind = R4feld::Feld)
{
    R4feld e;
    e.x = x;
    e.y = y;
    e.layoutIndex = layoutIndex;
    e.kind = kind;
    return e;
}

struct SortCase {
    const char *name;
    R4feld a;
    R4feld b;
    bool aFirst;
};

class SortTest : public TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersByRowThenColumnThenLayout)
{
    const SortCase &c = GetParam();
    EXPECT_EQ(compareFelder(c.a, c.b), c.aFirst);
    // a strict order: never both ways
    if (c.aFirst) {
        EXPECT_FALSE(compareFelder(c.b, c.a));
    }
}

const SortCase sortCases[] = {
    {"higherRowFirst", at(300, 10), at(5, 20), true},
    {"threePixelsLowerIsTheNextRow", at(5, 13), at(300, 10), false},
    {"sameRowLeftFirst", at(40, 10), at(80, 10), true},
    {"sameRowRightLater", at(80, 10), at(40, 10), false},
    {"samePlaceLowerLayoutFirst", at(40, 10, 1), at(40, 10, 2), true},
    {"samePlaceHigherLayoutLater", at(40, 10, 3), at(40, 10, 2), false},
    {"titleBarBeforeLayoutAtSamePlace", at(40, 10, -1), at(40, 10, 0), true},
    {"negativePositionsAreSigned", at(-20, -5), at(10, 0), true},
    {"equalIsNotBefore", at(40, 10, 1), at(40, 10, 1), false},
};
INSTANTIATE_TEST_SUITE_P(Focus, SortTest, ValuesIn(sortCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FocusOrder, SortingMixedEntriesGivesReadingOrder)
{
    std::vector<R4feld> order = {at(200, 40), at(10, 43), at(10, 40, 2), at(10, 40, 1), at(90, 10, -1, R4feld::Knopf)};
    std::sort(order.begin(), order.end(), compareFelder);
    std::vector<std::pair<int, int>> got;
    for (const R4feld &e : order)
        got.emplace_back(e.x, e.y);
    const std::vector<std::pair<int, int>> want = {{90, 10}, {10, 40}, {10, 40}, {200, 40}, {10, 43}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(order[1].layoutIndex, 1);
    EXPECT_EQ(order[2].layoutIndex, 2);
}

// A form of three rows: two fields above, three in the middle (a button between),
// one field below:
//   row 10:   [0] x=10          [1] x=100
//   row 30:   [2] x=10   [3] x=60 button   [4] x=98   [5] x=150
//   row 50:   [6] x=10
std::vector<R4feld> form()
{
    return {at(10, 10), at(100, 10), at(10, 30), at(60, 30, 0, R4feld::Knopf), at(98, 30), at(150, 30), at(10, 50)};
}

struct RowCase {
    const char *name;
    int from;
    bool down;
    int target;   // -1: nothing moves
};

class RowTest : public TestWithParam<RowCase> {};

TEST_P(RowTest, MovesToTheFieldOfTheOtherRowNearestTheColumn)
{
    const RowCase &c = GetParam();
    const std::vector<R4feld> order = form();
    auto field = [&](int i) { return order[size_t(i)].kind == R4feld::Feld; };
    EXPECT_EQ(focusRowTarget(order, c.from, c.down, field), c.target);
}

const RowCase rowCases[] = {
    {"downSameColumn", 0, true, 2},
    {"downWithinFourPixels", 1, true, 4},
    {"downToShorterRowLandsLeftOfTheColumn", 5, true, 6},
    {"downFromTheMiddleOfARow", 4, true, 6},
    {"downFromTheLastRowStays", 6, true, -1},
    {"upSameColumn", 2, false, 0},
    {"upWithinFourPixels", 4, false, 1},
    {"upToShorterRowLandsRightOfTheColumn", 3, false, 1},
    {"upFromFarRightTakesTheRowsLast", 5, false, 1},
    {"upFromTheFirstEntryStays", 0, false, -1},
    {"upFromTheSecondTakesTheFirst", 1, false, 0},
    {"upFromTheLastRow", 6, false, 2},
    {"outOfRangeStays", 9, true, -1},
    {"negativeStays", -1, false, -1},
};
INSTANTIATE_TEST_SUITE_P(Focus, RowTest, ValuesIn(rowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FocusOrder, InvisibleFieldsAreNotPartOfAnyRow)
{
    const std::vector<R4feld> order = form();
    // the field below the first one is hidden: Down goes to the next visible of that row
    auto field = [&](int i) { return order[size_t(i)].kind == R4feld::Feld && i != 2; };
    EXPECT_EQ(focusRowTarget(order, 0, true, field), 4);
    // the lowest row's only field hidden: no row below the middle one, and Up from it
    // still finds the middle row
    auto noLast = [&](int i) { return order[size_t(i)].kind == R4feld::Feld && i != 6; };
    EXPECT_EQ(focusRowTarget(order, 2, true, noLast), -1);
    EXPECT_EQ(focusRowTarget(order, 6, false, noLast), 2);
}

TEST(FocusOrder, UpFromTheTopRowGoesToATabBarAbove)
{
    // a tab (kind 0) above the only row of fields: the way up leads there
    std::vector<R4feld> order = {at(10, 5, 0, R4feld::Tab), at(10, 30), at(90, 30)};
    auto field = [&](int i) { return order[size_t(i)].kind == R4feld::Feld; };
    EXPECT_EQ(focusRowTarget(order, 2, false, field), 0);
    // a field of the same row at the front is no way up
    order[0] = at(5, 30);
    EXPECT_EQ(focusRowTarget(order, 2, false, field), -1);
}

} // namespace
