// calculate.h: the entry-field calculator: an expression typed after '=' (numbers,
// dates, times; + - * / and parentheses) evaluated with units and stored into the
// field through kkcc.
#pragma once

#include "base/kkcc.h"

// Error of a unit that does not fit (a date times a date, a date plus a time, a
// result its field cannot hold), and of a literal of more than 39 characters.
constexpr int CALC_ERR = 101;

// buf[0] is the '=' that opened the calculator; the expression is the next *len - 1
// characters. *len is decremented by one and then counts down the characters
// consumed. The result is written by kkcc into buf as record at the position and in
// the type of target, only on success. Returns 0, CALC_ERR or a kkcc error.
// Today comes from the base library's clock. GUI thread.
int calculate(unsigned char *buf, int *len, kkccfeldTyp target);
