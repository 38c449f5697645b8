// windowcreator.h: the controller's way to the frame of a program window (title bar,
// scroll area), to the passes and cursor of the window's layouts, and to the splitters
// of the window arrangement.
#pragma once

#include "program/creators.h"

class GwindowCreator : public WindowCreator {
public:
    TitelWidget *newTitelWidget(R4winClass *win, Kc_wwinClass *part, Kc_wknoClass *buttons, int titleKind,
                                int titleOption, R4prog *prog, QWidget *parent) override;
    QWidget *widgetOf(TitelWidget *titel) override;
    void setTitel(TitelWidget *titel, const QString &title, const QString &tip) override;
    int passState(GlayoutData *layout) override;
    void setNeedsInit(GlayoutData *layout) override;
    void layBase(GlayoutData *layout, R4winClass *win) override;
    void laySize(GlayoutData *layout, R4winClass *win) override;
    void setScrollArea(GlayoutData *layout, R4prog *prog, QWidget *parent, int flag1, int srcflag) override;
    bool hasScrollArea(GlayoutData *layout) override;
    bool coupleScroll(GlayoutData *a, GlayoutData *b, bool vertical, bool horizontal) override;
    void keepScrollBars(GlayoutData *layout) override;
    void takeCursor(GlayoutData *layout, KcwcurClass *rec) override;
    void initTitel(TitelWidget *titel) override;
};

class GsplitterCreator : public SplitterCreator {
public:
    Splitter *newSplitter(R4prog *prog, int orientation, const QString &name, QWidget *parent) override;
    QWidget *widgetOf(Splitter *splitter) override;
    void initSplitters(QWidget *top) override;
    Splitter *asSplitter(QWidget *w) override;
    void initSplitter(Splitter *splitter, bool withHandles) override;
    void saveHandleStates(Splitter *splitter) override;
    int handleWidth(R4prog *prog) override;
    bool foldOption() override;
    OpaquePtr<WlayoutManager> newWlayoutManager(R4prog *prog, QWidget *parent) override;
    bool applyOf(WlayoutManager *editor) override;
    QObject *editorObject(WlayoutManager *editor) override;
};

// Registers the window and the splitter creator with the controller; once, at start-up.
void registerWindowCreator();
