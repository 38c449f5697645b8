// layoutcreator.h: the controller's way to make and command layout widgets, and the
// connection's way to the widget of a layout's data side.
#pragma once

#include "program/creators.h"

class GlayoutCreator : public LayoutCreator {
public:
    GlayoutData *newLayout(KcglayoutClass *rec, GlayoutData *parent, R4prog *prog, R4winClass *win,
                           QWidget *parentWidget) override;
    QWidget *widgetOf(GlayoutData *layout) override;
    void setLayabstand(GlayoutData *layout, bool on) override;
    void init(GlayoutData *layout) override;
    void addTabPage(GlayoutData *container, GlayoutData *page) override;
    void hideLayout(GlayoutData *layout) override;
    void showLayout(GlayoutData *layout) override;
    void deleteObjects(GlayoutData *layout, R4winClass *win) override;
    void deleteLayout(GlayoutData *layout, R4winClass *win) override;
    void newPasses(GlayoutData *layout) override;
    void startGuhr(GlayoutData *layout) override;
    Fit fitOf(GlayoutData *layout) override;
    int nestLevel(GlayoutData *layout) override;
};

// Registers the layout creator with the controller and the layout finder with the
// connection; once, at start-up, before the first controller.
void registerLayoutCreator();
// The layouts' side of the program's focus order; registerLayoutCreator calls it.
void registerFocusLink();
