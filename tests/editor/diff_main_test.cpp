// diff_main_test.cpp: the diff road: diff_main's edge cases, its speed-ups, line mode and the
// deadline.
#include "tests/editor/diff_testutil.h"

#include <QElapsedTimer>

using ::testing::ValuesIn;

namespace {

struct MainCase {
    const char *name;
    const char *text1;
    const char *text2;
    QList<Diff> expected;
};

QList<Diff> runMain(diff_match_patch &dmp, const QString &a, const QString &b, bool lines)
{
    const DmpResult<QList<Diff>> r = dmp.diff_main(a, b, lines);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.value;
}

class DiffMainCaseTest : public ::testing::TestWithParam<MainCase> {};

TEST_P(DiffMainCaseTest, GivesExpectedRuns)
{
    const MainCase &c = GetParam();
    diff_match_patch dmp;
    dmp.diffTimeout = 0;    // minimal diffs, no half-match
    const QString a = qs(c.text1);
    const QString b = qs(c.text2);
    const QList<Diff> diffs = runMain(dmp, a, b, false);
    EXPECT_EQ(diffs, c.expected);
    EXPECT_EQ(dmp.diff_text1(diffs), a);
    EXPECT_EQ(dmp.diff_text2(diffs), b);
}

const MainCase mainCases[] = {
    {"equalTexts", "abc", "abc", {eq(qs("abc"))}},
    {"bothEmpty", "", "", {}},
    {"firstEmpty", "", "abc", {ins(qs("abc"))}},
    {"secondEmpty", "abc", "", {del(qs("abc"))}},
    {"oneCharInMiddle", "abcXdef", "abcYdef",
     {eq(qs("abc")), del(qs("X")), ins(qs("Y")), eq(qs("def"))}},
    {"containedInSecond", "abc", "xxabcyy", {ins(qs("xx")), eq(qs("abc")), ins(qs("yy"))}},
    {"containedInFirst", "xxabcyy", "abc", {del(qs("xx")), eq(qs("abc")), del(qs("yy"))}},
    {"singleCharNotFound", "a", "bc", {del(qs("a")), ins(qs("bc"))}},
    {"finalLineFeedAdded", "one\ntwo", "one\ntwo\n", {eq(qs("one\ntwo")), ins(qs("\n"))}},
    {"finalLineFeedRemoved", "one\ntwo\n", "one\ntwo", {eq(qs("one\ntwo")), del(qs("\n"))}},
    {"bisection", "cat", "map",
     {del(qs("c")), ins(qs("m")), eq(qs("a")), del(qs("t")), ins(qs("p"))}},
    {"surrogatesCountAsUnits", "a\xF0\x9F\x98\x80" "b", "a\xF0\x9F\x98\x81" "b",
     {eq(qs("a\xF0\x9F\x98\x80").left(2)), del(QString(QChar(0xDE00))), ins(QString(QChar(0xDE01))),
      eq(qs("b"))}},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffMainCaseTest, ValuesIn(mainCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DiffMain, NullInputFails)
{
    diff_match_patch dmp;
    const auto r1 = dmp.diff_main(QString(), qs("abc"));
    EXPECT_FALSE(r1.ok());
    EXPECT_EQ(r1.error, qs("Null inputs. (diff_main)"));
    const auto r2 = dmp.diff_main(qs("abc"), QString(), false, diff_match_patch::noDeadline);
    EXPECT_EQ(r2.error, qs("Null inputs. (diff_main)"));
    // empty is not null
    EXPECT_TRUE(dmp.diff_main(QString(QLatin1String("")), qs("a")).ok());
}

TEST(DiffMain, CommonEnds)
{
    diff_match_patch dmp;
    EXPECT_EQ(dmp.diff_commonPrefix(qs("abc"), qs("xyz")), 0);
    EXPECT_EQ(dmp.diff_commonPrefix(qs("1234abcdef"), qs("1234xyz")), 4);
    EXPECT_EQ(dmp.diff_commonPrefix(qs("1234"), qs("1234xyz")), 4);
    EXPECT_EQ(dmp.diff_commonSuffix(qs("abc"), qs("xyz")), 0);
    EXPECT_EQ(dmp.diff_commonSuffix(qs("abcdef1234"), qs("xyz1234")), 4);
    EXPECT_EQ(dmp.diff_commonSuffix(qs("1234"), qs("xyz1234")), 4);
}

TEST(DiffMain, CommonOverlap)
{
    diff_match_patch dmp;
    EXPECT_EQ(dmp.diff_commonOverlap(qs(""), qs("abcd")), 0);
    EXPECT_EQ(dmp.diff_commonOverlap(qs("abc"), qs("abcd")), 3);
    EXPECT_EQ(dmp.diff_commonOverlap(qs("123456"), qs("abcd")), 0);
    EXPECT_EQ(dmp.diff_commonOverlap(qs("123456xxx"), qs("xxxabcd")), 3);
    // a ligature is not its letters
    EXPECT_EQ(dmp.diff_commonOverlap(qs("fi"), QString(QChar(0xFB01)) + qs("i")), 0);
}

TEST(DiffMain, HalfMatch)
{
    diff_match_patch dmp;
    dmp.diffTimeout = 1;
    EXPECT_TRUE(dmp.diff_halfMatch(qs("1234567890"), qs("abcdef")).isEmpty());
    EXPECT_TRUE(dmp.diff_halfMatch(qs("12345"), qs("23")).isEmpty());
    EXPECT_EQ(dmp.diff_halfMatch(qs("1234567890"), qs("a345678z")),
              (QStringList{qs("12"), qs("90"), qs("a"), qs("z"), qs("345678")}));
    EXPECT_EQ(dmp.diff_halfMatch(qs("a345678z"), qs("1234567890")),
              (QStringList{qs("a"), qs("z"), qs("12"), qs("90"), qs("345678")}));
    EXPECT_EQ(dmp.diff_halfMatch(qs("abc56789z"), qs("1234567890")),
              (QStringList{qs("abc"), qs("z"), qs("1234"), qs("0"), qs("56789")}));
    // two candidates: the longer common stretch wins
    EXPECT_EQ(dmp.diff_halfMatch(qs("121231234123451234123121"), qs("a1234123451234z")),
              (QStringList{qs("12123"), qs("123121"), qs("a"), qs("z"), qs("1234123451234")}));
    // no half-match without a time limit: it may miss the minimal diff
    dmp.diffTimeout = 0;
    EXPECT_TRUE(dmp.diff_halfMatch(qs("1234567890"), qs("a345678z")).isEmpty());
}

TEST(DiffMain, LinesToCharsAndBack)
{
    diff_match_patch dmp;
    const QList<QVariant> r = dmp.diff_linesToChars(qs("alpha\nbeta\nalpha\n"), qs("beta\nalpha\nbeta\n"));
    EXPECT_EQ(r.at(0).toString(), QString() + QChar(1) + QChar(2) + QChar(1));
    EXPECT_EQ(r.at(1).toString(), QString() + QChar(2) + QChar(1) + QChar(2));
    EXPECT_EQ(r.at(2).toStringList(), (QStringList{qs(""), qs("alpha\n"), qs("beta\n")}));

    // a last line without its line feed is a line of its own
    const QList<QVariant> r2 = dmp.diff_linesToChars(qs("a\nb"), qs("a\nb\n"));
    EXPECT_EQ(r2.at(0).toString(), QString() + QChar(1) + QChar(2));
    EXPECT_EQ(r2.at(1).toString(), QString() + QChar(1) + QChar(3));
    const QList<QVariant> r3 = dmp.diff_linesToChars(qs(""), qs("x"));
    EXPECT_TRUE(r3.at(0).toString().isEmpty());

    QList<Diff> diffs{eq(QString() + QChar(1) + QChar(2) + QChar(1)),
                      ins(QString() + QChar(2) + QChar(1) + QChar(2))};
    dmp.diff_charsToLines(diffs, r.at(2).toStringList());
    EXPECT_EQ(diffs, (QList<Diff>{eq(qs("alpha\nbeta\nalpha\n")), ins(qs("beta\nalpha\nbeta\n"))}));
}

TEST(DiffMain, BisectHonoursTheDeadline)
{
    diff_match_patch dmp;
    EXPECT_EQ(dmp.diff_bisect(qs("cat"), qs("map"), diff_match_patch::noDeadline),
              (QList<Diff>{del(qs("c")), ins(qs("m")), eq(qs("a")), del(qs("t")), ins(qs("p"))}));
    dmp.cpuClock = [] { return quint64(500); };
    EXPECT_EQ(dmp.diff_bisect(qs("cat"), qs("map"), 100),
              (QList<Diff>{del(qs("cat")), ins(qs("map"))}));
    // tiny texts: the search arrays still have room for the first step
    dmp.cpuClock = &diff_match_patch::processorClock;
    EXPECT_EQ(dmp.diff_bisect(qs("a"), qs("b"), diff_match_patch::noDeadline),
              (QList<Diff>{del(qs("a")), ins(qs("b"))}));
}

// A clock whose first reading fixes the deadline and whose later readings are past it.
DmpClock expiringClock()
{
    auto calls = std::make_shared<int>(0);
    return [calls] { return (*calls)++ == 0 ? quint64(0) : quint64(10'000'000); };
}

TEST(DiffMain, PassedDeadlineStillRebuildsBothTexts)
{
    const QString a = qs("The quick brown fox jumps over the lazy dog, again and again.\n"
                         "Sphinx of black quartz, judge my vow.\n");
    const QString b = qs("Pack my box with five dozen liquor jugs, said the quick dog.\n"
                         "How vexingly quick daft zebras jump!\n");
    diff_match_patch unlimited;
    unlimited.diffTimeout = 0;
    const QList<Diff> full = runMain(unlimited, a, b, false);

    diff_match_patch dmp;
    dmp.cpuClock = expiringClock();
    const QList<Diff> cut = runMain(dmp, a, b, false);
    EXPECT_EQ(dmp.diff_text1(cut), a);
    EXPECT_EQ(dmp.diff_text2(cut), b);
    // the sub-problem that needed a bisection came back whole
    EXPECT_LT(cut.size(), full.size());
    EXPECT_GT(dmp.diff_levenshtein(cut), dmp.diff_levenshtein(full));
}

TEST(DiffMain, DeadlineFromTimeBudget)
{
    diff_match_patch dmp;
    quint64 now = 1000;
    int reads = 0;
    dmp.cpuClock = [&] { ++reads; return now; };
    dmp.diffTimeout = 0.5f;
    // unrelated texts need many bisection steps; with the clock standing still the deadline
    // (now + 500000) is never passed and the diff is exact
    const QString a = qs("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString b = qs("9876543210zyxwvutsrqponmlkjihgfedcba");
    QList<Diff> diffs = runMain(dmp, a, b, false);
    EXPECT_GT(reads, 2);
    EXPECT_GT(diffs.size(), 2);
    // a clock just past now + 0.5 s cuts the search at once
    reads = 0;
    dmp.cpuClock = [&] { return reads++ == 0 ? now : now + 500001; };
    diffs = runMain(dmp, a, b, false);
    EXPECT_EQ(diffs, (QList<Diff>{del(a), ins(b)}));
    // a budget of 0 never reads the clock
    reads = 0;
    dmp.diffTimeout = 0;
    dmp.cpuClock = [&] { ++reads; return now; };
    runMain(dmp, a, b, false);
    EXPECT_EQ(reads, 0);
}

// Lines: a (10 chars), two shared lines of 20, then a last line; with the shared lines in the
// middle, the line codes half-match while the characters do not.
QString lineModeText(char first, char last, int lastLength)
{
    QString t = QString(9, QLatin1Char(first)) + QLatin1Char('\n');
    t += QString(19, QLatin1Char('K')) + QLatin1Char('\n');
    t += QString(19, QLatin1Char('L')) + QLatin1Char('\n');
    t += QString(lastLength, QLatin1Char(last));
    return t;
}

bool hasEqualityOf(const QList<Diff> &diffs, const QString &part)
{
    for (const Diff &d : diffs) {
        if (d.operation == Operation::EQUAL && d.text.contains(part))
            return true;
    }
    return false;
}

TEST(DiffMain, LineModeFromHundredAndOneCharacters)
{
    const QString shared = QString(19, QLatin1Char('K')) + QLatin1Char('\n') + QString(19, QLatin1Char('L'));
    const QString b = lineModeText('c', 'd', 60);   // 110 characters
    struct Row {
        int lastLength;
        bool lineMode;
        bool expectShared;
    } rows[] = {
        {50, true, false},  // text1 has 100 characters: character diff
        {51, true, true},   // 101: line mode keeps the shared lines
        {51, false, false}, // flag off: character diff
    };
    for (const Row &row : rows) {
        const QString a = lineModeText('a', 'b', row.lastLength);
        ASSERT_EQ(a.length(), 50 + row.lastLength);
        diff_match_patch dmp;
        // the bisection gives up at once, so only the speed-ups can find shared text
        dmp.cpuClock = expiringClock();
        const QList<Diff> diffs = runMain(dmp, a, b, row.lineMode);
        EXPECT_EQ(hasEqualityOf(diffs, shared), row.expectShared) << row.lastLength;
        EXPECT_EQ(dmp.diff_text1(diffs), a);
        EXPECT_EQ(dmp.diff_text2(diffs), b);
    }
}

TEST(DiffMain, LineModeRefinesReplacedLines)
{
    QString a, b;
    for (int i = 0; i < 30; ++i) {
        a += QStringLiteral("line %1 of the first version\n").arg(i);
        b += (i % 7 == 3) ? QStringLiteral("line %1 of the second version\n").arg(i)
                          : QStringLiteral("line %1 of the first version\n").arg(i);
    }
    diff_match_patch dmp;
    const QList<Diff> lined = runMain(dmp, a, b, true);
    EXPECT_EQ(dmp.diff_text1(lined), a);
    EXPECT_EQ(dmp.diff_text2(lined), b);
    // only the changed words are edits: unchanged characters of changed lines stay equal
    int edited = 0;
    for (const Diff &d : lined) {
        if (d.operation != Operation::EQUAL)
            edited += d.text.length();
    }
    EXPECT_LE(edited, 4 * 11);
}

TEST(DiffMain, SeventyThousandDistinctLinesDoNotAlias)
{
    QString a, b;
    a.reserve(1200000);
    b.reserve(1200000);
    for (int i = 0; i < 70000; ++i) {
        const QString line = QStringLiteral("row %1\n").arg(i);
        a += line;
        if (i % 5000 == 2500)
            b += QStringLiteral("changed row %1\n").arg(i);
        else
            b += line;
        if (i % 9000 == 100)
            b += QStringLiteral("inserted %1\n").arg(i);
    }
    diff_match_patch dmp;
    dmp.diffTimeout = 0;    // a slow machine must not turn this into a coarse diff
    // the line step itself, with more distinct lines than 16-bit codes can name
    const QList<Diff> lined = dmp.diff_lineMode(a, b, diff_match_patch::noDeadline);
    EXPECT_EQ(dmp.diff_text1(lined), a);
    EXPECT_EQ(dmp.diff_text2(lined), b);
    EXPECT_LT(dmp.diff_levenshtein(lined), 400);

    const QList<Diff> diffs = runMain(dmp, a, b, true);
    QString rebuilt;
    ASSERT_TRUE(applyDiffs(a, diffs, &rebuilt));
    EXPECT_EQ(rebuilt, b);
    EXPECT_LT(dmp.diff_levenshtein(diffs), 400);
}

TEST(DiffMain, ResultIsMergedAndKeepsNothing)
{
    diff_match_patch dmp;
    const QString a = qs("The cat sat on the mat.\nIt was happy.\n");
    const QString b = qs("The dog sat on a mat!\nIt was very happy.\n");
    const QList<Diff> first = runMain(dmp, a, b, true);
    // the same call again gives the same runs: the engine carries no state between calls
    EXPECT_EQ(runMain(dmp, a, b, true), first);
    for (int i = 1; i < first.size(); ++i) {
        EXPECT_FALSE(first.at(i - 1).operation == Operation::EQUAL
                     && first.at(i).operation == Operation::EQUAL);
    }
    for (const Diff &d : first)
        EXPECT_FALSE(d.text.isEmpty());
}

}

// Line mode's runs are built on the caller's characters and copied before they are handed
// out: a result must stay whole after its inputs change or go away.
TEST(DiffMain, LineModeRunsOutliveTheirInputs)
{
    QString first, second;
    for (int i = 0; i < 400; ++i) {
        const QString line = QStringLiteral("    value%1 = list(%2, name);\n").arg(i % 37).arg(i % 5);
        first += line;
        second += (i % 97 == 13) ? QStringLiteral("        return;\n") : line;
        if (i % 151 == 70)
            second += QStringLiteral("    }\n");
    }
    enum class Road { Main, Compute, LineMode };
    for (const Road road : {Road::Main, Road::Compute, Road::LineMode}) {
        // detached copies, changed in place below: a run still on their characters would change too
        QString a(first.constData(), first.size());
        QString b(second.constData(), second.size());
        diff_match_patch dmp;
        QList<Diff> diffs;
        switch (road) {
        case Road::Main:
            diffs = runMain(dmp, a, b, true);
            break;
        case Road::Compute:
            diffs = dmp.diff_compute(a, b, true, diff_match_patch::noDeadline);
            break;
        case Road::LineMode:
            diffs = dmp.diff_lineMode(a, b, diff_match_patch::noDeadline);
            break;
        }
        ASSERT_GT(diffs.size(), 3) << int(road);
        a.fill(QLatin1Char('#'));
        b.fill(QLatin1Char('#'));
        EXPECT_EQ(dmp.diff_text1(diffs), first) << int(road);
        EXPECT_EQ(dmp.diff_text2(diffs), second) << int(road);
    }
}
