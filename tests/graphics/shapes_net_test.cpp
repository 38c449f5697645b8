// shapes_net_test.cpp: rectangle, frame, line and spacer records from the scripted
// server, built by the connection, laid out in a window and painted there.
#include "shapefixture.h"

#include "graphics/shapes/glinie.h"
#include "graphics/shapes/grahm.h"
#include "graphics/shapes/grect.h"
#include "graphics/shapes/gspace.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>
#include <functional>

namespace {

using namespace TestRec;
using namespace ShapeColour;

constexpr qint32 winNr = 200;

TEST_F(ShapeNetTest, ShapesInARowAndInGridCellsArePlacedAndPainted)
{
    RahmLook frame;
    frame.style = 2;
    frame.width = 1;   // 4 pixels across
    frame.first[1] = 1;
    LinieLook filled;
    filled.flags = 0x01 | 0x08;
    filled.rgb[2] = 1;
    const QVector<QPointF> square{{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}, {0.2, 0.2}};

    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0x02, QStringLiteral("row"))});
    // a row: rectangle, stretch spacer, frame, fixed spacer, line
    Gpos fixed = block(4, 5, 1);
    send({kcgrect(block(1, 10, 10), false, solid(1, 0, 0)), kcgspace(block(2, 0, 0), 0, 0),
          kcgrahm(block(3, 10, 10), false, frame), kcgspace(fixed, 1, 0),
          kcglinie(block(5, 10, 10), false, filled, square)});
    settle();
    send({kcglayoutIn(Laytyp::GRI, 3, winNr, 1, 0x02, QStringLiteral("grid"))});
    send({kcgrect(block(1, 10, 10, 0), false, solid(0, 0, 1)), kcgrahm(block(2, 10, 10, 1), false, frame),
          kcglinie(block(3, 10, 10, 2), false, filled, square)});
    settle();
    ASSERT_EQ(win->layouts.size(), 3);

    Glayout *row = lay(2);
    Glayout *grid = lay(3);
    const QList<Gobj *> inRow = objectsOf(row);
    ASSERT_EQ(inRow.size(), 5);
    auto *rect = dynamic_cast<Grect *>(inRow.at(0));
    auto *stretch = dynamic_cast<Gspace *>(inRow.at(1));
    auto *rahm = dynamic_cast<Grahm *>(inRow.at(2));
    auto *fixedSpace = dynamic_cast<Gspace *>(inRow.at(3));
    auto *line = dynamic_cast<Glinie *>(inRow.at(4));
    ASSERT_TRUE(rect && stretch && rahm && fixedSpace && line);
    {
        // only the stretching spacer is in the spacer list
        QMutexLocker lock(&row->mutex);
        EXPECT_EQ(row->spacers, QList<KcgspaceClass *>({stretch}));
    }
    ASSERT_EQ(grid->cells.size(), 3);

    layOut();
    // 10 mm are 40 pixels across, 20 down
    EXPECT_EQ(QRectF(rect->x, rect->y, rect->width, rect->height).size(), QSizeF(40, 20));
    EXPECT_DOUBLE_EQ(fixedSpace->width, 20);
    // the stretching spacer took the row's free width, and the row, spacings included,
    // ends at the window's edge with its last shape inside (it stuck out by the
    // spacings once)
    EXPECT_GT(stretch->width, 100);
    EXPECT_EQ(row->x() + row->width(), int(row->availWidth));
    EXPECT_LE(line->x + line->width, row->width());
    EXPECT_GT(line->x, row->width() / 2.0);
    EXPECT_GT(rahm->x, rect->x + rect->width + stretch->width);

    const QImage img = grab();
    EXPECT_EQ(probe(img, row, centre(rect)), red);
    // the line's square is a part of its own rectangle, not of the row
    EXPECT_EQ(probe(img, row, centre(line)), blue);
    EXPECT_NE(probe(img, row, QPointF(line->x + line->width * 0.1, line->y + line->height / 2)), blue);
    // the frame's band on its left side; its inside shows what lies below
    EXPECT_EQ(probe(img, row, QPointF(rahm->x + 1, rahm->y + rahm->height / 2)), green);
    EXPECT_NE(probe(img, row, centre(rahm)), green);

    const QList<Gobj *> cell0 = grid->cells.at(0)->objects;
    const QList<Gobj *> cell1 = grid->cells.at(1)->objects;
    const QList<Gobj *> cell2 = grid->cells.at(2)->objects;
    ASSERT_TRUE(cell0.size() == 1 && cell1.size() == 1 && cell2.size() == 1);
    auto inCell = [&](int c, QPointF p) {
        const GlayoutCell *cell = grid->cells.at(c);
        return probe(img, grid, QPointF(cell->x, cell->y) + p);
    };
    EXPECT_EQ(inCell(0, centre(cell0.first())), blue);
    const Gobj *cellFrame = cell1.first();
    EXPECT_EQ(inCell(1, QPointF(cellFrame->x + 1, cellFrame->y + cellFrame->height / 2)), green);
    // the filled square covers the middle of its cell's inner rectangle
    const GlayoutCell *c2 = grid->cells.at(2);
    const QPointF mid((c2->width - grid->cellGap - 1) / 2, (c2->height - grid->cellGap - 1) / 2);
    EXPECT_EQ(inCell(2, mid), blue);
}

struct UpdateCase {
    const char *name;
    std::function<QByteArray(qint32 sub, bool update, bool second)> record;
    std::function<bool(Gobj *, bool second)> isLook;   // the object shows the first or second look
};

class ShapeUpdateTest : public ShapeNetTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(ShapeUpdateTest, ReplacesInPlaceOrReportsTheUnknown)
{
    const UpdateCase &c = GetParam();
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({c.record(6, false, false), c.record(7, false, false), c.record(8, false, false)});
    settle();
    const QList<Gobj *> before = objectsOf(lay(1));
    ASSERT_EQ(before.size(), 3);
    ASSERT_TRUE(c.isLook(before.at(1), false));

    send({c.record(7, true, true)});
    settle();
    const QList<Gobj *> after = objectsOf(lay(1));
    EXPECT_EQ(after, before);   // same objects, same places
    EXPECT_TRUE(c.isLook(after.at(1), true));
    EXPECT_TRUE(c.isLook(after.at(0), false));
    EXPECT_EQ(logged(QStringLiteral("(160)")), 0);

    // no object of that sub-number: message 160, nothing changed
    send({c.record(9, true, false)});
    settle();
    EXPECT_EQ(objectsOf(lay(1)), before);
    EXPECT_TRUE(c.isLook(after.at(1), true));
    EXPECT_EQ(logged(QStringLiteral("(160)")), 2);   // where it arose and where it is shown
    EXPECT_EQ(logged(QStringLiteral("evsub:9")), 2);
}

Gpos sub(qint32 s)
{
    Gpos g;
    g.evsub = s;
    return g;
}

const UpdateCase updateCases[] = {
    {"rectangle",
     [](qint32 s, bool u, bool second) {
         RectLook l;
         l.rgb[second ? 2 : 0] = 1;
         return kcgrect(sub(s), u, l);
     },
     [](Gobj *o, bool second) {
         auto *r = dynamic_cast<Grect *>(o);
         return r && r->colour == (second ? blue : red);
     }},
    {"frame",
     [](qint32 s, bool u, bool second) {
         RahmLook l;
         l.width = second ? 2 : 1;
         return kcgrahm(sub(s), u, l);
     },
     [](Gobj *o, bool second) {
         auto *r = dynamic_cast<Grahm *>(o);
         return r && r->frameWidthPx == (second ? 8 : 4) && r->style == 2;
     }},
    {"line",
     [](qint32 s, bool u, bool second) {
         LinieLook l;
         l.width = 1;
         return kcglinie(sub(s), u, l, second ? QVector<QPointF>{{1, 1}, {2, 2}, {3, 1}} : QVector<QPointF>{{1, 1}, {2, 2}});
     },
     [](Gobj *o, bool second) {
         auto *r = dynamic_cast<Glinie *>(o);
         // the path follows the new points at once
         return r && r->points.size() == (second ? 3 : 2) && r->path.elementCount() == (second ? 3 : 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeUpdateTest, ::testing::ValuesIn(updateCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ShapeNetTest, SpacersAreNeverUpdated)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // byte 8 of a spacer is its mode, not an update flag
    send({kcgspace(sub(3), 0, 2), kcgspace(sub(3), 1, 1), kcgspace(sub(3), 0, 0)});
    settle();
    const QList<Gobj *> objs = objectsOf(lay(1));
    ASSERT_EQ(objs.size(), 3);
    EXPECT_EQ(logged(QStringLiteral("(160)")), 0);
    QMutexLocker lock(&lay(1)->mutex);
    ASSERT_EQ(lay(1)->spacers.size(), 2);
    EXPECT_EQ(lay(1)->spacers.at(0), objs.at(0));
    EXPECT_EQ(lay(1)->spacers.at(1), objs.at(2));
    EXPECT_DOUBLE_EQ(lay(1)->spacers.at(1)->weight, 1);
}

TEST_F(ShapeNetTest, LineOfAThousandAndOnePointsDrawsAThousand)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    QVector<QPointF> pts;
    for (int i = 0; i < 1001; ++i)
        pts.append(QPointF(i % 80, (i * 7) % 60));
    LinieLook look;
    look.width = 0.5;
    send({kcglinie(sub(4), false, look, pts)});
    settle();
    const QList<Gobj *> objs = objectsOf(lay(1));
    ASSERT_EQ(objs.size(), 1);
    auto *line = dynamic_cast<Glinie *>(objs.first());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count, 1001);
    EXPECT_EQ(line->points.size(), 1000);
    EXPECT_EQ(line->points.last(), pts.at(999));
    EXPECT_EQ(line->path.elementCount(), 1000);
    EXPECT_EQ(logged(QStringLiteral("kcglinie evsub:4 parevnr:0 parlayevnr:0: 1001 points announced, 1000")), 1);
    layOut();
    grab();   // painted without reading further
    EXPECT_EQ(logged(QStringLiteral("points announced")), 1);
}

} // namespace
