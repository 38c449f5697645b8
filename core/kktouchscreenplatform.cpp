// kktouchscreenplatform.cpp: the touch-screen platform class.
#include "core/kktouchscreenplatform.h"

KKTouchScreenPlatform::KKTouchScreenPlatform(basedataTyp *bd) : KKPlatform(bd) {}

KKTouchScreenPlatform::~KKTouchScreenPlatform() = default;
