// kkzeit_test.cpp: calendar in minutes, date and hour texts, the shared clock with its
// refresh schedule and week numbers, and every time-format code.
#include "base/kkzeit.h"

#include "tests/base/civil_days.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Proleptic Gregorian day count with 1 January of year 1 = 1.
int64_t gregorianDay(int64_t y, int m, int d)
{
    return civilDaysFrom1970(y, m, d) + 719163;  // days since 1970 + days of 0001..1969 + 1
}

// 2000 is a leap year and 1900 is not; the calendar tests depend on both cases.
bool leap(int y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// m runs from 1 to 12; other values would read outside the array.
int monthDays(int y, int m)
{
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : len[m - 1];
}

// timegm takes the fields as UTC whatever TZ says, so tests can name a moment exactly while
// another zone is pinned.
time_t utc(int y, int mo, int d, int h, int mi, int s)
{
    struct tm t{};
    // struct tm counts years from 1900 and months from 0.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return timegm(&t);
}

// Pins TZ for a test and gives the original back afterwards.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (tz)
            oldTz = tz;
        // A zone with no offset makes local time equal to UTC, so tests that do not pin a zone
        // themselves can compare the two directly.
        pinZone("UTC0");
    }
    void TearDown() override
    {
        // Lets the clock run again before the zone is restored; the kkzeit_init() at the end then
        // rebuilds the shared record from real time and the original zone.
        kkzeit_freeze(nullptr);
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        kkzeit_init();
    }
    // Changing TZ alone would leave the shared record with the old zone's offset until its next
    // refresh, so it is initialised again at once.
    static void pinZone(const char *tz)
    {
        setenv("TZ", tz, 1);
        kkzeit_init();
    }
    // Stops the clock at the given moment and forces a refresh. Tests of the lazy refresh call
    // kkzeit_freeze() directly instead, which moves the time and leaves the record alone.
    static void freezeAt(time_t t, long ns = 0)
    {
        timespec ts{};
        ts.tv_sec = t;
        ts.tv_nsec = ns;
        kkzeit_freeze(&ts);
        kkzeit_init();
    }
    bool hadTz = false;
    std::string oldTz;
};

} // namespace

// ---- calendar ------------------------------------------------------------------

TEST(Calendar, KnownDays)
{
    // 719543 days of 1440 minutes: the Gregorian day number 719163 plus the fixed 380 days checked
    // in the next test.
    EXPECT_EQ(jmt2u(1970, 1, 1), 1036141920);
    // Year 0 stands for no date and gives 0 whatever month and day say.
    EXPECT_EQ(jmt2u(0, 5, 5), 0);
    EXPECT_EQ(jmt2u(2024, 3, 1) - jmt2u(2024, 2, 28), 2 * 1440);
    EXPECT_EQ(jmt2u(2100, 3, 1) - jmt2u(2100, 2, 28), 1440);  // 2100 is no leap year
    EXPECT_EQ(jmt2u(2000, 3, 1) - jmt2u(2000, 2, 28), 2 * 1440);
    EXPECT_EQ(jmt2u(1970, 1, 2) - jmt2u(1970, 1, 1), 1440);
}

TEST(Calendar, GregorianFrom1901AndRoundTrip)
{
    int64_t expected = jmt2u(1901, 1, 1) / 1440;
    for (int y = 1901; y <= 2400; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= monthDays(y, m); ++d) {
                const int32_t u = jmt2u(y, m, d);
                ASSERT_EQ(u / 1440, gregorianDay(y, m, d) + 380) << y << '-' << m << '-' << d;
                ASSERT_EQ(u / 1440, expected) << y << '-' << m << '-' << d;
                ++expected;
                // Flag 0 gives the date as year, month, day: 20261214.
                ASSERT_EQ(u2jmt(static_cast<uint32_t>(u), 0), y * 10000 + m * 100 + d);
                // With 0x8000 the order is day, month, year: 14122026. Adding 1439, the last
                // minute of the day, must not move the date.
                ASSERT_EQ(u2jmt(static_cast<uint32_t>(u) + 1439, 0x8000), d * 1000000 + m * 10000 + y);
            }
        }
    }
}

TEST(Calendar, Before1901TheSumKeepsEveryFourthYear)
{
    // 1900 has no 29 February in its month table but counts 366 days in the sum
    EXPECT_EQ(jmt2u(1900, 3, 1) - jmt2u(1900, 2, 28), 1440);
    EXPECT_EQ(jmt2u(1901, 1, 1) - jmt2u(1900, 1, 1), 366 * 1440);
    // One day less than the 380 used from 1901 on, because the sum counts 366 days for 1900 where
    // the Gregorian calendar has 365.
    EXPECT_EQ(jmt2u(1900, 1, 1) / 1440, gregorianDay(1900, 1, 1) + 380 - 1);
    // the calendar is off but consistent: every date comes back as it went in
    for (int y = 1; y <= 1900; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= monthDays(y, m); ++d)
                ASSERT_EQ(u2jmt(static_cast<uint32_t>(jmt2u(y, m, d)), 0), y * 10000 + m * 100 + d);
        }
    }
}

TEST(Calendar, U2jmtSmallValues)
{
    EXPECT_EQ(u2jmt(0, 0), 0);
    // Less than 1440 minutes is a time without a date, so the date is 0.
    EXPECT_EQ(u2jmt(1439, 0), 0);
    // 930 minutes are 15:30; the time of day has no effect on the date.
    EXPECT_EQ(u2jmt(static_cast<uint32_t>(jmt2u(2026, 12, 14)) + 930, 0x8000), 14122026);
    EXPECT_EQ(u2jmt(static_cast<uint32_t>(jmt2u(1999, 12, 31)), 0), 19991231);
    EXPECT_EQ(u2jmt(static_cast<uint32_t>(jmt2u(2000, 1, 1)), 0), 20000101);
}

TEST(Calendar, Datzeit2u)
{
    EXPECT_EQ(datzeit2u("20261214", 8), static_cast<uzeit>(jmt2u(2026, 12, 14)));
    EXPECT_EQ(datzeit2u("202612141530", 12), static_cast<uzeit>(jmt2u(2026, 12, 14)) + 930);
    EXPECT_EQ(datzeit2u("000000001230", 12), 750u);  // year 0: only the time
    // a length that ends inside the time reads nothing beyond it
    EXPECT_EQ(datzeit2u("2026121415", 10), static_cast<uzeit>(jmt2u(2026, 12, 14)) + 900);
}

struct DatumCase {
    const char *name;
    const char *in;
    int result;
    const char *out;
};

class CheckDatum : public ::testing::TestWithParam<DatumCase> {};

TEST_P(CheckDatum, Row)
{
    const DatumCase &c = GetParam();
    char buf[9];
    // check_datum corrects the text in place, so it needs a writable copy. Nine bytes are the
    // eight digits and the NUL, hence the input of a row must be exactly eight characters long.
    std::memcpy(buf, c.in, 9);
    EXPECT_EQ(check_datum(buf), c.result);
    EXPECT_STREQ(buf, c.out);
}

// A day up to 31 that its month lacks is moved back to the month's last day and accepted: 20240231
// becomes 20240229. A day outside 1 to 31, a month outside 1 to 12, year 0 or a letter returns 1
// and leaves the text alone.
const DatumCase datumCases[] = {
    {"valid", "20241231", 0, "20241231"},
    {"leapDay", "20240229", 0, "20240229"},
    {"leapClamped", "20240231", 0, "20240229"},
    {"commonClamped", "20230229", 0, "20230228"},
    {"centuryNoLeap", "21000229", 0, "21000228"},
    {"centuryLeap", "20000230", 0, "20000229"},
    {"aprilClamped", "20240431", 0, "20240430"},
    {"month13", "20241301", 1, "20241301"},
    {"month0", "20240001", 1, "20240001"},
    {"day0", "20240100", 1, "20240100"},
    {"day32", "20240132", 1, "20240132"},
    {"year0", "00000101", 1, "00000101"},
    {"letter", "2024a101", 1, "2024a101"},
};
INSTANTIATE_TEST_SUITE_P(Calendar, CheckDatum, ::testing::ValuesIn(datumCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- hour and date texts ----------------------------------------------------------

struct HourCase {
    const char *name;
    int64_t value;
    int width;
    int flags;
    const char *expected;  // the field; 'x' marks positions that stay untouched, '#' a NUL
};

class HourText : public ::testing::TestWithParam<HourCase> {};

TEST_P(HourText, Row)
{
    const HourCase &c = GetParam();
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    U2ax(c.value, buf, c.width, c.flags);
    // The length comes from strlen of the expected text, so a real NUL cannot appear there; the
    // loop below turns written NULs into '#' to make them comparable.
    std::string got(buf, std::strlen(c.expected));
    for (char &ch : got) {
        if (ch == '\0')
            ch = '#';
    }
    EXPECT_EQ(got, c.expected);
}

// The value is in minutes: 1500 gives 25:00, as hours are not cut at 24. If the field is too
// narrow the high digits go: 6005 minutes are 100:05, and four places keep 0005. In these rows
// 0x8000 goes with the colon and 0x0100 with a NUL behind the text. Without a fill flag the places
// left of the number stay untouched.
const HourCase hourCases[] = {
    {"leadingSignBlankFill", -90, 6, 0x9200, " -1:30x"},
    {"overTwentyFour", 1500, 5, 0xa400, "25:00x"},
    {"zeroFilledNoSign", 30, 4, 0x2400, "0030x"},
    {"trailingMinusUntouchedLeft", -90, 5, 0, "x130-x"},
    {"trailingPlusBlankFill", 90, 6, 0x4200, "  130+x"},
    {"blankSignUnderColon", 90, 6, 0xc200, " 1:30 x"},
    {"highHoursDropped", 100 * 60 + 5, 4, 0x2400, "0005x"},
    {"leftAligned", 90, 6, 0xa800, "1:30  x"},
    {"leftAlignedNul", 90, 6, 0xa900, "1:30#"},
    {"nulAfterField", 90, 5, 0xa500, "01:30#"},
    {"zeroFillLeadingSign", -90, 6, 0x9400, "-01:30x"},
    {"zeroHours", 5, 5, 0xa200, " 0:05x"},
};
INSTANTIATE_TEST_SUITE_P(Calendar, HourText, ::testing::ValuesIn(hourCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct DateTextCase {
    const char *name;
    int64_t minutes;
    int width;
    int flags;
    const char *expected;
};

class DateText : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateText, Row)
{
    const DateTextCase &c = GetParam();
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    uVtoax(c.minutes, buf, c.width, c.flags);
    EXPECT_EQ(std::string(buf, std::strlen(c.expected)), c.expected);
}

// These two must stay above the table, which copies their values while the program starts; within
// one file such initialisers run from top to bottom.
const int64_t dec14 = int64_t(jmt2u(2026, 12, 14)) + 15 * 60 + 30;
const int64_t jan5 = int64_t(jmt2u(2009, 1, 5)) + 7 * 60 + 4;
// The width picks the parts shown. Year-first text with 8 places is the date, with 10 a short year
// and the time, with 12 the full year and the time. A cut time keeps its right end, so 13 places
// show "14.12.2026 30". Values within a day of zero give a date of zeros.
const DateTextCase dateTextCases[] = {
    {"dayFirst", dec14, 10, 0xa400, "14.12.2026x"},
    {"dayFirstSmallDay", jan5, 10, 0xa400, "05.01.2009x"},
    {"dayFirstWithTime", dec14, 16, 0xa400, "14.12.2026 15:30x"},
    {"dayFirstTimeCut", dec14, 13, 0xa400, "14.12.2026 30x"},
    {"yearFirstWithTime", dec14, 12, 0x2400, "202612141530x"},
    {"shortYearWithTime", dec14, 10, 0x2400, "2612141530x"},
    {"yearFirst", dec14, 8, 0x2400, "20261214x"},
    {"thirtyMinutesIsNoDate", 30, 10, 0xa400, "00.00.0000x"},
    {"minusThirtyIsNoDate", -30, 8, 0x2400, "00000000x"},
    {"year1999", int64_t(jmt2u(1999, 12, 31)), 8, 0x2400, "19991231x"},
};
INSTANTIATE_TEST_SUITE_P(Calendar, DateText, ::testing::ValuesIn(dateTextCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Calendar, DayFirstUsesTheDateSeparator)
{
    // Zeroed with one byte to spare, because uVtoax writes just the ten characters here and adds
    // no NUL.
    char buf[11] = {};
    kkcc_datpunkt = '/';
    uVtoax(dec14, buf, 10, 0xa400);
    // The separator is a global setting, so it is put back for the tests that follow.
    kkcc_datpunkt = '.';
    EXPECT_STREQ(buf, "14/12/2026");
}

// ---- clock record: week numbers and refresh schedule -----------------------------

struct WeekCase {
    const char *name;
    int y, m, d;
    const char *week;
};

class WeekNumber : public ZoneTest, public ::testing::WithParamInterface<WeekCase> {};

TEST_P(WeekNumber, Row)
{
    const WeekCase &c = GetParam();
    kkzeitinfo r{};
    // Fills a record of the test's own; the shared clock is not involved.
    kkzeit_refresh(&r, utc(c.y, c.m, c.d, 12, 0, 0));
    EXPECT_EQ(std::string(r.weekText, 2), c.week);
    // The day of the year worked out separately: whole days since 1 January, plus 1.
    EXPECT_EQ(r.yday, static_cast<int>((utc(c.y, c.m, c.d, 0, 0, 0) - utc(c.y, 1, 1, 0, 0, 0)) / 86400 + 1));
}

// The rows sit on year ends, where the week may belong to the other year. 31 December 2024 is a
// Tuesday in the week of Thursday 2 January 2025 and so has week 01, while Sunday 29 December
// still has 52.
const WeekCase weekCases[] = {
    {"dec31of2010", 2010, 12, 31, "52"},
    {"jan1of2011KeepsFiftyThree", 2011, 1, 1, "53"},  // ISO says 52: the rule's simplification
    {"jan2of2011", 2011, 1, 2, "53"},
    {"jan3of2011", 2011, 1, 3, "01"},
    {"dec31of2024IsWeek1", 2024, 12, 31, "01"},
    {"dec30of2024", 2024, 12, 30, "01"},
    {"dec29of2024", 2024, 12, 29, "52"},
    {"dec31of2020", 2020, 12, 31, "53"},
    {"jan3of2021", 2021, 1, 3, "53"},
    {"jan1of2026", 2026, 1, 1, "01"},
    {"dec14of2026", 2026, 12, 14, "51"},
    {"jan1of2027", 2027, 1, 1, "53"},
};
INSTANTIATE_TEST_SUITE_P(Clock, WeekNumber, ::testing::ValuesIn(weekCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ZoneTest, RecordFacts)
{
    kkzeitinfo r{};
    kkzeit_refresh(&r, utc(2026, 12, 14, 15, 30, 45));
    // Kept in minutes like other dates here, so the day of the year follows by subtraction.
    EXPECT_EQ(r.jan1, jmt2u(2026, 1, 1));
    EXPECT_EQ(r.wdayJan1, 4);       // Thursday
    EXPECT_EQ(r.wdayNextJan1, 5);   // Friday
    // 334 days up to the end of November plus 14.
    EXPECT_EQ(r.yday, 348);
    EXPECT_EQ(r.wdayChar, '1');     // Monday
    // Compared by length, since nothing here shows that the field ends in a NUL.
    EXPECT_EQ(std::string(r.ydayText, 3), "348");
    EXPECT_EQ(r.daylightChar, 'W');
    EXPECT_EQ(r.zoneOffset, 0);
    kkzeit_refresh(&r, utc(2026, 12, 13, 10, 0, 0));
    EXPECT_EQ(r.wdayChar, '7');     // Sunday
}

struct RefreshCase {
    const char *name;
    const char *tz;
    int h, m;           // local time on 14 December 2026
    int64_t afterMidnight;
};

class RefreshSchedule : public ZoneTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshSchedule, Row)
{
    const RefreshCase &c = GetParam();
    pinZone(c.tz);
    kkzeitinfo probe{};
    // The first refresh is made only to learn the zone's offset, from which local midnight is
    // worked out.
    kkzeit_refresh(&probe, utc(2026, 12, 14, 12, 0, 0));
    // local midnight in UTC seconds: local = UTC - zoneOffset
    const int64_t midnight = utc(2026, 12, 14, 0, 0, 0) + probe.zoneOffset;
    kkzeitinfo r{};
    kkzeit_refresh(&r, midnight + c.h * 3600 + c.m * 60);
    EXPECT_EQ(r.nextRefresh, midnight + c.afterMidnight);
}

// Before four o'clock local time the record is due at the next full hour: 1:30 gives 7200, 3:59
// gives 14400. From 4:00 on it holds until the next midnight, 86400.
const RefreshCase refreshCases[] = {
    {"utcJustAfterMidnight", "UTC0", 0, 10, 3600},
    {"utcOneThirty", "UTC0", 1, 30, 7200},
    {"utcThreeFiftyNine", "UTC0", 3, 59, 14400},
    {"utcFourOClock", "UTC0", 4, 0, 86400},
    {"utcFive", "UTC0", 5, 0, 86400},
    {"eastOneThirty", "KKT-1", 1, 30, 7200},
    {"westLateEvening", "KKT5", 23, 0, 86400},
};
INSTANTIATE_TEST_SUITE_P(Clock, RefreshSchedule, ::testing::ValuesIn(refreshCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ZoneTest, DaylightSavingZoneOffset)
{
    // In a POSIX zone text negative means east of UTC. Summer time runs from the last Sunday in
    // March to the last Sunday in October, ending at 3 o'clock.
    pinZone("CET-1CEST,M3.5.0,M10.5.0/3");
    kkzeitinfo winter{}, summer{};
    kkzeit_refresh(&winter, utc(2026, 1, 15, 12, 0, 0));
    kkzeit_refresh(&summer, utc(2026, 7, 15, 12, 0, 0));
    // The offset is what is subtracted from UTC to get local time, so it is negative in the east
    // and summer time lowers it further.
    EXPECT_EQ(winter.zoneOffset, -3600);
    EXPECT_EQ(winter.daylight, 0u);
    EXPECT_EQ(winter.daylightChar, 'W');
    EXPECT_EQ(summer.zoneOffset, -7200);
    EXPECT_EQ(summer.daylight, 1u);
    EXPECT_EQ(summer.daylightChar, 'S');
}

// ---- shared clock ----------------------------------------------------------------

TEST_F(ZoneTest, ReadingsOfAFrozenNow)
{
    pinZone("KKT-1");  // one hour east of UTC
    const time_t t = utc(2026, 12, 31, 23, 30, 15);
    freezeAt(t, 250000000);
    int sec = -1;
    // 23:30 UTC is 0:30 on 1 January one hour further east, so the minute count, date and year
    // must all come from the local side.
    const uzeit expectLocal = static_cast<uzeit>(jmt2u(2027, 1, 1)) + 30;
    EXPECT_EQ(kkzeit_get_u(&sec), expectLocal);
    EXPECT_EQ(sec, 15);
    int usec = -1;
    EXPECT_EQ(kkzeit_get_usec(&usec), expectLocal);
    // Seconds and fraction together: 15 * 1000000 + 250000.
    EXPECT_EQ(usec, 15250000);
    int64_t nsec = -1;
    EXPECT_EQ(kkzeit_get_nsec(&nsec), expectLocal);
    EXPECT_EQ(nsec, 15250000000LL);
    EXPECT_EQ(kkzeit_get_u8(0), int64_t(t) * 1000000 + 250000 + kkzeitEpochUsec);
    // Code 27 yields local time here, 3600 seconds ahead of the UTC reading for code 0.
    EXPECT_EQ(kkzeit_get_u8(27), (int64_t(t) + 3600) * 1000000 + 250000 + kkzeitEpochUsec);
    int32_t y = 0, m = 0, d = 0;
    kkzeit_today(&y, &m, &d);
    EXPECT_EQ(y, 2027);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    // Asking for today's date also leaves the year in this global.
    EXPECT_EQ(kkcc_ja.load(), 2027);
    timespec ts{};
    EXPECT_EQ(kkzeit_getsystime(&ts), 250000000);
    EXPECT_EQ(ts.tv_sec, t);
    EXPECT_EQ(kkzeitTspec2u8(&ts), kkzeit_get_u8(0));
    EXPECT_EQ(kkzeit_get_utime(t, &sec), expectLocal);
    EXPECT_EQ(kkzeit_get_utv(t, 5, nullptr), expectLocal);
}

TEST_F(ZoneTest, SharedRecordRefreshesLazily)
{
    const time_t midnight = utc(2026, 12, 14, 0, 0, 0);
    freezeAt(midnight + 30 * 60);
    EXPECT_EQ(kkzeit_info().nextRefresh, midnight + 3600);
    timespec ts{};
    ts.tv_sec = midnight + 3599;
    // Moves the time without kkzeit_init(), so kkzeit_info() itself has to decide whether the
    // record is still good.
    kkzeit_freeze(&ts);
    EXPECT_EQ(kkzeit_info().nextRefresh, midnight + 3600);  // not yet due
    // The due second itself already counts as due: at 3599 the old record stays, at 3600 it is
    // renewed.
    ts.tv_sec = midnight + 3600;
    kkzeit_freeze(&ts);
    EXPECT_EQ(kkzeit_info().nextRefresh, midnight + 7200);
    // across the year's end without a forced refresh
    freezeAt(utc(2026, 12, 31, 23, 59, 59));
    int32_t y = 0, m = 0, d = 0;
    kkzeit_today(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20261231);
    ts.tv_sec = utc(2027, 1, 1, 0, 0, 0);
    kkzeit_freeze(&ts);
    char buf[20] = {};
    // This is the first reading after the year changed, so the formatter must refresh the record
    // by itself and not print 20261231.
    kkzeit0(19, buf);
    EXPECT_STREQ(buf, "20270101");
    kkzeit_today(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20270101);
    EXPECT_EQ(kkzeit_info().yday, 1);
}

// Four threads read the shared clock while this one switches it between two dates. The dates
// differ in year, month and day, so a mixture of both records matches neither.
TEST_F(ZoneTest, ReadersNeverSeeAHalfRefreshedRecord)
{
    const time_t a = utc(2026, 12, 31, 12, 0, 0);
    const time_t b = utc(2027, 6, 15, 12, 0, 0);
    // Zeroed first because the readers compare whole records with memcmp, which takes in padding
    // bytes too.
    kkzeitinfo ra{}, rb{};
    kkzeit_refresh(&ra, a);
    kkzeit_refresh(&rb, b);
    // The clock must stand at one of the two dates before a reader starts, or real time would
    // count as an error.
    freezeAt(a);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const kkzeitinfo r = kkzeit_info();
                // kkzeit_info() returns a copy, so this compares one snapshot that later refreshes
                // cannot change.
                if (std::memcmp(&r, &ra, sizeof r) != 0 && std::memcmp(&r, &rb, sizeof r) != 0)
                    ++bad;
                int32_t y, m, d;
                kkzeit_today(&y, &m, &d);
                const int ymd = y * 10000 + m * 100 + d;
                if (ymd != 20261231 && ymd != 20270615)
                    ++bad;
                char buf[20];
                kkzeit0(19, buf);
                if (std::strcmp(buf, "20261231") != 0 && std::strcmp(buf, "20270615") != 0)
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        freezeAt(i % 2 ? b : a);
    // The readers loop until this flag is set; joining before that would wait for ever.
    stop = true;
    for (auto &t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

// ---- formatter ---------------------------------------------------------------------

struct FormatCase {
    const char *name;
    int code;
    const char *expected;
};

class FormatCode : public ZoneTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatCode, Row)
{
    const FormatCase &c = GetParam();
    char buf[48];
    std::memset(buf, 'x', sizeof buf);
    const time_t t = utc(2026, 12, 14, 15, 30, 45);
    const uzeit u = kkzeit_tv(c.code, buf, t, 123456789);
    const size_t len = std::strlen(c.expected);
    // Rows for unknown codes are recognised by their expected text, the message that starts with
    // "kkzeit".
    const bool unknown = std::strncmp(c.expected, "kkzeit", 6) == 0;
    EXPECT_EQ(std::string(buf, len), c.expected);
    // a known code writes exactly its length; the message of an unknown one ends in a NUL
    EXPECT_EQ(buf[len], unknown ? '\0' : 'x');
    EXPECT_EQ(u, static_cast<uzeit>(jmt2u(2026, 12, 14)) + 930);
    // The low five bits select the format, so 32 acts as 0 and 56 as 24; the length table is
    // indexed the same way.
    const int known = c.code & 31;
    // Codes 4 and 6 write nothing, so their rows have no text length to compare.
    if (!unknown && len > 0) {
        EXPECT_EQ(static_cast<int>(len), kkzeit_lentab[known]);
    }
    std::memset(buf, 'x', sizeof buf);
    kkzeit_tv0(c.code, buf, t, 123456789);
    // kkzeit_tv0 puts a NUL at the table's length for codes 0 to 28. An unknown code in that range
    // therefore has its message cut to that length, and a code without text keeps the filler up to
    // the NUL.
    if (c.code >= 0 && c.code <= 28) {
        const size_t cut = static_cast<size_t>(kkzeit_lentab[c.code]);
        const std::string written = len > 0 ? std::string(c.expected).substr(0, cut)
                                            : std::string(cut, 'x');
        EXPECT_EQ(std::string(buf), written);
        EXPECT_EQ(buf[cut], '\0');
    } else {
        EXPECT_EQ(std::string(buf, len), c.expected) << "no NUL for codes beyond the table";
    }
}

// Fractions are cut and not rounded: 123456789 ns give 123 or 123456. Code 15 ends in weekday 1,
// day 348, W for no summer time and week 51, all run together behind the milliseconds.
const FormatCase formatCases[] = {
    {"c0", 0, "15:30:45"},
    {"c1", 1, "15:30"},
    {"c2", 2, "14.12.2026 15:30:45"},
    {"c3", 3, "20261214153045"},
    {"c4writesNothing", 4, ""},
    {"c6writesNothing", 6, ""},
    {"c7", 7, "153045123"},
    {"c8", 8, "153045123456"},
    {"c9", 9, "153045"},
    {"c10", 10, "1530"},
    {"c11", 11, "153045123456789"},
    {"c12", 12, "14.12.2026 15:30:45,123"},
    {"c13", 13, "20261214153045123"},
    {"c14unknown", 14, "kkzeit DFK_KKZ unknown: 14"},
    {"c15", 15, "202612141530451231348W51"},
    {"c16", 16, "14.12.2026 15:30:45,123456"},
    {"c17", 17, "20261214153045123456"},
    {"c18", 18, "14.12.2026"},
    {"c19", 19, "20261214"},
    {"c20", 20, "14.12.2026 15:30"},
    {"c21", 21, "202612141530"},
    {"c22", 22, "15:30:45,123"},
    {"c23", 23, "15:30:45,123456"},
    {"c24", 24, "15:30:45,123456789"},
    {"c25", 25, "202612141530451234561348W51"},
    {"c26unknown", 26, "kkzeit DFK_KKZ unknown: 26"},
    {"c27unknown", 27, "kkzeit DFK_KKZ unknown: 27"},
    {"c28unknown", 28, "kkzeit DFK_KKZ unknown: 28"},
    {"c31unknown", 31, "kkzeit DFK_KKZ unknown: 31"},
    {"c32actsAs0", 32, "15:30:45"},
    {"c56actsAs24", 56, "15:30:45,123456789"},
    {"negativeUnknown", -1, "kkzeit DFK_KKZ unknown: -1"},
};
INSTANTIATE_TEST_SUITE_P(Clock, FormatCode, ::testing::ValuesIn(formatCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ZoneTest, UnknownCodeLeavesAnEmptyTextWithNul)
{
    char buf[48];
    kkzeit_tv0(14, buf, 0, 0);
    EXPECT_STREQ(buf, "");
    char longest[48];
    std::memset(longest, 'x', sizeof longest);
    // INT32_MIN has its low five bits clear, so adding 14 selects unknown code 14 with a number of
    // eleven characters. The message is then 24 + 11 = 35 long and needs a buffer of 36 bytes.
    kkzeit_tv(INT32_MIN + 14, longest, 0, 0);  // low five bits 14: unknown, longest number
    EXPECT_STREQ(longest, "kkzeit DFK_KKZ unknown: -2147483634");
    EXPECT_EQ(std::strlen(longest), 35u);
}

TEST_F(ZoneTest, LocalZoneAndCodeFive)
{
    pinZone("KKT-1");
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    const time_t t = utc(2026, 12, 14, 15, 30, 45);
    // Code 4 returns the local minute count and code 5 the UTC one; neither touches the buffer.
    const uzeit local = kkzeit_tv(4, buf, t, 0);
    EXPECT_EQ(local, static_cast<uzeit>(jmt2u(2026, 12, 14)) + 16 * 60 + 30);
    EXPECT_EQ(buf[0], 'x');
    const uzeit utcMinutes = kkzeit_tv(5, buf, t, 0);
    EXPECT_EQ(utcMinutes, local - 60);
    EXPECT_EQ(buf[0], 'x');
    kkzeit_time0(24, buf, t);
    EXPECT_STREQ(buf, "16:30:45,000000000");
    int64_t pair[2] = {0, 0};
    freezeAt(t, 7000);
    kkzeit_ret_tv(1, buf, pair);
    // The pair receives local seconds, an hour ahead of the frozen UTC time, and the nanoseconds
    // unchanged.
    EXPECT_EQ(pair[0], int64_t(t) + 3600);
    EXPECT_EQ(pair[1], 7000);
    EXPECT_STREQ(kkzeit0(24, buf), "16:30:45,000007000");
}

TEST_F(ZoneTest, FormatAGivenMinuteCount)
{
    pinZone("KKT5");  // the zone must not shift a given local minute count
    char buf[32];
    const uzeit u = static_cast<uzeit>(jmt2u(2026, 12, 14)) + 930;
    EXPECT_STREQ(kkzeit_u0(20, buf, u), "14.12.2026 15:30");
    // A minute count has no seconds, so they and any fraction are printed as zeros.
    EXPECT_STREQ(kkzeit_u0(0, buf, u), "15:30:00");
    EXPECT_EQ(kkzeit_u(3, buf, u), u);
    EXPECT_STREQ(kkzeit_u0(15, buf, u), "202612141530000001348W51");
    // the last minute of the unsigned range still formats
    EXPECT_STREQ(kkzeit_u0(19, buf, static_cast<uzeit>(jmt2u(2106, 2, 7))), "21060207");
}

TEST_F(ZoneTest, DateSeparatorInFormats)
{
    char buf[32];
    kkcc_datpunkt = '-';
    kkzeit_time0(18, buf, utc(2026, 3, 5, 0, 0, 0));
    kkcc_datpunkt = '.';
    EXPECT_STREQ(buf, "05-03-2026");
}

TEST_F(ZoneTest, FormatterAgreesWithDateTexts)
{
    // every day of two years through the formatter and through uVtoax
    for (time_t t = utc(2027, 1, 1, 7, 5, 9); t < utc(2029, 1, 1, 0, 0, 0); t += 86400 + 61) {
        char f[20], g[20];
        // The returned minute count feeds uVtoax, so both texts come from the same moment.
        const uzeit u = kkzeit_time(20, f, t);
        uVtoax(u, g, 16, 0xa400);
        ASSERT_EQ(std::string(f, 16), std::string(g, 16));
        kkzeit_time(21, f, t);
        uVtoax(u, g, 12, 0x2400);
        ASSERT_EQ(std::string(f, 12), std::string(g, 12));
    }
}

TEST_F(ZoneTest, SysTimeText)
{
    char buf[20];
    // Returns the length without the NUL, so 20 bytes are needed.
    EXPECT_EQ(st_time2datzei(utc(2026, 12, 14, 15, 30, 45), buf), 19);
    EXPECT_STREQ(buf, "14.12.2026 15:30:45");
}

TEST_F(ZoneTest, FixedOffsetZone)
{
    // 2 * 3600 + 30 * 60; positive hours lie west of UTC, as in the zone text.
    EXPECT_EQ(kkzeit_offtime(2, 30), 9000);
    EXPECT_STREQ(std::getenv("TZ"), "KKT2:30");
    EXPECT_STREQ(std::getenv("TZ_NAME"), "KKT2:30");
    EXPECT_STREQ(std::getenv("TZ_RULE"), "KKT2:30");
    EXPECT_EQ(kkzeit_offtime(-3, 0), -10800);
    // Minutes of zero are left out of the zone text.
    EXPECT_STREQ(std::getenv("TZ"), "KKT-3");
    char buf[20];
    EXPECT_STREQ(kkzeit_time0(1, buf, utc(2026, 12, 14, 15, 30, 0)), "18:30");
    // ZoneTest restores TZ alone, so the other two variables are removed here.
    unsetenv("TZ_NAME");
    unsetenv("TZ_RULE");
}

// ---- zone file -------------------------------------------------------------------

namespace {

// One 196-byte record: 4 unread bytes, 64 bytes zone text, 128 bytes rule text.
std::string zoneRecord(const std::string &zone, const std::string &rule)
{
    // Starts from blanks, which pad both fields. The replacements below take away as many
    // characters as they put in, so the record stays 196 bytes long if the zone has at most 64 and
    // the rule at most 128.
    std::string r(196, ' ');
    r.replace(0, 4, "\x01\x02\x03\x04", 4);
    r.replace(4, zone.size(), zone);
    r.replace(68, rule.size(), rule);
    return r;
}

} // namespace

// Puts a zone file of the test's own under KW. The number of records is remembered between calls,
// so it is dropped before and after a test, or a count taken from another directory would be used.
class ZoneFile : public ZoneTest {
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        const char *kw = std::getenv("KW");
        hadKw = kw != nullptr;
        if (kw)
            oldKw = kw;
        ASSERT_TRUE(tmp.isValid());
        setenv("KW", tmp.path().toUtf8().constData(), 1);
        kkzeit_tzforget();
    }
    void TearDown() override
    {
        if (hadKw)
            setenv("KW", oldKw.c_str(), 1);
        else
            unsetenv("KW");
        kkzeit_tzforget();
        unsetenv("TZ_NAME");
        unsetenv("TZ_RULE");
        ZoneTest::TearDown();
    }
    void writeZones(const std::string &data)
    {
        FILE *f = std::fopen((tmp.path().toStdString() + "/timezones").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Closed before returning, so the whole text is on file when the next call measures or
        // reads it.
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    std::string zonePath() const { return tmp.path().toStdString() + "/timezones"; }
    QTemporaryDir tmp;
    bool hadKw = false;
    std::string oldKw;
};

TEST_F(ZoneFile, SelectsARecord)
{
    std::string second = zoneRecord("KKT-2", "rule two");
    // Replaces the first blank behind the five letters of "KKT-2".
    second[4 + 5] = '\t';  // control characters count as padding
    writeZones(zoneRecord("KKT5", "rule one") + second);
    char err[200] = "x";
    // Records are numbered from 1; index 0 stands for no zone and clears the variables, as the end
    // of this test shows.
    EXPECT_EQ(kkzeit_settimezone(2, err, sizeof err), 0);
    EXPECT_STREQ(err, "");
    EXPECT_STREQ(std::getenv("TZ"), "KKT-2");
    EXPECT_STREQ(std::getenv("TZ_NAME"), "KKT-2");
    EXPECT_STREQ(std::getenv("TZ_RULE"), "rule two");
    EXPECT_EQ(kkzeit_info().zoneOffset, -7200);
    char buf[8];
    EXPECT_STREQ(kkzeit_time0(1, buf, utc(2026, 12, 14, 10, 0, 0)), "12:00");
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), 0);
    EXPECT_EQ(kkzeit_info().zoneOffset, 18000);
    EXPECT_EQ(kkzeit_settimezone(0, err, sizeof err), 0);
    EXPECT_EQ(std::getenv("TZ"), nullptr);
    EXPECT_EQ(std::getenv("TZ_RULE"), nullptr);
}

TEST_F(ZoneFile, AllBlankFieldKeepsItsFirstCharacter)
{
    writeZones(zoneRecord("", ""));
    char err[200];
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), 0);
    // Trailing padding is removed only down to one character, so a blank field gives " " and not
    // an empty text.
    EXPECT_STREQ(std::getenv("TZ"), " ");
    EXPECT_STREQ(std::getenv("TZ_RULE"), " ");
}

TEST_F(ZoneFile, IndexBeyondTheFile)
{
    // 296 bytes hold one whole record of 196, so index 2 is out of range.
    writeZones(zoneRecord("KKT1", "r") + std::string(100, 'x'));  // a partial record does not count
    char err[200];
    EXPECT_EQ(kkzeit_settimezone(2, err, sizeof err), -1);
    EXPECT_STREQ(err, "kkzeit: Wrong timzone index 2");
    // A failed choice does not keep the old zone: the UTC0 pinned in SetUp is gone.
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}

TEST_F(ZoneFile, MissingFileIsMeasuredOnce)
{
    char err[300];
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), -1);
    EXPECT_EQ(std::string(err), "kkzeit: Stat error timzones " + zonePath() + ", error 2");
    // the count stays 0 although the file appears now
    writeZones(zoneRecord("KKT1", "r"));
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), -1);
    EXPECT_STREQ(err, "kkzeit: Wrong timzone index 1");
    // Dropping the remembered count makes the next call measure the file again.
    kkzeit_tzforget();
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), 0);
}

TEST_F(ZoneFile, UnreadableFileAndShortMessageBuffer)
{
    writeZones(zoneRecord("KKT1", "r"));
    char err[300];
    EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), 0);
    // The record count is known by now, so the next call goes straight to opening the file and
    // fails there with EACCES, 13.
    ASSERT_EQ(chmod(zonePath().c_str(), 0), 0);
    // Root may read the file whatever its mode, so the open error cannot be produced for it.
    if (geteuid() != 0) {
        EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), -1);
        EXPECT_EQ(std::string(err), "kkzeit: Open error timzones " + zonePath() + ", error 13");
        EXPECT_EQ(kkzeit_settimezone(1, err, sizeof err), -1);
        EXPECT_STREQ(err, "kkzeit: Wrong timzone index 1");  // the count was reset to 0
    }
    char small[10];
    // Index 5 is out of range whether the count is 1 or was reset. The message is cut to nine
    // characters and a NUL.
    EXPECT_EQ(kkzeit_settimezone(5, small, sizeof small), -1);
    EXPECT_STREQ(small, "kkzeit: W");
}

TEST_F(ZoneFile, FileShrunkAfterMeasuring)
{
    writeZones(zoneRecord("KKT1", "r") + zoneRecord("KKT2", "r"));
    char err[300];
    EXPECT_EQ(kkzeit_settimezone(2, err, sizeof err), 0);
    writeZones(zoneRecord("KKT1", "r"));
    // The remembered count still allows record 2, so the read runs into the end of the file. That
    // sets no errno, hence error 0, and TZ is cleared as after other failures.
    EXPECT_EQ(kkzeit_settimezone(2, err, sizeof err), -1);
    EXPECT_EQ(std::string(err), "kkzeit: Read error timzones " + zonePath() + ", error 0");
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}
