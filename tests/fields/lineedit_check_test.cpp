// lineedit_check_test.cpp: the line editor's keystroke filter by text type and its
// final check of a value: mandatory field, e-mail form, conversion, normal form,
// range and calculator.
#include "feldeditfixture.h"

#include "base/kkcc.h"
#include "fields/validator.h"

namespace {

// One keystroke judged by the validator: the line's text after the key, and where the cursor then
// stands.
struct ValidCase {
    const char *name;
    char type;
    qint8 decimals;
    // UTF-8 bytes, decoded in the test; "\xc3\xa4" is a single character, so its cursor position
    // is 1 and not 2.
    const char *text;
    int pos;
    bool calc;
    bool accepted;
};

// Rows come mostly in pairs that differ in one property. "1," is refused with 0 decimals and
// accepted with 2; a colon is refused nowhere in 'T' and accepted in a 'D' field once the
// calculator runs. "a" with the cursor at 0 passes in a number because no character stands before
// it, and "a1" with the cursor at 2 passes because the '1' alone is judged.
const ValidCase validCases[] = {
    {"digitInNumber", '9', 0, "12", 2, false, true},
    {"letterInNumber", '9', 0, "1a", 2, false, false},
    {"commaWithoutDecimals", '9', 0, "1,", 2, false, false},
    {"commaWithDecimals", '9', 2, "1,", 2, false, true},
    {"blankInF", 'F', 0, "1 ", 2, false, true},
    {"minusInH", 'H', 0, "-", 1, false, false},
    {"minusInE", 'E', 0, "-", 1, false, true},
    {"plusInG", 'G', 0, "+", 1, false, true},
    {"hexLetterInh", 'h', 0, "f", 1, false, true},
    {"nonHexInh", 'h', 0, "g", 1, false, false},
    {"slashInA", 'A', 0, "1/", 2, false, true},
    {"letterIne", 'e', 0, "x", 1, false, false},
    {"dotInDate", 'D', 0, "1.", 2, false, true},
    {"blankInDate", 'D', 0, "1 ", 2, false, true},
    {"letterInDate", 'D', 0, "1x", 2, false, false},
    {"slashInDate", 'D', 0, "1/", 2, false, false},
    {"colonInTime", 'T', 0, "1:", 2, false, true},
    {"dotInTime", 't', 0, "1.", 2, false, false},
    {"anythingInOtherType", 'B', 0, "x", 1, false, true},
    {"anythingInW", 'W', 0, "\xc3\xa4", 1, false, true},
    {"anythingInX", 'X', 0, "=", 1, false, true},
    {"cursorAtStart", '9', 0, "a", 0, false, true},
    {"onlyTheCharBeforeCursor", '9', 0, "a1", 2, false, true},
    {"operatorInCalc", '9', 0, "3*", 2, true, true},
    {"colonInCalc", 'D', 0, "3:", 2, true, true},
    {"letterInCalc", '9', 0, "3a", 2, true, false},
    {"blankInCalc", '9', 0, "3 ", 2, true, false},
    {"xInCalcStillFree", 'X', 0, "a", 1, true, true},
};

class ValidatorTest : public FeldEditTest, public ::testing::WithParamInterface<ValidCase> {};

// Opens a real editor on a field of the row's type, since the verdict depends on the field's type
// and decimals and on the editor's calculator mode.
TEST_P(ValidatorTest, JudgesTheCharacterBeforeTheCursor)
{
    const ValidCase &c = GetParam();
    TestRec::Feld f = feld(1, c.type, 10);
    f.decimals = c.decimals;
    LineEdit *e = open(line(), field(f));
    if (c.calc)
        e->startCalc();
    // Makes sure the mode is the one the row means before its verdict is trusted; otherwise a row
    // could pass for the wrong reason.
    ASSERT_EQ(e->isCalcMode(), c.calc);
    QString t = QString::fromUtf8(c.text);
    int pos = c.pos;
    // Intermediate is never expected: a keystroke is either taken or refused outright.
    const QValidator::State want = c.accepted ? QValidator::Acceptable : QValidator::Invalid;
    EXPECT_EQ(e->validator()->validate(t, pos), want);
}

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, ValidatorTest, ::testing::ValuesIn(validCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(FeldEditTest, RefusedKeystrokeNeverEntersTheLine)
{
    LineEdit *e = open(line(), field(feld(1, 'D', 10)));
    // 'x' and 'y' are dropped while digits, dot and blank stay, and typing goes on after a
    // refusal: "1x2.y 3" leaves "12. 3".
    QTest::keyClicks(e, QStringLiteral("1x2.y 3"));
    EXPECT_EQ(e->text(), QStringLiteral("12. 3"));
}

// ---- final check

// The base library's own message for what a conversion of text into the type says.
QString conversionError(const QString &text, char textType, quint32 len, char valueType, quint32 valueLen)
{
    kkccfeldTyp from = {1, len, textType, 0, {}};
    kkccfeldTyp to = {1, valueLen, valueType, 0, {}};
    // Pads with blanks, or cuts, to exactly len bytes, the length announced in the source
    // description.
    QByteArray src = text.toLatin1().leftJustified(int(len), ' ', true);
    QByteArray dst(int(valueLen) + 64, '\0');
    const int err = kkcc(&from, &to, reinterpret_cast<uchar *>(src.data()), reinterpret_cast<uchar *>(dst.data()));
    // An empty result means the conversion succeeded, so callers that expect an error must check
    // for it.
    return err == 0 ? QString() : baseData.ptxKkcc->getLtx(err, 1);
}


// One final check: how the field is set up, what it held, what was typed, and what must be left on
// the line and in the message box.
struct CheckCase {
    const char *name;
    char textType;
    char valueType;
    quint32 len;
    qint8 decimals;
    quint8 mode;       // edit mode, byte 9
    quint8 access;     // field flags, byte 12
    quint8 in;         // input flags, byte 13
    // Both stay 0 in the rows that do not test a range.
    double low, high;
    const char *stored;
    const char *typed;
    bool passes;
    const char *message;   // the message box's text, empty: none
    const char *shown;     // the line afterwards
    bool libraryText = false;   // the base library's conversion message follows
};

// The range rows share a stored "5" and, but for the last, the limits 1 to 10. Mode 3 checks both
// ends, so 11 is refused with message 180 and the line returns to "5". In mode 0 the access flags
// choose the end: with 0x10 the same 11 passes and 0 is refused, with 0x20 the upper end is
// checked. A bad e-mail address is refused without a message and stays on the line for correction.
const CheckCase checkCases[] = {
    {"mandatoryEmpty", 'X', 'X', 10, 0, 0, 0, 0x08, 0, 0, "alt", "", false,
     "(181)Must field, enter:Kurz Lange Beschreibung", ""},
    {"mandatoryFilled", 'X', 'X', 10, 0, 0, 0, 0x08, 0, 0, "", "da", true, "", "da"},
    {"noCheckInMode1", 'X', 'X', 10, 0, 1, 0, 0x08, 0, 0, "", "", true, "", ""},
    {"emailForm", 'X', 'X', 40, 0, 0, 0, 0x04, 0, 0, "", "Anna.Meier@Beispiel.de", true, "", "Anna.Meier@Beispiel.de"},
    {"emailWithoutDomain", 'X', 'X', 40, 0, 0, 0, 0x04, 0, 0, "", "anna@beispiel", false, "", "anna@beispiel"},
    {"textWithoutEmailFlag", 'X', 'X', 40, 0, 0, 0, 0, 0, 0, "", "anna@beispiel", true, "", "anna@beispiel"},
    {"rangeTopPasses", 'F', 'B', 4, 0, 3, 0, 0, 1, 10, "5", "10", true, "", "10"},
    {"rangeBottomPasses", 'F', 'B', 4, 0, 3, 0, 0, 1, 10, "5", "1", true, "", "1"},
    {"aboveRange", 'F', 'B', 4, 0, 3, 0, 0, 1, 10, "5", "11", false, "(180)Maximum value is exceeded:1 ,10", "5"},
    {"belowRange", 'F', 'B', 4, 0, 3, 0, 0, 1, 10, "5", "0", false, "(179)Minimal value below:1 ,10", "5"},
    {"minOnlyWithFlag", 'F', 'B', 4, 0, 0, 0x10, 0, 1, 10, "5", "11", true, "", "11"},
    {"minFlagBelow", 'F', 'B', 4, 0, 0, 0x10, 0, 1, 10, "5", "0", false, "(179)Minimal value below:1 ,10", "5"},
    {"maxFlagAbove", 'F', 'B', 4, 0, 0, 0x20, 0, 1, 10, "5", "12", false, "(180)Maximum value is exceeded:1 ,10", "5"},
    {"nonNumberWithRange", 'F', 'B', 4, 0, 3, 0, 0, 1, 10, "5", "x", false, "(178)Input error:", "5", true},
    {"fractionsInRange", 'F', 'r', 8, 2, 3, 0, 0, 0.5, 2.25, "1,00", "2,25", true, "", "2,25"},
};

class FinalCheckTest : public FeldEditTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FinalCheckTest, RefusesOrPassesAsTheFieldSays)
{
    const CheckCase &c = GetParam();
    TestRec::Feld f = feld(1, c.textType, c.len, c.valueType);
    f.decimals = c.decimals;
    f.style = c.mode;
    f.access = c.access;
    f.low = c.low;
    f.high = c.high;
    LineEdit *e = open(line(), field(f, c.in, QString::fromUtf8(c.stored)));
    e->setText(QString::fromUtf8(c.typed));
    // Set by hand because setText is no user edit for Qt, and the check at the end needs a known
    // starting value.
    e->changed = true;
    EXPECT_EQ(e->finalCheck(), c.passes);
    QString message = QString::fromUtf8(c.message);
    // The library's part of the message is fetched by running the same conversion, so the expected
    // text follows the library's wording instead of repeating it here.
    if (c.libraryText)
        message += conversionError(QString::fromUtf8(c.typed), c.textType, c.len, c.valueType, c.len);
    EXPECT_EQ(takeMessage(), message);
    EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
    // a refusal with a message forgets the edit; one without keeps it
    const bool hasMessage = *c.message != 0;
    // This holds for passing rows too: they have no message, so the edit must still be marked as
    // changed for a later commit.
    EXPECT_EQ(e->changed, !hasMessage);
}

INSTANTIATE_TEST_SUITE_P(Fields, FinalCheckTest, ::testing::ValuesIn(checkCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(FeldEditTest, DateConversionErrorShowsTheLibraryTextAndTheStoredValue)
{
    const QString bad = QStringLiteral("32.01.2024");
    const QString why = conversionError(bad, 'D', 10, 'D', 10);
    // Without this an empty library text would let the message comparison below pass on the prefix
    // alone.
    ASSERT_FALSE(why.isEmpty());   // the library refuses a 32nd day
    LineEdit *e = open(line(), field(feld(1, 'D', 10), 0, QStringLiteral("1.2.2024  ")));
    EXPECT_EQ(e->text(), QStringLiteral("1.2.2024"));   // shown trimmed
    e->setText(bad);
    e->changed = true;
    EXPECT_FALSE(e->finalCheck());
    EXPECT_EQ(takeMessage(), QStringLiteral("(178)Input error:") + why);
    EXPECT_EQ(e->text(), QStringLiteral("1.2.2024"));
    EXPECT_FALSE(e->changed);
}

// The check does more than judge: a value that passes is rewritten with the field's two decimals,
// so "1,5" becomes "1,50".
TEST_F(FeldEditTest, ValueIsShownInItsNormalForm)
{
    TestRec::Feld f = feld(1, 'F', 8, 'r');
    f.decimals = 2;
    LineEdit *e = open(line(), field(f));
    e->setText(QStringLiteral("1,5"));
    EXPECT_TRUE(e->finalCheck());
    EXPECT_EQ(e->text(), QStringLiteral("1,50"));
}

TEST_F(FeldEditTest, CalculationShowsItsResultAndRefusesOnce)
{
    TestRec::Feld f = feld(1, 'F', 8, 'r');
    f.decimals = 2;
    LineEdit *e = open(line(), field(f));
    // Kept to show that the widening for the calculator is fully undone once the result is in.
    const QRect before = e->geometry();
    e->startCalc();
    EXPECT_TRUE(e->isCalcMode());
    EXPECT_EQ(e->maxLength(), 160);
    EXPECT_GT(e->width(), before.width());
    EXPECT_EQ(e->geometry().topLeft(), before.topLeft());
    e->setText(QStringLiteral("3*4"));
    // Cleared so that the true expected further down can come from the calculation alone.
    e->changed = false;
    // The first check works out 3*4 and still returns false: the caller must not commit a result
    // the user has not seen yet. The second check, on "12,00", passes.
    EXPECT_FALSE(e->finalCheck());
    EXPECT_FALSE(e->isCalcMode());
    EXPECT_EQ(e->text(), QStringLiteral("12,00"));
    EXPECT_TRUE(e->changed);
    EXPECT_EQ(e->geometry(), before);
    // Back from the calculator's 160 characters to the field's own text length.
    EXPECT_EQ(e->maxLength(), 8);
    EXPECT_TRUE(takeMessage().isEmpty());
    EXPECT_TRUE(e->finalCheck());   // the result itself passes
}

TEST_F(FeldEditTest, FailedCalculationStaysInCalculatorMode)
{
    LineEdit *e = open(line(), field(feld(1, '9', 6, 'B')));
    e->startCalc();
    e->setText(QStringLiteral("3//4"));
    // False here means something else than after a good calculation: the expression and the mode
    // stay, so it can be corrected in place, and no message box appears.
    EXPECT_FALSE(e->finalCheck());
    EXPECT_TRUE(e->isCalcMode());
    EXPECT_EQ(e->text(), QStringLiteral("3//4"));
    EXPECT_TRUE(takeMessage().isEmpty());
}

TEST_F(FeldEditTest, CalculatorIsNoWiderThanTheLayout)
{
    LineEdit *e = open(line(), field(feld(1, '9', 6, 'B')));
    e->startCalc();
    // QRect::right() is left + width - 1, so this is the layout's last pixel column: the
    // six-character field grows up to the edge and not beyond it.
    EXPECT_EQ(e->geometry().right(), lay->width() - 1);
}

} // namespace
