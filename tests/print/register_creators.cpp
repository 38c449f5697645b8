// register_creators.cpp: the creators this test executable registers, as main does:
// the layouts with their windows and the shapes that print jobs put on their pages.
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"

void registerCreators()
{
    registerLayoutCreator();
    registerShapeCreators();
}
