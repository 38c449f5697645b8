// mediaviews.h: the media player with its picture and the camera viewfinder as the media
// module makes them. The windows that show them live in functions/ and know them only
// through these interfaces, so Qt Multimedia stays inside the module (start-up maps
// nothing of it). Everything here runs in the GUI thread.
#ifndef MEDIAVIEWS_H
#define MEDIAVIEWS_H

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

class QGraphicsItem;
class QWidget;

// What a player reports. The ints are Qt Multimedia's values: state 0 stopped,
// 1 playing, 2 paused; media status 0 unknown .. 8 invalid (3 loaded, 4 stalled,
// 5 buffering, 6 buffered, 7 end); error 0 none.
class MediaPlayerListener {
public:
    virtual ~MediaPlayerListener() = default;
    virtual void onStatusChanged(int status) = 0;
    virtual void onStateChanged(int state) = 0;
    virtual void onError(int error) = 0;
    virtual void onPositionChanged(qint64 ms) = 0;
    virtual void onDurationChanged(qint64 ms) = 0;
    virtual void onVideoAvailableChanged(bool video) = 0;
    // The picture's own size became known or changed.
    virtual void onNativeSizeChanged(const QSizeF &size) = 0;
};

// A media player and the graphics item that shows its picture (aspect ratio kept).
// Deleting it stops reporting; the item belongs to whatever scene it was added to.
class MediaPlayerView {
public:
    enum State { Stopped = 0, Playing = 1, Paused = 2 };
    enum Status { LoadedMedia = 3, StalledMedia = 4, BufferingMedia = 5, BufferedMedia = 6 };

    virtual ~MediaPlayerView() = default;
    // Reports go to listener from now on (null: nobody).
    virtual void setListener(MediaPlayerListener *listener) = 0;
    // An empty url leaves the player without a medium.
    virtual void setMedia(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void setVolume(int volume) = 0;   // 0 to 100
    virtual int state() const = 0;
    virtual int error() const = 0;
    virtual QString errorString() const = 0;
    virtual int bufferStatus() const = 0;     // per cent
    virtual bool isVideoAvailable() const = 0;

    virtual QGraphicsItem *videoItem() = 0;
    virtual void setVideoSize(const QSizeF &size) = 0;
    virtual void setVideoOffset(const QPointF &offset) = 0;
    virtual QSizeF nativeSize() const = 0;
};

// What the viewfinder reports.
class CameraViewListener {
public:
    virtual ~CameraViewListener() = default;
    // The image capture saved a picture under fileName (its own choice of extension).
    virtual void onCaptureSaved(const QString &fileName) = 0;
    // A camera or capture error: the error string.
    virtual void onCameraError(const QString &text) = 0;
    // A line for the client's log (type 'D' debug, 'F' error).
    virtual void onCameraLog(const QString &line, char type) = 0;
};

// The texts of the viewfinder's context menu, from the client's text table.
struct CameraViewTexts {
    QString startRecord, startRecordTip;   // the record action
    QString stopRecord, stopRecordTip;     //   while recording
    QString devices, devicesTip;
    QString resolution, resolutionTip;
    QString imageCodec, imageCodecTip;
    QString videoCodec, videoCodecTip;
    QString frameRate, frameRateTip;
};

// The live camera picture (a fixed 640 x 480 widget), its image capture and recorder,
// its context menu and the ring of the last ten captured pictures.
class CameraView {
public:
    static constexpr int ringSize = 10;

    virtual ~CameraView() = default;
    // The widget itself; deleting it deletes the view.
    virtual QWidget *widget() = 0;
    virtual void setListener(CameraViewListener *listener) = 0;
    // Switches to the system's default camera; false when there is none.
    virtual bool setDefaultCamera() = 0;
    virtual bool hasCamera() const = 0;
    virtual bool isCameraActive() const = 0;
    virtual void startCamera() = 0;
    virtual void stopCamera() = 0;
    // The image capture saves the next picture under location (it adds the extension).
    virtual void capture(const QString &location) = 0;
    virtual void startRecord() = 0;
    virtual void stopRecord() = 0;
    virtual void setCameraResolution(const QSize &size) = 0;
    virtual void setImageCodec(const QString &codec) = 0;
    virtual void setVideoCodec(const QString &codec) = 0;
    virtual void setVideoFrameRate(double rate) = 0;
    // The slot the next captured picture takes, 0 to 9.
    virtual int getImageIndex() const = 0;
    // A copy of ring slot i; a null image outside 0 to 9.
    virtual QImage getImages(int i) const = 0;
    // The image capture's two reports, as it makes them: the picture (stored in the
    // ring, scaled to the view) and the saved file (reported to the listener).
    virtual void processCapturedImage(int requestId, const QImage &image) = 0;
    virtual void imageSaved(int id, const QString &fileName) = 0;
};

#endif // MEDIAVIEWS_H
