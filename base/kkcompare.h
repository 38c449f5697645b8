// kkcompare.h: comparison of fixed-length and NUL-terminated texts, wildcard
// match, blank test and two cheap keys of a text. Bytes compare unsigned.
#pragma once

// A length of 0 means up to the NUL.

// Common part compared; the surplus of the longer text against fill.
int vglne(const unsigned char *a, int alen, const unsigned char *b, int blen, int fill);

// Texts end at their NUL or at the character end.
int vglz(const char *a, const char *b, int end);

// Both lengths 0: strcmp; else common part, then the shorter text first.
int vgln(const char *a, int alen, const char *b, int blen);

// star == 0: ordered comparison (-1, 0, 1) where the pattern's any character
// matches everything; star != 0: wildcard match, 0 on a match, else 1.
int vglnm(const char *text, int tlen, const char *pattern, int plen, char any, char star);

// key1/key2: characters 1-4 and 5-8 as big-endian 32-bit numbers. Returns key1.
int vgl_hash(const unsigned char *s, int len, int *key1, int *key2);

// Sum of each character times its 1-based position (count 0: up to the NUL;
// stopAtBlank: also up to the first blank).
unsigned int vgl_hash2(const char *s, int count, int stopAtBlank);

// 1 when all len characters are blanks or control characters (or len <= 0).
int vgl_blank(const unsigned char *s, int len);
