// lifetime_net_test.cpp: what one thread replaces or deletes while the other still
// holds it: the screen conversions after a hardware request, the model records while
// the connection builds objects that read them, and a layout that Qt deletes with its
// parent while the window still lists it.
#include "layoutfixture.h"

#include "core/conv.h"
#include "core/modelwire.h"
#include "graphics/shapes/glinie.h"
#include "graphics/shapes/grahm.h"
#include "graphics/shapes/grect.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QPointer>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 210;

const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);

class LifetimeNetTest : public WindowNetTest {
protected:
    LifetimeNetTest() : WindowNetTest(winNr) {}

    void SetUp() override
    {
        WindowNetTest::SetUp();
        savedHw = baseData.hwinfo;
        savedDes = baseData.moddes;
        baseData.moddes = nullptr;
    }

    void TearDown() override
    {
        WindowNetTest::TearDown();
        baseData.hwinfo = savedHw;
        // the design records the connection installed are the test's to free
        delete baseData.moddes;
        baseData.moddes = savedDes;
    }

    // A design model record (s 2) whose frames of frame objects are widthMm wide and
    // whose lines are lineMm wide.
    static QByteArray design(double widthMm, double lineMm)
    {
        QByteArray rec = record('s', 2, quint32(sizeof(kcsmoddesTyp)));
        putDouble(rec, 240, widthMm);   // frame objects: width
        putU8(rec, 135, 2);             //   style
        putDouble(rec, 320, lineMm);    // lines and charts
        return rec;
    }

    static QByteArray rect(qint32 sub, const RectLook &look) { return kcgrect(mmBlock(sub, 10, 10), false, look); }

    // A frame of the model's width (its record says 0) with a green band.
    static QByteArray modelFrame(qint32 sub)
    {
        RahmLook look;
        look.style = 2;
        look.first[1] = 1;
        return kcgrahm(mmBlock(sub, 10, 10), false, look);
    }

    kcrbhwinfoTyp savedHw{};
    KcsmoddesClass *savedDes = nullptr;
};

// The conversions were replaced by a new object while every layout kept the old one:
// the next pass read freed memory.
TEST_F(LifetimeNetTest, HardwareRequestAfterWindowsExistLeavesTheLayoutsMeasuringWithTheNewRecord)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({rect(1, solidLook(1, 0, 0)), rect(2, solidLook(0, 1, 0)), rect(3, solidLook(0, 0, 1))});
    settle();
    layOut();
    const QList<Gobj *> first = objectsOf(lay(1));
    ASSERT_EQ(first.size(), 3);
    EXPECT_DOUBLE_EQ(first.at(0)->width, 40);   // 10 mm at 0.25 mm a pixel

    // the screen now has 0.2 mm a pixel across: the server asks, the client answers
    baseData.hwinfo = quarterMillimetre();
    baseData.hwinfo.mmPerPxX = 0.2;
    const Conv *conv = prog->getConv();
    server.sendRecords({kcbhwinfo()}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getHwinfo().mmPerPxX == 0.2; }, 30000));
    // the layouts hold the controller's one conversion object, changed in place
    EXPECT_EQ(prog->getConv(), conv);
    EXPECT_EQ(lay(1)->conv, conv);

    sendBlock({rect(4, solidLook(1, 1, 0))});
    settle();
    layOut();
    const QList<Gobj *> all = objectsOf(lay(1));
    ASSERT_EQ(all.size(), 4);
    const Gobj *added = all.at(3);
    EXPECT_DOUBLE_EQ(added->width, 50);   // 10 mm at 0.2 mm a pixel
    const QImage img = grab();
    auto centre = [](const Gobj *o) { return QPointF(o->x + o->width / 2, o->y + o->height / 2); };
    EXPECT_EQ(probe(img, lay(1), centre(added)), yellow);
    EXPECT_EQ(probe(img, lay(1), centre(all.at(0))), red);
    EXPECT_EQ(probe(img, lay(1), centre(all.at(2))), blue);
}

} // namespace
