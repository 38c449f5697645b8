// progress.h: Progress, the transfer indicator of a program: a strip over the title
// bar of the top-level window with direction, file names, fill, speed and time left.
#pragma once

#include "program/creators.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

class Conv;
class EventObject;
class Gdraw;
class R4prog;
struct ProgressInfo;

// A frameless window that stays on top, owned by the program's top-level window and
// placed over that window's title strip. Collapsed it is a square with a fill rising
// in it and the file's name beside it, as wide as that name; the pointer over it
// expands it to the bar with both names. Driven by the events 1080 (start, takes the
// ProgressInfo), 1082 (bytes done in the number) and 1081 (end); a failed transfer
// stays shown with its reason for failedHideMs after its end. Colours, fonts and
// rectangles are taken once, at construction. GUI thread.
class Progress : public QWidget {
    Q_OBJECT
public:
    static constexpr int hideMs = 1000;       // after the end, unless a new transfer starts
    static constexpr int failedHideMs = 10000;   // after the end of a failed transfer
    static constexpr double noStripMm = 6;    // strip height used without a title strip

    // Shown at once, collapsed (prog and parent not owned).
    Progress(R4prog *prog, QWidget *parent);
    ~Progress() override;

    // Places the indicator over the top-level window's title strip; resize also
    // gives the width of the collapsed or expanded form.
    void movePos(bool resize);

    // The remaining time ("%.1fs", or "%.1fm" from a minute on) and the speed
    // (" (%.3fMB/s)") of a transfer of total bytes after done bytes in elapsed
    // seconds; false, and nothing written, without elapsed time or bytes done.
    static bool transferTexts(double total, double done, double elapsed, QString &timeText, QString &speedText);

    bool isCollapsed() const { return collapsed; }
    bool isHidePending() const { return hidePending; }
    const ProgressInfo *transfer() const { return info; }
    const QString &direction() const { return directionLine; }
    double arrowAngle() const { return angle; }
    const QRectF &squareInside() const { return squareIn; }
    const QRectF &squareFill() const { return squareFillRect; }
    const QRectF &barInside() const { return barIn; }
    const QRectF &barFill() const { return barFillRect; }
    const QString &timeText() const { return timeTx; }
    const QString &speedText() const { return speedTx; }
    const QTimer &hideTimer() const { return hideTime; }
    double expandedWidth() const { return expanded; }
    // The line the expanded bar shows: the direction line and the speed, with each
    // file name shortened in its middle when the whole would not fit the bar.
    QString barText() const;
    // The text font, made smaller when its line would be taller than the bar.
    const QFont &barFont() const { return barTextFont; }
    // The text font, made smaller when its line would be taller than the strip: the
    // collapsed form's name.
    const QFont &nameFont() const { return nameTextFont; }
    // The small font, made smaller when the time text would not fit the square.
    QFont timeFont() const;
    // What the collapsed form shows beside its square: the local file's name (else the
    // server's), and why the transfer failed when it did.
    const QString &nameText() const { return nameTx; }
    // The width of the collapsed form: the square and the name, at most the expanded width.
    int collapsedWidth() const;

public slots:
    // Hides the indicator when the end of a transfer is still the last news.
    void onHideTimer();

protected:
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    void startTransfer(EventObject *ev);
    void bytesDone(double done);
    void endTransfer();
    // The height of the top-level window's title strip, or the stand-in without one.
    int titleStrip() const;
    void showOrRepaint();

    R4prog *prog;
    Gdraw *gdraw;
    const Conv *conv;
    ProgressInfo *info = nullptr;      // owned; null between transfers
    QString directionLine;
    QString nameTx;
    QString firstName, secondName, arrowText;   // the parts of the direction line
    bool collapsed = true;
    bool hidePending = false;
    QTimer hideTime;
    QBrush background;
    QBrush barBackground;
    QBrush fillBrush;
    QFont *textFont = nullptr;         // the controller's; not owned
    QColor outline;
    QColor arrowFill;
    QColor arrowOutline;
    QColor textColour;
    double expanded = 0;               // width E, pixels; taken anew at every placement
    double angle = 0;                  // 180: a download's arrow points down
    QRectF barOut, barIn, barFillRect;
    QRectF squareOut, squareIn, squareFillRect;
    double symbolWidth = 0;
    double symbolHeight = 0;
    QElapsedTimer stopwatch;
    double elapsedSec = 0;
    QString timeTx;
    QString speedTx;
    QFont smallFont;
    QFont barTextFont;
    QFont nameTextFont;
};

class ProgressMaker : public ProgressCreator {
public:
    // Null without a parent: there is no title strip to show it over.
    QWidget *newProgress(R4prog *prog, QWidget *parent) override;
};

// Registers the indicator with the controller's creators (once, at start-up).
void registerProgressCreator();
