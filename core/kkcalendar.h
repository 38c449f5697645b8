// kkcalendar.h: the platform calendar interface; the default has no calendar.
#ifndef KKCALENDAR_H
#define KKCALENDAR_H

#include "core/kkcalendar_records.h"

#include <QMutex>
#include <QObject>
#include <QString>

// Iteration: EventFirst() restarts, each EventNext() makes one entry current and
// moves on, getEvent() copies the current entry. A connection thread calls these.
class KKCalendar : public QObject {
    Q_OBJECT
public:
    explicit KKCalendar(QObject *parent = nullptr);
    ~KKCalendar() override;

    virtual void EventFirst();
    virtual bool EventNext();
    // Puts the event into the calendar named by the header; true when it is there.
    virtual bool addEvent(KcricalvcClass *header, KcricalveClass *event);
    virtual icalEventTyp getEvent();
    virtual int EventSize();
    virtual void Delete(const QString &calendarName);

    // Held by a connection for a whole export or import: the iteration has one cursor,
    // so two connections (or an import between the steps) must not move it in turn.
    QMutex &exchangeMutex() { return exchange; }

private:
    QMutex exchange;
};

#endif // KKCALENDAR_H
