// register_creators.cpp: the creators this test executable registers, as main does:
// the layout creator, the shapes, and the test object standing in for the
// multi-line text, which the connection then builds from received records.
#include "graphics/graf/grafcreator.h"
#include "graphics/layoutcreator.h"
#include "graphics/shapes/shapecreators.h"
#include "net/gobjcreators.h"
#include "net/recordio.h"
#include "net/records/kcgpos.h"
#include "testgobj.h"

namespace {
// A test object of the record's kind that keeps the record's position block as its own.
template <qint8 kind, quint32 size, quint32 gposAt>
Gobj *testObject(const uchar *rec, quint32 len, ProgLink *)
{
    const RecordBytes r(rec, len, size);
    TestGobj *o = TestGobj::px(0, 0, 0, 8, 8, Qt::blue, true, QString(), kind);
    o->block = Kc_gposClass(r, gposAt);
    o->block.kind = quint8(kind);
    o->setObjectName(QStringLiteral("TestGobj"));
    return o;
}
} // namespace

void registerCreators()
{
    registerLayoutCreator();
    registerShapeCreators();
    registerGrafCreator();
    GobjCreators::registerCreator(29, testObject<29, 72, 16>);    // multi-line text
}
