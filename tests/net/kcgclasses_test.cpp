// kcgclasses_test.cpp: graphic record classes (layout, symbol), the position block,
// the base object, the kind table and the creators by kind.
#include "netfixture.h"

#include "net/gobjcreators.h"
#include "net/records/gobjkinds.h"
#include "net/records/kcgclasses.h"
#include "support/testrecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

const uchar *bytes(const QByteArray &rec) { return reinterpret_cast<const uchar *>(rec.constData()); }

// The numbers are repeated as literals in expectSamplePos, so a change here needs the same change
// there. The fractions are exact in binary, which is why they can be compared with EXPECT_EQ.
TestRec::Gpos samplePos()
{
    TestRec::Gpos g;
    g.pos = 13;
    g.gro = 19;
    g.layind = 4;
    g.alignH = 1;
    g.alignV = 2;
    g.cellMode = 2;
    g.posFlags = 0x11;
    g.evsub = 17;
    g.parevnr = 1001;
    g.parlayevnr = 2002;
    g.parevsub = 3;
    g.x = 1.5;
    g.y = -2.25;
    g.width = 30.0;
    g.height = 12.5;
    return g;
}

// A layout record with a value in every field, the title in UTF-8 and text flag 0.
QByteArray fullLayout()
{
    // The builder supplies kind, number, position block and title; the writes below fill the
    // remaining fields byte by byte at their offsets. ReadsEveryFieldOfAFullRecord expects these
    // same values, so the two must change together.
    QByteArray rec = TestRec::kcglayout(13, 4711, samplePos(), QStringLiteral("Größe €"), 0);
    using namespace TestRec;
    putU8(rec, 8, 0xA8);
    putU8(rec, 10, 7);
    putU8(rec, 11, 0x53);
    putU8(rec, 12, 3);
    putU8(rec, 13, 1);
    // The two bytes differ, so a swapped byte order would show up in rows.
    putU16(rec, 14, 0x1234);
    putU8(rec, 16, 0x02);
    putU8(rec, 17, 0x31);
    // Bytes 18 to 21 become C0, C1, C2 and C3, so a shifted read of kept18 gives a wrong first or
    // last value.
    for (int i = 0; i < 4; ++i)
        putU8(rec, 18 + i, quint8(0xC0 + i));
    putU8(rec, 22, 0x1D);
    putU8(rec, 23, 0xE3);
    putU8(rec, 24, 252);
    putU8(rec, 25, 0xE5);
    putU8(rec, 26, 0x61);
    putU8(rec, 27, 0x41);
    putU8(rec, 28, 0x3C);
    putU8(rec, 29, 244);
    // Above 32767 on purpose: a signed 16-bit read would turn cols negative. Brush 252 and font
    // 244 do the same for single bytes.
    putU16(rec, 30, 0xBEEF);
    putU8(rec, 36, 0x24);
    putU8(rec, 37, 0x0B);
    // Eight doubles fill bytes 96 to 159, and the title follows at 160 with 128 bytes, which ends
    // the record at 288.
    putDouble(rec, 96, 2.5);
    putDouble(rec, 104, 3.5);
    putDouble(rec, 112, 7.0);
    putDouble(rec, 120, 8.0);
    putDouble(rec, 128, 1.25);
    putDouble(rec, 136, 2.25);
    putDouble(rec, 144, 3.25);
    putDouble(rec, 152, 4.25);
    return rec;
}

// The kind is a parameter because the block takes the kind of the object that owns it, 9 in a
// layout and 8 in a symbol, whatever the record holds there.
void expectSamplePos(const Kc_gposClass &p, quint8 kind)
{
    EXPECT_EQ(p.pos, 13);
    EXPECT_EQ(p.gro, 19);
    EXPECT_EQ(p.kind, kind);
    EXPECT_EQ(p.layind, 4);
    EXPECT_EQ(p.alignH, 1);
    EXPECT_EQ(p.alignV, 2);
    EXPECT_EQ(p.cellMode, 2);
    EXPECT_EQ(p.posFlags, 0x11);
    EXPECT_EQ(p.evsub, 17);
    EXPECT_EQ(p.parevnr, 1001);
    EXPECT_EQ(p.parlayevnr, 2002);
    EXPECT_EQ(p.parevsub, 3);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.25);
    EXPECT_EQ(p.width, 30.0);
    EXPECT_EQ(p.height, 12.5);
}

} // namespace

TEST(KcglayoutClass, ReadsEveryFieldOfAFullRecord)
{
    const QByteArray rec = fullLayout();
    const KcglayoutClass l(bytes(rec), quint32(rec.size()));
    EXPECT_EQ(l.objectName(), QStringLiteral("KcglayoutClass"));
    EXPECT_EQ(l.kind, 9);
    EXPECT_EQ(l.hdr.len, 288u);
    EXPECT_EQ(l.hdr.grp, 'g');
    EXPECT_EQ(l.hdr.cmd, 9);
    EXPECT_EQ(l.hdr.utf8, 0);
    EXPECT_EQ(l.byte8, 0xA8);
    EXPECT_EQ(l.laytyp, 13);
    EXPECT_EQ(l.rahmArt, 7);
    EXPECT_EQ(l.flags11, 0x53);
    EXPECT_EQ(l.fillH, 3);
    EXPECT_EQ(l.fillV, 1);
    EXPECT_EQ(l.rows, 0x1234);
    EXPECT_EQ(l.labelAlign, 0x02);
    EXPECT_EQ(l.titleState, 0x31);
    EXPECT_EQ(l.kept18[0], 0xC0);
    EXPECT_EQ(l.kept18[3], 0xC3);
    EXPECT_EQ(l.titleFlags, 0x1D);
    EXPECT_EQ(l.byte23, 0xE3);
    EXPECT_EQ(l.brush, 252);
    EXPECT_EQ(l.byte25, 0xE5);
    EXPECT_EQ(l.rahmSkip, 0x61);
    EXPECT_EQ(l.flags27, 0x41);
    EXPECT_EQ(l.flags28, 0x3C);
    EXPECT_EQ(l.font, 244);
    EXPECT_EQ(l.cols, 0xBEEF);
    EXPECT_EQ(l.evnr, 4711u);
    EXPECT_EQ(l.mouseFlags, 0x24);
    EXPECT_EQ(l.flags37, 0x0B);
    EXPECT_EQ(l.spacingH, 2.5);
    EXPECT_EQ(l.spacingV, 3.5);
    EXPECT_EQ(l.kept112[0], 7.0);
    EXPECT_EQ(l.kept112[1], 8.0);
    EXPECT_EQ(l.marginLeft, 1.25);
    EXPECT_EQ(l.marginTop, 2.25);
    EXPECT_EQ(l.marginRight, 3.25);
    EXPECT_EQ(l.marginBottom, 4.25);
    // text flag 0 would mean the 8-bit set; the title is UTF-8 all the same
    EXPECT_EQ(l.title, QStringLiteral("Größe €"));
    // The base object's pointer must lead to the block inside this very object. ASSERT is used
    // since the block is examined next.
    ASSERT_EQ(l.gpos, &l.posBlock);
    // byte 2 of the block is replaced by the kind
    expectSamplePos(l.posBlock, 9);
}

TEST(KcglayoutClass, OtherTextsFollowTheFlagButTheTitleStaysUtf8)
{
    // the same bytes read as the 8-bit set would show the UTF-8 sequences as two characters
    const QByteArray rec = TestRec::kcglayout(1, 5, TestRec::Gpos(), QStringLiteral("ä"), 1);
    const KcglayoutClass l(bytes(rec), quint32(rec.size()));
    EXPECT_EQ(l.title, QStringLiteral("ä"));
    EXPECT_EQ(l.hdr.utf8, 1);
}

TEST(KcgsymClass, ReadsColoursWithFullAlphaAndThePositionInMm)
{
    const float line[3] = {1.0f, 0.0f, 0.0f};
    const float fill[3] = {0.0f, 0.5f, 1.0f};
    TestRec::Gpos g = samplePos();
    // The arguments are code, mode, opacity, rotation, line colour, fill colour and position. The
    // colours are three floats from 0 to 1 without alpha.
    const QByteArray rec = TestRec::kcgsym(1, 3, 0.5f, 180.0f, line, fill, g);
    const KcgsymClass s(bytes(rec), quint32(rec.size()));
    EXPECT_EQ(s.objectName(), QStringLiteral("KcgsymClass"));
    EXPECT_EQ(s.kind, 8);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.opacity, 0.5f);
    EXPECT_EQ(s.rotation, 180.0f);
    // the opacity is applied when the symbol is drawn, not here
    EXPECT_EQ(s.lineColor, QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(s.fillColor.alphaF(), 1.0);
    // QColor keeps its components as integers, so 0.5 does not come back exactly; one step of
    // 1/255 is allowed. The values 0 and 1 survive unchanged.
    EXPECT_NEAR(s.fillColor.greenF(), 0.5, 1.0 / 255);
    EXPECT_EQ(s.fillColor.blueF(), 1.0);
    ASSERT_EQ(s.gpos, &s.posBlock);
    expectSamplePos(s.posBlock, 8);
}

TEST(KcgsymClass, BuiltByTheClientHasAValidHeaderAndNoShape)
{
    // No record is given, so the constructor fills in the header itself: 104 is the full size of a
    // symbol record, and group and command are those of a received one.
    const KcgsymClass s;
    EXPECT_EQ(s.hdr.len, 104u);
    EXPECT_EQ(s.hdr.grp, 'g');
    EXPECT_EQ(s.hdr.cmd, 8);
    EXPECT_EQ(s.kind, 8);
    EXPECT_EQ(s.posBlock.kind, 8);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.lineColor, QColor(Qt::black));
}

TEST(KcgsymClass, FromAWireStructureTakesItWhole)
{
    // the client fills a structure without setting its length: all of it counts
    kcgsymTyp w{};
    w.code = 12;
    w.rotation = 90.0f;
    w.fillColor[1] = 1.0f;
    w.gpos.height = 4.0;
    const KcgsymClass s(&w);
    EXPECT_EQ(s.code, 12);
    EXPECT_EQ(s.rotation, 90.0f);
    EXPECT_EQ(s.fillColor, QColor(Qt::green));
    EXPECT_EQ(s.posBlock.height, 4.0);
}

// --- fitting a record to its full size

namespace {

struct FitCase {
    const char *name;
    bool layout;        // else the symbol record
    // Must be at least 4, because the test writes the length field into the shortened record.
    int len;            // bytes given, also the length field
    bool tailKept;      // the last field of the full record is read
};

// The full sizes are 288 for a layout and 104 for a symbol. The oversize rows exceed them by 12
// and 96 bytes, which have to be ignored.
const FitCase fitCases[] = {
    {"layoutShort", true, 80, false},
    {"layoutHeaderOnly", true, 8, false},
    {"layoutExact", true, 288, true},
    {"layoutOversize", true, 300, true},
    {"symShort", false, 60, false},
    {"symExact", false, 104, true},
    {"symOversize", false, 200, true},
};

class RecordFitTest : public ::testing::TestWithParam<FitCase> {};

} // namespace

TEST_P(RecordFitTest, ShortIsZeroFilledLongerIsReadToFullSize)
{
    const FitCase &c = GetParam();
    const int full = c.layout ? 288 : 104;
    QByteArray rec;
    if (c.layout) {
        rec = fullLayout();
        // a title that fills its field without a NUL: an oversize tail must not join it
        TestRec::putText(rec, 160, 128, QString(128, QLatin1Char('T')));
    } else {
        const float line[3] = {0.25f, 0.5f, 0.75f};
        rec = TestRec::kcgsym(5, 1, 1.0f, 45.0f, line, line, samplePos());
    }
    // The record is first lengthened or cut and only then gets its length field, so that the field
    // agrees with the bytes passed on. For exact and oversize rows truncate changes nothing.
    if (c.len > full)
        rec.append(QByteArray(c.len - full, 'X'));
    rec.truncate(c.len);
    TestRec::putU32(rec, 0, quint32(c.len));
    // bytes past the record's length must never be read: poison them in the buffer
    QByteArray buffer = rec + QByteArray(400, char(0x7F));

    if (c.layout) {
        const KcglayoutClass l(bytes(buffer), quint32(c.len));
        EXPECT_EQ(l.hdr.len, quint32(c.len));
        // Only the rows of 288 and 300 bytes get here; those of 80 and 8 go to the other branch.
        if (c.len > 80) {
            EXPECT_EQ(l.marginBottom, 4.25);
            EXPECT_EQ(l.posBlock.height, 12.5);
        } else {
            // cut inside the position block: what lies before stays, the rest is zero
            EXPECT_EQ(l.posBlock.width, 0.0);
            EXPECT_EQ(l.posBlock.height, 0.0);
            EXPECT_EQ(l.spacingH, 0.0);
            EXPECT_EQ(l.marginBottom, 0.0);
            // At 80 bytes the cut falls right between y, which is still whole, and width, which is
            // gone. At 8 bytes only the header is left.
            EXPECT_EQ(l.posBlock.y, c.len > 8 ? -2.25 : 0.0);
            EXPECT_EQ(l.laytyp, c.len > 8 ? 13 : 0);
        }
        EXPECT_EQ(l.title, c.tailKept ? QString(128, QLatin1Char('T')) : QString());
    } else {
        const KcgsymClass s(bytes(buffer), quint32(c.len));
        EXPECT_EQ(s.hdr.len, quint32(c.len));
        EXPECT_EQ(s.code, 5);
        EXPECT_EQ(s.rotation, 45.0f);
        if (c.tailKept) {
            EXPECT_EQ(s.posBlock.height, 12.5);
            // Evsub takes bytes 56 to 59, so it is also the last field that survives the cut at 60
            // in the other branch.
            EXPECT_EQ(s.posBlock.evsub, 17);
        } else {
            EXPECT_EQ(s.posBlock.height, 0.0);
            EXPECT_EQ(s.posBlock.x, 0.0) << "block starts at 48, past the cut at 60 only its head";
            EXPECT_EQ(s.posBlock.evsub, 17) << "evsub at 56 lies inside the 60 bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kcg, RecordFitTest, ::testing::ValuesIn(fitCases),
                         [](const auto &i) { return std::string(i.param.name); });

// --- the position block

namespace {
struct CellCase {
    const char *name;
    qint32 parevsub;
    qint32 cell;
};
const CellCase cellCases[] = {
    {"negative", -5, 0},
    {"mostNegative", std::numeric_limits<qint32>::min(), 0},
    {"zero", 0, 0},
    {"third", 3, 3},
};
class CellTest : public ::testing::TestWithParam<CellCase> {};
} // namespace

TEST_P(CellTest, NegativeParevsubIsCellZero)
{
    TestRec::Gpos g;
    g.parevsub = GetParam().parevsub;
    const QByteArray rec = TestRec::kcglayout(13, 1, g, QString());
    const KcglayoutClass l(bytes(rec), quint32(rec.size()));
    // The stored field keeps the sign; only cell() turns a negative value into 0. Code that needs
    // the cell has to ask cell() and not read parevsub.
    EXPECT_EQ(l.posBlock.parevsub, GetParam().parevsub) << "kept as sent";
    EXPECT_EQ(l.gpos->cell(), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Kcg, CellTest, ::testing::ValuesIn(cellCases),
                         [](const auto &i) { return std::string(i.param.name); });

// --- Gobj

namespace {
// Both bases are needed: element is set from a QObject, while init() comes from GobjElement. The
// counter shows whether the call arrived.
class FakeKnopf : public QObject, public GobjElement {
public:
    void init() override { ++inits; }
    int inits = 0;
};
} // namespace

// Both objects share one element, so the count tells which init() reached it: it rises to 1 for
// kind 2 and stays there for kind 4. The elements live on the stack and are not the Gobj's to
// delete.
TEST(Gobj, InitPreparesTheButtonWidgetOfKindTwoOnly)
{
    FakeKnopf knopf;
    Kc_gposClass p2, p4;
    Gobj button(2, &p2);
    Gobj rect(4, &p4);
    button.element = &knopf;
    rect.element = &knopf;
    button.init();
    EXPECT_EQ(knopf.inits, 1);
    rect.init();
    EXPECT_EQ(knopf.inits, 1);

    // an element that is no button widget is left alone
    QObject plain;
    button.element = &plain;
    button.init();
    EXPECT_EQ(knopf.inits, 1);
}

TEST(Gobj, AssignmentTakesGeometryKindAndHiddenButKeepsElementAndBlock)
{
    Kc_gposClass pa, pb;
    // A marker for the block: if the assignment copied the block's contents, pa.evsub would become
    // 99 and not stay 0.
    pb.evsub = 99;
    Gobj a(4, &pa);
    Gobj b(6, &pb);
    QObject elemA, elemB;
    a.element = &elemA;
    b.element = &elemB;
    b.width = 10;
    b.height = 20;
    b.x = 30;
    b.y = 40;
    b.hidden = 1;
    // QObject itself cannot be assigned, so Gobj's own operator decides what moves. Element and
    // gpos stay because they tie the object to its widget and to its own block; taking over b's
    // would leave two objects sharing them.
    a = b;
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.height, 20);
    EXPECT_EQ(a.x, 30);
    EXPECT_EQ(a.y, 40);
    EXPECT_EQ(a.hidden, 1);
    EXPECT_EQ(a.kind, 6);
    EXPECT_EQ(a.element, &elemA);
    EXPECT_EQ(a.gpos, &pa);
    EXPECT_EQ(pa.evsub, 0);
}

TEST(Gobj, HasItsOwnMetaObject)
{
    Kc_gposClass p;
    Gobj g(4, &p);
    // A class that derives from QObject without its own meta object would report the name
    // "QObject" here.
    EXPECT_STREQ(g.metaObject()->className(), "Gobj");
    // The constructor writes the kind into the block it is given.
    EXPECT_EQ(p.kind, 4);
}

// --- the kind table and the creators by kind

TEST(GobjKinds, FullSizesMatchTheWireStructures)
{
    EXPECT_EQ(gobjKindInfo(9)->fullSize, sizeof(kcglayoutTyp));
    EXPECT_EQ(gobjKindInfo(8)->fullSize, sizeof(kcgsymTyp));
    // Each number from 1 to gobjKindMax must have an entry, and ASSERT stops the test before a
    // null one is used. Since 31 has none, the table ends below it.
    for (int k = 1; k <= gobjKindMax; ++k) {
        const GobjKindInfo *i = gobjKindInfo(k);
        ASSERT_NE(i, nullptr) << k;
        EXPECT_LE(i->fullSize, recordMaxLen) << i->command;
        if (i->build == GobjBuild::Object) {
            EXPECT_GT(i->fullSize, 0u) << i->command;
        }
    }
    EXPECT_EQ(gobjKindInfo(0), nullptr);
    EXPECT_EQ(gobjKindInfo(31), nullptr);
}

namespace {

// The creator is a plain function without state of its own, so it reports through these two
// variables. TearDown resets them for the next test.
std::atomic<int> creatorCalls{0};
ProgLink *creatorProg = nullptr;

// Builds a symbol whatever kind the record names, which is enough to show that the record arrived.
// The caller owns the result, hence the unique_ptr in the tests.
Gobj *countingCreator(const uchar *rec, quint32 len, ProgLink *prog)
{
    ++creatorCalls;
    creatorProg = prog;
    return new KcgsymClass(rec, len);
}

// Removes every creator a test registered, so the next test starts empty.
class CreatorTest : public ::testing::Test {
protected:
    void SetUp() override { LogTap::instance(); }
    void TearDown() override
    {
        // The creators are registered through static functions and outlive the fixture, so they
        // have to be removed one by one; registering nullptr does that.
        for (int k = 0; k <= gobjKindMax + 1; ++k)
            if (gobjKindBuiltByConnection(k))
                GobjCreators::registerCreator(k, nullptr);
        creatorCalls = 0;
        creatorProg = nullptr;
    }
    TestProg prog;
};

struct RefusedCase {
    const char *name;
    int kind;
};
// Two sorts of kind are mixed here: 1, 9 and 25 are accepted but take no creator, while the others
// are not accepted at all.
const RefusedCase refusedCases[] = {
    {"rectmod7", 7}, {"sym8", 8}, {"laybr16", 16}, {"svg21", 21}, {"scroll24", 24}, {"path26", 26},
    {"zero", 0}, {"beyondTable31", 31}, {"layout9", 9}, {"cmd1", 1}, {"cmdelem25", 25},
};
class RefusedKindTest : public CreatorTest, public ::testing::WithParamInterface<RefusedCase> {};

} // namespace

TEST_P(RefusedKindTest, BuildsNothingEvenWithCreatorsEverywhere)
{
    const int kind = GetParam().kind;
    // Goes through every value a one-byte command can have, so a refused kind cannot be explained
    // by an empty table.
    for (int k = 0; k <= 255; ++k) {
        if (gobjKindBuiltByConnection(k)) {
            ASSERT_TRUE(GobjCreators::registerCreator(k, countingCreator));
        }
    }
    EXPECT_FALSE(GobjCreators::registerCreator(kind, countingCreator));
    EXPECT_FALSE(GobjCreators::hasCreator(kind));

    QByteArray rec = TestRec::record('g', quint8(kind), 400);
    std::unique_ptr<Gobj> obj(GobjCreators::create(bytes(rec), quint32(rec.size()), &prog));
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(creatorCalls.load(), 0);
    // Being accepted and having a creator are separate questions: these three pass
    // gobjKindAccepted although create() builds nothing for them.
    const bool fromServer = kind == 1 || kind == 9 || kind == 25;
    EXPECT_EQ(gobjKindAccepted(kind), fromServer);
}

INSTANTIATE_TEST_SUITE_P(Kcg, RefusedKindTest, ::testing::ValuesIn(refusedCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CreatorTest, ARegisteredCreatorBuildsItsKind)
{
    ASSERT_TRUE(GobjCreators::registerCreator(4, countingCreator));
    EXPECT_TRUE(GobjCreators::hasCreator(4));
    EXPECT_FALSE(GobjCreators::hasCreator(6));
    // With 96 bytes this is shorter than the 104 of a symbol; the missing end reads as zero. Byte
    // 8 is the symbol's code, set to 9 to recognise the record.
    QByteArray rec = TestRec::record('g', 4, 96);
    TestRec::putU8(rec, 8, 9);
    std::unique_ptr<Gobj> obj(GobjCreators::create(bytes(rec), quint32(rec.size()), &prog));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(creatorCalls.load(), 1);
    EXPECT_EQ(creatorProg, &prog);
    // The cast is valid only because countingCreator made a KcgsymClass, although the record says
    // kind 4.
    EXPECT_EQ(static_cast<KcgsymClass *>(obj.get())->code, 9) << "the creator saw the record";
}

TEST_F(CreatorTest, AMissingCreatorIsLoggedAndBuildsNothing)
{
    // Only lines logged after the mark are counted, so messages from earlier tests do not matter.
    const qint64 mark = LogTap::instance().mark();
    QByteArray rec = TestRec::record('g', 10, 2392);
    std::unique_ptr<Gobj> obj(GobjCreators::create(bytes(rec), quint32(rec.size()), &prog));
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(LogTap::instance().count(mark, QStringLiteral("no creator for graphic kind 10")), 1);
    // a record too short to name its kind builds nothing and logs nothing
    const qint64 mark2 = LogTap::instance().mark();
    EXPECT_EQ(GobjCreators::create(bytes(rec), 5, &prog), nullptr);
    EXPECT_EQ(GobjCreators::create(nullptr, 100, &prog), nullptr);
    EXPECT_TRUE(LogTap::instance().linesSince(mark2).isEmpty());
}
