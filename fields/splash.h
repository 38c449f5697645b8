// splash.h: Splash, the message popup of a program: a server message that hides
// itself after some seconds or counts down, on the program's top-level window.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QTimer>
#include <QWidget>

class Gdraw;
class KcfmeldeClass;
class QLabel;
class QProgressBar;
class R4prog;

// A child widget of the top-level window, shown at its top left corner and dragged
// from there by the user. It keeps no reference to a record. GUI thread.
class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelMargin = 16;     // pixels around the text
    static constexpr int tickMs = 1000;        // countdown step
    static constexpr int defaultSeconds = 10;  // for a seconds byte of 0
    static constexpr quint8 countdownFlag = 0x08;

    // Shows rec's text at once (prog and parent not owned).
    Splash(KcfmeldeClass *rec, R4prog *prog, QWidget *parent);
    ~Splash() override;

    // Another message in this popup; an empty text hides it.
    void newText(KcfmeldeClass *rec);

    bool isCountingDown() const { return countingDown; }
    int countdownLength() const { return cntLength; }
    int elapsedTicks() const { return ticks; }
    // The countdown bar, null outside a countdown.
    QProgressBar *bar() const { return cntBar; }
    QLabel *label() const { return textLabel; }
    const QTimer &timer() const { return hideTimer; }
    double frameWidth() const { return rahmWidth; }

public slots:
    // Auto-hide: hides. Countdown: one second less, hidden when none is left.
    void onHideCntTimer();

protected:
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    // The auto-hide interval of a seconds byte.
    static int autoHideMs(quint8 seconds);
    void startAutoHide(quint8 seconds);

    R4prog *prog;
    Gdraw *gdraw;
    QTimer hideTimer;
    QLabel *textLabel = nullptr;
    double rahmWidth = 0;              // pixels
    QBrush background;
    QColor rahmFirst;
    QColor rahmSecond;
    QPointF pressPos;                  // global, at the last press or drag step
    bool moved = false;
    bool countingDown = false;
    int ticks = 0;
    int cntLength = 0;
    QProgressBar *cntBar = nullptr;
};
