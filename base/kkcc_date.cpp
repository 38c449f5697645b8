// kkcc_date.cpp: date and time field conversions of kkcc, the reading side: date
// and time texts, minute counts, stored times, structures, digit fields and numbers.
#include "base/kkcc_intern.h"
#include "base/kkzeit.h"
#include "base/kkzeit_intern.h"
#include "base/numtext.h"

#include <cstring>

namespace {

// Numbers in date texts stop growing here: far beyond any date, and no overflow.
constexpr int64_t numberCap = 1000000000000LL;
constexpr int64_t dayBound = 1000000000LL;

// Drops every further digit once n has reached numberCap, so the result stays below ten times the
// cap. An overlong digit run therefore remains a huge number that no short date form matches,
// instead of wrapping into a plausible one.
int64_t growNumber(int64_t n, unsigned digit)
{
    return n < numberCap ? n * 10 + digit : n;
}

// The argument is unsigned on purpose: a code below '0' wraps to a huge value, so one comparison
// rejects both sides of the digit range.
bool isDigit(unsigned ch)
{
    return ch - '0' < 10u;
}

// Value of n characters from p; a character that is no digit counts as 0.
int64_t digitValue(const unsigned char *p, uint32_t n)
{
    int64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
        v = v * 10 + (isDigit(p[i]) ? p[i] - '0' : 0);
    return v;
}

// Digit i of a digit field of n characters; '0' beyond its end.
unsigned char digitChar(const unsigned char *p, uint32_t n, uint32_t i)
{
    return i < n ? p[i] : '0';
}

// Fraction digits scaled to microseconds: fewer than six are padded with zeros,
// more are cut.
int64_t fractionUs(const unsigned char *p, uint32_t n)
{
    int64_t us = 0;
    int count = 0;
    for (uint32_t i = 0; i < n && isDigit(p[i]); ++i) {
        // Digits after the sixth are still walked over but not added, so "1234567" gives 123456
        // microseconds, cut and not rounded. "25" leaves count at 2 and the loop below multiplies
        // four times, giving 250000.
        if (count < 6) {
            us = us * 10 + (p[i] - '0');
            ++count;
        }
    }
    for (; count < 6; ++count)
        us *= 10;
    return us;
}

// Sets year, month and day only; the time parts keep their values. Parsers call it before they
// store what the text supplies, because a later call would overwrite the typed parts.
void today(KkccDateParts &p)
{
    int32_t y, m, d;
    kkzeit_today(&y, &m, &d);
    p.year = y;
    p.month = m;
    p.day = d;
}

// Day-first date text of n characters ('D', 'e', the date of 'Q') with today's
// date completing an abbreviated input.
int parseDayFirst(const unsigned char *s, uint32_t n, KkccDateParts &p)
{
    // nums holds the numbers already closed by a separator, cur the one still being read. After
    // the loop cur is therefore the last number, or 0 when the text ends in a separator.
    int64_t nums[2] = {0, 0};
    int seps = 0;
    int64_t cur = 0;
    bool haveDigit = false;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned ch = s[i];
        if (isDigit(ch)) {
            cur = growNumber(cur, ch - '0');
            haveDigit = true;
        } else if (ch == '.' || ch == '/') {
            if (seps == 2)
                return KKCC_ERR_DATE_SEPARATORS;
            nums[seps++] = cur;
            cur = 0;
        } else if (ch == ' ') {
            // Leading blanks are skipped, but the first blank after a digit ends the date, and
            // nothing behind it is read or checked.
            if (haveDigit)
                break;
        } else {
            return KKCC_ERR_DATE_CHAR;
        }
    }
    // Separators without digits, such as an empty mask "  .  .    ", also end here. The parts stay
    // as the caller passed them, all zero, which kkccCheckDate accepts as "no date".
    if (!haveDigit)
        return 0;   // no date

    const int64_t last = cur;
    // Without separators the form is chosen by value, not by digit count, so leading zeros do not
    // matter: 3112 is the largest ddmm and 311299 the largest ddmmyy. "0103" is 103, hence day 1,
    // month 3 of this year; "010324" is 10324, hence 1 March 2024; "01032024" is 1032024 and takes
    // the last branch.
    if (seps == 0) {
        today(p);
        // A lone zero means today; the empty branch keeps it from being stored as day 0 by the
        // next one.
        if (last == 0) {
        } else if (last < 32) {
            p.day = last;
        } else if (last < 3113) {
            p.day = last / 100;
            p.month = last % 100;
        } else if (last < 311300) {
            p.day = last / 10000;
            p.month = last / 100 % 100;
            p.year = 2000 + last % 100;
        } else {
            p.day = last / 1000000;
            p.month = last / 10000 % 100;
            p.year = last % 10000;
        }
    } else if (seps == 1) {
        const int64_t first = nums[0];
        today(p);
        if (last == 0)
            return 0;   // today, whatever the day says
        // An empty or zero day keeps today's: ".5" is today's day number in May of this year.
        if (first != 0)
            p.day = first;
        // The number after the separator is again split by value: 3 is March of this year, 324 is
        // March 2024, and 32024 is also March 2024. 1299 is the largest mmyy, so 1300 and above
        // carry a four-digit year.
        if (last < 13) {
            p.month = last;
        } else if (last < 1300) {
            p.month = last / 100;
            p.year = 2000 + last % 100;
        } else {
            p.month = last / 10000;
            p.year = last % 10000;
        }
    } else {
        if (nums[0] == 0 && nums[1] == 0 && last == 0)
            return 0;
        KkccDateParts now{};
        // Today's date is fetched only if the day or the month is missing. "..24" becomes today's
        // day and month in 2024.
        if (nums[0] == 0 || nums[1] == 0)
            today(now);
        p.day = nums[0] != 0 ? nums[0] : now.day;
        p.month = nums[1] != 0 ? nums[1] : now.month;
        p.year = last < 100 ? 2000 + last : last;   // two-digit years are 20yy
    }
    return 0;
}

// A date text read from its first digit on: numbers and the separators between them.
struct DateScanner {
    // Cursor over a field that need not be terminated: every read of s[i] is guarded by i < n, and
    // i never passes n. The methods move i only over characters they accept, so after a failed
    // expect the same character can be tested again.
    const unsigned char *s;
    uint32_t n;
    uint32_t i = 0;

    // Steps to the first digit; false when there is none (no date).
    bool toFirstDigit()
    {
        while (i < n && !isDigit(s[i]))
            ++i;
        return i < n;
    }
    bool atEnd() const { return i == n; }
    // Only blanks up to the end of the field (the padding of a record field).
    bool atBlankEnd() const
    {
        for (uint32_t k = i; k < n; ++k)
            if (s[k] != ' ')
                return false;
        return true;
    }
    // Returns 0 without moving when no digit stands next, so a missing number looks the same as a
    // written zero. Callers notice the gap through the following expect or through a later check
    // of the parts.
    int64_t number()
    {
        int64_t v = 0;
        while (i < n && isDigit(s[i]))
            v = growNumber(v, s[i++] - '0');
        return v;
    }
    // Takes ch when it stands next.
    bool expect(unsigned char ch)
    {
        if (i < n && s[i] == ch) {
            ++i;
            return true;
        }
        return false;
    }
};

// Month-first 'A': MM/DD/YYYY, years as written.
int parseMonthFirst(const unsigned char *s, uint32_t n, KkccDateParts &p)
{
    DateScanner sc{s, n};
    if (!sc.toFirstDigit())
        return 0;   // no date
    p.month = sc.number();
    // The end of the text is let through here because number() then returns 0 and the check for
    // the year's '/' reports the error. Any other character than '/' after the month fails at
    // once.
    if (!sc.atEnd() && !sc.expect('/'))
        return KKCC_ERR_DATE_CHAR;
    p.day = sc.number();
    // the year must follow its '/': "01/02" and "01" lack a separator
    if (!sc.expect('/'))
        return KKCC_ERR_DATE_CHAR;
    p.year = sc.number();
    return 0;
}

// ISO 8601 'q': YYYY-MM-DD[THH:MM[:SS][.f]][zone]; the zone is not applied.
int parseIso(const unsigned char *s, uint32_t n, KkccDateParts &p)
{
    DateScanner sc{s, n};
    if (!sc.toFirstDigit())
        return 0;   // no date
    p.year = sc.number();
    if (!sc.expect('-'))
        return KKCC_ERR_DATE_CHAR;
    p.month = sc.number();
    if (!sc.expect('-'))
        return KKCC_ERR_DATE_CHAR;
    p.day = sc.number();
    // A date alone is complete, also when blanks pad the field. Anything else after the day must
    // be the 'T' that starts a time.
    if (sc.atBlankEnd())
        return 0;
    if (!sc.expect('T'))
        return KKCC_ERR_DATE_CHAR;
    p.hour = sc.number();
    if (!sc.expect(':'))
        return KKCC_ERR_TIME_SEPARATOR;
    p.minute = sc.number();
    if (sc.expect(':'))
        p.second = sc.number();
    // fractionUs stops at the first character that is no digit, so a zone behind the fraction is
    // left unread.
    if (sc.expect('.'))
        p.us = fractionUs(s + sc.i, n - sc.i);
    return 0;
}

// 'Q': the date in characters 1 to 10, the time at fixed positions after it.
int parseQ(const unsigned char *s, uint32_t n, char komma, KkccDateParts &p)
{
    // Only the first ten characters go to the date parser, because it would otherwise reject the
    // ':' of the time. The time is found by position and not by scanning: in "15.03.2024 13:45:01"
    // the hour stands at offset 11, the minute at 14 and the second at 17.
    const int err = parseDayFirst(s, n < 10 ? n : 10, p);
    if (err)
        return err;
    // Each part is read only if the field is long enough to hold it; shorter fields leave it as it
    // was passed in. digitValue counts blanks as 0, so a blank time reads as 0:00.
    if (n >= 13)
        p.hour = digitValue(s + 11, 2);
    if (n >= 16)
        p.minute = digitValue(s + 14, 2);
    if (n >= 19 && s[16] == ':')
        p.second = digitValue(s + 17, 2);
    // The fraction is taken only behind the decimal separator that the caller passed in; with
    // another character there it is ignored without an error.
    if (n >= 20 && s[19] == static_cast<unsigned char>(komma))
        p.us = fractionUs(s + 20, n - 20);
    return 0;
}

// Time text 'T' (hours, minutes or hundredths of an hour) or 't' (with seconds
// and a fraction of a second).
int parseTime(const unsigned char *s, uint32_t n, bool withSeconds, KkccDateParts &p)
{
    int64_t parts[2] = {0, 0};   // the numbers closed by separators
    int seps = 0;
    int64_t cur = 0;
    int digits = 0;
    bool haveDigit = false;
    bool comma = false;
    int64_t beforeComma = 0;
    uint32_t fracStart = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned ch = s[i];
        if (isDigit(ch)) {
            haveDigit = true;
            // The digits still count as seen, but they stay out of cur; fractionUs later reads
            // them from fracStart, where the leading zeros of ",05" keep their weight.
            if (comma && withSeconds)
                continue;   // fraction digits, read below
            cur = growNumber(cur, ch - '0');
            ++digits;
        } else if (ch == ' ') {
            if (haveDigit)
                break;
        } else if (ch == ':' || ch == '.') {
            // 'T' allows one separator and 't' two, and none may follow a comma. The test stands
            // before the store, so parts is never written beyond its two entries.
            if (comma || seps >= (withSeconds ? 2 : 1))
                return KKCC_ERR_TIME_SEPARATOR;
            parts[seps++] = cur;
            cur = 0;
        } else if (ch == ',') {
            if (comma)
                return KKCC_ERR_TIME_COMMAS;
            // In 't' the comma opens the fraction and needs hours, minutes and seconds before it.
            // In 'T' it divides hours from hundredths of an hour and cannot be combined with ':'
            // or '.'.
            if (withSeconds) {
                if (seps != 2)
                    return KKCC_ERR_t_COMMA;
            } else if (seps != 0) {
                return KKCC_ERR_TIME_SEPARATOR;
            }
            comma = true;
            beforeComma = cur;
            cur = 0;
            fracStart = i + 1;
        } else {
            return KKCC_ERR_TIME_CHAR;
        }
    }

    // For 'T', "7,50" is 7:30, since (50 * 60 + 5) / 100 is 30. Without a separator the number of
    // digits decides, not the value: "0005" has four digits and is 0:05, while "5" is five
    // o'clock.
    if (!withSeconds) {
        if (comma) {
            p.hour = beforeComma;
            p.minute = (cur * 60 + 5) / 100;   // hundredths of an hour
        } else if (seps == 1) {
            p.hour = parts[0];
            p.minute = cur;
        } else if (digits >= 3) {
            p.hour = cur / 100;
            p.minute = cur % 100;
        } else {
            p.hour = cur;
        }
    } else {
        // Digits alone are split by their count here too: "073015" is 7:30:15, "0730" is 7:30 and
        // "07" is seven o'clock. With one separator the second number is minutes, never seconds.
        if (seps == 0) {
            if (digits >= 5) {
                p.hour = cur / 10000;
                p.minute = cur / 100 % 100;
                p.second = cur % 100;
            } else if (digits >= 3) {
                p.hour = cur / 100;
                p.minute = cur % 100;
            } else {
                p.hour = cur;
            }
        } else if (seps == 1) {
            p.hour = parts[0];
            p.minute = cur;
        } else {
            p.hour = parts[0];
            p.minute = parts[1];
            if (comma) {
                p.second = beforeComma;
                p.us = fractionUs(s + fracStart, n - fracStart);
            } else {
                p.second = cur;
            }
        }
    }
    // Only minutes and seconds are limited; the hour passes as written, so "30:00" is accepted by
    // this parser. An empty text leaves all parts as passed and succeeds.
    if (p.minute > 59 || p.second > 59)
        return KKCC_ERR_MINUTE;
    return 0;
}

// uzeit of a day's start, counted in 64 bits so that dates up to 31.12.9999 (and
// far beyond) keep their value; a year beyond int is cut to the largest.
int64_t dayStart(int64_t year, int64_t month, int64_t day)
{
    const int64_t y = year > 0x7fffffff ? 0x7fffffff : (year < -0x7fffffff ? -0x7fffffff : year);
    // The remainders keep the narrowing to int exact for any input, but they do not make a month
    // or day valid. kkccCheckDate tests the ranges before it calls this, whereas kkccNumberToDate
    // hands over the digits unchecked.
    return kkzeitDayMinutes(y, int(month % 100), int(day % 100));
}

// yy of a six-digit date: 20yy below 60, else 19yy.
int64_t centuryOf(int64_t yy)
{
    // 59 gives 2059 and 60 gives 1960. The 'D' and 'e' branch of kkccDigitsToDate applies the same
    // limit to the first character of the year, so both must change together; kkccStructDate
    // splits at 50 instead.
    return yy < 60 ? 2000 + yy : 1900 + yy;
}

} // namespace

// Splits a yyyymmdd or yymmdd number into parts, ignoring its sign. 240315 gives year 24 and
// becomes 2024, 750315 becomes 1975. With a zero day or month the year stays as it is, so the
// number 0 remains an all-zero date and does not turn into the year 2000.
void kkccStructDate(int64_t v, KkccDateParts &p)
{
    // The negation is done unsigned because the smallest int64 has no positive counterpart.
    const uint64_t x = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    p.day = int64_t(x % 100);
    p.month = int64_t(x / 100 % 100);
    p.year = int64_t(x / 10000);
    if (p.year <= 100 && p.day != 0 && p.month != 0)
        p.year += p.year >= 50 ? 1900 : 2000;
}

// Writes two day or month numbers and the year in the order given by the caller, which decides
// between day-first and month-first. Only a length of exactly 10 gets a four-digit year. Every
// other length uses the eight-character form, cut on the right when shorter (5 gives "15.03") and
// padded with blanks when longer.
void kkccPutDateText(KkccCall &c, int64_t first, int64_t second, int64_t year, char sep)
{
    unsigned char text[10];
    kkccPutDigits(text, first, 2);
    text[2] = static_cast<unsigned char>(sep);
    kkccPutDigits(text + 3, second, 2);
    text[5] = static_cast<unsigned char>(sep);
    if (c.dlen == 10) {
        kkccPutDigits(text + 6, year, 4);
        std::memcpy(c.dp, text, 10);
        return;
    }
    kkccPutDigits(text + 6, year, 2);
    const uint32_t n = c.dlen < 8 ? c.dlen : 8;
    std::memcpy(c.dp, text, n);
    if (c.dlen > 8)
        std::memset(c.dp + 8, ' ', c.dlen - 8);
}

// Writes exactly n digits with leading zeros and without a terminator. The sign and all higher
// digits are dropped, so callers may pass an unreduced value: 2024 with n = 2 writes "24".
void kkccPutDigits(unsigned char *p, int64_t v, int n)
{
    uint64_t x = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    for (int i = n - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>('0' + x % 10);
        x /= 10;
    }
}

// Validates the parts and returns the start of that day through minutes, which is set only on
// success. Month, day and year are tested in this order, so the first bad one determines the error
// number. The parts may be changed, see the month's end below.
int kkccCheckDate(KkccDateParts &p, int64_t *minutes)
{
    // All three zero is the empty date and yields 0 minutes; a single zero part falls through to
    // the errors below.
    if (p.year == 0 && p.month == 0 && p.day == 0) {
        *minutes = 0;
        return 0;
    }
    if (p.month < 1 || p.month > 12)
        return KKCC_ERR_MONTH;
    if (p.day < 1 || p.day > 31)
        return KKCC_ERR_DAY;
    if (p.year < 1000)
        return KKCC_ERR_YEAR;
    const int year = p.year > 0x7fffffff ? 0x7fffffff : int(p.year);
    const int last = kkccMonthDays(year, int(p.month));
    // A day from 29 to 31 that the month does not have is moved to its last day instead of being
    // refused: 31.02.2023 becomes 28.02.2023.
    if (p.day > last)
        p.day = last;
    *minutes = dayStart(p.year, p.month, p.day);
    return 0;
}

// Parses first and writes only after success, so a faulty time text leaves the target untouched.
// The flag passed to parseTime is what separates 't' with seconds from 'T'.
int kkccFromTimeText(KkccCall &c)
{
    KkccDateParts p{};
    const int err = parseTime(c.sp, c.slen, c.styp == 't', p);
    if (err)
        return err;
    return kkccPutTime(c, p);
}

// Unlike the other readers this one does not report an unsupported length: the value is set to 0
// and converted as such.
int kkccFromMinuteCount(KkccCall &c)
{
    int64_t value = 0;
    if (kkccReadInt(c.sp, c.slen, true, false, &value) != 0)
        value = 0;   // other lengths read as 0
    return kkccPutMinuteCount(c, value);
}

// Chooses the parser by the source letter and gives its parts to kkccPutParsedDate, which is
// reached only when the text was readable. The parts start at zero, so whatever a text leaves out
// stays 0.
int kkccFromDateText(KkccCall &c)
{
    KkccDateParts p{};
    int err;
    switch (c.styp) {
    case 'A':
        err = parseMonthFirst(c.sp, c.slen, p);
        break;
    case 'q':
        err = parseIso(c.sp, c.slen, p);
        break;
    case 'Q':
        err = parseQ(c.sp, c.slen, c.komma, p);
        break;
    default:   // 'D' 'e'
        err = parseDayFirst(c.sp, c.slen, p);
        break;
    }
    if (err)
        return err;
    return kkccPutParsedDate(c, p);
}

// Brings the binary date structures to the same parts that the text parsers fill. Each case checks
// the exact length before reading, since the offsets are fixed. The 16-bit members are copied with
// memcpy because a field may start at any byte of a record, so the address need not be aligned.
int kkccFromCalendarParts(KkccCall &c)
{
    KkccDateParts p{};
    auto u16 = [&](uint32_t off) {
        uint16_t x;
        std::memcpy(&x, c.sp + off, 2);
        return int64_t(x);
    };
    // 'a' is the date of 'O' followed by the time of 'o'.
    auto date = [&] {   // signed year, month, day
        int16_t y;
        std::memcpy(&y, c.sp, 2);
        p.year = y;
        p.month = u16(2);
        p.day = u16(4);
    };
    auto time = [&](uint32_t off) {   // hour, minute, second
        p.hour = u16(off);
        p.minute = u16(off + 2);
        p.second = u16(off + 4);
    };
    switch (c.styp) {
    case 'J': {
        if (c.slen != 7)
            return KKCC_ERR_LENGTH;
        const unsigned char *b = c.sp;
        // a zero byte contributes 0
        auto from = [](unsigned char x, int base) { return x == 0 ? 0 : int64_t(x) - base; };
        // Century and year are stored plus 100, the time parts plus 1, month and day as they are.
        // Bytes 120 and 124 give 20 * 100 + 24 = 2024, and an hour byte of 14 means 13. Seven zero
        // bytes give all-zero parts.
        p.year = from(b[0], 100) * 100 + from(b[1], 100);
        p.month = b[2];
        p.day = b[3];
        p.hour = from(b[4], 1);
        p.minute = from(b[5], 1);
        p.second = from(b[6], 1);
        break;
    }
    case 'O':
        if (c.slen != 6)
            return KKCC_ERR_LENGTH;
        date();
        break;
    case 'a':
        if (c.slen != 16)
            return KKCC_ERR_LENGTH;
        date();
        time(6);
        break;
    default:   // 'o'
        if (c.slen != 6)
            return KKCC_ERR_LENGTH;
        time(0);
        break;
    }
    return kkccPutCalendarParts(c, p);
}

// Reduces day numbers and stored times to minutes plus remaining microseconds, so that
// kkccPutMinuteTime can write the target without knowing the source's layout.
int kkccFromMinuteTime(KkccCall &c)
{
    KkccMinuteTime t{0, 0, c.styp};
    int64_t x = 0;
    int err;
    switch (c.styp) {
    case 'd':
        if ((err = kkccReadInt(c.sp, c.slen, true, true, &x)) != 0)
            return err;
        // Beyond a billion days (millions of years) no calendar form can show the
        // date; the bound keeps the minute arithmetic of every writer in range.
        if (x > dayBound)
            x = dayBound;
        else if (x < -dayBound)
            x = -dayBound;
        t.m = x * 1440 + 999324000;   // day 0 is 31 December 1899
        break;
    case 'j': {
        int64_t days = 0, minutes = 0;
        if (c.slen == 4) {
            uint16_t a, b;
            std::memcpy(&a, c.sp, 2);
            std::memcpy(&b, c.sp + 2, 2);
            days = a;
            minutes = b;
        } else if (c.slen == 8) {
            int32_t a, b;
            std::memcpy(&a, c.sp, 4);
            std::memcpy(&b, c.sp + 4, 4);
            days = a;
            // 300 ticks a second times 60 seconds make 18000 ticks a minute; the division drops
            // seconds and fractions.
            minutes = b / 18000;   // ticks of 1/300 second
        }
        // The offset is 1440 minutes, one day, larger than that of 'd', matching the two starting
        // days.
        t.m = days * 1440 + minutes + 999325440;   // day 0 is 1 January 1900
        break;
    }
    default:   // 'V' 'u' 'v'
        if ((err = kkccReadInt(c.sp, c.slen, false, false, &x)) != 0)
            return err;
        // Eight bytes count microseconds and are divided as unsigned, so a set top bit does not
        // yield a negative time. A shorter value is already in minutes and has no microseconds.
        if (c.slen == 8) {
            const uint64_t us = uint64_t(x);
            t.m = int64_t(us / uint64_t(kkccUsPerMinute));
            t.us = int64_t(us % uint64_t(kkccUsPerMinute));
        } else {
            t.m = x;
        }
        break;
    }
    return kkccPutMinuteTime(c, t);
}

// Converts digit fields whose form follows from their length alone. The text targets rearrange
// characters without checking that they form a real date or time; 'V' and 'u' go through
// kkccCheckDate and can fail on the content.
int kkccDigitsToDate(KkccCall &c)
{
    // For type 'S' the last character is not part of the digits and is left out. The test for a
    // positive length keeps the unsigned subtraction from wrapping.
    const uint32_t n = c.styp == 'S' && c.slen > 0 ? c.slen - 1 : c.slen;
    const unsigned char *s = c.sp;

    switch (c.dtyp) {
    case 'D':
    case 'e': {
        if ((n != 6 && n != 8) || (c.dlen != 5 && c.dlen != 8 && c.dlen != 10))
            return KKCC_ERR_LENGTH;
        const unsigned char sep = c.dtyp == 'D' ? '.' : '/';
        // Counting from the end serves both lengths: with "20240315" md is 4, with "240315" it is
        // 2, and both find "03" and then "15". The length check above ensures that n - 4 cannot go
        // below zero.
        const uint32_t md = n - 4;   // month and day follow the year
        unsigned char text[10];
        text[0] = s[md + 2];
        text[1] = s[md + 3];
        text[2] = sep;
        text[3] = s[md];
        text[4] = s[md + 1];
        text[5] = sep;
        if (n == 8) {
            std::memcpy(text + 6, s, 4);
        } else {
            const bool c20 = s[0] < '6';
            text[6] = c20 ? '2' : '1';
            text[7] = c20 ? '0' : '9';
            text[8] = s[0];
            text[9] = s[1];
        }
        if (c.dlen == 10)
            std::memcpy(c.dp, text, 10);
        else if (c.dlen == 8) {
            std::memcpy(c.dp, text, 6);
            c.dp[6] = text[8];
            c.dp[7] = text[9];
        } else {
            std::memcpy(c.dp, text, 5);
        }
        return 0;
    }
    case 'T':
    case 't': {
        const uint32_t form = c.dlen & 15;
        if (form == 5) {
            // digitChar supplies '0' for missing digits, so a source of "07" gives "07:00".
            const unsigned char t[5] = {digitChar(s, n, 0), digitChar(s, n, 1), ':',
                                        digitChar(s, n, 2), digitChar(s, n, 3)};
            std::memcpy(c.dp, t, 5);
            return 0;
        }
        if (form == 8) {
            const unsigned char t[8] = {digitChar(s, n, 0), digitChar(s, n, 1), ':',
                                        digitChar(s, n, 2), digitChar(s, n, 3), ':',
                                        digitChar(s, n, 4), digitChar(s, n, 5)};
            std::memcpy(c.dp, t, 8);
            return 0;
        }
        return KKCC_ERR_LENGTH;
    }
    case 'V': {
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_UZEIT_LENGTH;
        if (n != 6 && n != 8)
            return KKCC_ERR_V_SOURCE_LENGTH;
        KkccDateParts p{};
        if (n == 6)
            p.year = centuryOf(digitValue(s, 2));
        else
            p.year = digitValue(s, 4);
        p.month = digitValue(s + n - 4, 2);
        p.day = digitValue(s + n - 2, 2);
        int64_t minutes;
        const int err = kkccCheckDate(p, &minutes);
        if (err)
            return err;
        // The flags say that the date is set and the time of day is not, so the time already
        // stored in the target survives.
        return kkccPutStored(c, true, minutes, false, 0);
    }
    case 'q': {
        const uint32_t L = c.dlen;
        if (L != 10 && L != 16 && L != 19 && L != 23 && L != 26)
            return KKCC_ERR_Q_LENGTH;
        unsigned char *d = c.dp;
        for (uint32_t i = 0; i < 4; ++i)
            d[i] = digitChar(s, n, i);
        d[4] = '-';
        d[5] = digitChar(s, n, 4);
        d[6] = digitChar(s, n, 5);
        d[7] = '-';
        d[8] = digitChar(s, n, 6);
        d[9] = digitChar(s, n, 7);
        if (L >= 16 && n >= 12) {
            d[10] = 'T';
            d[11] = s[8];
            d[12] = s[9];
            d[13] = ':';
            d[14] = s[10];
            d[15] = s[11];
            if (L >= 19 && n >= 14) {
                d[16] = ':';
                d[17] = s[12];
                d[18] = s[13];
                if (L >= 23 && n >= 17) {
                    d[19] = ',';
                    std::memcpy(d + 20, s + 14, 3);
                    if (L >= 26 && n >= 20)
                        std::memcpy(d + 23, s + 17, 3);
                }
            }
        }
        return 0;
    }
    case 'u': {
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_UZEIT_LENGTH;
        const int lengthErr = c.dlen == 8 ? KKCC_ERR_u8_DIGITS : KKCC_ERR_u4_DIGITS;
        if (n != 6 && n != 8 && n != 10 && n != 12 && n != 14 && n != 17 && n != 20)
            return lengthErr;
        if (c.dlen == 4 && n > 12)
            return KKCC_ERR_u4_DIGITS;
        // yymmdd... or yyyymmdd...: 6 and 10 digits carry a two-digit year
        const bool shortYear = n == 6 || n == 10;
        const uint32_t dateLen = shortYear ? 6 : 8;
        KkccDateParts p{};
        p.year = shortYear ? centuryOf(digitValue(s, 2)) : digitValue(s, 4);
        p.month = digitValue(s + dateLen - 4, 2);
        p.day = digitValue(s + dateLen - 2, 2);
        int64_t minutes;
        const int err = kkccCheckDate(p, &minutes);
        if (err)
            return err;
        if (n == 6)
            return kkccPutStored(c, true, minutes, false, 0);   // the time of day stays
        // Eight digits, unlike six, continue with a time of 0 and reset the target to the start of
        // the day. For "20240315134501250" the sum is 825 minutes, 1 second and 250000
        // microseconds.
        int64_t timeUs = 0;
        if (n > dateLen) {
            timeUs = (digitValue(s + dateLen, 2) * 60 + digitValue(s + dateLen + 2, 2))
                * kkccUsPerMinute;
            if (n >= 14)
                timeUs += digitValue(s + 12, 2) * 1000000;
            if (n >= 17)
                timeUs += fractionUs(s + 14, n - 14);
        }
        return kkccPutStored(c, true, minutes, true, timeUs);
    }
    default: {   // 'v'
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_UZEIT_LENGTH;
        if (c.dlen == 4 && n != 4)
            return KKCC_ERR_v4_DIGITS;
        if (n != 4 && n != 6 && n != 9 && n != 12)
            return KKCC_ERR_v_DIGITS;
        // hhmm, then optionally ss and a fraction of three or six digits. Only the time is handed
        // on, so the date stored in the target is kept.
        int64_t timeUs = (digitValue(s, 2) * 60 + digitValue(s + 2, 2)) * kkccUsPerMinute;
        if (n >= 6)
            timeUs += digitValue(s + 4, 2) * 1000000;
        if (n >= 9)
            timeUs += fractionUs(s + 6, n - 6);
        return kkccPutStored(c, false, 0, true, timeUs);
    }
    }
}

// Converts a decimal number into a date or time target; d is its count of decimals. 202403151345
// with d = 4 is split into date 20240315 and hhmm 1345. The stored times and the time targets do
// not use this split and take the value apart themselves.
int kkccNumberToDate(KkccCall &c, int64_t v, int d)
{
    // With decimals the number carries hhmm after yyyymmdd. A sign has no meaning
    // in a date: the magnitude is taken.
    const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    const int64_t date = int64_t(d >= 1 ? mag / 10000 : mag);
    const int64_t hhmm = int64_t(d >= 1 ? mag % 10000 : 0);
    unsigned char *out = c.dp;

    switch (c.dtyp) {
    case 'A': {
        int64_t y = date;
        if (c.dlen != 10)
            y %= 1000000;   // MM/DD/YY from the last six digits
        kkccPutDateText(c, y / 100 % 100, y % 100, y / 10000, '/');
        return 0;
    }
    case 'D':
    case 'e': {
        kkccPutDateText(c, date % 100, date / 100 % 100, date / 10000, c.datpunkt);
        return 0;
    }
    case 'J': {
        if (c.dlen != 7)
            return KKCC_ERR_LENGTH;
        if (v == 0) {
            std::memset(out, 0, 7);
            return 0;
        }
        const int64_t y = date / 10000;
        // A number with a two-digit year has no century, and 120 stands for 20 there: 240315 is
        // written as 120, 124, 3, 15, which kkccFromCalendarParts reads back as 15 March 2024.
        const int64_t century = y / 100 % 100;
        out[0] = static_cast<unsigned char>(century == 0 ? 120 : century + 100);
        out[1] = static_cast<unsigned char>(y % 100 + 100);
        out[2] = static_cast<unsigned char>(date / 100 % 100);
        out[3] = static_cast<unsigned char>(date % 100);
        if (d == 4) {
            out[4] = static_cast<unsigned char>(hhmm / 100 % 100 + 1);
            out[5] = static_cast<unsigned char>(hhmm % 100 + 1);
        } else {
            out[4] = 1;
            out[5] = 1;
        }
        // 1 stands for zero seconds, because the time bytes are stored plus 1.
        out[6] = 1;
        return 0;
    }
    case 'O':
    case 'a': {
        KkccDateParts p{};
        kkccStructDate(date, p);
        if (c.dtyp == 'a' && d >= 1) {
            p.hour = hhmm / 100;
            p.minute = hhmm % 100;
        }
        return kkccWriteStruct(c, p);
    }
    case 'o': {
        KkccDateParts p{};
        const int64_t x = int64_t(mag % 1000000000);
        // Decides between hhmm and hhmmss. 930 is normally 9:30 and 93015 is 9:30:15, but leading
        // zeros are lost in a number, so the source counts as well: a six-character '9' field
        // "000930" means 0:09:30.
        const bool withSeconds = x >= 10000 || c.styp == 't' || (c.styp == '9' && c.slen > 4);
        if (withSeconds) {
            p.hour = x / 10000;
            p.minute = x / 100 % 100;
            p.second = x % 100;
        } else {
            p.hour = x / 100;
            p.minute = x % 100;
        }
        return kkccWriteStruct(c, p);
    }
    case 'd':
    case 'j': {
        // Zero means no date and is passed on as minute 0, instead of being computed as a day of
        // the year 0.
        if (v == 0) {
            KkccMinuteTime none{0, 0, 'u'};
            return kkccPutMinuteTime(c, none);
        }
        KkccMinuteTime t{dayStart(date / 10000, date / 100 % 100, date % 100), 0, 'u'};
        if (d >= 1)
            t.m += hhmm / 100 * 60 + hhmm % 100;
        return kkccPutMinuteTime(c, t);
    }
    case 'V':
    case 'u':
    case 'v': {
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_LENGTH;
        int64_t ymd = int64_t(mag);
        int64_t timeMinutes = 0;
        // The size of the number, not d, tells whether a time follows: yyyymmdd has at most eight
        // digits. 202403151345 gives 13 * 60 + 45 = 825 minutes and leaves 20240315.
        if (ymd >= 100000000) {   // yyyymmddhhmm
            timeMinutes = ymd % 10000 / 100 * 60 + ymd % 100;
            ymd /= 10000;
        }
        const int64_t dayMinutes = dayStart(ymd / 10000, ymd / 100 % 100, ymd % 100);
        const int64_t timeUs = timeMinutes * kkccUsPerMinute;
        if (c.dtyp == 'V')
            return kkccPutStored(c, true, dayMinutes, false, 0);
        if (c.dtyp == 'v')
            return kkccPutStored(c, false, 0, true, timeUs);
        return kkccPutStored(c, true, dayMinutes, true, timeUs);
    }
    case 'T': {
        if (c.dlen > 32)
            return KKCC_ERR_LENGTH;
        // hhmm with ':' before the last two digits, right-aligned, blanks on the left
        const bool negative = v < 0;
        uint64_t x = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        int pos = int(c.dlen);
        // Fills from the right and silently discards what no longer fits, so a short field loses
        // its leading characters. 930 in six bytes becomes "  9:30".
        auto put = [&](unsigned char ch) {
            if (pos > 0)
                out[--pos] = ch;
        };
        put(static_cast<unsigned char>('0' + x % 10));
        put(static_cast<unsigned char>('0' + x / 10 % 10));
        put(':');
        x /= 100;
        // The body runs at least once, so an hour is always produced: 5 becomes "0:05".
        do {
            put(static_cast<unsigned char>('0' + x % 10));
            x /= 10;
        } while (x > 0);
        if (negative)
            put('-');
        std::memset(out, ' ', size_t(pos));
        return 0;
    }
    case 't': {
        if (c.dlen != 8)
            return KKCC_ERR_LENGTH;
        // Only the last six digits count, as hhmmss: 93015 gives "09:30:15". kkccPutDigits takes
        // the last two digits of each quotient, so no further remainders are needed.
        const int64_t x = int64_t(mag % 1000000);
        kkccPutDigits(out, x / 10000, 2);
        out[2] = ':';
        kkccPutDigits(out + 3, x / 100, 2);
        out[5] = ':';
        kkccPutDigits(out + 6, x, 2);
        return 0;
    }
    default:
        return KKCC_ERR_TARGET_TYPE;
    }
}
