// register_creators.cpp: the creators this test executable registers, as main does:
// the layout creator, the shapes, the charts and the text objects, which the connection
// then builds from received records.
#include "graphics/gchart.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"
#include "graphics/textcreators.h"

void registerCreators()
{
    registerLayoutCreator();
    registerShapeCreators();
    registerChartCreator();
    registerTextCreators();
}
