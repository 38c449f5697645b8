// kkcalendarstore.h: the system calendar of this client: sources, calendars and
// events kept in memory and in a JSON file of the work directory.
#ifndef KKCALENDARSTORE_H
#define KKCALENDARSTORE_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <thread>

struct KKCalSource {
    QString id;
    QString title;
    int type = 0;          // 0 local
};

struct KKCalCalendar {
    QString id;
    QString title;
    int type = 0;          // 0 local
    QString source;        // id of its source
};

struct KKCalEvent {
    QString calendar;      // id of its calendar
    QString title;
    QString notes;
    QString location;
    qint64 start = 0;      // seconds since 1970 (UTC)
    qint64 end = 0;
};

// Thread-safe: the access answer runs on a thread of the store, the calendar is then
// used by the GUI thread and the connection threads. Every change is written to the
// file at once. A file that cannot be read as a store takes no changes, so nothing
// the user keeps there is overwritten.
class KKCalendarStore {
public:
    explicit KKCalendarStore(const QString &path);
    ~KKCalendarStore();
    KKCalendarStore(const KKCalendarStore &) = delete;
    KKCalendarStore &operator=(const KKCalendarStore &) = delete;

    // Loads the file and answers on a thread of the store whether access is granted
    // (the file's "access" entry; granted when the file has none). Once per store.
    void requestAccess(std::function<void(bool granted)> answer);
    // Waits for the access thread to end.
    void finish();

    QList<KKCalSource> sources() const;
    QList<KKCalCalendar> calendars() const;
    // The calendar new events go into; false when the store has none.
    bool defaultCalendarForNewEvents(KKCalCalendar *out) const;
    // The events of those calendars that overlap [start, end], by start time.
    QList<KKCalEvent> eventsMatching(qint64 start, qint64 end, const QStringList &calendarIds) const;

    // Each commits at once; false with the reason in error when it cannot.
    bool saveCalendar(KKCalCalendar &cal, QString *error);   // gives cal its id
    bool saveEvent(const KKCalEvent &ev, QString *error);
    bool removeCalendar(const QString &id, QString *error);   // its events go too

    QString filePath() const { return path; }

private:
    void load();
    bool commit(QString *error);

    QString path;
    mutable std::mutex mutex;
    std::thread accessThread;
    bool broken = false;       // the file exists but is no store
    bool accessGranted = true;
    QString defaultCalendar;
    QList<KKCalSource> sourceList;
    QList<KKCalCalendar> calendarList;
    QList<KKCalEvent> eventList;
    quint64 nextId = 1;
};

#endif // KKCALENDARSTORE_H
