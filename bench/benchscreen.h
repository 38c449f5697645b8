// benchscreen.h: the screen the benchmarks lay out and paint for: 0.25 mm per pixel
// both ways, so their figures compare across folders; and the application widgets need.
#pragma once

#include "core/hwinfo.h"

#include <QApplication>

inline kcrbhwinfoTyp benchScreen()
{
    kcrbhwinfoTyp hw = {};
    hw.len = hwinfoLen;
    hw.mmPerPxX = hw.mmPerPxY = 0.25;
    hw.dotsPerInchX = hw.dotsPerInchY = 101.6;
    return hw;
}

// Widgets need an application; a folder's benchmark main may not make one. Offscreen
// unless the environment names a platform; it lives for the whole run.
inline void ensureBenchApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_graphics";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}
