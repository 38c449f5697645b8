// glayout_scrollhooks.cpp: what the layout asks of its scroll area, and the four
// scroll arrows over it.
#include "graphics/glayout.h"

#include "core/basedata.h"
#include "graphics/kkscrollarea.h"

QScrollArea *Glayout::scrollView() const
{
    return scrollArea;
}

void Glayout::showScrollBars()
{
    if (scrollArea)
        scrollArea->showScrollbars();
}

bool Glayout::scrollBarsTakeRoom() const
{
    return (::baseData.layoutSettings.scrollBarRoom & 0x01) != 0;
}

void Glayout::dropScrollArea()
{
    if (!scrollArea)
        return;
    // out of the area first: deleting the area would delete this layout with it
    if (scrollArea->widget() == this)
        scrollArea->takeWidget();
    setParent(nullptr);
    for (ScrollWidget *&arrow : scrollArrows) {
        delete arrow;
        arrow = nullptr;
    }
    delete scrollArea;
    scrollArea = nullptr;
}

void Glayout::createScrollArrows()
{
    if (!scrollArea || scrollArrows[0])
        return;
    for (int kind = 1; kind <= 4; ++kind)
        scrollArrows[kind - 1] = new ScrollWidget(kind, this, program, scrollArea);
}

void Glayout::setScrollArrowsGeo(double width, double height)
{
    for (ScrollWidget *arrow : scrollArrows) {
        if (arrow)
            arrow->setNewGeo(width, height);
    }
}
