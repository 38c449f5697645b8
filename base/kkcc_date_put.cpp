// kkcc_date_put.cpp: date and time field conversions of kkcc, the writing side:
// stored times, minute times, calendar parts, parsed dates, times and minute counts
// into every target type.
#include "base/kkcc_intern.h"
#include "base/kkzeit.h"
#include "base/kkzeit_intern.h"
#include "base/numtext.h"

#include <cstring>

namespace {

// Turns a time or date already read from a source field into the bytes of the target field,
// choosing the layout by the target letter and mostly by the field length. Each intermediate form
// (stored minutes, calendar parts, parsed date, time, minute count) has its own entry point, and
// what that has no case for goes on to kkccPutNumber as a number. The shared helpers work on uzeit
// minutes, a minute of the day and microseconds. The call travels in KkccCall; kkccPutStored also
// reads the target field, so its old content matters there. Lengths are checked before the first
// byte is written wherever a layout needs a fixed one.
constexpr int flagsDigits = 0x2400;   // uVtoax/U2ax: zero fill, no sign
constexpr int flagsClock = 0xa400;    // the same with ':'
constexpr int flagsHours = 0x9200;    // ':', leading sign, blanks on the left

// One byte is refused here although kkccWriteInt would take it: the minutes of a day run up to
// 1439 and do not fit.
bool validMinuteLength(uint32_t len)
{
    return len == 2 || len == 4 || len == 8;
}

// The text writers take an int width, so a length above the int range is capped instead of turning
// negative in the cast.
int widthOf(uint32_t len)
{
    return len > 0x7fffffffu ? 0x7fffffff : int(len);
}

// The remainder of a negative number is negative in C++, so a day is added back: -30 gives -30,
// then 1410, which is 23:30. The result is always 0..1439, and m minus it is the start of the day.
int64_t timeOfDay(int64_t m)
{
    const int64_t r = m % 1440;
    return r < 0 ? r + 1440 : r;
}

// Year, month and day of minutes m; 0 for a value within a day of 0.
void splitDate(int64_t m, KkccDateParts &p)
{
    p.year = p.month = p.day = 0;
    // The division below cuts towards zero, so minutes on both sides of 0 would all give day 0;
    // they leave here with the parts at 0.
    if (m > -1440 && m < 1440)
        return;
    int y, mo, d;
    kkzeitSplitDays(m / 1440, &y, &mo, &d);
    p.year = y;
    p.month = mo;
    p.day = d;
}

// 15 March 2024 becomes 20240315. The year may come unchecked from a record, so its multiplication
// wraps instead of overflowing.
int64_t packedDate(const KkccDateParts &p)
{
    return kkccWrapAdd(kkccWrapMul(p.year, 10000), p.month * 100 + p.day);
}

// The count is written as it is, without reduction to one day; a value too large for the field
// loses its high bytes.
int writeMinutes(KkccCall &c, int64_t minutes)
{
    if (!validMinuteLength(c.dlen))
        return KKCC_ERR_LENGTH;
    return kkccWriteInt(c.dp, c.dlen, minutes, false);
}

// A whole stored time: 4 bytes minutes, 8 bytes microseconds.
int writeStoredFull(KkccCall &c, int64_t m, int64_t us)
{
    if (c.dlen == 4)
        return kkccWriteInt(c.dp, 4, m, false);
    // Minutes and microseconds are joined into one count, m * 60000000 + us. The 4-byte form above
    // has no room for us and drops it.
    if (c.dlen == 8)
        return kkccWriteInt(c.dp, 8, kkccWrapAdd(kkccWrapMul(m, kkccUsPerMinute), us), false);
    return KKCC_ERR_LENGTH;
}

// 'J': the date bytes from the days of m (0 below a day), the time bytes from its
// minutes and the seconds of us; m = 0 is no date at all.
int putJ(KkccCall &c, int64_t m, int64_t us)
{
    if (c.dlen != 7)
        return KKCC_ERR_LENGTH;
    unsigned char *b = c.dp;
    // This test comes before the time bytes are set, because those carry an offset of 1 and would
    // otherwise come out as 1, 1, 1 instead of zeros.
    if (m == 0) {
        std::memset(b, 0, 7);
        return 0;
    }
    const int64_t tod = timeOfDay(m);
    // Hour, minute and second are each stored one higher: 13:45:30 gives the bytes 14, 46, 31.
    b[4] = static_cast<unsigned char>(tod / 60 + 1);
    b[5] = static_cast<unsigned char>(tod % 60 + 1);
    b[6] = static_cast<unsigned char>(us / 1000000 % 60 + 1);
    if (m >= 1440) {
        KkccDateParts p{};
        splitDate(m, p);
        const int64_t century = p.year / 100;
        // Century and year of the century are stored with 100 added: 2024 gives 120 and 124. A
        // year below 100 has century 0 and gets the byte 120, the same as a year 20yy.
        b[0] = static_cast<unsigned char>(century == 0 ? 120 : century + 100);
        b[1] = static_cast<unsigned char>(p.year % 100 + 100);
        b[2] = static_cast<unsigned char>(p.month);
        b[3] = static_cast<unsigned char>(p.day);
    } else {
        std::memset(b, 0, 4);
    }
    return 0;
}

// 'd' (big-endian day number, day 1 = 1 January 1900) and 'j' (days since
// 1 January 1900 and the minutes or ticks of the day); 0 days for no date.
int putDayNumber(KkccCall &c, int64_t m)
{
    // Values below one full day, negative ones included, have no date. The time of day is still
    // taken from them for 'j'.
    const bool noDate = m < 1440;
    const int64_t tod = timeOfDay(m);
    if (c.dtyp == 'd') {
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_LENGTH;
        // The constant is one smaller than the one for 'j' below, because 'd' counts 1 January
        // 1900 as day 1 and 'j' counts it as day 0.
        return kkccWriteInt(c.dp, c.dlen, noDate ? 0 : m / 1440 - 693975, true);
    }
    const int64_t days = noDate ? 0 : m / 1440 - 693976;
    // Two bytes of days, then two bytes of minutes. The result of the first write can be ignored,
    // since a length of 2 is always accepted; a day count above 65535 keeps only its low 16 bits.
    if (c.dlen == 4) {
        kkccWriteInt(c.dp, 2, days, false);
        return kkccWriteInt(c.dp + 2, 2, tod, false);
    }
    if (c.dlen == 8) {
        kkccWriteInt(c.dp, 4, days, false);
        // One minute has 60 * 300 = 18000 ticks, so 12:30 is 750 * 18000 = 13500000. Seconds of
        // the source are not passed to this method and do not appear.
        return kkccWriteInt(c.dp + 4, 4, tod * 18000, false);   // ticks of 1/300 second
    }
    return KKCC_ERR_LENGTH;
}

// The fraction of a second at o[pos] as far as a field of len characters holds it:
// the comma and three digits (milliseconds), then three more (microseconds).
// Returns the end of what was written.
uint32_t putFraction(unsigned char *o, uint32_t pos, uint32_t len, char komma, int64_t us)
{
    // Comma and milliseconds are written together or not at all. With pos 19, a length of 22
    // writes nothing, 23 to 25 give milliseconds, and 26 or more gives all six digits.
    if (len < pos + 4)
        return pos;
    o[pos] = static_cast<unsigned char>(komma);
    // us may still contain whole seconds, so they are taken off first: 45123456 gives 123 here and
    // 456 in the second group.
    kkccPutDigits(o + pos + 1, us % 1000000 / 1000, 3);
    if (len < pos + 7)
        return pos + 4;
    kkccPutDigits(o + pos + 4, us % 1000, 3);
    return pos + 7;
}

// 'Q': DD.MM.YYYY, then for a field of at least 16 characters and level >= 1 a
// blank and HH:MM, for level 2 the seconds and fraction as far as the field
// reaches; the rest blanks.
void putQ(KkccCall &c, const KkccDateParts &d, int64_t tod, int64_t us, int level)
{
    // The text is built in a buffer because the field may be shorter than a date. 26 is the
    // longest result: 19 characters up to the seconds plus 7 for the fraction.
    unsigned char text[26];
    kkccPutDigits(text, d.day, 2);
    text[2] = static_cast<unsigned char>(c.datpunkt);
    kkccPutDigits(text + 3, d.month, 2);
    text[5] = static_cast<unsigned char>(c.datpunkt);
    kkccPutDigits(text + 6, d.year, 4);
    uint32_t n = 10;
    if (level >= 1 && c.dlen >= 16) {
        text[10] = ' ';
        kkccPutDigits(text + 11, tod / 60, 2);
        text[13] = ':';
        kkccPutDigits(text + 14, tod % 60, 2);
        n = 16;
        // putFraction gets the field length, not the buffer size, so it stops where the field
        // ends; its return value is the number of characters to copy.
        if (level >= 2 && c.dlen >= 19) {
            text[16] = ':';
            kkccPutDigits(text + 17, us / 1000000, 2);
            n = putFraction(text, 19, c.dlen, c.komma, us);
        }
    }
    // A field below 10 characters gets the start of the date only: with 8 characters and '.',
    // 15.03.2024 becomes 15.03.20. After this cut the blank fill below cannot get a negative
    // count.
    if (n > c.dlen)
        n = c.dlen;
    std::memcpy(c.dp, text, n);
    std::memset(c.dp + n, ' ', c.dlen - n);
}

// 'q': YYYY-MM-DD, 'T' and HH:MM, ':SS', '.' and milliseconds, three more digits,
// and the zone of the clock, by the field's length.
int putIso(KkccCall &c, const KkccDateParts &d, int64_t tod, int64_t us)
{
    const uint32_t L = c.dlen;
    // Each length stands for one layout, so anything else is refused before a byte is written. 29
    // is milliseconds with zone, 32 microseconds with zone, and 23 and 26 are the same without a
    // zone.
    if (L != 10 && L != 16 && L != 19 && L != 23 && L != 26 && L != 29 && L != 32)
        return KKCC_ERR_Q_LENGTH;
    unsigned char *o = c.dp;
    kkccPutDigits(o, d.year, 4);
    o[4] = '-';
    kkccPutDigits(o + 5, d.month, 2);
    o[7] = '-';
    kkccPutDigits(o + 8, d.day, 2);
    if (L >= 16) {
        o[10] = 'T';
        kkccPutDigits(o + 11, tod / 60, 2);
        o[13] = ':';
        kkccPutDigits(o + 14, tod % 60, 2);
    }
    if (L >= 19) {
        o[16] = ':';
        kkccPutDigits(o + 17, us / 1000000, 2);
    }
    uint32_t pos = 19;
    if (L >= 23) {
        o[19] = '.';
        kkccPutDigits(o + 20, us % 1000000 / 1000, 3);
        pos = 23;
    }
    // 29 is left out on purpose: its six characters after the milliseconds belong to the zone,
    // which starts at pos 23. With 32 the zone starts at pos 26.
    if (L == 26 || L >= 32) {
        kkccPutDigits(o + 23, us % 1000, 3);
        pos = 26;
    }
    if (L >= 29) {
        // zoneOffset counts seconds west of UTC
        const int32_t west = kkzeit_info().zoneOffset;
        // Less than a minute from UTC would print as 00:00, so 'Z' stands there, and five blanks
        // fill the six characters of the zone.
        if (west > -60 && west < 60) {
            o[pos] = 'Z';
            std::memset(o + pos + 1, ' ', 5);
        } else {
            // The sign is turned because the text counts east of UTC: west = -3600 gives +01:00,
            // west = 18000 gives -05:00. The negation is done in 64 bits, where no 32-bit value
            // can overflow.
            const int64_t east = -int64_t(west);
            const int64_t a = east < 0 ? -east : east;
            o[pos] = east > 0 ? '+' : '-';
            kkccPutDigits(o + pos + 1, a / 3600, 2);
            o[pos + 3] = ':';
            kkccPutDigits(o + pos + 4, a % 3600 / 60, 2);
        }
    }
    return 0;
}

// 't': HH:MM:SS, then the comma and three and six fraction digits as far as the
// field holds them; the rest blanks.
int putSecondsTime(KkccCall &c, int64_t tod, int64_t us)
{
    if (c.dlen < 8)
        return KKCC_ERR_t_LENGTH;
    unsigned char *o = c.dp;
    U2ax(tod, reinterpret_cast<char *>(o), 5, flagsClock);
    o[5] = ':';
    kkccPutDigits(o + 6, us / 1000000, 2);
    // The fraction starts at position 8, so it needs a field of 12 characters for milliseconds and
    // 15 for microseconds; shorter rests are filled with blanks.
    const uint32_t n = putFraction(o, 8, c.dlen, c.komma, us);
    std::memset(o + n, ' ', c.dlen - n);
    return 0;
}

// kkccPutDigits keeps the last two digits of each part, so a part of 100 or more loses its leading
// digits: 125 hours shows as 25.
int putHhMmSs(KkccCall &c, int64_t h, int64_t mi, int64_t s)
{
    if (c.dlen != 8)
        return KKCC_ERR_LENGTH;
    kkccPutDigits(c.dp, h, 2);
    c.dp[2] = ':';
    kkccPutDigits(c.dp + 3, mi, 2);
    c.dp[5] = ':';
    kkccPutDigits(c.dp + 6, s, 2);
    return 0;
}

} // namespace

// A read, change and write of the target, so the field must already hold a value when one part is
// to be kept. With 1440750 in a 4-byte field the day start is 1440000 and the time 750 (12:30);
// setting only the date replaces the 1440000 and keeps the 750.
int kkccPutStored(KkccCall &c, bool setDate, int64_t dateMinutes, bool setTime, int64_t timeUs)
{
    if (c.dlen == 4) {
        uint32_t old;
        std::memcpy(&old, c.dp, 4);
        const int64_t date = setDate ? dateMinutes : int64_t(old - old % 1440);
        // A 4-byte field counts whole minutes, so seconds and fraction of timeUs are cut off. The
        // old value is unsigned, so its remainder is never negative.
        const int64_t time = setTime ? timeUs / kkccUsPerMinute : int64_t(old % 1440);
        return kkccWriteInt(c.dp, 4, kkccWrapAdd(date, time), false);
    }
    if (c.dlen == 8) {
        uint64_t old;
        std::memcpy(&old, c.dp, 8);
        const uint64_t day = uint64_t(kkccUsPerDay);
        // dateMinutes is in minutes in both forms and is scaled here, while timeUs already has the
        // unit of the 8-byte field.
        const int64_t date =
            setDate ? kkccWrapMul(dateMinutes, kkccUsPerMinute) : int64_t(old - old % day);
        const int64_t time = setTime ? timeUs : int64_t(old % day);
        return kkccWriteInt(c.dp, 8, kkccWrapAdd(date, time), false);
    }
    return KKCC_ERR_LENGTH;
}

// The length is checked per letter before the first write, so an error leaves the field untouched.
// Each part keeps its low 16 bits, without a range check; a caller that needs a valid date must
// run kkccCheckDate first.
int kkccWriteStruct(KkccCall &c, const KkccDateParts &p)
{
    auto u16 = [&](uint32_t off, int64_t v) { kkccWriteInt(c.dp + off, 2, v, false); };
    // 'a' is the date of 'O' followed by the time of 'o'.
    auto date = [&] {
        u16(0, p.year);
        u16(2, p.month);
        u16(4, p.day);
    };
    // The offset lets 'o' put the time at the start of the field and 'a' put it behind the six
    // date bytes.
    auto time = [&](uint32_t off) {
        u16(off, p.hour);
        u16(off + 2, p.minute);
        u16(off + 4, p.second);
    };
    switch (c.dtyp) {
    case 'O':
        if (c.dlen != 6)
            return KKCC_ERR_LENGTH;
        date();
        return 0;
    case 'a':
        if (c.dlen != 16)
            return KKCC_ERR_LENGTH;
        date();
        time(6);
        kkccWriteInt(c.dp + 12, 4, 0, false);   // the fraction is always 0
        return 0;
    case 'o':
        if (c.dlen != 6)
            return KKCC_ERR_LENGTH;
        time(0);
        return 0;
    default:
        return KKCC_ERR_TARGET_TYPE;
    }
}

// The source letter in t.kind decides which half of the value counts: 'V' gives its date, 'v' its
// time, the others both. Time of day, hhmm and date parts are worked out once before the switch.
// Letters without a case receive the plain minute count as a number, not a packed date.
int kkccPutMinuteTime(KkccCall &c, const KkccMinuteTime &t)
{
    const int64_t m = t.m;
    const int64_t tod = timeOfDay(m);
    // Minute 750 of the day becomes 12 * 100 + 30 = 1230.
    const int64_t hhmm = tod / 60 * 100 + tod % 60;
    KkccDateParts date{};
    splitDate(m, date);
    char *text = reinterpret_cast<char *>(c.dp);
    const int width = widthOf(c.dlen);

    switch (c.dtyp) {
    case '9':
        switch (t.kind) {
        case 'V':
            uVtoax(m - tod, text, width, flagsDigits);
            return 0;
        case 'v':
            ltoa9(hhmm, text, width);
            return 0;
        case 'u': {
            // the date, and hhmm in the last t (decimals) characters
            int dec = c.ddec < 0 ? 0 : c.ddec;
            if (dec > width)
                dec = width;
            if (width - dec > 0)
                uVtoax(m, text, width - dec, flagsDigits);
            if (dec > 0)
                ltoa9(hhmm, text + (width - dec), dec);
            return 0;
        }
        default:
            uVtoax(m, text, width, flagsDigits);
            return 0;
        }
    case 'A':
        if (c.dlen != 8 && c.dlen != 10)
            return KKCC_ERR_LENGTH;
        kkccPutDateText(c, date.month, date.day, date.year, '/');
        return 0;
    case 'B':
    case 'P':
    case 'm': {
        if (!validMinuteLength(c.dlen))
            return KKCC_ERR_LENGTH;
        // Four target decimals make room for the time: 15 March 2024, 12:30 becomes 202403151230.
        // Plain arithmetic is enough, since the year came from an int. A field too short for the
        // number keeps its low bytes.
        int64_t v = packedDate(date);
        if (t.kind == 'v')
            v = hhmm;
        else if (c.ddec == 4)
            v = v * 10000 + (t.kind == 'V' ? 0 : hhmm);
        return kkccWriteInt(c.dp, c.dlen, v, false);
    }
    case 'D':
    case 'e':
        if (c.dlen != 5 && c.dlen != 8 && c.dlen != 10)
            return KKCC_ERR_LENGTH;
        kkccPutDateText(c, date.day, date.month, date.year, c.datpunkt);
        return 0;
    case 'J':
        return putJ(c, m, t.us);
    case 'O':
    case 'a': {
        KkccDateParts p{};
        // The date passes through its packed form so that kkccStructDate can give a small year its
        // century; the time parts are filled in afterwards.
        kkccStructDate(packedDate(date), p);
        p.hour = tod / 60;
        p.minute = tod % 60;
        p.second = t.us / 1000000;
        return kkccWriteStruct(c, p);
    }
    case 'o': {
        KkccDateParts p{};
        p.hour = tod / 60;
        p.minute = tod % 60;
        p.second = t.us / 1000000;
        return kkccWriteStruct(c, p);
    }
    case 'Q':
        // A time alone is written as a clock text. Otherwise the level tells putQ what to show: a
        // 'V' has the time 00:00, a 'u' brings seconds and fraction, and the others stop at
        // minutes.
        if (t.kind == 'v') {
            U2ax(tod, text, width, flagsHours);
            return 0;
        }
        if (t.kind == 'V')
            putQ(c, date, 0, 0, 1);
        else if (t.kind == 'u')
            putQ(c, date, tod, t.us, 2);
        else
            putQ(c, date, tod, 0, 1);
        return 0;
    case 'T':
        U2ax(tod, text, width, flagsHours);
        return 0;
    case 't':
        return putSecondsTime(c, tod, t.us);
    case 'V':
        if (t.kind == 'v')
            return KKCC_ERR_V_v;
        // Only the date in the field is replaced; the time of day already stored there stays. The
        // case 'v' below does the reverse.
        return kkccPutStored(c, true, m - tod, false, 0);
    case 'v':
        if (t.kind == 'V')
            return KKCC_ERR_V_v;
        return kkccPutStored(c, false, 0, true, tod * kkccUsPerMinute + t.us);
    case 'u':
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_LENGTH;
        // A source with only one half replaces only that half of the target. A source with both
        // overwrites the whole value, so the old content no longer matters.
        if (t.kind == 'V')
            return kkccPutStored(c, true, m - tod, false, 0);
        if (t.kind == 'v')
            return kkccPutStored(c, false, 0, true, tod * kkccUsPerMinute + t.us);
        return writeStoredFull(c, m, t.us);
    case 'd':
    case 'j':
        return putDayNumber(c, m);
    case 'q':
        return putIso(c, date, tod, t.us);
    default:
        return kkccPutNumber(c, m, c.sdec);
    }
}

// Works in two rounds. The targets in the first switch take the parts without a date check, so a
// structure with an invalid date still yields its time. The others run after kkccCheckDate, which
// may correct the day; p is a copy, so the caller's parts stay as read.
int kkccPutCalendarParts(KkccCall &c, KkccDateParts p)
{
    const int64_t minutesOfDay = p.hour * 60 + p.minute;
    char *text = reinterpret_cast<char *>(c.dp);
    int64_t dateMinutes = 0;
    int err;

    switch (c.dtyp) {
    case 'T':
        U2ax(minutesOfDay, text, widthOf(c.dlen), flagsHours);
        return 0;
    case 'U':
    case 's':
        return writeMinutes(c, minutesOfDay);
    case 't':
        return putHhMmSs(c, p.hour, p.minute, p.second);
    case 'v':
        return kkccPutStored(
            c, false, 0, true,
            kkccWrapAdd(kkccWrapMul(minutesOfDay, kkccUsPerMinute), p.second * 1000000));
    case '9': {
        int64_t v = packedDate(p);
        int d = 0;
        // A time other than 00:00 is appended as four decimals of the date. With 12:30 the value
        // is 202403151230 with d = 4: a target of 4 decimals keeps it, one of 0 decimals is cut
        // back to 20240315.
        if (p.hour != 0 || p.minute != 0) {
            v = kkccWrapAdd(kkccWrapMul(v, 10000), p.hour * 100 + p.minute);
            d = 4;
        }
        if ((err = kkccRescale(&v, d, c.ddec)) != 0)
            return err;
        ltoa9(v, text, widthOf(c.dlen));
        return 0;
    }
    default:
        break;
    }

    // Must come before the second switch: it supplies dateMinutes and reduces a day beyond the end
    // of the month, so that all targets below see the same date.
    if ((err = kkccCheckDate(p, &dateMinutes)) != 0)
        return err;
    switch (c.dtyp) {
    case 'u':
        if (c.dlen == 4)
            return writeStoredFull(c, dateMinutes + minutesOfDay, 0);
        return writeStoredFull(c, dateMinutes + minutesOfDay, p.second * 1000000);
    case 'V':
        return kkccPutStored(c, true, dateMinutes, false, 0);
    // A structure into a structure keeps its time of day as well.
    case 'J':
        return putJ(c, dateMinutes + minutesOfDay, p.second * 1000000);
    case 'O':
    case 'a':
    case 'o':
        return kkccWriteStruct(c, p);
    default:
        return kkccPutNumber(c, packedDate(p), c.sdec);
    }
}

// The date is checked for every target, even for 'v', which uses only the time. An error returns
// before anything is written.
int kkccPutParsedDate(KkccCall &c, KkccDateParts p)
{
    int64_t dateMinutes = 0;
    const int err = kkccCheckDate(p, &dateMinutes);
    if (err)
        return err;
    const int64_t minutesOfDay = p.hour * 60 + p.minute;
    const int64_t m = dateMinutes + minutesOfDay;
    const int64_t secondUs = kkccWrapAdd(kkccWrapMul(p.second, 1000000), p.us);
    const int64_t timeUs = kkccWrapAdd(kkccWrapMul(minutesOfDay, kkccUsPerMinute), secondUs);
    // Taken after the check, because the check may change the day: 31 April 2024 is packed as
    // 20240430.
    const int64_t packed = packedDate(p);

    switch (c.dtyp) {
    case 'd':
    case 'j': {
        // The day-number layouts carry no seconds from here, so us is 0; kind 'u' marks a value
        // with both date and time.
        const KkccMinuteTime t{m, 0, 'u'};
        return kkccPutMinuteTime(c, t);
    }
    case 'J':
        // the date and time as the stored times write them
        return putJ(c, m, secondUs);
    case 'O':
    case 'a':
    case 'o':
        return kkccWriteStruct(c, p);
    case 'V':
        return kkccPutStored(c, true, dateMinutes, false, 0);
    case 'u':
        return writeStoredFull(c, m, secondUs);
    case 'v':
        return kkccPutStored(c, false, 0, true, timeUs);
    // The date-time texts in their own layouts; a date without a time is at 00:00,
    // and only a source with a time carries seconds and a fraction.
    case 'Q':
        putQ(c, p, minutesOfDay, secondUs, c.styp == 'Q' || c.styp == 'q' ? 2 : 1);
        return 0;
    case 'q':
        return putIso(c, p, minutesOfDay, secondUs);
    case 'B':
        // Only a 'Q' source adds its time, as in 202403151230; other date texts give the eight
        // digits of the date.
        if (c.styp == 'Q')
            return kkccPutNumber(
                c, kkccWrapAdd(kkccWrapMul(packed, 10000), p.hour * 100 + p.minute), c.sdec);
        return kkccPutNumber(c, packed, c.sdec);
    case '9':
        if (c.styp == 'Q' || c.styp == 'q') {
            int64_t v = packed;
            // The field length decides how much time follows the date: below 12 digits none, from
            // 12 hhmm, from 14 also the seconds, as in 20240315123045. The second step builds on
            // the first.
            if (c.dlen >= 12)
                v = kkccWrapAdd(kkccWrapMul(v, 10000), p.hour * 100 + p.minute);
            if (c.dlen >= 14)
                v = kkccWrapAdd(kkccWrapMul(v, 100), p.second);
            return kkccPutNumber(c, v, c.sdec);
        }
        return kkccPutNumber(c, packed, c.sdec);
    default:
        return kkccPutNumber(c, packed, c.sdec);
    }
}

int kkccPutTime(KkccCall &c, const KkccDateParts &p)
{
    const int64_t minutes = p.hour * 60 + p.minute;
    const int64_t secondUs = p.second * 1000000 + p.us;
    const int64_t timeUs = kkccWrapAdd(kkccWrapMul(minutes, kkccUsPerMinute), secondUs);
    switch (c.dtyp) {
    case 'U':
    case 's':
        return writeMinutes(c, minutes);
    case 'u':
    case 'v':
        // Only the time of day is replaced, also in a 'u' field, which keeps its date.
        return kkccPutStored(c, false, 0, true, timeUs);
    case 'a':
    case 'o':
        return kkccWriteStruct(c, p);   // the date parts are 0
    case 'j':
        if (c.dlen == 4) {
            kkccWriteInt(c.dp, 2, 0, false);
            return kkccWriteInt(c.dp + 2, 2, minutes, false);
        }
        if (c.dlen == 8) {
            kkccWriteInt(c.dp, 4, 0, false);
            return kkccWriteInt(c.dp + 4, 4, kkccWrapMul(minutes, 18000), false);
        }
        return KKCC_ERR_LENGTH;
    case 'J':
        // the time bytes, no date
        return putJ(c, timeOfDay(minutes), secondUs);
    // The time targets take hours and minutes as such, whatever the source shows:
    // 12:30 becomes 12:30:00, and 12:30:45 becomes 12:30.
    case 'T':
        return kkccPutNumber(c, kkccWrapAdd(kkccWrapMul(p.hour, 100), p.minute), c.sdec);
    case 't':
        return kkccPutNumber(
            c, kkccWrapAdd(kkccWrapMul(p.hour, 10000), p.minute * 100 + p.second), c.sdec);
    default: {
        // A number target shows the digits of the source text: 12:30:45 from 't' gives 123045,
        // while 'T' gives 1230.
        const int64_t v = c.styp == 't' ? p.hour * 10000 + p.minute * 100 + p.second
                                        : p.hour * 100 + p.minute;
        return kkccPutNumber(c, v, c.sdec);
    }
    }
}

// Clock and date targets take the count as minutes and return early. For the rest the source
// letter decides: 'U' goes on as hhmm, any other source as decimal hours.
int kkccPutMinuteCount(KkccCall &c, int64_t value)
{
    switch (c.dtyp) {
    case 'U':
    case 's':
        return writeMinutes(c, value);
    case 'T':
        U2ax(value, reinterpret_cast<char *>(c.dp), widthOf(c.dlen), flagsHours);
        return 0;
    case 'J':
        // putJ reads 1440 minutes or more as a date. A negative count is first turned into a time
        // of day, so -30 is written as 23:30.
        return putJ(c, value < 0 ? timeOfDay(value) : value, 0);
    case 'a':
    case 'o':
    case 'j': {
        const KkccMinuteTime t{value, 0, 'u'};
        return kkccPutMinuteTime(c, t);
    }
    case 'v':
        return kkccPutStored(c, false, 0, true, timeOfDay(value) * kkccUsPerMinute);
    default:
        break;
    }
    // 90 minutes become 130. Quotient and remainder have the same sign, so -90 gives -100 - 30 =
    // -130.
    if (c.styp == 'U')
        return kkccPutNumber(c, kkccWrapAdd(kkccWrapMul(value / 60, 100), value % 60), c.sdec);

    // decimal hours, rounded half away from zero
    const int t = c.ddec;
    // Must precede the use of t as an index into kkcc_komtab.
    if (t < 0 || t > kkccMaxDecimals)
        return KKCC_ERR_DECIMALS;
    // The subtraction is unsigned, so even the smallest int64 value has a magnitude here.
    const uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const uint64_t scale = uint64_t(kkcc_komtab[t]);
    // Whole hours are scaled apart from the remaining minutes, and adding 30 before dividing by 60
    // rounds the half up. For 100 minutes and 2 decimals: 1 * 100 + (100 * 40 + 30) / 60 = 167,
    // that is 1.67 hours. The sign is put back afterwards, so negative values round the same way.
    const uint64_t hours = mag / 60 * scale + (scale * (mag % 60) + 30) / 60;
    const int64_t v = value < 0 ? int64_t(uint64_t(0) - hours) : int64_t(hours);
    // The value now has t decimals, whatever the source descriptor said, so the caller's
    // descriptor is updated and t is passed on instead of c.sdec. This happens after the check
    // above, so a refused call leaves the descriptor alone.
    kkccSetSrcDecimals(c, t);
    return kkccPutNumber(c, v, t);
}
