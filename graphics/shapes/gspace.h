// gspace.h: Gspace, room in a layout that paints nothing: of a fixed size, or a
// share of the free room by its weight.
#pragma once

#include "graphics/gspaceitem.h"
#include "net/records/kcgshapes.h"

class R4prog;

class Gspace : public KcgspaceClass, public GspaceItem {
    Q_OBJECT
public:
    Gspace(const uchar *rec, quint32 len, R4prog *prog);

    // A weight below 0.0001 becomes 1.
    void init() override;

    quint8 spaceMode() const override { return mode; }
    double spaceWeight() const override { return weight; }
    // The fixed size by the block's gro: fractions of the layout's extent, characters,
    // symbol units, else millimetres; rounded up to whole pixels.
    void initSize(Glayout *layout) override;

    R4prog *prog;
};
