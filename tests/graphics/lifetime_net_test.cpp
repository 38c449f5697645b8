// lifetime_net_test.cpp: what one thread replaces or deletes while the other still
// holds it: the screen conversions after a hardware request, the model records while
// the connection builds objects that read them, and a layout that Qt deletes with its
// parent while the window still lists it.
#include "shapefixture.h"

#include "core/conv.h"
#include "core/modelwire.h"
#include "graphics/shapes/glinie.h"
#include "graphics/shapes/grahm.h"
#include "graphics/shapes/grect.h"
#include "net/wire/kch.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <atomic>

namespace {

using namespace TestRec;
using namespace ShapeColour;

constexpr qint32 winNr = 210;

class LifetimeNetTest : public ShapeNetTest {
protected:
    LifetimeNetTest() : ShapeNetTest(winNr) {}

    void SetUp() override
    {
        ShapeNetTest::SetUp();
        savedHw = baseData.hwinfo;
        savedDes = baseData.moddes;
        baseData.moddes = nullptr;
    }

    void TearDown() override
    {
        ShapeNetTest::TearDown();
        baseData.hwinfo = savedHw;
        // the design records the connection installed are the test's to free
        delete baseData.moddes;
        baseData.moddes = savedDes;
    }

    // A design model record (s 2) whose frames of frame objects are widthMm wide and
    // whose lines are lineMm wide.
    static QByteArray design(double widthMm, double lineMm)
    {
        QByteArray rec = record('s', 2, quint32(sizeof(kcsmoddesTyp)));
        putDouble(rec, 240, widthMm);   // frame objects: width
        putU8(rec, 135, 2);             //   style
        putDouble(rec, 320, lineMm);    // lines and charts
        return rec;
    }

    // A frame of the model's width (its record says 0) with a green band.
    static QByteArray modelFrame(qint32 sub)
    {
        RahmLook look;
        look.style = 2;
        look.first[1] = 1;
        return kcgrahm(mmBlock(sub, 10, 10), false, look);
    }

    kcrbhwinfoTyp savedHw{};
    KcsmoddesClass *savedDes = nullptr;
};

// The conversions were replaced by a new object while every layout kept the old one:
// the next pass read freed memory.
TEST_F(LifetimeNetTest, HardwareRequestAfterWindowsExistLeavesTheLayoutsMeasuringWithTheNewRecord)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({rect(1, solidLook(1, 0, 0)), rect(2, solidLook(0, 1, 0)), rect(3, solidLook(0, 0, 1))});
    settle();
    layOut();
    const QList<Gobj *> first = objectsOf(lay(1));
    ASSERT_EQ(first.size(), 3);
    EXPECT_DOUBLE_EQ(first.at(0)->width, 40);   // 10 mm at 0.25 mm a pixel

    // the screen now has 0.2 mm a pixel across: the server asks, the client answers
    baseData.hwinfo = quarterMillimetre();
    baseData.hwinfo.mmPerPxX = 0.2;
    const Conv *conv = prog->getConv();
    server.sendRecords({kcbhwinfo()}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getHwinfo().mmPerPxX == 0.2; }, 30000));
    // the layouts hold the controller's one conversion object, changed in place
    EXPECT_EQ(prog->getConv(), conv);
    EXPECT_EQ(lay(1)->conv, conv);

    sendBlock({rect(4, solidLook(1, 1, 0))});
    settle();
    layOut();
    const QList<Gobj *> all = objectsOf(lay(1));
    ASSERT_EQ(all.size(), 4);
    const Gobj *added = all.at(3);
    EXPECT_DOUBLE_EQ(added->width, 50);   // 10 mm at 0.2 mm a pixel
    const QImage img = grab();
    EXPECT_EQ(probe(img, lay(1), centre(added)), yellow);
    EXPECT_EQ(probe(img, lay(1), centre(all.at(0))), red);
    EXPECT_EQ(probe(img, lay(1), centre(all.at(2))), blue);
}

// The GUI thread freed the design record it replaced while the connection thread read
// it to build frames and lines of the model's widths.
TEST_F(LifetimeNetTest, DesignRecordsReplacedWhileTheConnectionBuildsFramesLeaveTheWindowPaintingRight)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({design(1, 0.5)});
    settle();
    LinieLook line;
    line.rgb[2] = 1;
    const QVector<QPointF> diagonal{{0, 0}, {10, 10}};
    // each design record is installed in the GUI thread while the connection goes on
    // building frames and lines that read the one in force
    QList<QByteArray> storm;
    for (int i = 0; i < 120; ++i) {
        storm << design(i % 2 == 0 ? 0.5 : 1.5, 0.25);
        if (i % 6 == 0)
            storm << kcgrahm(mmBlock(100 + i, 10, 10), false, RahmLook());
        if (i % 6 == 3)
            storm << kcglinie(mmBlock(100 + i, 10, 10), false, line, diagonal);
    }
    // in packets a server sends: a body never passes the protocol's largest (a line
    // record alone is 16 KB; the client drops a connection that sends more)
    QList<QByteArray> packet;
    int bytes = 0;
    for (const QByteArray &rec : qAsConst(storm)) {
        if (bytes + rec.size() > int(packMaxBody) / 2) {
            send(packet);
            packet.clear();
            bytes = 0;
        }
        packet << rec;
        bytes += rec.size();
    }
    send(packet);
    settle();
    EXPECT_EQ(logged(QStringLiteral("(33)")), 0);
    // the design in force now: frames 2 mm (8 pixels) wide
    send({design(2, 0.25)});
    settle();
    send({modelFrame(1)});
    settle();
    Grahm *frame = nullptr;
    int frames = 0, lines = 0;
    for (Gobj *o : objectsOf(lay(1))) {
        if (auto *r = dynamic_cast<Grahm *>(o)) {
            ++frames;
            if (r->gpos && r->gpos->evsub == 1)
                frame = r;
        }
        if (dynamic_cast<Glinie *>(o))
            ++lines;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(lines, 20);
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->frameWidthPx, 8);

    // the 41 objects stand side by side, 1800 pixels: the last is in sight
    win->widget->resize(1900, 300);
    layOut();
    const QImage img = grab();
    ASSERT_LE(lay(1)->mapTo(win->widget, QPoint(int(frame->x + frame->width), 0)).x(), img.width());
    const double midY = frame->y + frame->height / 2;
    // the band is 8 pixels wide: green at its inner edge, not beyond it
    EXPECT_EQ(probe(img, lay(1), QPointF(frame->x + 1, midY)), green);
    EXPECT_EQ(probe(img, lay(1), QPointF(frame->x + 6, midY)), green);
    EXPECT_NE(probe(img, lay(1), QPointF(frame->x + 12, midY)), green);
}

// The focus list walked a layout Qt had deleted with its parent widget, still listed in
// the window's layouts.
TEST_F(LifetimeNetTest, LayoutDeletedWithItsParentWidgetLeavesTheWindowBeforeTheFocusPass)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0x02, QStringLiteral("row")),
          kcglayoutIn(Laytyp::HOR, 3, winNr, 1, 0x02, QStringLiteral("row2"))});
    send({rect(1, solidLook(1, 0, 0))});
    settle();
    ASSERT_EQ(win->layouts.size(), 3);
    QPointer<Glayout> row = lay(2);
    ASSERT_FALSE(row.isNull());
    QWidget *holder = row->parentWidget();
    ASSERT_NE(holder, nullptr);

    // a plain widget between the top layout and the row goes, and the row with it
    auto *box = new QWidget(holder);
    row->setParent(box);
    delete box;
    ASSERT_TRUE(row.isNull());
    EXPECT_EQ(win->layouts.size(), 2);
    EXPECT_EQ(lay(2), nullptr);

    win->tabOrderDirty = true;
    prog->setFocusElemente(win);
    // the connection goes on with the window: the next rectangle joins layout 3
    send({kcgrect([] {
              Gpos g = mmBlock(2, 10, 10);
              g.parlayevnr = 3;
              return g;
          }(),
          false, solidLook(0, 0, 1))});
    settle();
    // the first rectangle went to the current layout, which is layout 3 too
    EXPECT_EQ(objectsOf(lay(3)).size(), 2);
    // a record for the layout that went is reported, not followed
    send({kcgrect(
        [] {
            Gpos g = mmBlock(3, 10, 10);
            g.parlayevnr = 2;
            return g;
        }(),
        false, solidLook(0, 0, 1))});
    settle();
    EXPECT_GE(logged(QStringLiteral("parlayevnr:2")), 1);
}

// The connection found its layout by number and worked on it while the GUI thread
// freed it: the layout now waits for that work, and is found gone afterwards.
TEST_F(LifetimeNetTest, LayoutDeletedWhileTheConnectionWorksOnItWaitsForTheWork)
{
    auto inRow = [](qint32 sub) {
        Gpos g = mmBlock(sub, 10, 10);
        g.parlayevnr = 2;
        return kcgrect(g, false, solidLook(1, 0, 0));
    };
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0x02, QStringLiteral("row"))});
    send({inRow(1)});
    settle();
    QPointer<Glayout> row = lay(2);
    ASSERT_FALSE(row.isNull());

    QSemaphore held;
    std::atomic<bool> workDone{false};
    std::atomic<int> objectsSeen{-1};
    QMetaObject::invokeMethod(com, [&] {
        LayoutHold hold = com->holdTarget();
        held.release();
        if (!hold)
            return;
        // long enough for the delete below to have run, had it not waited
        QThread::msleep(300);
        QMutexLocker lock(&hold->mutex);
        objectsSeen = hold->objects.size();
        workDone = true;
    });
    ASSERT_TRUE(held.tryAcquire(1, 30000));
    delete row.data();
    EXPECT_TRUE(workDone.load());
    EXPECT_EQ(objectsSeen.load(), 1);

    bool found = true;
    QMetaObject::invokeMethod(com, [&] { found = bool(com->holdTarget()); }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(found);
    // a record for the layout that went is reported, not followed
    send({inRow(2)});
    settle();
    EXPECT_GE(logged(QStringLiteral("parlayevnr:2")), 1);
    EXPECT_EQ(lay(2), nullptr);
}

// A window emptied for re-creation freed its records while a title-bar field's own
// layout, which lives beside the first layout's nest on the window's widget, stayed
// and painted from its freed record.
TEST_F(LifetimeNetTest, WindowEmptiedTakesEveryLayoutWithItsRecords)
{
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({rect(1, solidLook(1, 0, 0))});
    settle();
    ASSERT_EQ(win->layouts.size(), 1);
    // as the title bar builds one for a field: its record kept by the window
    auto *record = makeLayoutRecord(Laytyp::HOR, 7).release();
    win->records.append(record);
    QPointer<Glayout> beside = new Glayout(record, nullptr, prog.get(), win, win->widget);
    record->element = beside.data();
    win->layouts.append(beside.data());
    beside->show();

    prog->deleteR4win(win, false, false);
    EXPECT_TRUE(beside.isNull());
    EXPECT_TRUE(win->layouts.isEmpty());
    EXPECT_TRUE(win->records.isEmpty());
    // the window stays, and paints
    win->widget->grab();
}

// A changed layout record named the first layout of its number in the window, but took
// the place of the first entry of that number in the parent it names, which belonged to
// another layout of the same number: that layout's record was freed under it, and the
// parent's entry stood for a layout that was not in it.
TEST_F(LifetimeNetTest, ChangedLayoutRecordTakesTheChangedLayoutsOwnEntry)
{
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("one")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 1, 0x00, QStringLiteral("two in one")),
          kcglayoutIn(Laytyp::HOR, 3, winNr, 1, 0x02, QStringLiteral("three")),
          kcglayoutIn(Laytyp::HOR, 2, winNr, 3, 0x00, QStringLiteral("two in three"))});
    settle();
    ASSERT_EQ(win->layouts.size(), 4);
    QPointer<Glayout> one = static_cast<Glayout *>(win->layouts.at(0));
    QPointer<Glayout> twoInOne = static_cast<Glayout *>(win->layouts.at(1));
    QPointer<Glayout> three = static_cast<Glayout *>(win->layouts.at(2));
    QPointer<Glayout> twoInThree = static_cast<Glayout *>(win->layouts.at(3));
    ASSERT_EQ(twoInOne->layoutNumber, 2);
    ASSERT_EQ(twoInThree->layoutNumber, 2);
    ASSERT_EQ(twoInOne->parentWidget(), one.data());
    ASSERT_EQ(twoInThree->parentWidget(), three.data());
    KcglayoutClass *inOneRecord = twoInOne->record;
    ASSERT_EQ(objectsOf(three).size(), 1);

    // the change of layout 2 in layout 3
    send({kcglayoutIn(Laytyp::HOR, 2, winNr, 3, 0x04, QStringLiteral("two changed"))});
    settle();
    ASSERT_FALSE(twoInOne.isNull());
    ASSERT_FALSE(twoInThree.isNull());
    // layout 3's entry is the new record of its own layout 2
    const QList<Gobj *> inThree = objectsOf(three);
    ASSERT_EQ(inThree.size(), 1);
    ASSERT_EQ(inThree.at(0)->element, twoInThree.data());
    EXPECT_EQ(inThree.at(0), twoInThree->record);
    EXPECT_EQ(twoInThree->record->title, QStringLiteral("two changed"));
    // the layout 2 in layout 1 keeps its record and its entry
    EXPECT_EQ(twoInOne->record, inOneRecord);
    EXPECT_EQ(twoInOne->record->title, QStringLiteral("two in one"));
    const QList<Gobj *> inOne = objectsOf(one);
    ASSERT_EQ(inOne.size(), 2);
    EXPECT_EQ(inOne.at(0), inOneRecord);
    EXPECT_EQ(inOne.at(0)->element, twoInOne.data());

    // the window is emptied, every nest with it
    prog->deleteR4win(win, false, false);
    EXPECT_TRUE(one.isNull());
    EXPECT_TRUE(twoInOne.isNull());
    EXPECT_TRUE(three.isNull());
    EXPECT_TRUE(twoInThree.isNull());
}

// A field for a layout the window does not have goes into the title bar when a window
// of its number has one. The window the connection works on (the first of that number)
// had none, and the field's layout was made on that window's widget, or with no owner
// at all when the window had no widget left; nobody deleted it.
struct TitleFieldCase {
    const char *name;
    bool widgetGone;   // the window the field names has lost its widget
};

class TitleFieldLifetimeTest : public LifetimeNetTest, public ::testing::WithParamInterface<TitleFieldCase> {};

TEST_P(TitleFieldLifetimeTest, FieldForAWindowWithoutTitleBarMakesNoLayoutThere)
{
    auto layoutsOnTop = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Glayout *>(w))
                ++n;
        return n;
    };
    // a second window of the same number, with a title bar
    Win other;
    other.evnr = winNr;
    other.titelFlag = 1;
    other.width = 100;
    other.height = 40;
    other.title = QStringLiteral("Suche");
    send({kcwwin(other)});
    settle();
    ASSERT_EQ(prog->windows().size(), 2);
    R4winClass *withBar = prog->windows().value(1);
    ASSERT_NE(withBar->titelWidget, nullptr);
    if (GetParam().widgetGone) {
        delete win->widget.data();
        ASSERT_EQ(win->widget, nullptr);
    }
    const int onTopBefore = layoutsOnTop();

    Feld f;
    f.g = mmBlock(1, 30, 5);
    f.g.parevnr = winNr;
    f.g.parlayevnr = 5;
    f.fieldName = QStringLiteral("name");
    f.shortName = f.fieldName;
    send({kcgfeld(f)});
    settle();
    EXPECT_EQ(win->searchLayout, nullptr);
    EXPECT_TRUE(win->layouts.isEmpty());
    EXPECT_TRUE(win->records.isEmpty());
    if (win->widget) {
        EXPECT_TRUE(win->widget->findChildren<Glayout *>().isEmpty());
    }
    EXPECT_EQ(layoutsOnTop(), onTopBefore);
    EXPECT_EQ(logged(QStringLiteral("title-bar field for a window without a title bar")), 1);
    // the connection goes on: a layout of the window and a rectangle in it
    send({kcglayoutIn(Laytyp::HOR, 1, winNr, 0, 0x02, QStringLiteral("top")), rect(1, solidLook(1, 0, 0))});
    settle();
    ASSERT_NE(lay(1), nullptr);
    EXPECT_EQ(objectsOf(lay(1)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lifetime, TitleFieldLifetimeTest,
                         ::testing::Values(TitleFieldCase{"windowWithItsWidget", false},
                                           TitleFieldCase{"windowWithoutWidget", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
