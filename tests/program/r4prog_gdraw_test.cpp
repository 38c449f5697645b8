// r4prog_gdraw_test.cpp: the controller creates its drawing object with its screen
// conversions and measures it anew when the hardware record changes.
#include "progfixture.h"

#include "core/conv.h"
#include "program/gdraw.h"

TEST(R4progGdraw, ConstructionGivesADrawingObjectOnTheProgramsScreen)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    Gdraw *g = prog.getGdraw();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getProg(), &prog);
    EXPECT_DOUBLE_EQ(g->getMmPerPixH(), 0.25);
    EXPECT_DOUBLE_EQ(g->getMmPerPixV(), 0.5);
    EXPECT_DOUBLE_EQ(g->getThinLine(), 3);   // 0.75 mm across
}

TEST(R4progGdraw, NewHardwareReinitialisesTheSameDrawingObject)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    Gdraw *before = prog.getGdraw();
    kcrbhwinfoTyp finer = quarterMillimetre();
    finer.mmPerPxX = 0.125;
    finer.mmPerPxY = 0.125;
    finer.dotsPerInchX = finer.dotsPerInchY = 203.2;
    prog.setHwinfo(finer);
    ASSERT_EQ(prog.getGdraw(), before);
    EXPECT_DOUBLE_EQ(before->getMmPerPixH(), 0.125);
    EXPECT_DOUBLE_EQ(before->getMmPerPixV(), 0.125);
    EXPECT_DOUBLE_EQ(before->getThinLine(), 6);
    EXPECT_DOUBLE_EQ(prog.getConv()->mm2pixH(0.75), before->getThinLine());
}
