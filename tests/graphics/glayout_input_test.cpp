// Layout widget: keys, tool tips and the selection rectangle.
#include "layoutfixture.h"
#include "testgobj.h"

#include <QHelpEvent>
#include <QHoverEvent>
#include <QToolTip>

namespace {

class GlayoutKeys : public LayoutNetTest {
protected:
    // moveArt is static and would carry over into the next test. The program is still needed for
    // the second reset, so the base class cleans up last.
    void TearDown() override
    {
        Conv::moveArt = 0;
        prog->keyEvnr = 0;
        LayoutNetTest::TearDown();
    }
    // A layout with a selection rectangle from (10, 20) to (30, 40) and a cursor record.
    Glayout *selecting()
    {
        Glayout *lay = layout(Laytyp::GRI, 70);
        lay->cursorRecord = new KcwcurClass;
        lay->cursorMode = 2;
        // setCoords takes the two corner pixels, so the right edge is 30 and the bottom 40. The
        // QRect constructor would read the last two numbers as width and height.
        lay->selRect.setCoords(10, 20, 30, 40);
        return lay;
    }
};

TEST_F(GlayoutKeys, KeyCaptureReportsEvenWithASelection)
{
    Glayout *lay = selecting();
    // With this grab the left arrow would move the left edge to 9. The key capture set on the next
    // line has to win over that, so the rectangle must come out unchanged.
    Conv::moveArt = 9;
    prog->keyEvnr = 77;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The events go straight to the layout, so the test does not depend on which widget has the
    // focus.
    EXPECT_TRUE(lay->event(&left));
    EXPECT_TRUE(lay->event(&a));
    const QList<kceeventTyp> sent = settled();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Knopf);
    EXPECT_EQ(sent[0].evnr, 77u);
    EXPECT_EQ(sent[0].key, quint32(Qt::Key_Left));
    // Shift is reported as 2, a value of the program's own and not Qt's modifier flag.
    EXPECT_EQ(sent[0].modifiers, 2);
    EXPECT_EQ(sent[1].key, quint32(Qt::Key_A));
    QRect unchanged;
    unchanged.setCoords(10, 20, 30, 40);
    EXPECT_EQ(lay->selRect, unchanged);
}

// The grab decides which edges an arrow may move, one pixel for each key press. With 4 the whole
// rectangle moves, so Right turns 10..30 into 11..31. With 6 only the right edge goes to 31, and
// with 5 only the left one goes to 11. An arrow that does not fit the grab, such as Up with 5,
// changes nothing, and neither do the tested arrows with 3 and 13.
struct ArrowCase {
    const char *label;
    int grab;
    Qt::Key key;
    int l, t, r, b;   // expected coordinates
};

class GlayoutArrows : public GlayoutKeys, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GlayoutArrows, ArrowKeysMoveTheGrabbedEdges)
{
    const ArrowCase &c = GetParam();
    Glayout *lay = selecting();
    Conv::moveArt = c.grab;
    QTest::keyClick(lay, c.key);
    QRect expect;
    expect.setCoords(c.l, c.t, c.r, c.b);
    EXPECT_EQ(lay->selRect, expect);
    // Moving the edges stays within the layout; the server side hears nothing of it.
    EXPECT_TRUE(settled().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Grabs, GlayoutArrows,
    ::testing::Values(ArrowCase{"grab9Left", 9, Qt::Key_Left, 9, 20, 30, 40},
                      ArrowCase{"grab9Up", 9, Qt::Key_Up, 10, 19, 30, 40},
                      ArrowCase{"grab3Left", 3, Qt::Key_Left, 10, 20, 30, 40},
                      ArrowCase{"grab3Down", 3, Qt::Key_Down, 10, 20, 30, 40},
                      ArrowCase{"grab4Right", 4, Qt::Key_Right, 11, 20, 31, 40},
                      ArrowCase{"grab4Down", 4, Qt::Key_Down, 10, 21, 30, 41},
                      ArrowCase{"grab5Right", 5, Qt::Key_Right, 11, 20, 30, 40},
                      ArrowCase{"grab5Up", 5, Qt::Key_Up, 10, 20, 30, 40},
                      ArrowCase{"grab6Right", 6, Qt::Key_Right, 10, 20, 31, 40},
                      ArrowCase{"grab7Down", 7, Qt::Key_Down, 10, 20, 30, 41},
                      ArrowCase{"grab8Up", 8, Qt::Key_Up, 10, 19, 30, 40},
                      ArrowCase{"grab10Right", 10, Qt::Key_Right, 10, 20, 31, 40},
                      ArrowCase{"grab11Down", 11, Qt::Key_Down, 10, 20, 30, 41},
                      ArrowCase{"grab12Left", 12, Qt::Key_Left, 9, 20, 30, 40},
                      ArrowCase{"grab13Left", 13, Qt::Key_Left, 10, 20, 30, 40}),
    [](const ::testing::TestParamInfo<ArrowCase> &i) { return std::string(i.param.label); });

TEST_F(GlayoutKeys, SelectionStaysInsideItsBoundsAndAnchorsToTheNearEdge)
{
    Glayout *lay = selecting();
    lay->selMinX = 10;
    lay->selMinY = 0;
    lay->selMaxX = 100;
    lay->selMaxY = 100;
    // Grab 4 moves the rectangle as a whole, so at the bound it is pushed back with its size kept:
    // 9..29 becomes 10..30 again.
    Conv::moveArt = 4;
    lay->selAnchorX = 12;
    QTest::keyClick(lay, Qt::Key_Left);   // would leave the bounds: pushed back
    QRect expect;
    expect.setCoords(10, 20, 30, 40);
    EXPECT_EQ(lay->selRect, expect);
    // The anchor goes to the edge it is nearer to. 12 is 2 away from the left edge and 18 from the
    // right, so it becomes 10.
    EXPECT_EQ(lay->selAnchorX, 10);
    lay->selAnchorX = 29;
    QTest::keyClick(lay, Qt::Key_Right);
    expect.setCoords(11, 20, 31, 40);
    EXPECT_EQ(lay->selRect, expect);
    // 29 is close to the right edge, so the anchor lands on that edge where it is after the move,
    // at 31.
    EXPECT_EQ(lay->selAnchorX, 31);
}

// focusTab is the tab the keyboard stands on, -1 for none, and differs from the page that is
// active. Page 0 is active at the start, so an activePage of 1 means that the key switched the
// page.
struct TabKeyCase {
    const char *label;
    Qt::Key key;
    int focusTab;
    bool accepted;
    int activePage;   // index of the active page afterwards
    bool reported = false;   // the program reported the key (kind 28) to the key capture
};

class GlayoutTabKeys : public GlayoutKeys, public ::testing::WithParamInterface<TabKeyCase> {};

TEST_P(GlayoutTabKeys, TabContainerKeys)
{
    const TabKeyCase &c = GetParam();
    Glayout *tbh = layout(Laytyp::TBH, 80);
    Glayout *p0 = layout(Laytyp::TBN, 81, tbh);
    Glayout *p1 = layout(Laytyp::TBN, 82, tbh);
    // The order in this list gives the pages the indexes that focusTab refers to.
    tbh->tabs << p0 << p1;
    p0->activeTab = 1;
    p1->activeTab = 0;
    tbh->focusTab = c.focusTab;
    prog->keyEvnr = 77;   // a TBH keeps its keys from the key capture
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    tbh->event(&press);
    // A QKeyEvent is accepted when it is created, so the false expected for Enter without a
    // focused tab has to come from the handling.
    EXPECT_EQ(press.isAccepted(), c.accepted);
    EXPECT_EQ(p0->activeTab, c.activePage == 0 ? 1 : 0);
    EXPECT_EQ(p1->activeTab, c.activePage == 1 ? 1 : 0);
    QList<kceeventTyp> sent;
    int keyReports = 0;
    // Reports of the key capture are told by their number 77 and counted apart. What is left over
    // can only be about the change of page.
    for (const kceeventTyp &e : settled()) {
        if (e.evtyp == EvTyp::Knopf && e.evnr == 77u)
            ++keyReports;
        else
            sent.append(e);
    }
    EXPECT_EQ(keyReports, c.reported ? 1 : 0);
    // One event when the page changes and none otherwise. It names the page's layout, 82, and not
    // the container, 80.
    ASSERT_EQ(sent.size(), c.activePage == 1 ? 1 : 0);
    if (!sent.isEmpty()) {
        EXPECT_EQ(sent.first().evfkt, 40);
        EXPECT_EQ(sent.first().evsub, 82);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GlayoutTabKeys,
    ::testing::Values(TabKeyCase{"shiftConsumed", Qt::Key_Shift, 1, true, 0},
                      TabKeyCase{"scrollLockConsumed", Qt::Key_ScrollLock, 1, true, 0},
                      TabKeyCase{"returnShowsFocusedTab", Qt::Key_Return, 1, true, 1},
                      TabKeyCase{"spaceShowsFocusedTab", Qt::Key_Space, 1, true, 1},
                      TabKeyCase{"enterWithoutFocusTab", Qt::Key_Enter, -1, false, 0},
                      TabKeyCase{"otherKeyGoesToTheProgramsKeyCapture", Qt::Key_A, 1, true, 0, true}),
    [](const ::testing::TestParamInfo<TabKeyCase> &i) { return std::string(i.param.label); });

TEST_F(GlayoutKeys, FocusOutForgetsTheFocusedTab)
{
    Glayout *tbh = layout(Laytyp::TBH, 83);
    // Any tab other than -1 will do. Once the focus is gone, a later Enter finds no tab to show.
    tbh->focusTab = 2;
    QFocusEvent out(QEvent::FocusOut);
    tbh->event(&out);
    EXPECT_EQ(tbh->focusTab, -1);
}

// --- tool tips

class GlayoutToolTip : public LayoutNetTest {
protected:
    // Qt keeps one tool tip for the whole application, so a tip left open would be seen by the
    // next test.
    void TearDown() override
    {
        QToolTip::hideText();
        LayoutNetTest::TearDown();
    }
    // Returns the tip shown at a point, or an empty string if there is none. The checks inside are
    // EXPECT because an ASSERT returns without a value, which a function with a result does not
    // allow.
    QString tipAt(Glayout *lay, QPoint pos)
    {
        QToolTip::hideText();
        // hideText only starts a short delay, so the old tip can stay visible for a moment and
        // would be taken for the answer to the new event.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
        QHelpEvent help(QEvent::ToolTip, pos, lay->mapToGlobal(pos));
        EXPECT_TRUE(lay->event(&help));
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(GlayoutToolTip, AtTheOriginTheTipHides)
{
    Glayout *lay = layout(Laytyp::HOR, 90);
    lay->show();
    lay->objects << TestGobj::px(1, 0, 0, 20, 20, Qt::red, true, QStringLiteral("Kunde"));
    EXPECT_EQ(tipAt(lay, QPoint(5, 5)), QStringLiteral("Kunde"));
    // The origin lies inside the object that has just shown its tip. The tip must go because of
    // the point itself, not because nothing is there.
    QHelpEvent help(QEvent::ToolTip, QPoint(0, 0), lay->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(lay->event(&help));
    // generous for a slow machine, yet short of the ten seconds after which the tip
    // would hide by itself
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 8000));
}

TEST_F(GlayoutToolTip, LastObjectWithToolTextHiddenOnesIncluded)
{
    Glayout *lay = layout(Laytyp::HOR, 91);
    lay->show();
    lay->objects << TestGobj::px(1, 0, 0, 40, 40, Qt::red, true, QStringLiteral("unten"));
    Gobj *hidden = TestGobj::px(2, 20, 20, 20, 20, Qt::red, false, QStringLiteral("versteckt"));
    hidden->hidden = 1;
    // The last object covers both points that have a tip, so the search has to go on past an
    // object without a tool text instead of stopping at it.
    lay->objects << hidden << TestGobj::px(3, 0, 0, 40, 40);   // no tool text: passed over
    EXPECT_EQ(tipAt(lay, QPoint(10, 10)), QStringLiteral("unten"));
    EXPECT_EQ(tipAt(lay, QPoint(30, 30)), QStringLiteral("versteckt"));
    EXPECT_EQ(tipAt(lay, QPoint(60, 60)), QString());
}

TEST_F(GlayoutToolTip, GridCellsAndOutsideTheGrid)
{
    Glayout *grid = layout(Laytyp::GRI, 92);
    grid->show();
    grid->gridCols = 2;
    grid->gridRows = 1;
    grid->gridCellWidth = 50;
    grid->gridCellHeight = 30;
    grid->titleHeight = 10;
    grid->cells << new GlayoutCell << new GlayoutCell;
    grid->cells[1]->objects << TestGobj::px(5, 0, 0, 10, 10, Qt::red, true, QStringLiteral("Zelle"));
    // Less the column's 50 and the title's 10, the point is (5, 5) in the second cell, inside its
    // object.
    EXPECT_EQ(tipAt(grid, QPoint(55, 15)), QStringLiteral("Zelle"));
    EXPECT_EQ(tipAt(grid, QPoint(5, 15)), QString());
    // 45 less the title is 35, past the row's 30 pixels. Unlike findCellObj, the tool tip does not
    // move such a point back into the last row.
    EXPECT_EQ(tipAt(grid, QPoint(55, 45)), QString());   // below the only row
}

// The symbols line up from the right end of the title. With 0x0c both 0x04 and 0x08 are shown,
// 0x04 in slot 1 and 0x08 in slot 2; with 0x14 the 0x10 has slot 1.
struct TitleTipCase {
    const char *label;
    quint8 expander;
    quint8 symbols;
    bool customize;
    int slotFromRight;   // 0: the expander at the left, n: the n-th symbol slot from the right end
    int text;            // expected long text, 0 none
};

class GlayoutTitleTip : public GlayoutToolTip, public ::testing::WithParamInterface<TitleTipCase> {};

TEST_P(GlayoutTitleTip, TitleSymbolsExplainThemselves)
{
    const TitleTipCase &c = GetParam();
    Glayout *lay = layout(Laytyp::VER, 93, nullptr, [&](kcglayoutTyp &r) {
        r.flags11 = 0x04;
        r.titleState = c.expander;
        r.titleFlags = c.symbols;
        std::strcpy(r.title, "Kopf");
    });
    lay->init();
    lay->customizeMode = c.customize ? 1 : 0;
    lay->resize(400, 200);
    lay->show();
    // The width of one slot: the symbol with a gap of iWidth on either side. With a gap of 4, a
    // symbol of 16 and a title of 400, slot 1 would start at 376 and slot 2 at 352. The added 1
    // puts the point just inside the slot.
    const double k = 2 * lay->iWidth + lay->symbolSize;
    const double x = c.slotFromRight == 0 ? lay->iWidth + 1 : lay->titleWidth - c.slotFromRight * k + 1;
    // The expected text is fetched by its number, so the test does not depend on the wording.
    const QString expect = c.text ? texts->getLtx(c.text, 1) : QString();
    EXPECT_EQ(tipAt(lay, QPoint(int(x), 3)), expect);
}

INSTANTIATE_TEST_SUITE_P(Slots, GlayoutTitleTip,
    ::testing::Values(TitleTipCase{"expanderCollapse", 1, 0, false, 0, 790},
                      TitleTipCase{"expanderCustomize", 2, 0, true, 0, 787},
                      TitleTipCase{"noExpanderNoTip", 0, 0x10, false, 0, 0},
                      TitleTipCase{"search16", 0, 0x10, false, 1, 789},
                      TitleTipCase{"search16Of0x14", 0, 0x14, false, 1, 789},
                      TitleTipCase{"hideMode4", 0, 0x04, false, 1, 788},
                      TitleTipCase{"collapseAll8", 0, 0x0c, false, 2, 786},
                      TitleTipCase{"hideMode4Of0x0c", 0, 0x0c, false, 1, 788}),
    [](const ::testing::TestParamInfo<TitleTipCase> &i) { return std::string(i.param.label); });

// --- hover

TEST_F(GlayoutKeys, HoverOverTheSelectionTakesTheHandleShape)
{
    Glayout *lay = selecting();
    // The handles are set by hand, and those used here do not overlap, so each tested point lies
    // in one handle at most.
    lay->selHandles[0] = QRectF(10, 28, 4, 4);    // left edge
    lay->selHandles[4] = QRectF(10, 20, 4, 4);    // top-left corner
    lay->selHandles[5] = QRectF(27, 20, 4, 4);    // top-right corner
    struct Row {
        QPoint at;
        Qt::CursorShape shape;
    };
    // The open hand is not tied to the rectangle: it also appears just outside it at (31, 41) and
    // far away at (60, 60), as long as the selection mode is on and no handle is hit.
    for (const Row &r : {Row{QPoint(11, 29), Qt::SizeHorCursor}, Row{QPoint(11, 21), Qt::SizeFDiagCursor},
                         Row{QPoint(29, 21), Qt::SizeBDiagCursor}, Row{QPoint(20, 30), Qt::OpenHandCursor},
                         Row{QPoint(31, 41), Qt::OpenHandCursor}, Row{QPoint(60, 60), Qt::OpenHandCursor}}) {
        QHoverEvent hover(QEvent::HoverMove, QPointF(r.at), QPointF(r.at));
        lay->event(&hover);
        EXPECT_EQ(lay->cursor().shape(), r.shape) << r.at.x() << "," << r.at.y();
    }
    // without the selection mode the cursor goes back to the default
    lay->cursorMode = 0;
    QHoverEvent hover(QEvent::HoverMove, QPointF(20, 30), QPointF(20, 30));
    lay->event(&hover);
    EXPECT_EQ(lay->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GlayoutKeys, HoverOverAWideTabStripGrabs)
{
    Glayout *tbh = layout(Laytyp::TBH, 84);
    tbh->titleHeight = 20;
    tbh->extentWidth = 100;
    // The strip can be dragged only when it is wider than the layout, here 150 against 100. At 80
    // it fits, and the same point no longer counts.
    tbh->tabStripWidth = 150;
    QHoverEvent hover(QEvent::HoverMove, QPointF(50, 10), QPointF(50, 10));
    tbh->event(&hover);
    EXPECT_EQ(tbh->cursor().shape(), Qt::ClosedHandCursor);
    // y 25 lies below the title's 20 pixels, so the width of the strip does not matter.
    EXPECT_FALSE(tbh->checkInTabTitle(50, 25));
    tbh->tabStripWidth = 80;
    EXPECT_FALSE(tbh->checkInTabTitle(50, 10));
}

TEST_F(GlayoutKeys, CellHeightOfGridsAndFlows)
{
    Glayout *grid = layout(Laytyp::GRA, 85);
    grid->gridCellHeight = 17.9;
    Glayout *flow = layout(Laytyp::HOR, 86);
    flow->lineHeight = 13.5;
    // The fraction is cut off, not rounded: 17.9 gives 17.
    EXPECT_EQ(grid->getCellHeight(), 17);
    // The flow layout answers 40 and does not use its line height of 13.5.
    EXPECT_EQ(flow->getCellHeight(), 40);
}

} // namespace
