// calendar_exchange_test.cpp: export and import of calendar events against the
// scripted server, with the client's calendar store in a temporary work directory.
#include "netfixture.h"
#include "support/testrecords.h"

#include "core/kkapple.h"
#include "net/records/kcrclasses.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {
using namespace TestRec;

// Sends calendar records both ways between the scripted server and a KKApple whose store is a JSON
// file in a temporary folder. openCalendar() writes that file and installs the platform, so it
// comes before any record is sent. exported() gathers the client's answers from a given index on,
// and stored() rereads the file to show what an import left there. The last two tests call the
// record readers directly, without server or store.
constexpr int entryAt = 16;   // the event entry in kcricalve

// A text field of the entry as the server reads it: UTF-8 up to its NUL, without the
// blanks that pad it.
QString entryText(const QByteArray &rec, int offset, int width)
{
    // Offsets count from the entry, not the record: the title at 88 starts at byte 104. Width is
    // in bytes, so the cutting is done before the UTF-8 is decoded.
    QByteArray b = rec.mid(entryAt + offset, width);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    // Blanks go after the cut at the NUL; before it, those in front of the NUL would stay.
    while (b.endsWith(' '))
        b.chop(1);
    return QString::fromUtf8(b);
}

class CalendarTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedPlatform = baseData.platform;
    }
    void TearDown() override
    {
        // The base shuts down first, while baseData.platform still points to a living object; only
        // then is the platform deleted and the saved pointer put back.
        NetTest::TearDown();
        platform.reset();
        baseData.platform = savedPlatform;
    }

    QString storePath() const { return dir.filePath(QStringLiteral("calendar.json")); }

    // The store file with these event titles in the local calendar "Work", one a day
    // from tomorrow on at 10:00 for an hour; then the platform over it.
    void openCalendar(const QStringList &titles, bool access = true)
    {
        QJsonArray evs;
        // Starting tomorrow keeps every event in the future, whatever the hour of the run.
        const QDateTime first(QDate::currentDate().addDays(1), QTime(10, 0));
        for (int i = 0; i < titles.size(); ++i) {
            const QDateTime s = first.addDays(i);
            evs.append(QJsonObject{{"calendar", "c-work"}, {"title", titles.at(i)}, {"notes", "n" + titles.at(i)},
                                   {"location", "Raum " + QString::number(i)},
                                   {"start", double(s.toSecsSinceEpoch())},
                                   {"end", double(s.addSecs(3600).toSecsSinceEpoch())}});
        }
        const QJsonObject root{
            {"access", access},
            {"defaultCalendar", "c-work"},
            {"sources", QJsonArray{QJsonObject{{"id", "loc"}, {"title", "Lokal"}, {"type", 0}}}},
            {"calendars", QJsonArray{QJsonObject{{"id", "c-work"}, {"title", "Work"}, {"type", 0}, {"source", "loc"}}}},
            {"events", evs}};
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        f.close();
        // The file is complete and closed before the platform gets its folder.
        platform = std::make_unique<KKApple>(&baseData, dir.path());
        baseData.platform = platform.get();
    }

    // The stored events as (calendar title, event title) pairs.
    QList<QPair<QString, QString>> stored() const
    {
        QFile f(storePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        // Events name their calendar by id, so the titles are looked up here; an id without a
        // calendar gives an empty title.
        QMap<QString, QString> calTitle;
        for (const QJsonValue v : root.value("calendars").toArray())
            calTitle.insert(v.toObject().value("id").toString(), v.toObject().value("title").toString());
        QList<QPair<QString, QString>> out;
        for (const QJsonValue v : root.value("events").toArray())
            out.append({calTitle.value(v.toObject().value("calendar").toString()), v.toObject().value("title").toString()});
        return out;
    }

    // The kcricalve records the server got after index from, waiting for the last one.
    QList<QByteArray> exported(int from)
    {
        QList<QByteArray> out;
        // The list is rebuilt at each poll, so no record is taken twice. The result of the wait is
        // dropped on purpose: after a timeout the caller gets what has come so far and its own
        // checks fail.
        static_cast<void>(QTest::qWaitFor([&] {
            out.clear();
            for (int i = from; i < server.records.size(); ++i) {
                const QByteArray &r = server.records.at(i);
                if (grp(r) == 'r' && cmd(r) == 8)
                    out.append(r);
            }
            // Status 5 answers an export without events and 6 marks the last event, so either one
            // ends the answer.
            return !out.isEmpty() && (getU8(out.last(), 8) == 5 || getU8(out.last(), 8) == 6);
        }, 30000));
        return out;
    }

    // Sends the records and waits until the connection has handled them: an export
    // request behind them is answered last.
    void sendAndSettle(const QList<QByteArray> &recs)
    {
        // Taken before sending, so that the answer lies wholly behind this index.
        const int from = server.records.size();
        server.sendRecords(recs + QList<QByteArray>{kcbical()}, 3);
        exported(from);
    }

    QTemporaryDir dir;
    std::unique_ptr<KKApple> platform;
    KKPlatform *savedPlatform = nullptr;
};

// titles fill the store; statuses and entryTitles run side by side, one element for each record
// expected back, in order of arrival.
struct ExportCase {
    const char *name;
    QStringList titles;
    QList<quint8> statuses;
    QStringList entryTitles;
};

// Events give one record more than their number: 3 opens, 2 continues and 6 closes, so three
// events come as 3, 2, 2, 6. An empty calendar gives a single 5.
const ExportCase exportCases[] = {
    {"empty", {}, {5}, {""}},
    // the calendar's first step yields the first event again
    {"oneEvent", {"Alpha"}, {3, 6}, {"Alpha", "Alpha"}},
    {"threeEvents", {"Alpha", "Beta", "Gamma"}, {3, 2, 2, 6}, {"Alpha", "Alpha", "Beta", "Gamma"}},
};

class ExportTest : public CalendarTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, RecordsAndStatuses)
{
    const ExportCase &c = GetParam();
    openCalendar(c.titles);
    const int from = server.records.size();
    server.sendRecords({kcbical()}, 3);
    const QList<QByteArray> recs = exported(from);
    QList<quint8> statuses;
    QStringList titles;
    for (const QByteArray &r : recs) {
        ASSERT_EQ(r.size(), 1752);
        EXPECT_EQ(getU32(r, 0), 1752u);
        // Group and command read as one number: 0x72 is 'r' and 0x08 is the command exported()
        // looks for.
        EXPECT_EQ(getU16(r, 4), 0x0872);
        statuses.append(getU8(r, 8));
        titles.append(entryText(r, 88, 80));
    }
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(titles, c.entryTitles);
    if (c.titles.isEmpty()) {
        ASSERT_EQ(recs.size(), 1);
        // Behind the 8-byte header come 1744 bytes: the status 5, then 1743 zeros, so an empty
        // answer carries no leftovers in its entry.
        EXPECT_EQ(recs.first().mid(8), QByteArray(1752 - 8, '\0').replace(0, 1, "\x05"));
    } else {
        // the entry as the calendar hands it out: start, end, notes and location
        const QByteArray &last = recs.last();
        // Event i lies on today + 1 + i, so the last of three, with i = 2, is on today + 3 and in
        // "Raum 2".
        const QDate day = QDate::currentDate().addDays(c.titles.size());
        EXPECT_EQ(last.mid(entryAt + 48, 8), day.toString("yyyyMMdd").toLatin1());
        EXPECT_EQ(last.mid(entryAt + 57, 6), QByteArray("100000"));
        EXPECT_EQ(last.mid(entryAt + 73, 6), QByteArray("110000"));
        EXPECT_EQ(entryText(last, 168, 256), "n" + c.titles.last());
        EXPECT_EQ(entryText(last, 424, 128), "Raum " + QString::number(c.titles.size() - 1));
    }
}

// The case names become part of the test names, so gtest needs them unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Calendar, ExportTest, ::testing::ValuesIn(exportCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The store does hold two events here, yet the answer is the same single status 5 as for an empty
// calendar.
TEST_F(CalendarTest, RefusedAccessExportsNoEvents)
{
    openCalendar({"Alpha", "Beta"}, false);
    const int from = server.records.size();
    server.sendRecords({kcbical()}, 3);
    const QList<QByteArray> recs = exported(from);
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(getU8(recs.first(), 8), 5);
}

// Without a kcricalvc before it the event has no calendar to go to. The message, made of its title
// and start date, must reach both the program and the log.
TEST_F(CalendarTest, EventBeforeAnyHeaderIsReportedAndNotAdded)
{
    openCalendar({});
    sendAndSettle({kcricalve(2, QStringLiteral("Termin"), "20270115", "090000", "20270115", "100000")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    EXPECT_EQ(prog.texts.first(), QStringLiteral("(725)L725:Termin 20270115"));
    EXPECT_TRUE(logged("(725)L725:Termin 20270115"));
    EXPECT_TRUE(stored().isEmpty());
}

// A header holds until the next one: "Eins" goes to Work, "Zwei" and "Drei" both to Privat. The
// store starts with Work alone, so the import also has to create Privat, or stored() would find no
// title for it.
TEST_F(CalendarTest, SecondHeaderSendsLaterEventsToItsCalendar)
{
    openCalendar({});
    sendAndSettle({kcricalvc(QStringLiteral("Work")),
                   kcricalve(2, QStringLiteral("Eins"), "20270115", "090000", "20270115", "100000"),
                   kcricalvc(QStringLiteral("Privat")),
                   kcricalve(2, QStringLiteral("Zwei"), "20270116", "090000", "20270116", "100000"),
                   kcricalve(2, QStringLiteral("Drei"), "20270117", "090000", "20270117", "100000")});
    const QList<QPair<QString, QString>> expected{
        {"Work", "Eins"}, {"Privat", "Zwei"}, {"Privat", "Drei"}};
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(prog.texts.isEmpty());
    // nothing goes to the server on import: only the settling export came back
    int others = 0;
    // Only group 'r' is counted, so records of other groups that the connection sends do not
    // matter.
    for (const QByteArray &r : server.records)
        others += grp(r) == 'r' && cmd(r) != 8 ? 1 : 0;
    EXPECT_EQ(others, 0);
}

// The header is valid, so the refusal comes from the event itself, and the text differs from the
// one for a missing header.
TEST_F(CalendarTest, RefusedEventGivesTheMessage)
{
    openCalendar({});
    // a header, then an event of only its header: no dates, which the calendar refuses
    sendAndSettle({kcricalvc(QStringLiteral("Work")), kcricalve(0, QString(), "", "", "", "", "", "", 8)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    EXPECT_EQ(prog.texts.first(), QStringLiteral("(725)L725:Error in addEvent"));
    EXPECT_TRUE(stored().isEmpty());
}

TEST(CalendarRecords, ShortEventRecordHasEmptyTexts)
{
    // a record of only its header, in a buffer whose bytes behind it are not zero
    QByteArray buf = kcricalve(2, QStringLiteral("Nicht lesen"), "20270115", "090000", "20270115", "100000",
                               QStringLiteral("notiz"), QStringLiteral("ort"));
    // Only the length shrinks to 8; the old texts stay in the buffer, so a reader that went past
    // the length would return "Nicht lesen".
    putU32(buf, 0, 8);
    const KcricalveClass ev = readKcricalve(reinterpret_cast<const uchar *>(buf.constData()), 8);
    // The buffer was built with status 2, but that byte lies at offset 8, just behind the header,
    // so it must not be read.
    EXPECT_EQ(ev.status, 0);
    EXPECT_TRUE(ev.title.isEmpty());
    EXPECT_TRUE(ev.notes.isEmpty());
    EXPECT_TRUE(ev.location.isEmpty());
    EXPECT_TRUE(ev.start.datum.isEmpty());
    EXPECT_TRUE(ev.start.zeit.isEmpty());
    EXPECT_TRUE(ev.end.datum.isEmpty());
    for (const QString &t : ev.texts)
        EXPECT_TRUE(t.isEmpty());
}

TEST(CalendarRecords, HeaderNameAndFullEvent)
{
    const QByteArray vc = kcricalvc(QStringLiteral("Büro"));
    EXPECT_EQ(readKcricalvc(reinterpret_cast<const uchar *>(vc.constData()), quint32(vc.size())).calName,
              QStringLiteral("Büro"));
    // The end time 240000 has to come through as plain text: QTime knows no hour 24, so a
    // conversion on the way would lose it. The umlauts take two bytes each in UTF-8 and check the
    // decoding.
    const QByteArray ve = kcricalve(3, QStringLiteral("Übergabe"), "20270115", "093000", "20270115", "240000",
                                    QStringLiteral("notiz"), QStringLiteral("ort"));
    const KcricalveClass ev = readKcricalve(reinterpret_cast<const uchar *>(ve.constData()), quint32(ve.size()));
    EXPECT_EQ(ev.status, 3);
    EXPECT_EQ(ev.title, QStringLiteral("Übergabe"));
    EXPECT_EQ(ev.start.datum, QStringLiteral("20270115"));
    EXPECT_EQ(ev.start.zeit, QStringLiteral("093000"));
    EXPECT_EQ(ev.end.zeit, QStringLiteral("240000"));
    EXPECT_EQ(ev.notes, QStringLiteral("notiz"));
    EXPECT_EQ(ev.location, QStringLiteral("ort"));
}

} // namespace
