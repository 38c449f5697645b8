// graf_net_test.cpp: vector graphics and their elements from the scripted server,
// built by the connection, laid out in a window and painted there.
#include "layoutfixture.h"

#include "graphics/graf/graf.h"
#include "net/wire/kcgcmd.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>

namespace {

using namespace TestRec;

// The fixture and the records sent below share this number, so that layouts and commands address
// the window under test.
constexpr qint32 winNr = 300;

class GrafNetTest : public WindowNetTest {
protected:
    GrafNetTest() : WindowNetTest(winNr) {}

    // Collects the graphics in the order of the layout's object list, which the tests rely on when
    // they index the result. The mutex is held only while the list is walked, because the
    // connection may change it meanwhile; the pointers returned are not protected by it, so the
    // tests call settle() before they look inside.
    QList<Graf *> grafsOf(Glayout *l) const
    {
        QList<Graf *> out;
        QMutexLocker lock(&l->mutex);
        for (Gobj *o : l->objects)
            if (auto *g = dynamic_cast<Graf *>(o))
                out.append(g);
        return out;
    }

    // Lists the ids in the order the elements are stored, so a comparison checks both which
    // elements arrived and their sequence.
    static QList<quint32> idsOf(const Graf *g)
    {
        QList<quint32> out;
        for (const GrafElement &e : g->elementList())
            out.append(e.id());
        return out;
    }

    static Gpos at(qint32 sub, double wMm = 20, double hMm = 10) { return mmBlock(sub, wMm, hMm); }

    // An element of a rectangle in pixels.
    static QByteArray rect(quint32 id, QRectF r)
    {
        // The coordinates go in as pixels, unlike the block made by at(), whose size is in
        // millimetres.
        return kcgrafel(0, 2, 257, id, {float(r.x()), float(r.y()), float(r.width()), float(r.height())});
    }
    static QByteArray brush(quint32 id, float r, float g, float b)
    {
        // The leading zero keeps the slot before the colour empty, so the colour comes from the
        // three floats and not from a colour code; the final 1 makes it opaque.
        return kcgrafel(0, 2, 1, id, {0, r, g, b, 1});
    }

    void twoLayouts()
    {
        // Layout 1 comes first because 2 and 3 name it as their parent.
        send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
              kcglayoutIn(Laytyp::VER, 2, winNr, 1, 0x02, QStringLiteral("a")),
              kcglayoutIn(Laytyp::VER, 3, winNr, 1, 0x00, QStringLiteral("b"))});
    }

};

TEST_F(GrafNetTest, GraphicWithElementsShowsInTheWindow)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // Each brush precedes the shape it fills, since elements are replayed in order. The path
    // record only builds path 0, a rectangle from (0, 60) to (50, 100); nothing of it shows until
    // element 4 draws it.
    send({kcgraf(at(1, 40, 30)), brush(1, 1, 0, 0), rect(2, QRectF(0, 0, 120, 40)),
          kcgrafPath(0, 0, 21, {0, 60, 50, 40}), brush(3, 0, 0, 1),
          []() {
              // A draw element holds no geometry, only the index of its path, at byte 20.
              QByteArray r = kcgrafel(0, 2, 262, 4);
              putU32(r, 20, 0);
              return r;
          }()});
    settle();
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    const QList<Graf *> grafs = grafsOf(top);
    ASSERT_EQ(grafs.size(), 1);
    Graf *g = grafs.first();
    // The path record is absent here: it feeds the path list counted on the next line and does not
    // become an element.
    EXPECT_EQ(idsOf(g), QList<quint32>({1, 2, 3, 4}));
    EXPECT_EQ(g->pathCount(), 1);
    EXPECT_EQ(g->layout, static_cast<GlayoutData *>(top));
    EXPECT_EQ(logged(QStringLiteral("(16")), 0);

    layOut();
    // At 0.25 mm per pixel, 40 mm make 160 pixels.
    EXPECT_DOUBLE_EQ(g->width, 160);   // 40 mm
    const QImage img = grab();
    // The point (60, 20) lies inside the 120 by 40 rectangle, and (25, 80) in the middle of the
    // path's rectangle, so each colour proves one of the two ways of drawing.
    EXPECT_EQ(probe(img, top, QPointF(60, 20)), QColor(Qt::red));
    EXPECT_EQ(probe(img, top, QPointF(25, 80)), QColor(Qt::blue));
}

// The connection widens a graphic as its path grows, while the window is laid out
// again and again; the passes read the block it widens under the layout's mutex and
// end with the width the last element gave it.
TEST_F(GrafNetTest, GraphicGrowingWhileTheWindowIsLaidOut)
{
    // The graphic starts at 10 mm, which is 40 pixels, so every later point beyond x = 40 has to
    // widen it.
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")), kcgraf(at(1, 10, 10))});
    settle();
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(grafsOf(top).size(), 1);
    Graf *g = grafsOf(top).first();
    // Function 0 starts path 0 with a point, and each function 2 record appends a line to it: 1 +
    // 300 gives the 301 elements awaited below.
    QList<QByteArray> path{kcgrafPath(0, 0, 1, {0, 0})};
    for (int i = 1; i <= 300; ++i)
        path.append(kcgrafPath(2, 0, 10, {float(40 + i), 5}));
    send(path);
    // passes however they interleave with the elements
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Laying out inside the condition makes the passes overlap with the arriving records.
            // The path may not exist yet on the first rounds, hence the null check.
            layOut();
            const std::unique_ptr<QPainterPath> p = g->pathAt(0);
            return p && p->elementCount() == 301;
        },
        30000));
    // One more pass after everything has arrived, as the last one in the loop may have read the
    // block before its final widening. The last point is at 40 + 300 = 340.
    settle();
    layOut();
    EXPECT_NEAR(g->width, 340, 1e-6);   // the last point's x
}

TEST_F(GrafNetTest, ElementBeforeAnyGraphicGives169)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // Function, structure and id get three different values, so the message text checked below
    // shows that none of them is mixed up.
    QByteArray el = kcgrafel(3, 4, 257, 44);
    send({el});
    settle();
    EXPECT_EQ(logged(QStringLiteral("(169)")), 2);   // where it arose and where it is shown
    EXPECT_EQ(logged(QStringLiteral("Fkt:3Stru:4Id:44")), 2);
}

TEST_F(GrafNetTest, FunctionTwoContinuesTheExistingGraphic)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // The second record for sub-number 1 carries function 2: it makes that graphic the receiver
    // again, so elements 3 and 4 go there although graphic 2 was the latest.
    send({kcgraf(at(1)), rect(1, QRectF(0, 0, 4, 4)), kcgraf(at(2)), rect(2, QRectF(0, 0, 4, 4)),
          kcgraf(at(1), 2), rect(3, QRectF(0, 0, 4, 4)), rect(4, QRectF(0, 0, 4, 4))});
    settle();
    const QList<Graf *> grafs = grafsOf(lay(1));
    ASSERT_EQ(grafs.size(), 2);   // the continuing record joined no layout
    EXPECT_EQ(idsOf(grafs.at(0)), QList<quint32>({1, 3, 4}));
    EXPECT_EQ(idsOf(grafs.at(1)), QList<quint32>({2}));
    EXPECT_EQ(logged(QStringLiteral("(169)")), 0);
}

TEST_F(GrafNetTest, ContinuingAnUnknownSubNumberLeavesNoLastGraphic)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // Sub-number 9 does not exist. The failed record also ends graphic 1's turn, so the rectangle
    // is reported with 169 and does not land in the wrong graphic.
    send({kcgraf(at(1)), kcgraf(at(9), 2), rect(1, QRectF(0, 0, 4, 4))});
    settle();
    EXPECT_EQ(logged(QStringLiteral("(159)")), 2);
    EXPECT_EQ(logged(QStringLiteral("(169)")), 2);
    const QList<Graf *> grafs = grafsOf(lay(1));
    ASSERT_EQ(grafs.size(), 1);
    EXPECT_EQ(grafs.first()->elementCount(), 0);
}

TEST_F(GrafNetTest, UpdateKeepsTheGraphicAndItsElements)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // Function 1 changes the flags in place. Element 1 must survive it, and element 2 must still
    // find its receiver.
    send({kcgraf(at(1)), rect(1, QRectF(0, 0, 4, 4)), kcgraf(at(1), 1, 0x02), rect(2, QRectF(0, 0, 4, 4))});
    settle();
    const QList<Graf *> grafs = grafsOf(lay(1));
    ASSERT_EQ(grafs.size(), 1);
    EXPECT_EQ(grafs.first()->flags, 0x02);
    EXPECT_EQ(idsOf(grafs.first()), QList<quint32>({1, 2}));
    // an update of a sub-number the layout does not hold finds nothing to go on with
    send({kcgraf(at(5), 1), rect(3, QRectF(0, 0, 4, 4))});
    settle();
    // A failed update has its own number, 160, where a failed continuation gives 159.
    EXPECT_EQ(logged(QStringLiteral("(160)")), 2);
    EXPECT_EQ(logged(QStringLiteral("(169)")), 2);
}

TEST_F(GrafNetTest, SelectingAnotherLayoutEndsTheGraphicsElements)
{
    twoLayouts();
    Gpos inTwo = at(1);
    inTwo.parlayevnr = 2;
    // The graphic names layout 2 itself. Selecting layout 3 afterwards ends its turn, so element 2
    // has no receiver even though the graphic still exists.
    send({kcgraf(inTwo), rect(1, QRectF(0, 0, 4, 4)), kcgcmd(KCG_CMD_LAY_SEL, 3, winNr),
          rect(2, QRectF(0, 0, 4, 4))});
    settle();
    const QList<Graf *> grafs = grafsOf(lay(2));
    ASSERT_EQ(grafs.size(), 1);
    EXPECT_EQ(idsOf(grafs.first()), QList<quint32>({1}));
    EXPECT_EQ(logged(QStringLiteral("(169)")), 2);
}

TEST_F(GrafNetTest, ElementAfterTheLayoutsObjectsWereDeletedGives169)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // The command deletes the graphic that was still receiving. Element 2 must then be reported
    // and not be added to an object that is gone.
    send({kcgraf(at(1)), rect(1, QRectF(0, 0, 4, 4)), kcgcmd(KCG_CMD_LAY_SEL | KCG_CMD_LAY_DELOBJ, 1, winNr),
          rect(2, QRectF(0, 0, 4, 4))});
    settle();
    EXPECT_TRUE(grafsOf(lay(1)).isEmpty());
    EXPECT_EQ(logged(QStringLiteral("(169)")), 2);
}

TEST_F(GrafNetTest, GraphicInAGridCellTakesItsElements)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::GRI, 2, winNr, 1, 0x02, QStringLiteral("grid"))});
    Gpos g = at(1);
    // In a grid this picks the cell by index, so the graphic is looked up in cell 2 and not in the
    // grid's own object list.
    g.parevsub = 2;
    send({kcgraf(g), rect(1, QRectF(0, 0, 4, 4)), rect(2, QRectF(0, 0, 4, 4))});
    settle();
    Glayout *grid = lay(2);
    ASSERT_NE(grid, nullptr);
    // Held to the end of the test, because the cells are read directly here and not through
    // grafsOf().
    QMutexLocker lock(&grid->mutex);
    // Index 2 needs three cells, 0 to 2.
    ASSERT_EQ(grid->cells.size(), 3);
    ASSERT_EQ(grid->cells.at(2)->objects.size(), 1);
    auto *gr = dynamic_cast<Graf *>(grid->cells.at(2)->objects.first());
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(gr->elementCount(), 2);
}

} // namespace
