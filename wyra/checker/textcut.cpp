// textcut.cpp: bounded formatting and copying of checker texts at UTF-8 boundaries.
#include "wyra/checker/textcut.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

size_t wyragUtf8Grenze(const char *text, size_t len)
{
    if (!text || len == 0)
        return 0;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    // Walk back over at most three continuation bytes to the byte that starts the
    // last character; a lead byte further away means the text is no UTF-8 there.
    size_t start = len;
    int continuation = 0;
    while (start > 0 && continuation < 3 && (s[start - 1] & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    if (start == 0)
        return len;
    const unsigned char lead = s[start - 1];
    size_t need;
    if ((lead & 0xE0) == 0xC0)
        need = 2;
    else if ((lead & 0xF0) == 0xE0)
        need = 3;
    else if ((lead & 0xF8) == 0xF0)
        need = 4;
    else
        return len;   // ASCII, or a stray byte: nothing to split
    const size_t have = static_cast<size_t>(continuation) + 1;
    return have < need ? start - 1 : len;
}

void wyragTextKuerzen(char *text, size_t maxBytes)
{
    if (!text)
        return;
    const size_t len = strnlen(text, maxBytes + 1);
    if (len <= maxBytes)
        return;
    text[wyragUtf8Grenze(text, maxBytes)] = '\0';
}

size_t wyragVFormatieren(char *buffer, size_t size, const char *format, va_list args)
{
    if (!buffer || size == 0)
        return 0;
    const int n = vsnprintf(buffer, size, format ? format : "", args);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[size - 1] = '\0';
    if (static_cast<size_t>(n) < size)
        return static_cast<size_t>(n);
    const size_t cut = wyragUtf8Grenze(buffer, size - 1);
    buffer[cut] = '\0';
    return cut;
}

size_t wyragFormatieren(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t n = wyragVFormatieren(buffer, size, format, args);
    va_end(args);
    return n;
}

char *wyragTextKopieren(const char *text)
{
    const char *src = text ? text : "";
    size_t len = strnlen(src, WYRAG_TEXT_MAX + 1);
    if (len > WYRAG_TEXT_MAX)
        len = wyragUtf8Grenze(src, WYRAG_TEXT_MAX);
    auto *copy = static_cast<char *>(malloc(len + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, src, len);
    copy[len] = '\0';
    return copy;
}
