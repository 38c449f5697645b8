// fordat_test.cpp: date and time input completion with a frozen clock: the
// abbreviated forms, the relative form, the padding of separated groups, the
// century rule and the time forms.
#include "base/fordat.h"
#include "base/kkzeit.h"

#include "tests/base/frozen_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Runs tables of abbreviated inputs through fordate and fortime and compares the return value and
// the completed text, then checks fordat, which picks one of the two by a kind letter. Date cases
// need a frozen clock, because missing parts come from today; time cases do not. Buffers are
// filled with '#' first, so a byte written past the field shows up.
constexpr time_t dec13of2026 = 1797163200;   // 13 December 2026 12:00 UTC
constexpr time_t dec31of2026 = 1798718400;   // 31 December 2026 12:00 UTC

struct DateCase {
    const char *name;
    const char *input;
    int len;
    int result;
    const char *expected;   // the first len bytes afterwards (result -1: unchanged)
};

// Each case gets its own frozen clock, set before the body runs; without it "5" would complete to
// another month and year on another day.
class FordateTest : public ::testing::TestWithParam<DateCase> {
protected:
    FrozenClock clock{dec13of2026};
};

// The input stands in a guard-filled buffer of 16 bytes: a completion writes len
// bytes and nothing beyond them.
TEST_P(FordateTest, Completes)
{
    const DateCase &c = GetParam();
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    const size_t n = std::strlen(c.input);
    std::memcpy(buf, c.input, n);
    EXPECT_EQ(fordate(c.len, buf, int(n)), c.result);
    if (c.result < 0) {
        EXPECT_EQ(std::string(buf, n), c.input);
    } else {
        EXPECT_EQ(std::string(buf, size_t(c.len)), c.expected);
    }
    // The input may be longer or shorter than the field, so the guard starts after the longer one:
    // "5" in a field of 10 is checked from byte 10, the refused "150320241" from byte 9.
    const size_t written = c.result < 0 ? n : std::max(n, size_t(c.len));
    for (size_t i = written; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], '#') << i;
}

// Without separators the digits split by position: "15037" is day 15, month 03, year 7, giving
// 2007. With separators each group is padded, and an empty day or month becomes 01. Two-digit
// years go to either century, 24 to 2024 and 75 to 1975. A sign counts days from the frozen today,
// so "-13" on 13 December gives 30 November.
const DateCase dateCases[] = {
    {"dayOnly", "5", 10, 10, "05.12.2026"},
    {"dayMonth", "1503", 10, 10, "15.03.2026"},
    {"twoDigitYear20", "150324", 10, 10, "15.03.2024"},
    {"twoDigitYear19", "150375", 10, 10, "15.03.1975"},
    {"twoDigitYearShort", "150375", 8, 8, "15.03.75"},
    {"separated", "1.3.24", 10, 10, "01.03.2024"},
    {"noMonthDigits", "15..24", 10, 10, "15.01.2024"},
    {"zeroIsNoDate", "0", 10, 10, "00.00.0000"},
    {"zeroShort", "0", 8, 8, "00.00.00"},
    {"twoDigits", "15", 10, 10, "15.12.2026"},
    {"threeDigits", "153", 10, 10, "15.03.2026"},
    {"fiveDigits", "15037", 10, 10, "15.03.2007"},
    {"sevenDigits", "1503024", 10, 10, "15.03.2024"},
    {"eightDigits", "15031999", 10, 10, "15.03.1999"},
    {"dayMonthDigitPadded", "153.24", 10, 10, "15.03.2024"},
    {"commaAndColonPad", "1,3:2024", 10, 10, "01.03.2024"},
    {"separatorFirst", ".3.24", 10, 10, "01.03.2024"},
    {"blankEndsInput", "5 x", 10, 10, "05.12.2026"},
    {"nineDigits", "150320241", 10, -1, ""},
    {"letter", "12a", 10, -1, ""},
    {"blankFirst", " 5", 10, -1, ""},
    {"sixDigitsBeforeSecondSep", "1503.245.1", 10, -1, ""},
    {"otherLength", "5", 9, -1, ""},
    {"minusAloneIsToday", "-", 10, 10, "13.12.2026"},
    {"plusDays", "+3", 10, 10, "16.12.2026"},
    {"minusDays", "-13", 10, 10, "30.11.2026"},
    {"plusShort", "+3", 8, 8, "16.12.26"},
};
INSTANTIATE_TEST_SUITE_P(Fordat, FordateTest, ::testing::ValuesIn(dateCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FordateRelative, PlusOneOnNewYearsEve)
{
    FrozenClock clock(dec31of2026);
    char buf[10] = {'+', '1'};
    ASSERT_EQ(fordate(10, buf, 2), 10);
    EXPECT_EQ(std::string(buf, 10), "01.01.2027");
}

TEST(FordateInput, NulBeforeTheEndIsInvalid)
{
    FrozenClock clock(dec13of2026);
    char buf[10] = {'1', '\0', '3'};
    // A NUL within the given length refuses a date, whereas a blank ends it and fortime takes a
    // NUL as the end.
    EXPECT_EQ(fordate(10, buf, 3), -1);
}

struct TimeCase {
    const char *name;
    const char *input;
    int len;
    // The length of the time text without its blank fill: "8:30" in a field of 8 returns 5.
    int result;
    const char *expected;   // len characters
};

class FortimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FortimeTest, Completes)
{
    const TimeCase &c = GetParam();
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    const size_t n = std::strlen(c.input);
    std::memcpy(buf, c.input, n);
    EXPECT_EQ(fortime(c.len, buf, int(n)), c.result);
    if (c.result >= 0) {
        EXPECT_EQ(std::string(buf, size_t(c.len)), c.expected);
        for (size_t i = std::max(n, size_t(c.len)); i < sizeof buf; ++i)
            EXPECT_EQ(buf[i], '#') << i;   // no NUL, nothing past len
    }
}

// Bare digits are read from the right, so "8" is eight minutes and "123456" keeps 34:56. After a
// separator the first digit is the tens of minutes: "8.3" is 08:30. A field too short keeps the
// right end, ":30" for 3.
const TimeCase timeCases[] = {
    {"oneDigit", "8", 5, 5, "00:08"},
    {"threeDigits", "830", 5, 5, "08:30"},
    {"pointOneMinuteDigit", "8.3", 5, 5, "08:30"},
    {"colonOneMinuteDigit", "12:5", 5, 5, "12:50"},
    {"fourDigits", "1245", 5, 5, "12:45"},
    {"sixDigitsRightMost", "123456", 5, 5, "34:56"},
    {"empty", "", 5, 5, "00:00"},
    {"twoDigits", "45", 5, 5, "00:45"},
    {"separatorOnly", ":", 5, 5, "00:00"},
    {"noMinutes", "9:", 5, 5, "09:00"},
    {"furtherIgnored", "9:305", 5, 5, "09:30"},
    {"lastSeparatorCounts", "1.2:30", 8, 6, "1.2:30  "},
    {"blankFilled", "8:30", 8, 5, "08:30   "},
    {"blankEnds", "8:30 x", 5, 5, "08:30"},
    {"letter", "8h30", 5, -1, ""},
    {"shortField", "8:30", 3, 3, ":30"},
};
INSTANTIATE_TEST_SUITE_P(Fordat, FortimeTest, ::testing::ValuesIn(timeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FortimeInput, NulEndsTheInput)
{
    char buf[8] = {'8', '3', '0', '\0', 'x', 'x', 'x', 'x'};
    // The length covers all 8 bytes, yet the letters behind the NUL do not refuse the input as the
    // one in "8h30" does.
    EXPECT_EQ(fortime(5, buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "08:30");
}

TEST(Fordat, KindsAndTheCopy)
{
    FrozenClock clock(dec13of2026);
    char text[4] = {'8', '.', '3', 'x'};
    char copy[16];
    std::memset(copy, '#', sizeof copy);
    // The result needs 5 bytes and text has 4, so it must go to the copy; with a null copy the
    // date below is completed in place.
    EXPECT_EQ(fordat('T', 5, text, 3, copy), 5);
    EXPECT_EQ(std::string(copy, 5), "08:30");
    EXPECT_EQ(std::string(text, 4), "8.3x");   // the original stays
    char date[10] = {'5'};
    EXPECT_EQ(fordat('D', 10, date, 1, nullptr), 10);
    EXPECT_EQ(std::string(date, 10), "05.12.2026");
    // The buffer now starts with '0', which is a valid date input, so the -1 comes from the kind
    // alone.
    EXPECT_EQ(fordat('X', 10, date, 1, nullptr), -1);
}

} // namespace
