// mediamodule.h: what the client asks of its media module, the part of the client that
// uses Qt Multimedia. It is a module of its own (media/, loaded on first use), so that
// start-up does not map the multimedia stack with its sound and codec libraries: sounds,
// the media player and the camera viewfinder (core/mediaviews.h).
#ifndef MEDIAMODULE_H
#define MEDIAMODULE_H

#include <QString>
#include <QtPlugin>
#include <functional>

class QObject;
class QWidget;
class MediaPlayerView;
class MediaPlayerListener;
class CameraView;
class CameraViewListener;
struct CameraViewTexts;

class MediaModule {
public:
    enum PlayResult {
        Playing = 0,    // the sound plays
        NoOutput = 1,   // no sound output on this system: nothing plays
    };

    virtual ~MediaModule() = default;

    // Plays the local sound file at volume (0 to 100) on *player, which it makes first
    // when null; the caller keeps it and ends it with deletePlayer. The player is an
    // object of the caller's thread with a property "volume" (0 to 100, also of the
    // sound that plays); the sound system behind it runs in a thread of its own, so the
    // call returns at once. done, when given, is called later in the caller's thread with
    // Playing or NoOutput, never after the player is deleted.
    virtual void playSound(QObject **player, const QString &file, int volume,
                           std::function<void(int result)> done) = 0;
    virtual void deletePlayer(QObject *player) = 0;

    // The number of cameras the system offers.
    virtual int cameraCount() = 0;

    // A new player reporting to listener; the caller deletes it.
    virtual MediaPlayerView *newMediaPlayer(MediaPlayerListener *listener) = 0;
    // A new viewfinder in parent (owned by it), not yet on a camera.
    virtual CameraView *newCameraView(const CameraViewTexts &texts, CameraViewListener *listener,
                                      QWidget *parent) = 0;
};

#define MediaModule_iid "org.r4dwo.MediaModule/3"
Q_DECLARE_INTERFACE(MediaModule, MediaModule_iid)

// The module's file name without "lib" and ".so".
constexpr const char *mediaModuleName = "r4media";

// The media module from the executable's directory, loaded on the first call; null when
// it is missing (logged once): then there is no sound and no camera.
MediaModule *mediaModule();

#endif // MEDIAMODULE_H
