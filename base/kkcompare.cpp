// kkcompare.cpp: comparison of fixed-length and NUL-terminated texts, wildcard
// match, blank test and the two text keys. Bytes compare as unsigned characters.
#include "base/kkcompare.h"

#include <cstdint>
#include <cstring>

namespace {

// Compares texts given as pointer and length, matches patterns and derives integer keys, keeping
// no state between calls. Most lengths pass through lenOf first: a null text gets length 0, a
// length of 0 becomes the distance to the NUL, and a negative one becomes 0. The loops and
// byteCompare then run on plain bounds, so a null text is not read. vgl_hash2 and vgl_blank treat
// their count by rules of their own.
int lenOf(const void *s, int len)
{
    if (!s)
        return 0;
    if (len == 0)
        return int(std::strlen(static_cast<const char *>(s)));
    return len < 0 ? 0 : len;
}

// memcmp with a defined result: the difference of the first unequal bytes.
int byteCompare(const void *a, const void *b, int n)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    for (int i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return int(pa[i]) - int(pb[i]);
    }
    return 0;
}

unsigned char uc(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

int vglne(const unsigned char *a, int alen, const unsigned char *b, int blen, int fill)
{
    alen = lenOf(a, alen);
    blen = lenOf(b, blen);
    const int common = alen < blen ? alen : blen;
    const int r = byteCompare(a, b, common);
    if (r != 0)
        return r;
    // At most one text has a surplus. With fill 32, "AB" against "ABC" gives 32 - 67 = -35, and
    // "AB" against "AB  " gives 0.
    if (alen > blen) {
        for (int i = common; i < alen; ++i) {
            if (a[i] != fill)
                return int(a[i]) - fill;
        }
    } else {
        for (int i = common; i < blen; ++i) {
            if (b[i] != fill)
                return fill - int(b[i]);
        }
    }
    return 0;
}

int vglz(const char *a, const char *b, int end)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    // Either ending counts the same: with end ';' the texts "AB;x" and "AB" compare equal although
    // ';' and NUL differ.
    auto ended = [end](char c) { return c == '\0' || uc(c) == uc(char(end)); };
    int i = 0;
    while (a[i] == b[i] && !ended(a[i]))
        ++i;
    if (ended(b[i]) && ended(a[i]))
        return 0;
    return int(uc(a[i])) - int(uc(b[i]));
}

int vgln(const char *a, int alen, const char *b, int blen)
{
    if (alen == 0 && blen == 0) {
        // Counting the NUL in makes a text that is a prefix of the other differ there and come out
        // smaller.
        const int n = int(std::strlen(a ? a : "")) + 1;
        const int m = int(std::strlen(b ? b : "")) + 1;
        return byteCompare(a ? a : "", b ? b : "", n < m ? n : m);
    }
    alen = lenOf(a, alen);
    blen = lenOf(b, blen);
    const int r = byteCompare(a, b, alen < blen ? alen : blen);
    return r != 0 ? r : alen - blen;
}

int vglnm(const char *text, int tlen, const char *pattern, int plen, char any, char star)
{
    tlen = lenOf(text, tlen);
    plen = lenOf(pattern, plen);

    if (star == 0) {
        const int common = tlen < plen ? tlen : plen;
        for (int i = 0; i < common; ++i) {
            if (pattern[i] == any || pattern[i] == text[i])
                continue;
            return uc(text[i]) < uc(pattern[i]) ? -1 : 1;
        }
        if (tlen == plen)
            return 0;
        if (tlen > plen)
            return 1;
        for (int i = common; i < plen; ++i) {
            if (pattern[i] != any)
                return -1;
        }
        return 0;
    }

    int ti = 0;
    int pi = 0;
    int starP = -1;       // pattern position of the last star passed
    int starT = 0;        // text position that star's run ends at so far
    auto restBlank = [](const char *s, int from, int to) {
        for (int i = from; i < to; ++i) {
            if (s[i] != ' ')
                return false;
        }
        return true;
    };
    // On a mismatch the last star takes one more character and matching resumes behind it. For
    // "ABC  " and "A*C" the star first takes nothing, B fails against C, the star takes B, C
    // matches, and the blanks left over are accepted.
    while (ti < tlen) {
        if (pi < plen && pattern[pi] == star) {
            starP = pi++;
            starT = ti;
            continue;
        }
        if (pi < plen && (pattern[pi] == any || pattern[pi] == text[ti])) {
            ++ti;
            ++pi;
            continue;
        }
        if (starP >= 0 && pi >= plen && restBlank(text, ti, tlen))
            return 0;     // trailing blanks of the text after a star
        if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
            continue;
        }
        return 1;
    }
    // The unused pattern may hold stars, and blanks once a star was seen: "AB" matches "AB*  " but
    // not "AB  ".
    bool seenStar = starP >= 0;
    for (; pi < plen; ++pi) {
        if (pattern[pi] == star)
            seenStar = true;
        else if (!(seenStar && pattern[pi] == ' '))
            return 1;
    }
    return 0;
}

int vgl_hash(const unsigned char *s, int len, int *key1, int *key2)
{
    uint32_t k1 = 0;
    uint32_t k2 = 0;
    if (s) {
        const int n = lenOf(s, len);
        for (int i = 0; i < 8; ++i) {
            // Positions past the end count as 0: "ABC" gives key1 0x41424300 and key2 0.
            const uint32_t byte = i < n ? s[i] : 0;
            if (i < 4)
                k1 |= byte << (8 * (3 - i));
            else
                k2 |= byte << (8 * (7 - i));
        }
    }
    if (key1)
        *key1 = int(k1);
    if (key2)
        *key2 = int(k2);
    return int(k1);
}

unsigned int vgl_hash2(const char *s, int count, int stopAtBlank)
{
    if (!s || count < 0)
        return 0;
    uint32_t sum = 0;
    // A positive count reads on across NULs, which add nothing. "AB" gives 65 * 1 + 66 * 2 = 197;
    // the sum wraps at 32 bits.
    for (int i = 0; count == 0 ? s[i] != '\0' : i < count; ++i) {
        if (stopAtBlank && s[i] == ' ')
            break;
        sum += uint32_t(uc(s[i])) * uint32_t(i + 1);
    }
    return sum;
}

int vgl_blank(const unsigned char *s, int len)
{
    // A length of 0 means empty here, not up to the NUL.
    if (len <= 0 || !s)
        return 1;
    for (int i = 0; i < len; ++i) {
        if (s[i] > 32)
            return 0;
    }
    return 1;
}
