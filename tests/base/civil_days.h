// civil_days.h: days from 1 January 1970 of a proleptic Gregorian date, written
// independently of the calendar under test (civil-from-days arithmetic on 400-year eras).
#pragma once

#include <cstdint>

inline int64_t civilDaysFrom1970(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
