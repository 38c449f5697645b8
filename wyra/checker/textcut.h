// textcut.h: bounded formatting and copying of checker texts; every cut lands on
// a UTF-8 character boundary, so a shortened message never ends in half a character.
#pragma once

#include <cstdarg>
#include <cstddef>

// Longest message text of the text table, without its NUL.
enum { WYRAG_TEXT_MAX = 255 };

// Largest length not above `len` at which `text` may be cut without splitting a
// UTF-8 sequence. Bytes that are no valid UTF-8 (8-bit server text) count as whole
// characters, so at most three bytes are ever given up.
size_t wyragUtf8Grenze(const char *text, size_t len);

// Cuts the NUL-terminated `text` to at most `maxBytes` bytes.
void wyragTextKuerzen(char *text, size_t maxBytes);

// vsnprintf into `buffer` of `size` bytes (at least 1); a cut result is shortened
// further to a character boundary. Returns the length written.
size_t wyragVFormatieren(char *buffer, size_t size, const char *format, va_list args);
size_t wyragFormatieren(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// A malloc'd copy of `text` cut to WYRAG_TEXT_MAX bytes (null text: empty copy);
// null when memory is short. The caller releases it with free().
char *wyragTextKopieren(const char *text);
