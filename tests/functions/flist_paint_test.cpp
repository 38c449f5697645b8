// flist_paint_test.cpp: layout and painting of a server list, probed on rendered
// images: title row, column widths, sort marker, tree fold symbols, cursor, the
// height limit of the screen and scrolling by the scroll symbols.
#include "flistfixture.h"

#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cmath>

namespace {

QList<RowDef> textRows(int n, int cellLen = 6)
{
    QList<RowDef> out;
    for (int i = 0; i < n; ++i)
        out.append({i, QByteArray("row") + QByteArray::number(i).leftJustified(cellLen - 3, ' ')});
    return out;
}

TEST_F(FlistTest, WithoutTitleRowTheFirstRowStartsAtTheLineHeight)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    d.listFlags = 0x10;
    Flist *list = makeList(d, textRows(3));
    ASSERT_EQ(list->lineH, 1);
    EXPECT_EQ(list->titleHeight, list->lineH);
    EXPECT_EQ(list->rows.at(0)->y, list->lineH);
    const QImage img = painted(*list);
    const double x = list->colX[0] + 1;
    // the top grid line, then the first row's background
    EXPECT_EQ(at(img, x, 0), code(-91));
    EXPECT_EQ(at(img, x, list->lineH), code(-76));
    // no title box anywhere
    EXPECT_EQ(count(img, img.rect(), code(-96)), 0);

    // with a title row the first row starts below it
    d.listFlags = 0;
    Flist *titled = makeList(d, textRows(3));
    EXPECT_GT(titled->titleHeight, titled->rowHeight);
    EXPECT_EQ(titled->rows.at(0)->y, titled->titleHeight);
    EXPECT_GT(count(painted(*titled), QRect(0, 0, 40, int(titled->rowHeight)), code(-96)), 0);
}

struct WidthCase {
    const char *name;
    double widthMm;
    bool automatic;
};

class FlistWidth : public FlistTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(FlistWidth, NarrowFixedWidthsAreLaidOutAutomatic)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X', GetParam().widthMm}, {QStringLiteral("B"), 2, 'X'}};
    Flist *list = makeList(d, textRows(3, 8));
    ListDef a = d;
    a.cols[0].widthMm = 0;
    Flist *automatic = makeList(a, textRows(3, 8));
    ASSERT_GT(automatic->colW[0], 0);
    if (GetParam().automatic)
        EXPECT_EQ(list->colW[0], automatic->colW[0]);
    else
        EXPECT_EQ(list->colW[0], GetParam().widthMm / 0.25);
    EXPECT_EQ(list->colX[1], list->colX[0] + list->colW[0] + list->lineW);
}

const WidthCase widthCases[] = {
    {"fiveMillimetres", 5, true},
    {"justBelowEight", 7.9, true},
    {"eightMillimetres", 8, false},
    {"twentyMillimetres", 20, false},
};
INSTANTIATE_TEST_SUITE_P(Cols, FlistWidth, ::testing::ValuesIn(widthCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Rightmost pixel of column 1's title row that is neither title box, grid nor white:
// the title text and, when sorted, the marker (the caller looks left of the marker).
int titleTextRight(const QImage &img, const Flist &list, int xEnd)
{
    int right = -1;
    for (int y = int(list.lineH) + 1; y < int(list.rowHeight); ++y)
        for (int x = int(list.colX[1]); x < xEnd; ++x) {
            const QColor c = QColor::fromRgb(img.pixel(x, y));
            if (c != FlistTest::code(-96) && c != FlistTest::code(-91) && c != QColor(Qt::white))
                right = std::max(right, x);
        }
    return right;
}

TEST_F(FlistTest, DescendingSortMarkerPointsTheOtherWayAndNarrowsTheTitleText)
{
    ListDef d;
    // column 1 is numeric: its title is drawn right-aligned; its cells are wider than
    // title and marker, so the column has the same width sorted or not
    d.cols = {{QStringLiteral("A"), 2, 'X'}, {QStringLiteral("Nr"), 16, 'F'}};
    QList<RowDef> rows;
    for (int i = 0; i < 3; ++i)
        rows.append({i, "ab" + QByteArray::number(1000000000000LL + i).rightJustified(16, ' ')});
    Flist *plain = makeList(d, rows);
    d.sortCol = 1;
    d.desc = true;
    Flist *down = makeList(d, rows);
    d.desc = false;
    Flist *up = makeList(d, rows);
    ASSERT_EQ(plain->colW[1], down->colW[1]);
    ASSERT_EQ(plain->colX[1], down->colX[1]);

    const QImage imgPlain = painted(*plain);
    const QImage imgDown = painted(*down);
    const QImage imgUp = painted(*up);
    const int m = down->markerW;
    ASSERT_EQ(m % 2, 1);
    // the marker square at the right end of the column's text rectangle
    const QRect marker(int(down->colX[1] + down->colW[1] - down->blankW - m), int((down->titleHeight - m) / 2), m, m);
    const QColor fill = code(-70);
    const int downFill = count(imgDown, marker, fill);
    EXPECT_GT(downFill, 0);
    EXPECT_EQ(count(imgPlain, marker, fill), 0);
    // the marker is the same square sorted up (turned 180 degrees) or down (0 degrees)
    EXPECT_EQ(count(imgUp, marker, fill), downFill);

    // the right-aligned title ends markerW further left
    const int rightPlain = titleTextRight(imgPlain, *plain, int(plain->colX[2] - plain->lineW));
    const int rightDown = titleTextRight(imgDown, *down, marker.x());
    ASSERT_GT(rightPlain, 0);
    ASSERT_GT(rightDown, 0);
    EXPECT_NEAR(rightPlain - rightDown, m, 1);
}

TEST_F(FlistTest, TreeColumnHoldsTheLevelsAndAnOpenRowShowsItsFoldSymbol)
{
    ListDef d;
    d.cols = {{QStringLiteral("T"), 1, 'X'}, {QStringLiteral("Wert"), 4, 'X'}};
    d.listFlags2 = 0x04;
    const QList<RowDef> rows = {{0, "aeins"}, {1, "bzwei", 0, 0, 0, 1}, {2, "cdrei", 0, 0, 0, 1}};
    Flist *open = makeList(d, rows);
    EXPECT_GE(open->colW[0], 2 * open->indent + open->blankW);
    ASSERT_EQ(open->indent % 2, 1);
    const QImage img = painted(*open);
    const auto cellOf = [&](const Flist &l, int k, int level) {
        return QRect(int(l.colX[0] + level * l.indent), int(l.titleHeight + k * l.rowHeight), l.indent,
                     int(l.rowHeight - l.lineH));
    };
    const QColor fill = code(-70);
    // row 0 has deeper rows after it: a fold symbol in its level cell; row 1 has none
    const int openFill = count(img, cellOf(*open, 0, 0), fill);
    EXPECT_GT(openFill, 0);
    EXPECT_EQ(count(img, cellOf(*open, 1, 1), fill), 0);

    // folded, the symbol is turned and the deeper rows are gone
    QList<RowDef> foldedRows = rows;
    foldedRows[0].fold = 0x02;
    Flist *folded = makeList(d, foldedRows);
    EXPECT_EQ(folded->contentHeight, folded->titleHeight + folded->rowHeight);
    const QImage imgFolded = painted(*folded);
    EXPECT_GT(count(imgFolded, cellOf(*folded, 0, 0), fill), 0);
}

struct CursorCase {
    const char *name;
    qint8 bg;
    quint8 marked;
    int frame;   // colour code of the cursor frame
};

class FlistCursor : public FlistTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(FlistCursor, FocusedRowDrawsItsDashedFrame)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 12, 'X'}};
    QList<RowDef> rows = textRows(3, 12);
    rows[1].bg = GetParam().bg;
    rows[1].fg = -93;
    rows[1].marked = GetParam().marked;
    Flist *list = makeList(d, rows);
    list->curRow = 1;
    const QImage unfocused = painted(*list);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(list, &in);
    ASSERT_EQ(list->hasFocus, 1);
    const QImage img = painted(*list);
    // the frame's top edge: one pixel below the row's top, dashed
    const int y = int(list->titleHeight + list->rowHeight) + 1;
    const QRect edge(int(list->colX[0]) + 1, y, int(list->totalWidth - 8), 1);
    const int frame = count(img, edge, code(GetParam().frame));
    EXPECT_GT(frame, 4);
    EXPECT_LT(frame, edge.width());   // dashed: gaps of the background
    EXPECT_EQ(count(unfocused, edge, code(GetParam().frame)), 0);
}

const CursorCase cursorCases[] = {
    {"plainRowFrameInCursorColour", -76, 0, -121},
    {"rowOnMarkColourFrameInTextColour", -79, 0, -93},
    {"markedRowFrameInMarkedText", -76, 1, -98},
};
INSTANTIATE_TEST_SUITE_P(Rows, FlistCursor, ::testing::ValuesIn(cursorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FlistTest, ListTallerThanTheScreenIsCutToItsAvailableHeight)
{
    const QScreen *screen = QGuiApplication::screenAt(QPoint(10, 10));
    ASSERT_NE(screen, nullptr);
    const int avail = screen->availableGeometry().height();
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = makeList(d, textRows(avail / 4 + 50));   // rows are more than 4 pixels high
    ASSERT_GT(list->contentHeight, avail);
    EXPECT_EQ(list->height(), int(avail - list->titleHeight - 8));
    // as wide as its columns, or as the part of it seen before when that is wider
    EXPECT_GE(list->width(), int(std::ceil(list->totalWidth)));

    Flist *small = makeList(d, textRows(3));
    EXPECT_EQ(small->height(), int(std::ceil(small->contentHeight)));
}

TEST_F(FlistTest, DownSymbolScrollsToTheEndWhereOnlyTheUpSymbolShows)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = makeList(d, textRows(40));
    list->resize(list->width(), int(list->titleHeight + 5 * list->rowHeight));
    painted(*list);   // the visible size and the scroll limits
    ASSERT_GT(list->maxVScroll, 0);
    ASSERT_EQ(list->vScroll, 0);
    const QPoint down(int(std::min(list->visWidth, list->totalWidth) / 2), int(list->visHeight - list->symSize / 2));
    const QPoint up(down.x(), int(list->titleHeight + list->symSize / 2));
    EXPECT_EQ(list->hitTest(down), Flist::Hit::Down);
    EXPECT_EQ(list->hitTest(up), Flist::Hit::Rows);
    const QImage before = painted(*list);

    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(list->vScroll, list->maxVScroll);
    const QImage after = painted(*list);
    EXPECT_EQ(list->hitTest(down), Flist::Hit::Rows);
    EXPECT_EQ(list->hitTest(up), Flist::Hit::Up);
    // the symbols' squares: the down one gone, the up one there
    const QRect downSq(down.x() - 2, down.y() - 2, 5, 5);
    const QRect upSq(up.x() - 2, up.y() - 2, 5, 5);
    EXPECT_NE(before.copy(downSq), after.copy(downSq));
    EXPECT_NE(before.copy(upSq), after.copy(upSq));
    // the last row is in view
    {
        QMutexLocker lock(&list->rowMutex);
        EXPECT_EQ(list->getLr(list->visHeight - 1 + list->vScroll), 39);
    }
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(list->vScroll, 0);
}

TEST_F(FlistTest, ThumbDragAndStripFollowTheDrawnThumb)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = makeList(d, textRows(100));
    list->resize(list->width(), int(list->titleHeight + 10 * list->rowHeight));
    const QImage img = painted(*list);
    ASSERT_GT(list->maxVScroll, 0);
    // the thumb is hit where it is drawn: the scroll indicator's colour at the right edge
    int drawnTop = -1;
    for (int y = int(list->titleHeight); y < img.height() && drawnTop < 0; ++y)
        if (at(img, list->visWidth - 3, y) != at(img, list->visWidth - 3, list->visHeight - 2))
            drawnTop = y;
    ASSERT_GE(drawnTop, 0);
    EXPECT_EQ(list->hitTest(QPointF(list->visWidth - 2, drawnTop + 2)), Flist::Hit::VThumb);
    EXPECT_EQ(list->hitTest(QPointF(list->visWidth - 2, list->visHeight - 3)), Flist::Hit::VStrip);
    // a click low in the strip jumps in proportion
    const double py = list->visHeight - 3;
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(int(list->visWidth - 2), int(py)));
    const double a = list->visHeight - list->titleHeight;
    EXPECT_EQ(list->vScroll, std::min(list->maxVScroll,
                                      std::floor((int(py) - list->titleHeight) * (list->contentHeight - list->titleHeight) / a)));
}

TEST_F(FlistTest, EmptyListPaintsTitleAndGridOnly)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = makeList(d, {});
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->makeVisible(0, false, 1), -1);
    lock.unlock();
    EXPECT_EQ(list->contentHeight, list->titleHeight);
    list->resize(list->width(), int(list->titleHeight) + 40);
    const QImage img = painted(*list);
    // below the title only background and grid
    const QRect below(0, int(list->titleHeight), img.width(), img.height() - int(list->titleHeight));
    EXPECT_EQ(count(img, below, code(-76)) + count(img, below, code(-91)), below.width() * below.height());
}

} // namespace

namespace {

TEST_F(FlistTest, WheelAndDragMoveTheContentWithinItsLimits)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 40, 'X'}};
    QList<RowDef> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({i, QByteArray(40, 'W')});   // far wider than the list is shown
    Flist *list = makeList(d, rows);
    list->resize(60, int(list->titleHeight + 6 * list->rowHeight));
    painted(*list);
    ASSERT_GT(list->maxVScroll, 0);
    ASSERT_GT(list->maxHScroll, 0);
    const QPointF mid(20, list->titleHeight + 2 * list->rowHeight);

    // the wheel takes its delta in pixels off the offset
    QWheelEvent down(mid, QPointF(list->mapToGlobal(mid.toPoint())), QPoint(0, -30), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &down);
    EXPECT_EQ(list->vScroll, 30);
    QWheelEvent farUp(mid, QPointF(list->mapToGlobal(mid.toPoint())), QPoint(0, 500), QPoint(0, 480), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &farUp);
    EXPECT_EQ(list->vScroll, 0);

    // dragging the rows: the content follows the pointer, both ways
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, mid.toPoint());
    QMouseEvent move(QEvent::MouseMove, mid - QPointF(10, 25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, (mid - QPointF(10, 25)).toPoint());
    EXPECT_EQ(list->hScroll, 10);
    EXPECT_EQ(list->vScroll, 25);
}

} // namespace
