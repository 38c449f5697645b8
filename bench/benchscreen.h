// benchscreen.h: the screen the benchmarks lay out and paint for: 0.25 mm per pixel
// both ways, so their figures compare across folders.
#pragma once

#include "core/hwinfo.h"

inline kcrbhwinfoTyp benchScreen()
{
    kcrbhwinfoTyp hw = {};
    hw.len = hwinfoLen;
    hw.mmPerPxX = hw.mmPerPxY = 0.25;
    hw.dotsPerInchX = hw.dotsPerInchY = 101.6;
    return hw;
}
