// splitter_fold_test.cpp: what a click on the fold symbol does to a splitter of fixed
// size: where the handle goes, the size factor and fold direction it keeps, and the
// limits a tab widget after it gets; on a program of 0.25 mm per pixel across, where
// the built-in model's 1 mm handle is 4 pixels wide. Also: a splitter of hundreds of
// windows, and a handle's size as the style would give it.
#include "splitterfixture.h"

#include "graphics/splitterstates.h"

#include <QFile>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int S = 404;   // the splitter's extent along its axis: 200 + 4 + 200

struct FoldCase {
    const char *name;
    Qt::Orientation orientation;
    QList<int> sizes;        // before, after the handle
    int followingMin;        // the following widget's minimum extent (plain widgets)
    bool tab;                // the following widget is a tab widget
    quint8 flags;            // state before: bit 0 folded, bit 2 towards the preceding widget
    quint8 direction;        // fold direction before
    double factor;           // size factor before
    // expected
    int position;            // of the handle along the axis
    double newFactor;
    quint8 newDirection;
    bool folded;
};

// Unfolding takes trunc(S x factor); folding takes the following widget's extent
// less its minimum, or with bit 2 the whole preceding widget.
const FoldCase foldCases[] = {
    {"verticalFolds", Qt::Vertical, {200, 200}, 30, false, 0x00, 0, 0, 200 + 170, 200.0 / S, 1, true},
    {"verticalUnfolds", Qt::Vertical, {200, 200}, 30, false, 0x01, 1, 0.25, 200 - 101, 0.25, 2, false},
    {"verticalNoDirectionUnfoldsToTwo", Qt::Vertical, {200, 200}, 30, false, 0x01, 0, 0.25, 99, 0.25, 2, false},
    {"verticalFoldsPreceding", Qt::Vertical, {200, 200}, 30, false, 0x04, 1, 0, 0, 200.0 / S, 2, true},
    // a vertical splitter folds the preceding widget only in direction 1
    {"verticalBitTwoOtherDirectionFoldsFollowing", Qt::Vertical, {200, 200}, 30, false, 0x04, 2, 0, 370, 200.0 / S,
     1, true},
    {"verticalUnfoldsPrecedingDirectionTwo", Qt::Vertical, {0, 400}, 30, false, 0x05, 2, 0.5, 0 + 202, 0.5, 1,
     false},
    {"verticalUnfoldsPrecedingDirectionOne", Qt::Vertical, {300, 100}, 30, false, 0x05, 1, 0.5, 300 - 202, 0.5, 2,
     false},
    {"verticalNoDirectionFoldsPrecedingToTwo", Qt::Vertical, {200, 200}, 30, false, 0x04, 0, 0, 370, 200.0 / S, 2,
     true},
    {"horizontalFolds", Qt::Horizontal, {200, 200}, 30, false, 0x00, 0, 0, 370, 200.0 / S, 3, true},
    {"horizontalUnfolds", Qt::Horizontal, {200, 200}, 30, false, 0x01, 3, 0.25, 99, 0.25, 4, false},
    {"horizontalNoDirectionUnfoldsToFour", Qt::Horizontal, {200, 200}, 30, false, 0x01, 0, 0.25, 99, 0.25, 4,
     false},
    // a horizontal splitter folds the preceding widget in any direction
    {"horizontalFoldsPreceding", Qt::Horizontal, {200, 200}, 30, false, 0x04, 4, 0, 0, 200.0 / S, 3, true},
    {"horizontalUnfoldsPrecedingDirectionFour", Qt::Horizontal, {0, 400}, 30, false, 0x05, 4, 0.5, 202, 0.5, 3,
     false},
    {"horizontalNoDirectionFoldsPrecedingToFour", Qt::Horizontal, {200, 200}, 30, false, 0x04, 0, 0, 0, 200.0 / S,
     4, true},
    {"tabFolds", Qt::Vertical, {200, 200}, 0, true, 0x00, 1, 0, 400, 200.0 / S, 2, true},
    // a tab widget at its minimum already folds by that minimum
    {"tabAtMinimumFoldsByIt", Qt::Vertical, {200, 200}, 200, true, 0x00, 0, 0, 400, 200.0 / S, 1, true},
    {"tabUnfolds", Qt::Vertical, {200, 200}, 0, true, 0x01, 2, 0.25, 99, 0.25, 1, false},
    {"horizontalTabFolds", Qt::Horizontal, {200, 200}, 0, true, 0x00, 3, 0, 400, 200.0 / S, 4, true},
};

class FoldTest : public SplitterFixture, public ::testing::WithParamInterface<FoldCase> {};

int along(const FoldCase &c, const QPoint &p) { return c.orientation == Qt::Vertical ? p.y() : p.x(); }

TEST_P(FoldTest, ClickOnSymbolMovesHandleAndKeepsFactorAndDirection)
{
    const FoldCase &c = GetParam();
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = std::make_unique<Splitter>(prog, c.orientation, QStringLiteral("LV1"), nullptr);
    auto *before = new QWidget;
    before->setObjectName(QStringLiteral("vor"));
    s->addWidget(before);
    QTabWidget *tab = nullptr;
    QWidget *after;
    if (c.tab) {
        tab = new QTabWidget;
        tab->addTab(new QWidget, QStringLiteral("Seite"));
        after = tab;
    } else {
        after = new QWidget;
    }
    after->setObjectName(QStringLiteral("nach"));
    if (c.orientation == Qt::Vertical)
        after->setMinimumHeight(c.followingMin);
    else
        after->setMinimumWidth(c.followingMin);
    s->addWidget(after);
    s->resize(c.orientation == Qt::Vertical ? QSize(150, S) : QSize(S, 150));
    s->show();
    QCoreApplication::processEvents();
    s->setSizes(c.sizes);
    QCoreApplication::processEvents();
    SplitterHandle *h = handleOf(*s, 1);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(s->handleWidth(), 4);
    ASSERT_EQ(along(c, h->pos()), c.sizes[0]);
    h->setStateFlags(c.flags);
    h->setFoldDirection(c.direction);
    h->setSizeFactor(c.factor);
    prog->layoutChanged = false;

    h->foldSplitterWidget();
    QCoreApplication::processEvents();

    EXPECT_EQ(along(c, h->pos()), c.position);
    EXPECT_DOUBLE_EQ(h->getSizeFactor(), c.newFactor);
    EXPECT_EQ(h->getFoldDirection(), c.newDirection);
    EXPECT_EQ(h->getIsFolded(), c.folded);
    EXPECT_EQ(h->getStateFlags() & SplitterHandle::foldPrevious, c.flags & SplitterHandle::foldPrevious);
    EXPECT_TRUE(prog->layoutChanged);
    if (tab) {
        const bool v = c.orientation == Qt::Vertical;
        const int minimum = v ? tab->minimumHeight() : tab->minimumWidth();
        const int maximum = v ? tab->maximumHeight() : tab->maximumWidth();
        if (c.folded) {
            EXPECT_EQ(minimum, 0);
            EXPECT_EQ(maximum, 0);
        } else {
            const QSize bar = tab->tabBar()->minimumSizeHint();
            EXPECT_EQ(minimum, v ? bar.height() : bar.width());
            EXPECT_EQ(maximum, S);
        }
    }
    // the new state reaches the program's file once the writer has written it
    SplitterStates::flush();
    QSettings saved(statePath(QStringLiteral("lager")), QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("SplitterHandle/%1/folddi").arg(h->objectName())).toUInt(),
              uint(c.newDirection));
    EXPECT_EQ(saved.value(QStringLiteral("SplitterHandle/%1/stflag").arg(h->objectName())).toUInt(),
              uint(h->getStateFlags()));
}

INSTANTIATE_TEST_SUITE_P(Splitter, FoldTest, ::testing::ValuesIn(foldCases),
                         [](const auto &info) { return std::string(info.param.name); });

using FoldEdgeTest = SplitterFixture;

TEST_F(FoldEdgeTest, DistanceOfZeroChangesAndSavesNothing)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, S, {200, 200});
    s->widget(1)->setMinimumHeight(200);   // nothing left to fold
    SplitterHandle *h = handleOf(*s, 1);
    h->setFoldDirection(1);
    h->setSizeFactor(0.3);
    prog->layoutChanged = false;
    h->foldSplitterWidget();
    QCoreApplication::processEvents();
    EXPECT_EQ(h->pos().y(), 200);
    EXPECT_FALSE(h->getIsFolded());
    EXPECT_EQ(h->getFoldDirection(), 1);
    EXPECT_DOUBLE_EQ(h->getSizeFactor(), 0.3);
    EXPECT_FALSE(prog->layoutChanged);
    EXPECT_FALSE(QFile::exists(statePath(QStringLiteral("lager"))));
}

TEST_F(FoldEdgeTest, SplitterWithoutExtentChangesNothing)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    Splitter s(prog, Qt::Vertical, QStringLiteral("LV1"), nullptr);
    s.addWidget(new QWidget);
    s.addWidget(new QWidget);
    s.resize(150, 0);   // never shown, never laid out
    SplitterHandle *h = handleOf(s, 1);
    h->setStateFlags(SplitterHandle::folded);
    h->setSizeFactor(0.5);
    prog->layoutChanged = false;
    h->foldSplitterWidget();
    EXPECT_TRUE(h->getIsFolded());
    EXPECT_EQ(h->getFoldDirection(), 0);
    EXPECT_FALSE(prog->layoutChanged);
}

TEST_F(FoldEdgeTest, WithoutFollowingWidgetOneErrorLineAndNoFold)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, S, {200, 200});
    // a handle its splitter no longer holds: no widget follows it
    QWidget elsewhere;
    SplitterHandle loose(prog, Qt::Vertical, s.get());
    loose.setObjectName(QStringLiteral("lose"));
    loose.setParent(&elsewhere);
    ASSERT_EQ(s->indexOf(&loose), -1);
    const qint64 mark = ProgLog::instance().mark();
    loose.foldSplitterWidget();
    EXPECT_EQ(ProgLog::instance().count(
                  mark, QStringLiteral("SplitterWidget is empty, cannot resize an Empty SplitterWidget, ABORT")),
              1);
    EXPECT_FALSE(loose.getIsFolded());
    EXPECT_EQ(loose.getFoldDirection(), 0);
}

TEST_F(FoldEdgeTest, SymbolNotShownMeansNoFold)
{
    // the built-in model shows no fold symbol
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, S, {200, 200});
    SplitterHandle *h = handleOf(*s, 1);
    EXPECT_FALSE(h->getShowFoldSym());
    h->foldSplitterWidget();
    EXPECT_EQ(h->pos().y(), 200);
    EXPECT_FALSE(h->getIsFolded());
}

TEST_F(FoldEdgeTest, DraggingBackUnfoldsAndGivesTabItsLimits)
{
    withFoldSymbol();
    R4prog *prog = program(QStringLiteral("lager"));
    auto top = std::make_unique<QWidget>();
    top->resize(300, 500);
    prog->setMainWidget(top.get());
    Splitter *s = new Splitter(prog, Qt::Vertical, QStringLiteral("LV1"), top.get());
    s->addWidget(new QWidget);
    auto *tab = new QTabWidget;
    tab->addTab(new QWidget, QStringLiteral("Seite"));
    s->addWidget(tab);
    s->setGeometry(0, 0, 150, S);
    top->show();
    QCoreApplication::processEvents();
    s->setSizes({200, 200});
    QCoreApplication::processEvents();
    SplitterHandle *h = handleOf(*s, 1);
    h->foldSplitterWidget();
    QCoreApplication::processEvents();
    ASSERT_TRUE(h->getIsFolded());
    ASSERT_EQ(tab->maximumHeight(), 0);

    // upwards: the following widget grows again
    const QPoint at(20, 1);
    mouse(h, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(h, QEvent::MouseMove, at - QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(h->getIsFolded());
    EXPECT_EQ(tab->minimumHeight(), tab->tabBar()->minimumSizeHint().height());
    EXPECT_EQ(tab->maximumHeight(), 500);   // the program's top-level window
    mouse(h, QEvent::MouseButtonRelease, at - QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
    prog->setMainWidget(nullptr);
}

// Qt adds a splitter's widgets' maximum extents up in an int: from 129 shown windows
// without a maximum of their own the sum turned negative, the splitter got a maximum of
// 0 and all it held vanished (Qt's warning "Negative sizes" in the log). Both ways, with
// windows put in directly and moved in from another splitter; a smaller maximum of a
// window's own is kept.
TEST_F(FoldEdgeTest, TwoHundredWindowsKeepTheirPlace)
{
    R4prog *prog = program(QStringLiteral("viele"));
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(o == Qt::Horizontal ? "horizontal" : "vertical");
        constexpr int windows = 200;
        constexpr int extent = 3000;   // 200 handles of 4 px and 10 px a window
        auto s = std::make_unique<Splitter>(prog, o, QStringLiteral("LV1"), nullptr);
        Splitter other(prog, o, QStringLiteral("LV2"), nullptr);
        QList<QWidget *> ws;
        for (int i = 0; i < windows; ++i) {
            auto *w = new QWidget;
            if (i == 7)
                w->setMaximumSize(300, 200);
            if (i % 2)
                other.addWidget(w);   // moved over below
            else
                s->addWidget(w);
            ws.append(w);
        }
        for (int i = 1; i < windows; i += 2)
            s->insertWidget(i, ws.at(i));
        ASSERT_EQ(s->count(), windows);
        if (o == Qt::Horizontal)
            s->resize(extent, 150);
        else
            s->resize(150, extent);
        s->show();
        QCoreApplication::processEvents();
        const int along = o == Qt::Horizontal ? s->width() : s->height();
        const int most = o == Qt::Horizontal ? s->maximumWidth() : s->maximumHeight();
        EXPECT_EQ(along, extent);
        EXPECT_GE(most, extent);
        int empty = 0;
        for (QWidget *w : qAsConst(ws))
            if (w->width() <= 0 || w->height() <= 0 || !w->isVisible())
                ++empty;
        EXPECT_EQ(empty, 0);
        EXPECT_EQ(ws.at(7)->maximumSize(), QSize(300, 200));
    }
}

// A handle gives its size without asking the style; it is what the style would say,
// with no sheet and under each of the client's desktop sheets, both ways, for handle
// widths from none to wide.
TEST_F(FoldEdgeTest, AHandleMeasuresAsTheStyleWouldMeasureIt)
{
    R4prog *prog = program(QStringLiteral("griffe"));
    for (const char *name : {"", "default", "default-dark"}) {
        SCOPED_TRACE(name);
        QWidget host;
        if (*name) {
            QFile f(QStringLiteral(":/qss/%1.qss").arg(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            host.setStyleSheet(QString::fromLatin1(f.readAll()));
        }
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            auto *s = new Splitter(prog, o, QStringLiteral("LV1"), &host);
            s->addWidget(new QWidget);
            s->addWidget(new QWidget);
            SplitterHandle *h = handleOf(*s, 1);
            ASSERT_NE(h, nullptr);
            for (int width : {0, 1, 4, 9, 30}) {
                s->setHandleWidth(width);
                h->ensurePolished();
                EXPECT_EQ(h->sizeHint(), h->QSplitterHandle::sizeHint()) << width;
                EXPECT_EQ(h->sizeHint(), QSize(width, width));
            }
        }
    }
}

} // namespace
