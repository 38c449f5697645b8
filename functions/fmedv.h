// fmedv.h: the media player window of a server program: a graphics view showing the
// player's picture, with a translucent overlay of buttons, sliders and labels.
#pragma once

#include "core/mediamodule.h"
#include "core/mediaviews.h"

#include <QBrush>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QSlider;
class Conv;
class FmedvView;
class Gknopf;
class KcfmedvClass;
class Ptx;
class R4prog;
class R4winClass;
struct basedataTyp;

// The player's own widgets carry these object names (the buttons: "mk" + number).
namespace FmedvNames {
constexpr const char *title = "title";
constexpr const char *status = "status";
constexpr const char *volume = "volume";
constexpr const char *volumeLabel = "volumeLabel";
constexpr const char *progress = "progress";
constexpr const char *position = "position";
constexpr const char *remaining = "remaining";
constexpr const char *pan = "pan";
constexpr const char *panLabel = "panLabel";
constexpr const char *tilt = "tilt";
constexpr const char *tiltLabel = "tiltLabel";
constexpr const char *zoom = "zoom";
constexpr const char *zoomLabel = "zoomLabel";
}

// The overlay is the object the controller keeps; it owns the record, the view (with
// its scene) and the player. All in the GUI thread.
class Fmedv : public QWidget, public MediaPlayerListener {
    Q_OBJECT
public:
    static constexpr int mediaEventType = 1092;   // a button's press: media command 0 to 7
    static constexpr quint8 showProgress = 0x02;  // option bits
    static constexpr quint8 showVolume = 0x04;
    static constexpr quint8 ptzCamera = 0x08;
    static constexpr quint8 hideClose = 0x20;
    static constexpr quint8 hideNew = 0x40;
    static constexpr quint8 showRecordings = 0x80;
    static constexpr int panAxis = 50;
    static constexpr int tiltAxis = 51;
    static constexpr int zoomAxis = 52;

    // Takes rec; media makes the player (null: the window shows, nothing plays).
    Fmedv(KcfmedvClass *rec, R4prog *program, R4winClass *window, QWidget *parent,
          MediaModule *media = mediaModule());
    ~Fmedv() override;

    // (Re)loads the medium named by the record.
    void init();
    // Title, tool tips and camera values from the record; the medium stays.
    void initData();
    // Places the view at r (pixels of the parent widget) and fits the picture.
    void initSize(const QRect &r);

    KcfmedvClass *getRecord() const { return record; }
    quint32 getEvnr() const { return evnr; }
    QGraphicsView *getView() const;
    MediaPlayerView *getPlayer() const { return player; }
    Gknopf *getKnopf(int number) const { return knopfe.value(number); }
    QBoxLayout *getTopLayout() const { return topLayout; }
    // The last state, media status and duration (ms) the player reported.
    int getState() const { return state; }
    int getMediaStatus() const { return mediaStatus; }
    qint64 getDuration() const { return duration; }

    // What the player reports.
    void onStatusChanged(int status) override;
    void onStateChanged(int state) override;
    void onError(int error) override;
    void onPositionChanged(qint64 ms) override;
    void onDurationChanged(qint64 ms) override;
    void onVideoAvailableChanged(bool video) override;
    void onNativeSizeChanged(const QSizeF &size) override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private slots:
    void onProgValueChanged(int v);
    void onVolValueChanged(int v);
    void onPanValueChanged(int v);
    void onTiltValueChanged(int v);
    void onZoomValueChanged(int v);
    void onPanSliderMoved(int v);
    void onTiltSliderMoved(int v);
    void onZoomSliderMoved(int v);
    void onPtzTimer();
    void onHideTimer();

private:
    friend class FmedvView;
    void initLayout();
    void setLayoutsVisible();
    void showWidget();
    void setProgSlider();
    void setPtzSlider();
    void doTransform(const QSizeF &area);
    // Stores the PTZ command the timer sends and restarts the timer.
    void sendPtzEvent(int axis, int value);
    void mediaCommand(quint32 sub, const void *knopfEvent);
    bool enterLeave(QEvent *e);
    void takePtzValues();
    int mm(double millimetres) const;
    QString longText(int n) const;
    quint8 options() const;
    quint8 rotation() const;
    bool hasVideo() const;
    int playerState() const;

    quint32 evnr = 0;
    KcfmedvClass *record;
    // The controller, which may go before this view (its windows' widgets hold the
    // views): progAlive tells. Its window is found in its list, never kept: a window
    // record may go first.
    R4prog *prog;
    QPointer<QObject> progAlive;
    Conv *conv = nullptr;
    basedataTyp *base;
    Ptx *ptx = nullptr;
    QWidget *parentWidget0;
    QPointer<QGraphicsScene> scene;   // a child of the parent widget, which may delete it first
    FmedvView *view = nullptr;        // null once the view went with the parent widget
    MediaPlayerView *player = nullptr;   // owned
    qint32 error = 0;
    QString errorText = QStringLiteral("ok");
    qint32 mediaStatus = 0;
    QString statusText;
    qint32 state = 0;
    QString stateText;
    bool startWhenLoaded = false;
    QFont *font = nullptr;
    QBrush bandBrush;
    int spacing = 0;
    QBoxLayout *topLayout = nullptr;
    QBoxLayout *progLayout = nullptr;
    QBoxLayout *panLayout = nullptr;
    QBoxLayout *tiltLayout = nullptr;
    QBoxLayout *zoomLayout = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QSlider *volSlider = nullptr;
    QSlider *progSlider = nullptr;
    QLabel *posLabel = nullptr;
    QLabel *restLabel = nullptr;
    QLabel *volLabel = nullptr;
    QSlider *panSlider = nullptr;
    QLabel *panLabel = nullptr;
    QSlider *tiltSlider = nullptr;
    QLabel *tiltLabel = nullptr;
    QSlider *zoomSlider = nullptr;
    QLabel *zoomLabel = nullptr;
    qint64 position = 0;
    qint64 duration = 0;
    qint64 tilt = 0;
    qint64 pan = 0;
    qint64 zoom = 0;
    qint32 pendingAxis = 0;
    qint32 pendingValue = 0;
    QMap<int, Gknopf *> knopfe;
    bool sizeApplied = false;
    QTimer hideTimer;
    QTimer ptzTimer;
};
