// wsc_include_test.cpp: include files of a check: a fresh local copy is read as it is, an
// older one is read and fetched anew, a missing one is fetched, counted and reported
// missing; the clock of the worker and the files' times are the test's.
#include "wsc_support.h"

#include "base/kkzeit.h"
#include "net/events/events.h"
#include "program/r4prog.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Catches the file requests that the worker posts to the connection.
class Requests : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (int(ev->type()) != R4Ev::File)
            return QObject::event(ev);
        auto *f = static_cast<EventFile *>(ev);
        records.push_back(f->record);
        receivers.push_back(f->receiver);
        return true;
    }
    std::vector<kccfileTyp> records;
    std::vector<QObject *> receivers;
};

const QByteArray mitInclude = "header() {}\ninclude 'lib/a.inc';\nmain() {\n    return;\n}\n";
const QByteArray inhalt = "const breite = 80;\n";
constexpr time_t fileTime = 1700000000;   // the copies' modification time

struct IncludeRig {
    IncludeRig()
    {
        rig.worker->setFileTarget(&requests);
        const uzeit modified = kkzeit_get_utime(fileTime, nullptr);
        rig.worker->setClock([this, modified] { return modified + age; });
    }
    // A local copy `minutes` old at the time of the check.
    void copyAged(uzeit minutes)
    {
        path = rig.writeLocal(QStringLiteral("lib/a.inc"), inhalt);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(fileTime), QFileDevice::FileModificationTime));
        age = minutes;
    }
    // The check, with the requests that reached the connection by the time its result came.
    std::unique_ptr<WscData> check(const QByteArray &text = mitInclude)
    {
        std::unique_ptr<WscData> d = rig.check(text, 1);
        QCoreApplication::processEvents();
        return d;
    }

    WscRig rig;
    Requests requests;
    uzeit age = 0;
    QString path;
};

bool readBreite(const WscData &d)
{
    const WscVar *c = d.consts.value(QStringLiteral("breite"), nullptr);
    return c && c->type == QStringLiteral("80") && c->file == QStringLiteral("lib/a.inc");
}

TEST(WscInclude, ACopyFiveMinutesOldIsReadWithoutARequest)
{
    IncludeRig r;
    r.copyAged(5);
    std::unique_ptr<WscData> d = r.check();
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    EXPECT_TRUE(readBreite(*d));
    EXPECT_TRUE(d->komments.contains(QStringLiteral("lib/a.inc")));
    EXPECT_TRUE(r.requests.records.empty());
    EXPECT_EQ(r.rig.shared->pendingIncludes.load(), 0);
}

TEST(WscInclude, ACopySixMinutesOldIsReadAndFetchedAnew)
{
    IncludeRig r;
    r.copyAged(6);
    std::unique_ptr<WscData> d = r.check();
    ASSERT_TRUE(d);
    EXPECT_TRUE(readBreite(*d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.requests.records.empty(); }, 5000));
    ASSERT_EQ(r.requests.records.size(), 1u);
    const kccfileTyp &rec = r.requests.records[0];
    EXPECT_EQ(rec.hdr.len, 584u);
    EXPECT_EQ(rec.hdr.grp, 0x63);
    EXPECT_EQ(rec.hdr.cmd, 0x05);
    EXPECT_EQ(rec.direction, 2);
    EXPECT_EQ(rec.options, 1);
    EXPECT_EQ(rec.evtyp, 0);
    EXPECT_EQ(rec.evfkt, 'm');
    EXPECT_EQ(rec.evnr, 4711u);
    EXPECT_EQ(QByteArray(rec.serverPath), QByteArray("lib/a.inc"));
    EXPECT_EQ(QString::fromLocal8Bit(rec.localPath), r.path);
    // the arrival goes to the controller, which hands it to the editor by number
    EXPECT_EQ(r.requests.receivers[0], r.rig.prog);
    // served by the old copy: nothing is counted as missing
    EXPECT_EQ(r.rig.shared->pendingIncludes.load(), 0);
}

TEST(WscInclude, AMissingCopyIsFetchedCountedAndMissingForTheCheck)
{
    IncludeRig r;
    std::unique_ptr<WscData> d = r.check();
    ASSERT_TRUE(d);
    EXPECT_FALSE(readBreite(*d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.requests.records.empty(); }, 5000));
    EXPECT_EQ(r.requests.records.size(), 1u);
    EXPECT_EQ(r.requests.records[0].evfkt, 'm');
    EXPECT_EQ(r.rig.shared->pendingIncludes.load(), 1);
}

TEST(WscInclude, TwoMissingIncludesAreCountedTwice)
{
    IncludeRig r;
    std::unique_ptr<WscData> d =
        r.check("header() {}\ninclude 'a.inc';\ninclude 'b.inc';\nmain() {\n    return;\n}\n");
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.requests.records.size() == 2; }, 5000));
    EXPECT_EQ(QByteArray(r.requests.records[0].serverPath), QByteArray("a.inc"));
    EXPECT_EQ(QByteArray(r.requests.records[1].serverPath), QByteArray("b.inc"));
    EXPECT_EQ(r.rig.shared->pendingIncludes.load(), 2);
}

TEST(WscInclude, NamesThatNameNoFileAreNeverAskedFor)
{
    IncludeRig r;
    for (const QByteArray &text : {QByteArray("header() {}\ninclude 'lib/';\nmain() { return; }\n"),
                                   QByteArray("header() {}\ninclude '../a.inc';\nmain() { return; }\n"),
                                   QByteArray("header() {}\ninclude '/etc/passwd';\nmain() { return; }\n")}) {
        std::unique_ptr<WscData> d = r.check(text);
        ASSERT_TRUE(d) << text.constData();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.requests.records.empty());
    EXPECT_EQ(r.rig.shared->pendingIncludes.load(), 0);
}

TEST(WscInclude, TheHostAnswersForAFreshCopyWithItsPath)
{
    IncludeRig r;
    r.copyAged(0);
    // the host's own answer, as the checker asks it during a check
    char path[256] = "x";
    EXPECT_EQ(r.rig.worker->requestIncludefile(path, sizeof path, "lib/a.inc"), 0);
    EXPECT_EQ(QString::fromLocal8Bit(path), r.path);
    EXPECT_EQ(r.rig.worker->requestIncludefile(path, sizeof path, ""), 2);
    EXPECT_EQ(path[0], '\0');
    EXPECT_EQ(r.rig.worker->requestIncludefile(path, sizeof path, "dir/"), 2);
    EXPECT_EQ(path[0], '\0');
}

} // namespace
