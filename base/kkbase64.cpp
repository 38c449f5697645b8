// kkbase64.cpp: Base64 (RFC 4648), base-62 numbers and crypt-style password texts.
#include "base/kkbase64.h"

namespace {

const char b64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char b62Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Nothing is checked: '=' and everything above 'z' count as 0, other
// characters outside the alphabet give some 6-bit value.
unsigned b64Value(char ch)
{
    const unsigned c = static_cast<unsigned char>(ch);
    // The tests run from the top of ASCII down, so each needs only its lower bound. Characters
    // between two ranges fall into the lower one: '_' gives 30.
    if (c > 'z' || c == '=')
        return 0;
    if (c >= 'a')
        return (c - 'a' + 26) & 63;
    if (c >= 'A')
        return (c - 'A') & 63;
    if (c >= '0')
        return (c - '0' + 52) & 63;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

// Values 0-11 become '.' to '9', 12-37 'A' to 'Z' and 38-63 'a' to 'z'. The mask lets callers pass
// a shifted word whose higher bits are still set.
char pwChar(unsigned v)
{
    v &= 63;
    if (v < 12)
        return char(v + 46);
    if (v < 38)
        return char(v + 53);
    return char(v + 59);
}

unsigned pwValue(char ch)
{
    const unsigned c = static_cast<unsigned char>(ch);
    // The inverse of pwChar. A character below '.' wraps around in unsigned arithmetic and the
    // mask brings it back into 0-63, so nothing is rejected.
    if (c < 58)
        return (c - 46) & 63;
    if (c <= 'Z')
        return (c - 53) & 63;
    return (c - 59) & 63;
}

} // namespace

size_t encode_base64(const unsigned char *src, size_t n, char *dst, size_t size)
{
    if (!dst || (!src && n > 0))
        return 0;
    size_t count = 0;
    size_t i = 0;
    // A group is written only when all four characters fit.
    while (i < n && count + 4 <= size) {
        const unsigned b0 = src[i];
        // Missing bytes count as 0 and their characters become '=': the single byte 0x4D gives the
        // values 19 and 16, hence TQ==.
        const unsigned b1 = i + 1 < n ? src[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? src[i + 2] : 0;
        const unsigned bits = (b0 << 16) | (b1 << 8) | b2;
        dst[count] = b64Alphabet[(bits >> 18) & 63];
        dst[count + 1] = b64Alphabet[(bits >> 12) & 63];
        dst[count + 2] = i + 1 < n ? b64Alphabet[(bits >> 6) & 63] : '=';
        dst[count + 3] = i + 2 < n ? b64Alphabet[bits & 63] : '=';
        count += 4;
        i += 3;
    }
    if (count < size)
        dst[count] = '\0';
    return count;
}

size_t decode_base64(const char *src, size_t n, unsigned char *dst, size_t size)
{
    if (!dst || (!src && n > 0))
        return 0;
    size_t count = 0;
    // Groups are taken by position and nothing is skipped: a line break would occupy one of the
    // four places and shift the groups after it.
    for (size_t i = 0; i < n && count < size; i += 4) {
        // A group cut short by the end of the input: the missing characters count as 0.
        char c[4];
        for (size_t k = 0; k < 4; ++k)
            c[k] = i + k < n ? src[i + k] : 'A';
        const unsigned bits = (b64Value(c[0]) << 18) | (b64Value(c[1]) << 12)
                              | (b64Value(c[2]) << 6) | b64Value(c[3]);
        dst[count++] = static_cast<unsigned char>(bits >> 16);
        // Only '=' shortens a group. TQ== gives one byte, but a bare TQ at the end of the input is
        // filled up with 'A' and gives three, 0x4D and two zeros.
        if (!(c[2] == '=' && c[3] == '=') && count < size)
            dst[count++] = static_cast<unsigned char>(bits >> 8);
        if (c[2] != '=' && c[3] != '=' && count < size)
            dst[count++] = static_cast<unsigned char>(bits);
    }
    if (count < size)
        dst[count] = '\0';
    return count;
}

int encode_base62(uint64_t value, const char *digits, int ndigits, char *out, int size)
{
    // digits replaces value when both are given. The low four bits of an ASCII digit are its
    // number; a total beyond 64 bits wraps around.
    if (digits) {
        value = 0;
        for (int i = 0; i < ndigits; ++i)
            value = value * 10 + (static_cast<unsigned char>(digits[i]) & 15);
    }
    char tmp[16];   // 2^64 has 11 base-62 digits
    int count = 0;
    while (value != 0) {
        tmp[count++] = b62Digits[value % 62];
        value /= 62;
    }
    if (!out)
        return count;
    if (size <= 0)
        return count > size ? count : size;
    // tmp holds the lowest digit first, hence the reversed copy. 3843 is zz and becomes 00zz in a
    // size of 4; 3844 is 100, so a size of 2 receives 10 and the return value 3 shows the loss.
    // Zero has no digits and comes out as padding alone.
    if (count <= size) {
        const int pad = size - count;
        for (int i = 0; i < pad; ++i)
            out[i] = '0';
        for (int i = 0; i < count; ++i)
            out[pad + i] = tmp[count - 1 - i];
        return size;
    }
    // Only the most significant digits fit.
    for (int i = 0; i < size; ++i)
        out[i] = tmp[count - 1 - i];
    return count;
}

int64_t decode_base62(const char *text, int len)
{
    if (!text)
        return 0;
    // Unsigned, so that too large a number wraps instead of overflowing a signed type; a value
    // from 2^63 up is returned as a negative number.
    uint64_t value = 0;
    for (int i = 0; i < len; ++i) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        unsigned d;
        if (c < ':')
            d = c - '0';
        else if (c <= 'Z')
            d = c - 55;
        else if (c <= 'z')
            d = c - 61;
        else
            d = 0;
        value = value * 62 + (d & 63);
    }
    return int64_t(value);
}

int encode_passwd(const unsigned char *src, int n, char *dst, int size)
{
    if (!dst || (!src && n > 0))
        return 0;
    int count = 0;
    for (int i = 0; i < n; i += 3) {
        const int rest = n - i;
        // One or two left-over bytes both take three characters, so the text does not tell how
        // many there were: the byte 0x41 gives "EE.", which decode_passwd turns into 0x41 and two
        // zeros. A caller that needs the exact length must keep it elsewhere.
        const int chars = rest >= 3 ? 4 : 3;
        if (count + chars > size)
            break;
        const unsigned b0 = src[i];
        const unsigned b1 = rest > 1 ? src[i + 1] : 0;
        const unsigned b2 = rest > 2 ? src[i + 2] : 0;
        const unsigned bits = (b0 << 16) | (b1 << 8) | b2;
        dst[count++] = pwChar(bits >> 18);
        dst[count++] = pwChar(bits >> 12);
        dst[count++] = pwChar(bits >> 6);
        if (chars == 4)
            dst[count++] = pwChar(bits);
    }
    if (count < size)
        dst[count] = '\0';
    return count;
}

int decode_passwd(const char *src, int len, unsigned char *dst, int size)
{
    if (!dst || (!src && len > 0))
        return 0;
    int count = 0;
    for (int i = 0; i < len && count < size; i += 4) {
        const int rest = len - i;
        // Three characters already give three bytes, the last one completed with zero bits; two
        // give two and one gives one.
        const int bytes = rest >= 3 ? 3 : rest;
        unsigned bits = 0;
        for (int k = 0; k < 4; ++k)
            bits = (bits << 6) | (k < rest ? pwValue(src[i + k]) : 0);
        for (int k = 0; k < bytes && count < size; ++k)
            dst[count++] = static_cast<unsigned char>(bits >> (16 - 8 * k));
    }
    if (count < size)
        dst[count] = '\0';
    return count;
}
