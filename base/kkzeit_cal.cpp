// kkzeit_cal.cpp: the calendar of uzeit (day numbers, packed dates) and the date and
// hour texts of the field conversion.
#include "base/kkzeit.h"

#include "base/kkzeit_intern.h"
#include "base/numtext.h"

// Converts between calendar dates and day or minute counts, and writes those counts as date and
// hour texts. Day numbers are the common ground: dayNumber builds them, kkzeitSplitDays takes them
// apart, and both apply the same correction so that they stay inverse. The packed forms and uVtoax
// go through these two. uVtoax leaves the digits to ltoax and U2ax, then sets its own separators.
// The shared state is the atomic date separator below.
std::atomic<char> kkcc_datpunkt{'.'};

namespace {

// Days before month 1..12; indexed by the low four bits of the month.
const int daysBefore[16] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 0, 0, 0};
const int daysBeforeLeap[13] = {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
// February stands at 28 here; check_datum supplies 29 for leap years itself.
const int monthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeap(int64_t y)
{
    return y % 4 == 0 && !(y % 100 == 0 && y % 400 != 0);
}

// The Gregorian correction; clamped at 0, so before 1901 the sum counts every fourth
// year as a leap year (the stored calendar keeps this).
int64_t correction(int64_t y)
{
    const int64_t c = ((y - 1) % 400) / 100 + 3 * ((y - 1) / 400);
    return c > 15 ? c - 15 : 0;
}

// 1 January 1970 gives 1 + 0 + 719050 + 492 - 0 = 719543, and times 1440 that is kkzeitEpoch1970.
// The mask keeps a bad month inside the table, where 0 and 13 to 15 add no days.
int64_t dayNumber(int64_t y, int month, int day)
{
    int64_t n = day + daysBefore[month & 15];
    if (month >= 3 && isLeap(y))
        ++n;
    return n + 365 * y + (y - 1) / 4 - correction(y);
}

} // namespace

void kkzeitSplitDays(int64_t b, int *year, int *month, int *day)
{
    int64_t y;
    if (b >= 693975)
        y = (b + (b < 730500 ? 1 : 0) - 693976) * 400 / 146097 + 1900;
    else
        y = 4 * b / 1461;
    // Day of the year, by taking off the terms dayNumber adds for the year; a change to one
    // formula must be matched in the other.
    int64_t r = b + correction(y) - 365 * y - (y - 1) / 4;
    const int *before = isLeap(y) ? daysBeforeLeap : daysBefore;
    int m = 1;
    while (m < 12 && before[m + 1] < r)
        ++m;
    int64_t d = r - before[m];
    // the year estimate may be one off
    if (m == 12 && d > 31) {
        // Day 731961 is estimated as 2003 and leaves r = 366, so 32 December becomes 1 January
        // 2004.
        ++y;
        m = 1;
        d -= 31;
    } else if (m == 1 && d < 1) {
        // Day 720638 is estimated as 1973 and leaves r = 0, which becomes 31 December 1972.
        --y;
        m = 12;
        d += 31;
    }
    *year = static_cast<int>(y);
    *month = m;
    *day = static_cast<int>(d);
}

int64_t kkzeitDayMinutes(int64_t year, int month, int day)
{
    if (year == 0)
        return 0;
    return dayNumber(year, month, day) * 1440;
}

int32_t jmt2u(int year, int month, int day)
{
    // Keeps the low 32 bits; late dates come out negative, and a cast back to uzeit, as in
    // datzeit2u, restores the count.
    return static_cast<int32_t>(static_cast<uint32_t>(kkzeitDayMinutes(year, month, day)));
}

int32_t u2jmt(uint64_t minutes, int flags)
{
    const uint64_t b = minutes / 1440;
    if (b == 0)
        return 0;
    int y, m, d;
    kkzeitSplitDays(static_cast<int64_t>(b), &y, &m, &d);
    const int64_t packed = (flags & 0x8000)
                               ? static_cast<int64_t>(d) * 1000000 + m * 10000 + y
                               : static_cast<int64_t>(y) * 10000 + m * 100 + d;
    return static_cast<int32_t>(static_cast<uint32_t>(packed));
}

uzeit datzeit2u(const char *text, int len)
{
    if (!text || len <= 0)
        return 0;
    // a digit beyond the given length counts as 0
    auto digit = [&](int i) { return i < len ? text[i] - '0' : 0; };
    const int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int m = digit(4) * 10 + digit(5);
    const int d = digit(6) * 10 + digit(7);
    // Nothing is validated here; year 0 yields 0 minutes, to which a time may still be added.
    uzeit u = static_cast<uzeit>(jmt2u(y, m, d));
    if (len >= 9)
        u += static_cast<uzeit>((digit(8) * 10 + digit(9)) * 60 + digit(10) * 10 + digit(11));
    return u;
}

int check_datum(char *text)
{
    if (!text)
        return 1;
    // Stops at the first non-digit, so a shorter NUL-terminated text is not read past its end.
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 1;
    }
    const int y = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + text[3] - '0';
    const int m = (text[4] - '0') * 10 + text[5] - '0';
    const int d = (text[6] - '0') * 10 + text[7] - '0';
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return 1;
    const int last = (m == 2 && isLeap(y)) ? 29 : monthLength[m];
    // Rewrites the caller's text: 20230231 becomes 20230228 and still counts as valid.
    if (d > last) {
        text[6] = static_cast<char>('0' + last / 10);
        text[7] = static_cast<char>('0' + last % 10);
    }
    return 0;
}

// Writes from the right end leftwards: 90 in width 5 with 0x8000 and 0x400 gives 01:30. High-order
// digits that find no room are dropped.
char *U2ax(int64_t value, char *buf, int width, int flags)
{
    if (!buf || width <= 0)
        return buf;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing.
    const uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const char sign = negative ? '-' : ((flags & 0x8000) ? ' ' : '+');
    const bool wantSign = negative || (flags & 0x4000);
    int c = width;  // free positions left of what is written
    if (!(flags & (0x1000 | 0x2000)) && wantSign)
        buf[--c] = sign;
    uint64_t minutes = mag % 60;
    if (c > 0)
        buf[--c] = static_cast<char>('0' + minutes % 10);
    if (c > 0)
        buf[--c] = static_cast<char>('0' + minutes / 10);
    if ((flags & 0x8000) && c > 0)
        buf[--c] = ':';
    uint64_t hours = mag / 60;
    // Runs at least once, so a value under an hour still shows a 0 for the hours.
    do {
        if (c == 0)
            break;
        buf[--c] = static_cast<char>('0' + hours % 10);
        hours /= 10;
    } while (hours > 0);

    if (flags & 0x400) {
        for (int i = 0; i < c; ++i)
            buf[i] = '0';
    }
    const int free = (flags & 0x400) ? 0 : c;
    if (flags & 0x800) {
        const int len = width - free;
        for (int i = 0; i < len; ++i)
            buf[i] = buf[free + i];
        if (flags & 0x100) {
            // A text that fills the field puts the NUL at buf[width], so the buffer needs one byte
            // more.
            buf[len] = '\0';
        } else {
            for (int i = len; i < width; ++i)
                buf[i] = ' ';
        }
        return buf;
    }
    if (flags & 0x100)
        buf[width] = '\0';
    int left = free;
    if ((flags & 0x1000) && !(flags & 0x2000) && wantSign) {
        if (flags & 0x400) {
            if (c > 0)
                buf[0] = sign;  // over the leftmost fill zero
        } else if (left > 0) {
            buf[--left] = sign;
        }
    }
    if (flags & 0x200) {
        for (int i = 0; i < left; ++i)
            buf[i] = ' ';
    }
    return buf;
}

char kkzeitDatePoint()
{
    return kkcc_datpunkt.load(std::memory_order_relaxed);
}

char *uVtoax(int64_t minutes, char *buf, int width, int flags)
{
    if (!buf || width <= 0)
        return buf;
    int y = 0, m = 0, d = 0;
    // Less than a day either way has no date; year, month and day stay 0.
    if (minutes <= -1440 || minutes >= 1440)
        kkzeitSplitDays(minutes / 1440, &y, &m, &d);
    const int64_t timeOfDay = minutes % 1440;
    if (flags & 0x8000) {
        // ddmmyyyy grouped by three is dd?mmm?yyy: one digit moves right and the
        // two group separators become date separators
        const int w = width < 10 ? width : 10;
        // 12 March 2024 is 12032024, grouped as 12.032.024; the moves below turn it into
        // 12.03.2024.
        ltoax(static_cast<int64_t>(d) * 1000000 + m * 10000 + y, buf, w, flags);
        // Read once, so both separators agree even if the setting changes meanwhile.
        const char sep = kkzeitDatePoint();
        if (w > 6)
            buf[6] = buf[5];
        if (w > 5)
            buf[5] = sep;
        if (w > 2)
            buf[2] = sep;
        if (width > 10) {
            buf[10] = ' ';
            // hh:mm in at most the five positions after the blank
            if (width > 11)
                U2ax(timeOfDay, buf + 11, width - 11 < 5 ? width - 11 : 5, flags);
        }
        return buf;
    }
    const int64_t packed = static_cast<int64_t>(y) * 10000 + m * 100 + d;
    switch (width & 15) {
    case 10:
        // Six positions drop the century: 20240312 becomes 240312. The date goes first because
        // under 0x100 ltoax may put a NUL at buf[6], where the time field begins.
        ltoax(packed, buf, 6, flags);
        U2ax(timeOfDay, buf + 6, 4, flags);
        break;
    case 12:
        ltoax(packed, buf, 8, flags);
        U2ax(timeOfDay, buf + 8, 4, flags);
        break;
    default:
        ltoax(packed, buf, width, flags);
        break;
    }
    return buf;
}
