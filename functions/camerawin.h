// camerawin.h: the camera window of a photo button: the live picture with take and
// cancel, then the taken picture with accept and retake.
#pragma once

#include "core/mediamodule.h"
#include "core/mediaviews.h"

#include <QMainWindow>
#include <QPointer>

class QBoxLayout;
class QLabel;
class QStackedWidget;
class Gknopf;
class R4prog;

class CameraWin : public QMainWindow, public CameraViewListener {
    Q_OBJECT
public:
    static constexpr int takeType = 1087;     // the four buttons' presses
    static constexpr int okType = 1088;
    static constexpr int cancelType = 1089;
    static constexpr int retakeType = 1090;
    static constexpr int resultType = 1077;   // to the photo button: 0 accepted, 1 closed
    static constexpr int width0 = 675;        // the window's width; its height is the
    static constexpr int heightAdd = 515;     //   photo button's plus this

    // A window for program and its photo button (neither owned); media makes the
    // viewfinder (null: no camera at all). The caller shows it.
    CameraWin(R4prog *program, Gknopf *photoButton, MediaModule *media = mediaModule());
    ~CameraWin() override;

    // Size, place and window flag again.
    void init();

    CameraView *getViewfinder() const { return finder; }
    QStackedWidget *getStack() const { return stack; }
    QLabel *getPicture() const { return picture; }
    // 1 take, 2 cancel, 3 OK, 4 retake.
    Gknopf *getKnopf(int number) const;

    void onCaptureSaved(const QString &fileName) override;
    void onCameraError(const QString &text) override;
    void onCameraLog(const QString &line, char type) override;

public slots:
    void displayViewfinder();
    void displayCapturedImage();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void take();
    void accept();
    void cancel();
    void retake();
    void report(int number);
    void stopCamera();
    // The picture's path without extension; empty (message shown) when refused.
    QString photoLocation();

    R4prog *prog;
    QPointer<Gknopf> knopf;
    bool closing = false;
    QWidget *central = nullptr;
    QBoxLayout *centralLayout = nullptr;
    QStackedWidget *stack = nullptr;
    QWidget *page0 = nullptr;
    QWidget *page1 = nullptr;
    CameraView *finder = nullptr;   // its widget is a child of page 0
    QWidget *finderWidget = nullptr;
    QLabel *picture = nullptr;
    Gknopf *takeKnopf = nullptr;
    Gknopf *cancelKnopf = nullptr;
    Gknopf *okKnopf = nullptr;
    Gknopf *retakeKnopf = nullptr;
};
