// mediaplugin.cpp: sounds, media players and cameras through Qt Multimedia.
#include "media/mediaplugin.h"

#include "media/mediaview.h"
#include "media/videoview.h"

#include <QCameraInfo>
#include <QMediaPlayer>
#include <QUrl>

int MediaPlugin::playSound(QMediaPlayer **player, const QString &file, int volume)
{
    if (!*player)
        *player = new QMediaPlayer;
    if ((*player)->availability() != QMultimedia::Available)
        return NoOutput;
    // one sound at a time: a playing one stops for the next
    if ((*player)->state() != QMediaPlayer::StoppedState)
        (*player)->stop();
    (*player)->setMedia(QUrl::fromLocalFile(file));
    (*player)->setVolume(volume);
    (*player)->play();
    return Playing;
}

void MediaPlugin::deletePlayer(QMediaPlayer *player) { delete player; }

int MediaPlugin::cameraCount() { return QCameraInfo::availableCameras().size(); }

MediaPlayerView *MediaPlugin::newMediaPlayer(MediaPlayerListener *listener) { return new ModulePlayer(listener); }

CameraView *MediaPlugin::newCameraView(const CameraViewTexts &texts, CameraViewListener *listener, QWidget *parent)
{
    return new VideoView(texts, listener, parent);
}
