// r4prog_handoff_test.cpp: every handed-off event type releases its waiting connection
// exactly once, also when the controller is gone before it could handle the event.
#include "progfixture.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "net/wire/kce.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Makes an event of the given type whose hand-off shares the caller's semaphore. The caller keeps
// its own reference and can still count the releases when the event is gone.
QEvent *handedOff(int type, const std::shared_ptr<QSemaphore> &sem)
{
    // the window and menu types travel as EventType, the others as EventObject
    if (type == 1004 || type == 1022 || type == 1023) {
        auto *ev = new EventType(type, 0);
        ev->handOff = HandOff(sem);
        return ev;
    }
    auto *ev = new EventObject(type, 0);
    ev->handOff = HandOff(sem);
    return ev;
}

TEST(R4progHandOff, TableHoldsTheWaitedForTypes)
{
    // Only membership is checked, so a type added to the table passes here unlisted. The two tests
    // after this one walk through the table itself and so cover it.
    const QList<int> types = R4prog::handOffTypes();
    for (int t : {1004, 1008, 1009, 1022, 1023, 1024, 1025, 1027, 1028, 1030, 1031, 1034, 1045, 1046,
                  1049, 1051, 1053, 1054, 1058, 1059, 1080})
        EXPECT_TRUE(types.contains(t)) << t;
    // plainly posted types are not waited for
    for (int t : {1006, 1018, 1020, 1021, 1026, 1032, 1036, 1038})
        EXPECT_FALSE(R4prog::isHandOffType(t)) << t;
}

// The controller lives in the test's thread, the poster in its own. The poster blocks until the
// test's event loop has handled its event, so the test has to keep that loop running and must not
// simply wait for the thread.
TEST(R4progHandOff, EveryTypeReleasesOnceFromAConnectionThread)
{
    R4prog prog(1, baseData.hwinfo);
    const QList<int> types = R4prog::handOffTypes();
    std::atomic<int> released{0};
    std::atomic<bool> finished{false};
    // One semaphore for each type, so that a double release can be traced to its type. The list is
    // complete before the thread starts and does not change while it runs.
    QList<std::shared_ptr<QSemaphore>> sems;
    for (int i = 0; i < types.size(); ++i)
        sems.append(std::make_shared<QSemaphore>(0));
    // the poster waits for each event as a connection thread does
    QThread *poster = QThread::create([&] {
        for (int i = 0; i < types.size(); ++i) {
            QCoreApplication::postEvent(&prog, handedOff(types.at(i), sems.at(i)));
            // The time limit keeps a missing release from blocking the poster for good; it then
            // shows as a count that is too low.
            if (sems.at(i)->tryAcquire(1, 20000))
                ++released;
        }
        finished = true;
    });
    poster->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 60000));
    // The flag is set just before the thread function ends, so the thread may still be running; it
    // must have finished before it is deleted.
    poster->wait();
    delete poster;
    EXPECT_EQ(released.load(), types.size());
    QTest::qWait(20);
    // The poster took one release from each semaphore, so whatever is left is a second one.
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(sems.at(i)->available(), 0) << "released twice: " << types.at(i);
}

TEST(R4progHandOff, ControllerGoneStillReleases)
{
    const QList<int> types = R4prog::handOffTypes();
    auto sem = std::make_shared<QSemaphore>(0);
    auto *prog = new R4prog(2, baseData.hwinfo);
    // No event loop runs between these posts and the delete, so the events are still queued when
    // the controller goes. Qt then destroys them, and their hand-offs release in doing so.
    for (int t : types)
        QCoreApplication::postEvent(prog, handedOff(t, sem));
    delete prog;     // nobody handles them: each event releases as it is dropped
    EXPECT_EQ(sem->available(), types.size());
}

TEST(R4progEvent, FreezeSwitchesPaintingOffForAMoment)
{
    R4prog prog(0, baseData.hwinfo);
    QWidget main;
    prog.setMainWidget(&main);
    auto sem = std::make_shared<QSemaphore>(0);
    // sendEvent does not take the event over, unlike postEvent, so the test owns it.
    std::unique_ptr<QEvent> ev(handedOff(1009, sem));
    // Delivered directly, so the effects can be checked on the next lines. Painting comes back
    // only later, once the event loop runs.
    QCoreApplication::sendEvent(&prog, ev.get());
    EXPECT_EQ(sem->available(), 1);
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return prog.isPaintingOn(); }, 10000));
    EXPECT_TRUE(main.updatesEnabled());
}

// Without an event the record is a bare header: length 368, then group 'e' (0x65) and command 2,
// read as 0x0265.
TEST(R4progEvent, EventRecordWithoutEvent)
{
    R4prog prog(0, baseData.hwinfo);
    kceeventTyp *rec = prog.getEevent(nullptr);
    ASSERT_NE(rec, nullptr);
    const auto *b = reinterpret_cast<const uchar *>(rec);
    EXPECT_EQ(getU32le(b), 368u);
    EXPECT_EQ(getU16le(b + 4), 0x0265);
    // The first six bytes are the length (4) and the code (2); everything after them must be zero.
    for (size_t i = 6; i < sizeof(kceeventTyp); ++i)
        ASSERT_EQ(b[i], 0) << i;
    std::free(rec);
}

TEST(R4progEvent, ProgEndeStopsPainting)
{
    R4prog prog(0, baseData.hwinfo);
    QWidget main;
    prog.setMainWidget(&main);
    // Queued, so the slot runs from the event loop and the test has to wait for its effect.
    QMetaObject::invokeMethod(&prog, "progEnde", Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.isEnding(); }, 30000));
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
}

TEST(R4progEvent, SendCmdReachesTheConnection)
{
    R4prog prog(0, baseData.hwinfo);
    Sercom com(0, &prog, &baseData);
    prog.sercom = &com;
    kceeventTyp *rec = prog.getEevent(nullptr);
    rec->evfkt = 9;
    prog.sendCmd(reinterpret_cast<kchcmdTyp *>(rec), false, true);
    EXPECT_EQ(com.getSendLen(), 0u);   // posted, not called
    // 368 is the length of exactly one event record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return com.getSendLen() == 368u; }, 30000));
    // com is declared after prog and so destroyed first; clearing the pointer keeps prog from
    // holding a dead connection in its own destructor.
    prog.sercom = nullptr;
}

} // namespace

namespace {

// A single event that checks button, modifier and position together: 10.5 pixels give 2.75 mm
// across, 3.2 pixels round to 3 and give 1.5 mm down.
TEST(R4progEventRecord, RightClickWithShift)
{
    R4prog prog(0, quarterMillimetre());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.5, 3.2), Qt::RightButton, Qt::RightButton,
                      Qt::ShiftModifier);
    kceeventTyp *rec = prog.getEevent(&press);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->hdr.len, 368u);
    EXPECT_EQ(rec->button, 2);
    EXPECT_EQ(rec->mouseAction, 1);
    EXPECT_EQ(rec->modifiers, 2);
    EXPECT_DOUBLE_EQ(rec->mouseX, 11 * 0.25);   // 10.5 pixels round away from zero
    EXPECT_DOUBLE_EQ(rec->mouseY, 3 * 0.5);
    EXPECT_EQ(rec->evnr, 0u);
    std::free(rec);
}

// Input first, then the expected record fields; the rows are filled by position.
struct MouseCase {
    const char *name;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    int expButton, expAction, expMods;
};

// Holds nothing of its own; it only ties the parameter type to the tests.
class MouseTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseTest, Fields)
{
    const MouseCase &c = GetParam();
    R4prog prog(0, quarterMillimetre());
    QMouseEvent me(c.type, QPointF(0, 0), c.button, c.button, c.mods);
    kceeventTyp *rec = prog.getEevent(&me);
    EXPECT_EQ(rec->button, c.expButton);
    EXPECT_EQ(rec->mouseAction, c.expAction);
    EXPECT_EQ(rec->modifiers, c.expMods);
    std::free(rec);
}

// A button the record has no number for gives 0, yet its press still counts as action 1. Together
// the rows cover the modifier bits 1, 4 and 16; Shift (2) is in the test above.
const MouseCase mouseCases[] = {
    {"leftPress", QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, 1, 1, 0},
    {"middleRelease", QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::ControlModifier, 3, 0, 1},
    {"doubleClick", QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::AltModifier, 1, 6, 4},
    {"otherButtonIsNone", QEvent::MouseButtonPress, Qt::BackButton, Qt::MetaModifier, 0, 1, 16},
};

INSTANTIATE_TEST_SUITE_P(R4prog, MouseTest, ::testing::ValuesIn(mouseCases),
                         [](const auto &c) { return std::string(c.param.name); });

// This test installs no key table of its own and expects index 0. Key and modifiers are filled in
// all the same, and a key press reports button 1 with action 0.
TEST(R4progEventRecord, KeyNotInTableHasIndexZero)
{
    R4prog prog(0, quarterMillimetre());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    kceeventTyp *rec = prog.getEevent(&key);
    EXPECT_EQ(rec->button, 1);
    EXPECT_EQ(rec->mouseAction, 0);
    EXPECT_EQ(rec->modifiers, 3);
    EXPECT_EQ(rec->key, quint32(Qt::Key_F5));
    EXPECT_EQ(rec->keyIndex, 0u);
    std::free(rec);
}

} // namespace
