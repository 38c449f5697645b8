// r4prog_popup.cpp: the overlays the controller makes with its top-level window: the
// zoom popup and the touch indicator.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "program/interactivepopup.h"
#include "program/touch.h"

#include <QWidget>

void R4prog::createOverlays(QWidget *top)
{
    // one popup per program, on its newest top-level window
    delete interactivePopup;
    interactivePopup = new InteractivePopup(this, top, INTERACTIVE_NONE);   // owned by top
    if ((hwinfo.flags & hwFlagTouch) && !baseData.touch)
        baseData.touch = new Touch(hwinfo, top);   // owned by top; leaves the global state with it
}
