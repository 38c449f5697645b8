// mediaplugin.cpp: sounds, media players and cameras through Qt Multimedia.
#include "media/mediaplugin.h"

#include "media/mediaview.h"
#include "media/soundplayer.h"
#include "media/videoview.h"

#include <QCameraInfo>

// Makes the sound player, media player and camera views of the media interface; the sound player
// is created by the first playSound call and stored in the caller's pointer, so later sounds reuse
// it.
void MediaPlugin::playSound(QObject **player, const QString &file, int volume, std::function<void(int)> done)
{
    if (!*player)
        *player = new SoundPlayer;
    if (auto *sounds = qobject_cast<SoundPlayer *>(*player))
        sounds->play(file, volume, std::move(done));
}

// Null is allowed. The caller's own pointer must be nulled too, as playSound creates a player only
// for a null one.
void MediaPlugin::deletePlayer(QObject *player) { delete player; }

int MediaPlugin::cameraCount() { return QCameraInfo::availableCameras().size(); }

MediaPlayerView *MediaPlugin::newMediaPlayer(MediaPlayerListener *listener) { return new ModulePlayer(listener); }

CameraView *MediaPlugin::newCameraView(const CameraViewTexts &texts, CameraViewListener *listener, QWidget *parent)
{
    return new VideoView(texts, listener, parent);
}
