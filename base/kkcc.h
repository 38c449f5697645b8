// kkcc.h: the field descriptor kkccfeldTyp and the field conversion kkcc, with
// its type-letter tables, predefined descriptors, settings and error numbers.
#pragma once

#include "base/kkzeit.h"     // kkcc_datpunkt and today's date kkcc_ja, kkcc_mo, kkcc_ta
#include "base/numtext.h"    // kkcc_komma, kkcc_punkt

#include <atomic>
#include <cstddef>
#include <cstdint>

// A described field: the same 12 bytes in memory and wherever a record carries one.
// The field's first byte is record + position - 1; the caller guarantees that
// position and length lie inside the record.
struct kkccfeldTyp {
    uint32_t position;   // 1-based byte position in the record
    uint32_t length;     // field length in bytes
    char type;           // type letter
    int8_t decimals;     // decimal places; for bit, code-set types a parameter
    char spare[2];       // not read
};
static_assert(sizeof(kkccfeldTyp) == 12, "kkccfeldTyp size");
static_assert(offsetof(kkccfeldTyp, length) == 4, "kkccfeldTyp layout");
static_assert(offsetof(kkccfeldTyp, type) == 8, "kkccfeldTyp layout");
static_assert(offsetof(kkccfeldTyp, decimals) == 9, "kkccfeldTyp layout");

// Error numbers of kkcc. Long text e of the text table "kkcc" is the message of
// error e (texts 0 to 33; 34 to 39 have none, and a caller shows what the table
// gives beyond its end). Errors 1, 8, 31 and 33 have texts but no conversion
// returns them.
enum : int {
    KKCC_OK = 0,
    KKCC_ERR_CODE_CONVERSION = 1,   // (not returned) code set wrong in a 'Z' conversion
    KKCC_ERR_LENGTH = 2,            // field length the type does not support
    KKCC_ERR_DECIMALS = 3,          // decimals do not fit (also: beyond 18 places)
    KKCC_ERR_BIT_TARGET = 4,        // bit source or target paired with a wrong type
    KKCC_ERR_BIT_SIZE = 5,          // 'b': length or decimals above 8 / 7
    KKCC_ERR_V_v = 6,               // 'V' from 'v' or 'v' from 'V'
    KKCC_ERR_REAL_LENGTH = 7,       // real source not 4 or 8 bytes
    KKCC_ERR_W_TARGET = 8,          // (not returned) 'W' source into other than 'X', 'W'
    KKCC_ERR_Y_TARGET = 9,          // 'Y' source into other than 'X', 'Y'
    KKCC_ERR_HEX = 10,              // no hexadecimal digit
    KKCC_ERR_Z_TARGET = 11,         // 'Z' source into other than 'X', 'Z'
    KKCC_ERR_UZEIT_LENGTH = 12,     // 'u', 'v', 'V' target from digits: not 4 or 8 bytes
    KKCC_ERR_V_SOURCE_LENGTH = 13,  // 'V' target from digits: source not 6 or 8
    KKCC_ERR_DATE_SEPARATORS = 14,  // a third date separator
    KKCC_ERR_DATE_CHAR = 15,        // invalid character or missing separator in a date
    KKCC_ERR_MONTH = 16,
    KKCC_ERR_DAY = 17,
    KKCC_ERR_TIME_COMMAS = 18,      // 'T': a second ','
    KKCC_ERR_TIME_SEPARATOR = 19,   // ':' or '.' where none may stand
    KKCC_ERR_TIME_CHAR = 20,
    KKCC_ERR_MINUTE = 21,           // minutes or seconds above 59
    KKCC_ERR_NUM_SEPARATORS = 22,   // a second decimal separator
    KKCC_ERR_NUM_SIGNS = 23,        // a second sign
    KKCC_ERR_NUM_CHAR = 24,         // invalid character in a numeric text
    KKCC_ERR_SOURCE_TYPE = 25,      // source type without a rule
    KKCC_ERR_YEAR = 26,             // year below 1000
    KKCC_ERR_TARGET_TYPE = 27,      // target type without a rule for this source
    KKCC_ERR_CODE_SET = 28,         // 'Z': code set above 2
    KKCC_ERR_SOURCE_POSITION = 29,  // source position 0 (or no source)
    KKCC_ERR_TARGET_POSITION = 30,  // target position 0 (or no target)
    KKCC_ERR_STRUCT_LENGTH = 31,    // (not returned) data structure length wrong
    KKCC_ERR_Q_LENGTH = 32,         // 'q' target: no ISO form of that length
    KKCC_ERR_Q_DIGITS_LENGTH = 33,  // (not returned) 'q' from digits: 10 or 16 only
    KKCC_ERR_t_LENGTH = 34,         // 't' target shorter than 8
    KKCC_ERR_t_COMMA = 35,          // 't' source: ',' before the seconds
    KKCC_ERR_u8_DIGITS = 36,        // 8-byte 'u' from digits of unsupported length
    KKCC_ERR_u4_DIGITS = 37,        // 4-byte 'u' from digits of unsupported length
    KKCC_ERR_v_DIGITS = 38,         // 'v' from digits of unsupported length
    KKCC_ERR_v4_DIGITS = 39         // 4-byte 'v' from digits that are not 4
};

// Converts the field src of srcRecord into the field dst of dstRecord. Returns 0
// or an error number; on an error the target may be partly written. Both records
// may be one buffer, but the fields must not overlap. Some conversions read the
// target before they write it (only the date or the time of a stored time, one
// bit), so it must hold its previous value.
// The descriptors are written in these cases, which later callers see:
//  - kkcc_datform other than 'D': a type 'D' in either descriptor becomes it;
//  - a real source ('R', 'r') into a target other than 'r', and an 's' source
//    into a numeric target: the source's decimals become the target's;
//  - a bit source ('b', 'L', 'l', 'p') into 'B' or 'P': the target's decimals become 0.
// Thread-safe: no process-wide state is changed, and descriptors are read and
// written field by field with relaxed atomics, so a shared predefined descriptor
// may be passed by several threads at once. No allocation.
int kkcc(kkccfeldTyp *src, kkccfeldTyp *dst, unsigned char *srcRecord, unsigned char *dstRecord);

// 0 when one of the len characters is a digit (the text is kept); otherwise the
// text becomes len blanks and 1 is returned.
int kkcc_checkset_blank(int len, unsigned char *text);

// Settings besides kkcc_komma, kkcc_punkt (numtext.h) and kkcc_datpunkt (kkzeit.h);
// the login settings change them.
extern std::atomic<char> kkcc_datform;         // date type letter in force, initially 'D'
extern std::atomic<int32_t> kkcc_toa_flag_eg;  // ltoax flags added for 'E' and 'G' targets, 0

// The login settings' number form: decimal point and thousands comma (true), or
// decimal comma and thousands point. Each separator is an atomic of its own.
void kkccSetZahlForm(bool decimalPoint);
// The login settings' date letter: it becomes the type of kkccD and kkcc_datform,
// and kkcc_datpunkt becomes '/' for 'A' and 'e', '.' for any other letter. The
// separator changes first, the letter last, so a conversion that already sees the
// new letter also sees its separator.
void kkccSetDatForm(char letter);

// Class flags and allowed lengths (bit n: length n) by type letter.
extern const int32_t kkcc_typen[256];
extern const int32_t kkcc_len[256];

// Class bits of kkcc_typen.
enum : int32_t {
    KKCC_BINARY_INT = 0x1,
    KKCC_BINARY_REAL = 0x2,
    KKCC_DIGITS_TEXT = 0x4,
    KKCC_DECIMAL_TEXT = 0x8,
    KKCC_DATE_TEXT = 0x10,
    KKCC_TEXT = 0x20,
    KKCC_BIT = 0x40,
    KKCC_SIGNED = 0x80,
    KKCC_PART_TIME = 0x100,
    KKCC_UZEIT = 0x200,
    KKCC_BIG_ENDIAN = 0x400,
    KKCC_LITTLE_ENDIAN = 0x800,
    KKCC_DEC_HOURS = 0x1000,
    KKCC_DIGIT_FIELD = 0x2000,
    KKCC_FORMATTED = 0x4000,
    KKCC_DB_STRUCT = 0x8000,
    KKCC_PLAIN_TEXT = 0x10000,
    KKCC_PLAIN_BINARY = 0x20000,
    KKCC_STAR = 0x40000
};

// Powers of ten 10^0 .. 10^18, as int64 and as long double.
extern const int64_t *const kkcc_komtab;
extern const long double *const kkcc_dkomtab;
constexpr int kkccMaxDecimals = 18;

extern const char kkcc_hextab[17];             // "0123456789ABCDEF"
// Value of '0'..'9', 'A'..'F', 'a'..'f' for the codes 0 .. 'f'; -1 for every other code.
extern const signed char kkcc_hex2bintab[103];

// Days of month 1..12 (entry 0 is 0) in a common year. Never written: a date
// check takes February's length from the year in hand.
extern const int32_t kkcc_montab[13];

// The umlauts of the old German code sets: row = code set (0 7-bit German ASCII,
// 1 IBM PC 437, 2 ISO-8859-1), columns ä ö ü Ä Ö Ü ß '@'.
extern const unsigned char kkcc_umltab[3][8];

// Predefined descriptors, all at position 1. Writable on purpose: callers adjust
// the one-byte text descriptors' lengths, and kkcc writes descriptors as said above.
extern kkccfeldTyp kkccV, kkccv, kkccu, kkccB4, kkccB8, kkccB2, kkccB1, kkccr8, kkccU2,
    kkccU4, kkccs2, kkcc94, kkcc96, kkcc98, kkcc9124, kkcc9104, kkccD, kkccT, kkccT8, kkcct,
    kkccF10, kkccH10, kkccH60, kkccH62, kkccG82, kkccG80, kkccG22, kkccG220, kkccX, kkccW,
    kkcch, kkccY;
