// register_creators.cpp: the creators this test executable registers, as main does:
// the layouts (windows that hold a player) and the media players.
#include "functions/fmedvmaker.h"
#include "graphics/layoutcreator.h"

void registerCreators()
{
    registerLayoutCreator();
    registerMediaViewCreator();
}
