// regler_test.cpp: sliders from the scripted server (slider objects and slider fields)
// driven by mouse events with a test clock: what they send, and when.
#include "layoutfixture.h"

#include "core/basedata.h"
#include "graphics/gfeld.h"
#include "graphics/gregler.h"
#include "graphics/reglerwidget.h"
#include "net/records/kciclasses.h"
#include "support/testrecords.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <cmath>

namespace {

using namespace TestRec;

// Both numbers go into every slider record below as parevnr and parlayevnr, so they must match the
// window opened and the layout sent in SetUp.
constexpr qint32 winNr = 100;
constexpr qint32 layNr = 1;

// Time stands still unless a test adds to it, so the intervals between mouse events are exact
// however slowly the test runs. The value lives outside the fixture because the clock is handed
// over as a plain function.
qint64 fakeNs = 0;
qint64 fakeClock() { return fakeNs; }
constexpr qint64 ms = 1000000;

// Each test starts with a shown window holding one vertical layout. It then sends a slider record
// through arrive(), drives the widget with mouse(), and reads what was sent through newReports().
class ReglerTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        // Every test starts from the same time, whatever an earlier one added.
        fakeNs = 1000 * ms;
        ReglerWidget::setClock(fakeClock);
        mark = ProgLog::instance().mark();
        savedSettings = baseData.loginSettings();
        win = giveWindow(winNr);
        send({kcglayoutIn(Laytyp::VER, layNr, winNr, 0, 0x02, QStringLiteral("top"))});
        // The layout arrives asynchronously, and arrive() uses top() without a null check, so a
        // timeout must end the test here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->layouts.isEmpty(); }, 10000));
        win->widget->show();
    }

    void TearDown() override
    {
        // The clock is set on the class, not on one widget, so it would outlast this test if left
        // in place.
        ReglerWidget::setClock(nullptr);
        baseData.setLoginSettings(savedSettings);
        LayoutNetTest::TearDown();
    }

    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }
    Glayout *top() const { return static_cast<Glayout *>(win->layouts.value(0)); }

    // Sends recs, waits until they are handled and lays the window out.
    void arrive(const QList<QByteArray> &recs)
    {
        send(recs);
        EXPECT_TRUE(serverSettled(mark));
        // Widget sizes and the track's origin come from the layout passes, so they run only once
        // the records are handled, and layBase goes before laySize.
        top()->layBase(nullptr, win);
        top()->laySize(nullptr, win);
    }

    template <class T>
    T *first() const
    {
        return firstOf<T>(top());
    }

    // A horizontal slider object of 50 x 5 mm (200 x 10 px) from low to high.
    Regler horizontal(double low, double high, double value = 0)
    {
        Regler r;
        // This flag makes the slider horizontal; the vertical test clears it.
        r.flags = 0x01;
        r.low = low;
        r.high = high;
        r.value = value;
        r.textLen = 6;
        r.textType = 'H';
        r.decimals = 1;
        // The number comes back as evsub in the reports and ends the widget's object name.
        r.g.evsub = 3;
        r.g.parevnr = winNr;
        r.g.parlayevnr = layNr;
        r.g.width = 50;
        r.g.height = 5;
        return r;
    }

    static void mouse(QWidget *w, QEvent::Type t, int x, int y = 2)
    {
        const QPoint p(x, y);
        // Buttons are empty on release because Qt reports the state after the event. sendEvent
        // delivers at once, so the widget has handled the event when mouse() returns.
        QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    QList<kceeventTyp> newReports()
    {
        // settled() gives the whole list since the start, and seen counts what was already
        // returned. After one report has been read, seen is 1 and the next call begins at index 1,
        // so a test can check step by step.
        const QList<kceeventTyp> all = settled();
        const QList<kceeventTyp> out = all.mid(seen);
        seen = all.size();
        return out;
    }

    R4winClass *win = nullptr;
    qint64 mark = 0;
    int seen = 0;
    std::shared_ptr<const KcidwoconClass> savedSettings;
};

TEST_F(ReglerTest, RecordGetsItsTextDescriptorCorrected)
{
    // The record comes with no length, no type and 5 decimals for a range of 0 to 10; the object
    // must end up with length 3, type 'H' and no decimals.
    Regler r = horizontal(0, 10);
    r.textLen = 0;
    r.textType = 0;
    r.decimals = 5;
    arrive({kcgregler(r)});
    Gregler *g = first<Gregler>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->widget, nullptr);
    EXPECT_EQ(g->widget->objectName(), QStringLiteral("GREGLER_100_3"));
    EXPECT_EQ(g->textLen, 3);
    EXPECT_EQ(g->textType, 'H');
    EXPECT_EQ(g->textDecimals, 0);
    EXPECT_EQ(g->widget->focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(g->widget->geometry(), QRect(int(g->x), int(g->y), 200, 10));
    EXPECT_TRUE(g->widget->isVisible());
}

TEST_F(ReglerTest, PressWithoutMovementSendsOneEventOnRelease)
{
    // With a range of 198 one pixel of the track stands for one unit, so an offset of 50 px is the
    // value 50. The expected numbers here and in the drag test depend on that.
    arrive({kcgregler(horizontal(0, 198, 50))});
    ReglerWidget *w = first<Gregler>()->widget;
    ASSERT_NE(w, nullptr);
    const int x = int(w->trackOrigin().x() + 50);   // exactly the current value
    mouse(w, QEvent::MouseButtonPress, x);
    EXPECT_TRUE(newReports().isEmpty());
    fakeNs += 500 * ms;
    mouse(w, QEvent::MouseButtonRelease, x);
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evtyp, 31);
    EXPECT_EQ(evs[0].evfkt, 11);
    EXPECT_EQ(evs[0].evsub, 3);
    EXPECT_EQ(evs[0].laynr, quint32(layNr));
    EXPECT_DOUBLE_EQ(evs[0].breite, 50);
    // The text has a decimal comma and the one decimal set in the record.
    EXPECT_EQ(QString::fromLatin1(evs[0].text).trimmed(), QStringLiteral("50,0"));
}

TEST_F(ReglerTest, DragSendsAtMostOncePer200MsAndTheReleaseFinal)
{
    arrive({kcgregler(horizontal(0, 198))});
    ReglerWidget *w = first<Gregler>()->widget;
    ASSERT_NE(w, nullptr);
    const int x0 = int(w->trackOrigin().x());
    // The press moves the value to 10 but sends nothing; it only starts the 200 ms interval.
    mouse(w, QEvent::MouseButtonPress, x0 + 10);
    fakeNs += 100 * ms;
    mouse(w, QEvent::MouseMove, x0 + 20);      // 100 ms after the press: kept
    fakeNs += 100 * ms;
    mouse(w, QEvent::MouseMove, x0 + 30);      // exactly 200 ms: still kept
    fakeNs += 1 * ms;
    mouse(w, QEvent::MouseMove, x0 + 40);      // past 200 ms: sent
    // The interval now counts from the send at 201 ms after the press. The moves at 411 and 711 ms
    // are late enough, but they repeat the position of the one at 351 ms, so 50 is never reported.
    // The release sends 70 without waiting.
    fakeNs += 150 * ms;
    mouse(w, QEvent::MouseMove, x0 + 50);      // 150 ms after that send: kept
    fakeNs += 60 * ms;
    mouse(w, QEvent::MouseMove, x0 + 50);      // the same value: never sent while pressed
    fakeNs += 300 * ms;
    mouse(w, QEvent::MouseMove, x0 + 50);
    mouse(w, QEvent::MouseButtonRelease, x0 + 70);
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 2);
    EXPECT_DOUBLE_EQ(evs[0].breite, 40);
    EXPECT_DOUBLE_EQ(evs[1].breite, 70);
}

TEST_F(ReglerTest, ZeroRangeSendsTheLowestValue)
{
    // With low equal to high, a knob position worked out as a share of the range would divide by
    // zero. Press and release lie at different places to show that the position has no influence:
    // the value stays 5 and the knob stays at 0.
    arrive({kcgregler(horizontal(5, 5))});
    ReglerWidget *w = first<Gregler>()->widget;
    ASSERT_NE(w, nullptr);
    mouse(w, QEvent::MouseButtonPress, 120);
    mouse(w, QEvent::MouseButtonRelease, 150);
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_DOUBLE_EQ(evs[0].breite, 5);
    EXPECT_EQ(w->knobX(), 0);
}

TEST_F(ReglerTest, VerticalSliderHasItsHighestValueAtTheTop)
{
    Regler r = horizontal(0, 100);
    r.flags = 0;
    r.g.width = 10;    // 40 px
    r.g.height = 60;   // 120 px
    arrive({kcgregler(r)});
    ReglerWidget *w = first<Gregler>()->widget;
    ASSERT_NE(w, nullptr);
    // Rounding up keeps the press on the track but up to one pixel below its start. One pixel is
    // worth 100 / trackLength, which is the tolerance allowed below.
    const int top = int(std::ceil(w->trackOrigin().y()));
    mouse(w, QEvent::MouseButtonPress, 5, top);
    mouse(w, QEvent::MouseButtonRelease, 5, top);
    QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_NEAR(evs[0].breite, 100, 100 / w->trackLength() + 1e-9);
    // Five pixels past the end of the track the value must be held at exactly 0, not run below it.
    const int bottom = int(w->trackOrigin().y() + w->trackLength()) + 5;
    mouse(w, QEvent::MouseButtonPress, 5, bottom);
    mouse(w, QEvent::MouseButtonRelease, 5, bottom);
    evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_DOUBLE_EQ(evs[0].breite, 0);
}

// The knob of a horizontal slider hangs below its track, inside the widget: in the
// column through its tip the widget's last rows (its bottom margin) are background
// again, and the knob's own pixels lie above them.
TEST_F(ReglerTest, HorizontalKnobLiesWithinItsWidget)
{
    // The value 50 puts the knob at mid-track, well away from the corner pixel that supplies the
    // background colour.
    Regler r = horizontal(0, 100, 50);
    r.g.height = 20;   // 40 px (0.5 mm down)
    prog->onCheckEnabled();   // painting on
    arrive({kcgregler(r)});
    ReglerWidget *w = first<Gregler>()->widget;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->size(), QSize(200, 40));
    const QImage img = w->grab().toImage();
    ASSERT_EQ(img.size(), QSize(200, 40));
    const QRgb background = img.pixel(img.width() - 1, img.height() - 1);   // beyond the track's end
    const int x = int(w->trackOrigin().x() + w->knobX());
    // The scan starts below the track line, so that its pixels are not counted as knob.
    const int trackBottom = int(std::ceil(w->trackOrigin().y())) + 1;
    int knobRows = 0;
    int lastKnobRow = -1;
    for (int y = trackBottom; y < img.height(); ++y) {
        if (img.pixel(x, y) != background) {
            ++knobRows;
            lastKnobRow = y;
        }
    }
    // Without this check an unpainted knob would pass, since lastKnobRow would still be -1 and the
    // margin would be plain background.
    EXPECT_GE(knobRows, 10);
    // the margin below the knob: 1 mm, 4 px
    EXPECT_LE(lastKnobRow, img.height() - 4) << lastKnobRow;
    for (int y = img.height() - 3; y < img.height(); ++y)
        EXPECT_EQ(img.pixel(x, y), background) << y;
}

// The same server and clock, but the slider belongs to an input field, which reports with other
// event numbers than a slider object.
class ReglerFeldTest : public ReglerTest {
protected:
    Feld sliderField(double low, double high)
    {
        Feld f;
        f.style = 3;
        // The kcgfeldtx records in the tests carry the same 8 to address this field.
        f.g.evsub = 8;
        f.g.parevnr = winNr;
        f.g.parlayevnr = layNr;
        f.low = low;
        f.high = high;
        f.valueType = 'H';
        f.valueLen = 5;
        f.decimals = 2;
        f.storeType = 'r';
        f.extraWidth = 30;
        f.label = QStringLiteral("Faktor");
        return f;
    }

    ReglerWidget *widgetOf(Gfeld *f) const { return f ? f->regler() : nullptr; }
    ReglerWidget *waitForWidget()
    {
        ReglerWidget *w = nullptr;
        // The field is looked up again on each poll, as it or its widget may not exist yet. On a
        // timeout the result is null, which the callers check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (w = widgetOf(first<Gfeld>())) != nullptr; }, 10000));
        return w;
    }
};

TEST_F(ReglerFeldTest, SliderFieldNeverSendsBeforeTheRelease)
{
    arrive({kcgfeld(sliderField(0, 10)), kcgfeldtx(0, winNr, layNr, 8, QStringLiteral("2,00"))});
    ReglerWidget *w = waitForWidget();
    ASSERT_NE(w, nullptr);
    const int x0 = int(w->trackOrigin().x());
    mouse(w, QEvent::MouseButtonPress, x0 + 5);
    for (int i = 1; i <= 5; ++i) {
        // Five moves take 2000 ms in all; a slider object would have sent at each of them.
        fakeNs += 400 * ms;   // long past any sending interval
        mouse(w, QEvent::MouseMove, x0 + 5 + 10 * i);
    }
    EXPECT_TRUE(newReports().isEmpty());
    mouse(w, QEvent::MouseButtonRelease, x0 + 60);
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs[0].evtyp, 12);
    EXPECT_EQ(evs[0].evfkt, 2);
    EXPECT_EQ(evs[0].evsub, 8);
    // The range is 10, so 60 px on a track of 120 px, for example, would give 5,00.
    const double want = 10.0 / w->trackLength() * 60;
    EXPECT_NEAR(QString::fromLatin1(evs[0].text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), want, 0.01);   // two decimals
    EXPECT_EQ(first<Gfeld>()->valueText(), QString::fromLatin1(evs[0].text));
}

TEST_F(ReglerFeldTest, SliderFollowsTheValueAndLowersALongerLength)
{
    arrive({kcgfeld(sliderField(0, 10)), kcgfeldtx(0, winNr, layNr, 8, QStringLiteral("5,0"))});
    ReglerWidget *w = waitForWidget();
    ASSERT_NE(w, nullptr);
    Gfeld *f = first<Gfeld>();
    QImage img(top()->size(), QImage::Format_ARGB32);
    {
        // The layout is painted under its mutex, and the block ends painter and lock before the
        // checks. The image itself is not examined, only the knob and the length afterwards.
        QMutexLocker lock(&top()->mutex);
        QPainter p(&img);
        QRect r = img.rect();
        top()->paint(p, nullptr, &r);
    }
    // 5,0 is the middle of 0 to 10, and its three characters replace the declared length of 5.
    EXPECT_NEAR(w->knobX(), w->trackLength() / 2, 1e-6);
    EXPECT_EQ(f->value.length, 3u);   // the text was shorter than its declared length
}

TEST_F(ReglerFeldTest, SettingsSliderReleasedNearOneStoresExactlyOne)
{
    Feld f = sliderField(0.5, 1.5);
    f.structName = QStringLiteral("kcidwocon");
    f.fieldName = QStringLiteral("skalf");
    arrive({kcgfeld(f)});
    ReglerWidget *w = waitForWidget();
    ASSERT_NE(w, nullptr);
    const double length = w->trackLength();
    // Above 60 px one pixel is worth less than 0.017, so rounding to a whole pixel shifts the
    // aimed value of 1.01 by less than 0.009.
    ASSERT_GT(length, 60);
    // The range spans exactly 1, so the offset is simply (value - low) * length. On 120 px, 0.51
    // gives 61.2, rounded to 61, or about 1.008 if the track starts on a whole pixel.
    const int x = int(std::lround(w->trackOrigin().x() + (1.01 - 0.5) * length));
    mouse(w, QEvent::MouseButtonPress, x);
    mouse(w, QEvent::MouseButtonRelease, x);
    const auto settings = baseData.loginSettings();
    ASSERT_NE(settings, nullptr);
    // The comparison is exact on purpose: a value merely close to 1 must fail.
    EXPECT_EQ(settings->skalf, 1.0);
    EXPECT_EQ(baseData.skalf, 1.0);
    const QList<kceeventTyp> evs = newReports();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(QString::fromLatin1(evs[0].text), QStringLiteral("1,00"));
}

} // namespace
