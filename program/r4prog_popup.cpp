// r4prog_popup.cpp: the overlays of the program's top-level window that the controller
// makes and feeds: the zoom popup, the touch indicator and the transfer indicator.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/records/progressinfo.h"
#include "program/creators.h"
#include "program/interactivepopup.h"
#include "program/touch.h"

#include <QCoreApplication>
#include <QWidget>

void R4prog::createOverlays(QWidget *top)
{
    // one popup per program, on its newest top-level window
    delete interactivePopup;
    interactivePopup = new InteractivePopup(this, top, INTERACTIVE_NONE);   // owned by top
    if ((hwinfo.flags & hwFlagTouch) && !baseData.touch)
        baseData.touch = new Touch(hwinfo, top);   // owned by top; leaves the global state with it
}

bool R4prog::progressEvent(EventObject *ev, int type)
{
    if (!progressWidget)
        progress.reset();   // its top-level window is gone, and the indicator with it
    if (type == R4Ev::ProgressStart && !progress) {
        QWidget *top = mainWidget.load();
        // without a window there is nothing to show it over; the record goes with the event
        if (!top)
            return true;
        ProgressCreator *pc = Creators::progress();
        R4_CHECK(pc, return true);
        progress = pc->newProgress(this, top);
        progressWidget = pc->widgetOf(progress.get());
    }
    if (progressWidget)
        QCoreApplication::sendEvent(progressWidget, ev);
    return true;
}
