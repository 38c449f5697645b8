// soundplayer.h: the client's one player of sounds (the start sound, the server's sounds,
// the melody picked in the settings).
//
// The multimedia player is made, and each sound loaded and started, in a thread of the
// player's own. Making the first player starts the sound system: it may scan the plugin
// registry, and it probes the audio and video outputs; on a machine without a graphics
// device (a terminal server, a virtual machine, a container) the probe waits for device
// nodes that never come, seconds long. The windows must not wait for a sound.
//
// The object itself lives in the caller's (GUI) thread: play and the volume are called
// there, and each play's answer comes back there. Deleting it ends the thread; a sound
// system that hangs is waited for a bounded time and then left behind, never crashed into.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QMediaPlayer;
class QThread;

class SoundPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int volume READ volume WRITE setVolume)

public:
    // makes the multimedia player in the sound thread; the default makes a QMediaPlayer
    using Factory = std::function<QMediaPlayer *(QObject *parent)>;
    // what became of one sound: MediaModule::Playing or MediaModule::NoOutput
    using Done = std::function<void(int result)>;

    explicit SoundPlayer(Factory factory = {}, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays the local file at volume (0 to 100), stopping a sound that still plays. done,
    // when given, is called in this object's thread once the sound started or could not;
    // never after this object is deleted.
    void play(const QString &file, int volume, Done done = {});

    int volume() const { return vol; }
    // also the volume of the sound that plays now
    void setVolume(int volume);

    // how long the destructor waits for a sound system that does not end: well inside the
    // time the client is given to end after a signal
    static constexpr unsigned long endWaitMs = 1500;

private:
    struct Worker;
    QThread *thread;
    Worker *worker;     // lives in thread; deleted there when it ends
    QObject *answers;   // this thread's receiver of the answers, left behind with the thread
    std::shared_ptr<bool> open = std::make_shared<bool>(true);   // read in this thread only
    int vol = 100;
};
