// grafcreator.cpp: the creator of the vector graphic, registered with the connection.
#include "graphics/graf/grafcreator.h"

#include "graphics/graf/graf.h"
#include "net/gobjcreators.h"
#include "program/r4prog.h"

namespace {

// The connection hands over its controller as ProgLink; the graphic needs the
// controller's colours, fonts and conversions.
Gobj *makeGraf(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Graf(rec, len, dynamic_cast<R4prog *>(link));
}

} // namespace

void registerGrafCreator()
{
    GobjCreators::registerCreator(gobjKindGraf, makeGraf);
}
