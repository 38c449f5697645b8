// graf_element_test.cpp: element and path records of a vector graphic, built byte by
// byte: what enters the lists, what is refused with which message, what is dropped.
#include "graffixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace TestRec;
using grafrec::box;

// The count of log lines with this text tells a dropped element from a refused one, which posts a
// message instead.
const QString droppedLine = QStringLiteral("dropped: a number is not finite");

struct Id {
    quint16 typ;
    quint32 id;
    // EXPECT_EQ on two lists of Id compares them entry by entry with this operator.
    bool operator==(const Id &o) const { return typ == o.typ && id == o.id; }
};

// Reduces the element list to type and id in list order, so a case can state order and duplicates
// without the coordinates.
QList<Id> idsOf(const Graf &g)
{
    QList<Id> out;
    for (const GrafElement &e : g.elementList())
        out.append({e.typ(), e.id()});
    return out;
}

struct ElementCase {
    const char *name;
    QList<QByteArray> records;
    QList<Id> elements;        // the element list after them
    // Deleted paths still count, because their entry stays.
    int paths;                 // path entries after them
    QList<int> messages;       // posted, in order
    QString lastTextEnd;       // the last message's text ends so (empty: not checked)
    int dropped;               // 'F' lines of dropped elements
};

class GrafElementTest : public GrafTest, public ::testing::WithParamInterface<ElementCase> {};

// Each case starts with an empty graphic and feeds its records in order. The outcome is checked on
// four sides: the element list, the number of path entries, the posted messages and the log. A
// record that is refused or dropped must therefore also leave both lists as they were.
TEST_P(GrafElementTest, ListsMessagesAndDrops)
{
    const ElementCase &c = GetParam();
    TestRec::Gpos g;
    // Three different numbers, so that the message text below shows each one in its own place.
    g.evsub = 4;
    g.parevnr = 70;
    g.parevsub = 2;
    auto gr = graf(g);
    for (const QByteArray &r : c.records)
        add(*gr, r);
    EXPECT_EQ(idsOf(*gr), c.elements);
    EXPECT_EQ(gr->pathCount(), c.paths);
    const QStringList texts = messageTexts();
    QList<int> numbers;
    // Takes the number between the brackets: "(164) ..." gives 164.
    for (const QString &t : texts)
        numbers.append(t.mid(1, t.indexOf(QLatin1Char(')')) - 1).toInt());
    EXPECT_EQ(numbers, c.messages) << texts.join(QLatin1Char('\n')).toStdString();
    if (!c.lastTextEnd.isEmpty()) {
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.last().endsWith(c.lastTextEnd)) << texts.last().toStdString();
        EXPECT_TRUE(texts.last().contains(QStringLiteral("graf(evsub:4, parevnr:70, parevsub:2).")))
            << texts.last().toStdString();
    }
    // Checked in every case, so a refused record must not be logged as dropped too.
    EXPECT_EQ(logged(droppedLine), c.dropped);
}

const QRectF unit(1, 2, 3, 4);
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// By default structure 2, which converts nothing: the numbers are checked as they stand in the
// record. Structure 5 multiplies them first.
QByteArray rectWith(quint32 id, const QVector<float> &floats, quint8 stru = 2)
{
    return kcgrafel(0, stru, 257, id, floats);
}

// The first number of a record is its function: 0 adds, 1 replaces, 3 deletes, and for paths 2
// continues; on an element 2 gives message 161. Messages print the element type in hexadecimal, so
// 257 appears as 101 and 258 as 102. A new path must take the next free index, and it enters the
// list only when its command succeeds: an unknown command or a missing reference leaves the count
// at 0.
const ElementCase elementCases[] = {
    {"structureSevenIsRefused", {kcgrafel(0, 7, 257, 5)}, {}, 0, {164},
     QStringLiteral(" kcgrafpel->id:5 kcgrafpel->typ:101 kcgrafpel->stru:7"), 0},
    {"structureZeroIsRefused", {kcgrafel(0, 0, 3, 9)}, {}, 0, {164}, QStringLiteral(" kcgrafpel->stru:0"), 0},
    {"addAppendsInOrder", {box(257, 1, unit), box(258, 2, unit), box(257, 3, unit)}, {{257, 1}, {258, 2}, {257, 3}}, 0,
     {}, QString(), 0},
    {"pathElementNeverEntersTheList", {kcgrafPath(0, 0, 21, {0, 0, 10, 10})}, {}, 1, {}, QString(), 0},
    {"typesFiveThirteenAndFourteenVanish", {kcgrafel(0, 2, 513, 1), kcgrafel(0, 2, 514, 2), kcgrafel(1, 2, 513, 3)},
     {}, 0, {}, QString(), 0},
    {"deleteWithIdAndTypeRemovesSilently", {box(257, 1, unit), box(258, 2, unit), box(258, 2, unit, 3)},
     {{257, 1}}, 0, {}, QString(), 0},
    {"deleteTakesTheFirstMatchOnly", {box(257, 1, unit), box(257, 1, unit), box(257, 1, unit, 3)}, {{257, 1}}, 0, {},
     QString(), 0},
    {"deleteNeedsTheSameType", {box(257, 1, unit), box(258, 1, unit, 3)}, {{257, 1}}, 0, {160},
     QStringLiteral(" kcgrafpel->id:1 kcgrafpel->typ:102"), 0},
    {"replaceOfAnUnknownIdGives160", {box(257, 1, unit), box(257, 9, unit, 1)}, {{257, 1}}, 0, {160},
     QStringLiteral(" kcgrafpel->id:9 kcgrafpel->typ:101"), 0},
    {"replaceKeepsThePlace", {box(257, 1, unit), box(258, 2, unit), box(257, 1, unit, 1)}, {{257, 1}, {258, 2}}, 0, {},
     QString(), 0},
    {"functionTwoGives161", {box(257, 1, unit, 2)}, {}, 0, {161}, QStringLiteral(" kcgrafpel->typ:101"), 0},
    {"pathIndexZeroOnAnEmptyListCreatesPathZero", {kcgrafPath(0, 0, 1, {5, 5})}, {}, 1, {}, QString(), 0},
    {"secondPathIndexZeroGives162", {kcgrafPath(0, 0, 1, {5, 5}), kcgrafPath(0, 0, 10, {9, 9})}, {}, 1, {162},
     QStringLiteral(" kcgrafel.path.pind:0"), 0},
    {"pathIndexTwoBesideOneGives165", {kcgrafPath(0, 0, 1, {5, 5}), kcgrafPath(0, 2, 1, {5, 5})}, {}, 1, {165},
     QStringLiteral(" kcgrafel.path.pind:2"), 0},
    {"negativeNewIndexGives162", {kcgrafPath(0, -1, 1, {5, 5})}, {}, 0, {162}, QStringLiteral(" kcgrafel.path.pind:-1"),
     0},
    {"continuingAMissingPathGives167", {kcgrafPath(2, 3, 10, {1, 1})}, {}, 0, {167},
     QStringLiteral(" kcgrafel.path.pind:3"), 0},
    {"redefiningAMissingPathGives167", {kcgrafPath(0, 0, 1, {1, 1}), kcgrafPath(1, 1, 10, {1, 1})}, {}, 1, {167},
     QStringLiteral(" kcgrafel.path.pind:1"), 0},
    {"aDeletedPathLeavesItsEntryAndCannotGoOn",
     {kcgrafPath(0, 0, 21, {0, 0, 4, 4}), kcgrafPath(3, 0, 0), kcgrafPath(2, 0, 10, {1, 1})}, {}, 1, {167},
     QStringLiteral(" kcgrafel.path.pind:0"), 0},
    {"missingReferencedPathGives168", {kcgrafPath(0, 0, 101, {0, 0, 0, 0, 5})}, {}, 0, {168},
     QStringLiteral(" kcgrafel.path.pind:0 kcgrafel.path.sta :5"), 0},
    {"referenceToADeletedPathGives168",
     {kcgrafPath(0, 0, 21, {0, 0, 4, 4}), kcgrafPath(3, 0, 0), kcgrafPath(0, 1, 101, {0, 0, 0, 0, 0})}, {}, 1, {168},
     QStringLiteral(" kcgrafel.path.sta :0"), 0},
    {"negativeReferenceGives168", {kcgrafPath(0, 0, 21, {0, 0, 4, 4}), kcgrafPath(2, 0, 101, {0, 0, 0, 0, -1})}, {}, 1,
     {168}, QStringLiteral(" kcgrafel.path.sta :-1"), 0},
    {"unknownPathCommandGives163", {kcgrafPath(0, 0, 99, {1, 1})}, {}, 0, {163},
     QStringLiteral(" kcgrafel.pind:0 kcgrafel.typ:99"), 0},
    {"notANumberIsDropped", {rectWith(1, {nan, 0, 5, 5}), box(258, 2, unit)}, {{258, 2}}, 0, {}, QString(), 1},
    {"infinityIsDropped", {rectWith(1, {0, 0, inf, 5})}, {}, 0, {}, QString(), 1},
    {"beyondTenMillionPixelsIsDropped", {rectWith(1, {0, 0, 5, 1.5e7f})}, {}, 0, {}, QString(), 1},
    // 3,000,000 mm are 12,000,000 pixels: the converted number counts
    {"convertedBeyondTheLimitIsDropped", {rectWith(1, {0, 0, 3e6f, 5}, 5)}, {}, 0, {}, QString(), 1},
    {"hugePenWidthIsDropped", {grafrec::colour(3, 1, Qt::red, 2e7f)}, {}, 0, {}, QString(), 1},
    {"nonFinitePathPointIsDropped", {kcgrafPath(0, 0, 10, {nan, 1})}, {}, 0, {}, QString(), 1},
    {"nonFiniteRotationIsDropped", {kcgrafel(0, 2, 771, 1, {0, 0, 0, 0, inf})}, {}, 0, {}, QString(), 1},
    // a colour float is no coordinate: held to 0..1 when painted, not dropped
    {"nonFiniteColourIsKept", {kcgrafel(0, 2, 1, 1, {0, nan, 0, 0, 1})}, {{1, 1}}, 0, {}, QString(), 0},
    {"aShadowOffsetIsCheckedOnlyWithTheShadow", {kcgrafel(0, 2, 262, 1, {0, 0, 0, 0, nan})}, {{262, 1}}, 0, {},
     QString(), 0},
};

INSTANTIATE_TEST_SUITE_P(Graf, GrafElementTest, ::testing::ValuesIn(elementCases),
                         [](const auto &i) { return std::string(i.param.name); });

// Both records have type 257 and id 1. After the replacement the first float, at offset 16, and
// the fourth, at offset 28, must come from the second rectangle.
TEST_F(GrafTest, ReplaceTakesTheNewRecordsNumbers)
{
    auto g = graf();
    add(*g, box(257, 1, QRectF(1, 2, 3, 4)));
    add(*g, box(257, 1, QRectF(5, 6, 7, 8), 1));
    const QVector<GrafElement> list = g->elementList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_FLOAT_EQ(list.at(0).f(16), 5);
    EXPECT_FLOAT_EQ(list.at(0).f(28), 8);
}

TEST_F(GrafTest, ShortRecordReadsZeroFilledAndNothingBeyondIt)
{
    auto g = graf();
    QByteArray rec = kcgrafel(0, 2, 257, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    // The floats start at offset 16, so 40 bytes keep six of the fourteen; the sixth lies at 36 to
    // 39.
    rec.truncate(40);
    // exactly 40 bytes on the heap: a read past them is a fault the sanitizer names
    std::vector<uchar> exact(rec.begin(), rec.end());
    g->addElement(exact.data(), quint32(exact.size()));
    const QVector<GrafElement> list = g->elementList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).id(), 7u);
    EXPECT_FLOAT_EQ(list.at(0).f(36), 6);   // the last float inside the 40 bytes
    // The fourteen floats would reach up to offset 71. What the record did not bring must read as
    // zero and not as leftover memory.
    for (quint32 off = 40; off < 72; ++off)
        EXPECT_EQ(list.at(0).u8(off), 0) << off;
    EXPECT_TRUE(messages().isEmpty());
}

// The structure number lies beyond the first eight bytes and so reads as zero, which gives the
// same message 164 as a full record with structure 0.
TEST_F(GrafTest, EightByteRecordIsRefusedByItsZeroStructure)
{
    auto g = graf();
    const QByteArray rec = kcgrafel(0, 2, 257, 7).left(8);
    std::vector<uchar> exact(rec.begin(), rec.end());
    g->addElement(exact.data(), quint32(exact.size()));
    EXPECT_EQ(g->elementCount(), 0);
    EXPECT_EQ(messages(), QList<int>({164}));
}

TEST_F(GrafTest, DropIsOneLineNamingGraphicAndId)
{
    TestRec::Gpos g;
    g.evsub = 12;
    auto gr = graf(g);
    // Four bad numbers in one record must still give a single log line, so the check ends with the
    // first one.
    add(*gr, rectWith(77, {nan, nan, nan, nan}));
    EXPECT_EQ(logged(droppedLine), 1);
    EXPECT_EQ(logged(QStringLiteral("graf(evsub:12, parevnr:0, parevsub:0). kcgrafel id:77 dropped")), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// --- structures: which floats are millimetres

struct StructureCase {
    const char *name;
    quint8 stru;
    QList<quint32> across;   // offsets converted with 4 pixels per mm, others kept
    QList<quint32> down;
};

class GrafStructureTest : public GrafTest, public ::testing::WithParamInterface<StructureCase> {};

// Each float holds its own position, 1 to 14, so a conversion at the wrong offset shows at once.
// With structure 3 the floats at 16 and 20 become 4 and 8, while the one at 24 stays 3.
TEST_P(GrafStructureTest, ConvertsItsFieldsInPlace)
{
    const StructureCase &c = GetParam();
    // type 0 reads nothing, so no field is checked against the limits
    QVector<float> floats;
    for (int i = 0; i < 14; ++i)
        floats.append(float(i + 1));
    auto g = graf();
    add(*g, kcgrafel(0, c.stru, 0, 1, floats));
    const QVector<GrafElement> list = g->elementList();
    ASSERT_EQ(list.size(), 1);
    for (int i = 0; i < 14; ++i) {
        // Float i lies at 16 + 4 * i: the first at 16, the fourteenth at 68.
        const quint32 off = 16 + 4 * quint32(i);
        const float want = c.across.contains(off) || c.down.contains(off) ? 4 * floats.at(i) : floats.at(i);
        EXPECT_FLOAT_EQ(list.at(0).f(off), want) << off;
    }
}

// Across and down are listed apart because each is converted with its own scale, even though both
// are 4 in this test.
const StructureCase structureCases[] = {
    {"one", 1, {36}, {40}},
    {"two", 2, {}, {}},
    {"three", 3, {16}, {20}},
    {"four", 4, {16, 24}, {20, 28}},
    {"five", 5, {16, 24}, {20, 28}},
    {"six", 6, {24, 32}, {28, 36}},
};

INSTANTIATE_TEST_SUITE_P(Graf, GrafStructureTest, ::testing::ValuesIn(structureCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(GrafTest, DownUsesTheVerticalScale)
{
    // half a millimetre per pixel down, a quarter across
    prog = std::make_unique<R4prog>(1, quarterMillimetre());
    auto g = graf();
    add(*g, box(257, 1, QRectF(1, 1, 1, 1), 0, 5));
    // value() returns a default element if the list is empty, so a refused record fails the checks
    // below instead of reading outside the list.
    const GrafElement e = g->elementList().value(0);
    // One millimetre is four pixels across at a quarter millimetre each, and two down at half a
    // millimetre each.
    EXPECT_FLOAT_EQ(e.f(16), 4);
    EXPECT_FLOAT_EQ(e.f(20), 2);
}

// Position mode 10 and size mode 16 are fractions of the surrounding layout, and each alone is
// enough for a message. The third graphic uses millimetres for both and must stay silent, hence
// two messages for three graphics.
TEST_F(GrafTest, FractionsOfTheLayoutAreReportedWith800)
{
    TestRec::Gpos pos;
    pos.pos = 10;
    pos.evsub = 3;
    auto a = graf(pos);
    TestRec::Gpos gro;
    gro.gro = 16;
    auto b = graf(gro);
    TestRec::Gpos mm;
    mm.pos = 13;
    mm.gro = 19;
    auto c = graf(mm);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("(800)"))) << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(0).endsWith(QStringLiteral("graf(evsub:3, parevnr:0, parevsub:0).")));
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("(800)")));
}

// --- path commands

struct PathCase {
    const char *name;
    QList<QByteArray> records;   // on path 0
    QRectF bounds;
    // Counted as Qt does: a move or a line is one element and a curve three. A rectangle has 5,
    // and an ellipse of four curves 1 + 4 * 3 = 13.
    int elements;                // of path 0
};

class GrafPathTest : public GrafTest, public ::testing::WithParamInterface<PathCase> {};

// The bounds alone would not show a point drawn twice or a stray line, so the element count is
// compared as well. The tolerance of 0.01 allows for arcs, which Qt builds from curves.
TEST_P(GrafPathTest, BuildsTheGeometry)
{
    const PathCase &c = GetParam();
    auto g = graf();
    for (const QByteArray &r : c.records)
        add(*g, r);
    EXPECT_TRUE(messages().isEmpty());
    const auto path = g->pathAt(0);
    ASSERT_TRUE(path);
    const QRectF b = path->boundingRect();
    EXPECT_NEAR(b.left(), c.bounds.left(), 0.01);
    EXPECT_NEAR(b.top(), c.bounds.top(), 0.01);
    EXPECT_NEAR(b.right(), c.bounds.right(), 0.01);
    EXPECT_NEAR(b.bottom(), c.bounds.bottom(), 0.01);
    EXPECT_EQ(path->elementCount(), c.elements);
}

// Function 2 continues path 0, so the path must have been created by an earlier record of the same
// case.
QByteArray next(quint8 cmd, const QVector<float> &xyab = {}) { return kcgrafPath(2, 0, cmd, xyab); }

// Angles count in degrees from the top: start 0 and sweep 90 in a circle of 100 stay in the upper
// right quarter, and a move to 90 ends at (100, 50). The quadratic curve has its control point
// first and its end point second, and Qt stores it as a cubic one, which gives 1 + 3 elements.
// Command 101 takes the index of the path to include from the fifth float.
const PathCase pathCases[] = {
    {"moveAndLine", {kcgrafPath(0, 0, 1, {10, 20}), next(10, {30, 50})}, QRectF(10, 20, 20, 30), 2},
    {"rectangle", {kcgrafPath(0, 0, 21, {10, 20, 30, 40})}, QRectF(10, 20, 30, 40), 5},
    {"ellipse", {kcgrafPath(0, 0, 20, {0, 0, 40, 20})}, QRectF(0, 0, 40, 20), 13},
    // clockwise from the top: a quarter from twelve to three o'clock
    {"arcFromTheTopClockwise", {kcgrafPath(0, 0, 2, {0, 0, 100, 100, 0}), next(11, {0, 0, 100, 100, 0, 90})},
     QRectF(50, 0, 50, 50), 4},
    {"arcMoveToThreeOClock", {kcgrafPath(0, 0, 2, {0, 0, 100, 100, 90}), next(10, {100, 100})},
     QRectF(100, 50, 0, 50), 2},
    {"quadraticCurveEndsAtItsEndPoint", {kcgrafPath(0, 0, 1, {0, 0}), next(12, {0, 0, 40, 0})}, QRectF(0, 0, 40, 0), 4},
    {"cubicCurveEndsAtAB", {kcgrafPath(0, 0, 1, {0, 0}), next(13, {0, 0, 0, 0, 30, 60})}, QRectF(0, 0, 30, 60), 4},
    {"translateMovesWhatIsThere", {kcgrafPath(0, 0, 21, {0, 0, 10, 10}), next(30, {0, 0, 5, 7})},
     QRectF(5, 7, 10, 10), 5},
    {"closeGoesBackToTheStart", {kcgrafPath(0, 0, 1, {0, 0}), next(10, {10, 0}), next(10, {10, 10}), next(100)},
     QRectF(0, 0, 10, 10), 4},
    {"moveToTheCurrentPositionStartsASubpath", {kcgrafPath(0, 0, 1, {4, 4}), next(10, {8, 8}), next(3)},
     QRectF(4, 4, 4, 4), 3},
    {"nothingCommand", {kcgrafPath(0, 0, 21, {1, 1, 2, 2}), next(31)}, QRectF(1, 1, 2, 2), 5},
    {"includingItselfDoubles", {kcgrafPath(0, 0, 21, {0, 0, 10, 10}), next(101, {0, 0, 0, 0, 0})},
     QRectF(0, 0, 10, 10), 10},
    {"redefinedPathStartsEmpty", {kcgrafPath(0, 0, 21, {0, 0, 100, 100}), kcgrafPath(1, 0, 21, {2, 3, 4, 5})},
     QRectF(2, 3, 4, 5), 5},
    // structure 6 takes x1, y1, x2, y2 as millimetres: 4 pixels each
    {"structureSixConvertsBothPoints", {kcgrafPath(0, 0, 21, {1, 1, 2, 3}, 6)}, QRectF(4, 4, 8, 12), 5},
};

INSTANTIATE_TEST_SUITE_P(Graf, GrafPathTest, ::testing::ValuesIn(pathCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(GrafTest, PathIncludesAnotherPath)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 21, {0, 0, 10, 10}));
    add(*g, kcgrafPath(0, 1, 20, {50, 50, 10, 10}));
    // Path 1 is continued with a copy of path 0. The union of 0 to 10 and 50 to 60 gives bounds
    // from 0 to 60.
    add(*g, kcgrafPath(2, 1, 101, {0, 0, 0, 0, 0}));
    const auto p = g->pathAt(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->boundingRect(), QRectF(0, 0, 60, 60));
    EXPECT_EQ(g->pathAt(0)->elementCount(), 5);   // the included path stays as it was
}

// The first two floats are the start of the baseline and the third is the size in pixels. The text
// occupies the twelve bytes from offset 36, where the sixth to eighth float would be.
TEST_F(GrafTest, PathTextTakesItsTwelveBytesInTheServersCharacterSet)
{
    auto g = graf();
    QByteArray rec = kcgrafPath(0, 0, 22, {10, 40, 30});
    putU8(rec, 18, quint8(qint8(-1)));   // model font 1
    putText(rec, 36, 12, QStringLiteral("Weite 123456789"));   // cut to its 12 bytes
    add(*g, rec);
    EXPECT_TRUE(messages().isEmpty());
    const auto p = g->pathAt(0);
    ASSERT_TRUE(p);
    // The expected shape comes from Qt itself with the same font, size and baseline, so the test
    // does not depend on the fonts of the machine.
    QFont font = prog->fontCopy(-1);
    font.setPixelSize(30);
    QPainterPath want;
    want.addText(QPointF(10, 40), font, QStringLiteral("Weite 123456"));
    EXPECT_EQ(p->elementCount(), want.elementCount());
    EXPECT_EQ(p->boundingRect(), want.boundingRect());
    // An empty path on both sides would pass the two comparisons above; this makes sure that
    // letters were drawn.
    EXPECT_GT(p->boundingRect().width(), 60);
}

TEST_F(GrafTest, PathTextSizeIsHeldToAThousandPixels)
{
    auto g = graf();
    // Five million is below the limit of ten million, so the record is not dropped as a whole;
    // only the size is held back.
    QByteArray rec = kcgrafPath(0, 0, 22, {0, 0, 5e6f});
    putText(rec, 36, 12, QStringLiteral("W"));
    add(*g, rec);
    const auto p = g->pathAt(0);
    ASSERT_TRUE(p);
    EXPECT_LT(p->boundingRect().height(), 1200);
    // The lower bound shows that the text is drawn at the limit rather than left out.
    EXPECT_GT(p->boundingRect().height(), 500);
}

// Each inclusion of itself doubles the path, so without a limit twenty records would turn 5
// elements into more than five million.
TEST_F(GrafTest, SelfInclusionStopsAtTheElementLimit)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 21, {0, 0, 10, 10}));
    for (int i = 0; i < 20; ++i)
        add(*g, kcgrafPath(2, 0, 101, {0, 0, 0, 0, 0}));
    // 5 elements doubled while the result stays within the limit
    EXPECT_EQ(g->pathAt(0)->elementCount(), 5 * 8192);
    EXPECT_EQ(logged(QStringLiteral("refused: the paths would exceed their element limit")), 7);
}

// --- growth

TEST_F(GrafTest, PathBoundsWidenTheGraphicNeverNarrowIt)
{
    TestRec::Gpos pos;
    pos.pos = 13;
    pos.gro = 19;
    pos.width = 10;    // 40 pixels
    pos.height = 50;   // 200 pixels
    auto g = graf(pos);
    add(*g, kcgrafPath(0, 0, 21, {20, 30, 100, 50}));   // ends at 120, 80
    const Conv *conv = prog->getConv();
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(120));
    // The path ends at 80 pixels, well inside the 200 given, so the height keeps its 50 mm while
    // the width grows from 10 to 30 mm.
    EXPECT_DOUBLE_EQ(g->posBlock.height, 50);
    // Only the height goes beyond what is there: 300 pixels against 200, but 60 across against
    // 120. Each direction grows by itself.
    add(*g, kcgrafPath(0, 1, 21, {0, 0, 60, 300}));
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(120));
    EXPECT_DOUBLE_EQ(g->posBlock.height, conv->pix2mmV(300));
    // a path redefined smaller shrinks nothing
    add(*g, kcgrafPath(1, 0, 21, {0, 0, 5, 5}));
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(120));
}

TEST_F(GrafTest, ContinuedPathGrowsByTheBoundsOfWhatIsAdded)
{
    auto g = graf();
    const Conv *conv = prog->getConv();
    add(*g, kcgrafPath(0, 0, 1, {0, 0}));
    add(*g, kcgrafPath(2, 0, 10, {10, 10}));
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(10));
    // a curve reaches half way to its control point, not the control point itself
    add(*g, kcgrafPath(2, 0, 12, {400, 0, 0, 40}));
    // Built from the same three commands, so the expected right edge is the one Qt finds for the
    // whole path.
    QPainterPath whole;
    whole.moveTo(0, 0);
    whole.lineTo(10, 10);
    whole.quadTo(400, 0, 0, 40);
    EXPECT_NEAR(g->posBlock.width, conv->pix2mmH(whole.boundingRect().right()), 1e-6);
    // The curve from x 10 to x 0 with its control point at 400 peaks at about 202.5. Taking the
    // control point as the bound would give 400.
    EXPECT_LT(g->posBlock.width, conv->pix2mmH(210));
    EXPECT_DOUBLE_EQ(g->posBlock.height, conv->pix2mmV(40));
    // a move after a move replaces it: the second point counts
    add(*g, kcgrafPath(2, 0, 1, {300, 5}));
    add(*g, kcgrafPath(2, 0, 1, {320, 50}));
    // The last point of the path is now (320, 50), and a move alone, with nothing drawn from it,
    // already widens the graphic.
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(320));
    EXPECT_DOUBLE_EQ(g->posBlock.height, conv->pix2mmV(50));
    // a translation moves all that is there
    add(*g, kcgrafPath(2, 0, 30, {0, 0, 0, 100}));
    // The lowest point was at 50 and moves down by 100.
    EXPECT_DOUBLE_EQ(g->posBlock.height, conv->pix2mmV(150));
}

// Both records pass the limit of ten million pixels by themselves, but the shift takes the far
// corner to 18 million. That is more than QWIDGETSIZE_MAX, 16777215, the largest size Qt allows a
// widget, so the size is held there.
TEST_F(GrafTest, GrowthStopsAtWhatALayoutCanPlace)
{
    auto g = graf();
    add(*g, kcgrafPath(0, 0, 21, {0, 0, 9e6f, 9e6f}));
    add(*g, kcgrafPath(2, 0, 30, {0, 0, 9e6f, 9e6f}));
    const Conv *conv = prog->getConv();
    EXPECT_DOUBLE_EQ(g->posBlock.width, conv->pix2mmH(QWIDGETSIZE_MAX));
    EXPECT_DOUBLE_EQ(g->posBlock.height, conv->pix2mmV(QWIDGETSIZE_MAX));
}

} // namespace
