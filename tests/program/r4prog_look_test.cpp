// r4prog_look_test.cpp: colour codes, palette, fonts, frames, style-sheet rules and
// rounding of the model look, on known model records and 0.25 mm per pixel.
#include "core/modelrecords.h"
#include "net/records/kcsprofab.h"
#include "progfixture.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <cmath>

namespace {

// Model colour i: distinct in every component, so a wrong entry cannot pass.
QColor modelColour(int i) { return QColor(i, (3 * i + 7) % 256, 255 - i); }
// Keeps every component in range only while i stays at or below 200, since green is 200 - i. Entry
// 5 gives (26, 195, 25).
QColor progColour(int i) { return QColor((5 * i + 1) % 256, 200 - i, i + 20); }
// What getModCol must answer for a code that names no entry. getModBrush has no such colour and
// falls back to model entry 0.
const QColor noColour(200, 0, 200);

// Swaps known model records into baseData for one test and puts the old ones back.
class LookTest : public ::testing::Test {
protected:
    // Fills the global records before the controller is built. The old records are kept as
    // pointers, not copies, so they stay untouched while a test runs and TearDown can hang them
    // back in.
    void SetUp() override
    {
        ProgLog::instance();
        saved = {baseData.moddes, baseData.modfab, baseData.modfon, baseData.modkno};
        savedSkalf = baseData.skalf;
        savedDark = baseData.darkMode;
        // The palette belongs to the whole application, and getModCols and setColor replace it, so
        // it has to be saved as well.
        savedPalette = QApplication::palette();
        // The frame test relies on the fields of this fresh record being zero wherever it sets
        // nothing.
        baseData.moddes = new KcsmoddesClass();
        baseData.modfab = new KcsmodfabClass();
        for (int i = 0; i < modFarbeCount; ++i)
            baseData.modfab->farbe[i] = modelColour(i);
        baseData.modfon = new KcsmodfonClass();
        // Every row has its own height, so a font from the wrong row shows in its pixel size: row
        // 0 gives 2.0 / 0.5 = 4 px, row 1 gives 3.0 / 0.5 = 6 px.
        for (int r = 0; r < modFontCount; ++r) {
            baseData.modfon->familie[r] = QStringLiteral("DejaVu Sans");
            baseData.modfon->hoehe[r] = 2.0 + r;   // mm; 0.5 mm per pixel down
        }
        baseData.modkno = new KcsmodknoClass();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        // The controller goes first because it works on the records deleted below. Those are
        // reached through baseData, so a test that swaps one of these four pointers must restore
        // it before it ends.
        prog.reset();
        delete baseData.moddes;
        delete baseData.modfab;
        delete baseData.modfon;
        delete baseData.modkno;
        baseData.moddes = saved.des;
        baseData.modfab = saved.fab;
        baseData.modfon = saved.fon;
        baseData.modkno = saved.kno;
        baseData.skalf = savedSkalf;
        baseData.darkMode = savedDark;
        QApplication::setPalette(savedPalette);
    }
    // Gives the controller a program record. Tests leave this out to see the fallbacks, because
    // codes from 0 upwards need the record and negative ones do not. The fixture keeps no pointer
    // to it after setProgfab.
    void giveProgfab()
    {
        auto *rec = new KcsprofabClass();
        for (int i = 0; i < KcsprofabClass::farbCount; ++i)
            rec->farbe[i] = progColour(i);
        // A different family from the model rows, so that the family alone tells which record a
        // font came from.
        rec->fontFamilie = QStringLiteral("DejaVu Sans Mono");
        for (int i = 0; i < KcsprofabClass::fontCount; ++i)
            rec->fontHoehe[i] = 1.2 + i;   // mm
        prog->setProgfab(rec);
    }
    struct {
        KcsmoddesClass *des;
        KcsmodfabClass *fab;
        KcsmodfonClass *fon;
        KcsmodknoClass *kno;
    } saved{};
    double savedSkalf = 1.0;
    bool savedDark = false;
    QPalette savedPalette;
    std::unique_ptr<R4prog> prog;
};

// Where a resolved colour comes from: the model record, the program record, or no entry at all.
enum class Src { Model, Program, None };
// One code with its expected results. Colour and brush have separate expectations because they
// differ when the code finds no entry.
struct CodeCase {
    const char *name;
    int code;          // the byte as the records carry it, signed or unsigned
    bool withProfab;
    Src colourFrom;
    int colourEntry;
    Src brushFrom;
    int brushEntry;
};

// A byte from -1 to -127 means model entry -code - 1, so -127 is entry 126. A positive code means
// program entry code - 1, so 100 is entry 99, and 0 shares entry 0 with 1. The byte -128 names
// nothing, with or without a program record.
const CodeCase codeCases[] = {
    {"minus1", -1, true, Src::Model, 0, Src::Model, 0},
    {"unsigned255", 255, true, Src::Model, 0, Src::Model, 0},
    {"minus127", -127, true, Src::Model, 126, Src::Model, 126},
    {"unsigned129", 129, true, Src::Model, 126, Src::Model, 126},
    {"minus6", -6, false, Src::Model, 5, Src::Model, 5},
    {"zero", 0, true, Src::Program, 0, Src::Program, 0},
    {"one", 1, true, Src::Program, 0, Src::Program, 0},
    {"two", 2, true, Src::Program, 1, Src::Program, 1},
    {"hundred", 100, true, Src::Program, 99, Src::Program, 99},
    {"fiveWithoutRecord", 5, false, Src::None, 0, Src::Model, 0},
    {"zeroWithoutRecord", 0, false, Src::None, 0, Src::Model, 0},
    {"minus128", -128, true, Src::None, 0, Src::Model, 0},
    {"unsigned128", 128, false, Src::None, 0, Src::Model, 0},
};

class CodeTest : public LookTest, public ::testing::WithParamInterface<CodeCase> {};

// The entry is ignored for Src::None, so the zeros in those rows of the table carry no meaning.
QColor expected(Src s, int entry)
{
    return s == Src::Model ? modelColour(entry) : s == Src::Program ? progColour(entry) : noColour;
}

TEST_P(CodeTest, resolvesColourAndBrush)
{
    const CodeCase &c = GetParam();
    if (c.withProfab)
        giveProgfab();
    // The narrowing makes 255 and -1 the same byte, likewise 129 and -127, which is why those
    // pairs of rows expect equal results.
    const char code = char(c.code);
    EXPECT_EQ(prog->getModCol(code), expected(c.colourFrom, c.colourEntry));
    const QBrush b = prog->getModBrush(code);
    EXPECT_EQ(b.style(), Qt::SolidPattern);
    EXPECT_EQ(b.color(), expected(c.brushFrom, c.brushEntry));
}

// The row's name becomes part of the test name, so it must be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Look, CodeTest, ::testing::ValuesIn(codeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LookTest, setModColWritesTheEntryGetModColReads)
{
    // A negative code writes model entry -code - 1, here 9. The positive code below writes the
    // model entry of its own number, 10, and needs no program record.
    prog->setModCol(char(-10), QColor(1, 2, 3));
    EXPECT_EQ(baseData.modfab->farbe[9], QColor(1, 2, 3));
    prog->setModCol(char(10), QColor(4, 5, 6));
    EXPECT_EQ(baseData.modfab->farbe[10], QColor(4, 5, 6));
    prog->setModCol(char(-128), QColor(7, 8, 9));   // names no entry: nothing changes
    // Checks all the other entries, so a write for -128 that landed anywhere else in the table
    // would show.
    for (int i = 0; i < modFarbeCount; ++i) {
        if (i != 9 && i != 10) {
            EXPECT_EQ(baseData.modfab->farbe[i], modelColour(i)) << i;
        }
    }
}

// ---- fonts

TEST_F(LookTest, programFontSlots)
{
    giveProgfab();
    QFont *f0 = prog->getFont(0);
    ASSERT_NE(f0, nullptr);
    // Comparing pointers shows that both codes share one cached font, not just two equal ones.
    EXPECT_EQ(prog->getFont(1), f0);
    // There are 11 program slots, so every code tested from 11 upwards ends in the last one, slot
    // 10.
    EXPECT_EQ(prog->getFont(11), prog->getFont(50));
    EXPECT_EQ(prog->getFont(11), prog->proFont(10));
    EXPECT_NE(prog->getFont(10), prog->getFont(11));   // 10 is slot 9
    EXPECT_EQ(f0->family(), QStringLiteral("DejaVu Sans Mono"));
    // 1.2 mm at 0.5 mm per pixel = 2.4 -> 3 (always up)
    EXPECT_EQ(f0->pixelSize(), 3);
    EXPECT_EQ(prog->getFont(2)->pixelSize(), 5);   // 2.2 mm -> 4.4 -> 5
    // Weights here are on Qt 5's scale from 0 to 99, where 50 is normal.
    EXPECT_EQ(f0->weight(), 50);
    EXPECT_EQ(f0->style(), QFont::StyleNormal);
    EXPECT_EQ(f0->stretch(), 100);
}

TEST_F(LookTest, modelFontRowsAndBelowMinus20)
{
    QFont *row0 = prog->getFont(-1);
    ASSERT_NE(row0, nullptr);
    // Codes past the last model row go back to row 0. This differs from the program fonts, where
    // codes that are too high stay on the last slot.
    EXPECT_EQ(prog->getFont(-21), row0);
    EXPECT_EQ(prog->getFont(-200), row0);
    QFont *row19 = prog->getFont(-20);
    EXPECT_EQ(row19, prog->modFont(19));
    EXPECT_EQ(row0->pixelSize(), 4);                // 2.0 mm / 0.5
    EXPECT_EQ(prog->getFont(-2)->pixelSize(), 6);   // 3.0 mm / 0.5
}

TEST_F(LookTest, zoomDoublesModelFontsOnly)
{
    giveProgfab();
    // The zoom enters the model sizes only: 2.0 mm * 2 / 0.5 = 8 px, while the program font stays
    // at 1.2 / 0.5 = 2.4, rounded up to 3 px.
    baseData.skalf = 2.0;
    EXPECT_EQ(prog->getFont(-1)->pixelSize(), 8);
    EXPECT_EQ(prog->getFont(1)->pixelSize(), 3);
    // Fonts are cached with the size they were built with, so the cache must be emptied before a
    // new zoom can show.
    prog->deleteFonts();
    baseData.skalf = 1.0;
    EXPECT_EQ(prog->getFont(-1)->pixelSize(), 4);   // built anew after deleteFonts
}

TEST_F(LookTest, zoomRoundsHalfAwayFromZero)
{
    // 1.25 / 0.5 = 2.5 lies exactly between two sizes. Rounding half to even would give 2.
    baseData.modfon->hoehe[0] = 1.25;   // 2.5 px
    EXPECT_EQ(prog->getFont(-1)->pixelSize(), 3);
}

TEST_F(LookTest, programFontWithoutRecordFallsBackToModelFont)
{
    // Only messages logged after this mark are counted, so output of earlier tests does not
    // matter.
    const qint64 mark = ProgLog::instance().mark();
    QFont *f = prog->getFont(3);
    EXPECT_EQ(f, prog->getFont(-1));
    // The message may appear in either of two wordings, so both are counted. The sum of 1 expected
    // at the end also means that one report must not match both.
    auto msg155 = [&] {
        return ProgLog::instance().count(mark, QStringLiteral("Profab Modell"))
               + ProgLog::instance().count(mark, QStringLiteral(":155"));
    };
    EXPECT_EQ(msg155(), 0);   // no window yet: silent
    QWidget w;
    prog->setMainWidget(&w);
    EXPECT_EQ(prog->getFont(3), prog->getFont(-1));
    // the message comes from the GUI thread's loop, whichever thread asked
    EXPECT_EQ(msg155(), 0);
    // Delivers only the queued calls to the controller, without running a whole event loop. The
    // request made before there was a window must not have left a message behind, so exactly one
    // arrives.
    QCoreApplication::sendPostedEvents(prog.get(), QEvent::MetaCall);
    EXPECT_EQ(msg155(), 1);
    // The widget is local and dies at the end of this test, while the controller lives on until
    // TearDown.
    prog->setMainWidget(nullptr);
}

struct StilCase {
    const char *name;
    // The codes as signed values. They are stored as unsigned bytes, so -1 goes into the record as
    // 255.
    qint8 weight, style, stretch;
    int wantWeight;
    int wantStretch;   // -1: as Qt left it
    int wantStyle;     // -1: as Qt left it
};

// Weight code 0 means normal, 50, and is not the bottom of the scale, while 9 and -1 both give the
// heaviest, 99. Style 3 and stretch 5 have no mapping and must leave the font's own setting alone.
const StilCase stilCases[] = {
    {"plain", 0, 0, 0, 50, 100, QFont::StyleNormal},
    {"thin", 1, 1, 1, 0, 62, QFont::StyleItalic},
    {"extraLight", 2, 2, 2, 12, 75, QFont::StyleOblique},
    {"light", 3, 0, 3, 25, 125, QFont::StyleNormal},
    {"normal4", 4, 0, 4, 37, 150, QFont::StyleNormal},
    {"medium", 5, 0, 0, 57, 100, QFont::StyleNormal},
    {"demiBold", 6, 0, 0, 63, 100, QFont::StyleNormal},
    {"bold", 7, 0, 0, 75, 100, QFont::StyleNormal},
    {"extraBold", 8, 0, 0, 87, 100, QFont::StyleNormal},
    {"weight9", 9, 0, 0, 99, 100, QFont::StyleNormal},
    {"weightMinus1", -1, 0, 0, 99, 100, QFont::StyleNormal},
    {"stretch5Unchanged", 0, 3, 5, 50, -1, -1},
};

class StilTest : public LookTest, public ::testing::WithParamInterface<StilCase> {};

TEST_P(StilTest, mapsCodes)
{
    const StilCase &c = GetParam();
    // Row 4 is the one that font code -5 reads, as 5 - 1 = 4.
    baseData.modfon->stil[4][0] = quint8(c.weight);
    baseData.modfon->stil[4][1] = quint8(c.style);
    baseData.modfon->stil[4][2] = quint8(c.stretch);
    // Supplies Qt's own defaults for the rows marked -1, so the test does not depend on what those
    // defaults are.
    const QFont untouched(QStringLiteral("DejaVu Sans"));
    QFont *f = prog->getFont(-5);
    EXPECT_EQ(f->weight(), c.wantWeight);
    EXPECT_EQ(f->stretch(), c.wantStretch < 0 ? untouched.stretch() : c.wantStretch);
    EXPECT_EQ(int(f->style()), c.wantStyle < 0 ? int(untouched.style()) : c.wantStyle);
}

INSTANTIATE_TEST_SUITE_P(Look, StilTest, ::testing::ValuesIn(stilCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- frames, rounding, style sheets

TEST_F(LookTest, frameKinds)
{
    // kind 3: width at 288, style at 141, radius at 200 (offsets of the design record)
    baseData.moddes->mass[(288 - 144) / 8] = 1.0;
    // The switches are bytes starting at offset 104, so 141 is index 37. The measures are
    // eight-byte doubles starting at 144, so 288 is index 18 and 200 is index 7.
    baseData.moddes->schalter[141 - 104] = 4;
    baseData.moddes->mass[(200 - 144) / 8] = 0.5;
    // Start values that no expected result equals, so an output that getModRahm fails to write is
    // noticed.
    double w = -1, r = -1;
    char s = -1;
    prog->getModRahm(3, w, s, r);
    // Frame measures come back in pixels at 0.25 mm each: 1.0 mm is 4 and 0.5 mm is 2. The font
    // sizes above use 0.5 mm per pixel instead.
    EXPECT_DOUBLE_EQ(w, 4.0);
    EXPECT_EQ(s, 4);
    EXPECT_DOUBLE_EQ(r, 2.0);
    prog->getModRahm(0, w, s, r);   // kind 0 reads other fields, all zero here
    EXPECT_DOUBLE_EQ(w, 0.0);
    prog->getModRahm(8, w, s, r);
    EXPECT_DOUBLE_EQ(w, 0.0);
    EXPECT_EQ(s, 0);
    EXPECT_DOUBLE_EQ(r, 0.0);
    // The call before left zeros here. Without new values, a kind of -1 that wrote nothing would
    // pass too.
    w = r = 9;
    prog->getModRahm(-1, w, s, r);
    EXPECT_DOUBLE_EQ(w + r, 0.0);
}

struct RoundCase {
    const char *name;
    double mm, want;
};
const RoundCase roundCases[] = {
    {"hundredthIsOnePixel", 0.01, 0.25}, {"minusOneIsZero", -1.0, 0.0}, {"zero", 0.0, 0.0},
    {"down", 0.3, 0.25},                 {"halfUp", 0.375, 0.5},        {"many", 2.6, 2.5},
};
class RoundTest : public LookTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundTest, everyModel)
{
    const RoundCase &c = GetParam();
    baseData.modfon->hoehe[7] = c.mm;
    baseData.moddes->mass[0] = c.mm;
    baseData.moddes->mass[51] = c.mm;
    baseData.moddes->mass2 = c.mm;
    baseData.modkno->knoMass[2] = c.mm;
    prog->roundModFon();
    prog->roundModDes();
    prog->roundModKno();
    EXPECT_DOUBLE_EQ(baseData.modfon->hoehe[7], c.want);
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[0], c.want);
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[51], c.want);
    EXPECT_DOUBLE_EQ(baseData.moddes->mass2, c.want);
    EXPECT_DOUBLE_EQ(baseData.modkno->knoMass[2], c.want);
    // A local record is enough, because roundProFab changes the record it is given and not one
    // held by the controller.
    KcsprofabClass rec;
    rec.fontHoehe[10] = rec.rahmBreite = rec.mass = rec.mass2 = c.mm;
    rec.fontHoehe[0] = 0.01;
    prog->roundProFab(rec);
    EXPECT_DOUBLE_EQ(rec.fontHoehe[10], c.want);
    EXPECT_DOUBLE_EQ(rec.rahmBreite, c.want);
    EXPECT_DOUBLE_EQ(rec.mass, c.want);
    EXPECT_DOUBLE_EQ(rec.mass2, c.want);
    EXPECT_DOUBLE_EQ(rec.fontHoehe[0], 0.01);   // the other heights stay in mm
}
INSTANTIATE_TEST_SUITE_P(Look, RoundTest, ::testing::ValuesIn(roundCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LookTest, roundModDesLeavesTheStepAndFraction)
{
    // The index follows from the offset: 144 + 26 * 8 = 352. Entries 26 and 27 must stay as they
    // are, and their neighbour 25 shows that rounding did run.
    baseData.moddes->mass[26] = 0.3;   // offset 352
    baseData.moddes->mass[27] = 0.3;   // offset 360
    baseData.moddes->mass[25] = 0.3;   // offset 344
    prog->roundModDes();
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[26], 0.3);
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[27], 0.3);
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[25], 0.25);
}

struct BgCase {
    const char *name;
    int kind;
    int textEntry, groundEntry;   // model entries; -1: the fixed white of kind 99
};
// Kinds 0 and 6 share one pair of entries, and so do 1 and 5. Kind 99 reads no model entry at all.
const BgCase bgCases[] = {
    {"kind0", 0, 6, 5},   {"kind6", 6, 6, 5},     {"kind2", 2, 35, 22},   {"kind3", 3, 96, 95},
    {"kind4", 4, 106, 101}, {"kind7", 7, 4, 119}, {"kind1", 1, 21, 20},   {"kind5", 5, 21, 20},
    {"kind99", 99, -1, -1},
};
class BgTest : public LookTest, public ::testing::WithParamInterface<BgCase> {};

TEST_P(BgTest, exactRule)
{
    const BgCase &c = GetParam();
    const auto hex = [](int entry) {
        return entry < 0 ? QStringLiteral("#FFFFFF") : modelColour(entry).name();
    };
    // The rule is compared as a whole string, so spaces and the case of hex digits count. The
    // border takes entry 88 for every kind but 99. Kind 2 gives border #580fa7, text #2370dc and
    // ground #1649e9.
    const QString want = QStringLiteral("QLabel { margin:0 0 0 0px; padding:0 0 0 0px; border: 0px; "
                                        "border-style:solid; border-color:%1;  color:%2;background-color:%3;}")
                             .arg(c.textEntry < 0 ? hex(-1) : hex(88), hex(c.textEntry), hex(c.groundEntry));
    EXPECT_EQ(prog->getBgStyle(QStringLiteral("QLabel"), char(c.kind)), want);
}
INSTANTIATE_TEST_SUITE_P(Look, BgTest, ::testing::ValuesIn(bgCases),
                         [](const auto &c) { return std::string(c.param.name); });

// ---- palette

TEST_F(LookTest, getModColsBuildsThePalette)
{
    // Goes from the model record to the application's palette. setModCols, tested further down,
    // goes the other way.
    prog->getModCols();
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), modelColour(5));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Window), modelColour(123));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window), modelColour(0));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::ToolTipBase), modelColour(52));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText), modelColour(70));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), modelColour(78));
    // The five shading roles have no entries of their own here. All three groups derive four of
    // them from the active button colour, entry 62, and the shadow is plain black.
    const QColor button = modelColour(62);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(p.color(g, QPalette::Light), button.lighter(150));
        EXPECT_EQ(p.color(g, QPalette::Midlight), button.lighter(125));
        EXPECT_EQ(p.color(g, QPalette::Mid), button.darker(200));
        EXPECT_EQ(p.color(g, QPalette::Dark), button.darker(300));
        EXPECT_EQ(p.color(g, QPalette::Shadow), QColor(Qt::black));
    }
}

QPalette knownPalette()
{
    QPalette p;
    // One counter runs through all groups and roles, so a colour taken from the wrong group or
    // role differs in its red part.
    int n = 10;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            p.setColor(g, QPalette::ColorRole(r), QColor(n % 256, (n * 7) % 256, (n * 13) % 256)), ++n;
    }
    return p;
}

TEST_F(LookTest, setModColsLightMode)
{
    const QPalette p = knownPalette();
    baseData.darkMode = false;
    prog->setModCols(p);
    // Turns a negative code into its table index, so the expectations can be written with codes:
    // -85 is index 84.
    const auto entry = [](int code) { return baseData.modfab->farbe[-code - 1]; };
    EXPECT_EQ(entry(-1), p.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(entry(-85), p.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(entry(-6), p.color(QPalette::Inactive, QPalette::AlternateBase));
    EXPECT_EQ(entry(-61), p.color(QPalette::Disabled, QPalette::Button));
    EXPECT_EQ(entry(-104), p.color(QPalette::Active, QPalette::Light));
    EXPECT_EQ(entry(-15), p.color(QPalette::Inactive, QPalette::Shadow));
    EXPECT_EQ(entry(-101), p.color(QPalette::Active, QPalette::Link));
    // A fixed colour in light mode. In dark mode the same code takes the palette's button text.
    EXPECT_EQ(entry(-72), QColor(Qt::black));
    EXPECT_EQ(entry(-112), modelColour(111));   // not named: kept
    EXPECT_EQ(entry(-53), modelColour(52));
}

TEST_F(LookTest, setModColsDarkMode)
{
    const QPalette p = knownPalette();
    baseData.darkMode = true;
    prog->setModCols(p);
    const auto entry = [](int code) { return baseData.modfab->farbe[-code - 1]; };
    // These three are fixed dark-mode colours that do not come from the palette. Light mode keeps
    // the old value of -112.
    EXPECT_EQ(entry(-112), QColor(0x3a, 0x6b, 0x11));
    EXPECT_EQ(entry(-117), QColor(0xcc, 0xcc, 0xcc));
    EXPECT_EQ(entry(-58), QColor(0xcf, 0x66, 0x79));
    const QColor light = p.color(QPalette::Active, QPalette::Light);
    EXPECT_EQ(entry(-53), light);
    // Derived and not read from a role: darker(200) halves the brightness of the active Light
    // colour.
    EXPECT_EQ(entry(-119), light.darker(200));
    EXPECT_EQ(entry(-62), p.color(QPalette::Active, QPalette::Dark));
    const QColor hiText = p.color(QPalette::Active, QPalette::HighlightedText);
    for (int code : {-65, -66, -71, -13, -15})
        EXPECT_EQ(entry(code), hiText) << code;
    EXPECT_EQ(entry(-72), p.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(entry(-1), p.color(QPalette::Active, QPalette::Window));
}

TEST_F(LookTest, setColorWithTokenTakesTheServerColours)
{
    auto server = std::make_unique<KcsmodfabClass>();
    // The modulo keeps progColour within its valid range for the longer model table.
    for (int i = 0; i < modFarbeCount; ++i)
        server->farbe[i] = progColour(i % 100);
    // The fixture does not save these two, so the test has to put them back itself.
    KcsmodfabClass *savedServer = baseData.modfabServer;
    auto savedToken = baseData.sessionToken;
    baseData.modfabServer = server.get();
    baseData.sessionToken = std::make_shared<const QByteArray>(48, 'x');
    prog->setColor();
    EXPECT_EQ(baseData.modfab->farbe[5], progColour(5));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), progColour(5));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles));
    // byte 104 of the design asks for the system palette even with a token
    baseData.moddes->schalter[0] = 1;
    // Taken before the second setColor. Its window colour is now progColour(5), while the server's
    // entry 0 is progColour(0), so the check below can tell the two sources apart.
    const QPalette sys = QApplication::palette();
    prog->setColor();
    EXPECT_EQ(baseData.modfab->farbe[0], sys.color(QPalette::Active, QPalette::Window));
    // baseData only borrows the server record, so the pointer must be restored before the local
    // owner frees it. The checks above are EXPECTs, which let the test run on to this point even
    // when one fails.
    baseData.modfabServer = savedServer;
    baseData.sessionToken = savedToken;
}

} // namespace
