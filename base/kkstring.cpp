// kkstring.cpp: blank-padded fixed-length fields, NUL-terminated texts and the
// appending output cursor of the base library.
#include "base/kkstring.h"

#include "base/numtext.h"

#include <cstring>
#include <cwchar>

namespace {

// Converts between blank-padded fixed-length fields and NUL-terminated strings, and appends text,
// numbers and hex forms to a growing output line. The field functions limit themselves to the
// given field size, whereas the functions that take a cursor get no size, so their caller must
// provide enough room. Byte and wide appends share the templates catuT and catbluT, and the number
// appends build on ltoax. Where control bytes are trimmed along with blanks, the test below
// decides; its unsigned cast makes bytes from 0x80, such as those of UTF-8, count as text.
bool aboveBlank(char c)
{
    return static_cast<unsigned char>(c) > 0x20;
}

bool aboveBlankW(wchar_t c)
{
    return static_cast<uint32_t>(c) > 0x20;
}

// Length of a text given by length argument: 0 means up to the NUL.
int textLen(const char *s, int len)
{
    if (!s)
        return 0;
    return len == 0 ? int(std::strlen(s)) : len;
}

// Number of characters catu/catuw take from from in mode len.
template <class Ch>
int catuCount(int len, const Ch *from)
{
    // An explicit length is taken as it is, without looking for a NUL, so from must really hold
    // that many characters.
    if (len > 0)
        return len;
    int n = 0;
    switch (len) {
    case CATU_NUL:
        while (from[n] != Ch(0))
            ++n;
        return n;
    case CATU_BLANK:
    case CATU_BLANK2:
        while (from[n] != Ch(0) && from[n] != Ch(' '))
            ++n;
        return n;
    case CATU_TRIM:
        while (from[n] != Ch(0))
            ++n;
        // Only real blanks go here, unlike in catbluT, which also drops tabs and other control
        // characters.
        while (n > 0 && from[n - 1] == Ch(' '))
            --n;
        return n;
    default:
        return 0;
    }
}

template <class Ch>
int catuT(int len, Ch **cursor, const Ch *from)
{
    if (!cursor || !*cursor || !from)
        return 0;
    const int n = catuCount(len, from);
    if (n > 0)
        std::memcpy(*cursor, from, size_t(n) * sizeof(Ch));
    *cursor += n;
    return n;
}

// The appended characters not above blank at the end count as not written.
template <class Ch, class Above>
int catbluT(int len, Ch **cursor, const Ch *str, Above above)
{
    if (!cursor || !*cursor || !str)
        return 0;
    int n = len;
    if (len == 0) {
        n = 0;
        while (str[n] != Ch(0))
            ++n;
    }
    if (n <= 0)
        return 0;
    // The whole text is copied before trimming, so the buffer needs room for all n characters:
    // "ab" and two blanks write 4 but advance the cursor by 2, and the next append overwrites the
    // rest.
    std::memcpy(*cursor, str, size_t(n) * sizeof(Ch));
    while (n > 0 && !above((*cursor)[n - 1]))
        --n;
    *cursor += n;
    return n;
}

// How many characters cpybl1 and cpybl2 may look at in str: a length of 0 means up
// to toLen; no source or a negative length gives none.
int copyLimit(int toLen, const char *str, int strLen)
{
    // The limit bounds only the count; the callers' loops must still stop at a NUL, since with
    // strLen 0 the source may be shorter than toLen.
    if (!str || strLen < 0)
        return 0;
    return strLen == 0 ? toLen : (strLen < toLen ? strLen : toLen);
}

} // namespace

void cpy0(char *to, int toLen, const char *from, int fromLen)
{
    if (!to || toLen <= 0)
        return;
    int n = 0;
    if (from) {
        if (fromLen > 0) {
            // With an explicit length a NUL inside the source does not end the copy; one byte
            // stays reserved for the terminator.
            n = fromLen < toLen - 1 ? fromLen : toLen - 1;
            std::memcpy(to, from, size_t(n));
        } else if (fromLen == 0) {
            while (n < toLen - 1 && from[n] != '\0') {
                to[n] = from[n];
                ++n;
            }
        }
    }
    to[n] = '\0';
}

int cpybl(char *to, int toLen, const char *from, int fromLen)
{
    if (!to || toLen <= 0)
        return 0;
    int n = textLen(from, fromLen);
    if (n < 0)
        n = 0;
    // Cutting comes before trimming, so a cut inside a gap leaves no trailing blanks: "ab  cd"
    // with toLen 5 is cut to "ab  " and ends as "ab", length 2.
    if (n > toLen - 1)
        n = toLen - 1;
    while (n > 0 && !aboveBlank(from[n - 1]))
        --n;
    // memmove lets a field be converted in place.
    if (n > 0)
        std::memmove(to, from, size_t(n));
    to[n] = '\0';
    return n;
}

int cpybl1(char *to, int toLen, const char *str, int strLen)
{
    if (!to || toLen < 0)
        return 0;
    const int limit = copyLimit(toLen, str, strLen);
    int n = 0;
    while (n < limit && str[n] != '\0' && str[n] != ' ') {
        to[n] = str[n];
        ++n;
    }
    to[n] = '\0';
    return n;
}

int cpybl2(char *to, int toLen, const char *str, int strLen)
{
    if (!to || toLen < 0)
        return 0;
    const int limit = copyLimit(toLen, str, strLen);
    int n = 0;
    while (n < limit && str[n] != '\0') {
        if (str[n] == ' ') {
            // The source ends where its length does; never look beyond it.
            const bool atEnd = strLen > 0 && n + 1 >= strLen;
            const char next = atEnd ? '\0' : str[n + 1];
            // A single blank inside the text passes, a double or final one ends it: "a b  c" gives
            // "a b".
            if (next == ' ' || next == '\0')
                break;
        }
        to[n] = str[n];
        ++n;
    }
    to[n] = '\0';
    return n;
}

void cpyW(char *to, int toLen, const char *from, int fromLen)
{
    if (!to || toLen <= 0)
        return;
    int n = 0;
    if (from) {
        // A longer text is cut to the field without a mark; a null source or a negative length
        // leaves n at 0 and so gives an all-blank field.
        if (fromLen >= toLen) {
            n = toLen;
        } else if (fromLen > 0) {
            n = fromLen;
        } else if (fromLen == 0) {
            while (n < toLen && from[n] != '\0')
                ++n;
        }
        std::memmove(to, from, size_t(n));
    }
    std::memset(to + n, ' ', size_t(toLen - n));
}

char *setW(char *buf, int c, int len)
{
    if (buf && len > 0)
        std::memset(buf, c, size_t(len));
    return buf;
}

int setbl0(char *str, int count)
{
    if (!str || count < 1)
        return 0;
    int n = count - 1;
    // When the reserved last byte is above blank it is simply overwritten and count - 1 returned,
    // without trimming. Otherwise the scan runs back: "ab" in a field of 5 gives 2, and an
    // all-blank field gives 0.
    if (!aboveBlank(str[n])) {
        while (n > 0 && !aboveBlank(str[n - 1]))
            --n;
    }
    str[n] = '\0';
    return n;
}

int catu(int len, char **cursor, const char *from)
{
    return catuT(len, cursor, from);
}

int catNULL(int len, char **cursor, const char *from)
{
    // The marker is written in full whatever len says, because len describes the missing text.
    if (!from)
        return catuT(0, cursor, "<NULL>");
    return catuT(len, cursor, from);
}

int catblu(int len, char **cursor, const char *str)
{
    return catbluT(len, cursor, str, aboveBlank);
}

int catuw(int len, wchar_t **cursor, const wchar_t *from)
{
    return catuT(len, cursor, from);
}

int catbluw(int len, wchar_t **cursor, const wchar_t *str)
{
    return catbluT(len, cursor, str, aboveBlankW);
}

void catb(char *field, int fieldLen, const char *text, int textLen_, char sep1, char sep2)
{
    if (!field)
        return;
    const int size = textLen(field, fieldLen);
    if (size <= 0 || aboveBlank(field[size - 1]))
        return;   // no trailing blank: the field is full
    // pos becomes the first free byte. With "ab" in a field of 8, text "cd" and the separators ','
    // and ' ', pos starts at 2 and the field becomes "ab, cd" and two blanks. An all-blank field
    // still gets the separators, at its start.
    int pos = size - 1;
    while (pos > 0 && !aboveBlank(field[pos - 1]))
        --pos;
    if (sep1 != 0 && pos < size)
        field[pos++] = sep1;
    if (sep2 != 0 && pos < size)
        field[pos++] = sep2;
    int n = textLen(text, textLen_);
    if (n > size - pos)
        n = size - pos;
    if (n > 0) {
        std::memmove(field + pos, text, size_t(n));
        pos += n;
    }
    std::memset(field + pos, ' ', size_t(size - pos));
}

int catitoa0(char **cursor, int64_t value, int len)
{
    if (!cursor || !*cursor)
        return 0;
    if (len >= 1 && len <= 18) {
        ltoax(value, *cursor, len, LTOAX_ZERO);
        *cursor += len;
        return len;
    }
    // Built aside so that nothing but the appended text is written.
    char tmp[16];
    // The terminator is needed for the strlen below, and in tmp it cannot overwrite a byte behind
    // the caller's text.
    ltoax(value, tmp, 10, LTOAX_NUL | LTOAX_LEFT | LTOAX_FLOAT);
    const int n = int(std::strlen(tmp));
    std::memcpy(*cursor, tmp, size_t(n));
    *cursor += n;
    return n;
}

int catitoan(char **cursor, int64_t value, int len)
{
    if (!cursor || !*cursor)
        return 0;
    char *start = *cursor;
    const int n = catitoa0(cursor, value, len);
    if (len >= 1 && len <= 18) {
        // The loop stops before the last character, so a zero value keeps one digit: "000" becomes
        // two blanks and "0".
        for (int i = 0; i < n - 1 && start[i] == '0'; ++i)
            start[i] = ' ';
    }
    return n;
}

int catHEX(int len, char **cursor, const char *str)
{
    if (!cursor || !*cursor || !str)
        return 0;
    static const char hex[] = "0123456789abcdef";
    int n = textLen(str, len);
    if (n <= 0)
        return 0;
    const unsigned char last = static_cast<unsigned char>(str[n - 1]);
    const bool nulMarker = last == 0;
    if (nulMarker) {
        // One byte is kept even when all are NUL, so such input gives "\00" followed by the
        // marker, while "A" with two NULs gives "A\00...".
        while (n > 1 && str[n - 1] == '\0')
            --n;
    }
    char *out = *cursor;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(str[i]);
        // Escaping the backslash itself keeps it distinct from an escape. One input byte can take
        // three output bytes, so the caller needs up to 3 * n + 6.
        if (b < 0x20 || b >= 0x80 || b == '\\') {
            *out++ = '\\';
            *out++ = hex[b >> 4];
            *out++ = hex[b & 15];
        } else {
            *out++ = char(b);
        }
    }
    if (nulMarker) {
        std::memcpy(out, "\\00...", 6);
        out += 6;
    }
    *cursor = out;
    return nulMarker ? 0 : last;
}
