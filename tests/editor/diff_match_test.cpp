// diff_match_test.cpp: fuzzy matching: the alphabet, the Bitap search and match_main.
#include "tests/editor/diff_testutil.h"

using ::testing::ValuesIn;

namespace {

// Checks fuzzy search piece by piece: the bit masks built from a pattern, the bit-vector search
// itself, its limit on pattern length, the entry point and the score. The score adds up errors and
// distance from the expected location, and the threshold caps it, so the expected positions follow
// from both. A result carries a value or an error, and finding nothing counts as a value, -1.
TEST(Match, Alphabet)
{
    diff_match_patch dmp;
    const QMap<QChar, quint64> s = dmp.match_alphabet(qs("abc"));
    EXPECT_EQ(s.value(QLatin1Char('a')), 4u);
    EXPECT_EQ(s.value(QLatin1Char('b')), 2u);
    EXPECT_EQ(s.value(QLatin1Char('c')), 1u);
    // The first character owns the highest bit, and a repeated one collects a bit for each place:
    // a stands at 0, 3 and 5 of six, which gives 32 + 4 + 1 = 37.
    const QMap<QChar, quint64> s2 = dmp.match_alphabet(qs("abcaba"));
    EXPECT_EQ(s2.value(QLatin1Char('a')), 37u);
    EXPECT_EQ(s2.value(QLatin1Char('b')), 18u);
    EXPECT_EQ(s2.value(QLatin1Char('c')), 8u);
    EXPECT_EQ(s2.size(), 3);
}

struct BitapCase {
    const char *name;
    const char *text;
    const char *pattern;
    int loc;
    float threshold;
    int distance;
    int expected;
};

class MatchBitapTest : public ::testing::TestWithParam<BitapCase> {};

TEST_P(MatchBitapTest, FindsBestLocation)
{
    const BitapCase &c = GetParam();
    diff_match_patch dmp;
    dmp.matchThreshold = c.threshold;
    dmp.matchDistance = c.distance;
    const DmpResult<int> r = dmp.match_bitap(qs(c.text), qs(c.pattern), c.loc);
    // Must hold for the -1 rows too, since no match is an answer and not an error.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, c.expected);
}

// A candidate scores errors / pattern length + offset / distance. For efxyhi, two errors in six
// and an offset of 3 give 0.33 + 0.03 = 0.36, which passes 0.4 but not 0.3. In distanceStrict an
// exact match still loses, because 24 / 10 is far above 0.5.
const BitapCase bitapCases[] = {
    {"exact1", "abcdefghijk", "fgh", 5, 0.5f, 100, 5},
    {"exact2", "abcdefghijk", "fgh", 0, 0.5f, 100, 5},
    {"fuzzy1", "abcdefghijk", "efxhi", 0, 0.5f, 100, 4},
    {"fuzzy2", "abcdefghijk", "cdefxyhijk", 5, 0.5f, 100, 2},
    {"fuzzy3", "abcdefghijk", "bxy", 1, 0.5f, 100, -1},
    {"overflow", "123456789xx0", "3456789x0", 2, 0.5f, 100, 2},
    {"beforeStart", "abcdef", "xxabc", 4, 0.5f, 100, 0},
    {"beyondEnd", "abcdef", "defyy", 4, 0.5f, 100, 3},
    {"oversized", "abcdef", "xabcdefy", 0, 0.5f, 100, 0},
    {"threshold1", "abcdefghijk", "efxyhi", 1, 0.4f, 100, 4},
    {"threshold2", "abcdefghijk", "efxyhi", 1, 0.3f, 100, -1},
    {"threshold3", "abcdefghijk", "bcdef", 1, 0.0f, 100, 1},
    {"multipleSelect1", "abcdexyzabcde", "abccde", 3, 0.5f, 100, 0},
    {"multipleSelect2", "abcdexyzabcde", "abccde", 5, 0.5f, 100, 8},
    {"distanceStrict", "abcdefghijklmnopqrstuvwxyz", "abcdefg", 24, 0.5f, 10, -1},
    {"distanceStrictFuzzy", "abcdefghijklmnopqrstuvwxyz", "abcdxxefg", 1, 0.5f, 10, 0},
    {"distanceLoose", "abcdefghijklmnopqrstuvwxyz", "abcdefg", 24, 0.5f, 1000, 0},
};

INSTANTIATE_TEST_SUITE_P(Match, MatchBitapTest, ValuesIn(bitapCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Match, BitapPatternLimit)
{
    diff_match_patch dmp;
    const QString text = QString(100, QLatin1Char('a'));
    const DmpResult<int> tooLong = dmp.match_bitap(text, QString(33, QLatin1Char('a')), 0);
    EXPECT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error, qs("Pattern too long for this application."));
    EXPECT_TRUE(dmp.match_bitap(text, QString(32, QLatin1Char('a')), 0).ok());
    // "no limit" still ends at the width of the bit vectors
    dmp.matchMaxBits = 0;
    EXPECT_TRUE(dmp.match_bitap(text, QString(64, QLatin1Char('a')), 0).ok());
    EXPECT_EQ(dmp.match_bitap(text, QString(65, QLatin1Char('a')), 0).error,
              qs("Pattern too long for this application."));
    // a 64-character pattern uses the top bit and is still found, with an error
    QString pattern = text.left(63) + QLatin1Char('b');
    // The text has 101 units, so its last 64 begin at 101 - 64 = 37.
    const DmpResult<int> wide = dmp.match_bitap(text + qs("b"), pattern, 37);
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide.value, 37);
}

TEST(Match, Main)
{
    diff_match_patch dmp;
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs("abcdef"), 1000).value, 0);
    EXPECT_EQ(dmp.match_main(qs(""), qs("abcdef"), 1).value, -1);
    // An empty pattern matches anywhere, so the expected location itself comes back.
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs(""), 3).value, 3);
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs("de"), 3).value, 3);
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs("defy"), 4).value, 3);
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs("abcdefy"), 0).value, 0);
    EXPECT_EQ(dmp.match_main(qs("abcdef"), qs("de"), -5).value, 3);
    dmp.matchThreshold = 0.7f;
    EXPECT_EQ(dmp.match_main(qs("I am the very model of a modern major general."),
                             qs(" that berry "), 5).value,
              4);
    // A default-constructed QString is null, not just empty, and a null on either side gives an
    // error.
    EXPECT_EQ(dmp.match_main(QString(), qs("x"), 0).error, qs("Null inputs. (match_main)"));
    EXPECT_EQ(dmp.match_main(qs("x"), QString(), 0).error, qs("Null inputs. (match_main)"));
}

TEST(Match, Score)
{
    diff_match_patch dmp;
    dmp.matchDistance = 100;
    EXPECT_DOUBLE_EQ(dmp.match_bitapScore(0, 5, 5, qs("abcd")), 0.0);
    EXPECT_DOUBLE_EQ(dmp.match_bitapScore(1, 5, 5, qs("abcd")), 0.25);
    // One error in four characters is 0.25, and 50 units off at a distance of 100 adds 0.5.
    EXPECT_FLOAT_EQ(float(dmp.match_bitapScore(1, 55, 5, qs("abcd"))), 0.75f);
    dmp.matchDistance = 0;
    EXPECT_DOUBLE_EQ(dmp.match_bitapScore(2, 5, 5, qs("abcd")), 0.5);
    // With a distance of 0 nothing can be divided by it: an exact place leaves the error share
    // alone, and any other place scores 1.0.
    EXPECT_DOUBLE_EQ(dmp.match_bitapScore(0, 6, 5, qs("abcd")), 1.0);
}

}
