// register_creators.cpp: the creators this test executable registers, as main does:
// the field editors and the layouts they are placed in.
#include "fields/feldeditmaker.h"
#include "graphics/layoutcreator.h"

void registerCreators()
{
    registerFieldCreator();
    registerLayoutCreator();
}
