// register_creators.cpp: the creators this test executable registers, as main does:
// the layouts and windows that hold an editor, and the icon editors.
#include "graphics/layoutcreator.h"
#include "iconeditor/ficoeditmaker.h"

void registerCreators()
{
    registerLayoutCreator();
    registerFicoEditCreator();
}
