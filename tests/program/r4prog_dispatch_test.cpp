// r4prog_dispatch_test.cpp: the controller's one table of event types: every type is
// released exactly where the table says, from a connection thread and when the
// controller is gone; types outside the table return false and change nothing.
#include "progfixture.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kce.h"

#include <QPointer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

using Carrier = R4prog::Carrier;
using Lock = R4prog::Lock;

// An event of type row.type in the row's carrier; Type and Object carriers get a
// hand-off on sem. The message and service records have no class yet: a plain event.
QEvent *carrier(const R4prog::EventRow &row, int number, const std::shared_ptr<QSemaphore> &sem)
{
    switch (row.carrier) {
    case Carrier::Type: {
        auto *ev = new EventType(row.type, number);
        if (sem)
            ev->handOff = HandOff(sem);
        return ev;
    }
    case Carrier::Object: {
        auto *ev = new EventObject(row.type, number);
        if (sem)
            ev->handOff = HandOff(sem);
        return ev;
    }
    case Carrier::ShowMsg: return new EventShowMsg(QStringLiteral("title"), QStringLiteral("text"));
    case Carrier::File: return new EventFile();
    case Carrier::Fmelde:
    case Carrier::Service:
    case Carrier::Plain: break;
    }
    return new QEvent(r4EventType(row.type));
}

QList<R4prog::EventRow> lockedRows()
{
    QList<R4prog::EventRow> out;
    for (const R4prog::EventRow &r : R4prog::eventRows())
        if (r.lock != Lock::None)
            out.append(r);
    return out;
}

// The types whose lock the design fixes, with the lock.
struct LockCase {
    int type;
    Lock lock;
};
const LockCase lockCases[] = {
    {1004, Lock::HandOff}, {1005, Lock::None}, {1006, Lock::None}, {1008, Lock::HandOffIfZero},
    {1009, Lock::HandOff}, {1010, Lock::None}, {1013, Lock::None}, {1020, Lock::None},
    {1022, Lock::HandOff}, {1023, Lock::HandOff}, {1024, Lock::HandOff}, {1025, Lock::HandOff},
    {1026, Lock::None}, {1027, Lock::HandOff}, {1028, Lock::HandOff}, {1030, Lock::HandOff},
    {1031, Lock::HandOff}, {1033, Lock::HandOff}, {1034, Lock::HandOff}, {1035, Lock::None},
    {1045, Lock::HandOff}, {1046, Lock::HandOff}, {1049, Lock::Graphic}, {1050, Lock::None},
    {1051, Lock::Graphic}, {1052, Lock::None}, {1053, Lock::Graphic}, {1054, Lock::Graphic},
    {1055, Lock::None}, {1056, Lock::Graphic}, {1058, Lock::HandOff}, {1059, Lock::Graphic}, {1060, Lock::None},
    {1063, Lock::None}, {1080, Lock::HandOff}, {1081, Lock::None}, {1201, Lock::None},
    {1301, Lock::None}, {1350, Lock::None},
};

TEST(R4progDispatch, TableGivesEachTypeItsLock)
{
    for (const LockCase &c : lockCases) {
        const R4prog::EventRow *row = R4prog::eventRow(c.type);
        ASSERT_NE(row, nullptr) << c.type;
        EXPECT_EQ(int(row->lock), int(c.lock)) << c.type;
    }
    // unlisted types, within the range and outside it
    for (int t : {1003, 1007, 1011, 1047, 1057, 1083, 1200, 1306, 1351})
        EXPECT_EQ(R4prog::eventRow(t), nullptr) << t;
}

TEST(R4progDispatch, LockedTypesReleaseOnceFromAWorkerThread)
{
    R4prog prog(1, baseData.hwinfo);
    const QList<R4prog::EventRow> rows = lockedRows();
    ASSERT_FALSE(rows.isEmpty());
    QList<std::shared_ptr<QSemaphore>> sems;
    for (int i = 0; i < rows.size(); ++i)
        sems.append(std::make_shared<QSemaphore>(0));
    std::atomic<int> released{0};
    std::atomic<bool> finished{false};
    QList<int> late;
    // as a connection thread does: post with the lock, then wait for the release
    QThread *poster = QThread::create([&] {
        for (int i = 0; i < rows.size(); ++i) {
            QCoreApplication::postEvent(&prog, carrier(rows.at(i), 0, sems.at(i)));
            if (sems.at(i)->tryAcquire(1, 20000))
                ++released;
            else
                late.append(rows.at(i).type);
        }
        finished = true;
    });
    poster->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 120000));
    poster->wait();
    delete poster;
    EXPECT_EQ(released.load(), rows.size());
    EXPECT_TRUE(late.isEmpty()) << "not released within 20 s: " << late.value(0);
    QTest::qWait(20);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sems.at(i)->available(), 0) << "released twice: " << rows.at(i).type;
}

TEST(R4progDispatch, LockedTypesReleaseWhenTheControllerIsGone)
{
    const QList<R4prog::EventRow> rows = lockedRows();
    QList<std::shared_ptr<QSemaphore>> sems;
    auto *prog = new R4prog(2, baseData.hwinfo);
    for (const R4prog::EventRow &r : rows) {
        sems.append(std::make_shared<QSemaphore>(0));
        QCoreApplication::postEvent(prog, carrier(r, 0, sems.last()));
    }
    delete prog;   // nobody handles them: each event releases as it is dropped
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sems.at(i)->available(), 1) << rows.at(i).type;
}

// Handled synchronously, the event still alive: only the table's locks are released
// by the handler; the rest would be released only by the carrier's destructor.
TEST(R4progDispatch, HandlersReleaseExactlyTheTablesLocks)
{
    R4prog prog(1, baseData.hwinfo);
    for (const R4prog::EventRow &row : R4prog::eventRows()) {
        if (row.carrier != Carrier::Type && row.carrier != Carrier::Object)
            continue;
        for (int number : {0, 1}) {
            auto sem = std::make_shared<QSemaphore>(0);
            std::unique_ptr<QEvent> ev(carrier(row, number, sem));
            QCoreApplication::sendEvent(&prog, ev.get());
            const bool locked = row.lock == Lock::HandOff || row.lock == Lock::Graphic
                                || (row.lock == Lock::HandOffIfZero && number == 0);
            EXPECT_EQ(sem->available(), locked ? 1 : 0) << row.type << " number " << number;
        }
    }
}

TEST(R4progDispatch, TreeViewsOwnDeliveryReleasesNothing)
{
    R4prog prog(1, baseData.hwinfo);
    const R4prog::EventRow *row = R4prog::eventRow(1008);
    ASSERT_NE(row, nullptr);
    auto sem = std::make_shared<QSemaphore>(0);
    std::unique_ptr<QEvent> fromView(carrier(*row, 1, sem));
    QCoreApplication::sendEvent(&prog, fromView.get());
    EXPECT_EQ(sem->available(), 0);
    std::unique_ptr<QEvent> fromConnection(carrier(*row, 0, sem));
    QCoreApplication::sendEvent(&prog, fromConnection.get());
    EXPECT_EQ(sem->available(), 1);
}

TEST(R4progDispatch, TypesOutsideTheTableReturnFalse)
{
    R4prog prog(1, baseData.hwinfo);
    for (int t : {1001, 1003, 1007, 1047, 1057, 1200, 1351, 1400, 2000}) {
        auto sem = std::make_shared<QSemaphore>(0);
        EventObject ev(t, 0);
        ev.handOff = HandOff(sem);
        EXPECT_FALSE(prog.event(&ev)) << t;
        EXPECT_EQ(sem->available(), 0) << t;
    }
}

TEST(R4progDispatch, QtsOwnTypesAreNotPassedOn)
{
    // passed on, a deferred delete would delete the controller
    auto *prog = new R4prog(1, baseData.hwinfo);
    QPointer<R4prog> alive(prog);
    QEvent deferred(QEvent::DeferredDelete);
    EXPECT_FALSE(prog->event(&deferred));
    QEvent timer(QEvent::Timer);
    EXPECT_FALSE(prog->event(&timer));
    EXPECT_TRUE(alive);
    delete prog;
}

TEST(R4progDispatch, WrongCarrierIsRefusedAndLogged)
{
    ProgLog &log = ProgLog::instance();
    R4prog prog(1, baseData.hwinfo);
    const qint64 mark = log.mark();
    QEvent plain(r4EventType(1051));
    EXPECT_FALSE(prog.event(&plain));
    EventType typed(1054, 0);   // a graphic command needs its object carrier
    EXPECT_FALSE(prog.event(&typed));
    EXPECT_EQ(log.count(mark, QStringLiteral("event 1051 arrived in a wrong carrier")), 1);
    EXPECT_EQ(log.count(mark, QStringLiteral("event 1054 arrived in a wrong carrier")), 1);
}

TEST(R4progDispatch, NotYetSupportedIsLoggedOncePerType)
{
    ProgLog &log = ProgLog::instance();
    R4prog prog(1, baseData.hwinfo);
    const qint64 mark = log.mark();
    for (int i = 0; i < 3; ++i) {
        EventFile answer;   // a file answer for a request letter nothing here asked with
        answer.record.evfkt = 'z';
        EXPECT_TRUE(prog.event(&answer));
        EventObject fkt(1035, 0);   // an icon-editor function without its record is dropped
        EXPECT_FALSE(prog.event(&fkt));
    }
    EXPECT_EQ(log.count(mark, QStringLiteral("event 1201 not yet supported")), 1);
    EXPECT_EQ(log.count(mark, QStringLiteral("event 1035 not yet supported")), 0);
}

TEST(R4progDispatch, FreezeInPrintServerModeOnlyReleases)
{
    const quint16 saved = baseData.psPort;
    baseData.psPort = 4711;
    {
        R4prog prog(1, baseData.hwinfo);
        QWidget main;
        prog.setMainWidget(&main);
        auto sem = std::make_shared<QSemaphore>(0);
        EventObject freeze(1009, 0);
        freeze.handOff = HandOff(sem);
        EXPECT_TRUE(prog.event(&freeze));
        EXPECT_EQ(sem->available(), 1);
        EXPECT_TRUE(main.updatesEnabled());
    }
    baseData.psPort = saved;
}

} // namespace

namespace {

class ArrangementReportTest : public ProgNetTest {};

TEST_F(ArrangementReportTest, ClosingTheEditorReportsToTheServer)
{
    for (int number : {1, 0}) {
        prog->layoutChanged = true;
        QCoreApplication::postEvent(prog.get(), new EventType(1010, number));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received(0x0265).size() == (number == 1 ? 1 : 2); }, 30000));
        // OK saves the arrangement, cancel forgets the change: nothing is left to save
        EXPECT_FALSE(prog->layoutChanged) << number;
    }
    // OK's arrangement: begin and end around no tree (there is none here), cancel none
    const QList<QByteArray> saved = received(0x0277);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(0).at(8), 2);
    EXPECT_EQ(saved.at(1).at(8), 3);
    for (const QByteArray &r : received(0x0265)) {
        const auto *b = reinterpret_cast<const uchar *>(r.constData());
        EXPECT_EQ(getU32le(b), kceeventNoText);
        EXPECT_EQ(r.size(), int(kceeventNoText));
        EXPECT_EQ(b[offsetof(kceeventTyp, evtyp)], 0);
        EXPECT_EQ(b[offsetof(kceeventTyp, evfkt)], 16);
    }
}

} // namespace
