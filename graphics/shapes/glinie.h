// glinie.h: Glinie, a line or polyline of a layout, in millimetres of the layout or
// in fractions of the paint rectangle.
#pragma once

#include "net/records/kcgshapes.h"

#include <QPainterPath>

class R4prog;

class Glinie : public KcglinieClass {
public:
    Glinie(const uchar *rec, quint32 len, R4prog *prog);

    // Relative points are mapped onto rect (the rectangle the layout hands to its
    // objects) at the first paint after init, and the path is kept until the next.
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    // Colour, opacity (0 taken as 1 and stored), pen width in pixels (0: the design
    // model's default line width); builds the path of millimetre points at once.
    void init() override;
    void takeRecord(const Gobj &from) override;

    QPainterPath path;
    quint8 pathReady = 0;
    R4prog *prog;
    double penWidthPx = 0;

private:
    void buildPath(const QRect *rect);
};
