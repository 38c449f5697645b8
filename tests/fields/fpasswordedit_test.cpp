// fpasswordedit_test.cpp: the eye icon of the password line.
#include "fields/fpasswordedit.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A plain red icon lets the paint tests recognise it by the colour of a single pixel.
QIcon redIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::red);
    return QIcon(pm);
}

class PasswordEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.setIcon(redIcon());
        edit.resize(200, 30);
        edit.setText(QStringLiteral("geheim"));
        edit.show();
        // A fatal failure here also keeps the test body from running, so no test clicks on a line
        // that never reached the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.grab();   // paints: the icon's left edge is known from here on
    }
    // The middle of the square at the right end whose side is the line's height: at 200 by 30 that
    // is (185, 15).
    QPoint onIcon() const { return QPoint(edit.width() - edit.height() / 2, edit.height() / 2); }

    FPasswordEdit edit;
};

} // namespace

TEST_F(PasswordEditTest, StartsHiddenAndTwoIconClicksRestoreIt)
{
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, onIcon());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(edit.isPlainShown());
    QTest::mouseClick(&edit, Qt::LeftButton, {}, onIcon());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_FALSE(edit.isPlainShown());
    EXPECT_EQ(edit.text(), QStringLiteral("geheim"));
}

TEST_F(PasswordEditTest, ClickOnTextDoesNotToggle)
{
    QSignalSpy clicks(&edit, &FPasswordEdit::iconClick);
    // x = 20 lies far left of the icon's square, which begins at 200 - 30 = 170.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(20, edit.height() / 2));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

TEST_F(PasswordEditTest, LongDragFromIconDoesNotToggle)
{
    QSignalSpy clicks(&edit, &FPasswordEdit::iconClick);
    // Starts at (185, 2) and ends at (189, 19): 17 px down, more than half of 30, yet inside the
    // square. So it is the distance that cancels the click, not leaving the icon.
    const QPoint start(onIcon().x(), 2);
    // more than half the height away, still over the icon
    const QPoint end(start.x() + 4, start.y() + edit.height() / 2 + 2);
    QTest::mousePress(&edit, Qt::LeftButton, {}, start);
    QTest::mouseMove(&edit, end);
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, end);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

    // a short wobble still counts as a click
    QTest::mousePress(&edit, Qt::LeftButton, {}, onIcon());
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, onIcon() + QPoint(2, 1));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(PasswordEditTest, IconIsPaintedAtTheRightEndAndTextKeepsClear)
{
    QImage img(edit.size(), QImage::Format_ARGB32);
    edit.render(&img);
    const int h = edit.height();
    EXPECT_EQ(QColor(img.pixel(edit.width() - h / 2, h / 2)), QColor(Qt::red));
    // x = 166 is four pixels left of the icon's square, so red here would mean the icon spills
    // into the text area.
    EXPECT_NE(QColor(img.pixel(edit.width() - h - 4, h / 2)), QColor(Qt::red));
    EXPECT_EQ(edit.textMargins().right(), h);
}

TEST_F(PasswordEditTest, NullIconPaintsNothingAndKeepsMarginOne)
{
    QSignalSpy clicks(&edit, &FPasswordEdit::iconClick);
    // Replaces the red icon from SetUp, so the click below hits the same spot as in the other
    // tests but must emit nothing.
    edit.setIcon(QIcon());
    QImage img(edit.size(), QImage::Format_ARGB32);
    edit.render(&img);
    const int h = edit.height();
    EXPECT_NE(QColor(img.pixel(edit.width() - h / 2, h / 2)), QColor(Qt::red));
    EXPECT_EQ(edit.textMargins().right(), 1);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, onIcon());
    EXPECT_EQ(clicks.count(), 0);
}

TEST(PasswordEditDefault, CarriesTheClientsEyeIcon)
{
    // Checked first, so that a missing resource shows up as such and not as a wrong margin or
    // colour below.
    ASSERT_FALSE(QIcon(QStringLiteral(":ico/private.png")).isNull());
    FPasswordEdit edit(QStringLiteral("x"));
    edit.resize(200, 30);
    QImage img(edit.size(), QImage::Format_ARGB32);
    edit.render(&img);
    EXPECT_EQ(edit.textMargins().right(), 30);
    // the icon is 22 px at (170, 4): its blue iris lies left of the pupil
    const QColor mid(img.pixel(178, 15));
    // The lead of 40 over red rules out white, grey and black pixels, whose channels are equal.
    EXPECT_GT(mid.blue(), mid.red() + 40);
}
