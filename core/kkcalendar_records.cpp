// kkcalendar_records.cpp: reading a calendar event entry into its record class.
#include "core/kkcalendar_records.h"

#include "core/conv.h"

namespace {

// Turns the fixed-width char fields of a packed calendar event entry into strings. The record
// constructor hands over each field with its own sizeof, and date-times go through readDt(), which
// copies the two single bytes unchanged. Dates are not checked here.
QString utf8Field(const char *f, uint width)
{
    return Conv::getUtf8String(reinterpret_cast<const uchar *>(f), width);
}

// A date such as "20240131" fills all eight bytes and leaves no room for a NUL, so the width has
// to end the text.
KcicalDt readDt(const icalDtTyp &d)
{
    KcicalDt out;
    out.datum = utf8Field(d.datum, sizeof d.datum);
    out.b1 = d.b1;
    out.zeit = utf8Field(d.zeit, sizeof d.zeit);
    out.b2 = d.b2;
    return out;
}

} // namespace

KcricalveClass::KcricalveClass(quint8 status, const icalEventTyp &entry) : status(status)
{
    dt1 = readDt(entry.dt1);
    dt2 = readDt(entry.dt2);
    dt3 = readDt(entry.dt3);
    start = readDt(entry.start);
    end = readDt(entry.end);
    text1 = utf8Field(entry.text1, sizeof entry.text1);
    title = utf8Field(entry.title, sizeof entry.title);
    notes = utf8Field(entry.notes, sizeof entry.notes);
    location = utf8Field(entry.location, sizeof entry.location);
    text2 = utf8Field(entry.text2, sizeof entry.text2);
    text3 = utf8Field(entry.text3, sizeof entry.text3);
    text4 = utf8Field(entry.text4, sizeof entry.text4);
    // sizeof takes one row of 64 bytes, not the whole array.
    for (int i = 0; i < 8; ++i)
        texts[i] = utf8Field(entry.texts[i], sizeof entry.texts[i]);
}
