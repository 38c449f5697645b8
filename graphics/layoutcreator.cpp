// layoutcreator.cpp: the layout creator: every layout known below by its data side is
// a Glayout.
#include "graphics/layoutcreator.h"

#include "graphics/glayout.h"
#include "graphics/gfeldcreators.h"
#include "graphics/knopfcreator.h"
#include "graphics/windowcreator.h"
#include "net/layoutobject.h"

namespace {
Glayout *widget(GlayoutData *layout) { return static_cast<Glayout *>(layout); }
} // namespace

GlayoutData *GlayoutCreator::newLayout(KcglayoutClass *rec, GlayoutData *parent, R4prog *prog, R4winClass *win,
                                       QWidget *parentWidget)
{
    return new Glayout(rec, widget(parent), prog, win, parentWidget);
}

QWidget *GlayoutCreator::widgetOf(GlayoutData *layout) { return widget(layout); }

int GlayoutCreator::nestLevel(GlayoutData *layout) { return layout ? widget(layout)->nestLevel : 0; }

void GlayoutCreator::setLayabstand(GlayoutData *layout, bool on)
{
    if (layout)
        widget(layout)->setLayabstand(on);
}

void GlayoutCreator::init(GlayoutData *layout)
{
    if (layout)
        widget(layout)->init();
}

void GlayoutCreator::addTabPage(GlayoutData *container, GlayoutData *page)
{
    if (container && page)
        widget(container)->addTabPage(widget(page));
}

void GlayoutCreator::startGuhr(GlayoutData *layout)
{
    if (layout)
        widget(layout)->startGuhr(nullptr);
}

void GlayoutCreator::hideLayout(GlayoutData *layout)
{
    if (layout)
        widget(layout)->cmdHide();
}

void GlayoutCreator::showLayout(GlayoutData *layout)
{
    if (layout)
        widget(layout)->cmdShow();
}

void GlayoutCreator::deleteObjects(GlayoutData *layout, R4winClass *win)
{
    if (layout)
        widget(layout)->cmdDeleteObjects(win);
}

void GlayoutCreator::deleteLayout(GlayoutData *layout, R4winClass *win)
{
    if (layout)
        Glayout::cmdDelete(widget(layout), win);
}

void GlayoutCreator::newPasses(GlayoutData *layout)
{
    if (layout)
        widget(layout)->passState = 0;
}

LayoutCreator::Fit GlayoutCreator::fitOf(GlayoutData *layout)
{
    Fit fit;
    if (!layout)
        return fit;
    const Glayout *l = widget(layout);
    fit.availWidth = l->availWidth;
    fit.start = l->offsetInParentX + l->marginRight;
    fit.spacing = l->spacingH;
    return fit;
}

void registerLayoutCreator()
{
    static GlayoutCreator creator;   // lives as long as the process
    Creators::setLayouts(&creator);
    LayoutObject::setFinder([](GlayoutData *layout) -> QObject * { return widget(layout); });
    // the buttons live in the layouts: one registration for both
    registerKnopfCreator();
    registerGfeldCreators();
    // the focus order walks the layouts' fields and buttons
    registerFocusLink();
    // the frame of the windows that hold the layouts
    registerWindowCreator();
}
