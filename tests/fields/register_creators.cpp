// register_creators.cpp: the creators this test executable registers, as main does:
// the field editors, the layouts they are placed in, the dialogs and the shapes
// (the tool bar's spacers).
#include "fields/dialogmaker.h"
#include "fields/feldeditmaker.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"

void registerCreators()
{
    registerFieldCreator();
    registerLayoutCreator();
    registerDialogCreator();
    registerShapeCreators();
}
