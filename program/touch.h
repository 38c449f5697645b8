// touch.h: Touch, the red crosshair that marks the current touch point on a touch
// screen; one per process, kept in the global state.
#pragma once

#include "core/hwinfo.h"

#include <QPen>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QTouchEvent;

// A transparent child of a top-level window, 20 mm square, hidden until a widget
// places it on a touch point. Touch events that reach it go on to that widget.
// GUI thread.
class Touch : public QWidget {
public:
    static constexpr double sideMm = 20;
    static constexpr double penMm = 0.25;

    // Sizes from hw's millimetres per pixel; parent is the top-level window.
    Touch(const kcrbhwinfoTyp &hw, QWidget *parent);
    // Clears the global state's pointer when it is this indicator.
    ~Touch() override;

    // Remembers widget as the target and centres the indicator on the event's first
    // touch point. A touch on another top-level window takes the indicator there.
    void setPos(QTouchEvent *ev, QWidget *widget);
    QSize sizeHint() const override { return fixedSize; }

    QWidget *target() const { return touchTarget; }
    double side() const { return sidePx; }
    const QPen &pen() const { return crossPen; }

protected:
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    QPointer<QWidget> touchTarget;     // not owned
    QSize fixedSize;
    double sidePx = 0;
    double halfSide = 0;
    QPen crossPen;
};
