// kkcc_num_test.cpp: numeric field conversions through kkcc: numeric texts, digit
// fields, binary integers, reals, base-62 and hexadecimal numbers, the number writer.
#include "base/kkcc.h"

#include "tests/base/kkcc_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace kkcctest;

// Feeds numeric fields through kkcc, mostly by way of convert, and compares the return code and
// the target bytes with literal expectations. The rows of numCases each pin down a single rule,
// while pairCases crosses source forms of 1234,5 and -1234,5 with the target forms and picks the
// expected bytes by sign and source kind. The later tests cover what a row cannot express: changed
// separators and flags, the rounding mode, descriptors that the call itself alters, and the shared
// descriptors. Separators and flags are process-wide, so a test that changes them has to put them
// back before the next one runs.
std::string dbl(double x)
{
    std::string s(8, '\0');
    std::memcpy(&s[0], &x, 8);
    return s;
}

// The byte count decides how a real is read: these four bytes make a source of length 4, the eight
// of dbl one of length 8. Any other count is refused, as row realBadLength shows with three bytes
// and error 7.
std::string flt(float x)
{
    std::string s(4, '\0');
    std::memcpy(&s[0], &x, 4);
    return s;
}

struct NumCase {
    const char *name;
    char st;            // source type, decimals, bytes (length = bytes' size)
    int sd;
    // The number of bytes is the source length, so a row sets up a bad length by its content:
    // "abc" in a 'B' row is a three-byte integer and gives error 2. Bytes with a NUL among them
    // need the s suffix or a helper such as le, because a plain literal would end at the NUL.
    std::string src;
    char dt;            // target type, length, decimals
    uint32_t dl;
    // Source and target decimals together decide the rescaling. "1,5" read with 2 decimals is held
    // as 150; -12,99 is held as -1299 and becomes -12 with 0 target decimals, since the division
    // cuts towards zero.
    int dd;
    int rc;
    std::string expected;   // target after the call; empty with rc != 0: untouched
};

// The fixture sets nothing up, so the rows count on the default separators: ',' before the
// decimals and '.' between groups. A test that left them changed would break rows far away from
// it.
class NumTest : public ::testing::TestWithParam<NumCase> {};

TEST_P(NumTest, Converts)
{
    const NumCase &c = GetParam();
    const Conversion r = convert(c.st, c.sd, c.src, c.dt, c.dl, c.dd);
    // The target length goes along because an empty expectation with an error code does not say
    // how many bytes had to stay as they were.
    expectConversion(r, c.rc, c.expected, c.dl);
}

const NumCase numCases[] = {
    // Numeric texts: separators, signs, blanks, rescaling to the source's decimals.
    {"textGroupedMinusToG", 'G', 2, "-1.234,5", 'G', 8, 2, 0, "1234,50-"},
    {"textTrailingMinusIntoUnsigned", 'G', 0, "12-", 'P', 4, 0, 0, le(12, 4)},
    {"textMinusIntoSigned", 'G', 0, "12-", 'B', 4, 0, 0, le(-12, 4)},
    {"textLeadingMinus", 'G', 0, "-12", 'B', 2, 0, 0, le(-12, 2)},
    {"textMinusBetweenDigits", 'G', 0, "1-2", 'B', 2, 0, 0, le(-12, 2)},
    {"textBlankEndsNumber", 'G', 0, "1 2", '9', 3, 0, 0, "001"},
    {"textBlankAfterComma", 'G', 2, "1, 5", 'G', 5, 2, 0, " 1,00"},
    {"textLeadingBlanksSkipped", 'G', 0, "   7", 'B', 1, 0, 0, le(7, 1)},
    {"textSurplusDecimalsCut", 'G', 2, "1,234", 'B', 4, 2, 0, le(123, 4)},
    {"textFewerDecimalsFilled", 'G', 2, "1,5", 'B', 4, 2, 0, le(150, 4)},
    {"textSecondComma", 'G', 0, "1,2,3", 'G', 5, 0, 22, ""},
    {"textSecondSign", 'G', 0, "+1-", 'G', 5, 0, 23, ""},
    {"textTwoMinus", 'G', 0, "--1", 'G', 5, 0, 23, ""},
    {"textBadChar", 'G', 0, "12a", 'G', 5, 0, 24, ""},
    {"textNulIsBadChar", 'G', 0, "12\0"s, 'G', 5, 0, 24, ""},
    {"textAfterEndNotChecked", 'G', 0, "12 x", 'B', 1, 0, 0, le(12, 1)},
    {"textBlanksReadAsZero", 'G', 0, "    ", 'G', 4, 0, 0, "   0"},
    {"textColonSkipped", 'H', 0, "12:30", 'B', 4, 0, 0, le(1230, 4)},
    {"textPointSkippedAsGroup", 'F', 0, "1.234.567", 'B', 4, 0, 0, le(1234567, 4)},
    {"textEditedWithGroups", 'E', 2, "1.234.567,89-", 'E', 13, 2, 0, "1.234.567,89-"},
    {"textKLeadingMinus", 'K', 2, "-1.234,50", 'G', 9, 2, 0, " 1234,50-"},
    {"textiReadsKomma", 'i', 1, "-3,5", 'B', 4, 1, 0, le(-35, 4)},
    {"textITakesPoint", 'I', 1, "1,234.5", 'G', 8, 1, 0, "  1234,5"},
    {"textISecondPoint", 'I', 0, "1.2.3", 'G', 5, 0, 22, ""},
    {"textIMinus", 'I', 2, "-0.05", 'B', 2, 2, 0, le(-5, 2)},
    {"textXIntoNumber", 'X', 0, " 42", 'B', 4, 0, 0, le(42, 4)},
    {"textXBadChar", 'X', 0, "4x", 'B', 4, 0, 24, ""},
    {"textManyDecimalsCut", 'G', 2, "0,1299999999999999999999999", 'B', 8, 2, 0, le(12, 8)},
    {"textSourceDecimalsBeyond18", 'G', 19, "1", 'B', 8, 0, 3, ""},
    {"textTargetDecimalsBeyond18", 'G', 0, "1", 'B', 8, 19, 3, ""},
    {"textNegativeDecimals", 'G', -1, "1", 'B', 8, 0, 3, ""},

    // The number writer's text targets.
    {"zeroIntoE", 'B', 0, le(0, 4), 'E', 6, 2, 0, "  0,00"},
    {"negativeIntoE", 'B', 0, le(-1234567, 4), 'E', 13, 2, 0, "1.234.567,00-"},
    {"negativeIntoF", 'B', 0, le(-1234567, 4), 'F', 12, 2, 0, "1.234.567,00"},
    {"fHighDigitsCut", 'B', 0, le(1234567, 4), 'F', 10, 2, 0, "234.567,00"},
    {"negativeIntoG", 'B', 2, le(-5, 4), 'G', 6, 2, 0, " 0,05-"},
    {"negativeIntoH", 'B', 0, le(-5, 4), 'H', 6, 2, 0, "  5,00"},
    {"negativeIntoI", 'B', 2, le(-1234, 4), 'I', 8, 2, 0, "  -12.34"},
    {"negativeIntoK", 'B', 0, le(-1234567, 4), 'K', 13, 2, 0, "-1.234.567,00"},
    {"negativeIntoi", 'B', 2, le(-1234, 4), 'i', 8, 2, 0, "  -12,34"},
    {"gCutsDecimals", 'B', 3, le(12345, 4), 'G', 6, 1, 0, "  12,3"},
    {"negativeIntoX", 'B', 0, le(-42, 4), 'X', 6, 0, 0, "00042-"},
    {"xIgnoresDecimals", 'G', 2, "12,34-", 'X', 8, 0, 0, "00001234"},
    {"into9DropsSign", 'B', 0, le(-42, 4), '9', 4, 0, 0, "0042"},
    {"into9HighDigitsLost", 'B', 0, le(123456, 4), '9', 4, 0, 0, "3456"},
    {"into9Rescaled", 'G', 0, "123", '9', 5, 2, 0, "12300"},
    {"intoSNegative", 'B', 0, le(-42, 4), 'S', 5, 0, 0, "0042-"},
    {"intoSPositive", 'B', 0, le(42, 4), 'S', 5, 0, 0, "0042+"},
    {"into6", 'B', 0, le(62, 4), '6', 4, 0, 0, "0010"},
    {"into6NotRescaled", 'G', 2, "0,62", '6', 3, 4, 0, "010"},
    {"intoHex8", 'B', 0, le(255, 4), 'h', 8, 0, 0, "000000FF"},
    {"intoHex6", 'B', 0, le(255, 4), 'h', 6, 0, 0, "0000FF"},
    {"intoHex5", 'B', 0, le(255, 4), 'h', 5, 0, 0, " 00FF"},
    {"intoHexNegative", 'B', 0, le(-1, 4), 'h', 8, 0, 0, "FFFFFFFF"},
    {"intoHexShortSource", 'B', 0, le(-2, 2), 'h', 8, 0, 0, "    FFFE"},
    {"intoHexLongSource", 'G', 0, "   4660", 'h', 16, 0, 0, "  00000000001234"},

    // Binary integers as sources.
    {"b1Negative", 'B', 0, le(-1, 1), 'G', 4, 0, 0, "  1-"},
    {"p1Unsigned", 'P', 0, le(255, 1), 'G', 4, 0, 0, " 255"},
    {"m2Signed", 'm', 0, le(-300, 2), 'G', 5, 0, 0, " 300-"},
    {"n4Unsigned", 'n', 0, le(0xFFFFFFFFLL, 4), 'B', 8, 0, 0, le(0xFFFFFFFFLL, 8)},
    {"b4SignExtends", 'B', 0, le(-7, 4), 'B', 8, 0, 0, le(-7, 8)},
    {"p8AboveInt64", 'P', 0, le(-1, 8), 'G', 4, 0, 0, "  1-"},
    {"m2BigEndian", 'M', 0, be(-2, 2), 'B', 2, 0, 0, le(-2, 2)},
    {"n2BigEndian", 'N', 0, be(256, 2), 'B', 4, 0, 0, le(256, 4)},
    {"m8BigEndian", 'M', 0, be(-5000000000LL, 8), 'B', 8, 0, 0, le(-5000000000LL, 8)},
    {"b3Source", 'B', 0, "abc", 'G', 4, 0, 2, ""},
    {"p0Source", 'P', 0, "", 'G', 4, 0, 2, ""},
    {"sourceDecimalsKept", 'B', 2, le(1234, 2), 'G', 6, 2, 0, " 12,34"},

    // Binary integers as targets.
    {"b2LowBytes", 'G', 0, "70000", 'B', 2, 0, 0, le(70000, 2)},
    {"m4BigEndianTarget", 'G', 0, "258-", 'M', 4, 0, 0, be(-258, 4)},
    {"n2BigEndianTarget", 'G', 0, "258", 'N', 2, 0, 0, be(258, 2)},
    {"p8Target", 'G', 0, "5000000000", 'P', 8, 0, 0, le(5000000000LL, 8)},
    {"b3Target", 'G', 0, "1", 'B', 3, 0, 2, ""},
    {"m5Target", 'G', 0, "1", 'M', 5, 0, 2, ""},
    {"rescaleCutsTowardsZero", 'G', 2, "-12,99", 'B', 4, 0, 0, le(-12, 4)},
    {"rescaleMultiplies", 'G', 1, "1,5", 'B', 8, 3, 0, le(1500, 8)},
    {"rescaleEighteenPlaces", 'B', 0, le(5, 1), 'B', 8, 18, 0, le(5000000000000000000LL, 8)},
    {"rescaleFrom18", 'B', 18, le(5000000000000000000LL, 8), 'B', 1, 0, 0, le(5, 1)},
    {"rescaleBeyondTable", 'B', 0, le(5, 1), 'B', 8, 20, 3, ""},

    // Reals: the target's decimals, cut after a tolerance of 0.01 in the last place.
    {"real2999", 'r', 0, dbl(2.999), 'G', 6, 2, 0, "  2,99"},
    {"real1995", 'r', 0, dbl(1.995), 'G', 6, 2, 0, "  1,99"},
    {"real12345", 'r', 0, dbl(12.345), 'B', 4, 2, 0, le(1234, 4)},
    {"realNegative", 'r', 0, dbl(-12.345), 'B', 4, 2, 0, le(-1234, 4)},
    {"realNegativeIntoUnsigned", 'r', 0, dbl(-12.345), 'P', 4, 2, 0, le(1234, 4)},
    {"realToleranceReachesNext", 'r', 0, dbl(2.99995), 'B', 4, 2, 0, le(300, 4)},
    {"realToleranceNotReached", 'r', 0, dbl(2.9991), 'B', 4, 2, 0, le(299, 4)},
    {"realNoDecimals", 'R', 0, dbl(7.995), 'B', 4, 0, 0, le(8, 4)},
    {"realBelowTolerance", 'R', 0, dbl(7.98), 'B', 4, 0, 0, le(7, 4)},
    {"realZero", 'r', 0, dbl(0.0), 'G', 6, 2, 0, "  0,00"},
    {"realFloatSource", 'r', 0, flt(1.5f), 'G', 5, 1, 0, "  1,5"},
    {"realIntoI", 'r', 0, dbl(-0.5), 'I', 6, 3, 0, "-0.500"},
    {"realBadLength", 'r', 0, "abc", 'G', 4, 0, 7, ""},
    {"realTargetDecimalsBeyond18", 'r', 0, dbl(1.0), 'B', 8, 19, 3, ""},
    {"realIntoR8", 'r', 0, dbl(2.5), 'r', 8, 0, 0, dbl(2.5)},
    {"realIntoR4", 'r', 0, dbl(2.5), 'r', 4, 0, 0, flt(2.5f)},
    {"floatIntoR8", 'R', 0, flt(0.25f), 'r', 8, 0, 0, dbl(0.25)},
    {"realIntoTooShortR", 'r', 0, dbl(2.5), 'r', 2, 0, 2, ""},
    {"realCutToDecimals", 'r', 0, dbl(1.239), 'R', 8, 2, 0, dbl(1.23)},

    // The number writer's real targets: v / 10^d.
    {"intoR8", 'G', 2, "-12,5", 'R', 8, 0, 0, dbl(-12.5)},
    {"intoR4", 'B', 3, le(1250, 4), 'r', 4, 0, 0, flt(1.25f)},
    {"intoR6", 'B', 0, le(1, 4), 'r', 6, 0, 2, ""},

    // Digit fields: the copy aligned on the decimal point, the sign character.
    {"digitsCut", '9', 2, "00012345", '9', 5, 1, 0, "01234"},
    {"digitsHighDropped", '9', 2, "00012345", '9', 3, 2, 0, "345"},
    {"digitsPadded", '9', 0, "123", '9', 6, 2, 0, "012300"},
    {"digitsIntoS", '9', 2, "00012345", 'S', 6, 2, 0, "12345+"},
    {"sIntoDigits", 'S', 0, "01234-", '9', 4, 0, 0, "1234"},
    {"sIntoS", 'S', 0, "01234-", 'S', 7, 1, 0, "012340-"},
    {"sameShapeCopied", '9', 1, "12x4", '9', 4, 1, 0, "12x4"},
    {"digitBlanksCopied", '9', 0, "    ", '9', 4, 0, 0, "    "},
    {"digitBlanksAsNumber", '9', 0, "    ", 'G', 4, 0, 0, "   0"},
    {"digitsNonDigitIsZero", '9', 0, "12a4", 'B', 4, 0, 0, le(1204, 4)},
    {"sNegative", 'S', 0, "0042-", 'B', 4, 0, 0, le(-42, 4)},
    {"sNegativeIntoUnsigned", 'S', 0, "0042-", 'P', 4, 0, 0, le(42, 4)},
    {"sPositive", 'S', 2, "0042+", 'G', 5, 2, 0, " 0,42"},
    {"digitsRescaledToG", '9', 4, "000012345678", 'G', 8, 2, 0, " 1234,56"},

    // Base-62 and hexadecimal sources.
    {"base62", '6', 0, "zz", 'B', 4, 0, 0, le(3843, 4)},
    {"base62Padded", '6', 0, "0010", 'B', 4, 0, 0, le(62, 4)},
    {"hexUpper", 'h', 0, "00FF", 'B', 4, 0, 0, le(255, 4)},
    {"hexLowerAfterBlanks", 'h', 0, "  ff", 'B', 4, 0, 0, le(255, 4)},
    {"hexBlankEnds", 'h', 0, "F F", 'B', 4, 0, 0, le(15, 4)},
    {"hexBadDigit", 'h', 0, "0G", 'B', 4, 0, 10, ""},
    {"hexAboveF", 'h', 0, "g", 'B', 4, 0, 10, ""},
    {"hexHighByte", 'h', 0, "\xE9", 'B', 4, 0, 10, ""},

    // Minute targets.
    {"hhmmIntoU", 'G', 0, "830", 'U', 2, 0, 0, le(510, 2)},
    {"hhmmWithDecimalsIntoU", 'G', 2, "8,30", 'U', 4, 2, 0, le(510, 4)},
    {"negativeHhmmIntoU", 'G', 0, "-130", 'U', 4, 0, 0, le(-90, 4)},
    {"hoursIntoS", 'G', 2, "1,50", 's', 2, 0, 0, le(90, 2)},
    {"oneIntoS", 'G', 0, "1", 's', 2, 0, 0, le(1, 2)},
    {"negativeHoursIntoS", 'G', 2, "-1,50", 's', 4, 0, 0, le(-90, 4)},
    {"uBadLength", 'G', 0, "1", 'U', 3, 0, 2, ""},
    {"sBadLength", 'G', 0, "1", 's', 3, 0, 2, ""},

    // Targets without a rule for a number.
    {"numberIntoQ", 'G', 0, "1", 'Q', 16, 0, 27, ""},
    {"numberIntoq", 'B', 0, le(1, 4), 'q', 10, 0, 27, ""},
    {"numberIntoW", 'G', 0, "1", 'W', 4, 0, 27, ""},
    {"numberIntoY", 'B', 0, le(1, 4), 'Y', 4, 0, 27, ""},
    {"numberIntoZ", '9', 0, "1", 'Z', 4, 0, 27, ""},
    {"numberIntoC", 'G', 0, "1", 'C', 4, 0, 27, ""},
    {"numberIntoStar", 'G', 0, "1", '*', 8, 0, 27, ""},
    {"numberIntoDigit7", 'G', 0, "1", '7', 4, 0, 27, ""},
    {"numberIntoTilde", 'G', 0, "1", '~', 4, 0, 27, ""},
    {"realIntoQ", 'r', 0, dbl(1.0), 'Q', 4, 0, 27, ""},
};

// The row name becomes part of the test name. gtest accepts letters, digits and underscores there
// and stops the program on a duplicate, so a new row needs a name of its own in that alphabet.
INSTANTIATE_TEST_SUITE_P(Kkcc, NumTest, ::testing::ValuesIn(numCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Every numeric source type against every numeric target type: the value 1234,5
// written in each source form, and -1234,5 in each signed one. The three kinds of
// source treat a minus differently: a numeric text's minus survives only into a
// signed target, a binary integer stays negative whatever the target, a real
// becomes its magnitude in an unsigned target (and a real is read in the
// target's decimals, so the targets that are not rescaled see 123450, not 12345).
enum class Kind { Text, Binary, Real };

struct SourceForm {
    char type;
    // For an integer or digit field the decimals place the point: 12345 with 1 decimal is 1234,5.
    // The reals carry 0 because their value already holds the fraction and kkcc reads them in the
    // target's decimals.
    int dec;
    std::string bytes;
    // Chooses the expectation column in pairCases. Digit fields, base-62 and hexadecimal numbers
    // count as Text too, because the table expects the same target bytes from them as from a
    // numeric text.
    Kind kind;
};

// Positive values need two columns and negative ones three, because the source kinds part ways. In
// the 'P' row -1234,5 arrives as 123450 from a text, as the bytes of -123450 from a binary integer
// and as 123450 from a real. A new target needs all five filled in, even where they agree.
struct TargetForm {
    char type;
    uint32_t len;
    int dec;
    std::string pos;        // from text and binary sources
    std::string posReal;    // from real sources
    std::string negText;
    std::string negBinary;
    std::string negReal;
};

// Each entry has to stand for exactly 1234,5, or the shared columns of targets no longer fit.
// Base-62 "003D7" is 3 * 3844 + 13 * 62 + 7 = 12345, and hexadecimal 3039 is 12345 as well, both
// with 1 decimal.
const SourceForm positiveSources[] = {
    {'E', 1, "     1.234,5", Kind::Text}, {'F', 1, "     1.234,5", Kind::Text},
    {'G', 1, "      1234,5", Kind::Text}, {'H', 1, "      1234,5", Kind::Text},
    {'I', 1, "      1234.5", Kind::Text}, {'K', 1, "     1.234,5", Kind::Text},
    {'i', 1, "      1234,5", Kind::Text}, {'X', 1, "1234,5  ", Kind::Text},
    {'9', 1, "00012345", Kind::Text},     {'S', 1, "00012345+", Kind::Text},
    {'6', 1, "003D7", Kind::Text},        {'h', 1, "  3039", Kind::Text},
    {'B', 1, le(12345, 4), Kind::Binary}, {'m', 1, le(12345, 4), Kind::Binary},
    {'P', 1, le(12345, 4), Kind::Binary}, {'n', 1, le(12345, 4), Kind::Binary},
    {'M', 1, be(12345, 4), Kind::Binary}, {'N', 1, be(12345, 4), Kind::Binary},
    {'R', 0, dbl(1234.5), Kind::Real},    {'r', 0, dbl(1234.5), Kind::Real},
};

// The last entry is a four-byte real and shares its column with the eight-byte one. That works
// because 1234.5 is a sum of powers of two and exact in a float; a value such as 1234.1 would
// differ between the two.
const SourceForm negativeSources[] = {
    {'E', 1, "    1.234,5-", Kind::Text}, {'G', 1, "     1234,5-", Kind::Text},
    {'I', 1, "     -1234.5", Kind::Text}, {'K', 1, "    -1.234,5", Kind::Text},
    {'i', 1, "     -1234,5", Kind::Text}, {'S', 1, "00012345-", Kind::Text},
    {'B', 1, le(-12345, 4), Kind::Binary}, {'m', 1, le(-12345, 4), Kind::Binary},
    {'M', 1, be(-12345, 4), Kind::Binary}, {'R', 0, dbl(-1234.5), Kind::Real},
    {'r', 0, flt(-1234.5f), Kind::Real},
};

// Not every target rescales, which explains the pairs that look inconsistent. 'U' with 2 decimals
// sees 123450 and gives 1234 * 60 + 50 = 74090. 's' takes the number as it stands: 12345 from a
// text gives 12345 * 60 / 100 = 7407, while a real read with 2 decimals is 123450 and gives 74070,
// and with 0 decimals 1234 and gives 740. '6', 'X' and 'h' are not rescaled either. A negative
// binary source shows its two's complement in 'h': -12345 is FFFFCFC7.
const TargetForm targets[] = {
    {'6', 6, 2, "0003D7", "000W78", "0003D7", "LygHa1", "000W78"},
    {'9', 8, 2, "00123450", "00123450", "00123450", "00123450", "00123450"},
    {'S', 9, 2, "00123450+", "00123450+", "00123450-", "00123450-", "00123450-"},
    {'E', 10, 2, "  1.234,50", "  1.234,50", " 1.234,50-", " 1.234,50-", " 1.234,50-"},
    {'F', 10, 2, "  1.234,50", "  1.234,50", "  1.234,50", "  1.234,50", "  1.234,50"},
    {'G', 10, 2, "   1234,50", "   1234,50", "  1234,50-", "  1234,50-", "  1234,50-"},
    {'H', 10, 2, "   1234,50", "   1234,50", "   1234,50", "   1234,50", "   1234,50"},
    {'I', 10, 2, "   1234.50", "   1234.50", "  -1234.50", "  -1234.50", "  -1234.50"},
    {'K', 10, 2, "  1.234,50", "  1.234,50", " -1.234,50", " -1.234,50", " -1.234,50"},
    {'i', 10, 2, "   1234,50", "   1234,50", "  -1234,50", "  -1234,50", "  -1234,50"},
    {'X', 8, 2, "00012345", "00123450", "00012345", "0012345-", "00123450"},
    {'h', 8, 2, "00003039", "0001E23A", "00003039", "FFFFCFC7", "0001E23A"},
    {'B', 4, 2, le(123450, 4), le(123450, 4), le(-123450, 4), le(-123450, 4), le(-123450, 4)},
    {'m', 4, 2, le(123450, 4), le(123450, 4), le(-123450, 4), le(-123450, 4), le(-123450, 4)},
    {'P', 4, 2, le(123450, 4), le(123450, 4), le(123450, 4), le(-123450, 4), le(123450, 4)},
    {'n', 4, 2, le(123450, 4), le(123450, 4), le(123450, 4), le(-123450, 4), le(123450, 4)},
    {'M', 4, 2, be(123450, 4), be(123450, 4), be(-123450, 4), be(-123450, 4), be(-123450, 4)},
    {'N', 4, 2, be(123450, 4), be(123450, 4), be(123450, 4), be(-123450, 4), be(123450, 4)},
    {'R', 8, 2, dbl(1234.5), dbl(1234.5), dbl(-1234.5), dbl(-1234.5), dbl(-1234.5)},
    {'r', 8, 2, dbl(1234.5), dbl(1234.5), dbl(-1234.5), dbl(-1234.5), dbl(-1234.5)},
    {'R', 4, 1, flt(1234.5f), flt(1234.5f), flt(-1234.5f), flt(-1234.5f), flt(-1234.5f)},
    {'U', 4, 2, le(74090, 4), le(74090, 4), le(-74090, 4), le(-74090, 4), le(-74090, 4)},
    {'s', 4, 2, le(7407, 4), le(74070, 4), le(-7407, 4), le(-7407, 4), le(-74070, 4)},
    {'s', 2, 0, le(7407, 2), le(740, 2), le(-7407, 2), le(-7407, 2), le(-740, 2)},
};

// The expected bytes are settled when the list is built, so the test body needs no distinction by
// sign or kind. Source and target are copies, which leaves a case independent of the tables it
// came from.
struct PairCase {
    std::string name;
    SourceForm src;
    TargetForm dst;
    std::string expected;
};

// Marks a character that is not upper case with a trailing l, so 'M' and 'm' become M and ml and
// stay apart even where test names are compared without regard to case. Digits get the mark as
// well: '9' becomes 9l.
std::string letterName(char c)
{
    // isupper is defined for values of unsigned char and EOF, so a plain char that may be negative
    // has to be cast first.
    return std::isupper(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                       : std::string(1, c) + "l";
}

// Builds the cross product when the suite is registered. A source or target added to the tables is
// therefore tested against the whole other side without further code, and its expectations must
// hold for each partner.
std::vector<PairCase> pairCases()
{
    std::vector<PairCase> cases;
    auto add = [&](const SourceForm &s, const TargetForm &t, bool negative) {
        // The order of the tests matters: sign first, then kind. A positive text and a positive
        // binary integer share pos, whereas for negative values each kind has its own column.
        std::string expected;
        if (!negative)
            expected = s.kind == Kind::Real ? t.posReal : t.pos;
        else if (s.kind == Kind::Text)
            expected = t.negText;
        else if (s.kind == Kind::Binary)
            expected = t.negBinary;
        else
            expected = t.negReal;
        // Byte counts and target decimals belong in the name because letters alone would collide:
        // 's' stands in targets with length 4 and with length 2, and 'R' with 8 and with 4. A
        // four-byte 'r' into the shorter 's' is called neg_rl_4_to_sl_2_0.
        const std::string name = (negative ? "neg_" : "pos_") + letterName(s.type) + "_"
            + std::to_string(s.bytes.size()) + "_to_" + letterName(t.type) + "_"
            + std::to_string(t.len) + "_" + std::to_string(t.dec);
        cases.push_back({name, s, t, expected});
    };
    for (const SourceForm &s : positiveSources)
        for (const TargetForm &t : targets)
            if (s.type != 'X' || t.type != 'X')   // a text copy, not a number
                add(s, t, false);
    // The exclusion made for the positive sources is not needed here, as negativeSources has no
    // 'X' entry. Adding one would call for the same condition.
    for (const SourceForm &s : negativeSources)
        for (const TargetForm &t : targets)
            add(s, t, true);
    return cases;
}

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// PairCase. Without it a failing case would be reported as a dump of the struct's raw bytes
// instead of its name.
void PrintTo(const PairCase &c, std::ostream *os)
{
    *os << c.name;
}

class PairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairTest, Converts)
{
    const PairCase &c = GetParam();
    const Conversion r =
        convert(c.src.type, c.src.dec, c.src.bytes, c.dst.type, c.dst.len, c.dst.dec);
    // Each pair is expected to succeed, so the checks are written out here without a case for an
    // untouched target. EXPECT lets the test go on, so a wrong return code is still reported
    // together with the bytes that were written.
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.target, c.expected);
    EXPECT_FALSE(r.outsideTouched);
}

INSTANTIATE_TEST_SUITE_P(Kkcc, PairTest, ::testing::ValuesIn(pairCases()),
                         [](const auto &c) { return c.param.name; });

// Restores the process-wide number settings however a test ends.
struct SettingsGuard {
    // Works as a destructor because a failing ASSERT leaves the test body by a return, which would
    // skip statements at its end. It writes the fixed defaults and not values saved earlier, so
    // the guard also cleans up whatever was set before it was created.
    ~SettingsGuard()
    {
        kkcc_komma = ',';
        kkcc_punkt = '.';
        kkcc_toa_flag_eg = 0;
        kkcc_datform = 'D';
    }
};

TEST(KkccNumSettings, PointAsDecimalSeparator)
{
    SettingsGuard guard;
    kkcc_komma = '.';
    kkcc_punkt = ',';
    // The commas are thousands separators now and are skipped.
    Conversion r = convert('G', 0, "1,2,3", 'B', 4, 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.target, le(123, 4));
    // The counterpart of textSecondComma in numCases: with '.' before the decimals, a second point
    // is the second decimal separator and gives the same error 22 that a second comma gives by
    // default.
    r = convert('G', 2, "1.2.3", 'G', 8, 2);
    EXPECT_EQ(r.rc, 22);
    r = convert('G', 2, "1.234,5", 'G', 8, 2);   // ',' skipped, decimals cut
    EXPECT_EQ(r.target, "    1.23");
    // The writer swaps both characters together: groups are now divided by ',' and decimals set
    // off by '.', while the minus stays behind the number.
    r = convert('B', 0, le(-1234567, 4), 'E', 13, 2);
    EXPECT_EQ(r.target, "1,234,567.00-");
    // 'I' keeps its point and 'i' follows the setting.
    r = convert('B', 2, le(1234, 4), 'i', 6, 2);
    EXPECT_EQ(r.target, " 12.34");
    // The defaults come back in the middle of the test because the last check needs them: the
    // source 'I' must read its point although ',' is the decimal separator again, and 'i' must
    // write that comma.
    kkcc_komma = ',';
    kkcc_punkt = '.';
    r = convert('I', 2, "12.34", 'i', 6, 2);
    EXPECT_EQ(r.target, " 12,34");
}

// An 'I' target writes a point whatever the setting is. If a conversion got there by switching
// kkcc_komma and left it so, later texts would be read and written with the wrong separator, hence
// the look at the setting after the call.
TEST(KkccNumSettings, ITargetLeavesSettingAlone)
{
    SettingsGuard guard;
    const Conversion r = convert('G', 2, "1234,56-", 'I', 10, 2);
    EXPECT_EQ(r.target, "  -1234.56");
    EXPECT_EQ(kkcc_komma.load(), ',');
}

// With LTOAX_FLOAT the minus moves from behind the number to the front, "  42-" becoming "  -42".
// 'H' goes on dropping the sign, and 'X' and 'S' keep theirs at the end, so the flag must not
// reach those writers.
TEST(KkccNumSettings, ExtraFlagsOnlyForEAndG)
{
    SettingsGuard guard;
    kkcc_toa_flag_eg = LTOAX_FLOAT;
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'G', 5, 0).target, "  -42");
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'E', 5, 0).target, "  -42");
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'H', 5, 0).target, "   42");
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'X', 5, 0).target, "0042-");
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'S', 5, 0).target, "0042-");
    // Repeats the first conversion without the flag, which shows that the leading minus came from
    // the setting and that nothing of it lasts.
    kkcc_toa_flag_eg = 0;
    EXPECT_EQ(convert('B', 0, le(-42, 4), 'G', 5, 0).target, "  42-");
}

TEST(KkccNumReal, SourceDecimalsBecomeTargetDecimals)
{
    double x = 12.345;
    unsigned char src[8];
    std::memcpy(src, &x, 8);
    unsigned char dst[8];
    // Positions in a descriptor count from 1, so 1 names the first byte of the buffer. The
    // descriptors are local because the call is expected to change one of them.
    kkccfeldTyp s{1, 8, 'r', 0, {0, 0}};
    kkccfeldTyp d{1, 8, 'G', 2, {0, 0}};
    ASSERT_EQ(kkcc(&s, &d, src, dst), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dst), 8), "   12,34");
    // kkcc writes to the source descriptor: its decimals go from 0 to the 2 of the target, since
    // the real was turned into an integer with that many places. A caller that keeps a descriptor
    // for several conversions of a real has to reckon with this.
    EXPECT_EQ(s.decimals, 2);
    EXPECT_EQ(d.decimals, 2);

    // Into another real the descriptor stays.
    kkccfeldTyp r8{1, 8, 'r', 3, {0, 0}};
    // 5 differs both from the 3 of the new target and from the 2 left by the first call, so an
    // unwanted write to the field would be noticed.
    s.decimals = 5;
    ASSERT_EQ(kkcc(&s, &r8, src, dst), 0);
    EXPECT_EQ(s.decimals, 5);
}

// The conversion does not bring back the caller's rounding mode: it starts with FE_TOWARDZERO and
// is expected to end with FE_TONEAREST. Code that relies on another mode must set it again after
// converting a real.
TEST(KkccNumReal, RoundingModeIsNearestAfterwards)
{
    std::fesetround(FE_TOWARDZERO);
    const Conversion r = convert('r', 0, dbl(-3.14159), 'G', 8, 4);
    // -3.14159 with 4 decimals is 31415.9 in the last place; the tolerance of 0.01 does not reach
    // 31416, so the digits are cut to 3,1415.
    EXPECT_EQ(r.target, " 3,1415-");
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Set once more so that a failure of the check above does not carry the changed mode into the
    // tests that follow.
    std::fesetround(FE_TONEAREST);
}

// A real that fits no 64-bit integer gets error 3 (a value that does not fit its
// target), like decimals that do not fit: nothing written, the descriptors kept.
// It used to become INT64_MIN.
struct UnfitReal {
    const char *name;
    double value;
    char dt;
    uint32_t dl;
    int dd;
};

class UnfitRealTest : public ::testing::TestWithParam<UnfitReal> {};

TEST_P(UnfitRealTest, Returns3AndWritesNothing)
{
    const UnfitReal &c = GetParam();
    // The source gets 1 decimal because no row has 1 as its target decimals. If the target's
    // decimals were copied into the source descriptor before the range was checked, the comparison
    // below would fail.
    const Conversion r = convert('r', 1, dbl(c.value), c.dt, c.dl, c.dd);
    expectConversion(r, KKCC_ERR_DECIMALS, "", c.dl);
    EXPECT_EQ(r.srcDecimals, 1);
    EXPECT_EQ(r.dstDecimals, c.dd);
}

// The limit applies to the scaled value: 1e17 fits an eight-byte integer, but with 2 decimals it
// becomes 1e19, beyond the largest value of about 9.22e18. 2^63 is the smallest double above the
// range, as the next one below it is 2^63 - 1024. The size of the target does not help: 1e19 has
// 20 digits and would fill the '9' field exactly, yet it is refused.
const UnfitReal unfitReals[] = {
    {"hugeIntoB8", 1e30, 'B', 8, 0},
    {"hugeNegativeIntoB8", -1e30, 'B', 8, 0},
    {"twoTo63IntoB8", 9223372036854775808.0, 'B', 8, 0},
    {"nanIntoB8", std::numeric_limits<double>::quiet_NaN(), 'B', 8, 0},
    {"infinityIntoP4", std::numeric_limits<double>::infinity(), 'P', 4, 0},
    {"minusInfinityIntoN2", -std::numeric_limits<double>::infinity(), 'N', 2, 0},
    {"fitsOnlyWithoutDecimals", 1e17, 'B', 8, 2},
    {"nanIntoText", std::numeric_limits<double>::quiet_NaN(), 'G', 10, 2},
    {"hugeIntoDigits", 1e19, '9', 20, 0},
};
INSTANTIATE_TEST_SUITE_P(KkccNumReal, UnfitRealTest, ::testing::ValuesIn(unfitReals),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KkccNumReal, LargestIntegersStillFit)
{
    // 2^62 and -2^62 are exact doubles well inside the range.
    const Conversion big = convert('r', 0, dbl(4611686018427387904.0), 'B', 8, 0);
    EXPECT_EQ(big.rc, 0);
    EXPECT_EQ(big.target, le(4611686018427387904LL, 8));
    const Conversion low = convert('r', 0, dbl(-4611686018427387904.0), 'B', 8, 0);
    EXPECT_EQ(low.rc, 0);
    EXPECT_EQ(low.target, le(-4611686018427387904LL, 8));
    // The same infinity that is refused for 'P' in unfitReals passes here, since the range of a
    // 64-bit integer has no bearing on a real target.
    const Conversion infIntoReal =
        convert('r', 0, dbl(std::numeric_limits<double>::infinity()), 'r', 8, 0);
    EXPECT_EQ(infIntoReal.rc, 0);   // a real into a real is copied as it is
    EXPECT_EQ(infIntoReal.target, dbl(std::numeric_limits<double>::infinity()));
}

// The shared descriptors of the library convert as their callers use them.
TEST(KkccNumPredefined, SearchLineAndSizeText)
{
    // There is no NUL behind the six digits; the length comes from the descriptor, so the buffer
    // must be at least as long as that says.
    unsigned char line[6] = {'0', '0', '0', '1', '2', '3'};
    int32_t n = 0;
    ASSERT_EQ(kkcc(&kkccH60, &kkccB4, line, reinterpret_cast<unsigned char *>(&n)), 0);
    EXPECT_EQ(n, 123);

    int64_t size = 1234567890123LL;
    char text[10];
    // Written in full the number is 1.234.567.890.123, which takes 17 characters. The field keeps
    // the last 10, and the return code stays 0, so a caller has to choose a wide enough field
    // itself.
    ASSERT_EQ(kkcc(&kkccB8, &kkccF10, reinterpret_cast<unsigned char *>(&size),
                   reinterpret_cast<unsigned char *>(text)),
              0);
    EXPECT_EQ(std::string(text, 10), "67.890.123");   // high digits cut without error

    int64_t cents = -123456;
    char g[8];
    // kkccB8 brings no decimals, so -123456 counts as whole units and two zeros are added for the
    // target. The full text 123456,00- has 10 characters, of which the last 8 remain.
    ASSERT_EQ(kkcc(&kkccB8, &kkccG82, reinterpret_cast<unsigned char *>(&cents),
                   reinterpret_cast<unsigned char *>(g)),
              0);
    EXPECT_EQ(std::string(g, 8), "3456,00-");   // -123456,00 cut to the field
}

} // namespace
