// kkcc_text.cpp: text, hexadecimal and bit field conversions of kkcc: UTF-8 and
// 8-bit texts, hexadecimal dumps, the old German code sets, and bit fields.
#include "base/kkcc_intern.h"
#include "base/kku.h"

#include <cstring>

namespace {

uint32_t minLen(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

long longLen(uint32_t len)
{
    return len > 0x7fffffffu ? 0x7fffffffL : long(len);
}

// Copies the shorter of both lengths; a shorter source leaves blanks after it.
void copyPadded(KkccCall &c)
{
    const uint32_t n = minLen(c.slen, c.dlen);
    std::memcpy(c.dp, c.sp, n);
    std::memset(c.dp + n, ' ', c.dlen - n);
}

// Two digits per source byte, high nibble first, while two target positions remain;
// a single remaining position and everything after the last byte become blanks.
void hexDump(KkccCall &c)
{
    uint32_t pos = 0;
    for (uint32_t i = 0; i < c.slen && c.dlen - pos >= 2; ++i) {
        const unsigned b = c.sp[i];
        c.dp[pos++] = static_cast<unsigned char>(kkcc_hextab[b >> 4]);
        c.dp[pos++] = static_cast<unsigned char>(kkcc_hextab[b & 15]);
    }
    std::memset(c.dp + pos, ' ', c.dlen - pos);
}

// Value of a hexadecimal digit; a blank counts as 0; -1 for anything else.
int hexValue(unsigned ch)
{
    if (ch == ' ')
        return 0;
    if (ch > 'f')
        return -1;
    return kkcc_hex2bintab[ch];
}

// 'Y' into 'X': each pair of digits becomes one byte.
int hexToBytes(KkccCall &c)
{
    const uint32_t n = minLen(c.slen / 2, c.dlen);
    for (uint32_t i = 0; i < n; ++i) {
        const int hi = hexValue(c.sp[2 * i]);
        const int lo = hexValue(c.sp[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return KKCC_ERR_HEX;   // the bytes before stay written
        c.dp[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    std::memset(c.dp + n, ' ', c.dlen - n);
    return 0;
}

// 'Y' into 'Y'; a source of length 0 is read up to its NUL.
void copyHex(KkccCall &c)
{
    if (c.slen >= c.dlen) {
        std::memcpy(c.dp, c.sp, c.dlen);
    } else if (c.slen > 0) {
        copyPadded(c);
    } else {
        uint32_t n = 0;
        while (n < c.dlen && c.sp[n] != 0)
            ++n;
        std::memcpy(c.dp, c.sp, n);
        std::memset(c.dp + n, ' ', c.dlen - n);
    }
}

// Column of ch in the row of a code set; -1 when it is none of its umlauts.
int umlautColumn(int codeSet, unsigned char ch)
{
    for (int k = 0; k < 8; ++k)
        if (kkcc_umltab[codeSet][k] == ch)
            return k;
    return -1;
}

// An 8-bit text (ISO-8859-1 umlauts) into a code set.
int textToCodeSet(KkccCall &c)
{
    const int set = c.ddec;
    if (set < 0 || set > 2)
        return KKCC_ERR_CODE_SET;
    const uint32_t n = minLen(c.slen, c.dlen);
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char ch = c.sp[i];
        const int k = ch == '@' ? -1 : umlautColumn(2, ch);
        c.dp[i] = k < 0 ? ch : kkcc_umltab[set][k];
    }
    std::memset(c.dp + n, ' ', c.dlen - n);
    return 0;
}

// A 'Z' text from its code set into another; only characters above 'Z' can be
// umlauts of a set.
int codeSetToCodeSet(KkccCall &c, int toSet)
{
    const int fromSet = c.sdec;
    if (fromSet < 0 || fromSet > 2 || toSet < 0 || toSet > 2)
        return KKCC_ERR_CODE_SET;
    const uint32_t n = minLen(c.slen, c.dlen);
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char ch = c.sp[i];
        const int k = ch > 'Z' ? umlautColumn(fromSet, ch) : -1;
        c.dp[i] = k < 0 ? ch : kkcc_umltab[toSet][k];
    }
    std::memset(c.dp + n, ' ', c.dlen - n);
    return 0;
}

// Bit b of an unsigned integer of 1, 2, 4 or 8 bytes.
int readBit(const KkccCall &c, bool bigEndian, int64_t *value)
{
    int64_t x;
    const int err = kkccReadInt(c.sp, c.slen, false, bigEndian, &x);
    if (err)
        return err;
    *value = int64_t((uint64_t(x) >> (unsigned(c.sdec) & 63)) & 1);
    return 0;
}

} // namespace

int kkccFromText(KkccCall &c)
{
    switch (c.styp) {
    case 'W':
        if (c.dtyp == 'W') {
            copyPadded(c);
            return 0;
        }
        if (c.dtyp == 'X') {
            kku_from_utf8(reinterpret_cast<const char *>(c.sp), longLen(c.slen),
                          reinterpret_cast<char *>(c.dp), c.dlen, KKU_BLANK);
            return 0;
        }
        // A bit field is one byte whose length counts bits: a dump over its
        // length would write past it, and it takes bits only from '9' 'H' 'X'.
        if (c.dtyp == 'b')
            return KKCC_ERR_BIT_TARGET;
        hexDump(c);   // any other target gets the bytes in hexadecimal
        return 0;
    case 'X':
        switch (c.dtyp) {
        case 'W':
            kku_to_utf8(c.sp, longLen(c.slen), reinterpret_cast<char *>(c.dp), c.dlen, KKU_BLANK);
            return 0;
        case 'X':
            copyPadded(c);
            return 0;
        case 'Y':
            hexDump(c);
            return 0;
        case 'Z':
            return textToCodeSet(c);
        default:
            return KKCC_ERR_TARGET_TYPE;   // the driver reads it as a number instead
        }
    case 'Y':
        if (c.dtyp == 'Y') {
            copyHex(c);
            return 0;
        }
        if (c.dtyp == 'X')
            return hexToBytes(c);
        return KKCC_ERR_Y_TARGET;
    default:   // 'Z'
        if (c.dtyp == 'Z')
            return codeSetToCodeSet(c, c.ddec);
        if (c.dtyp == 'X')
            return codeSetToCodeSet(c, 2);
        return KKCC_ERR_Z_TARGET;
    }
}

int kkccFromBit(KkccCall &c)
{
    int64_t value = 0;
    int err;
    switch (c.styp) {
    case 'b':
        if (c.slen > 8 || c.sdec < 0 || c.sdec > 7)
            return KKCC_ERR_BIT_SIZE;
        if (c.slen + uint32_t(c.sdec) > 8)
            return KKCC_ERR_DECIMALS;
        // the field's bits at the bottom, the bits above it above them
        value = c.sp[0] >> (8 - c.slen - uint32_t(c.sdec));
        break;
    case 'L':
        if ((err = readBit(c, true, &value)) != 0)
            return err;
        break;
    default:   // 'l' 'p'
        if ((err = readBit(c, false, &value)) != 0)
            return err;
        break;
    }

    switch (c.dtyp) {
    case '9':
    case 'H':
    case 'X':
        // '0' or '1' from the right for bit 0 upwards
        for (uint32_t i = 0; i < c.dlen; ++i) {
            const bool set = i < 8 && ((value >> i) & 1) != 0;
            c.dp[c.dlen - 1 - i] = set ? '1' : '0';
        }
        return 0;
    case 'B':
    case 'P':
        kkccSetDstDecimals(c, 0);
        kkccWriteInt(c.dp, c.dlen, value & 1, false);   // other lengths: nothing written
        return 0;
    default:
        return KKCC_ERR_BIT_TARGET;
    }
}

int kkccNumberToBit(KkccCall &c, int64_t v, int)
{
    if (c.dtyp == 'b') {
        if (c.styp != '9' && c.styp != 'H' && c.styp != 'X')
            return KKCC_ERR_BIT_TARGET;
        if (c.ddec < 0 || c.dlen + uint32_t(c.ddec) > 8)
            return KKCC_ERR_BIT_SIZE;
        // one bit per source character from bit 7 - decimals downwards
        unsigned byte = c.dp[0];
        int bit = 7 - c.ddec;
        for (uint32_t i = 0; i < c.slen && bit >= 0; ++i, --bit) {
            if (c.sp[i] == '1')
                byte |= 1u << bit;
            else
                byte &= ~(1u << bit);
        }
        c.dp[0] = static_cast<unsigned char>(byte);
        return 0;
    }

    // 'L' big-endian, 'l' 'p' little-endian: one bit set or cleared, the rest kept
    const bool bigEndian = c.dtyp == 'L';
    int64_t x;
    const int err = kkccReadInt(c.dp, c.dlen, false, bigEndian, &x);
    if (err)
        return err;
    const uint64_t mask = uint64_t(1) << (unsigned(c.ddec) & 63);
    const uint64_t y = v != 0 ? uint64_t(x) | mask : uint64_t(x) & ~mask;
    return kkccWriteInt(c.dp, c.dlen, int64_t(y), bigEndian);
}
