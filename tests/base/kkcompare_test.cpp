// kkcompare_test.cpp: comparisons of blank-padded texts, wildcard match, blank
// test and the two text keys.
#include "base/kkcompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Runs the text comparisons, the wildcard match, the blank test and the two key functions, mostly
// through tables with one row per case. The three plain comparisons share a table and are picked
// by CmpFn; the other tables serve one function each. Where a function promises only an order and
// not a number, sign() reduces result and expectation to -1, 0 or 1 before they are compared.
// Texts are held as std::string, so rows can contain NUL bytes and still end in a NUL for calls
// that look for one.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The pointer lives only as long as the string. With a literal as argument the temporary lasts
// until the end of the full expression, which is enough for a call but not for storing the
// pointer.
const unsigned char *u(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.c_str());
}

// ---- vglne, vgln, vglz ----

enum class CmpFn { Vglne, Vgln, Vglz };

struct CompareCase {
    const char *name;
    CmpFn fn;
    std::string a;
    int alen;
    std::string b;
    int blen;
    // vgln ignores this field, and its rows hold 0.
    int extra;                 // vglne: fill; vglz: end character
    int expected;
    bool exact;                // else only the sign counts
};

class CompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTest, Compares)
{
    const CompareCase &c = GetParam();
    int r = 0;
    switch (c.fn) {
    case CmpFn::Vglne: r = vglne(u(c.a), c.alen, u(c.b), c.blen, c.extra); break;
    case CmpFn::Vgln: r = vgln(c.a.c_str(), c.alen, c.b.c_str(), c.blen); break;
    // vglz takes no lengths, so alen and blen of its rows have no effect; a text ends at its NUL
    // or at the end character.
    case CmpFn::Vglz: r = vglz(c.a.c_str(), c.b.c_str(), c.extra); break;
    }
    if (c.exact)
        EXPECT_EQ(r, c.expected);
    else
        EXPECT_EQ(sign(r), sign(c.expected)) << "result " << r;
}

// vglne compares the surplus of the longer text with the fill character: 'C' against ' ' is 67 -
// 32 = 35, and '0' after a matching blank gives 32 - 48 = -16. For vglz the end mark counts as 0,
// so "AB" equals "AB;", while a surplus 'C' returns its own code. Bytes compare unsigned: 0xe4
// against 'a' is 228 - 97 = 131, where signed characters would give a negative result.
const CompareCase compareCases[] = {
    {"vglneLongerA", CmpFn::Vglne, "ABC", 3, "AB", 2, ' ', 35, true},
    {"vglneLongerB", CmpFn::Vglne, "AB", 2, "ABC", 3, ' ', -35, true},
    {"vglneTrailingBlanksEqual", CmpFn::Vglne, "AB", 2, "AB   ", 5, ' ', 0, true},
    {"vglneTrailingBlanksEqualA", CmpFn::Vglne, "AB   ", 5, "AB", 2, ' ', 0, true},
    {"vglneLengthZeroIsStrlen", CmpFn::Vglne, "AB", 0, "AB  ", 0, ' ', 0, true},
    {"vglneSurplusAfterFill", CmpFn::Vglne, "AB", 2, "AB 0", 4, ' ', -16, true},
    {"vglneOtherFill", CmpFn::Vglne, "AB000", 5, "AB", 2, '0', 0, true},
    {"vglneBlankNotFillZero", CmpFn::Vglne, "AB ", 3, "AB", 2, '0', ' ' - '0', true},
    {"vglneCommonDiffers", CmpFn::Vglne, "ABD", 3, "ABCZZ", 5, ' ', 1, false},
    {"vglneUnsigned", CmpFn::Vglne, "AB\xe4", 3, "ABa", 3, ' ', 1, false},
    {"vglnShorterFirst", CmpFn::Vgln, "AB", 2, "ABC", 3, 0, -1, true},
    {"vglnLongerLast", CmpFn::Vgln, "ABC", 3, "AB", 2, 0, 1, true},
    {"vglnStrcmpEqual", CmpFn::Vgln, "AB", 0, "AB", 0, 0, 0, true},
    {"vglnStrcmpOrder", CmpFn::Vgln, "ABD", 0, "ABC", 0, 0, 1, false},
    {"vglnStrcmpPrefix", CmpFn::Vgln, "AB", 0, "ABC", 0, 0, -1, false},
    {"vglnLengthsPassNul", CmpFn::Vgln, "AB\0X"s, 4, "AB\0Y"s, 4, 0, -1, false},
    {"vglnCommonPartOnly", CmpFn::Vgln, "ABC", 2, "ABD", 2, 0, 0, true},
    {"vglnUnsigned", CmpFn::Vgln, "\xe4", 1, "a", 1, 0, 1, false},
    {"vglnOneLengthZero", CmpFn::Vgln, "AB", 0, "ABC", 3, 0, -1, true},
    {"vglzBothEnd", CmpFn::Vglz, "AB;x", 0, "AB", 0, ';', 0, true},
    {"vglzLongerA", CmpFn::Vglz, "ABC", 0, "AB", 0, ';', 'C', true},
    {"vglzLongerB", CmpFn::Vglz, "AB", 0, "ABC", 0, ';', -'C', true},
    {"vglzBothEndAtMark", CmpFn::Vglz, "AB;x", 0, "AB;y", 0, ';', 0, true},
    {"vglzEndMarkVersusNul", CmpFn::Vglz, "AB", 0, "AB;", 0, ';', 0, true},
    {"vglzNoEndMark", CmpFn::Vglz, "AB;", 0, "AB", 0, 0, ';', true},
    {"vglzDiffer", CmpFn::Vglz, "ABD", 0, "ABC", 0, ';', 1, true},
    {"vglzUnsigned", CmpFn::Vglz, "\xe4", 0, "a", 0, ';', 0xe4 - 'a', true},
};

INSTANTIATE_TEST_SUITE_P(Kkcompare, CompareTest, ::testing::ValuesIn(compareCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- vglnm ----

struct MatchCase {
    const char *name;
    std::string text;
    // Length 0 means the whole text up to its NUL; the same holds for plen.
    int tlen;
    std::string pattern;
    int plen;
    // 0 switches the star off, and '*' is then an ordinary character.
    char star;
    // Without a star character the result is an order of -1, 0 or 1; with one it is 0 for a match
    // and 1 for none.
    int expected;
};

class VglnmTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(VglnmTest, Matches)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(vglnm(c.text.c_str(), c.tlen, c.pattern.c_str(), c.plen, '?', c.star), c.expected);
}

// In "abcabd" against "*abd" the first "ab" fits but 'c' does not, so the star has to take more
// characters until the second "abd" fits. Trailing blanks are ignored only if the pattern really
// contains a star: "M*r" matches "Muller   ", but "Muller" does not. In "lengthsCut" just "Mul"
// and "M*l" are compared, so the 'x' is not seen.
const MatchCase matchCases[] = {
    {"orderedAnyMatches", "Miller", 0, "M?ller", 0, 0, 0},
    {"orderedEqual", "Miller", 6, "Miller", 6, 0, 0},
    {"orderedTextLonger", "Miller", 0, "Mi", 0, 0, 1},
    {"orderedPatternSurplusAny", "Mi", 0, "Mi??", 0, 0, 0},
    {"orderedPatternSurplusText", "Mi", 0, "Mi?x", 0, 0, -1},
    {"orderedTextLower", "Mailer", 0, "Miller", 0, 0, -1},
    {"orderedTextHigher", "Mzller", 0, "M?llar", 0, 0, 1},
    {"orderedUnsigned", "\xe4", 0, "a", 0, 0, 1},
    {"orderedStarIsPlain", "M*", 0, "Mx", 0, 0, -1},
    {"starTrailingPatternBlanks", "Muller", 0, "M*r  ", 5, '*', 0},
    {"starMismatch", "Muller", 0, "M*x", 0, '*', 1},
    {"starAtEnd", "Muller", 0, "M*", 0, '*', 0},
    {"starOnly", "Muller", 0, "*", 0, '*', 0},
    {"starWithAny", "Muller", 0, "M?ll*", 0, '*', 0},
    {"starEmptyRun", "Muller", 0, "Mul*ler", 0, '*', 0},
    {"noStarTextLonger", "Muller", 0, "Mull", 0, '*', 1},
    {"starTrailingTextBlanks", "Muller   ", 0, "M*r", 0, '*', 0},
    {"bothTrailingBlanks", "Muller   ", 0, "M*r  ", 0, '*', 0},
    {"noStarTextBlanksCount", "Muller   ", 0, "Muller", 0, '*', 1},
    {"noStarPatternBlanksCount", "Muller", 0, "Muller  ", 0, '*', 1},
    {"backtrackToLastStar", "abcabd", 0, "*abd", 0, '*', 0},
    {"twoStars", "abcabd", 0, "a*c*d", 0, '*', 0},
    {"twoStarsNoMatch", "abc", 0, "a*c*d", 0, '*', 1},
    {"innerBlankNotIgnored", "ab cd", 0, "a*bcd", 0, '*', 1},
    {"emptyTextStar", "", 0, "*", 0, '*', 0},
    {"emptyBoth", "", 0, "", 0, '*', 0},
    {"emptyPattern", "abc", 0, "", 0, '*', 1},
    {"lengthsCut", "Muller", 3, "M*lx", 3, '*', 0},
};

INSTANTIATE_TEST_SUITE_P(Kkcompare, VglnmTest, ::testing::ValuesIn(matchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- keys and blank test ----

TEST(Kkcompare, HashKeysAreBigEndianCharacters)
{
    int k1 = 0, k2 = 0;
    // k1 takes the first four characters and k2 the next four, and the return value equals k1. 'I'
    // and 'J' lie beyond eight characters and do not count.
    EXPECT_EQ(vgl_hash(u("ABCDEFGHIJ"), 0, &k1, &k2), 0x41424344);
    EXPECT_EQ(k1, 0x41424344);
    EXPECT_EQ(k2, 0x45464748);

    // Missing characters are zero bytes on the right, so a short text still has its first
    // character in the top byte.
    EXPECT_EQ(vgl_hash(u("AB"), 0, &k1, &k2), 0x41420000);
    EXPECT_EQ(k2, 0);

    EXPECT_EQ(vgl_hash(u("ABCDEFGH"), 5, &k1, &k2), 0x41424344);
    EXPECT_EQ(k2, 0x45000000);

    // The byte 0xff must not be sign-extended into its neighbours; the key as a whole is negative
    // as an int.
    EXPECT_EQ(vgl_hash(u("\xff\x01"), 2, &k1, &k2), int(0xff010000u));

    // Values other than 0 beforehand show that a null text really clears both keys, even with a
    // length of 4.
    k1 = k2 = 7;
    EXPECT_EQ(vgl_hash(nullptr, 4, &k1, &k2), 0);
    EXPECT_EQ(k1, 0);
    EXPECT_EQ(k2, 0);
}

struct Hash2Case {
    const char *name;
    std::string s;
    // 0 means up to the NUL; any other count also passes over NUL bytes.
    int count;
    int stopAtBlank;
    unsigned int expected;
};

class Hash2Test : public ::testing::TestWithParam<Hash2Case> {};

TEST_P(Hash2Test, WeightsByPosition)
{
    const Hash2Case &c = GetParam();
    EXPECT_EQ(vgl_hash2(c.s.c_str(), c.count, c.stopAtBlank), c.expected);
}

// Each byte is multiplied by its position counted from 1, and the products are added: "AB" gives
// 65 + 2 * 66 = 197. A NUL inside the count adds nothing but still uses up a position, so the 'C'
// after it weighs 4, not 3.
const Hash2Case hash2Cases[] = {
    {"codePageName", "ISO8859-15", 0, 0, 3028u},
    {"stopsAtBlank", "ISO8859-15 x", 0, 1, 3028u},
    {"blankCounted", "ISO8859-15 x", 0, 0, 3028u + 11u * ' ' + 12u * 'x'},
    {"count", "ABC", 2, 0, 65u + 2u * 66u},
    {"countStopsAtBlank", "A BC", 4, 1, 65u},
    {"countPassesNul", "AB\0C"s, 4, 0, 65u + 2u * 66u + 4u * 67u},
    {"bytesUnsigned", "\xff", 1, 0, 255u},
    {"empty", "", 0, 0, 0u},
};

INSTANTIATE_TEST_SUITE_P(Kkcompare, Hash2Test, ::testing::ValuesIn(hash2Cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Kkcompare, Hash2OfNullIsZero)
{
    EXPECT_EQ(vgl_hash2(nullptr, 0, 0), 0u);
    EXPECT_EQ(vgl_hash2(nullptr, 5, 1), 0u);
}

TEST(Kkcompare, BlankTest)
{
    EXPECT_EQ(vgl_blank(u("   "), 3), 1);
    // Control characters count as blank like ' ' itself; '!', the next code after the blank, does
    // not.
    EXPECT_EQ(vgl_blank(u(" \t\n\x01"), 4), 1);
    EXPECT_EQ(vgl_blank(u("  x"), 3), 0);
    EXPECT_EQ(vgl_blank(u("  x"), 2), 1);
    EXPECT_EQ(vgl_blank(u("!"), 1), 0);
    // 0xa0 would be negative as a signed char and so fall below ' '; it has to be treated as
    // unsigned to count as text.
    EXPECT_EQ(vgl_blank(u("\xa0"), 1), 0);
    // With a length of 0 or less there is nothing to look at, and the text counts as blank.
    EXPECT_EQ(vgl_blank(u("x"), 0), 1);
    EXPECT_EQ(vgl_blank(u("x"), -1), 1);
}

} // namespace
