// gmltext_test.cpp: the multi-line text: lines from data blocks, the growth of its line
// table, search, word marking, painting of the visible lines, and a connection thread
// filling it while the GUI thread paints and searches.
#include "textfixture.h"

#include "graphics/gmltext.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QThread>
#include <atomic>

namespace {

using namespace TestRec;

// The helpers build records byte by byte and pass them in as the connection would, so the tests
// cover the decoding as well as the resulting lines.
class GmltextTest : public TextTest {
protected:
    std::unique_ptr<Gmltext> text(quint8 utf8 = 1)
    {
        QByteArray rec = kcgmltext(mmBlock(5, 0, 0));
        // Byte 6 of the record tells whether the text arrives as UTF-8; it has to be set before
        // the constructor reads the record.
        rec[6] = char(utf8);
        auto t = std::make_unique<Gmltext>(bytes(rec), size(rec), prog.get());
        t->init();
        return t;
    }
    // The block lives only for this call, so the tests also rely on the text keeping no pointer
    // into the data it was given. withNul chooses whether a closing zero byte follows the data.
    static void add(Gmltext &t, const QByteArray &data, quint8 flags = 0, bool withNul = true)
    {
        const QByteArray block = kcsdataMl(100, 1, 5, data, flags, 1, withNul);
        t.addBlock(reinterpret_cast<const kcsdataTyp *>(block.constData()));
    }
    static QStringList lines(const Gmltext &t)
    {
        QStringList out;
        for (int i = 0; i < t.lineCount(); ++i)
            out << t.lineText(i);
        return out;
    }
    // lines "line 0" .. "line n-1"
    static void fill(Gmltext &t, int n)
    {
        QByteArray data;
        for (int i = 0; i < n; ++i)
            data += "line " + QByteArray::number(i) + '\n';
        add(t, data);
    }
};

struct Block {
    QByteArray data;
    bool withNul;
};

struct BlockCase {
    const char *name;
    QList<Block> blocks;
    QStringList lines;
    // Whether a line break has ended the last line; not looked at when no line is expected.
    bool lastComplete;
};

class GmltextBlocks : public GmltextTest, public ::testing::WithParamInterface<BlockCase> {};

// A line stays open until its break arrives, and the next block continues it: "ab" and "cd\n" make
// one line. The closing zero byte is not text, and without it the data runs to the end of the
// record. Bytes are joined before decoding, so a UTF-8 character split over two blocks comes out
// whole.
TEST_P(GmltextBlocks, BlocksBecomeLines)
{
    const BlockCase &c = GetParam();
    auto t = text();
    for (const Block &b : c.blocks)
        add(*t, b.data, 0, b.withNul);
    EXPECT_EQ(lines(*t), c.lines);
    // An empty text has no last line, and the index would be -1.
    if (!c.lines.isEmpty()) {
        EXPECT_EQ(t->lineComplete(t->lineCount() - 1), c.lastComplete);
    }
    EXPECT_DOUBLE_EQ(t->height, t->lineCount() * t->getLineHeight());
}

INSTANTIATE_TEST_SUITE_P(Texts, GmltextBlocks,
    ::testing::Values(
        BlockCase{"twoLettersThenTwoAndABreak", {{"ab", true}, {"cd\n", true}}, {"abcd"}, true},
        BlockCase{"threeBlocksOnlyTheLastBreaks", {{"ab", true}, {"cd", true}, {"ef\n", true}}, {"abcdef"}, true},
        BlockCase{"twoWordsEachBrokenNoEmptyThird", {{"one\ntwo\n", true}}, {"one", "two"}, true},
        BlockCase{"tailStaysOpen", {{"ab\ncd", true}}, {"ab", "cd"}, false},
        BlockCase{"emptyLinesCount", {{"a\n\nb\n", true}}, {"a", "", "b"}, true},
        BlockCase{"onlyTheClosingByte", {{"", true}}, {}, true},
        BlockCase{"withoutNulTheRecordEnds", {{"xy\nz", false}, {"w\n", true}}, {"xy", "zw"}, true},
        BlockCase{"utf8CharacterSplitOverBlocks", {{"\xc3", true}, {"\xa4!\n", true}}, {QString::fromUtf8("\xc3\xa4!")},
                  true}),
    [](const ::testing::TestParamInfo<BlockCase> &i) { return std::string(i.param.name); });

TEST_F(GmltextTest, MeasuresInTheFontItPaintsWithAlsoWithoutAFamily)
{
    // Families are stored from index 0 while model fonts count down from -1, so font -14 is entry
    // 13.
    fon.familie[13] = QString();   // font -14: the default family
    auto t = text();
    add(*t, "short\nthe widest line here\nmid line\n");
    const QFontMetricsF fm(*prog->getFont(-14));
    EXPECT_DOUBLE_EQ(t->width, fm.horizontalAdvance(QStringLiteral("the widest line here")));
    EXPECT_DOUBLE_EQ(t->getLineHeight(), std::max(fm.height(), fm.lineSpacing()));
}

TEST_F(GmltextTest, BlocksBeforeTheFirstPassAreMeasuredInItsFont)
{
    // the connection thread makes the text and appends its first blocks before any
    // size pass has run
    QByteArray rec = kcgmltext(mmBlock(5, 0, 0));
    rec[6] = 1;
    // Built directly and without init(), unlike text(), so the first block finds no font chosen
    // yet.
    Gmltext t(bytes(rec), size(rec), prog.get());
    add(t, "short\nthe widest line here\nmid\n");
    const QFontMetricsF fm(*prog->getFont(-14));
    const double line = std::max(fm.height(), fm.lineSpacing());
    EXPECT_DOUBLE_EQ(t.width, fm.horizontalAdvance(QStringLiteral("the widest line here")));
    EXPECT_DOUBLE_EQ(t.getLineHeight(), line);
    EXPECT_DOUBLE_EQ(t.height, 3 * line);
    // Measuring the first block has to settle the font too; otherwise a later pass could paint in
    // another font than the width and height were taken from.
    EXPECT_EQ(t.fontNr, -14);
}

TEST_F(GmltextTest, ReplaceLeavesOnlyItsOwnLinesAndNoMark)
{
    auto t = text();
    fill(*t, 500);
    ASSERT_EQ(t->lineCount(), 500);
    ASSERT_TRUE(t->markText(t->x + 1, t->y + 7 * t->getLineHeight() + 1, nullptr));
    ASSERT_EQ(t->markLine, 7);
    add(*t, "new one\nnew two\n", KCSDATA_REPLACE);
    EXPECT_EQ(lines(*t), QStringList({"new one", "new two"}));
    EXPECT_EQ(t->markLine, -1);
    EXPECT_DOUBLE_EQ(t->height, 2 * t->getLineHeight());
}

TEST_F(GmltextTest, TableGrowsByDoublingStepsUpTo16384)
{
    auto t = text();
    EXPECT_EQ(t->lineCapacity(), 128);
    QList<int> capacities;
    int last = 128;
    // The loop runs 938 times, as 60000 / 64 is 937.5, which makes 60032 lines. A step of 64 is
    // smaller than the smallest growth of 256, so no capacity is passed over between two looks.
    for (int n = 0; n < 60000; n += 64) {
        fill(*t, 64);
        if (t->lineCapacity() != last) {
            last = t->lineCapacity();
            capacities << last;
        }
    }
    // 128 + 256 + 512 + ... + 16384, then 16384 at a time
    const QList<int> expected{384, 896, 1920, 3968, 8064, 16256, 32640, 49024, 65408};
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(t->lineCount(), 60032);
    EXPECT_EQ(t->lineText(59999), QStringLiteral("line 31"));   // 59999 = 937 * 64 + 31
}

struct FindCase {
    const char *name;
    // The search begins with this line itself. A start outside the text is moved to the end the
    // direction begins from.
    int start;
    int direction;
    QString search;
    int found;
};

class GmltextFind : public GmltextTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(GmltextFind, FindsTheNextLineWrappingBothWays)
{
    const FindCase &c = GetParam();
    auto t = text();
    add(*t, "zero\nNeedle one\ntwo\nthree\nneedle four\n");
    // The text holds only a pointer to the search string, so the string must live as long as
    // searches and paints use it.
    t->searchText = &c.search;
    t->searchCase = Qt::CaseInsensitive;
    EXPECT_EQ(t->findText(c.start, c.direction, nullptr), c.found);
    EXPECT_EQ(t->foundLine, c.found);
}

INSTANTIATE_TEST_SUITE_P(Texts, GmltextFind,
    ::testing::Values(FindCase{"forwardFromBeyondStartsAt0", 5, 1, QStringLiteral("needle"), 1},
                      FindCase{"backwardFromMinus1StartsAtTheLast", -1, -1, QStringLiteral("needle"), 4},
                      FindCase{"forwardFromAHit", 4, 1, QStringLiteral("needle"), 4},
                      FindCase{"forwardWraps", 2, 1, QStringLiteral("one"), 1},
                      FindCase{"backwardWraps", 0, -1, QStringLiteral("four"), 4},
                      FindCase{"noHit", 0, 1, QStringLiteral("absent"), -1}),
    [](const ::testing::TestParamInfo<FindCase> &i) { return std::string(i.param.name); });

// With no lines, start 0 is already beyond the end and wrapping finds nowhere to go; the search
// must still return.
TEST_F(GmltextTest, EmptyTextFindsNothing)
{
    auto t = text();
    const QString s = QStringLiteral("x");
    t->searchText = &s;
    EXPECT_EQ(t->findText(0, 1, nullptr), -1);
}

struct MarkCase {
    const char *name;
    double column;   // in average characters
    bool marked;
    const char *word;
};

class GmltextMark : public GmltextTest, public ::testing::WithParamInterface<MarkCase> {};

// In "alpha beta" the blank is column 5 and the last letter column 9. A click on column 10, just
// after the end, still takes "beta", while column 12 is too far and marks nothing.
TEST_P(GmltextMark, ClickMarksTheWordUnderIt)
{
    const MarkCase &c = GetParam();
    auto t = text();
    add(*t, "first\nalpha beta\n");
    t->x = 10;
    t->y = 20;
    // A known clipboard content shows that a click without a word leaves it alone, while a marked
    // word replaces it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // an earlier mark stays when nothing is marked
    t->markLine = 0;
    t->markedText = QStringLiteral("first");
    const double cw = QFontMetricsF(*prog->getFont(-14)).averageCharWidth();
    const double lh = t->getLineHeight();
    // The half character and the one and a half lines aim at the middle of a character in the
    // second line, away from rounding at the borders.
    EXPECT_EQ(t->markText(10 + (c.column + 0.5) * cw, 20 + lh * 1.5, nullptr), c.marked);
    if (c.marked) {
        EXPECT_EQ(t->markLine, 1);
        EXPECT_EQ(t->markedText, QString::fromLatin1(c.word));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.word));
    } else {
        EXPECT_EQ(t->markLine, 0);
        EXPECT_EQ(t->markedText, QStringLiteral("first"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, GmltextMark,
    ::testing::Values(MarkCase{"firstCharacter", 0, true, "alpha"}, MarkCase{"insideTheSecondWord", 7, true, "beta"},
                      MarkCase{"theBlank", 5, false, ""}, MarkCase{"justAfterTheLast", 10, true, "beta"},
                      MarkCase{"beyondTheLine", 12, false, ""}),
    [](const ::testing::TestParamInfo<MarkCase> &i) { return std::string(i.param.name); });

TEST_F(GmltextTest, ClickBelowTheLastLineMarksNothing)
{
    auto t = text();
    add(*t, "one\n");
    EXPECT_FALSE(t->markText(1, 3 * t->getLineHeight(), nullptr));
    EXPECT_EQ(t->markLine, -1);
}

TEST_F(GmltextTest, PaintsOnlyTheLinesOfTheAreaWithMarkAndHits)
{
    auto t = text();
    add(*t, "aaa\nbbb hit\nccc hit\nddd\n");
    // Set after the block was added, because adding sets the width to that of the widest line. It
    // makes the line background as wide as the image.
    t->width = 200;
    const double lh = t->getLineHeight();
    const QString search = QStringLiteral("hit");
    t->searchText = &search;
    t->foundLine = 2;
    t->markLine = 1;
    t->markColumn = 0;
    t->markedText = QStringLiteral("bbb");
    QImage img = white(200, int(4 * lh) + 2);
    QPainter p(&img);
    QRect area(0, int(lh) + 1, 200, int(2 * lh) - 2);   // lines 1 and 2
    t->paint(&p, nullptr, &area, false);
    p.end();
    const auto band = [&](int line) { return QRect(0, int(line * lh), 200, int(lh)); };
    EXPECT_EQ(count(img, band(0), code(-76)), 0);     // line 0 not painted
    EXPECT_EQ(count(img, band(3), code(-76)), 0);
    EXPECT_GT(count(img, band(1), code(-76)), 100);   // line background
    EXPECT_GT(count(img, band(1), code(-79)), 10);    // the mark
    EXPECT_GT(count(img, band(1), code(-42)), 10);    // a hit on another line
    EXPECT_GT(count(img, band(2), code(-53)), 10);    // the hit on the found line
    // The found line shows its hit in its own colour only; the colour of the other hits must not
    // appear there as well.
    EXPECT_EQ(count(img, band(2), code(-42)), 0);
}

// The connection thread's side: blocks of at most 16 KB of "line n" texts, lines cut
// wherever a block ends.
class Feeder : public QThread {
public:
    Feeder(Gmltext *t, int lines) : text(t), total(lines) {}
    // The longest line has 12 bytes, so pending holds at most 15999 + 12 = 16011 bytes when it is
    // sent, less than one block takes. The loop after it sends what is left below the threshold.
    void run() override
    {
        QByteArray pending;
        for (int i = 0; i < total; ++i) {
            pending += "line " + QByteArray::number(i) + '\n';
            if (pending.size() >= 16000)
                send(pending);
        }
        while (!pending.isEmpty())
            send(pending);
        // sent is a plain number used by this thread alone; the total is published once, after the
        // last block.
        blocks = sent;
    }
    std::atomic<int> blocks{0};

private:
    void send(QByteArray &pending)
    {
        // At most 16363 bytes of text go into one block; the rest stays in pending for the next
        // call.
        const int n = std::min(pending.size(), 16384 - 21);
        const QByteArray block = kcsdataMl(100, 1, 5, pending.left(n));
        text->addBlock(reinterpret_cast<const kcsdataTyp *>(block.constData()));
        pending.remove(0, n);
        ++sent;
    }
    Gmltext *text;
    int total;
    int sent = 0;
};

// The test thread reads line count, line height and text while the feeder appends, so each call
// must cope with a text that has grown since the one before. The feeder gets a bare pointer, and
// the text is declared first so that it is destroyed last.
TEST_F(GmltextTest, MillionLinesFromAConnectionThreadWhileTheGuiPaintsAndSearches)
{
    auto t = text();
    t->width = 300;
    const QString search = QStringLiteral("line 99999");
    t->searchText = &search;
    Feeder feeder(t.get(), 1000000);
    feeder.start();
    QImage img = white(300, 200);
    int paints = 0;
    int probe = 0;
    // qWaitFor() calls the function again and again and handles events in between. The limit is
    // ten minutes, as a million lines take long on a slow machine.
    const bool done = QTest::qWaitFor(
        [&] {
            // paint a viewport somewhere in what has arrived, and search now and then
            const int n = t->lineCount();
            const double lh = t->getLineHeight();
            // The viewport begins at the middle line of those counted a moment ago, so it moves
            // down as the text grows.
            QRect area(0, int((n / 2) * lh), 300, 200);
            QPainter p(&img);
            t->paint(&p, nullptr, &area, false);
            ++paints;
            if (++probe % 20 == 0)
                t->findText(n / 2, 1, nullptr);
            return feeder.isFinished();
        },
        600000);
    ASSERT_TRUE(done);
    // Joining the thread comes before its totals and the finished text are read.
    feeder.wait();
    EXPECT_GT(paints, 0);
    // The lines add up to 11,888,890 bytes, about 743 blocks of 16000, so 500 leaves a margin.
    EXPECT_GT(feeder.blocks.load(), 500);
    ASSERT_EQ(t->lineCount(), 1000000);
    EXPECT_EQ(t->lineText(0), QStringLiteral("line 0"));
    EXPECT_EQ(t->lineText(123456), QStringLiteral("line 123456"));
    EXPECT_EQ(t->lineText(999999), QStringLiteral("line 999999"));
    for (int i : {0, 500000, 999999})
        EXPECT_TRUE(t->lineComplete(i));
    EXPECT_EQ(t->findText(0, 1, nullptr), 99999);
    EXPECT_DOUBLE_EQ(t->height, 1000000 * t->getLineHeight());
    // the widest line: the first of eleven characters
    EXPECT_DOUBLE_EQ(t->width, QFontMetricsF(*prog->getFont(-14)).horizontalAdvance(QStringLiteral("line 100000")));
}

} // namespace
