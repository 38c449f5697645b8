// kkzeit.cpp: the shared clock record, clock readings, the numbered time formats
// and the choice of a time zone.
#include "base/kkzeit.h"

#include "base/kkzeit_intern.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <mutex>

// Reads the system clock, keeps a shared record of zone offset, weekday, week and day of the year,
// and writes times in numbered text formats. Readings of the current time go through one mutex;
// those that need local time first refresh the record if its validity has run out, then subtract
// its zone offset. Given instants get a record of their own instead, so their own daylight-saving
// state applies. Both ways end in kkzeit_format, which expects local seconds and writes no
// terminator; the functions ending in 0 add it from the length table. The three atomics hold
// today's date and are stored with each shared refresh.
std::atomic<int32_t> kkcc_ja{0};
std::atomic<int32_t> kkcc_mo{0};
std::atomic<int32_t> kkcc_ta{0};

// Text length by format code, used by terminate to place the NUL, so an entry must change together
// with its case in kkzeit_format. Code 15, for example, has 14 characters of date and time, 3 of
// milliseconds and 7 of zone facts, which makes 24.
const int kkzeit_lentab[29] = {8, 5, 19, 14, 4, 4, 16, 9, 12, 6, 4, 15, 23, 17, 0,
                               24, 26, 20, 10, 8, 16, 12, 12, 15, 18, 27, 4, 8, 8};

namespace {

// Every thread that reads the clock goes through this lock, so a reader never sees the
// record half refreshed and today's date always belongs to the record.
struct SharedClock {
    std::mutex mutex;
    kkzeitinfo record{};
    int64_t nextRefresh = 0;  // the record's nextRefresh without its 2038 limit
    bool tzDone = false;
    bool frozen = false;
    timespec frozenNow{};
};

// A function-local static is built on first use and thread-safely, so the clock also works when
// called during the initialization of other globals.
SharedClock &sharedClock()
{
    static SharedClock clock;
    return clock;
}

// gettimeofday, or the frozen instant of a test
void readNow(SharedClock &c, int64_t *sec, int64_t *usec)
{
    if (c.frozen) {
        *sec = c.frozenNow.tv_sec;
        *usec = c.frozenNow.tv_nsec / 1000;
        return;
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    *sec = tv.tv_sec;
    *usec = tv.tv_usec;
}

int64_t refreshInto(kkzeitinfo *r, int64_t t, int32_t ymd[3] = nullptr);

// Caller holds the lock. Refreshes the shared record when sec has reached its end.
void refreshSharedLocked(SharedClock &c, int64_t sec)
{
    // refreshInto reads the global timezone, which localtime_r need not set, so tzset has to run
    // before the first refresh.
    if (!c.tzDone) {
        tzset();
        c.tzDone = true;
    }
    // A nextRefresh of 0 means that no valid record exists; kkzeit_init and kkzeit_freeze set it
    // to force a rebuild.
    if (c.nextRefresh != 0 && sec < c.nextRefresh)
        return;
    kkzeitinfo r{};
    int32_t ymd[3];
    const int64_t next = refreshInto(&r, sec, ymd);
    c.record = r;
    c.nextRefresh = next;
    kkcc_ja.store(ymd[0]);
    kkcc_mo.store(ymd[1]);
    kkcc_ta.store(ymd[2]);
}

// The reading of the clock: now in UTC and the zone offset of the shared record.
void readClock(int64_t *sec, int64_t *usec, int32_t *zoneOffset)
{
    SharedClock &c = sharedClock();
    std::lock_guard<std::mutex> lock(c.mutex);
    readNow(c, sec, usec);
    refreshSharedLocked(c, *sec);
    *zoneOffset = c.record.zoneOffset;
}

// The local time in seconds since 1970 and the microseconds within its second.
int64_t readLocalClock(int64_t *usec)
{
    int64_t s;
    int32_t off;
    readClock(&s, usec, &off);
    // The offset counts seconds west of UTC and is therefore subtracted: Central European Summer
    // Time has -7200, which puts local time two hours ahead.
    return s - off;
}

uzeit minutesOf(int64_t localSeconds)
{
    return static_cast<uzeit>(localSeconds / 60 + kkzeitEpoch1970);
}

// Remainder that stays in 0..59 before 1970 too: -1 gives 59, where % alone would give -1.
int floorMod60(int64_t s)
{
    const int m = static_cast<int>(s % 60);
    return m < 0 ? m + 60 : m;
}

void threeDigits(char *p, int v)
{
    p[0] = static_cast<char>('0' + v / 100 % 10);
    p[1] = static_cast<char>('0' + v / 10 % 10);
    p[2] = static_cast<char>('0' + v % 10);
}

// Fills the record for the UTC instant t and returns the end of its validity in 64 bits. It takes
// no lock, so the caller must own r or hold the lock that guards it.
int64_t refreshInto(kkzeitinfo *r, int64_t t, int32_t ymd[3])
{
    struct tm tmv{};
    const time_t tt = static_cast<time_t>(t);
    // If the conversion fails, the fields are zeroed so that the steps below work on defined
    // values.
    if (!localtime_r(&tt, &tmv))
        std::memset(&tmv, 0, sizeof tmv);
    r->daylight = tmv.tm_isdst > 0 ? 1 : 0;
    // timezone is the standard-time offset; daylight saving is taken as exactly one hour. Central
    // Europe has -3600 in winter and -3600 - 3600 = -7200 in summer.
    r->zoneOffset = static_cast<int32_t>(timezone - 3600 * static_cast<long>(r->daylight));
    const int year = tmv.tm_year + 1900;
    if (ymd) {
        ymd[0] = year;
        ymd[1] = tmv.tm_mon + 1;
        ymd[2] = tmv.tm_mday;
    }
    r->wdayChar = static_cast<char>(tmv.tm_wday == 0 ? '7' : '0' + tmv.tm_wday);
    r->jan1 = jmt2u(year, 1, 1);
    // Weekday from a minute count, 1 for Monday to 7 for Sunday. A remainder of 0 or below is
    // lifted by 7, so day number 3 gives 1 and day number 2 gives 7.
    auto weekday = [](int32_t u) {
        const int w = static_cast<int>((static_cast<int64_t>(u) / 1440 - 2) % 7);
        return w <= 0 ? w + 7 : w;
    };
    r->wdayJan1 = weekday(r->jan1);
    r->wdayNextJan1 = weekday(jmt2u(year + 1, 1, 1));
    r->yday = tmv.tm_yday + 1;
    threeDigits(r->ydayText, r->yday);
    // Week 1 holds the year's first Thursday. The rule keeps its known simplification:
    // days before week 1 always count as week 53 of the year before.
    int w = (r->wdayJan1 + r->yday - 2) / 7 + (r->wdayJan1 < 5 ? 1 : 0);
    // The last days of December belong to week 1 if the next January 1 is a Monday to Thursday.
    // December 30, 2024: (1 + 365 - 2) / 7 + 1 = 53, and January 1, 2025 is a Wednesday, so the
    // week is 1.
    if (w == 53 && r->wdayNextJan1 < 5)
        w = 1;
    // January 1, 2021 was a Friday: (5 + 1 - 2) / 7 + 0 = 0, so the day counts as week 53.
    if (w <= 0)
        w = 53;
    r->weekText[0] = static_cast<char>('0' + w / 10 % 10);
    r->weekText[1] = static_cast<char>('0' + w % 10);
    r->daylightChar = r->daylight ? 'S' : 'W';
    // Early refreshes in the small hours catch a daylight-saving change in the night.
    int64_t dayPart = (t - r->zoneOffset) % 86400;
    // Before 1970 the remainder can be negative; adding a day keeps midnight at or before t.
    if (dayPart < 0)
        dayPart += 86400;
    const int64_t midnight = t - dayPart;
    // Before 04:00 the record lasts to the next full hour, afterwards to the next midnight: at
    // 02:30 it ends at 03:00, at 10:00 at 24:00.
    const int64_t next = midnight + (tmv.tm_hour < 4 ? 3600 * (tmv.tm_hour + 1) : 86400);
    r->nextRefresh = static_cast<int32_t>(next);
    return next;
}

void writeDigits(char *p, uint64_t v, int width)
{
    // Filled from the right, so short values get leading zeros and digits beyond width are
    // dropped: 7 in width 3 gives "007". No NUL is written.
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

// dd.mm.yyyy of a uzeit at p (10 characters)
void writeDayFirst(char *p, uzeit u, char sep)
{
    int y, m, d;
    kkzeitSplitDays(u / 1440, &y, &m, &d);
    writeDigits(p, static_cast<uint64_t>(d), 2);
    p[2] = sep;
    writeDigits(p + 3, static_cast<uint64_t>(m), 2);
    p[5] = sep;
    writeDigits(p + 6, static_cast<uint64_t>(y), 4);
}

// yyyymmdd of a uzeit at p (8 characters)
void writeYearFirst(char *p, uzeit u)
{
    int y, m, d;
    kkzeitSplitDays(u / 1440, &y, &m, &d);
    writeDigits(p, static_cast<uint64_t>(y), 4);
    writeDigits(p + 4, static_cast<uint64_t>(m), 2);
    writeDigits(p + 6, static_cast<uint64_t>(d), 2);
}

void writeHm(char *p, uzeit u, bool colon)
{
    const int hm = static_cast<int>(u % 1440);
    writeDigits(p, static_cast<uint64_t>(hm / 60), 2);
    if (colon) {
        p[2] = ':';
        writeDigits(p + 3, static_cast<uint64_t>(hm % 60), 2);
    } else {
        writeDigits(p + 2, static_cast<uint64_t>(hm % 60), 2);
    }
}

void copyZoneFacts(char *p, const kkzeitinfo *r)
{
    // Copies seven bytes in one go starting at wdayChar, across the members that follow it. The
    // order and packing of these members in kkzeitinfo are thus part of formats 15 and 25.
    std::memcpy(p, &r->wdayChar, 7);
}

uzeit formatGiven(int code, char *buf, int64_t utcSeconds, int64_t nanoseconds)
{
    // A private record keeps the shared one untouched and needs no lock.
    kkzeitinfo r{};
    refreshInto(&r, utcSeconds);
    int64_t pair[2] = {utcSeconds - r.zoneOffset, nanoseconds};
    return kkzeit_format(code, buf, pair, &r);
}

void terminate(int code, char *buf)
{
    // The NUL goes behind the text, so the buffer needs one byte more than the table's length.
    // Codes outside the table are left alone.
    if (code >= 0 && code <= 28)
        buf[kkzeit_lentab[code]] = '\0';
}

} // namespace

void kkzeit_refresh(kkzeitinfo *record, int64_t t)
{
    if (record)
        refreshInto(record, t);
}

kkzeitinfo kkzeit_info()
{
    SharedClock &c = sharedClock();
    std::lock_guard<std::mutex> lock(c.mutex);
    int64_t sec, usec;
    readNow(c, &sec, &usec);
    refreshSharedLocked(c, sec);
    return c.record;
}

void kkzeit_today(int32_t *year, int32_t *month, int32_t *day)
{
    SharedClock &c = sharedClock();
    std::lock_guard<std::mutex> lock(c.mutex);
    int64_t sec, usec;
    readNow(c, &sec, &usec);
    refreshSharedLocked(c, sec);
    // The three values are loaded while the lock is still held; otherwise a refresh at midnight
    // could mix two days.
    if (year)
        *year = kkcc_ja.load();
    if (month)
        *month = kkcc_mo.load();
    if (day)
        *day = kkcc_ta.load();
}

uzeit kkzeit_get_u(int *sec)
{
    int64_t us;
    const int64_t local = readLocalClock(&us);
    if (sec)
        *sec = floorMod60(local);
    return minutesOf(local);
}

uzeit kkzeit_get_usec(int *usec)
{
    int64_t us;
    const int64_t local = readLocalClock(&us);
    // Microseconds within the minute, at most 59999999, which fits an int; the nanosecond form
    // below needs 64 bits.
    if (usec)
        *usec = floorMod60(local) * 1000000 + static_cast<int>(us);
    return minutesOf(local);
}

uzeit kkzeit_get_nsec(int64_t *nsec)
{
    int64_t us;
    const int64_t local = readLocalClock(&us);
    if (nsec)
        *nsec = floorMod60(local) * 1000000000LL + us * 1000;
    return minutesOf(local);
}

int64_t kkzeit_get_u8(int code)
{
    int64_t s, us;
    int32_t off;
    readClock(&s, &us, &off);
    // Code 27 gives local time, other codes UTC.
    if (code == 27)
        s -= off;
    return s * 1000000 + us + kkzeitEpochUsec;
}

uzeit kkzeit_get_utime(time_t t, int *sec)
{
    kkzeitinfo r{};
    refreshInto(&r, t);
    const int64_t local = static_cast<int64_t>(t) - r.zoneOffset;
    if (sec)
        *sec = floorMod60(local);
    return minutesOf(local);
}

uzeit kkzeit_get_utv(int64_t seconds, int64_t /*microseconds*/, int *sec)
{
    // The microseconds cannot change the minute or the whole second, so they are not needed.
    return kkzeit_get_utime(static_cast<time_t>(seconds), sec);
}

int64_t kkzeitTspec2u8(const timespec *ts)
{
    if (!ts)
        return 0;
    return static_cast<int64_t>(ts->tv_sec) * 1000000 + ts->tv_nsec / 1000 + kkzeitEpochUsec;
}

long kkzeit_getsystime(timespec *ts)
{
    SharedClock &c = sharedClock();
    int64_t s, us;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // The reading is plain UTC, so the zone record is not refreshed; the lock still guards the
        // frozen instant.
        readNow(c, &s, &us);
    }
    if (ts) {
        ts->tv_sec = static_cast<time_t>(s);
        ts->tv_nsec = static_cast<long>(us * 1000);
    }
    return static_cast<long>(us * 1000);
}

int st_time2datzei(time_t t, char *buf)
{
    if (!buf)
        return 0;
    struct tm tmv{};
    if (!localtime_r(&t, &tmv)) {
        buf[0] = '\0';
        return 0;
    }
    // The text takes 19 characters and the NUL, so buf needs 20 bytes. If a year with more digits
    // does not fit, strftime returns 0 and leaves the content undefined, hence the empty string
    // below.
    const size_t n = strftime(buf, 20, "%d.%m.%Y %H:%M:%S", &tmv);
    if (n == 0)
        buf[0] = '\0';
    return static_cast<int>(n);
}

// pair holds local seconds since 1970 and nanoseconds; only codes 5, 15 and 25 use record. The
// result is the local time in minutes, except for code 5.
uzeit kkzeit_format(int code, char *buf, int64_t pair[2], const kkzeitinfo *record)
{
    const int64_t sec = pair[0];
    const uzeit u = minutesOf(sec);
    const int ss = floorMod60(sec);
    int64_t ns = pair[1] % 1000000000;
    // Only the size of the fraction counts. Milliseconds and microseconds are cut, not rounded, so
    // a fraction never carries into the seconds.
    if (ns < 0)
        ns = -ns;
    const uint64_t ms = static_cast<uint64_t>(ns / 1000000);
    const uint64_t us = static_cast<uint64_t>(ns / 1000);
    const char sep = kkzeitDatePoint();
    char *p = buf;
    auto hms = [&](char *q, bool colons) {
        writeHm(q, u, colons);
        if (colons) {
            q[5] = ':';
            writeDigits(q + 6, static_cast<uint64_t>(ss), 2);
        } else {
            writeDigits(q + 4, static_cast<uint64_t>(ss), 2);
        }
    };
    auto dayFirstTime = [&](char *q) {  // dd.mm.yyyy hh:mm:ss
        writeDayFirst(q, u, sep);
        q[10] = ' ';
        hms(q + 11, true);
    };
    auto stamp = [&](char *q) {  // yyyymmddhhmmss
        writeYearFirst(q, u);
        hms(q + 8, false);
    };
    // Only the low five bits choose the format; higher bits in code do not affect the choice.
    switch (code & 31) {
    case 0: hms(p, true); break;
    case 1: writeHm(p, u, true); break;
    case 2: dayFirstTime(p); break;
    case 3: stamp(p); break;
    case 4: break;
    case 5:
        // Writes no text but turns the caller's pair back into UTC by undoing the subtraction of
        // the offset, and returns the UTC minutes.
        pair[0] += record->zoneOffset;
        return minutesOf(pair[0]);
    case 6: break;
    case 7: hms(p, false); writeDigits(p + 6, ms, 3); break;
    case 8: hms(p, false); writeDigits(p + 6, us, 6); break;
    case 9: hms(p, false); break;
    case 10: writeHm(p, u, false); break;
    case 11: hms(p, false); writeDigits(p + 6, static_cast<uint64_t>(ns), 9); break;
    case 12: dayFirstTime(p); p[19] = ','; writeDigits(p + 20, ms, 3); break;
    case 13: stamp(p); writeDigits(p + 14, ms, 3); break;
    case 15: stamp(p); writeDigits(p + 14, ms, 3); copyZoneFacts(p + 17, record); break;
    case 16: dayFirstTime(p); p[19] = ','; writeDigits(p + 20, us, 6); break;
    case 17: stamp(p); writeDigits(p + 14, us, 6); break;
    case 18: writeDayFirst(p, u, sep); break;
    case 19: writeYearFirst(p, u); break;
    case 20: writeDayFirst(p, u, sep); p[10] = ' '; writeHm(p + 11, u, true); break;
    case 21: writeYearFirst(p, u); writeHm(p + 8, u, false); break;
    case 22: hms(p, true); p[8] = ','; writeDigits(p + 9, ms, 3); break;
    case 23: hms(p, true); p[8] = ','; writeDigits(p + 9, us, 6); break;
    case 24: hms(p, true); p[8] = ','; writeDigits(p + 9, static_cast<uint64_t>(ns), 9); break;
    case 25: stamp(p); writeDigits(p + 14, us, 6); copyZoneFacts(p + 20, record); break;
    default:
        // 24 characters of text, up to 11 for the number and the NUL make 36, so an unknown code
        // can write more than the table's length for it.
        std::snprintf(buf, 36, "kkzeit DFK_KKZ unknown: %d", code);
        break;
    }
    return u;
}

uzeit kkzeit(int code, char *buf)
{
    int64_t pair[2];
    return kkzeit_ret_tv(code, buf, pair);
}

uzeit kkzeit_ret_tv(int code, char *buf, int64_t pair[2])
{
    SharedClock &c = sharedClock();
    kkzeitinfo r;
    int64_t s, us;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        readNow(c, &s, &us);
        refreshSharedLocked(c, s);
        // The copy is taken under the same lock as the reading, so time and offset belong
        // together, and the formatting can run without the lock.
        r = c.record;
    }
    pair[0] = s - r.zoneOffset;
    pair[1] = us * 1000;
    return kkzeit_format(code, buf, pair, &r);
}

uzeit kkzeit_time(int code, char *buf, time_t t)
{
    return formatGiven(code, buf, t, 0);
}

uzeit kkzeit_tv(int code, char *buf, int64_t seconds, int64_t nanoseconds)
{
    return formatGiven(code, buf, seconds, nanoseconds);
}

uzeit kkzeit_u(int code, char *buf, uzeit u)
{
    // unsigned 32-bit on purpose: the range of a uzeit is 1970 to February 2106
    const uint32_t seconds = u * 60u - kkzeitEpoch1970 * 60u;
    kkzeitinfo r{};
    refreshInto(&r, seconds);
    // u already counts local minutes, so no zone offset is subtracted here, unlike in formatGiven.
    int64_t pair[2] = {static_cast<int64_t>(seconds), 0};
    return kkzeit_format(code, buf, pair, &r);
}

char *kkzeit0(int code, char *buf)
{
    kkzeit(code, buf);
    terminate(code, buf);
    return buf;
}

char *kkzeit_time0(int code, char *buf, time_t t)
{
    kkzeit_time(code, buf, t);
    terminate(code, buf);
    return buf;
}

char *kkzeit_tv0(int code, char *buf, int64_t seconds, int64_t nanoseconds)
{
    kkzeit_tv(code, buf, seconds, nanoseconds);
    terminate(code, buf);
    return buf;
}

char *kkzeit_u0(int code, char *buf, uzeit u)
{
    kkzeit_u(code, buf, u);
    terminate(code, buf);
    return buf;
}

int kkzeit_init()
{
    SharedClock &c = sharedClock();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Repeating tzset picks up a changed TZ variable; the cleared nextRefresh then makes the
    // refresh below rebuild the record for the new zone.
    tzset();
    c.tzDone = true;
    c.nextRefresh = 0;
    c.record.nextRefresh = 0;
    int64_t s, us;
    readNow(c, &s, &us);
    refreshSharedLocked(c, s);
    return c.record.zoneOffset;
}

void kkzeit_freeze(const timespec *now)
{
    SharedClock &c = sharedClock();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.frozen = now != nullptr;
    if (now)
        c.frozenNow = *now;
    // Without this, a frozen instant earlier than the record's end would keep the old record and
    // date. The same holds on the way back to the real clock.
    c.nextRefresh = 0;
}
