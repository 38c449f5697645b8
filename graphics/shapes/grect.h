// grect.h: Grect, the filled rectangle of a layout.
#pragma once

#include "net/records/kcgshapes.h"

class Gdraw;
class R4prog;

// Built by the connection thread from its record; sized, placed and painted in the
// GUI thread. Paints through the program's drawing object; without a program it
// paints nothing.
class Grect : public KcgrectClass {
    Q_OBJECT
public:
    Grect(const uchar *rec, quint32 len, R4prog *prog);

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    // Colour by model code and opacity, pattern 0 as solid, radius in pixels.
    void init() override;
    // Takes the new record and prepares it as init does.
    void takeRecord(const Gobj &from) override;

    R4prog *prog;
    Gdraw *gdraw;
    double radiusPx = 0;
};
