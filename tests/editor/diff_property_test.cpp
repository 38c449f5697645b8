// diff_property_test.cpp: random texts with a fixed seed: diffs rebuild both texts, minimal
// diffs are minimal, and patches and deltas survive their round trips.
#include "tests/editor/diff_testutil.h"

#include <random>
#include <vector>

namespace {

// Texts over a small alphabet with line feeds and a non-ASCII letter, so that the texts share
// much and line mode has lines to work with. The halves of a surrogate pair come in as units of
// their own where asked: diffs count UTF-16 units. (The text forms of patches and deltas are
// UTF-8 and cannot carry a lone half, so their tests leave them out.)
QString randomText(std::mt19937 &rng, int maxLength, bool surrogates = false)
{
    static const QString bmp = QStringLiteral("aab c.\n\n") + QChar(0x00E9);
    static const QString withPairs = bmp + QChar(0xD83D) + QChar(0xDE00);
    const QString &alphabet = surrogates ? withPairs : bmp;
    std::uniform_int_distribution<int> lengthDist(0, maxLength);
    std::uniform_int_distribution<int> charDist(0, alphabet.size() - 1);
    QString t(QLatin1String(""));
    const int n = lengthDist(rng);
    for (int i = 0; i < n; ++i)
        t += alphabet.at(charDist(rng));
    return t;
}

// A second text made from the first by a few random edits.
QString mutate(std::mt19937 &rng, const QString &text, bool surrogates = false)
{
    QString t = text;
    std::uniform_int_distribution<int> editsDist(0, 6);
    const int edits = editsDist(rng);
    for (int e = 0; e < edits; ++e) {
        std::uniform_int_distribution<int> posDist(0, t.size());
        const int pos = posDist(rng);
        std::uniform_int_distribution<int> kindDist(0, 2);
        const QString piece = randomText(rng, 8, surrogates);
        switch (kindDist(rng)) {
        case 0:
            t.insert(pos, piece);
            break;
        case 1:
            t.remove(pos, piece.size());
            break;
        default:
            t.replace(pos, piece.size(), piece);
            break;
        }
    }
    return t;
}

// Longest common subsequence by dynamic programming: the reference for minimal diffs.
int lcsLength(const QString &a, const QString &b)
{
    std::vector<int> prev(size_t(b.size()) + 1, 0), cur(size_t(b.size()) + 1, 0);
    for (int i = 1; i <= a.size(); ++i) {
        for (int j = 1; j <= b.size(); ++j) {
            cur[size_t(j)] = a.at(i - 1) == b.at(j - 1)
                                 ? prev[size_t(j) - 1] + 1
                                 : std::max(prev[size_t(j)], cur[size_t(j) - 1]);
        }
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())];
}

int editedChars(const QList<Diff> &diffs)
{
    int n = 0;
    for (const Diff &d : diffs) {
        if (d.operation != Operation::EQUAL)
            n += d.text.length();
    }
    return n;
}

// What callers rely on: no neighbouring equalities, and a deletion before an insertion. (An
// edit may be empty: the overlap step of line mode can empty one side of a pair.)
void checkMergedShape(const QList<Diff> &diffs)
{
    for (int i = 1; i < diffs.size(); ++i) {
        EXPECT_FALSE(diffs.at(i - 1).operation == Operation::EQUAL
                     && diffs.at(i).operation == Operation::EQUAL) << i;
        EXPECT_FALSE(diffs.at(i - 1).operation == Operation::INSERT
                     && diffs.at(i).operation == Operation::DELETE) << i;
    }
}

TEST(DiffProperty, DiffsRebuildBothTexts)
{
    std::mt19937 rng(20261214);
    diff_match_patch dmp;
    for (int round = 0; round < 400; ++round) {
        const QString a = randomText(rng, round < 300 ? 60 : 400, true);
        const QString b = (round % 3 == 0) ? randomText(rng, 400, true) : mutate(rng, a, true);
        const bool lines = round % 2 == 0;
        const DmpResult<QList<Diff>> r = dmp.diff_main(a, b, lines);
        ASSERT_TRUE(r.ok());
        QString rebuilt;
        ASSERT_TRUE(applyDiffs(a, r.value, &rebuilt)) << round;
        EXPECT_EQ(rebuilt, b) << round;
        EXPECT_EQ(dmp.diff_text1(r.value), a) << round;
        EXPECT_EQ(dmp.diff_text2(r.value), b) << round;
        checkMergedShape(r.value);

        // clean-ups keep both texts
        QList<Diff> cleaned = r.value;
        ASSERT_TRUE(dmp.diff_cleanupSemantic(cleaned).ok());
        EXPECT_EQ(dmp.diff_text1(cleaned), a) << round;
        EXPECT_EQ(dmp.diff_text2(cleaned), b) << round;
        cleaned = r.value;
        ASSERT_TRUE(dmp.diff_cleanupEfficiency(cleaned).ok());
        EXPECT_EQ(dmp.diff_text1(cleaned), a) << round;
        EXPECT_EQ(dmp.diff_text2(cleaned), b) << round;
    }
}

TEST(DiffProperty, UnlimitedCharacterDiffIsMinimal)
{
    std::mt19937 rng(77);
    diff_match_patch dmp;
    dmp.diffTimeout = 0;
    for (int round = 0; round < 300; ++round) {
        const QString a = randomText(rng, 50);
        const QString b = (round % 2 == 0) ? randomText(rng, 50) : mutate(rng, a);
        const QList<Diff> diffs = dmp.diff_main(a, b, false).value;
        EXPECT_EQ(editedChars(diffs), a.size() + b.size() - 2 * lcsLength(a, b)) << round;
        EXPECT_EQ(dmp.diff_text2(diffs), b);
    }
}

TEST(DiffProperty, PatchesAndDeltasRoundTrip)
{
    std::mt19937 rng(4242);
    diff_match_patch dmp;
    for (int round = 0; round < 200; ++round) {
        const QString a = randomText(rng, 300);
        const QString b = (round % 4 == 0) ? randomText(rng, 300) : mutate(rng, a);
        const DmpResult<QList<Patch>> made = dmp.patch_make(a, b);
        ASSERT_TRUE(made.ok());
        const QString text = dmp.patch_toText(made.value);
        const DmpResult<QList<Patch>> parsed = dmp.patch_fromText(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
        EXPECT_EQ(dmp.patch_toText(parsed.value), text) << round;

        const QPair<QString, QVector<bool>> applied = dmp.patch_apply(parsed.value, a);
        EXPECT_EQ(applied.first, b) << round;
        for (bool ok : applied.second)
            EXPECT_TRUE(ok) << round;

        const QList<Diff> diffs = dmp.diff_main(a, b, round % 2 == 0).value;
        const DmpResult<QList<Diff>> back = dmp.diff_fromDelta(a, dmp.diff_toDelta(diffs));
        ASSERT_TRUE(back.ok()) << back.error.toStdString();
        EXPECT_EQ(back.value, diffs) << round;
    }
}

}

namespace {

QString randomNumber(std::mt19937 &rng)
{
    static const char *const numbers[] = {"0", "1", "2", "5", "17", "40", "99", "300"};
    std::uniform_int_distribution<int> d(0, int(std::size(numbers)) - 1);
    return qs(numbers[d(rng)]);
}

// A patch text with well-formed headers but made-up coordinates and bodies.
QString randomPatchText(std::mt19937 &rng)
{
    static const char *const bodies[] = {"ab", "%0A", "%", "%ZZ", "%C3%A9", "a+b", "", ""};
    static const char signs[] = {'-', '+', ' ', ' ', '@', 'x'};
    std::uniform_int_distribution<int> hunkDist(1, 3);
    std::uniform_int_distribution<int> lineDist(0, 6);
    std::uniform_int_distribution<int> bodyDist(0, int(std::size(bodies)) - 1);
    std::uniform_int_distribution<int> signDist(0, int(std::size(signs)) - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    QString t;
    const int hunks = hunkDist(rng);
    for (int h = 0; h < hunks; ++h) {
        t += qs("@@ -") + randomNumber(rng);
        if (coin(rng))
            t += QLatin1Char(',') + randomNumber(rng);
        t += qs(" +") + randomNumber(rng);
        if (coin(rng))
            t += QLatin1Char(',') + randomNumber(rng);
        t += qs(" @@\n");
        const int lines = lineDist(rng);
        for (int l = 0; l < lines; ++l)
            t += QLatin1Char(signs[signDist(rng)]) + qs(bodies[bodyDist(rng)]) + QLatin1Char('\n');
    }
    return t;
}

// Garbage patch texts and deltas are refused or applied, never a crash or a hang.
TEST(DiffProperty, GarbagePatchesAndDeltas)
{
    std::mt19937 rng(99);
    static const char *const deltaPieces[] = {"=", "-", "+", "1", "3", "40", "\t", "%", "%0A", "x"};
    std::uniform_int_distribution<int> pieceDist(0, int(std::size(deltaPieces)) - 1);
    std::uniform_int_distribution<int> countDist(1, 12);
    diff_match_patch dmp;
    int applied = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString target = randomText(rng, 80);

        const DmpResult<QList<Patch>> parsed = dmp.patch_fromText(randomPatchText(rng));
        if (parsed.ok()) {
            const auto result = dmp.patch_apply(parsed.value, target);
            EXPECT_FALSE(result.first.isNull());
            ++applied;
        } else {
            EXPECT_TRUE(parsed.error.startsWith(qs("Invalid patch"))) << parsed.error.toStdString();
            ++refused;
        }

        QString delta;
        const int n = countDist(rng);
        for (int i = 0; i < n; ++i)
            delta += qs(deltaPieces[pieceDist(rng)]);
        const DmpResult<QList<Diff>> diffs = dmp.diff_fromDelta(target, delta);
        if (diffs.ok()) {
            EXPECT_EQ(dmp.diff_text1(diffs.value), target);
        }
    }
    EXPECT_GT(applied, 100);
    EXPECT_GT(refused, 100);
}

}
