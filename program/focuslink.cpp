// focuslink.cpp: the registry of the focus order's links to the folders above.
#include "program/focuslink.h"

namespace {
FocusLink *registeredLink = nullptr;
OverlayMaker *registeredOverlays = nullptr;
}

void FocusLinks::setFocusLink(FocusLink *link) { registeredLink = link; }

FocusLink *FocusLinks::focusLink() { return registeredLink; }

void FocusLinks::setOverlayMaker(OverlayMaker *maker) { registeredOverlays = maker; }

OverlayMaker *FocusLinks::overlayMaker() { return registeredOverlays; }
