// geometry_pass_test.cpp: windows whose layouts and objects come from the scripted
// server as records, shown the first time by the end of their command block at 96 dpi:
// the geometry of that first show follows the passes' rules, and a second pass over the
// same window finds nothing to change. A window resized through its widget lays its top
// layout out for the new size; tearing down a deep nest of layouts leaves nothing behind.
#include "layoutfixture.h"

#include "core/conv.h"
#include "graphics/shapes/grect.h"
#include "net/records/kcwclasses.h"
#include "program/creators.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QMutexLocker>
#include <QPointer>
#include <cmath>
#include <functional>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 31;

// 96 dots per inch on both axes.
kcrbhwinfoTyp dpi96()
{
    kcrbhwinfoTyp hw = quarterMillimetre();
    hw.dotsPerInchX = hw.dotsPerInchY = 96;
    hw.mmPerPxX = hw.mmPerPxY = 25.4 / 96;
    return hw;
}

double px(double mm) { return mm * 96 / 25.4; }
// a block's side in pixels: millimetres converted and rounded up
double side(double mm) { return std::ceil(px(mm)); }

// Layout bytes of a record: spacing and margins in millimetres (the record's own, not
// the settings'), fill flags, rows and columns of a grid, an own size.
struct LayBytes {
    double spacingH = 0, spacingV = 0;
    double margin = -1;   // below 0: none of its own
    quint8 fillH = 0, fillV = 0;
    quint16 rows = 0, cols = 0;
    quint8 gro = 0;
    double width = 0, height = 0;
};

QByteArray layoutRec(quint8 type, quint32 nr, qint32 parent, const LayBytes &b = {}, qint32 window = winNr)
{
    QByteArray rec = kcglayoutIn(type, nr, window, qint32(parent), 0x02, QStringLiteral("L%1").arg(nr));
    putU8(rec, 12, b.fillH);
    putU8(rec, 13, b.fillV);
    putU16(rec, 14, b.rows);
    putU16(rec, 30, b.cols);
    putU8(rec, 27, quint8(0x01 | (b.margin >= 0 ? 0x40 : 0)));
    putU8(rec, 41, b.gro);
    putDouble(rec, 80, b.width);
    putDouble(rec, 88, b.height);
    putDouble(rec, 96, b.spacingH);
    putDouble(rec, 104, b.spacingV);
    if (b.margin >= 0)
        for (int off : {128, 136, 144, 152})
            putDouble(rec, off, b.margin);
    return rec;
}

// A rectangle of w x h mm in the current layout; in grid cell cell; at (x, y) mm.
QByteArray block(qint32 sub, double w, double h, qint32 cell = 0, double x = 0, double y = 0)
{
    Gpos g = mmBlock(sub, w, h);
    g.parevsub = cell;
    g.x = x;
    g.y = y;
    return kcgrect(g, false, solidLook(0, 0, 1));
}

Win window(double wMm = 160, double hMm = 80)
{
    Win w;
    w.evnr = winNr;
    w.fkt = 1;
    w.titelFlag = 1;
    w.title = QStringLiteral("Geometrie");
    w.x = 20;
    w.y = 20;
    w.width = wMm;
    w.height = hMm;
    return w;
}

class GeometryTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        prog->setHwinfo(dpi96());
    }

    R4winClass *win() const { return prog->winList.value(0); }

    Glayout *lay(qint32 nr) const
    {
        if (!win())
            return nullptr;
        for (GlayoutData *d : win()->layouts)
            if (d && d->layoutNumber == nr)
                return static_cast<Glayout *>(d);
        return nullptr;
    }

    static QList<Gobj *> objectsOf(Glayout *l)
    {
        QMutexLocker lock(&l->mutex);
        return l->objects;
    }

    static QList<Gobj *> cellObjects(Glayout *l, int cell)
    {
        QMutexLocker lock(&l->mutex);
        return cell < l->cells.size() ? l->cells.at(cell)->objects : QList<Gobj *>();
    }

    // Every layout's widget geometry and extent, every object's and cell's rectangle.
    struct Snapshot {
        QList<QRect> widgets;
        QList<QRectF> rects;
        bool operator==(const Snapshot &o) const { return widgets == o.widgets && rects == o.rects; }
    };

    Snapshot snapshot() const
    {
        Snapshot s;
        for (GlayoutData *d : win()->layouts) {
            auto *l = static_cast<Glayout *>(d);
            s.widgets.append(l->geometry());
            s.rects.append(QRectF(l->offsetInParentX, l->offsetInParentY, l->extentWidth, l->extentHeight));
            QMutexLocker lock(&l->mutex);
            for (const Gobj *o : qAsConst(l->objects))
                s.rects.append(QRectF(o->x, o->y, o->width, o->height));
            for (const GlayoutCell *c : qAsConst(l->cells)) {
                s.rects.append(QRectF(c->x, c->y, c->width, c->height));
                for (const Gobj *o : qAsConst(c->objects))
                    s.rects.append(QRectF(o->x, o->y, o->width, o->height));
            }
        }
        return s;
    }

    static std::string describe(const Snapshot &s)
    {
        std::string out;
        for (const QRect &r : s.widgets)
            out += QStringLiteral("[%1 %2 %3 %4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        for (const QRectF &r : s.rects)
            out += QStringLiteral("(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        return out;
    }

    // The size pass again, as a resize of the window to the same size runs it.
    void passAgain() { prog->doResize(win()->widget.data(), nullptr); }
};

// --- each layout kind: the first show by the Part's rules, and a second pass equal

struct KindCase {
    const char *name;
    QList<QByteArray> records;                             // after the window record
    std::function<void(GeometryTest &)> check;             // the rules, after the first show
};

class LayoutKindTest : public GeometryTest, public ::testing::WithParamInterface<KindCase> {
public:
    using GeometryTest::cellObjects;
    using GeometryTest::lay;
    using GeometryTest::objectsOf;
};

TEST_P(LayoutKindTest, FirstShowFollowsTheRulesAndEqualsTheNextPass)
{
    const KindCase &c = GetParam();
    QList<QByteArray> recs{kcwwin(window())};
    recs.append(c.records);
    sendBlock(recs);
    ASSERT_NE(win(), nullptr);
    ASSERT_NE(lay(1), nullptr);
    ASSERT_EQ(lay(1)->passState, 3);

    const Snapshot first = snapshot();
    c.check(*this);
    passAgain();
    const Snapshot second = snapshot();
    EXPECT_TRUE(first == second) << "first:  " << describe(first) << "\nsecond: " << describe(second);
    passAgain();
    EXPECT_TRUE(second == snapshot());
}

// Two blocks one above the other in a flow with vertical spacing sv: two spacings apart.
void twoBlocksApartVertically(GeometryTest &, Glayout *l, double sv)
{
    const QList<Gobj *> objs = LayoutKindTest::objectsOf(l);
    ASSERT_EQ(objs.size(), 2);
    const Gobj *a = objs.at(0);
    const Gobj *b = objs.at(1);
    EXPECT_DOUBLE_EQ(a->width, side(20));
    EXPECT_DOUBLE_EQ(a->height, side(10));
    EXPECT_DOUBLE_EQ(b->height, side(10));
    EXPECT_DOUBLE_EQ(b->x, a->x);
    EXPECT_DOUBLE_EQ(b->y - (a->y + a->height), 2 * sv);
}

const KindCase kindCases[] = {
    {"verNestedSpacing",
     {layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::VER, 2, 1, {0, 4}), block(1, 20, 10), block(2, 20, 10)},
     [](GeometryTest &t) {
         Glayout *l = static_cast<LayoutKindTest &>(t).lay(2);
         ASSERT_NE(l, nullptr);
         // 4 mm are 15 whole pixels; two of them between the blocks
         EXPECT_DOUBLE_EQ(l->spacingV, 15);
         twoBlocksApartVertically(t, l, 15);
         const QList<Gobj *> objs = LayoutKindTest::objectsOf(l);
         EXPECT_DOUBLE_EQ(objs.at(1)->y - objs.at(0)->y, side(10) + 30);
     }},
    {"verTopSpacing",
     {layoutRec(Laytyp::VER, 1, 0, {0, 2}), block(1, 20, 10), block(2, 20, 10)},
     [](GeometryTest &t) {
         Glayout *l = static_cast<LayoutKindTest &>(t).lay(1);
         EXPECT_DOUBLE_EQ(l->spacingV, std::round(px(2)));
         twoBlocksApartVertically(t, l, l->spacingV);
     }},
    {"horSpacingAndMargins",
     {layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::HOR, 2, 1, {3, 0, 2}), block(1, 20, 10), block(2, 10, 20),
      block(3, 5, 5)},
     [](GeometryTest &t) {
         Glayout *l = static_cast<LayoutKindTest &>(t).lay(2);
         ASSERT_NE(l, nullptr);
         const QList<Gobj *> objs = LayoutKindTest::objectsOf(l);
         ASSERT_EQ(objs.size(), 3);
         const double sh = std::round(px(3));
         const double mx = std::round(px(2));
         EXPECT_DOUBLE_EQ(l->spacingH, sh);
         EXPECT_DOUBLE_EQ(l->marginLeft, mx);
         // from the margin, each next one spacing after the one before
         EXPECT_DOUBLE_EQ(objs.at(0)->x, mx);
         EXPECT_DOUBLE_EQ(objs.at(0)->y, l->marginTop);
         EXPECT_DOUBLE_EQ(objs.at(1)->x, objs.at(0)->x + side(20) + sh);
         EXPECT_DOUBLE_EQ(objs.at(2)->x, objs.at(1)->x + side(10) + sh);
         EXPECT_DOUBLE_EQ(objs.at(1)->height, side(20));
         // the height: the top margin and the tallest block (a nested layout's extent
         // counts its origin, not the far margins)
         EXPECT_EQ(l->height(), int(std::ceil(l->marginTop + side(20))));
     }},
    {"griFiveInThreeColumns",
     {layoutRec(Laytyp::GRI, 1, 0, {0, 0, -1, 0, 0, 0, 3}), block(1, 20, 10, 0), block(2, 20, 10, 1),
      block(3, 20, 10, 2), block(4, 20, 10, 3), block(5, 20, 10, 4)},
     [](GeometryTest &t) {
         Glayout *g = static_cast<LayoutKindTest &>(t).lay(1);
         ASSERT_EQ(g->cells.size(), 5);
         EXPECT_EQ(g->gridCols, 3);
         EXPECT_EQ(g->gridRows, 2);
         // the pitch from the largest block: 38 + gap 0 + 2
         const double ch = side(10) + g->gridGap + 2;
         EXPECT_DOUBLE_EQ(g->gridCellHeight, ch);
         const double cw = (g->availWidth - g->frameLeft - g->frameRight) / 3;
         for (int i = 0; i < 5; ++i) {
             const GlayoutCell *c = g->cells.at(i);
             EXPECT_DOUBLE_EQ(c->x, (i % 3) * cw + g->frameLeft) << i;
             EXPECT_DOUBLE_EQ(c->y, (i / 3) * ch + g->frameTop + g->titleHeight) << i;
             EXPECT_DOUBLE_EQ(c->height, ch) << i;
             const QList<Gobj *> in = LayoutKindTest::cellObjects(g, i);
             ASSERT_EQ(in.size(), 1);
             EXPECT_DOUBLE_EQ(in.first()->height, side(10));
         }
         // row 1 begins 40 pixels below row 0, so the blocks do not overlap
         EXPECT_DOUBLE_EQ(g->cells.at(3)->y - g->cells.at(0)->y, 40);
     }},
    {"absPositions",
     {layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::ABS, 2, 1, {0, 0, -1, 0, 0, 0, 0, 19, 60, 30}),
      block(1, 20, 10, 0, 5, 7), block(2, 10, 10, 0, 40, 15)},
     [](GeometryTest &t) {
         Glayout *a = static_cast<LayoutKindTest &>(t).lay(2);
         ASSERT_NE(a, nullptr);
         const QList<Gobj *> objs = LayoutKindTest::objectsOf(a);
         ASSERT_EQ(objs.size(), 2);
         EXPECT_DOUBLE_EQ(objs.at(0)->x, std::ceil(px(5)));
         EXPECT_DOUBLE_EQ(objs.at(0)->y, std::ceil(px(7)) + a->originY);
         EXPECT_DOUBLE_EQ(objs.at(1)->x, std::ceil(px(40)));
         EXPECT_DOUBLE_EQ(objs.at(1)->y, std::ceil(px(15)) + a->originY);
         EXPECT_DOUBLE_EQ(objs.at(0)->width, side(20));
         // the extent from the layout's own size in millimetres
         // (the start extent is rounded up, the size mode's rounded; the larger stays)
         EXPECT_EQ(a->width(), int(std::ceil(px(60))));
         EXPECT_EQ(a->height(), int(std::ceil(px(30))));
     }},
    {"tabPages",
     {layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::TBH, 2, 1), layoutRec(Laytyp::TBN, 3, 2),
      block(1, 20, 10), layoutRec(Laytyp::TBN, 4, 2), block(1, 30, 5)},
     [](GeometryTest &t) {
         auto &k = static_cast<LayoutKindTest &>(t);
         Glayout *tabs = k.lay(2);
         Glayout *p1 = k.lay(3);
         Glayout *p2 = k.lay(4);
         ASSERT_TRUE(tabs && p1 && p2);
         // both pages stand at the same place below the tab strip
         EXPECT_EQ(p1->pos(), p2->pos());
         const QList<Gobj *> o1 = LayoutKindTest::objectsOf(p1);
         const QList<Gobj *> o2 = LayoutKindTest::objectsOf(p2);
         ASSERT_EQ(o1.size(), 1);
         ASSERT_EQ(o2.size(), 1);
         EXPECT_DOUBLE_EQ(o1.first()->width, side(20));
         EXPECT_DOUBLE_EQ(o2.first()->width, side(30));
         EXPECT_DOUBLE_EQ(o2.first()->height, side(5));
         // the container is as wide as its widest page at least
         EXPECT_GE(tabs->width(), std::max(p1->width(), p2->width()));
     }},
    {"nestedMarginsAndSpacing",
     {layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::VER, 2, 1, {2, 3, 1}), block(1, 20, 10),
      layoutRec(Laytyp::HOR, 3, 2, {2, 0, 2}), block(1, 10, 10), block(2, 10, 10)},
     [](GeometryTest &t) {
         auto &k = static_cast<LayoutKindTest &>(t);
         Glayout *outer = k.lay(2);
         Glayout *inner = k.lay(3);
         ASSERT_TRUE(outer && inner);
         const double sv = std::round(px(3));
         const QList<Gobj *> o = LayoutKindTest::objectsOf(outer);
         ASSERT_EQ(o.size(), 2);
         const Gobj *first = o.at(0);
         const Gobj *nest = o.at(1);
         EXPECT_DOUBLE_EQ(first->x, std::round(px(1)));
         EXPECT_DOUBLE_EQ(first->y, std::round(px(1)));
         // the nested layout has a height: two spacings above it
         EXPECT_DOUBLE_EQ(nest->y, first->y + side(10) + 2 * sv);
         EXPECT_EQ(inner->y(), int(nest->y));
         const QList<Gobj *> in = LayoutKindTest::objectsOf(inner);
         ASSERT_EQ(in.size(), 2);
         const double m = std::round(px(2));
         EXPECT_DOUBLE_EQ(in.at(0)->x, m);
         EXPECT_DOUBLE_EQ(in.at(1)->x, m + side(10) + std::round(px(2)));
         EXPECT_EQ(inner->height(), int(std::ceil(m + side(10))));
     }},
};

INSTANTIATE_TEST_SUITE_P(Passes, LayoutKindTest, ::testing::ValuesIn(kindCases),
                         [](const auto &i) { return std::string(i.param.name); });

// --- the top layout after the window is resized

TEST_F(GeometryTest, FilledTopLayoutFollowsAResizeOfItsWindow)
{
    sendBlock({kcwwin(window()), layoutRec(Laytyp::VER, 1, 0, {0, 0, -1, 1, 1}), block(1, 20, 10)});
    QWidget *w = win()->widget.data();
    ASSERT_NE(w, nullptr);
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    auto fills = [&] {
        const int titel = win()->titelWidget ? win()->titelWidget->sizeHint().height() : 0;
        const QRect c = w->contentsRect();
        EXPECT_EQ(top->width(), c.width());
        EXPECT_EQ(top->height(), c.height() - titel);
    };
    fills();
    const QSize before = top->size();
    w->resize(w->width() + 35, w->height() + 19);
    QCoreApplication::processEvents();
    EXPECT_EQ(top->size(), before + QSize(35, 19));
    fills();
    w->resize(w->width() - 60, w->height() - 40);
    QCoreApplication::processEvents();
    fills();
}

// Each widget of an arrangement is resized as it is shown. A window's resize lays out
// that window; only the main widget's (as a zoom sends it) lays out every window.
TEST_F(GeometryTest, AWindowsResizeLaysOutThatWindowAndTheMainWidgetsEveryWindow)
{
    Win second = window();
    second.evnr = winNr + 1;
    second.title = QStringLiteral("Zweites");
    Win third = window();
    third.evnr = winNr + 2;
    third.title = QStringLiteral("Drittes");
    const LayBytes filled{0, 0, -1, 1, 1};
    sendBlock({kcwwin(window()), layoutRec(Laytyp::VER, 1, 0, filled), block(1, 20, 10),
               kcwwin(second), layoutRec(Laytyp::VER, 1, 0, filled, second.evnr), block(1, 20, 10),
               kcwwin(third), layoutRec(Laytyp::VER, 1, 0, filled, third.evnr), block(1, 20, 10)});
    ASSERT_EQ(prog->winList.size(), 3);
    R4winClass *resized = prog->winList.at(1);
    R4winClass *other = prog->winList.at(2);
    ASSERT_EQ(prog->winList.at(0)->widget.data(), prog->getMainWidget());
    for (R4winClass *w : {resized, other})
        ASSERT_TRUE(w->widget && w->topLayout && w->widget != prog->getMainWidget());
    auto *resizedTop = static_cast<Glayout *>(resized->topLayout);
    auto *otherTop = static_cast<Glayout *>(other->topLayout);
    const QSize resizedBefore = resizedTop->size();
    const QSize otherBefore = otherTop->size();

    // The other window's widget grows unseen: its resize event does not reach the
    // controller. Resize events of shown widgets come at once; the splitter would put
    // its windows back to their places once the event loop ran, so it does not run here.
    struct SwallowResize : QObject {
        bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Resize; }
    } swallow;
    other->widget->installEventFilter(&swallow);
    other->widget->resize(other->widget->size() + QSize(40, 20));
    ASSERT_EQ(otherTop->size(), otherBefore);

    resized->widget->resize(resized->widget->size() + QSize(30, 10));
    EXPECT_EQ(resizedTop->size(), resizedBefore + QSize(30, 10));
    EXPECT_EQ(otherTop->size(), otherBefore) << "a window was laid out for another window's resize";

    QWidget *mw = prog->getMainWidget();
    QResizeEvent sameSize(mw->size(), mw->size());   // as a zoom lays out again
    prog->doResize(mw, &sameSize);
    EXPECT_EQ(otherTop->size(), otherBefore + QSize(40, 20));
    EXPECT_EQ(resizedTop->size(), resizedBefore + QSize(30, 10));
    other->widget->removeEventFilter(&swallow);
}

// A window's widget carries the window it was made for, so that its resize finds the
// window without a walk of all. A mark that names another window, or one that is not in
// the list (a window that went, its address taken again), is not believed: the resize
// still lays out the window whose widget it is, and only that one.
struct StaleMarkCase {
    const char *name;
    bool namesOther;   // else a window that is not in the list
};

class StaleMarkTest : public GeometryTest, public ::testing::WithParamInterface<StaleMarkCase> {};

TEST_P(StaleMarkTest, AResizeLaysOutTheWindowWhoseWidgetItIs)
{
    Win second = window();
    second.evnr = winNr + 1;
    const LayBytes filled{0, 0, -1, 1, 1};
    sendBlock({kcwwin(window()), layoutRec(Laytyp::VER, 1, 0, filled), block(1, 20, 10), kcwwin(second),
               layoutRec(Laytyp::VER, 1, 0, filled, second.evnr), block(1, 20, 10)});
    ASSERT_EQ(prog->winList.size(), 2);
    R4winClass *resized = prog->winList.at(1);
    ASSERT_TRUE(resized->widget && resized->topLayout && resized->widget != prog->getMainWidget());
    EXPECT_EQ(prog->windowOfWidget(resized->widget.data()), resized);
    R4winClass *first = prog->winList.at(0);
    R4winClass gone;   // never in the list
    R4prog::markWindowOf(resized->widget.data(), GetParam().namesOther ? first : &gone);
    EXPECT_EQ(prog->windowOfWidget(resized->widget.data()), nullptr);

    auto *resizedTop = static_cast<Glayout *>(resized->topLayout);
    auto *firstTop = static_cast<Glayout *>(first->topLayout);
    ASSERT_NE(firstTop, nullptr);
    const QSize resizedBefore = resizedTop->size();
    const QSize firstBefore = firstTop->size();
    resized->widget->resize(resized->widget->size() + QSize(30, 10));
    EXPECT_EQ(resizedTop->size(), resizedBefore + QSize(30, 10));
    EXPECT_EQ(firstTop->size(), firstBefore) << "the window the mark named was laid out";
}

const StaleMarkCase staleMarkCases[] = {{"namesAnotherWindow", true}, {"namesNoWindowOfTheList", false}};
INSTANTIATE_TEST_SUITE_P(Geometry, StaleMarkTest, ::testing::ValuesIn(staleMarkCases),
                         [](const auto &c) { return std::string(c.param.name); });

// --- teardown of a deep nest

TEST_F(GeometryTest, ClosingADeepNestDeletesEveryLayout)
{
    constexpr int depth = 250;   // one packet of records
    QList<QByteArray> recs{kcwwin(window())};
    recs.append(layoutRec(Laytyp::VER, 1, 0));
    for (int i = 2; i <= depth; ++i) {
        recs.append(layoutRec(i % 2 ? Laytyp::VER : Laytyp::HOR, quint32(i), i - 1));
        recs.append(block(1, 1, 1));
    }
    sendBlock(recs);
    ASSERT_EQ(win()->layouts.size(), depth);
    QList<QPointer<Glayout>> all;
    for (GlayoutData *d : win()->layouts)
        all.append(static_cast<Glayout *>(d));
    // the deepest layout lies depth - 1 widgets below the top one
    int levels = 0;
    for (QWidget *p = lay(depth); p && p != lay(1); p = p->parentWidget())
        ++levels;
    EXPECT_EQ(levels, depth - 1);

    prog->deleteR4win(win(), true, false);
    EXPECT_TRUE(prog->winList.isEmpty());
    for (const QPointer<Glayout> &l : all)
        EXPECT_TRUE(l.isNull());
}

// A nest deeper than the client takes: every layout the child of the one before, from
// records in as many packets as they need. The nest is made down to the limit, the rest
// refused with one logged line (what the server puts below goes nowhere); what was made
// is shown, laid out again and closed, the passes and the teardown on their own stacks.
// (Qt's own work on nested widgets costs time by the square of the depth.)
TEST_F(GeometryTest, VeryDeepNestShowsPassesAndCloses)
{
    constexpr int depth = 3000;
    constexpr int made = R4prog::mostLayoutLevels;
    const qint64 since = ProgLog::instance().mark();
    QList<QByteArray> recs{kcwwin(window())};
    recs.append(layoutRec(Laytyp::VER, 1, 0, {1, 1, -1, 1, 1}));
    for (int i = 2; i <= depth; ++i)
        recs.append(layoutRec(i % 2 ? Laytyp::VER : Laytyp::HOR, quint32(i), i - 1, {1, 1}));
    recs.append(block(2, 9, 9));   // in the current layout, a refused one: dropped
    QByteArray inDeepest = block(1, 4, 3);
    putU32(inDeepest, 40 + 12, quint32(winNr));   // in the deepest layout made
    putU32(inDeepest, 40 + 16, quint32(made));
    recs.append(inDeepest);
    recs.append(kcfcmd(0x01));
    prog->resizeGate = false;
    server.sendInPackets(recs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->resizeGate.load() && win() && win()->layouts.size() == made; },
                                600000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ProgLog::instance().count(since, QStringLiteral("nested deeper than")), 1);

    // shown and laid out down to the deepest layout, whose block gives it its size
    Glayout *deepest = lay(made);
    ASSERT_EQ(objectsOf(deepest).size(), 1);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(lay(1)->passState, 3);
    EXPECT_EQ(deepest->passState, 3);
    EXPECT_TRUE(deepest->isVisible());
    EXPECT_GE(deepest->extentWidth, side(4));
    EXPECT_GE(deepest->extentHeight, side(3));
    // each layout holds the next one, at least as large as it
    EXPECT_GE(lay(made / 2)->extentWidth, deepest->extentWidth);
    EXPECT_GE(lay(1)->extentHeight, deepest->extentHeight);

    // a second pass finds nothing to change
    const Snapshot first = snapshot();
    passAgain();
    EXPECT_TRUE(snapshot() == first);

    // hidden and shown again through the nest
    lay(1)->setElemVisible(false);
    EXPECT_FALSE(deepest->isVisibleTo(lay(1)));
    lay(1)->setElemVisible(true);
    EXPECT_TRUE(deepest->isVisible());

    QPointer<Glayout> top = lay(1);
    QPointer<Glayout> last = deepest;
    prog->deleteR4win(win(), true, false);
    EXPECT_TRUE(prog->winList.isEmpty());
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(last.isNull());
}

// Taking the objects out of a layout (the window stays) deletes its nested layouts with
// theirs and takes them out of the window's list; the rest of the window stays as it was.
TEST_F(GeometryTest, DeletingANestedLayoutLeavesItsSiblings)
{
    sendBlock({kcwwin(window()), layoutRec(Laytyp::VER, 1, 0), layoutRec(Laytyp::HOR, 2, 1), block(1, 5, 5),
               layoutRec(Laytyp::VER, 3, 2), block(1, 5, 5), layoutRec(Laytyp::VER, 4, 3), block(1, 5, 5),
               layoutRec(Laytyp::HOR, 5, 1), block(1, 5, 5)});
    ASSERT_EQ(win()->layouts.size(), 5);
    QPointer<Glayout> l3 = lay(3);
    QPointer<Glayout> l4 = lay(4);
    QPointer<Glayout> l5 = lay(5);
    Glayout *l2 = lay(2);
    LayoutCreator *lc = Creators::layouts();
    ASSERT_NE(lc, nullptr);
    lc->deleteLayout(l2, win());
    EXPECT_TRUE(l3.isNull());
    EXPECT_TRUE(l4.isNull());
    ASSERT_FALSE(l5.isNull());
    ASSERT_EQ(win()->layouts.size(), 2);
    EXPECT_EQ(objectsOf(lay(1)).size(), 1);
    EXPECT_EQ(objectsOf(l5).size(), 1);
    // the window lays out anew with what is left
    sendBlock({layoutRec(Laytyp::VER, 6, 1), block(1, 5, 5)});
    EXPECT_EQ(lay(1)->passState, 3);
    EXPECT_EQ(win()->layouts.size(), 3);
}

} // namespace
