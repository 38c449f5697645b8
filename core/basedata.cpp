// basedata.cpp: the global state record; built before main and released after it.
#include "core/basedata.h"

// Static storage: every plain member starts zero before any code runs, the Qt
// members are built by the static initialiser and destroyed after main returns.
basedataTyp baseData;
