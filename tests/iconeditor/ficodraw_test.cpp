// ficodraw_test.cpp: pixels of the icon image: layers, clips, gradients, frames, pies,
// transforms and curve paths as the canvas paints them.
#include "iconeditor/ficowidget.h"
#include "kvgbuilder.h"
#include "program/progfixture.h"

#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
using namespace KvgBuild;

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
// QImage gives this value for an ARGB pixel nothing has painted, so equality with it means the
// spot was left out or cut away.
const QColor transparent(0, 0, 0, 0);

// Gradients are sampled at pixel centres: a colour within a few steps of the stop.
::testing::AssertionResult near(const QColor &got, const QColor &want)
{
    // The largest difference over the four channels, alpha included, so the right colour at the
    // wrong opacity does not pass.
    const int d = std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                            std::abs(got.blue() - want.blue()), std::abs(got.alpha() - want.alpha())});
    // Eight steps leave room for the half pixel at an edge: in a 101 pixel strip with the second
    // stop at 50, pixel 0 has its centre at 0.5 of 50.5, about 2.5 steps away from pure red.
    if (d <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.name(QColor::HexArgb).toStdString() << " is not near "
                                         << want.name(QColor::HexArgb).toStdString();
}

// A 100 x 100 canvas without an editor window. draw() turns records into a file and paints it;
// at() reads the resulting pixels.
class FicoDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        canvas = std::make_unique<FicoWidget>(nullptr, QSize(100, 100), nullptr, prog.get());
        canvas->setImage(nullptr, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100), Qt::white);
        for (quint8 &s : canvas->settings().shown)
            s = 1;
    }
    void TearDown() override
    {
        // The canvas was built with a raw pointer to prog, so it has to go first.
        canvas.reset();
        prog.reset();
    }

    // Loads the records as a file and repaints the icon image.
    void draw(const QList<QByteArray> &records)
    {
        QByteArray file = header(100, 100);
        for (const QByteArray &r : records)
            file += r;
        // The elements are added to those the canvas already has, so a second draw() in one test
        // paints the old ones too. The buffer dies with this call.
        canvas->builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
        canvas->drawAllElements();
    }
    QColor at(int x, int y) const { return canvas->image()->pixelColor(x, y); }

    std::unique_ptr<R4prog> prog;
    std::unique_ptr<FicoWidget> canvas;
};

TEST_F(FicoDraw, HiddenLayerNeitherPaintsNorClips)
{
    // Byte 0 set to 1 makes the rectangle a clip instead of a painted shape. The red square lies
    // outside the clip's 0..10 but comes before it and still shows; the blue one comes after it
    // and is cut.
    QByteArray clip = rect(0, 0, 10, 10, red, 3);
    clip[0] = 1;
    draw({rect(20, 20, 10, 10, red, 2), clip, rect(50, 50, 10, 10, blue, 4)});
    EXPECT_EQ(at(25, 25), red);
    EXPECT_EQ(at(55, 55), transparent);   // clipped away by the clip on layer 3
    // Hiding layer 3 takes away the clip's effect as well, so the blue square on layer 4 appears
    // after the repaint.
    canvas->settings().shown[2] = 0;
    canvas->settings().shown[3] = 0;
    canvas->drawAllElements();
    EXPECT_EQ(at(25, 25), transparent);
    EXPECT_EQ(at(55, 55), blue);
}

TEST_F(FicoDraw, InvertedClipCutsAHole)
{
    QByteArray clip = rect(40, 40, 20, 20, red, 1);
    // The value 3 inverts the clip: painting stays out of 40..60 and goes everywhere else.
    clip[0] = 3;
    draw({clip, rect(0, 0, 100, 100, blue, 2)});
    EXPECT_EQ(at(50, 50), transparent);
    EXPECT_EQ(at(10, 10), blue);
}

TEST_F(FicoDraw, MarkedClipIsPaintedInTheMarkedColour)
{
    QByteArray clip = rect(10, 10, 20, 20, red, 1);
    clip[0] = 1;
    draw({clip});
    canvas->settings().c[11] = QColor(255, 0, 255);
    QImage img(100, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the check at (50, 50) needs a cleared one.
    img.fill(0);
    QPainter p(&img);
    canvas->elemDraw(canvas->elements()[0].get(), false, true, p);
    p.end();
    EXPECT_EQ(img.pixelColor(20, 20), QColor(255, 0, 255));
    EXPECT_EQ(img.pixelColor(50, 50), transparent);
}

// A gradient painted over a 100 x 10 strip (direction 90: west to east).
QImage strip(FicoWidget &c, int pos2)
{
    gradientTyp g;
    g.colour1 = red;
    g.colour2 = blue;
    g.direction = 90;
    g.gradFlags = 1;
    g.pos2 = quint8(pos2);
    // With 101 pixels the centre of pixel 50 is at 50.5, exactly the middle. No clearing is
    // needed, as the opaque gradient covers the whole strip.
    QImage img(101, 10, QImage::Format_ARGB32);
    QPainter p(&img);
    p.fillRect(QRectF(0, 0, 101, 10), QBrush(c.getGradient(g, QRectF(0, 0, 101, 10))));
    return img;
}

TEST_F(FicoDraw, SecondColourAtItsPositionOrAtTheEnd)
{
    // A second colour at 50 is a peak: red, blue in the middle, red again at the end.
    const QImage mid = strip(*canvas, 50);
    EXPECT_TRUE(near(mid.pixelColor(0, 5), red));
    EXPECT_TRUE(near(mid.pixelColor(50, 5), blue));
    EXPECT_TRUE(near(mid.pixelColor(100, 5), red));
    // Position 10 gives the same picture as 100, with blue at the end, so the middle pixel is an
    // even mix of about 127 red and 127 blue.
    for (int pos : {10, 100}) {
        const QImage end = strip(*canvas, pos);
        EXPECT_TRUE(near(end.pixelColor(0, 5), red)) << pos;
        EXPECT_TRUE(near(end.pixelColor(100, 5), blue)) << pos;
        EXPECT_GT(end.pixelColor(50, 5).blue(), 100) << pos;
        EXPECT_GT(end.pixelColor(50, 5).red(), 100) << pos;
    }
}

TEST_F(FicoDraw, RadialSouthStartsWithTheSecondColour)
{
    gradientTyp g;
    g.colour1 = red;
    g.colour2 = blue;
    g.direction = 180;
    // Flags 3 give the radial form, where 1 gives the linear one. At 180 the stops are swapped:
    // blue in the centre, red at the rim.
    g.gradFlags = 3;
    QImage img(41, 41, QImage::Format_ARGB32);
    img.fill(0);
    QPainter p(&img);
    p.fillRect(QRectF(0, 0, 41, 41), QBrush(canvas->getGradient(g, QRectF(0, 0, 41, 41))));
    p.end();
    EXPECT_TRUE(near(img.pixelColor(20, 20), blue));
    EXPECT_TRUE(near(img.pixelColor(20, 0), red));
    g.direction = 0;
    const QGradient north = canvas->getGradient(g, QRectF(0, 0, 41, 41));
    EXPECT_EQ(north.stops().first().second, red);
}

TEST_F(FicoDraw, LinearFortyFiveRunsCornerToCorner)
{
    gradientTyp g;
    g.colour1 = red;
    g.colour2 = blue;
    g.direction = 45;
    g.gradFlags = 1;
    const QGradient q = canvas->getGradient(g, QRectF(0, 0, 60, 60));
    // The cast below is valid for a linear gradient, so a wrong type has to stop the test here.
    ASSERT_EQ(q.type(), QGradient::LinearGradient);
    const auto &l = static_cast<const QLinearGradient &>(q);
    // y grows downwards, so 45 degrees runs from the lower left corner (0, 60) to the upper right
    // (60, 0).
    EXPECT_NEAR(l.start().x(), 0, 1e-9);
    EXPECT_NEAR(l.start().y(), 60, 1e-9);
    EXPECT_NEAR(l.finalStop().x(), 60, 1e-9);
    EXPECT_NEAR(l.finalStop().y(), 0, 1e-9);
    // 360 is drawn as 0: south to north
    g.direction = 360;
    const QGradient nq = canvas->getGradient(g, QRectF(0, 0, 60, 60));
    const auto &n = static_cast<const QLinearGradient &>(nq);
    EXPECT_EQ(n.start(), QPointF(0, 60));
    EXPECT_EQ(n.finalStop(), QPointF(0, 0));
}

TEST_F(FicoDraw, ThinFrameIsOnePixelWide)
{
    QByteArray f = record(2, 208, 20, 20, 30, 30);
    putColour(f, 152, blue);
    putColour(f, 168, red);
    // A width of 0.3 is drawn as one full pixel: column 20 is red and column 21 stays empty. The
    // blue set above must not fill the inside either.
    putF64(f, 192, 0.3);
    f[201] = 1;
    draw({f});
    EXPECT_EQ(at(20, 35), red);
    EXPECT_EQ(at(21, 35), transparent);
    EXPECT_EQ(at(35, 35), transparent);
}

TEST_F(FicoDraw, QuarterPieStartsAtSixOClock)
{
    QByteArray e = record(3, 232, 20, 20, 60, 60);
    // The box has its centre at (50, 50). Angle 0 points to six o'clock and 90 runs
    // counter-clockwise to three, which fills the lower right quarter; the four probes lie ten
    // pixels from the centre, one in each quarter.
    putF64(e, 176, 0);
    putF64(e, 184, 90);
    putColour(e, 192, red);
    draw({e});
    EXPECT_EQ(at(60, 60), red);          // between six and three o'clock
    EXPECT_EQ(at(40, 60), transparent);  // between six and nine
    EXPECT_EQ(at(60, 40), transparent);  // between twelve and three
    EXPECT_EQ(at(40, 40), transparent);
}

TEST_F(FicoDraw, RotateAndShearEachAboutItsOwnCentre)
{
    QByteArray r = rect(10, 10, 10, 10, red);
    // Bit 2 switches the rotation on and bit 4 the shear. The shear comes first: it moves the top
    // edge from x 10..20 to 5..15. The turn then maps (x, y) to (100 - y, x), so that edge ends at
    // x 90, y 5..15, and covers (89, 7).
    r[3] = 0x02 | 0x04;
    putF64(r, 40, 90);    // rotate 90 degrees about (50, 50)
    putF64(r, 48, 50);
    putF64(r, 56, 50);
    putF64(r, 88, 15);    // shear (1, 0) about the element's centre
    putF64(r, 96, 15);
    putF64(r, 104, 1);
    putF64(r, 112, 0);
    draw({r});
    EXPECT_EQ(at(85, 15), red);            // the centre, rotated
    EXPECT_EQ(at(15, 15), transparent);    // not where it was
    // the sheared top row reaches further than the plain rotated square would
    EXPECT_EQ(at(89, 7), red);
    // The shear numbers stay in the record, but without their bit they are ignored and the square
    // covers y 10..20 only.
    r[3] = 0x02;
    // A fresh canvas, because the sheared square would otherwise stay in the element list and
    // still paint (89, 7).
    canvas = std::make_unique<FicoWidget>(nullptr, QSize(100, 100), nullptr, prog.get());
    canvas->setImage(nullptr, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100), Qt::white);
    canvas->settings().shown[1] = 1;
    draw({r});
    EXPECT_EQ(at(85, 15), red);
    EXPECT_EQ(at(89, 7), transparent);
}

TEST_F(FicoDraw, TrailingQuadraticControlPointDrawsAStraightLine)
{
    // 224 bytes before the entries and 24 for each of the two; the count at 220 has to agree with
    // that.
    QByteArray path = record(5, 224 + 2 * 24);
    putI32(path, 220, 2);
    putColour(path, 192, blue);
    putF64(path, 208, 4);
    path[217] = 1;
    pathEntry(path, 0, 'm', 0, 0, 10, 50);
    // The control point has no end point after it, so the line runs straight to it. At width 4 it
    // covers y 48 to 52.
    pathEntry(path, 1, 'q', 4, 0, 90, 50);
    draw({path});
    EXPECT_EQ(at(50, 50), blue);
    EXPECT_EQ(at(50, 40), transparent);
}

TEST_F(FicoDraw, TextTakesTheSizeItMeasured)
{
    // The record has a position but no size; painting measures the text and writes width and
    // height into the element.
    QByteArray t = record(6, 624, 5, 5);
    putColour(t, 152, red);
    putF64(t, 192, 20);
    putText(t, 240, QStringLiteral("Hi"));
    putText(t, 368, QStringLiteral("DejaVu Sans"));
    t[233] = 50;
    t[234] = 100;
    draw({t});
    elemTyp *e = canvas->elements()[0]->e.get();
    const double w = e->d(Kvg::eW);
    EXPECT_GT(w, 10);
    EXPECT_GT(e->d(Kvg::eH), 10);
    e->setD(Kvg::tHeight, 40);
    canvas->drawAllElements();
    // Doubling the text height should about double the width; 1.5 leaves room for font rounding.
    EXPECT_GT(e->d(Kvg::eW), w * 1.5);
}

} // namespace
