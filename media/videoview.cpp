// videoview.cpp: the camera viewfinder: camera, image capture, recorder, the context
// menu of devices, resolutions, codecs and frame rates, and the ring of pictures.
#include "media/videoview.h"

#include <QAction>
#include <QActionGroup>
#include <QCameraInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

// the device actions carry their camera
Q_DECLARE_METATYPE(QCameraInfo)

VideoView::VideoView(const CameraViewTexts &t, CameraViewListener *l, QWidget *parent, QCamera::CaptureMode mode)
    : QCameraViewfinder(parent), texts(t), listener(l), captureMode(mode)
{
    // This size also bounds the pictures kept in the ring, which processCapturedImage scales to
    // the widget.
    setFixedSize(640, 480);
    // Both settings objects collect the choices made through the setters. setCamera does not pass
    // them on; the next setter hands over the whole set, earlier choices included.
    imageSettings.setQuality(QMultimedia::VeryHighQuality);
    videoSettings.setFrameRate(30.0);
    videoSettings.setQuality(QMultimedia::HighQuality);

    contextMenu = new QMenu(this);
    recordAction = new QAction(texts.startRecord, this);
    recordAction->setToolTip(texts.startRecordTip);
    auto menu = [this](const QString &title, const QString &tip) {
        auto *m = new QMenu(title, this);
        m->setToolTip(tip);
        m->setToolTipsVisible(true);
        return m;
    };
    devicesMenu = menu(texts.devices, texts.devicesTip);
    resolutionMenu = menu(texts.resolution, texts.resolutionTip);
    imageCodecMenu = menu(texts.imageCodec, texts.imageCodecTip);
    videoCodecMenu = menu(texts.videoCodec, texts.videoCodecTip);
    frameRateMenu = menu(texts.frameRate, texts.frameRateTip);

    deviceGroup = new QActionGroup(this);
    deviceGroup->setExclusive(true);
    const QCameraInfo standard = QCameraInfo::defaultCamera();
    for (const QCameraInfo &info : QCameraInfo::availableCameras()) {
        auto *a = new QAction(info.description(), deviceGroup);
        a->setCheckable(true);
        a->setData(QVariant::fromValue(info));
        // This only ticks the default device. No camera is opened until setDefaultCamera or a
        // choice in the menu calls setCamera.
        a->setChecked(info == standard);
        devicesMenu->addAction(a);
    }
    contextMenu->addAction(recordAction);
    contextMenu->addMenu(devicesMenu);
    connect(deviceGroup, &QActionGroup::triggered, this, &VideoView::updateCameraDevice);
    // the record action does nothing until the recorder first reports a status
    installEventFilter(this);
}

VideoView::~VideoView()
{
    // Cleared before the camera is stopped, so that signals raised by the teardown no longer reach
    // the listener.
    listener = nullptr;
    if (camera) {
        if (isCameraActive())
            camera->stop();
        delete imageCapture;
        delete recorder;
        delete camera;
    }
}

bool VideoView::setDefaultCamera()
{
    setCamera(QCameraInfo::defaultCamera());
    // True means that a camera object was made, not that the device has started; a failure to
    // start is reported later through displayCameraError.
    return camera != nullptr;
}

void VideoView::setCamera(const QCameraInfo &info)
{
    if (camera) {
        if (isCameraActive())
            camera->stop();
        // The capture and the recorder work on this camera, so they are deleted before it.
        delete imageCapture;
        delete recorder;
        delete camera;
        // Nulled because a null info returns early below, and the other methods take a null
        // pointer as the sign that there is no camera.
        imageCapture = nullptr;
        recorder = nullptr;
        camera = nullptr;
    }
    // without a device there is nothing to drive: the back end would only report
    // errors for a camera that does not exist
    if (info.isNull())
        return;
    camera = new QCamera(info);
    camera->setCaptureMode(captureMode);
    if (!camera->isCaptureModeSupported(QCamera::CaptureVideo)) {
        contextMenu->removeAction(recordAction);
        recordAction->disconnect();
    }
    imageCapture = new QCameraImageCapture(camera);
    camera->setViewfinder(this);
    // A codec is chosen only when the back end names none, and the order of the list decides: with
    // png and jpeg on offer, jpeg is set. If none of the three is supported, the settings stay as
    // they are.
    if (imageCapture->encodingSettings().codec().isEmpty()) {
        const QStringList supported = imageCapture->supportedImageCodecs();
        for (const char *c : {"jpg", "jpeg", "png"}) {
            if (supported.contains(QLatin1String(c))) {
                QImageEncoderSettings s = imageCapture->encodingSettings();
                s.setCodec(QLatin1String(c));
                imageCapture->setEncodingSettings(s);
                break;
            }
        }
    }
    recorder = new QMediaRecorder(camera);
    // Connected before startCamera, so that the status changes of the start already reach the
    // slots that fill the menus.
    connect(camera, QOverload<QCamera::Error>::of(&QCamera::error), this, &VideoView::displayCameraError);
    connect(camera, &QCamera::statusChanged, this, &VideoView::cameraStatusChanged);
    connect(recorder, &QMediaRecorder::statusChanged, this, &VideoView::cameraRecorderStatusChanged);
    connect(imageCapture, &QCameraImageCapture::imageCaptured, this, &VideoView::processCapturedImage);
    connect(imageCapture, &QCameraImageCapture::imageSaved, this, &VideoView::imageSaved);
    connect(imageCapture, QOverload<int, QCameraImageCapture::Error, const QString &>::of(&QCameraImageCapture::error),
            this, &VideoView::displayCaptureError);
    startCamera();
}

// Tests the state asked of the camera, not the status the device has reached; cameraStatusChanged
// looks at the status, since the device may become active later than the request.
bool VideoView::isCameraActive() const { return camera && camera->state() == QCamera::ActiveState; }

void VideoView::startCamera()
{
    if (camera && !isCameraActive())
        camera->start();
}

void VideoView::stopCamera()
{
    if (isCameraActive())
        camera->stop();
}

void VideoView::capture(const QString &location)
{
    // The outcome arrives later by signal: the picture in processCapturedImage, the written file
    // in imageSaved, a failure in displayCaptureError.
    if (imageCapture)
        imageCapture->capture(location);
}

void VideoView::startRecord()
{
    // The menu entry is not changed here. It turns into the stop entry when the recorder reports
    // its recording status to cameraRecorderStatusChanged.
    if (recorder && recorder->state() != QMediaRecorder::RecordingState)
        recorder->record();
}

void VideoView::stopRecord()
{
    if (!recorder || recorder->state() != QMediaRecorder::RecordingState)
        return;
    recorder->stop();
    // Switches the entry back at once. The recorder's later status report sets the same state
    // again, which does no harm.
    setRecordAction(false);
}

void VideoView::setRecordAction(bool recording)
{
    recordAction->setText(recording ? texts.stopRecord : texts.startRecord);
    recordAction->setToolTip(recording ? texts.stopRecordTip : texts.startRecordTip);
    // The old link must go first, also when the flag has not changed: this runs on each status
    // report, and links that pile up would call the slot several times for one click.
    disconnect(recordAction, &QAction::triggered, this, nullptr);
    if (recording)
        connect(recordAction, &QAction::triggered, this, &VideoView::stopRecord);
    else
        connect(recordAction, &QAction::triggered, this, &VideoView::startRecord);
}

void VideoView::restartCamera()
{
    // Unloading leaves the active state, so startCamera does start the camera again, now with the
    // changed settings. A camera must exist; the setters check this before they come here.
    camera->unload();
    startCamera();
}

QString VideoView::unsupported(const QString &what) const
{
    QAction *active = deviceGroup->checkedAction();
    return QStringLiteral("Die Kamera") + (active ? active->text() : QString()) + what;
}

void VideoView::log(const QString &line, char type)
{
    if (listener)
        listener->onCameraLog(line, type);
}

void VideoView::setCameraResolution(const QSize &size)
{
    // Having no camera is logged in the same way as a size the camera does not offer, and the
    // settings stay unchanged.
    if (!camera || !camera->supportedViewfinderResolutions().contains(size)) {
        log(unsupported(QStringLiteral("unterstützt diese Auflösung nicht.")), 'D');
        return;
    }
    // The size goes into both sets, so that still pictures and recordings keep the same
    // resolution.
    imageSettings.setResolution(size);
    videoSettings.setResolution(size);
    // No null checks are needed: setCamera makes the capture and the recorder together with the
    // camera tested above.
    imageCapture->setEncodingSettings(imageSettings);
    recorder->setVideoSettings(videoSettings);
    restartCamera();
}

void VideoView::setResolution(const QSize &size)
{
    // Only the viewfinder changes here; the encoder settings for pictures and recordings keep
    // their resolution. The widget is resized even without a camera.
    if (camera) {
        QCameraViewfinderSettings s = camera->viewfinderSettings();
        s.setResolution(size);
        camera->setViewfinderSettings(s);
    }
    setFixedSize(size);
}

void VideoView::setImageCodec(const QString &codec)
{
    // A missing capture also means a missing camera, so this test covers restartCamera below as
    // well.
    if (!imageCapture || !imageCapture->supportedImageCodecs().contains(codec)) {
        log(unsupported(QStringLiteral("unterstützt diese Kodierung nicht.")), 'D');
        return;
    }
    imageSettings.setCodec(codec);
    imageCapture->setEncodingSettings(imageSettings);
    restartCamera();
}

void VideoView::setVideoCodec(const QString &codec)
{
    if (!recorder || !recorder->supportedVideoCodecs().contains(codec)) {
        log(unsupported(QStringLiteral("unterstützt diese Kodierung nicht.")), 'D');
        return;
    }
    videoSettings.setCodec(codec);
    // Hands over all of videoSettings, so a resolution or frame rate chosen earlier goes along
    // with the new codec.
    recorder->setVideoSettings(videoSettings);
    restartCamera();
}

void VideoView::setVideoFrameRate(double rate)
{
    // Unlike the codecs, the rate is not checked against the supported ones and the camera is not
    // restarted. Without a recorder the rate is kept and goes out with the next settings handed
    // over.
    videoSettings.setFrameRate(rate);
    if (recorder)
        recorder->setVideoSettings(videoSettings);
}

// An index outside the ring gives a null image, and so does a slot that has not been filled yet.
QImage VideoView::getImages(int i) const { return i >= 0 && i < ringSize ? images[i] : QImage(); }

void VideoView::processCapturedImage(int, const QImage &image)
{
    // Fits the picture into the widget and keeps its proportions: at 640x480, a 1280x720 picture
    // is stored as 640x360. A smaller picture is enlarged.
    images[imageIndex] = image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The index names the slot to be written next, so the newest picture is one slot before it,
    // and slot 0 follows the last. Once the ring is full, each new picture replaces the oldest.
    imageIndex = (imageIndex + 1) % ringSize;
}

void VideoView::imageSaved(int, const QString &fileName)
{
    if (listener)
        listener->onCaptureSaved(fileName);
}

void VideoView::displayCameraError()
{
    if (listener && camera)
        listener->onCameraError(camera->errorString());
}

void VideoView::displayCaptureError(int, QCameraImageCapture::Error, const QString &errorString)
{
    if (listener)
        listener->onCameraError(errorString);
}

// setCamera deletes the old camera, but the device actions belong to deviceGroup, which stays, so
// the triggered action remains valid.
void VideoView::updateCameraDevice(QAction *action) { setCamera(qvariant_cast<QCameraInfo>(action->data())); }

void VideoView::updateCameraResolution(QAction *action) { setCameraResolution(action->data().toSize()); }

void VideoView::updateCameraImageCodec(QAction *action) { setImageCodec(action->data().toString()); }

void VideoView::updateCameraVideoCodec(QAction *action) { setVideoCodec(action->data().toString()); }

void VideoView::updateCameraVideoFrameRate(QAction *action)
{
    videoSettings.setFrameRate(action->data().toDouble());
    if (recorder)
        recorder->setVideoSettings(videoSettings);
}

namespace {
// Refills menu with one checkable action per name, in a new exclusive group.
template <class T, class Title>
QActionGroup *fillMenu(QMenu *menu, QActionGroup *old, const QList<T> &values, const T &current, Title title)
{
    menu->clear();
    // The actions are children of their group, so clear() only takes them out of the menu and this
    // delete frees them. On the first fill old is null.
    delete old;
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const T &v : values) {
        auto *a = new QAction(title(v), group);
        a->setCheckable(true);
        a->setData(QVariant::fromValue(v));
        // If current is not among the values, no entry is ticked: with 15 and 30 on offer, a
        // current rate of 0 leaves both unticked.
        a->setChecked(v == current);
        menu->addAction(a);
    }
    // An empty list leaves the submenu visible but disabled.
    menu->setEnabled(!values.isEmpty());
    return group;
}
} // namespace

void VideoView::cameraStatusChanged()
{
    if (!camera)
        return;
    // The submenus are offered only while the device is active, and are then filled from what the
    // running camera reports.
    if (camera->status() != QCamera::ActiveStatus) {
        contextMenu->removeAction(resolutionMenu->menuAction());
        contextMenu->removeAction(imageCodecMenu->menuAction());
        return;
    }
    // Adding a submenu that is already in the menu moves it to the end and makes no second entry.
    contextMenu->addMenu(resolutionMenu);
    contextMenu->addMenu(imageCodecMenu);
    resolutionGroup = fillMenu(resolutionMenu, resolutionGroup, imageCapture->supportedResolutions(),
                               camera->viewfinderSettings().resolution(),
                               [](const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); });
    // Each refill makes a new group, so the link is made again; the previous one went with the old
    // group.
    connect(resolutionGroup, &QActionGroup::triggered, this, &VideoView::updateCameraResolution);
    imageCodecGroup = fillMenu(imageCodecMenu, imageCodecGroup, imageCapture->supportedImageCodecs(),
                               imageCapture->encodingSettings().codec(),
                               [](const QString &c) { return QStringLiteral("%1").arg(c); });
    connect(imageCodecGroup, &QActionGroup::triggered, this, &VideoView::updateCameraImageCodec);
}

void VideoView::cameraRecorderStatusChanged()
{
    if (!recorder)
        return;
    if (recorder->status() != QMediaRecorder::RecordingStatus) {
        contextMenu->removeAction(videoCodecMenu->menuAction());
        contextMenu->removeAction(frameRateMenu->menuAction());
        // The first report of a recorder at rest also gives the record action its first handler,
        // startRecord.
        setRecordAction(false);
        return;
    }
    contextMenu->addMenu(videoCodecMenu);
    contextMenu->addMenu(frameRateMenu);
    setRecordAction(true);
    videoCodecGroup = fillMenu(videoCodecMenu, videoCodecGroup, recorder->supportedVideoCodecs(),
                               recorder->videoSettings().codec(),
                               [](const QString &c) { return QStringLiteral("%1").arg(c); });
    connect(videoCodecGroup, &QActionGroup::triggered, this, &VideoView::updateCameraVideoCodec);
    // Default settings ask for the frame rates without narrowing them to one resolution or codec.
    frameRateGroup = fillMenu(frameRateMenu, frameRateGroup, recorder->supportedFrameRates(QVideoEncoderSettings()),
                              recorder->videoSettings().frameRate(),
                              [](qreal r) { return QString::number(r); });
    connect(frameRateGroup, &QActionGroup::triggered, this, &VideoView::updateCameraVideoFrameRate);
}

bool VideoView::event(QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::RightButton) {
            contextMenu->move(m->globalPos());
            // show() returns at once, so the camera view keeps running while the menu is open; a
            // choice arrives through the groups' triggered signals.
            contextMenu->show();
        }
    }
    return QCameraViewfinder::event(e);
}
