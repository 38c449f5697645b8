// calendar_apple_test.cpp: the macOS calendar class over a store file written by the
// test: the snapshot and its iteration, imports with rollover and duplicates, new
// calendars, names compared exactly, refused access, and the default calendar.
#include "core/kkapplecalendar.h"
#include "core/kkcalendar.h"
#include "logcapture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

namespace {

// One event as a test wants it in the store. The calendar member takes a calendar's id, such as
// "c-work", not its title. Start and end are written as whole seconds since the epoch, so a
// fraction of a second does not survive the way through the file.
struct StoreEvent {
    QString calendar;
    QString title;
    QDateTime start;
    QDateTime end;
    QString notes;
    QString location;
};

// Gives each test its own path for the store file, but no file: a test calls writeStore() before
// it constructs the KKAppleCalendar, or leaves it out to start without a store. Results are
// checked on two sides, through the calendar's own methods and by reading the file again.
class AppleCalendarTest : public LoggedTest {
protected:
    void setUpLogged() override
    {
        storePath = workDir + QStringLiteral("/calendar.json");
    }

    // The store file as the system calendar would hold it.
    void writeStore(const QList<StoreEvent> &events, bool access = true, bool localSource = true)
    {
        // The flags shape the store for the access tests: access is written as given, and
        // localSource decides whether a source of type 0 exists. The three calendars are the same
        // in each store.
        QJsonArray evs;
        for (const StoreEvent &e : events)
            evs.append(QJsonObject{{QStringLiteral("calendar"), e.calendar}, {QStringLiteral("title"), e.title},
                                   {QStringLiteral("notes"), e.notes}, {QStringLiteral("location"), e.location},
                                   {QStringLiteral("start"), double(e.start.toSecsSinceEpoch())},
                                   {QStringLiteral("end"), double(e.end.toSecsSinceEpoch())}});
        // The source "net" is always there, so a store without the local source still has one that
        // a new calendar can be put into.
        QJsonArray sources{QJsonObject{{QStringLiteral("id"), QStringLiteral("net")}, {QStringLiteral("type"), 2}}};
        if (localSource)
            sources.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("loc")}, {QStringLiteral("type"), 0}});
        // The fixed calendars are chosen for the name tests: "W.rk" read as a pattern would also
        // match "Work", so a comparison that is not exact shows up. The default calendar lies in
        // "net", which tells it apart from the local source "loc".
        const QJsonObject root{
            {QStringLiteral("access"), access},
            {QStringLiteral("defaultCalendar"), QStringLiteral("c-net")},
            {QStringLiteral("sources"), sources},
            {QStringLiteral("calendars"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("c-work")}, {QStringLiteral("title"), QStringLiteral("Work")},
                                    {QStringLiteral("type"), 0}, {QStringLiteral("source"), QStringLiteral("loc")}},
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("c-dot")}, {QStringLiteral("title"), QStringLiteral("W.rk")},
                                    {QStringLiteral("type"), 0}, {QStringLiteral("source"), QStringLiteral("loc")}},
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("c-net")}, {QStringLiteral("title"), QStringLiteral("Shared")},
                                    {QStringLiteral("type"), 2}, {QStringLiteral("source"), QStringLiteral("net")}}}},
            {QStringLiteral("events"), evs}};
        QFile f(storePath);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed. The file is closed when f goes out of scope, so its content is
        // complete before a calendar opens it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
    }

    // Reads the file anew on each call, so it shows what the calendar has written by then. A file
    // that cannot be opened or parsed gives an empty object, and the two list helpers below then
    // return empty lists.
    QJsonObject readStore() const
    {
        QFile f(storePath);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    // Titles in the order of the file; tests compare the whole list, so a new calendar is expected
    // at its end.
    QStringList calendarTitles() const
    {
        QStringList out;
        for (const QJsonValue v : readStore().value(QStringLiteral("calendars")).toArray())
            out << v.toObject().value(QStringLiteral("title")).toString();
        return out;
    }

    // The raw JSON objects, so a test looks at the stored keys themselves; start and end are
    // numbers of seconds, not dates.
    QList<QJsonObject> storedEvents() const
    {
        QList<QJsonObject> out;
        for (const QJsonValue v : readStore().value(QStringLiteral("events")).toArray())
            out << v.toObject();
        return out;
    }

    // Dates are given as yyyymmdd and times as hhmmss, and both go into the record unchecked. That
    // lets tests pass an hour of 24 or more, an impossible month or empty texts.
    static KcricalveClass importEvent(const QString &title, const QString &sd, const QString &st,
                                      const QString &ed, const QString &et)
    {
        KcricalveClass ev;
        ev.title = title;
        ev.start.datum = sd;
        ev.start.zeit = st;
        ev.end.datum = ed;
        ev.end.zeit = et;
        return ev;
    }

    // Takes exactly n characters of a fixed-width field. The record's texts are padded with
    // blanks, so a length is needed instead of a search for a terminating zero.
    static QString field(const char *f, int n) { return QString::fromLatin1(f, n); }

    QString storePath;
};

// EventFirst() already makes the first entry readable, and the first EventNext() stays on it. A
// loop of EventNext() and getEvent() after EventFirst() therefore meets every entry once, and the
// call after the last one answers false.
TEST_F(AppleCalendarTest, SnapshotIteratesFirstEventTwiceThenTheRest)
{
    // Dates are counted from today because the snapshot covers a period around the present; fixed
    // dates would drop out of it as time passes. Entries 2, 40 and 300 days ahead are expected in
    // it, one that ended two days ago and one two years ahead are not.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime d1 = QDateTime(now.date().addDays(2), QTime(9, 15, 0));
    const QDateTime d2 = QDateTime(now.date().addDays(40), QTime(14, 0, 30));
    const QDateTime d3 = QDateTime(now.date().addDays(300), QTime(23, 0, 0));
    // Written with the later event first, while the loop below expects them by start time, so the
    // order cannot simply be that of the file. Of the six events three count: "Alt" and "Fern"
    // miss the period, "Geteilt" is in the shared calendar.
    writeStore({{QStringLiteral("c-work"), QStringLiteral("Zweiter"), d2, d2.addSecs(3600), QString(), QString()},
                {QStringLiteral("c-work"), QStringLiteral("Erster"), d1, d1.addSecs(1800), QStringLiteral("Notiz"),
                 QStringLiteral("Raum 4")},
                {QStringLiteral("c-dot"), QStringLiteral("Dritter"), d3, d3.addSecs(7200), QString(), QString()},
                // outside the period or in a calendar that is not local
                {QStringLiteral("c-work"), QStringLiteral("Alt"), now.addDays(-3), now.addDays(-2), QString(), QString()},
                {QStringLiteral("c-work"), QStringLiteral("Fern"), now.addYears(2), now.addYears(2).addSecs(60), QString(), QString()},
                {QStringLiteral("c-net"), QStringLiteral("Geteilt"), d1, d1.addSecs(60), QString(), QString()}});
    KKAppleCalendar cal(storePath);

    EXPECT_EQ(cal.EventSize(), 3);
    cal.EventFirst();
    icalEventTyp e = cal.getEvent();
    EXPECT_EQ(field(e.title, 6), QStringLiteral("Erster"));

    const char *order[] = {"Erster", "Zweiter", "Dritter"};
    for (const char *t : order) {
        ASSERT_TRUE(cal.EventNext());
        e = cal.getEvent();
        EXPECT_EQ(field(e.title, int(std::strlen(t))), QString::fromLatin1(t));
    }
    EXPECT_FALSE(cal.EventNext());

    // the first entry in detail: dates as yyyymmdd / hhmmss, texts blank-padded
    cal.EventFirst();
    e = cal.getEvent();
    EXPECT_EQ(field(e.start.datum, 8), d1.toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(e.start.b1, 0);
    EXPECT_EQ(field(e.start.zeit, 6), QStringLiteral("091500"));
    EXPECT_EQ(field(e.end.zeit, 6), QStringLiteral("094500"));
    EXPECT_EQ(field(e.title, 80), QStringLiteral("Erster").leftJustified(80, QLatin1Char(' ')));
    EXPECT_EQ(field(e.notes, 5), QStringLiteral("Notiz"));
    EXPECT_EQ(field(e.location, 7), QStringLiteral("Raum 4 "));
    // The padding has to reach index 127, not just follow the text.
    EXPECT_EQ(e.location[127], ' ');
    const icalEventTyp zero = {};
    // These 48 bytes from dt1 on, and text2 below, are expected as zero bytes, unlike the title
    // and location, which are filled with blanks.
    EXPECT_EQ(std::memcmp(&e.dt1, &zero.dt1, 48), 0);
    EXPECT_EQ(std::memcmp(e.text2, zero.text2, sizeof e.text2), 0);

    // the record class reads the entry back
    const KcricalveClass back(3, e);
    // Reading back drops the padding: the 80 characters of the title become "Erster" again.
    EXPECT_EQ(back.title, QStringLiteral("Erster"));
    EXPECT_EQ(back.start.zeit, QStringLiteral("091500"));
    EXPECT_EQ(back.location, QStringLiteral("Raum 4"));
}

// With an empty snapshot EventFirst() has nothing to stand on, and getEvent() hands out a record
// of zero bytes throughout, without blank padding.
TEST_F(AppleCalendarTest, NoEventsNoList)
{
    writeStore({});
    KKAppleCalendar cal(storePath);
    EXPECT_EQ(cal.EventSize(), 0);
    cal.EventFirst();
    EXPECT_FALSE(cal.EventNext());
    const icalEventTyp e = cal.getEvent();
    const icalEventTyp zero = {};
    EXPECT_EQ(std::memcmp(&e, &zero, sizeof e), 0);
}

// The snapshot holds one event, yet EventNext() does not start the iteration by itself: callers
// must call EventFirst() before it.
TEST_F(AppleCalendarTest, EventNextWithoutEventFirstAnswersFalse)
{
    const QDateTime d = QDateTime::currentDateTime().addDays(1);
    writeStore({{QStringLiteral("c-work"), QStringLiteral("X"), d, d.addSecs(60), QString(), QString()}});
    KKAppleCalendar cal(storePath);
    EXPECT_EQ(cal.EventSize(), 1);
    EXPECT_FALSE(cal.EventNext());
}

// An end date and time as imported, and the moment the store should hold for it.
struct RolloverCase {
    const char *name;
    const char *endDate;
    const char *endTime;
    const char *expected;   // stored end, yyyyMMddHHmmss
};

// An hour of 24 or more counts into the following day. For "pastMidnight", 25:30:00 on 31 December
// 2021 less 24 hours is 01:30:00 on 1 January 2022, across month and year. "leapDay" must reach 29
// February, not 1 March.
const RolloverCase rolloverCases[] = {
    {"midnightIsNextDay", "20211231", "240000", "20220101000000"},
    {"pastMidnight", "20211231", "253000", "20220101013000"},
    {"beforeMidnightStays", "20211231", "235959", "20211231235959"},
    {"leapDay", "20240228", "243000", "20240229003000"},
};

// Takes the parameter through WithParamInterface because the fixture is already a test class;
// TestWithParam would bring in a second Test base.
class Rollover : public AppleCalendarTest, public ::testing::WithParamInterface<RolloverCase> {};

TEST_P(Rollover, EndMovesToTheNextDay)
{
    writeStore({});
    KKAppleCalendar cal(storePath);
    KcricalvcClass header;
    header.calName = QStringLiteral("Work");
    KcricalveClass ev = importEvent(QStringLiteral("Nacht"), QStringLiteral("20211231"), QStringLiteral("220000"),
                                    QString::fromLatin1(GetParam().endDate), QString::fromLatin1(GetParam().endTime));
    // The start follows the leap day case, so that the event lasts two and a half hours, from
    // 22:00 to 00:30, and not more than two years.
    if (std::strcmp(GetParam().endDate, "20240228") == 0)
        ev.start.datum = QStringLiteral("20240228");
    ASSERT_TRUE(cal.addEvent(&header, &ev));
    const QList<QJsonObject> evs = storedEvents();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].value(QStringLiteral("calendar")).toString(), QStringLiteral("c-work"));
    // The seconds are turned back into local time before comparing, since the expected text is the
    // local time of the import and the raw number would depend on the time zone.
    const QDateTime end = QDateTime::fromSecsSinceEpoch(qint64(evs[0].value(QStringLiteral("end")).toDouble()));
    EXPECT_EQ(end.toString(QStringLiteral("yyyyMMddHHmmss")), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Calendar, Rollover, ::testing::ValuesIn(rolloverCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Importing a file again must not double its events. The second addEvent() still answers true: a
// duplicate counts as done, not as a failure.
TEST_F(AppleCalendarTest, SameEventTwiceIsStoredOnce)
{
    writeStore({});
    KKAppleCalendar cal(storePath);
    KcricalvcClass header;
    header.calName = QStringLiteral("Work");
    KcricalveClass ev = importEvent(QStringLiteral("Termin"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    ev.notes = QStringLiteral("n");
    ev.location = QStringLiteral("l");
    EXPECT_TRUE(cal.addEvent(&header, &ev));
    EXPECT_TRUE(cal.addEvent(&header, &ev));
    ASSERT_EQ(storedEvents().size(), 1);
    EXPECT_EQ(storedEvents()[0].value(QStringLiteral("notes")).toString(), QStringLiteral("n"));
    EXPECT_EQ(storedEvents()[0].value(QStringLiteral("location")).toString(), QStringLiteral("l"));

    // another title in the same period is another event
    KcricalveClass other = ev;
    other.title = QStringLiteral("Anderer");
    EXPECT_TRUE(cal.addEvent(&header, &other));
    EXPECT_EQ(storedEvents().size(), 2);
    // imports go to the store, not into the snapshot
    EXPECT_EQ(cal.EventSize(), 0);
}

// An import into a calendar that does not exist creates it, appended after the others, with type 0
// and in the local source. The same object then finds it through calExists(), which also
// distinguishes upper and lower case.
TEST_F(AppleCalendarTest, UnknownNameCreatesALocalCalendar)
{
    writeStore({});
    KKAppleCalendar cal(storePath);
    KcricalvcClass header;
    header.calName = QStringLiteral("Wo.*");   // a pattern matching "Work" is no match
    KcricalveClass ev = importEvent(QStringLiteral("T"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    ASSERT_TRUE(cal.addEvent(&header, &ev));
    EXPECT_EQ(calendarTitles(), (QStringList{QStringLiteral("Work"), QStringLiteral("W.rk"), QStringLiteral("Shared"),
                                             QStringLiteral("Wo.*")}));
    const QJsonObject created = readStore().value(QStringLiteral("calendars")).toArray().last().toObject();
    EXPECT_EQ(created.value(QStringLiteral("source")).toString(), QStringLiteral("loc"));
    EXPECT_EQ(created.value(QStringLiteral("type")).toInt(), 0);
    EXPECT_TRUE(cal.calExists(QStringLiteral("Wo.*")));
    EXPECT_FALSE(cal.calExists(QStringLiteral("work")));
}

// The store has only the source "net", and the default calendar "c-net" belongs to it, so the new
// calendar is expected there instead of the import failing.
TEST_F(AppleCalendarTest, WithoutLocalSourceTheDefaultCalendarsSourceServes)
{
    writeStore({}, true, false);
    KKAppleCalendar cal(storePath);
    KcricalvcClass header;
    header.calName = QStringLiteral("Neu");
    KcricalveClass ev = importEvent(QStringLiteral("T"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    ASSERT_TRUE(cal.addEvent(&header, &ev));
    const QJsonObject created = readStore().value(QStringLiteral("calendars")).toArray().last().toObject();
    EXPECT_EQ(created.value(QStringLiteral("title")).toString(), QStringLiteral("Neu"));
    EXPECT_EQ(created.value(QStringLiteral("source")).toString(), QStringLiteral("net"));
}

// Neither ".*" nor "work" is the title of a calendar, so both calls leave all three in place.
// "W.rk" then removes that one calendar, although as a pattern it would take "Work" too.
TEST_F(AppleCalendarTest, DeleteComparesTheNameExactly)
{
    const QDateTime d = QDateTime::currentDateTime().addDays(1);
    writeStore({{QStringLiteral("c-dot"), QStringLiteral("X"), d, d.addSecs(60), QString(), QString()},
                {QStringLiteral("c-work"), QStringLiteral("Y"), d, d.addSecs(60), QString(), QString()}});
    KKAppleCalendar cal(storePath);
    cal.Delete(QStringLiteral(".*"));
    cal.Delete(QStringLiteral("work"));
    EXPECT_EQ(calendarTitles().size(), 3);
    cal.Delete(QStringLiteral("W.rk"));
    EXPECT_EQ(calendarTitles(), (QStringList{QStringLiteral("Work"), QStringLiteral("Shared")}));
    // its events went with it
    ASSERT_EQ(storedEvents().size(), 1);
    EXPECT_EQ(storedEvents()[0].value(QStringLiteral("title")).toString(), QStringLiteral("Y"));
}

// The store does hold an event and a calendar "Work", so the empty answers come from the refused
// access alone. Reading, importing and deleting are each tried.
TEST_F(AppleCalendarTest, RefusedAccessGivesNothing)
{
    const QDateTime d = QDateTime::currentDateTime().addDays(1);
    writeStore({{QStringLiteral("c-work"), QStringLiteral("X"), d, d.addSecs(60), QString(), QString()}}, false);
    // The file is compared byte for byte, so even rewriting it with the same content in another
    // layout would fail the test.
    const QByteArray before = [&] { QFile f(storePath); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    KKAppleCalendar cal(storePath);
    EXPECT_EQ(cal.EventSize(), 0);
    cal.EventFirst();
    EXPECT_FALSE(cal.EventNext());
    KcricalvcClass header;
    header.calName = QStringLiteral("Work");
    KcricalveClass ev = importEvent(QStringLiteral("T"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    EXPECT_FALSE(cal.addEvent(&header, &ev));
    cal.Delete(QStringLiteral("Work"));
    QFile f(storePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Date and time texts of an import that must be turned down.
struct BadImportCase {
    const char *name;
    const char *startDate;
    const char *startTime;
    const char *endDate;
    const char *endTime;
};

// "twoRollovers" marks the limit of the carry: 49:00:00 less one day is 25:00:00, still no time of
// day, so it is refused rather than moved two days on. In "endBeforeStart" each text is valid
// alone, but the end on the 4th lies before the start on the 5th.
const BadImportCase badImports[] = {
    {"emptyDates", "", "", "", ""},
    {"monthThirteen", "20301305", "100000", "20301305", "110000"},
    {"endBeforeStart", "20300105", "100000", "20300104", "110000"},
    {"twoRollovers", "20300105", "100000", "20300105", "490000"},
    {"badEndDateWithRollover", "20300105", "100000", "2030xx05", "240000"},
};

class BadImport : public AppleCalendarTest, public ::testing::WithParamInterface<BadImportCase> {};

// A refusal shows in three places: addEvent() answers false, the store gets no event, and a line
// is logged. The calendar "Work" exists, so the name is not the reason.
TEST_P(BadImport, IsRefusedAndLogged)
{
    writeStore({});
    KKAppleCalendar cal(storePath);
    KcricalvcClass header;
    header.calName = QStringLiteral("Work");
    const BadImportCase &c = GetParam();
    KcricalveClass ev = importEvent(QStringLiteral("T"), QString::fromLatin1(c.startDate), QString::fromLatin1(c.startTime),
                                    QString::fromLatin1(c.endDate), QString::fromLatin1(c.endTime));
    EXPECT_FALSE(cal.addEvent(&header, &ev));
    EXPECT_TRUE(storedEvents().isEmpty());
    // One matching line anywhere in the log is enough; other messages may stand beside it.
    bool logged = false;
    for (const QString &m : messages())
        logged = logged || m.startsWith(QStringLiteral("calendar error = "));
    EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(Calendar, BadImport, ::testing::ValuesIn(badImports),
                         [](const auto &info) { return std::string(info.param.name); });

// A store that cannot be parsed must not be replaced by a fresh one, or the import would wipe out
// whatever the file held. The calendar then acts as empty and refuses the import.
TEST_F(AppleCalendarTest, UnreadableStoreTakesNoChanges)
{
    {
        // The inner block closes the file, and so flushes the text, before the calendar reads it.
        QFile f(storePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{kein json");
    }
    KKAppleCalendar cal(storePath);
    EXPECT_EQ(cal.EventSize(), 0);
    KcricalvcClass header;
    header.calName = QStringLiteral("Work");
    KcricalveClass ev = importEvent(QStringLiteral("T"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    EXPECT_FALSE(cal.addEvent(&header, &ev));
    QFile f(storePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{kein json"));
}

// Without a store file the import goes into the calendar that is there from the start, so
// "Kalender" is listed once and no second one is created.
TEST_F(AppleCalendarTest, NewStoreFileIsTheUsersAlone)
{
    KKAppleCalendar cal(storePath);   // no file yet: one local calendar
    KcricalvcClass header;
    header.calName = QStringLiteral("Kalender");
    KcricalveClass ev = importEvent(QStringLiteral("T"), QStringLiteral("20300105"), QStringLiteral("100000"),
                                    QStringLiteral("20300105"), QStringLiteral("110000"));
    ASSERT_TRUE(cal.addEvent(&header, &ev));
    EXPECT_EQ(calendarTitles(), QStringList{QStringLiteral("Kalender")});
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else; none of these
    // bits may be set.
    EXPECT_EQ(QFile::permissions(storePath) & 0x0077, QFileDevice::Permissions());
}

// Needs no store file and so no fixture. Even an empty header and event are accepted with true,
// and the current record stays all zero afterwards, so a true from this class does not mean that
// an entry can be read back.
TEST(DefaultCalendar, HasNoEventsAndTakesImports)
{
    KKCalendar cal;
    cal.EventFirst();
    EXPECT_EQ(cal.EventSize(), 0);
    EXPECT_FALSE(cal.EventNext());
    KcricalvcClass header;
    KcricalveClass ev;
    EXPECT_TRUE(cal.addEvent(&header, &ev));
    const icalEventTyp e = cal.getEvent();
    const icalEventTyp zero = {};
    EXPECT_EQ(std::memcmp(&e, &zero, sizeof e), 0);
}

} // namespace
