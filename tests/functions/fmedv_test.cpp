// fmedv_test.cpp: the media player window on a stand-in player: which controls the
// option bits show, times, seeking, volume, the camera sliders' reports, the media
// commands of the buttons, hiding the controls, turning the picture, and its end.
#include "fmedvfixture.h"

#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/wire/kce.h"

#include <QBoxLayout>
#include <QDir>
#include <QGraphicsView>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct EventFields {
    quint32 evnr;
    qint32 evsub;
    quint8 kind;
    quint8 subKind;
};

// Reads the little-endian fields at their fixed offsets: number at 8, the signed value at 12, kind
// at 16 and sub-kind at 18. The length is not checked, so rec needs at least 19 bytes.
EventFields fieldsOf(const QByteArray &rec)
{
    const auto *p = reinterpret_cast<const uchar *>(rec.constData());
    return {qFromLittleEndian<quint32>(p + 8), qFromLittleEndian<qint32>(p + 12), p[16], p[18]};
}

// What a button press posts: event 1092 carrying the button's report.
EventObject *mediaEvent(qint32 sub)
{
    auto *k = new kceeventTyp;
    // Clears the whole record first, so that fields not set below go out as zero; the length must
    // therefore be written after it.
    std::memset(k, 0, sizeof *k);
    k->hdr.len = sizeof *k;
    // sub is the button's number, the same as used for getKnopf: 4 plays, 5 pauses.
    k->evsub = sub;
    k->evtyp = 33;
    k->evfkt = 11;
    return EventObject::carrying(Fmedv::mediaEventType, 0, k);
}

// ---- the option bits

struct VisibleCase {
    const char *name;
    quint8 options;
    // Button numbers as getKnopf takes them. A button in neither list is not checked.
    QList<int> shown;
    QList<int> hidden;
    bool volume, progress, ptz;
};

class FmedvVisibleTest : public FmedvTest, public ::testing::WithParamInterface<VisibleCase> {};

// isVisibleTo asks whether a control would show if the window did. isVisible would be false
// throughout, because the parent is not shown here.
TEST_P(FmedvVisibleTest, OptionBitsChooseTheControls)
{
    const VisibleCase &c = GetParam();
    make(medvRecord(83, c.options))->init();
    for (int n : c.shown)
        EXPECT_TRUE(knopfShown(n)) << "button " << n;
    for (int n : c.hidden)
        EXPECT_FALSE(knopfShown(n)) << "button " << n;
    EXPECT_EQ(child<QSlider>(FmedvNames::volume)->isVisibleTo(medv.get()), c.volume);
    EXPECT_EQ(child<QLabel>(FmedvNames::volumeLabel)->isVisibleTo(medv.get()), c.volume);
    EXPECT_EQ(child<QSlider>(FmedvNames::progress)->isVisibleTo(medv.get()), c.progress);
    EXPECT_EQ(child<QLabel>(FmedvNames::remaining)->isVisibleTo(medv.get()), c.progress);
    for (const char *n : {FmedvNames::pan, FmedvNames::tilt, FmedvNames::zoom})
        EXPECT_EQ(child<QSlider>(n)->isVisibleTo(medv.get()), c.ptz) << n;
}

const VisibleCase visibleCases[] = {
    // stopped: play (4) shows, pause (5) hides
    {"none", 0x00, {0, 3, 6, 4}, {1, 2, 5, 7}, false, false, false},
    {"noNewNoClose", 0x60, {6, 4}, {0, 1, 2, 3, 5, 7}, false, false, false},
    {"everything", 0x8e, {0, 1, 2, 3, 4, 6, 7}, {5}, true, true, true},
};
// The case name becomes part of the test name, so it has to be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Fmedv, FmedvVisibleTest, ::testing::ValuesIn(visibleCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FmedvTest, PlayingShowsPauseInsteadOfPlay)
{
    make(medvRecord(83, 0))->init();
    // Sets the state the player answers with as well as the one reported, so the two agree
    // whichever the window reads.
    player->st = MediaPlayerView::Playing;
    medv->onStateChanged(MediaPlayerView::Playing);
    EXPECT_TRUE(knopfShown(5));
    EXPECT_FALSE(knopfShown(4));
    EXPECT_EQ(text(FmedvNames::status), QStringLiteral("Player läuft, , ok<br><br>"));
}

// ---- times and seeking

struct TimeCase {
    const char *name;
    qint64 duration;
    qint64 position;
    // The two expected labels: the time played and the time left.
    const char *shown;
    const char *rest;
};

class FmedvTimeTest : public FmedvTest, public ::testing::WithParamInterface<TimeCase> {};

// The duration alone picks the format of both labels. A position of 61000 ms reads 1:01 or 0:01:01
// depending on how long the medium is.
TEST_P(FmedvTimeTest, TimesSwitchToHoursFrom3600001Ms)
{
    const TimeCase &c = GetParam();
    make(medvRecord(83, 0x02))->init();
    medv->onDurationChanged(c.duration);
    medv->onPositionChanged(c.position);
    EXPECT_EQ(text(FmedvNames::position), QLatin1String(c.shown));
    EXPECT_EQ(text(FmedvNames::remaining), QLatin1String(c.rest));
}

// 3600000 - 61000 leaves 3539000 ms, which is 58 minutes 59 seconds. With one more millisecond the
// rest is 3539001 ms: the fraction is dropped, but the hour field appears.
const TimeCase timeCases[] = {
    {"hourExactlyIsMinutes", 3600000, 61000, "1:01", "58:59"},
    {"oneMsLongerShowsHours", 3600001, 61000, "0:01:01", "0:58:59"},
    {"short", 9000, 0, "0:00", "0:09"},
};
INSTANTIATE_TEST_SUITE_P(Fmedv, FmedvTimeTest, ::testing::ValuesIn(timeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FmedvTest, PositionUpdatesNeverSeekOnlyTheUserDoes)
{
    make(medvRecord(83, 0x02))->init();
    auto *slider = child<QSlider>(FmedvNames::progress);
    medv->onDurationChanged(500000);
    // a position beyond the old maximum of 100 is not clamped to it
    for (qint64 p : {1000, 250000, 400000})
        medv->onPositionChanged(p);
    // On failure the message lists all calls made, which shows where an unwanted seek came from.
    EXPECT_TRUE(player->seeks().isEmpty()) << player->calls.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(slider->maximum(), 500000);
    EXPECT_EQ(slider->value(), 400000);
    medv->onStatusChanged(MediaPlayerView::LoadedMedia);
    EXPECT_TRUE(player->seeks().isEmpty());
    // A tenth of the duration of 500000 ms.
    EXPECT_EQ(slider->pageStep(), 50000);
    // triggerAction takes the path of a user's page key or click, which a plain setValue does not.
    // From 400000 one page back is 350000, and that one action must seek.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(player->seeks(), QStringList{QStringLiteral("pos:350000")});
}

// ---- volume

TEST_F(FmedvTest, VolumeIsShownStoredAndTheNextPlayerStartsWithIt)
{
    baseData.login.audioVolume = 10;
    // Cleared so that the check below can tell that moving the slider set it.
    baseData.login.changed = false;
    make(medvRecord(83, 0x04))->init();
    EXPECT_EQ(player->volume, 10);
    child<QSlider>(FmedvNames::volume)->setValue(35);
    EXPECT_EQ(text(FmedvNames::volumeLabel), QStringLiteral("35 %"));
    EXPECT_EQ(baseData.login.audioVolume, 35);
    EXPECT_TRUE(baseData.login.changed);
    EXPECT_EQ(player->volume, 35);

    // make replaces both window and player, so 35 can reach the new ones only by way of baseData.
    make(medvRecord(84, 0x04))->init();
    EXPECT_EQ(child<QSlider>(FmedvNames::volume)->value(), 35);
    EXPECT_EQ(text(FmedvNames::volumeLabel), QStringLiteral("35 %"));
    EXPECT_EQ(player->volume, 35);
}

// ---- the camera sliders

TEST_F(FmedvTest, PanDragSendsOneEventWithTheLastValue)
{
    make(medvRecord(83, 0x08))->init();
    auto *pan = child<QSlider>(FmedvNames::pan);
    // While the slider counts as held down, setSliderPosition emits sliderMoved, just as dragging
    // does.
    pan->setSliderDown(true);
    // Twenty steps, of which only the last value, 200, may reach the server.
    for (int v = 10; v <= 200; v += 10)
        pan->setSliderPosition(v);   // each a drag step: sliderMoved
    pan->setSliderDown(false);       // the release: valueChanged
    EXPECT_EQ(text(FmedvNames::panLabel), QStringLiteral("200"));
    EXPECT_TRUE(events().isEmpty());   // nothing before the burst's timer has run
    // Returns as soon as a record is there; the 30 seconds are just the limit for a slow machine.
    // The further 200 ms give a surplus record time to arrive, without which the count of one
    // would prove little.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().isEmpty(); }, 30000));
    QTest::qWait(200);
    ASSERT_EQ(events().size(), 1);
    const EventFields f = fieldsOf(events().first());
    EXPECT_EQ(f.evnr, 83u);
    EXPECT_EQ(f.evsub, 200);
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.subKind, Fmedv::panAxis);
}

TEST_F(FmedvTest, PanThenTiltInOneBurstSendsOnlyTilt)
{
    make(medvRecord(83, 0x08))->init();
    // Both values are set without returning to the event loop, so the timer cannot fire in
    // between. The axes share one pending report: tilt 40 replaces pan 30, which is not sent at
    // all.
    child<QSlider>(FmedvNames::pan)->setValue(30);
    child<QSlider>(FmedvNames::tilt)->setValue(40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().isEmpty(); }, 30000));
    QTest::qWait(200);
    ASSERT_EQ(events().size(), 1);
    const EventFields f = fieldsOf(events().first());
    EXPECT_EQ(f.evsub, 40);
    EXPECT_EQ(f.subKind, Fmedv::tiltAxis);
}

TEST_F(FmedvTest, RecordPanBeyondTheSliderIsClampedAndSentBack)
{
    // No slider is touched here. Loading the record's pan of 500 stops at the slider's end of 360,
    // and that change alone causes the report, so the server learns the value really in use.
    make(medvRecord(83, 0x08, 0, QStringLiteral("rtsp://cam/1"), 500))->init();
    EXPECT_EQ(text(FmedvNames::panLabel), QStringLiteral("360"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().isEmpty(); }, 30000));
    QTest::qWait(200);
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(fieldsOf(events().first()).evsub, 360);
    EXPECT_EQ(fieldsOf(events().first()).subKind, Fmedv::panAxis);
}

TEST_F(FmedvTest, CameraSlidersOfAPlainPlayerSendNothing)
{
    make(medvRecord(83, 0x00))->init();
    // The sliders exist even when the option bit hides them, so they can be moved; their changes
    // must not be reported.
    child<QSlider>(FmedvNames::pan)->setValue(90);
    child<QSlider>(FmedvNames::zoom)->setValue(50);
    // a kceevent the player does send, so the wait has something to end on
    QCoreApplication::postEvent(medv.get(), mediaEvent(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().isEmpty(); }, 30000));
    QTest::qWait(200);
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(fieldsOf(events().first()).evsub, 3);
}

// ---- media commands

TEST_F(FmedvTest, NewMediumButtonReportsToTheServer)
{
    make(medvRecord(83, 0x00))->init();
    medv->initSize(QRect(0, 0, 400, 300));
    // A real click needs a button with a size and a shown window, hence initSize and show before
    // it.
    parent.show();
    Gknopf *k = medv->getKnopf(0);
    ASSERT_TRUE(knopfShown(0));
    QTest::mouseClick(k, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events().isEmpty(); }, 30000));
    const EventFields f = fieldsOf(events().first());
    EXPECT_EQ(f.evnr, 83u);
    // The number of the button pressed, here 0, travels in evsub.
    EXPECT_EQ(f.evsub, 0);
    EXPECT_EQ(f.kind, 33);
    EXPECT_EQ(f.subKind, 11);
}

struct CommandCase {
    const char *name;
    int startState;
    qint32 sub;
    QStringList calls;
};

class FmedvCommandTest : public FmedvTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(FmedvCommandTest, ButtonsDriveThePlayer)
{
    const CommandCase &c = GetParam();
    // init is left out on purpose of the comparison below: it would put a media: entry into the
    // call list, which must hold just what the command caused.
    make(medvRecord(83, 0x02));
    player->st = c.startState;
    medv->onStateChanged(c.startState);
    std::unique_ptr<EventObject> ev(mediaEvent(c.sub));
    QCoreApplication::sendEvent(medv.get(), ev.get());
    EXPECT_EQ(player->calls, c.calls);
}

// Starting over seeks to 0 before it plays. Restart stops and sets the same url again without a
// play, since playing follows once the medium is reported as loaded. Number 8 lies past the last
// button and does nothing.
const CommandCase commandCases[] = {
    {"play", MediaPlayerView::Paused, 4, {QStringLiteral("play")}},
    {"pause", MediaPlayerView::Playing, 5, {QStringLiteral("pause")}},
    {"startOverWhilePaused", MediaPlayerView::Paused, 7, {QStringLiteral("pos:0"), QStringLiteral("play")}},
    {"restartLoadsAgain", MediaPlayerView::Playing, 6,
     {QStringLiteral("stop"), QStringLiteral("media:file:///m.mp4")}},
    {"beyondSevenIgnored", MediaPlayerView::Paused, 8, {}},
};
INSTANTIATE_TEST_SUITE_P(Fmedv, FmedvCommandTest, ::testing::ValuesIn(commandCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- loading, texts

TEST_F(FmedvTest, LoadedMediumStartsOnceAndBufferFillIsShown)
{
    make(medvRecord(83, 0x02))->init();
    EXPECT_EQ(player->media, QUrl(QStringLiteral("file:///m.mp4")));
    medv->onStatusChanged(MediaPlayerView::LoadedMedia);
    // The same status can be reported twice; the second must not start the medium again.
    medv->onStatusChanged(MediaPlayerView::LoadedMedia);
    EXPECT_EQ(player->calls.count(QStringLiteral("play")), 1);
    // The status call carries no fill level, so the window has to fetch it from the player, and it
    // must be set beforehand.
    player->buffer = 42;
    medv->onStatusChanged(MediaPlayerView::BufferingMedia);
    EXPECT_TRUE(text(FmedvNames::status).contains(QStringLiteral("Medium steht, Puffer ist wiedergeladen 42%")))
        << text(FmedvNames::status).toStdString();
    // Error number and text are likewise set before onError. The player was playing since the
    // loaded status, so Stopped below shows that the window stopped it.
    player->err = 3;
    player->errText = QStringLiteral("kaputt");
    medv->onError(3);
    EXPECT_EQ(player->st, MediaPlayerView::Stopped);
    EXPECT_TRUE(text(FmedvNames::status).endsWith(QStringLiteral("kaputt<br><br>")));
}

TEST_F(FmedvTest, UrlOfOneCharacterKeepsThePlayerWithoutMedium)
{
    const qint64 mark = ProgLog::instance().mark();
    // The blanks around the x are dropped, which leaves one character. That counts as no url: it
    // is logged and setMedia is not called.
    make(medvRecord(83, 0x00, 0, QStringLiteral("  x ")))->init();
    EXPECT_TRUE(player->media.isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Medien Parameter sind leer")), 1);
}

// ---- showing and hiding the controls

struct HideCase {
    const char *name;
    bool video;
    bool shownAfterLeave;
};

class FmedvHideTest : public FmedvTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(FmedvHideTest, LeavingHidesTheControlsOnlyOverVideo)
{
    const HideCase &c = GetParam();
    make(medvRecord(83, 0x00))->init();
    // Set after init, so the window has to ask for the picture when the mouse leaves rather than
    // remember an earlier answer.
    player->video = c.video;
    QGraphicsView *view = medv->getView();
    // Enter and leave are sent to the view by hand, which makes the test independent of where the
    // real mouse is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(medv->isVisibleTo(view));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(medv->isVisibleTo(view), c.shownAfterLeave);
    // Entering again must bring hidden controls back and leave shown ones as they are.
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(medv->isVisibleTo(view));
}

const HideCase hideCases[] = {{"video", true, false}, {"audioOnly", false, true}};
INSTANTIATE_TEST_SUITE_P(Fmedv, FmedvHideTest, ::testing::ValuesIn(hideCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- turning the picture

struct TurnCase {
    const char *name;
    quint8 rotation;
    QPointF unitX;   // where the item's transform takes (1, 0) relative to (0, 0)
};

class FmedvTurnTest : public FmedvTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FmedvTurnTest, RotationBitsTurnByAQuarter)
{
    const TurnCase &c = GetParam();
    make(medvRecord(83, 0x00, c.rotation))->init();
    medv->initSize(QRect(0, 0, 400, 300));
    const QTransform t = player->item->transform();
    // Taking the difference of two mapped points removes the item's shift, so only the turn is
    // left to compare.
    const QPointF d = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
    EXPECT_NEAR(d.x(), c.unitX.x(), 1e-9);
    EXPECT_NEAR(d.y(), c.unitX.y(), 1e-9);
    if (c.rotation) {
        // 320 x 240 turned fits 300 high: 300 x 225 before the turn
        EXPECT_EQ(player->size, QSizeF(300, 225));
    } else {
        // Unturned, 320 x 240 grows by 1.25 to fill the view exactly.
        EXPECT_EQ(player->size, QSizeF(400, 300));
    }
}

// Qt's y axis points down, so (0, -1) is a quarter turn to the left and (0, 1) one to the right.
// With both bits set, bit 2 wins.
const TurnCase turnCases[] = {
    {"none", 0, {1, 0}},
    {"minus90", 1, {0, -1}},
    {"plus90", 2, {0, 1}},
    {"bothIsPlus90", 3, {0, 1}},
};
INSTANTIATE_TEST_SUITE_P(Fmedv, FmedvTurnTest, ::testing::ValuesIn(turnCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- the end

TEST_F(FmedvTest, WindowWidgetGoingFirstTakesThePlayerCleanly)
{
    auto *window = new QWidget;
    // Held by a plain pointer and not by medv, because deleting the window deletes the player too
    // and a second owner would delete it again.
    auto *player0 = new Fmedv(medvRecord(90, 0x00), prog.get(), nullptr, window, &media);
    // The test lists the player itself, as it was not created through the program. The list being
    // empty at the end shows that the player took itself out.
    prog->fmedvList.append(player0);
    player0->init();
    FakePlayer *fake = media.last;
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("media:file:///m.mp4")));
    delete window;   // view, scene and overlay with it
    EXPECT_TRUE(prog->fmedvList.isEmpty());
}

TEST_F(FmedvTest, OverlayPicture)
{
    make(medvRecord(83, 0x06, 0, QStringLiteral("file:///musik.mp3")))->init();
    medv->initSize(QRect(0, 0, 600, 260));
    // 215000 ms is 3:35, so at 1:01 the picture shows 2:34 left.
    medv->onDurationChanged(215000);
    medv->onPositionChanged(61000);
    medv->onStatusChanged(MediaPlayerView::LoadedMedia);
    QWidget *view = medv->getView();
    parent.show();
    // Lets the event loop handle the show and the layout before the picture is taken.
    QTest::qWait(20);
    const QImage img = view->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // audio only: the controls stay, over the band of model colour -8
    EXPECT_TRUE(medv->isVisible());
    EXPECT_EQ(text(FmedvNames::title), QStringLiteral("Kamera Hof"));
    const QString dir = QStringLiteral(R4_BINARY_DIR) + QStringLiteral("/tests/screens");
    QDir().mkpath(dir);
    // The picture is saved for looking at, not compared with a stored one; the checks cover just
    // the title, the controls and the first button's place.
    EXPECT_TRUE(img.save(dir + QStringLiteral("/fmedv_audio.png")));
    const QRect k0 = medv->getKnopf(0)->geometry();
    EXPECT_GT(k0.width(), 0);
    EXPECT_LT(k0.bottom(), medv->getTopLayout()->sizeHint().height());
}

} // namespace
