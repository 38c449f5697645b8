// ficoundo_test.cpp: undo and redo of canvas edits: drawn, deleted and changed elements,
// handle drags committed or dropped, the list position after undos, long records and
// image elements whose record grew on a save.
#include "ficocanvas.h"

#include <QBuffer>

namespace {
using namespace KvgBuild;

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);

class FicoUndo : public FicoCanvas {
protected:
    // A red rectangle, solid, drawn with the rectangle tool from a to b.
    void drawRect(QPoint a, QPoint b)
    {
        editor->akt.pattern = 1;
        FicoCanvas::drawRect(a, b, red);
    }
};

TEST_F(FicoUndo, DrawUndoRedoKeepsTheRunningNumber)
{
    openWith({rect(20, 20, 30, 30, red, 0)});
    drawRect(QPoint(100, 100), QPoint(140, 130));
    ASSERT_EQ(canvas->elements().size(), 2u);
    const int nr = entry(1)->nr;
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(canvas->undoDepth(), 1);

    canvas->elemUndo();
    EXPECT_EQ(listedNrs(), QList<int>{1});
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(canvas->undoDepth(), 0);
    EXPECT_EQ(canvas->undoCount(), 1);
    EXPECT_EQ(at(110, 110).alpha(), 0);

    canvas->elemRedo();
    EXPECT_EQ(listedNrs(), (QList<int>{1, 2}));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(canvas->undoDepth(), 1);
    EXPECT_EQ(byNr(2)->e->d(Kvg::eW), 40);
    EXPECT_NE(at(110, 110).alpha(), 0);

    // nothing more to redo, nothing less to undo: only the buttons
    canvas->elemRedo();
    EXPECT_EQ(canvas->undoDepth(), 1);
    canvas->elemUndo();
    canvas->elemUndo();
    EXPECT_EQ(canvas->undoDepth(), 0);
    EXPECT_EQ(listedNrs(), QList<int>{1});
}

TEST_F(FicoUndo, ThreeDeletedComeBackInDrawingOrder)
{
    openWith({rect(20, 20, 30, 30, red, 0), rect(40, 40, 30, 30, blue, 1), rect(60, 60, 30, 30, green, 2)});
    EXPECT_EQ(at(45, 45), blue);
    EXPECT_EQ(at(65, 65), green);
    drag(QPoint(10, 10), QPoint(120, 120));
    ASSERT_EQ(markedNrs(), (QList<int>{1, 2, 3}));
    pick(1);   // 608 delete
    click(QPoint(30, 30), Qt::RightButton);
    EXPECT_TRUE(canvas->elements().empty());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(canvas->undoCount(), 3);
    EXPECT_EQ(at(45, 45).alpha(), 0);
    for (int i = 0; i < 3; ++i)
        canvas->elemUndo();
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(listedNrs(), (QList<int>{1, 2, 3}));   // sorted back into drawing order
    EXPECT_EQ(at(25, 25), red);
    EXPECT_EQ(at(45, 45), blue);
    EXPECT_EQ(at(65, 65), green);
    // and they are gone again one by one
    canvas->elemRedo();
    EXPECT_EQ(canvas->elements().size(), 2u);
}

TEST_F(FicoUndo, TwoDragsAndReturnMakeOneRecordEscapeNone)
{
    struct Case {
        int key;
        double wantW;
        int records;
    };
    const Case cases[] = {{Qt::Key_Return, 60, 1}, {Qt::Key_Escape, 40, 0}};
    for (const Case &c : cases) {
        openWith({rect(20, 20, 40, 20, red, 0)});
        click(QPoint(40, 30));
        ASSERT_EQ(markedNrs(), QList<int>{1});
        for (int drag = 0; drag < 2; ++drag) {
            const QPoint h = handle(4);
            ASSERT_EQ(h.x(), 60 + 10 * drag);
            press(h);
            ASSERT_EQ(canvas->markMode, 6);
            move(h + QPoint(10, 0));
            release(h + QPoint(10, 0));
            click(QPoint(200, 200));   // the next press ends the drag, uncommitted
        }
        EXPECT_EQ(elem(0)->d(Kvg::eW), 60);
        key(c.key);
        EXPECT_EQ(elem(0)->d(Kvg::eW), c.wantW) << c.key;
        EXPECT_EQ(canvas->undoCount(), c.records) << c.key;
        EXPECT_EQ(canvas->beforeCopy, nullptr);
        EXPECT_TRUE(canvas->marked.isEmpty());
        canvas->elemUndo();
        EXPECT_EQ(elem(0)->d(Kvg::eW), 40) << c.key;
        canvas->elemRedo();
        EXPECT_EQ(elem(0)->d(Kvg::eW), c.wantW) << c.key;
        editor.reset();
    }
}

TEST_F(FicoUndo, NewRecordAfterUndosGoesInAtThePosition)
{
    openWith({});
    drawRect(QPoint(10, 10), QPoint(30, 30));
    drawRect(QPoint(50, 50), QPoint(70, 70));
    canvas->elemUndo();
    canvas->elemUndo();
    ASSERT_TRUE(canvas->elements().empty());
    drawRect(QPoint(100, 100), QPoint(120, 120));
    EXPECT_EQ(listedNrs(), QList<int>{3});
    EXPECT_EQ(canvas->undoDepth(), 1);
    EXPECT_EQ(canvas->undoCount(), 3);
    ASSERT_EQ(canvas->undoRecords().size(), 3u);
    EXPECT_EQ(canvas->undoRecords()[0].entry->nr, 3);
    EXPECT_EQ(canvas->undoRecords()[1].entry->nr, 1);
    canvas->elemRedo();   // the first undone record is still there
    EXPECT_EQ(listedNrs(), (QList<int>{1, 3}));
    canvas->elemRedo();
    EXPECT_EQ(listedNrs(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(canvas->undoDepth(), 3);
}

TEST_F(FicoUndo, LongPolylineChangedAndUndone)
{
    QByteArray line = record(8, 224 + 40 * 16, 10, 100, 0, 0, 0);
    putColour(line, 192, blue);
    putF64(line, 208, 3);
    putI32(line, 220, 40);
    for (int i = 0; i < 40; ++i) {
        putF64(line, 224 + 16 * i, 10 + 5 * i);
        putF64(line, 224 + 16 * i + 8, 100 + (i % 2) * 20);
    }
    openWith({line});
    ASSERT_EQ(elem(0)->count(), 40);
    const std::vector<uint8_t> before = elem(0)->rec;
    drag(QPoint(5, 90), QPoint(230, 130));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    const QPoint h0 = handle(0);
    press(h0);
    move(h0 + QPoint(7, 3));
    release(h0 + QPoint(7, 3));
    key(Qt::Key_Return);
    EXPECT_EQ(elem(0)->point(39), QPointF(10 + 5 * 39 + 7, 120 + 3));
    EXPECT_EQ(elem(0)->point(0), QPointF(17, 103));
    EXPECT_EQ(canvas->undoCount(), 1);
    canvas->elemUndo();
    EXPECT_EQ(elem(0)->rec, before);
    canvas->elemRedo();
    EXPECT_EQ(elem(0)->point(20), QPointF(10 + 5 * 20 + 7, 100 + 3));
}

TEST_F(FicoUndo, ImageElementChangedAfterASaveUndoesWholly)
{
    QImage img(12, 10, QImage::Format_ARGB32);
    img.fill(red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    const int padded = png.size() + png.size() % 8;
    QByteArray r = record(7, 176 + padded, 30, 30, 12, 10, 0);
    putI32(r, 152, padded);
    std::memcpy(r.data() + 176, png.constData(), size_t(png.size()));
    openWith({r});
    ASSERT_EQ(elem(0)->kind(), 7);
    ASSERT_EQ(elem(0)->image.size(), QSize(12, 10));
    drag(QPoint(20, 20), QPoint(60, 60));
    ASSERT_EQ(markedNrs(), QList<int>{1});
    pick(4);   // 611 to the active layer: a change record of the 184-byte element
    editor->akt.layer = 3;
    click(QPoint(35, 35), Qt::RightButton);
    ASSERT_EQ(canvas->undoCount(), 1);
    EXPECT_EQ(elem(0)->layer(), 3);
    // a save gives the record its PNG length; the copy in the record stays 184 bytes
    FicoWidget::recordBytes(*elem(0));
    EXPECT_GT(elem(0)->length(), 184u);
    elem(0)->image.fill(blue);
    canvas->elemUndo();
    EXPECT_EQ(elem(0)->layer(), 0);
    EXPECT_EQ(elem(0)->image.pixelColor(3, 3), red);
    EXPECT_EQ(elem(0)->size(), 184u);
    canvas->elemRedo();
    EXPECT_EQ(elem(0)->layer(), 3);
    EXPECT_EQ(elem(0)->image.pixelColor(3, 3), blue);
}

TEST_F(FicoUndo, MoveModeCommitUndoesToTheOldPlace)
{
    openWith({rect(20, 20, 30, 30, red, 0)});
    click(QPoint(30, 30));
    pick(5);   // 612 move
    click(QPoint(30, 30), Qt::RightButton);
    ASSERT_EQ(canvas->markMode, 4);
    move(QPoint(50, 60));
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(elem(0)->d(Kvg::eX), 41);
    EXPECT_EQ(elem(0)->d(Kvg::eY), 50);
    canvas->elemUndo();
    EXPECT_EQ(elem(0)->d(Kvg::eX), 20);
    EXPECT_EQ(elem(0)->d(Kvg::eY), 20);
    canvas->elemRedo();
    EXPECT_EQ(elem(0)->d(Kvg::eX), 41);
}

TEST_F(FicoUndo, CanvasWithRecordsOfDeletedAndUndoneElementsClosesCleanly)
{
    // run under the sanitizer build: every entry and copy is released exactly once
    openWith({rect(20, 20, 30, 30, red, 0), rect(100, 100, 40, 40, blue, 1)});
    drawRect(QPoint(150, 150), QPoint(170, 170));
    canvas->elemUndo();   // the drawn one lives on in its record only
    drag(QPoint(10, 10), QPoint(60, 60));
    pick(10);             // clip on: a change record with a copy
    click(QPoint(30, 30), Qt::RightButton);
    drag(QPoint(90, 90), QPoint(150, 150));
    key(Qt::Key_Delete);  // deleted: lives on in its record
    EXPECT_EQ(canvas->elements().size(), 1u);
    EXPECT_EQ(canvas->undoCount(), 3);
    editor.reset();
}

TEST_F(FicoUndo, DeletingADraggedElementLeavesNoChangeForTheNextMarking)
{
    openWith({rect(20, 20, 40, 20, red, 0), rect(100, 100, 40, 40, blue, 0)});
    click(QPoint(40, 30));
    const QPoint h4 = handle(4);
    press(h4);
    move(h4 + QPoint(10, 0));
    release(h4 + QPoint(10, 0));
    click(QPoint(200, 200));   // mark mode 3, the drag still uncommitted
    key(Qt::Key_Delete);
    ASSERT_EQ(listedNrs(), QList<int>{2});
    const std::vector<uint8_t> other = byNr(2)->e->rec;
    drag(QPoint(90, 90), QPoint(150, 150));
    ASSERT_EQ(markedNrs(), QList<int>{2});
    canvas->markedClear();
    EXPECT_EQ(byNr(2)->e->rec, other);
    canvas->elemUndo();   // the deleted one comes back as it was deleted
    ASSERT_NE(byNr(1), nullptr);
    EXPECT_EQ(byNr(1)->e->d(Kvg::eW), 50);
}

} // namespace
