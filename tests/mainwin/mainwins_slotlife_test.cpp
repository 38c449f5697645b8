// mainwins_slotlife_test.cpp: slots opened for programs the server starts, ended from
// the program list and taken again; ending a slot whose connection waits for the GUI.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

class SlotLife : public MwTest {
protected:
    void SetUp() override
    {
        MwTest::SetUp();
        ASSERT_TRUE(server.listen());
        baseData.login.host = QStringLiteral("127.0.0.1");
        baseData.login.port = server.port();
        std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(QByteArray(48, 'T')));
        auto schedule = std::make_shared<TwofishSchedule>();
        Twofish_initialise(nullptr);
        Twofish_prepare_key(reinterpret_cast<const uint8_t *>("0123456789abcdef"), 16, schedule.get());
        std::atomic_store(&baseData.keySchedule, std::shared_ptr<const TwofishSchedule>(schedule));
    }

    void TearDown() override
    {
        if (main) {
            for (int s = 0; s < baseData.progList.size(); ++s)
                main->closeProg(s, 1);
        }
        main.reset();
        std::atomic_store(&baseData.sessionToken, std::shared_ptr<const QByteArray>());
        std::atomic_store(&baseData.keySchedule, std::shared_ptr<const TwofishSchedule>());
        MwTest::TearDown();
    }

    // The server starts a program on a connection of its own; true once the new
    // slot's connection has asked the server for it.
    bool startProgram(const QString &name)
    {
        const int before = server.progStarts.size();
        const QByteArray wire = TestRec::kcbprog(2, name, 4, 9);
        auto *rec = new KcbprogClass(reinterpret_cast<const uchar *>(wire.constData()), quint32(wire.size()));
        QCoreApplication::postEvent(Sercom::getMainwin(), new EventNewProg(rec));
        return QTest::qWaitFor([&] { return server.progStarts.size() > before; }, 30000);
    }

    QStringList labels() const
    {
        QStringList out;
        QFormLayout *list = main->getProgList();
        for (int r = 0; r < list->rowCount(); ++r)
            out.append(qobject_cast<QLabel *>(list->itemAt(r, QFormLayout::LabelRole)->widget())->text());
        return out;
    }

    QPushButton *button(int row, int kind) const
    {
        QLayout *l = main->getProgList()->itemAt(row, QFormLayout::FieldRole)->layout();
        return qobject_cast<QPushButton *>(l->itemAt(kind)->widget());
    }

    TestServer server;
    std::unique_ptr<Mainwins> main;
};

TEST_F(SlotLife, EndedSlotIsSkippedAndTakenByTheNextProgram)
{
    baseData.progList = {new R4prog(0, baseData.hwinfo)};   // the login slot, no program yet
    main = std::make_unique<Mainwins>();
    main->show();
    ASSERT_TRUE(startProgram(QStringLiteral("lager")));
    ASSERT_TRUE(startProgram(QStringLiteral("kasse")));
    ASSERT_EQ(baseData.progList.size(), 3);
    EXPECT_EQ(baseData.progList.at(1)->thread->objectName(), QStringLiteral("Sercom slot1"));
    EXPECT_EQ(baseData.progList.at(2)->thread->objectName(), QStringLiteral("Sercom slot2"));
    EXPECT_TRUE(baseData.progList.at(2)->thread->isRunning());
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("r4dwo Server Login Fenster: "), QStringLiteral("lager "),
                                     QStringLiteral("kasse ")}));

    QPointer<QThread> thread1 = baseData.progList.at(1)->thread;
    QTest::mouseClick(button(1, 0), Qt::LeftButton);
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    EXPECT_EQ(baseData.progList.size(), 3);
    EXPECT_TRUE(thread1.isNull());
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("r4dwo Server Login Fenster: "), QStringLiteral("kasse ")}));

    // the second row now belongs to slot 2: its end button ends "kasse"
    R4prog *kasse = baseData.progList.at(2);
    QWidget win;
    kasse->setMainWidget(&win);
    win.hide();
    QTest::mouseClick(button(1, 3), Qt::LeftButton);
    EXPECT_TRUE(win.isVisible());
    kasse->setMainWidget(nullptr);

    // the next program takes slot 1 again and is listed between the two
    ASSERT_TRUE(startProgram(QStringLiteral("buch")));
    ASSERT_EQ(baseData.progList.size(), 3);
    ASSERT_NE(baseData.progList.at(1), nullptr);
    EXPECT_EQ(baseData.progList.at(1)->programName(), QStringLiteral("buch"));
    EXPECT_EQ(baseData.progList.at(1)->thread->objectName(), QStringLiteral("Sercom slot1"));
    EXPECT_EQ(server.progStarts.last().clislot, 1);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("r4dwo Server Login Fenster: "), QStringLiteral("buch "),
                                     QStringLiteral("kasse ")}));
}

TEST(SlotThreadName, LoginSlotHasABlank)
{
    EXPECT_EQ(Mainwins::slotThreadName(0), QStringLiteral("Sercom slot 0"));
    EXPECT_EQ(Mainwins::slotThreadName(1), QStringLiteral("Sercom slot1"));
    EXPECT_EQ(Mainwins::slotThreadName(12), QStringLiteral("Sercom slot12"));
}

// A connection thread that has posted a handed-off event to its controller and waits
// for the GUI to take it, as a connection does: in steps of 100 ms, giving up when
// asked to end unless told to stay deaf to that.
struct Waiter {
    std::shared_ptr<QSemaphore> sem = std::make_shared<QSemaphore>(0);
    std::atomic<bool> posted{false};
    std::atomic<bool> released{false};
    std::atomic<bool> letGo{false};
    bool deaf = false;

    QThread *start(R4prog *prog)
    {
        QThread *t = QThread::create([this, prog] {
            auto *ev = new EventType(1004, 0);
            ev->handOff = HandOff(sem);
            QCoreApplication::postEvent(prog, ev);
            posted = true;
            while (!sem->tryAcquire(1, 100)) {
                if (!deaf && QThread::currentThread()->isInterruptionRequested())
                    return;
                if (letGo.load())
                    return;
            }
            released = true;
            // a deaf thread keeps running until it is let go
            while (deaf && !letGo.load())
                QThread::msleep(10);
        });
        t->start();
        return t;
    }
};

bool waitPosted(const Waiter &w)
{
    // the GUI thread must not run its loop here, or it would take the event itself
    QElapsedTimer t;
    t.start();
    while (!w.posted.load() && t.elapsed() < 30000)
        QThread::yieldCurrentThread();
    return w.posted.load();
}

using SlotHandOff = MwTest;

TEST_F(SlotHandOff, WaitingConnectionIsReleasedAndTheSlotEndsAtOnce)
{
    Mainwins main;
    auto *prog = new R4prog(1, baseData.hwinfo);
    baseData.progList = {nullptr, prog};
    Waiter waiter;
    QThread *thread = waiter.start(prog);
    prog->thread = thread;
    QPointer<QThread> watch(thread);
    ASSERT_TRUE(waitPosted(waiter));

    QElapsedTimer clock;
    clock.start();
    main.closeProg(1, 1);
    // at once: well before the five seconds the main window gives a thread to end,
    // with room for a slow, loaded machine
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(waiter.released.load());   // released by the dropped event, not by the end request
    EXPECT_EQ(baseData.progList.value(1), nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(logCount(QStringLiteral("DEADLOCK")), 0);
}

TEST_F(SlotHandOff, ThreadThatWillNotEndIsDeletedOnlyAfterItHasEnded)
{
    Mainwins main;
    auto *prog = new R4prog(1, baseData.hwinfo);
    baseData.progList = {nullptr, prog};
    Waiter waiter;
    waiter.deaf = true;
    QThread *thread = waiter.start(prog);
    prog->thread = thread;
    QPointer<QThread> watch(thread);
    ASSERT_TRUE(waitPosted(waiter));

    main.closeProg(1, 1);
    EXPECT_EQ(logCount(QStringLiteral(
                  "Unfixable error occured while trying to stop the Active SercomThread -> DEADLOCK")),
              1);
    EXPECT_EQ(baseData.progList.value(1), nullptr);   // the slot is closed all the same
    ASSERT_FALSE(watch.isNull());                      // but the running thread stays
    EXPECT_TRUE(thread->isRunning());
    waiter.letGo = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 30000));
}

} // namespace
