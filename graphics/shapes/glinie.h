// glinie.h: Glinie, a line or polyline of a layout, in millimetres of the layout or
// in fractions of the paint rectangle.
#pragma once

#include "net/records/kcgshapes.h"

#include <QPainterPath>
#include <QSizeF>

class R4prog;

class Glinie : public KcglinieClass {
public:
    Glinie(const uchar *rec, quint32 len, R4prog *prog);

    // Relative points are fractions of the line's own rectangle in a layout's paint
    // (flag false: rect is only the part being painted), rebuilt when the passes
    // change its size. A grid cell hands its inner rectangle (flag true), and a line
    // without a size has only rect: mapped onto it at the first paint after init and
    // kept until the next.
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
    // Relative points onto a rectangle of w x h at the line's position; millimetre
    // points when w is negative.
    void buildPath(double w, double h);

    QSizeF builtFor;   // the own size the relative path was built for; empty: none
};
