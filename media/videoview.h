// videoview.h: the camera viewfinder with its camera, image capture, recorder and menu.
#pragma once

#include "core/mediaviews.h"

#include <QCamera>
#include <QCameraImageCapture>
#include <QCameraViewfinder>
#include <QImageEncoderSettings>
#include <QMediaRecorder>
#include <QVideoEncoderSettings>

// Shows a camera's live picture and drives its still captures and recordings. setCamera builds the
// camera with its capture and recorder, connects their signals and starts the device; the status
// slots then fill the context menu with what the device offers. A choice there, or a call through
// the CameraView interface, updates the stored settings and hands them to the capture or recorder,
// in most cases with a restart of the camera. Pictures end up in a ring of images, while saved
// files, errors and log lines go to the listener.
class QAction;
class QActionGroup;
class QCameraInfo;
class QMenu;

class VideoView : public QCameraViewfinder, public CameraView {
    Q_OBJECT
public:
    VideoView(const CameraViewTexts &texts, CameraViewListener *listener, QWidget *parent,
              QCamera::CaptureMode mode = QCamera::CaptureStillImage);
    ~VideoView() override;

    QWidget *widget() override { return this; }
    void setListener(CameraViewListener *l) override { listener = l; }
    bool setDefaultCamera() override;
    bool hasCamera() const override { return camera != nullptr; }
    bool isCameraActive() const override;
    void startCamera() override;
    void stopCamera() override;
    void capture(const QString &location) override;
    void startRecord() override;
    void stopRecord() override;
    void setCameraResolution(const QSize &size) override;
    void setImageCodec(const QString &codec) override;
    void setVideoCodec(const QString &codec) override;
    void setVideoFrameRate(double rate) override;
    // The slot for the next picture, not that of the newest one.
    int getImageIndex() const override { return imageIndex; }
    QImage getImages(int i) const override;
    void processCapturedImage(int requestId, const QImage &image) override;
    void imageSaved(int id, const QString &fileName) override;

    void setCamera(const QCameraInfo &info);
    // The viewfinder's own size and resolution.
    void setResolution(const QSize &size);

protected:
    bool event(QEvent *e) override;

private slots:
    void displayCameraError();
    void displayCaptureError(int id, QCameraImageCapture::Error error, const QString &errorString);
    void updateCameraDevice(QAction *action);
    void updateCameraResolution(QAction *action);
    void updateCameraImageCodec(QAction *action);
    void updateCameraVideoCodec(QAction *action);
    void updateCameraVideoFrameRate(QAction *action);
    void cameraStatusChanged();
    void cameraRecorderStatusChanged();

private:
    void log(const QString &line, char type);
    // "Die Kamera" + the active device + what it lacks.
    QString unsupported(const QString &what) const;
    // The record action starts (or, while recording, stops) a recording.
    void setRecordAction(bool recording);
    // Needs an existing camera.
    void restartCamera();

    CameraViewTexts texts;
    // Not owned, may be null; the destructor clears it first.
    CameraViewListener *listener;
    QCamera::CaptureMode captureMode;
    QImageEncoderSettings imageSettings;
    QVideoEncoderSettings videoSettings;
    QMenu *contextMenu;
    QMenu *devicesMenu;
    QMenu *resolutionMenu;
    QMenu *imageCodecMenu;
    QMenu *videoCodecMenu;
    QMenu *frameRateMenu;
    QAction *recordAction;
    QActionGroup *deviceGroup;
    // The four groups below are null until their menu is first filled; each refill deletes the old
    // group with its actions.
    QActionGroup *resolutionGroup = nullptr;
    QActionGroup *imageCodecGroup = nullptr;
    QActionGroup *videoCodecGroup = nullptr;
    QActionGroup *frameRateGroup = nullptr;
    // Set and cleared together with the recorder and the capture.
    QCamera *camera = nullptr;
    QMediaRecorder *recorder = nullptr;
    QCameraImageCapture *imageCapture = nullptr;
    QImage images[ringSize];
    int imageIndex = 0;
};
