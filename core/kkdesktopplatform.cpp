// kkdesktopplatform.cpp: the desktop platform class.
#include "core/kkdesktopplatform.h"

KKDesktopPlatform::KKDesktopPlatform(basedataTyp *bd) : KKPlatform(bd) {}

KKDesktopPlatform::~KKDesktopPlatform() = default;
