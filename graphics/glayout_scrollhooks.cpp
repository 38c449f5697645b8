// glayout_scrollhooks.cpp: what the layout asks of its scroll area. Until the scroll
// area class is part of the build a layout has none, so these answer for none.
#include "graphics/glayout.h"

#include "core/basedata.h"

QScrollArea *Glayout::scrollView() const
{
    return nullptr;
}

void Glayout::showScrollBars()
{
}

bool Glayout::scrollBarsTakeRoom() const
{
    return (::baseData.layoutSettings.scrollBarRoom & 0x01) != 0;
}

void Glayout::dropScrollArea()
{
}
