// kkcalendar_records.h: the 1736-byte calendar event entry that the platform calendar
// hands out and takes, and the calendar header and event record classes it reads.
#ifndef KKCALENDAR_RECORDS_H
#define KKCALENDAR_RECORDS_H

#include <QString>
#include <QtGlobal>

#include <cstddef>

#pragma pack(push, 1)
// A date and time: yyyymmdd, a byte, hhmmss, a byte.
struct icalDtTyp {
    char datum[8];
    quint8 b1;
    char zeit[6];
    quint8 b2;
};

// One calendar event as the server exchanges it (the event part of kcricalve).
struct icalEventTyp {
    icalDtTyp dt1, dt2, dt3;
    icalDtTyp start;
    icalDtTyp end;
    char text1[8];
    char title[80];
    char notes[256];
    char location[128];
    char text2[32];
    char text3[128];
    char text4[512];
    char texts[8][64];
};
#pragma pack(pop)
static_assert(sizeof(icalDtTyp) == 16, "icalDtTyp size");
static_assert(offsetof(icalDtTyp, zeit) == 9, "icalDtTyp layout");
static_assert(sizeof(icalEventTyp) == 1736, "icalEventTyp size");
static_assert(offsetof(icalEventTyp, start) == 48, "icalEventTyp layout");
static_assert(offsetof(icalEventTyp, end) == 64, "icalEventTyp layout");
static_assert(offsetof(icalEventTyp, title) == 88, "icalEventTyp layout");
static_assert(offsetof(icalEventTyp, notes) == 168, "icalEventTyp layout");
static_assert(offsetof(icalEventTyp, location) == 424, "icalEventTyp layout");
static_assert(offsetof(icalEventTyp, texts) == 1224, "icalEventTyp layout");

// A date-time value of a received record: the two texts and the two bytes.
struct KcicalDt {
    QString datum;   // yyyymmdd
    quint8 b1 = 0;
    QString zeit;    // hhmmss
    quint8 b2 = 0;
};

// The calendar header kcricalvc (texts UTF-8); the connection fills it.
class KcricalvcClass {
public:
    quint8 flag = 0;
    QString text1;     // 8 bytes
    QString text2;     // 128 bytes
    QString calName;   // 80 bytes: the calendar the following events go into
    QString text3;     // 256 bytes
};

// One received calendar event kcricalve (texts UTF-8).
class KcricalveClass {
public:
    KcricalveClass() = default;
    // Reads the entry's fields; every text stops at its first NUL or its full width.
    KcricalveClass(quint8 status, const icalEventTyp &entry);

    quint8 status = 0;   // 5 no events, 3 first, 2 further, 6 last record
    KcicalDt dt1, dt2, dt3;
    KcicalDt start;
    KcicalDt end;
    QString text1;
    QString title;
    QString notes;
    QString location;
    QString text2;
    QString text3;
    QString text4;
    QString texts[8];
};

#endif // KKCALENDAR_RECORDS_H
