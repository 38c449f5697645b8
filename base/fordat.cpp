// fordat.cpp: completion of abbreviated date and time input in place.
#include "base/fordat.h"

#include "base/kkzeit.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSeparator(char c)
{
    return c == '.' || c == ',' || c == ':';
}

// dd.mm.yyyy of ten characters into a field of len 10 or 8 (dd.mm.yy).
int putDate(int len, char *text, const char *date)
{
    // The short form drops the century: 05.12.2026 keeps "05.12." and then the last two digits,
    // giving 05.12.26.
    if (len == 10) {
        std::memcpy(text, date, 10);
    } else {
        std::memcpy(text, date, 6);
        text[6] = date[8];
        text[7] = date[9];
    }
    return len;
}

// '+' or '-' and a day count: the local date now plus or minus that many days.
int relativeDate(int len, char *text, int end)
{
    long long days = 0;
    // Reading stops at the first non-digit, so a sign alone means zero days, that is today, and
    // what follows the number is ignored.
    for (int i = 1; i < end && isDigit(text[i]); ++i) {
        if (days < 100000000)   // beyond any calendar; keeps the seconds in range
            days = days * 10 + (text[i] - '0');
    }
    timespec now{};
    kkzeit_getsystime(&now);
    const long long shift = (text[0] == '-' ? -days : days) * 86400;
    char date[40];
    kkzeit_time(18, date, static_cast<time_t>(static_cast<long long>(now.tv_sec) + shift));
    return putDate(len, text, date);
}

} // namespace

// The separators only insert the zeros a short group lacks; the final digit count n then picks the
// split into day, month and year. 8.3 becomes the digits 083, so n is 3 and the result is 08.03.
// of the current year. text is written only at the end, so a -1 leaves it as it was.
int fordate(int len, char *text, int textLen)
{
    if ((len != 10 && len != 8) || !text || textLen <= 0)
        return -1;
    int end = 0;
    while (end < textLen && text[end] != ' ')
        ++end;
    if (end == 0)
        return -1;   // empty, or a blank first
    if (text[0] == '+' || text[0] == '-')
        return relativeDate(len, text, end);

    // Digits collected, the separators only pad their groups.
    char digits[16];
    int n = 0;
    int seps = 0;
    auto add = [&](char c) {
        if (n < int(sizeof digits))
            digits[n] = c;
        ++n;
    };
    for (int i = 0; i < end; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            add(c);
            if (n > 8)
                return -1;
            continue;
        }
        if (!isSeparator(c))
            return -1;   // a NUL included
        ++seps;
        // The first separator closes the day. Nothing before it means the 1st, one digit gets a
        // leading zero, and three digits are a two-digit day with a one-digit month: 123. becomes
        // 1203.
        if (seps == 1) {
            if (n == 0) {
                add('0');
                add('1');
            } else if (n == 1) {
                digits[1] = digits[0];
                digits[0] = '0';
                n = 2;
            } else if (n == 3) {
                digits[3] = digits[2];
                digits[2] = '0';
                n = 4;
            }
        } else {
            // From the second separator on, the month is filled up before the year follows: 5..26
            // gets month 01 and ends as 05.01.2026, 5.3.26 turns 053 into 0503 and ends as
            // 05.03.2026.
            if (n > 5)
                return -1;
            if (seps == 2 && n == 2) {
                add('0');
                add('1');
            } else if (seps == 2 && n == 3) {
                digits[3] = digits[2];
                digits[2] = '0';
                n = 4;
            }
        }
        if (n > 8)
            return -1;
    }
    if (n == 0 || n > 8)
        return -1;
    if (n == 1 && digits[0] == '0')
        return putDate(len, text, "00.00.0000");

    char now[40];
    kkzeit(3, now);   // yyyymmddhhmmss: the current month and year
    char date[10] = {'0', '0', '.', '0', '0', '.', '0', '0', '0', '0'};
    const char *d = digits;
    // k digits (one or two) right-aligned in the two positions from `at`
    auto take = [&](int at, int k) {
        // One digit lands in the right-hand position, the left one keeps its preset '0'. d moves
        // on with each call, so the day must be taken before the month; what is then left at d is
        // the year.
        if (k == 1) {
            date[at + 1] = d[0];
        } else {
            date[at] = d[0];
            date[at + 1] = d[1];
        }
        d += k;
    };
    auto day = [&](int k) { take(0, k); };
    auto month = [&](int k) { take(3, k); };
    auto thisMonth = [&] { std::memcpy(date + 3, now + 4, 2); };
    auto thisYear = [&] { std::memcpy(date + 6, now, 4); };
    // Only the digit count decides here, the calendar is not consulted. Five digits give a year
    // 200x (31127 is 31.12.2007), seven the last three digits of a year 2xxx (3112027 is
    // 31.12.2027).
    switch (n) {
    case 1: day(1); thisMonth(); thisYear(); break;
    case 2: day(2); thisMonth(); thisYear(); break;
    case 3: day(2); month(1); thisYear(); break;
    case 4: day(2); month(2); thisYear(); break;
    case 5:
        day(2);
        month(2);
        std::memcpy(date + 6, "200", 3);
        date[9] = d[0];
        break;
    case 6:
        day(2);
        month(2);
        // two-digit years 00-49 are 20xx, 50-99 19xx
        date[6] = d[0] < '5' ? '2' : '1';
        date[7] = d[0] < '5' ? '0' : '9';
        date[8] = d[0];
        date[9] = d[1];
        break;
    case 7:
        day(2);
        month(2);
        date[6] = '2';
        std::memcpy(date + 7, d, 3);
        break;
    default:
        day(2);
        month(2);
        std::memcpy(date + 6, d, 4);
        break;
    }
    return putDate(len, text, date);
}

// The result is built in t first because text is both input and output. An empty input is valid
// here, unlike in fordate, and gives 00:00.
int fortime(int len, char *text, int textLen)
{
    if (len <= 0 || !text || textLen < 0)
        return -1;
    int end = 0;
    while (end < textLen && text[end] != '\0' && text[end] != ' ')
        ++end;
    int lastSep = -1;
    for (int i = 0; i < end; ++i) {
        if (isSeparator(text[i]))
            lastSep = i;
        else if (!isDigit(text[i]))
            return -1;
    }
    std::string t;
    if (lastSep < 0) {
        const std::string d(text, size_t(end));
        // Without a separator the last two digits are the minutes: 5 is 00:05, 830 is 08:30, 12345
        // is 123:45.
        switch (end) {
        case 0: t = "00:00"; break;
        case 1: t = "00:0" + d; break;
        case 2: t = "00:" + d; break;
        case 3: t = "0" + d.substr(0, 1) + ":" + d.substr(1); break;
        default: t = d.substr(0, size_t(end - 2)) + ":" + d.substr(size_t(end - 2)); break;
        }
    } else {
        const std::string hours(text, size_t(lastSep));
        t = hours.empty() ? "00" : hours.size() == 1 ? "0" + hours : hours;
        t += ':';
        // Behind a separator a single digit counts as tens of minutes, so 8.3 is 08:30; digits
        // after the second are dropped.
        const int after = end - lastSep - 1;
        if (after <= 0)
            t += "00";
        else if (after == 1)
            t += std::string(1, text[lastSep + 1]) + "0";
        else
            t.append(text + lastSep + 1, 2);
    }
    // Cutting from the left keeps the minutes: 123:45 in a field of 5 becomes 23:45. It also keeps
    // the length of the blank fill below from going negative.
    if (int(t.size()) > len)
        t.erase(0, t.size() - size_t(len));
    std::memcpy(text, t.data(), t.size());
    std::memset(text + t.size(), ' ', size_t(len) - t.size());
    return int(t.size());
}

int fordat(char kind, int len, char *text, int textLen, char *copy)
{
    // With a copy and a null text, the copy's own content is the input. The copy is filled before
    // kind is checked, so it can change even when the result is -1.
    if (copy && text && textLen > 0) {
        std::memcpy(copy, text, size_t(textLen));
        text = copy;
    } else if (copy) {
        text = copy;
    }
    switch (kind) {
    case 'D':
        return fordate(len, text, textLen);
    case 'T':
        return fortime(len, text, textLen);
    default:
        return -1;
    }
}
