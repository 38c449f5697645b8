// kkcc_date_test.cpp: date and time field conversions through kkcc with "today"
// frozen at 26 November 2021 in a pinned zone: date and time texts, stored times,
// structures, digit fields and numbers into every date and time form.
#include "base/kkcc.h"
#include "base/kkzeit.h"

#include "tests/base/frozen_clock.h"
#include "tests/base/kkcc_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace kkcctest;

// Equal to 18957 whole days of 86400 seconds plus 36000 seconds. Ten in the morning leaves room on
// both sides: it is 11:00 in the zone an hour east and 06:30 in the zone three and a half hours
// west used below, so "today" is the 26th in each of them.
constexpr time_t frozenNow = 1637920800;   // 26 November 2021 10:00 UTC

// Little-endian 16-bit fields one after the other (the structures 'O', 'a', 'o').
std::string u16s(std::initializer_list<int> values)
{
    // Holds binary data: zero bytes are ordinary content here, so the length has to come from the
    // string object and not from a terminator. The year 2021 is 0x07E5 and goes in as E5 07.
    std::string s;
    for (int v : values)
        s += le(v, 2);
    return s;
}

// One byte for each value, used for the seven-byte 'J' form. The tables show its layout: 26
// November 2021 08:30:15 is 120, 121, 11, 26, 9, 31, 16, which is century plus 100, year of the
// century plus 100, month, day, then hour, minute and second each plus one. Seven zero bytes stand
// for no date.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

// uzeit minutes of a local date and time.
int64_t um(int y, int mo, int d, int h = 0, int mi = 0)
{
    // The day part is read as an unsigned 32-bit number before it is widened, so a large minute
    // count can't turn negative. Hours and minutes are simply added and need not be in range: 26
    // November 2021 is 1063440000, and 08:30 on that day is 510 more.
    return int64_t(uint32_t(jmt2u(y, mo, d))) + h * 60 + mi;
}

// 8-byte stored time: microseconds.
int64_t uus(int y, int mo, int d, int h, int mi, int s = 0, int us = 0)
{
    // The LL factors force 64-bit arithmetic. 1063440000 minutes are about 6.4e16 microseconds,
    // far beyond 32 bits. The last argument counts microseconds, so half a second is passed as
    // 500000.
    return um(y, mo, d, h, mi) * 60000000LL + s * 1000000LL + us;
}

// "Now" at 26 November 2021 10:00 UTC in the zone tz; the conversion settings a
// test changed are reset afterwards.
class FrozenToday : public FrozenClock {
public:
    // The default zone has no offset, so rows with the 29-character ISO form expect "Z". A test
    // about zones passes its own zone text.
    explicit FrozenToday(const char *tz = "UTC0") : FrozenClock(frozenNow, tz) {}
    ~FrozenToday()
    {
        // These settings are global to the process, so a value left behind would change the
        // separators or the field order in whatever test runs next. Resetting in the destructor
        // also covers a test that an ASSERT ends early. The three values are the ones the tables
        // below are written for.
        kkcc_komma = ',';
        kkcc_datpunkt = '.';
        kkcc_datform = 'D';
    }
};

// One table row is one conversion: source type, decimals and bytes, then target type, length and
// decimals, then the outcome. Rows are filled by position, so a new member belongs at the end with
// a default, as initial has. The name becomes part of the test name and must therefore be unique
// within its table and made of letters and digits.
struct DateCase {
    const char *name;
    char st;
    // Decimals of the source number. With 4, the 'B' value 202111260830 is read as 20211126 before
    // the comma and 0830 behind it, which is how a number carries date and time together. dd means
    // the same for the target.
    int sd;
    std::string src;
    char dt;
    // Length of the target in bytes. For text targets it also selects the layout: a 'q' of 10 is a
    // date, 16 adds minutes, 19 seconds, 23 milliseconds and 26 microseconds.
    uint32_t dl;
    int dd;
    // Compared exactly, so a row pins down the reason for a refusal and not just the fact. In the
    // text tables 15 is a wrong separator or character, 16 a month out of range, 17 a day out of
    // range and 26 a year that is too small.
    int rc;
    std::string expected;   // the target after the call; empty with rc != 0: untouched
    std::string initial = {};   // the target's previous content (a part is kept)
};

class DateTest : public ::testing::TestWithParam<DateCase> {
protected:
    // Built anew for each row before the test body runs and destroyed after it, so no row sees the
    // clock or the settings of another.
    FrozenToday clock;
};

TEST_P(DateTest, Converts)
{
    // The parameter lives as long as the test does, so a reference is enough.
    const DateCase &c = GetParam();
    // The old content goes in with the call because some targets are only partly overwritten: 'V'
    // replaces the date and 'v' the time of a stored value.
    const Conversion r = convert(c.st, c.sd, c.src, c.dt, c.dl, c.dd, c.initial);
    // The length and the old content are handed over again so that a refused conversion, which has
    // an empty expected text, can be checked for a target left as it was.
    expectConversion(r, c.rc, c.expected, c.dl, c.initial);
}

// Stored times used as initial targets: their other part must survive.
const std::string oldU4 = le(um(2020, 1, 1, 13, 45), 4);
// 13:45:07.000250 has a part in each unit, so a conversion that keeps the minute but loses the
// seconds or microseconds is noticed. These constants have to stand above the tables, because
// objects in one source file are initialised in the order of their definition and the rows copy
// them.
const std::string oldU8 = le(uus(2020, 1, 1, 13, 45, 7, 250), 8);

// Missing parts come from today, and so does a zero day or month as long as another part is given:
// "0.5.2019" is 26.05.2019, while "0.0.0" is no date. Two-digit years in these texts go to 20yy,
// so 99 means 2099. A day past the month's end is pulled back to it, but day 32 is an error. Of
// the day numbers, 'j' counts 1 January 1900 as 0 and 'd' counts it as 1, hence 44524 and 44525
// for the same day.
const DateCase dayFirstCases[] = {
    // Abbreviated input completed from today (26.11.2021).
    {"dayOnly", 'D', 0, "5", 'D', 10, 0, 0, "05.11.2021"},
    {"dayMonth", 'D', 0, "0511", 'D', 10, 0, 0, "05.11.2021"},
    {"dayMonthYy", 'D', 0, "051121", 'D', 10, 0, 0, "05.11.2021"},
    {"dayMonthYyyy", 'D', 0, "05112021", 'D', 10, 0, 0, "05.11.2021"},
    {"zeroIsToday", 'D', 0, "0", 'D', 10, 0, 0, "26.11.2021"},
    {"dotMonth", 'D', 0, "5.12", 'D', 10, 0, 0, "05.12.2021"},
    {"dotMonthYy", 'D', 0, "5.1299", 'D', 10, 0, 0, "05.12.2099"},
    {"dotMonthYyyy", 'D', 0, "5.122022", 'D', 10, 0, 0, "05.12.2022"},
    {"dotNothingIsToday", 'D', 0, "12.", 'D', 10, 0, 0, "26.11.2021"},
    {"dotDayZero", 'D', 0, "0.5", 'D', 10, 0, 0, "26.05.2021"},
    {"emptyYearIs2000", 'D', 0, "5.12.", 'D', 10, 0, 0, "05.12.2000"},
    {"twoDigitYear", 'D', 0, " 1.3.21", 'D', 10, 0, 0, "01.03.2021"},
    {"dayZeroIsToday", 'D', 0, "0.5.2019", 'D', 10, 0, 0, "26.05.2019"},
    {"monthZeroIsToday", 'D', 0, "3.0.2019", 'D', 10, 0, 0, "03.11.2019"},
    {"slashSeparators", 'D', 0, "1/3/2021", 'D', 10, 0, 0, "01.03.2021"},
    {"blankEndsDate", 'D', 0, "1.3.2021 x", 'D', 10, 0, 0, "01.03.2021"},
    {"allZeroIsNoDate", 'D', 0, "0.0.0", 'D', 10, 0, 0, "00.00.0000"},
    {"blanksAreNoDate", 'D', 0, "          ", 'D', 10, 0, 0, "00.00.0000"},
    {"blanksIntoShortD", 'D', 0, "    ", 'D', 8, 0, 0, "00.00.00"},
    // The date check: months, days, years, the month's end.
    {"february31Clamped", 'D', 0, "31.02.2021", 'D', 10, 0, 0, "28.02.2021"},
    {"leapDayStays", 'D', 0, "29.02.2024", 'D', 10, 0, 0, "29.02.2024"},
    {"centuryNoLeapDay", 'D', 0, "29.02.2100", 'D', 10, 0, 0, "28.02.2100"},
    {"fourCenturyLeapDay", 'D', 0, "29.02.2000", 'D', 10, 0, 0, "29.02.2000"},
    {"april31Clamped", 'D', 0, "31.4.2021", 'D', 10, 0, 0, "30.04.2021"},
    {"yearBelow1000", 'D', 0, "1.1.999", 'D', 10, 0, 26, ""},
    {"month13", 'D', 0, "13.13.2021", 'D', 10, 0, 16, ""},
    {"ddmmMonth99", 'D', 0, "1299", 'D', 10, 0, 16, ""},
    {"day32", 'D', 0, "32.1.2021", 'D', 10, 0, 17, ""},
    {"thirdSeparator", 'D', 0, "1.2.3.4", 'D', 10, 0, 14, ""},
    {"dashIsInvalid", 'D', 0, "1-2-2021", 'D', 10, 0, 15, ""},
    // Into the other forms.
    {"intoShortD", 'D', 0, "5.12.2021", 'D', 8, 0, 0, "05.12.21"},
    {"intoDayMonth", 'D', 0, "5.12.2021", 'D', 5, 0, 0, "05.12"},
    {"intoE", 'e', 0, "26.11.2021", 'e', 10, 0, 0, "26.11.2021"},
    {"intoA", 'D', 0, "26.11.2021", 'A', 10, 0, 0, "11/26/2021"},
    {"intoShortA", 'D', 0, "26.11.2021", 'A', 8, 0, 0, "11/26/21"},
    {"intoDigits", 'D', 0, "26.11.2021", '9', 8, 0, 0, "20211126"},
    {"intoB", 'D', 0, "26.11.2021", 'B', 4, 0, 0, le(20211126, 4)},
    {"intoU4", 'D', 0, "26.11.2021", 'u', 4, 0, 0, le(1063440000, 4)},
    {"intoU8", 'D', 0, "26.11.2021", 'u', 8, 0, 0, le(1063440000LL * 60000000, 8)},
    {"intoVKeepsTime", 'D', 0, "26.11.2021", 'V', 4, 0, 0, le(um(2021, 11, 26, 13, 45), 4),
     oldU4},
    {"intoV8KeepsTime", 'D', 0, "26.11.2021", 'V', 8, 0, 0,
     le(uus(2021, 11, 26, 13, 45, 7, 250), 8), oldU8},
    {"intoVTimeZero", 'D', 0, "26.11.2021", 'v', 4, 0, 0, le(um(2020, 1, 1), 4), oldU4},
    {"intoDayNumber", 'D', 0, "26.11.2021", 'd', 4, 0, 0, be(44525, 4)},
    {"intoDayNumber8", 'D', 0, "26.11.2021", 'd', 8, 0, 0, be(44525, 8)},
    {"noDateIntoDayNumber", 'D', 0, "    ", 'd', 4, 0, 0, be(0, 4)},
    {"intoJ4", 'D', 0, "26.11.2021", 'j', 4, 0, 0, le(44524, 2) + le(0, 2)},
    {"intoO", 'D', 0, "31.2.2021", 'O', 6, 0, 0, u16s({2021, 2, 28})},
    {"intoA16", 'D', 0, "26.11.2021", 'a', 16, 0, 0, u16s({2021, 11, 26, 0, 0, 0}) + le(0, 4)},
    {"intoJ7", 'D', 0, "26.11.2021", 'J', 7, 0, 0, bytes({120, 121, 11, 26, 1, 1, 1})},
    {"noDateIntoJ7", 'D', 0, "   ", 'J', 7, 0, 0, bytes({0, 0, 0, 0, 0, 0, 0})},
    // A date text into the date-time texts is at 00:00 (they returned 27).
    {"intoIso", 'D', 0, "26.11.2021", 'q', 16, 0, 0, "2021-11-26T00:00"},
    {"intoQ", 'D', 0, "26.11.2021", 'Q', 16, 0, 0, "26.11.2021 00:00"},
    {"intoQ19LeavesBlanks", 'D', 0, "26.11.2021", 'Q', 19, 0, 0, "26.11.2021 00:00   "},
    {"clampedIntoIso", 'D', 0, "31.2.2021", 'q', 10, 0, 0, "2021-02-28"},
    {"noDateIntoIso", 'D', 0, "          ", 'q', 10, 0, 0, "0000-00-00"},
    {"intoIsoBadLength", 'D', 0, "26.11.2021", 'q', 20, 0, 32, ""},
    {"intoOBadLength", 'D', 0, "26.11.2021", 'O', 4, 0, 2, ""},
};

// Each row becomes a test of its own, named like DayFirst/DateTest.Converts/dayOnly, so a failing
// row can be run alone with a filter. The prefix keeps equal row names in different tables apart.
INSTANTIATE_TEST_SUITE_P(DayFirst, DateTest, ::testing::ValuesIn(dayFirstCases),
                         [](const auto &c) { return std::string(c.param.name); });

// 'A' takes the year as written, so "21" is year 21 and fails with 26. An ISO offset is skipped:
// 12:00:30.5+01:00 is stored as 12:00:30 and 500000 microseconds, without moving the hour. Blanks
// may end an ISO field, but nothing may follow them. In 'Q' the time is added to the date, so
// 24:00 on the 26th is midnight of the 27th. A 'Q' of 19 gets seconds from an ISO text even when
// that has none, whereas a plain date text leaves those three places blank.
const DateCase otherTextCases[] = {
    // 'A' month first, years as written.
    {"monthFirst", 'A', 0, "11/26/2021", 'D', 10, 0, 0, "26.11.2021"},
    {"monthFirstLeadingBlanks", 'A', 0, "  2/30/2024", 'D', 10, 0, 0, "29.02.2024"},
    {"monthFirstTwoDigitYear", 'A', 0, "11/26/21", 'D', 10, 0, 26, ""},
    {"monthFirstDash", 'A', 0, "11-26-2021", 'D', 10, 0, 15, ""},
    // The year needs its '/'; these gave 26 and 17.
    {"monthFirstNoYear", 'A', 0, "01/02", 'D', 10, 0, 15, ""},
    {"monthFirstMonthOnly", 'A', 0, "01", 'D', 10, 0, 15, ""},
    {"monthFirstEmptyYear", 'A', 0, "01/02/", 'D', 10, 0, 26, ""},
    {"monthFirstIntoQ", 'A', 0, "12/14/2026", 'Q', 16, 0, 0, "14.12.2026 00:00"},
    {"monthFirstIntoIso", 'A', 0, "12/14/2026", 'q', 29, 0, 0, "2026-12-14T00:00:00.000Z     "},
    {"dayFirstEIntoIso", 'e', 0, "14.12.2026", 'q', 19, 0, 0, "2026-12-14T00:00:00"},
    {"monthFirstEmpty", 'A', 0, "          ", 'B', 4, 0, 0, le(0, 4)},
    // 'q' ISO 8601: the zone is read past and not applied.
    {"isoDate", 'q', 0, "2021-11-26", 'D', 10, 0, 0, "26.11.2021"},
    {"isoMinutes", 'q', 0, "2021-01-01T12:00", 'u', 4, 0, 0, le(um(2021, 1, 1, 12, 0), 4)},
    {"isoFraction", 'q', 0, "2021-01-01T12:00:30.5+01:00", 'u', 8, 0, 0,
     le(uus(2021, 1, 1, 12, 0, 30, 500000), 8)},
    {"isoZulu", 'q', 0, "2021-01-01T12:00:30.123456Z", 'u', 8, 0, 0,
     le(uus(2021, 1, 1, 12, 0, 30, 123456), 8)},
    {"isoBlankBeforeTime", 'q', 0, "2021-01-01 12:00", 'u', 4, 0, 15, ""},
    // Blanks to the end of the field end the date (a padded record field); they
    // returned 15.
    {"isoDateBlankPadded", 'q', 0, "2026-12-14  ", 'D', 10, 0, 0, "14.12.2026"},
    {"isoPaddedIntoStored", 'q', 0, "2026-12-14      ", 'u', 4, 0, 0, le(um(2026, 12, 14), 4)},
    {"isoBlankThenLetter", 'q', 0, "2026-12-14 x", 'D', 10, 0, 15, ""},
    {"isoBlanksThenT", 'q', 0, "2026-12-14  T12:00", 'D', 10, 0, 15, ""},
    {"isoLeadingBlanksPadded", 'q', 0, "  2026-12-14  ", 'D', 10, 0, 0, "14.12.2026"},
    {"isoIntoIso", 'q', 0, "2021-01-01T12:00:30.5+01:00", 'q', 26, 0, 0,
     "2021-01-01T12:00:30.500000"},
    {"isoIntoQ", 'q', 0, "2021-01-01T12:00:30.123456", 'Q', 26, 0, 0,
     "01.01.2021 12:00:30,123456"},
    {"isoDateIntoQ", 'q', 0, "2026-12-14  ", 'Q', 16, 0, 0, "14.12.2026 00:00"},
    {"isoIntoQ19KeepsSeconds", 'q', 0, "2021-01-01T12:00", 'Q', 19, 0, 0, "01.01.2021 12:00:00"},
    {"isoMissingDash", 'q', 0, "20210101", 'u', 4, 0, 15, ""},
    {"isoMissingColon", 'q', 0, "2021-01-01T1200", 'u', 4, 0, 19, ""},
    {"isoIntoDigits14", 'q', 0, "2021-01-01T12:34:56", '9', 14, 0, 0, "20210101123456"},
    {"isoIntoA", 'q', 0, "2021-01-01T12:34:56", 'a', 16, 0, 0,
     u16s({2021, 1, 1, 12, 34, 56}) + le(0, 4)},
    {"isoIntoTimeOfDay", 'q', 0, "2021-01-01T12:34:56.5", 'v', 8, 0, 0,
     le(uus(2020, 1, 1, 12, 34, 56, 500000), 8), oldU8},
    {"isoMonth13", 'q', 0, "2021-13-01", 'u', 4, 0, 16, ""},
    // 'Q' date and time.
    {"qMinutes", 'Q', 0, "26.11.2021 08:30", 'u', 4, 0, 0, le(um(2021, 11, 26, 8, 30), 4)},
    {"qSecondsFraction", 'Q', 0, "26.11.2021 08:30:15,25", 'u', 8, 0, 0,
     le(uus(2021, 11, 26, 8, 30, 15, 250000), 8)},
    {"qIntoB", 'Q', 0, "26.11.2021 08:30", 'B', 8, 0, 0, le(202111260830LL, 8)},
    {"qIntoDigits12", 'Q', 0, "26.11.2021 08:30:15", '9', 12, 0, 0, "202111260830"},
    {"qIntoDigits14", 'Q', 0, "26.11.2021 08:30:15", '9', 14, 0, 0, "20211126083015"},
    {"qIntoDigits8", 'Q', 0, "26.11.2021 08:30", '9', 8, 0, 0, "20211126"},
    {"qIntoIso", 'Q', 0, "26.11.2021 08:30:15", 'q', 19, 0, 0, "2021-11-26T08:30:15"},
    {"qIntoQ", 'Q', 0, "26.11.2021 08:30:15,25", 'Q', 26, 0, 0, "26.11.2021 08:30:15,250000"},
    {"qIntoQ16", 'Q', 0, "26.11.2021 08:30:15", 'Q', 16, 0, 0, "26.11.2021 08:30"},
    {"qIntoO", 'Q', 0, "26.11.2021 08:30:15", 'o', 6, 0, 0, u16s({8, 30, 15})},
    {"qIntoJ", 'Q', 0, "26.11.2021 08:30:15", 'J', 7, 0, 0, bytes({120, 121, 11, 26, 9, 31, 16})},
    {"qAbbreviatedDate", 'Q', 0, "5.12                ", 'D', 10, 0, 0, "05.12.2021"},
    {"qDayPlusTime", 'Q', 0, "26.11.2021 24:00", 'u', 4, 0, 0, le(um(2021, 11, 27), 4)},
};

INSTANTIATE_TEST_SUITE_P(OtherTexts, DateTest, ::testing::ValuesIn(otherTextCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Digits behind a comma in 'T' are hundredths of an hour: "8,50" is 50 * 60 / 100 = 30 minutes,
// and "8,5" is 5 hundredths, so 3 minutes. In 't' the comma starts a fraction of a second and is
// refused with 35 before the seconds have been given. Hours have no upper limit, so 25:00 is 1500
// minutes, but minute or second 60 fails. 'T' pads the hour with a blank and 't' with a zero. The
// eight-byte 'j' counts 18000 ticks a minute, 300 a second.
const DateCase timeTextCases[] = {
    {"hundredths", 'T', 0, "8,50", 'T', 5, 0, 0, " 8:30"},
    {"fiveHundredths", 'T', 0, "8,5", 'T', 5, 0, 0, " 8:03"},
    {"hhmmWithoutSeparator", 'T', 0, "930", 'T', 5, 0, 0, " 9:30"},
    {"hoursOnly", 'T', 0, "9", 'T', 5, 0, 0, " 9:00"},
    {"pointSeparator", 'T', 0, "9.15", 'T', 5, 0, 0, " 9:15"},
    {"blanksAreMidnight", 'T', 0, "     ", 'T', 5, 0, 0, " 0:00"},
    {"hoursNotLimited", 'T', 0, "25:00", 'U', 4, 0, 0, le(1500, 4)},
    {"minute60", 'T', 0, "9:60", 'T', 5, 0, 21, ""},
    {"twoCommas", 'T', 0, "8,5,1", 'T', 5, 0, 18, ""},
    {"secondSeparatorInT", 'T', 0, "8:30:00", 'T', 8, 0, 19, ""},
    {"separatorAfterComma", 'T', 0, "8,5:1", 'T', 5, 0, 19, ""},
    {"badChar", 'T', 0, "8h30", 'T', 5, 0, 20, ""},
    {"intoHhmmDigits", 'T', 0, "8:30", '9', 4, 0, 0, "0830"},
    {"intoS", 'T', 0, "1:30", 's', 2, 0, 0, le(90, 2)},
    {"intoTimeOfDay4", 'T', 0, "8:30", 'v', 4, 0, 0, le(um(2020, 1, 1, 8, 30), 4), oldU4},
    {"intoStoredKeepsDate", 'T', 0, "8:30", 'u', 8, 0, 0, le(uus(2020, 1, 1, 8, 30), 8), oldU8},
    {"intoA", 'T', 0, "8:30", 'a', 16, 0, 0, u16s({0, 0, 0, 8, 30, 0}) + le(0, 4)},
    {"intoJ4", 'T', 0, "8:30", 'j', 4, 0, 0, le(0, 2) + le(510, 2)},
    {"intoJ8", 'T', 0, "8:30", 'j', 8, 0, 0, le(0, 4) + le(510 * 18000, 4)},
    {"intoJ7TimeOnly", 'T', 0, "8:30", 'J', 7, 0, 0, bytes({0, 0, 0, 0, 9, 31, 1})},
    // 't' with seconds and a fraction.
    {"secondsFractionKeepsDate", 't', 0, "12:30:45,5", 'u', 8, 0, 0,
     le(uus(2020, 1, 1, 12, 30, 45, 500000), 8), oldU8},
    {"secondsIntoT8", 't', 0, "12:30:45", 't', 8, 0, 0, "12:30:45"},
    // Across the time targets a time keeps its hours and minutes; passed on as the
    // plain number 1230 or 123045 it read 00:12:30 and 30:45.
    {"hhmmIntoSeconds", 'T', 0, "12:30", 't', 8, 0, 0, "12:30:00"},
    {"hundredthsIntoSeconds", 'T', 0, "8,50", 't', 8, 0, 0, "08:30:00"},
    {"secondsIntoHhmm", 't', 0, "12:30:45", 'T', 5, 0, 0, "12:30"},
    {"secondsIntoWideHhmm", 't', 0, "8:05:59", 'T', 8, 0, 0, "    8:05"},
    {"secondsIntoShortT", 't', 0, "12:30:45", 't', 5, 0, 2, ""},
    {"secondsIntoO", 't', 0, "12:30:45", 'o', 6, 0, 0, u16s({12, 30, 45})},
    {"secondsIntoDigits", 't', 0, "12:30:45", '9', 6, 0, 0, "123045"},
    {"commaBeforeSeconds", 't', 0, "12:30,5", 'u', 8, 0, 35, ""},
    {"commaAfterHours", 't', 0, "12,5", 'u', 8, 0, 35, ""},
    {"thirdSeparator", 't', 0, "1:2:3:4", 'u', 8, 0, 19, ""},
    {"second60", 't', 0, "12:30:60", 'u', 8, 0, 21, ""},
};

INSTANTIATE_TEST_SUITE_P(TimeTexts, DateTest, ::testing::ValuesIn(timeTextCases),
                         [](const auto &c) { return std::string(c.param.name); });

// 'U' and 's' both hold signed minutes. Written to a number, 's' turns into hours: 90 gives 1,50,
// 45 gives 0,75, and 20 gives 0,3 with one decimal. Into a time of day only the part below 24
// hours counts, so 1500 minutes become 1:00 and the old date stays. Zero minutes into 'J' give
// seven zero bytes and not the 1, 1, 1 of a midnight. The s suffix on the last row keeps the zero
// bytes in the string.
const DateCase minuteCountCases[] = {
    {"uIntoT", 'U', 0, le(90, 2), 'T', 5, 0, 0, " 1:30"},
    {"negativeIntoT", 'U', 0, le(-90, 2), 'T', 6, 0, 0, " -1:30"},
    {"uIntoDigits", 'U', 0, le(90, 2), '9', 4, 0, 0, "0130"},
    {"uIntoU8", 'U', 0, le(-90, 2), 'U', 8, 0, 0, le(-90, 8)},
    {"uIntoU1", 'U', 0, le(90, 2), 'U', 1, 0, 2, ""},
    {"sDecimalHours", 's', 0, le(90, 2), 'G', 6, 2, 0, "  1,50"},
    {"sThreeQuarters", 's', 0, le(45, 4), 'G', 6, 2, 0, "  0,75"},
    {"sRoundedHalfUp", 's', 0, le(20, 4), 'G', 4, 1, 0, " 0,3"},
    {"sNegative", 's', 0, le(-45, 4), 'G', 6, 2, 0, " 0,75-"},
    {"uIntoTimeOfDay", 'U', 0, le(1500, 4), 'v', 4, 0, 0, le(um(2020, 1, 1, 1, 0), 4), oldU4},
    {"uIntoTimeOfDay8", 'U', 0, le(90, 4), 'v', 8, 0, 0, le(uus(2020, 1, 1, 1, 30), 8), oldU8},
    {"uIntoJ", 'U', 0, le(90, 2), 'J', 7, 0, 0, bytes({0, 0, 0, 0, 2, 31, 1})},
    {"zeroIntoJ", 'U', 0, le(0, 2), 'J', 7, 0, 0, bytes({0, 0, 0, 0, 0, 0, 0})},
    {"uIntoO", 'U', 0, le(90, 2), 'o', 6, 0, 0, u16s({1, 30, 0})},
    {"uIntoJ4", 'U', 0, le(90, 2), 'j', 4, 0, 0, le(0, 2) + le(90, 2)},
    {"oddLengthReadsZero", 'U', 0, "\x5a\x00\x00"s, 'T', 5, 0, 0, " 0:00"},
};

INSTANTIATE_TEST_SUITE_P(MinuteCounts, DateTest, ::testing::ValuesIn(minuteCountCases),
                         [](const auto &c) { return std::string(c.param.name); });

// 1 January 2021 12:00 (and 30.123456 seconds in the 8-byte form).
const std::string noon4 = le(um(2021, 1, 1, 12, 0), 4);
// The six digits of the fraction all differ, so a lost, shifted or swapped digit shows in the
// longer text forms. Narrowing this value to four bytes has to give exactly noon4, since that form
// ends at the minute.
const std::string noon8 = le(uus(2021, 1, 1, 12, 0, 30, 123456), 8);

// 'u' is the whole stored time, 'V' only its date and 'v' only its time. Copying one part leaves
// the target's other part alone, and date into time or time into date has nothing to transfer and
// returns 6. Numbers receive the time only where there is room for it: twelve digits give
// 202101011200, but ten digits with two decimals give the date followed by 00. ISO lengths that
// end inside a part, such as 11 or 20, return 32.
const DateCase storedTimeCases[] = {
    {"isoMinutes", 'u', 0, noon4, 'q', 16, 0, 0, "2021-01-01T12:00"},
    {"isoDate", 'u', 0, noon4, 'q', 10, 0, 0, "2021-01-01"},
    {"isoSeconds", 'u', 0, noon8, 'q', 19, 0, 0, "2021-01-01T12:00:30"},
    {"isoMillis", 'u', 0, noon8, 'q', 23, 0, 0, "2021-01-01T12:00:30.123"},
    {"isoMicros", 'u', 0, noon8, 'q', 26, 0, 0, "2021-01-01T12:00:30.123456"},
    {"isoZoneUtc", 'u', 0, noon8, 'q', 29, 0, 0, "2021-01-01T12:00:30.123Z     "},
    {"isoLength20", 'u', 0, noon4, 'q', 20, 0, 32, ""},
    {"isoLength11", 'u', 0, noon4, 'q', 11, 0, 32, ""},
    {"dayFirst", 'u', 0, noon4, 'D', 10, 0, 0, "01.01.2021"},
    {"dayFirstShort", 'u', 0, noon4, 'D', 8, 0, 0, "01.01.21"},
    {"dayFirstBadLength", 'u', 0, noon4, 'D', 9, 0, 2, ""},
    {"monthFirst", 'u', 0, le(um(2021, 11, 26), 4), 'A', 10, 0, 0, "11/26/2021"},
    {"monthFirstBadLength", 'u', 0, noon4, 'A', 9, 0, 2, ""},
    {"qMinutes", 'u', 0, noon4, 'Q', 16, 0, 0, "01.01.2021 12:00"},
    {"qFull", 'u', 0, noon8, 'Q', 26, 0, 0, "01.01.2021 12:00:30,123456"},
    {"qBlanksAfter", 'u', 0, noon8, 'Q', 20, 0, 0, "01.01.2021 12:00:30 "},
    {"qDateOnly", 'u', 0, noon4, 'Q', 10, 0, 0, "01.01.2021"},
    {"qFromDateOnly", 'V', 0, noon4, 'Q', 16, 0, 0, "01.01.2021 00:00"},
    {"qFromTimeOnly", 'v', 0, noon4, 'Q', 6, 0, 0, " 12:00"},
    {"qOneDigitHour", 'u', 0, le(um(2021, 1, 1, 8, 5), 4), 'Q', 16, 0, 0, "01.01.2021 08:05"},
    {"hoursMinutes", 'u', 0, noon4, 'T', 5, 0, 0, "12:00"},
    {"seconds", 'u', 0, noon8, 't', 8, 0, 0, "12:00:30"},
    {"millis", 'u', 0, noon8, 't', 12, 0, 0, "12:00:30,123"},
    {"micros", 'u', 0, noon8, 't', 15, 0, 0, "12:00:30,123456"},
    {"secondsTooShort", 'u', 0, noon8, 't', 7, 0, 34, ""},
    {"dateKeepsTargetTime", 'u', 0, noon8, 'V', 8, 0, 0,
     le(uus(2021, 1, 1, 13, 45, 7, 250), 8), oldU8},
    {"timeKeepsTargetDate", 'u', 0, noon8, 'v', 8, 0, 0,
     le(uus(2020, 1, 1, 12, 0, 30, 123456), 8), oldU8},
    {"timeOnlyIntoDate", 'v', 0, noon4, 'V', 4, 0, 6, "", oldU4},
    {"dateOnlyIntoTime", 'V', 0, noon4, 'v', 4, 0, 6, "", oldU4},
    {"timeOnlyIntoStored", 'v', 0, noon4, 'u', 4, 0, 0, le(um(2020, 1, 1, 12, 0), 4), oldU4},
    {"dateOnlyIntoStored", 'V', 0, noon4, 'u', 4, 0, 0, le(um(2021, 1, 1, 13, 45), 4), oldU4},
    {"widenTo8", 'u', 0, noon4, 'u', 8, 0, 0, le(uus(2021, 1, 1, 12, 0), 8)},
    {"narrowTo4", 'u', 0, noon8, 'u', 4, 0, 0, noon4},
    {"storedBadLength", 'u', 0, noon4, 'u', 2, 0, 2, ""},
    {"sourceBadLength", 'u', 0, "\1\2\3"s, 'D', 10, 0, 2, ""},
    {"intoB", 'u', 0, noon4, 'B', 4, 0, 0, le(20210101, 4)},
    {"intoBWithTime", 'u', 0, noon4, 'B', 8, 4, 0, le(202101011200LL, 8)},
    {"dateOnlyIntoBWithTime", 'V', 0, noon4, 'B', 8, 4, 0, le(202101010000LL, 8)},
    {"timeOnlyIntoB", 'v', 0, noon4, 'B', 4, 0, 0, le(1200, 4)},
    {"intoB1", 'u', 0, noon4, 'B', 1, 0, 2, ""},
    {"intoDigits", 'u', 0, noon4, '9', 8, 0, 0, "20210101"},
    {"intoDigits12", 'u', 0, noon4, '9', 12, 0, 0, "202101011200"},
    {"intoDigitsTimeInDecimals", 'u', 0, noon4, '9', 10, 2, 0, "2021010100"},
    {"dateOnlyIntoDigits12", 'V', 0, noon4, '9', 12, 0, 0, "202101010000"},
    {"timeOnlyIntoDigits", 'v', 0, noon4, '9', 4, 0, 0, "1200"},
    {"intoA16", 'u', 0, noon8, 'a', 16, 0, 0, u16s({2021, 1, 1, 12, 0, 30}) + le(0, 4)},
    {"intoO", 'u', 0, noon4, 'O', 6, 0, 0, u16s({2021, 1, 1})},
    {"intoTimeStruct", 'u', 0, noon8, 'o', 6, 0, 0, u16s({12, 0, 30})},
    {"intoJ", 'u', 0, noon8, 'J', 7, 0, 0, bytes({120, 121, 1, 1, 13, 1, 31})},
    {"zeroIntoJ", 'u', 0, le(0, 4), 'J', 7, 0, 0, bytes({0, 0, 0, 0, 0, 0, 0})},
    {"zeroIntoD", 'u', 0, le(0, 4), 'D', 10, 0, 0, "00.00.0000"},
    {"intoDayNumber", 'u', 0, le(um(2021, 11, 26, 8, 30), 4), 'd', 4, 0, 0, be(44525, 4)},
    {"intoJ8Ticks", 'u', 0, le(um(2021, 11, 26, 8, 30), 4), 'j', 8, 0, 0,
     le(44524, 4) + le(510 * 18000, 4)},
    {"dayNumberSource", 'd', 0, be(44525, 4), 'D', 10, 0, 0, "26.11.2021"},
    {"dayNumberIntoQ", 'd', 0, be(44525, 4), 'Q', 16, 0, 0, "26.11.2021 00:00"},
    {"jSource", 'j', 0, le(44524, 2) + le(510, 2), 'Q', 16, 0, 0, "26.11.2021 08:30"},
    {"jSource8", 'j', 0, le(44524, 4) + le(510 * 18000, 4), 'u', 4, 0, 0,
     le(um(2021, 11, 26, 8, 30), 4)},
    {"intoP8", 'u', 0, noon4, 'P', 8, 0, 0, le(20210101, 8)},
    {"intoN", 'u', 0, noon4, 'N', 4, 0, 0, be(um(2021, 1, 1, 12, 0), 4)},
};

INSTANTIATE_TEST_SUITE_P(StoredTimes, DateTest, ::testing::ValuesIn(storedTimeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// 'O' is year, month, day and 'o' is hour, minute, second. 'a' is both in a row plus four more
// bytes, 6 * 2 + 4 = 16. The 77 in those last bytes must not reach the stored microseconds. A
// twelve-digit target takes the time only when four of its digits are decimals; with none, the
// date is right-aligned behind zeros. Structures pass the same date check as texts, so 31 February
// becomes the 28th and month 13 returns 16.
const DateCase structCases[] = {
    {"oClamped", 'O', 0, u16s({2021, 2, 31}), 'D', 10, 0, 0, "28.02.2021"},
    {"oMonth13", 'O', 0, u16s({2021, 13, 1}), 'D', 10, 0, 16, ""},
    {"oYear999", 'O', 0, u16s({999, 1, 1}), 'D', 10, 0, 26, ""},
    {"oBadLength", 'O', 0, u16s({2021, 1}), 'D', 10, 0, 2, ""},
    {"aIntoStored", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(77, 4), 'u', 8, 0, 0,
     le(uus(2021, 11, 26, 8, 30, 15), 8)},
    {"aIntoStored4", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4), 'u', 4, 0, 0,
     le(um(2021, 11, 26, 8, 30), 4)},
    {"aIntoDigitsTimeDecimals", 'a', 0, u16s({2021, 11, 26, 8, 30, 0}) + le(0, 4), '9', 12, 4,
     0, "202111260830"},
    {"aIntoDigitsTimeCut", 'a', 0, u16s({2021, 11, 26, 8, 30, 0}) + le(0, 4), '9', 12, 0, 0,
     "000020211126"},
    {"aIntoDigitsCut", 'a', 0, u16s({2021, 11, 26, 8, 30, 0}) + le(0, 4), '9', 8, 0, 0,
     "20211126"},
    {"aMidnightIntoDigits", 'a', 0, u16s({2021, 11, 26, 0, 0, 0}) + le(0, 4), '9', 8, 0, 0,
     "20211126"},
    {"aIntoA", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4), 'a', 16, 0, 0,
     u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4)},
    {"aIntoB", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4), 'B', 4, 0, 0,
     le(20211126, 4)},
    {"aDateKeepsTime", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4), 'V', 4, 0, 0,
     le(um(2021, 11, 26, 13, 45), 4), oldU4},
    {"aTimeKeepsDate", 'a', 0, u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4), 'v', 8, 0, 0,
     le(uus(2020, 1, 1, 8, 30, 15), 8), oldU8},
    {"oTimeIntoT", 'o', 0, u16s({8, 30, 15}), 'T', 5, 0, 0, " 8:30"},
    {"oTimeIntoSeconds", 'o', 0, u16s({8, 30, 15}), 't', 8, 0, 0, "08:30:15"},
    {"oTimeIntoSecondsBadLength", 'o', 0, u16s({8, 30, 15}), 't', 9, 0, 2, ""},
    {"oTimeIntoU", 'o', 0, u16s({8, 30, 15}), 'U', 2, 0, 0, le(510, 2)},
    {"oTimeIntoO", 'o', 0, u16s({8, 30, 15}), 'o', 6, 0, 0, u16s({8, 30, 15})},
    {"jBytes", 'J', 0, bytes({120, 121, 11, 26, 9, 31, 16}), 'a', 16, 0, 0,
     u16s({2021, 11, 26, 8, 30, 15}) + le(0, 4)},
    {"jBytesIntoStored", 'J', 0, bytes({120, 121, 11, 26, 9, 31, 16}), 'u', 4, 0, 0,
     le(um(2021, 11, 26, 8, 30), 4)},
    {"jZeroIsNoDate", 'J', 0, bytes({0, 0, 0, 0, 0, 0, 0}), 'D', 10, 0, 0, "00.00.0000"},
    {"jIntoJ", 'J', 0, bytes({120, 121, 11, 26, 9, 31, 16}), 'J', 7, 0, 0,
     bytes({120, 121, 11, 26, 9, 31, 16})},
};

INSTANTIATE_TEST_SUITE_P(Structures, DateTest, ::testing::ValuesIn(structCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Here the number of digits decides the meaning. Two-digit years get a century by their value, 21
// giving 2021 and 61 giving 1961, unlike in the 'D' texts. For a stored time, six digits replace
// the date and keep the old time, while eight digits set midnight. Longer fields add the time: 10
// and 12 digits end at the minute, 17 at the millisecond, 20 at the microsecond. Other counts
// return 36 for the eight-byte target and 37 for the four-byte one.
const DateCase digitCases[] = {
    {"yymmddCentury20", '9', 0, "211126", 'D', 10, 0, 0, "26.11.2021"},
    {"yymmddCentury19", '9', 0, "611126", 'D', 10, 0, 0, "26.11.1961"},
    {"yyyymmddShort", '9', 0, "20211126", 'D', 8, 0, 0, "26.11.21"},
    {"yyyymmddDayMonth", '9', 0, "20211126", 'D', 5, 0, 0, "26.11"},
    {"slashForE", '9', 0, "20211126", 'e', 10, 0, 0, "26/11/2021"},
    {"signedDigits", 'S', 0, "20211126+", 'D', 10, 0, 0, "26.11.2021"},
    {"dateBadSource", '9', 0, "2021112", 'D', 10, 0, 2, ""},
    {"dateBadTarget", '9', 0, "20211126", 'D', 9, 0, 2, ""},
    {"hhmm", '9', 0, "0830", 'T', 5, 0, 0, "08:30"},
    {"hhmmss", '9', 0, "083015", 't', 8, 0, 0, "08:30:15"},
    {"timeBadLength", '9', 0, "0830", 'T', 6, 0, 2, ""},
    {"dateKeepsTime", '9', 0, "211126", 'V', 4, 0, 0, le(um(2021, 11, 26, 13, 45), 4), oldU4},
    {"dateClamped", '9', 0, "20210231", 'V', 8, 0, 0, le(uus(2021, 2, 28, 13, 45, 7, 250), 8),
     oldU8},
    {"dateMonth13", '9', 0, "20211326", 'V', 4, 0, 16, "", oldU4},
    {"dateBadStoredLength", '9', 0, "20211126", 'V', 2, 0, 12, ""},
    {"dateBadSourceLength", '9', 0, "2021112", 'V', 4, 0, 13, "", oldU4},
    {"isoMinutes", '9', 0, "202101011200", 'q', 16, 0, 0, "2021-01-01T12:00"},
    {"isoMillis", '9', 0, "20210101120030123", 'q', 23, 0, 0, "2021-01-01T12:00:30,123"},
    {"isoDateOnlyLeavesRest", '9', 0, "20210101", 'q', 16, 0, 0, "2021-01-01######"},
    {"isoLength20", '9', 0, "20210101", 'q', 20, 0, 32, ""},
    {"isoLength29", '9', 0, "20210101", 'q', 29, 0, 32, ""},
    {"storedMinutes", '9', 0, "202101011230", 'u', 4, 0, 0, le(um(2021, 1, 1, 12, 30), 4)},
    {"storedShortYearTime", '9', 0, "2101011230", 'u', 4, 0, 0, le(um(2021, 1, 1, 12, 30), 4)},
    {"storedMillis", '9', 0, "20210101123045123", 'u', 8, 0, 0,
     le(uus(2021, 1, 1, 12, 30, 45, 123000), 8)},
    {"storedMicros", '9', 0, "20210101123045123456", 'u', 8, 0, 0,
     le(uus(2021, 1, 1, 12, 30, 45, 123456), 8)},
    {"storedYymmddKeepsTime", '9', 0, "211126", 'u', 4, 0, 0, le(um(2021, 11, 26, 13, 45), 4),
     oldU4},
    {"storedYyyymmddMidnight", '9', 0, "20211126", 'u', 4, 0, 0, le(um(2021, 11, 26), 4), oldU4},
    {"stored8BadDigits", '9', 0, "202111261", 'u', 8, 0, 36, ""},
    {"stored4BadDigits", '9', 0, "202111261", 'u', 4, 0, 37, ""},
    {"stored4TooManyDigits", '9', 0, "20211126083015", 'u', 4, 0, 37, ""},
    {"storedBadLength", '9', 0, "20211126", 'u', 6, 0, 12, ""},
    {"timeOfDay4", '9', 0, "1230", 'v', 4, 0, 0, le(um(2020, 1, 1, 12, 30), 4), oldU4},
    {"timeOfDay8", '9', 0, "123045123456", 'v', 8, 0, 0,
     le(uus(2020, 1, 1, 12, 30, 45, 123456), 8), oldU8},
    {"timeOfDay4NotFour", '9', 0, "123045", 'v', 4, 0, 39, "", oldU4},
    {"timeOfDayBadDigits", '9', 0, "12304", 'v', 8, 0, 38, "", oldU8},
    {"timeOfDayBadLength", '9', 0, "1230", 'v', 3, 0, 12, ""},
};

INSTANTIATE_TEST_SUITE_P(DigitFields, DateTest, ::testing::ValuesIn(digitCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A plain number has no digit count, so its size has to tell the form: 830 into 'o' is 8:30:00 and
// 83015 is 8:30:15. A digit field goes by its length instead, and "00830" is therefore 0:08:30.
// Likewise 202111260830 without decimals is taken as date and time when it goes into a stored
// value, whereas 20211126 into 'V' changes the date alone. Zero means no date and gives zeros in
// the target's layout.
const DateCase numberCases[] = {
    {"yymmddGetsCentury", 'B', 0, le(211126, 4), 'a', 16, 0, 0,
     u16s({2021, 11, 26, 0, 0, 0}) + le(0, 4)},
    {"yymmdd19", 'B', 0, le(611126, 4), 'O', 6, 0, 0, u16s({1961, 11, 26})},
    {"withTimeIntoA", 'B', 4, le(202111260830LL, 8), 'a', 16, 0, 0,
     u16s({2021, 11, 26, 8, 30, 0}) + le(0, 4)},
    {"withTimeIntoO", 'B', 4, le(202111260830LL, 8), 'O', 6, 0, 0, u16s({2021, 11, 26})},
    {"intoD", 'B', 0, le(20211126, 4), 'D', 10, 0, 0, "26.11.2021"},
    {"intoShortD", 'B', 0, le(211126, 4), 'D', 8, 0, 0, "26.11.21"},
    {"zeroIntoD", 'B', 0, le(0, 4), 'D', 10, 0, 0, "00.00.0000"},
    {"zeroIntoShortD", 'B', 0, le(0, 4), 'D', 9, 0, 0, "00.00.00 "},
    {"intoA", 'B', 0, le(20211126, 4), 'A', 10, 0, 0, "11/26/2021"},
    {"intoShortA", 'B', 0, le(20211126, 4), 'A', 8, 0, 0, "11/26/21"},
    {"zeroIntoA", 'B', 0, le(0, 4), 'A', 10, 0, 0, "00/00/0000"},
    {"hhmmIntoT", 'G', 0, "830", 'T', 5, 0, 0, " 8:30"},
    {"midnightIntoT", 'B', 0, le(30, 4), 'T', 5, 0, 0, " 0:30"},
    {"longT", 'B', 0, le(830, 4), 'T', 33, 0, 2, ""},
    {"hhmmssIntoSeconds", 'B', 0, le(83015, 4), 't', 8, 0, 0, "08:30:15"},
    {"secondsBadLength", 'B', 0, le(83015, 4), 't', 6, 0, 2, ""},
    {"hhmmIntoO", 'B', 0, le(830, 4), 'o', 6, 0, 0, u16s({8, 30, 0})},
    {"hhmmssIntoO", 'B', 0, le(83015, 4), 'o', 6, 0, 0, u16s({8, 30, 15})},
    {"shortDigitsIntoO", '9', 0, "0830", 'o', 6, 0, 0, u16s({8, 30, 0})},
    {"longDigitsIntoO", '9', 0, "00830", 'o', 6, 0, 0, u16s({0, 8, 30})},
    {"intoDayNumber", 'B', 0, le(20211126, 4), 'd', 4, 0, 0, be(44525, 4)},
    {"zeroIntoDayNumber", 'B', 0, le(0, 4), 'd', 4, 0, 0, be(0, 4)},
    {"withTimeIntoJ8", 'B', 4, le(202111260830LL, 8), 'j', 8, 0, 0,
     le(44524, 4) + le(510 * 18000, 4)},
    {"intoDateKeepsTime", 'B', 0, le(20211126, 4), 'V', 4, 0, 0, le(um(2021, 11, 26, 13, 45), 4),
     oldU4},
    {"withTimeIntoStored", 'B', 0, le(202111260830LL, 8), 'u', 4, 0, 0,
     le(um(2021, 11, 26, 8, 30), 4)},
    {"withTimeIntoStored8", 'B', 0, le(202111260830LL, 8), 'u', 8, 0, 0,
     le(uus(2021, 11, 26, 8, 30), 8)},
    {"withTimeIntoTimeOfDay", 'B', 0, le(202111260830LL, 8), 'v', 4, 0, 0,
     le(um(2020, 1, 1, 8, 30), 4), oldU4},
    {"storedBadLength", 'B', 0, le(20211126, 4), 'u', 6, 0, 2, ""},
    {"intoJ", 'B', 0, le(20211126, 4), 'J', 7, 0, 0, bytes({120, 121, 11, 26, 1, 1, 1})},
    {"withTimeIntoJ", 'B', 4, le(202111260830LL, 8), 'J', 7, 0, 0,
     bytes({120, 121, 11, 26, 9, 31, 1})},
    {"zeroIntoJ", 'B', 0, le(0, 4), 'J', 7, 0, 0, bytes({0, 0, 0, 0, 0, 0, 0})},
};

INSTANTIATE_TEST_SUITE_P(Numbers, DateTest, ::testing::ValuesIn(numberCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The day count is the calendar's own: 26 November 2021 is 18957 days after
// 1 January 1970, whose uzeit is 1036141920.
// Each date text into the date-time texts of their usual lengths and back into its
// own type: the date always comes back, the time as far as the target holds it.
struct DateTextSource {
    const char *name;
    char type;
    std::string text;
    // A rank rather than a digit count: the test compares it with the target's rank to decide how
    // much of the text has to come back.
    int precision;   // 0 date, 1 minutes, 2 seconds, 3 milliseconds, 4 microseconds
};

struct DateTimeTarget {
    char type;
    uint32_t length;
    // Can't be derived from the length: the 'q' of 29 is longer than the one of 26, but spends six
    // characters on the zone and holds only milliseconds.
    int precision;
};

TEST(KkccDateTimeTexts, EveryDateTextIntoQAndIsoAndBack)
{
    // A plain TEST has no fixture, so the clock and the default settings have to be set up here,
    // before the first conversion.
    FrozenToday clock;
    // The sources all name one date and, where they have a time, the same 08:30:15.25 cut to their
    // own precision. That lets the checks below use fixed texts for each pair.
    const DateTextSource sources[] = {
        {"D", 'D', "14.12.2026", 0},
        {"e", 'e', "14.12.2026", 0},
        {"A", 'A', "12/14/2026", 0},
        {"Q16", 'Q', "14.12.2026 08:30", 1},
        {"Q19", 'Q', "14.12.2026 08:30:15", 2},
        {"Q26", 'Q', "14.12.2026 08:30:15,250000", 4},
        {"q10", 'q', "2026-12-14", 0},
        {"q16", 'q', "2026-12-14T08:30", 1},
        {"q19", 'q', "2026-12-14T08:30:15", 2},
        {"q26", 'q', "2026-12-14T08:30:15.250000", 4},
    };
    const DateTimeTarget targets[] = {
        {'Q', 16, 1}, {'Q', 19, 2}, {'Q', 26, 4}, {'q', 10, 0}, {'q', 16, 1},
        {'q', 19, 2}, {'q', 23, 3}, {'q', 26, 4}, {'q', 29, 3},
    };
    // Ten sources against nine targets, so 90 pairs, each converted there and back.
    for (const DateTextSource &src : sources) {
        for (const DateTimeTarget &t : targets) {
            // Inside the loops a failed check would not show which pair it belongs to, so this
            // text, for example "Q16 -> q29", goes with each message.
            const std::string where =
                std::string(src.name) + " -> " + t.type + std::to_string(t.length);
            const Conversion there = convert(src.type, 0, src.text, t.type, t.length, 0);
            // Stops the test, because after an error the target holds no result and the substr
            // calls and the way back would only produce follow-up failures.
            ASSERT_EQ(there.rc, 0) << where;
            EXPECT_FALSE(there.outsideTouched) << where;
            // the date stands in the target's layout
            const std::string date = t.type == 'Q' ? "14.12.2026" : "2026-12-14";
            // Both layouts spend exactly ten characters on the date, so one cut serves for 'Q' and
            // 'q'.
            EXPECT_EQ(there.target.substr(0, 10), date) << where;
            if (t.length >= 16) {
                // The hour starts at position 11 in both layouts, after a blank in 'Q' and after
                // the T in 'q'. A source without a time has to arrive as midnight. Only the 'q' of
                // 10 is too short for this check.
                const std::string hhmm = src.precision >= 1 ? "08:30" : "00:00";
                EXPECT_EQ(there.target.substr(11, 5), hhmm) << where;
            }
            // The result goes back in as it stands, with any padding blanks or zone at its end, so
            // this also checks that kkcc can read its own output. The source text's size is the
            // target length, which makes the two directly comparable.
            const Conversion back = convert(t.type, 0, there.target, src.type,
                                            uint32_t(src.text.size()), 0);
            ASSERT_EQ(back.rc, 0) << where << " '" << there.target << "'";
            // With enough precision the whole text must match: "2026-12-14T08:30:15" through the
            // 'q' of 23 comes back unchanged. Through a 'Q' of 16 the seconds are gone, and then
            // only the date can be demanded.
            if (t.precision >= src.precision) {
                EXPECT_EQ(back.target, src.text) << where << " '" << there.target << "'";
            } else {
                EXPECT_EQ(back.target.substr(0, 10), src.text.substr(0, 10)) << where;
            }
        }
    }
}

TEST(KkccDateAnchor, TodayInMinutes)
{
    FrozenToday clock;
    // "0" is today's date without a time, so the frozen 10:00 must not show up in the result.
    const Conversion r = convert('D', 0, "0", 'u', 4, 0);
    ASSERT_EQ(r.rc, 0);
    // Built from plain numbers and not with um, so it ties the stored form to the calendar
    // independently of jmt2u, on which most other expectations rest. 18957 * 1440 = 27298080,
    // which gives 1063440000, the same value the intoU4 row expects.
    EXPECT_EQ(r.target, le(1036141920LL + 18957LL * 1440, 4));
}

TEST(KkccDateSettings, SeparatorsFollowTheSettings)
{
    // Its destructor also undoes the settings changed below, so the test doesn't restore them
    // itself.
    FrozenToday clock;
    kkcc_datpunkt = '/';
    EXPECT_EQ(convert('B', 0, le(20211126, 4), 'e', 10, 0).target, "26/11/2021");
    EXPECT_EQ(convert('u', 0, noon4, 'Q', 16, 0).target, "01/01/2021 12:00");
    // Back to the point first, so that the checks after this line depend on the comma setting
    // alone.
    kkcc_datpunkt = '.';
    // Date separator and decimal sign are now the same character. Reading "26.11.2021 08:30:15.25"
    // has to tell them apart by position: the first two points divide the date, the last one
    // starts the fraction, and .25 is 250000 microseconds.
    kkcc_komma = '.';
    EXPECT_EQ(convert('u', 0, noon8, 't', 12, 0).target, "12:00:30.123");
    EXPECT_EQ(convert('Q', 0, "26.11.2021 08:30:15.25", 'u', 8, 0).target,
              le(uus(2021, 11, 26, 8, 30, 15, 250000), 8));
}

TEST(KkccDateSettings, DateFormAMakesDMonthFirst)
{
    FrozenToday clock;
    // Under this setting a 'D' target is written like an 'A' one, including the slashes, although
    // kkcc_datpunkt is still a point.
    kkcc_datform = 'A';
    EXPECT_EQ(convert('u', 0, le(um(2021, 11, 26), 4), 'D', 10, 0).target, "11/26/2021");
}

TEST(KkccDateZone, IsoZoneFromTheClock)
{
    {
        // In this notation the sign counts westwards, so -1 lies ahead of UTC and is written as
        // +01:00. The block ends this clock's life before the next one is made; two at once would
        // have to share the process's zone. The lengths are 23 + 6 = 29 and 26 + 6 = 32, and the
        // time itself stays at 12:00:30, as the zone is only appended.
        FrozenToday clock("CET-1");   // one hour east of UTC, no daylight saving rule
        EXPECT_EQ(convert('u', 0, noon8, 'q', 29, 0).target, "2021-01-01T12:00:30.123+01:00");
        EXPECT_EQ(convert('u', 0, noon8, 'q', 32, 0).target,
                  "2021-01-01T12:00:30.123456+01:00");
    }
    {
        // A positive value lies behind UTC and gives a minus sign. The half hour checks that the
        // minutes of the offset are written as well.
        FrozenToday clock("XYZ3:30");   // three and a half hours west
        EXPECT_EQ(convert('u', 0, noon8, 'q', 29, 0).target, "2021-01-01T12:00:30.123-03:30");
    }
}

// The date check's month length depends on the year in hand. Threads checking
// 29 February of leap and common years at once must each get their own year's
// answer.
TEST(KkccDateThreads, FebruaryOfDifferentYearsAtOnce)
{
    // Set up before the first thread starts and destroyed after the last has been joined, so the
    // threads only ever read the clock and the settings.
    FrozenToday clock;
    struct Job {
        const char *input;
        const char *expected;
    };
    // Three of the years have a 29 February and three do not, with 1900, 2000 and 2100 covering
    // the century rule. A month length shared between threads would sooner or later give 28 where
    // 29 is due, or the reverse.
    const Job jobs[] = {
        {"29.02.2023", "28.02.2023"}, {"29.02.2024", "29.02.2024"}, {"29.02.1900", "28.02.1900"},
        {"29.02.2000", "29.02.2000"}, {"31.02.2100", "28.02.2100"}, {"30.02.2096", "29.02.2096"},
    };
    // Six threads with two calls a round make 240000 conversions, enough for the calls to overlap
    // many times.
    constexpr int rounds = 20000;
    // Counted and checked once at the end, so a race shows as one failure and not as thousands of
    // messages. It has to be atomic because all threads add to it.
    std::atomic<int> failures{0};
    // Holds the threads back until all of them exist; otherwise the first could be well on its way
    // before the last has started, and there would be less overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (const Job &job : jobs) {
        // The job is copied into the thread. The counter, the start flag and the round count are
        // used by reference, which is valid because the joins below come before the end of their
        // scope.
        threads.emplace_back([&, job] {
            unsigned char src[10];
            // Exactly ten characters and no terminating zero: the length is part of the field
            // description.
            std::memcpy(src, job.input, 10);
            // Each thread has its own target descriptions, and their lengths 10 and 6 have to
            // match the buffers out and st. The source description kkccD is the one object passed
            // to kkcc that the threads share.
            kkccfeldTyp d{1, 10, 'D', 0, {0, 0}};
            kkccfeldTyp o{1, 6, 'O', 0, {0, 0}};
            // Waits actively, so that the threads leave the loop as nearly together as possible
            // once the flag is set.
            while (!go.load())
                ;
            for (int n = 0; n < rounds; ++n) {
                unsigned char out[10];
                // The return code is tested first, so the buffer is compared only after a
                // successful call; it has no initial value.
                if (kkcc(&kkccD, &d, src, out) != 0 || std::memcmp(out, job.expected, 10) != 0)
                    ++failures;
                // The same date as three 16-bit fields, checked because this target takes the day
                // as a number and not as text.
                unsigned char st[6];
                // The day is the third field, low byte first, in bytes 4 and 5. It is compared
                // with the first two characters of the expected text: "28.02.2023" gives 2 * 10 +
                // 8 = 28.
                if (kkcc(&kkccD, &o, src, st) != 0
                    || (st[4] | st[5] << 8) != (job.expected[0] - '0') * 10 + job.expected[1] - '0')
                    ++failures;
            }
        });
    }
    // Set only after the last thread has been created, and it releases all of them at once.
    go = true;
    // The joins must come before the counter is read, and before the vector goes away: destroying
    // a thread that is still joinable ends the program.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
