// mediaplugin.h: the media module's root object.
#pragma once

#include "core/mediamodule.h"

#include <QObject>

class MediaPlugin : public QObject, public MediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaModule_iid)
    Q_INTERFACES(MediaModule)

public:
    int playSound(QMediaPlayer **player, const QString &file, int volume) override;
    void deletePlayer(QMediaPlayer *player) override;
    int cameraCount() override;
    MediaPlayerView *newMediaPlayer(MediaPlayerListener *listener) override;
    CameraView *newCameraView(const CameraViewTexts &texts, CameraViewListener *listener, QWidget *parent) override;
};
