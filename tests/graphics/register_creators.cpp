// register_creators.cpp: the creators this test executable registers, as main does:
// the layout creator, the shapes, the charts, the text objects and the vector graphic,
// which the connection then builds from received records.
#include "graphics/gchart.h"
#include "graphics/gicon.h"
#include "graphics/graf/grafcreator.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"
#include "graphics/textcreators.h"

void registerCreators()
{
    registerLayoutCreator();
    registerShapeCreators();
    registerChartCreator();
    registerTextCreators();
    registerGrafCreator();
    registerBildCreators();
}
