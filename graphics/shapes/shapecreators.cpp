// shapecreators.cpp: the creators of the shapes, registered with the connection.
#include "graphics/shapes/shapecreators.h"

#include "graphics/shapes/glinie.h"
#include "graphics/shapes/grahm.h"
#include "graphics/shapes/grect.h"
#include "graphics/shapes/gspace.h"
#include "net/gobjcreators.h"
#include "program/r4prog.h"

namespace {

// The connection hands over its controller as ProgLink; the shapes need the
// controller's colours, conversions and drawing object.
template <class Shape>
Gobj *makeShape(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Shape(rec, len, dynamic_cast<R4prog *>(link));
}

} // namespace

void registerShapeCreators()
{
    GobjCreators::registerCreator(gobjKindRect, makeShape<Grect>);
    GobjCreators::registerCreator(gobjKindRahm, makeShape<Grahm>);
    GobjCreators::registerCreator(gobjKindLinie, makeShape<Glinie>);
    GobjCreators::registerCreator(gobjKindSpace, makeShape<Gspace>);
}
