// glayout_fill_test.cpp: the final placement's fills, stretch and centring, tab
// containers, charts without a size of their own, dialogs, and showing and hiding
// the widgets of a layout's objects.
#include "graphics/kkscrollarea.h"
#include "passfixture.h"

#include <QScreen>

#include <string>

namespace {

// One row describes a nested layout with a single child, the fill codes it carries and the size it
// must end with. In a VER a fillH of 1 takes the room as it is, so children of 100 and of 500
// pixels both give 400. A fillH of 3 only widens: 100 becomes 400, but 500 stays 500.
struct FillCase {
    const char *name;
    quint8 type;
    quint8 fillH, fillV;
    // Goes into the record's cols. A HOZ with a count of 2 keeps its 100 pixels although its fillH
    // is 1.
    quint16 perLine;
    double childW;
    bool dialog;
    double wantW, wantH;
};

// a layout nested in a top VER of a 400 × 300 window, holding one child of childW × 50
const FillCase fillCases[] = {
    {"horKeepsItsWidth", Laytyp::HOR, 0, 0, 0, 100, false, 100, 50},
    {"horFillsWidth", Laytyp::HOR, 1, 0, 0, 100, false, 400, 50},
    {"horFillsHeight", Laytyp::HOR, 0, 1, 0, 100, false, 100, 300},
    {"hozWithCountDoesNotFill", Laytyp::HOZ, 1, 0, 2, 100, false, 100, 50},
    {"verFillsWidth", Laytyp::VER, 1, 0, 0, 100, false, 400, 50},
    {"verFillShrinksToRoom", Laytyp::VER, 1, 0, 0, 500, false, 400, 50},
    {"verFillWhenRoomWidens", Laytyp::VER, 3, 0, 0, 100, false, 400, 50},
    {"verFillWhenRoomKeepsWider", Laytyp::VER, 3, 0, 0, 500, false, 500, 50},
    {"dialogNeverFillsWidth", Laytyp::HOR, 1, 0, 0, 100, true, 100, 50},
};

class FillTest : public PassTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ExtentByFill)
{
    const FillCase &c = GetParam();
    // The flag has to be on the window before the pass runs, since the same HOR with fillH 1 gives
    // 400 without it and 100 with it.
    if (c.dialog)
        win->winFlags |= R4winClass::dialogFlag;
    Glayout *outer = top(Laytyp::VER);
    Glayout *lay = nested(outer, c.type, 2, [&](kcglayoutTyp &r) {
        r.fillH = c.fillH;
        r.fillV = c.fillV;
        r.cols = c.perLine;
    });
    add(lay, TestGobj::px(0, 0, 0, c.childW, 50));
    layout(outer);
    EXPECT_DOUBLE_EQ(lay->extentWidth, c.wantW);
    EXPECT_DOUBLE_EQ(lay->extentHeight, c.wantH);
    // The widget's size is in whole pixels while the extent is a double. The wanted values are all
    // whole numbers, so the casts lose nothing.
    EXPECT_EQ(lay->size(), QSize(int(c.wantW), int(c.wantH)));
    // what the parent sizes by
    EXPECT_DOUBLE_EQ(lay->record->width, c.wantW);
    EXPECT_DOUBLE_EQ(lay->record->height, c.wantH);
}

INSTANTIATE_TEST_SUITE_P(Glayout, FillTest, ::testing::ValuesIn(fillCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PassTest, DialogRoomIsTheScreenLessItsMargins)
{
    win->winFlags |= R4winClass::dialogFlag;
    Glayout *lay = top(Laytyp::VER);
    add(lay, TestGobj::px(0, 0, 0, 10, 10));
    layout(lay);
    // The expected room is worked out from the screen the test runs on, because the window's own
    // 400 × 300 plays no part for a dialog. An available area of 800 × 600 would give 720 × 520.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // 10 mm on each side at 4 pixels per mm
    EXPECT_DOUBLE_EQ(lay->availWidth, screen.width() - 80);
    EXPECT_DOUBLE_EQ(lay->availHeight, screen.height() - 80);
}

TEST_F(PassTest, NestedLayoutCentredInItsParent)
{
    Glayout *outer = top(Laytyp::VER);
    add(outer, TestGobj::px(0, 0, 0, 300, 20));
    // Centring is asked for by the child's record, yet it is the parent that carries it out and
    // notes it in centreChildren. The first object makes the parent's content 300 wide, so the
    // 100-pixel layout starts at (300 - 100) / 2 = 100. Centring in the 400-pixel window would
    // give 150.
    Glayout *lay = nested(outer, Laytyp::HOR, 2, [](kcglayoutTyp &r) { r.gpos.alignH = 0x01; });
    add(lay, TestGobj::px(1, 0, 0, 100, 20));
    Glayout *plain = nested(outer, Laytyp::HOR, 3);
    add(plain, TestGobj::px(2, 0, 0, 100, 20));
    layout(outer);
    EXPECT_EQ(outer->centreChildren, 1);
    EXPECT_DOUBLE_EQ(lay->offsetInParentX, 100);
    EXPECT_EQ(lay->x(), 100);
    // The sibling without the alignment stays at the left edge, so the parent's flag does not move
    // every child.
    EXPECT_EQ(plain->x(), 0);
}

// A window's content taller than the window: the layout that may shrink gives up the
// difference, and what lies below it moves up.
TEST_F(PassTest, TopVerStretchShrinksTheLayoutThatMayShrink)
{
    win->widget->resize(400, 100);
    Glayout *outer = top(Laytyp::VER, [](kcglayoutTyp &r) { r.fillV = 1; });
    // The 0x02 marks this layout as the one that may shrink. The content is 150 + 20 = 170 pixels
    // in a window of 100, so the layout gives up 70 and ends at 80, and the object below it moves
    // from 150 to 80.
    Glayout *big = nested(outer, Laytyp::VER, 2, [](kcglayoutTyp &r) { r.flags37 = 0x02; });
    add(big, TestGobj::px(0, 0, 0, 100, 150));
    TestGobj *below = add(outer, TestGobj::px(1, 0, 0, 50, 20));
    layout(outer);
    EXPECT_DOUBLE_EQ(big->record->height, 80);
    EXPECT_EQ(big->height(), 80);
    EXPECT_DOUBLE_EQ(below->y, 80);
    EXPECT_DOUBLE_EQ(outer->extentHeight, 100);
}

TEST_F(PassTest, ChartWithoutOwnSizeFillsItsLayout)
{
    Glayout *lay = top(Laytyp::VER);
    TestGobj *chart = add(lay, TestGobj::px(0, 0, 0, 10, 10, Qt::red, true, QString(), 17));
    // A chart counts as having no size of its own when its block's width and height are zero. The
    // second chart has the same kind 17 but keeps its block, and so stays 10 wide.
    chart->block.width = 0;
    chart->block.height = 0;
    TestGobj *sized = add(lay, TestGobj::px(1, 0, 0, 10, 10, Qt::red, true, QString(), 17));
    layout(lay);
    EXPECT_DOUBLE_EQ(chart->width, lay->availWidth);
    EXPECT_DOUBLE_EQ(chart->height, lay->availHeight);
    // Pins the room itself, so that the comparison of the chart with availWidth above cannot hold
    // for two equally wrong values.
    EXPECT_DOUBLE_EQ(lay->availWidth, 400);
    EXPECT_DOUBLE_EQ(sized->width, 10);
}

TEST_F(PassTest, TabContainerTakesItsLargestPageAndActivatesTheAskedOne)
{
    Glayout *outer = top(Laytyp::VER);
    Glayout *tabs = nested(outer, Laytyp::TBH, 2);
    Glayout *first = nested(tabs, Laytyp::TBN, 3);
    add(first, TestGobj::px(0, 0, 0, 100, 50));
    Glayout *second = nested(tabs, Laytyp::TBN, 4, [](kcglayoutTyp &r) { r.titleState = 0x10; });
    add(second, TestGobj::px(1, 0, 0, 200, 80));
    // The container finds its pages through this list, so it is filled before the pass. The page's
    // place in it is its tab index.
    tabs->tabs = {first, second};
    layout(outer);

    EXPECT_DOUBLE_EQ(tabs->titleWidth, tabs->contentWidth);
    // the container fills the room its parent offers
    EXPECT_DOUBLE_EQ(tabs->contentWidth, 400);
    // The taller page decides, 80 against 50. The width does not follow the pages in this way: the
    // widest is 200, but the container takes the 400 offered.
    EXPECT_GE(tabs->contentHeight, 80);
    // both pages start at the container's cursor
    EXPECT_EQ(first->record->x, second->record->x);
    EXPECT_EQ(first->record->y, second->record->y);
    EXPECT_EQ(second->activeTab, 1);
    EXPECT_EQ(first->activeTab, 0);
    // The request to be activated is used up by the pass. If the bit stayed set, a later pass
    // would find the same request again.
    EXPECT_EQ(second->record->titleState & 0x10, 0);
}

TEST_F(PassTest, ShowingElementsKeepsHiddenLayoutsAndInactivePagesHidden)
{
    Glayout *outer = top(Laytyp::VER);
    Glayout *plain = nested(outer, Laytyp::VER, 2);
    Glayout *userHidden = nested(outer, Laytyp::VER, 3, [](kcglayoutTyp &r) { r.titleState = 0x20; });
    Glayout *page = nested(outer, Laytyp::TBN, 4);
    Glayout *shownPage = nested(outer, Laytyp::TBN, 5);
    shownPage->activeTab = 1;
    // The button is a local with outer as its parent. It must be destroyed before outer is,
    // because a QWidget deletes the children it still has.
    QWidget button(outer);
    TestGobj *knopf = add(outer, TestGobj::px(1, 0, 0, 30, 10, Qt::red, true, QString(), 2));
    knopf->element = &button;

    outer->setElemVisible(false);
    // The casts give the list one element type; the Glayout pointers and the plain QWidget pointer
    // would not deduce to a common one.
    for (QWidget *w : {static_cast<QWidget *>(plain), static_cast<QWidget *>(userHidden),
                       static_cast<QWidget *>(page), static_cast<QWidget *>(shownPage), &button})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(outer->elementsHidden, 1);

    outer->setElemVisible(true);
    // isHidden looks at the widget's own state, so this holds even if the window is not on the
    // screen. isVisible would need every ancestor to be shown as well.
    EXPECT_FALSE(plain->isHidden());
    EXPECT_TRUE(userHidden->isHidden());
    EXPECT_TRUE(page->isHidden());
    EXPECT_FALSE(shownPage->isHidden());
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(outer->elementsHidden, 0);

    // in the field-hiding mode the hidden layout shows, and its children learn the mode
    outer->customizeMode = 1;
    outer->setElemVisible(true);
    EXPECT_FALSE(userHidden->isHidden());
    EXPECT_EQ(userHidden->customizeMode, 1);
}

// A widthMm of 0 leaves the width to the window. With 200 the layout is laid out for 200 * 4 = 800
// pixels, while the area around it still ends at the window's 400 × 300.
struct ScrollCase {
    const char *name;
    double childW, childH;
    double widthMm;
    QRect wantArea;
};

// a top VER in a scroll area of a 400 × 300 window
const ScrollCase scrollCases[] = {
    {"smallContentSmallArea", 100, 50, 0, QRect(0, 0, 100, 50)},
    {"largeContentWindowSize", 600, 800, 0, QRect(0, 0, 400, 300)},
    {"fixedWidthLaidOutWiderScrolls", 600, 800, 200, QRect(0, 0, 400, 300)},
};

class ScrollFitTest : public PassTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollFitTest, ScrollAreaFitsTheContentWithinTheWindow)
{
    const ScrollCase &c = GetParam();
    win->widthMm = c.widthMm;
    auto *area = new KKScrollArea(prog.get(), nullptr, win->widget);
    Glayout *lay = top(Laytyp::VER);
    // The layout has to know its area before the pass, which sizes the area along with the
    // content. setWidget then makes the layout a child of the area's viewport.
    lay->scrollArea = area;
    area->setWidget(lay);
    add(lay, TestGobj::px(0, 0, 0, c.childW, c.childH));
    layout(lay);

    EXPECT_EQ(lay->scrollOwner, lay);
    EXPECT_EQ(area->geometry(), c.wantArea);
    // A resizable area would stretch the layout to its viewport and undo the size the pass gave
    // it, which is the content's size even where the area is smaller.
    EXPECT_FALSE(area->widgetResizable());
    EXPECT_EQ(lay->size(), QSize(int(c.childW), int(c.childH)));
    for (ScrollWidget *arrow : lay->scrollArrows)
        EXPECT_NE(arrow, nullptr);
    if (c.widthMm > 0) {
        EXPECT_DOUBLE_EQ(lay->availWidth, c.widthMm * 4);
        EXPECT_DOUBLE_EQ(lay->windowAvailWidth, 400);
    }
    delete lay;   // takes its scroll area and arrows with it
}

INSTANTIATE_TEST_SUITE_P(Glayout, ScrollFitTest, ::testing::ValuesIn(scrollCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
