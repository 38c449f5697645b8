// grahm.h: Grahm, the frame of a layout.
#pragma once

#include "net/records/kcgshapes.h"

class Gdraw;
class R4prog;

// Built by the connection thread from its record; sized, placed and painted in the
// GUI thread through the program's drawing object.
class Grahm : public KcgrahmClass {
    Q_OBJECT
public:
    Grahm(const uchar *rec, quint32 len, R4prog *prog);

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    // Frame width (0: the design model's default for frames) and radius in pixels,
    // style 0 as 2.
    void init() override;
    void takeRecord(const Gobj &from) override;

    R4prog *prog;
    Gdraw *gdraw;
    double frameWidthPx = 0;
    double radiusPx = 0;
};
