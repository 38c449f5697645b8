// mediaplugin.cpp: sounds and cameras through Qt Multimedia.
#include "media/mediaplugin.h"

#include <QCameraInfo>
#include <QMediaPlayer>
#include <QUrl>

int MediaPlugin::playSound(QMediaPlayer **player, const QString &file, int volume)
{
    if (!*player)
        *player = new QMediaPlayer;
    if ((*player)->availability() != QMultimedia::Available)
        return NoOutput;
    (*player)->setMedia(QUrl::fromLocalFile(file));
    (*player)->setVolume(volume);
    (*player)->play();
    return Playing;
}

void MediaPlugin::deletePlayer(QMediaPlayer *player) { delete player; }

int MediaPlugin::cameraCount() { return QCameraInfo::availableCameras().size(); }
