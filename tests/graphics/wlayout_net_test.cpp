// wlayout_net_test.cpp: the window arrangement against the scripted server: windows
// arranged by the server's records, the records sent after the user drags a handle and
// built again when they come back; a tab click; a closed window's emptied splitter
// and the arrangement sent before the end request; the arrangement editor's OK and Cancel.
#include "layoutfixture.h"
#include "stylechanges.h"

#include "graphics/splitter.h"
#include "graphics/wlayoutmanager.h"
#include "net/wire/kcw.h"
#include "program/creators.h"
#include "support/countingfocuslink.h"
#include "support/testrecords_nest.h"

#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using namespace TestRec;

constexpr quint16 kcwlayoutCode = 0x0277;
constexpr int handleWidth = 4;   // the built-in model's 1 mm at 0.25 mm a pixel

QByteArray begin() { return kcwlayout(2, 0, 0, 0, 0, 0); }
QByteArray end() { return kcwlayout(3, 0, 0, 0, 0, 0); }
QByteArray header(quint8 nr, quint8 ori, quint8 winfkt = 0, quint32 number = 0, double fak = 0.5)
{
    return kcwlayout(1, nr, ori, winfkt, number, fak);
}
QByteArray window(quint8 nr, quint32 win, double fak) { return kcwlayout(0, nr, 0, 1, win, fak); }
QByteArray nested(quint8 nr, quint32 child, double fak) { return kcwlayout(0, nr, 0, 2, child, fak); }

// A record as the client must send it: everything but the fraction; fak < 0: any
// fraction between 0 and 1.
struct Expect {
    quint8 kind, laynr, laytyp, winfkt;
    quint32 number;
    double fak;
};

// The arrangement tree below w: "LH1(WI11,LV2(WI12))", tab widgets "TB3(WI12,WI13)".
QString tree(QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    QStringList parts;
    if (auto *s = qobject_cast<QSplitter *>(w))
        for (int i = 0; i < s->count(); ++i)
            parts << tree(s->widget(i));
    else if (auto *t = qobject_cast<QTabWidget *>(w))
        for (int i = 0; i < t->count(); ++i)
            parts << tree(t->widget(i));
    else
        return w->objectName();
    return w->objectName() + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The sizes of every splitter below w, in tree order.
QList<int> allSizes(QWidget *w)
{
    QList<int> out;
    if (auto *s = qobject_cast<QSplitter *>(w)) {
        out << s->sizes();
        for (int i = 0; i < s->count(); ++i)
            out << allSizes(s->widget(i));
    }
    return out;
}

class WlayoutNetTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        mark = ProgLog::instance().mark();
    }

    void send(const QList<QByteArray> &recs) { server.sendRecords(recs, 0); }
    // the first window of the number, as the records find it
    R4winClass *windowOf(qint32 evnr) const
    {
        for (R4winClass *w : prog->windows())
            if (w->evnr == evnr)
                return w;
        return nullptr;
    }

    // Windows firstNr .. firstNr + windows - 1, each of depth nested layouts (nestedWindow),
    // stand in the arrangement, shown, and what the screen shows of the main widget (its
    // window's painted pixels, not a fresh render) holds each innermost rectangle.
    void expectArrangedAndPainted(qint32 firstNr, int windows, int depth)
    {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(mw->winId()).toImage();
        const QRgb rectColour = qRgb(51, 128, 204);   // 0.2, 0.5, 0.8
        for (int i = 0; i < windows; ++i) {
            R4winClass *win = windowOf(firstNr + i);
            ASSERT_NE(win, nullptr) << firstNr + i;
            QWidget *w = win->widget.data();
            ASSERT_NE(w, nullptr) << firstNr + i;
            EXPECT_FALSE(w->isWindow()) << firstNr + i;
            EXPECT_TRUE(w->isVisible()) << firstNr + i;
            ASSERT_EQ(w->findChildren<Glayout *>().size(), depth) << firstNr + i;
            const QRect onMw(w->mapTo(mw, QPoint()), w->size());
            int painted = 0;
            for (int y = onMw.top(); y <= onMw.bottom(); ++y)
                for (int x = onMw.left(); x <= onMw.right(); ++x)
                    if (screen.rect().contains(x, y) && screen.pixel(x, y) == rectColour)
                        ++painted;
            EXPECT_GT(painted, 0) << "window " << firstNr + i << " at " << onMw.x() << "," << onMw.y();
        }
    }

    // The program's main window 10 and the windows 11, 12, ... (each with a title bar),
    // arranged by the records.
    void start(const QList<QByteArray> &arrangement, int windows = 3)
    {
        Win main;
        main.evnr = 10;
        main.title = QStringLiteral("Programm");
        main.width = 180;    // 720 px
        main.height = 250;   // 500 px
        QList<QByteArray> recs{kcwwin(main)};
        const char *titles[] = {"Eins", "Zwei", "Drei", "Vier"};
        for (int i = 0; i < windows; ++i) {
            Win w;
            w.evnr = 11 + i;
            w.titelFlag = 1;
            w.title = QString::fromLatin1(titles[i]);
            recs << kcwwin(w);
            // a top layout filling the window: the window is laid out and its title bar placed
            QByteArray top = kcglayoutIn(Laytyp::VER, quint32(100 + i), 11 + i, 0, 0, QString());
            putU8(top, 12, 1);
            putU8(top, 13, 1);
            recs << top;
        }
        recs << arrangement;
        sendBlock(recs);
        mw = prog->getMainWidget();
        ASSERT_NE(mw, nullptr);
        ASSERT_NE(top(), nullptr);
        QCoreApplication::processEvents();
    }

    QWidget *top() { return prog->getTopSplitter() ? prog->topSplitterWidget.data() : nullptr; }
    template <class T>
    T *find(const QString &name) const
    {
        return mw->findChild<T *>(name);
    }

    // The user drags handle i of splitter s by dx (along it) and leaves the handle.
    static void drag(QSplitter *s, int i, int dx)
    {
        auto *h = qobject_cast<SplitterHandle *>(s->handle(i));
        ASSERT_NE(h, nullptr);
        const QPoint centre(h->width() / 2, h->height() / 2);
        QEnterEvent enter(centre, h->mapToGlobal(centre), h->mapToGlobal(centre));
        QApplication::sendEvent(h, &enter);
        const QPoint to = centre + (s->orientation() == Qt::Horizontal ? QPoint(dx, 0) : QPoint(0, dx));
        auto mouse = [h](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, pos, h->mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(h, &e);
        };
        mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(h, &leave);
    }

    // Waits until an end record has come after the n-th arrangement record so far.
    QList<QByteArray> savedAfter(int n)
    {
        auto done = [&] {
            const QList<QByteArray> r = received(kcwlayoutCode);
            return r.size() > n && getU8(r.last(), 8) == 3;
        };
        EXPECT_TRUE(QTest::qWaitFor(done, 30000));
        return received(kcwlayoutCode).mid(n);
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    QWidget *mw = nullptr;
    qint64 mark = 0;
};

// ---- saved after a drag, and built again from what was saved

struct SaveCase {
    const char *name;
    QList<QByteArray> arrangement;
    // what the test adds to the built tree before the drag
    std::function<void(R4prog *, QWidget *top)> before;
    QList<Expect> sent;     // between begin and end
    const char *rebuilt;    // the tree built from the records sent
};

class WlayoutSaveTest : public WlayoutNetTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(WlayoutSaveTest, DragSendsTheArrangementWhichBuildsTheSameTree)
{
    const SaveCase &c = GetParam();
    start(c.arrangement);
    if (c.before)
        c.before(prog.get(), top());
    auto *s = qobject_cast<QSplitter *>(top());
    ASSERT_NE(s, nullptr);
    const int firstBefore = s->sizes().value(0);
    const int extent = s->orientation() == Qt::Horizontal ? mw->contentsRect().width() : mw->contentsRect().height();
    drag(s, 1, 60);
    EXPECT_EQ(s->sizes().value(0), firstBefore + 60);

    const QList<QByteArray> recs = savedAfter(0);
    EXPECT_FALSE(prog->layoutChanged);
    ASSERT_EQ(recs.size(), c.sent.size() + 2);
    QList<Expect> all{{2, 0, 0, 0, 0, 0}};
    all << c.sent;
    all.append({3, 0, 0, 0, 0, 0});
    for (int i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        const Expect &e = all.at(i);
        const QByteArray &r = recs.at(i);
        ASSERT_EQ(r.size(), 24);
        EXPECT_EQ(r.left(16).toHex(), kcwlayout(e.kind, e.laynr, e.laytyp, e.winfkt, e.number, 0).left(16).toHex());
        double fak;
        std::memcpy(&fak, r.constData() + 16, sizeof fak);
        if (e.fak >= 0) {
            EXPECT_EQ(fak, e.fak);
        } else {
            EXPECT_GT(fak, 0.0);
            EXPECT_LE(fak, 1.0);
        }
    }
    // the dragged pane's part tells its new size
    for (int i = 0; i < recs.size(); ++i) {
        if (getU8(recs.at(i), 9) == 1 && (getU8(recs.at(i), 11) == 1 || getU8(recs.at(i), 11) == 2)) {
            double fak;
            std::memcpy(&fak, recs.at(i).constData() + 16, sizeof fak);
            EXPECT_NEAR(fak * extent, firstBefore + 60, 0.5);
            break;
        }
    }

    // sent back as the next arrangement: the same tree and sizes
    const QString saved = tree(top());
    const QList<int> sizes = allSizes(top());
    send(recs);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&prog->winMutex);
            return prog->kwlayoutList.size() == recs.size();
        },
        30000));
    prog->splitterCreate();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(top()), QLatin1String(c.rebuilt));
    if (saved == QLatin1String(c.rebuilt)) {
        const QList<int> again = allSizes(top());
        ASSERT_EQ(again.size(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i)
            EXPECT_NEAR(again.at(i), sizes.at(i), handleWidth) << i;
    }
}

// An empty vertical splitter of no size at the end of the top splitter.
void addEmptySplitter(R4prog *prog, QWidget *top)
{
    auto *s = qobject_cast<QSplitter *>(top);
    Splitter *empty = Creators::splitters()->newSplitter(prog, Qt::Vertical, QStringLiteral("LV5"), nullptr);
    QWidget *w = Creators::splitters()->widgetOf(empty);
    s->addWidget(w);
    w->hide();
    w->resize(0, 0);
}

const SaveCase saveCases[] = {
    {"nestedVertical",
     {begin(), header(1, 1), window(1, 11, 0.5), nested(1, 2, 0.5), header(2, 2), window(2, 12, 0.5),
      window(2, 13, 0.5)},
     nullptr,
     {{1, 1, 1, 0, 0, 0}, {0, 1, 0, 1, 11, -1}, {0, 1, 0, 2, 2, -1}, {1, 2, 2, 0, 0, 0}, {0, 2, 0, 1, 12, -1},
      {0, 2, 0, 1, 13, -1}},
     "LH1(WI11,LV2(WI12,WI13))"},
    // LV3 holds one window below LV2: it gives way; LV4 sits under the top splitter and
    // stays; the empty LV5 of no size is not sent
    {"singleWindowSplitters",
     {begin(), header(1, 1, 2, 2, 0.5), header(2, 2), window(2, 11, 0.5), nested(2, 3, 0.5), header(3, 2),
      window(3, 12, 1.0), nested(1, 4, 0.5), header(4, 2), window(4, 13, 1.0)},
     addEmptySplitter,
     {{1, 1, 1, 2, 2, -1}, {1, 2, 2, 0, 0, 0}, {0, 2, 0, 1, 11, -1}, {0, 2, 0, 1, 12, -1}, {0, 1, 0, 2, 4, -1},
      {1, 4, 2, 0, 0, 0}, {0, 4, 0, 1, 13, -1}},
     "LH1(LV2(WI11,WI12),LV4(WI13))"},
    {"tabs",
     {begin(), header(1, 1, 1, 11, 0.5), header(3, 3), nested(1, 3, 0.5), window(3, 12, 1.0), window(3, 13, 1.0)},
     nullptr,
     {{1, 1, 1, 0, 0, 0}, {0, 1, 0, 1, 11, -1}, {0, 1, 0, 2, 3, -1}, {1, 3, 3, 0, 0, 0}, {0, 3, 0, 1, 12, 1.0},
      {0, 3, 0, 1, 13, 1.0}},
     "LH1(WI11,TB3(WI12,WI13))"},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutSaveTest, ::testing::ValuesIn(saveCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(WlayoutNetTest, WindowsAreShownInTheirPanes)
{
    start({begin(), header(1, 1), window(1, 11, 0.4), window(1, 12, 0.6)}, 2);
    auto *s = find<QSplitter>(QStringLiteral("LH1"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->geometry(), mw->contentsRect());
    for (R4winClass *w : prog->windows()) {
        if (w->widget.data() == mw)
            continue;
        EXPECT_TRUE(w->arranged);
        EXPECT_TRUE(w->widget->isVisible()) << w->evnr;
        EXPECT_EQ(w->widget->parentWidget(), s) << w->evnr;
        // its title bar over its width
        ASSERT_NE(w->titelWidget.data(), nullptr);
        EXPECT_TRUE(w->titelWidget->isVisible());
        EXPECT_EQ(w->titelWidget->width(), w->widget->width());
    }
    // the main widget grows: the arrangement with it
    mw->resize(mw->width() + 80, mw->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->geometry(), mw->contentsRect());
}

// A window opened while the arrangement stands is made in the container its show-all
// puts it into, hidden until then: its layouts are styled as they are made, and not all
// over again (the whole nest, under a style sheet) when the show-all moved the window.
// A window a record places, or one closed before its show-all, leaves nothing behind.
TEST_F(WlayoutNetTest, AWindowOpenedWhileTheArrangementStandsIsMadeInItsPlace)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    mw->setStyleSheet(QStringLiteral("QSplitter { background: #fafafa; }"));
    auto *lh1 = find<QSplitter>(QStringLiteral("LH1"));
    ASSERT_NE(lh1, nullptr);
    constexpr int depth = 5;
    QList<QByteArray> opened = nestedWindow(13, depth);
    opened.removeLast();   // its block end: sent below
    StyleChanges changes;
    qApp->installEventFilter(&changes);   // every widget, those still to be made too
    send(opened);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            R4winClass *w = windowOf(13);
            return w && w->layouts.size() == depth;
        },
        30000));
    R4winClass *late = windowOf(13);
    QPointer<QWidget> lateWidget = late->widget.data();
    EXPECT_EQ(lateWidget->parentWidget(), lh1);
    EXPECT_FALSE(lateWidget->isVisible());
    EXPECT_FALSE(late->arranged);
    sendBlock({});
    EXPECT_TRUE(late->arranged);
    EXPECT_TRUE(lateWidget->isVisible());
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));
    const QList<Glayout *> layouts = lateWidget->findChildren<Glayout *>();
    ASSERT_EQ(layouts.size(), depth);
    for (Glayout *l : layouts)
        EXPECT_EQ(changes.count.value(l), 1) << l->objectName().toStdString();

    // closed before its show-all: nothing of it stays in the splitter
    QList<QByteArray> shortLived = nestedWindow(14, 2);
    shortLived.removeLast();
    send(shortLived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf(14) && windowOf(14)->layouts.size() == 2; }, 30000));
    EXPECT_EQ(lh1->count(), 4);
    sendBlock({closeWindow(14)});
    EXPECT_EQ(windowOf(14), nullptr);
    EXPECT_EQ(lh1->count(), 3);
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,WI13)"));

    // made in the standing tree, then placed by a record of its own: the build moves it
    QList<QByteArray> placed = nestedWindow(15, 2);
    placed.removeLast();
    send(placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf(15) && windowOf(15)->layouts.size() == 2; }, 30000));
    sendBlock({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), header(2, 2), nested(1, 2, 0.4),
               window(2, 15, 0.5), window(2, 13, 0.5)});
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,LV2(WI15,WI13))"));
    for (qint32 evnr : {13, 15}) {
        R4winClass *w = windowOf(evnr);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->arranged);
        EXPECT_TRUE(w->widget->isVisible()) << evnr;
    }
    EXPECT_EQ(lateWidget.data(), windowOf(13)->widget.data());
}

// A show-all whose arrangement records changed builds the arrangement anew, and keeps the
// splitters the records name again in their places: the windows that stay in them are
// neither moved nor styled anew (the whole nest of each, under a style sheet), and are
// still shown; the window that went leaves its pane, the new one takes its own.
TEST_F(WlayoutNetTest, AChangedArrangementLeavesTheWindowsThatStayInTheirPlace)
{
    start({begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3), header(2, 2), nested(1, 2, 0.4)}, 2);
    mw->setStyleSheet(QStringLiteral("QSplitter { background: #fafafa; }"));
    constexpr int depth = 5;
    QList<QByteArray> opened = nestedWindow(13, depth);
    opened.removeLast();   // its block end: the one sendBlock adds
    sendBlock(opened);   // no record places it: into the last container
    QPointer<QSplitter> lh1 = find<QSplitter>(QStringLiteral("LH1"));
    QPointer<QSplitter> lv2 = find<QSplitter>(QStringLiteral("LV2"));
    ASSERT_NE(lh1.data(), nullptr);
    ASSERT_NE(lv2.data(), nullptr);
    ASSERT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12,LV2(WI13))"));
    QPointer<QWidget> staying = windowOf(13)->widget.data();
    const QList<Glayout *> nest = staying->findChildren<Glayout *>();
    ASSERT_EQ(nest.size(), depth);

    StyleChanges changes;
    qApp->installEventFilter(&changes);
    Win gone;
    gone.evnr = 12;
    gone.fkt = 7;   // closed, its arrangement record removed
    QList<QByteArray> batch{kcwwin(gone)};
    batch << nestedWindow(14, 2);   // a new window
    batch.removeLast();
    sendBlock(batch);
    qApp->removeEventFilter(&changes);

    EXPECT_EQ(windowOf(12), nullptr);
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,LV2(WI13,WI14))"));
    EXPECT_EQ(find<QSplitter>(QStringLiteral("LH1")), lh1.data());
    EXPECT_EQ(find<QSplitter>(QStringLiteral("LV2")), lv2.data());
    EXPECT_EQ(staying->parentWidget(), lv2.data());
    for (qint32 evnr : {11, 13, 14}) {
        R4winClass *w = windowOf(evnr);
        ASSERT_NE(w, nullptr) << evnr;
        EXPECT_TRUE(w->arranged) << evnr;
        EXPECT_TRUE(w->widget->isVisible()) << evnr;
        EXPECT_GT(w->widget->width(), 0) << evnr;
    }
    EXPECT_EQ(changes.count.value(staying.data()), 0);
    EXPECT_EQ(changes.count.value(windowOf(11)->widget.data()), 0);
    for (Glayout *l : nest)
        EXPECT_EQ(changes.count.value(l), 0) << l->objectName().toStdString();
    // the two windows of LV2 share it as the records say: the new one behind the other
    const QList<int> sizes = lv2->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes.at(0), 0);
    EXPECT_GT(sizes.at(1), 0);
}

// Counts the style's polish of each widget: Qt's own when a widget is first polished, and
// the style sheet's again when a polished widget changes its parent.
class PolishCount : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    using QProxyStyle::polish;
    void polish(QWidget *w) override
    {
        ++count[w];
        QProxyStyle::polish(w);
    }
    QHash<const QWidget *, int> count;
};

// A window that the arrangement takes in only at its show-all is made alone and hidden:
// when its record places it in an arrangement that is built anew, and when the program
// has no main widget (its first window closed) until the first window comes again.
// Neither the window nor its layouts are polished or shown one by one while it stands
// alone: moving a polished widget into the arrangement polishes it again with all it
// holds, under the application's style sheet each widget reading the sheet of every
// ancestor (a tenth of a second for a window of a thousand nested layouts, made and
// moved). They are shown, and polished, with the window; the layouts, as always, not by
// the style.
struct AloneCase {
    const char *name;
    bool noMainWidget;   // else window 13's record places it
};

class WlayoutAloneTest : public WlayoutNetTest, public ::testing::WithParamInterface<AloneCase> {};

TEST_P(WlayoutAloneTest, AWindowMadeAloneIsPolishedOnlyWhenShown)
{
    const AloneCase &c = GetParam();
    QFile sheet(QStringLiteral(":/qss/default.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    const QString styleName = qApp->style()->objectName();
    auto *counting = new PolishCount(QStyleFactory::create(styleName));
    QApplication::setStyle(counting);   // the application owns it
    // the style comes back however the test ends: later tests in the process use it
    const auto restore = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(styleName)); });
    QList<QByteArray> arrangement{begin(), header(1, 1), window(1, 11, 0.3), window(1, 12, 0.3)};
    if (!c.noMainWidget)
        arrangement << window(1, 13, 0.4);
    start(arrangement, 2);
    constexpr int depth = 6;
    QList<QByteArray> opened = nestedWindow(13, depth);
    opened.removeLast();   // its block end: sent on its own below
    if (c.noMainWidget)
        opened.prepend(closeWindow(10));   // the main widget goes, and the windows in it
    const qint64 since = ProgLog::instance().mark();
    send(opened);
    ASSERT_TRUE(serverSettled(since));
    QCoreApplication::processEvents();   // Qt's polish requests of the new widgets

    R4winClass *win = windowOf(13);
    ASSERT_NE(win, nullptr);
    QPointer<QWidget> alone = win->widget.data();
    ASSERT_TRUE(alone->isWindow());
    EXPECT_EQ(alone->parentWidget() == nullptr, c.noMainWidget);
    const QList<Glayout *> nest = alone->findChildren<Glayout *>();
    ASSERT_EQ(nest.size(), depth);
    QList<QWidget *> held{alone.data()};
    for (Glayout *l : nest)
        held << l;
    for (QWidget *w : qAsConst(held))
        EXPECT_FALSE(w->testAttribute(Qt::WA_WState_Polished)) << w->objectName().toStdString();

    QList<QByteArray> block;
    if (c.noMainWidget) {
        Win first;   // the program's first window now: made anew, a new main widget
        first.evnr = 11;
        first.fkt = 8;
        first.width = 180;
        first.height = 250;
        block << kcwwin(first);
    }
    sendBlock(block);
    mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->parentWidget(), find<QSplitter>(QStringLiteral("LH1")));
    EXPECT_TRUE(alone->isVisible());
    EXPECT_EQ(counting->count.value(alone.data()), 1);
    for (Glayout *l : nest) {
        EXPECT_TRUE(l->isVisible()) << l->objectName().toStdString();
        EXPECT_TRUE(l->testAttribute(Qt::WA_WState_Polished)) << l->objectName().toStdString();
        EXPECT_EQ(counting->count.value(l), 0) << l->objectName().toStdString();
        EXPECT_GT(l->width(), 0) << l->objectName().toStdString();
    }
    if (!c.noMainWidget) {   // a window shown before was polished as before, once
        EXPECT_EQ(counting->count.value(windowOf(11)->widget.data()), 1);
    }
}

const AloneCase aloneCases[] = {
    {"placedByItsRecord", false},
    {"noMainWidget", true},
};
INSTANTIATE_TEST_SUITE_P(Wlayout, WlayoutAloneTest, ::testing::ValuesIn(aloneCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Qt asks a repaint of each widget it shows, by an event that waits in the queue. Taken
// by a widget that is shown and paints, the request puts it on its window's list of
// widgets to repaint, and the next paint measures each on that list against every
// sibling above it, up to the window: a second for a show-all that brought 1,700
// windows in. Counted here: the requests that reached a widget that took them.
struct OwnRepaintRequests : QObject {
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::UpdateLater && o->isWidgetType()) {
            const auto *w = static_cast<QWidget *>(o);
            if (w->isVisible() && w->updatesEnabled())
                ++taken;
        }
        return false;
    }
    int taken = 0;
};

// The program's first window closes; windows of nested layouts come, each with its block
// end, and stand alone; the first window made anew shows them all in a new arrangement
// while painting is paused. The window is painted once with all of them: the widgets
// shown do not each ask for a repaint of their own afterwards, and what the screen shows
// holds every window's content.
TEST_F(WlayoutNetTest, WindowsShownWhilePaintingIsPausedArePaintedWithTheirWindowNotOneByOne)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    constexpr int windows = 12, depth = 2, firstNr = 20;
    QList<QByteArray> opened{closeWindow(10)};
    for (int i = 0; i < windows; ++i)
        opened << nestedWindow(firstNr + i, depth);
    const qint64 since = ProgLog::instance().mark();
    send(opened);
    ASSERT_TRUE(serverSettled(since));
    QCoreApplication::processEvents();
    ASSERT_EQ(prog->getMainWidget(), nullptr);

    Win first;   // the program's first window now: made anew, a new main widget
    first.evnr = 11;
    first.fkt = 8;
    first.width = 180;
    first.height = 250;
    OwnRepaintRequests requests;
    qApp->installEventFilter(&requests);
    const auto remove = qScopeGuard([&] { qApp->removeEventFilter(&requests); });
    sendBlock({kcwwin(first)});
    mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    ASSERT_TRUE(prog->isPaintingOn());
    // what the show-all left in the queue, and the window's paint
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(expectArrangedAndPainted(firstNr, windows, depth));
    // each of the windows with its layouts asked before; now, at most a few widgets
    // shown after painting came back
    EXPECT_LT(requests.taken, windows);
}

// Qt's own account of each paint of a window: the widgets it repaints one by one, each
// measured against every sibling above it. Read from its log of painting.
struct PaintLists {
    PaintLists()
    {
        current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.widgets.painting.info=true"));
        previous = qInstallMessageHandler(&PaintLists::handler);
    }
    ~PaintLists()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        current = nullptr;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        // "Painting and flushing dirty top level QRegion(..) and dirty widgets QVector(a, b)"
        static const QString head = QStringLiteral("Painting and flushing dirty top level");
        if (!current || !text.startsWith(head))
            return;
        const QString list = text.section(QStringLiteral("dirty widgets QVector("), 1);
        current->sizes.append(list.startsWith(QLatin1Char(')')) ? 0 : list.count(QStringLiteral("0x")));
    }
    static PaintLists *current;
    QtMessageHandler previous = nullptr;
    QList<int> sizes;   // per paint, the widgets on its list
};
PaintLists *PaintLists::current = nullptr;

// Windows that come while the program's window paints, and that one block end arranges
// at once: each moves and shows, and each of its widgets then asks to be repainted. The
// window is painted as a whole once: no paint repaints the widgets one by one (2,000
// windows in one container took seconds so), and what the screen shows holds every
// window's content.
TEST_F(WlayoutNetTest, WindowsArrangedWhilePaintingArePaintedWithTheirWindowNotOneByOne)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->isPaintingOn(); }, 5000));
    constexpr int windows = 12, depth = 2, firstNr = 20;
    QList<QByteArray> opened;
    for (int i = 0; i < windows; ++i) {
        opened << nestedWindow(firstNr + i, depth);
        opened.removeLast();   // its block end: one for all below
    }
    const qint64 since = ProgLog::instance().mark();
    send(opened);
    ASSERT_TRUE(serverSettled(since));
    // painting comes back a while after the windows came, before the block end
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->isPaintingOn(); }, 5000));
    QCoreApplication::processEvents();

    std::optional<PaintLists> lists;
    lists.emplace();
    sendBlock({});
    ASSERT_TRUE(prog->isPaintingOn());
    QTest::qWait(50);   // what the show-all left in the queue, and the window's paint
    const QList<int> sizes = lists->sizes;
    lists.reset();
    ASSERT_NO_FATAL_FAILURE(expectArrangedAndPainted(firstNr, windows, depth));
    ASSERT_FALSE(sizes.isEmpty());   // the window was painted
    for (int n : sizes)
        EXPECT_LT(n, windows);
}

// A window that gets nothing to arrange is not shown by its show-all: it stays out of
// the splitter (a program that creates windows again and again under numbers it has open
// left thousands there, each new one laid out beside all of them). Its first layout
// seats it, later; the show-all that arranges it arranges every window not arranged yet,
// the empty ones too, as a build of the arrangement does.
TEST_F(WlayoutNetTest, AWindowWithoutLayoutsStaysOutOfTheSplitterUntilItsFirstLayout)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    auto *lh1 = find<QSplitter>(QStringLiteral("LH1"));
    ASSERT_NE(lh1, nullptr);
    const QList<QByteArray> filled = nestedWindow(16, 2);   // kcwwin, 2 layouts, a rectangle, the block end
    for (int i = 0; i < 50; ++i)
        send({filled.first()});
    sendBlock({});
    ASSERT_NE(windowOf(16), nullptr);
    EXPECT_EQ(lh1->count(), 2);
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11,WI12)"));
    int bare = 0;
    for (R4winClass *w : prog->windows())
        if (w->evnr == 16) {
            ++bare;
            EXPECT_FALSE(w->arranged);
            EXPECT_FALSE(w->widget->isVisible());
            EXPECT_TRUE(w->widget->isWindow());
        }
    EXPECT_EQ(bare, 50);

    // its first layout (the first window of the number is the one the records reach)
    QList<QByteArray> layouts = filled.mid(1);
    layouts.removeLast();
    send(layouts);
    R4winClass *win = windowOf(16);
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->layouts.size() == 2; }, 30000));
    EXPECT_EQ(win->widget->parentWidget(), lh1);
    EXPECT_FALSE(win->widget->isVisible());
    EXPECT_EQ(lh1->count(), 3);
    sendBlock({});
    EXPECT_TRUE(win->arranged);
    EXPECT_TRUE(win->widget->isVisible());
    EXPECT_TRUE(tree(top()).startsWith(QStringLiteral("LH1(WI11,WI12,WI16,"))) << tree(top()).left(80).toStdString();
    EXPECT_EQ(lh1->count(), 52);
    for (R4winClass *w : prog->windows())
        if (w->evnr == 16) {
            EXPECT_TRUE(w->arranged);
        }
}

// Windows in which nothing takes the focus have an empty tab order: it was built again
// for each of them at every show-all. It is built again when something in the window
// changed, as a filled one is.
TEST_F(WlayoutNetTest, AShowAllBuildsTheTabOrderOnlyOfWindowsThatChanged)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    ASSERT_NE(FocusLinks::focusLink(), nullptr);
    CountingFocusLink link;
    sendBlock({});
    EXPECT_EQ(link.windowsBuilt, 0);
    // a layout more in window 11: its order (still empty) is built, window 12's is not
    sendBlock({kcglayoutIn(Laytyp::VER, 201, 11, 100, 0x02, QStringLiteral("neu"))});
    EXPECT_EQ(link.windowsBuilt, 1);
    sendBlock({});
    EXPECT_EQ(link.windowsBuilt, 1);
}

TEST_F(WlayoutNetTest, TabClickReportsTheWindowWithTheTabNumber)
{
    start({begin(), header(1, 1, 1, 11, 0.5), header(3, 3), nested(1, 3, 0.5), window(3, 12, 1.0),
           window(3, 13, 1.0)});
    auto *tabs = find<QTabWidget>(QStringLiteral("TB3"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    const int before = received(kceeventCode).size();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kceeventCode).size() > before; }, 30000));
    const QByteArray r = received(kceeventCode).at(before);
    EXPECT_EQ(r.size(), 112);
    EXPECT_EQ(getU32(r, 0), 112u);
    EXPECT_EQ(getU32(r, 8), 13u);   // the window of the clicked tab
    EXPECT_EQ(getU8(r, 16), 0);     // kind
    EXPECT_EQ(getU8(r, 18), 0);     // action
    EXPECT_EQ(getU8(r, 39), 3);     // the tab widget's number
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(WlayoutNetTest, ClosingTheLastWindowOfASplitterDeletesItAndTheEndSendsTheArrangement)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), nested(1, 2, 0.5), header(2, 2), window(2, 12, 1.0)}, 2);
    QPointer<QSplitter> lv2 = find<QSplitter>(QStringLiteral("LV2"));
    ASSERT_FALSE(lv2.isNull());
    ASSERT_FALSE(prog->layoutChanged);
    Win gone;
    gone.evnr = 12;
    gone.fkt = 7;
    send({kcwwin(gone)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->winCount() == 2; }, 30000));
    EXPECT_TRUE(lv2.isNull());
    EXPECT_TRUE(prog->layoutChanged);
    EXPECT_EQ(tree(top()), QStringLiteral("LH1(WI11)"));

    prog->progEndeCmd();
    auto endRequest = [](const QByteArray &r) {
        return r.size() >= 19 && getU16(r, 4) == kceeventCode && getU8(r, 16) == 0 && getU8(r, 18) == 3;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray &r : server.records)
                if (endRequest(r))
                    return true;
            return false;
        },
        30000));
    QList<QByteArray> order;
    for (const QByteArray &r : server.records)
        if (getU16(r, 4) == kcwlayoutCode || endRequest(r))
            order << r;
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order.at(0), begin());
    EXPECT_EQ(order.at(1), header(1, 1, 0, 0, 0));
    EXPECT_EQ(order.at(2).left(16), window(1, 11, 0).left(16));
    EXPECT_EQ(order.at(3), end());
    EXPECT_TRUE(endRequest(order.at(4)));
}

TEST_F(WlayoutNetTest, EditorOkSavesCancelBuildsAgainAndTheNextBlockClosesIt)
{
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    auto *s = qobject_cast<QSplitter *>(top());
    ASSERT_NE(s, nullptr);
    const QList<int> original = s->sizes();
    send({kcfcmd(0x10)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getWlayoutManager() != nullptr; }, 30000));
    WlayoutManager *editor = prog->getWlayoutManager();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), mw);
    EXPECT_FALSE(editor->isChanged());

    // while it is open a drag sends nothing; OK sends the report and the arrangement
    drag(s, 1, 50);
    EXPECT_TRUE(editor->isChanged());
    EXPECT_FALSE(prog->layoutChanged);
    const int eventsBefore = received(kceeventCode).size();
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    const QList<QByteArray> recs = savedAfter(0);
    EXPECT_EQ(recs.size(), 5);   // begin, header, two windows, end
    QList<QByteArray> reports = received(kceeventCode).mid(eventsBefore);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).size(), 112);
    EXPECT_EQ(getU8(reports.at(0), 16), 0);
    EXPECT_EQ(getU8(reports.at(0), 18), 16);

    // Cancel after another drag: the server's arrangement again, nothing sent
    drag(s, 1, 40);
    ASSERT_NE(s->sizes(), original);
    QPointer<QSplitter> old = s;
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 30000));
    QCoreApplication::processEvents();
    auto *rebuilt = qobject_cast<QSplitter *>(top());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(tree(rebuilt), QStringLiteral("LH1(WI11,WI12)"));
    for (int i = 0; i < original.size(); ++i)
        EXPECT_NEAR(rebuilt->sizes().value(i), original.at(i), handleWidth) << i;
    EXPECT_EQ(received(kcwlayoutCode).size(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(kceeventCode).size() == eventsBefore + 2; }, 30000));
    EXPECT_EQ(getU8(received(kceeventCode).last(), 18), 16);

    QPointer<WlayoutManager> open = editor;
    send({kcfcmd(0x10)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getWlayoutManager() == nullptr; }, 30000));
    EXPECT_TRUE(open.isNull());
}

struct CloseUnderEditorCase {
    const char *name;
    qint32 window;   // 10 the main window the editor lies over, 11 a window in a pane
    quint8 fkt;      // 7 close and remove, 8 close and make again
};

class WlayoutCloseUnderEditorTest : public WlayoutNetTest,
                                    public ::testing::WithParamInterface<CloseUnderEditorCase> {};

// A window went with the editor open. The editor closed with it (which had let go of
// buttons already deleted, before that was mended): the server's next toggle, meant to
// close it, opened a new one, whose veil took every click on the program's windows.
TEST_P(WlayoutCloseUnderEditorTest, WindowClosedUnderTheEditorKeepsItInStepWithTheServer)
{
    const CloseUnderEditorCase &c = GetParam();
    start({begin(), header(1, 1), window(1, 11, 0.5), window(1, 12, 0.5)}, 2);
    // window 12's layout reports a press at once: a click that reaches it is seen
    R4winClass *twelve = nullptr;
    for (R4winClass *w : prog->windows())
        if (w->evnr == 12)
            twelve = w;
    ASSERT_NE(twelve, nullptr);
    ASSERT_FALSE(twelve->layouts.isEmpty());
    twelve->layouts.first()->record->mouseFlags |= 0x04;
    QWidget *clickTarget = static_cast<Glayout *>(twelve->layouts.first());
    ASSERT_NE(clickTarget, nullptr);
    QPointer<QWidget> target = clickTarget;

    send({kcfcmd(0x10)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getWlayoutManager() != nullptr; }, 30000));
    QPointer<WlayoutManager> editor = prog->getWlayoutManager();
    const int windows = prog->winCount();

    Win w;
    w.evnr = c.window;
    w.fkt = c.fkt;
    if (c.fkt == 8) {
        w.title = QStringLiteral("Neu");
        w.width = 180;
        w.height = 250;
    }
    send({kcwwin(w)});
    ASSERT_TRUE(serverSettled(mark));
    QCoreApplication::processEvents();   // the editor's posted rebuild
    EXPECT_EQ(prog->winCount(), c.fkt == 7 ? windows - 1 : windows);
    if (editor) {
        // still open, and nothing it holds names the window that went
        EXPECT_EQ(prog->getWlayoutManager(), editor.data());
        for (const WidgetInfo &part : editor->getParts())
            EXPECT_FALSE(part.widget.isNull());
    } else {
        EXPECT_EQ(prog->getWlayoutManager(), nullptr);   // it went with the main widget
    }

    // the server's next toggle closes it: no editor and no veil is left
    send({kcfcmd(0x10)});
    ASSERT_TRUE(serverSettled(mark));
    QCoreApplication::processEvents();
    EXPECT_EQ(prog->getWlayoutManager(), nullptr);
    EXPECT_TRUE(editor.isNull());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_TRUE(top->findChildren<WlayoutManager *>().isEmpty()) << top->objectName().toStdString();

    // a click where window 12 is shown reaches its layout, and the server hears of it
    // (window 12 lived in the main widget: it went with a main window that went)
    if (c.window == 10) {
        EXPECT_TRUE(target.isNull());
        return;
    }
    ASSERT_FALSE(target.isNull());
    ASSERT_TRUE(target->isVisible());
    QWidget *shell = target->window();
    const QPoint global = target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2));
    QWidget *hit = shell->childAt(shell->mapFromGlobal(global));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, target.data()) << hit->metaObject()->className();
    newRecords(kceeventCode);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    bool reported = false;
    for (const QByteArray &r : newRecords(kceeventCode))
        reported = reported || getU32(r, 8) == 12u;
    EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(Windows, WlayoutCloseUnderEditorTest,
                         ::testing::Values(CloseUnderEditorCase{"MainClosed", 10, 7},
                                           CloseUnderEditorCase{"MainMadeAgain", 10, 8},
                                           CloseUnderEditorCase{"PaneClosed", 11, 7},
                                           CloseUnderEditorCase{"PaneMadeAgain", 11, 8}),
                         [](const ::testing::TestParamInfo<CloseUnderEditorCase> &i) { return std::string(i.param.name); });

} // namespace

// A window whose layouts nest deeper than the client takes: the layouts down to the
// limit are made, the one below it is refused with everything the server goes on to
// nest or put in it, logged once; what names a refused layout, by its number or as the
// current one, lands nowhere else and shows no message of its own. A row beside the
// nest (above it in the window) takes what comes for it after the nest, and shows.
TEST_F(WlayoutNetTest, ALayoutNestedPastTheLimitIsRefusedOnceAndTheRestOfTheWindowShows)
{
    start({}, 1);
    constexpr int most = R4prog::mostLayoutLevels;
    constexpr int depth = most + 40;
    constexpr qint32 win = 13, beside = 5000;
    QList<QByteArray> recs = nestedWindow(win, depth);   // its rectangle in the innermost, refused
    recs.removeLast();                                   // its block end: the one sendBlock adds
    auto rect = [](qint32 lay, qint32 sub, float r, float g, float b) {
        Gpos pos = mmBlock(sub, 6, 4);
        pos.parevnr = win;
        pos.parlayevnr = lay;
        return kcgrect(pos, false, solidLook(r, g, b));
    };
    // the current layout is a refused one: a rectangle that names no layout goes with it
    recs << rect(0, 2, 0.9f, 0.1f, 0.1f);
    // one in the deepest layout made, one in the first refused one
    recs << rect(most, 3, 0.1f, 0.9f, 0.1f) << rect(most + 1, 4, 0.9f, 0.1f, 0.1f);
    // a layout that changes a refused one, and a command that names one
    recs << kcglayoutIn(Laytyp::VER, quint32(most + 5), win, most + 4, 0x04, QStringLiteral("anders"));
    recs << kcgcmd(0x01 | 0x20, most + 7, win);
    // beside the nest: a row in the top layout, before the nest's second level, with a
    // rectangle that comes before the nest and one that comes after it
    QByteArray row = kcglayoutIn(Laytyp::HOR, quint32(beside), win, 1, 0x02, QStringLiteral("daneben"));
    putU8(row, 12, 1);
    recs.insert(2, row);
    recs.insert(3, rect(beside, 1, 0.2f, 0.2f, 0.8f));
    recs << rect(beside, 2, 0.2f, 0.2f, 0.8f);
    sendBlock(recs);

    R4winClass *w = windowOf(win);
    ASSERT_NE(w, nullptr);
    QWidget *widget = w->widget.data();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(w->layouts.size(), most + 1);
    EXPECT_EQ(widget->findChildren<Glayout *>().size(), most + 1);
    EXPECT_EQ(logged(QStringLiteral("nested deeper than")), 1);
    EXPECT_EQ(logged(QStringLiteral("parevnr:%1").arg(win)), 0) << "a message for what a refused layout held";
    // the deepest layout holds its own rectangle alone; the row beside holds its own
    auto objectsOf = [&](qint32 number) {
        QStringList subs;
        for (GlayoutData *l : qAsConst(w->layouts)) {
            if (l->layoutNumber != number)
                continue;
            QMutexLocker lock(&l->mutex);
            for (const Gobj *o : qAsConst(l->objects))
                subs << QStringLiteral("%1:%2").arg(o->kind).arg(o->gpos ? o->gpos->evsub : -1);
        }
        return subs.join(QLatin1Char(' '));
    };
    EXPECT_EQ(objectsOf(most), QStringLiteral("4:3"));
    EXPECT_EQ(objectsOf(beside), QStringLiteral("4:1 4:2"));
    EXPECT_TRUE(widget->isVisible());
    auto *row5000 = widget->findChild<Glayout *>(QStringLiteral("GLAYOUT_HOR%1").arg(beside));
    ASSERT_NE(row5000, nullptr);
    EXPECT_TRUE(row5000->isVisible());
    EXPECT_GT(row5000->width(), 0);
    EXPECT_GT(row5000->height(), 0);
    // the window painted the rectangle beside the nest
    auto painted = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(mw->winId()).toImage();
        const QRect onMw(row5000->mapTo(mw, QPoint()), row5000->size());
        int n = 0;
        for (int y = onMw.top(); y <= onMw.bottom(); ++y)
            for (int x = onMw.left(); x <= onMw.right(); ++x)
                if (screen.rect().contains(x, y) && screen.pixel(x, y) == qRgb(51, 51, 204))
                    ++n;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted() > 0; }, 5000))
        << "row at " << row5000->mapTo(mw, QPoint()).x() << "," << row5000->mapTo(mw, QPoint()).y() << " "
        << row5000->width() << "x" << row5000->height();

    // the window closed and made anew: the numbers are free again, nothing refused
    sendBlock({closeWindow(win)});
    QList<QByteArray> again = nestedWindow(win, 3);
    again.removeLast();
    sendBlock(again);
    ASSERT_NE(windowOf(win), nullptr);
    EXPECT_EQ(windowOf(win)->layouts.size(), 3);
    EXPECT_TRUE(windowOf(win)->refusedLayouts.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("nested deeper than")), 1);
}

// Many windows in one splitter: Qt adds up their maximum extents in an int, and from 129
// windows of Qt's own maximum the sum turned negative (the "Negative sizes" warning and a
// splitter with no room). The windows (numbers 200 on, opened by opening(number)) come in
// one block; none is warned of, each has room, the splitter a maximum.
class ManyWindowsTest : public WlayoutNetTest {
protected:
    void expectWindowsAddUp(int windows, const std::function<QList<QByteArray>(qint32)> &opening);
};

void ManyWindowsTest::expectWindowsAddUp(int windows, const std::function<QList<QByteArray>(qint32)> &opening)
{
    static QStringList warnings;
    warnings.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtWarningMsg)
            warnings << text;
        if (previous)
            previous(type, context, text);
    });
    auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
    start({}, 1);
    QList<QByteArray> recs;
    for (int i = 0; i < windows; ++i)
        recs << opening(200 + i);
    recs << kcfcmd(0x01);
    prog->resizeGate = false;
    server.sendInPackets(recs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->resizeGate.load(); }, 60000));
    QCoreApplication::processEvents();
    int roomless = 0;
    QSplitter *holder = nullptr;
    for (int i = 0; i < windows; ++i) {
        R4winClass *w = windowOf(200 + i);
        ASSERT_NE(w, nullptr);
        QWidget *widget = w->widget.data();
        ASSERT_NE(widget, nullptr);
        holder = holder ? holder : qobject_cast<QSplitter *>(widget->parentWidget());
        EXPECT_EQ(widget->parentWidget(), holder) << 200 + i;
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            ++roomless;
    }
    EXPECT_EQ(roomless, 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_GT(holder->maximumWidth(), 0);
    EXPECT_GT(holder->maximumHeight(), 0);
    const QStringList negative = warnings.filter(QStringLiteral("Negative sizes"));
    EXPECT_TRUE(negative.isEmpty()) << negative.size() << " warnings, the first: " << qPrintable(negative.value(0));
}

TEST_F(ManyWindowsTest, TwoHundredSixtyWindowsInOneSplitterAddUpWithoutNegativeSizes)
{
    expectWindowsAddUp(260, [](qint32 win) {
        QList<QByteArray> recs = nestedWindow(win, 1);
        recs.removeLast();
        return recs;
    });
}

// A window that takes its height from its content and its maximum from its minimum
// (window and program flags) gets that maximum when it is laid out, after the splitter
// took it in: a content of kilometres (a hostile record) raised it to millions of pixels
// again, and 140 of them overflowed the sum as before. Their minimum is that height too:
// placed one after the other at it, the last ones lay past what an int holds.
TEST_F(ManyWindowsTest, WindowsWhoseMaximumIsTheirTallContentAddUpWithoutNegativeSizes)
{
    expectWindowsAddUp(140, [](qint32 win) {
        Win w;
        w.evnr = win;
        w.sizeFlags = 0x20;    // the minimum height from the content
        w.progFlags = 0x10;    // the maximum is the minimum
        w.title = QStringLiteral("Hoch %1").arg(win);
        QByteArray lay = kcglayoutIn(Laytyp::VER, 1, win, 0, 0x02, QStringLiteral("Inhalt"));
        Gpos g = mmBlock(1, 6, 8e6);   // 8 km, 16,000,000 px: a little less than a widget can be
        g.parevnr = win;
        g.parlayevnr = 1;
        return QList<QByteArray>{kcwwin(w), lay, kcgrect(g, false, solidLook(0.2f, 0.5f, 0.8f))};
    });
}
