// shapes_paint_test.cpp: rectangle, frame and line built from their records and
// painted into images (0.25 mm per pixel, the client's built-in model), and the
// spacer's sizes alone and in the passes.
#include "paintfixture.h"
#include "passfixture.h"

#include "core/modelload.h"
#include "graphics/shapes/glinie.h"
#include "graphics/shapes/grahm.h"
#include "graphics/shapes/grect.h"
#include "graphics/shapes/gspace.h"
#include "support/testrecords.h"

#include <cmath>
#include <functional>

namespace {

using namespace TestRec;
using painttest::at;
using painttest::count;
using painttest::differing;

const QColor white(Qt::white);

class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        loadModDefaults(nullptr, &model);   // no cache folder: the built-in records
        savedDes = baseData.moddes;
        savedFab = baseData.modfab;
        baseData.moddes = model.moddes;
        baseData.modfab = model.modfab;
        prog = std::make_unique<R4prog>(1, quarterMmBoth());
        prog->getGdraw()->init();
    }

    void TearDown() override
    {
        prog.reset();
        baseData.moddes = savedDes;
        baseData.modfab = savedFab;
        delete model.moddes;
        delete model.modfab;
        delete model.modfon;
        delete model.modico;
        delete model.modkey;
        delete model.modkno;
    }

    template <class Shape>
    std::unique_ptr<Shape> make(const QByteArray &rec, QRectF box = QRectF(20, 10, 100, 60))
    {
        auto s = std::make_unique<Shape>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                         prog.get());
        s->x = box.x();
        s->y = box.y();
        s->width = box.width();
        s->height = box.height();
        return s;
    }

    // The object painted onto a white image of 200 x 120 with the layout's rectangle r
    // (a grid cell's when inCell).
    static QImage paint(Gobj &obj, QRect r = QRect(0, 0, 200, 100), bool inCell = false)
    {
        QImage img(200, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        obj.paint(&p, nullptr, &r, inCell);
        p.end();
        return img;
    }

    basedataTyp model;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfabClass *savedFab = nullptr;
    std::unique_ptr<R4prog> prog;
};

// --- rectangle

struct RectCase {
    const char *name;
    RectLook look;
    std::function<QColor(R4prog &)> want;   // inside the rectangle
    int tol;                                // per channel, for blends
};

class RectPaintTest : public ShapeTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectPaintTest, FillsItsBox)
{
    const RectCase &c = GetParam();
    auto r = make<Grect>(kcgrect(Gpos(), false, c.look));
    const QImage img = paint(*r);
    const QColor want = c.want(*prog);
    // solid over the whole box, nothing outside it
    EXPECT_EQ(painttest::countNear(img, QRect(21, 11, 98, 58), want, c.tol), 98 * 58)
        << at(img, 70, 40).name().toStdString();
    EXPECT_EQ(count(img, QRect(0, 0, 200, 9), white), 200 * 9);
    EXPECT_EQ(count(img, QRect(121, 0, 79, 120), white), 79 * 120);
}

const RectCase rectCases[] = {
    {"patternZeroIsSolid", {0, 0, 0, {1, 0, 0}, 0}, [](R4prog &) { return QColor(255, 0, 0); }, 0},
    {"patternOne", {1, 0, 0, {0, 0, 1}, 0}, [](R4prog &) { return QColor(0, 0, 255); }, 0},
    // the model colour whatever the RGB fields say
    {"modelColourCode", {0, -3, 0, {1, 0, 0}, 0}, [](R4prog &p) { return p.getModCol(char(-3)); }, 0},
    {"programColourCode", {1, 5, 0, {1, 0, 0}, 0}, [](R4prog &p) { return p.getModCol(char(5)); }, 0},
    // opacity 0 keeps the colour's own alpha (opaque for RGB colours)
    {"opacityZeroIsOpaque", {1, 0, 0, {0, 0.5f, 0}, 0}, [](R4prog &) { return QColor(0, 128, 0); }, 0},
    // half of blue over white
    {"opacityHalf", {1, 0, 0.5f, {0, 0, 1}, 0}, [](R4prog &) { return QColor(127, 127, 255); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Grect, RectPaintTest, ::testing::ValuesIn(rectCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ShapeTest, RectModelColourDiffersFromItsRgb)
{
    // the fixture's model colour -3 must not be the record's red, or the case above proves nothing
    EXPECT_NE(prog->getModCol(char(-3)), QColor(255, 0, 0));
    auto r = make<Grect>(kcgrect(Gpos(), false, {0, -3, 0.25f, {1, 0, 0}, 0}));
    EXPECT_EQ(r->pattern, 1);
    QColor want = prog->getModCol(char(-3));
    want.setAlphaF(0.25);
    EXPECT_EQ(r->colour, want);
}

TEST_F(ShapeTest, RectRadiusRoundsTheCorners)
{
    auto square = make<Grect>(kcgrect(Gpos(), false, {1, 0, 0, {1, 0, 0}, 0}));
    auto round = make<Grect>(kcgrect(Gpos(), false, {1, 0, 0, {1, 0, 0}, 3}));   // 12 pixels
    EXPECT_DOUBLE_EQ(round->radiusPx, 12);
    const QImage a = paint(*square);
    const QImage b = paint(*round);
    EXPECT_EQ(at(a, 20, 10), QColor(255, 0, 0));
    EXPECT_EQ(at(b, 20, 10), white);
    EXPECT_EQ(at(b, 119, 69), white);
    EXPECT_EQ(at(b, 70, 40), QColor(255, 0, 0));
}

// --- frame

TEST_F(ShapeTest, FrameWidthZeroTakesTheModelDefault)
{
    RahmLook look;
    look.style = 2;
    look.first[1] = 1;   // green
    look.second[0] = 1;
    auto byDefault = make<Grahm>(kcgrahm(Gpos(), false, look));
    // 0.56 mm in the built-in model, 4 pixels per mm
    EXPECT_NEAR(byDefault->frameWidthPx, 2.24, 1e-9);
    look.width = 0.56;
    auto given = make<Grahm>(kcgrahm(Gpos(), false, look));
    look.width = 1.5;
    auto wider = make<Grahm>(kcgrahm(Gpos(), false, look));

    const QImage a = paint(*byDefault);
    EXPECT_EQ(differing(a, paint(*given), a.rect()), 0);
    EXPECT_GT(differing(a, paint(*wider), a.rect()), 100);
    // the band in the first colour, the inside left as it was
    EXPECT_EQ(at(a, 21, 40), QColor(0, 255, 0));
    EXPECT_EQ(at(a, 70, 40), white);
    EXPECT_EQ(at(a, 30, 40), white);
}

TEST_F(ShapeTest, FrameStyleZeroDrawsStyleTwo)
{
    RahmLook look;
    look.width = 1;
    look.first[2] = 1;
    look.second[0] = 1;
    auto zero = make<Grahm>(kcgrahm(Gpos(), false, look));
    EXPECT_EQ(zero->style, 2);
    look.style = 2;
    auto two = make<Grahm>(kcgrahm(Gpos(), false, look));
    look.style = 1;
    auto one = make<Grahm>(kcgrahm(Gpos(), false, look));
    const QImage a = paint(*zero);
    EXPECT_EQ(differing(a, paint(*two), a.rect()), 0);
    EXPECT_GT(differing(a, paint(*one), a.rect()), 100);
    EXPECT_EQ(at(a, 21, 40), QColor(0, 0, 255));
}

TEST_F(ShapeTest, FrameRadiusInPixels)
{
    RahmLook look;
    look.radius = 2.5;
    auto f = make<Grahm>(kcgrahm(Gpos(), false, look));
    EXPECT_DOUBLE_EQ(f->radiusPx, 10);
}

// --- line

LinieLook lineLook(quint8 flags, float opacity = 0, double widthMm = 1)
{
    LinieLook l;
    l.flags = flags;
    l.opacity = opacity;
    l.rgb[2] = 1;   // blue
    l.width = widthMm;
    return l;
}

TEST_F(ShapeTest, LineWithOpacityZeroIsOpaque)
{
    const QVector<QPointF> pts{{5, 10}, {40, 10}};   // mm: (20, 40) to (160, 40)
    auto opaque = make<Glinie>(kcglinie(Gpos(), false, lineLook(0), pts));
    EXPECT_FLOAT_EQ(opaque->opacity, 1.0f);   // stored
    EXPECT_EQ(opaque->colour.alpha(), 255);
    const QImage img = paint(*opaque);
    EXPECT_EQ(at(img, 90, 40), QColor(0, 0, 255));

    auto half = make<Glinie>(kcglinie(Gpos(), false, lineLook(0, 0.5f), pts));
    EXPECT_EQ(painttest::countNear(paint(*half), QRect(90, 40, 1, 1), QColor(127, 127, 255), 1), 1);
}

TEST_F(ShapeTest, MillimetrePointsLieInTheLayoutNotAtTheObject)
{
    const QVector<QPointF> pts{{5, 10}, {40, 10}};
    auto line = make<Glinie>(kcglinie(Gpos(), false, lineLook(0), pts), QRectF(100, 80, 10, 10));
    EXPECT_EQ(line->pathReady, 1);   // built by init, before any paint
    const QImage img = paint(*line);
    EXPECT_EQ(at(img, 30, 40), QColor(0, 0, 255));
    EXPECT_EQ(at(img, 105, 85), white);
    // pen of 1 mm = 4 pixels about y = 40, not shifted
    EXPECT_EQ(count(img, QRect(30, 36, 1, 10), QColor(0, 0, 255)), 4);
}

struct RelCase {
    const char *name;
    quint8 flags;
    QPointF first;   // where (0.5, 0.5) lands for a line of 100 x 60 at (20, 10)
    int row;         // a row the 4-pixel pen covers
    int missedRow;   // a row it would cover in the other mode
};

class RelativeLineTest : public ShapeTest, public ::testing::WithParamInterface<RelCase> {};

// In a layout's paint the rectangle is only the part being painted: fractions measure
// the line's own rectangle.
TEST_P(RelativeLineTest, MapsOntoItsOwnRectangle)
{
    const RelCase &c = GetParam();
    const QVector<QPointF> pts{{0.5, 0.5}, {0.75, 0.5}};
    auto line = make<Glinie>(kcglinie(Gpos(), false, lineLook(c.flags), pts));
    EXPECT_EQ(line->pathReady, 0);
    const QImage img = paint(*line, QRect(0, 0, 200, 100));
    ASSERT_EQ(line->pathReady, 1);
    ASSERT_EQ(line->path.elementCount(), 2);
    EXPECT_EQ(QPointF(line->path.elementAt(0)), c.first);
    EXPECT_EQ(QPointF(line->path.elementAt(1)), c.first + QPointF(25, 0));
    EXPECT_EQ(at(img, 85, c.row), QColor(0, 0, 255));
    EXPECT_EQ(at(img, 85, c.missedRow), white);
    EXPECT_EQ(at(img, 110, c.row), white);   // (0.75 x 200 + 20) lies beyond its end

    // another painted part changes nothing; a new size from the passes does
    paint(*line, QRect(0, 0, 20, 20));
    EXPECT_EQ(QPointF(line->path.elementAt(0)), c.first);
    line->width = 40;
    line->height = 20;
    paint(*line, QRect(0, 0, 20, 20));
    // (0.5 x 40 + 20, 0.5 x 20 + 10) and the same shift
    EXPECT_EQ(QPointF(line->path.elementAt(0)), QPointF(40, 20) + (c.first - QPointF(70, 40)));
}

// A grid cell hands its inner rectangle: the path is built on it and kept until init.
TEST_P(RelativeLineTest, MapsOntoTheCellsRectangle)
{
    const RelCase &c = GetParam();
    const QVector<QPointF> pts{{0.5, 0.5}, {0.75, 0.5}};
    auto line = make<Glinie>(kcglinie(Gpos(), false, lineLook(c.flags), pts));
    const QPointF shift = c.first - QPointF(70, 40);
    paint(*line, QRect(0, 0, 200, 100), true);
    ASSERT_EQ(line->path.elementCount(), 2);
    // (0.5 x 200 + 20, 0.5 x 100 + 10)
    EXPECT_EQ(QPointF(line->path.elementAt(0)), QPointF(120, 60) + shift);
    EXPECT_EQ(QPointF(line->path.elementAt(1)), QPointF(170, 60) + shift);
    paint(*line, QRect(0, 0, 20, 20), true);
    EXPECT_EQ(QPointF(line->path.elementAt(0)), QPointF(120, 60) + shift);
    line->init();
    paint(*line, QRect(0, 0, 20, 20), true);
    EXPECT_EQ(QPointF(line->path.elementAt(0)), QPointF(30, 20) + shift);
}

const RelCase relCases[] = {
    // (0.5 x 100 + 20, 0.5 x 60 + 10), then half the pen down and right
    {"shiftedByHalfThePen", 0x01, {72, 42}, 43, 38},
    {"bitTwoIsAlsoRelative", 0x02, {72, 42}, 43, 38},
    {"smoothNotShifted", 0x05, {70, 40}, 38, 43},
};

INSTANTIATE_TEST_SUITE_P(Glinie, RelativeLineTest, ::testing::ValuesIn(relCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ShapeTest, ClosedLineIsFilledOnlyWithFlagEight)
{
    const QVector<QPointF> square{{0.1, 0.1}, {0.4, 0.1}, {0.4, 0.4}, {0.1, 0.4}, {0.1, 0.1}};
    auto filled = make<Glinie>(kcglinie(Gpos(), false, lineLook(0x01 | 0x08), square), QRectF(0, 0, 200, 100));
    auto open = make<Glinie>(kcglinie(Gpos(), false, lineLook(0x01), square), QRectF(0, 0, 200, 100));
    // the square (20, 10) .. (80, 40) of the line's 200 x 100 rectangle
    const QImage a = paint(*filled);
    const QImage b = paint(*open);
    EXPECT_EQ(at(a, 50, 25), QColor(0, 0, 255));
    EXPECT_EQ(at(b, 50, 25), white);
    EXPECT_EQ(at(b, 22, 25), QColor(0, 0, 255));   // the outline is there in both
    EXPECT_EQ(at(a, 22, 25), QColor(0, 0, 255));
    EXPECT_EQ(at(a, 120, 25), white);
}

TEST_F(ShapeTest, LineWidthZeroTakesTheModelDefault)
{
    const QVector<QPointF> pts{{5, 10}, {40, 10}};
    auto byDefault = make<Glinie>(kcglinie(Gpos(), false, lineLook(0, 0, 0), pts));
    EXPECT_NEAR(byDefault->penWidthPx, 0.64, 1e-9);   // 0.16 mm
    auto given = make<Glinie>(kcglinie(Gpos(), false, lineLook(0, 0, 0.16), pts));
    const QImage a = paint(*byDefault);
    EXPECT_EQ(differing(a, paint(*given), a.rect()), 0);
    EXPECT_GT(a.width() * a.height() - count(a, a.rect(), white), 100);
}

TEST_F(ShapeTest, LineModelColourCode)
{
    LinieLook look = lineLook(0);
    look.modCol = -3;
    auto line = make<Glinie>(kcglinie(Gpos(), false, look, {{5, 10}, {40, 10}}));
    EXPECT_EQ(at(paint(*line), 90, 40), QColor(prog->getModCol(char(-3)).rgb()));
}

struct CountCase {
    const char *name;
    qint32 count;         // announced
    int sent;             // points written into the record
    int recordLen;        // bytes sent, 0: as the builder makes it
    int wantPoints;
    bool wantLog;
};

class LineCountTest : public ShapeTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LineCountTest, ReadsOnlyThePointsTheRecordHolds)
{
    const CountCase &c = GetParam();
    QVector<QPointF> pts;
    for (int i = 0; i < c.sent; ++i)
        pts.append(QPointF(i % 50, 10 + i % 7));
    QByteArray rec = kcglinie(Gpos(), false, lineLook(0), pts, c.count);
    if (c.recordLen) {
        rec.resize(c.recordLen);
        putU32(rec, 0, quint32(c.recordLen));
    }
    const qint64 mark = ProgLog::instance().mark();
    auto line = make<Glinie>(rec);
    EXPECT_EQ(line->points.size(), c.wantPoints);
    EXPECT_EQ(line->path.elementCount(), c.wantPoints);
    if (c.wantPoints > 0 && c.wantPoints <= c.sent) {
        EXPECT_EQ(line->points.last(), pts.at(c.wantPoints - 1));
    }
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("points announced")), c.wantLog ? 1 : 0);
    paint(*line);   // paints what there is, an empty path included
}

const CountCase countCases[] = {
    {"none", 0, 0, 0, 0, false},
    {"negative", -4, 3, 0, 0, false},
    {"singlePoint", 1, 1, 0, 1, false},
    {"allThousand", 1000, 1000, 0, 1000, false},
    // the 1001st point lies beyond the record's room: cut, told once
    {"thousandAndOne", 1001, 1001, 0, 1000, true},
    {"hugeCount", 2000000000, 1000, 0, 1000, true},
    // a short record holds 3 points; the zero fill behind them is not read as points
    {"shortRecord", 5, 5, 112 + 3 * 16, 3, true},
    {"shortByHalfAPoint", 2, 2, 112 + 16 + 8, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Glinie, LineCountTest, ::testing::ValuesIn(countCases),
                         [](const auto &i) { return std::string(i.param.name); });

// --- spacer

struct WeightCase {
    const char *name;
    float weight;
    double want;
};

class SpacerWeightTest : public ShapeTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(SpacerWeightTest, TooSmallIsOne)
{
    auto s = make<Gspace>(kcgspace(Gpos(), 0, GetParam().weight));
    EXPECT_DOUBLE_EQ(s->spaceWeight(), GetParam().want);
    EXPECT_EQ(s->spaceMode(), 0);
}

const WeightCase weightCases[] = {
    {"zero", 0, 1}, {"negative", -2, 1}, {"belowTheLimit", 0.00009f, 1},
    {"notANumber", std::nanf(""), 1}, {"atTheLimit", 0.0001f, double(0.0001f)}, {"three", 3, 3},
};

INSTANTIATE_TEST_SUITE_P(Gspace, SpacerWeightTest, ::testing::ValuesIn(weightCases),
                         [](const auto &i) { return std::string(i.param.name); });

struct SizeCase {
    const char *name;
    quint8 gro;
    double w, h;        // block
    double wantW, wantH;
};

class SpacerSizeTest : public PassTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SpacerSizeTest, ByGro)
{
    const SizeCase &c = GetParam();
    Glayout *lay = top(Laytyp::HOR);
    lay->extentWidth = 200;
    lay->extentHeight = 100;
    lay->charWidth = 6.5;
    lay->lineHeight = 13;
    lay->symbolSize = 7.5;
    Gpos g;
    g.gro = c.gro;
    g.width = c.w;
    g.height = c.h;
    const QByteArray rec = kcgspace(g, 1, 1);
    Gspace s(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), prog.get());
    s.initSize(lay);
    EXPECT_DOUBLE_EQ(s.width, c.wantW);
    EXPECT_DOUBLE_EQ(s.height, c.wantH);
}

const SizeCase sizeCases[] = {
    {"symbolUnits", 18, 2, 1, 15, 8},
    {"fractions", 16, 0.25, 0.333, 50, 34},
    {"characters", 17, 2, 1.5, 13, 20},
    {"millimetres", 19, 2.1, 1, 9, 4},
    {"otherUnitIsMillimetres", 0, 2, 1.1, 8, 5},
};

INSTANTIATE_TEST_SUITE_P(Gspace, SpacerSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const auto &i) { return std::string(i.param.name); });

class SpacerPassTest : public PassTest {
protected:
    Gspace *spacer(Glayout *lay, quint8 mode, float weight, Gpos g = Gpos())
    {
        const QByteArray rec = kcgspace(g, mode, weight);
        return add(lay, new Gspace(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                   prog.get()));
    }
};

TEST_F(SpacerPassTest, StretchSpacersShareTheWidthOfAHor)
{
    win->widget->resize(300, 100);
    Glayout *lay = top(Laytyp::HOR);
    add(lay, TestGobj::px(0, 0, 0, 40, 20));
    Gspace *one = spacer(lay, 0, 0);   // weight 0 counts as 1
    TestGobj *mid = add(lay, TestGobj::px(1, 0, 0, 40, 20));
    Gspace *three = spacer(lay, 0, 3);
    TestGobj *last = add(lay, TestGobj::px(2, 0, 0, 20, 20));
    Gpos fixedBlock;
    fixedBlock.gro = 19;
    fixedBlock.width = 3;   // 12 pixels
    fixedBlock.height = 1;
    Gspace *fixed = spacer(lay, 1, 1, fixedBlock);
    Gspace *other = spacer(lay, 2, 5);   // neither fixed nor in the share
    TestGobj *end = add(lay, TestGobj::px(3, 0, 0, 8, 20));
    layout(lay);
    // 300 less 40 + 40 + 20 + 12 + 8 = 180 free: 45 and 135 by the weights 1 : 3
    EXPECT_DOUBLE_EQ(one->width, 45);
    EXPECT_DOUBLE_EQ(three->width, 135);
    EXPECT_DOUBLE_EQ(mid->x, 40 + 45);
    EXPECT_DOUBLE_EQ(last->x, 80 + 180);
    EXPECT_DOUBLE_EQ(fixed->width, 12);
    EXPECT_DOUBLE_EQ(fixed->height, 4);
    EXPECT_DOUBLE_EQ(other->width, 0);
    EXPECT_DOUBLE_EQ(end->x, 100 + 12 + 180);
}

TEST_F(SpacerPassTest, StretchSpacersShareTheHeightOfAVer)
{
    win->widget->resize(100, 300);
    Glayout *lay = top(Laytyp::VER, [](kcglayoutTyp &r) { r.fillV = 1; });
    add(lay, TestGobj::px(0, 0, 0, 40, 20));
    Gspace *a = spacer(lay, 0, 1);
    TestGobj *mid = add(lay, TestGobj::px(1, 0, 0, 40, 20));
    Gspace *b = spacer(lay, 0, 2);
    TestGobj *last = add(lay, TestGobj::px(2, 0, 0, 40, 20));
    layout(lay);
    // 300 less 60 of content: 80 and 160 by the weights 1 : 2
    EXPECT_DOUBLE_EQ(a->height, 80);
    EXPECT_DOUBLE_EQ(b->height, 160);
    EXPECT_DOUBLE_EQ(mid->y, 20 + 80);
    EXPECT_DOUBLE_EQ(last->y, 40 + 240);
}

} // namespace
