// progress_test.cpp: the transfer indicator: placement over the window's title strip,
// its texts, start, bytes and end events, hover, repaint economy and painting; and the
// controller making it on the first transfer and feeding it.
#include "fields/progress.h"
#include "program/overlayfixture.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "net/events/progressinfo.h"

#include <QPointer>
#include <cmath>

namespace {

using namespace overlaytest;

const QColor windowColour(230, 230, 230);
const QColor stripColour(40, 40, 60);        // -21
const QColor barBackground(250, 250, 250);   // -8
const QColor fillColour(20, 160, 60);        // -53
const QColor outlineColour(200, 120, 0);     // -17
const QColor textColour(10, 10, 10);         // -60

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

ProgressInfo *info(double total, bool download, const QString &server = QStringLiteral("/srv/daten/lager.csv"),
                   const QString &local = QStringLiteral("/home/anna/lager.csv"))
{
    auto *p = new ProgressInfo;
    p->first = server;
    p->second = local;
    p->total = total;
    p->download = download ? 1 : 0;
    return p;
}

class ProgressTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        pin(-21, stripColour);
        pin(-8, barBackground);
        pin(-53, fillColour);
        pin(-17, outlineColour);
        pin(-60, textColour);
        makeProg();
        showTop(windowColour);
    }

    // The strip height used offscreen, where the window has no title strip.
    int strip() const { return int(prog->getConv()->mm2pixV(Progress::noStripMm)); }

    Progress *make() { return new Progress(prog.get(), top.get()); }   // a window owned by top

    static void send(QObject *to, QEvent *ev)
    {
        QCoreApplication::sendEvent(to, ev);
        delete ev;
    }
    static void start(Progress *p, ProgressInfo *i) { send(p, EventObject::carrying(R4Ev::TransferStart, 0, i)); }
    static void bytes(QObject *p, double done) { send(p, new EventObject(R4Ev::TransferBytes, int(done))); }
    static void end(QObject *p) { send(p, new EventObject(R4Ev::TransferEnd, 0)); }
    static void enter(Progress *p)
    {
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(p, &e);
    }
    static void leave(Progress *p)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(p, &e);
    }
};

struct TextCase {
    const char *name;
    double total, done, elapsed;
    bool computed;
    const char *time;
    const char *speed;
};

class ProgressTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgressTextTest, RemainingTimeAndSpeed)
{
    const TextCase &c = GetParam();
    QString time = QStringLiteral("old"), speed = QStringLiteral("old");
    EXPECT_EQ(Progress::transferTexts(c.total, c.done, c.elapsed, time, speed), c.computed);
    EXPECT_EQ(time, QString::fromLatin1(c.time));
    EXPECT_EQ(speed, QString::fromLatin1(c.speed));
}

constexpr double mib = 1048576;
const TextCase textCases[] = {
    // 2 MiB left at 1 MiB per 45 s: 90 s
    {"ninetySecondsInMinutes", 3 * mib, mib, 45, true, "1.5m", " (0.022MB/s)"},
    {"justUnderAMinuteInSeconds", 2 * mib, mib, 59.9, true, "59.9s", " (0.017MB/s)"},
    {"exactlyAMinuteInMinutes", 2 * mib, mib, 60, true, "1.0m", " (0.017MB/s)"},
    {"fastAndAlmostDone", 101 * mib, 100 * mib, 2, true, "0.0s", " (50.000MB/s)"},
    {"allDone", 4 * mib, 4 * mib, 8, true, "0.0s", " (0.500MB/s)"},
    {"noElapsedTimeNoDivision", 2 * mib, mib, 0, false, "old", "old"},
    {"noBytesNoDivision", 2 * mib, 0, 3, false, "old", "old"},
};
INSTANTIATE_TEST_SUITE_P(Progress, ProgressTextTest, ::testing::ValuesIn(textCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgressTest, SitsOverTheTitleStripCollapsedAndExpandsOnHover)
{
    Progress *p = make();
    const int t = strip();
    ASSERT_GT(t, 4);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isWindow());
    EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
    const QRect frame = top->frameGeometry();
    const QRect collapsed(int(frame.left() + 3.5 * t), frame.top() + 2, t - 4, t - 4);
    EXPECT_EQ(p->geometry(), collapsed);
    EXPECT_GT(p->height(), 0);
    EXPECT_TRUE(p->isCollapsed());

    enter(p);
    EXPECT_FALSE(p->isCollapsed());
    EXPECT_EQ(p->geometry(), QRect(collapsed.topLeft(), QSize(top->width() - 7 * t, t - 4)));
    leave(p);
    EXPECT_TRUE(p->isCollapsed());
    EXPECT_EQ(p->geometry(), collapsed);
}

TEST_F(ProgressTest, FollowsItsWindowKeepingItsWidth)
{
    Progress *p = make();
    enter(p);
    const int width = p->width();
    top->move(top->x() + 30, top->y() + 20);
    QMoveEvent moved(top->pos(), top->pos() - QPoint(30, 20));
    QCoreApplication::sendEvent(p, &moved);   // as the controller forwards it
    EXPECT_EQ(p->x(), int(top->frameGeometry().left() + 3.5 * strip()));
    EXPECT_EQ(p->y(), top->frameGeometry().top() + 2);
    EXPECT_EQ(p->width(), width);
}

struct StartCase {
    const char *name;
    bool download;
    double angle;
    const char *direction;
};

class ProgressStartTest : public ProgressTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgressStartTest, TheStartTakesTheTransfer)
{
    const StartCase &c = GetParam();
    Progress *p = make();
    p->hide();
    ProgressInfo *i = info(1000, c.download, QStringLiteral("/srv/a.pdf"), QStringLiteral("/tmp/a.pdf"));
    start(p, i);
    EXPECT_EQ(p->transfer(), i);
    EXPECT_EQ(p->arrowAngle(), c.angle);
    EXPECT_EQ(p->direction(), QString::fromLatin1(c.direction));
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isHidePending());
}

const StartCase startCases[] = {
    {"downloadPointsDown", true, 180, "/srv/a.pdf -> /tmp/a.pdf"},
    {"uploadPointsUp", false, 0, "/srv/a.pdf <- /tmp/a.pdf"},
};
INSTANTIATE_TEST_SUITE_P(Progress, ProgressStartTest, ::testing::ValuesIn(startCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgressTest, ManyByteEventsRepaintOnlyWhenTheFillGrowsAPixel)
{
    Progress *p = make();
    enter(p);
    const double total = 250000000;   // a quarter gigabyte
    start(p, info(total, true));
    QCoreApplication::processEvents();
    PaintCounter counter;
    p->installEventFilter(&counter);
    const double barWidth = p->barInside().width();
    ASSERT_GT(barWidth, 50);
    double last = 0;
    int grew = 0;
    bool shrank = false;
    constexpr int events = 100000;
    for (int n = 1; n <= events; ++n) {
        // now and then an older count arrives late
        const double done = (n % 97 == 0 ? n - 50 : n) * (total / events);
        bytes(p, done);
        const double fill = p->barFill().width();
        shrank = shrank || fill < last;
        grew += fill > last;
        last = fill;
    }
    p->removeEventFilter(&counter);
    EXPECT_FALSE(shrank);
    EXPECT_EQ(last, std::ceil(barWidth));
    EXPECT_LE(grew, int(std::ceil(barWidth)));
    // every growth painted at once, nothing else did
    EXPECT_EQ(counter.paints, grew);
    EXPECT_FALSE(p->timeText().isEmpty());
    EXPECT_TRUE(p->speedText().startsWith(QStringLiteral(" (")));
    EXPECT_TRUE(p->speedText().endsWith(QStringLiteral("MB/s)")));
}

TEST_F(ProgressTest, CollapsedTheSquareFillsDownwards)
{
    Progress *p = make();
    start(p, info(1000, false));
    bytes(p, 500);
    const double inside = p->squareInside().height();
    EXPECT_EQ(p->squareFill().height(), std::ceil(inside / 1000 * 500));
    EXPECT_EQ(p->squareFill().top(), p->squareInside().top());
    EXPECT_EQ(p->barFill().width(), 0);   // the bar fills only while expanded
    bytes(p, 400);
    EXPECT_EQ(p->squareFill().height(), std::ceil(inside / 1000 * 500));
}

TEST_F(ProgressTest, ANewStartEmptiesTheFill)
{
    Progress *p = make();
    enter(p);
    start(p, info(1000, true));
    bytes(p, 700);
    ASSERT_GT(p->barFill().width(), 0);
    ASSERT_FALSE(p->timeText().isEmpty());
    start(p, info(2000, false));
    EXPECT_EQ(p->barFill().width(), 0);
    EXPECT_EQ(p->squareFill().height(), 0);
    EXPECT_TRUE(p->timeText().isEmpty());
    EXPECT_TRUE(p->speedText().isEmpty());
    EXPECT_EQ(p->transfer()->done, 0);
    EXPECT_EQ(p->transfer()->total, 2000);
}

struct IdleCase {
    const char *name;
    bool withTransfer;
    double total;
};

class ProgressIdleTest : public ProgressTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(ProgressIdleTest, BytesWithoutAUsableTransferChangeNothing)
{
    Progress *p = make();
    enter(p);
    if (GetParam().withTransfer)
        start(p, info(GetParam().total, true));
    p->hide();
    QCoreApplication::processEvents();
    PaintCounter counter;
    p->installEventFilter(&counter);
    bytes(p, 500);
    p->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->barFill().width(), 0);
    EXPECT_TRUE(p->timeText().isEmpty());
}

const IdleCase idleCases[] = {
    {"noTransfer", false, 1000},
    {"totalZero", true, 0},
    {"totalNegative", true, -5},
};
INSTANTIATE_TEST_SUITE_P(Progress, ProgressIdleTest, ::testing::ValuesIn(idleCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgressTest, AStartWithinASecondOfTheEndKeepsItShown)
{
    Progress *p = make();
    start(p, info(1000, true));
    end(p);
    EXPECT_EQ(p->transfer(), nullptr);
    EXPECT_TRUE(p->isHidePending());
    EXPECT_TRUE(p->hideTimer().isActive());
    EXPECT_TRUE(p->hideTimer().isSingleShot());
    EXPECT_EQ(p->hideTimer().interval(), 1000);
    start(p, info(1000, true));
    p->onHideTimer();   // the second after the first end runs out during the next transfer
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isHidePending());
}

TEST_F(ProgressTest, WithoutANewStartItHidesAfterTheEnd)
{
    Progress *p = make();
    start(p, info(1000, true));
    bytes(p, 1000);
    end(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->isVisible(); }, 20000));
    EXPECT_FALSE(p->isHidePending());
    // a late bytes event finds no transfer
    bytes(p, 10);
    EXPECT_FALSE(p->isVisible());
}

TEST_F(ProgressTest, PaintsTheSquareCollapsedAndTheBarExpanded)
{
    Progress *p = make();
    start(p, info(1000, true, QStringLiteral("/srv/daten/lager.csv"), QStringLiteral("/home/anna/lager.csv")));
    bytes(p, 500);
    const QImage square = p->grab().toImage();
    ASSERT_TRUE(square.save(pictureDir() + QStringLiteral("/progress_collapsed.png")));
    const QRectF in = p->squareInside();
    // outline on the edge, the fill in the upper half, the bar background below it
    EXPECT_TRUE(near(at(square, 0, int(in.center().y())), outlineColour));
    EXPECT_TRUE(near(at(square, int(in.left()) + 1, int(in.top()) + 1), fillColour));
    EXPECT_TRUE(near(at(square, int(in.right()) - 1, int(in.bottom()) - 1), barBackground));

    enter(p);
    bytes(p, 1000 * 0.62);
    const QImage bar = p->grab().toImage();
    ASSERT_TRUE(bar.save(pictureDir() + QStringLiteral("/progress_expanded.png")));
    const QRectF b = p->barInside();
    const int y = int(b.top()) + 1;
    EXPECT_TRUE(near(at(bar, int(b.left()) + 1, y), fillColour));
    EXPECT_TRUE(near(at(bar, int(b.right()) - 1, y), barBackground));
    EXPECT_TRUE(near(at(bar, int(b.left() + std::ceil(b.width() * 0.62)) + 1, y), barBackground));
    EXPECT_TRUE(near(at(bar, int(b.left()) + 1, int(b.top()) - 1), outlineColour));
    // the strip's own background around the bar
    EXPECT_TRUE(near(at(bar, bar.width() - 1, 0), stripColour));
    // the direction line in the text colour somewhere on the bar
    EXPECT_GT(countNear(bar, b.toRect(), textColour, 60), 10);
}

TEST_F(ProgressTest, LongNamesAndTimesStayInsideTheirBoxes)
{
    // the local path is long enough for the whole line never to fit the bar
    const QString server = QStringLiteral("/srv/daten/archiv/2026/quartal_4/kundenstamm_export_vollstaendig.csv");
    const QString local =
        QStringLiteral("/home/anna/Dokumente/Auswertungen/Jahresabschluss/kundenstamm_export_vollstaendig.csv");
    Progress *p = make();
    // collapsed: the remaining time (a million times what has passed) inside the square
    start(p, info(1e9, true, server, local));   // the count travels as an int
    bytes(p, 1e3);
    ASSERT_GE(p->timeText().size(), 4) << p->timeText().toStdString();
    const QImage square = p->grab().toImage();
    ASSERT_TRUE(square.save(pictureDir() + QStringLiteral("/progress_long_collapsed.png")));
    EXPECT_LE(QFontMetricsF(p->timeFont()).horizontalAdvance(p->timeText()), p->squareInside().width());
    EXPECT_LE(QFontMetricsF(p->timeFont()).height(), p->squareInside().height());

    enter(p);
    // the speed is what has come over the time since the start: at least 50 ms, so that
    // it is not a figure of seven digits whose text leaves no room for the names (on a
    // fast run, a millisecond after the start, "/srv/" was cut to "/srv")
    QTest::qWait(50);
    bytes(p, 5e8);
    const QImage bar = p->grab().toImage();
    ASSERT_TRUE(bar.save(pictureDir() + QStringLiteral("/progress_long_expanded.png")));
    const QRectF b = p->barInside();
    const QString shown = p->barText();
    // both names shortened in their middle: their beginnings and ends, the arrow and
    // the speed stay
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/srv/"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("csv -> /h"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("csv") + p->speedText())) << shown.toStdString();
    EXPECT_EQ(shown.count(QChar(0x2026)), 2) << shown.toStdString();
    const QFontMetricsF fm(p->barFont());
    EXPECT_LE(fm.horizontalAdvance(shown), b.width() - fm.horizontalAdvance(QLatin1Char(' ')));
    EXPECT_LE(fm.height(), b.height() + 1);
    // no ink of the texts right of the bar, or between the square and the bar (the
    // strip there is dark too: only the text colour itself counts)
    const QRect rightOfBar(int(std::ceil(b.right())) + 2, 0, bar.width(), bar.height());
    EXPECT_EQ(countNear(bar, rightOfBar, textColour, 20), 0);
    const QRect gap(int(p->squareInside().right()) + 2, 0,
                    int(b.left()) - int(p->squareInside().right()) - 4, bar.height());
    EXPECT_EQ(countNear(bar, gap, textColour, 20), 0);
    EXPECT_GT(countNear(bar, b.toRect(), textColour, 60), 10);
    // the line keeps clear of both ends of the bar
    const int top = int(std::ceil(b.top())), height = int(b.height()) - 1;
    EXPECT_EQ(countNear(bar, QRect(int(std::ceil(b.left())), top, 2, height), textColour, 60), 0);
    EXPECT_EQ(countNear(bar, QRect(int(b.right()) - 2, top, 2, height), textColour, 60), 0);
}

TEST_F(ProgressTest, ShortNamesAreShownWhole)
{
    Progress *p = make();
    enter(p);
    start(p, info(1000, false, QStringLiteral("/srv/a.pdf"), QStringLiteral("/tmp/a.pdf")));
    bytes(p, 500);
    EXPECT_EQ(p->barText(), QStringLiteral("/srv/a.pdf <- /tmp/a.pdf") + p->speedText());
}

// The collapsed indicator is read without the pointer over it: the square and the
// file's name beside it, as wide as the name allows within the expanded width.
struct NameCase {
    const char *name;
    const char *server;
    const char *local;
    const char *shown;   // the name beside the square
    bool full;           // the name is longer than the room: the expanded width
};

class ProgressNameTest : public ProgressTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ProgressNameTest, CollapsedItShowsTheFilesNameBesideTheSquare)
{
    const NameCase &c = GetParam();
    Progress *p = make();
    start(p, info(100000, true, QString::fromLatin1(c.server), QString::fromLatin1(c.local)));
    bytes(p, 30000);
    ASSERT_TRUE(p->isCollapsed());
    if (c.shown) {
        EXPECT_EQ(p->nameText(), QString::fromLatin1(c.shown));
    }
    const int square = strip() - 4;
    const QFontMetricsF fm(p->nameFont());
    EXPECT_EQ(p->height(), square);
    EXPECT_LE(fm.height(), square);
    EXPECT_EQ(p->width(), p->collapsedWidth());
    if (c.full) {
        EXPECT_EQ(p->width(), int(p->expandedWidth()));
    } else {
        // the name and half a blank of air either side
        EXPECT_EQ(p->width(),
                  square + int(std::ceil(fm.horizontalAdvance(p->nameText()) + fm.horizontalAdvance(QLatin1Char(' ')))));
    }
    const QImage img = p->grab().toImage();
    ASSERT_TRUE(img.save(pictureDir() + QStringLiteral("/progress_named_%1.png").arg(QString::fromLatin1(c.name))));
    // the square as before, the name's ink right of it
    EXPECT_TRUE(near(at(img, 0, square / 2), outlineColour));
    const QRect nameArea(square + 1, 0, img.width() - square - 1, img.height());
    EXPECT_GT(countNear(img, nameArea, textColour, 60), 10);
    // the pointer over it still shows the whole bar
    enter(p);
    EXPECT_EQ(p->width(), int(p->expandedWidth()));
    leave(p);
    EXPECT_EQ(p->width(), p->collapsedWidth());
}

const NameCase nameCases[] = {
    {"localName", "/srv/daten/lager.csv", "/home/anna/lager_kopie.csv", "lager_kopie.csv", false},
    {"serverNameWithoutALocalOne", "/srv/daten/lager.csv", "", "lager.csv", false},
    {"longNameTakesTheWholeRoom", "/srv/x",
     "/tmp/kundenstamm_export_vollstaendig_mit_allen_adressen_und_allen_bestellungen_seit_1999.csv", nullptr,
     true},
};
INSTANTIATE_TEST_SUITE_P(Progress, ProgressNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgressTest, AFailedTransferShowsWhyAndStaysAWhileAfterItsEnd)
{
    Progress *p = make();
    ProgressInfo *failed = info(0, true, QStringLiteral("KK/wyrae.tpl/tpl.wrs"), QStringLiteral("/w/file/KK~wyrae.tpl~tpl.wrs"));
    failed->failure = QStringLiteral("nothing received for 60 s");
    start(p, failed);
    EXPECT_EQ(p->nameText(), QStringLiteral("KK~wyrae.tpl~tpl.wrs (nothing received for 60 s)"));
    EXPECT_EQ(p->width(), p->collapsedWidth());
    end(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isHidePending());
    EXPECT_EQ(p->hideTimer().interval(), Progress::failedHideMs);
    // the reason stays readable while it is shown
    EXPECT_EQ(p->nameText(), QStringLiteral("KK~wyrae.tpl~tpl.wrs (nothing received for 60 s)"));
    enter(p);
    EXPECT_TRUE(p->barText().endsWith(QStringLiteral(" (nothing received for 60 s)"))) << p->barText().toStdString();
    leave(p);
    // a transfer that goes well goes a second after its end, as before
    start(p, info(1000, true));
    end(p);
    EXPECT_EQ(p->hideTimer().interval(), Progress::hideMs);
}

class ProgressRouteTest : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        registerProgressCreator();
    }
    Progress *indicator() const { return top->findChild<Progress *>(); }
};

TEST_F(ProgressRouteTest, TheControllerMakesTheIndicatorOnceAndFeedsIt)
{
    // without a top-level window there is nothing to show it over
    send(prog.get(), EventObject::carrying(R4Ev::TransferStart, 0, info(1000, true)));
    EXPECT_EQ(indicator(), nullptr);

    prog->setMainWidget(top.get());
    ProgressInfo *first = info(1000, true);
    send(prog.get(), EventObject::carrying(R4Ev::TransferStart, 0, first));
    Progress *p = indicator();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transfer(), first);
    EXPECT_TRUE(p->isVisible());
    bytes(prog.get(), 500);
    EXPECT_GT(p->squareFill().height(), 0);
    end(prog.get());
    EXPECT_TRUE(p->isHidePending());
    send(prog.get(), EventObject::carrying(R4Ev::TransferStart, 0, info(5, false)));
    EXPECT_EQ(top->findChildren<Progress *>().size(), 1);
    EXPECT_EQ(indicator(), p);
    EXPECT_EQ(p->transfer()->total, 5);
    prog->setMainWidget(nullptr);
}

TEST_F(ProgressRouteTest, ANewTopLevelWindowGetsANewIndicator)
{
    prog->setMainWidget(top.get());
    send(prog.get(), EventObject::carrying(R4Ev::TransferStart, 0, info(1000, true)));
    QPointer<Progress> old = indicator();
    ASSERT_TRUE(old);
    top.reset();   // the window goes, and the indicator with it
    EXPECT_FALSE(old);
    auto second = std::make_unique<QWidget>();
    second->setGeometry(50, 50, 300, 200);
    second->show();
    prog->setMainWidget(second.get());
    bytes(prog.get(), 10);   // nothing left to feed
    send(prog.get(), EventObject::carrying(R4Ev::TransferStart, 0, info(2000, true)));
    auto *p = second->findChild<Progress *>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transfer()->total, 2000);
    prog->setMainWidget(nullptr);
    prog.reset();   // deletes the indicator while its window still stands
    EXPECT_EQ(second->findChild<Progress *>(), nullptr);
}

} // namespace
