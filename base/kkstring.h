// kkstring.h: blank-padded fixed-length fields, NUL-terminated texts and the
// appending output cursor (char ** / wchar_t **) of the base library.
#pragma once

#include <cstdint>
#include <cwchar>

// A byte is "above blank" when it is greater than 0x20 taken as unsigned.
// Length arguments of 0 mean up to the NUL (strlen) unless said otherwise.

// NUL-terminated copy of at most toLen - 1 bytes (fromLen 0: up to the NUL).
void cpy0(char *to, int toLen, const char *from, int fromLen);

// NUL-terminated text from a blank-padded field, cut after its last byte above
// blank; at most toLen - 1 bytes. Returns the text's length.
int cpybl(char *to, int toLen, const char *from, int fromLen);

// Copies up to the first blank or NUL, at most min(toLen, strLen) bytes, then a
// NUL: to holds toLen + 1 bytes. Returns the bytes copied.
int cpybl1(char *to, int toLen, const char *str, int strLen);

// As cpybl1, but single blanks are copied; stops before a blank that is
// followed by a blank or the end.
int cpybl2(char *to, int toLen, const char *str, int strLen);

// Blank-padded field of toLen bytes from a text (fromLen 0: up to its NUL); no NUL.
void cpyW(char *to, int toLen, const char *from, int fromLen);

// Fills len bytes with c. Returns buf.
char *setW(char *buf, int c, int len);

// Terminates a blank-padded field of count bytes whose last byte is reserved
// for the NUL. Returns the length of the remaining text.
int setbl0(char *str, int count);

// catu modes for len (len > 0 appends exactly len bytes).
enum : int {
    CATU_NUL     = 0,    // up to the NUL
    CATU_BLANK   = -1,   // up to the first blank or the NUL
    CATU_BLANK2  = -2,   // the same: up to the first NUL or blank
    CATU_TRIM    = -3    // up to the NUL, trailing 0x20 blanks dropped
};

// The cat functions write at *cursor, advance it past what they wrote and
// return the number of characters written; they write no terminator.
int catu(int len, char **cursor, const char *from);
int catNULL(int len, char **cursor, const char *from);   // "<NULL>" for a null from
int catblu(int len, char **cursor, const char *str);     // drops trailing bytes not above blank
int catuw(int len, wchar_t **cursor, const wchar_t *from);
int catbluw(int len, wchar_t **cursor, const wchar_t *str);

// Appends text to the text of a blank-padded field (fieldLen 0: strlen) after
// the separators sep1 and sep2 (0: none), as far as it fits; blanks after it.
void catb(char *field, int fieldLen, const char *text, int textLen, char sep1, char sep2);

// Decimal text of value: 1 <= len <= 18 zero-filled in exactly len characters
// (a minus in the last position), otherwise left-aligned in at most 10 characters.
int catitoa0(char **cursor, int64_t value, int len);
// As catitoa0; with 1 <= len <= 18 the leading zeros become blanks.
int catitoan(char **cursor, int64_t value, int len);

// Printable form of len bytes (0: strlen): control bytes, bytes from 0x80 and the
// backslash as \xx; trailing NULs as the marker "\00...". Returns the last input
// byte, or 0 when the NUL marker was written.
int catHEX(int len, char **cursor, const char *str);
