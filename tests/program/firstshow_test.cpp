// firstshow_test.cpp: the program's first window goes on screen once: its platform
// window made at the record's geometry, painted only once its content is there (after
// the block's show-all), and then once; a hidden window is made but not put on screen.
#include "overlayfixture.h"

#include "support/testrecords.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QWindow>

namespace {

using namespace overlaytest;

// Counts the paints a widget gets and the size it had at each.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint)
            sizes.append(static_cast<QPaintEvent *>(ev)->rect().size());
        return false;
    }
    QList<QSize> sizes;
};

struct ShowCase {
    const char *name;
    quint8 fkt;     // window command: 1 create and show, 6 create hidden
    bool shown;
};

class FirstShowTest : public OverlayTest, public ::testing::WithParamInterface<ShowCase> {
protected:
    // The first window, 100 × 80 mm (400 × 320 px), as the connection leaves it.
    QWidget *firstWindow()
    {
        TestRec::Win w;
        w.evnr = 21;
        w.fkt = GetParam().fkt;
        w.x = 50;
        w.y = 40;
        w.width = 100;
        w.height = 80;
        w.title = QStringLiteral("Rechnung");
        makeFirstWindow(*prog, w);
        return prog->getMainWidget();
    }
};

TEST_P(FirstShowTest, MadeAtItsSizeAndPaintedOnceWithItsContent)
{
    makeProg();
    const qint64 mark = ProgLog::instance().mark();
    QWidget *mw = firstWindow();
    ASSERT_NE(mw, nullptr);
    PaintCounter paints;
    mw->installEventFilter(&paints);
    const QSize recordSize(400, 320);
    EXPECT_EQ(mw->size(), recordSize);
    EXPECT_EQ(mw->isVisible(), GetParam().shown);
    if (GetParam().shown) {
        // the platform window is made at the record's size, not at a default one
        ASSERT_NE(mw->windowHandle(), nullptr);
        EXPECT_EQ(mw->windowHandle()->size(), recordSize);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mw));
    } else {
        EXPECT_EQ(mw->windowHandle(), nullptr);   // nothing goes on screen
    }
    // the window system's expose paints nothing while the content is not there
    QTest::qWait(30);
    EXPECT_TRUE(paints.sizes.isEmpty());
    EXPECT_FALSE(prog->isPaintingOn());

    prog->doShowAll(2);   // the block's end: the content is there
    EXPECT_TRUE(prog->isPaintingOn());
    if (GetParam().shown) {
        // at once, not behind what the event loop holds meanwhile
        EXPECT_EQ(paints.sizes.size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.sizes.isEmpty(); }, 5000));
        QTest::qWait(30);
        ASSERT_EQ(paints.sizes.size(), 1);   // once, whole, at the record's size
        EXPECT_EQ(paints.sizes.first(), recordSize);
        ASSERT_NE(mw->backingStore(), nullptr);
        EXPECT_EQ(mw->backingStore()->size(), recordSize);
        EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Programmfenster 21 angezeigt: Rechnung")), 1);
    } else {
        QTest::qWait(30);
        EXPECT_TRUE(paints.sizes.isEmpty());
        EXPECT_EQ(mw->windowHandle(), nullptr);
        EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("angezeigt")), 0);
    }
}

const ShowCase showCases[] = {
    {"shown", 1, true},
    {"hidden", 6, false},
};
INSTANTIATE_TEST_SUITE_P(FirstWindow, FirstShowTest, ::testing::ValuesIn(showCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
