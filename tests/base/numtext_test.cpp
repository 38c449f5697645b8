// numtext_test.cpp: zero-filled, signed and edited number texts in fixed fields.
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// No number text contains this character, so a '#' in an expected string always stands for a byte
// that must still hold its old content.
constexpr char fillByte = '#';   // marks bytes the call must not touch

struct LtoaxCase {
    const char *name;
    int64_t value;
    int width;
    int flags;
    char komma;
    char punkt;
    // Kept as std::string, not as a C string, because several texts contain a NUL. Its length also
    // tells the test where the untouched rest of the buffer begins.
    std::string expected;        // the field and the byte after it (or more)
};

class LtoaxTest : public ::testing::TestWithParam<LtoaxCase> {};

// Runs one table row: ltoaxSep writes into a buffer filled with the marker, then the expected part
// and every byte behind it are compared.
TEST_P(LtoaxTest, WritesEditedText)
{
    const LtoaxCase &c = GetParam();
    // Must be larger than the widest field plus its possible NUL; the widest case here uses 40
    // bytes.
    char buf[64];
    std::memset(buf, fillByte, sizeof buf);
    char *r = ltoaxSep(c.value, buf, c.width, c.flags, c.komma, c.punkt);
    // The start of the field is returned even where the text is right-aligned, so a caller gets
    // the leading fill too.
    EXPECT_EQ(r, buf);
    // Compares by length, so a NUL inside the field counts like any other byte.
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
    // Nothing beyond what the case lists may change.
    for (size_t i = c.expected.size(); i < sizeof buf; ++i)
        ASSERT_EQ(buf[i], fillByte) << "byte " << i;
}

using namespace std::string_literals;

// Traced example: -1234567 with 0x18202 has two decimals, giving 12.345,67; the minus takes the
// last of the 12 columns and two blanks fill the front. A field that is too narrow loses its
// leading digits without an error: 1234567 grouped in 5 columns becomes 4.567. Texts with a NUL
// need the s suffix, since a plain literal would end at the first NUL and the case would check
// less than it shows.
const LtoaxCase ltoaxCases[] = {
    {"groupedDecimalsTrailingMinus", -1234567, 12, 0x18202, ',', '.', "  12.345,67-#"},
    {"groupedDecimalsFloatingMinus", -1234567, 12, 0x19202, ',', '.', "  -12.345,67#"},
    {"decimalsLeadingZero", 5, 6, 0x10202, ',', '.', "  0,05#"},
    {"zeroBlankFilled", 0, 4, 0x200, ',', '.', "   0#"},
    {"plusInLastPosition", 123, 6, 0x4200, ',', '.', "  123+#"},
    {"plusFloating", 123, 6, 0x5200, ',', '.', "  +123#"},
    {"zeroFillLeftOfFloatingSign", -5, 4, 0x1400, ',', '.', "00-5#"},
    {"leftAlignedNulAfterText", 42, 5, 0x900, ',', '.', "42\0##"s},
    {"groupsDropHighDigits", 1234567, 5, 0x8200, ',', '.', "4.567#"},
    {"fieldFullAtSeparator", 1234567, 4, 0x8200, ',', '.', ".567#"},
    {"fieldFullAtSeparatorLeft", 1234567, 4, 0x8900, ',', '.', ".567\0"s},
    {"noFillKeepsOldContent", 42, 5, 0, ',', '.', "###42#"},
    {"nulAfterField", 42, 5, 0x500, ',', '.', "00042\0"s},
    {"zeroFilledNoSign", -7, 4, 0x2400, ',', '.', "0007#"},
    {"zeroFilledGrouped", 1234567, 10, 0xa400, ',', '.', "01.234.567#"},
    {"plusBecomesBlankWithGroups", 123, 6, 0xc200, ',', '.', "  123 #"},
    {"plusBecomesBlankWithDecimals", 123, 7, 0x14202, ',', '.', "  1,23 #"},
    {"noSignUsesFullWidth", -1234, 4, 0x2200, ',', '.', "1234#"},
    {"trailingMinusDropsHighDigit", -1234, 4, 0x200, ',', '.', "234-#"},
    {"minusLastWithZeroFill", -42, 5, 0x400, ',', '.', "0042-#"},
    {"leftAlignedBlanks", -42, 6, 0x800, ',', '.', "42-   #"},
    {"leftAlignedFloatingMinus", -42, 10, 0x1900, ',', '.', "-42\0"s},
    {"leftAlignedFillsField", 12345, 5, 0x900, ',', '.', "12345\0"s},
    {"blankFillWinsOverLeft", 42, 5, 0xa00, ',', '.', "   42#"},
    {"decimalsCutByWidth", 12345, 2, 0x10203, ',', '.', "45#"},
    {"separatorFillsField", 12345, 3, 0x10202, ',', '.', ",45#"},
    {"zeroWithDecimals", 0, 5, 0x10202, ',', '.', " 0,00#"},
    {"decimalsNoRoomForLeadingZero", 5, 3, 0x10202, ',', '.', ",05#"},
    {"zeroDecimalsFlagOnly", 7, 3, 0x10200, ',', '.', "  7#"},
    {"decimalsWithoutFlagIgnored", 123, 5, 0x0202, ',', '.', "  123#"},
    {"otherSeparators", 1234567, 10, 0x18202, '.', ',', " 12,345.67#"},
    {"floatingMinusGroupedExact", -1234, 6, 0x9200, ',', '.', "-1.234#"},
    {"floatingMinusNoRoom", -1234, 4, 0x1200, ',', '.', "1234#"},
    {"floatingPlusZero", 0, 3, 0x5200, ',', '.', " +0#"},
    {"groupsOnlyBetweenDigits", 123456, 8, 0x8200, ',', '.', " 123.456#"},
    {"smallestInt64", INT64_MIN, 20, 0x200, ',', '.', "9223372036854775808-#"},
    {"largestInt64Grouped", INT64_MAX, 25, 0x8200, ',', '.', "9.223.372.036.854.775.807#"},
    {"widthZeroNul", 5, 0, 0x100, ',', '.', "\0#"s},
    {"negativeWidthWritesNothing", 5, -1, 0x700, ',', '.', "#"},
    {"manyDecimals", 1, 22, 0x10214, ',', '.', "0,00000000000000000001#"},
    {"wideField", 42, 40, 0x400, ',', '.', std::string(38, '0') + "42#"},
};

// The name of the row becomes the last part of the test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Numtext, LtoaxTest, ::testing::ValuesIn(ltoaxCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ltoax takes its separators from the globals kkcc_komma and kkcc_punkt, where ltoaxSep gets them
// as arguments. Changing them between calls shows that no earlier value is kept.
TEST(Ltoax, ReadsSeparatorSettingsAtEachCall)
{
    char buf[16];
    ltoax(-1234567, buf, 12, 0x18202);
    // These flags put no NUL after the field, so exactly 12 bytes are taken from the buffer, whose
    // rest is uninitialised.
    EXPECT_EQ(std::string(buf, 12), "  12.345,67-");

    kkcc_komma = '.';
    kkcc_punkt = ',';
    ltoax(-1234567, buf, 12, 0x18202);
    const std::string swapped(buf, 12);
    // The settings are shared by the whole process, so they go back to the values the first and
    // last calls expect before the result is judged.
    kkcc_komma = ',';
    kkcc_punkt = '.';
    EXPECT_EQ(swapped, "  12,345.67-");

    ltoax(1234567, buf, 12, 0x18202);
    // A positive value without a plus gets no reserved sign column: the last digit stands in the
    // last position, and three blanks lead instead of two.
    EXPECT_EQ(std::string(buf, 12), "   12.345,67");
}

struct DigitCase {
    const char *name;
    bool withSign;              // ltoaS instead of ltoa9
    int64_t value;
    int width;
    std::string expected;       // the field and the byte after it
};

class DigitTest : public ::testing::TestWithParam<DigitCase> {};

// Both functions share this test because they differ only in the sign position: ltoaS spends the
// last column of the width on it, ltoa9 uses all columns for digits.
TEST_P(DigitTest, WritesDigits)
{
    const DigitCase &c = GetParam();
    char buf[32];
    std::memset(buf, fillByte, sizeof buf);
    char *r = c.withSign ? ltoaS(c.value, buf, c.width) : ltoa9(c.value, buf, c.width);
    EXPECT_EQ(r, buf);
    // The expected text reaches one byte past the field, so a terminating NUL or a field written
    // too wide shows up here.
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
}

// With ltoaS, 12345 in width 3 keeps two digits and the sign, 45+, and width 1 leaves room for the
// sign alone. Width 0 writes nothing. The magnitude of INT64_MIN does not fit in int64_t, so that
// row fails if the value is simply negated.
const DigitCase digitCases[] = {
    {"nineDropsSign", false, -42, 5, "00042#"},
    {"nineZero", false, 0, 3, "000#"},
    {"nineDropsHighDigits", false, 123456, 3, "456#"},
    {"nineWidthZero", false, 5, 0, "#"},
    {"nineSmallestInt64", false, INT64_MIN, 20, "09223372036854775808#"},
    {"signNegative", true, -42, 5, "0042-#"},
    {"signPositive", true, 42, 5, "0042+#"},
    {"signZero", true, 0, 2, "0+#"},
    {"signOnly", true, -42, 1, "-#"},
    {"signDropsHighDigits", true, 12345, 3, "45+#"},
    {"signWidthZero", true, 12, 0, "#"},
};

INSTANTIATE_TEST_SUITE_P(Numtext, DigitTest, ::testing::ValuesIn(digitCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
