// grafcreator.h: the connection's creator of the vector graphic.
#pragma once

// Registers the creator of kind 27 with the connection; once, at start-up, before
// the first connection runs.
void registerGrafCreator();
