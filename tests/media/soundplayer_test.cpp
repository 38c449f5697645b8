// soundplayer_test.cpp: the sound player keeps the windows going while the sound system
// starts. Its multimedia player is made by a factory that the test holds back, as a sound
// system does that probes for devices that never come.
#include "core/mediamodule.h"
#include "media/nullsink.h"
#include "media/soundplayer.h"
#include "support/testwav.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A factory that waits for release before it makes the player, says where it ran, and
// keeps what became of the media it played.
struct HeldFactory {
    QSemaphore entered;
    QSemaphore release;
    std::atomic<QThread *> ranIn{nullptr};
    std::atomic<int> calls{0};
    std::atomic<QMediaPlayer *> made{nullptr};
    QMutex mutex;
    QList<QMediaPlayer::MediaStatus> statuses;   // under mutex
    std::function<void(QMediaPlayer *)> onMade;  // in the sound thread, as the player is made

    SoundPlayer::Factory factory()
    {
        return [this](QObject *parent) -> QMediaPlayer * {
            ++calls;
            ranIn = QThread::currentThread();
            entered.release();
            // never forever: a test that fails must still end
            if (!release.tryAcquire(1, 60000))
                return nullptr;
            auto *media = new QMediaPlayer(parent);
            QObject::connect(media, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus st) {
                QMutexLocker lock(&mutex);
                statuses << st;
            });
            made = media;
            if (onMade)
                onMade(media);
            return media;
        };
    }
    int count(QMediaPlayer::MediaStatus st)
    {
        QMutexLocker lock(&mutex);
        return statuses.count(st);
    }
};

// Whether this thread's events are handled within ms, as a window's paint would be.
bool eventsRunWithin(int ms)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    return QTest::qWaitFor([&] { return ran; }, ms);
}

TEST(SoundPlayer, TheCallerGoesOnWhileTheSoundSystemStartsAndHearsHowItWent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("eins.wav"));
    const QString second = dir.filePath(QStringLiteral("zwei.wav"));
    ASSERT_TRUE(writeTestWav(first, 300));
    ASSERT_TRUE(writeTestWav(second, 300));
    HeldFactory held;
    QList<int> results;
    {
        SoundPlayer player(held.factory());
        player.play(first, 40, [&results](int rc) { results << rc; });
        EXPECT_EQ(player.volume(), 40);
        ASSERT_TRUE(held.entered.tryAcquire(1, 30000));
        EXPECT_NE(held.ranIn.load(), QThread::currentThread());
        // the sound system is still starting, and this thread's events run
        EXPECT_TRUE(eventsRunWithin(2000));
        EXPECT_TRUE(results.isEmpty());
        // a second sound and a volume change wait behind the first, in order
        player.play(second, 50, [&results](int rc) { results << rc + 10; });
        player.setVolume(70);
        EXPECT_EQ(player.property("volume").toInt(), 70);
        held.release.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 30000));
        EXPECT_TRUE(results.at(0) == MediaModule::Playing || results.at(0) == MediaModule::NoOutput) << results.at(0);
        EXPECT_EQ(results.at(1), results.at(0) + 10);
        EXPECT_EQ(held.calls.load(), 1);   // one player for every sound
        // the volume set last is the player's, asked in its own thread behind that setting
        QMediaPlayer *media = held.made;
        ASSERT_NE(media, nullptr);
        int volume = -1;
        ASSERT_TRUE(QMetaObject::invokeMethod(media, [&] { volume = media->volume(); }, Qt::BlockingQueuedConnection));
        EXPECT_EQ(volume, 70);
        if (const QString why = nullSinkMissing(); !why.isEmpty())
            GTEST_SKIP() << "not played to the end: " << why.toStdString();
        // the second sound plays to its end in the sound thread's own event loop
        EXPECT_EQ(results.at(0), int(MediaModule::Playing));
        EXPECT_TRUE(QTest::qWaitFor([&] { return held.count(QMediaPlayer::EndOfMedia) == 1; }, 30000));
    }
    EXPECT_EQ(results.size(), 2);
}

TEST(SoundPlayer, ASoundSystemThatDoesNotStartIsLeftBehindAtTheEnd)
{
    HeldFactory held;
    bool answered = false;
    QElapsedTimer clock;
    {
        SoundPlayer player(held.factory());
        player.play(QStringLiteral("/nicht/da.wav"), 40, [&answered](int) { answered = true; });
        ASSERT_TRUE(held.entered.tryAcquire(1, 30000));
        clock.start();
    }
    // the end waited for it a bounded time, then went on
    EXPECT_GE(clock.elapsed(), qint64(SoundPlayer::endWaitMs) - 50);
    EXPECT_LT(clock.elapsed(), qint64(SoundPlayer::endWaitMs) + 20000);
    // when it comes after all, its answer finds nobody; the thread ends, its player
    // goes with its worker, and what the end left behind goes in this thread
    std::atomic<bool> playerGone{false};   // with the worker that owns it
    held.onMade = [&playerGone](QMediaPlayer *media) {
        // its owner (the player's own destructor drops every link first); no context
        // object: called in the thread that deletes it
        QObject::connect(media->parent(), &QObject::destroyed, [&playerGone] { playerGone = true; });
    };
    held.release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playerGone.load(); }, 30000));
    QTest::qWait(200);
    EXPECT_FALSE(answered);
}

TEST(SoundPlayer, WithoutAPlayerThereIsNoOutput)
{
    QList<int> results;
    SoundPlayer player([](QObject *) -> QMediaPlayer * { return nullptr; });
    player.play(QStringLiteral("/nicht/da.wav"), 40, [&results](int rc) { results << rc; });
    player.setVolume(10);   // nothing to set it on: nothing happens
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 30000));
    EXPECT_EQ(results.first(), int(MediaModule::NoOutput));
}

} // namespace
