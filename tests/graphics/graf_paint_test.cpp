// graf_paint_test.cpp: vector graphics replayed into images: attributes, shapes,
// texts, paths with shadows, painter state and clipping (0.25 mm per pixel).
#include "graffixture.h"

#include "paintfixture.h"

namespace {

using namespace TestRec;
using grafrec::box;
using grafrec::colour;
using grafrec::drawPath;
using painttest::at;
using painttest::count;
using painttest::countNear;

const QColor white(Qt::white);
const QColor black(Qt::black);
const QColor red(Qt::red);
const QColor blue(Qt::blue);

// The bounding box of the pixels that are not white.
QRect ink(const QImage &img)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. An image that
    // is all white therefore returns QRect(), which a test below compares against. Blended edge
    // pixels count as ink too.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor::fromRgb(img.pixel(x, y)) != white)
                r |= QRect(x, y, 1, 1);
    return r;
}

// For elements whose id does not matter; the floats fill the record from byte 16 on.
QByteArray element(quint16 typ, const QVector<float> &floats = {}) { return kcgrafel(0, 2, typ, 0, floats); }

// A font element: model font code, pixel size, black.
QByteArray fontOf(qint8 code, float px)
{
    // The fifth float is the alpha and the seventh the pixel size. The colour floats stay zero,
    // which gives black. The font code is a single byte inside the first float's slot, so it has
    // to be written after the floats.
    QByteArray rec = kcgrafel(0, 2, 5, 0, {0, 0, 0, 0, 1, 0, px});
    putU8(rec, 19, quint8(code));
    return rec;
}

// With the default empty size the alignment is taken relative to the point; with a real size it
// places the text inside that box. The alignment byte follows the four box floats, at byte 32, and
// the text has 36 bytes from byte 36.
QByteArray text(QPointF at, quint8 align, const QString &t, QSizeF size = QSizeF(0, 0))
{
    QByteArray rec = box(259, 0, QRectF(at, size));
    putU8(rec, 32, align);
    putUtf8(rec, 36, 36, t);
    return rec;
}

TEST_F(GrafTest, TextAnchoredWithAlignment22IsCentredOnItsPoint)
{
    auto g = graf();
    add(*g, fontOf(-1, 20));
    // The low four bits align horizontally and the high four vertically; 2 means centred in both.
    add(*g, text(QPointF(100, 60), 0x22, QStringLiteral("HHHH")));
    const QRect r = ink(paint(*g));
    ASSERT_FALSE(r.isEmpty());
    // The tolerances allow for the font: the ink of a glyph is smaller than its advance and line
    // height, by an amount that depends on the font found.
    EXPECT_NEAR(r.center().x(), 100, 3) << r.x() << " " << r.width();
    EXPECT_NEAR(r.center().y(), 60, 4) << r.y() << " " << r.height();
    EXPECT_GT(r.width(), 30);
}

TEST_F(GrafTest, TextAnchoredAtTheRightBottomEndsThere)
{
    auto g = graf();
    add(*g, fontOf(-1, 20));
    add(*g, text(QPointF(150, 80), 0x44, QStringLiteral("HHHH")));
    add(*g, text(QPointF(10, 10), 0x00, QStringLiteral("HH")));
    const QImage img = paint(*g);
    // The two texts are measured in separate parts of the image. ink() counts from the corner of
    // the copy, so the result is moved back by (80, 40) to compare it with the anchor.
    const QRect right = ink(img.copy(80, 40, 120, 80)).translated(80, 40);
    EXPECT_NEAR(right.right(), 150, 3);
    EXPECT_LE(right.bottom(), 80);
    EXPECT_GT(right.bottom(), 65);
    // no alignment: the text starts at its point and hangs below it
    const QRect left = ink(img.copy(0, 0, 80, 40));
    EXPECT_NEAR(left.left(), 10, 3);
    EXPECT_GT(left.top(), 10);
}

TEST_F(GrafTest, TextInABoxFollowsTheAlignmentBits)
{
    auto g = graf();
    add(*g, fontOf(-1, 16));
    add(*g, text(QPointF(0, 0), 0x04 | 0x40, QStringLiteral("H"), QSizeF(100, 60)));   // right, bottom
    add(*g, text(QPointF(100, 0), 0x02 | 0x20, QStringLiteral("H"), QSizeF(100, 60)));  // centred
    // Both the top bit 0x10 and the bottom bit 0x40 are set here; top wins.
    add(*g, text(QPointF(0, 60), 0x01 | 0x10 | 0x40, QStringLiteral("H"), QSizeF(100, 60)));  // left, top
    const QImage img = paint(*g, QSize(200, 120));
    const QRect a = ink(img.copy(0, 0, 100, 60));
    EXPECT_GT(a.left(), 80);
    EXPECT_GT(a.top(), 35);
    const QRect b = ink(img.copy(100, 0, 100, 60));
    EXPECT_NEAR(b.center().x(), 50, 3);
    EXPECT_NEAR(b.center().y(), 30, 4);
    const QRect c = ink(img.copy(0, 60, 100, 60));
    EXPECT_LT(c.left(), 4);
    EXPECT_LT(c.top(), 10);
}

TEST_F(GrafTest, NoAntialiasingFlagPaintsADiagonalWithoutBlends)
{
    // Paints the same line from (10, 10) to (150, 90) under different flags, so that any
    // difference comes from the flags alone.
    auto lines = [&](quint8 flags) {
        auto g = graf(Gpos(), flags);
        add(*g, colour(3, 1, black, 1));
        add(*g, kcgrafPath(0, 0, 1, {10, 10}));
        add(*g, kcgrafPath(2, 0, 10, {150, 90}));
        add(*g, drawPath(2, 0));
        return paint(*g);
    };
    const QImage sharp = lines(0x02);
    const QImage smooth = lines(0x00);
    const QRect all(0, 0, 200, 120);
    const int blacks = count(sharp, all, black);
    // The line spans 140 columns and puts at least about one pixel in each, so 130 leaves a little
    // room at the ends.
    EXPECT_GT(blacks, 130);
    // Black and white together account for all 24,000 pixels, so no blended one is left over.
    EXPECT_EQ(blacks + count(sharp, all, white), 200 * 120);
    // the antialiased line has blends between black and white
    EXPECT_GT(200 * 120 - count(smooth, all, black) - count(smooth, all, white), 50);
}

TEST_F(GrafTest, UnbalancedSavesAndRestoresLeaveThePainterAsFound)
{
    auto g = graf();
    // Both saves (769) stay without a restore, with a translation, a pen, a rotation and a scale
    // set in between. The graphic has to undo all of that by itself.
    add(*g, element(769));
    add(*g, element(772, {0, 0, 30, 30}));
    add(*g, colour(3, 1, red, 3));
    add(*g, element(769));
    add(*g, element(771, {0, 0, 0, 0, 20}));
    add(*g, element(773, {0, 0, 0, 0, 2, 2}));
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    // Transform, pen, brush and clip all differ from the painter's defaults, so a mere reset to
    // defaults would fail the checks as well.
    p.translate(5, 7);
    p.setPen(QPen(blue, 2));
    p.setBrush(Qt::green);
    p.setClipRect(0, 0, 60, 60);
    const QTransform before = p.worldTransform();
    const QRegion clip = p.clipRegion();
    g->paint(&p, nullptr, nullptr, false);
    EXPECT_EQ(p.worldTransform(), before);
    EXPECT_EQ(p.clipRegion(), clip);
    EXPECT_EQ(p.pen(), QPen(blue, 2));
    EXPECT_EQ(p.brush(), QBrush(Qt::green));

    // more restores than saves never reach a state saved before the graphic
    auto h = graf();
    for (int i = 0; i < 3; ++i)
        add(*h, element(770));
    // This saved level is the bait: its offset is (5, 7), while the painter now stands at (16,
    // 20). A restore (770) that got through would bring back the older offset.
    p.save();
    p.translate(11, 13);
    const QTransform inner = p.worldTransform();
    h->paint(&p, nullptr, nullptr, false);
    EXPECT_EQ(p.worldTransform(), inner);
    // Matches the save above; reaching the old transform shows that the depth of the painter's
    // stack did not change either.
    p.restore();
    EXPECT_EQ(p.worldTransform(), before);
}

TEST_F(GrafTest, RectangleClipCutsAFilledEllipse)
{
    auto g = graf();
    add(*g, colour(1, 1, red));
    // The clip ends at x = 80 while the ellipse runs from 20 to 140, so the cut passes through its
    // centre: 79 is painted, 81 is not.
    add(*g, box(774, 2, QRectF(0, 0, 80, 120)));
    add(*g, box(258, 3, QRectF(20, 20, 120, 80)));
    // an empty rectangle switches clipping off for what follows
    add(*g, box(774, 4, QRectF(0, 0, 0, 120)));
    add(*g, box(258, 5, QRectF(150, 90, 40, 20)));
    const QImage img = paint(*g);
    EXPECT_EQ(at(img, 60, 60), red);
    EXPECT_EQ(at(img, 79, 60), red);
    EXPECT_EQ(at(img, 81, 60), white);
    EXPECT_EQ(at(img, 120, 60), white);
    EXPECT_EQ(at(img, 170, 100), red);
}

TEST_F(GrafTest, PathClipReplacesTheClip)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 20, {0, 0, 100, 100}));   // a circle
    add(*g, colour(1, 1, blue));
    // This small clip is set only to be replaced. If the path were intersected with it, the point
    // (50, 50) would stay white.
    add(*g, box(774, 2, QRectF(0, 0, 10, 10)));
    QByteArray clip = kcgrafel(0, 2, 775, 3);
    putU32(clip, 20, 0);
    add(*g, clip);
    add(*g, box(257, 4, QRectF(0, 0, 200, 120)));
    const QImage img = paint(*g);
    EXPECT_EQ(at(img, 50, 50), blue);    // beyond the replaced rectangle
    // This point is inside the old 10 by 10 clip but about 65 pixels from the circle's centre,
    // whose radius is 50. White here shows that the two clips were not united.
    EXPECT_EQ(at(img, 4, 4), white);     // outside the circle
    EXPECT_EQ(at(img, 150, 50), white);
}

TEST_F(GrafTest, DropShadowIsOffsetByItsFloats)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 21, {20, 20, 40, 40}));
    add(*g, colour(1, 1, blue));
    // The fifth and sixth floats are the shadow's offset and the last its opacity. Black at 0.5
    // over white gives the grey of 128. Bit 0 of byte 17 switches the shadow on, and the path
    // index goes over the second float, at byte 20.
    QByteArray draw = kcgrafel(0, 2, 262, 2, {0, 0, 0, 0, 10, 6, 1, 0.5f});
    putU8(draw, 17, 0x01);
    putU32(draw, 20, 0);
    add(*g, draw);
    const QImage img = paint(*g);
    const QColor grey(128, 128, 128);
    EXPECT_EQ(at(img, 40, 40), blue);
    // The path covers 20 to 60 both ways, so its shadow covers x 30 to 70 and y 26 to 66. The
    // strips lie where only the shadow shows and keep a pixel away from its edges, where blending
    // could change the grey.
    EXPECT_EQ(countNear(img, QRect(61, 27, 8, 38), grey, 1), 8 * 38);   // right of the path
    EXPECT_EQ(countNear(img, QRect(31, 61, 38, 4), grey, 1), 38 * 4);   // below it
    EXPECT_EQ(at(img, 65, 22), white);   // the shadow starts 6 pixels down
    EXPECT_EQ(at(img, 25, 63), white);   // and 10 to the right
    EXPECT_EQ(at(img, 72, 40), white);
}

TEST_F(GrafTest, ColoursByCodeWithAlphaOrByFloats)
{
    auto g = graf();
    // model colour -3, half transparent
    QByteArray coded = kcgrafel(0, 2, 1, 1, {0, 0, 0, 0, 0.5f});
    // A colour code in byte 18 takes the place of the three colour floats, which stay zero here;
    // the alpha is still read from its float.
    putU8(coded, 18, quint8(qint8(-3)));
    add(*g, coded);
    add(*g, box(257, 2, QRectF(0, 0, 50, 50)));
    add(*g, colour(1, 3, QColor(0, 255, 0)));
    add(*g, box(257, 4, QRectF(60, 0, 50, 50)));
    // a pen of 6 pixels around a rectangle without brush
    add(*g, element(2));
    add(*g, colour(3, 5, red, 6));
    add(*g, box(257, 6, QRectF(130, 10, 50, 50)));
    const QImage img = paint(*g);
    const QColor model = prog->getModCol(char(-3));
    // Half opacity over a white ground is the mean of each channel and 255. The check below allows
    // 2 for rounding.
    const QColor half((model.red() + 255) / 2, (model.green() + 255) / 2, (model.blue() + 255) / 2);
    EXPECT_EQ(countNear(img, QRect(5, 5, 40, 40), half, 2), 40 * 40);
    EXPECT_EQ(at(img, 85, 25), QColor(0, 255, 0));
    // A pen of 6 pixels is centred on the edge at x = 130 and covers 127 to 133, so 130 and 132
    // are both inside it. The last point is in the interior and must show the ground.
    EXPECT_EQ(at(img, 130, 35), red);
    EXPECT_EQ(at(img, 132, 35), red);
    EXPECT_EQ(at(img, 155, 35), white);
}

TEST_F(GrafTest, RoundedRectangleLeavesItsCorners)
{
    auto g = graf();
    add(*g, colour(1, 1, blue));
    // The last two floats are the corner radii. The corner's arc is centred at (30, 30); the point
    // (12, 12) is about 25 pixels from it, outside the radius of 20, while the points further
    // along the edges are filled.
    add(*g, element(257, {10, 10, 100, 80, 20, 20}));
    const QImage img = paint(*g);
    EXPECT_EQ(at(img, 12, 12), white);
    EXPECT_EQ(at(img, 60, 12), blue);
    EXPECT_EQ(at(img, 12, 50), blue);
}

TEST_F(GrafTest, PositionInMillimetresMovesTheDrawing)
{
    Gpos pos;
    pos.pos = 13;
    pos.x = 5;     // 20 pixels
    pos.y = 2.5;   // 10 pixels
    auto g = graf(pos);
    add(*g, colour(1, 1, red));
    add(*g, box(257, 2, QRectF(0, 0, 10, 10)));
    // Only the offset is converted from millimetres. The element's own 10 by 10 are pixels already
    // and keep their size.
    const QRect r = ink(paint(*g));
    EXPECT_EQ(r, QRect(20, 10, 10, 10));
}

TEST_F(GrafTest, TransformsApplyToWhatFollows)
{
    auto g = graf();
    add(*g, colour(1, 1, red));
    add(*g, element(772, {0, 0, 100, 20}));
    // The scale comes after the translation and so leaves the offset alone: the rectangle starts
    // at (100, 20) and grows to 20 by 30. In the opposite order it would start at (200, 60).
    add(*g, element(773, {0, 0, 0, 0, 2, 3}));
    add(*g, box(257, 2, QRectF(0, 0, 10, 10)));
    EXPECT_EQ(ink(paint(*g)), QRect(100, 20, 20, 30));
}

TEST_F(GrafTest, ScalesThatOverflowAreLeftOut)
{
    auto g = graf();
    add(*g, colour(1, 1, red));
    // Each factor is acceptable by itself, but sixty of them multiply to 1e420, beyond the range
    // of a double, which ends near 1.8e308. The guard therefore has to look at the combined
    // transform.
    for (int i = 0; i < 60; ++i)
        add(*g, element(773, {0, 0, 0, 0, 1e7f, 1e7f}));
    add(*g, box(257, 2, QRectF(0, 0, 10, 10)));
    // the painter keeps a finite transform; the rectangle lands wherever it does
    QImage img(200, 120, QImage::Format_RGB32);
    QPainter p(&img);
    const QTransform before = p.worldTransform();
    g->paint(&p, nullptr, nullptr, false);
    EXPECT_EQ(p.worldTransform(), before);
}

TEST_F(GrafTest, MissingPathsAreShownOncePerElementUntilTheListChanges)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 21, {0, 0, 10, 10}));
    // Only path 0 exists. Drawing with path 3 and clipping with path 5 both miss, and they have
    // separate message numbers, 166 and 167.
    add(*g, drawPath(7, 3));
    QByteArray clip = kcgrafel(0, 2, 775, 8);
    putU32(clip, 20, 5);
    add(*g, clip);
    // Messages are posted, not logged at once, so they have to be delivered before they can be
    // counted. The count runs over the whole test, which is why the expected values below keep
    // rising.
    auto shown = [&](int n) {
        QCoreApplication::sendPostedEvents(prog.get());
        return logged(QStringLiteral("(%1)").arg(n));
    };
    // The second paint finds the same list and must not repeat the messages.
    paint(*g);
    paint(*g);
    EXPECT_EQ(shown(166), 1);
    EXPECT_EQ(shown(167), 1);
    EXPECT_EQ(logged(QStringLiteral("graf(evsub:0, parevnr:0, parevsub:0). kcgrafel.id:7 kcgrafel.path.pind:3")), 1);
    EXPECT_EQ(logged(QStringLiteral("kcgrafel.id:8 kcgrafel.path.pind:5")), 1);
    // a new element: the list changed, so the next paint tells again
    add(*g, box(258, 9, QRectF(0, 0, 5, 5)));
    paint(*g);
    EXPECT_EQ(shown(166), 2);
    // an empty (deleted) path draws and clips nothing and is no message
    add(*g, kcgrafPath(3, 0, 0));
    add(*g, colour(1, 10, red));
    add(*g, drawPath(11, 0));
    EXPECT_EQ(ink(paint(*g)), QRect());
    // The added elements changed the list, so elements 7 and 8 are told once more. Had the empty
    // path counted as missing, 166 would stand at 4.
    EXPECT_EQ(shown(166), 3);
    EXPECT_EQ(shown(167), 3);
}

TEST_F(GrafTest, PathsFillByTheGraphicsRule)
{
    // Function 2 appends the second square to path 0, so both belong to one path. Only then does
    // the fill rule decide about the area they share.
    auto rings = [&](quint8 flags) {
        auto g = graf(Gpos(), flags);
        add(*g, kcgrafPath(0, 0, 21, {10, 10, 100, 100}));
        add(*g, kcgrafPath(2, 0, 21, {30, 30, 60, 60}));
        add(*g, colour(1, 1, blue));
        add(*g, drawPath(2, 0));
        return paint(*g);
    };
    // The point (60, 60) lies within both squares. They run the same way round, so the winding
    // number is 2 and the point is filled; by the odd-even rule two crossings make it a hole.
    EXPECT_EQ(at(rings(0x01), 60, 60), blue);    // winding: the inner square is filled too
    EXPECT_EQ(at(rings(0x00), 60, 60), white);   // odd-even: a hole
    EXPECT_EQ(at(rings(0x00), 20, 20), blue);
}

TEST_F(GrafTest, BrushPatternsAndPenWidthLimit)
{
    auto g = graf();
    QByteArray lines = kcgrafel(0, 2, 1, 1, {0, 0, 0, 0, 1});
    // Byte 17 of a brush holds the Qt brush style; the colour floats stay zero, so the lines are
    // black.
    putU8(lines, 17, quint8(Qt::HorPattern));
    add(*g, lines);
    add(*g, box(257, 2, QRectF(0, 0, 60, 60)));
    // a style beyond the colour patterns fills solid
    QByteArray odd = kcgrafel(0, 2, 1, 3, {0, 0, 0, 0, 1});
    putU8(odd, 17, 24);
    add(*g, odd);
    add(*g, box(257, 4, QRectF(100, 0, 60, 60)));
    const QImage img = paint(*g);
    // A pattern leaves gaps, so the count is held between bounds: more than three full rows of 60,
    // yet less than half of the area. A solid fill would give 3,600, as the second rectangle does.
    const int blacks = count(img, QRect(0, 0, 60, 60), black);
    EXPECT_GT(blacks, 60 * 3);
    EXPECT_LT(blacks, 60 * 60 / 2);
    EXPECT_EQ(count(img, QRect(100, 0, 60, 60), black), 60 * 60);
}

} // namespace
