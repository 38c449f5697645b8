// diff_patch_test.cpp: context patches: text form, making, padding, splitting and applying.
#include "tests/editor/diff_testutil.h"

namespace {

// Takes patches through their whole life and compares them mostly as patch text, so that
// coordinates and context widths are pinned along with the edits. The helper makes patches from
// two texts; on an error it records a failure but still returns the value, so the calling test
// runs on. Padding and splitting change the list they are given, which is why tests keep the text
// from before, while applying must leave the caller's list as it was. Hunk coordinates build on
// each other: a later hunk's source start already counts the length changes of the earlier ones.
QList<Patch> make(diff_match_patch &dmp, const QString &a, const QString &b)
{
    const DmpResult<QList<Patch>> r = dmp.patch_make(a, b);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.value;
}

TEST(PatchFromText, RoundTrips)
{
    diff_match_patch dmp;
    EXPECT_TRUE(dmp.patch_fromText(qs("")).value.isEmpty());
    // The header forms differ on purpose: a length of 1 is left out, as in -1, while a length of 0
    // is written, as in 0,0.
    const QString texts[] = {
        qs("@@ -21,18 +22,17 @@\n jump\n-s\n+ed\n  over \n-the\n+a\n %0Alaz\n"),
        qs("@@ -1 +1 @@\n-a\n+b\n"),
        qs("@@ -1,3 +0,0 @@\n-abc\n"),
        qs("@@ -0,0 +1,3 @@\n+abc\n"),
        qs("@@ -1 +1 @@\n-a\n+b\n@@ -5,2 +5,3 @@\n x\n+1+2\n y\n"),
    };
    for (const QString &t : texts) {
        const DmpResult<QList<Patch>> r = dmp.patch_fromText(t);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(dmp.patch_toText(r.value), t);
    }
    const QList<Patch> p = dmp.patch_fromText(texts[0]).value;
    ASSERT_EQ(p.size(), 1);
    // The header counts from 1 and the field from 0, so 21 becomes 20.
    EXPECT_EQ(p[0].start1, 20);
    EXPECT_EQ(p[0].length1, 18);
    EXPECT_EQ(p[0].diffs.last(), eq(qs("\nlaz")));
    // a plus sign in a body line stays a plus sign
    EXPECT_EQ(dmp.patch_fromText(texts[4]).value[1].diffs[1], ins(qs("1+2")));
}

TEST(PatchFromText, Errors)
{
    diff_match_patch dmp;
    // The message quotes the line that failed, not the whole input.
    EXPECT_EQ(dmp.patch_fromText(qs("Bad\nPatch\n")).error, qs("Invalid patch string: Bad"));
    EXPECT_EQ(dmp.patch_fromText(qs("@@ -1 +1 @@\nxabc\n")).error,
              qs("Invalid patch mode 'x' in: abc"));
    // The trailing space alone spoils the header, which has to match to the end of its line.
    EXPECT_EQ(dmp.patch_fromText(qs("@@ -1 +1 @@ \n-a\n")).error,
              qs("Invalid patch string: @@ -1 +1 @@ "));
    // numbers no text can reach would overflow the hunk's arithmetic
    EXPECT_EQ(dmp.patch_fromText(qs("@@ -2147483647,1 +1 @@\n-a\n")).error,
              qs("Invalid patch string: @@ -2147483647,1 +1 @@"));
    // Unlike 2147483647 above, this number does not even fit in a 32-bit int.
    EXPECT_EQ(dmp.patch_fromText(qs("@@ -1 +1,99999999999 @@\n-a\n")).error,
              qs("Invalid patch string: @@ -1 +1,99999999999 @@"));
}

TEST(PatchMake, Hunks)
{
    diff_match_patch dmp;
    EXPECT_TRUE(make(dmp, qs(""), qs("")).isEmpty());
    const QString text1 = qs("The quick brown fox jumps over the lazy dog.");
    const QString text2 = qs("That quick brown fox jumped over a lazy dog.");
    // the second hunk's context is longer: "jump" would also match at an earlier place
    EXPECT_EQ(dmp.patch_toText(make(dmp, text2, text1)),
              qs("@@ -1,8 +1,7 @@\n Th\n-at\n+e\n  qui\n@@ -21,17 +21,18 @@\n jump\n-ed\n+s\n"
                 "  over \n-a\n+the\n  laz\n"));
    // In text1 "jump" begins at index 20, yet the second header says 22: one for counting from 1,
    // one for the unit that the first hunk adds by turning The into That. The first hunk has eight
    // units of context after its edit, not four, because the deleted "e" occurs elsewhere in the
    // text and the context is widened until it is unique.
    const QString expected = qs("@@ -1,11 +1,12 @@\n Th\n-e\n+at\n  quick b\n@@ -22,18 +22,17 @@\n"
                                " jump\n-s\n+ed\n  over \n-the\n+a\n  laz\n");
    EXPECT_EQ(dmp.patch_toText(make(dmp, text1, text2)), expected);

    // the same from a diff, from text1 and a diff, and from both texts and a diff
    const QList<Diff> diffs = dmp.diff_main(text1, text2, false).value;
    EXPECT_EQ(dmp.patch_toText(dmp.patch_make(diffs).value), expected);
    EXPECT_EQ(dmp.patch_toText(dmp.patch_make(text1, diffs).value), expected);
    // The second text is deliberately wrong, which shows that the diff decides the result when one
    // is given.
    EXPECT_EQ(dmp.patch_toText(dmp.patch_make(text1, qs("ignored"), diffs).value), expected);

    // Both lengths are 21 because the header counts plain units, not the percent-escaped
    // characters of the body.
    EXPECT_EQ(dmp.patch_toText(make(dmp, qs("`1234567890-=[]\\;',./"),
                                    qs("~!@#$%^&*()_+{}|:\"<>?"))),
              qs("@@ -1,21 +1,21 @@\n-%601234567890-=%5B%5D%5C;',./\n+~!@#$%25%5E&*()_+%7B%7D%7C:%22%3C%3E?\n"));

    EXPECT_EQ(dmp.patch_make(QString(), qs("x")).error, qs("Null inputs. (patch_make)"));
    EXPECT_EQ(dmp.patch_make(QString(), QList<Diff>{ins(qs("x"))}).error,
              qs("Null inputs. (patch_make)"));
}

TEST(PatchMake, LongStringWithRepeats)
{
    diff_match_patch dmp;
    QString text1;
    for (int x = 0; x < 100; ++x)
        text1 += qs("abcdef");
    const QString text2 = text1 + qs("123");
    // Repeats never make the context unique, so widening has to stop at a limit. It stops at 24
    // units, the 32 of matchMaxBits less a margin of 4 on each side, and a last margin makes 28.
    // The text has 600 units, so the hunk starts at index 572, written as 573.
    EXPECT_EQ(dmp.patch_toText(make(dmp, text1, text2)),
              qs("@@ -573,28 +573,31 @@\n cdefabcdefabcdefabcdefabcdef\n+123\n"));
}

TEST(PatchMake, EqualityTextLikeTheLastRunStillJoinsItsHunk)
{
    diff_match_patch dmp;
    // the middle "cd" has the same text as the list's last run; it stands between two edits
    // of one hunk and must stay in it, or the hunk would drop it from both texts
    const QList<Diff> diffs{eq(qs("ab")), del(qs("x")), eq(qs("cd")), ins(qs("y")), eq(qs("cd"))};
    // The diff turns abxcdcd into abcdycd.
    const QString text1 = dmp.diff_text1(diffs);
    const QString text2 = dmp.diff_text2(diffs);
    const DmpResult<QList<Patch>> r = dmp.patch_make(text1, diffs);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value.size(), 1);
    const Patch &p = r.value.first();
    // The hunk's runs must spell exactly the stretch its coordinates claim, on both sides. A lost
    // "cd" would break this even if the edits themselves were right.
    EXPECT_EQ(dmp.diff_text1(p.diffs), text1.mid(p.start1, p.length1));
    EXPECT_EQ(dmp.diff_text2(p.diffs), text2.mid(p.start2, p.length2));
    const auto applied = dmp.patch_apply(r.value, text1);
    EXPECT_EQ(applied.first, text2);
    EXPECT_EQ(applied.second, QVector<bool>{true});
}

TEST(PatchMake, ZeroMarginTerminates)
{
    diff_match_patch dmp;
    dmp.patchMargin = 0;
    // an insertion into a repetitive text: widening by a margin of 0 never makes it unique
    const QList<Patch> patches = make(dmp, qs("aaaa"), qs("aaXaa"));
    ASSERT_FALSE(patches.isEmpty());
    EXPECT_EQ(dmp.patch_apply(patches, qs("aaaa")).first, qs("aaXaa"));
}

TEST(PatchPadding, Edges)
{
    diff_match_patch dmp;
    struct Row {
        const char *a;
        const char *b;
        const char *before;
        const char *after;
    } rows[] = {
        {"", "test", "@@ -0,0 +1,4 @@\n+test\n",
         "@@ -1,8 +1,12 @@\n %01%02%03%04\n+test\n %01%02%03%04\n"},
        {"XY", "XtestY", "@@ -1,2 +1,6 @@\n X\n+test\n Y\n",
         "@@ -2,8 +2,12 @@\n %02%03%04X\n+test\n Y%01%02%03\n"},
        {"XXXXYYYY", "XXXXtestYYYY", "@@ -1,8 +1,12 @@\n XXXX\n+test\n YYYY\n",
         "@@ -5,8 +5,12 @@\n XXXX\n+test\n YYYY\n"},
    };
    for (const Row &row : rows) {
        QList<Patch> patches = make(dmp, qs(row.a), qs(row.b));
        EXPECT_EQ(dmp.patch_toText(patches), qs(row.before));
        // The padding is as long as the margin, four units, and goes onto the list in place.
        EXPECT_EQ(dmp.patch_addPadding(patches), qs("\x01\x02\x03\x04"));
        // Padding in front moves text coordinates up by 4 and fills short context to four units.
        // For XY, X moves from index 0 to 4 and takes three padding units before it, so the hunk
        // starts at index 1, written as 2. XXXX is already full context, so that hunk just moves
        // from 1 to 5.
        EXPECT_EQ(dmp.patch_toText(patches), qs(row.after));
    }
}

TEST(PatchSplitMax, CutsLongHunks)
{
    diff_match_patch dmp;
    QList<Patch> patches = make(dmp, qs("abcdefghijklmnopqrstuvwxyz01234567890"),
                                qs("XabXcdXefXghXijXklXmnXopXqrXstXuvXwxXyzX01X23X45X67X89X0"));
    dmp.patch_splitMax(patches);
    // The first hunk fills the 32 source units with 26 letters and 012345. The second opens with
    // zX01, context that includes an X inserted by the first, because it is applied to the first
    // one's result.
    EXPECT_EQ(dmp.patch_toText(patches),
              qs("@@ -1,32 +1,46 @@\n+X\n ab\n+X\n cd\n+X\n ef\n+X\n gh\n+X\n ij\n+X\n kl\n+X\n mn\n"
                 "+X\n op\n+X\n qr\n+X\n st\n+X\n uv\n+X\n wx\n+X\n yz\n+X\n 012345\n"
                 "@@ -25,13 +39,18 @@\n zX01\n+X\n 23\n+X\n 45\n+X\n 67\n+X\n 89\n+X\n 0\n"));

    // short hunks are left alone
    patches = make(dmp, qs("abcdef1234567890123456789012345678901234567890123456789012345678901234567890uvwxyz"),
                   qs("abcdefuvwxyz"));
    const QString before = dmp.patch_toText(patches);
    dmp.patch_splitMax(patches);
    // The deleted digits run far past 32 units, but the deletion follows kept text in its hunk and
    // passes in one piece.
    EXPECT_EQ(dmp.patch_toText(patches), before);

    // a large deletion goes whole
    patches = make(dmp, qs("1234567890123456789012345678901234567890123456789012345678901234567890"),
                   qs("abc"));
    dmp.patch_splitMax(patches);
    // Here no kept text comes before the deletion, so it is cut into 28, 28 and 14 units. 28 is
    // the limit of 32 less the margin of 4, which leaves room for the context after it.
    EXPECT_EQ(dmp.patch_toText(patches),
              qs("@@ -1,32 +1,4 @@\n-1234567890123456789012345678\n 9012\n"
                 "@@ -29,32 +1,4 @@\n-9012345678901234567890123456\n 7890\n"
                 "@@ -57,14 +1,3 @@\n-78901234567890\n+abc\n"));
}

TEST(PatchSplitMax, MarginAsWideAsTheLimitStillEnds)
{
    diff_match_patch dmp;
    dmp.matchMaxBits = 8;
    // Four units of leading context already use up the limit less the margin, 8 - 4 = 4. A cut has
    // to take some of the edit even so, or splitting would never end.
    dmp.patchMargin = 4;
    const QString a = qs("The quick brown fox jumps over the lazy dog, twice over.");
    const QString b = qs("A quick brown cat leaps over the lazy dogs, twice or more.");
    QList<Patch> patches = make(dmp, a, b);
    dmp.patch_splitMax(patches);
    for (const Patch &p : patches)
        EXPECT_LE(p.length1, 16);
    // Patches are made afresh because the list above has already been split.
    const auto applied = dmp.patch_apply(make(dmp, a, b), a);
    EXPECT_EQ(applied.first, b);
}

TEST(PatchApply, Fuzzy)
{
    diff_match_patch dmp;
    dmp.matchDistance = 1000;
    dmp.matchThreshold = 0.5f;
    dmp.patchDeleteThreshold = 0.5f;

    EXPECT_EQ(dmp.patch_apply({}, qs("Hello world.")),
              qMakePair(qs("Hello world."), QVector<bool>()));

    QList<Patch> patches = make(dmp, qs("The quick brown fox jumps over the lazy dog."),
                                qs("That quick brown fox jumped over a lazy dog."));
    EXPECT_EQ(dmp.patch_apply(patches, qs("The quick brown fox jumps over the lazy dog.")),
              qMakePair(qs("That quick brown fox jumped over a lazy dog."), QVector<bool>{true, true}));
    // The context differs here, but each hunk still finds a place that is close enough, and the
    // words around the edits stay those of the target.
    EXPECT_EQ(dmp.patch_apply(patches, qs("The quick red rabbit jumps over the tired tiger.")),
              qMakePair(qs("That quick red rabbit jumped over a tired tiger."),
                        QVector<bool>{true, true}));
    EXPECT_EQ(dmp.patch_apply(patches, qs("I am the very model of a modern major general.")),
              qMakePair(qs("I am the very model of a modern major general."),
                        QVector<bool>{false, false}));

    // a big deletion found by its two ends
    patches = make(dmp, qs("x1234567890123456789012345678901234567890123456789012345678901234567890y"),
                   qs("xabcy"));
    // One change gives two results because the long hunk is split before it is applied: the flags
    // count the pieces, not the caller's patches.
    EXPECT_EQ(dmp.patch_apply(patches, qs("x123456789012345678901234567890-----++++++++++-----"
                                          "123456789012345678901234567890y")),
              qMakePair(qs("xabcy"), QVector<bool>{true, true}));
    // too different inside: refused, unless the threshold allows it
    const QString changed = qs("x12345678901234567890---------------++++++++++---------------"
                               "12345678901234567890y");
    // The pieces succeed or fail on their own: the deletion is refused, but the piece that inserts
    // abc still goes in.
    EXPECT_EQ(dmp.patch_apply(patches, changed),
              qMakePair(qs("xabc12345678901234567890---------------++++++++++---------------"
                           "12345678901234567890y"),
                        QVector<bool>{false, true}));
    // The target has 40 marks where the patch expects 30 digits, in a hunk of some 70 units. That
    // is a little over half, so 0.5 refuses it and 0.6 lets it pass.
    dmp.patchDeleteThreshold = 0.6f;
    EXPECT_EQ(dmp.patch_apply(patches, changed), qMakePair(qs("xabcy"), QVector<bool>{true, true}));
    dmp.patchDeleteThreshold = 0.5f;

    // a failed hunk moves the expected place of the next
    dmp.matchThreshold = 0.0f;
    dmp.matchDistance = 0;
    patches = make(dmp, qs("abcdefghijklmnopqrstuvwxyz--------------------1234567890"),
                   qs("abcXXXXXXXXXXdefghijklmnopqrstuvwxyz--------------------1234567YYYYYYYYYY890"));
    // Threshold and distance of 0 accept an exact match at the exact place and nothing else. The
    // capitals make the first hunk fail, so its ten X are missing, and the second hunk, whose
    // start counts them, must be looked for ten units earlier.
    EXPECT_EQ(dmp.patch_apply(patches, qs("ABCDEFGHIJKLMNOPQRSTUVWXYZ--------------------1234567890")),
              qMakePair(qs("ABCDEFGHIJKLMNOPQRSTUVWXYZ--------------------1234567YYYYYYYYYY890"),
                        QVector<bool>{false, true}));
}

TEST(PatchApply, EdgesAndNoSideEffects)
{
    diff_match_patch dmp;
    QList<Patch> patches = make(dmp, qs(""), qs("test"));
    const QString before = dmp.patch_toText(patches);
    EXPECT_EQ(dmp.patch_apply(patches, qs("")), qMakePair(qs("test"), QVector<bool>{true}));
    EXPECT_EQ(dmp.patch_toText(patches), before);   // padding went onto a copy

    patches = make(dmp, qs("The quick brown fox jumps over the lazy dog."), qs("Woof"));
    const QString before2 = dmp.patch_toText(patches);
    // The result is dropped because the test is about the list: a long hunk like this one gets
    // split, and that must not show in the caller's copy.
    dmp.patch_apply(patches, qs("The quick brown fox jumps over the lazy dog."));
    EXPECT_EQ(dmp.patch_toText(patches), before2);

    patches = make(dmp, qs("XY"), qs("XtestY"));
    EXPECT_EQ(dmp.patch_apply(patches, qs("XY")), qMakePair(qs("XtestY"), QVector<bool>{true}));
    patches = make(dmp, qs("XXXXYYYY"), qs("XXXXtestYYYY"));
    EXPECT_EQ(dmp.patch_apply(patches, qs("XXXXYYYY")),
              qMakePair(qs("XXXXtestYYYY"), QVector<bool>{true}));
    patches = make(dmp, qs("y"), qs("y123"));
    // The y in the patch is context, so a near match will do, and the target's own x is kept.
    EXPECT_EQ(dmp.patch_apply(patches, qs("x")), qMakePair(qs("x123"), QVector<bool>{true}));
}

TEST(PatchDeepCopy, IsIndependent)
{
    diff_match_patch dmp;
    const QList<Patch> patches = make(dmp, qs("abc"), qs("abXc"));
    QList<Patch> copy = dmp.patch_deepCopy(patches);
    ASSERT_EQ(dmp.patch_toText(copy), dmp.patch_toText(patches));
    // Changes a run inside a patch as well as a field of the patch itself, so that sharing at
    // either level would show.
    copy[0].diffs[0].text += qs("changed");
    copy[0].start1 = 99;
    EXPECT_NE(dmp.patch_toText(copy), dmp.patch_toText(patches));
    EXPECT_EQ(patches[0].start1, 0);
}

}
