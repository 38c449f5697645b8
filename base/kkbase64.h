// kkbase64.h: Base64 (RFC 4648), base-62 numbers and crypt-style password texts
// into caller buffers of a given size; nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

// Whole four-character groups only; a NUL follows when the count is below size.
// Returns the characters written.
size_t encode_base64(const unsigned char *src, size_t n, char *dst, size_t size);

// Returns the bytes written (at most size); a NUL follows when room remains.
size_t decode_base64(const char *src, size_t n, unsigned char *dst, size_t size);

// Base-62 digits of value (or of the ndigits decimal digits in digits, when given),
// left-padded with '0' to size; out null: only the digit count. Returns size, or
// the digit count when the number has more digits than size (its high digits
// are written). No NUL.
int encode_base62(uint64_t value, const char *digits, int ndigits, char *out, int size);

// Value of len base-62 digits; nothing is rejected.
int64_t decode_base62(const char *text, int len);

// Base64 with the alphabet ./0-9A-Za-z and no padding. Return the characters
// or bytes written; a NUL follows when room remains.
int encode_passwd(const unsigned char *src, int n, char *dst, int size);
int decode_passwd(const char *src, int len, unsigned char *dst, int size);
