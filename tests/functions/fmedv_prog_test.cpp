// fmedv_prog_test.cpp: the controller's media windows (event 1046): created in a window
// of their own, updated by number, closed with their window, unknown numbers reported.
#include "fmedvfixture.h"

#include "net/events/events.h"
#include "graphics/glayout.h"
#include "graphics/layoutfixture.h"
#include "program/r4win.h"

#include <QGraphicsView>

namespace {

// Posts event 1046 records to an R4prog and checks what becomes of its list of players, its
// windows and its log. A test builds a record with medvRecord, and post writes the function number
// into it and delivers it at once, so the outcome can be checked on the next line. The function
// number picks the action: 1 creates, 5 updates and 2 closes the player whose number the record
// carries. The shared baseData.ptxDwo is swapped for the fixture's own table while a program lives
// and put back afterwards.
class FmedvProgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedTexts = baseData.ptxDwo;
        // Swapped before the program is built, so that a text looked up during its construction
        // already comes from texts.
        baseData.ptxDwo = &texts;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        // The program goes first, while baseData.ptxDwo still points at texts, because its windows
        // and players end with it.
        prog.reset();
        baseData.ptxDwo = savedTexts;
    }

    // The number in fkt is set here, so one builder serves all functions. sendEvent runs the
    // handler before it returns and does not take the event over, hence the unique_ptr. Callers
    // pass a fresh record and do not touch it afterwards.
    void post(KcfmedvClass *rec, quint8 fkt)
    {
        rec->wwin.fkt = fkt;
        std::unique_ptr<EventObject> ev(EventObject::carrying(1046, 0, rec));
        QCoreApplication::sendEvent(prog.get(), ev.get());
    }
    // Counts from mark onwards, so the mark has to be taken before the post whose report is
    // wanted.
    int logged(qint64 mark, const char *text) const
    {
        return ProgLog::instance().count(mark, QLatin1String(text));
    }

    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};
    Ptx *savedTexts = nullptr;
    std::unique_ptr<R4prog> prog;
};

TEST_F(FmedvProgTest, CreateUpdateAndCloseByNumber)
{
    post(medvRecord(83, 0x00), 1);
    ASSERT_EQ(prog->fmedvList.size(), 1);
    Fmedv *player = prog->fmedvList.first();
    EXPECT_EQ(player->objectName(), QStringLiteral("Fmedv_83"));
    // value() gives a null pointer when there is no entry, which lets the assertion below report
    // it.
    R4winClass *win = prog->windows().value(0);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->fmedv, player);
    ASSERT_NE(player->getView(), nullptr);
    EXPECT_EQ(player->getView()->parentWidget(), win->widget.data());

    // an update copies the record and loads it: the new title shows
    KcfmedvClass *update = medvRecord(83, 0x00, 0, QStringLiteral("file:///b.mp4"));
    update->wwin.title = QStringLiteral("Neu");
    post(update, 5);
    EXPECT_EQ(player->getRecord()->url, QStringLiteral("file:///b.mp4"));
    EXPECT_EQ(player->findChild<QLabel *>(QLatin1String(FmedvNames::title))->text(), QStringLiteral("Neu"));

    // Compared as a difference, so the check holds whatever other windows the program keeps.
    const int windows = prog->windows().size();
    post(medvRecord(83, 0x00), 2);
    EXPECT_TRUE(prog->fmedvList.isEmpty());
    EXPECT_EQ(prog->windows().size(), windows - 1);
}

TEST_F(FmedvProgTest, UnknownNumberIsReported)
{
    post(medvRecord(83, 0x00), 1);
    const qint64 mark = ProgLog::instance().mark();
    // No player has number 99, so the report names that number and its url, and player 83 stays in
    // the list.
    post(medvRecord(99, 0x00, 0, QStringLiteral("rtsp://x")), 8);
    EXPECT_EQ(logged(mark, "Evnr:99 Parms:rtsp://x"), 1);
    EXPECT_EQ(prog->fmedvList.size(), 1);
}

TEST_F(FmedvProgTest, AbsolutePlayerWithoutItsLayoutIsReported)
{
    KcfmedvClass *rec = medvRecord(83, 0x00);
    // Bit 0x01 asks for a place in layout int28 of window int24. Neither exists here, yet the
    // player is still created and listed.
    rec->wwin.sizeFlags = 0x01;
    rec->int24 = 5;
    rec->int28 = 6;
    const qint64 mark = ProgLog::instance().mark();
    post(rec, 1);
    EXPECT_EQ(logged(mark, "parevnr:5 parlayevnr:6"), 1);
    EXPECT_EQ(prog->fmedvList.size(), 1);
}

// A view placed in another window's layout outlived its own window record when the
// program ended: the windows go last first, the host window's layout took the view along.
TEST_F(FmedvProgTest, ProgramEndingWithAViewInAnotherWindowsLayoutEndsClean)
{
    auto *host = new R4winClass;
    host->evnr = 5;
    host->widget = new QWidget;
    host->widget->resize(400, 300);
    auto rec = makeLayoutRecord(Laytyp::VER, 6);
    auto *layout = new Glayout(rec.get(), nullptr, prog.get(), host, host->widget.data());
    // The layout was built on this same record, so the host's list takes it over; left in the
    // unique_ptr it would be deleted at the end of the test, apart from its host.
    host->records.append(rec.release());
    host->layouts.append(layout);
    host->topLayout = layout;
    // The host has to be listed before the post, since the record finds its place through window
    // number 5.
    prog->winList.append(host);

    KcfmedvClass *medv = medvRecord(83, 0x00);
    medv->wwin.sizeFlags = 0x01;   // placed in layout 6 of window 5
    medv->int24 = 5;
    medv->int28 = 6;
    medv->rect[2] = 40;
    medv->rect[3] = 30;
    post(medv, 1);
    ASSERT_EQ(prog->fmedvList.size(), 1);
    QPointer<Fmedv> player = prog->fmedvList.first();
    ASSERT_NE(player->getView(), nullptr);
    ASSERT_EQ(player->getView()->parentWidget(), layout);
    // A QPointer turns null when its object is destroyed, so the checks after the reset can ask
    // about objects that are gone without touching their memory.
    QPointer<QWidget> view = player->getView();
    QPointer<Glayout> hostLayout = layout;

    prog.reset();
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(hostLayout.isNull());
}

TEST(KcfmedvRecordTest, PlaceIsReadAsWholeMillimetres)
{
    // The builder's record is overwritten at offsets 32, 40, 48 and 56 with 64-bit little-endian
    // numbers. For i = 2 that puts 160 at offset 48, and rect[2] must then read 160.0, unscaled.
    QByteArray raw = TestRec::kcfmedv({83, 1, 0, QString()}, QStringLiteral("file:///a"));
    auto *p = reinterpret_cast<uchar *>(raw.data());
    const quint64 mm[4] = {12, 34, 160, 90};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint64>(mm[i], p + 32 + 8 * i);
    const KcfmedvClass rec(p, quint32(raw.size()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rec.rect[i], double(mm[i])) << i;
}

} // namespace
