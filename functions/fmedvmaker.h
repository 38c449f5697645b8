// fmedvmaker.h: the controller's maker of media players, registered at start-up.
#pragma once

void registerMediaViewCreator();
