// kkzeit_intern.h: helpers shared by the calendar, clock and zone files of kkzeit.
#pragma once

#include <cstdint>

// uzeit minutes of a day's start in 64 bits: beyond about the year 8166 the count
// no longer fits the 32 bits of a 4-byte uzeit, but 8-byte times and day numbers
// hold it. Year 0 is no date (0).
int64_t kkzeitDayMinutes(int64_t year, int month, int day);

// Year, month and day of a day number (the calendar of every stored uzeit).
void kkzeitSplitDays(int64_t days, int *year, int *month, int *day);

// The separator of day-first dates in force (the field conversion's setting).
char kkzeitDatePoint();
