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

// Returned by a converter family that this build does not carry yet.
constexpr int KKCC_ERR_UNSUPPORTED = 40;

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

// ---- date and time family (kkcc_date.cpp) ----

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
