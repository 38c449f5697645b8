// wlayout_editor_test.cpp: rearranging a program's windows by drag and drop: the drop
// zones as a pure table, and drops on a controller with a stored arrangement (the tree,
// the names of new containers, sizes), putting back, the tool window, following W.
#include "wlayoutfixture.h"

#include "graphics/wlayoutmanager.h"
#include "graphics/wlayoutzones.h"
#include "net/events/events.h"
#include "program/creators.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace WlayoutRec;

// QRect takes both corners as inside the rectangle, so the width is x2 - x1 + 1: corners(0, 280,
// 39, 319) is 40 by 40 pixels.
QRect corners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }
// Both sides are 0 long, and the corners are those of a default QRect, so this also equals
// QRect().
const QRect nothing = corners(0, 0, -1, -1);

// ---- the zones, pure

struct EdgeCase {
    const char *name;
    // Strip width in pixels, from which the side of the squares and the half used for centring are
    // taken.
    int s;
    QSize editor;
    QRect left, right, top, bottom;
};

// Empty on purpose: gtest needs a named class to tie the cases to the test body.
class WlayoutEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(WlayoutEdgeTest, SquaresSitInTheMiddleOfEachEdge)
{
    // GetParam returns a reference into gtest's own copy of the case, which outlives the test
    // body.
    const EdgeCase &c = GetParam();
    const WlayoutEdges e = wlayoutEdgeSquares(c.s, c.editor);
    EXPECT_EQ(e.left, c.left);
    EXPECT_EQ(e.right, c.right);
    EXPECT_EQ(e.top, c.top);
    EXPECT_EQ(e.bottom, c.bottom);
}

// Worked for "even": half of 40 is 20, so the left square starts at y = 600 / 2 - 20 = 280 and the
// top one at x = 500 - 20 = 480. The right one starts at 1000 - 1 - 40 = 959 and ends at 998, one
// pixel short of the last column. QRect compares corners, so even the empty squares of strip 0
// must have the right position.
const EdgeCase edgeCases[] = {
    {"even", 40, QSize(1000, 600), corners(0, 280, 39, 319), corners(959, 280, 998, 319), corners(480, 0, 519, 39),
     corners(480, 559, 519, 598)},
    // an odd strip is rounded down to even; the half is still taken from the odd one
    {"odd", 41, QSize(1000, 600), corners(0, 280, 39, 319), corners(959, 280, 998, 319), corners(480, 0, 519, 39),
     corners(480, 559, 519, 598)},
    {"zeroStripIsEmpty", 0, QSize(100, 50), corners(0, 25, -1, 24), corners(99, 25, 98, 24), corners(50, 0, 49, -1),
     corners(50, 49, 49, 48)},
};
// The case name becomes part of the test's name; gtest accepts letters, digits and underscores
// there, and the names must differ within a table.
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutEdgeTest, ::testing::ValuesIn(edgeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The window (100, 100)-(599, 299) in an editor of 1000 x 600 with a strip of 40:
// w = 499, f = 99, h = 199, hh = 99, M = 199.
const QRect sel = corners(100, 100, 599, 299);

// One mouse position: the selected window, the point, and the kind and target rectangle that must
// come out, in editor coordinates.
struct ZoneCase {
    const char *name;
    QRect selection;
    QPoint p;
    // Holds one of the drop... constants; dropNone goes together with the empty target.
    int kind;
    QRect target;
};

class WlayoutZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(WlayoutZoneTest, KindAndTarget)
{
    const ZoneCase &c = GetParam();
    const QSize editor(1000, 600);
    // The edge squares are made with the same strip and editor size as the drop itself; with
    // different values the two would no longer fit together.
    const WlayoutDrop d = wlayoutDropAt(c.selection, wlayoutEdgeSquares(40, editor), editor, 40, c.p);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.target, c.target);
}

// The cells start at x1 + f = 199, x1 + 2f = 298 and x2 - 2f = 401, each 99 wide, and the right
// column at x2 - f = 500. Targets are larger than the zones: a side drop takes half the width, 499
// / 2 = 249 pixels (100 to 348), the tab drop a band as high as the strip (100 to 139), and an
// edge drop a quarter of the editor, 999 / 4 = 249 wide or 599 / 4 = 149 high.
const ZoneCase zoneCases[] = {
    {"leftEdge", sel, QPoint(0, 300), dropLeftEdge, corners(0, 0, 248, 598)},
    {"rightEdge", sel, QPoint(998, 319), dropRightEdge, corners(750, 0, 998, 598)},
    {"topEdge", sel, QPoint(500, 20), dropTopEdge, corners(0, 0, 998, 148)},
    {"bottomEdge", sel, QPoint(480, 598), dropBottomEdge, corners(0, 450, 998, 598)},
    // the edge square wins over the zones of a window lying under it
    {"edgeBeforeWindow", corners(0, 0, 999, 599), QPoint(10, 300), dropLeftEdge, corners(0, 0, 248, 598)},
    {"justBesideEdge", sel, QPoint(40, 300), dropNone, nothing},
    {"upperLeftCell", sel, QPoint(199, 100), dropAbove, corners(100, 100, 598, 198)},
    {"upperLeftCellLast", sel, QPoint(297, 198), dropAbove, corners(100, 100, 598, 198)},
    {"upperRightCell", sel, QPoint(401, 150), dropAbove, corners(100, 100, 598, 198)},
    {"upperRightCellLast", sel, QPoint(499, 198), dropAbove, corners(100, 100, 598, 198)},
    {"lowerCentre", sel, QPoint(300, 199), dropBelow, corners(100, 199, 598, 297)},
    {"lowerCentreLast", sel, QPoint(499, 297), dropBelow, corners(100, 199, 598, 297)},
    {"leftColumn", sel, QPoint(100, 250), dropLeft, corners(100, 100, 348, 298)},
    {"leftColumnLast", sel, QPoint(198, 298), dropLeft, corners(100, 100, 348, 298)},
    {"rightColumn", sel, QPoint(500, 120), dropRight, corners(349, 100, 597, 298)},
    {"rightColumnLast", sel, QPoint(598, 298), dropRight, corners(349, 100, 597, 298)},
    {"upperMiddle", sel, QPoint(298, 100), dropTab, corners(100, 100, 598, 139)},
    {"upperMiddleLast", sel, QPoint(396, 198), dropTab, corners(100, 100, 598, 139)},
    // w = 499 leaves 4 pixels between the middle and the right cell; the last row and
    // the last column belong to no zone
    {"gapBetweenCells", sel, QPoint(398, 150), dropNone, nothing},
    {"gapLastRow", sel, QPoint(300, 299), dropNone, nothing},
    {"gapLastColumn", sel, QPoint(599, 250), dropNone, nothing},
    {"outsideTheWindow", sel, QPoint(700, 250), dropNone, nothing},
    {"noWindow", QRect(), QPoint(300, 200), dropNone, nothing},
    // a fifth of the width is 0: the cells and columns are empty, only the centre is left
    {"tinyWindowCentre", corners(300, 300, 303, 303), QPoint(301, 301), dropBelow, corners(300, 301, 302, 301)},
    {"tinyWindowTop", corners(300, 300, 303, 303), QPoint(301, 300), dropNone, nothing},
    {"pointWindow", corners(300, 300, 300, 300), QPoint(300, 300), dropNone, nothing},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutZoneTest, ::testing::ValuesIn(zoneCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Checks the path first by its bounds and then by painting it and reading single pixels, since the
// bounds alone would not show a line that is missing or too long.
TEST(WlayoutZoneGridTest, LinesDivideTheWindowIntoItsZones)
{
    const QPainterPath grid = wlayoutZoneGrid(sel);
    // The size is x2 - x1 = 499 by y2 - y1 = 199, one less than the QRect's own width and height,
    // because the path runs from corner pixel to corner pixel.
    EXPECT_EQ(grid.boundingRect(), QRectF(100, 100, 499, 199));
    // the vertical line at x1 + 2f runs over the upper half only
    QImage img(1000, 600, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the white checks below depend on this fill.
    img.fill(Qt::white);
    QPainter p(&img);
    // Without antialiasing a pen of width 1 gives full black pixels, so exact colours can be
    // compared.
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(grid);
    p.end();
    EXPECT_EQ(img.pixel(298, 150), qRgb(0, 0, 0));
    // 298 is x1 + 2f, but y = 250 lies below M = 199, where that line must have ended.
    EXPECT_EQ(img.pixel(298, 250), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(199, 250), qRgb(0, 0, 0));    // x1 + f, full height
    EXPECT_EQ(img.pixel(300, 199), qRgb(0, 0, 0));    // M, between the columns
    // Same height as M, but x = 150 is inside the left column, which the horizontal line must not
    // cross.
    EXPECT_EQ(img.pixel(150, 199), qRgb(255, 255, 255));
    // With nothing selected there must be no lines at all.
    EXPECT_TRUE(wlayoutZoneGrid(QRect()).isEmpty());
}

// ---- drops on a program's arrangement

enum Zone { Above, Below, Left, Right, Tab, Gap };

// Adds to the base fixture what a drag needs: opening the editor, points inside the zones, and
// synthetic mouse events sent to the editor. A test first makes its windows, then builds the
// arrangement from records, then opens the editor, and compares the result as the text that tree()
// gives.
class WlayoutEditorTest : public WlayoutFixture {
protected:
    void SetUp() override
    {
        WlayoutFixture::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on without the
        // splitter records.
        ASSERT_NE(Creators::splitters(), nullptr);
        // Away from the screen's corner, local and global coordinates differ, so a mix-up between
        // them shows in the results.
        mw->move(40, 30);
        // the controller's filter on every window, as when it makes them
        prog->resizeGate = true;
    }
    void TearDown() override
    {
        // The editor is a child of mw and not owned here; the pointer is cleared before the base
        // fixture takes things down.
        editor = nullptr;
        WlayoutFixture::TearDown();
    }

    // The window is found later as "WI" plus its number, so 11 becomes WI11, while the title is
    // what a tab shows.
    R4winClass *win(qint32 evnr, const QString &title)
    {
        R4winClass *w = addWindow(evnr, title);
        // Through this filter prog sees the moves and resizes of the window, which the tests on
        // following and rebuilding depend on.
        w->widget->installEventFilter(prog);
        return w;
    }
    void threeWindows()
    {
        win(11, QStringLiteral("Eins"));
        win(12, QStringLiteral("Zwei"));
        win(13, QStringLiteral("Drei"));
    }

    // Call it once per test: the same toggle closes an editor that is already open, as
    // ClosingWhileDraggingPutsTheWindowBack uses it. Windows and arrangement must exist before.
    WlayoutManager *open()
    {
        prog->toggleWlayoutManager();
        // Lets work queued by the opening finish before a test reads parts, mask or geometry.
        QCoreApplication::processEvents();
        editor = prog->getWlayoutManager();
        return editor;
    }

    // Searches all levels below mw by object name and gives nullptr if there is none, for instance
    // once a container has been removed.
    QWidget *w(const QString &name) const { return mw->findChild<QWidget *>(name); }
    // Also nullptr if the name belongs to something other than a QSplitter; WlayoutDropTest relies
    // on that.
    QSplitter *splitter(const QString &name) const { return mw->findChild<QSplitter *>(name); }
    // Goes through global coordinates because x may sit several splitters deep and is no child of
    // the editor. Needs an open editor.
    QRect rectOf(QWidget *x) const { return QRect(editor->mapFromGlobal(x->mapToGlobal(QPoint(0, 0))), x->size()); }

    // Points of the zones of a part at r (editor coordinates).
    static QPoint zone(const QRect &r, Zone z)
    {
        // The same arithmetic as in the zone table: width() - 1 is x2 - x1. For (100, 100)-(599,
        // 299) f is 99 and m is 99, so Above gives (248, 149) inside the cell 199 to 297, and Tab
        // gives (347, 149) inside 298 to 396.
        const int f = (r.width() - 1) / 5;
        const int m = (r.height() - 1) / 2;
        switch (z) {
        case Above: return QPoint(r.left() + f + f / 2, r.top() + m / 2);
        case Below: return QPoint(r.center().x(), r.top() + m + m / 2);
        case Left: return QPoint(r.left() + f / 2, r.top() + m / 2);
        // Counted from the right edge, because the pixels left over by the division by 5 lie
        // before the right cell: 599 - 49 = 550, inside 500 to 598.
        case Right: return QPoint(r.right() - f / 2, r.top() + m / 2);
        case Tab: return QPoint(r.left() + 2 * f + f / 2, r.top() + m / 2);
        case Gap: return QPoint(r.center().x(), r.bottom());   // the last row is no zone
        }
        // Not reached for the enumerators above; it gives the function a value on every path.
        return QPoint();
    }

    // Picks up at from and drags to the point that to() gives once the window is out
    // (the arrangement has closed the gap by then); the release follows unless stop.
    template <class To>
    void drag(QPoint from, To to, bool stop = false)
    {
        // Hovering without a button comes first, since it selects the part under the mouse that
        // the press then picks up.
        mouse(editor, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        mouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // One pixel of movement with the button held is enough to begin the drag. The event loop
        // then runs, so that the neighbours have their new sizes before to() measures them.
        mouse(editor, QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Evaluated here and not by the caller: a point worked out before the pick-up could fall
        // into another zone once the remaining windows have grown.
        const QPoint at = to();
        mouse(editor, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Leaves the drag in progress for a look at mode, hint or tree; the test then sends the
        // release itself or closes the editor.
        if (stop)
            return;
        mouse(editor, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    }
    void dragTo(QWidget *from, QWidget *onto, Zone z)
    {
        // The lambda measures onto when drag() calls it, after from has left the arrangement. The
        // start point is measured at once.
        drag(rectOf(from).center(), [=] { return zone(rectOf(onto), z); });
    }
    void dragToEdge(QWidget *from, QPoint at)
    {
        // A fixed point is enough here, because the edge squares depend on the editor's size and
        // not on the windows.
        drag(rectOf(from).center(), [=] { return at; });
    }

    // Length along the splitter's direction, the side in which its children share the space.
    int extent(QWidget *x, Qt::Orientation o) const { return o == Qt::Vertical ? x->height() : x->width(); }

    // Set by open() and not owned; a test that closes the editor must set it to nullptr.
    WlayoutManager *editor = nullptr;
};

TEST_F(WlayoutEditorTest, OpensOverWWithTheStoredCounterAndTheToolWindow)
{
    threeWindows();
    // The second argument of header chooses the container: 1 gives an LH splitter, 2 an LV
    // splitter and 3 a TB tab widget. Number 7 is nested first in container 1, which puts its two
    // windows ahead of WI13 in tree order.
    build({begin(), header(1, 1, 2, 7, 0.5), header(7, 2), window(7, 11, 0.5), window(7, 12, 0.5),
           window(1, 13, 0.5)});
    // Still 0 after the build, so the 7 found later comes from opening the editor.
    ASSERT_EQ(prog->containerCounter, 0);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(editor->parentWidget(), mw);
    EXPECT_EQ(editor->geometry(), QRect(QPoint(0, 0), mw->size()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(prog->containerCounter, 7);   // the highest stored container number
    EXPECT_EQ(editor->stripWidth(), 40);    // 10 mm at 0.25 mm a pixel
    // parts: the three windows, in tree order; the mask is their union
    QStringList names;
    for (const WidgetInfo &p : editor->getParts())
        names << p.widget->objectName();
    EXPECT_EQ(names, QStringList({"WI11", "WI12", "WI13"}));
    // Built from the windows themselves and not from getParts(), so the mask is compared with an
    // independent result.
    QRegion all;
    for (const char *n : {"WI11", "WI12", "WI13"})
        all += rectOf(w(QLatin1String(n)));
    EXPECT_EQ(editor->mask(), all);
    // the tool window: caption, OK hidden, Cancel
    QWidget *tool = editor->toolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(editor->okButton()->text(), QStringLiteral("save"));
    // isVisibleTo asks whether the button would show along with the tool window, so it tests the
    // button's own hidden state. OK stays hidden as long as nothing has changed.
    EXPECT_FALSE(editor->okButton()->isVisibleTo(tool));
    EXPECT_TRUE(editor->cancelButton()->isVisibleTo(tool));
    EXPECT_NE(tool->findChild<QLabel *>()->text().indexOf(QStringLiteral("Arrange windows")), -1);
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(WlayoutEditorTest, HoveringATabSelectsTheTabOnly)
{
    // WI11 and WI12 become the pages of TB3, so index 1 is the tab of WI12.
    threeWindows();
    build({begin(), header(1, 2), header(3, 3), window(1, 13, 0.5), nested(1, 3, 0.5), window(3, 11, 1.0),
           window(3, 12, 1.0)});
    ASSERT_NE(open(), nullptr);
    auto *tabs = mw->findChild<QTabWidget *>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    const QPoint barAt = editor->mapFromGlobal(tabs->tabBar()->mapToGlobal(QPoint(0, 0)));
    // tabRect is in the tab bar's coordinates; shifting it by the bar's origin gives the editor's,
    // in which mouse points and the selection are expressed.
    const QRect second = tabs->tabBar()->tabRect(1).translated(barAt);
    mouse(editor, QEvent::MouseMove, second.center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(editor->getHovered().tab, 1);
    EXPECT_EQ(editor->getHovered().widget.data(), w(QStringLiteral("WI12")));
    EXPECT_EQ(editor->getSelection(), second);
    // below the tab bar the tab widget itself
    const QRect whole = rectOf(tabs);
    mouse(editor, QEvent::MouseMove, whole.center(), Qt::NoButton, Qt::NoButton);
    // -1 stands for no single tab: the whole tab widget is hovered, and a drag from here would
    // concern all of it.
    EXPECT_EQ(editor->getHovered().tab, -1);
    EXPECT_EQ(editor->getHovered().widget.data(), tabs);
    EXPECT_EQ(editor->getSelection(), whole);
}

TEST_F(WlayoutEditorTest, AboveInAVerticalSplitterSharesTheHoveredPlace)
{
    threeWindows();
    // Of 600 pixels the shares give 120, 180 and 300.
    build({begin(), header(1, 2), window(1, 11, 0.2), window(1, 12, 0.3), window(1, 13, 0.5)});
    ASSERT_NE(open(), nullptr);
    QWidget *eins = w(QStringLiteral("WI11"));
    QWidget *zwei = w(QStringLiteral("WI12"));
    QWidget *drei = w(QStringLiteral("WI13"));
    // Stopped before the release, so that mode 2, the drop kind and the hint can be seen while the
    // window is in hand.
    drag(rectOf(eins).center(), [&] { return zone(rectOf(drei), Above); }, true);
    EXPECT_EQ(editor->getMode(), 2);
    EXPECT_EQ(editor->getDropKind(), int(dropAbove));
    EXPECT_EQ(editor->getHintText(), QStringLiteral("Insert at top"));
    // Nothing has moved since the last mouse event, so measuring again gives the same point.
    mouse(editor, QEvent::MouseButtonRelease, zone(rectOf(drei), Above), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(WI12,WI11,WI13)"));
    // the two neighbours share what they had together; the third keeps its size
    EXPECT_EQ(eins->height(), drei->height());
    // Equal heights alone would also hold for two collapsed windows. Expected is (120 + 300) / 2 =
    // 210 for both.
    EXPECT_GT(eins->height(), 100);
    // 0.3 of 600, the height from before the drag, although WI12 had a different neighbour in the
    // meantime.
    EXPECT_EQ(zwei->height(), 180);
    EXPECT_EQ(zwei->height() + eins->height() + drei->height(), 600);
    EXPECT_TRUE(eins->isVisible());
    EXPECT_TRUE(editor->isChanged());
    EXPECT_TRUE(editor->okButton()->isVisibleTo(editor->toolWindow()));
    EXPECT_EQ(editor->getMode(), 1);
}

// A drop of one window on another in a splitter of three, with the tree that must result.
struct DropCase {
    const char *name;
    int orientation;   // of the stored splitter LH1/LV1
    const char *from;
    const char *onto;
    // A Zone value, kept as int and cast back in the test.
    int zone;
    const char *tree;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture.
class WlayoutDropTest : public WlayoutEditorTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(WlayoutDropTest, DropMakesTheTree)
{
    const DropCase &c = GetParam();
    threeWindows();
    build({begin(), header(1, quint8(c.orientation)), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    // The names are looked up before the drag starts, while both windows are still in the
    // arrangement.
    dragTo(w(QLatin1String(c.from)), w(QLatin1String(c.onto)), Zone(c.zone));
    EXPECT_EQ(tree(top()), QLatin1String(c.tree));
    EXPECT_TRUE(editor->isChanged());
    // a new splitter of two shares the hovered window's place half and half
    const QString made = tree(top()).mid(4, 3);
    // For "LH1(LV2(WI13,WI11),WI12)" the three characters from index 4 are "LV2". In a flat tree
    // they are "WI1", which names no splitter, so the size check is left out there.
    if (QSplitter *sp = splitter(made)) {
        // An odd length cannot be halved exactly, hence one pixel of tolerance.
        EXPECT_NEAR(extent(sp->widget(0), sp->orientation()), extent(sp->widget(1), sp->orientation()), 1);
    }
}

// A drop along the splitter's own direction inserts the window beside the hovered one and makes no
// container. A drop across it puts a new splitter in the hovered window's place, holding both in
// the order of the drop side. Its number is 2, because opening set the counter to the stored 1.
const DropCase dropCases[] = {
    {"aboveInHorizontal", 1, "WI13", "WI11", Above, "LH1(LV2(WI13,WI11),WI12)"},
    {"belowInHorizontal", 1, "WI13", "WI11", Below, "LH1(LV2(WI11,WI13),WI12)"},
    {"leftInHorizontal", 1, "WI13", "WI12", Left, "LH1(WI11,WI13,WI12)"},
    {"rightInHorizontal", 1, "WI11", "WI12", Right, "LH1(WI12,WI11,WI13)"},
    {"leftInVertical", 2, "WI13", "WI11", Left, "LV1(LH2(WI13,WI11),WI12)"},
    {"rightInVertical", 2, "WI13", "WI11", Right, "LV1(LH2(WI11,WI13),WI12)"},
    {"belowInVertical", 2, "WI11", "WI12", Below, "LV1(WI12,WI11,WI13)"},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutDropTest, ::testing::ValuesIn(dropCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(WlayoutEditorTest, UpperMiddleOfAWindowMakesATabWidgetInItsPlace)
{
    threeWindows();
    // The stored container is number 4, so the new tab widget must become TB5.
    build({begin(), header(4, 1), window(4, 11, 0.3), window(4, 12, 0.3), window(4, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    QWidget *eins = w(QStringLiteral("WI11"));
    dragTo(w(QStringLiteral("WI13")), eins, Tab);
    // The hovered window becomes the first tab and the dropped one the second; the brackets hold
    // the tab titles.
    EXPECT_EQ(tree(top()), QStringLiteral("LH4(TB5[Eins,Drei](WI11,WI13),WI12)"));
    auto *tabs = mw->findChild<QTabWidget *>(QStringLiteral("TB5"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Eins tip"));
    EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("Drei tip"));
    EXPECT_EQ(tabs->tabBar()->tabTextColor(1), modelColour(-5));
    EXPECT_TRUE(tabs->isMovable());
    EXPECT_TRUE(tabs->usesScrollButtons());
    // WI13 is at index 3 and WI12 at 2, so the windows made here start at 1. The controller's
    // entry must point to the new tab widget too, not just the widget tree.
    EXPECT_EQ(prog->windows().at(3)->tabWidget.data(), tabs);
}

TEST_F(WlayoutEditorTest, TabZoneOfATabWidgetAppendsATab)
{
    threeWindows();
    win(14, QStringLiteral("Vier"));
    build({begin(), header(1, 2), header(3, 3), window(1, 13, 0.3), window(1, 14, 0.3), nested(1, 3, 0.4),
           window(3, 11, 1.0), window(3, 12, 1.0)});
    ASSERT_NE(open(), nullptr);
    auto *tabs = mw->findChild<QTabWidget *>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    // The zone is taken from the tab widget's whole rectangle and lies a quarter of the way down,
    // so the tab widget itself is hovered and not one of its tabs.
    dragTo(w(QStringLiteral("WI14")), tabs, Tab);
    // The existing TB3 takes the window as its last tab; no new container is made.
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(WI13,TB3[Eins,Zwei,Vier](WI11,WI12,WI14))"));
    EXPECT_EQ(tabs->tabToolTip(2), QStringLiteral("Vier tip"));
    EXPECT_EQ(tabs->tabBar()->tabTextColor(2), modelColour(-5));
}

TEST_F(WlayoutEditorTest, DraggingATabPageMovesOnlyItAndAnEmptiedTabWidgetGoes)
{
    threeWindows();
    build({begin(), header(1, 2), header(3, 3), window(1, 13, 0.5), nested(1, 3, 0.5), window(3, 11, 1.0),
           window(3, 12, 1.0)});
    ASSERT_NE(open(), nullptr);
    // A QPointer, because the tab widget is deleted within this test and the check for that must
    // not read a dangling pointer.
    QPointer<QTabWidget> tabs = mw->findChild<QTabWidget *>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    // Measured anew on each call, since the bar moves when the arrangement changes.
    auto tabAt = [&](int i) {
        const QPoint barAt = editor->mapFromGlobal(tabs->tabBar()->mapToGlobal(QPoint(0, 0)));
        return tabs->tabBar()->tabRect(i).translated(barAt).center();
    };
    QWidget *drei = w(QStringLiteral("WI13"));
    drag(tabAt(1), [&] { return zone(rectOf(drei), Below); });
    // One page is enough to keep a tab widget alive.
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(WI13,WI12,TB3[Eins](WI11))"));
    EXPECT_TRUE(w(QStringLiteral("WI12"))->isVisible());
    // The entry of WI12 must let go of the tab widget when the page leaves; otherwise it would
    // still point to TB3 when that is deleted.
    EXPECT_EQ(prog->windows().at(2)->tabWidget.data(), nullptr);
    drag(tabAt(0), [&] { return zone(rectOf(drei), Right); });
    EXPECT_TRUE(tabs.isNull());
    // Dropping to the right in a vertical splitter needs a new horizontal one, LH4, as 3 was the
    // highest stored number.
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(LH4(WI13,WI11),WI12)"));
}

TEST_F(WlayoutEditorTest, TopEdgeMakesANewRootWithAQuarterOfTheHeight)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    QPointer<QWidget> oldRoot = top();
    // (500, 5) is inside the top square, which covers x 480 to 519 and y 0 to 39 in an editor of
    // 1000 x 600.
    dragToEdge(w(QStringLiteral("WI13")), QPoint(500, 5));
    EXPECT_EQ(tree(top()), QStringLiteral("LV2(WI13,LH1(WI11,WI12))"));
    // The old root is kept and becomes the second child of the new one.
    ASSERT_FALSE(oldRoot.isNull());
    auto *root = qobject_cast<QSplitter *>(top());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->geometry(), mw->contentsRect());
    // The dropped window gets 600 / 4 = 150, the old root the rest.
    EXPECT_EQ(root->sizes(), QList<int>({150, 450}));
    // the editor lies above the new root
    const QObjectList kids = mw->children();
    // Qt keeps sibling widgets in stacking order, so a later index in children() means further to
    // the front.
    EXPECT_GT(kids.indexOf(editor), kids.indexOf(root));
    // and the right edge: a new horizontal root with the window last
    dragToEdge(w(QStringLiteral("WI11")), QPoint(990, 300));
    // Taking WI11 out leaves LH1 with WI12 alone; LH1 goes and WI12 moves up into LV2. The new
    // root takes number 3.
    EXPECT_EQ(tree(top()), QStringLiteral("LH3(LV2(WI13,WI12),WI11)"));
    EXPECT_EQ(qobject_cast<QSplitter *>(top())->sizes(), QList<int>({750, 250}));
}

TEST_F(WlayoutEditorTest, ReleaseOverAGapPutsTheWindowBackWithItsSizes)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    auto *root = qobject_cast<QSplitter *>(top());
    // Read before the pick-up, because the sizes change as soon as WI12 is out.
    const QList<int> recorded = root->sizes();
    QWidget *eins = w(QStringLiteral("WI11"));
    drag(rectOf(w(QStringLiteral("WI12"))).center(), [&] { return zone(rectOf(eins), Gap); }, true);
    EXPECT_EQ(editor->getDropKind(), int(dropNone));
    EXPECT_EQ(editor->getHintText(), QStringLiteral("Does not work"));
    // During the drag the window is really out of the splitter and its neighbours have closed up.
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI13)"));
    mouse(editor, QEvent::MouseButtonRelease, zone(rectOf(eins), Gap), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));
    EXPECT_EQ(root->sizes(), recorded);
    EXPECT_TRUE(w(QStringLiteral("WI12"))->isVisible());
    // Putting back is no change, so OK must stay hidden as well.
    EXPECT_FALSE(editor->isChanged());
    EXPECT_FALSE(editor->okButton()->isVisibleTo(editor->toolWindow()));

    // released outside the editor: back as well
    drag(rectOf(w(QStringLiteral("WI13"))).center(), [] { return QPoint(1200, 300); });
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));
    EXPECT_EQ(root->sizes(), recorded);
    EXPECT_EQ(editor->getMode(), 1);
    EXPECT_FALSE(editor->isChanged());
}

TEST_F(WlayoutEditorTest, ASingleWindowProgramKeepsItsRoot)
{
    win(11, QStringLiteral("Eins"));
    build({begin(), header(1, 2), window(1, 11, 1.0)});
    ASSERT_NE(open(), nullptr);
    QPointer<QWidget> root = top();
    QWidget *eins = w(QStringLiteral("WI11"));
    drag(rectOf(eins).center(), [] { return QPoint(500, 300); }, true);
    // The root loses its only window but must not be removed as an emptied nested splitter would
    // be.
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(tree(top()), QStringLiteral("LV1()"));
    mouse(editor, QEvent::MouseButtonRelease, QPoint(500, 300), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(WI11)"));
    // an edge drop has nothing to stand beside: the root takes it again
    dragToEdge(eins, QPoint(500, 5));
    // No new root is made around an empty one: the same object must still be there with its
    // number.
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(top(), root.data());
    EXPECT_EQ(tree(top()), QStringLiteral("LV1(WI11)"));
    EXPECT_TRUE(eins->isVisible());
}

TEST_F(WlayoutEditorTest, PutBackWhoseSplitterWentLandsInTheRoot)
{
    threeWindows();
    build({begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 1.0), window(1, 12, 0.25),
           window(1, 13, 0.25)});
    // Confirms the start, a nested splitter with a single window, so that a later failure can be
    // traced to the drag.
    ASSERT_EQ(tree(top()), QStringLiteral("LH1(LV2(WI11),WI12,WI13)"));
    ASSERT_NE(open(), nullptr);
    QPointer<QSplitter> lv2 = splitter(QStringLiteral("LV2"));
    QWidget *zwei = w(QStringLiteral("WI12"));
    drag(rectOf(w(QStringLiteral("WI11"))).center(), [&] { return zone(rectOf(zwei), Gap); }, true);
    EXPECT_TRUE(lv2.isNull());   // emptied at the drag start
    mouse(editor, QEvent::MouseButtonRelease, zone(rectOf(zwei), Gap), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    // The remembered place was inside LV2, which no longer exists, so the window is appended at
    // the end of the root.
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI12,WI13,WI11)"));
    EXPECT_TRUE(w(QStringLiteral("WI11"))->isVisible());
}

// The counter before the call, the kind of tree that is live, and the number that must come out.
struct CounterCase {
    const char *name;
    int counter;
    const char *tree;   // the live containers when the next number is taken
    int next;
};

class WlayoutCounterTest : public WlayoutEditorTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(WlayoutCounterTest, NextNumberSkipsLiveContainers)
{
    const CounterCase &c = GetParam();
    threeWindows();
    // Compares the text and not the pointers. An empty arrangement gives a root with number 0,
    // which the wrap case needs.
    if (QLatin1String(c.tree) == QLatin1String("LV0"))
        build({});
    else
        build({begin(), header(1, 1), header(3, 3), nested(1, 3, 0.5), window(1, 11, 0.5), window(3, 12, 1.0),
               window(3, 13, 1.0)});
    ASSERT_EQ(tree(top()).left(3), QLatin1String(c.tree).left(3));
    // The counter is 8 bits wide, so 255 + 1 gives 0.
    prog->containerCounter = quint8(c.counter);
    // Static, so no editor is opened here; the live containers are looked up below mw.
    EXPECT_EQ(WlayoutManager::nextContainerNumber(prog, mw), c.next);
    // The number taken is also stored, so the next call goes on from there.
    EXPECT_EQ(prog->containerCounter, c.next);
}

// Live numbers are 1 and 3 for "LH1" and 0 for "LV0". From 0 the next is 1, which is live, so 2;
// from 2 it is 3, also live, so 4; from 255 with LV0 it is 0, live, so 1.
const CounterCase counterCases[] = {
    {"plain", 7, "LH1", 8},
    {"wrapsAfter255", 255, "LH1", 0},
    {"wrapSkipsLiveZero", 255, "LV0", 1},
    {"skipsLiveOne", 0, "LH1", 2},
    {"skipsThree", 2, "LH1", 4},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutCounterTest, ::testing::ValuesIn(counterCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Counts the arrangement reports (1010) that reach the controller.
class ReportSpy : public QObject {
public:
    // The numbers in order of arrival: 1 from OK, 0 from Cancel.
    QList<int> numbers;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The type must be tested before the cast, since other events to the controller are not
        // EventType objects.
        if (int(e->type()) == WlayoutManager::reportEvent) {
            numbers << static_cast<EventType *>(e)->number;
            // Stops the report here, so the controller does not act on it and the test sees the
            // editor's own behaviour alone.
            return true;
        }
        return false;
    }
};

TEST_F(WlayoutEditorTest, OkAndCancelReportAndTheEditorStays)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    ReportSpy spy;
    prog->installEventFilter(&spy);
    // click() works on a hidden button as long as it is enabled, so no change has to be made
    // first.
    editor->okButton()->click();
    editor->cancelButton()->click();
    // Runs while the spy is still installed, so that reports waiting in the queue pass through it.
    QCoreApplication::processEvents();
    prog->removeEventFilter(&spy);
    EXPECT_EQ(spy.numbers, QList<int>({1, 0}));
    EXPECT_EQ(prog->getWlayoutManager(), editor);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(WlayoutEditorTest, AfterARebuildTheEditorLiesAboveTheNewTree)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    dragTo(w(QStringLiteral("WI13")), w(QStringLiteral("WI11")), Below);
    ASSERT_EQ(tree(top()), QStringLiteral("LH1(LV2(WI11,WI13),WI12)"));
    // what a Cancel does: the stored arrangement again
    prog->splitterCreate();
    QCoreApplication::processEvents();
    // A second round for work that the first one may have queued.
    QCoreApplication::processEvents();
    ASSERT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));
    const QObjectList kids = mw->children();
    EXPECT_GT(kids.indexOf(editor), kids.indexOf(top()));
    ASSERT_EQ(editor->getParts().size(), 3);
    for (const WidgetInfo &p : editor->getParts()) {
        ASSERT_FALSE(p.widget.isNull());
        // The parts must refer to the new root; entries from before the rebuild would point to
        // deleted widgets.
        EXPECT_EQ(p.splitter.data(), top());
        EXPECT_EQ(p.rect, rectOf(p.widget.data())) << p.widget->objectName().toStdString();
    }
}

TEST_F(WlayoutEditorTest, FollowsMovesAndResizesOfW)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    mw->installEventFilter(prog);   // as the controller does with its main widget
    ASSERT_NE(open(), nullptr);
    QWidget *tool = editor->toolWindow();
    const QPoint toolBefore = tool->pos();
    mw->move(mw->pos() + QPoint(50, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(tool->pos(), toolBefore + QPoint(50, 20));
    // Height of the title bar with the frame above it, 0 on a platform that draws none.
    const int strip = mw->geometry().top() - mw->frameGeometry().top();
    EXPECT_EQ(tool->pos(), mw->frameGeometry().topLeft() + QPoint(strip + 10, 2));

    mw->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->size(), QSize(800, 500));
    QRegion all;
    for (const WidgetInfo &p : editor->getParts())
        EXPECT_EQ(p.rect, rectOf(p.widget.data())) << p.widget->objectName().toStdString();
    for (const char *n : {"WI11", "WI12", "WI13"})
        all += rectOf(w(QLatin1String(n)));
    EXPECT_EQ(editor->mask(), all);
    // The last column of a width of 800: after the resize the windows must fill W again up to its
    // right edge.
    EXPECT_EQ(all.boundingRect().right(), 799);
}

TEST_F(WlayoutEditorTest, AMovedWindowRebuildsTheParts)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    auto *root = qobject_cast<QSplitter *>(top());
    root->setSizes({500, 200, 300});   // as a program command would
    QCoreApplication::processEvents();
    for (const WidgetInfo &p : editor->getParts())
        EXPECT_EQ(p.rect, rectOf(p.widget.data())) << p.widget->objectName().toStdString();
    // The first window is 500 wide, so the second starts at 500.
    EXPECT_EQ(editor->getParts().at(1).rect.left(), 500);
}

// Windows moved in a burst (a new arrangement moves all of them): the editor's view is
// rebuilt once, when the event loop runs, and then lies over the last places.
TEST_F(WlayoutEditorTest, ABurstOfMovesRebuildsTheViewOnce)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    // Counts the rebuild event without handling it. A local class cannot have Q_OBJECT, but
    // overriding a virtual function does not need it.
    struct CountRebuilds : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (int(e->type()) == 1011)
                ++n;
            // Passes the event on, so the editor really rebuilds and the rectangles can be checked
            // afterwards.
            return false;
        }
    } rebuilds;
    editor->installEventFilter(&rebuilds);
    auto *root = qobject_cast<QSplitter *>(top());
    root->setSizes({200, 300, 500});
    root->setSizes({500, 200, 300});
    // Two rounds of moves have been reported by now, yet the rebuild waits for the event loop.
    EXPECT_EQ(rebuilds.n, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilds.n, 1);
    for (const WidgetInfo &p : editor->getParts())
        EXPECT_EQ(p.rect, rectOf(p.widget.data())) << p.widget->objectName().toStdString();
    // 500 comes from the second setSizes; the first would have given 200.
    EXPECT_EQ(editor->getParts().at(1).rect.left(), 500);
    editor->removeEventFilter(&rebuilds);
}

TEST_F(WlayoutEditorTest, ClosingWhileDraggingPutsTheWindowBack)
{
    threeWindows();
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    QPointer<QWidget> tool = editor->toolWindow();
    // Left with the button down, so the editor is closed with WI12 in hand.
    drag(rectOf(w(QStringLiteral("WI12"))).center(), [] { return QPoint(300, 300); }, true);
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI13)"));
    prog->toggleWlayoutManager();
    // Cleared at once, because the toggle ends the editor's life and the fixture's pointer would
    // dangle.
    editor = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(prog->getWlayoutManager(), nullptr);
    EXPECT_TRUE(tool.isNull());
    // Back between its neighbours and not just appended.
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));
}

// ---- a picture of a drag in progress, for a person to look at

TEST_F(WlayoutEditorTest, PictureOfADrag)
{
    withBuiltInColours();
    const char *colours[] = {"#d8e8f8", "#f8e0c8", "#d8f0d0"};
    const char *titles[] = {"Kunden", "Auftrag", "Notizen"};
    for (int i = 0; i < 3; ++i) {
        R4winClass *x = win(11 + i, QString::fromLatin1(titles[i]));
        x->widget->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colours[i])));
        // Makes the widget paint the background from its style sheet, which the colour checks
        // below need.
        x->widget->setAttribute(Qt::WA_StyledBackground);
        auto *box = new QVBoxLayout(x->widget);
        auto *label = new QLabel(QString::fromLatin1(titles[i]), x->widget);
        label->setStyleSheet(QStringLiteral("font: bold 20px; color: #334;"));
        box->addWidget(label, 0, Qt::AlignCenter);
    }
    build({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), window(1, 13, 0.4)});
    ASSERT_NE(open(), nullptr);
    QWidget *eins = w(QStringLiteral("WI11"));
    drag(rectOf(w(QStringLiteral("WI13"))).center(), [&] { return zone(rectOf(eins), Tab); }, true);
    // An ASSERT, because target is meaningful for the pixel checks only if the drop kind is right.
    ASSERT_EQ(editor->getDropKind(), int(dropTab));
    const QRect target = editor->getTarget();
    // Renders mw with its children, so the editor's drawing is blended over the windows. Image
    // pixels equal widget coordinates at a device pixel ratio of 1.
    const QImage img = mw->grab().toImage();
    const QString dir = QStringLiteral(R4_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/wlayout_editor_drag.png")));
    // the target strip is tinted with colour -106 over the window's light blue
    const QColor under(0xd8, 0xe8, 0xf8);
    const QColor tint = prog->getModCol(char(-106));
    const QColor seen = img.pixelColor(target.left() + 3, target.top() + 3);
    // The tint covers by half, so the result is the mean of both colours: red 0xd8 = 216 under a
    // tint of red 100 would give 158. The 3 allows for rounding.
    EXPECT_NEAR(seen.red(), (under.red() + tint.red()) / 2, 3);
    EXPECT_NEAR(seen.green(), (under.green() + tint.green()) / 2, 3);
    // outside the target, away from the picture and the grid, the window as it is
    const QRect r = rectOf(eins);
    EXPECT_EQ(img.pixelColor(r.left() + 5, r.bottom() - 5), under);
    // Ends the drag before the fixture is taken down, so that WI13 is back in the arrangement.
    mouse(editor, QEvent::MouseButtonRelease, zone(rectOf(eins), Tab), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}

} // namespace
