// kkcalendarstore.cpp: loading, querying and committing the calendar store file.
#include "core/kkcalendarstore.h"

#include "core/privatefile.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Holds sources, calendars and events in lists and mirrors them in one JSON file. requestAccess()
// starts a thread that loads the file and then reports whether access is granted; until that load
// has run, the lists are empty and the queries find nothing. Each change is made in memory first,
// then commit() writes the complete store, and a failed write undoes the change. One mutex guards
// the lists and flags; load() and commit() expect it to be held already.
KKCalendarStore::KKCalendarStore(const QString &path) : path(path) {}

KKCalendarStore::~KKCalendarStore()
{
    // The access thread works on this object's members, so it must have ended before they are
    // destroyed.
    finish();
}

void KKCalendarStore::finish()
{
    // Not joinable means never started or already joined, so calling this again does no harm. The
    // answer callback must not call it, as the thread would then join itself.
    if (accessThread.joinable())
        accessThread.join();
}

void KKCalendarStore::requestAccess(std::function<void(bool granted)> answer)
{
    // A thread that has ended but was not joined still counts as joinable. A further request is
    // then ignored and its answer is not called.
    if (accessThread.joinable())
        return;
    accessThread = std::thread([this, answer] {
        bool granted;
        {
            std::lock_guard<std::mutex> lock(mutex);
            load();
            granted = accessGranted;
        }
        // Called after the lock is released, so the answer may use the store; its methods take the
        // same mutex, which is not recursive.
        if (answer)
            answer(granted);
    });
}

// Caller holds the mutex.
void KKCalendarStore::load()
{
    sourceList.clear();
    calendarList.clear();
    eventList.clear();
    broken = false;
    accessGranted = true;
    QFile f(path);
    // These defaults live in memory only; the file appears with the first successful commit.
    if (!f.exists()) {
        // a new store: one local source with one calendar, as a system offers it
        sourceList.append({QStringLiteral("local"), QStringLiteral("Lokal"), 0});
        calendarList.append({QStringLiteral("default"), QStringLiteral("Kalender"), 0, QStringLiteral("local")});
        defaultCalendar = QStringLiteral("default");
        return;
    }
    QJsonParseError perr;
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &perr)
                                                          : QJsonDocument();
    // A file that cannot be opened arrives here as a null document, just like invalid JSON. The
    // flag makes commit() refuse, so the file stays as it is.
    if (!doc.isObject()) {
        broken = true;
        // this runs on the store's own thread, possibly while start-up opens the log
        qWarning("Kalender: Datei nicht lesbar: %s", qUtf8Printable(path));
        return;
    }
    const QJsonObject root = doc.object();
    // A missing entry, or one that is no boolean, counts as granted.
    accessGranted = root.value(QStringLiteral("access")).toBool(true);
    defaultCalendar = root.value(QStringLiteral("defaultCalendar")).toString();
    // Numbers pass through double, which holds whole numbers exactly up to 2^53; the same goes for
    // the event times below. A missing entry starts the count at 1.
    nextId = quint64(root.value(QStringLiteral("nextId")).toDouble(1));
    for (const QJsonValue v : root.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject o = v.toObject();
        sourceList.append({o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("title")).toString(),
                           o.value(QStringLiteral("type")).toInt()});
    }
    for (const QJsonValue v : root.value(QStringLiteral("calendars")).toArray()) {
        const QJsonObject o = v.toObject();
        calendarList.append({o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("title")).toString(),
                             o.value(QStringLiteral("type")).toInt(), o.value(QStringLiteral("source")).toString()});
    }
    for (const QJsonValue v : root.value(QStringLiteral("events")).toArray()) {
        const QJsonObject o = v.toObject();
        KKCalEvent e;
        e.calendar = o.value(QStringLiteral("calendar")).toString();
        e.title = o.value(QStringLiteral("title")).toString();
        e.notes = o.value(QStringLiteral("notes")).toString();
        e.location = o.value(QStringLiteral("location")).toString();
        e.start = qint64(o.value(QStringLiteral("start")).toDouble());
        e.end = qint64(o.value(QStringLiteral("end")).toDouble());
        eventList.append(e);
    }
}

// Caller holds the mutex.
bool KKCalendarStore::commit(QString *error)
{
    if (broken) {
        *error = QStringLiteral("calendar store unreadable: ") + path;
        return false;
    }
    // The root is built from nothing each time, so a new stored field has to be added both here
    // and in load(), or it is lost at the next commit.
    QJsonObject root;
    root.insert(QStringLiteral("access"), accessGranted);
    root.insert(QStringLiteral("defaultCalendar"), defaultCalendar);
    root.insert(QStringLiteral("nextId"), double(nextId));
    QJsonArray sources;
    for (const KKCalSource &s : sourceList)
        sources.append(QJsonObject{{QStringLiteral("id"), s.id}, {QStringLiteral("title"), s.title},
                                   {QStringLiteral("type"), s.type}});
    root.insert(QStringLiteral("sources"), sources);
    QJsonArray cals;
    for (const KKCalCalendar &c : calendarList)
        cals.append(QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("title"), c.title},
                                {QStringLiteral("type"), c.type}, {QStringLiteral("source"), c.source}});
    root.insert(QStringLiteral("calendars"), cals);
    QJsonArray events;
    for (const KKCalEvent &e : eventList)
        events.append(QJsonObject{{QStringLiteral("calendar"), e.calendar}, {QStringLiteral("title"), e.title},
                                  {QStringLiteral("notes"), e.notes}, {QStringLiteral("location"), e.location},
                                  {QStringLiteral("start"), double(e.start)}, {QStringLiteral("end"), double(e.end)}});
    root.insert(QStringLiteral("events"), events);

    // personal data: the file is the user's alone, also while it is being written
    return writePrivateJson(path, root, error);
}

QList<KKCalSource> KKCalendarStore::sources() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sourceList;
}

QList<KKCalCalendar> KKCalendarStore::calendars() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return calendarList;
}

bool KKCalendarStore::defaultCalendarForNewEvents(KKCalCalendar *out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // The default id may be empty or name a calendar that has been removed. Then nothing matches,
    // and out stays untouched.
    for (const KKCalCalendar &c : calendarList) {
        if (c.id == defaultCalendar) {
            *out = c;
            return true;
        }
    }
    return false;
}

QList<KKCalEvent> KKCalendarStore::eventsMatching(qint64 start, qint64 end, const QStringList &calendarIds) const
{
    std::lock_guard<std::mutex> lock(mutex);
    QList<KKCalEvent> out;
    for (const KKCalEvent &e : eventList) {
        // Both ends count as inside. For the range 100 to 200, events 50 to 100 and 200 to 300
        // match, while 201 to 300 does not.
        if (calendarIds.contains(e.calendar) && e.start <= end && e.end >= start)
            out.append(e);
    }
    // Stable, so events with equal start times keep the order in which they were stored.
    std::stable_sort(out.begin(), out.end(),
                     [](const KKCalEvent &a, const KKCalEvent &b) { return a.start < b.start; });
    return out;
}

bool KKCalendarStore::saveCalendar(KKCalCalendar &cal, QString *error)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto src = std::find_if(sourceList.cbegin(), sourceList.cend(),
                            [&](const KKCalSource &s) { return s.id == cal.source; });
    if (src == sourceList.cend()) {
        *error = QStringLiteral("no such source: ") + cal.source;
        return false;
    }
    KKCalCalendar c = cal;
    // With nextId at 1 the calendar becomes "cal1" and the counter moves to 2. The counter is not
    // set back when the commit fails, so that number is skipped.
    c.id = QStringLiteral("cal") + QString::number(nextId++);
    // The type follows the source; whatever the caller put there is ignored.
    c.type = src->type;
    calendarList.append(c);
    // commit() writes the lists as they stand, so the calendar has to be appended beforehand and
    // taken off again on failure.
    if (!commit(error)) {
        calendarList.removeLast();
        return false;
    }
    // The caller sees the new id and type only once the file holds them.
    cal = c;
    return true;
}

bool KKCalendarStore::saveEvent(const KKCalEvent &ev, QString *error)
{
    std::lock_guard<std::mutex> lock(mutex);
    // With no calendars at all, none_of is true and the event is refused as well.
    if (std::none_of(calendarList.cbegin(), calendarList.cend(),
                     [&](const KKCalCalendar &c) { return c.id == ev.calendar; })) {
        *error = QStringLiteral("no such calendar");
        return false;
    }
    // Equal times pass, so an event may have zero length.
    if (ev.end < ev.start) {
        *error = QStringLiteral("the start date must be before the end date");
        return false;
    }
    eventList.append(ev);
    if (!commit(error)) {
        eventList.removeLast();
        return false;
    }
    return true;
}

bool KKCalendarStore::removeCalendar(const QString &id, QString *error)
{
    std::lock_guard<std::mutex> lock(mutex);
    // An erase in the middle cannot be undone with removeLast() as in the save methods, so both
    // lists are kept whole. Qt lists share their data until one changes, which makes these copies
    // cheap until the erase.
    const QList<KKCalCalendar> calsBefore = calendarList;
    const QList<KKCalEvent> eventsBefore = eventList;
    const auto cal = std::find_if(calendarList.begin(), calendarList.end(),
                                  [&](const KKCalCalendar &c) { return c.id == id; });
    if (cal == calendarList.end()) {
        *error = QStringLiteral("no such calendar");
        return false;
    }
    calendarList.erase(cal);
    // Events refer to their calendar by id; left behind, they would point to one that no longer
    // exists. remove_if moves the kept events forward in their order, and erase cuts off the tail.
    eventList.erase(std::remove_if(eventList.begin(), eventList.end(),
                                   [&](const KKCalEvent &e) { return e.calendar == id; }),
                    eventList.end());
    // Both lists go back together, so calendars and events still fit each other after a failed
    // write.
    if (!commit(error)) {
        calendarList = calsBefore;
        eventList = eventsBefore;
        return false;
    }
    return true;
}
