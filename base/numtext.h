// numtext.h: 64-bit integers as digit texts in fixed-width fields (zero-filled,
// signed, and the edited form with fills, signs, decimals and thousands separators).
#pragma once

#include <atomic>
#include <cstdint>

// Process-wide number settings of the field conversion; the login settings
// change them. Atomic because connection threads write numbers while the GUI
// thread may switch the format. ltoax reads both at each call.
extern std::atomic<char> kkcc_komma;   // decimal separator, initially ','
extern std::atomic<char> kkcc_punkt;   // thousands separator, initially '.'

// ltoax flags (combine with |; the low eight bits give the decimals under LTOAX_DEC).
enum : int {
    LTOAX_NUL   = 0x100,    // NUL at buf[width], or after the text when left-aligned
    LTOAX_BLANK = 0x200,    // blanks fill the free positions on the left
    LTOAX_ZERO  = 0x400,    // '0' fills the free positions on the left
    LTOAX_LEFT  = 0x800,    // move the text to buf[0], blanks (or the NUL) after it
    LTOAX_FLOAT = 0x1000,   // sign directly before the first digit
    LTOAX_NOSIGN = 0x2000,  // magnitude only, full width for digits
    LTOAX_PLUS  = 0x4000,   // show '+' for values >= 0
    LTOAX_GROUP = 0x8000,   // thousands separators between groups of three digits
    LTOAX_DEC   = 0x10000   // decimal places: flags & 0xff of them
};

// Digits of |value| right-aligned in width characters, '0' on the left; the
// high-order digits that do not fit are dropped; no sign, no NUL. Returns buf.
char *ltoa9(int64_t value, char *buf, int width);

// As ltoa9 in width - 1 characters followed by '-' (negative) or '+'. Returns buf.
char *ltoaS(int64_t value, char *buf, int width);

// Edited number text steered by flags; uses kkcc_komma and kkcc_punkt. buf holds
// width characters, and one more when LTOAX_NUL is set. Returns buf.
char *ltoax(int64_t value, char *buf, int width, int flags);

// ltoax with the separators passed by the caller (for a conversion that needs
// another decimal separator without touching the process-wide setting).
char *ltoaxSep(int64_t value, char *buf, int width, int flags, char komma, char punkt);
