// layoutobject.cpp: the registered finder of a layout's widget.
#include "net/layoutobject.h"

#include "core/r4check.h"

#include <atomic>

namespace {
std::atomic<LayoutObject::Finder> finder{nullptr};   // written at start-up, read by connections
}

void LayoutObject::setFinder(Finder f) { finder.store(f); }

QObject *LayoutObject::of(GlayoutData *layout)
{
    if (!layout)
        return nullptr;
    const Finder f = finder.load();
    R4_CHECK(f, return nullptr);
    return f(layout);
}
