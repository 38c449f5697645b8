// ficoseen_test.cpp: the icon editor as a user sees it: a rectangle drawn with the tool
// settings of a fresh editor is visible in the pattern the tab shows; a refused flood
// fill leaves the drawing and the undo list alone; a taken image area shows its four
// corner handles; the element list shows its numbers whole in a narrow editor.
#include "ficocanvas.h"

#include "functions/flist.h"
#include "graphics/gknopf.h"
#include "net/records/kcgknopf.h"
#include "program/listrow.h"

#include "core/contrast.h"

#include <QHash>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace {
using namespace KvgBuild;

const QColor red(255, 0, 0);
const QColor green(0, 200, 0);
const QColor magenta(255, 0, 255);

class FicoSeen : public FicoCanvas {
protected:
    int status(int number) const
    {
        Gknopf *k = editor->knopf(number);
        return k && k->getRecord() ? k->getRecord()->status : -1;
    }
};

TEST_F(FicoSeen, RectangleOfAFreshEditorIsDrawnInThePatternTheTabShows)
{
    openWith({});
    // a fresh settings record holds pattern 0; the tab shows its first button chosen
    EXPECT_EQ(status(100), 2);
    EXPECT_EQ(editor->akt.pattern, 1);
    EXPECT_EQ(editor->akt.frameStyle, 1);
    EXPECT_EQ(editor->akt.lineStyle, 1);
    drawRect({40, 40}, {120, 100}, red);
    ASSERT_EQ(canvas->elements().size(), 1u);
    const elemTyp *e = elem(0);
    EXPECT_EQ(e->kind(), Kvg::Rect);
    EXPECT_EQ(e->u8(160 + Kvg::gPattern), 1);   // the rectangle's fill block
    canvas->drawAllElements();
    EXPECT_EQ(at(80, 70), red);   // inside: solid
    EXPECT_EQ(at(200, 200).alpha(), 0);   // outside: nothing
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        editor->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_rectangle.png"));
}

TEST_F(FicoSeen, RefusedFillLeavesTheDrawingAndTheUndoListAsTheyWere)
{
    open({rect(20, 20, 60, 60, red, 0)});
    editor->akt.tool = 11;
    editor->akt.c[0] = red;   // the colour of the clicked pixel: refused
    editor->akt.f[13] = 0;
    const int undoBefore = canvas->undoCount();
    click({50, 50});
    EXPECT_EQ(canvas->aktElem(), nullptr);
    EXPECT_EQ(canvas->elements().size(), 1u);
    // the next click went wrong: it finished an empty 128 x 128 image with an undo record
    editor->akt.tool = 0;
    click({200, 200});
    EXPECT_EQ(canvas->elements().size(), 1u);
    EXPECT_EQ(canvas->undoCount(), undoBefore);
    EXPECT_EQ(rowCount(), 1);
    // a fill that is not refused still works on the first click after it
    editor->akt.tool = 11;
    editor->akt.c[0] = green;
    click({50, 50});
    ASSERT_NE(canvas->aktElem(), nullptr);
    EXPECT_EQ(canvas->aktElem()->image.pixelColor(50, 50), green);
}

TEST_F(FicoSeen, TakenAreaShowsItsFourCornerHandles)
{
    open({rect(20, 20, 60, 60, red, 0)});
    editor->akt.c[10] = green;     // mark colour: the handles
    editor->akt.c[11] = magenta;   // marked colour
    editor->akt.f[16] = 0;
    editor->akt.tool = 1;
    drag({100, 100}, {180, 160});
    ASSERT_EQ(canvas->markMode, 1);
    // a handle's own pixel, outside the area and off its outline
    const auto handlePixel = [&](int i) {
        const QImage img = canvas->grab().toImage();
        const QPoint p = canvas->areaHandles[i].topLeft().toPoint() + QPoint(1, 1);
        return img.pixelColor(p);
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(handlePixel(i), green) << "while marking, handle " << i;
    click({140, 130});   // a click inside takes the area
    ASSERT_EQ(canvas->markMode, 2);
    for (int i : {0, 2, 5, 7})
        EXPECT_EQ(handlePixel(i), green) << "corner " << i;
    for (int i : {1, 3, 4, 6})
        EXPECT_NE(handlePixel(i), green) << "edge middle " << i;
}

TEST_F(FicoSeen, ElementListShowsItsNumbersWholeInANarrowEditor)
{
    open({rect(5, 150, 10, 10, red, 0)});
    editor->resize(700, 500);
    QCoreApplication::processEvents();
    Flist *list = editor->elementList();
    ASSERT_NE(list, nullptr);
    list->repaint();
    // the y column (the fifth) is as wide as its widest value
    const QFontMetricsF fm(list->font);
    ASSERT_GE(list->colW.size(), 5);
    EXPECT_GE(list->colW[4] - 2 * list->blankW, fm.horizontalAdvance(QStringLiteral("150")));
    // a value moved to three digits later widens it too
    canvas->elements().front()->e->setD(Kvg::eX, 123);
    canvas->setListRow(canvas->elements().front()->row, canvas->elements().front().get());
    canvas->showAll();
    list->repaint();
    EXPECT_GE(list->colW[3] - 2 * list->blankW, fm.horizontalAdvance(QStringLiteral("123")));
}

// The pattern tabs' titles with the palette the program builds from its colour model:
// on every tab, selected or not, the title's ink stands out from the tab it is written on
// by at least 4.5:1 (the titles were hard to read).
TEST_F(FicoSeen, TabTitlesAreReadableOnTheirTabs)
{
    const QPalette saved = QApplication::palette();
    prog->getModCols();
    openWith({});
    QTabWidget *tabs = editor->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    QTabBar *bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 5);
    const QImage img = bar->grab().toImage();
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_tabs.png"));
    for (int t = 0; t < bar->count(); ++t) {
        const QRect r = bar->tabRect(t).adjusted(3, 3, -3, -3) & img.rect();
        ASSERT_FALSE(r.isEmpty()) << t;
        // the tab's background is its most frequent colour; the ink the one farthest from it
        QHash<QRgb, int> count;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++count[img.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        double best = 1;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            best = std::max(best, Contrast::ratio(QColor(it.key()), QColor(background)));
        EXPECT_GE(best, Contrast::readable)
            << bar->tabText(t).toStdString() << " on " << QColor(background).name().toStdString();
    }
    editor.reset();
    QApplication::setPalette(saved);
}

// The editor in a window narrower than it would like: the window cuts the element list
// off at its edge, and the list scrolls sideways to the columns cut off, each number column
// as wide as its widest value (the w and h columns lay cut at the window's edge).
class FicoNarrow : public FicoSeen, public ::testing::WithParamInterface<int> {};

TEST_P(FicoNarrow, ElementListScrollsToItsWholeLastColumns)
{
    QWidget window;
    window.resize(GetParam(), 560);
    open({rect(5, 150, 200, 100, red, 0), rect(40, 20, 12, 8, green, 0)}, 256, &window);
    // the editor belongs to the fixture: out of the window again before the window goes
    const std::unique_ptr<FicoEdit, void (*)(FicoEdit *)> back(editor.get(), [](FicoEdit *e) { e->setParent(nullptr); });
    editor->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    Flist *list = editor->elementList();
    ASSERT_NE(list, nullptr);
    list->repaint();
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_list_%1.png").arg(GetParam()));
    const QRect inWindow = QRect(list->mapTo(&window, QPoint(0, 0)), list->size()) & window.rect();
    ASSERT_FALSE(inWindow.isEmpty()) << "the list lies outside the window";
    EXPECT_LE(list->visWidth, inWindow.width());
    ASSERT_GE(list->colW.size(), 7);
    const QFontMetricsF fm(list->font);
    // columns 5 and 6 (w and h): the widest values 200 and 100
    EXPECT_GE(list->colW[5] - 2 * list->blankW, fm.horizontalAdvance(QStringLiteral("200")));
    EXPECT_GE(list->colW[6] - 2 * list->blankW, fm.horizontalAdvance(QStringLiteral("100")));
    // scrolled to its right end, the last column ends within what the window shows of it
    list->scrollTo(list->maxHScroll, list->vScroll);
    list->repaint();
    const double lastRight = list->colX[6] + list->colW[6] - list->hScroll;
    EXPECT_LE(lastRight, list->visWidth + 0.5) << "hScroll " << list->hScroll << " of " << list->maxHScroll;
    if (list->totalWidth > inWindow.width()) {
        EXPECT_GT(list->maxHScroll, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FicoNarrow, ::testing::Values(900, 640, 560),
                         [](const auto &info) { return "w" + std::to_string(info.param); });

} // namespace
