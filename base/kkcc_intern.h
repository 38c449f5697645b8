// kkcc_intern.h: what the converter families of kkcc share: the call in hand, the
// number writer, and the entry points of the number, date/time and text families.
#pragma once

#include "base/kkcc.h"

#include <cstdint>

// One conversion in hand. The descriptors are copied when the call starts (after
// the date-type substitution); the settings are read once per call, so a
// conversion never sees a setting change halfway and never changes one itself.
struct KkccCall {
    kkccfeldTyp *srcDesc;     // the caller's descriptors, for the written decimals
    kkccfeldTyp *dstDesc;
    const unsigned char *sp;  // first byte of the source field
    unsigned char *dp;        // first byte of the target field
    uint32_t slen;            // source length
    uint32_t dlen;            // target length
    char styp;                // source type letter
    char dtyp;                // target type letter
    int sdec;                 // source decimals
    int ddec;                 // target decimals
    char komma;               // kkcc_komma
    char punkt;               // kkcc_punkt
    char datpunkt;            // kkcc_datpunkt
    int32_t toaFlagEg;        // kkcc_toa_flag_eg
};

inline int32_t kkccClass(char type)
{
    return kkcc_typen[static_cast<unsigned char>(type)];
}

// The descriptor changes that callers observe; stored only when the value
// differs, with a relaxed atomic store (several threads may share a descriptor).
void kkccSetSrcDecimals(KkccCall &c, int decimals);
void kkccSetDstDecimals(KkccCall &c, int decimals);

// Days in a month of the given year (Gregorian); 0 for a month outside 1..12.
int kkccMonthDays(int year, int month);

// ---- number family (kkcc_num.cpp) ----

// The number writer: v with d implied decimals into the target of c, by its letter.
// Date/time targets go to kkccNumberToDate, bit targets to kkccNumberToBit.
int kkccPutNumber(KkccCall &c, int64_t v, int d);

// v from d to t decimals: cut when d > t (towards zero), multiplied when d < t.
// KKCC_ERR_DECIMALS when d or t lies outside 0..18.
int kkccRescale(int64_t *v, int d, int t);

// Binary integers of 1, 2, 4 or 8 bytes in host (little-endian) or big-endian
// order; any other length: KKCC_ERR_LENGTH, nothing read or written. Reading
// sign-extends when sign is set; 8 bytes above 2^63 - 1 read as negative.
int kkccReadInt(const unsigned char *p, uint32_t len, bool sign, bool bigEndian, int64_t *v);
int kkccWriteInt(unsigned char *p, uint32_t len, int64_t v, bool bigEndian);

// Source readers that end in the number writer.
int kkccFromNumText(KkccCall &c, char komma);   // 'E' 'F' 'G' 'H' 'K' 'i' 'I', 'X' to numbers
int kkccFromDigits(KkccCall &c);                 // '9' 'S'
int kkccFromBase62(KkccCall &c);                 // '6'
int kkccFromHex(KkccCall &c);                    // 'h'
int kkccFromBinary(KkccCall &c);                 // 'B' 'm' 'P' 'n' 'M' 'N'
int kkccFromReal(KkccCall &c);                   // 'R' 'r'

// ---- date and time family (kkcc_date.cpp: readers; kkcc_date_put.cpp: writers) ----

constexpr int64_t kkccUsPerMinute = 60000000;
constexpr int64_t kkccUsPerDay = 1440 * kkccUsPerMinute;

// A stored time read from 'V' 'u' 'v' 'd' 'j' (or minutes handed on by another
// form): minutes in uzeit scale and microseconds within the minute. kind is the
// source letter: writers take only the date of a 'V' and only the time of a 'v'.
struct KkccMinuteTime {
    int64_t m;
    int64_t us;
    char kind;
};

// The parts of a date and time. Read from the structures 'J' 'O' 'a' 'o', parsed
// from the date texts 'D' 'e' 'A' 'Q' 'q' (year, month, day all 0: no date), or
// from the time texts 'T' 't' (date 0; hours are not limited).
struct KkccDateParts {
    int64_t year, month, day;
    int64_t hour, minute, second;
    int64_t us;   // microseconds within the second
};

// The date check: all three 0 is no date (minutes 0); month outside 1..12 error 16,
// day outside 1..31 error 17, year below 1000 error 26; a day beyond the month's
// length becomes its last day (the length computed for this year, so checks in
// several threads never share state). On success *minutes is the day's uzeit.
int kkccCheckDate(KkccDateParts &p, int64_t *minutes);

// Writers by intermediate form, dispatching on the target letter.
int kkccPutMinuteTime(KkccCall &c, const KkccMinuteTime &t);
int kkccPutCalendarParts(KkccCall &c, KkccDateParts p);
int kkccPutParsedDate(KkccCall &c, KkccDateParts p);
int kkccPutTime(KkccCall &c, const KkccDateParts &p);
int kkccPutMinuteCount(KkccCall &c, int64_t value);

// A 'V', 'u' or 'v' target of 4 (minutes) or 8 bytes (microseconds): the date
// (setDate, minutes of a day's start) and the time of day (setTime, microseconds
// within the day) replace those parts of the value already in the field; a part
// not set is kept. Other lengths: error 2.
int kkccPutStored(KkccCall &c, bool setDate, int64_t dateMinutes, bool setTime, int64_t timeUs);

// The structure targets 'O' (6 bytes), 'a' (16) and 'o' (6) from the parts as
// they are; 'J' is not one of them. Other lengths: error 2.
int kkccWriteStruct(KkccCall &c, const KkccDateParts &p);

// The date structure of a packed yyyymmdd (sign dropped): a year of 100 or below
// with day and month set gets its century (50 and above 19yy, else 20yy).
void kkccStructDate(int64_t v, KkccDateParts &p);

// A date text of two-digit first and second parts and the year: ten characters
// give FF.SS.YYYY; other lengths the first (at most eight) characters of FF.SS.YY
// and blanks after the eighth.
void kkccPutDateText(KkccCall &c, int64_t first, int64_t second, int64_t year, char sep);

// Arithmetic on values read from a record, which may be anything: wraps instead
// of overflowing (a result that does not fit is cut like any other).
inline int64_t kkccWrapMul(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) * uint64_t(b));
}

inline int64_t kkccWrapAdd(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) + uint64_t(b));
}

// The last n decimal digits of |v|, zero-filled, at p.
void kkccPutDigits(unsigned char *p, int64_t v, int n);

// A digit field ('9', 'S') into 'D' 'e' 'T' 't' 'V' 'q' 'u' 'v'.
int kkccDigitsToDate(KkccCall &c);
// Sources by intermediate form.
int kkccFromTimeText(KkccCall &c);        // 'T' 't'
int kkccFromMinuteCount(KkccCall &c);     // 'U' 's'
int kkccFromDateText(KkccCall &c);        // 'D' 'e' 'Q' 'A' 'q'
int kkccFromCalendarParts(KkccCall &c);   // 'J' 'O' 'a' 'o'
int kkccFromMinuteTime(KkccCall &c);      // 'V' 'u' 'v' 'd' 'j'
// The number writer's date and time targets 'A' 'D' 'e' 'J' 'O' 'a' 'd' 'j' 'o'
// 'T' 't' 'V' 'u' 'v': v read as yyyymmdd, yyyymmddhhmm, hhmm or hhmmss.
int kkccNumberToDate(KkccCall &c, int64_t v, int d);

// ---- text, hexadecimal and bit family (kkcc_text.cpp) ----

// 'W' 'Y' 'Z' sources, and 'X' into a text target 'W' 'X' 'Y' 'Z'.
int kkccFromText(KkccCall &c);
// Bit sources 'b' 'L' 'l' 'p' and the bit writer.
int kkccFromBit(KkccCall &c);
// The number writer's bit targets 'b' 'L' 'l' 'p'.
int kkccNumberToBit(KkccCall &c, int64_t v, int d);
