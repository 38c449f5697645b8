// kku_test.cpp: UTF-8 to and from the code page (built-in ISO8859-15 checked against
// glibc's iconv), malformed UTF-8, flags, character count, case mapping, and the
// loading of table files with each message of a damaged one.
#include "base/kku.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Spreads the code point's bits over one to four bytes, so the loops below can feed the converter
// code points without relying on the code under test. It checks nothing: surrogates and values
// above 0x10FFFF would be encoded as they come, so callers must stay out of those ranges.
std::string utf8Of(uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The shift binds tighter than the OR. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        s.push_back(static_cast<char>(0xC0 | cp >> 6));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch: 2 from the top bits makes E2, the middle six bits (2) make 82,
        // and the low six (0x2C) make AC.
        s.push_back(static_cast<char>(0xE0 | cp >> 12));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // U+10041 becomes F0 90 81 81, the same bytes as the planeOneLetterBits row.
        s.push_back(static_cast<char>(0xF0 | cp >> 18));
        s.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// Returns the code page to the built-in table around each test.
class CodePageTest : public ::testing::Test {
protected:
    // The table list and the active name outlive a test, so they are reset on both sides. TearDown
    // also runs after a failed ASSERT, so a test that stops halfway leaves no loaded table to the
    // next one.
    void SetUp() override { kku_freeall(); }
    void TearDown() override { kku_freeall(); }
};

enum class Fn { From, FromExtend, To, ToExtend };

// One row of the conversion table. The texts are std::string because some hold a NUL byte, which a
// plain pointer would cut off.
struct ConvCase {
    const char *name;
    Fn fn;
    std::string in;
    // -2 is known to this test alone and is replaced in convert(). Other values go to the function
    // as they stand; -1 makes it stop at the NUL.
    long inLen;           // -2: the length of in
    // Must stay below 64, the size of the buffer in the test, because the byte at this index is
    // read back.
    unsigned long toLen;
    int flags;
    // A trailing 'x' in a row is the buffer's own filler and proves that nothing was written
    // behind the result.
    std::string expected; // the destination's first bytes
    // Counts converted text without blank fill or NUL: "abc" filled up to ten bytes still returns
    // 3.
    int result;
};

int convert(const ConvCase &c, char *out)
{
    // c_str() below ends in a NUL, so a row with -1 has a defined end.
    const long len = c.inLen == -2 ? static_cast<long>(c.in.size()) : c.inLen;
    const auto *u = reinterpret_cast<const unsigned char *>(c.in.c_str());
    switch (c.fn) {
    case Fn::From: return kku_from_utf8(c.in.c_str(), len, out, c.toLen, c.flags);
    case Fn::FromExtend: return kku_from_utf8extend(c.in.c_str(), len, out, c.toLen, c.flags);
    case Fn::To: return kku_to_utf8(u, len, out, c.toLen, c.flags);
    case Fn::ToExtend: return kku_to_utf8extend(u, len, out, c.toLen, c.flags);
    }
    // Reached only if fn holds none of the four values; no row expects -1, so such a row would
    // fail.
    return -1;
}

} // namespace

// WithParamInterface adds just GetParam(). TestWithParam would bring in a second ::testing::Test
// base beside the one from CodePageTest.
class Conversion : public CodePageTest, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(Conversion, Row)
{
    const ConvCase &c = GetParam();
    char out[64];
    // The filler makes untouched bytes recognisable, both inside the destination and behind it.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(convert(c, out), c.result);
    // Compares by length and not as a C string, so rows can expect NUL bytes in the middle or at
    // the end.
    EXPECT_EQ(std::string(out, c.expected.size()), c.expected);
    EXPECT_EQ(out[c.toLen], 'x') << "written past the destination";
}

// From UTF-8, a valid character lacking in the table gives '_', while malformed bytes give B7
// apiece: C3 followed by 'A' spoils both and returns 2, but F5 followed by 'a' spoils one. To
// UTF-8, a sequence that does not fit is left out whole and conversion stops there: "a", A4, "b"
// into 3 bytes writes just "a", as the euro needs 3 and 2 are left. Literals are split where a hex
// digit follows an escape, because "\x80b" would be read as one number.
const ConvCase conversionCases[] = {
    {"euroToA4", Fn::From, "\xE2\x82\xAC", -2, 10, 0, "\xA4" "x", 1},
    {"cjkUnderscore", Fn::From, "\xE4\xB8\xAD", -2, 10, 0, "_x", 1},
    {"currencySignLacking", Fn::From, "\xC2\xA4", -2, 10, 0, "_x", 1},
    {"latin9Letters", Fn::From, "\xC5\xA0\xC5\xA1\xC5\xBD\xC5\xBE\xC5\x92\xC5\x93\xC5\xB8", -2, 10, 0,
     "\xA6\xA8\xB4\xB8\xBC\xBD\xBE", 7},
    {"eAcute", Fn::From, "\xC3\xA9", -2, 10, 0, "\xE9", 1},
    {"rejectedTakesTheLetter", Fn::From, "\xC3" "A", -2, 10, 0, "\xB7\xB7x", 2},
    {"loneContinuation", Fn::From, "a\x80" "b", -2, 10, 0, "a\xB7" "b", 3},
    {"incompleteAtEnd", Fn::From, "a\xE2\x82", -2, 10, 0, "a\xB7\xB7x", 3},
    {"overlongTwoBytes", Fn::From, "\xC0\x80", -2, 10, 0, "\xB7\xB7x", 2},
    {"surrogate", Fn::From, "\xED\xA0\x80", -2, 10, 0, "\xB7\xB7\xB7x", 3},
    {"aboveUnicode", Fn::From, "\xF4\x90\x80\x80", -2, 10, 0, "\xB7\xB7\xB7\xB7x", 4},
    {"f5Byte", Fn::From, "\xF5" "a", -2, 10, 0, "\xB7" "a", 2},
    {"emoji", Fn::From, "\xF0\x9F\x98\x80", -2, 10, 0, "_x", 1},
    // Above U+FFFF no character is in the table; looked up by its low 16 bits
    // U+10041 was 'A', U+2000A a line feed and U+220AC the euro sign.
    {"planeOneLetterBits", Fn::From, "\xF0\x90\x81\x81", -2, 10, 0, "_x", 1},
    {"planeTwoLineFeedBits", Fn::From, "a\xF0\xA0\x80\x8A" "b", -2, 10, 0, "a_bx", 3},
    {"planeTwoEuroBits", Fn::From, "\xF0\xA2\x82\xAC", -2, 10, 0, "_x", 1},
    {"lastCodePoint", Fn::From, "\xF4\x8F\xBF\xBF", -2, 10, 0, "_x", 1},
    {"extendPlaneTwo", Fn::FromExtend, "\xF0\xA2\x82\xAC", -2, 10, 0, "_x", 1},
    {"nulByteBecomes9D", Fn::From, std::string("a\0b", 3), -2, 10, 0, "a\x9D" "b", 3},
    {"negativeLengthStopsAtNul", Fn::From, "ab", -1, 10, 0, "abx", 2},
    {"cutAtDestination", Fn::From, "\xC3\xA9\xE2\x82\xAC" "x", -2, 2, 0, "\xE9\xA4", 2},
    {"badBytesCutAtDestination", Fn::From, "a\xC3" "A", -2, 2, 0, "a\xB7", 2},
    {"blankFill", Fn::From, "abc", -2, 10, KKU_BLANK, "abc       x", 3},
    {"trimAndNul", Fn::From, "ab ", -2, 10, KKU_NUL | KKU_TRIM, std::string("ab\0", 3), 2},
    {"nulAfterText", Fn::From, "ab", -2, 10, KKU_NUL, std::string("ab\0x", 4), 2},
    {"noRoomForNul", Fn::From, "abcd", -2, 4, KKU_NUL, "abcdx", 4},
    {"fullBlankField", Fn::From, "ab  ", -2, 4, KKU_BLANK | KKU_TRIM, "ab  x", 4},
    {"trimThenFill", Fn::From, "ab  ", -2, 6, KKU_BLANK | KKU_TRIM, "ab    x", 2},
    {"extendKeepsBadBytes", Fn::FromExtend, "\xC3" "A", -2, 10, 0, "\xC3" "Ax", 2},
    {"extendPassesLatin", Fn::FromExtend, "caf\xE9", -2, 10, 0, "caf\xE9x", 4},
    {"extendConvertsValid", Fn::FromExtend, "\xE9 \xC3\xA9", -2, 10, 0, "\xE9 \xE9x", 3},
    {"toE9", Fn::To, "\xE9", -2, 10, 0, "\xC3\xA9x", 2},
    {"toNoRoom", Fn::To, "\xE9", -2, 1, 0, "x", 0},
    {"toEuro", Fn::To, "\xA4", -2, 10, 0, "\xE2\x82\xAC", 3},
    {"toStopsBeforeSequence", Fn::To, "a\xA4" "b", -2, 3, 0, "axx", 1},
    {"toNulByte", Fn::To, std::string("\0a", 2), -2, 10, 0, std::string("\0a", 2), 2},
    {"toBlankFill", Fn::To, "\xE9", -2, 5, KKU_BLANK, "\xC3\xA9   x", 2},
    {"toTrimNul", Fn::To, "a  ", -1, 5, KKU_NUL | KKU_TRIM, std::string("a\0", 2), 1},
    {"toControlBytes", Fn::To, "\x80\x9D", -2, 10, 0, "\xC2\x80\xC2\x9D", 4},
    {"toExtendCopiesUtf8", Fn::ToExtend, "\xC3\xA9", -2, 10, 0, "\xC3\xA9x", 2},
    {"toExtendConvertsLatin", Fn::ToExtend, "\xE9" "a", -2, 10, 0, "\xC3\xA9" "ax", 3},
    {"toExtendMixed", Fn::ToExtend, "\xE9\xC3\xA9", -2, 10, 0, "\xC3\xA9\xC3\xA9x", 4},
    {"toExtendRejectRescans", Fn::ToExtend, "\xC3" "A", -2, 10, 0, "\xC3\x83" "Ax", 3},
    {"toExtendIncompleteEnd", Fn::ToExtend, "a\xE2\x82", -2, 10, 0, "a\xC3\xA2\xC2\x82", 5},
    {"toExtendNoRoom", Fn::ToExtend, "a\xE2\x82\xAC", -2, 3, 0, "axx", 1},
};
// The name field becomes part of the test name, so it must be unique in the table and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(CodePage, Conversion, ::testing::ValuesIn(conversionCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- agreement with glibc's iconv ---------------------------------------------------

TEST_F(CodePageTest, EveryByteAgreesWithIconv)
{
    // iconv_open takes the target first and the source second. A failure is reported as -1 cast to
    // iconv_t and not as a null pointer.
    iconv_t cd = iconv_open("UTF-8", "ISO-8859-15");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char ref[8];
        // iconv moves the pointers and lowers the counts it is given, so all four are set up anew
        // for the next byte.
        char *ip = in;
        char *op = ref;
        size_t il = 1, ol = sizeof ref;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
        // ol now holds the room left over. For byte A4 it is 5, so the reference text is 8 - 5 = 3
        // bytes long.
        const std::string expected(ref, sizeof ref - ol);
        char out[8];
        const int n = kku_to_utf8(reinterpret_cast<const unsigned char *>(in), 1, out, sizeof out, 0);
        ASSERT_EQ(std::string(out, static_cast<size_t>(n)), expected) << "byte " << b;
        // and back again
        char back[2];
        ASSERT_EQ(kku_from_utf8(expected.data(), static_cast<long>(expected.size()), back, 2, 0), 1);
        // Byte 0 does not survive the round trip: it comes back as 9D, as does byte 9D itself. The
        // other 254 values return unchanged besides.
        ASSERT_EQ(static_cast<unsigned char>(back[0]), b == 0 ? 0x9D : b) << "byte " << b;
    }
    iconv_close(cd);
}

TEST_F(CodePageTest, EveryCodePointAgreesWithIconv)
{
    iconv_t cd = iconv_open("ISO-8859-15", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Counts the characters that iconv can map, so the loop cannot pass merely because everything
    // was answered with '_'.
    int mapped = 0;
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        // Surrogates have no valid UTF-8 form, so they are not characters to compare; the
        // surrogate row above covers them as malformed input.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string in = utf8Of(cp);
        char ref[4];
        char *ip = &in[0];
        char *op = ref;
        size_t il = in.size(), ol = sizeof ref;
        // Puts the descriptor back to its initial state, since the preceding conversion may have
        // ended in an error.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv returns -1 for a character that ISO-8859-15 lacks. That is the expected outcome
        // for nearly the whole range and not a test failure.
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
        char out[4];
        // The result is 1 whether the character was mapped or replaced, so the two cases can be
        // told apart by the byte alone.
        ASSERT_EQ(kku_from_utf8(in.data(), static_cast<long>(in.size()), out, sizeof out, 0), 1);
        const unsigned char got = static_cast<unsigned char>(out[0]);
        if (cp == 0) {
            EXPECT_EQ(got, 0x9D);  // 0 marks a lacking character in the table
        } else if (ok) {
            ++mapped;
            ASSERT_EQ(got, static_cast<unsigned char>(ref[0])) << std::hex << "U+" << cp;
        } else {
            ASSERT_EQ(got, '_') << std::hex << "U+" << cp;
        }
    }
    // 256 byte values less U+0000, which is handled in its own branch above and not counted.
    EXPECT_EQ(mapped, 255);
    iconv_close(cd);
}

// Four-byte UTF-8: every character of the planes above the first is lacking in an
// 8-bit code page, whatever its low 16 bits say.
TEST_F(CodePageTest, EveryCodePointAboveFfffIsUnderscore)
{
    for (uint32_t cp = 0x10000; cp <= 0x10FFFF; ++cp) {
        const std::string in = utf8Of(cp);
        // Makes sure the input really is a four-byte sequence, because the call below passes the
        // length 4 as a constant.
        ASSERT_EQ(in.size(), 4u);
        char out[4] = {'x', 'x', 'x', 'x'};
        ASSERT_EQ(kku_from_utf8(in.data(), 4, out, sizeof out, 0), 1) << std::hex << "U+" << cp;
        ASSERT_EQ(out[0], '_') << std::hex << "U+" << cp;
        // One input character may fill one byte; a second written byte would overwrite this
        // filler.
        ASSERT_EQ(out[1], 'x');
    }
}

// Pins the binary layout that table files share with the built-in table: magic at 0, length at 4,
// name at 8, hash at 40, then the two lookup tables. The TableFile tests patch these same offsets.
TEST_F(CodePageTest, BuiltinTableLayout)
{
    const unsigned char *t = kku_utab();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::memcmp(t, "CINU", 4), 0);
    // Put together byte by byte, so the check does not depend on the host's byte order. The third
    // byte is needed because 70192 (0x11230) does not fit in 16 bits.
    EXPECT_EQ(t[4] | t[5] << 8 | t[6] << 16, 70192);
    EXPECT_STREQ(reinterpret_cast<const char *>(t + 8), "ISO8859-15");
    // The name's hash, the sum of character times position: 'I' 73*1 + 'S' 83*2 + 'O' 79*3 and so
    // on up to '5' 53*10 gives 3028.
    EXPECT_EQ(t[40] | t[41] << 8, 3028);
    // Entries of this table are four bytes wide and indexed by the code page byte; the other table
    // is indexed by code point with one byte per entry.
    const unsigned char *euro = t + kkuOffCodePoints + 4 * 0xA4;
    EXPECT_EQ(euro[0] | euro[1] << 8, 0x20AC);
    EXPECT_EQ(t[kkuOffBytes + 0], 0x9D);
    EXPECT_EQ(t[kkuOffBytes + 0xA4], '_');  // prepared: lacking characters are '_'
    EXPECT_EQ(t[kkuOffBytes + 0x20AC], 0xA4);
    EXPECT_EQ(kku_active(), t);
    // A repeated initialisation must leave the prepared table as it is.
    kku_init();
    EXPECT_EQ(t[kkuOffBytes + 0xA4], '_');
}

// ---- character count and case mapping -----------------------------------------------

struct CharlenCase {
    const char *name;
    std::string in;
    long n;
    int count;
    int state;
};

class CharLength : public ::testing::TestWithParam<CharlenCase> {};

TEST_P(CharLength, Row)
{
    const CharlenCase &c = GetParam();
    // A value that no row expects, so a state left unset shows up as a failure.
    int state = 99;
    EXPECT_EQ(kku_charlen(reinterpret_cast<const unsigned char *>(c.in.c_str()),
                          c.n == -2 ? static_cast<long>(c.in.size()) : c.n, &state),
              c.count);
    EXPECT_EQ(state, c.state);
}

// The state is 0 for plain ASCII or empty text, 1 once a valid multi-byte character was met and -1
// after a malformed or unfinished one; later ASCII does not change it back. A sequence cut off by
// the end is not counted, so "a" plus C3 gives 1. C3 with a following 'A' counts as one, but a
// lone 80 before "ab" gives 3.
const CharlenCase charlenCases[] = {
    {"twoChars", "a\xC3\xA9", -2, 2, 1},
    {"endsInside", "a\xC3", -2, 1, -1},
    {"ascii", "abc", -2, 3, 0},
    {"rejectedIsOne", "\xC3" "A", -2, 1, -1},
    {"asciiAfterChar", "\xC3\xA9 a", -2, 3, 1},
    {"asciiAfterRejected", "\x80" "ab", -2, 3, -1},
    {"upToNul", "ab\xE2\x82\xAC", -1, 3, 1},
    {"fourBytes", "\xF0\x9F\x98\x80", -2, 1, 1},
    {"empty", "", -2, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(CodePage, CharLength, ::testing::ValuesIn(charlenCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The mapping works on UTF-8 bytes and keeps the length, so the lambdas size the output from the
// input. It covers ASCII and the two-byte letters led by C3.
TEST(CodePageCase, UpperAndLower)
{
    auto upper = [](const std::string &s) {
        std::string out(s.size(), '?');
        kku2Upper(reinterpret_cast<const unsigned char *>(s.data()), &out[0], static_cast<int>(s.size()));
        return out;
    };
    auto lower = [](const std::string &s) {
        std::string out(s.size(), '?');
        kku2Lower(reinterpret_cast<const unsigned char *>(s.data()), &out[0], static_cast<int>(s.size()));
        return out;
    };
    // Upper and lower case lie 0x20 apart in the second byte: A9 - 0x20 = 89.
    EXPECT_EQ(upper("\xC3\xA9"), "\xC3\x89");
    EXPECT_EQ(upper("\xC3\xB7"), "\xC3\xB7");          // division sign
    // U+00FF stays because its capital is U+0178, which has another lead byte, C5.
    EXPECT_EQ(upper("ab\xC3\xA0z\xC3\xBE\xC3\xBF"), "AB\xC3\x80Z\xC3\x9E\xC3\xBF");
    EXPECT_EQ(upper("\xE2\x82\xAC"), "\xE2\x82\xAC");  // other characters stay
    EXPECT_EQ(lower("\xC3\x89Z"), "\xC3\xA9z");
    EXPECT_EQ(lower("\xC3\x97"), "\xC3\x97");          // multiplication sign
    // U+00DF has no single capital in this range, so it must not be shifted although it lies next
    // to letters that are.
    EXPECT_EQ(lower("\xC3\x9F\xC3\x80"), "\xC3\x9F\xC3\xA0");
    EXPECT_EQ(lower("A\xC3"), "a\xC3");                // a lone lead byte at the end
}

// ---- activation and table files ------------------------------------------------------

TEST_F(CodePageTest, Utf8CopiesBytes)
{
    char err[kkuErrSize];
    char previous[kkuNameSize];
    EXPECT_EQ(kku_activate("UTF-8", err, previous), 0);
    EXPECT_STREQ(previous, "ISO8859-15");
    // A null table means no conversion: both directions then copy bytes and check nothing, which
    // is why the unfinished C3 below passes through.
    EXPECT_EQ(kku_active(), nullptr);
    char out[8];
    EXPECT_EQ(kku_from_utf8("\xE2\x82\xAC\xC3", 4, out, sizeof out, 0), 4);
    EXPECT_EQ(std::string(out, 4), "\xE2\x82\xAC\xC3");
    EXPECT_EQ(kku_to_utf8(reinterpret_cast<const unsigned char *>("\xE9z"), 2, out, sizeof out, 0), 2);
    EXPECT_EQ(std::string(out, 2), "\xE9z");
    // The destination size still limits a plain copy.
    EXPECT_EQ(kku_from_utf8("abcdef", 6, out, 3, 0), 3);
    EXPECT_EQ(kku_activate("ISO8859-15", err, previous), 0);
    EXPECT_STREQ(previous, "UTF-8");
    EXPECT_EQ(kku_active(), kku_utab());
    // A null name serves here to read back the name of the active code page.
    EXPECT_EQ(kku_activate(nullptr, err, previous), 0);
    EXPECT_STREQ(previous, "ISO8859-15");
}

TEST_F(CodePageTest, OverlongNameIsRefused)
{
    char err[kkuErrSize];
    char previous[kkuNameSize];
    // 32 characters fill the whole name field of a table and leave no place for a NUL.
    const std::string name(32, 'N');
    EXPECT_EQ(kku_activate(name.c_str(), err, previous), 1);
    EXPECT_EQ(std::string(err), "kkunicode: " + name + " Name too long for a Unicode table");
    EXPECT_EQ(kku_activate(nullptr, err, previous), 0);
    EXPECT_STREQ(previous, "ISO8859-15");
    // The refusal must leave both the name and the table that were active before.
    EXPECT_EQ(kku_active(), kku_utab());
}

namespace {

// Computes the name hash independently of the code under test. The weight is the position counted
// from 1, so swapped letters change the result: "AB" gives 65 + 132 = 197, "BA" gives 66 + 130 =
// 196.
uint32_t hashOf(const std::string &name)
{
    uint32_t h = 0;
    for (size_t i = 0; i < name.size(); ++i)
        h += static_cast<unsigned char>(name[i]) * static_cast<uint32_t>(i + 1);
    return h;
}

// Writes the low byte first whatever the host's byte order: 70000 (0x11170) becomes 70 11 01 00.
// The string must already reach to off + 3.
void putU32(std::string &t, size_t off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        t[off + i] = static_cast<char>(v >> (8 * i));
}

} // namespace

// Points KW at a temporary directory with its own encoding folder, so a test decides which table
// files exist. Damaged files are made by patching a copy of the generated ISO8859-1 table.
class TableFile : public CodePageTest {
protected:
    void SetUp() override
    {
        CodePageTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        const char *kw = std::getenv("KW");
        // Remembered apart from the value, so that a variable that was unset can be told from one
        // that was empty.
        hadKw = kw != nullptr;
        if (kw)
            oldKw = kw;
        setenv("KW", tmp.path().toUtf8().constData(), 1);
        ASSERT_EQ(mkdir((tmp.path().toStdString() + "/encoding").c_str(), 0700), 0);
        std::ifstream f(R4_BINARY_DIR "/base/encoding/ISO8859-1.uct", std::ios::binary);
        latin1.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the string empty, so this check catches a missing
        // fixture too.
        ASSERT_EQ(latin1.size(), kkuTableSize) << "generated fixture missing";
    }
    void TearDown() override
    {
        if (hadKw)
            setenv("KW", oldKw.c_str(), 1);
        else
            unsetenv("KW");
        CodePageTest::TearDown();
    }
    // Builds the path the loader is expected to use, which the tests also need for the error
    // texts.
    std::string pathOf(const std::string &name) const
    {
        return tmp.path().toStdString() + "/encoding/" + name + ".uct";
    }
    void write(const std::string &name, const std::string &data) const
    {
        // The stream is closed on leaving the function, so the data is on file before the loader
        // opens it.
        std::ofstream f(pathOf(name), std::ios::binary);
        f << data;
    }
    // the ISO8859-1 table renamed, with its hash
    std::string renamed(const std::string &name) const
    {
        std::string t = latin1;
        // Clears the whole field first, or the end of a longer old name would remain behind a
        // shorter new one.
        std::memset(&t[8], 0, 32);
        std::memcpy(&t[8], name.data(), name.size());
        putU32(t, 40, hashOf(name));
        return t;
    }
    // Expects the activation to fail with the built-in table still in use, then returns the
    // message for comparison.
    std::string activateError(const char *name)
    {
        char err[kkuErrSize];
        std::memset(err, 'x', sizeof err);
        EXPECT_EQ(kku_activate(name, err, nullptr), 1);
        EXPECT_EQ(kku_active(), kku_utab());
        return err;
    }
    QTemporaryDir tmp;
    std::string latin1;
    bool hadKw = false;
    std::string oldKw;
};

TEST_F(TableFile, LoadsAndActivates)
{
    write("ISO8859-1", latin1);
    char err[kkuErrSize];
    char previous[kkuNameSize];
    ASSERT_EQ(kku_activate("ISO8859-1", err, previous), 0) << err;
    EXPECT_STREQ(previous, "ISO8859-15");
    char out[8];
    // The opposite of the built-in table: ISO8859-1 lacks the euro and has U+00A4 at A4.
    EXPECT_EQ(kku_from_utf8("\xE2\x82\xAC\xC2\xA4", -1, out, sizeof out, 0), 2);
    EXPECT_EQ(std::string(out, 2), "_\xA4");
    EXPECT_EQ(kku_to_utf8(reinterpret_cast<const unsigned char *>("\xA4"), 1, out, sizeof out, 0), 2);
    EXPECT_EQ(std::string(out, 2), "\xC2\xA4");
    // both stay in the list: switching back and forth needs no file
    std::remove(pathOf("ISO8859-1").c_str());
    EXPECT_EQ(kku_activate("ISO8859-15", err, previous), 0);
    EXPECT_STREQ(previous, "ISO8859-1");
    EXPECT_EQ(kku_activate("ISO8859-1", err, previous), 0);
    EXPECT_NE(kku_active(), kku_utab());
    // a table the caller holds is freed; listed ones are not
    void *listed = const_cast<unsigned char *>(kku_active());
    kku_unload(&listed);
    EXPECT_NE(listed, nullptr);
    void *own = std::malloc(16);
    kku_unload(&own);
    EXPECT_EQ(own, nullptr);
}

TEST_F(TableFile, LongerFileReadsOneTable)
{
    // Surplus bytes after the first 70192 are not an error.
    write("ISO8859-1", latin1 + "trailing bytes");
    char err[kkuErrSize];
    EXPECT_EQ(kku_activate("ISO8859-1", err, nullptr), 0) << err;
}

TEST_F(TableFile, OpenFails)
{
    // Error 2 is ENOENT: no file was written in this test.
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Error 2 open Unicode table " + pathOf("ISO8859-1"));
    char previous[kkuNameSize];
    kku_activate(nullptr, nullptr, previous);
    EXPECT_STREQ(previous, "ISO8859-15") << "a failed load keeps the active name";
}

TEST_F(TableFile, NothingRead)
{
    write("ISO8859-1", "");
    // Reaching the end of an empty file sets no errno, hence error 0.
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Error 0 reading 70192 bytes for Unicode table " + pathOf("ISO8859-1"));
    ASSERT_EQ(std::remove(pathOf("ISO8859-1").c_str()), 0);
    // A directory under the table's name can be opened for reading on Linux, but reading it fails
    // with EISDIR, 21.
    ASSERT_EQ(mkdir(pathOf("ISO8859-1").c_str(), 0700), 0);
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Error 21 reading 70192 bytes for Unicode table " + pathOf("ISO8859-1"));
}

TEST_F(TableFile, ShortFile)
{
    // The header in these 1000 bytes is intact, so the byte count alone must give the file away.
    write("ISO8859-1", latin1.substr(0, 1000));
    EXPECT_EQ(activateError("ISO8859-1"), "kkunicode: ISO8859-1 Expecting 70192 bytes, got 1000 bytes "
                                          "for Unicode table " + pathOf("ISO8859-1"));
}

TEST_F(TableFile, WrongMagic)
{
    std::string t = latin1;
    // The first four bytes are read as a little-endian number: 58 49 4E 55 gives 554e4958. The
    // expected value is printed in decimal, 1431193923, which is 554e4943.
    t[0] = 'X';
    write("ISO8859-1", t);
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Wrong File Magic, expecting 1431193923x, got 554e4958 for Unicode "
              "table " + pathOf("ISO8859-1") + ". Use 'kkunigen' to regenerate table");
}

TEST_F(TableFile, WrongLengthField)
{
    std::string t = latin1;
    // The message mixes bases: 70192 is decimal, while 11170 is 70000 in hexadecimal.
    putU32(t, 4, 70000);
    write("ISO8859-1", t);
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Wrong File Length Value, expecting 70192, got 11170 for Unicode "
              "table " + pathOf("ISO8859-1") + ". Use 'kkunigen' to regenerate table");
}

TEST_F(TableFile, WrongName)
{
    // The renamed table carries a hash that fits its new name, so the mismatch with the requested
    // name is the one thing wrong.
    write("ISO8859-1", renamed("ISO8859-2"));
    EXPECT_EQ(activateError("ISO8859-1"), "kkunicode: ISO8859-1 Wrong codetable, expecting ISO8859-1, "
                                          "got ISO8859-2 from Unicode table " + pathOf("ISO8859-1"));
    // a name field without its NUL is read up to the field's end
    std::string t = latin1;
    std::memset(&t[8], 'Z', 32);
    write("ISO8859-1", t);
    EXPECT_EQ(activateError("ISO8859-1"), "kkunicode: ISO8859-1 Wrong codetable, expecting ISO8859-1, got " +
                                              std::string(32, 'Z') + " from Unicode table " + pathOf("ISO8859-1"));
}

TEST_F(TableFile, WrongHash)
{
    std::string t = latin1;
    // The message gives the hash stored in the file as the expected one and the computed hash as
    // the one it got: 1234 against 9c2, which is 2498.
    putU32(t, 40, 0x1234);
    write("ISO8859-1", t);
    EXPECT_EQ(activateError("ISO8859-1"),
              "kkunicode: ISO8859-1 Wrong Hashcode, expecting 1234, got " + [] {
                  char h[16];
                  std::snprintf(h, sizeof h, "%x", hashOf("ISO8859-1"));
                  return std::string(h);
              }() + " for Unicode table " + pathOf("ISO8859-1") + ". Use 'kkunigen' to regenerate table");
}

TEST_F(TableFile, ThirtyTwoSlots)
{
    char err[kkuErrSize];
    // Starts at 1 because the built-in table holds one of the 32 slots; the names T101 to T131
    // fill the other 31.
    for (int i = 1; i < kkuMaxTables; ++i) {
        const std::string name = "T" + std::to_string(100 + i);
        write(name, renamed(name));
        ASSERT_EQ(kku_activate(name.c_str(), err, nullptr), 0) << err;
    }
    // The file exists and is valid, so the refusal can come only from the full list.
    write("T200", renamed("T200"));
    EXPECT_EQ(kku_activate("T200", err, nullptr), 1);
    EXPECT_STREQ(err, "kkunicode: Only 32 Unicode Tables available. T200");
    // listed tables are still found
    EXPECT_EQ(kku_activate("T105", err, nullptr), 0);
    EXPECT_EQ(kku_activate("ISO8859-15", err, nullptr), 0);
    kku_freeall();
    // After the list was freed there is room again, and the same file now loads.
    EXPECT_EQ(kku_activate("T200", err, nullptr), 0) << err;
}
