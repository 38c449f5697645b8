// wlayout_build_test.cpp: the program's windows arranged from arrangement records in
// splitters and tab widgets: the tree that is built, the sizes, the windows no record
// places, and the records that are reported and left out.
#include "wlayoutfixture.h"
#include "stylechanges.h"

#include "graphics/titelwidget.h"
#include "program/creators.h"

namespace {

using namespace WlayoutRec;

class WlayoutTest : public WlayoutFixture {};

// ---- the tree

struct TreeCase {
    const char *name;
    QList<kcwlayoutTyp> records;
    const char *tree;
    bool changed;   // the arrangement is to be saved afterwards
};

class WlayoutTreeTest : public WlayoutTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(WlayoutTreeTest, BuildsTheTree)
{
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    addWindow(13, QStringLiteral("Drei"));
    build(GetParam().records);
    EXPECT_EQ(tree(top()), QLatin1String(GetParam().tree));
    EXPECT_EQ(prog->layoutChanged, GetParam().changed);
    for (R4winClass *w : prog->windows()) {
        if (w == first)
            continue;
        EXPECT_TRUE(w->arranged) << w->evnr;
        if (!w->tabWidget) {   // a tab page is shown when its tab is chosen
            EXPECT_TRUE(w->widget->isVisible()) << w->evnr;
        }
        EXPECT_FALSE(w->widget->isWindow()) << w->evnr;
    }
    EXPECT_EQ(top()->geometry(), mw->contentsRect());
}

const TreeCase treeCases[] = {
    {"noRecordsListOrder", {}, "LV0(WI11,WI12,WI13)", true},
    {"horizontalThreeWindows",
     {begin(), header(1, 1), window(1, 12, 0.3), window(1, 11, 0.3), window(1, 13, 0.4)},
     "LH1(WI12,WI11,WI13)",
     false},
    {"nestedVertical",
     {begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 0.5), window(2, 12, 0.5), window(1, 13, 0.5)},
     "LH1(LV2(WI11,WI12),WI13)",
     false},
    {"tabsInASplitter",
     {begin(), header(1, 2), header(3, 3), window(1, 13, 0.5), nested(1, 3, 0.5), window(3, 11, 1.0),
      window(3, 12, 1.0)},
     "LV1(WI13,TB3[Eins,Zwei](WI11,WI12))",
     false},
    // a splitter holds its windows and nested containers in the order of their records
    {"windowBeforeNested",
     {begin(), header(1, 1), header(2, 2), window(1, 13, 0.3), nested(1, 2, 0.7), window(2, 11, 0.5),
      window(2, 12, 0.5)},
     "LH1(WI13,LV2(WI11,WI12))",
     false},
    {"nestedBetweenWindows",
     {begin(), header(1, 1), header(2, 2), window(2, 11, 0.5), window(1, 12, 0.3), nested(1, 2, 0.4),
      window(1, 13, 0.3)},
     "LH1(WI12,LV2(WI11),WI13)",
     false},
    {"nestedTwoDeepNamedLast",
     {begin(), header(1, 1), header(2, 2), header(3, 1), window(3, 11, 0.5), window(3, 12, 0.5),
      nested(2, 3, 0.6), window(2, 13, 0.4), nested(1, 2, 1.0)},
     "LH1(LV2(LH3(WI11,WI12),WI13))",
     false},
    {"unplacedWindowGoesLast", {begin(), header(1, 1), window(1, 12, 0.5)}, "LH1(WI12,WI11,WI13)", false},
    {"unknownWindowIsSkipped",
     {begin(), header(1, 1), window(1, 99, 0.5), window(1, 11, 0.5)},
     "LH1(WI11,WI12,WI13)",
     false},
    // the tab container lies in no splitter: its windows go with the unplaced ones
    {"looseTabsGiveTheirWindowsBack",
     {begin(), header(1, 1), header(3, 3), window(1, 12, 0.5), window(3, 11, 1.0)},
     "LH1(WI12,WI11,WI13)",
     false},
    {"otherOrientationHoldsNothing",
     {begin(), header(1, 1), header(4, 7), window(4, 11, 0.5), window(1, 12, 0.5)},
     "LH1(WI12,WI11,WI13)",
     false},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutTreeTest, ::testing::ValuesIn(treeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Under a style sheet a widget that changes its parent is styled anew with all it
// holds: a window is styled once as it goes into its splitter, also when its
// container is nested in another only later.
TEST_F(WlayoutTest, WindowsInNestedContainersAreStyledOnce)
{
    mw->setStyleSheet(QStringLiteral("QSplitter { background: #fafafa; }"));
    StyleChanges changes;
    QList<R4winClass *> wins{addWindow(11, QStringLiteral("Eins")), addWindow(12, QStringLiteral("Zwei")),
                             addWindow(13, QStringLiteral("Drei"))};
    for (R4winClass *w : wins)
        w->widget->installEventFilter(&changes);
    build({begin(), header(1, 2), header(2, 1), header(3, 3), window(2, 11, 0.5), window(3, 12, 1.0),
           nested(2, 3, 0.5), window(1, 13, 0.2), nested(1, 2, 0.8)});
    ASSERT_EQ(tree(top()), QStringLiteral("LV1(WI13,LH2(WI11,TB3[Zwei](WI12)))"));
    for (R4winClass *w : wins)
        EXPECT_EQ(changes.count.value(w->widget.data()), 1) << w->evnr;
}

// ---- building again

// Counts the style changes and resizes of the widgets it watches.
class Moves : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange)
            ++styled[o];
        else if (e->type() == QEvent::Resize)
            ++resized[o];
        else if (e->type() == QEvent::Move)
            ++moved[o];
        else if (e->type() == QEvent::Hide)
            ++hidden[o];
        return false;
    }
    QHash<QObject *, int> styled;
    QHash<QObject *, int> resized;
    QHash<QObject *, int> moved;
    QHash<QObject *, int> hidden;
};

struct RebuildCase {
    const char *name;
    QList<kcwlayoutTyp> before;   // windows 11 to 14
    QList<kcwlayoutTyp> after;
    const char *tree;
    const char *styled;           // for windows 11 to 14: styled anew by the second build
};

class WlayoutRebuildTest : public WlayoutTest, public ::testing::WithParamInterface<RebuildCase> {};

// A window goes from its container in the old tree straight into its new one: it is
// styled once per build (it was styled twice, parked without a parent between the
// trees), and the windows still in the old tree are not resized (and laid out) each
// time another one leaves it: a window is resized in its new place only (a tab page
// by its tab widget, then as it is shown). A window that stays in a container the
// records name again is not moved at all, and not styled; that container stays shown,
// so what stays in it is resized as one leaves it, as one comes, and to the records'
// sizes (three times at most here, however many windows move).
TEST_P(WlayoutRebuildTest, EachWindowMovesOnce)
{
    const RebuildCase &c = GetParam();
    mw->setStyleSheet(QStringLiteral("QSplitter { background: #fafafa; }"));
    QList<R4winClass *> wins{addWindow(11, QStringLiteral("Eins")), addWindow(12, QStringLiteral("Zwei")),
                             addWindow(13, QStringLiteral("Drei")), addWindow(14, QStringLiteral("Vier"))};
    build(c.before);
    Moves moves;
    for (R4winClass *w : wins)
        w->widget->installEventFilter(&moves);
    build(c.after);
    ASSERT_EQ(tree(top()), QLatin1String(c.tree));
    for (int i = 0; i < wins.size(); ++i) {
        R4winClass *w = wins.at(i);
        EXPECT_EQ(moves.styled.value(w->widget.data()), c.styled[i] - '0') << w->evnr;
        EXPECT_LE(moves.resized.value(w->widget.data()), 3) << w->evnr;
    }
    EXPECT_EQ(mw->findChildren<QSplitter *>().size() + mw->findChildren<QTabWidget *>().size(),
              QString::fromLatin1(c.tree).count(QLatin1Char('(')));
}

// Built over the other arrangement, with containers of it kept, the second one looks
// as it does when built first: the same tree, every window in its place and shown (a
// tab page when its tab is chosen), every size as the records give it.
TEST_P(WlayoutRebuildTest, LooksAsWhenBuiltFirst)
{
    const RebuildCase &c = GetParam();
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow};
    QList<R4winClass *> wins;
    for (int i = 0; i < 4; ++i) {
        wins.append(addWindow(11 + i, QStringLiteral("W%1").arg(i)));
        QPalette p = wins.last()->widget->palette();
        p.setColor(QPalette::Window, colours[i]);
        wins.last()->widget->setPalette(p);
        wins.last()->widget->setAutoFillBackground(true);
    }
    // where each window is seen (a tab page that is not chosen is not)
    auto places = [&wins, this] {
        QList<QRect> out;
        for (R4winClass *w : wins)
            out.append(w->widget->isVisible() ? QRect(w->widget->mapTo(mw, QPoint(0, 0)), w->widget->size()) : QRect());
        return out;
    };
    build(c.after);
    const QString firstTree = tree(top());
    const QImage firstBuild = mw->grab().toImage();
    const QList<QRect> firstPlaces = places();
    build(c.before);
    build(c.after);
    EXPECT_EQ(tree(top()), firstTree);
    EXPECT_EQ(places(), firstPlaces);
    EXPECT_TRUE(mw->grab().toImage() == firstBuild);
}

const QList<kcwlayoutTyp> fourAcross = {begin(),           header(1, 1),      window(1, 11, 0.25),
                                        window(1, 12, 0.25), window(1, 13, 0.25), window(1, 14, 0.25)};
const QList<kcwlayoutTyp> tabsBeside = {begin(),           header(1, 2),        header(3, 3),
                                        window(1, 11, 0.5), nested(1, 3, 0.5), window(3, 12, 1.0),
                                        window(3, 13, 1.0), window(3, 14, 1.0)};
const QList<kcwlayoutTyp> nestedBeside = {begin(),           header(1, 1),       header(2, 2),
                                          window(1, 11, 0.5), nested(1, 2, 0.5), window(2, 12, 0.3),
                                          window(2, 13, 0.3), window(2, 14, 0.4)};

const QList<kcwlayoutTyp> threeAcross = {begin(), header(1, 1), window(1, 11, 0.25), window(1, 12, 0.25),
                                         window(1, 14, 0.25)};
const QList<kcwlayoutTyp> fourBackwards = {begin(),           header(1, 1),      window(1, 14, 0.1),
                                           window(1, 13, 0.2), window(1, 12, 0.3), window(1, 11, 0.4)};
const QList<kcwlayoutTyp> nestedTurned = {begin(),           header(2, 2),       header(1, 1),
                                          window(2, 12, 0.5), nested(2, 1, 0.5), window(1, 11, 0.3),
                                          window(1, 13, 0.3), window(1, 14, 0.4)};
const QList<kcwlayoutTyp> acrossInNew = {begin(),           header(5, 2),        header(1, 1),
                                         nested(5, 1, 0.6), window(5, 14, 0.4),  window(1, 11, 0.3),
                                         window(1, 12, 0.3), window(1, 13, 0.4)};
const QList<kcwlayoutTyp> innerOnly = {begin(), header(2, 2), window(2, 12, 0.3), window(2, 13, 0.3),
                                       window(2, 14, 0.4)};
const QList<kcwlayoutTyp> nestedLoose = {begin(),           header(1, 1),       header(2, 2),
                                         window(1, 11, 0.5), window(2, 12, 0.3), window(2, 13, 0.3),
                                         window(2, 14, 0.4)};
const QList<kcwlayoutTyp> windowToTop = {begin(),           header(1, 1),       header(2, 2),
                                         window(1, 11, 0.4), window(1, 12, 0.2), nested(1, 2, 0.4),
                                         window(2, 13, 0.5), window(2, 14, 0.5)};

const RebuildCase rebuildCases[] = {
    {"sameRecordsAgain", fourAcross, fourAcross, "LH1(WI11,WI12,WI13,WI14)", "0000"},
    {"noRecordsAgain", {}, {}, "LV0(WI11,WI12,WI13,WI14)", "0000"},
    {"recordsThenNone", fourAcross, {}, "LV0(WI11,WI12,WI13,WI14)", "1111"},
    {"splitterToTabs", fourAcross, tabsBeside, "LV1(WI11,TB3[Zwei,Drei,Vier](WI12,WI13,WI14))", "1111"},
    {"tabsToNested", tabsBeside, nestedBeside, "LH1(WI11,LV2(WI12,WI13,WI14))", "1111"},
    {"nestedToNone", nestedBeside, {}, "LV0(WI11,WI12,WI13,WI14)", "1111"},
    // containers of the same number and orientation are kept with what stays in them
    {"unplacedTakesItsRecordsPlace", threeAcross, fourAcross, "LH1(WI11,WI12,WI13,WI14)", "0000"},
    {"recordsInAnotherOrder", fourAcross, fourBackwards, "LH1(WI14,WI13,WI12,WI11)", "0000"},
    {"tabsAgain", tabsBeside, tabsBeside, "LV1(WI11,TB3[Zwei,Drei,Vier](WI12,WI13,WI14))", "0111"},
    {"nestedAgain", nestedBeside, nestedBeside, "LH1(WI11,LV2(WI12,WI13,WI14))", "0000"},
    {"aWindowToTheOuter", nestedBeside, windowToTop, "LH1(WI11,WI12,LV2(WI13,WI14))", "0100"},
    {"nestingTurnedAround", nestedBeside, nestedTurned, "LV2(WI12,LH1(WI11,WI13,WI14))", "1111"},
    {"keptTopIntoANewOne", fourAcross, acrossInNew, "LV5(LH1(WI11,WI12,WI13),WI14)", "1111"},
    {"innerBecomesTheTop", nestedBeside, innerOnly, "LV2(WI12,WI13,WI14,WI11)", "1111"},
    {"nestedLeftLoose", nestedBeside, nestedLoose, "LH1(WI11,WI12,WI13,WI14)", "0111"},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutRebuildTest, ::testing::ValuesIn(rebuildCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The windows a build puts into splitters are shown once all are in; one that a later
// record moves into a tab widget is shown as its tab, not over it.
TEST_F(WlayoutTest, AWindowMovedOnIntoTabsShowsAsItsTab)
{
    R4winClass *a = addWindow(11, QStringLiteral("Eins"));
    R4winClass *b = addWindow(12, QStringLiteral("Zwei"));
    build({begin(), header(1, 1), header(3, 3), window(1, 11, 0.5), nested(1, 3, 0.5), window(3, 12, 1.0),
           window(3, 11, 1.0)});
    ASSERT_EQ(tree(top()), QStringLiteral("LH1(TB3[Zwei,Eins](WI12,WI11))"));
    EXPECT_TRUE(b->widget->isVisible());
    EXPECT_FALSE(a->widget->isVisible());
    find<QTabWidget>(QStringLiteral("TB3"))->setCurrentIndex(1);
    EXPECT_TRUE(a->widget->isVisible());
    EXPECT_FALSE(b->widget->isVisible());
}

// What the user sees: an arrangement built over another one looks as its first build.
TEST_F(WlayoutTest, ABuildOverAnotherLooksAsTheFirst)
{
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow};
    for (int i = 0; i < 4; ++i) {
        R4winClass *w = addWindow(11 + i, QStringLiteral("W%1").arg(i));
        QPalette p = w->widget->palette();
        p.setColor(QPalette::Window, colours[i]);
        w->widget->setPalette(p);
        w->widget->setAutoFillBackground(true);
    }
    build(nestedBeside);
    const QImage firstBuild = mw->grab().toImage();
    build(tabsBeside);
    const QImage between = mw->grab().toImage();
    build(nestedBeside);
    const QImage again = mw->grab().toImage();
    EXPECT_FALSE(between == firstBuild);   // the grab shows the arrangement
    EXPECT_TRUE(again == firstBuild);
}

// The old tree's handles write their state when they go, after the new tree's handles
// of the same names have read theirs: they write it before those are made, also what
// they had not yet written (a handle keeps the fold symbol switched off in memory).
TEST_F(WlayoutTest, TheNewTreesHandlesReadTheOldOnesState)
{
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    addWindow(13, QStringLiteral("Drei"));
    addWindow(14, QStringLiteral("Vier"));
    auto handleBefore = [this](const QString &splitter, const QString &widget) {
        auto *s = find<QSplitter>(splitter);
        QWidget *w = s ? s->findChild<QWidget *>(widget, Qt::FindDirectChildrenOnly) : nullptr;
        return s && w ? qobject_cast<SplitterHandle *>(s->handle(s->indexOf(w))) : nullptr;
    };
    build(nestedBeside);
    for (const auto &[splitter, widget] : {std::pair{"LH1", "LV2"}, std::pair{"LV2", "WI13"}}) {
        SplitterHandle *h = handleBefore(QLatin1String(splitter), QLatin1String(widget));
        ASSERT_NE(h, nullptr) << widget;
        h->setStateFlags(h->getStateFlags() | SplitterHandle::symbolOff);
    }
    build(nestedBeside);
    for (const auto &[splitter, widget] : {std::pair{"LH1", "LV2"}, std::pair{"LV2", "WI13"}}) {
        SplitterHandle *h = handleBefore(QLatin1String(splitter), QLatin1String(widget));
        ASSERT_NE(h, nullptr) << widget;
        EXPECT_TRUE(h->getStateFlags() & SplitterHandle::symbolOff) << widget;
    }
}

TEST_F(WlayoutTest, WithoutRecordsTheMainTitleBarComesFirst)
{
    WindowCreator *wc = Creators::windows();
    ASSERT_NE(wc, nullptr);
    TitelWidget *bar = wc->newTitelWidget(first, &first->record->part, first->record->kno, 0, 0, prog, mw);
    QWidget *barWidget = wc->widgetOf(bar);
    const int barHeight = barWidget->height();
    first->titelWidget = barWidget;
    prog->mainTitel = bar;
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    build({});
    auto *lv0 = qobject_cast<QSplitter *>(top());
    ASSERT_NE(lv0, nullptr);
    EXPECT_EQ(lv0->objectName(), QStringLiteral("LV0"));
    ASSERT_EQ(lv0->count(), 3);
    EXPECT_EQ(lv0->widget(0), barWidget);
    EXPECT_EQ(lv0->widget(1)->objectName(), QStringLiteral("WI11"));
    EXPECT_EQ(lv0->widget(2)->objectName(), QStringLiteral("WI12"));
    // the bar keeps its height; the windows share the rest
    EXPECT_EQ(lv0->sizes().value(0), barHeight);
    EXPECT_GT(lv0->sizes().value(1), barHeight);
    EXPECT_EQ(lv0->sizes().value(1), lv0->sizes().value(2));
}

// ---- sizes

struct SizeCase {
    const char *name;
    double handleMm;               // 0.25 mm a pixel across
    QList<kcwlayoutTyp> records;   // windows 11 (300 x 150) and 12 (196 x 150)
    int first;                     // expected sizes along the splitter, or their ratio
    int second;
    bool exact;
};

class WlayoutSizeTest : public WlayoutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WlayoutSizeTest, SizesFollowTheFractions)
{
    const SizeCase &c = GetParam();
    des.mass[handleMassIndex] = c.handleMm;
    addWindow(11, QStringLiteral("Eins"), QSize(300, 150));
    addWindow(12, QStringLiteral("Zwei"), QSize(196, 150));
    build(c.records);
    auto *s = qobject_cast<QSplitter *>(top());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count(), 2);
    const int handle = int(c.handleMm / 0.25);
    EXPECT_EQ(s->handleWidth(), handle);
    const QList<int> sizes = s->sizes();
    const int along = s->orientation() == Qt::Horizontal ? mw->width() : mw->height();
    EXPECT_EQ(sizes.value(0) + sizes.value(1) + handle, along);
    if (c.exact) {
        EXPECT_EQ(sizes.value(0), c.first);
        EXPECT_EQ(sizes.value(1), c.second);
    } else {
        // the rest of the splitter is shared in the ratio of the sizes asked for
        EXPECT_NEAR(double(sizes.value(0)) / sizes.value(1), double(c.first) / c.second, 0.01);
    }
}

const SizeCase sizeCases[] = {
    {"sixtyForty", 0, {begin(), header(1, 1), window(1, 11, 0.6), window(1, 12, 0.4)}, 600, 400, true},
    {"verticalByHeight", 0, {begin(), header(1, 2), window(1, 11, 0.25), window(1, 12, 0.75)}, 150, 450, true},
    // a header carrying its first window with fraction 0 counts it as 0.1
    {"headerFractionZero", 0, {begin(), header(1, 1, 1, 11, 0), window(1, 12, 0.9)}, 100, 900, true},
    // 500 asked for, and the current 196 px plus a 4-px handle
    {"negativeKeepsSize", 1.0, {begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, -1)}, 500, 200, false},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- reported records

struct ReportCase {
    const char *name;
    QList<kcwlayoutTyp> records;
    const char *message;   // the one text that must be logged exactly once
    const char *tree;
};

class WlayoutReportTest : public WlayoutTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(WlayoutReportTest, ReportedAndTheRestBuilt)
{
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    build(GetParam().records);
    EXPECT_EQ(logged(QLatin1String(GetParam().message)), 1);
    EXPECT_EQ(tree(top()), QLatin1String(GetParam().tree));
}

const ReportCase reportCases[] = {
    {"duplicateHeader",
     {begin(), header(1, 1), header(1, 2), window(1, 11, 0.5), window(1, 12, 0.5)},
     "winevnr:0 layevnr:1 layfkt:1 laytyp:2 winfkt:0",
     "LH1(WI11,WI12)"},
    {"duplicateHeaderPlacesNothing",
     {begin(), header(1, 1), header(1, 2, 1, 12, 0.5), window(1, 11, 0.5)},
     "winevnr:12 layevnr:1 layfkt:1 laytyp:2 winfkt:1",
     "LH1(WI11,WI12)"},
    {"missingContainer",
     {begin(), header(1, 1), window(9, 11, 0.5), window(1, 12, 0.5)},
     "winevnr:11 layevnr:9 layfkt:0 laytyp:0 winfkt:1",
     "LH1(WI12,WI11)"},
    {"partKindFive",
     {begin(), header(1, 1), rec(0, 1, 0, 5, 11, 0.5), window(1, 12, 0.5)},
     "winevnr:11 layevnr:1 layfkt0 laytyp0 winfkt5",
     "LH1(WI12,WI11)"},
    {"missingNested",
     {begin(), header(1, 1), nested(1, 4, 0.5), window(1, 11, 0.5)},
     "winevnr:4 winfkt:2 layevnr:1 layfkt:0 laytyp:0",
     "LH1(WI11,WI12)"},
    {"containerInItself",
     {begin(), header(1, 1), nested(1, 1, 0.5), window(1, 11, 0.5)},
     "winevnr:1 winfkt:2 layevnr:1 layfkt:0 laytyp:0",
     "LH1(WI11,WI12)"},
    // LV2 lies in LH1 and is asked to hold LH1: a cycle
    {"containerInItsChild",
     {begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 1.0), nested(2, 1, 0.5)},
     "winevnr:1 winfkt:2 layevnr:2 layfkt:0 laytyp:0",
     "LH1(LV2(WI11,WI12))"},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutReportTest, ::testing::ValuesIn(reportCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- tabs

TEST_F(WlayoutTest, TabsTakeTitleTipColourAndTheFirstTheBarStyle)
{
    addWindow(11, QStringLiteral("Eins"), QSize(200, 150), 3);
    addWindow(12, QStringLiteral("Zwei"), QSize(200, 150), 4);
    build({begin(), header(1, 1, 2, 3, 1.0), header(3, 3), window(3, 11, 1.0), window(3, 12, 1.0)});
    auto *tabs = find<QTabWidget>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Eins"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Zwei"));
    EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("Zwei tip"));
    EXPECT_EQ(tabs->tabBar()->tabTextColor(0), modelColour(-5));
    EXPECT_EQ(tabs->tabBar()->tabTextColor(1), modelColour(-5));
    // the colour code of the first window's record, not the second's
    EXPECT_EQ(tabs->styleSheet(), prog->getBgStyle(QStringLiteral("QTabBar"), 3));
    EXPECT_NE(tabs->styleSheet(), prog->getBgStyle(QStringLiteral("QTabBar"), 4));
    EXPECT_EQ(tabs->font().toString(), prog->getFont(-4)->toString());
    EXPECT_TRUE(tabs->usesScrollButtons());
    EXPECT_EQ(prog->windows().value(1)->tabWidget.data(), tabs);
    EXPECT_EQ(tabs->currentWidget(), prog->windows().value(1)->widget.data());
}

// ---- a second build

TEST_F(WlayoutTest, BuildingAgainReplacesTheTreeAndKeepsEveryWindow)
{
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    build({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)});
    QPointer<QWidget> old = top();
    ASSERT_FALSE(old.isNull());
    build({begin(), header(2, 2), window(2, 12, 0.5), window(2, 11, 0.5)});
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(tree(top()), QStringLiteral("LV2(WI12,WI11)"));
    // built without records: the old tree goes too, not left behind under the new one
    old = top();
    prog->kwlayoutList.clear();
    addWindow(13, QStringLiteral("Drei"));
    build({});
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(tree(top()), QStringLiteral("LV0(WI11,WI12,WI13)"));
    EXPECT_EQ(mw->findChildren<QSplitter *>().size(), 1);
}

TEST_F(WlayoutTest, FoldOptionLeavesNoMinimumAndFoldsTabs)
{
    withFoldSymbol();
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    addWindow(13, QStringLiteral("Drei"));
    // built, not yet shown: the handles have not yet set their limits on the tabs
    prog->kwlayoutList = {begin(), header(1, 1, 1, 13, 0.5), header(3, 3), nested(1, 3, 0.5), window(3, 11, 1.0),
                          window(3, 12, 1.0)};
    prog->splitterCreate();
    EXPECT_EQ(prog->windows().value(3)->widget->minimumSize(), QSize(0, 0));
    auto *tabs = find<QTabWidget>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    // a tab widget in a horizontal splitter: fixed across, folded
    EXPECT_EQ(tabs->maximumWidth(), 0);
    EXPECT_EQ(tabs->minimumWidth(), 0);
}

TEST_F(WlayoutTest, WithoutFoldOptionPanesAreAtLeast32)
{
    R4winClass *w = addWindow(11, QStringLiteral("Eins"));
    w->widget->setMinimumSize(10, 50);
    build({});
    EXPECT_EQ(w->widget->minimumSize(), QSize(32, 50));
}

TEST_F(WlayoutTest, MainWindowNamedInARecordStaysOutside)
{
    addWindow(11, QStringLiteral("Eins"));
    build({begin(), header(1, 1), window(1, 10, 0.5), window(1, 11, 0.5)});
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11)"));
    EXPECT_TRUE(mw->isWindow());
}

TEST_F(WlayoutTest, FadeEndClosesAndDeletesTheOverlay)
{
    mw->show();
    QPointer<QWidget> overlay = new QWidget(mw);
    overlay->show();
    // the signal's sender is the overlay whatever signal it is
    QObject::connect(overlay.data(), &QWidget::windowTitleChanged, prog, &R4prog::onFadeAwayFinished);
    overlay->setWindowTitle(QStringLiteral("faded"));
    ASSERT_FALSE(overlay.isNull());   // not inside its own signal
    EXPECT_FALSE(overlay->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(prog->fadeOverlay, nullptr);
}

// ---- look-ups and the look

TEST_F(WlayoutTest, GetSizeFindsWindowsInNestedSplittersAndTabs)
{
    R4winClass *a = addWindow(11, QStringLiteral("Eins"));
    R4winClass *b = addWindow(12, QStringLiteral("Zwei"));
    R4winClass *c = addWindow(13, QStringLiteral("Drei"));
    R4winClass *loose = addWindow(14, QStringLiteral("Vier"));
    build({begin(), header(1, 1, 2, 2, 0.5), header(2, 2), header(3, 3), window(2, 11, 1.0), nested(1, 3, 0.5),
           window(3, 12, 1.0), window(3, 13, 1.0)});
    loose->widget->setParent(nullptr);   // no longer in the tree
    for (R4winClass *w : {a, b, c}) {
        QSize size;
        EXPECT_TRUE(prog->splitterGetSize(prog->getTopSplitter(), w->widget, size)) << w->evnr;
        EXPECT_EQ(size, w->widget->size()) << w->evnr;
    }
    QSize none(-7, -7);
    EXPECT_FALSE(prog->splitterGetSize(prog->getTopSplitter(), loose->widget, none));
    EXPECT_EQ(none, QSize(-7, -7));
}

TEST_F(WlayoutTest, SetWidgetReplacesTheStandInOfItsName)
{
    addWindow(11, QStringLiteral("Eins"));
    build({begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 1.0)});
    auto *lv2 = find<QSplitter>(QStringLiteral("LV2"));
    ASSERT_NE(lv2, nullptr);
    QPointer<QWidget> standIn = new QWidget;
    standIn->setObjectName(QStringLiteral("WI12"));
    lv2->addWidget(standIn);
    R4winClass *late = addWindow(12, QStringLiteral("Zwei"));
    prog->splitterSetWidget(qobject_cast<QSplitter *>(top()), late);
    EXPECT_TRUE(late->arranged);
    EXPECT_EQ(lv2->widget(1), late->widget.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(standIn.isNull());
}

TEST_F(WlayoutTest, InitTakesTheModelsHandleWidthAgain)
{
    addWindow(11, QStringLiteral("Eins"));
    addWindow(12, QStringLiteral("Zwei"));
    build({begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 1.0), window(1, 12, 0.5)});
    des.mass[handleMassIndex] = 2.0;   // 8 px
    prog->splitterInit();
    EXPECT_EQ(find<QSplitter>(QStringLiteral("LH1"))->handleWidth(), 8);
    EXPECT_EQ(find<QSplitter>(QStringLiteral("LV2"))->handleWidth(), 8);
}

} // namespace


// A splitter that shows lays out everything it holds for each window put into it or
// taken out of it. Many windows that no record places, moving out of a kept container
// that shows or into one, are each placed about once, not once for every window that
// moves (a program with thousands of windows waited seconds). A window that stays
// shown in the kept container is not hidden on the way.
struct ManyCase {
    const char *name;
    QList<kcwlayoutTyp> before;
    QList<kcwlayoutTyp> after;
    const char *holder;   // the container the windows no record places end in
    bool firstStays;      // window 100, placed by a record in LH1 both times
};

class WlayoutManyWindowsTest : public WlayoutTest, public ::testing::WithParamInterface<ManyCase> {};

TEST_P(WlayoutManyWindowsTest, EachWindowIsPlacedAboutOnce)
{
    const ManyCase &c = GetParam();
    QList<R4winClass *> wins;
    for (int i = 0; i < 60; ++i)
        wins.append(addWindow(100 + i, QStringLiteral("W%1").arg(i)));
    build(c.before);
    Moves moves;
    for (R4winClass *w : wins)
        w->widget->installEventFilter(&moves);
    build(c.after);
    for (int i = c.firstStays ? 1 : 0; i < wins.size(); ++i) {
        QWidget *w = wins.at(i)->widget.data();
        ASSERT_TRUE(w->parentWidget());
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.holder)) << i;
        EXPECT_TRUE(w->isVisible()) << i;
        EXPECT_LE(moves.moved.value(w), 2) << i;
        EXPECT_LE(moves.resized.value(w), 2) << i;
    }
    if (c.firstStays) {
        QWidget *first = wins.first()->widget.data();
        EXPECT_EQ(first->parentWidget()->objectName(), QLatin1String("LH1"));
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(moves.hidden.value(first), 0);
        EXPECT_EQ(moves.styled.value(first), 0);
    }
}

const QList<kcwlayoutTyp> oneAcross = {begin(), header(1, 1)};
const QList<kcwlayoutTyp> innerLast = {begin(), header(1, 1), header(2, 2), nested(1, 2, 0.5)};
const QList<kcwlayoutTyp> firstAcross = {begin(), header(1, 1), window(1, 100, 0.5)};
const QList<kcwlayoutTyp> firstBesideInner = {begin(), header(1, 1), header(2, 2), window(1, 100, 0.5),
                                              nested(1, 2, 0.5)};

const ManyCase manyCases[] = {
    {"outOfAKeptOne", oneAcross, innerLast, "LV2", false},
    {"intoAKeptOne", innerLast, oneAcross, "LH1", false},
    {"outBesideOneThatStays", firstAcross, firstBesideInner, "LV2", true},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutManyWindowsTest, ::testing::ValuesIn(manyCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Counts how often a splitter measures the window.
class MeasuredWindow : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override
    {
        ++measured;
        return QWidget::minimumSizeHint();
    }
    mutable int measured = 0;
};

// Windows that stood alone, never shown (made while the program had no main widget, or
// while their arrangement was to be built anew), count as shown once a splitter holds
// them, and a splitter measures every window it holds that is not hidden for each one
// that comes: some thousand windows waited seconds. Each is measured as often as every
// other, whatever came after it (before, the first one 88 times, the last 28 times).
TEST_F(WlayoutTest, WindowsThatStoodAloneAreMeasuredNoMoreForEachThatComesAfter)
{
    QList<QPointer<MeasuredWindow>> wins;
    for (int i = 0; i < 60; ++i) {
        R4winClass *win = addWindow(100 + i, QStringLiteral("W%1").arg(i));
        delete win->widget.data();
        auto *w = new MeasuredWindow(i % 2 ? mw : nullptr, Qt::Window);   // with the main widget or none
        w->resize(200, 150);
        win->widget = w;
        wins.append(w);
    }
    mw->show();
    build(innerLast);
    for (int i = 0; i < wins.size(); ++i) {
        ASSERT_TRUE(wins.at(i)) << i;
        MeasuredWindow *w = wins.at(i).data();
        ASSERT_TRUE(w->parentWidget()) << i;
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String("LV2")) << i;
        EXPECT_TRUE(w->isVisible()) << i;
        EXPECT_EQ(w->measured, wins.first()->measured) << i;
        EXPECT_LT(w->measured, wins.size()) << i;
    }
}
