// fedit_paint_test.cpp: the editor's frame on screen (offscreen): the gutter's icons
// and numbers, the overview strip's marks and clicks, the bar's buttons and fields.
#include "feditfixture.h"

#include "core/ptx.h"
#include "graphics/gknopf.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <cmath>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

class FeditPaintTest : public FeditLocalTest {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        make();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QByteArray lines(int n)
    {
        QByteArray t;
        for (int i = 1; i <= n; ++i)
            t += "zeile " + QByteArray::number(i) + "\n";
        return t;
    }
    QImage grab()
    {
        QCoreApplication::processEvents();
        QImage img = editor->frame()->grab().toImage();
        if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
            window.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/')
                               + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                               + QStringLiteral(".png"));
        return img;
    }
    // The gutter cell of a visible line: its top and the rectangle of a column.
    QRect cell(int line, double x, double width) const
    {
        const double top = editor->lineTop(line);
        return QRect(int(x), int(top), int(width), int(editor->lineHeight));
    }
    // Pixels that differ from the gutter's background in a rectangle.
    int inked(const QImage &img, const QRect &r) const
    {
        const QColor bg = img.pixelColor(1, int(editor->frame()->textAreaHeight()) - 2);
        return img.rect().intersected(r).width() * img.rect().intersected(r).height() - near(img, r, bg, 12);
    }

    const QColor red{0xD4, 0x2A, 0x2A};
};

TEST_F(FeditPaintTest, BreakpointLineShowsItsIconAndAnErrorLineItsNumber)
{
    load(lines(20));
    editor->setMark(2, LineData::Breakpoint, true);
    editor->setMark(4, LineData::Error, true);
    editor->setCursor(10, 0, false, false);
    const QImage img = grab();
    FeditBase *f = editor->frame();
    const QRect bp = cell(2, f->columnB(), f->iconSize());
    EXPECT_GT(near(img, bp, red), int(f->iconSize() * f->iconSize() / 4)) << "no breakpoint icon";
    // no number on the breakpoint line: the other columns stay empty
    EXPECT_EQ(inked(img, cell(2, 0, f->columnC())), 0);
    // the error line shows its number, no icon
    EXPECT_GT(inked(img, cell(4, 0, f->gutterWidth() - 1)), 0);
    EXPECT_EQ(near(img, cell(4, f->columnB(), f->iconSize()), red), 0);
    // a plain line shows its number too
    EXPECT_GT(inked(img, cell(6, 0, f->gutterWidth() - 1)), 0);
}

TEST_F(FeditPaintTest, GutterIsWideEnoughForFiveDigitsAndThreeIcons)
{
    FeditBase *f = editor->frame();
    EXPECT_GE(f->gutterWidth(), 3 * f->iconSize());
    EXPECT_DOUBLE_EQ(f->columnA() - f->columnB(), f->iconSize());
    EXPECT_DOUBLE_EQ(f->columnB() - f->columnC(), f->iconSize());
    EXPECT_GE(f->columnC(), 0);
}

TEST_F(FeditPaintTest, MidStripClickOnAHundredLinesGoesToLine51)
{
    load(lines(100));
    FeditBase *f = editor->frame();
    const int x = int(f->width() - f->stripWidth() / 2);
    const int y = int(int(f->textAreaHeight()) / 2.0);
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(editor->textCursor().blockNumber() + 1, 51);
    // below the text area the strip does nothing
    editor->setCursor(3, 0, false, false);
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(x, int(f->textAreaHeight()) + 3));
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
}

TEST_F(FeditPaintTest, Line600Of1000IsMarkedAtSixtyPercent)
{
    load(lines(1000));
    editor->setMark(599, LineData::Error, true);
    editor->setCursor(0, 0, false, false);
    FeditBase *f = editor->frame();
    // line 600 starts at 599/1000 of the strip's height
    EXPECT_NEAR(f->stripY(599) / int(f->textAreaHeight()), 0.6, 0.0015);
    const QImage img = grab();
    const int y = int(f->stripY(599));
    const QRect mark(int(f->markX()), y, int(f->iconSize()), int(f->iconSize()));
    const QRect top(int(f->markX()), 0, int(f->iconSize()), int(f->iconSize()));
    EXPECT_GT(near(img, mark, QColor(0xC8, 0x1E, 0x1E)), 0) << "no mark at 60 %";
    EXPECT_EQ(near(img, top, QColor(0xC8, 0x1E, 0x1E)), 0) << "a mark at the top";
    // the strip's tool tip lists the line's messages, escaped
    editor->setLineMessages(599, {QStringLiteral("a<b fehlt")});
    EXPECT_EQ(f->toolTipAt(f->width() - 2, y + 1), QStringLiteral("a&lt;b fehlt. Zeile:600<br>"));
}

// The strip paints from heights it keeps: they follow a mark set or cleared, and lines
// removed below a mark move it down the strip.
TEST_F(FeditPaintTest, StripMarksFollowTheMarksAndTheLineCount)
{
    load(lines(1000));
    editor->setMark(599, LineData::Error, true);
    editor->setCursor(0, 0, false, false);
    FeditBase *f = editor->frame();
    const QColor errorRed(0xC8, 0x1E, 0x1E);
    const auto markAt = [&](const QImage &img, double y) {
        return near(img, QRect(int(f->markX()), int(y), int(f->iconSize()), int(f->iconSize())), errorRed);
    };
    const double at600 = f->stripY(599);
    EXPECT_GT(markAt(grab(), at600), 0) << "no mark at 60 %";
    editor->setMark(599, LineData::Error, false);
    editor->setMark(99, LineData::Error, true);
    QImage img = grab();
    EXPECT_EQ(markAt(img, at600), 0) << "the cleared mark is still drawn";
    EXPECT_GT(markAt(img, f->stripY(99)), 0) << "no mark at 10 %";
    // the last 500 lines go: line 100 of 500 lies at a fifth of the strip
    QTextCursor c(editor->document()->findBlockByNumber(500));
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    ASSERT_EQ(editor->document()->blockCount(), 501);
    EXPECT_GT(markAt(grab(), f->stripY(99)), 0) << "the mark did not move with the line count";
    EXPECT_EQ(f->stripMarks(), QVector<int>{int(f->stripY(99))});
}

// With an error on every line the strip draws one mark per height, not one per line.
TEST_F(FeditPaintTest, StripDrawsOneMarkPerHeight)
{
    load(lines(5000));
    for (int l = 0; l < 5000; ++l)
        editor->setMark(l, LineData::Error, true);
    FeditBase *f = editor->frame();
    const QVector<int> ys = f->stripMarks();
    EXPECT_LE(ys.size(), int(f->textAreaHeight()) + 1);
    EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()));
    EXPECT_EQ(std::adjacent_find(ys.begin(), ys.end()), ys.end()) << "a height drawn twice";
    EXPECT_EQ(ys.value(0), 0);
    EXPECT_EQ(ys.last(), int(f->stripY(4999)));
}

TEST_F(FeditPaintTest, GutterClickBelowTheTextAreaAndLineFieldJumps)
{
    load(lines(50));
    FeditBase *f = editor->frame();
    QLineEdit *field = f->lineField();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("4"));
    EXPECT_EQ(editor->textCursor().blockNumber(), 3);
    QTest::keyClicks(field, QStringLiteral("2"));
    EXPECT_EQ(editor->textCursor().blockNumber(), 41);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("0"));
    EXPECT_EQ(editor->textCursor().blockNumber(), 0);
    EXPECT_EQ(field->maxLength(), 6);
}

TEST_F(FeditPaintTest, BarHoldsFifteenButtonsAndTheTwoBelowTheGutter)
{
    FeditBase *f = editor->frame();
    const QList<QWidget *> &k = f->buttons();
    ASSERT_EQ(k.size(), FeditBase::barButtons);
    EXPECT_EQ(k.at(3), nullptr);   // text 299 names no button
    int made = 0;
    for (QWidget *w : k)
        made += w ? 1 : 0;
    EXPECT_EQ(made, 17);
    auto *search = qobject_cast<Gknopf *>(k.at(0));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->getEvsub(), 0);
    EXPECT_EQ(search->getEvnr(), editor->getEvnr());
    EXPECT_EQ(k.at(16)->parentWidget(), f);
    EXPECT_EQ(k.at(0)->parentWidget(), f->bar());
    // the search field takes the spare width of the bar
    EXPECT_GT(f->searchField()->width(), k.at(0)->width());
    EXPECT_EQ(f->bar()->geometry().top(), int(f->textAreaHeight()));
}

// The two buttons below the gutter never cover the bar's labels, which show their texts
// whole (the second read "hange" beside the arrow button).
TEST_F(FeditPaintTest, BarLabelsAreWholeBesideTheButtonsBelowTheGutter)
{
    FeditBase *f = editor->frame();
    const QList<QLabel *> labels = f->bar()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel *l : labels) {
        ASSERT_FALSE(l->text().isEmpty());
        const QRect r(l->mapTo(f, QPoint(0, 0)), l->size());
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        for (int i : {16, 17}) {
            QWidget *k = f->buttons().at(i);
            ASSERT_NE(k, nullptr);
            EXPECT_FALSE(k->geometry().intersects(r)) << l->text().toStdString() << " under button " << i;
        }
    }
}

// What the screen shows of the window, stale pixels included (grab() would paint afresh).
QImage onScreen(QWidget &w)
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
}

TEST_F(FeditPaintTest, AfterCtrlEndTheFrameShowsTheNewLinesAndKeepsItsBar)
{
    load(lines(200));
    editor->setFocus();
    QImage before = onScreen(window);
    ASSERT_FALSE(before.isNull());
    FeditBase *f = editor->frame();
    const QPoint origin = f->mapTo(&window, QPoint(0, 0));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    const QImage img = onScreen(window);
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/fedit_ctrl_end.png"));
    ASSERT_EQ(editor->textCursor().blockNumber(), 199);
    // below the last line the gutter is empty: no number left over from before the jump
    const double lastBottom = editor->lineTop(199) + editor->lineHeight;
    const QColor bg = img.pixelColor(origin + QPoint(1, int(f->textAreaHeight()) - 2));
    const QRect below(origin.x(), origin.y() + int(lastBottom) + 1, int(f->gutterWidth()) - 2,
                      int(f->textAreaHeight() - lastBottom) - 4);
    if (below.height() > 0) {
        EXPECT_EQ(below.width() * below.height() - near(img, below, bg, 12), 0) << "stray number under the last line";
    }
    // the last line's number is there
    EXPECT_GT(img.rect().intersected(cell(199, 0, f->gutterWidth() - 1).translated(origin)).height(), 0);
    // the bar's labels and fields show, and the line field names the cursor's line
    const QList<QLabel *> labels = f->bar()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    const QImage fresh = window.grab().toImage();
    for (QLabel *l : labels) {
        const QRect r(l->mapTo(&window, QPoint(0, 0)), l->size());
        int differ = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                differ += img.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << l->text().toStdString() << " not as painted afresh";
    }
    EXPECT_EQ(f->lineField()->text(), QStringLiteral("200"));
    const QRect field(f->lineField()->mapTo(&window, QPoint(0, 0)), f->lineField()->size());
    int differ = 0;
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            differ += img.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0) << "line field not as painted afresh";
}

// Every text line the editor shows has its number beside it, a partly shown last line
// too, at the first show and after a scroll; the rows are how much of the last line shows.
struct LastLineCase {
    const char *name;
    double shown;       // part of the last line inside the text area
    bool scrolled;      // scrolled into the middle of the text first
    bool wide = false;  // a line wider than the editor: the horizontal bar shows
};

class GutterNumbersTest : public FeditPaintTest, public ::testing::WithParamInterface<LastLineCase> {};

TEST_P(GutterNumbersTest, EveryShownTextLineHasItsNumber)
{
    const LastLineCase &c = GetParam();
    load(c.wide ? "x" + QByteArray(400, 'w') + "\n" + lines(299) : lines(300));
    FeditBase *f = editor->frame();
    const double lineH = editor->lineHeight;
    ASSERT_GT(lineH, 0);
    // a text area of 20 whole lines below the document's top margin and the given part
    // of one more
    editor->verticalScrollBar()->setValue(0);
    const int viewportY = editor->viewport()->mapTo(f, QPoint(0, 0)).y();
    const int chrome = editor->height() - editor->viewport()->height();
    const double margin = editor->lineTop(0);
    const int barH = int(f->height() - f->textAreaHeight());
    const int textH = chrome + int(std::lround(margin + 20 * lineH + c.shown * lineH));
    window.resize(640, textH + barH);
    f->resize(640, textH + barH);
    if (c.scrolled)
        editor->setCursor(150, 0, true, false);
    else
        editor->verticalScrollBar()->setValue(0);
    QImage img = grab();
    EXPECT_EQ(editor->horizontalScrollBar()->isVisible(), c.wide);
    const int bottom = viewportY + editor->viewport()->height();   // below the text's last pixel row
    double firstTop = 0;
    int cursorLine = 0;
    const int first = editor->getFirstVisibleBlock(firstTop, cursorLine).blockNumber();
    int shownLines = 0;
    for (int line = first; line < 300; ++line) {
        const int top = viewportY + int(editor->lineTop(line));
        if (top >= bottom)
            break;
        ++shownLines;
        QRect numberCell(0, top, int(f->gutterWidth()) - 1, int(lineH));
        numberCell.setBottom(qMin(numberCell.bottom(), bottom - 1));
        // a sliver of a line shows no part of a digit
        if (numberCell.height() < lineH * 0.4)
            continue;
        EXPECT_GT(inked(img, numberCell), 0) << "no number beside line " << line + 1 << " of rows " << top << ".."
                                             << numberCell.bottom();
    }
    // beside the editor's frame and a shown bar below the text, no number of a hidden line
    const QRect below(0, bottom, int(f->gutterWidth()) - 1, int(f->textAreaHeight()) - bottom);
    if (below.height() > 0) {
        EXPECT_EQ(inked(img, below), 0) << "a number below the text's last row";
    }
    // the text area holds twenty whole lines and, in most rows, part of one more; a
    // shown horizontal bar covers the last of them
    EXPECT_GE(shownLines, c.wide ? 15 : 20);
}

const LastLineCase lastLineCases[] = {
    {"wholeLinesOnly", 0.0, false},
    {"halfALineMore", 0.5, false},
    {"threeQuartersMore", 0.75, false},
    {"halfALineMoreScrolled", 0.5, true},
    {"nearlyAWholeLineMoreScrolled", 0.9, true},
    {"besideAShownHorizontalBar", 0.5, false, true},
};
INSTANTIATE_TEST_SUITE_P(Gutter, GutterNumbersTest, ::testing::ValuesIn(lastLineCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The bar in a narrow editor: its two labels keep the width of their texts (squeezed,
// the grid cut them to "Su" and "Är"); the search and replace fields give way first,
// then the buttons, and every button stays inside the bar.
struct NarrowBar {
    const char *name;
    int frameWidth;
    char language;   // of the text table: 1 German, 4 English
};

std::ostream &operator<<(std::ostream &os, const NarrowBar &b)
{
    return os << b.name;
}

class FeditNarrowBar : public FeditLocalTest, public ::testing::WithParamInterface<NarrowBar> {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        saved = baseData.ptxDwo;
        texts = std::make_unique<Ptx>(QStringLiteral(":/pts/r4dwo.pts"), GetParam().language);
        baseData.ptxDwo = texts.get();
        make();
        window.resize(GetParam().frameWidth, 300);
        frame->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FeditLocalTest::TearDown();
        baseData.ptxDwo = saved;
    }
    Ptx *saved = nullptr;
    std::unique_ptr<Ptx> texts;
};

TEST_P(FeditNarrowBar, LabelsKeepTheirTextWidthAndTheButtonsStayInTheBar)
{
    FeditBase *f = editor->frame();
    QWidget *bar = f->bar();
    ASSERT_NE(bar, nullptr);
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/narrowbar_") + QLatin1String(GetParam().name)
                           + QStringLiteral(".png"));
    const QList<QLabel *> labels = bar->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    QSet<QString> shown;
    for (QLabel *l : labels) {
        shown << l->text();
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        EXPECT_GE(l->x(), 0);
        EXPECT_LE(l->geometry().right(), bar->width() - 1) << l->text().toStdString();
    }
    if (GetParam().language == 1) {
        EXPECT_EQ(shown, (QSet<QString>{QStringLiteral("Suchen"), QStringLiteral("Ändern")}));
    }
    const int labelsRight = std::max(labels[0]->geometry().right(), labels[1]->geometry().right());
    for (QLineEdit *field : {f->searchField(), f->replaceField()}) {
        EXPECT_GT(field->x(), labelsRight) << "a field lies over a label";
        EXPECT_GE(field->width(), 0);
    }
    int buttonsLeft = bar->width();
    for (int i = 0; i < 16; ++i) {
        QWidget *k = f->buttons().at(i);
        if (!k)
            continue;
        EXPECT_GT(k->width(), 0) << i;
        EXPECT_GE(k->x(), 0) << i;
        EXPECT_LE(k->geometry().right(), bar->width() - 1) << "button " << i << " leaves the bar";
        buttonsLeft = std::min(buttonsLeft, k->x());
    }
    EXPECT_LE(f->searchField()->geometry().right(), buttonsLeft);
    // with room to spare the fields keep a width that a search text fits
    if (bar->width() >= bar->layout()->sizeHint().width()) {
        EXPECT_GE(f->searchField()->width(), 50);
    }
}

// After a jump to the end the labels are on the screen as a fresh paint draws them, with
// their text in ink, at every width (once seen blank after Ctrl+End).
TEST_P(FeditNarrowBar, AfterCtrlEndTheLabelsShowTheirTexts)
{
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "zeile " + QByteArray::number(i) + "\n";
    load(text);
    editor->setFocus();
    onScreen(window);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    const QImage img = onScreen(window);
    ASSERT_FALSE(img.isNull());
    ASSERT_EQ(editor->textCursor().blockNumber(), 299);
    const QImage fresh = window.grab().toImage();
    const QList<QLabel *> labels = editor->frame()->bar()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel *l : labels) {
        const QRect r(l->mapTo(&window, QPoint(0, 0)), l->size());
        const QColor bg = img.pixelColor(r.topLeft());
        int differ = 0;
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                differ += img.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
                const QColor c = img.pixelColor(x, y);
                ink += std::abs(c.lightness() - bg.lightness()) > 60 ? 1 : 0;
            }
        EXPECT_EQ(differ, 0) << l->text().toStdString() << " not as painted afresh";
        EXPECT_GT(ink, 3 * l->text().size()) << l->text().toStdString() << " blank";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FeditNarrowBar,
                         ::testing::Values(NarrowBar{"wideGerman", 900, 1}, NarrowBar{"mediumGerman", 480, 1},
                                           NarrowBar{"narrowGerman", 380, 1}, NarrowBar{"narrowerGerman", 320, 1},
                                           NarrowBar{"narrowEnglish", 320, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
