// events_test.cpp: ownership of what the cross-thread events carry.
#include "net/events/events.h"
#include "net/wire/kce.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {

// A carried record that counts its destructions.
struct Tracked {
    explicit Tracked(int *c) : count(c) {}
    ~Tracked() { ++*count; }
    int *count;
};

TEST(EventsTest, OwnedFirstIsDeletedWhenUnhandled)
{
    int deleted = 0;
    {
        QObject target;
        QCoreApplication::postEvent(&target, EventObject::carrying(1027, 0, new Tracked(&deleted)));
    }   // target gone: Qt drops the event, which releases its record
    EXPECT_EQ(deleted, 1);
}

TEST(EventsTest, TakenFirstBelongsToTheReceiver)
{
    int deleted = 0;
    auto *t = new Tracked(&deleted);
    Tracked *taken = nullptr;
    {
        std::unique_ptr<EventObject> ev(EventObject::carrying(1027, 3, t));
        EXPECT_TRUE(ev->ownsFirst());
        taken = static_cast<Tracked *>(ev->takeFirst());
        EXPECT_EQ(ev->number, 3);
    }
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(taken, t);
    delete taken;
    EXPECT_EQ(deleted, 1);
}

TEST(EventsTest, PlainFirstIsNotOwned)
{
    int value = 7;
    {
        EventObject ev(1009, 0, &value);
        EXPECT_FALSE(ev.ownsFirst());
        EXPECT_EQ(ev.takeFirst(), nullptr);
        EXPECT_EQ(ev.first, &value);
    }
    EXPECT_EQ(value, 7);
}

TEST(EventsTest, FixedTypeNumbers)
{
    EXPECT_EQ(int(EventPende(3).type()), 1002);
    EXPECT_EQ(int(EventShowMsg("t", "x").type()), 1006);
    EXPECT_EQ(int(EventComSendCmd(nullptr, false, false).type()), 1200);
    EXPECT_EQ(int(EventFile().type()), 1201);
    EXPECT_EQ(int(EventWcur().type()), 1005);
    EXPECT_EQ(int(EventFlist(0, nullptr).type()), 1027);
    EXPECT_EQ(int(EventType(1007, 0).type()), 1007);
}

TEST(EventsTest, UnhandledSendCmdFreesItsRecord)
{
    // run under the sanitizer build, a missing free shows as a leak
    auto *rec = static_cast<kchcmdTyp *>(std::calloc(1, sizeof(kceeventTyp)));
    { EventComSendCmd ev(rec, true, true); }
    auto *kept = static_cast<kchcmdTyp *>(std::calloc(1, sizeof(kceeventTyp)));
    {
        EventComSendCmd ev(kept, true, true);
        EXPECT_EQ(ev.takeCmd(), kept);
        EXPECT_EQ(ev.hcmd, nullptr);
    }
    kept->len = 5;           // still ours: not freed by the event
    EXPECT_EQ(kept->len, 5u);
    std::free(kept);
}

TEST(EventsTest, FileEventCopiesRecordByValue)
{
    auto *rec = static_cast<kccfileTyp *>(std::calloc(1, sizeof(kccfileTyp)));
    rec->hdr.len = 584;
    rec->evnr = 42;
    rec->localPath[0] = 'x';
    QObject receiver;
    EventFile ev(rec, &receiver);
    std::memset(rec, 0xff, sizeof(*rec));
    std::free(rec);
    EXPECT_EQ(ev.record.hdr.len, 584u);
    EXPECT_EQ(ev.record.evnr, 42u);
    EXPECT_EQ(ev.record.localPath[0], 'x');
    EXPECT_EQ(ev.receiver, &receiver);
    for (quint8 b : ev.reply)
        ASSERT_EQ(b, 0);
}

TEST(EventsTest, HandOffReleasesOnceWhenDestroyedUnhandled)
{
    auto sem = std::make_shared<QSemaphore>(0);
    {
        QObject target;
        auto *ev = new EventType(1004, 1);
        ev->handOff = HandOff(sem);
        QCoreApplication::postEvent(&target, ev);
    }
    EXPECT_EQ(sem->available(), 1);
    auto *ev = new EventObject(1009, 0);
    ev->handOff = HandOff(sem);
    ev->handOff.release();
    delete ev;               // released already: the destructor adds nothing
    EXPECT_EQ(sem->available(), 2);
}

// Work handed to another thread is either done there once or given up before it
// began, never both: the poster leaves only when nothing will touch what it uses.
TEST(EventsTest, HandedWorkIsDoneOnceOrGivenUp)
{
    int done = 0;
    HandedWork dropped([&] { ++done; });
    EXPECT_TRUE(dropped.giveUp());
    EXPECT_FALSE(dropped.doHere());
    EXPECT_FALSE(dropped.isDone());
    EXPECT_EQ(done, 0);

    HandedWork *self = nullptr;
    bool givenUpWhileRunning = true;
    HandedWork kept([&] {
        ++done;
        givenUpWhileRunning = self->giveUp();
    });
    self = &kept;
    EXPECT_TRUE(kept.doHere());
    EXPECT_FALSE(givenUpWhileRunning);
    EXPECT_TRUE(kept.isDone());
    EXPECT_FALSE(kept.giveUp());
    EXPECT_FALSE(kept.doHere());
    EXPECT_EQ(done, 1);
}

} // namespace
