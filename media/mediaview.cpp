// mediaview.cpp: the media player of the media window, reporting through its listener.
#include "media/mediaview.h"

#include <QGraphicsVideoItem>
#include <QGraphicsScene>

// Plays a medium into a graphics video item and forwards the signals of player and item to a
// listener. Each handler reads the listener when its signal arrives, so one that is replaced or
// cleared later takes effect without new connections. The item is held through a guarded pointer,
// because a scene that has taken it may delete it before this object goes.
ModulePlayer::ModulePlayer(MediaPlayerListener *l)
    : listener(l), player(new QMediaPlayer(this)), item(new QGraphicsVideoItem)
{
    item->setAspectRatioMode(Qt::KeepAspectRatio);
    item->setOffset(QPointF(0, 0));
    player->setVideoOutput(item);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (listener)
            listener->onStatusChanged(int(s));
    });
    connect(player, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State s) {
        if (listener)
            listener->onStateChanged(int(s));
    });
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error e) {
        if (listener)
            listener->onError(int(e));
    });
    connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
        if (listener)
            listener->onPositionChanged(p);
    });
    connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
        if (listener)
            listener->onDurationChanged(d);
    });
    connect(player, &QMediaPlayer::videoAvailableChanged, this, [this](bool v) {
        if (listener)
            listener->onVideoAvailableChanged(v);
    });
    connect(item, &QGraphicsVideoItem::nativeSizeChanged, this, [this](const QSizeF &s) {
        if (listener)
            listener->onNativeSizeChanged(s);
    });
}

ModulePlayer::~ModulePlayer()
{
    // Cleared before stop(), which can emit state changes that would otherwise reach the listener
    // during destruction.
    listener = nullptr;
    player->stop();
    // an item that never joined a scene is still ours
    if (item && !item->scene())
        delete item.data();
}

void ModulePlayer::setMedia(const QUrl &url)
{
    // An empty URL becomes null content, which makes the player drop its current medium.
    player->setMedia(url.isEmpty() ? QMediaContent() : QMediaContent(url));
}

QGraphicsItem *ModulePlayer::videoItem() { return item.data(); }

void ModulePlayer::setVideoSize(const QSizeF &size)
{
    if (item)
        item->setSize(size);
}

void ModulePlayer::setVideoOffset(const QPointF &offset)
{
    if (item)
        item->setOffset(offset);
}

// Once the item is deleted the result is an invalid size, -1 by -1, not 0 by 0.
QSizeF ModulePlayer::nativeSize() const { return item ? item->nativeSize() : QSizeF(); }
