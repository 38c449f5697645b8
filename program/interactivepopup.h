// interactivepopup.h: InteractivePopup, the translucent box with a large value text
// and a slider in the middle of a program's top-level window, through which the user
// sets the zoom factor of the program's windows.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QString>
#include <QTimer>

class Gdraw;
class QSlider;
class R4prog;

// What the popup edits.
enum INTERACTIVE_TYPE { INTERACTIVE_NONE = 0, INTERACTIVE_ZOOM = 1 };
// How an outside value maps to the slider: unchanged, or as percent.
enum CONVERT_TYPE { CONVERT_NONE = 0, CONVERT_PERCENT = 1 };

// Set by the construction of every popup and cleared by the first refresh that finds
// the slider at 99, the value a slider takes before its range is set: that first
// report would be wrong, so the popup puts its stored value back instead.
extern quint8 QT_TMP_BUGFIX;

// A child of the top-level window, hidden until the controller shows it; it closes
// itself 2500 ms after it was shown or the pointer left it. A slider value reaches the
// receiver 100 ms after the last change as EventObject 1339 (number: the interactive
// type; first pointer: a new double, the receiver deletes it), posted at high
// priority. GUI thread.
class InteractivePopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int reportType = 1339;
    static constexpr int hideMs = 2500;
    static constexpr int refreshMs = 100;
    static constexpr int boxWidth = 160;
    static constexpr int boxHeight = 80;

    // prog and parent (the top-level window) are not owned.
    InteractivePopup(R4prog *prog, QWidget *parent, INTERACTIVE_TYPE type);
    ~InteractivePopup() override;

    // The program's popup over its current top-level window. Made when first asked for,
    // as most runs never zoom: the controller keeps it in R4prog::interactivePopup, and
    // one left on an older top-level window goes. None without a top-level window.
    static InteractivePopup *of(R4prog *prog);

    // The slider and the timers; called by the constructor.
    void init();
    // The value in outside units; the report follows 100 ms later.
    void setValue(double value);
    // The accepted range in slider units, also the slider's.
    void setMinValue(int value);
    void setMaxValue(int value);
    void setReceiver(QObject *receiver) { recv = receiver; }
    void setInteractiveType(INTERACTIVE_TYPE type) { interactiveType = type; }
    void setConversionType(CONVERT_TYPE type) { convertType = type; }
    // The slider's tick interval, in outside units.
    void setIntervalFactor(double factor);
    // The shown text: text followed by "%".
    void setText(const QString &text);
    void resetHideTimeOut();

    const QString &text() const { return valueText; }
    int value() const { return storedValue; }
    QSlider *slider() const { return valueSlider; }
    const QTimer &hideTimer() const { return hideTime; }
    const QTimer &refreshTimer() const { return refreshTime; }
    double cornerRadius() const { return radius; }
    double frameWidth() const { return rahmWidth; }

public slots:
    void onHideTimeOut();
    void onRefreshTimeOut();
    void onSliderValueChanged(int value);

protected:
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    R4prog *prog;
    Gdraw *gdraw;
    INTERACTIVE_TYPE interactiveType;
    CONVERT_TYPE convertType = CONVERT_NONE;
    QString valueText = QStringLiteral("PlaceHolder");
    int storedValue = 100;
    int minValue = 0;
    int maxValue = 100;
    double radius = 0;                 // pixels
    double rahmWidth = 0;              // pixels
    QColor rahmFirst;
    QColor rahmSecond;
    QColor textColour;
    QSlider *valueSlider = nullptr;
    QObject *recv = nullptr;           // not owned
    QTimer hideTime;
    QTimer refreshTime;
    QColor backColour;
    QBrush backBrush;
    QColor rahmBrushColour;
    QBrush rahmBrush;
};
