// A header of a lower folder that reaches up: the layer check must refuse it.
#pragma once
#include "net/sercom.h"
#include "graphics/glayout.h"
