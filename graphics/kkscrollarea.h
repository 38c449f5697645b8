// kkscrollarea.h: the scroll area of a window's top layout, its thin scroll bars that
// hide after a while, and the four arrows over it that jump to the ends.
#pragma once

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

class Conv;
class Gdraw;
class Glayout;
class R4prog;
struct layoutSettingsTyp;

// A scroll bar whose thickness follows the settings (none at all when the bars must
// not take room: the layout then draws its own thin indicators). Touches on it are
// swallowed so that they neither scroll nor reach the layout below.
class KKScrollBar : public QScrollBar {
    Q_OBJECT
public:
    // program may be null (then the process-wide settings and a thickness of 5 px).
    KKScrollBar(R4prog *program, QWidget *parent);

    int flag1() const { return flag1Value; }
    void setFlag1(int value);
    int srcflag() const { return srcflagValue; }
    void setSrcflag(int value) { srcflagValue = value; }

    // The style sheet the bar takes when it is shown, for its orientation.
    QString thicknessStyle() const;

signals:
    void flag1Changed(int value);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    R4prog *program;
    const layoutSettingsTyp *settings;
    const Conv *conv;
    const Gdraw *gdraw;
    int flag1Value = 0;        // display mode
    int srcflagValue = 0;
};

// Frameless scroll area of a top layout. The bars show while the user scrolls and hide
// after hideTimer ms; the owner (the top layout) is then told by a posted event 1083 so
// that it repaints its indicators. Control+wheel is the program's (zoom); a wheel that
// runs into an end is handed on to the widget around the area.
class KKScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // owner: told when the bars hide (may be null); not owned.
    KKScrollArea(R4prog *program, QWidget *owner, QWidget *parent);
    // Deleted before its layout (with the window): the layout forgets it and its arrows.
    ~KKScrollArea() override;

    // Shows the bars (as needed, or off where srcflag switches them off and keepBars
    // is clear) and restarts the hide timer, unless the bars take room.
    void showScrollbars();

    int flag1() const { return flag1Value; }
    void setFlag1(int value);
    int srcflag() const { return srcflagValue; }
    void setSrcflag(int value);
    int hideTimer() const { return hideTimerMs; }
    void setHideTimer(int ms);
    bool scrollBarActive() const { return barsActive; }
    void setScrollActive(bool active) { barsActive = active; }
    QWidget *getOwner() const { return owner; }

    // State of the bars at the last showScrollbars: non-zero when the bar is there.
    quint8 vBarShown = 0;
    quint8 hBarShown = 0;
    // While set, showScrollbars leaves the bars on whatever srcflag says.
    quint8 keepBars = 0;
    int hPolicy = 0;           // horizontal policy last set: 0 as needed, 1 off

signals:
    void flag1Changed(int value);
    void srcFlagChanged(int value);
    void timerChanged(int ms);

public slots:
    void onScrollTimer();

protected:
    bool event(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void setHPolicy(int policy);
    // Pixels one wheel notch scrolls: a layout's cell height, else 1.
    int wheelStep();

    R4prog *program;
    const layoutSettingsTyp *settings;
    const Conv *conv;
    const Gdraw *gdraw;
    QWidget *owner;
    QTimer timer;              // single shot: hides the bars
    KKScrollBar *vBar;         // owned by the area once set
    KKScrollBar *hBar;
    int flag1Value = 0;
    int srcflagValue = 0;      // 8: no vertical bar, 4: no horizontal bar
    int hideTimerMs = 3000;
    bool barsActive = false;
};

// One of the four arrows over a top layout's scroll area (1 left, 2 right, 3 up,
// 4 down): a click jumps to that end. It shows only while there is something to
// scroll to in its direction; otherwise it lets clicks through to the layout.
class ScrollWidget : public QWidget {
    Q_OBJECT
public:
    ScrollWidget(int kind, Glayout *layout, R4prog *program, QWidget *parent);

    // Places the arrow for a visible area of W x H pixels; 0 keeps the last value.
    void setNewGeo(double width, double height);
    // Moves the bar to this arrow's end and repaints the opposite arrow.
    void scroll();
    // Whether there is something to scroll to in this arrow's direction.
    bool isNeeded() const;
    int getKind() const { return kind; }

protected:
    bool event(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    ScrollWidget *opposite() const;

    R4prog *program;
    const layoutSettingsTyp *settings;
    const Conv *conv;
    const Gdraw *gdraw;
    Glayout *layout;           // not owned; owns this arrow
    QWidget *parentArea;       // the scroll area the arrow sits on
    KKScrollArea *area;        // the layout's scroll area
    double size;               // side of the square: the layout's title row height
    double lastWidth = 0;
    double lastHeight = 0;
    int kind;
};
