// kku.h: conversion between UTF-8 and the active 8-bit code page through code-page
// tables (built-in ISO8859-15, more from "KW/encoding/<name>.uct"), UTF-8 character
// count and simple case mapping.
#pragma once

#include <cstddef>
#include <cstdint>

// Code-page table, the same in memory and in a table file (little-endian).
constexpr size_t kkuTableSize = 70192;
constexpr uint32_t kkuMagic = 0x554E4943;         // "CINU"
constexpr size_t kkuOffLength = 4;
constexpr size_t kkuOffName = 8;                  // 32 bytes, NUL-padded
constexpr size_t kkuOffHash = 40;                 // vgl_hash2 of the name
constexpr size_t kkuOffCodePoints = 48;           // 256 x uint32
constexpr size_t kkuOffUtf8 = 1072;               // 256 x 6 bytes
constexpr size_t kkuOffBytes = 2608;              // 65536 bytes: code point -> byte
constexpr int kkuMaxTables = 32;
constexpr int kkuNameSize = 32;                   // a name of at most 31 characters
constexpr int kkuErrSize = 512;

// Conversion flags
enum : int {
    KKU_NUL = 1,     // a NUL after the text when room remains
    KKU_BLANK = 2,   // blanks fill the rest of the destination
    KKU_TRIM = 4     // trailing blanks of the result are left out
};

// A negative source length means up to the NUL. The result is the number of text
// bytes written (see the flags). Without an active table the bytes are copied.
int kku_from_utf8(const char *from, long fromLen, char *to, unsigned long toLen, int flags);
// As kku_from_utf8, but bytes that are no UTF-8 pass unchanged.
int kku_from_utf8extend(const char *from, long fromLen, char *to, unsigned long toLen, int flags);
int kku_to_utf8(const unsigned char *from, long fromLen, char *to, unsigned long toLen, int flags);
// As kku_to_utf8, but runs of valid UTF-8 in the source are copied unchanged.
int kku_to_utf8extend(const unsigned char *from, long fromLen, char *to, unsigned long toLen,
                      int flags);

// Characters in n bytes of UTF-8 (n < 0: up to the NUL); state: -1 when the text ends
// inside a sequence or its last non-ASCII byte ended a rejected one, 1 when that byte
// belonged to a character, 0 for plain ASCII.
int kku_charlen(const unsigned char *s, long n, int *state);

// Case mapping of ASCII letters and of U+00C0..U+00FE (without U+00D7 and U+00F7).
void kku2Lower(const unsigned char *from, char *to, int len);
void kku2Upper(const unsigned char *from, char *to, int len);

// Makes a code page active ("UTF-8": none). err: kkuErrSize bytes for a failure's
// message; previous: kkuNameSize bytes for the name active before. 0 or 1.
int kku_activate(const char *name, char *err, char *previous);
// Prepares the built-in table (characters it lacks convert to '_'); idempotent.
void kku_init();
// Frees a table the caller loaded itself; the built-in and the listed tables stay.
void kku_unload(void **table);
// Frees every loaded table and makes the built-in table active again: the exit
// handler, also for tests. Only while no other thread converts.
void kku_freeall();

// The built-in ISO8859-15 table (prepared) and the active one (null for UTF-8).
const unsigned char *kku_utab();
const unsigned char *kku_active();
