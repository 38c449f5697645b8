// mediaplugin.h: the media module's root object.
#pragma once

#include "core/mediamodule.h"

#include <QObject>

// Makes the media module loadable as a Qt plugin: the loader casts the root object to MediaModule
// and gets sounds, media players and camera views through that interface alone.
class MediaPlugin : public QObject, public MediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaModule_iid)
    Q_INTERFACES(MediaModule)

public:
    void playSound(QObject **player, const QString &file, int volume, std::function<void(int)> done) override;
    void deletePlayer(QObject *player) override;
    int cameraCount() override;
    MediaPlayerView *newMediaPlayer(MediaPlayerListener *listener) override;
    CameraView *newCameraView(const CameraViewTexts &texts, CameraViewListener *listener, QWidget *parent) override;
};
