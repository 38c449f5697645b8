// ficoedittools_test.cpp: the edit tools on marked elements, driven by their clicks and
// pointer moves as the canvas's input gives them: angles, centres, scale axis and
// factors, arranged copies, moved copies, and the centring on the active centre.
#include "iconeditor/ficowidget.h"
#include "iconeditor/kvgformat.h"
#include "kvgbuilder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A canvas alone, without window or program object. An edit tool runs through it in clicks:
// elemBea starts the operation, elemBeaUpdate follows the pointer, and a further elemBea applies
// the result and sets operation back to 0. Tool and switches are set before the first click.
struct Tools {
    Tools()
        : widget(nullptr, QSize(256, 256), nullptr)
    {
        widget.setImage(nullptr, QRectF(0, 0, 256, 256), QRectF(0, 0, 256, 256), Qt::white);
        for (quint8 &s : widget.settings().shown)
            s = 1;
        // At zoom 1 widget pixels and icon pixels are the same, which the preview test relies on.
        widget.settings().zoom = 1;
    }
    // Rectangles (x, y, w, h) on layer 1, all marked.
    void rects(const QList<QRectF> &list)
    {
        QByteArray file = KvgBuild::header(256, 256);
        for (const QRectF &r : list)
            file += KvgBuild::rect(r.x(), r.y(), r.width(), r.height(), Qt::red);
        // This adds to the elements already there, and the loop below goes over the whole list, so
        // a second call marks the earlier rectangles again.
        widget.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
        for (const auto &e : widget.elements())
            widget.elemMark(1, e.get(), nullptr);
    }
    elemTyp *el(int i) { return widget.elements()[size_t(i)]->e.get(); }
    // Counts undo records of one type; the tests below expect 1 for an inserted element and 3 for
    // a changed one.
    int countRecords(qint64 type) const
    {
        int n = 0;
        for (const undoTyp &r : widget.undoRecords())
            n += r.type == type;
        return n;
    }
    FicoWidget widget;
};

TEST(EditTools, RotationAngleFollowsThePointerClockwise)
{
    struct Case {
        int dx, dy;
        double degrees;
    };
    // y grows downwards, so a positive angle turns clockwise on the screen. Straight up reads -90,
    // not 270, and up to the left reads 225, not -135.
    const Case cases[] = {{10, 0, 0}, {0, 10, 90}, {-10, 0, 180}, {0, -10, -90}, {-10, -10, 225}, {5, 5, 45}};
    for (const Case &k : cases) {
        Tools t;
        t.rects({{10, 10, 20, 20}});
        t.widget.settings().tool = 13;
        t.widget.elemBea(100, 100);
        ASSERT_EQ(t.widget.operation, 1);
        t.widget.elemBeaUpdate(100 + k.dx, 100 + k.dy);
        EXPECT_NEAR(t.widget.beaDegrees, k.degrees, 1e-9) << k.dx << "," << k.dy;
        // The second click writes the angle and the first click's point (100, 100) into the
        // element, sets mode bit 2 and leaves one change record.
        t.widget.elemBea(100 + k.dx, 100 + k.dy);
        EXPECT_EQ(t.widget.operation, 0);
        EXPECT_EQ(t.el(0)->mode() & 2, 2);
        EXPECT_NEAR(t.el(0)->d(Kvg::eRotAngle), k.degrees, 1e-9);
        EXPECT_EQ(t.el(0)->d(Kvg::eRotX), 100);
        EXPECT_EQ(t.countRecords(3), 1);
    }
}

TEST(EditTools, RotationAboutTheCentreOfOneOrOfTheIcon)
{
    struct Case {
        QList<QRectF> rects;
        QPointF centre;
    };
    // With f[9] on, the click point is not the centre. One marked element turns about its own
    // middle, (10 + 15, 20 + 20); two turn about the middle of the icon, not about their common
    // one.
    const Case cases[] = {{{{10, 20, 30, 40}}, {25, 40}}, {{{10, 20, 30, 40}, {100, 100, 5, 5}}, {128, 128}}};
    for (const Case &k : cases) {
        Tools t;
        t.rects(k.rects);
        t.widget.settings().tool = 13;
        t.widget.settings().f[9] = 1;
        t.widget.elemBea(200, 200);
        t.widget.elemBeaUpdate(200, 250);
        t.widget.elemBea(200, 250);
        for (int i = 0; i < k.rects.size(); ++i) {
            EXPECT_EQ(t.el(i)->d(Kvg::eRotX), k.centre.x());
            EXPECT_EQ(t.el(i)->d(Kvg::eRotY), k.centre.y());
        }
    }
}

// Scaling takes three clicks: the start, the end of the axis (operation 4 waits for it) and the
// factor (operation 5 waits for it).
TEST(EditTools, ScaleAlongTheLargerMotionWithOneAxisOnly)
{
    Tools t;
    t.rects({{10, 10, 20, 20}});
    t.widget.settings().tool = 15;
    t.widget.settings().f[14] = 1;
    t.widget.settings().f[15] = 0;
    t.widget.elemBea(100, 100);
    EXPECT_EQ(t.widget.operation, 4);
    // An axis of length zero would leave nothing to divide the later motion by.
    t.widget.elemBea(100, 100);   // on the start point itself: ignored
    EXPECT_EQ(t.widget.operation, 4);
    // 50 sideways against 10 down, so the end of the axis is moved to the start's y.
    t.widget.elemBeaUpdate(150, 110);   // further sideways: a horizontal axis
    EXPECT_EQ(t.widget.beaCurrent, QPointF(150, 100));
    t.widget.elemBea(150, 110);
    EXPECT_EQ(t.widget.operation, 5);
    // The factor is the distance from the start over the axis length: (200 - 100) / (150 - 100) =
    // 2. The vertical factor stays 1 because f[15] is off.
    t.widget.elemBeaUpdate(200, 170);
    EXPECT_DOUBLE_EQ(t.widget.scaleH, 2);
    EXPECT_DOUBLE_EQ(t.widget.scaleV, 1);
    t.widget.elemBea(200, 170);
    EXPECT_EQ(t.el(0)->mode() & 16, 16);
    EXPECT_DOUBLE_EQ(t.el(0)->d(Kvg::eScaleH), 2);
    EXPECT_DOUBLE_EQ(t.el(0)->d(Kvg::eScaleV), 1);
    EXPECT_EQ(t.el(0)->d(Kvg::eScaleX), 100);

    // a vertical axis when the pointer went further up or down
    Tools v;
    v.rects({{10, 10, 20, 20}});
    v.widget.settings().tool = 15;
    v.widget.elemBea(100, 100);   // both switches off: both come on
    // 40 up against 5 sideways gives a vertical axis with x held at 100.
    v.widget.elemBeaUpdate(105, 60);
    EXPECT_EQ(v.widget.beaCurrent, QPointF(100, 60));
    v.widget.elemBea(105, 60);
    // Only y counts on this axis: (20 - 100) / (60 - 100) = 2, and with both switches on it goes
    // to both factors.
    v.widget.elemBeaUpdate(0, 20);
    EXPECT_DOUBLE_EQ(v.widget.scaleH, 2);
    EXPECT_DOUBLE_EQ(v.widget.scaleV, 2);
}

TEST(EditTools, ArrangeMakesCopiesWithoutChangingTheMarked)
{
    struct Case {
        bool rectangle;
        double d22, d23;
        int copies;
    };
    // In a line d[22] is the number of copies. In a rectangle d[22] times d[23] places include the
    // original, so 3 x 2 gives five copies; a zero on either side gives none.
    const Case cases[] = {{false, 3, 0, 3}, {true, 3, 2, 5}, {false, 0, 0, 0}, {true, 2, 0, 0}, {true, 0, 4, 0}};
    for (const Case &k : cases) {
        Tools t;
        t.rects({{10, 10, 20, 20}});
        t.widget.settings().tool = 17;
        t.widget.settings().f[20] = k.rectangle ? 1 : 0;
        t.widget.settings().d[22] = k.d22;
        t.widget.settings().d[23] = k.d23;
        t.widget.settings().layer = 4;
        t.widget.elemBea(50, 50);
        t.widget.elemBeaUpdate(80, 70);
        // Counts of zero must not turn the step into infinity or NaN through a division.
        EXPECT_TRUE(std::isfinite(t.widget.stepX) && std::isfinite(t.widget.stepY));
        t.widget.elemBea(80, 70);
        ASSERT_EQ(int(t.widget.elements().size()), 1 + k.copies) << k.d22 << " " << k.d23;
        EXPECT_EQ(t.countRecords(3), 0);   // the marked element gets no change record
        EXPECT_EQ(t.countRecords(1), k.copies);
        EXPECT_EQ(t.el(0)->d(Kvg::eX), 10);
        QList<QPointF> at;
        for (size_t i = 1; i < t.widget.elements().size(); ++i) {
            EXPECT_EQ(t.el(int(i))->layer(), 4);
            at.append(QPointF(t.el(int(i))->d(Kvg::eX), t.el(int(i))->d(Kvg::eY)));
        }
        if (!k.rectangle && k.copies == 3) {
            // The motion (30, 20) divided by 3 is the step, so the last copy has made the whole
            // motion, to (40, 30).
            EXPECT_EQ(at, QList<QPointF>({{20, 16.666666666666668}, {30, 23.333333333333336}, {40, 30}}));
        }
        if (k.rectangle && k.copies == 5) {
            // The steps are 30 / 3 and 20 / 2, both 10. Copies are made column by column, leaving
            // out the original's place (10, 10).
            EXPECT_EQ(at, QList<QPointF>({{10, 20}, {20, 10}, {20, 20}, {30, 10}, {30, 20}}));
        }
    }
}

TEST(EditTools, MoveWithTheCopySwitchInsertsTheMovedCopy)
{
    for (bool copy : {false, true}) {
        Tools t;
        t.rects({{10, 10, 20, 20}});
        t.widget.settings().tool = 12;
        // With the copy switch the original stays at (10, 10) and the moved element is a new one,
        // hence an insert record instead of a change record. The marking is gone in both cases.
        t.widget.settings().f[13] = copy ? 1 : 0;
        t.widget.elemBea(10, 10);
        t.widget.elemBeaUpdate(30, 15);
        t.widget.elemBea(30, 15);
        ASSERT_EQ(t.widget.elements().size(), copy ? 2u : 1u);
        const elemTyp *moved = t.el(copy ? 1 : 0);
        EXPECT_EQ(moved->d(Kvg::eX), 30);
        EXPECT_EQ(moved->d(Kvg::eY), 15);
        if (copy) {
            EXPECT_EQ(t.el(0)->d(Kvg::eX), 10);
        }
        EXPECT_EQ(t.countRecords(copy ? 1 : 3), 1);
        EXPECT_TRUE(t.widget.marked.isEmpty());
    }
}

TEST(EditTools, NothingMarkedStartsNothing)
{
    Tools t;
    t.widget.settings().tool = 16;
    t.widget.elemBea(10, 10);
    // A tool without marked elements must not leave an operation waiting for a second click.
    EXPECT_EQ(t.widget.operation, 0);
}

TEST(EditTools, ShearFactorsFromThePointer)
{
    Tools t;
    t.rects({{10, 10, 20, 20}});
    t.widget.settings().tool = 16;
    t.widget.elemBea(0, 0);
    // The factors are the motion over 256, here also the icon's side: 64 / 256 = 0.25 and -128 /
    // 256 = -0.5.
    t.widget.elemBeaUpdate(64, -128);
    t.widget.elemBea(64, -128);
    EXPECT_EQ(t.el(0)->mode() & 4, 4);
    EXPECT_DOUBLE_EQ(t.el(0)->d(Kvg::eShearH), 0.25);
    EXPECT_DOUBLE_EQ(t.el(0)->d(Kvg::eShearV), -0.5);
}

TEST(EditTools, CentringOnTheActiveCentre)
{
    Tools t;
    t.rects({{0, 0, 20, 20}});
    // -1 stands for no active centre; centring then takes the icon's middle and keeps it as the
    // active one. A side of 20 puts the corner at 128 - 10 = 118.
    EXPECT_EQ(t.widget.zentrumX, -1);
    t.widget.markedElemsZent();
    EXPECT_EQ(t.el(0)->d(Kvg::eX), 118);
    EXPECT_EQ(t.el(0)->d(Kvg::eY), 118);
    EXPECT_EQ(t.widget.zentrumX, 128);
    EXPECT_EQ(t.widget.zentrumY, 128);
    // a centre set from a marking stays the active one
    t.widget.elemMark(1, t.widget.elements()[0].get(), nullptr);
    t.widget.zentrumX = t.widget.zentrumY = -1;
    // With no centre set, it is taken from the marked element, whose middle is now 118 + 10 = 128.
    t.widget.setZentrum();
    EXPECT_EQ(t.widget.zentrumX, 128);
    t.widget.markedClear();
    t.rects({{0, 0, 10, 10}});   // marks both
    t.widget.markedClear();
    // Only the second rectangle is marked now, and half its side of 10 gives 128 - 5 = 123.
    t.widget.elemMark(1, t.widget.elements()[1].get(), nullptr);
    t.widget.markedElemsZent();
    EXPECT_EQ(t.el(1)->d(Kvg::eX), 123);
}

} // namespace

namespace {

// Pixels of the grabbed canvas in the marked colour inside r.
int markedPixels(FicoWidget &w, const QRect &r)
{
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor mk = w.settings().c[11];
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, so both loops include
    // them.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += shot.pixelColor(x, y) == mk;
    return n;
}

TEST(EditTools, PreviewShowsWhereTheOperationPutsTheElements)
{
    struct Case {
        int tool;
        QPoint pointer;
        QRect where;   // where the preview must show, widget pixels
    };
    // a 20 x 20 rectangle at (10, 10); every operation starts at (10, 10)
    const Case cases[] = {
        {12, {110, 60}, {108, 58, 24, 24}},    // moved by (100, 50)
        {17, {110, 110}, {108, 108, 24, 24}},  // arranged: one copy one step away
        {13, {10, 50}, {-12, 8, 24, 24}},      // turned by 90 degrees about (10, 10)
    };
    for (const Case &k : cases) {
        Tools t;
        t.widget.resize(256, 256);
        t.widget.settings().c[11] = QColor(255, 0, 255);
        t.widget.settings().d[22] = 1;
        t.rects({{10, 10, 20, 20}});
        t.widget.settings().tool = k.tool;
        t.widget.elemBea(10, 10);
        const QRect inside = k.where.intersected(QRect(0, 0, 256, 256));
        // The marked square itself already shows the marked colour and its edge reaches into the
        // area of the turned one, so the preview is judged by the increase.
        const int before = markedPixels(t.widget, inside);
        t.widget.elemBeaUpdate(k.pointer.x(), k.pointer.y());
        EXPECT_GT(markedPixels(t.widget, inside), before + 20) << k.tool;
        const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
        // Pictures are saved for looking at when the variable names a directory; the result of the
        // test does not depend on them.
        if (!dir.isEmpty())
            t.widget.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficotool_%1.png").arg(k.tool));
    }
}

} // namespace
