// diff_cleanup_test.cpp: merge, semantic, semantic-lossless with its boundary scores, and
// efficiency clean-ups.
#include "tests/editor/diff_testutil.h"

#include <atomic>
#include <thread>
#include <vector>

using ::testing::ValuesIn;

namespace {

// Runs the diff clean-up passes over tables of small edit lists and compares each result with a
// hand-written list. A table row becomes one parameterized test: the body copies the row's input,
// lets a fresh engine rewrite the copy in place, then checks it against the expected list. The
// boundary scores that steer the lossless pass have their own table, a run on several threads and
// an exhaustive comparison with the blank-line patterns. Two plain tests cover a merge that must
// fail and a changed edit cost.
struct CleanupCase {
    // Becomes the suffix of the generated test name, so it must be unique within its table and
    // hold only letters, digits and underscores. Different tables may reuse a name such as
    // "empty", because each table feeds its own suite.
    const char *name;
    // Stays untouched by the tests: the clean-ups edit a list in place, so each body works on a
    // copy.
    QList<Diff> input;
    QList<Diff> expected;
};

// ----- merge -----

class DiffMergeTest : public ::testing::TestWithParam<CleanupCase> {};

// The second pass catches a merge that stops too early: if joining runs or sliding an edit opens
// up another merge, the first call must already have done it.
TEST_P(DiffMergeTest, MergesAndIsIdempotent)
{
    diff_match_patch dmp;
    QList<Diff> diffs = GetParam().input;
    ASSERT_TRUE(dmp.diff_cleanupMerge(diffs).ok());
    EXPECT_EQ(diffs, GetParam().expected);
    // a merged list comes back unchanged
    QList<Diff> again = diffs;
    ASSERT_TRUE(dmp.diff_cleanupMerge(again).ok());
    EXPECT_EQ(again, diffs);
}

// In prefixAndSuffixOut the deletions join to "adc" against the insertion "abc"; the shared "a"
// and "c" become equalities, leaving "d" and "b". In slideLeftRecursive, "ac" ends with the
// equality "c" before it, so it turns into "ca" and the "c" moves right. The deletions then meet
// as "bca", which ends with the first "a" and slides once more to "abc", leaving "acx".
const CleanupCase mergeCases[] = {
    {"empty", {}, {}},
    {"nothingToMerge", {eq(qs("a")), del(qs("b")), ins(qs("c"))},
     {eq(qs("a")), del(qs("b")), ins(qs("c"))}},
    {"mergeEqualities", {eq(qs("a")), eq(qs("b")), eq(qs("c"))}, {eq(qs("abc"))}},
    {"mergeDeletions", {del(qs("a")), del(qs("b")), del(qs("c"))}, {del(qs("abc"))}},
    {"mergeInsertions", {ins(qs("a")), ins(qs("b")), ins(qs("c"))}, {ins(qs("abc"))}},
    {"interleaved",
     {del(qs("a")), ins(qs("b")), del(qs("c")), ins(qs("d")), eq(qs("e")), eq(qs("f"))},
     {del(qs("ac")), ins(qs("bd")), eq(qs("ef"))}},
    {"prefixAndSuffixOut", {del(qs("a")), ins(qs("abc")), del(qs("dc"))},
     {eq(qs("a")), del(qs("d")), ins(qs("b")), eq(qs("c"))}},
    {"prefixAndSuffixIntoEqualities",
     {eq(qs("x")), del(qs("a")), ins(qs("abc")), del(qs("dc")), eq(qs("y"))},
     {eq(qs("xa")), del(qs("d")), ins(qs("b")), eq(qs("cy"))}},
    {"slideLeft", {eq(qs("a")), ins(qs("ba")), eq(qs("c"))}, {ins(qs("ab")), eq(qs("ac"))}},
    {"slideRight", {eq(qs("c")), ins(qs("ab")), eq(qs("a"))}, {eq(qs("ca")), ins(qs("ba"))}},
    {"slideLeftRecursive",
     {eq(qs("a")), del(qs("b")), eq(qs("c")), del(qs("ac")), eq(qs("x"))},
     {del(qs("abc")), eq(qs("acx"))}},
    {"slideRightRecursive",
     {eq(qs("x")), del(qs("ca")), eq(qs("c")), del(qs("b")), eq(qs("a"))},
     {eq(qs("xca")), del(qs("cba"))}},
    {"emptyMerge", {del(qs("b")), ins(qs("ab")), eq(qs("c"))}, {ins(qs("a")), eq(qs("bc"))}},
    {"emptyEquality", {eq(qs("")), ins(qs("a")), eq(qs("b"))}, {ins(qs("a")), eq(qs("b"))}},
    // the edits cancel out: the equalities around them become one
    {"editsCancelOut", {eq(qs("x")), del(qs("a")), ins(qs("a")), eq(qs("y"))}, {eq(qs("xay"))}},
};

// The table has to be defined above this line, since ValuesIn reads its rows when the suite is
// registered during static initialization.
INSTANTIATE_TEST_SUITE_P(Diff, DiffMergeTest, ValuesIn(mergeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DiffMerge, EditsAfterAForeignRunFail)
{
    diff_match_patch dmp;
    // a run with an operation outside the three stands where an equality must be
    QList<Diff> diffs{Diff(static_cast<Operation>(7), qs("q")), del(qs("ab")), ins(qs("ac")),
                      eq(qs("z"))};
    // The deletion "ab" and insertion "ac" share the prefix "a", which a merge hands to the
    // equality in front of them. Here operation 7 holds that place, so there is nowhere to put it
    // and the call reports an error.
    const DmpStatus st = dmp.diff_cleanupMerge(diffs);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.error, qs("Previous diff should have been an equality."));
    EXPECT_EQ(diffs.size(), 4);     // the runs are still there
}

// ----- semantic -----

class DiffSemanticTest : public ::testing::TestWithParam<CleanupCase> {};

// Besides the exact list, both source texts must survive: equalities plus deletions spell the
// first text, equalities plus insertions the second. This also catches a wrongly written expected
// row.
TEST_P(DiffSemanticTest, Cleans)
{
    diff_match_patch dmp;
    QList<Diff> diffs = GetParam().input;
    ASSERT_TRUE(dmp.diff_cleanupSemantic(diffs).ok());
    EXPECT_EQ(diffs, GetParam().expected);
    EXPECT_EQ(dmp.diff_text1(diffs), dmp.diff_text1(GetParam().input));
    EXPECT_EQ(dmp.diff_text2(diffs), dmp.diff_text2(GetParam().input));
}

// An equality goes when it is no longer than the larger edit on either side. In
// backpassElimination "cd" first stays, as "e" is shorter than it; dropping "f" then makes the
// right side "ef" and "fg", so "cd" goes too. Overlaps between a deletion and an insertion are
// split out once they reach half of one edit: "xxx" is 3 of 6 characters, "xx" just 2 of 5.
const CleanupCase semanticCases[] = {
    {"empty", {}, {}},
    {"noElimination1", {del(qs("ab")), ins(qs("cd")), eq(qs("12")), del(qs("e"))},
     {del(qs("ab")), ins(qs("cd")), eq(qs("12")), del(qs("e"))}},
    {"noElimination2", {del(qs("abc")), ins(qs("ABC")), eq(qs("1234")), del(qs("wxyz"))},
     {del(qs("abc")), ins(qs("ABC")), eq(qs("1234")), del(qs("wxyz"))}},
    {"simpleElimination", {del(qs("a")), eq(qs("b")), del(qs("c"))},
     {del(qs("abc")), ins(qs("b"))}},
    {"backpassElimination",
     {del(qs("ab")), eq(qs("cd")), del(qs("e")), eq(qs("f")), ins(qs("g"))},
     {del(qs("abcdef")), ins(qs("cdfg"))}},
    {"multipleEliminations",
     {ins(qs("1")), eq(qs("A")), del(qs("B")), ins(qs("2")), eq(qs("_")), ins(qs("1")),
      eq(qs("A")), del(qs("B")), ins(qs("2"))},
     {del(qs("AB_AB")), ins(qs("1A2_1A2"))}},
    {"wordBoundaries", {eq(qs("The c")), del(qs("ow and the c")), eq(qs("at."))},
     {eq(qs("The ")), del(qs("cow and the ")), eq(qs("cat."))}},
    {"noOverlapElimination", {del(qs("abcxx")), ins(qs("xxdef"))},
     {del(qs("abcxx")), ins(qs("xxdef"))}},
    {"overlapElimination", {del(qs("abcxxx")), ins(qs("xxxdef"))},
     {del(qs("abc")), eq(qs("xxx")), ins(qs("def"))}},
    {"reverseOverlapElimination", {del(qs("xxxabc")), ins(qs("defxxx"))},
     {ins(qs("def")), eq(qs("xxx")), del(qs("abc"))}},
    {"twoOverlapEliminations",
     {del(qs("abcd1212")), ins(qs("1212efghi")), eq(qs("----")), del(qs("A3")), ins(qs("3BC"))},
     {del(qs("abcd")), eq(qs("1212")), ins(qs("efghi")), eq(qs("----")), del(qs("A")),
      eq(qs("3")), ins(qs("BC"))}},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffSemanticTest, ValuesIn(semanticCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ----- semantic lossless -----

class DiffLosslessTest : public ::testing::TestWithParam<CleanupCase> {};

// An edit may slide sideways when the characters it gives up at one end equal those it takes in at
// the other, so the texts stay the same and just the edges move.
TEST_P(DiffLosslessTest, SlidesToBestBoundary)
{
    diff_match_patch dmp;
    QList<Diff> diffs = GetParam().input;
    dmp.diff_cleanupSemanticLossless(diffs);
    EXPECT_EQ(diffs, GetParam().expected);
}

// In wordBoundaries, cutting before the spaces ("The", " cow and the", " cat.") and after them
// both score 2 at each edge, 4 in total; the expected row shows that the later position wins a
// tie. When an edit slides all the way to the start or end, the equality emptied by this is
// dropped from the list.
const CleanupCase losslessCases[] = {
    {"empty", {}, {}},
    {"blankLines",
     {eq(qs("AAA\r\n\r\nBBB")), ins(qs("\r\nDDD\r\n\r\nBBB")), eq(qs("\r\nEEE"))},
     {eq(qs("AAA\r\n\r\n")), ins(qs("BBB\r\nDDD\r\n\r\n")), eq(qs("BBB\r\nEEE"))}},
    {"lineBoundaries", {eq(qs("AAA\r\nBBB")), ins(qs(" DDD\r\nBBB")), eq(qs(" EEE"))},
     {eq(qs("AAA\r\n")), ins(qs("BBB DDD\r\n")), eq(qs("BBB EEE"))}},
    {"wordBoundaries", {eq(qs("The c")), ins(qs("ow and the c")), eq(qs("at."))},
     {eq(qs("The ")), ins(qs("cow and the ")), eq(qs("cat."))}},
    {"alphanumericBoundaries", {eq(qs("The-c")), ins(qs("ow-and-the-c")), eq(qs("at."))},
     {eq(qs("The-")), ins(qs("cow-and-the-")), eq(qs("cat."))}},
    {"hittingTheStart", {eq(qs("a")), del(qs("a")), eq(qs("ax"))}, {del(qs("a")), eq(qs("aax"))}},
    {"hittingTheEnd", {eq(qs("xa")), del(qs("a")), eq(qs("a"))}, {eq(qs("xaa")), del(qs("a"))}},
    {"sentenceBoundaries", {eq(qs("The xxx. The ")), ins(qs("zzz. The ")), eq(qs("yyy."))},
     {eq(qs("The xxx.")), ins(qs(" The zzz.")), eq(qs(" The yyy."))}},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffLosslessTest, ValuesIn(losslessCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ----- boundary scores -----

struct ScoreCase {
    const char *name;
    // Text directly before the boundary being rated; its last characters matter. The next field
    // holds the text directly after it, whose first characters matter.
    const char *one;
    const char *two;
    // Higher means a better place to cut, from 0 inside a word to 6 at the edge of the whole text.
    int score;
};

class DiffScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(DiffScoreTest, RatesBoundary)
{
    diff_match_patch dmp;
    EXPECT_EQ(dmp.diff_cleanupSemanticScore(qs(GetParam().one), qs(GetParam().two)),
              GetParam().score);
}

// The best rule that applies decides, and scores are not added up: "abc." before " def" has a
// space at the boundary, worth 2, but counts as a sentence end and gets 3.
const ScoreCase scoreCases[] = {
    {"emptyFirst", "", "abc", 6},
    {"emptySecond", "abc", "", 6},
    {"blankLineEnd", "abc\n\n", "def", 5},
    {"blankLineEndCrLf", "abc\n\r\n", "def", 5},
    {"blankLineStart", "abc\n", "\r\n\r\ndef", 5},
    {"blankLineStartPlain", "abc", "\n\ndef", 5},
    {"lineFeed", "abc\n", "def", 4},
    {"carriageReturn", "abc", "\rdef", 4},
    {"tabIsALineBreak", "abc\t", "def", 4},
    {"lineFeedNotBlank", "abc\nx\n", "def", 4},   // one line break only: not a blank line
    {"blankLineLaterInSecond", "abc", "\nx\n\n", 4},  // a blank line counts only at the start
    {"blankLineEarlierInFirst", "a\n\nb\n", "def", 4},
    {"endOfSentence", "abc.", " def", 3},
    {"spaceBefore", "abc ", "def", 2},
    {"spaceAfter", "abc", " def", 2},
    {"commaBeforeLetter", "abc,", "def", 1},
    {"letterBeforeDash", "abc", "-def", 1},
    {"twoLetters", "abc", "def", 0},
    {"digitAndLetter", "ab1", "2cd", 0},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffScoreTest, ValuesIn(scoreCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DiffScore, EnginesOnSeveralThreadsScoreAlike)
{
    // the blank-line patterns are shared by every engine and must not keep per-call state
    const QString ones[] = {qs("abc\n\n"), qs("abc\n"), qs("a.")};
    // Paired by index with the texts above, giving 5, 4 and 3. The middle pair has one line break
    // on each side of the boundary; neither text holds a blank line by itself, so it stays at 4.
    const QString twos[] = {qs("\r\n\r\nx"), qs("\nx"), qs(" x")};
    // Atomic because all the threads may count mismatches at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, as the loop changes it while the thread runs.
        // The rest is captured by reference and outlives the threads because they are joined
        // below.
        threads.emplace_back([&, t] {
            diff_match_patch dmp;
            for (int i = 0; i < 2000; ++i) {
                // The offset makes neighbouring threads work on different pairs at the same step,
                // so state leaking between calls would mix up the scores.
                const int k = (i + t) % 3;
                const int expected = k == 2 ? 3 : (k == 0 ? 5 : 4);
                if (dmp.diff_cleanupSemanticScore(ones[k], twos[k]) != expected)
                    ++wrong;
            }
        });
    }
    // Joining must come before the count is read and before the vector is destroyed, since
    // destroying a joinable thread ends the program.
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Every text of up to four characters from "\n", "\r" and "a": the score must name a blank line
// exactly where the two patterns match.
TEST(DiffScore, BlankLinesAreWhatThePatternsMatch)
{
    // The empty text seeds the list; longer texts grow from it.
    QStringList texts{QString(QLatin1String(""))};
    // Each round extends the texts of the previous length, found between first and last, by each
    // of the three characters. The list ends with 1 + 3 + 9 + 27 + 81 = 121 texts.
    for (int length = 1, first = 0; length <= 4; ++length) {
        // Taken before the inner loop appends, so that the round does not run on into its own new
        // texts.
        const int last = texts.size();
        for (int i = first; i < last; ++i) {
            for (const char c : {'\n', '\r', 'a'})
                texts.append(texts.at(i) + QLatin1Char(c));
        }
        first = last;
    }
    diff_match_patch dmp;
    int blank = 0;
    for (const QString &one : qAsConst(texts)) {
        for (const QString &two : qAsConst(texts)) {
            // An empty side scores 6 whatever the patterns say, so such pairs would not fit the
            // comparison with 5.
            if (one.isEmpty() || two.isEmpty())
                continue;
            // A pattern counts only if the character touching the boundary is itself a line break,
            // so the expected value needs this check as well as the match.
            const bool lineBreak1 = one.back() != QLatin1Char('a');
            const bool lineBreak2 = two.front() != QLatin1Char('a');
            const bool pattern = (lineBreak1 && diff_match_patch::BLANKLINEEND.match(one).hasMatch())
                                 || (lineBreak2
                                     && diff_match_patch::BLANKLINESTART.match(two).hasMatch());
            const int score = dmp.diff_cleanupSemanticScore(one + qs("b"), two);
            // The "b" goes on the far end of the second text, which leaves the characters at the
            // boundary as they were.
            const int scoreEnd = dmp.diff_cleanupSemanticScore(one, two + qs("b"));
            EXPECT_EQ(scoreEnd == 5, pattern) << qPrintable(one) << "|" << qPrintable(two);
            // with a letter at the end of the first text, only the second text's start counts
            EXPECT_EQ(score == 5, lineBreak2 && diff_match_patch::BLANKLINESTART.match(two).hasMatch())
                << qPrintable(one) << "|" << qPrintable(two);
            // Counts the matching pairs, so that the test cannot pass with patterns that never
            // match.
            blank += pattern ? 1 : 0;
        }
    }
    EXPECT_GT(blank, 100);
}

// ----- efficiency -----

class DiffEfficiencyTest : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(DiffEfficiencyTest, Cleans)
{
    diff_match_patch dmp;
    QList<Diff> diffs = GetParam().input;
    ASSERT_TRUE(dmp.diff_cleanupEfficiency(diffs).ok());
    EXPECT_EQ(diffs, GetParam().expected);
}

// With the default edit cost, an equality between two full pairs of edits goes if it is under four
// characters: "xyz" does, "wxyz" stays. With three of the four edits present it must be under half
// the cost, so "x" goes. In backpassElimination "xy" is too long for that at first; removing "z"
// brings a deletion next to the "34" insertion, and with four edits around it "xy" goes as well.
const CleanupCase efficiencyCases[] = {
    {"empty", {}, {}},
    {"noElimination",
     {del(qs("ab")), ins(qs("12")), eq(qs("wxyz")), del(qs("cd")), ins(qs("34"))},
     {del(qs("ab")), ins(qs("12")), eq(qs("wxyz")), del(qs("cd")), ins(qs("34"))}},
    {"fourEditElimination",
     {del(qs("ab")), ins(qs("12")), eq(qs("xyz")), del(qs("cd")), ins(qs("34"))},
     {del(qs("abxyzcd")), ins(qs("12xyz34"))}},
    {"threeEditElimination", {ins(qs("12")), eq(qs("x")), del(qs("cd")), ins(qs("34"))},
     {del(qs("xcd")), ins(qs("12x34"))}},
    {"backpassElimination",
     {del(qs("ab")), ins(qs("12")), eq(qs("xy")), ins(qs("34")), eq(qs("z")), del(qs("cd")),
      ins(qs("56"))},
     {del(qs("abxyzcd")), ins(qs("12xy34z56"))}},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffEfficiencyTest, ValuesIn(efficiencyCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DiffEfficiency, HigherEditCostEliminatesMore)
{
    diff_match_patch dmp;
    // Raises the limit for this engine so that the four characters of "wxyz" fall below it (4 <
    // 5). The same input is left alone in the noElimination row.
    dmp.diffEditCost = 5;
    QList<Diff> diffs{del(qs("ab")), ins(qs("12")), eq(qs("wxyz")), del(qs("cd")), ins(qs("34"))};
    ASSERT_TRUE(dmp.diff_cleanupEfficiency(diffs).ok());
    EXPECT_EQ(diffs, (QList<Diff>{del(qs("abwxyzcd")), ins(qs("12wxyz34"))}));
}

}
