// calculate_test.cpp: the entry-field calculator with today frozen at 26 November
// 2021: date, time and number fields, grouping, today's special cases, literal kinds,
// unit errors, and a guard-filled record that shows nothing but the target written.
#include "base/calculate.h"
#include "base/kkzeit.h"

#include "tests/base/frozen_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr time_t nov26of2021 = 1637920800;   // 26 November 2021 10:00 UTC
constexpr uint32_t targetPos = 61;           // the field stands behind the expression
constexpr size_t recordSize = 100;

class CalculateTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        kkcc_komma = ',';
        kkcc_punkt = '.';
    }

    FrozenClock clock{nov26of2021};

    struct Result {
        int rc;
        std::string field;     // the target field afterwards
        bool outsideTouched;   // a byte of the record outside the field changed
        int left;              // *len afterwards
    };

    // "=" + expression at the start of a '#'-filled record, the target field at
    // targetPos holding `before`.
    static Result run(const std::string &expression, char type, uint32_t length, int decimals = 0,
                      const std::string &before = std::string())
    {
        unsigned char rec[recordSize];
        std::memset(rec, '#', sizeof rec);
        const std::string text = "=" + expression;
        std::memcpy(rec, text.data(), text.size());
        std::memset(rec + targetPos - 1, '.', length);
        std::memcpy(rec + targetPos - 1, before.data(), std::min<size_t>(before.size(), length));
        unsigned char copy[recordSize];
        std::memcpy(copy, rec, sizeof rec);
        int len = int(text.size());
        const kkccfeldTyp target{targetPos, length, type, int8_t(decimals), {0, 0}};
        Result r;
        r.rc = calculate(rec, &len, target);
        r.left = len;
        r.field.assign(reinterpret_cast<char *>(rec) + targetPos - 1, length);
        r.outsideTouched = false;
        for (size_t i = 0; i < sizeof rec; ++i) {
            if (i < targetPos - 1 || i >= targetPos - 1 + length)
                r.outsideTouched |= rec[i] != copy[i];
        }
        return r;
    }
};

struct CalcCase {
    const char *name;
    const char *expression;
    char type;
    uint32_t length;
    int decimals;
    int rc;
    const char *expected;   // the field afterwards; with rc != 0 the field is unchanged
};

class CalcTableTest : public CalculateTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(CalcTableTest, Stores)
{
    const CalcCase &c = GetParam();
    const std::string before(c.length, 'o');
    const Result r = run(c.expression, c.type, c.length, c.decimals, before);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.field, c.rc == 0 ? std::string(c.expected) : before);
    EXPECT_FALSE(r.outsideTouched);
}

const CalcCase calcCases[] = {
    // date field: today 26.11.2021
    {"todayPlus14", "0+14", 'D', 10, 0, 0, "10.12.2021"},
    {"minusOne", "-1", 'D', 10, 0, 0, "25.11.2021"},
    {"plusSeven", "+7", 'D', 10, 0, 0, "03.12.2021"},
    {"zeroDotIsToday", "0.", 'D', 10, 0, 0, "26.11.2021"},
    {"fourteenAloneIsYearZero", "14", 'D', 10, 0, 0, "14.01.0000"},
    {"dateLiteralCompleted", "1.12+3", 'D', 10, 0, 0, "04.12.2021"},
    {"dateMinusDays", "24.12.2021 - 1", 'D', 10, 0, 0, "23.12.2021"},
    {"shortDateField", "+7", 'D', 8, 0, 0, "03.12.21"},
    {"dateTimesDate", "1.12*1.12", 'D', 10, 0, 101, ""},
    {"dateBeforeUzeit", "-800000", 'D', 10, 0, 101, ""},
    {"badDateLiteral", "31.13.2021", 'D', 10, 0, 16, ""},
    // time field
    {"timePlusHour", "8:30+1", 'T', 5, 0, 0, " 9:30"},
    {"timePlusTime", "8:30+0:45", 'T', 5, 0, 0, " 9:15"},
    {"timeTimesTwo", "8:30*2", 'T', 5, 0, 0, "17:00"},
    {"minute75", "9:75", 'T', 5, 0, 21, ""},
    {"hoursAlone", "2", 'T', 5, 0, 0, " 2:00"},
    {"negativeDuration", "1-2", 'T', 5, 0, 0, "-1:00"},
    {"timeLiteralCompleted", "8:3+15", 'T', 5, 0, 0, "23:30"},
    {"plainNumberIsHours", "830", 'T', 8, 0, 0, "  830:00"},
    {"timeDividedByTime", "8:30/0:30", 'T', 5, 0, 101, ""},
    // number field
    {"commaTimesFour", "2,5*4", 'G', 8, 2, 0, "   10,00"},
    {"rightGroupedMinus", "10-2-3", 'G', 8, 0, 0, "      11"},
    {"rightGroupedDivide", "8/4/2", 'G', 8, 0, 0, "       4"},
    {"parentheses", "(10-2)-3", 'G', 8, 0, 0, "       5"},
    {"missingParenthesis", "(10-2", 'G', 8, 0, 0, "       8"},
    {"trailingLetterEnds", "5x", 'G', 8, 0, 0, "       5"},
    {"blanks", " 2 * ( 3 + 4 ) ", 'G', 8, 0, 0, "      14"},
    {"emptyIsZero", "", 'G', 8, 2, 0, "    0,00"},
    {"dateDifferenceInDays", "24.12.2021-1.12.2021", 'G', 8, 0, 0, "      23"},
    {"timeInHours", "1:30", 'G', 8, 2, 0, "    1,50"},
    {"datePlusTime", "1.12.2021+8:30", 'G', 8, 0, 101, ""},
    {"divisionByZero", "8/0", 'G', 8, 0, 101, ""},
    {"fortyFiveCharacters", "123456789012345678901234567890123456789012345", 'G', 8, 0, 101,
     ""},
    {"thirtyNineCharacters", "000000000000000000000000000000000000005", 'G', 8, 0, 0,
     "       5"},
};
INSTANTIATE_TEST_SUITE_P(Calculate, CalcTableTest, ::testing::ValuesIn(calcCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(CalculateTest, LengthCountsDownTheConsumedCharacters)
{
    EXPECT_EQ(run("5x", 'G', 8).left, 1);   // the x is left
    EXPECT_EQ(run("2+3", 'G', 8).left, 0);
}

TEST_F(CalculateTest, PointAsDecimalSeparatorMakesADateLiteral)
{
    kkcc_komma = '.';
    kkcc_punkt = ',';
    // 2.5 is the date 2 May of this year; as a number its days since uzeit 0
    const int64_t days = int64_t(uint32_t(jmt2u(2021, 5, 2))) / 1440;
    const Result date = run("2.5", 'G', 12, 0);
    ASSERT_EQ(date.rc, 0);
    EXPECT_EQ(date.field, std::string(12 - std::to_string(days).size(), ' ') + std::to_string(days));
    // and 2,5 reads as 25
    const Result number = run("2,5", 'G', 12, 0);
    ASSERT_EQ(number.rc, 0);
    EXPECT_EQ(number.field, "          25");
}

TEST_F(CalculateTest, TodayIsTheFirstOperandZeroOnly)
{
    // a later 0 is a number of days
    EXPECT_EQ(run("0+0", 'D', 10).field, "26.11.2021");
    EXPECT_EQ(run("1.12.2021-0", 'D', 10).field, "01.12.2021");
}

} // namespace
