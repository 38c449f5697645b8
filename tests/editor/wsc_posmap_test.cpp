// wsc_posmap_test.cpp: the sorted map of a check result's positions, against QMap as it
// answers.
#include "wsc_support.h"

#include "editor/wscposmap.h"

#include <QMap>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct PosMapCase {
    const char *name;
    std::vector<WscPos> keys;   // inserted in this order, the value being the insertion number
    int finishAfter;            // inserts before a finish in between; -1 none
};

// Many inserts onto few keys, in no order.
std::vector<WscPos> randomKeys()
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> line(0, 19), col(0, 3);
    std::vector<WscPos> keys;
    for (int i = 0; i < 300; ++i)
        keys.emplace_back(line(random), col(random));
    return keys;
}

const PosMapCase posMapCases[] = {
    {"empty", {}, -1},
    {"one", {{3, 4}}, -1},
    {"ascending", {{0, 1}, {0, 2}, {1, 0}, {4, 2}}, -1},
    {"descending", {{4, 2}, {1, 5}, {1, 0}, {0, 3}}, -1},
    {"sameKeyTwiceInARow", {{1, 1}, {1, 1}, {2, 0}, {2, 0}}, -1},
    {"sameKeysApart", {{2, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {0, 9}}, -1},
    {"moreAfterAFinish", {{3, 0}, {1, 0}, {2, 2}, {3, 0}, {0, 1}, {2, 2}, {5, 5}}, 3},
    {"randomWithDuplicates", randomKeys(), -1},
    {"randomFinishedHalfWay", randomKeys(), 150},
};

void PrintTo(const PosMapCase &c, std::ostream *os) { *os << c.name; }

class WscPosMapAsQMap : public ::testing::TestWithParam<PosMapCase> {};

TEST_P(WscPosMapAsQMap, EntriesAndLowerBoundsAreTheQMapOnes)
{
    const PosMapCase &c = GetParam();
    WscPosMap<WscPos, int> m;
    QMap<WscPos, int> reference;
    int maxLine = 0;
    for (int i = 0; i < int(c.keys.size()); ++i) {
        m.insert(c.keys[size_t(i)], i);
        reference.insert(c.keys[size_t(i)], i);
        maxLine = qMax(maxLine, c.keys[size_t(i)].line);
        if (i + 1 == c.finishAfter)
            m.finish();
    }
    m.finish();
    EXPECT_EQ(entries(m), entries(reference));
    EXPECT_EQ(m.size(), reference.size());
    EXPECT_EQ(m.isEmpty(), reference.isEmpty());
    EXPECT_EQ(m.empty(), reference.empty());
    if (!reference.isEmpty()) {
        EXPECT_EQ(m.firstKey(), reference.firstKey());
        EXPECT_EQ(m.first(), reference.first());
        EXPECT_EQ(m.lastKey(), reference.lastKey());
        EXPECT_EQ(m.last(), reference.last());
    }
    // before the first key, on each, between them and after the last
    for (int line = -1; line <= maxLine + 1; ++line) {
        for (int col = -1; col <= 6; ++col) {
            const WscPos at(line, col);
            const auto mine = m.lowerBound(at);
            const auto theirs = reference.lowerBound(at);
            ASSERT_EQ(mine == m.cend(), theirs == reference.cend()) << line << ',' << col;
            if (theirs == reference.cend())
                continue;
            EXPECT_EQ(mine.key(), theirs.key()) << line << ',' << col;
            EXPECT_EQ(*mine, *theirs) << line << ',' << col;
            EXPECT_EQ(m.contains(at), reference.contains(at)) << line << ',' << col;
            EXPECT_EQ(m.value(at, -1), reference.value(at, -1)) << line << ',' << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wsc, WscPosMapAsQMap, ::testing::ValuesIn(posMapCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscPosMap, InsertsInKeyOrderAreReadableWithoutFinishing)
{
    // a test builds a result's map by hand this way; the same key twice keeps the second
    WscPosMap<int, int> m;
    m.insert(1, 10);
    m.insert(4, 40);
    m.insert(4, 41);
    m.insert(1000000, 0);
    const std::vector<std::pair<int, int>> expected{{1, 10}, {4, 41}, {1000000, 0}};
    EXPECT_EQ(entries(m), expected);
    EXPECT_EQ(m.lowerBound(2).key(), 4);
    EXPECT_EQ(m.lowerBound(2).value(), 41);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.lowerBound(0), m.cend());
}

} // namespace
