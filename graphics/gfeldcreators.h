// gfeldcreators.h: how the connection builds fields and sliders and the controller
// makes their widgets and opens their pickers.
#pragma once

#include "program/creators.h"

class GfeldMaker : public GfeldCreator {
public:
    void fieldWidgets(Gobj *field, R4prog *prog) override;
    void reglerWidget(Gobj *slider, R4prog *prog, GlayoutData *layout) override;
    void pick(QObject *field, int type) override;
    GlayoutData *titleField(Gobj *field, R4prog *prog, R4winClass *win) override;
    QRect boxRect(Gobj *field) override;
};

// Registers the field and slider creators with the connection and the controller.
void registerGfeldCreators();
