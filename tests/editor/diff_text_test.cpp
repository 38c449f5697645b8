// diff_text_test.cpp: views of a difference: runs as text, location mapping, HTML, distance
// and the delta form with its errors.
#include "tests/editor/diff_testutil.h"

namespace {

TEST(DiffRun, OperationNamesAndText)
{
    EXPECT_EQ(Diff::strOperation(Operation::DELETE).value, qs("DELETE"));
    EXPECT_EQ(Diff::strOperation(Operation::INSERT).value, qs("INSERT"));
    EXPECT_EQ(Diff::strOperation(Operation::EQUAL).value, qs("EQUAL"));
    // The value 3 lies outside the enumerators, so the failure comes back in the DmpResult: ok()
    // is false and the error holds the message.
    const DmpResult<QString> bad = Diff::strOperation(static_cast<Operation>(3));
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error, qs("Invalid operation."));

    // The line feed is shown as a pilcrow, U+00B6, which is C2 B6 in UTF-8. The literal is split
    // because b is a hex digit and would otherwise be read as part of the \xB6 escape.
    EXPECT_EQ(eq(qs("a\nb")).toString().value, qs("Diff(EQUAL,\"a\xC2\xB6" "b\")"));
    EXPECT_EQ(Diff(static_cast<Operation>(9), qs("x")).toString().error, qs("Invalid operation."));
    EXPECT_TRUE(Diff().text.isNull());
    // Equality covers the operation as well as the text.
    EXPECT_NE(del(qs("a")), ins(qs("a")));
    EXPECT_EQ(del(qs("a")), del(qs("a")));
}

TEST(DiffText, TextsOfBothSides)
{
    diff_match_patch dmp;
    const QList<Diff> diffs{eq(qs("jump")), del(qs("s")), ins(qs("ed")), eq(qs(" over ")),
                            del(qs("the")), ins(qs("a")), eq(qs(" lazy"))};
    // The first text joins equalities and deletions, the second equalities and insertions.
    EXPECT_EQ(dmp.diff_text1(diffs), qs("jumps over the lazy"));
    EXPECT_EQ(dmp.diff_text2(diffs), qs("jumped over a lazy"));
    // QString compares null and empty as equal, so only isNull() shows that no runs give an empty
    // string, not a null one.
    EXPECT_FALSE(dmp.diff_text1({}).isNull());
}

// In the first case location 2 is the y of "axyz". One character is deleted and four inserted
// before it, so it lands at 2 - 1 + 4 = 5 in "1234xyz".
TEST(DiffText, XIndex)
{
    diff_match_patch dmp;
    // a location after an insertion moves by it
    EXPECT_EQ(dmp.diff_xIndex({del(qs("a")), ins(qs("1234")), eq(qs("xyz"))}, 2), 5);
    // a location inside a deletion maps to where the deletion was
    EXPECT_EQ(dmp.diff_xIndex({eq(qs("a")), del(qs("1234")), eq(qs("xyz"))}, 3), 1);
    // past the end of text1
    EXPECT_EQ(dmp.diff_xIndex({eq(qs("ab")), ins(qs("cd"))}, 5), 7);
}

TEST(DiffText, PrettyHtml)
{
    diff_match_patch dmp;
    // Markup characters in the text are escaped, and a line feed becomes a visible pilcrow
    // followed by a break.
    EXPECT_EQ(dmp.diff_prettyHtml({eq(qs("a\n")), del(qs("<B>b</B>")), ins(qs("c&d"))}),
              qs("<span>a&para;<br></span><del style=\"background:#ffe6e6;\">&lt;B&gt;b&lt;/B&gt;"
                 "</del><ins style=\"background:#e6ffe6;\">c&amp;d</ins>"));
}

TEST(DiffText, Levenshtein)
{
    diff_match_patch dmp;
    // Adjacent deletions and insertions count as substitutions, so the pair costs the larger
    // length: max(3, 4) = 4.
    EXPECT_EQ(dmp.diff_levenshtein({del(qs("abc")), ins(qs("1234")), eq(qs("xyz"))}), 4);
    EXPECT_EQ(dmp.diff_levenshtein({eq(qs("xyz")), del(qs("abc")), ins(qs("1234"))}), 4);
    // The equality between them ends the pairing, so both lengths count: 3 + 4 = 7.
    EXPECT_EQ(dmp.diff_levenshtein({del(qs("abc")), eq(qs("xyz")), ins(qs("1234"))}), 7);
}

TEST(DiffDelta, RoundTrip)
{
    diff_match_patch dmp;
    const QList<Diff> diffs{eq(qs("jump")), del(qs("s")), ins(qs("ed")), eq(qs(" over ")),
                            del(qs("the")), ins(qs("a")), eq(qs(" lazy")), ins(qs("old dog"))};
    const QString text1 = dmp.diff_text1(diffs);
    const QString delta = dmp.diff_toDelta(diffs);
    // Equalities and deletions are stored as lengths only, which is why reading the delta back
    // needs text1. Their counts add up to its length: 4 + 1 + 6 + 3 + 5 = 19.
    EXPECT_EQ(delta, qs("=4\t-1\t+ed\t=6\t-3\t+a\t=5\t+old dog"));
    const DmpResult<QList<Diff>> back = dmp.diff_fromDelta(text1, delta);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.value, diffs);
}

TEST(DiffDelta, UnicodeAndSpecialCharacters)
{
    diff_match_patch dmp;
    // The explicit length of 6 keeps the text after the embedded NUL, where a plain C string would
    // end. With the leading QChar each run has 7 characters.
    const QList<Diff> diffs{eq(QString(QChar(0x0680)) + QString::fromUtf8(" \x00 \t %", 6)),
                            del(QString(QChar(0x0681)) + QString::fromUtf8(" \x01 \n ^", 6)),
                            ins(QString(QChar(0x0682)) + QString::fromUtf8(" \x02 \\ |", 6))};
    const QString delta = dmp.diff_toDelta(diffs);
    // Only inserted text is written out, percent-encoded from its UTF-8 bytes: U+0682 gives
    // %DA%82. Spaces stay as they are.
    EXPECT_EQ(delta, qs("=7\t-7\t+%DA%82 %02 %5C %7C"));
    const auto back = dmp.diff_fromDelta(dmp.diff_text1(diffs), delta);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value, diffs);

    // characters left as they are, and a plus sign that stays one
    const QList<Diff> plain{ins(qs("A-Z a-z 0-9 - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , # 1+2"))};
    const QString plainDelta = dmp.diff_toDelta(plain);
    EXPECT_EQ(plainDelta, qs("+A-Z a-z 0-9 - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , # 1+2"));
    // An insertion uses up nothing of the source, so an empty source text matches.
    EXPECT_EQ(dmp.diff_fromDelta(qs(""), plainDelta).value, plain);
}

TEST(DiffDelta, Errors)
{
    diff_match_patch dmp;
    const QString text1 = qs("jumps over the lazy");
    // Here 4 + 1 + 15 = 20; the insertion does not count towards the source length.
    EXPECT_EQ(dmp.diff_fromDelta(text1, qs("=4\t-1\t=15\t+x")).error,
              qs("Delta length (20) does not match source text length (19)."));
    EXPECT_EQ(dmp.diff_fromDelta(text1, qs("=4\t-1\t=13")).error,
              qs("Delta length (18) does not match source text length (19)."));
    // The first minus is the operation, and the rest, "-1", is read as the count.
    EXPECT_EQ(dmp.diff_fromDelta(text1, qs("=4\t--1\t=16")).error,
              qs("Negative number in diff_fromDelta: -1"));
    EXPECT_EQ(dmp.diff_fromDelta(text1, qs("=4\t*1\t=15")).error,
              qs("Invalid diff operation in diff_fromDelta: *"));
    // counts that would overflow are a length mismatch, not a crash
    EXPECT_FALSE(dmp.diff_fromDelta(text1, qs("=2147483647\t=2147483647")).ok());
    // empty tokens are skipped
    EXPECT_TRUE(dmp.diff_fromDelta(qs("ab"), qs("=1\t\t=1")).ok());
}

TEST(PatchText, HunkHeader)
{
    Patch p;
    EXPECT_TRUE(p.isNull());
    p.start1 = 20;
    p.start2 = 21;
    p.length1 = 18;
    p.length2 = 17;
    p.diffs = {eq(qs("jump")), del(qs("s")), ins(qs("ed")), eq(qs(" over ")), del(qs("the")),
               ins(qs("a")), eq(qs("\nlaz"))};
    EXPECT_FALSE(p.isNull());
    // Starts are kept from 0 and printed from 1, so 20 and 21 become 21 and 22. Each run takes one
    // line behind its sign, so a line feed inside the text must be written as %0A.
    EXPECT_EQ(p.toString(), qs("@@ -21,18 +22,17 @@\n jump\n-s\n+ed\n  over \n-the\n+a\n %0Alaz\n"));

    Patch one;
    one.start1 = 5;
    one.length1 = 1;
    one.start2 = 5;
    one.length2 = 0;
    one.diffs = {del(qs("x"))};
    // A length of 1 is left out of the header. With length 0 the start is printed without the
    // added one, hence 5,0.
    EXPECT_EQ(one.toString(), qs("@@ -6 +5,0 @@\n-x\n"));
}

}
