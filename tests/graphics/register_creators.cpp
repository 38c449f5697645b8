// register_creators.cpp: the creators this test executable registers, as main does:
// the layout creator, and the test object standing in for the rectangle kind, which
// the connection then builds from received records.
#include "graphics/layoutcreator.h"
#include "net/gobjcreators.h"
#include "net/recordio.h"
#include "net/records/kcgpos.h"
#include "testgobj.h"

namespace {
// kcgrect carries its position block at 40; the test object keeps it as its own.
Gobj *testRect(const uchar *rec, quint32 len, ProgLink *)
{
    const RecordBytes r(rec, len, 96);
    TestGobj *o = TestGobj::px(0, 0, 0, 8, 8, Qt::blue, true, QString(), 4);
    o->block = Kc_gposClass(r, 40);
    o->block.kind = 4;
    o->setObjectName(QStringLiteral("TestGobj"));
    return o;
}
} // namespace

void registerCreators()
{
    registerLayoutCreator();
    GobjCreators::registerCreator(4, testRect);
}
