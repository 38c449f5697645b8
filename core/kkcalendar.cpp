// kkcalendar.cpp: the calendar of a platform without one: empty, imports accepted.
#include "core/kkcalendar.h"

#include <cstring>

KKCalendar::KKCalendar(QObject *parent) : QObject(parent) {}

KKCalendar::~KKCalendar() = default;

void KKCalendar::EventFirst() {}

bool KKCalendar::EventNext()
{
    return false;
}

bool KKCalendar::addEvent(KcricalvcClass *, KcricalveClass *)
{
    return true;
}

icalEventTyp KKCalendar::getEvent()
{
    icalEventTyp e;
    std::memset(&e, 0, sizeof e);
    return e;
}

int KKCalendar::EventSize()
{
    return 0;
}

void KKCalendar::Delete(const QString &) {}
