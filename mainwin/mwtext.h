// mwtext.h: what the main and login windows read of the text table and the model.
#pragma once

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "core/ptx.h"

#include <QString>

// Short and long (plain) text n of the client's table; empty before it is loaded.
inline QString mwTx(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString();
}

inline QString mwLtx(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString();
}

// The model's icon size in millimetres (the window-design record's measure at
// offset 328); the built-in model's 5 mm before a model is loaded.
inline double modelIconMm()
{
    constexpr int iconSizeMeasure = 23;
    return baseData.moddes ? baseData.moddes->mass[iconSizeMeasure] : 5.0;
}
