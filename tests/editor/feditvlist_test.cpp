// feditvlist_test.cpp: the completion popup offscreen: the filter and its highlight, the
// keys, wheel and drag scrolling within the list, the choice, and where it opens.
#include "vlist_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

namespace {
using namespace VlistFix;

class PopupTest : public VlistTest {
protected:
    // A popup of the editor over the given names (kind 4), opened below line `row`.
    FeditVlist *open(const QStringList &list, int row = 0)
    {
        edit("a\nb\n", 0, 0);
        window.show();
        frame->resize(window.size());
        QCoreApplication::processEvents();
        auto *p = new FeditVlist(editor, editor->frame());
        for (const QString &n : list) {
            Vlist v;
            v.name = n;
            v.typ = QStringLiteral("X,20,0");
            v.text = QStringLiteral("Beschreibung von ") + n;
            v.kind = Vlist::Var;
            p->addVlist(&v);
        }
        p->sortVlist();
        p->init(list.size(), row);
        return p;
    }
    static QStringList many(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("name%1").arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }
    void wheel(FeditVlist *p, int dy)
    {
        QWheelEvent e(QPointF(5, 5), p->mapToGlobal(QPoint(5, 5)), QPoint(0, dy), QPoint(0, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(p, &e);
    }
};
} // namespace

TEST_F(PopupTest, TypedLettersFilterWithoutRegardToCaseAndMarkTheMatch)
{
    FeditVlist *p = open({QStringLiteral("Adresse"), QStringLiteral("kadr"), QStringLiteral("name")});
    EXPECT_EQ(p->objectName(), QStringLiteral("FeditVlist_12"));
    QTest::keyClicks(p, QStringLiteral("ad"));
    EXPECT_EQ(p->filter(), QStringLiteral("ad"));
    ASSERT_EQ(names(p->current()), (std::vector<QString>{"Adresse", "kadr"}));
    EXPECT_EQ(p->current().at(0)->matchPos, 0);
    EXPECT_EQ(p->current().at(1)->matchPos, 1);
    EXPECT_EQ(p->currentRow(), 0);

    // the match's background shows in the picture, behind the matched letters only
    const QImage img = p->grab().toImage();
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/completion-filter.png"));
    const QColor matchBg = prog->getModCol(-42);
    const int y = int(p->rowHeight()) + 1;   // the second row's top line: "kadr", match at 1
    int matchPixels = 0;
    for (int x = 0; x < img.width() / 3; ++x)
        if (img.pixel(x, y) == matchBg.rgb())
            ++matchPixels;
    EXPECT_GT(matchPixels, 3);
    EXPECT_NE(img.pixel(3, y), matchBg.rgb());   // "k" is not part of the match

    // Backspace widens again, and with an empty filter returns to the full list
    QTest::keyClick(p, Qt::Key_Backspace);
    EXPECT_EQ(p->filter(), QStringLiteral("a"));
    EXPECT_EQ(names(p->current()), (std::vector<QString>{"Adresse", "kadr", "name"}));
    QTest::keyClicks(p, QStringLiteral("zz"));
    EXPECT_TRUE(p->current().isEmpty());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(p, Qt::Key_Backspace);
    EXPECT_TRUE(p->filter().isEmpty());
    QTest::keyClick(p, Qt::Key_Backspace);
    EXPECT_EQ(p->current().size(), 3);
}

TEST_F(PopupTest, KeysMoveTheCurrentRowAndTheTopFollows)
{
    FeditVlist *p = open(many(100));
    const int rows = p->rowCount();
    ASSERT_GT(rows, 3);
    ASSERT_LT(rows, 100);
    struct Step {
        Qt::Key key;
        int current;
        int top;
    };
    const Step steps[] = {
        {Qt::Key_Up, 0, 0},
        {Qt::Key_Down, 1, 0},
        {Qt::Key_End, 99, 100 - rows},
        {Qt::Key_Down, 99, 100 - rows},
        {Qt::Key_PageUp, 99 - rows, 99 - rows},
        {Qt::Key_Home, 0, 0},
        {Qt::Key_PageDown, rows, 1},
        {Qt::Key_Up, rows - 1, 1},
        {Qt::Key_Tab, rows - 1, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClick(p, s.key);
        EXPECT_EQ(p->currentRow(), s.current);
        EXPECT_EQ(p->topRow(), s.top);
        EXPECT_FALSE(p->isHidden());
    }
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb\n"));
}

TEST_F(PopupTest, WheelAndDragNeverScrollPastEitherEnd)
{
    FeditVlist *p = open(many(100));
    const double h = p->rowHeight();
    ASSERT_GT(p->yMaximum(), 0);
    wheel(p, 120);   // towards the start: already there
    EXPECT_EQ(p->yOffset(), 0);
    EXPECT_EQ(p->topRow(), 0);
    for (int i = 0; i < 50; ++i)
        wheel(p, -int(h * 3));
    EXPECT_EQ(p->yOffset(), p->yMaximum());
    EXPECT_EQ(p->topRow(), int(p->yMaximum() / h));
    EXPECT_GE(p->currentRow(), p->topRow());
    EXPECT_LT(p->currentRow(), p->topRow() + p->rowCount());

    // a drag upwards of one pixel still scrolls back a whole row; never past the start
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 21), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &move);
    EXPECT_EQ(p->yOffset(), p->yMaximum() - h);
    for (int y = 40; y < 4000; y += 40) {
        QMouseEvent m(QEvent::MouseMove, QPointF(20, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &m);
    }
    EXPECT_EQ(p->yOffset(), 0);
    EXPECT_EQ(p->topRow(), 0);
    // and back down: never past the last page
    for (int y = 4000; y > -4000; y -= 40) {
        QMouseEvent m(QEvent::MouseMove, QPointF(20, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &m);
    }
    EXPECT_EQ(p->yOffset(), p->yMaximum());
    // the release after a drag chooses nothing
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb\n"));
}

TEST_F(PopupTest, SidewaysScrollStaysWithinTheColumns)
{
    QStringList list{QStringLiteral("x")};
    FeditVlist *p = open(list);
    Vlist wide;
    wide.name = QStringLiteral("breit");
    wide.text = QString(400, QLatin1Char('W'));   // wider than the average letter
    wide.kind = Vlist::Var;
    p->addVlist(&wide);
    p->init(2, 0);
    ASSERT_GT(p->xMaximum(), 0);
    // the columns reach past the whole description: nothing of it is cut off
    const QFontMetricsF fm(*prog->getFont(-14));
    EXPECT_GE(p->xMaximum() + p->width(), fm.horizontalAdvance(wide.text));
    QTest::keyClick(p, Qt::Key_Left);
    EXPECT_EQ(p->xOffset(), 0);
    for (int i = 0; i < 1000; ++i)
        QTest::keyClick(p, Qt::Key_Right);
    EXPECT_EQ(p->xOffset(), p->xMaximum());
}

TEST_F(PopupTest, AChoiceOnAnEmptyListOnlyHides)
{
    struct Case {
        const char *name;
        Qt::Key key;
    };
    for (const Case &c : {Case{"return", Qt::Key_Return}, Case{"point", Qt::Key_Period}, Case{"space", Qt::Key_Space}}) {
        SCOPED_TRACE(c.name);
        FeditVlist *p = open({QStringLiteral("Adresse")});
        QTest::keyClicks(p, QStringLiteral("qq"));
        ASSERT_TRUE(p->current().isEmpty());
        QTest::keyClick(p, c.key);
        EXPECT_TRUE(p->isHidden());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb\n"));
        TearDown();
        SetUp();
    }
}

TEST_F(PopupTest, ReturnAClickOrAPointInsertTheCurrentEntry)
{
    struct Case {
        const char *name;
        std::function<void(FeditVlist *)> choose;
        QString expected;
    };
    const Case cases[] = {
        {"return", [](FeditVlist *p) { QTest::keyClick(p, Qt::Key_Down); QTest::keyClick(p, Qt::Key_Return); },
         QStringLiteral("kadra\nb\n")},
        {"point", [](FeditVlist *p) { QTest::keyClick(p, Qt::Key_Period); }, QStringLiteral("Adresse.a\nb\n")},
        {"equals", [](FeditVlist *p) { QTest::keyClick(p, Qt::Key_Equal, Qt::NoModifier); }, QStringLiteral("Adresse=a\nb\n")},
        {"clickOnTheThirdRow",
         [](FeditVlist *p) {
             QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, int(p->rowHeight() * 2.5)));
             QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, int(p->rowHeight() * 2.5)));
         },
         QStringLiteral("namea\nb\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FeditVlist *p = open({QStringLiteral("Adresse"), QStringLiteral("kadr"), QStringLiteral("name")});
        c.choose(p);
        EXPECT_TRUE(p->isHidden());
        EXPECT_EQ(editor->toPlainText(), c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(PopupTest, TheFunctionListOverTheEditorShowsItsColumns)
{
    edit("a\nb\nc\n", 1, -1);
    window.show();
    frame->resize(window.size());
    QCoreApplication::processEvents();
    editor->doMenu(359);
    FeditVlist *p = popup();
    ASSERT_NE(p, nullptr);
    QCoreApplication::processEvents();
    const QImage img = p->grab().toImage();
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/completion-functions.png"));
    // below the second line, over the frame's width, the first row current
    EXPECT_EQ(p->geometry().top(), editor->geometry().top() + int(2 * p->rowHeight()));
    EXPECT_EQ(p->width(), frame->width());
    const QColor current = prog->getModBrush(-53).color();
    const QColor background = prog->getModBrush(-55).color();
    const auto share = [&img](int y0, int y1, const QColor &c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == c.rgb())
                    ++n;
        return double(n) / (img.width() * (y1 - y0));
    };
    const int h = int(p->rowHeight());
    EXPECT_GT(share(1, h - 1, current), 0.5);
    EXPECT_GT(share(h + 1, 2 * h - 1, background), 0.5);
    EXPECT_NE(current.rgb(), background.rgb());
    // the description column holds the short texts in its own colour
    const QColor textColour = prog->getModCol(-111);
    const QRect currentRow(img.width() / 3, 0, img.width() - img.width() / 3, h);
    const QRect otherRows(img.width() / 3, h, img.width() - img.width() / 3, img.height() - h);
    const int described = inked(img, currentRow, textColour, current) + inked(img, otherRows, textColour, background);
    EXPECT_GT(described, 20);
}

TEST_F(PopupTest, OpensBelowTheCursorsLineOrAboveWhenNothingFitsBelow)
{
    FeditVlist *p = open(many(100), 0);
    const double h = p->rowHeight();
    EXPECT_EQ(p->geometry().top(), editor->geometry().top() + int(h));
    EXPECT_EQ(p->height(), int(p->rowCount() * h));
    EXPECT_GT(p->rowCount(), 0);
    // a cursor row at the bottom of the frame (the popup may cover the bar below the text)
    const int last = int(frame->height() / h) - 1;
    p->init(100, last);
    EXPECT_GE(p->rowCount(), 1);
    EXPECT_LE(p->geometry().bottom(), editor->geometry().top() + int(last * h));
    EXPECT_FALSE(p->isHidden());
    // a single entry at the bottom still shows
    auto *one = new FeditVlist(editor, editor->frame());
    Vlist eins;
    eins.name = QStringLiteral("eins");
    eins.kind = Vlist::Var;
    one->addVlist(&eins);
    one->init(1, last);
    EXPECT_EQ(one->rowCount(), 1);
    QTest::keyClick(one, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("einsa\nb\n"));
}

namespace {

// Where the popup opens: the cursor's row counted from the frame's last whole row (0:
// the last), the entries, and whether the list lies below the line.
struct PlaceCase {
    const char *name;
    int fromBottom;   // -1: the first row
    int entries;
    bool below;
    bool whole;       // all entries shown
};

class PopupPlaceTest : public PopupTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PopupPlaceTest, OpensWholeBelowOrAboveTheLineInsideTheFrame)
{
    const PlaceCase &c = GetParam();
    FeditVlist *p = open(many(c.entries), 0);
    const double h = p->rowHeight();
    const int last = int(frame->height() / h) - 1;
    const int row = c.fromBottom < 0 ? 0 : last - c.fromBottom;
    p->init(c.entries, row);
    const QRect g = p->geometry();
    const int lineTop = int(row * h);
    const int lineBottom = int((row + 1) * h);
    // over the frame's width, inside the frame, never over the cursor's line
    EXPECT_EQ(g.left(), 0);
    EXPECT_EQ(g.width(), frame->width());
    EXPECT_GE(g.top(), 0);
    EXPECT_LE(g.bottom(), frame->height() - 1);
    EXPECT_TRUE(g.bottom() < lineTop || g.top() >= lineBottom) << g.top() << ".." << g.bottom();
    EXPECT_EQ(g.top() >= lineBottom, c.below);
    EXPECT_EQ(g.height(), int(p->rowCount() * h));
    if (c.whole)
        EXPECT_EQ(p->rowCount(), c.entries);
    else
        EXPECT_LT(p->rowCount(), c.entries);
    EXPECT_GE(p->rowCount(), 1);
    EXPECT_TRUE(p->isVisible());
}

const PlaceCase placeCases[] = {
    {"firstRow", -1, 5, true, true},
    {"twoRowsAboveTheBottom", 2, 2, true, true},   // the two rows below it take the list
    {"oneRowAboveTheBottom", 1, 5, true, false},   // one row fits below: the list scrolls there
    {"bottomRow", 0, 5, false, true},              // nothing fits below: above, whole
    {"bottomRowLongList", 0, 400, false, false},   // above, as many as fit
};
INSTANTIATE_TEST_SUITE_P(Popup, PopupPlaceTest, ::testing::ValuesIn(placeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PopupTest, AWindowPastTheScreensBottomOpensItAboveTheLineOnTheScreen)
{
    FeditVlist *p = open(many(5), 0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();
    const double h = p->rowHeight();
    // the frame's lower half hangs below the screen
    window.move(avail.left(), avail.bottom() + 1 - window.height() / 2);
    QCoreApplication::processEvents();
    const int frameTop = frame->mapToGlobal(QPoint(0, 0)).y();
    ASSERT_GT(frameTop + frame->height(), avail.bottom() + 1);
    // the line whose lower edge is the screen's last whole row
    const int row = int((avail.bottom() + 1 - frameTop) / h) - 1;
    ASSERT_GT(row, 5);
    p->init(5, row);
    const QRect shown(p->mapToGlobal(QPoint(0, 0)), p->size());
    EXPECT_TRUE(avail.contains(shown)) << shown.top() << ".." << shown.bottom();
    EXPECT_EQ(p->rowCount(), 5);
    EXPECT_LE(p->geometry().bottom(), int(row * h));
}

} // namespace
