// colorpicker_test.cpp: the colour button: its look with and without opacity, the
// chooser on a right press, and picking from the screen on any other press.
#include "colselfixture.h"

#include "fields/colorpicker.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

using namespace colseltest;

namespace {

// The picker is given the address of colour, so a test changes what the button shows by assigning
// to colour, and reads back what the button took from the same variable.
class ColorPickerTest : public ColSelFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first: the picker is constructed with prog.
        ColSelFixture::SetUp();
        QPixmap pm(32, 32);
        pm.fill(Qt::black);
        icon = QIcon(pm);
        picker = std::make_unique<ColorPicker>(&colour, &icon, prog.get(), nullptr);
        picker->resize(40, 24);
        picker->setToolTip(QStringLiteral("Linienfarbe"));
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    }
    void TearDown() override
    {
        // The picker goes before the base tears down, since it was built with the fixture's prog.
        picker.reset();
        ColSelFixture::TearDown();
    }

    // Calls the button's own paint on a transparent image of its size, so the pixels are those
    // that paint drew, with no window background behind them.
    QImage look()
    {
        QImage img(picker->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        picker->paint(p);
        return img;
    }

    // colour and icon are declared before picker because members are destroyed in reverse order:
    // the picker holds pointers to both and must not outlive them.
    QColor colour = QColor(30, 60, 90);
    QIcon icon;
    std::unique_ptr<ColorPicker> picker;
};

TEST_F(ColorPickerTest, PaintsTheColourInsideAFrame)
{
    const QImage img = look();
    EXPECT_EQ(img.pixelColor(20, 12), QColor(30, 60, 90));
    // The colour already fills pixel (2, 2), so the frame may take up at most the two outermost
    // pixels on the left and at the top.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(30, 60, 90));
    const QColor frame = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    EXPECT_TRUE(near(img.pixelColor(20, 0), frame, 40)) << qPrintable(img.pixelColor(20, 0).name());
    EXPECT_TRUE(near(img.pixelColor(0, 12), frame, 40));
}

TEST_F(ColorPickerTest, TransparentColourShowsTheCheckerboard)
{
    // The picker sees the new value through its pointer. With alpha 0 nothing of the red may cover
    // the squares.
    colour = QColor(200, 10, 10, 0);
    const QImage img = look();
    const QColor grey(160, 160, 160);
    const QColor white(Qt::white);
    // row 0 starts grey, row 1 is shifted by one square
    EXPECT_EQ(img.pixelColor(2, 2), grey);
    // The samples lie 5 pixels apart, one square each. Counting squares from 0, an even sum of
    // column and row is grey: (22, 12) is column 4, row 2, so grey, and (27, 12) is column 5, row
    // 2, so white.
    EXPECT_EQ(img.pixelColor(7, 2), white);
    EXPECT_EQ(img.pixelColor(12, 2), grey);
    EXPECT_EQ(img.pixelColor(2, 7), white);
    EXPECT_EQ(img.pixelColor(7, 7), grey);
    EXPECT_EQ(img.pixelColor(22, 12), grey);
    EXPECT_EQ(img.pixelColor(27, 12), white);
}

TEST_F(ColorPickerTest, LeftPressPicksUntilTheNextPress)
{
    QTest::mousePress(picker.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // The release that belongs to the starting press must leave picking on.
    QTest::mouseRelease(picker.get(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(picker->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), picker.get());
    EXPECT_TRUE(picker->hasMouseTracking());

    screenColour() = QColor(5, 6, 7);
    // The position lies outside the 40 by 24 button, as it does when the pointer roams the screen.
    // The colour comes from screenColour(), which the test sets, and not from the real screen.
    QHoverEvent hover(QEvent::HoverMove, QPointF(50, 50), QPointF(49, 49));
    QApplication::sendEvent(picker.get(), &hover);
    EXPECT_EQ(colour.rgba(), QColor(5, 6, 7).rgba());
    screenColour() = QColor(70, 80, 90);
    // The same event is sent again after the screen colour changed, so the colour has to be read
    // afresh for each hover.
    QApplication::sendEvent(picker.get(), &hover);
    EXPECT_EQ(colour.rgba(), QColor(70, 80, 90).rgba());
    EXPECT_EQ(look().pixelColor(20, 12), QColor(70, 80, 90));

    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(picker->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(picker->hasMouseTracking());
    EXPECT_EQ(colour.rgba(), QColor(70, 80, 90).rgba());   // the last colour taken
    // A different screen colour makes a hover that still picked show up in the bound colour.
    screenColour() = QColor(1, 1, 1);
    QApplication::sendEvent(picker.get(), &hover);
    EXPECT_EQ(colour.rgba(), QColor(70, 80, 90).rgba());
}

TEST_F(ColorPickerTest, KeyEndsPickingAndHidingReleasesTheMouse)
{
    picker->setPicking(true);
    QTest::keyClick(picker.get(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    picker->setPicking(true);
    ASSERT_EQ(QWidget::mouseGrabber(), picker.get());
    // A hidden button that kept the grab would go on swallowing the mouse for the whole program,
    // so hiding has to end picking as well.
    picker->hide();
    EXPECT_FALSE(picker->isPicking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    picker->show();
    picker->setPicking(true);
    // Destroyed in the middle of picking, the button must leave no grab behind.
    picker.reset();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ColorPickerTest, PickerCursorHasItsHotSpotLowerLeft)
{
    const QCursor c = ScreenPick::pickerCursor(&icon);
    EXPECT_EQ(c.pixmap().size(), QSize(23, 23));
    // Pixel coordinates count from 0, so in a picture 23 high the lowest row is 22. Without an
    // icon the cursor falls back to the cross.
    EXPECT_EQ(c.hotSpot(), QPoint(0, 22));
    EXPECT_EQ(ScreenPick::pickerCursor(nullptr).shape(), Qt::CrossCursor);
}

struct DialogCase {
    const char *name;
    int knopf;        // 1 save, 3 cancel
    // Whether the bound colour is expected to change; if not, it must still be the one from before
    // the press.
    bool takesColour;
};

const DialogCase dialogCases[] = {
    {"savedColourBecomesTheBoundColour", 1, true},
    {"cancelLeavesTheBoundColour", 3, false},
};

class ColorPickerDialogTest : public ColorPickerTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(ColorPickerDialogTest, RightPressOpensTheChooserOnTheBoundColour)
{
    const DialogCase &c = GetParam();
    bool seen = false;
    QTimer poll;
    // The action is set up before the right press, because the press returns after the dialog has
    // been closed, and nothing else would close it.
    actWhenShown(poll, [this] { return picker->findChild<ColSel *>(); }, [&](ColSel &sel) {
        // Without this flag the cancel case would pass even if no dialog had opened, since the
        // colour is unchanged then too.
        seen = true;
        // The chooser takes its title from the button's tool tip, set in SetUp.
        EXPECT_EQ(sel.windowTitle(), QStringLiteral("Linienfarbe"));
        EXPECT_EQ(sel.startColor(), QColor(30, 60, 90));
        ColSelArea *basic = area(sel, ColSelArea::Basic);
        QTest::mouseClick(basic, Qt::LeftButton, {}, cellCentre(*basic, 20));
        QTest::mouseClick(knopf(sel, c.knopf), Qt::LeftButton);
    });
    QTest::mouseClick(picker.get(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(picker->isPicking());
    // Cell 20 is row 1, column 4, as a row has 16 cells: hue 4/16, with the saturation 0.5 and
    // lightness 0.25 of that row.
    const QColor chosen = QColor::fromHslF(4 / 16.0, 0.5, 0.25).toRgb();
    EXPECT_TRUE(near(colour, c.takesColour ? chosen : QColor(30, 60, 90)));
    EXPECT_EQ(picker->findChild<ColSel *>(), nullptr);   // the dialog is gone
}

INSTANTIATE_TEST_SUITE_P(ColorPicker, ColorPickerDialogTest, ::testing::ValuesIn(dialogCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
