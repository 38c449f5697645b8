// ficoarea_test.cpp: the image area on an offscreen canvas: marked in either direction,
// kept inside the icon, taken (copy, cut, delete), worked on and put back as an image
// element; driven by the canvas's own mouse input where the user would click.
#include "iconeditor/ficowidget.h"
#include "iconeditor/kvgformat.h"
#include "kvgbuilder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Area {
    Area() : widget(nullptr, QSize(64, 64), nullptr)
    {
        widget.resize(64, 64);
        widget.setImage(nullptr, QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64), Qt::white);
        for (quint8 &s : widget.settings().shown)
            s = 1;
        widget.settings().zoom = 1;
        widget.settings().tool = 1;   // the area rectangle
        // a red square at (10, 10, 20, 20) and a blue one at (40, 40, 10, 10)
        const QByteArray file = KvgBuild::header(64, 64) + KvgBuild::rect(10, 10, 20, 20, Qt::red)
                                + KvgBuild::rect(40, 40, 10, 10, Qt::blue);
        widget.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
        widget.drawAllElements();
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&widget, to);
        QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, to);
    }
    void click(QPoint at) { QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at); }
    FicoWidget widget;
};

TEST(ImageArea, MarkedFromEitherCornerGivesTheSameArea)
{
    Area a, b;
    a.widget.markMode = 1;
    a.widget.action = 1;
    b.widget.markMode = 1;
    b.widget.action = 1;
    a.widget.markRect = QRect(QPoint(10, 12), QPoint(29, 31));   // top-left to bottom-right
    a.widget.updateMarkRect(QRect());
    b.widget.markRect = QRect(QPoint(30, 32), QPoint(9, 11));    // bottom-right to top-left
    b.widget.updateMarkRect(QRect());
    EXPECT_EQ(a.widget.markRect, QRect(10, 12, 20, 20));
    EXPECT_EQ(b.widget.markRect, a.widget.markRect);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.widget.areaHandles[i], a.widget.areaHandles[i]) << i;
}

TEST(ImageArea, DraggedPastTheEdgeKeepsItsWidth)
{
    Area a;
    a.widget.markMode = 1;
    a.widget.action = 1;
    a.widget.markRect = QRect(50, 10, 20, 8);   // 20 wide, its right part beyond 64
    a.widget.updateMarkRect(QRect());
    EXPECT_EQ(a.widget.markRect, QRect(44, 10, 20, 8));
    a.widget.markRect = QRect(5, 60, 10, 10);   // beyond the bottom: moved up
    a.widget.updateMarkRect(QRect());
    EXPECT_EQ(a.widget.markRect, QRect(5, 54, 10, 10));
}

TEST(ImageArea, CopyMovePutBackMakesAnImageElementAndKeepsTheOldPixels)
{
    Area a;
    a.drag({10, 10}, {30, 30});   // mark the red square: the corner moves with the pointer
    ASSERT_EQ(a.widget.markMode, 1);
    EXPECT_EQ(a.widget.markRect, QRect(10, 10, 20, 20));
    a.click({15, 15});   // a click inside: copy
    ASSERT_EQ(a.widget.markMode, 2);
    ASSERT_TRUE(a.widget.takenImage);
    EXPECT_EQ(a.widget.takenImage->size(), QSize(20, 20));
    // moved by its inside to (34, 2)
    a.widget.markRect.translate(24, -8);
    a.widget.updateMarkRect(QRect());
    const size_t before = a.widget.elements().size();
    a.widget.doMarkedImg(1);
    EXPECT_EQ(a.widget.markMode, 0);
    ASSERT_EQ(a.widget.elements().size(), before + 1);
    const elemTyp *img = a.widget.elements().front()->e.get();   // layer 0 draws first
    EXPECT_EQ(img->kind(), 7);
    EXPECT_EQ(img->d(Kvg::eX), 34);
    EXPECT_EQ(img->d(Kvg::eY), 2);
    EXPECT_EQ(a.widget.image()->pixelColor(40, 8), QColor(Qt::red));    // the copy
    EXPECT_EQ(a.widget.image()->pixelColor(15, 15), QColor(Qt::red));   // the old pixels
    EXPECT_EQ(a.widget.undoCount(), 1);
}

TEST(ImageArea, CutHoleGoesWithTheNextChangeOfTheElements)
{
    Area a;
    a.widget.markMode = 1;
    a.widget.action = 1;
    a.widget.markRect = QRect(12, 12, 6, 6);
    a.widget.updateMarkRect(QRect());
    a.widget.takeArea(2);   // cut
    EXPECT_EQ(a.widget.markMode, 2);
    EXPECT_EQ(qAlpha(a.widget.image()->pixel(14, 14)), 0);
    EXPECT_EQ(a.widget.takenImage->pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(a.widget.elements().size(), 2u);   // the elements stay as they are
    a.widget.showAll();
    EXPECT_EQ(a.widget.image()->pixelColor(14, 14), QColor(Qt::red));

    Area d;   // delete: the hole, and no area left
    d.widget.markMode = 1;
    d.widget.action = 2;
    d.widget.markRect = QRect(40, 40, 10, 10);
    d.widget.updateMarkRect(QRect());
    d.widget.takeArea(3);
    EXPECT_EQ(d.widget.markMode, 0);
    EXPECT_EQ(qAlpha(d.widget.image()->pixel(40, 40)), 0);   // the whole rectangle, also for an ellipse
}

TEST(ImageArea, RotatedAreaPutBackFillsItsOwnSize)
{
    Area a;
    a.widget.markMode = 1;
    a.widget.action = 1;
    a.widget.markRect = QRect(10, 10, 20, 10);
    a.widget.updateMarkRect(QRect());
    a.widget.takeArea(1);
    a.widget.doMarkedImg(4);
    EXPECT_EQ(a.widget.takenImage->size(), QSize(10, 20));
    EXPECT_EQ(a.widget.markMode, 2);
    a.widget.doMarkedImg(1);
    const elemTyp *img = a.widget.elements().front()->e.get();
    ASSERT_EQ(img->kind(), 7);
    EXPECT_EQ(img->image.size(), QSize(20, 10));
    EXPECT_EQ(img->d(Kvg::eW), 20);
    EXPECT_EQ(img->d(Kvg::eH), 10);
}

TEST(ImageArea, MirrorsFlipTheTakenPicture)
{
    Area a;
    a.widget.markMode = 1;
    a.widget.action = 1;
    a.widget.markRect = QRect(25, 25, 20, 20);   // red top-left quarter, blue bottom-right part
    a.widget.updateMarkRect(QRect());
    a.widget.takeArea(1);
    EXPECT_EQ(a.widget.takenImage->pixelColor(1, 1), QColor(Qt::red));
    a.widget.doMarkedImg(2);
    EXPECT_EQ(a.widget.takenImage->pixelColor(18, 1), QColor(Qt::red));
    a.widget.doMarkedImg(3);
    EXPECT_EQ(a.widget.takenImage->pixelColor(18, 18), QColor(Qt::red));
    a.widget.settings().c[0] = Qt::green;
    a.widget.settings().pattern = 1;
    a.widget.doMarkedImg(5);
    EXPECT_EQ(a.widget.takenImage->pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(a.widget.markMode, 2);
    // with R4_SCREENSHOT_DIR set: the canvas with the taken area and its handles
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        a.widget.grab().scaled(256, 256).save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoarea.png"));
}

} // namespace
