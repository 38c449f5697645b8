// kkcc.cpp: the field conversion's tables, settings and predefined descriptors, and
// the driver kkcc that routes a field by its source type to a converter family.
#include "base/kkcc.h"

#include "base/kkcc_intern.h"

// The letter that takes the place of type 'D'; 'D' itself means no replacement. kkcc reads it anew
// for each call.
std::atomic<char> kkcc_datform{'D'};
std::atomic<int32_t> kkcc_toa_flag_eg{0};

void kkccSetZahlForm(bool decimalPoint)
{
    // Both characters are exchanged, so that they differ from each other under either setting.
    // Sources of type 'I' do not follow it: kkcc has them read with '.' in any case.
    kkcc_komma.store(decimalPoint ? '.' : ',', std::memory_order_release);
    kkcc_punkt.store(decimalPoint ? ',' : '.', std::memory_order_release);
}

void kkccSetDatForm(char letter)
{
    // Only 'A' and 'e' go with the slash, other letters with the dot. Setting 'D' again restores
    // kkccD, but other descriptors in which kkcc has already replaced 'D' keep their letter.
    kkcc_datpunkt.store(letter == 'A' || letter == 'e' ? '/' : '.', std::memory_order_release);
    // kkccD is shared by every thread's conversions: its type is stored atomically
    // as kkcc reads it
    __atomic_store_n(&kkccD.type, letter, __ATOMIC_RELEASE);
    kkcc_datform.store(letter, std::memory_order_release);
}

// clang-format off
const int32_t kkcc_typen[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // 0x10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40000, 0, 0, 0, 0, 0,                    // 0x20 *
    0, 0, 0, 0, 0, 0, 0x4, 0, 0, 0x2004, 0, 0, 0, 0, 0, 0,                   // 0x30 6 9
    0, 0x4014, 0x20081, 0, 0x4014, 0x408c, 0x400c, 0x408c,                   // 0x40 @ABCDEFG
    0x400c, 0x408c, 0x8000, 0x8c, 0x441, 0x481, 0x401, 0x8000,               // 0x48 HIJKLMNO
    0x20001, 0x4014, 0x82, 0x2084, 0x4004, 0x81, 0x301, 0x10020,             // 0x50 PQRSTUVW
    0x10020, 0x20, 0x20, 0, 0, 0, 0, 0,                                      // 0x58 XYZ
    0, 0x8000, 0x40, 0x8000, 0x8000, 0x4014, 0, 0,                           // 0x60 `abcdefg
    0x4, 0x408c, 0x8000, 0, 0x841, 0x881, 0x801, 0x8000,                     // 0x68 hijklmno
    0x41, 0x4014, 0x82, 0x1081, 0x4004, 0x201, 0x301, 0x20,                  // 0x70 pqrstuvw
    // 0x78 and above: no type
};

// Bit n set: length n allowed. 0: no lengths listed.
const int32_t kkcc_len[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // 0x10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x100, 0, 0, 0, 0, 0,                      // 0x20 * 8
    0, 0, 0, 0, 0, 0, int32_t(0xfffffffeu), 0, 0, 0x7fffe, 0, 0, 0, 0, 0, 0, // 0x30 6 1..31, 9 1..18
    0, 0x560, 0x116, 0x3fe, 0x560, 0x3fffffe, 0x3fffffe, 0x3fffffe,         // 0x40 @ABCDEFG
    0x3fffffe, 0x3fffffe, 0x80, 0, 0, 0x116, 0x116, 0x40,                    // 0x48 HIJKLMNO
    0x116, 0, 0x110, 0x7fffe, 0x3e0, 0x14, 0x110, 0,                         // 0x50 PQRSTUVW
    0, 0, 0, 0, 0, 0, 0, 0,                                                  // 0x58 XYZ
    0, 0x10000, int32_t(0xffffffffu), 0, 0x110, 0x560, 0, 0,                 // 0x60 `abcdefg
    0, 0x3fffffe, 0x110, 0, 0, 0x116, 0x116, 0x40,                           // 0x68 hijklmno
    int32_t(0xffffffffu), 0, 0x110, 0x14, 0x100, 0x110, 0x110, 0,            // 0x70 pqrstuvw
};
// clang-format on

namespace {

// komtab[n] is 10 to the power n, for n from 0 to 18. The next power, 10^19, no longer fits a
// signed 64-bit integer, so the table cannot simply be extended.
constexpr int64_t komtab[19] = {1LL,
                                10LL,
                                100LL,
                                1000LL,
                                10000LL,
                                100000LL,
                                1000000LL,
                                10000000LL,
                                100000000LL,
                                1000000000LL,
                                10000000000LL,
                                100000000000LL,
                                1000000000000LL,
                                10000000000000LL,
                                100000000000000LL,
                                1000000000000000LL,
                                10000000000000000LL,
                                100000000000000000LL,
                                1000000000000000000LL};

constexpr long double dkomtab[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                     1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                     1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

} // namespace

// Published as pointers, so sizeof gives users no element count; they must keep the index within 0
// to 18 themselves.
const int64_t *const kkcc_komtab = komtab;
const long double *const kkcc_dkomtab = dkomtab;

// The 17th element is the closing NUL. Digits come out in upper case, while kkcc_hex2bintab
// accepts both cases; that table ends at 'f', so a character above 102 must not index it.
const char kkcc_hextab[17] = "0123456789ABCDEF";

// clang-format off
const signed char kkcc_hex2bintab[103] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 0x00
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 0x10
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 0x20
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1, -1, -1,             // 0x30 0-9
    -1, 10, 11, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x40 A-F
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 0x50
    -1, 10, 11, 12, 13, 14, 15                                        // 0x60 a-f
};
// clang-format on

const int32_t kkcc_montab[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const unsigned char kkcc_umltab[3][8] = {
    {'{', '|', '}', '[', '\\', ']', '~', '@'},
    {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, '@'},
    {0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, '@'},
};

// The first four values are position, length, type and decimals. Position 1 is the first byte, so
// a caller can pass the address of a plain variable as the record. The descriptors are not const
// because kkcc may store a date form in them and kkccSetSrcDecimals and kkccSetDstDecimals new
// decimals; later users of the same descriptor see such a change.
kkccfeldTyp kkccV = {1, 4, 'V', 0, {0, 0}};
kkccfeldTyp kkccv = {1, 4, 'v', 0, {0, 0}};
kkccfeldTyp kkccu = {1, 4, 'u', 0, {0, 0}};
kkccfeldTyp kkccB4 = {1, 4, 'B', 0, {0, 0}};
kkccfeldTyp kkccB8 = {1, 8, 'B', 0, {0, 0}};
kkccfeldTyp kkccB2 = {1, 2, 'B', 0, {0, 0}};
kkccfeldTyp kkccB1 = {1, 1, 'B', 0, {0, 0}};
kkccfeldTyp kkccr8 = {1, 8, 'r', 0, {0, 0}};
kkccfeldTyp kkccU2 = {1, 2, 'U', 0, {0, 0}};
kkccfeldTyp kkccU4 = {1, 4, 'U', 0, {0, 0}};
kkccfeldTyp kkccs2 = {1, 2, 's', 0, {0, 0}};
kkccfeldTyp kkcc94 = {1, 4, '9', 0, {0, 0}};
kkccfeldTyp kkcc96 = {1, 6, '9', 0, {0, 0}};
kkccfeldTyp kkcc98 = {1, 8, '9', 0, {0, 0}};
kkccfeldTyp kkcc9124 = {1, 12, '9', 4, {0, 0}};
kkccfeldTyp kkcc9104 = {1, 10, '9', 4, {0, 0}};
// The one descriptor that kkccSetDatForm rewrites directly, so dates converted through it follow a
// later change of form too.
kkccfeldTyp kkccD = {1, 10, 'D', 0, {0, 0}};
kkccfeldTyp kkccT = {1, 5, 'T', 0, {0, 0}};
kkccfeldTyp kkccT8 = {1, 8, 'T', 0, {0, 0}};
kkccfeldTyp kkcct = {1, 8, 't', 0, {0, 0}};
kkccfeldTyp kkccF10 = {1, 10, 'F', 0, {0, 0}};
kkccfeldTyp kkccH10 = {1, 10, 'H', 0, {0, 0}};
kkccfeldTyp kkccH60 = {1, 6, 'H', 0, {0, 0}};
kkccfeldTyp kkccH62 = {1, 6, 'H', 2, {0, 0}};
kkccfeldTyp kkccG82 = {1, 8, 'G', 2, {0, 0}};
kkccfeldTyp kkccG80 = {1, 8, 'G', 0, {0, 0}};
// Four decimals, which the name does not show; kkccG220 has the same type and length with none.
kkccfeldTyp kkccG22 = {1, 22, 'G', 4, {0, 0}};
kkccfeldTyp kkccG220 = {1, 22, 'G', 0, {0, 0}};
kkccfeldTyp kkccX = {1, 1, 'X', 0, {0, 0}};
kkccfeldTyp kkccW = {1, 1, 'W', 0, {0, 0}};
kkccfeldTyp kkcch = {1, 1, 'h', 0, {0, 0}};
kkccfeldTyp kkccY = {1, 1, 'Y', 0, {0, 0}};

namespace {

// The type letter and the decimals are the two descriptor bytes that a conversion
// may write; any thread may pass a shared descriptor, so both are accessed as
// relaxed atomics. Position and length are only read.
char loadType(const kkccfeldTyp *f)
{
    return __atomic_load_n(&f->type, __ATOMIC_RELAXED);
}

int8_t loadDecimals(const kkccfeldTyp *f)
{
    return __atomic_load_n(&f->decimals, __ATOMIC_RELAXED);
}

void storeType(kkccfeldTyp *f, char type)
{
    __atomic_store_n(&f->type, type, __ATOMIC_RELAXED);
}

void storeDecimals(kkccfeldTyp *f, int8_t decimals)
{
    __atomic_store_n(&f->decimals, decimals, __ATOMIC_RELAXED);
}

bool isTextTarget(char type)
{
    return type == 'W' || type == 'X' || type == 'Y' || type == 'Z';
}

} // namespace

void kkccSetSrcDecimals(KkccCall &c, int decimals)
{
    // The call's copy and the descriptor are kept equal. The store is skipped when nothing
    // changes, so that a shared descriptor is not written needlessly; otherwise the new decimals
    // stay in it for later calls. The count has to fit int8_t.
    c.sdec = int8_t(decimals);
    if (loadDecimals(c.srcDesc) != int8_t(decimals))
        storeDecimals(c.srcDesc, int8_t(decimals));
}

void kkccSetDstDecimals(KkccCall &c, int decimals)
{
    c.ddec = int8_t(decimals);
    if (loadDecimals(c.dstDesc) != int8_t(decimals))
        storeDecimals(c.dstDesc, int8_t(decimals));
}

int kkccMonthDays(int year, int month)
{
    // With 0 days for an impossible month, a test of a day against the month's length fails for
    // any day from 1 up.
    if (month < 1 || month > 12)
        return 0;
    // The table holds 28 for February, so leap years are caught first: 2024 and 2000 give 29, 1900
    // gives 28.
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return kkcc_montab[month];
}

// Collects what a conversion needs into one KkccCall and hands it to the converter family of the
// source type, whose result it returns; whether the target type fits is left to the converter. The
// source is checked first, so its error is the one returned when both sides are unusable.
int kkcc(kkccfeldTyp *src, kkccfeldTyp *dst, unsigned char *srcRecord, unsigned char *dstRecord)
{
    // Position 0 would address the byte before the record.
    if (!src || !srcRecord || src->position == 0)
        return KKCC_ERR_SOURCE_POSITION;
    if (!dst || !dstRecord || dst->position == 0)
        return KKCC_ERR_TARGET_POSITION;

    KkccCall c;
    c.srcDesc = src;
    c.dstDesc = dst;
    c.styp = loadType(src);
    c.dtyp = loadType(dst);

    // A date form other than 'D' replaces 'D' in the descriptors for good.
    const char datform = kkcc_datform.load(std::memory_order_relaxed);
    if (datform != 'D') {
        if (c.styp == 'D') {
            c.styp = datform;
            storeType(src, datform);
        }
        if (c.dtyp == 'D') {
            c.dtyp = datform;
            storeType(dst, datform);
        }
    }

    c.slen = src->length;
    c.dlen = dst->length;
    c.sdec = loadDecimals(src);
    c.ddec = loadDecimals(dst);
    // Positions count from 1: position 5 lies four bytes into the record. The fields are not
    // checked against the end of a record, whose size kkcc is not told.
    c.sp = srcRecord + (src->position - 1);
    c.dp = dstRecord + (dst->position - 1);
    // The settings are copied once per call, so a converter working from c sees the same
    // separators throughout, even if another thread changes them meanwhile.
    c.komma = kkcc_komma.load(std::memory_order_relaxed);
    c.punkt = kkcc_punkt.load(std::memory_order_relaxed);
    c.datpunkt = kkcc_datpunkt.load(std::memory_order_relaxed);
    c.toaFlagEg = kkcc_toa_flag_eg.load(std::memory_order_relaxed);

    switch (c.styp) {
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'K':
    case 'i':
        return kkccFromNumText(c, c.komma);
    case 'I':
        return kkccFromNumText(c, '.');
    case '9':
    case 'S':
        return kkccFromDigits(c);
    case '6':
        return kkccFromBase62(c);
    case 'h':
        return kkccFromHex(c);
    case 'B':
    case 'm':
    case 'P':
    case 'n':
    case 'M':
    case 'N':
        return kkccFromBinary(c);
    case 'R':
    case 'r':
        return kkccFromReal(c);
    case 'L':
    case 'l':
    case 'p':
    case 'b':
        return kkccFromBit(c);
    case 'T':
    case 't':
        return kkccFromTimeText(c);
    case 'U':
    case 's':
        return kkccFromMinuteCount(c);
    case 'D':
    case 'e':
    case 'Q':
    case 'A':
    case 'q':
        return kkccFromDateText(c);
    case 'J':
    case 'O':
    case 'a':
    case 'o':
        return kkccFromCalendarParts(c);
    case 'V':
    case 'u':
    case 'v':
    case 'd':
    case 'j':
        return kkccFromMinuteTime(c);
    case 'X':
        // From 'X' to a 'B' field the text is read as a number with the current decimal character,
        // from 'X' to 'W' it is passed on as text. Sources of type W, Y and Z go to kkccFromText
        // whatever the target.
        if (!isTextTarget(c.dtyp))
            return kkccFromNumText(c, c.komma);
        return kkccFromText(c);
    case 'W':
    case 'Y':
    case 'Z':
        return kkccFromText(c);
    // Also reached by '*', 'c' and 'w', which have entries in kkcc_typen but no converter as a
    // source.
    default:
        return KKCC_ERR_SOURCE_TYPE;
    }
}

int kkcc_checkset_blank(int len, unsigned char *text)
{
    if (!text || len <= 0)
        return 1;
    // The whole text is searched before anything is written, so a text with a digit stays
    // untouched and returns 0. One without, such as a date field holding only its two dots, is
    // blanked and returns 1, the value that a null or empty text gives as well.
    for (int i = 0; i < len; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            return 0;
    for (int i = 0; i < len; ++i)
        text[i] = ' ';
    return 1;
}
