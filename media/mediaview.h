// mediaview.h: the module's media player with its video item.
#pragma once

#include "core/mediaviews.h"

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>

// Wraps a QMediaPlayer and its video item behind the MediaPlayerView interface, with states and
// errors passed as plain integers. Playback calls go straight to the player, which lives as long
// as this object. The video calls go to the item, whose life may end earlier with its scene, so
// they check for it first.
class QGraphicsVideoItem;

class ModulePlayer : public QObject, public MediaPlayerView {
    Q_OBJECT
public:
    explicit ModulePlayer(MediaPlayerListener *listener);
    ~ModulePlayer() override;

    void setListener(MediaPlayerListener *l) override { listener = l; }
    void setMedia(const QUrl &url) override;
    void play() override { player->play(); }
    void pause() override { player->pause(); }
    void stop() override { player->stop(); }
    void setPosition(qint64 ms) override { player->setPosition(ms); }
    void setVolume(int volume) override { player->setVolume(volume); }
    int state() const override { return int(player->state()); }
    int error() const override { return int(player->error()); }
    QString errorString() const override { return player->errorString(); }
    int bufferStatus() const override { return player->bufferStatus(); }
    bool isVideoAvailable() const override { return player->isVideoAvailable(); }
    QGraphicsItem *videoItem() override;
    void setVideoSize(const QSizeF &size) override;
    void setVideoOffset(const QPointF &offset) override;
    QSizeF nativeSize() const override;

private:
    // Not owned and may be null; it must outlive this object or be replaced through setListener
    // before it goes.
    MediaPlayerListener *listener;
    QMediaPlayer *player;          // child of this object
    QPointer<QGraphicsVideoItem> item;   // the scene's once added to one
};
