// kkzeit_intern.h: helpers shared by the calendar, clock and zone files of kkzeit.
#pragma once

#include <cstdint>

// Year, month and day of a day number (the calendar of every stored uzeit).
void kkzeitSplitDays(int64_t days, int *year, int *month, int *day);

// The separator of day-first dates in force (the field conversion's setting).
char kkzeitDatePoint();
