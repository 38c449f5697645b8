// kkcc_text_test.cpp: text, hexadecimal and bit field conversions through kkcc.
#include "base/kkcc.h"
#include "base/kku.h"

#include "tests/base/kkcc_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace kkcctest;

// This suite's sources stand in zeros, with eight spare bytes behind them.
constexpr SourceFrame zeroFramed{0, 8};

struct TextCase {
    const char *name;
    char st;
    int sd;
    std::string src;
    char dt;
    uint32_t dl;
    int dd;
    int rc;
    std::string expected;       // the target after the call; empty with rc != 0: untouched
    std::string initial = {};   // the target's previous content (bits are kept)
};

class TextTest : public ::testing::TestWithParam<TextCase> {
protected:
    void SetUp() override { kku_freeall(); }   // the built-in ISO8859-15 page is active
};

TEST_P(TextTest, Converts)
{
    const TextCase &c = GetParam();
    const Conversion r = convert(c.st, c.sd, c.src, c.dt, c.dl, c.dd, c.initial, zeroFramed);
    expectConversion(r, c.rc, c.expected, c.dl, c.initial);
}

const TextCase textCases[] = {
    // Copies with blank padding.
    {"utf8Copy", 'W', 0, "Gr\xc3\xbc\xc3\x9f", 'W', 8, 0, 0, "Gr\xc3\xbc\xc3\x9f  "},
    {"utf8CopyCut", 'W', 0, "abcdef", 'W', 4, 0, 0, "abcd"},
    {"textCopy", 'X', 0, "abc", 'X', 5, 0, 0, "abc  "},
    {"textCopyCut", 'X', 0, "abcdef", 'X', 3, 0, 0, "abc"},
    // Recoding through the active code page.
    {"utf8IntoText", 'W', 0, "M\xc3\xbcller", 'X', 8, 0, 0, "M\xfcller  "},
    {"utf8EuroIntoText", 'W', 0, "\xe2\x82\xac 5", 'X', 4, 0, 0, "\xa4 5 "},
    {"textIntoUtf8", 'X', 0, "Stra\xdf" "e", 'W', 8, 0, 0, "Stra\xc3\x9f" "e "},
    {"textEuroIntoUtf8", 'X', 0, "\xa4", 'W', 4, 0, 0, "\xe2\x82\xac "},
    // Hexadecimal dumps.
    {"dumpWithBlanks", 'X', 0, "\x01\xab\xff", 'Y', 8, 0, 0, "01ABFF  "},
    {"dumpOddLength", 'X', 0, "\x01\xab\xff", 'Y', 5, 0, 0, "01AB "},
    {"dumpExact", 'X', 0, "AB", 'Y', 4, 0, 0, "4142"},
    {"utf8DumpedElsewhere", 'W', 0, "A\xc3\xa4", 'B', 4, 0, 0, "41C3"},
    // Hexadecimal text into bytes.
    {"hexIntoText", 'Y', 0, "4142", 'X', 4, 0, 0, "AB  "},
    {"hexLowerCase", 'Y', 0, "6a6B", 'X', 2, 0, 0, "jk"},
    {"hexBlankIsZero", 'Y', 0, "41 2", 'X', 2, 0, 0, "A\x02"},
    {"hexOddDigitIgnored", 'Y', 0, "414", 'X', 3, 0, 0, "A  "},
    {"hexCutAtTarget", 'Y', 0, "414243", 'X', 2, 0, 0, "AB"},
    {"hexBadDigit", 'Y', 0, "4G42", 'X', 4, 0, 10, ""},
    {"hexBadSecondPair", 'Y', 0, "41G2", 'X', 4, 0, 10, "A###"},
    {"hexAboveF", 'Y', 0, "4g", 'X', 1, 0, 10, ""},
    {"hexHighByte", 'Y', 0, "\xe4" "1", 'X', 1, 0, 10, ""},
    {"hexIntoNumber", 'Y', 0, "4142", 'B', 4, 0, 9, ""},
    {"hexCopy", 'Y', 0, "4142", 'Y', 6, 0, 0, "4142  "},
    {"hexCopyCut", 'Y', 0, "414243", 'Y', 4, 0, 0, "4142"},
    // The old German code sets.
    {"umlautSet0", 'X', 0, "M\xfcller", 'Z', 6, 0, 0, "M}ller"},
    {"umlautSet1", 'X', 0, "M\xfcller", 'Z', 6, 1, 0, "M\x81ller"},
    {"umlautSet2", 'X', 0, "M\xfcller", 'Z', 8, 2, 0, "M\xfcller  "},
    {"allUmlautsSet0", 'X', 0, "\xe4\xf6\xfc\xc4\xd6\xdc\xdf@", 'Z', 8, 0, 0, "{|}[\\]~@"},
    {"codeSet3", 'X', 0, "M\xfcller", 'Z', 6, 3, 28, ""},
    {"set0IntoText", 'Z', 0, "[rger", 'X', 5, 0, 0, "\xc4rger"},
    {"set0IntoSet1", 'Z', 0, "Gr|~e", 'Z', 6, 1, 0, "Gr\x94\xe1" "e "},
    {"set1IntoSet0", 'Z', 1, "\x8e\x99\x9a", 'Z', 3, 0, 0, "[\\]"},
    // '@' and the letters up to 'Z' are never umlauts.
    {"atStays", 'Z', 0, "@AZ", 'X', 3, 0, 0, "@AZ"},
    {"sourceSet5", 'Z', 5, "abc", 'X', 3, 0, 28, ""},
    {"targetSet3", 'Z', 0, "abc", 'Z', 3, 3, 28, ""},
    {"codeSetIntoNumber", 'Z', 0, "12", 'B', 4, 0, 11, ""},
    {"codeSetIntoUtf8", 'Z', 0, "12", 'W', 4, 0, 11, ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextTest, ::testing::ValuesIn(textCases),
                         [](const auto &c) { return std::string(c.param.name); });

const TextCase bitCases[] = {
    // 'b': bit count = length, offset from the top bit = decimals; the field lies in
    // the first byte whatever its length says (the sources here are padded).
    {"bitFieldIntoDigits", 'b', 2, "\xb4\0\0"s, '9', 3, 0, 0, "110"},
    {"bitFieldKeepsBitsAbove", 'b', 2, "\xb4\0\0"s, '9', 8, 0, 0, "00010110"},
    {"bitFieldIntoText", 'b', 0, "\x80\0"s, 'X', 2, 0, 0, "10"},
    {"bitFieldTopBit", 'b', 0, "\x80", 'H', 1, 0, 0, "1"},
    {"bitFieldBeyondByte", 'b', 0, "\xff"s + std::string(7, '\0'), '9', 10, 0, 0, "0011111111"},
    {"bitFieldTooLong", 'b', 0, std::string(9, '\xff'), '9', 3, 0, 5, ""},
    {"bitOffsetTooLarge", 'b', 8, "\xff", '9', 3, 0, 5, ""},
    {"bitFieldPastBit0", 'b', 4, "\xff\xff\xff\xff\xff", '9', 3, 0, 3, ""},
    {"bitIntoB", 'b', 3, "\x10", 'B', 4, 2, 0, le(1, 4)},
    {"bitIntoP2", 'b', 3, "\x00", 'P', 2, 0, 0, le(0, 2)},
    {"bitIntoBOddLength", 'b', 3, "\x10", 'B', 3, 0, 0, "###"},
    {"bitIntoG", 'b', 3, "\x10", 'G', 3, 0, 4, ""},
    // 'L' big-endian, 'l' and 'p' little-endian: one bit.
    {"bigEndianBit9", 'L', 9, "\x02\x00"s, '9', 1, 0, 0, "1"},
    {"bigEndianBit9Clear", 'L', 9, "\x00\x02"s, '9', 1, 0, 0, "0"},
    {"littleEndianBit9", 'l', 9, "\x00\x02"s, '9', 2, 0, 0, "01"},
    {"littleEndianBit63", 'p', 63, "\0\0\0\0\0\0\0\x80"s, 'X', 1, 0, 0, "1"},
    {"bigEndianBadLength", 'L', 0, "\x01\x02\x03", '9', 1, 0, 2, ""},
    // Numbers into bits: the other bits are kept.
    {"oneSetsBigEndianBit9", 'B', 0, le(1, 4), 'L', 2, 9, 0, "\x02\x10"s, "\x00\x10"s},
    {"zeroClearsBigEndianBit9", 'B', 0, le(0, 4), 'L', 2, 9, 0, "\x01\xff"s, "\x03\xff"s},
    {"oneSetsLittleEndianBit0", 'G', 0, "7", 'l', 4, 0, 0, "\x81\0\0\0"s, "\x80\0\0\0"s},
    {"zeroClearsP", '9', 0, "0", 'p', 1, 7, 0, "\x7f", "\xff"},
    {"bitNumberModulo64", 'B', 0, le(1, 4), 'l', 2, 65, 0, "\x02\x00"s, "\x00\x00"s},
    {"bitTargetBadLength", 'B', 0, le(1, 4), 'L', 3, 0, 2, "", "abc"},
    // Digit texts into a bit field of one byte (only that byte is written).
    {"digitsSetAndClear", '9', 0, "101", 'b', 3, 0, 0, "\xa0##", "\x40"},
    {"digitsAtOffset", '9', 0, "11", 'b', 2, 6, 0, "\x03#", "\x00"s},
    {"digitsPastBit0", '9', 0, "1111", 'b', 2, 6, 0, "\x03#", "\x00"s},
    {"editedDigits", 'H', 0, "01", 'b', 2, 0, 0, "\x7f#", "\xbf"},
    {"textDigits", 'X', 0, "1", 'b', 1, 3, 0, "\x10", "\x00"s},
    {"bitFieldTooWide", '9', 0, "1", 'b', 6, 3, 5, "", "\x00"s},
    {"bitFieldFromBinary", 'B', 0, le(1, 4), 'b', 1, 0, 4, "", "\x00"s},
};

INSTANTIATE_TEST_SUITE_P(Bits, TextTest, ::testing::ValuesIn(bitCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KkccBits, BitIntoBinarySetsTargetDecimalsToZero)
{
    const Conversion r = convert('b', 3, "\x10", 'B', 4, 2, std::string(), zeroFramed);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dstDecimals, 0);
    EXPECT_EQ(r.srcDecimals, 3);
}

TEST(KkccText, HexOfLengthZeroReadsUpToNul)
{
    // A source of length 0 is read up to its NUL, at most the target's length.
    unsigned char src[8] = {'4', '1', '4', '2', 0, 'x', 'x', 'x'};
    unsigned char dst[8];
    std::memset(dst, fillByte, sizeof dst);
    kkccfeldTyp s{1, 0, 'Y', 0, {0, 0}};
    kkccfeldTyp d{1, 6, 'Y', 0, {0, 0}};
    ASSERT_EQ(kkcc(&s, &d, src, dst), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dst), 8), "4142  ##");
    d.length = 3;
    ASSERT_EQ(kkcc(&s, &d, src, dst), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dst), 3), "414");
}

} // namespace
