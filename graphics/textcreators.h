// textcreators.h: the connection's creators of the text, static field, text list row,
// multi-line text and clock.
#pragma once

// Registers the five creators with the connection; once, at start-up, before the
// first connection runs.
void registerTextCreators();
