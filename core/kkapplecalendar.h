// kkapplecalendar.h: the macOS calendar class over the system calendar store: a
// snapshot of the coming year for export, imports straight into a named calendar.
#ifndef KKAPPLECALENDAR_H
#define KKAPPLECALENDAR_H

#include "core/kkcalendar.h"
#include "core/kkcalendarstore.h"

#include <QDateTime>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// The snapshot is taken once, on the store's thread, when access is granted. Every
// operation waits until that answer has been handled, so an export never sees a
// half-built snapshot; one mutex keeps the GUI thread and connection threads apart.
class KKAppleCalendar : public KKCalendar {
    Q_OBJECT
public:
    // storePath: the calendar store file of the work directory.
    explicit KKAppleCalendar(const QString &storePath, QObject *parent = nullptr);
    ~KKAppleCalendar() override;

    void EventFirst() override;
    bool EventNext() override;
    bool addEvent(KcricalvcClass *header, KcricalveClass *event) override;
    icalEventTyp getEvent() override;
    int EventSize() override;
    void Delete(const QString &calendarName) override;

    // True when an event calendar has exactly that title.
    bool calExists(const QString &name);
    bool hasAccess();

private:
    void onAccessAnswer(bool granted);
    void takeSnapshot();
    void waitForAnswer();
    // The first event calendar whose title equals name (compared exactly).
    bool findCalendar(const QString &name, KKCalCalendar *out);
    bool addCalendar(const QString &name, KKCalCalendar *out);
    bool addEventToCalendar(const KKCalCalendar &cal, const KcricalveClass &event);
    bool eventExists(const KKCalCalendar &cal, const QString &title, qint64 start, qint64 end);
    static void logError(const QString &error);

    std::unique_ptr<KKCalendarStore> store;
    std::mutex mutex;
    std::condition_variable answered;
    bool answerDone = false;
    std::atomic<bool> access{false};
    std::unique_ptr<QList<icalEventTyp>> entries;   // null until a snapshot found events
    QList<icalEventTyp> cursorList;
    int cursorPos = -1;                             // -1: no cursor yet
    icalEventTyp current;
};

#endif // KKAPPLECALENDAR_H
