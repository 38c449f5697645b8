// winpos_test.cpp: checking saved window positions against the screens, and taking
// the geometry of a moved window.
#include "core/basedata.h"
#include "core/winpos.h"

#include <gtest/gtest.h>

namespace {

// Feeds verifyWinPos and saveWinPos from two tables, each row giving a start position, the
// expected position and whether the settings count as changed. Both functions take the list of
// screens as an argument, so the tables can use invented screens. A position holds the screen's
// index in that list, then x, y, width and height, with x and y in coordinates shared by all
// screens. The last test uses the forms without a list, which work on the running application's
// screens and set the mark in the global baseData.
const QRect hd(0, 0, 1920, 1080);
// Starts where the first screen ends, so a window at x = 2000 lies on this one, with index 1.
const QRect rightOfHd(1920, 0, 3840, 2160);   // a larger second screen

struct VerifyCase {
    const char *name;
    QList<QRect> screens;
    winposTyp in;
    winposTyp out;
    bool changed;
};

// A position stands if its screen exists and holds the whole window; otherwise the window goes to
// 10, 10 on screen 0. In partlyOff, 1500 + 800 = 2300 goes beyond 1920. The size is cut to the
// first screen less 20 each way, 1900 by 1060 here, and a cut alone does not set the mark. With no
// screen at all, the size becomes 480 by 320.
const VerifyCase verifyCases[] = {
    {"noScreen", {}, {0, 100, 100, 800, 600}, {0, 10, 10, 480, 320}, true},
    {"vanishedScreen", {hd}, {1, 2000, 50, 800, 600}, {0, 10, 10, 800, 600}, true},
    {"negativeScreen", {hd, rightOfHd}, {-1, 50, 50, 800, 600}, {0, 10, 10, 800, 600}, true},
    {"offScreen", {hd}, {0, 3000, 3000, 800, 600}, {0, 10, 10, 800, 600}, true},
    {"partlyOff", {hd}, {0, 1500, 100, 800, 600}, {0, 10, 10, 800, 600}, true},
    {"onTheWrongScreen", {hd, rightOfHd}, {0, 2000, 100, 800, 600}, {0, 10, 10, 800, 600}, true},
    {"oversize", {hd}, {0, 0, 0, 2500, 1500}, {0, 10, 10, 1900, 1060}, true},
    // wholly on the large second screen but larger than the primary: cut, not moved
    {"oversizeOnSecondScreen", {hd, rightOfHd}, {1, 2000, 100, 3000, 2000}, {1, 2000, 100, 1900, 1060}, false},
    {"unchanged", {hd}, {0, 100, 100, 800, 600}, {0, 100, 100, 800, 600}, false},
    {"unchangedOnSecondScreen", {hd, rightOfHd}, {1, 2000, 100, 800, 600}, {1, 2000, 100, 800, 600}, false},
    {"neverSavedStays", {hd}, {0, 100, 100, 0, 0}, {0, 100, 100, 0, 0}, false},
};

class VerifyWinPosTest : public ::testing::TestWithParam<VerifyCase> {};

void expectPos(const winposTyp &got, const winposTyp &want)
{
    EXPECT_EQ(got.screen, want.screen);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

} // namespace

TEST_P(VerifyWinPosTest, MovesOntoAScreen)
{
    const VerifyCase &c = GetParam();
    winposTyp pos = c.in;
    bool changed = false;
    verifyWinPos(pos, c.screens, changed);
    expectPos(pos, c.out);
    EXPECT_EQ(changed, c.changed);

    // a mark already set stays set
    bool already = true;
    // Starts again from the row's input, as pos has been corrected by now. Rows that need no
    // correction matter here too: they must not clear the mark.
    winposTyp again = c.in;
    verifyWinPos(again, c.screens, already);
    EXPECT_TRUE(already);
}

INSTANTIATE_TEST_SUITE_P(Winpos, VerifyWinPosTest, ::testing::ValuesIn(verifyCases),
                         [](const auto &i) { return std::string(i.param.name); });

namespace {

struct SaveCase {
    const char *name;
    QRect rect;
    winposTyp before;
    winposTyp after;
    bool changed;
};

// The screen is found from the window's top left corner: 2000, 50 gives screen 1. A corner on no
// screen gives screen 0 but keeps its coordinates. A window at exactly 0, 0 is ignored, size
// included, while onlyYZero shows that a single zero is still a real position.
const SaveCase saveCases[] = {
    {"atOriginIgnored", QRect(0, 0, 640, 480), {0, 100, 100, 800, 600}, {0, 100, 100, 800, 600}, false},
    {"unchanged", QRect(100, 100, 800, 600), {0, 100, 100, 800, 600}, {0, 100, 100, 800, 600}, false},
    {"resized", QRect(100, 100, 900, 700), {0, 100, 100, 800, 600}, {0, 100, 100, 900, 700}, true},
    {"movedToSecondScreen", QRect(2000, 50, 640, 480), {0, 100, 100, 640, 480}, {1, 2000, 50, 640, 480}, true},
    {"movedBackToFirst", QRect(30, 40, 640, 480), {1, 2000, 50, 640, 480}, {0, 30, 40, 640, 480}, true},
    // a corner on no screen counts as the primary screen's
    {"cornerOffEveryScreen", QRect(-300, -200, 640, 480), {1, 2000, 50, 640, 480}, {0, -300, -200, 640, 480}, true},
    {"onlyYZero", QRect(500, 0, 640, 480), {0, 100, 100, 640, 480}, {0, 500, 0, 640, 480}, true},
};

class SaveWinPosTest : public ::testing::TestWithParam<SaveCase> {};

} // namespace

TEST_P(SaveWinPosTest, TakesTheGeometryOfAPlacedWindow)
{
    const SaveCase &c = GetParam();
    winposTyp pos = c.before;
    bool changed = false;
    // The order of this list decides the indexes the rows expect: hd is 0, rightOfHd is 1.
    saveWinPos(c.rect, pos, {hd, rightOfHd}, changed);
    expectPos(pos, c.after);
    EXPECT_EQ(changed, c.changed);
}

INSTANTIATE_TEST_SUITE_P(Winpos, SaveWinPosTest, ::testing::ValuesIn(saveCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Winpos, RectOfAPosition)
{
    // The screen index plays no part in the rectangle, and a negative x is passed on as it is.
    EXPECT_EQ(winposToRect({1, -5, 7, 300, 200}), QRect(-5, 7, 300, 200));
}

// The running application's screens (the offscreen platform has one) and the
// settings-changed mark of the global state.
TEST(Winpos, AgainstTheRunningScreensMarksTheGlobalSettings)
{
    const QList<QRect> screens = screenGeometries();
    // The positions expected below are all on screen 0, so the test stops if there is more than
    // one screen.
    ASSERT_EQ(screens.size(), 1);
    const QRect s = screens.first();
    // The mark is global and outlives this test, so its value is put back at the end.
    const bool before = baseData.login.changed;
    baseData.login.changed = false;

    // Starts to the right of the screen, so it must be moved; 50 by 40 is small enough not to be
    // cut.
    winposTyp pos{0, s.right() + 100, s.y() + 10, 50, 40};
    verifyWinPos(pos);
    expectPos(pos, {0, 10, 10, 50, 40});
    EXPECT_TRUE(baseData.login.changed);

    // Cleared again, so that the next check sees only what saveWinPos sets.
    baseData.login.changed = false;
    // The offsets of 20 and 30 keep the corner away from 0, 0, which would be ignored.
    saveWinPos(QRect(s.x() + 20, s.y() + 30, 60, 50), pos);
    expectPos(pos, {0, s.x() + 20, s.y() + 30, 60, 50});
    EXPECT_TRUE(baseData.login.changed);
    baseData.login.changed = before;
}
