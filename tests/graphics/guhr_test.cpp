// guhr_test.cpp: the clock: defaults, measures, the hands at a fixed time, the frame
// line and the place in a grid cell, painted on a model of known colours.
#include "layoutfixture.h"
#include "textfixture.h"

#include "graphics/guhr.h"
#include "net/records/glayoutdata.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

using namespace TestRec;

QTime halfPastThree() { return QTime(3, 30, 0); }

class GuhrTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        Guhr::setTimeSource(halfPastThree);
    }
    void TearDown() override
    {
        Guhr::setTimeSource(nullptr);
        TextTest::TearDown();
    }
    std::unique_ptr<Guhr> clock(const Gpos &g, const UhrLook &look, const QString &label = QString())
    {
        const QByteArray rec = kcguhr(g, look, label);
        auto c = std::make_unique<Guhr>(bytes(rec), size(rec), prog.get());
        c->init();
        return c;
    }
    static QImage paint(Guhr &c, int w, int h, QRect *cell = nullptr)
    {
        QImage img = white(w, h);
        QPainter p(&img);
        c.paint(&p, nullptr, cell, true);
        return img;
    }
    // The point at distance d from (cx, cy) in the direction of a clock hand at angle
    // degrees (0 = twelve o'clock, clockwise).
    static QPoint along(double cx, double cy, double angle, double d)
    {
        const double a = angle * M_PI / 180;
        return QPoint(int(std::lround(cx + d * std::sin(a))), int(std::lround(cy - d * std::cos(a))));
    }
};

TEST_F(GuhrTest, ZeroColourBytesTakeTheDefaults)
{
    const QByteArray rec = kcguhr(mmBlock(1, 50, 100), UhrLook());
    Guhr c(bytes(rec), size(rec), prog.get());
    EXPECT_EQ(c.background, qint8(-102));
    EXPECT_EQ(c.secondHand, qint8(-113));
    EXPECT_EQ(c.ticks, qint8(-9));
    EXPECT_EQ(c.colour14, qint8(-9));
    EXPECT_EQ(c.face, qint8(-55));
    EXPECT_EQ(c.hands, qint8(-60));
    EXPECT_EQ(c.labelFont, qint8(-16));
    EXPECT_EQ(c.timeFont, qint8(-15));
}

TEST_F(GuhrTest, HandsStandAtHalfPastThree)
{
    // 50 mm across and 100 mm down are 200 x 200 pixels; the model frame is 2 pixels
    auto c = clock(mmBlock(1, 50, 100), UhrLook());
    ASSERT_DOUBLE_EQ(c->width, 200);
    ASSERT_DOUBLE_EQ(c->height, 200);
    ASSERT_DOUBLE_EQ(c->frameWidthPx, 2);
    const QImage img = paint(*c, 200, 200);
    const double cx = 100, cy = 100;   // face (2, 2, 196, 196)
    // hour hand at 3 * 30 + 30 * 0.5 = 105 degrees, minute hand at 180, second hand at 0
    EXPECT_EQ(at(img, along(cx, cy, 105, 40).x(), along(cx, cy, 105, 40).y()), code(-60));
    EXPECT_EQ(at(img, along(cx, cy, 180, 60).x(), along(cx, cy, 180, 60).y()), code(-60));
    EXPECT_EQ(at(img, along(cx, cy, 0, 60).x(), along(cx, cy, 0, 60).y()), code(-113));
    // not at three o'clock, nor at half past on the other side
    EXPECT_EQ(at(img, along(cx, cy, 90, 45).x(), along(cx, cy, 90, 45).y()), code(-55));
    EXPECT_EQ(at(img, along(cx, cy, 270, 45).x(), along(cx, cy, 270, 45).y()), code(-55));
    // the six o'clock tick beyond the minute hand's end, and the background in the corner
    EXPECT_EQ(at(img, along(cx, cy, 180, 92).x(), along(cx, cy, 180, 92).y()), code(-9));
    EXPECT_EQ(at(img, 4, 4), code(-102));
}

TEST_F(GuhrTest, RightLineFrameMakesTheClockWider)
{
    UhrLook look;
    look.flags = KCG_UHR_RIGHT_LINE | KCG_UHR_OWN_FRAME;
    look.frameWidth = 0.75;   // 3 pixels across
    look.frameStyle = 2;
    auto c = clock(mmBlock(1, 50, 100), look);
    EXPECT_DOUBLE_EQ(c->frameWidthPx, 3);
    EXPECT_DOUBLE_EQ(c->width, 203);
    EXPECT_DOUBLE_EQ(c->height, 200);
    EXPECT_EQ(c->byte18, 1);
    const QImage img = paint(*c, 210, 200);
    // a line near the right edge, no frame elsewhere: the background reaches the corner
    EXPECT_GT(count(img, QRect(199, 50, 4, 100), Qt::black), 50);
    EXPECT_EQ(at(img, 0, 0), code(-102));
    EXPECT_EQ(at(img, 0, 199), code(-102));
    EXPECT_EQ(count(img, QRect(0, 0, 195, 200), code(-103)), 0);
    EXPECT_EQ(count(img, QRect(0, 0, 195, 200), code(-104)), 0);
}

struct CellCase {
    const char *name;
    quint8 type;
    quint8 alignH;
    int left;
};

class GuhrCell : public GuhrTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(GuhrCell, PlacedInItsGridCell)
{
    const CellCase &c = GetParam();
    auto rec = makeLayoutRecord(c.type, 1);
    GlayoutData lay;
    lay.record = rec.get();
    Gpos g = mmBlock(1, 10, 20);   // 40 x 40 pixels
    g.alignH = c.alignH;
    auto u = clock(g, UhrLook());
    u->setParglayout(&lay);
    u->x = 5;
    QRect cell(0, 0, 100, 50);
    const QImage img = paint(*u, 120, 50, &cell);
    EXPECT_EQ(at(img, c.left - 1, 20), QColor(Qt::white));
    EXPECT_NE(at(img, c.left, 20), QColor(Qt::white));
    EXPECT_NE(at(img, c.left + 39, 20), QColor(Qt::white));
    EXPECT_EQ(at(img, c.left + 40, 20), QColor(Qt::white));
}

// a millimetre is 4 pixels across
INSTANTIATE_TEST_SUITE_P(Clocks, GuhrCell,
    ::testing::Values(CellCase{"centredInGrid", Laytyp::GRI, 1, 30}, CellCase{"rightInGrid", Laytyp::GRA, 2, 56},
                      CellCase{"leftInGridKeepsX", Laytyp::GRI, 0, 5}, CellCase{"notAGrid", Laytyp::HOR, 1, 5}),
    [](const ::testing::TestParamInfo<CellCase> &i) { return std::string(i.param.name); });

TEST_F(GuhrTest, DigitalClockSizesForItsFormat)
{
    UhrLook look;
    look.ticks = -20;    // (19, 236, 7)
    look.hands = -80;    // (79, 176, 7), both far from the face (101, 154, 7)
    look.form = 1;
    auto seconds = clock(mmBlock(1, 0, 0), look, QStringLiteral("Hi"));
    look.form = 2;
    auto minutes = clock(mmBlock(2, 0, 0), look, QStringLiteral("Hi"));
    EXPECT_EQ(seconds->timeFormat, QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(minutes->timeFormat, QStringLiteral("hh:mm"));
    const QFontMetricsF ft(*seconds->timeFontPtr);
    const double f = seconds->frameWidthPx;
    EXPECT_DOUBLE_EQ(seconds->width, 2 * seconds->spaceTime + 2 * f + ft.horizontalAdvance(QStringLiteral("03:30:00")));
    EXPECT_DOUBLE_EQ(minutes->width, 2 * minutes->spaceTime + 2 * f + ft.horizontalAdvance(QStringLiteral("03:30")));
    EXPECT_DOUBLE_EQ(seconds->height, 2 * f + 2 * seconds->spaceLabel + seconds->lineTime + seconds->lineLabel);
    EXPECT_EQ(seconds->getToolText(), QStringLiteral("Hi"));
    // label in the ticks' colour above the time in the hands' colour
    const QImage img = paint(*seconds, int(seconds->width) + 2, int(seconds->height) + 2);
    const int half = int(seconds->height / 2);
    EXPECT_GT(countNear(img, QRect(0, 0, img.width(), half), code(-20), 20), 5);
    EXPECT_EQ(countNear(img, QRect(0, half, img.width(), img.height()), code(-20), 20), 0);
    EXPECT_GT(countNear(img, QRect(0, half, img.width(), img.height()), code(-80), 20), 5);
}

} // namespace
