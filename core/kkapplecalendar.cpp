// kkapplecalendar.cpp: snapshot, iteration, import and deletion of the macOS calendar class.
#include "core/kkapplecalendar.h"

#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/r4check.h"

#include <QDate>
#include <QDebug>

#include <cstring>

namespace {

// Takes a date and a time joined without a separator, so 20240131 and 093000 are parsed as
// 20240131093000.
const QString dateFormat = QStringLiteral("yyyyMMddHHmmss");

void fillText(const QString &text, char *field, int width)
{
    Conv::cpyKKString(text, reinterpret_cast<uchar *>(field), width);
}

// Copies at most width bytes and writes no terminator. A shorter text leaves the rest of the field
// untouched, so the field has to be zeroed beforehand, as makeEntry does.
void fillLatin(const QString &text, char *field, int width)
{
    const QByteArray b = text.toLatin1();
    std::memcpy(field, b.constData(), size_t(qMin(width, b.size())));
}

// Turns the store's seconds since the epoch into local date and time digits, so an entry shows the
// wall clock of the zone the client runs in.
icalEventTyp makeEntry(const KKCalEvent &ev)
{
    icalEventTyp e;
    std::memset(&e, 0, sizeof e);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(ev.start, Qt::LocalTime);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(ev.end, Qt::LocalTime);
    fillLatin(start.toString(QStringLiteral("yyyyMMdd")), e.start.datum, 8);
    fillLatin(start.toString(QStringLiteral("HHmmss")), e.start.zeit, 6);
    fillLatin(end.toString(QStringLiteral("yyyyMMdd")), e.end.datum, 8);
    fillLatin(end.toString(QStringLiteral("HHmmss")), e.end.zeit, 6);
    fillText(ev.title, e.title, int(sizeof e.title));
    fillText(ev.notes, e.notes, int(sizeof e.notes));
    fillText(ev.location, e.location, int(sizeof e.location));
    return e;
}

} // namespace

KKAppleCalendar::KKAppleCalendar(const QString &storePath, QObject *parent)
    : KKCalendar(parent), store(std::make_unique<KKCalendarStore>(storePath))
{
    std::memset(&current, 0, sizeof current);
    // Asked for last, because the answer may come on the store's thread while the constructor is
    // still running, and by then current must already be cleared.
    store->requestAccess([this](bool granted) { onAccessAnswer(granted); });
}

KKAppleCalendar::~KKAppleCalendar()
{
    // the answer thread uses this object
    store->finish();
}

// Holds the mutex for the whole snapshot and sets answerDone only afterwards, so a waiter that
// wakes up finds either the complete list or a refusal.
void KKAppleCalendar::onAccessAnswer(bool granted)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!granted) {
            qDebug("No Permission for Calendar granted, Abort");
        } else {
            access = true;
            takeSnapshot();
        }
        // Set on a refusal too; otherwise each caller of waitForAnswer would block for good.
        answerDone = true;
    }
    // Notified after the lock is released, so a woken thread can take the mutex at once.
    answered.notify_all();
}

// Caller holds the mutex.
void KKAppleCalendar::takeSnapshot()
{
    QStringList localIds;
    for (const KKCalCalendar &c : store->calendars()) {
        if (c.type == 0)
            localIds.append(c.id);
    }
    // Both ends of the range come from one reading of the clock: a snapshot taken at noon on 10
    // March 2024 asks for noon on 9 March 2024 to noon on 10 March 2025.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<KKCalEvent> events = store->eventsMatching(now.addDays(-1).toSecsSinceEpoch(),
                                                           now.addYears(1).toSecsSinceEpoch(), localIds);
    // Leaves entries null, which the iteration methods treat the same way as missing access.
    if (events.isEmpty())
        return;
    if (!entries)
        entries = std::make_unique<QList<icalEventTyp>>();
    for (const KKCalEvent &ev : events)
        entries->append(makeEntry(ev));
}

// Must not be called with the mutex held: it locks the same non-recursive mutex and would
// deadlock. The predicate also covers an answer that came before the wait began. The lock is gone
// on return, so callers lock again for the data they read.
void KKAppleCalendar::waitForAnswer()
{
    std::unique_lock<std::mutex> lock(mutex);
    answered.wait(lock, [this] { return answerDone; });
}

bool KKAppleCalendar::hasAccess()
{
    waitForAnswer();
    return access;
}

void KKAppleCalendar::EventFirst()
{
    waitForAnswer();
    std::lock_guard<std::mutex> lock(mutex);
    if (!access || !entries)
        return;
    // Iteration runs over its own copy, and calling this again restarts it from the beginning.
    cursorList = *entries;
    cursorPos = 0;
    if (!cursorList.isEmpty())
        current = cursorList.first();
}

// Hands out the entry at cursorPos and then advances, so the first call after EventFirst yields
// the first entry again. With entries A and B the calls give A, B, then false, and current stays
// at B.
bool KKAppleCalendar::EventNext()
{
    waitForAnswer();
    std::lock_guard<std::mutex> lock(mutex);
    if (!access || !entries || cursorPos < 0 || cursorPos >= cursorList.size())
        return false;
    current = cursorList.at(cursorPos);
    ++cursorPos;
    return true;
}

icalEventTyp KKAppleCalendar::getEvent()
{
    waitForAnswer();
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

int KKAppleCalendar::EventSize()
{
    waitForAnswer();
    std::lock_guard<std::mutex> lock(mutex);
    if (!access || !entries)
        return 0;
    return entries->size();
}

void KKAppleCalendar::logError(const QString &error)
{
    DwoPrt::write(QStringLiteral("calendar error = ") + error, 'F');
}

bool KKAppleCalendar::findCalendar(const QString &name, KKCalCalendar *out)
{
    // a name from the server is compared as it stands, never taken as a pattern
    for (const KKCalCalendar &c : store->calendars()) {
        if (c.title == name) {
            *out = c;
            return true;
        }
    }
    return false;
}

bool KKAppleCalendar::calExists(const QString &name)
{
    if (!hasAccess())
        return false;
    KKCalCalendar c;
    return findCalendar(name, &c);
}

// Places the new calendar in the first source of type 0, or failing that in the source of the
// default calendar. The result is written to out only once the save has succeeded.
bool KKAppleCalendar::addCalendar(const QString &name, KKCalCalendar *out)
{
    KKCalCalendar cal;
    cal.title = name;
    bool haveSource = false;
    for (const KKCalSource &s : store->sources()) {
        if (s.type == 0) {
            cal.source = s.id;
            haveSource = true;
            break;
        }
    }
    KKCalCalendar def;
    if (!haveSource && store->defaultCalendarForNewEvents(&def))
        cal.source = def.source;
    QString error;
    if (!store->saveCalendar(cal, &error)) {
        logError(error);
        return false;
    }
    *out = cal;
    return true;
}

bool KKAppleCalendar::eventExists(const KKCalCalendar &cal, const QString &title, qint64 start, qint64 end)
{
    for (const KKCalEvent &e : store->eventsMatching(start, end, QStringList{cal.id})) {
        if (e.title == title)
            return true;
    }
    return false;
}

bool KKAppleCalendar::addEventToCalendar(const KKCalCalendar &cal, const KcricalveClass &event)
{
    QString endDatum = event.end.datum;
    QString endZeit = event.end.zeit;
    bool ok = false;
    const int endNum = endZeit.toInt(&ok);
    // An end of 20240131 with 250000 becomes 20240201 with 010000. The padding to six digits
    // matters, since 250000 - 240000 leaves 10000, which would not fit the fixed-width format.
    if (ok && endNum >= 240000) {
        // an end at or after 24:00 lies on the next day
        endDatum = QDate::fromString(endDatum, QStringLiteral("yyyyMMdd")).addDays(1).toString(QStringLiteral("yyyyMMdd"));
        endZeit = QStringLiteral("%1").arg(endNum - 240000, 6, 10, QLatin1Char('0'));
    }
    const QDateTime start = QDateTime::fromString(event.start.datum + event.start.zeit, dateFormat);
    const QDateTime end = QDateTime::fromString(endDatum + endZeit, dateFormat);
    // Text that is empty or not a real date ends up here and is logged, so nothing with a
    // meaningless time reaches the store.
    if (!start.isValid() || !end.isValid()) {
        logError(QStringLiteral("invalid date ") + event.start.datum + event.start.zeit + QStringLiteral(" - ")
                 + endDatum + endZeit);
        return false;
    }
    KKCalEvent ev;
    ev.calendar = cal.id;
    ev.title = event.title;
    ev.notes = event.notes;
    ev.location = event.location;
    ev.start = start.toSecsSinceEpoch();
    ev.end = end.toSecsSinceEpoch();
    // An event already present counts as success, so repeating an import adds no second copy.
    if (eventExists(cal, ev.title, ev.start, ev.end))
        return true;
    QString error;
    if (!store->saveEvent(ev, &error)) {
        logError(error);
        return false;
    }
    return true;
}

bool KKAppleCalendar::addEvent(KcricalvcClass *header, KcricalveClass *event)
{
    R4_CHECK(header && event, return false);
    if (!hasAccess())
        return false;
    // imports change the store, never the snapshot
    std::lock_guard<std::mutex> lock(mutex);
    // The lock spans both the search and the creation, so two threads importing into the same new
    // name do not each create a calendar. It is taken after hasAccess, which locks the same mutex
    // itself.
    KKCalCalendar cal;
    if (!findCalendar(header->calName, &cal) && !addCalendar(header->calName, &cal))
        return false;
    return addEventToCalendar(cal, *event);
}

// Removes the calendar as a whole, and an unknown name is silently ignored. Entries already in the
// snapshot stay there and are still exported.
void KKAppleCalendar::Delete(const QString &calendarName)
{
    if (!hasAccess())
        return;
    std::lock_guard<std::mutex> lock(mutex);
    KKCalCalendar cal;
    if (!findCalendar(calendarName, &cal))
        return;
    QString error;
    if (!store->removeCalendar(cal.id, &error))
        logError(error);
}
