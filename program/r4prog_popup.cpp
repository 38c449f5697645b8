// r4prog_popup.cpp: the overlays of the controller's top-level window: the zoom popup
// (made on first need) and the touch indicator.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "program/interactivepopup.h"
#include "program/touch.h"

#include <QWidget>

void R4prog::createOverlays(QWidget *top)
{
    // one popup per program, on its newest top-level window: the first zoom makes it
    // there (InteractivePopup::of)
    delete interactivePopup;   // clears interactivePopup itself
    interactivePopup = nullptr;
    if ((hwinfo.flags & hwFlagTouch) && !baseData.touch)
        baseData.touch = new Touch(hwinfo, top);   // owned by top; leaves the global state with it
}
