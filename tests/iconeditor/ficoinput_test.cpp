// ficoinput_test.cpp: the icon canvas driven as a person drives it: marking by click,
// rectangle and list row; zoom steps, the Shift axis, the wheel, the position label and
// the cursor; drawing multi-point elements; handle drags; grid alignment; the menus.
#include "ficocanvas.h"

#include "net/events/events.h"
#include "net/records/flistdata.h"
#include "net/wire/kce.h"

#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
using namespace KvgBuild;

// Serve both as record colours and as pixel values compared after painting, so they are opaque and
// clearly apart from each other.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);

// A on layer 0, B on layer 1, C on layer 2; running numbers 1, 2, 3.
QList<QByteArray> threeRects()
{
    // None of the three touches another: A spans 20 to 50 in both directions, B 100 to 140, and C
    // x 200 to 220 with y 20 to 40. Many tests below rely on that, on (30, 30) lying in A and on
    // (80, 200) lying in nothing. Changing a position here changes their expected numbers.
    return {rect(20, 20, 30, 30, red, 0), rect(100, 100, 40, 40, blue, 1), rect(200, 20, 20, 20, green, 2)};
}

// Builds a kind 6 record of 624 bytes on layer 0 by writing fields at their byte offsets. The
// height goes in twice, as the element's height and again as a double at offset 192.
QByteArray textRecord(double x, double y, double w, double h)
{
    QByteArray t = record(6, 624, x, y, w, h, 0);
    putColour(t, 152, red);
    putF64(t, 192, h);
    // The stretch is read back as a 16-bit number; 100 fits into its low byte, so writing one byte
    // is enough.
    t[234] = 100;   // stretch 100 %
    putText(t, 240, QStringLiteral("Ab"));
    return t;
}

// Adds to the canvas fixture what its mouse and key helpers don't cover: a click arriving from the
// element list, and the text of the position label. Both work on the editor that openWith() made,
// so a test has to call that first.
class FicoInput : public FicoCanvas {
protected:
    // A row click of the element list window as the list posts it: a copy of the row.
    void rowClick(int nr, int button)
    {
        elemintTyp *e = byNr(nr);
        // A failed ASSERT leaves this helper but not the calling test, which goes on and fails at
        // its own checks.
        ASSERT_NE(e, nullptr);
        std::unique_ptr<ListRow> copy;
        {
            // The rows are walked under the list's mutex, and the inner block releases it before
            // the event is sent. Held any longer, it would still be locked while the canvas
            // handles the click, which may need the list itself.
            Flist *l = editor->elementList();
            QMutexLocker lock(&l->rowMutex);
            for (ListRow *r : qAsConst(l->rows))
                if (r == e->row)
                    copy = FlistData::rowCopy(*r);
        }
        ASSERT_TRUE(copy);
        // The event gets a plain pointer while the copy stays owned here. That works because
        // sendEvent() returns after the canvas has handled the event; a posted event would find
        // the copy gone. Button 1 is the left one, 2 the right one.
        EventObject ev(1069, button, editor->elementList(), copy.get());
        QApplication::sendEvent(canvas, &ev);
    }
    // Finds the label by its form, a leading digit and a colon as in "10:20", and returns the
    // first match. The colon test comes first, so at(0) isn't reached for an empty text. Without a
    // match the result is a null string, which equals no expected position.
    QString posText() const
    {
        for (QLabel *l : editor->findChildren<QLabel *>())
            if (l->text().contains(QLatin1Char(':')) && l->text().at(0).isDigit())
                return l->text();
        return QString();
    }
};

// The first click hits A, the second hits nothing and leaves an empty marking rectangle at the
// pressed point, from which a drag would grow.
TEST_F(FicoInput, ClickMarksTheElementUnderItAndAnEmptySpotNothing)
{
    openWith(threeRects());
    click(QPoint(30, 30));
    EXPECT_EQ(markedNrs(), QList<int>{1});
    // Mode values met in these tests: 3 with marked elements at rest, 4 while they follow the
    // pointer, 6 while a handle is dragged, 1 for an image area, 0 for none.
    EXPECT_EQ(canvas->markMode, 3);
    // Drops the mark of the first click, so that the empty list below speaks for the second click
    // alone.
    canvas->markedClear();
    click(QPoint(80, 200));
    EXPECT_TRUE(canvas->marked.isEmpty());
    EXPECT_EQ(canvas->markRect.width(), 0);   // empty at its anchor
    EXPECT_EQ(canvas->markRect.height(), 0);
    EXPECT_EQ(canvas->markRect.topLeft(), QPoint(80, 200));
}

// Dragging to the right takes elements lying wholly inside, dragging to the left takes those
// merely touched. The last case runs left but downwards, which shows that the horizontal direction
// decides.
TEST_F(FicoInput, RectangleDirectionDecidesContainsOrTouches)
{
    struct Case {
        QPoint from, to;
        bool hideLayer1;
        QList<int> want;
    };
    // From (40, 40) to (130, 130) the rectangle cuts A, which ends at 50, and B, which starts at
    // 100, but holds neither whole. So that direction gives nothing and the reverse gives both.
    const Case cases[] = {
        {{10, 10}, {160, 160}, false, {1, 2}},   // left to right: wholly inside
        {{40, 40}, {130, 130}, false, {}},       // left to right: only touching
        {{130, 130}, {40, 40}, false, {1, 2}},   // right to left: touching
        {{130, 130}, {40, 40}, true, {1}},       // hidden layers are never found
        {{250, 10}, {10, 250}, false, {1, 2, 3}},
    };
    openWith(threeRects());
    for (const Case &c : cases) {
        // Written in every round, since the cases share one editor and a layer hidden by one case
        // would stay hidden for the next.
        editor->akt.shown[1] = c.hideLayer1 ? 0 : 1;
        canvas->markedClear();
        drag(c.from, c.to);
        EXPECT_EQ(markedNrs(), c.want) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
}

// The second drag finds an element that is already marked and must not enter it twice. The mark is
// held in two places, the canvas list and the header of the element's row, and the two have to
// change together.
TEST_F(FicoInput, AnElementIsMarkedOnceAndItsRowFollows)
{
    openWith(threeRects());
    drag(QPoint(10, 10), QPoint(60, 60));
    drag(QPoint(10, 10), QPoint(60, 60));
    EXPECT_EQ(markedNrs(), QList<int>{1});
    EXPECT_EQ(byNr(1)->row->header->marked, 1);
    canvas->markedClear();
    EXPECT_EQ(byNr(1)->row->header->marked, 0);
}

// At zoom 3 a move counts once it is 3 screen pixels from the last point taken over. The first
// move of (2, 1) changes nothing, but its distance isn't lost: the next one is measured from the
// press again and gives (4, 1).
TEST_F(FicoInput, MovesBelowOneZoomStepAddUp)
{
    openWith(threeRects());
    setZoom(3);
    ASSERT_EQ(canvas->zoomFactor(), 3);
    press(QPoint(30, 30));
    const QRect anchored = canvas->markRect;
    move(QPoint(32, 31));
    EXPECT_EQ(canvas->markRect, anchored);
    move(QPoint(34, 31));   // 4 pixels from the press: one step reached
    EXPECT_EQ(canvas->markRect.right(), anchored.right() + 4);
    // The y distance of 1 is below a step by itself, yet it is applied along with x once x has
    // reached the step.
    EXPECT_EQ(canvas->markRect.bottom(), anchored.bottom() + 1);
    release(QPoint(34, 31));
}

// With Shift the axis with the larger absolute distance wins and the other is set to 0.
TEST_F(FicoInput, ShiftFollowsTheDominantAxis)
{
    struct Case {
        QPoint to;
        int dx, dy;
    };
    // From (30, 30): (60, 40) is 30 and 10 away and gives 30, 0; (35, 70) is 5 and 40 away and
    // gives 0, 40; (0, 20) is -30 and -10 away and gives -30, 0.
    const Case cases[] = {{{60, 40}, 30, 0}, {{35, 70}, 0, 40}, {{0, 20}, -30, 0}};
    openWith(threeRects());
    for (const Case &c : cases) {
        canvas->markedClear();
        press(QPoint(30, 30));
        // Compared by differences because right() of a QRect is left + width - 1; the constant
        // cancels out.
        const QRect anchored = canvas->markRect;
        move(c.to, Qt::ShiftModifier);
        EXPECT_EQ(canvas->markRect.right() - anchored.right(), c.dx) << c.to.x();
        EXPECT_EQ(canvas->markRect.bottom() - anchored.bottom(), c.dy) << c.to.x();
        release(c.to);
    }
}

// One wheel notch is a delta of 120 and changes the zoom by one. At 1 the zoom stays put when
// turned down. The stored parameter and the factor the canvas works with have to agree afterwards.
TEST_F(FicoInput, ControlWheelZooms)
{
    struct Case {
        double from;
        int delta;
        double want;
    };
    const Case cases[] = {{1, -120, 1}, {3, 120, 4}, {3, -120, 2}};
    openWith(threeRects());
    for (const Case &c : cases) {
        setZoom(int(c.from));
        wheel(c.delta, Qt::ControlModifier);
        EXPECT_EQ(editor->akt.zoom, c.want) << c.from << " " << c.delta;
        EXPECT_EQ(canvas->zoomFactor(), int(c.want));
    }
}

// The label shows icon pixels, not screen pixels: at zoom 2 the point (100, 60) reads 50:30. At
// (300, 20) the pointer is off the icon and the last text remains.
TEST_F(FicoInput, PositionLabelKeepsItsTextOutsideTheIcon)
{
    openWith(threeRects());
    move(QPoint(10, 20));
    EXPECT_EQ(posText(), QStringLiteral("10:20"));
    move(QPoint(300, 20));
    EXPECT_EQ(posText(), QStringLiteral("10:20"));
    setZoom(2);
    move(QPoint(100, 60));
    EXPECT_EQ(posText(), QStringLiteral("50:30"));
}

TEST_F(FicoInput, CursorOverAHandleOfTheSingleMarkedElementIsTheClosedHand)
{
    openWith(threeRects());
    // Sends the hover event directly, so the cursor is already updated when its shape is read in
    // the next line.
    auto hover = [this](QPoint p) {
        QHoverEvent ev(QEvent::HoverMove, p, p);
        QApplication::sendEvent(canvas, &ev);
        return canvas->cursor().shape();
    };
    EXPECT_EQ(hover(QPoint(30, 30)), Qt::CrossCursor);   // nothing started yet
    click(QPoint(30, 30));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    const QPoint h0 = handle(0);
    // Handle 0 is the centre: 20 + 30 / 2 = 35 in both directions.
    EXPECT_EQ(h0, QPoint(35, 35));
    EXPECT_EQ(hover(h0), Qt::ClosedHandCursor);
    EXPECT_EQ(hover(handle(4)), Qt::ClosedHandCursor);
    // Away from the handles but still on the icon the cursor is the pointing hand; beyond the icon
    // it is the arrow.
    EXPECT_EQ(hover(QPoint(80, 200)), Qt::PointingHandCursor);
    EXPECT_EQ(hover(QPoint(600, 600)), Qt::ArrowCursor);
}

// --- drawing

TEST_F(FicoInput, RemovesTheLastPolylineEntryDownToTwo)
{
    struct Case {
        int presses;
        int want;
    };
    // While drawing, one extra entry follows the pointer. Four presses make 5 entries and R leaves
    // 4; one press makes 2, and R leaves them as they are because two is the minimum.
    const Case cases[] = {{4, 4}, {1, 2}};
    for (const Case &c : cases) {
        openWith({});
        editor->akt.tool = 4;
        for (int i = 0; i < c.presses; ++i) {
            const QPoint p(10 + 10 * i, 10 + 5 * i);
            move(p);
            click(p);
        }
        ASSERT_NE(canvas->aktElem(), nullptr);
        EXPECT_EQ(canvas->aktElem()->count(), c.presses + 1);
        key(Qt::Key_R);
        EXPECT_EQ(canvas->aktElem()->count(), c.want) << c.presses;
        // The record shrinks with its entries, 16 bytes each after the first 224: 4 entries give
        // 288 bytes, 2 give 256.
        EXPECT_EQ(canvas->aktElem()->length(), quint32(224 + 16 * c.want));
        // Drops the editor so that the next case starts without an element in progress.
        editor.reset();
    }
}

// Return drops the entry that follows the pointer. A closed element then gets its first point once
// more at the end, so 3 presses make 4 points when closed and 3 when open.
TEST_F(FicoInput, FinishingClosedAndOpenPolylinesAndPointSets)
{
    struct Case {
        int tool;
        bool closed;
        int presses;
        int want;
    };
    const Case cases[] = {{4, true, 3, 4}, {4, false, 3, 3}, {3, false, 1, 1}, {8, true, 3, 4}};
    for (const Case &c : cases) {
        openWith({});
        editor->akt.tool = c.tool;
        editor->akt.f[4] = c.closed ? 1 : 0;
        for (int i = 0; i < c.presses; ++i) {
            // The points zigzag, (20, 20), (50, 40), (80, 20), so that a closed shape has an area.
            const QPoint p(20 + 30 * i, 20 + 20 * (i % 2));
            move(p);
            click(p);
        }
        // Leaves the following entry far from the pressed points; if it were kept by mistake, the
        // count below would be one too high.
        move(QPoint(200, 200));
        const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            editor->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_drawing_%1_%2.png")
                                                                   .arg(c.tool)
                                                                   .arg(c.closed ? 1 : 0));
        key(Qt::Key_Return);
        ASSERT_EQ(canvas->elements().size(), 1u) << c.tool;
        const elemTyp *e = elem(0);
        EXPECT_EQ(e->count(), c.want) << c.tool << " " << c.closed;
        if (c.closed) {
            // Closing is stored as a repeated point, so the last one must equal the first exactly.
            EXPECT_EQ(e->point(c.want - 1), e->point(0));
        }
        // Finishing hands the element over to the list: nothing is in progress any more, and the
        // whole drawing is a single undo step however many presses it took.
        EXPECT_EQ(canvas->aktElem(), nullptr);
        EXPECT_EQ(canvas->action, 0);
        EXPECT_EQ(canvas->undoCount(), 1);
        editor.reset();
    }
}

// Dragging the right handle of a text changes its width and its stretch in the same proportion.
// Both come from the values at the press, so moving back to the start restores 40 and 100 without
// rounding drift.
TEST_F(FicoInput, TextHandleDragStretches)
{
    openWith({textRecord(20, 20, 40, 20)});
    click(QPoint(40, 30));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    const QPoint h4 = handle(4);
    // painting a text measures its width; the drag starts from a width of 40 here
    EXPECT_EQ(h4.x(), qRound(20 + elem(0)->d(Kvg::eW)));
    elem(0)->setD(Kvg::eW, 40);
    press(h4);
    EXPECT_EQ(canvas->markMode, 6);
    move(h4 + QPoint(20, 0));
    EXPECT_EQ(elem(0)->d(Kvg::eW), 60);
    // The width grows from 40 to 60, and 100 * 60 / 40 = 150. Ten pixels to the left of the start
    // it is 100 * 30 / 40 = 75.
    EXPECT_EQ(elem(0)->i16(Kvg::tStretch), 150);
    move(h4);
    EXPECT_EQ(elem(0)->d(Kvg::eW), 40);
    EXPECT_EQ(elem(0)->i16(Kvg::tStretch), 100);
    move(h4 - QPoint(10, 0));
    EXPECT_EQ(elem(0)->i16(Kvg::tStretch), 75);
    release(h4 - QPoint(10, 0));
}

TEST_F(FicoInput, PathHandleMovesOnlyItsEntry)
{
    // Three entries of 24 bytes follow the first 224, which gives a record of 296 bytes. The count
    // written at offset 220 has to match the entries added below. Width and height are 0 here, yet
    // the click further down still finds the path.
    QByteArray path = record(5, 224 + 3 * 24, 10, 100, 0, 0, 0);
    putColour(path, 192, blue);
    putF64(path, 208, 2);
    putI32(path, 220, 3);
    pathEntry(path, 0, 'm', 0, 0, 10, 100);
    pathEntry(path, 1, 'l', 0, 0, 50, 100);
    pathEntry(path, 2, 'l', 0, 0, 50, 140);
    openWith({path});
    click(QPoint(40, 110));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    // Handle n belongs to entry n - 1, so handle 3 sits on the last entry, (50, 140).
    const QPoint h3 = handle(3);
    EXPECT_EQ(h3, QPoint(50, 140));
    press(h3);
    move(h3 + QPoint(10, 5));
    release(h3 + QPoint(10, 5));
    const elemTyp *e = elem(0);
    EXPECT_EQ(e->point(0), QPointF(10, 100));
    EXPECT_EQ(e->point(1), QPointF(50, 100));
    EXPECT_EQ(e->point(2), QPointF(60, 145));
    // The element's own position is that of entry 0, so it stays while another entry moves.
    EXPECT_EQ(e->d(Kvg::eX), 10);
    EXPECT_EQ(e->d(Kvg::eY), 100);
}

// --- grid alignment

TEST_F(FicoInput, GridAlignsPositionsAndSizes)
{
    struct Case {
        double x, w;
        double wantX, wantW;
    };
    // With a grid of 16 both values go to the nearest line, but ties differ: a position halfway
    // goes down, a size halfway goes up. So position 24 becomes 16 while width 24 becomes 32 and
    // width 40 becomes 48. The negative position -7 goes to 0.
    const Case cases[] = {{20, 23, 16, 16}, {24, 24, 16, 32}, {25, 40, 32, 48}, {-7, 8, 0, 16}};
    QList<QByteArray> recs;
    for (const Case &c : cases)
        recs.append(rect(c.x, c.x, c.w, c.w, red, 0));
    openWith(recs);
    // The grid distance; the two switches below turn alignment on.
    editor->akt.d[21] = 16;
    editor->akt.f[17] = 1;
    editor->akt.f[18] = 1;
    for (size_t i = 0; i < std::size(cases); ++i) {
        elemTyp *e = canvas->elements().at(i)->e.get();
        canvas->elemAlign(e, 1);
        EXPECT_EQ(e->d(Kvg::eX), cases[i].wantX) << cases[i].x;
        EXPECT_EQ(e->d(Kvg::eY), cases[i].wantX) << cases[i].x;
        EXPECT_EQ(e->d(Kvg::eW), cases[i].wantW) << cases[i].w;
    }
    // a polyline: its first point onto the grid, the others along
    double x = 20, y = 25, dx = 0, dy = 0;
    // Rounds the point in place and returns the shift through dx and dy: 20 to 16 is -4, 25 to 32
    // is +7. Adding that shift to the other points keeps the shape.
    canvas->posRound(x, y, dx, dy);
    EXPECT_EQ(QPointF(x, y), QPointF(16, 32));
    EXPECT_EQ(QPointF(dx, dy), QPointF(-4, 7));
}

// Alignment also happens on its own when drawing ends: the rectangle begun at (21, 25) is stored
// at (16, 32).
TEST_F(FicoInput, FinishedElementIsAlignedWhenTheSwitchesAreOn)
{
    openWith({});
    editor->akt.d[21] = 16;
    editor->akt.f[17] = 1;
    editor->akt.tool = 6;
    press(QPoint(21, 25));
    move(QPoint(60, 60));
    // The second press is what finishes the rectangle; the move before it just sets its size.
    click(QPoint(60, 60));
    ASSERT_EQ(canvas->elements().size(), 1u);
    EXPECT_EQ(elem(0)->d(Kvg::eX), 16);
    EXPECT_EQ(elem(0)->d(Kvg::eY), 32);
}

// --- menus and list rows

TEST_F(FicoInput, CopyFromTheMenuGivesMarkedCopiesOnTheActiveLayer)
{
    openWith(threeRects());
    drag(QPoint(10, 10), QPoint(160, 160));
    ASSERT_EQ(markedNrs(), (QList<int>{1, 2}));
    // Neither source is on this layer, so a copy that kept its source's layer would show up below.
    editor->akt.layer = 5;
    // The choice is set before the right click because the menu is answered while that click is
    // handled. Choices count from 1.
    pick(6);   // 613 copy
    click(QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(menuSize, 11);
    // The marks pass from the sources to the copies, which take the next running numbers.
    EXPECT_EQ(markedNrs(), (QList<int>{4, 5}));
    EXPECT_EQ(canvas->markMode, 4);
    EXPECT_EQ(byNr(4)->e->layer(), 5);
    EXPECT_EQ(byNr(5)->e->layer(), 5);
    EXPECT_EQ(byNr(4)->e->d(Kvg::eX), 20);
    EXPECT_EQ(byNr(5)->e->d(Kvg::eX), 100);
    EXPECT_EQ(rowCount(), 5);
    // the copies follow the pointer; a press puts them down
    move(QPoint(50, 40));
    // The pointer went from the menu's point (30, 30) to (50, 40), a shift of (20, 10). That takes
    // copy 4 from (20, 20) to (40, 30), and its source remains at 20.
    click(QPoint(50, 40));
    EXPECT_EQ(canvas->markMode, 3);
    EXPECT_EQ(byNr(4)->e->d(Kvg::eX), 40);
    EXPECT_EQ(byNr(4)->e->d(Kvg::eY), 30);
    EXPECT_EQ(byNr(1)->e->d(Kvg::eX), 20);
}

TEST_F(FicoInput, ClipToggledTwiceLeavesBitZeroAndClearsBitOne)
{
    struct Case {
        int choice;
        quint8 before, once, twice;
    };
    // Choice 10 flips bit 0 and clears bit 1; choice 11 flips bit 1 and clears bit 0, so at most
    // one of them is set afterwards. Starting from 3, choice 10 gives 0 and then 1: the cleared
    // bit doesn't come back.
    const Case cases[] = {{10, 0, 1, 0}, {10, 2, 1, 0}, {10, 3, 0, 1}, {11, 0, 2, 0}, {11, 1, 2, 0}};
    for (const Case &c : cases) {
        QByteArray r = rect(20, 20, 30, 30, red, 0);
        // The flags are the first byte of the record.
        r[0] = char(c.before);
        openWith({r});
        for (int round = 0; round < 2; ++round) {
            // Marks again in each round, because the menu choice leaves nothing marked.
            drag(QPoint(10, 10), QPoint(100, 100));
            ASSERT_EQ(markedNrs(), QList<int>{1});
            pick(c.choice);
            click(QPoint(30, 30), Qt::RightButton);
            EXPECT_EQ(elem(0)->flags(), round == 0 ? c.once : c.twice) << c.choice << " " << int(c.before);
            EXPECT_TRUE(canvas->marked.isEmpty());
        }
        EXPECT_EQ(canvas->undoCount(), 2);
        editor.reset();
    }
}

TEST_F(FicoInput, MenuWithNothingMarkedMarksTheActiveLayer)
{
    // Elements 1 and 3 are on layer 2 and element 2 is on layer 1, so the active layer 2 picks out
    // 1 and 3.
    openWith({rect(20, 20, 30, 30, red, 2), rect(100, 100, 40, 40, blue, 1), rect(200, 20, 20, 20, green, 2)});
    click(QPoint(80, 200));   // marking mode, nothing marked
    editor->akt.layer = 2;
    pick(1);
    click(QPoint(80, 200), Qt::RightButton);
    EXPECT_EQ(menuSize, 3);
    EXPECT_EQ(markedNrs(), (QList<int>{1, 3}));
}

// The row under the pointer joins the elements already marked before the choice is carried out.
// Elements 1 and 3 both go, with one undo step for each.
TEST_F(FicoInput, RightClickOnAnUnmarkedRowDeletesItWithTheMarked)
{
    openWith(threeRects());
    click(QPoint(30, 30));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    pick(2);   // 608 delete
    rowClick(3, 2);
    EXPECT_EQ(menuSize, 4);
    EXPECT_EQ(listedNrs(), QList<int>{2});
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(canvas->marked.isEmpty());
    EXPECT_EQ(canvas->undoCount(), 2);
}

// A left click on a row toggles that element and leaves the other marks alone. It also switches
// from a drawing tool to the marking tool.
TEST_F(FicoInput, RowClicksMarkAndUnmark)
{
    openWith(threeRects());
    editor->akt.tool = 6;
    rowClick(2, 1);
    EXPECT_EQ(editor->akt.tool, 0);   // the marking tool
    EXPECT_EQ(markedNrs(), QList<int>{2});
    EXPECT_EQ(canvas->markMode, 3);
    EXPECT_EQ(editor->akt.d[4], 40);   // its values in the parameters
    rowClick(3, 1);
    EXPECT_EQ(markedNrs(), (QList<int>{2, 3}));
    rowClick(2, 1);
    EXPECT_EQ(markedNrs(), QList<int>{3});
    EXPECT_EQ(byNr(2)->row->header->marked, 0);
    EXPECT_EQ(byNr(3)->row->header->marked, 1);
}

// A handle drag changes the element at once but isn't an undo step until it is confirmed. Marking
// a second element gives it up: the record goes back byte for byte and the saved copy is dropped.
TEST_F(FicoInput, MarkingAnotherElementRevertsAnUncommittedDrag)
{
    openWith({rect(20, 20, 40, 20, red, 0), rect(100, 100, 40, 40, blue, 1)});
    click(QPoint(40, 30));
    // A copy by value; a reference would change along with the drag and the comparison would prove
    // nothing.
    const std::vector<uint8_t> before = elem(0)->rec;
    const QPoint h4 = handle(4);
    press(h4);
    move(h4 + QPoint(20, 0));
    release(h4 + QPoint(20, 0));
    ASSERT_EQ(elem(0)->d(Kvg::eW), 60);
    rowClick(2, 1);
    EXPECT_EQ(byNr(1)->e->rec, before);
    EXPECT_EQ(markedNrs(), (QList<int>{1, 2}));
    EXPECT_EQ(canvas->undoCount(), 0);
    EXPECT_EQ(canvas->beforeCopy, nullptr);
}

TEST_F(FicoInput, EscapeWhileDrawingDropsTheElement)
{
    openWith(threeRects());
    editor->akt.tool = 4;
    click(QPoint(10, 10));
    ASSERT_NE(canvas->aktElem(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->aktElem(), nullptr);
    EXPECT_EQ(canvas->action, 0);
    EXPECT_EQ(canvas->elements().size(), 3u);
    EXPECT_EQ(canvas->undoCount(), 0);
}

// At zoom 2 the rectangle A covers screen pixels 40 to 100. A single marked element is painted in
// the marking colour with handles on top, moving ones are painted shifted and without handles.
TEST_F(FicoInput, MarkedElementsArePaintedWithHandlesOrAtTheirMoveOffset)
{
    openWith(threeRects());
    setZoom(2);
    click(QPoint(70, 70));   // icon pixel (35, 35): the red rectangle
    ASSERT_EQ(markedNrs(), QList<int>{1});
    const QColor markedColour = editor->akt.c[11];
    const QColor corner = editor->akt.c[14];
    QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(handle(0)), corner);                // the centre handle
    EXPECT_EQ(shot.pixelColor(handle(1)), corner);                // top middle
    EXPECT_EQ(shot.pixelColor(QPoint(40, 60)), markedColour);     // inside, painted over
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        editor->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_marked.png"));

    // marked by a rectangle, then moved: painted at the offset, no handles
    canvas->markedClear();
    // In icon pixels this is (10, 10) to (150, 150), which holds A and B whole and misses C at x
    // 200.
    drag(QPoint(20, 20), QPoint(300, 300));
    ASSERT_EQ(markedNrs(), (QList<int>{1, 2}));
    pick(5);   // 612 move
    click(QPoint(70, 70), Qt::RightButton);
    ASSERT_EQ(canvas->markMode, 4);
    // The offset counts from (70, 70), where the menu was opened, so the marking colour shows up
    // 100 pixels further right.
    move(QPoint(170, 70));   // 100 screen pixels right
    shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(QPoint(40 + 100, 60)), markedColour);
    EXPECT_NE(shot.pixelColor(QPoint(40, 60)), markedColour);   // the icon image's own red is there
    EXPECT_TRUE(canvas->handles.isEmpty());
    if (!dir.isEmpty())
        editor->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_moving.png"));
}

// The area is kept in screen pixels, so one icon pixel at zoom 2 is a step of 2. Each case starts
// from where the one before left the area.
TEST_F(FicoInput, ArrowsMoveAnImageAreaByOneIconPixel)
{
    struct Case {
        int key;
        int dx, dy;
    };
    const Case cases[] = {{Qt::Key_Right, 2, 0}, {Qt::Key_Left, -2, 0}, {Qt::Key_Down, 0, 2}, {Qt::Key_Up, 0, -2}};
    openWith(threeRects());
    setZoom(2);
    editor->akt.tool = 1;
    press(QPoint(50, 50));
    move(QPoint(90, 80));
    release(QPoint(90, 80));
    ASSERT_EQ(canvas->markMode, 1);
    ASSERT_EQ(canvas->action, 1);
    for (const Case &c : cases) {
        const QRect before = canvas->markRect;
        key(c.key);
        EXPECT_EQ(canvas->markRect, before.translated(c.dx, c.dy)) << c.key;
    }
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->markMode, 0);
    EXPECT_EQ(canvas->action, 0);
}

// The change button (702) moved the element to (0, 0): the panel showed where it was
// drawn, and the values behind the position fields were never set.
struct ChangeCase {
    // Becomes part of the test's name and of the screenshot's file name, so it must be unique and
    // made of letters, digits or underscores.
    const char *name;
    int zoom;
    bool drawing;          // a rectangle in progress; else the marked rectangle A (20, 20)
    QPoint want;           // where it stays, in icon pixels
};

class FicoChange : public FicoInput, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // A press of the window's button n, as the button posts it.
    void pressButton(int n)
    {
        // Posted events must be on the heap, as Qt deletes them after delivery. processEvents()
        // below delivers this one, so its effect is there when the helper returns.
        auto *ev = new kceeventTyp{};
        ev->evsub = n;
        ev->button = 1;
        QCoreApplication::postEvent(editor.get(), EventObject::carrying(FicoEdit::knopfEvent, 0, ev));
        QCoreApplication::processEvents();
    }
    // The position as the panel shows it.
    QPoint panelPos() const
    {
        auto *x = qobject_cast<QLineEdit *>(editor->parmPosX());
        auto *y = qobject_cast<QLineEdit *>(editor->parmPosY());
        // If a field isn't a line edit the result is (-1, -1), which no case expects.
        return x && y ? QPoint(int(x->text().toDouble()), int(y->text().toDouble())) : QPoint(-1, -1);
    }
};

TEST_P(FicoChange, OkLeavesTheElementWhereThePanelSays)
{
    const ChangeCase &c = GetParam();
    openWith(threeRects());
    setZoom(c.zoom);
    elemTyp *target = nullptr;
    if (c.drawing) {
        editor->akt.tool = 6;
        pressButton(6);   // the rectangle tool and its page
        // Starts the rectangle and leaves it unfinished, so the element in progress is the one the
        // change button acts on.
        click(c.want * c.zoom);
        move((c.want + QPoint(120, 108)) * c.zoom);
        target = canvas->aktElem();
    } else {
        click(QPoint(30, 30) * c.zoom);
        ASSERT_EQ(markedNrs(), QList<int>{1});
        target = elem(0);
    }
    ASSERT_NE(target, nullptr);
    // The panel has to show the right place before the button is pressed; otherwise the checks
    // after it would say nothing about the button.
    ASSERT_EQ(panelPos(), c.want);
    pressButton(702);
    EXPECT_EQ(QPointF(target->d(Kvg::eX), target->d(Kvg::eY)), QPointF(c.want));
    EXPECT_EQ(panelPos(), c.want);
    if (!c.drawing) {
        EXPECT_EQ(at(25, 25), red);   // drawn where it was
    }
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        editor->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ficoedit_after_ok_%1.png").arg(c.name));
}

// The case with zoom 2 tells screen pixels from icon pixels: it presses at (60, 68) and still
// expects (30, 34).
INSTANTIATE_TEST_SUITE_P(FicoInput, FicoChange,
                         ::testing::Values(ChangeCase{"Drawing", 1, true, {30, 34}},
                                           ChangeCase{"DrawingZoomed", 2, true, {30, 34}},
                                           ChangeCase{"Marked", 1, false, {20, 20}}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
