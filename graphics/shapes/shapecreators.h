// shapecreators.h: the connection's creators of the rectangle, frame, line and spacer.
#pragma once

// Registers the four creators with the connection; once, at start-up, before the
// first connection runs.
void registerShapeCreators();
