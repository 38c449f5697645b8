// ficoeditmaker.h: the controller's maker of icon editors, registered at start-up.
#pragma once

void registerFicoEditCreator();
