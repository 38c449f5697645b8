// register_creators.cpp: the creators this test executable registers, as main does:
// the layouts (windows that hold a player), the media players and the dialogs.
#include "fields/dialogmaker.h"
#include "functions/fmedvmaker.h"
#include "graphics/layoutcreator.h"

void registerCreators()
{
    registerLayoutCreator();
    registerMediaViewCreator();
    registerDialogCreator();
}
