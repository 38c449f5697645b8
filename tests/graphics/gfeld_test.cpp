// gfeld_test.cpp: the field object built from its record: how it measures itself and
// what it paints (label, value, bullets, check marks, error marker, customize symbols).
#include "paintfixture.h"

#include "graphics/gfeld.h"
#include "net/records/kcgknopf.h"
#include "support/testrecords.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

using namespace TestRec;
using painttest::count;
using painttest::countNear;
using painttest::differing;

// Model colours the field uses, each an entry of its own (code -c is entry c - 1).
const QColor valueBg(250, 250, 200);    // -55
// The colours differ clearly from one another, so counting pixels of one colour tells which part
// of the field was painted.
const QColor outputBg(200, 250, 250);   // -59
const QColor valueInk(200, 0, 0);       // -60
const QColor labelInk(0, 0, 160);       // -9
const QColor markPen(0, 0, 0);          // -105
const QColor markFill(0, 200, 0);       // -106
const QColor checkLine(90, 40, 0);      // -57

// Fixture that builds fields straight from record bytes, without a connection. Measuring tests
// read the members that the constructor has filled; painting tests put the field into a layout and
// count pixels in the image.
class FeldTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        // The base setup comes first and these entries then replace its values. Code -55 is found
        // in entry 54.
        fab.farbe[54] = valueBg;
        fab.farbe[58] = outputBg;
        fab.farbe[59] = valueInk;
        fab.farbe[8] = labelInk;
        fab.farbe[104] = markPen;
        fab.farbe[105] = markFill;
        fab.farbe[56] = checkLine;
        // VisibleWidthIsCappedByTheModel relies on this 40.
        des.schalter[3] = 40;   // widest visible width
        des.schalter[4] = 6;    // extra-text column
        des.mass[10] = 0.5;     // field frame 0.5 mm: 2 px across
    }

    // A len below 832 cuts the record short. The bytes are gone when this returns, so the
    // constructor has to copy what it needs. Without a program of its own the field uses the
    // fixture's.
    std::unique_ptr<Gfeld> make(const Feld &f, quint32 len = 832, R4prog *p = nullptr)
    {
        const QByteArray rec = kcgfeld(f, len);
        return std::make_unique<Gfeld>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                       p ? p : prog.get());
    }

    // The field as the only object of a laid-out layout at (5, 5), painted.
    QImage paintField(Gfeld *field, Glayout *&lay, bool customize = false)
    {
        Glayout &l = layout(Laytyp::VER, 400, 100);
        l.customizeMode = customize ? 1 : 0;
        // The field has to know its layout before it is painted, as no layout pass runs here to
        // connect the two.
        field->setParlayout(&l);
        // Placed by hand for the same reason, so the rectangles in the tests are measured from
        // this corner.
        field->x = 5;
        field->y = 5;
        // Callers release their unique_ptr into this function, so from here on the layout's list
        // is what holds the field. Tests get at it again through the lay argument.
        l.objects.append(field);
        lay = &l;
        return paint(l, 400, 100);
    }

    // The value box in whole pixels, one pixel smaller on each side so that frame and blended edge
    // pixels are not counted. A box at 10, 7 of 20 by 16 becomes 11, 8 of 18 by 14.
    QRect valueRect(const Gfeld &f) const
    {
        return QRectF(f.x + f.valueX, f.y + f.valueY, f.valueW, f.valueH).toRect().adjusted(1, 1, -1, -1);
    }

    static void setValue(Gfeld &f, const QString &v, quint8 mode = 0)
    {
        // Must come before the mode is set: a new field has no feldtx, and setValueText creates
        // it.
        f.setValueText(v);
        f.feldtx->mode = mode;
    }

    // The measuring tests compute their expected widths from this font, so it has to be the one
    // the field measures with.
    QFontMetricsF metrics() const { return QFontMetricsF(*prog->getFont(-1)); }
};

// A server may send fewer bytes than the full record. What lies beyond the end reads as zero, so
// the texts come out empty while the value length, inside the first 300 bytes, still counts.
TEST_F(FeldTest, ShortRecordReadsAsZeroFilled)
{
    Feld f;
    f.valueLen = 6;
    f.label = QStringLiteral("Name");
    f.description = QStringLiteral("Beschreibung");
    f.fieldName = QStringLiteral("name");
    auto field = make(f, 300);
    EXPECT_TRUE(field->label.isEmpty());
    EXPECT_TRUE(field->description.isEmpty());
    EXPECT_TRUE(field->fieldName.isEmpty());
    EXPECT_EQ(field->visWidth, 6);   // from the value length
    EXPECT_EQ(field->labelW, 0);
    QFontMetricsF fm = metrics();
    // Without a type letter the width is the average character width times the 6 characters, plus
    // an i on either side as margin.
    EXPECT_DOUBLE_EQ(field->valueW, 6 * Conv::getZb(&fm) + 2 * fm.horizontalAdvance(QLatin1Char('i')));
}

TEST_F(FeldTest, VisibleWidthIsCappedByTheModel)
{
    Feld f;
    // 200 characters are cut to the model's 40. A visible width given in the record, 12 below,
    // takes precedence over the value length.
    f.valueLen = 200;
    EXPECT_EQ(make(f)->visWidth, 40);
    f.visibleWidth = 12;
    EXPECT_EQ(make(f)->visWidth, 12);
}

// One row of the width table. With a sample text, chars and unit are ignored; otherwise the width
// is chars times the width that unit selects.
struct WidthCase {
    const char *name;
    char type;
    quint32 len;
    quint8 visible;
    const char *sample;   // the text whose width the value box takes; null: by characters
    double chars;         // visible characters at the digit (d), W (w) or average (a) width
    char unit;
};

class FeldWidthTest : public FeldTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(FeldWidthTest, ValueWidthByTypeLetter)
{
    const WidthCase &c = GetParam();
    Feld f;
    f.valueType = c.type;
    f.valueLen = c.len;
    f.visibleWidth = c.visible;
    auto field = make(f);
    QFontMetricsF fm = metrics();
    // The margin around the value, two widths of the letter i, is part of valueW in all cases.
    const double i2 = 2 * fm.horizontalAdvance(QLatin1Char('i'));
    double expected = 0;
    if (c.sample)
        expected = fm.horizontalAdvance(QString::fromLatin1(c.sample));
    else if (c.unit == 'd')
        expected = c.chars * fm.horizontalAdvance(QStringLiteral("1234567890")) / 10;
    else if (c.unit == 'w')
        expected = c.chars * fm.horizontalAdvance(QLatin1Char('W'));
    else
        expected = c.chars * Conv::getZb(&fm);
    // Compared with a tiny tolerance, because the field may add the same parts in another order
    // and round differently.
    EXPECT_NEAR(field->valueW, expected + i2, 1e-9);
}

// Dates, stamps and the usual times take the width of a full sample. For numberE the visible 8
// wins over the length 12. A time of length 6 has no sample and falls back to digits. Three
// characters of text get room for three Ws, while twenty are measured with the average width.
const WidthCase widthCases[] = {
    {"date", 'D', 8, 0, "24.04.2018", 0, 0},
    {"numberE", 'E', 12, 8, nullptr, 8, 'd'},
    {"numberH", 'H', 5, 0, nullptr, 5, 'd'},
    {"stamp19", 'Q', 19, 0, "24.04.2018 17:28:11", 0, 0},
    {"stamp16", 'Q', 16, 0, "24.04.2018 17:28", 0, 0},
    {"stampLong", 'Q', 26, 0, "24.04.2018 17:28:11,123456", 0, 0},
    {"time8", 'T', 8, 0, "12:24:23", 0, 0},
    {"time5", 'T', 5, 0, "12:24", 0, 0},
    {"timeOther", 'T', 6, 6, nullptr, 6, 'd'},
    {"narrowText", 'X', 3, 0, nullptr, 3, 'w'},
    {"wideText", 'X', 20, 0, nullptr, 20, 'a'},
};

// The row's name becomes part of the test name, so it must be unique and may contain letters,
// digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Types, FeldWidthTest, ::testing::ValuesIn(widthCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeldTest, CheckBoxIsSquare)
{
    Feld f;
    f.style = 2;
    auto field = make(f);
    EXPECT_DOUBLE_EQ(field->valueW, field->valueH);
}

// Builds the same field twice, with the label on the left and above, and checks both against the
// font. With a label 80 wide, an i of 3 and the frame of 2, the value on the left starts at 80 + 6
// + 2 = 88.
TEST_F(FeldTest, LabelLeftOrAbove)
{
    Feld f;
    f.label = QStringLiteral("Postleitzahl");
    auto left = make(f);
    f.flags11 = KCG_FELD_ABOVE;
    auto above = make(f);
    const QFontMetricsF fm = metrics();
    const double i = fm.horizontalAdvance(QLatin1Char('i'));
    const double frame = 2;   // 0.5 mm
    // Fatal, because the formulas below all build on this frame.
    ASSERT_DOUBLE_EQ(left->frameW, frame);
    EXPECT_DOUBLE_EQ(left->valueX, fm.horizontalAdvance(f.label) + 2 * i + frame);
    EXPECT_DOUBLE_EQ(left->valueY, frame);
    EXPECT_DOUBLE_EQ(above->valueX, 0);
    // The gap between label line and value is the width of a blank, used here as a vertical
    // distance.
    EXPECT_DOUBLE_EQ(above->valueY, left->lineH + frame + fm.horizontalAdvance(QLatin1Char(' ')));
    // above: taller by the label line, narrower by the label
    EXPECT_DOUBLE_EQ(above->height, left->height + above->valueY - left->valueY);
    EXPECT_LT(above->width, left->width);
    EXPECT_DOUBLE_EQ(left->height, left->valueH + left->valueY + frame);
}

TEST_F(FeldTest, InfoButtonWidthWithoutAndWithTouch)
{
    Feld f;
    f.infoButton = 1;
    auto plain = make(f);
    const double h = plain->frameBoxH;
    EXPECT_DOUBLE_EQ(plain->knopfH, h);
    // Four fifths of the height, rounded, then raised to an even number. A height of 21 gives
    // 16.8, rounded to 17 and raised to 18; a height of 22 gives 17.6 and thus 18 at once.
    double w = std::floor(0.8 * h + 0.5);
    if (std::fmod(w, 2.0) != 0)
        w += 1;
    EXPECT_DOUBLE_EQ(plain->knopfW, w);
    EXPECT_EQ(std::fmod(plain->knopfW, 2.0), 0);

    kcrbhwinfoTyp hw = quarterMillimetre();
    // This hardware flag makes the program count as a touch device, where the button is square to
    // be easier to hit.
    hw.flags |= 0x80;
    // Declared before the field that refers to it, so it is destroyed after it.
    R4prog touchProg(2, hw);
    auto touch = make(f, 832, &touchProg);
    EXPECT_DOUBLE_EQ(touch->knopfW, touch->frameBoxH);
    ASSERT_NE(plain->infoRecord, nullptr);
    EXPECT_EQ(plain->infoRecord->typ, 12);
    // The button joins on where the value's frame ends on the right.
    EXPECT_DOUBLE_EQ(plain->infoRecord->posBlock.x, plain->valueX + plain->frameRight);
}

TEST_F(FeldTest, ButtonStyleTakesTheValuesPlace)
{
    Feld f;
    f.infoButton = 1;
    f.label = QStringLiteral("Wahl");
    auto plain = make(f);
    f.style = 5;
    auto button = make(f);
    ASSERT_NE(button->infoRecord, nullptr);
    // Read from the plain field, since the button style sets its own frameW to zero.
    const double frame = plain->frameW;
    EXPECT_DOUBLE_EQ(button->infoRecord->posBlock.x, plain->valueX - frame);
    // The button covers left frame, value, the usual button and right frame. With a value of 60, a
    // frame of 2 and a button of 18 it is 60 + 2 + 18 + 2 = 82 wide.
    EXPECT_DOUBLE_EQ(button->infoRecord->posBlock.width, plain->valueW + frame + button->knopfW + frame);
    // A negative right edge keeps the rule that a button starts at valueX + frameRight: it now
    // gives valueX less the frame, the left edge of the whole area.
    EXPECT_DOUBLE_EQ(button->frameRight, -frame);
    EXPECT_DOUBLE_EQ(button->frameW, 0);
    EXPECT_EQ(button->infoRecord->anordnung, 2);
    EXPECT_EQ(button->infoRecord->style, 0x12);
    EXPECT_TRUE(button->flags10 & KCG_FELD_PICKER);
}

TEST_F(FeldTest, OutputOnlyReservesRoomWithoutButton)
{
    Feld f;
    f.infoButton = 1;
    auto input = make(f);
    f.access = 1;
    auto output = make(f);
    EXPECT_EQ(output->infoRecord, nullptr);
    // The room stays reserved, so a field keeps its width when it changes between input and
    // output.
    EXPECT_DOUBLE_EQ(output->width, input->width);
}

TEST_F(FeldTest, BracketTextFromFieldName)
{
    Feld f;
    f.flags11 = KCG_FELD_BRACKET;
    f.fieldName = QStringLiteral("gewicht[kg]");
    auto field = make(f);
    EXPECT_EQ(field->bracketText, QStringLiteral("kg"));
    f.fieldName = QStringLiteral("gewicht[]");
    // Empty brackets are valid and give an empty text.
    EXPECT_TRUE(make(f)->bracketText.isEmpty());
}

TEST_F(FeldTest, ToolTextSkipsADescriptionEqualToTheLabel)
{
    Feld f;
    f.label = QStringLiteral("Ort");
    f.description = QStringLiteral("Ort");
    f.structName = QStringLiteral("adr");
    f.fieldName = QStringLiteral("ort");
    // The description equals the label and would show the same word twice, so it is dropped.
    EXPECT_EQ(make(f)->getToolText(), QStringLiteral("Ort [adr.ort]"));
    f.description = QStringLiteral("Wohnort");
    auto field = make(f);
    setValue(*field, QStringLiteral("x"), KCG_FELDTX_MSG);
    // With the message flag set, the record's text is the message, and it follows as the last line
    // of the tool text.
    field->feldtx->text = QStringLiteral("unbekannt");
    EXPECT_EQ(field->getToolText(), QStringLiteral("Wohnort<br>Ort [adr.ort]<br>unbekannt"));
}

// --- painting

TEST_F(FeldTest, ValueIsPaintedOnItsBackground)
{
    Feld f;
    f.label = QStringLiteral("Ort");
    auto field = make(f);
    setValue(*field, QStringLiteral("WWW"));
    Glayout *l = nullptr;
    const QImage img = paintField(field.release(), l);
    Gfeld *p = Glayout::feldOf(l->objects.first());
    const QRect v = valueRect(*p);
    EXPECT_GT(count(img, v, valueBg), 0);
    EXPECT_GT(countNear(img, v, valueInk, 40), 0);
    const QRect label = QRectF(p->x, p->y + p->labelY, p->labelW, p->lineH).toRect();
    EXPECT_GT(countNear(img, label, labelInk, 40), 0);
}

// Counterpart to the test above: the same value rectangle, but the button lies there, so neither
// the value's background nor its ink may appear.
TEST_F(FeldTest, ButtonStyleNeverDrawsItsValue)
{
    Feld f;
    f.style = 5;
    f.infoButton = 1;
    f.label = QStringLiteral("Wahl");
    auto field = make(f);
    setValue(*field, QStringLiteral("WWWW"));
    Glayout *l = nullptr;
    const QImage img = paintField(field.release(), l);
    Gfeld *p = Glayout::feldOf(l->objects.first());
    const QRect v = valueRect(*p);
    EXPECT_EQ(count(img, v, valueBg), 0);
    EXPECT_EQ(countNear(img, v, valueInk, 40), 0);
}

TEST_F(FeldTest, PasswordShowsOneBulletPerCharacter)
{
    // Paints a field that differs from the others in access and value alone, so a difference
    // between two images comes from the value.
    auto image = [&](quint8 access, const QString &v) {
        Feld f;
        f.access = access;
        f.valueType = 'W';   // left-aligned: the same start for every length
        auto field = make(f);
        setValue(*field, v);
        Glayout *l = nullptr;
        return paintField(field.release(), l);
    };
    const QImage secret = image(4, QStringLiteral("abc"));
    const QImage three = image(0, QString(3, QChar(0x25CF)));
    const QImage two = image(0, QString(2, QChar(0x25CF)));
    const QImage plain = image(0, QStringLiteral("abc"));
    const QRect all(0, 0, 400, 100);
    // The password "abc" must match, pixel for pixel, an open field that holds three bullet
    // characters.
    EXPECT_EQ(differing(secret, three, all), 0);
    // This and the next check prove that the comparison can tell images apart: two bullets or the
    // plain text would be noticed.
    EXPECT_GT(differing(secret, two, all), 0);
    EXPECT_GT(differing(secret, plain, all), 0);
    // An empty password shows nothing, not even a placeholder.
    EXPECT_EQ(countNear(image(4, QString()), all, valueInk, 40), 0);
}

// One row of the check mark table. Style 1 and style 2 both show a yes or no value, and mark tells
// whether ink is expected for it.
struct CheckCase {
    const char *name;
    quint8 style;
    const char *value;
    bool mark;
};

class FeldCheckTest : public FeldTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FeldCheckTest, MarkOnlyForYesOrOne)
{
    const CheckCase &c = GetParam();
    Feld f;
    f.style = c.style;
    f.valueLen = 1;
    auto field = make(f);
    setValue(*field, QString::fromLatin1(c.value));
    Glayout *l = nullptr;
    const QImage img = paintField(field.release(), l);
    Gfeld *p = Glayout::feldOf(l->objects.first());
    // The mark may be drawn in the value's ink or in the check line colour depending on the style,
    // so both are added up.
    const int inked = countNear(img, valueRect(*p), valueInk, 40) + countNear(img, valueRect(*p), checkLine, 40);
    if (c.mark)
        EXPECT_GT(inked, 4);
    else
        EXPECT_EQ(inked, 0);
}

// Values that begin with j or are 1 set the mark; no, zero and the empty value leave the box
// blank.
const CheckCase checkCases[] = {
    {"markJa", 1, "ja", true}, {"markOne", 1, "1", true},  {"markNein", 1, "nein", false},
    {"markZero", 1, "0", false}, {"markEmpty", 1, "", false}, {"boxJa", 2, "j", true},
    {"boxZero", 2, "0", false},
};

INSTANTIATE_TEST_SUITE_P(Values, FeldCheckTest, ::testing::ValuesIn(checkCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FeldTest, ErrorMarkerWithMessageFlag)
{
    Feld f;
    f.label = QStringLiteral("Menge mit Etikett");
    // Builds two fields from the same record that differ in the message flag alone, so the
    // rectangles taken from the first one fit the second as well.
    auto make2 = [&](quint8 mode) {
        auto field = make(f);
        setValue(*field, QStringLiteral("12"), mode);
        return field;
    };
    Glayout *l = nullptr;
    const QImage marked = paintField(make2(KCG_FELDTX_MSG).release(), l);
    Gfeld *p = Glayout::feldOf(l->objects.first());
    const QRect v = valueRect(*p);
    // The square to the left of the value, as high as the value and ending at its frame. With
    // valueX 150, valueH 18 and a frame of 2 it reaches from 130 to 148.
    const QRect marker = QRectF(p->x + p->valueX - p->valueH - p->frameW, p->y + p->valueY, p->valueH, p->valueH)
                             .toRect();
    // More than half the area is enough, because the digits of the value cover some of the brush.
    EXPECT_GT(count(marked, v, markFill), v.width() * v.height() / 2);   // marker brush behind the value
    EXPECT_GT(countNear(marked, marker, markFill, 30), 0);
    const QImage plain = paintField(make2(0).release(), l);
    EXPECT_EQ(count(plain, v, markFill), 0);
    EXPECT_EQ(countNear(plain, marker, markFill, 30), 0);
}

TEST_F(FeldTest, CustomizeModeShowsSymbolsAndNoValue)
{
    // Returns the value rectangle with the image, since the field is known here only through the
    // layout it was painted in.
    auto image = [&](quint8 visibility, bool customize) {
        Feld f;
        f.label = QStringLiteral("Feld");
        f.visibility = visibility;
        auto field = make(f);
        setValue(*field, QStringLiteral("WWWWW"));
        Glayout *l = nullptr;
        QImage img = paintField(field.release(), l, customize);
        return std::make_pair(img, valueRect(*Glayout::feldOf(l->objects.first())));
    };
    const auto [included, v] = image(0, true);
    const auto excluded = image(KCG_FELD_EXCLUDED, true).first;
    // The ink of the five Ws must be missing while customizing; the last check shows that the same
    // value is painted in normal mode.
    EXPECT_EQ(countNear(included, v, valueInk, 40), 0);
    EXPECT_GT(countNear(included, v, markFill, 30), 0);
    EXPECT_GT(countNear(excluded, v, markFill, 30), 0);
    EXPECT_GT(differing(included, excluded, v), 0);   // symbol 7 against symbol 11
    const auto normal = image(0, false);
    EXPECT_GT(countNear(normal.first, normal.second, valueInk, 40), 0);
}

// A field whose text record has not arrived has a null feldtx. Reading the value must cope with
// that and leave it null; setting a value creates the record.
TEST_F(FeldTest, ValueOfAFieldWithoutRecordIsMadeOnDemand)
{
    Feld f;
    f.g.evsub = 4;
    f.g.parevnr = 9;
    auto field = make(f);
    EXPECT_EQ(field->feldtx, nullptr);
    EXPECT_TRUE(field->valueText().isEmpty());
    field->setValueText(QStringLiteral("neu"));
    ASSERT_NE(field->feldtx, nullptr);
    // The new record takes over the field's own number, so it belongs to the field just as one
    // from the server would.
    EXPECT_EQ(field->feldtx->evsub, 4u);
    EXPECT_EQ(field->valueText(), QStringLiteral("neu"));
}

} // namespace
