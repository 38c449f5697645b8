// fordat.h: completion of abbreviated date and time input in place (5 -> 05.12.2026,
// +3 -> three days ahead, 8.3 -> 08:30), for the entry-field calculator.
#pragma once

// kind 'D': fordate, 'T': fortime, else -1. With copy, the textLen bytes of text are
// copied there first and the completion works on the copy (which must hold the
// larger of textLen and len bytes).
int fordat(char kind, int len, char *text, int textLen, char *copy);

// A date of len 10 (dd.mm.yyyy) or 8 (dd.mm.yy) written over the first len bytes of
// text, no NUL; returns len, or -1 for input that cannot be completed and for any
// other len. The input ends at textLen or the first blank. Today and the clock are
// read from the base library's clock.
int fordate(int len, char *text, int textLen);

// A time hh:mm written over the start of text, its right-most len characters when it
// is longer, blank-filled to len (no NUL); returns the characters of the time (at
// most len), or -1. The input ends at textLen, a NUL or the first blank.
int fortime(int len, char *text, int textLen);
