// textcreators.cpp: the creators of the text objects, registered with the connection.
#include "graphics/textcreators.h"

#include "graphics/gmltext.h"
#include "graphics/gstfeld.h"
#include "graphics/gtext.h"
#include "graphics/gtlist.h"
#include "graphics/guhr.h"
#include "net/gobjcreators.h"
#include "program/r4prog.h"

namespace {

// The connection hands over its controller as ProgLink; the objects need the
// controller's fonts, colours, conversions and drawing object.
template <class Object>
Gobj *makeText(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Object(rec, len, dynamic_cast<R4prog *>(link));
}

} // namespace

void registerTextCreators()
{
    GobjCreators::registerCreator(gobjKindText, makeText<Gtext>);
    GobjCreators::registerCreator(gobjKindTlist, makeText<Gtlist>);
    GobjCreators::registerCreator(gobjKindStfeld, makeText<Gstfeld>);
    GobjCreators::registerCreator(gobjKindUhr, makeText<Guhr>);
    GobjCreators::registerCreator(gobjKindMltext, makeText<Gmltext>);
}
