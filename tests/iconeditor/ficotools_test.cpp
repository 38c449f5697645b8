// ficotools_test.cpp: the canvas's pixel and data tools on their own: the flood fill
// against a plain breadth-first reference, resizing of elements and of the whole icon,
// the clipboard's record bytes (good and damaged) and the scaling of pasted images.
#include "iconeditor/ficowidget.h"
#include "iconeditor/kvgformat.h"
#include "kvgbuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A main canvas of w x h with a transparent icon image and no elements.
struct Canvas {
    Canvas(int w, int h) : widget(nullptr, QSize(w, h), nullptr)
    {
        widget.setImage(nullptr, QRectF(0, 0, w, h), QRectF(0, 0, w, h), Qt::white);
        for (quint8 &s : widget.settings().shown)
            s = 1;
    }
    // Asks the widget anew on each call, so after resizeAll a test gets the image the canvas holds
    // now, not a reference taken before the change.
    QImage &icon() { return *widget.image(); }
    FicoWidget widget;
};

// The pixels 4-connected to (x, y) with its colour, found breadth first.
std::vector<bool> reference(const QImage &img, int x, int y)
{
    // One flag per pixel, row by row: (x, y) lies at y * width + x, so (3, 2) in an image 57 wide
    // is flag 117.
    std::vector<bool> in(size_t(img.width() * img.height()), false);
    const QRgb seed = img.pixel(x, y);
    std::deque<QPoint> q{QPoint(x, y)};
    // A pixel is flagged when it is queued, not when it is taken out, so it enters the queue at
    // most once and the loop ends.
    in[size_t(y * img.width() + x)] = true;
    while (!q.empty()) {
        const QPoint p = q.front();
        q.pop_front();
        const QPoint next[4] = {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)};
        for (const QPoint &n : next) {
            // The border check has to come before the index is formed: x = -1 would otherwise name
            // the last pixel of the row above.
            if (n.x() < 0 || n.y() < 0 || n.x() >= img.width() || n.y() >= img.height())
                continue;
            const size_t i = size_t(n.y() * img.width() + n.x());
            if (!in[i] && img.pixel(n) == seed) {
                in[i] = true;
                q.push_back(n);
            }
        }
    }
    return in;
}

// The fill tool's click at (x, y) (zoom 1) with tolerance t: the fill element's image.
QImage fillAt(Canvas &c, int x, int y, const QColor &colour, double t)
{
    // c[0] is the fill colour and d[18] the tolerance. Both stay set in the canvas after the call,
    // so a later fill on the same canvas has to set its own.
    c.widget.settings().c[0] = colour;
    c.widget.settings().d[18] = t;
    // The caller owns what elemNew returns. The unique_ptr deletes it at the end of the function,
    // while the returned QImage shares the pixel data and so outlives the element.
    std::unique_ptr<elemTyp> e(c.widget.elemNew(11, x, y, nullptr));
    EXPECT_TRUE(e);
    // A refused fill gives a null pointer. The expectation above records the failure but does not
    // stop the function, so a null image is returned instead of reading through the pointer.
    return e ? e->image : QImage();
}

// Draws mazes, works out the clicked region with reference() and compares the fill tool's image
// with it pixel by pixel.
TEST(FloodFill, RegionMatchesABreadthFirstSearchOnMazes)
{
    // Differs from both the background and the wall grey, so no start point is refused for already
    // having the fill colour.
    const QColor fill(200, 10, 30);
    // The fixed seed gives the same mazes on each run, so the round and pixel named in a failure
    // can be found again.
    QRandomGenerator rng(78);
    for (int round = 0; round < 6; ++round) {
        Canvas c(57, 43);
        // walls of random short strokes over a light background
        c.icon().fill(QColor(240, 240, 240));
        for (int k = 0; k < 160; ++k) {
            const int x = int(rng.bounded(57)), y = int(rng.bounded(43));
            const bool across = rng.bounded(2) == 0;
            // Strokes that run over the border are pressed onto the last column or row: one across
            // from x = 54 sets 54, 55 and then 56 four times.
            for (int s = 0; s < 6; ++s)
                c.icon().setPixelColor(std::min(56, x + (across ? s : 0)), std::min(42, y + (across ? 0 : s)),
                                       QColor(20, 20, 20));
        }
        // The start may fall on a wall as well as on the background. Both are valid, because
        // reference() takes whatever colour it finds there as the region's colour.
        const int sx = int(rng.bounded(57)), sy = int(rng.bounded(43));
        const QImage before = c.icon().copy();
        const std::vector<bool> region = reference(before, sx, sy);
        const QImage out = fillAt(c, sx, sy, fill, 0);
        ASSERT_EQ(out.size(), QSize(57, 43));
        for (int y = 0; y < 43; ++y)
            for (int x = 0; x < 57; ++x) {
                // Inside the region the pixel must be the opaque fill colour; outside it must be
                // fully transparent, because the element holds just what was filled and not a copy
                // of the icon.
                const QRgb want = region[size_t(y * 57 + x)] ? fill.rgba() : 0u;
                ASSERT_EQ(out.pixel(x, y), want) << "round " << round << " at " << x << "," << y;
            }
        EXPECT_EQ(c.icon(), before);   // the icon image itself is not touched
    }
}

TEST(FloodFill, SameColourAsTheClickShowsNothingChanged)
{
    Canvas c(20, 20);
    c.icon().fill(QColor(10, 20, 30));
    // refused: no fill element is made, so nothing is left to finish as an empty picture
    c.widget.settings().c[0] = QColor(10, 20, 30);
    c.widget.settings().d[18] = 5;
    std::unique_ptr<elemTyp> none(c.widget.elemNew(11, 5, 5, nullptr));
    EXPECT_FALSE(none);
    EXPECT_EQ(c.icon().pixelColor(5, 5), QColor(10, 20, 30));
    // the same on an element of its own: refused, its picture untouched
    elemTyp e(184);
    // The element belongs to the test and not to the canvas; fillImageElem gets its address and
    // paints into its picture.
    e.setU8(Kvg::eKind, Kvg::Image);
    e.image = QImage(20, 20, QImage::Format_ARGB32);
    e.image.fill(QColor(1, 1, 1));
    // The refusal goes by the icon's pixel at the click, which is (10, 20, 30) like the fill
    // colour. The element's own picture is (1, 1, 1) and would not match.
    EXPECT_FALSE(c.widget.fillImageElem(&e, 5, 5));
    EXPECT_EQ(e.image.pixelColor(5, 5), QColor(1, 1, 1));
    c.widget.settings().c[0] = Qt::red;
    // With red the same click is accepted. The icon is one even colour, so the region is the whole
    // 20 x 20 area and even the far corner of the element's picture turns red.
    EXPECT_TRUE(c.widget.fillImageElem(&e, 5, 5));
    EXPECT_EQ(e.image.pixelColor(19, 19), QColor(Qt::red));
}

TEST(FloodFill, DiagonalNeighboursAreNotConnected)
{
    Canvas c(9, 9);
    c.icon().fill(Qt::white);
    // a closed diamond of black pixels: its inside touches the outside only diagonally
    for (int i = 0; i < 4; ++i) {
        // The four lines each draw one side, together the 16 pixels with |x - 4| + |y - 4| = 4.
        // The first side runs from (4, 0) to (7, 3), the second from (8, 4) to (5, 7).
        c.icon().setPixelColor(4 + i, i, Qt::black);
        c.icon().setPixelColor(8 - i, 4 + i, Qt::black);
        c.icon().setPixelColor(4 - i, 8 - i, Qt::black);
        c.icon().setPixelColor(i, 4 - i, Qt::black);
    }
    const QImage out = fillAt(c, 4, 4, Qt::red, 0);
    EXPECT_EQ(out.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(4, 2), QColor(Qt::red));
    // The corner is white like the inside. A fill that also stepped diagonally would slip from (5,
    // 2) to (6, 1), between the wall pixels (5, 1) and (6, 2), and get here.
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);   // outside
    EXPECT_EQ(qAlpha(out.pixel(4, 0)), 0);   // the wall
}

TEST(FloodFill, OnePixelLineAtColumnZeroFillsWhole)
{
    // The first and the last column: the region touches the image border along its whole length
    // and is one pixel wide, so it can grow only up and down.
    for (int column : {0, 15}) {
        Canvas c(16, 30);
        c.icon().fill(Qt::white);
        for (int y = 0; y < 30; ++y)
            c.icon().setPixelColor(column, y, QColor(0, 0, 255));
        // Starting at row 17 makes the fill run both ways, up to row 0 and down to row 29.
        const QImage out = fillAt(c, column, 17, Qt::green, 0);
        for (int y = 0; y < 30; ++y) {
            EXPECT_EQ(out.pixelColor(column, y), QColor(Qt::green)) << column << "," << y;
            // The column next to the line, 1 or 14, must stay transparent: the fill may not spill
            // sideways.
            EXPECT_EQ(qAlpha(out.pixel(column == 0 ? 1 : 14, y)), 0);
        }
    }
}

TEST(FloodFill, BoundsDecideWhichPixelsOfTheTargetChange)
{
    Canvas c(4, 1);
    // The largest distances from 100 in a channel are 0, 4, 6 and 6, the last one downwards.
    // Tolerance 5 allows 95 to 105 and so takes the first two; tolerance 6 allows 94 to 106 and
    // takes all four, which shows that both bounds are inclusive.
    const QRgb px[4] = {qRgb(100, 100, 100), qRgb(104, 96, 100), qRgb(106, 100, 100), qRgb(100, 100, 94)};
    for (int x = 0; x < 4; ++x)
        c.icon().setPixel(x, 0, px[x]);
    struct Case {
        int tolerance;
        bool changes[4];
    };
    const Case cases[] = {{0, {true, false, false, false}},
                          {5, {true, true, false, false}},
                          {6, {true, true, true, true}},
                          {-1, {false, false, false, false}}};
    for (const Case &k : cases) {
        QImage target(4, 1, QImage::Format_ARGB32);
        target.fill(0);
        FicoWidget::imgfillTyp f;
        // Tolerance -1 gives a lower bound of 101 and an upper one of 99. No value lies between
        // them, so not even the clicked colour itself passes.
        f.redLow = f.greenLow = f.blueLow = 100 - k.tolerance;
        f.redHigh = f.greenHigh = f.blueHigh = 100 + k.tolerance;
        f.colour = qRgba(1, 2, 3, 255);
        f.image = &target;
        // The colour tested against the bounds is read from the icon, while the new colour is
        // written to the separate target, which starts out transparent.
        for (int x = 0; x < 4; ++x)
            c.widget.setImagePixel(x, 0, f);
        c.widget.setImagePixel(7, 0, f);   // outside: nothing
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(x, 0) == f.colour, k.changes[x]) << "t " << k.tolerance << " x " << x;
    }
    // the fill tool itself: a tolerance below 0 leaves every region pixel as it was
    Canvas d(8, 8);
    d.icon().fill(QColor(50, 60, 70));
    // Both fills can use one canvas because the result goes into the element's image and the icon
    // stays as it was.
    const QImage none = fillAt(d, 3, 3, Qt::red, -1);
    const QImage all = fillAt(d, 3, 3, Qt::red, 0);
    EXPECT_EQ(qAlpha(none.pixel(3, 3)), 0);
    EXPECT_EQ(all.pixelColor(7, 7), QColor(Qt::red));
}

TEST(FloodFill, TransparentFillColourMarksTheElementReplacing)
{
    Canvas c(8, 8);
    c.icon().fill(Qt::white);
    // Without the copy the element would start out transparent, and the zero pixel expected below
    // would prove nothing. Starting from the white icon, it shows that the fill wrote
    // transparency.
    c.widget.settings().f[13] = 1;   // start from a copy of the icon
    c.widget.settings().c[0] = QColor(0, 0, 0, 0);
    c.widget.settings().d[18] = 0;
    std::unique_ptr<elemTyp> e(c.widget.elemNew(11, 2, 2, nullptr));
    ASSERT_TRUE(e);
    // Painted over the icon in the usual way, transparent pixels would leave the white below them
    // visible; the low bit of the mode marks the element as replacing what lies under it.
    EXPECT_EQ(e->mode() & 1, 1);
    EXPECT_EQ(e->image.pixel(5, 5), 0u);
}

TEST(Resize, ElementsScaleByKind)
{
    Canvas c(256, 256);
    // rectangle, frame (width 3), text (height 20), polyline (thickness 2), image 10 x 10
    QByteArray rect = KvgBuild::rect(10, 20, 30, 40, Qt::red);
    QByteArray frame = KvgBuild::record(2, 208, 5, 6, 7, 8);
    KvgBuild::putF64(frame, Kvg::fWidth, 3);
    QByteArray text = KvgBuild::record(6, 624, 4, 8, 50, 20);
    KvgBuild::putF64(text, Kvg::tHeight, 20);
    QByteArray line = KvgBuild::record(8, 256, 1, 2);
    KvgBuild::putF64(line, Kvg::aThickness, 2);
    // Two points, each an x and a y of 8 bytes one after the other: (1, 2) at the start of the
    // entries and (11, 12) from byte 16 on.
    KvgBuild::putI32(line, Kvg::aCount, 2);
    KvgBuild::putF64(line, Kvg::aEntries, 1);
    KvgBuild::putF64(line, Kvg::aEntries + 8, 2);
    KvgBuild::putF64(line, Kvg::aEntries + 16, 11);
    KvgBuild::putF64(line, Kvg::aEntries + 24, 12);
    const QByteArray file = KvgBuild::header(256, 256) + rect + frame + text + line;
    c.widget.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 200));
    c.widget.elemNewImg(&img, 3, 4);
    ASSERT_EQ(c.widget.elements().size(), 5u);

    // The factors and the new size have to agree: 256 * 2 = 512 and 256 * 3 = 768. Unequal factors
    // reveal a mix-up of x and y.
    c.widget.resizeAll(2, 3, 512, 768);
    // by kind: the redraw puts the elements in drawing order (the image's layer 0 first)
    auto el = [&](int i) -> elemTyp * {
        // Finds an element by its kind, which works because the test makes one of each. The
        // position in this table is the index used in the expectations below.
        const int kinds[5] = {Kvg::Rect, Kvg::Frame, Kvg::Text, Kvg::Polyline, Kvg::Image};
        for (const auto &entry : c.widget.elements())
            if (entry->e->kind() == kinds[i])
                return entry->e.get();
        return nullptr;
    };
    struct Expect {
        int index;
        int offset;
        double value;
    };
    // Positions and sizes scale, line widths do not: the rectangle 10, 20, 30, 40 becomes 20, 60,
    // 60, 120, while the frame keeps width 3 and the polyline thickness 2. The polyline's own eX
    // and eY stay too; its points carry the change, (11, 12) becoming (22, 36).
    const Expect want[] = {
        {0, Kvg::eX, 20},       {0, Kvg::eY, 60},          {0, Kvg::eW, 60},   {0, Kvg::eH, 120},
        {1, Kvg::eW, 14},       {1, Kvg::fWidth, 3},       {2, Kvg::eX, 8},    {2, Kvg::tHeight, 60},
        {3, Kvg::eX, 1},           {3, Kvg::eY, 2},    {3, Kvg::aThickness, 2},
        {3, Kvg::aEntries + 16, 22}, {3, Kvg::aEntries + 24, 36}, {4, Kvg::eX, 6}, {4, Kvg::eY, 12},
        {4, Kvg::eW, 20},       {4, Kvg::eH, 30},
    };
    for (const Expect &w : want)
        EXPECT_DOUBLE_EQ(el(w.index)->d(w.offset), w.value) << "element " << w.index << " offset " << w.offset;
    EXPECT_EQ(el(4)->image.size(), QSize(20, 30));
    // The image record also holds the picture's pixel size, at 160 and 164, which must follow the
    // scaled picture.
    EXPECT_EQ(el(4)->i32(160), 20);
    EXPECT_EQ(el(4)->i32(164), 30);
    EXPECT_EQ(el(4)->image.pixelColor(19, 29), QColor(0, 0, 200));
    // the icon image has the new size and shows the doubled rectangle
    ASSERT_EQ(c.icon().size(), QSize(512, 768));
    // The scaled rectangle covers x 20 to 79 and y 60 to 179. This point lies inside it but
    // outside the old one, which ended at (39, 59); the next point lies just beyond the new one.
    EXPECT_EQ(c.icon().pixelColor(70, 150), QColor(Qt::red));
    EXPECT_EQ(qAlpha(c.icon().pixel(85, 190)), 0);
}

TEST(Resize, RectangleCorners)
{
    FicoWidget::punktTyp p[4];
    FicoWidget::rectToPunkte(2, 3, 10, 5, p);
    // The corners are pixels that still belong to the rectangle, so the far ones are 2 + 10 - 1 =
    // 11 and 3 + 5 - 1 = 7. The order is clockwise from the top left.
    const double want[4][2] = {{2, 3}, {11, 3}, {11, 7}, {2, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p[i].x, want[i][0]) << i;
        EXPECT_DOUBLE_EQ(p[i].y, want[i][1]) << i;
    }
}

TEST(ClipboardData, RecordsGoAndComeBackWithoutImages)
{
    Canvas c(64, 64);
    QByteArray text = KvgBuild::record(6, 624, 4, 8, 50, 20, 2);
    KvgBuild::putText(text, Kvg::tText, QStringLiteral("Hi"));
    const QByteArray file = KvgBuild::header(64, 64) + KvgBuild::rect(1, 2, 3, 4, Qt::blue, 3) + text;
    c.widget.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    QImage img(5, 5, QImage::Format_ARGB32);
    img.fill(Qt::green);
    c.widget.elemNewImg(&img, 0, 0);
    QList<elemintTyp *> all;
    for (const auto &e : c.widget.elements())
        all.append(e.get());
    const QByteArray bytes = FicoWidget::clipboardRecords(all);
    // The file header takes 496 bytes and the records follow it. Equal bytes also mean that the
    // order is kept, the rectangle of layer 3 before the text of layer 2.
    EXPECT_EQ(bytes, file.mid(496));   // the two records, back to back, the image left out
    QString why;
    const auto back = FicoWidget::clipboardElements(bytes, &why);
    EXPECT_TRUE(why.isEmpty());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->kind(), 1);
    EXPECT_EQ(back[1]->text(Kvg::tText, 64), QStringLiteral("Hi"));
    EXPECT_EQ(back[1]->layer(), 2);
}

TEST(ClipboardData, DamagedDataPastesOnlyTheRecordsBeforeIt)
{
    const QByteArray good = KvgBuild::rect(1, 1, 5, 5, Qt::red) + KvgBuild::record(3, 232, 2, 2, 4, 4);
    QByteArray shortLength = KvgBuild::rect(0, 0, 1, 1, Qt::red);
    // One byte less than the 152 that the part common to the kinds takes.
    KvgBuild::putI32(shortLength, 4, 151);
    QByteArray belowKind = KvgBuild::rect(0, 0, 1, 1, Qt::red);
    // Enough for the common part, but a rectangle's fill block only starts at byte 160, so the
    // record would end before it.
    KvgBuild::putI32(belowKind, 4, 160);
    QByteArray beyond = KvgBuild::rect(0, 0, 1, 1, Qt::red);
    KvgBuild::putI32(beyond, 4, 4000);
    QByteArray kind0 = KvgBuild::record(0, 200);
    QByteArray kind10 = KvgBuild::record(10, 200);
    QByteArray image = KvgBuild::record(7, 184);
    QByteArray badCount = KvgBuild::record(4, 216);
    KvgBuild::putI32(badCount, Kvg::pCount, 9);
    // A sound record behind the damaged one. It must not be pasted: reading stops at the first bad
    // record and does not look for the next good one.
    const QByteArray tail = KvgBuild::rect(9, 9, 1, 1, Qt::blue);
    struct Case {
        const char *name;
        QByteArray bad;
    };
    const Case cases[] = {{"length below the common part", shortLength},
                          {"length below the kind's", belowKind},
                          {"length beyond the data", beyond},
                          {"kind 0", kind0},
                          {"kind 10", kind10},
                          {"image record", image},
                          {"point count beyond the record", badCount},
                          {"three bytes", QByteArray(3, '\1')}};
    for (const Case &k : cases) {
        const QByteArray all = good + k.bad + tail;
        // exactly its size, so a read beyond it shows under the sanitizers
        const std::vector<char> exact(all.begin(), all.end());
        // fromRawData does not copy, so the vector has to outlive data. A QByteArray with its own
        // buffer has a zero byte after the end, which could hide a read one byte too far.
        const QByteArray data = QByteArray::fromRawData(exact.data(), int(exact.size()));
        QString why;
        const auto back = FicoWidget::clipboardElements(data, &why);
        ASSERT_EQ(back.size(), 2u) << k.name;
        EXPECT_EQ(back[0]->kind(), 1) << k.name;
        EXPECT_EQ(back[1]->kind(), 3) << k.name;
        EXPECT_FALSE(why.isEmpty()) << k.name;
    }
    // Empty data gives an empty result, and the text for the reason can be left out of the call.
    EXPECT_TRUE(FicoWidget::clipboardElements(QByteArray()).empty());
}

TEST(ClipboardData, PastedImagesCoverTheIconUpToTheLimit)
{
    struct Case {
        QSize image;
        QSize icon;
        QSize pasted;
    };
    // An image larger than the icon in either direction is scaled to cover it: 300 x 100 by 256 /
    // 100 to 768 x 256, and 5000 x 3000 by 256 / 3000 to 426 x 256, the fraction dropped. If
    // covering would pass the limit, it is fitted inside instead, with no side below 1: 10000 x 2
    // would be 0.05 high and becomes 256 x 1.
    const Case cases[] = {
        {{300, 100}, {256, 256}, {768, 256}},   // wider: covers by its height
        {{512, 1024}, {256, 256}, {256, 512}},
        {{100, 50}, {256, 256}, {100, 50}},      // fits: as it is
        {{256, 256}, {256, 256}, {256, 256}},
        {{1, 10000}, {256, 256}, {1, 256}},      // covering would be 256 x 2,560,000: fits in
        {{10000, 2}, {256, 256}, {256, 1}},
        {{5000, 3000}, {256, 256}, {426, 256}},
    };
    for (const Case &k : cases) {
        QImage img(k.image, QImage::Format_ARGB32);
        img.fill(Qt::yellow);
        const QImage out = FicoWidget::pasteScaled(img, k.icon);
        EXPECT_EQ(out.size(), k.pasted) << k.image.width() << "x" << k.image.height();
        EXPECT_LE(std::max(out.width(), out.height()), FicoWidget::maxPasteSide);
        EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(Qt::yellow));
    }
}

TEST(Clipboard, CopiedElementsPasteTwiceWithTheNextNumbers)
{
    Canvas c(256, 256);
    QByteArray text = KvgBuild::record(6, 624, 4, 8, 50, 20, 2);
    KvgBuild::putText(text, Kvg::tText, QStringLiteral("Hi"));
    const QByteArray file = KvgBuild::header(256, 256) + KvgBuild::rect(1, 2, 3, 4, Qt::blue, 3) + text;
    c.widget.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    for (const auto &e : c.widget.elements())
        c.widget.elemMark(1, e.get(), nullptr);
    c.widget.clipboardSetMarked();
    EXPECT_EQ(c.widget.marked.size(), 2);   // still marked
    c.widget.settings().layer = 5;
    // Pasting does not use up the clipboard, so the second call adds the same two elements again.
    EXPECT_EQ(c.widget.clipboardGet(), 2);
    EXPECT_EQ(c.widget.clipboardGet(), 2);
    const auto &els = c.widget.elements();
    ASSERT_EQ(els.size(), 6u);
    QList<int> numbers;
    // The first two entries are the loaded elements; the pasted ones stand behind them and take
    // the layer set in the settings, 5, instead of the 3 and 2 in their records.
    for (size_t i = 2; i < 6; ++i) {
        numbers.append(els[i]->nr);
        EXPECT_EQ(els[i]->e->layer(), 5);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({3, 4, 5, 6}));
    int texts = 0;
    for (const auto &e : els)
        if (e->e->kind() == Kvg::Text && e->e->text(Kvg::tText, 64) == QStringLiteral("Hi"))
            ++texts;
    // The loaded text and one copy from each of the two pastes.
    EXPECT_EQ(texts, 3);
}

TEST(Clipboard, ImagesPasteAtTheOriginScaledToCover)
{
    Canvas c(256, 256);
    QImage small(12, 7, QImage::Format_ARGB32);
    small.fill(Qt::magenta);
    // The canvas keeps ownership of the new element; the returned pointer serves only to mark it.
    elemintTyp *img = c.widget.elemNewImg(&small, 40, 50);
    c.widget.elemMark(1, img, nullptr);
    c.widget.clipboardSetMarked();
    ASSERT_EQ(c.widget.clipboardGet(), 1);
    const elemTyp *pasted = c.widget.elements().back()->e.get();
    EXPECT_EQ(pasted->kind(), 7);
    // The copied image stood at (40, 50), but the pasted one starts at the origin. At 12 x 7 it
    // fits into the icon and keeps its size.
    EXPECT_EQ(pasted->d(Kvg::eX), 0);
    EXPECT_EQ(pasted->d(Kvg::eY), 0);
    EXPECT_EQ(pasted->image.size(), QSize(12, 7));

    QImage wide(300, 100, QImage::Format_ARGB32);
    wide.fill(Qt::cyan);
    QGuiApplication::clipboard()->setImage(wide);
    ASSERT_EQ(c.widget.clipboardGet(), 1);
    EXPECT_EQ(c.widget.elements().back()->e->image.size(), QSize(768, 256));
    // The width in the record has to match the scaled picture, not the 300 pixels of the image on
    // the clipboard.
    EXPECT_EQ(c.widget.elements().back()->e->d(Kvg::eW), 768);
}

TEST(Clipboard, DamagedRecordsPasteThoseBeforeAndOtherContentNothing)
{
    Canvas c(64, 64);
    QByteArray bad = KvgBuild::rect(0, 0, 1, 1, Qt::red);
    KvgBuild::putI32(bad, 4, 100000);
    // The clipboard takes ownership of the object in setMimeData, so it must not be deleted here.
    auto *mime = new QMimeData;
    // One good rectangle, then an image record, which already ends the reading, then a record
    // whose length of 100000 goes far beyond the data. Only the rectangle arrives.
    mime->setData(QStringLiteral("kk/kvg"), KvgBuild::rect(1, 1, 2, 2, Qt::red) + KvgBuild::record(7, 184) + bad);
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(c.widget.clipboardGet(), 1);
    ASSERT_EQ(c.widget.elements().size(), 1u);
    EXPECT_EQ(c.widget.elements()[0]->e->kind(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    // Text that is neither records nor an image counts as nothing to paste: the result is 0 and
    // the element from before stays alone.
    EXPECT_EQ(c.widget.clipboardGet(), 0);
    EXPECT_EQ(c.widget.elements().size(), 1u);
}

} // namespace
