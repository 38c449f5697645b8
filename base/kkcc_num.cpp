// kkcc_num.cpp: numeric field conversions of kkcc: numeric texts, digit fields,
// binary integers, reals, base-62 and hexadecimal numbers, and the number writer.
#include "base/kkbase64.h"
#include "base/kkcc_intern.h"
#include "base/numtext.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

namespace {

// ltoax flags of the edited-number targets (decimals are or-ed in).
constexpr int flagsE = LTOAX_DEC | LTOAX_GROUP | LTOAX_BLANK;
constexpr int flagsF = LTOAX_DEC | LTOAX_NOSIGN | LTOAX_GROUP | LTOAX_BLANK;
constexpr int flagsG = LTOAX_DEC | LTOAX_BLANK;
constexpr int flagsH = LTOAX_DEC | LTOAX_NOSIGN | LTOAX_BLANK;
constexpr int flagsI = LTOAX_DEC | LTOAX_FLOAT | LTOAX_BLANK;
constexpr int flagsK = LTOAX_DEC | LTOAX_GROUP | LTOAX_FLOAT | LTOAX_BLANK;
constexpr int flagsX = LTOAX_ZERO;

bool isSigned(char type)
{
    return (kkccClass(type) & KKCC_SIGNED) != 0;
}

bool validBinaryLength(uint32_t len)
{
    return len == 1 || len == 2 || len == 4 || len == 8;
}

// Caller checked the length (1, 2, 4 or 8).
int64_t readLe(const unsigned char *p, uint32_t len, bool sign)
{
    switch (len) {
    case 1:
        return sign ? int64_t(int8_t(p[0])) : int64_t(p[0]);
    case 2: {
        uint16_t x;
        std::memcpy(&x, p, 2);
        return sign ? int64_t(int16_t(x)) : int64_t(x);
    }
    case 4: {
        uint32_t x;
        std::memcpy(&x, p, 4);
        return sign ? int64_t(int32_t(x)) : int64_t(x);
    }
    default: {
        uint64_t x;
        std::memcpy(&x, p, 8);
        return int64_t(x);   // above 2^63 - 1 it becomes negative
    }
    }
}

// Big-endian: the little-endian bytes in reverse order (caller checked the length).
int64_t readBe(const unsigned char *p, uint32_t len, bool sign)
{
    unsigned char le[8];
    std::reverse_copy(p, p + len, le);
    return readLe(le, len, sign);
}

// The low len bytes of v; len not 1, 2, 4, 8: error 2 and nothing written.
int writeLe(unsigned char *p, uint32_t len, int64_t v)
{
    switch (len) {
    case 1:
        p[0] = uint8_t(v);
        return 0;
    case 2: {
        const uint16_t x = uint16_t(v);
        std::memcpy(p, &x, 2);
        return 0;
    }
    case 4: {
        const uint32_t x = uint32_t(v);
        std::memcpy(p, &x, 4);
        return 0;
    }
    case 8:
        std::memcpy(p, &v, 8);
        return 0;
    default:
        return KKCC_ERR_LENGTH;
    }
}

int writeBe(unsigned char *p, uint32_t len, int64_t v)
{
    unsigned char le[8];
    const int err = writeLe(le, len, v);
    if (err != 0)
        return err;
    std::reverse_copy(le, le + len, p);
    return 0;
}

// |v| as int64; the smallest value stays as it is (its magnitude does not fit).
int64_t magnitudeOf(int64_t v)
{
    return v < 0 ? int64_t(uint64_t(0) - uint64_t(v)) : v;
}

// Width argument of the text writers; a length beyond int writes nothing.
int widthOf(uint32_t len)
{
    return len > 0x7fffffffu ? -1 : int(len);
}

// Two hex digits per byte of v, least significant byte rightmost, as many bytes as
// the source is long and as fit in pairs; blanks left of them.
void writeHex(const KkccCall &c, int64_t v)
{
    const uint32_t pairs = c.dlen / 2;
    const uint32_t bytes = c.slen < pairs ? c.slen : pairs;
    uint32_t pos = c.dlen;
    for (uint32_t i = 0; i < bytes; ++i) {
        const unsigned b = unsigned(v) & 0xff;
        pos -= 2;
        c.dp[pos] = static_cast<unsigned char>(kkcc_hextab[b >> 4]);
        c.dp[pos + 1] = static_cast<unsigned char>(kkcc_hextab[b & 15]);
        v >>= 8;   // arithmetic: a negative value goes on with FF bytes
    }
    std::memset(c.dp, ' ', pos);
}

// x cut to its integer part after a tolerance of 0.01 in the last place. The
// addition runs rounding away from zero; the thread's rounding mode is
// round-to-nearest again before this returns. False, with *v untouched, when the
// result fits no 64-bit integer (NaN, infinity, beyond the range).
bool cutReal(long double x, int64_t *v)
{
    long double sum = x;
    if (x > 0 || x < 0) {
        std::fesetround(x > 0 ? FE_UPWARD : FE_DOWNWARD);
        // The barriers keep the addition between the two mode switches.
        asm volatile("" : "+m"(sum) : : "memory");
        sum = x > 0 ? sum + 0.01L : sum - 0.01L;
        asm volatile("" : "+m"(sum) : : "memory");
        std::fesetround(FE_TONEAREST);
    }
    if (!(sum > -9223372036854775809.0L && sum < 9223372036854775808.0L))
        return false;
    *v = int64_t(sum);
    return true;
}

} // namespace

int kkccReadInt(const unsigned char *p, uint32_t len, bool sign, bool bigEndian, int64_t *v)
{
    if (!validBinaryLength(len))
        return KKCC_ERR_LENGTH;
    *v = bigEndian ? readBe(p, len, sign) : readLe(p, len, sign);
    return 0;
}

int kkccWriteInt(unsigned char *p, uint32_t len, int64_t v, bool bigEndian)
{
    return bigEndian ? writeBe(p, len, v) : writeLe(p, len, v);
}

int kkccRescale(int64_t *v, int d, int t)
{
    if (d < 0 || d > kkccMaxDecimals || t < 0 || t > kkccMaxDecimals)
        return KKCC_ERR_DECIMALS;
    if (d > t)
        *v /= kkcc_komtab[d - t];
    else if (d < t)
        *v = int64_t(uint64_t(*v) * uint64_t(kkcc_komtab[t - d]));   // no overflow check
    return 0;
}

namespace {

// Edited number ('E' to 'K', 'i'): v with d decimals rescaled to the target's, then
// written with the type's flags and decimal point.
int putEdited(KkccCall &c, int64_t v, int d, int flags, char komma)
{
    const int t = c.ddec;
    const int err = kkccRescale(&v, d, t);
    if (err != 0)
        return err;
    ltoaxSep(v, reinterpret_cast<char *>(c.dp), widthOf(c.dlen), t | flags, komma, c.punkt);
    return 0;
}

} // namespace

int kkccPutNumber(KkccCall &c, int64_t v, int d)
{
    const int t = c.ddec;
    char *text = reinterpret_cast<char *>(c.dp);
    const int width = widthOf(c.dlen);
    int err;

    switch (c.dtyp) {
    case '6':
        encode_base62(uint64_t(v), nullptr, 0, text, width);
        return 0;
    case '9':
        if ((err = kkccRescale(&v, d, t)) != 0)
            return err;
        ltoa9(v, text, width);
        return 0;
    case 'S':
        if ((err = kkccRescale(&v, d, t)) != 0)
            return err;
        ltoaS(v, text, width);
        return 0;
    case 'E':
        return putEdited(c, v, d, flagsE | c.toaFlagEg, c.komma);
    case 'F':
        return putEdited(c, v, d, flagsF, c.komma);
    case 'G':
        return putEdited(c, v, d, flagsG | c.toaFlagEg, c.komma);
    case 'H':
        return putEdited(c, v, d, flagsH, c.komma);
    case 'I':
        // The decimal point of this type is passed to the writer, not set in kkcc_komma.
        return putEdited(c, v, d, flagsI, '.');
    case 'K':
        return putEdited(c, v, d, flagsK, c.komma);
    case 'i':
        return putEdited(c, v, d, flagsI, c.komma);
    case 'X':
        ltoaxSep(v, text, width, flagsX, c.komma, c.punkt);
        return 0;
    case 'h':
        writeHex(c, v);
        return 0;
    case 'B':
    case 'P':
    case 'm':
    case 'n':
        if (!validBinaryLength(c.dlen))
            return KKCC_ERR_LENGTH;
        if ((err = kkccRescale(&v, d, t)) != 0)
            return err;
        return writeLe(c.dp, c.dlen, v);
    case 'M':
    case 'N':
        if (!validBinaryLength(c.dlen))
            return KKCC_ERR_LENGTH;
        if ((err = kkccRescale(&v, d, t)) != 0)
            return err;
        return writeBe(c.dp, c.dlen, v);
    case 'R':
    case 'r': {
        if (c.dlen != 4 && c.dlen != 8)
            return KKCC_ERR_LENGTH;
        if (d < 0 || d > kkccMaxDecimals)
            return KKCC_ERR_DECIMALS;
        const long double x = static_cast<long double>(v) / kkcc_dkomtab[d];
        if (c.dlen == 8) {
            const double y = static_cast<double>(x);
            std::memcpy(c.dp, &y, 8);
        } else {
            const float y = static_cast<float>(x);
            std::memcpy(c.dp, &y, 4);
        }
        return 0;
    }
    case 'U': {
        if (!validBinaryLength(c.dlen))
            return KKCC_ERR_LENGTH;
        if ((err = kkccRescale(&v, d, t)) != 0)
            return err;
        // hhmm -> minutes
        const int64_t minutes = int64_t(uint64_t(v) - uint64_t(v / 100) * 40u);
        return writeLe(c.dp, c.dlen, minutes);
    }
    case 's': {
        if (!validBinaryLength(c.dlen))
            return KKCC_ERR_LENGTH;
        // hundredths of an hour, whatever the decimals, rounded half away from zero
        // (wrapping arithmetic: beyond 1.5e17 hundredths the count is lost anyway)
        const uint64_t sixty = uint64_t(v) * 60u;
        const int64_t minutes = v >= 0 ? int64_t(sixty + 50) / 100 : int64_t(sixty - 50) / 100;
        return writeLe(c.dp, c.dlen, minutes);
    }
    case 'A':
    case 'D':
    case 'e':
    case 'J':
    case 'O':
    case 'a':
    case 'd':
    case 'j':
    case 'o':
    case 'T':
    case 't':
    case 'V':
    case 'u':
    case 'v':
        return kkccNumberToDate(c, v, d);
    case 'b':
    case 'L':
    case 'l':
    case 'p':
        return kkccNumberToBit(c, v, d);
    default:
        return KKCC_ERR_TARGET_TYPE;
    }
}

int kkccFromNumText(KkccCall &c, char komma)
{
    const int sd = c.sdec;
    if (sd < 0 || sd > kkccMaxDecimals)
        return KKCC_ERR_DECIMALS;

    // Decimal digits beyond the source's decimals are checked but not added: the
    // rescaling to the source's decimals would cut them anyway.
    uint64_t v = 0;
    int dec = 0;
    bool inDecimals = false;
    bool haveDigit = false;
    bool haveSign = false;
    bool negative = false;
    for (uint32_t i = 0; i < c.slen; ++i) {
        const unsigned ch = c.sp[i];
        const unsigned digit = ch - '0';
        if (digit < 10) {
            haveDigit = true;
            if (!inDecimals) {
                v = v * 10 + digit;
            } else if (dec < sd) {
                v = v * 10 + digit;
                ++dec;
            }
        } else if (ch == ',' || ch == '.') {
            if (ch == static_cast<unsigned char>(komma)) {
                if (inDecimals)
                    return KKCC_ERR_NUM_SEPARATORS;
                inDecimals = true;
            }
        } else if (ch == ':') {
            continue;
        } else if (ch == '+' || ch == '-') {
            if (haveSign)
                return KKCC_ERR_NUM_SIGNS;
            haveSign = true;
            negative = ch == '-';
        } else if (ch == ' ') {
            if (haveDigit)
                break;
        } else {
            return KKCC_ERR_NUM_CHAR;
        }
    }
    v *= uint64_t(kkcc_komtab[sd - dec]);
    int64_t value = int64_t(v);
    if (negative && isSigned(c.dtyp))
        value = int64_t(uint64_t(0) - v);
    return kkccPutNumber(c, value, sd);
}

int kkccFromDigits(KkccCall &c)
{
    const bool signedSource = c.styp == 'S';
    const uint32_t srcDigits = signedSource && c.slen > 0 ? c.slen - 1 : c.slen;

    switch (c.dtyp) {
    case '9':
    case 'S': {
        // Digit copy aligned on the implied decimal point: target position j and
        // source position k carry the same power of ten.
        const bool signedTarget = c.dtyp == 'S';
        const uint32_t dstDigits = signedTarget && c.dlen > 0 ? c.dlen - 1 : c.dlen;
        const int64_t shift = (int64_t(srcDigits) - c.sdec) - (int64_t(dstDigits) - c.ddec);
        for (uint32_t j = 0; j < dstDigits; ++j) {
            const int64_t k = int64_t(j) + shift;
            c.dp[j] = (k >= 0 && k < int64_t(srcDigits)) ? c.sp[k] : '0';
        }
        if (signedTarget && c.dlen > 0)
            c.dp[dstDigits] = signedSource && c.slen > 0 ? c.sp[srcDigits] : '+';
        return 0;
    }
    case 'D':
    case 'e':
    case 'T':
    case 't':
    case 'V':
    case 'q':
    case 'u':
    case 'v':
        return kkccDigitsToDate(c);
    default:
        break;
    }

    uint64_t v = 0;
    for (uint32_t i = 0; i < srcDigits; ++i) {
        const unsigned digit = unsigned(c.sp[i]) - '0';
        v = v * 10 + (digit < 10 ? digit : 0);
    }
    int64_t value = int64_t(v);
    if (signedSource && c.slen > 0 && c.sp[srcDigits] == '-' && isSigned(c.dtyp))
        value = int64_t(uint64_t(0) - v);
    return kkccPutNumber(c, value, c.sdec);
}

int kkccFromBase62(KkccCall &c)
{
    const int len = c.slen > 0x7fffffffu ? 0x7fffffff : int(c.slen);
    return kkccPutNumber(c, decode_base62(reinterpret_cast<const char *>(c.sp), len), c.sdec);
}

int kkccFromHex(KkccCall &c)
{
    uint64_t v = 0;
    bool started = false;
    for (uint32_t i = 0; i < c.slen; ++i) {
        const unsigned ch = c.sp[i];
        if (ch == ' ') {
            // digit 0 before the number, its end after it
            if (started)
                break;
            continue;
        }
        if (ch > 'f' || kkcc_hex2bintab[ch] < 0)
            return KKCC_ERR_HEX;
        started = true;
        v = v * 16 + unsigned(kkcc_hex2bintab[ch]);
    }
    return kkccPutNumber(c, int64_t(v), c.sdec);
}

int kkccFromBinary(KkccCall &c)
{
    if (!validBinaryLength(c.slen))
        return KKCC_ERR_LENGTH;
    int64_t v;
    switch (c.styp) {
    case 'B':
    case 'm':
        v = readLe(c.sp, c.slen, true);
        break;
    case 'P':
    case 'n':
        v = readLe(c.sp, c.slen, false);
        break;
    case 'M':
        v = readBe(c.sp, c.slen, true);
        break;
    default:   // 'N'
        v = readBe(c.sp, c.slen, false);
        break;
    }
    return kkccPutNumber(c, v, c.sdec);
}

int kkccFromReal(KkccCall &c)
{
    long double x;
    if (c.slen == 8) {
        double y;
        std::memcpy(&y, c.sp, 8);
        x = y;
    } else if (c.slen == 4) {
        float y;
        std::memcpy(&y, c.sp, 4);
        x = y;
    } else {
        return KKCC_ERR_REAL_LENGTH;
    }

    if (c.dtyp == 'r') {
        // Copied unconverted. A target below four bytes cannot hold a float.
        if (c.dlen == 8) {
            const double y = static_cast<double>(x);
            std::memcpy(c.dp, &y, 8);
        } else if (c.dlen >= 4) {
            const float y = static_cast<float>(x);
            std::memcpy(c.dp, &y, 4);
        } else {
            return KKCC_ERR_LENGTH;
        }
        return 0;
    }

    const int t = c.ddec;
    if (t > kkccMaxDecimals)
        return KKCC_ERR_DECIMALS;
    if (t >= 1)
        x *= kkcc_dkomtab[t];
    // A value that fits no integer is refused like decimals that do not fit:
    // nothing written, the descriptors as they were.
    int64_t v = 0;
    if (!cutReal(x, &v))
        return KKCC_ERR_DECIMALS;
    kkccSetSrcDecimals(c, t);
    if (v < 0 && !isSigned(c.dtyp))
        v = magnitudeOf(v);
    return kkccPutNumber(c, v, t);
}
