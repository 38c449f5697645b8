// numtext.cpp: 64-bit integers as digit texts in fixed-width fields.
#include "base/numtext.h"

#include <cstring>

std::atomic<char> kkcc_komma{','};
std::atomic<char> kkcc_punkt{'.'};

namespace {

// |value| without overflow for the smallest int64.
uint64_t magnitude(int64_t value)
{
    return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
}

// Digits of mag from buf[end - 1] leftwards down to buf[0], zeros on the left.
void zeroDigits(uint64_t mag, char *buf, int end)
{
    for (int i = end - 1; i >= 0; --i) {
        buf[i] = char('0' + mag % 10);
        mag /= 10;
    }
}

// The longest text ltoax can build: 255 decimals, separator and '0', or 20
// digits with 6 group separators, and a sign.
constexpr int maxEdited = 300;

} // namespace

char *ltoa9(int64_t value, char *buf, int width)
{
    if (width > 0)
        zeroDigits(magnitude(value), buf, width);
    return buf;
}

char *ltoaS(int64_t value, char *buf, int width)
{
    if (width <= 0)
        return buf;
    buf[width - 1] = value < 0 ? '-' : '+';
    zeroDigits(magnitude(value), buf, width - 1);
    return buf;
}

char *ltoax(int64_t value, char *buf, int width, int flags)
{
    return ltoaxSep(value, buf, width, flags, kkcc_komma.load(std::memory_order_relaxed),
                    kkcc_punkt.load(std::memory_order_relaxed));
}

char *ltoaxSep(int64_t value, char *buf, int width, int flags, char komma, char punkt)
{
    if (width < 0)
        return buf;
    if ((flags & LTOAX_NUL) && !(flags & LTOAX_LEFT))
        buf[width] = '\0';

    // The text is built right-aligned in tmp, then placed: positions outside
    // the text are touched only as the fill flags say (a left-aligned text
    // ended by a NUL leaves the rest of the field alone).
    char tmp[maxEdited];
    int c = width < maxEdited ? width : maxEdited;   // free positions, counted down
    const int textEnd = c;
    const bool neg = value < 0;
    uint64_t mag = magnitude(value);

    char floatSign = 0;
    char lastSign = 0;
    if (neg) {
        if (flags & LTOAX_NOSIGN)
            ;
        else if (flags & LTOAX_FLOAT)
            floatSign = '-';
        else
            lastSign = '-';
    } else if (flags & LTOAX_PLUS) {
        if (flags & LTOAX_FLOAT)
            floatSign = '+';
        else
            lastSign = (flags & (LTOAX_GROUP | LTOAX_DEC)) ? ' ' : '+';
    }
    if (lastSign && c > 0)
        tmp[--c] = lastSign;

    bool done = false;
    const int decimals = (flags & LTOAX_DEC) ? (flags & 0xff) : 0;
    if (decimals > 0 && c > 0) {
        for (int i = 0; i < decimals && c > 0; ++i) {
            tmp[--c] = char('0' + mag % 10);
            mag /= 10;
        }
        if (c > 0) {
            tmp[--c] = komma;
            if (mag == 0 && c > 0) {
                tmp[--c] = '0';
                done = true;
            }
        }
    } else if (mag == 0 && c > 0) {
        tmp[--c] = '0';
        done = true;
    }

    if (!done) {
        int inGroup = 0;
        while (mag != 0 && c > 0) {
            if (inGroup == 3) {
                // Only between digits: a separator that fills the field ends the text.
                tmp[--c] = punkt;
                inGroup = 0;
                continue;
            }
            tmp[--c] = char('0' + mag % 10);
            mag /= 10;
            if (flags & LTOAX_GROUP)
                ++inGroup;
        }
    }

    if (floatSign && c > 0)
        tmp[--c] = floatSign;

    const int len = textEnd - c;
    if (flags & LTOAX_BLANK) {
        std::memset(buf, ' ', size_t(width - len));
        std::memcpy(buf + width - len, tmp + c, size_t(len));
    } else if (flags & LTOAX_ZERO) {
        std::memset(buf, '0', size_t(width - len));
        std::memcpy(buf + width - len, tmp + c, size_t(len));
    } else if (flags & LTOAX_LEFT) {
        std::memcpy(buf, tmp + c, size_t(len));
        if (flags & LTOAX_NUL)
            buf[len] = '\0';
        else
            std::memset(buf + len, ' ', size_t(width - len));
    } else {
        std::memcpy(buf + width - len, tmp + c, size_t(len));
    }
    return buf;
}
