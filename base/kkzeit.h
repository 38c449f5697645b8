// kkzeit.h: the calendar in minutes (uzeit), the process-wide clock record with
// today's date, the numbered time-format codes and the choice of a time zone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>

// Minutes in local time; day number x 1440 + hour x 60 + minute. 0 means no date.
typedef uint32_t uzeit;

// uzeit of 1 January 1970 00:00.
constexpr uzeit kkzeitEpoch1970 = 1036141920u;
// Microseconds from uzeit 0 to 1 January 1970 00:00.
constexpr int64_t kkzeitEpochUsec = 62168515200000000LL;

// Calendar facts of one instant. The shared instance behind the clock readings is
// private to kkzeit.cpp; kkzeit_info() hands out a consistent copy.
struct kkzeitinfo {
    int32_t jan1;          // uzeit of 1 January 00:00 of the year (0 for year 0)
    int32_t wdayJan1;      // weekday of that 1 January, 1 Monday .. 7 Sunday
    int32_t wdayNextJan1;  // weekday of the following 1 January
    int32_t yday;          // day of the year, 1-based
    int32_t nextRefresh;   // UTC seconds at which the record is stale; 0: stale now
    int32_t zoneOffset;    // seconds west of UTC, daylight saving included
    uint32_t daylight;     // 1 in daylight saving time
    char wdayChar;         // '1'..'7', Sunday '7'
    char ydayText[3];      // day of the year, three digits
    char daylightChar;     // 'S' in daylight saving time, else 'W'
    char weekText[2];      // week number, two digits
    char spare;
};
static_assert(sizeof(kkzeitinfo) == 36, "kkzeitinfo size");
static_assert(offsetof(kkzeitinfo, wdayChar) == 28, "kkzeitinfo layout");

// Today's local date, set by every refresh of the shared clock record. Each value is
// read atomically; kkzeit_today() gives the three of one refresh together.
extern std::atomic<int32_t> kkcc_ja;  // year, four digits
extern std::atomic<int32_t> kkcc_mo;  // 1..12
extern std::atomic<int32_t> kkcc_ta;  // 1..31

// Separator of day-first dates (dd.mm.yyyy), initially '.'; one of the field
// conversion's number and date settings, which the login settings change.
extern std::atomic<char> kkcc_datpunkt;

// Length in characters of each time-format code 0..28.
extern const int kkzeit_lentab[29];

// Calendar
int32_t jmt2u(int year, int month, int day);
int32_t u2jmt(uint64_t minutes, int flags);       // yyyymmdd, or ddmmyyyy with 0x8000
uzeit datzeit2u(const char *text, int len);       // yyyymmdd[hhmm]
int check_datum(char *text);                      // 0: valid yyyymmdd (day clamped)
char *uVtoax(int64_t minutes, char *buf, int width, int flags);
char *U2ax(int64_t value, char *buf, int width, int flags);

// Clock readings; each refreshes the shared record first when it is stale.
uzeit kkzeit_get_u(int *sec);
uzeit kkzeit_get_usec(int *usec);                 // usec: microseconds within the minute
uzeit kkzeit_get_nsec(int64_t *nsec);             // nsec: nanoseconds within the minute
int64_t kkzeit_get_u8(int code);                  // microseconds since uzeit 0; 27 local
uzeit kkzeit_get_utime(time_t t, int *sec);
uzeit kkzeit_get_utv(int64_t seconds, int64_t microseconds, int *sec);
int64_t kkzeitTspec2u8(const timespec *ts);
long kkzeit_getsystime(timespec *ts);
int st_time2datzei(time_t t, char *buf);          // buf: at least 20 bytes

// Copies of the shared state, taken under the clock's lock (refreshed when stale).
kkzeitinfo kkzeit_info();
void kkzeit_today(int32_t *year, int32_t *month, int32_t *day);

// Formatting in the numbered layouts; each returns the local uzeit of the formatted
// time (code 5: the UTC one). The buffer must hold the code's length (unknown codes:
// 36 bytes for the message).
uzeit kkzeit(int code, char *buf);
uzeit kkzeit_ret_tv(int code, char *buf, int64_t pair[2]);
uzeit kkzeit_time(int code, char *buf, time_t t);
uzeit kkzeit_tv(int code, char *buf, int64_t seconds, int64_t nanoseconds);
uzeit kkzeit_u(int code, char *buf, uzeit u);
// The same, then a NUL at the code's length (codes 0..28); they return buf.
char *kkzeit0(int code, char *buf);
char *kkzeit_time0(int code, char *buf, time_t t);
char *kkzeit_tv0(int code, char *buf, int64_t seconds, int64_t nanoseconds);
char *kkzeit_u0(int code, char *buf, uzeit u);
// The formatter itself: pair is local seconds and nanoseconds.
uzeit kkzeit_format(int code, char *buf, int64_t pair[2], const kkzeitinfo *record);
// Fills record with the calendar facts of UTC instant t (the shared one is not touched).
void kkzeit_refresh(kkzeitinfo *record, int64_t t);

// Time zone
int kkzeit_init();
int kkzeit_settimezone(int index, char *err, int errsize);
int kkzeit_offtime(int hours, int minutes);

// Test hooks: freeze "now" at the given UTC instant (null: the real clock again), and
// forget the measured size of the time-zone file.
void kkzeit_freeze(const timespec *now);
void kkzeit_tzforget();
