// reglerwidget.h: ReglerWidget, the draggable slider of a slider object or of a slider
// field: track, filled part, arrow knob, optional scale and value text.
#pragma once

#include "base/kkcc.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

class Gfeld;
class Gregler;
class QMouseEvent;
class R4prog;

// GUI thread only.
class ReglerWidget : public QWidget {
public:
    // The time in nanoseconds of a monotonic clock; the sending rate is measured with
    // it. Tests put a clock of their own in place (null: the steady clock again).
    using Clock = qint64 (*)();
    static void setClock(Clock clock);
    static qint64 now();
    // While pressed, a slider object sends at most once in this many nanoseconds.
    static constexpr qint64 sendIntervalNs = 200000000;

    ReglerWidget(Gfeld *field, R4prog *program, QWidget *parent);
    ReglerWidget(Gregler *slider, R4prog *program, QWidget *parent);

    // Geometry, scale and knob; the passes call it again after placing a slider object.
    void init();
    // The value as text of the slider's descriptor; a slider object also keeps it.
    void setWtext(double v);
    // The knob to the value (clamped).
    void setWertPos(double v);
    // Mouse to value for a field and for a slider object.
    void setGfeldWert(QMouseEvent *e);
    void setReglerWert(QMouseEvent *e);

    QString valueText() const { return wtext; }
    double currentValue() const { return value; }
    double knobX() const { return knobXPos; }
    double knobY() const { return knobYPos; }
    double trackLength() const { return length; }
    QPointF trackOrigin() const { return QPointF(trackX, trackY); }
    bool isPressed() const { return pressed; }

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void setup();
    bool rangeUsable() const;
    void placeKnob(double v);
    void valueStep(QMouseEvent *e);
    // The value converted by desc (through an int for type 'U'), cut at its length.
    static QString convert(double v, const kkccfeldTyp &desc, bool asInt);

    R4prog *prog = nullptr;
    Gfeld *field = nullptr;
    Gregler *slider = nullptr;
    double w = 0, h = 0;
    double knob = 0, knobH = 0;
    double trackW = 0, trackH = 0;
    double length = 0;              // the along-axis track length L
    double knobXPos = 0, knobYPos = 0;
    double trackX = 0, trackY = 0;
    double range = 0, value = 0, low = 0, high = 0;
    double marginH = 0, marginV = 0;
    QPainterPath outline;
    QBrush trackBrush, fillBrush;
    QColor lineColour, textColour;
    QLinearGradient gradient;
    QFont font;
    QRectF knobRect, labelRect;
    QString wtext;
    double lastMouse = 0;
    kkccfeldTyp desc = {};
    int steps = -1;
    bool pressed = false;
    quint8 flags = 0;               // bit 0 horizontal, bit 1 scale, bit 2 value text
    qint64 sentAt = 0;              // clock time of the press or the last send
};
