// focuslink.h: what the focus order and the program's keys need of the folders above:
// the layouts' fields, tabs and buttons (graphics/) and the overlays (fields/). Each
// folder implements its interface and registers it once at start-up, as the creators.
#pragma once

#include "program/r4feld.h"

#include <QList>
#include <QtGlobal>

#include <vector>

class DialogOverlay;
class Gfeld;
class KcgfeldClass;
class KcgknopfClass;
class QObject;
class QWidget;
class R4prog;
struct GlayoutData;
struct kceeventTyp;

// graphics/: the objects of the layouts as the tab order sees them. GUI thread.
class FocusLink {
public:
    virtual ~FocusLink() = default;
    // Appends the entries of layout, the window's layout at layoutIndex: one per tab of
    // a TBH, then one per field that is not output only (a field with a button look as
    // its info button, kind 2) and one per button; global screen positions.
    virtual void appendLayoutEntries(GlayoutData *layout, int layoutIndex, std::vector<R4feld> &out) = 0;
    // The same for each of a window's layouts in turn, at their positions in layouts; an
    // implementation finds the screen positions in one walk of the layout trees.
    virtual void appendWindowEntries(const QList<GlayoutData *> &layouts, std::vector<R4feld> &out)
    {
        for (int i = 0; i < layouts.size(); ++i)
            appendLayoutEntries(layouts.at(i), i, out);
    }
    // Appends one entry per button of the title bar titel.
    virtual void appendTitelEntries(QWidget *titel, std::vector<R4feld> &out) = 0;
    // The layout's widget is shown and neither the user nor the server hid it.
    virtual bool layoutShown(GlayoutData *layout) = 0;
    // Tab tab of a TBH takes the keyboard focus and becomes its current tab.
    virtual void focusTab(GlayoutData *layout, int tab) = 0;
    // The record of a field; its exclusion from the layout; the list window it filters
    // (null: none).
    virtual const KcgfeldClass *fieldRecord(Gfeld *field) = 0;
    virtual bool fieldExcluded(Gfeld *field) = 0;
    virtual QWidget *fieldList(Gfeld *field) = 0;
    // Scrolls the field of layout into view in the scroll area that scrolls the layout.
    virtual void ensureVisible(GlayoutData *layout, Gfeld *field) = 0;
    // The layout is in its field-hiding mode.
    virtual bool customizeMode(GlayoutData *layout) = 0;
    // The tab page that holds layout (or is it) becomes the shown page.
    virtual void activateTabPage(GlayoutData *layout) = 0;
    // The record of a button widget; null for another widget.
    virtual KcgknopfClass *knopfRecord(QWidget *button) = 0;
    // The button reports a press with ev (malloc, taken).
    virtual void sendKnopf(QWidget *button, kceeventTyp *ev) = 0;
    // The field that object is, with the event number of its layout; null for another.
    virtual Gfeld *asFeld(QObject *object, qint32 *layoutNumber) = 0;
};

// fields/: the veils over a program's widgets. GUI thread.
class OverlayMaker {
public:
    virtual ~OverlayMaker() = default;
    // The fading focus flash (fade) or the presentation veil over target; a child of target.
    virtual DialogOverlay *newOverlay(R4prog *prog, QWidget *target, bool fade) = 0;
    virtual QWidget *widgetOf(DialogOverlay *overlay) = 0;
    // Fades the flash away; its end reaches prog's onFadeAwayFinished.
    virtual void startFade(DialogOverlay *overlay, R4prog *prog, int milliseconds, int steps) = 0;
};

// The registered implementations, null until registered; not owned.
namespace FocusLinks {
void setFocusLink(FocusLink *link);
FocusLink *focusLink();
void setOverlayMaker(OverlayMaker *maker);
OverlayMaker *overlayMaker();
}
