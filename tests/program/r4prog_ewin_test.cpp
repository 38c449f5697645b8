// r4prog_ewin_test.cpp: what the controller sends, as the scripted server receives it:
// the window-geometry report, its debounce, and the end request after it.
#include "progfixture.h"

#include "core/modelrecords.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QWidget>

namespace {

using namespace TestRec;

// The two bytes at offset 4 read as one little-endian number: the group 'e' (0x65) is the low
// byte, the command the high one. Command 3 is the window report, command 2 the event record.
constexpr quint16 kcewinCodeLe = 0x0365;
constexpr quint16 kceeventCodeLe = 0x0265;

// The report the server expects, built field by field at the record's offsets.
struct EwinExpect {
    quint32 evnr = 0;
    quint8 screen = 0;
    quint8 reason = 0;
    double x = 0, y = 0, width = 0, height = 0;
    // Both scales are 1 unless a test says otherwise; a zero here would break the byte comparison.
    double zoom = 1.0, iconScale = 1.0, margin = 0;
    double frameTop = 0, frameBottom = 0, frameRight = 0, frameLeft = 0;
};

// Lays the fields out at fixed offsets in a record of 120 bytes; the last double starts at 112 and
// fills it exactly. Bytes not written here stay as record() made them.
QByteArray ewinBytes(const EwinExpect &e)
{
    QByteArray b = record('e', 3, 120);
    putU32(b, 8, e.evnr);
    putU8(b, 18, e.screen);
    putU8(b, 20, e.reason);
    putDouble(b, 32, e.x);
    putDouble(b, 40, e.y);
    putDouble(b, 48, e.width);
    putDouble(b, 56, e.height);
    putDouble(b, 64, e.zoom);
    putDouble(b, 72, e.iconScale);
    putDouble(b, 80, e.margin);
    putDouble(b, 88, e.frameTop);
    putDouble(b, 96, e.frameBottom);
    putDouble(b, 104, e.frameRight);
    putDouble(b, 112, e.frameLeft);
    return b;
}

class EwinTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be asked
        // for here before prog is used.
        if (HasFatalFailure())
            return;
        auto *win = new R4winClass;   // the controller owns it
        // The report must carry this number at offset 8, which shows that it was made for this
        // window.
        win->evnr = 4711;
        prog->winList.append(win);
        main.setGeometry(40, 30, 200, 100);
        main.show();
        prog->setMainWidget(&main);
    }

    QWidget main;
};

TEST_F(EwinTest, ReportOfTheMainWidgetIsByteExact)
{
    prog->sendEwin(0);
    // The 30 seconds are only an upper limit: the wait runs the event loop and ends as soon as the
    // condition holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kcewinCodeLe).size() == 1; }, 30000));
    const QRect client = main.geometry();
    const QRect frame = main.frameGeometry();
    EwinExpect e;
    e.evnr = 4711;
    e.x = client.left() * 0.25;
    e.y = client.top() * 0.5;
    e.width = client.width() * 0.25;
    e.height = client.height() * 0.5;
    // The frame widths are the gaps between the outer and the client rectangle, with the vertical
    // scale for top and bottom and the horizontal one for left and right. QRect's bottom and right
    // lie one pixel inside the edge, but in both rectangles, so the differences are right.
    e.frameTop = (client.top() - frame.top()) * 0.5;
    e.frameLeft = (client.left() - frame.left()) * 0.25;
    e.frameBottom = (frame.bottom() - client.bottom()) * 0.5;
    e.frameRight = (frame.right() - client.right()) * 0.25;
    // Makes sure the window system kept the requested place and size; the report then holds x 10,
    // y 15, width 50 and height 50 mm.
    EXPECT_EQ(client, QRect(40, 30, 200, 100));
    EXPECT_EQ(received(kcewinCodeLe).first().toHex(), ewinBytes(e).toHex());
}

TEST_F(EwinTest, MarginOfTheDesignModelUnlessTheWindowRefusesIt)
{
    KcsmoddesClass des;
    // The index is worked out from byte offsets: (408 - 144) / 8 = 33, counted in doubles.
    des.mass[(408 - 144) / 8] = 2.5;
    baseData.moddes = &des;
    prog->sendEwin(0);
    // Set between the two reports, so that the first carries the model's margin and the second 0.
    prog->winList.first()->winFlags = R4winClass::noInnerMargin;
    prog->sendEwin(0);
    const bool arrived = QTest::qWaitFor([&] { return received(kcewinCodeLe).size() == 2; }, 30000);
    // des is local, so the shared pointer is cleared before an assertion can leave the test.
    baseData.moddes = nullptr;
    ASSERT_TRUE(arrived);
    EXPECT_DOUBLE_EQ(getDouble(received(kcewinCodeLe).at(0), 80), 2.5);
    EXPECT_DOUBLE_EQ(getDouble(received(kcewinCodeLe).at(1), 80), 0.0);
}

TEST_F(EwinTest, BurstOfMovesGivesOneReport)
{
    for (int i = 0; i < 5; ++i) {
        // The loop does not go back to the event loop, so the timer cannot fire between the moves.
        main.move(40 + i, 30);
        prog->sendEwin(1);
    }
    EXPECT_TRUE(prog->isEwinPending());
    EXPECT_TRUE(received(kcewinCodeLe).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kcewinCodeLe).size() == 1; }, 30000));
    EXPECT_FALSE(prog->isEwinPending());
    // long after the timer: still the one report, of the last geometry
    QTest::qWait(200);
    const QList<QByteArray> reports = received(kcewinCodeLe);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(getU8(reports.first(), 20), 1);
    EXPECT_DOUBLE_EQ(getDouble(reports.first(), 32), main.geometry().left() * 0.25);
}

TEST_F(EwinTest, ReasonZeroSendsAtOnce)
{
    prog->sendEwin(1);
    prog->sendEwin(0);   // before the event loop could run the 50 ms timer
    // The immediate report replaces the waiting one; the 200 ms below leave the 50 ms timer ample
    // time to show a second report if it were still running.
    EXPECT_FALSE(prog->isEwinPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kcewinCodeLe).size() == 1; }, 30000));
    QTest::qWait(200);
    const QList<QByteArray> reports = received(kcewinCodeLe);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(getU8(reports.first(), 20), 0);
}

TEST_F(EwinTest, EndRequestFollowsThePendingReport)
{
    prog->sendEwin(1);
    prog->progEndeCmd();
    EXPECT_TRUE(prog->isEnding());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.records.size() >= 2; }, 30000));
    // Waiting on after the second record lets a late third one show up in the count.
    QTest::qWait(200);
    ASSERT_EQ(server.records.size(), 2);
    const QByteArray &ewin = server.records.at(0);
    const QByteArray &ende = server.records.at(1);
    EXPECT_EQ(getU16(ewin, 4), kcewinCodeLe);
    // The report was asked for with reason 1 but goes out with 0: the end request sends it at once
    // instead of leaving it to the timer.
    EXPECT_EQ(getU8(ewin, 20), 0);
    ASSERT_EQ(ende.size(), 368);
    EXPECT_EQ(getU32(ende, 0), 368u);
    EXPECT_EQ(getU16(ende, 4), kceeventCodeLe);
    QByteArray expected = record('e', 2, 368);
    putU8(expected, 18, 3);   // kind 0, action 3: end the program
    EXPECT_EQ(ende.toHex(), expected.toHex());
}

TEST_F(EwinTest, EndRequestAloneWithoutPendingReport)
{
    prog->progEndeCmd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.records.size() >= 1; }, 30000));
    QTest::qWait(100);
    ASSERT_EQ(server.records.size(), 1);
    EXPECT_EQ(getU16(server.records.first(), 4), kceeventCodeLe);
    EXPECT_EQ(getU8(server.records.first(), 18), 3);
}

TEST_F(EwinTest, NoWindowOrNoMainWidgetSendsNothing)
{
    prog->setMainWidget(nullptr);
    prog->sendEwin(0);
    // With the main widget back, the missing window is the only thing left to stop the second
    // report.
    prog->setMainWidget(&main);
    // Taking the window off the list also takes it from the controller's care, so the test deletes
    // it.
    delete prog->winList.takeFirst();
    prog->sendEwin(0);
    // a record sent after them arrives, so they would have arrived before it
    prog->progEndeCmd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.records.size() >= 1; }, 30000));
    QTest::qWait(100);
    EXPECT_TRUE(received(kcewinCodeLe).isEmpty());
    EXPECT_EQ(server.records.size(), 1);
}

} // namespace
