// kkcc_years_test.cpp: dates from the year 1 to 31.12.9999 23:59 through every date
// and time-stamp target that can hold them and back, unchanged.
#include "base/kkcc.h"
#include "base/kkzeit_intern.h"

#include "tests/base/civil_days.h"
#include "tests/base/kkcc_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kkcctest;

struct YearTarget {
    const char *name;
    char type;
    uint32_t length;
    int firstYear;   // the range of years the layout can hold
    int lastYear;
    bool keepsTime;   // holds the hour and minute besides the date
};

// Texts and structures are read back through the date check (years from 1000);
// 'J', 'O' and 'a' give a two-digit year its century. A 4-byte stored time ends in
// 8166, 'j' of 4 bytes counts 16-bit days from 1900 (the calendar counts a day
// between 1900 and 1901 that no date has, so 1 January 1900 is its day -1).
const YearTarget yearTargets[] = {
    {"u8", 'u', 8, 1, 9999, true},
    {"u4", 'u', 4, 1, 8165, true},
    {"V8", 'V', 8, 1, 9999, false},
    {"V4", 'V', 4, 1, 8165, false},
    {"d4", 'd', 4, 1, 9999, false},
    {"d8", 'd', 8, 1, 9999, false},
    {"j4", 'j', 4, 1901, 2078, true},
    {"j8", 'j', 8, 1, 9999, true},
    {"J", 'J', 7, 1000, 9999, true},
    {"O", 'O', 6, 1000, 9999, false},
    {"a", 'a', 16, 1000, 9999, true},
    {"D10", 'D', 10, 1000, 9999, false},
    {"e10", 'e', 10, 1000, 9999, false},
    {"A10", 'A', 10, 1000, 9999, false},
    {"Q16", 'Q', 16, 1000, 9999, true},
    {"Q19", 'Q', 19, 1000, 9999, true},
    {"q16", 'q', 16, 1000, 9999, true},
    {"q19", 'q', 19, 1000, 9999, true},
    {"q26", 'q', 26, 1000, 9999, true},
};

struct DateTime {
    int year, month, day, hour, minute;
};

std::vector<DateTime> tableDates()
{
    std::vector<DateTime> v;
    for (int y : {1, 1900, 2000, 2100, 8166, 8167, 9999}) {
        v.push_back({y, 1, 1, 0, 0});
        v.push_back({y, 12, 31, 23, 59});
        v.push_back({y, 6, 15, 12, 30});
    }
    // 29 February where the Gregorian calendar has it
    v.push_back({2000, 2, 29, 23, 59});
    v.push_back({8168, 2, 29, 23, 59});
    v.push_back({9996, 2, 29, 23, 59});
    return v;
}

std::string isoText(const DateTime &t, bool withTime)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", t.year, t.month, t.day,
                  withTime ? t.hour : 0, withTime ? t.minute : 0);
    return buf;
}

// One conversion into a target of zeros (a stored time keeps no part of it).
std::string run(char st, uint32_t sl, const std::string &src, char dt, uint32_t dl, int *rc)
{
    EXPECT_EQ(src.size(), sl);
    const Conversion r = convert(st, 0, src, dt, dl, 0, std::string(dl, '\0'));
    *rc = r.rc;
    EXPECT_FALSE(r.outsideTouched) << st << sl << " -> " << dt << dl;
    return r.target;
}

class YearTest : public ::testing::TestWithParam<YearTarget> {};

// The start is an 8-byte stored time; through the target and back into an 8-byte
// stored time it reads as the same ISO text (date-only layouts give 00:00).
TEST_P(YearTest, RoundTrips)
{
    const YearTarget &t = GetParam();
    int checked = 0;
    for (const DateTime &dt : tableDates()) {
        if (dt.year < t.firstYear || dt.year > t.lastYear)
            continue;
        ++checked;
        const int64_t minutes =
            kkzeitDayMinutes(dt.year, dt.month, dt.day) + dt.hour * 60 + dt.minute;
        const std::string start = le(minutes * 60000000LL, 8);
        const std::string where = isoText(dt, true) + " via " + t.name;
        int rc = -1;
        const std::string held = run('u', 8, start, t.type, t.length, &rc);
        ASSERT_EQ(rc, 0) << where;
        const std::string back = run(t.type, t.length, held, 'u', 8, &rc);
        ASSERT_EQ(rc, 0) << where << " held as '" << held << "'";
        const std::string iso = run('u', 8, back, 'q', 16, &rc);
        ASSERT_EQ(rc, 0) << where;
        EXPECT_EQ(iso, isoText(dt, t.keepsTime)) << where << " held as '" << held << "'";
        if (t.keepsTime) {
            EXPECT_EQ(back, start) << where;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Kkcc, YearTest, ::testing::ValuesIn(yearTargets),
                         [](const auto &c) { return std::string(c.param.name); });

// The usual "no end date" of databases: 31.12.9999 came back as 15.11.1833 when the
// start of its day was counted in 32 bits.
TEST(KkccYears, EndOfTimeIntoStoredTime)
{
    const int64_t minutes = 1036141920LL + civilDaysFrom1970(9999, 12, 31) * 1440 + 23 * 60 + 59;
    int rc = -1;
    const std::string u8 = run('q', 16, "9999-12-31T23:59", 'u', 8, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(u8, le(minutes * 60000000LL, 8));
    EXPECT_EQ(run('D', 10, "31.12.9999", 'u', 8, &rc), le((minutes - 23 * 60 - 59) * 60000000LL, 8));
    EXPECT_EQ(run('u', 8, u8, 'D', 10, &rc), "31.12.9999");
    EXPECT_EQ(run('u', 8, u8, 'Q', 16, &rc), "31.12.9999 23:59");
    // the number writer's date targets count in 64 bits as well
    EXPECT_EQ(run('9', 12, "999912312359", 'u', 8, &rc), u8);
    EXPECT_EQ(run('B', 8, le(99991231, 8), 'd', 4, &rc), be(civilDaysFrom1970(9999, 12, 31) + 25568, 4));
    // a date beyond 8166 does not fit a 4-byte stored time: the minutes are cut
    // like any other value too large for a binary target, as they always were
    EXPECT_EQ(run('D', 10, "31.12.9999", 'u', 4, &rc),
              le(int64_t(uint32_t(minutes - 23 * 60 - 59)), 4));
}

} // namespace
