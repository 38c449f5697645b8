// A header of an upper folder that includes downwards: allowed.
#pragma once
#include "program/r4prog.h"
