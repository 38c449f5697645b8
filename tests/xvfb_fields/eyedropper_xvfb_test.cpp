// eyedropper_xvfb_test.cpp: the eyedroppers read real screen pixels: over a window
// filled with a known colour they pick that colour. Runs under Xvfb (xcb platform).
#include "fields/colorpicker.h"
#include "fields/colselfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QScreen>

using namespace colseltest;

namespace {

const QColor known(17, 170, 85);

class EyedropperXvfbTest : public ColSelFixture {
protected:
    void SetUp() override
    {
        ColSelFixture::SetUp();
        ScreenPick::setPixelReader(nullptr);   // the real screen
        target.setAutoFillBackground(true);
        QPalette pal = target.palette();
        pal.setColor(QPalette::Window, known);
        target.setPalette(pal);
        target.setGeometry(60, 60, 200, 160);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        QCursor::setPos(target.mapToGlobal(QPoint(100, 80)));
    }

    // Sends hover moves to w until check holds, at most 20 s: the X server shows
    // the window's pixels some time after it was exposed.
    template <class Check>
    bool hoverUntil(QWidget *w, Check check)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            QHoverEvent hover(QEvent::HoverMove, QPointF(1, 1), QPointF(0, 0));
            QApplication::sendEvent(w, &hover);
            if (check())
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QWidget target;
};

TEST_F(EyedropperXvfbTest, ScreenGrabReadsTheWindowsColour)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QColor got;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && !near(got, known)) {
        got = ScreenPick::pixelAt(target.mapToGlobal(QPoint(100, 80)));
        QTest::qWait(50);
    }
    EXPECT_TRUE(near(got, known)) << qPrintable(got.name());
}

TEST_F(EyedropperXvfbTest, ChooserPicksTheColourUnderThePointer)
{
    ColSel dlg(QColor(255, 0, 0), QStringLiteral("Xvfb"), prog.get(), nullptr);
    dlg.move(320, 60);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // the screen as a person would see it, for looking at
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(R4_BINARY_DIR "/screenshots"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(R4_BINARY_DIR "/screenshots/colsel-xvfb.png"));
    dlg.setPicking(true);
    EXPECT_TRUE(hoverUntil(&dlg, [&] { return near(dlg.selectedColor(), known); }))
        << qPrintable(dlg.selectedColor().name());
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.isPicking());
    EXPECT_TRUE(near(dlg.selectedColor(), known));
}

TEST_F(EyedropperXvfbTest, ColourButtonPicksTheColourUnderThePointer)
{
    QColor colour(0, 0, 0);
    ColorPicker picker(&colour, nullptr, prog.get(), nullptr);
    picker.setGeometry(320, 300, 40, 24);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.setPicking(true);
    EXPECT_TRUE(hoverUntil(&picker, [&] { return near(colour, known); })) << qPrintable(colour.name());
    picker.setPicking(false);
}

} // namespace
