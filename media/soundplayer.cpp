// soundplayer.cpp: the player of sounds in its own thread.
#include "media/soundplayer.h"

#include "core/mediamodule.h"

#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

// The sound thread's side: it makes the multimedia player on the first sound and owns it.
struct SoundPlayer::Worker : QObject {
    explicit Worker(Factory make) : make(std::move(make)) {}

    int play(const QString &file, int volume)
    {
        if (!media)
            media = make ? make(this) : new QMediaPlayer(this);
        if (!media || media->availability() != QMultimedia::Available)
            return MediaModule::NoOutput;
        // one sound at a time: a playing one stops for the next
        if (media->state() != QMediaPlayer::StoppedState)
            media->stop();
        media->setMedia(QUrl::fromLocalFile(file));
        media->setVolume(volume);
        media->play();
        return MediaModule::Playing;
    }

    Factory make;
    QMediaPlayer *media = nullptr;
};

SoundPlayer::SoundPlayer(Factory factory, QObject *parent)
    : QObject(parent), thread(new QThread), worker(new Worker(std::move(factory))), answers(new QObject)
{
    thread->setObjectName(QStringLiteral("Sound"));
    worker->moveToThread(thread);
    // the worker and its player end in their own thread, as the thread ends
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
}

SoundPlayer::~SoundPlayer()
{
    *open = false;
    thread->quit();
    if (thread->wait(endWaitMs)) {
        delete thread;
        delete answers;
        return;
    }
    // A sound system that hangs keeps its thread, the worker and the receiver of their
    // answers: deleting a running thread would end the process, and an answer still to
    // come must find its receiver. When it ends after all, it takes them with it (the
    // worker goes in its own thread as it ends); the process may end first.
    QThread *left = thread;
    QObject *receiver = answers;
    auto release = [left, receiver] {
        left->wait();   // finished: the thread is in its last steps
        delete receiver;
        delete left;
    };
    // in this thread, as the receiver lives here; deleting the receiver drops a call
    // still queued for it, so the two ways never both run
    connect(left, &QThread::finished, receiver, release);
    if (left->isFinished())   // it ended before the link was made
        release();
}

void SoundPlayer::play(const QString &file, int volume, Done done)
{
    vol = volume;
    Worker *w = worker;
    QObject *back = answers;
    std::shared_ptr<bool> stillOpen = open;
    QMetaObject::invokeMethod(
        w,
        [w, back, stillOpen, file, volume, done] {
            const int result = w->play(file, volume);
            if (done)
                QMetaObject::invokeMethod(
                    back,
                    [stillOpen, done, result] {
                        if (*stillOpen)
                            done(result);
                    },
                    Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SoundPlayer::setVolume(int volume)
{
    vol = volume;
    Worker *w = worker;
    QMetaObject::invokeMethod(
        w,
        [w, volume] {
            if (w->media)
                w->media->setVolume(volume);
        },
        Qt::QueuedConnection);
}
