// The form dialog: its editors by field type, the validator of numeric fields, and
// the kcedialog answer as the scripted server (or a local receiver) gets it.
#include "dialogfixture.h"

#include "fields/dialogvalidator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

using namespace dialogtest;

namespace {

// The answer the test expects: 4112 bytes, every row's text blank-filled to 256
// bytes, a check box "1" or "0" followed by zeros.
QByteArray expectedAnswer(qint32 number, qint32 sub, const QList<QByteArray> &rows, const QList<bool> &isCheck)
{
    // The size is a 16-byte head plus 16 rows of 256 bytes: 16 + 16 * 256 = 4112. Rows the list
    // does not give keep what the blank record holds.
    QByteArray r = TestRec::record('e', 4, 4112);
    TestRec::putU32(r, 8, quint32(number));
    TestRec::putU32(r, 12, quint32(sub));
    // Row i starts at 16 + 256 * i, so row 2 starts at byte 528.
    for (int i = 0; i < rows.size(); ++i) {
        QByteArray field = rows.at(i);
        // value(i) gives false past the end of isCheck, so a row without an entry counts as text.
        if (!isCheck.value(i))
            field = field.leftJustified(256, ' ', true);
        // Replacing exactly as many bytes as are put in keeps the record's length. leftJustified
        // with truncation caps a text at 256 bytes, so it cannot run into the next row; a check
        // box overwrites one byte and leaves the rest of its row as it was.
        r.replace(16 + 256 * i, field.size(), field);
    }
    return r;
}

class DialogFormTest : public DialogTest {
protected:
    // One row per kind of editor; the tests address them by index, so a change of order breaks
    // them. Rows 1 and 2 are both numeric but differ in sub-type, which decides about the comma.
    // Row 5 has an empty value and must come up as an unchecked box.
    static QList<Row> rows()
    {
        return {
            {QStringLiteral("Name"), QStringLiteral("Meier"), 1, 0, 30},
            {QStringLiteral("Menge"), QStringLiteral("12"), 2, 0, 10},
            {QStringLiteral("Preis"), QStringLiteral("3"), 5, 3, 10},
            {QStringLiteral("Datum"), QStringLiteral("20211126"), 3},
            {QStringLiteral("Bezahlt"), QStringLiteral("1"), 4},
            {QStringLiteral("Offen"), QString(), 4},
        };
    }
    static constexpr qint32 formNumber = 4711;

    // What the form answers when nothing was changed.
    static QByteArray unchanged(qint32 sub)
    {
        // The date goes back as 20211126 although the editor shows 26.11.2021, and the empty value
        // of row 5 comes back as "0".
        return expectedAnswer(formNumber, sub, {"Meier", "12", "3", "20211126", "1", "0"},
                              {false, false, false, false, true, true});
    }
};

} // namespace

TEST_F(DialogFormTest, EditorsFollowTheFieldTypes)
{
    QPointer<Dialog> dlg = open(form(formRecord(formNumber, {"OK", "Abbruch"}, rows())));
    ASSERT_TRUE(dlg);
    ASSERT_NE(dlg->lineEditAt(0), nullptr);
    EXPECT_EQ(dlg->lineEditAt(0)->text(), QStringLiteral("Meier"));
    EXPECT_EQ(dlg->lineEditAt(0)->maxLength(), 30);
    EXPECT_EQ(dlg->lineEditAt(0)->validator(), nullptr);   // plain text
    ASSERT_NE(dlg->lineEditAt(1), nullptr);
    // A line edit hands out its validator as a const QValidator, so the cast needs the const type;
    // it yields null for any other validator class.
    EXPECT_NE(qobject_cast<const DialogValidator *>(dlg->lineEditAt(1)->validator()), nullptr);
    ASSERT_NE(dlg->dateEditAt(3), nullptr);
    EXPECT_EQ(dlg->dateEditAt(3)->text(), QStringLiteral("26.11.2021"));
    EXPECT_TRUE(dlg->dateEditAt(3)->calendarPopup());
    ASSERT_NE(dlg->checkBoxAt(4), nullptr);
    EXPECT_TRUE(dlg->checkBoxAt(4)->isChecked());
    ASSERT_NE(dlg->checkBoxAt(5), nullptr);
    EXPECT_FALSE(dlg->checkBoxAt(5)->isChecked());
    // Six rows end at index 5; asking beyond them must give null.
    EXPECT_EQ(dlg->lineEditAt(6), nullptr);
    // one column of editors, one row each, below the title, inside the dialog
    int lastY = -1;
    for (int i = 0; i < 6; ++i) {
        // The row's editor is whichever accessor gives non-null; the casts give the three branches
        // one common type. A row without an editor would crash at e->x() below, so the accessors
        // are asserted first for the rows that differ in kind.
        QWidget *e = dlg->lineEditAt(i) ? static_cast<QWidget *>(dlg->lineEditAt(i))
                     : dlg->dateEditAt(i) ? static_cast<QWidget *>(dlg->dateEditAt(i))
                                          : static_cast<QWidget *>(dlg->checkBoxAt(i));
        EXPECT_EQ(e->x(), dlg->lineEditAt(0)->x());
        EXPECT_GT(e->y(), lastY);
        EXPECT_LE(e->geometry().bottom(), dlg->height());
        lastY = e->y();
    }
    EXPECT_GT(dlg->lineEditAt(0)->y(), int(dlg->getTitleRect().height()));
    EXPECT_EQ(captions(dlg), QStringList({"OK", "Abbruch"}));
    delete dlg.data();
}

TEST_F(DialogFormTest, AnUnknownTypeIsTextAndCountsAreClamped)
{
    QList<Row> many;
    // Row 0 gets the unknown type 9, the others the text type 1.
    for (int i = 0; i < 16; ++i)
        many << Row{QStringLiteral("F%1").arg(i), QStringLiteral("a,b"), quint8(i == 0 ? 9 : 1)};
    QByteArray rec = formRecord(1, {"A", "B", "C"}, many);
    // Bytes 18 and 19 hold the counts of buttons and fields. They are overwritten after the record
    // is built, so the counts claim more than its layout can hold.
    TestRec::putU8(rec, 18, 5);    // five buttons: the record holds three
    TestRec::putU8(rec, 19, 40);   // forty fields: the record holds sixteen
    QPointer<Dialog> dlg = open(form(rec));
    EXPECT_EQ(knopfe(dlg).size(), 3);
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(dlg->lineEditAt(i), nullptr) << i;
    // Type 9 must behave like text: no validator, so a comma as in "a,b" is not filtered.
    EXPECT_EQ(dlg->lineEditAt(0)->validator(), nullptr);
    // With no buttons and no fields the dialog still has to show one button.
    QByteArray none = formRecord(1, {}, {});
    QPointer<Dialog> one = open(form(none));
    EXPECT_EQ(knopfe(one).size(), 1);
    delete dlg.data();
    delete one.data();
}

namespace {
struct KeyCase {
    const char *name;
    Qt::Key key;
    // The button number the answer must carry for this key.
    int sub;
};
const KeyCase keyCases[] = {
    {"returnAnswersOne", Qt::Key_Return, 1},
    {"enterAnswersOne", Qt::Key_Enter, 1},
    {"escapeAnswersTwo", Qt::Key_Escape, 2},
};
class DialogFormKeyTest : public DialogFormTest, public ::testing::WithParamInterface<KeyCase> {};
} // namespace

TEST_P(DialogFormKeyTest, AKeyInALineEditAnswersWithAllCurrentValues)
{
    const KeyCase &c = GetParam();
    // Must exist before the key is pressed, or the end event would go uncounted.
    EventCatcher ended(prog.get(), Dialog::dialogEnded);
    QPointer<Dialog> dlg = open(form(formRecord(formNumber, {"OK"}, rows())));
    QLineEdit *name = dlg->lineEditAt(0);
    name->setFocus();
    // Selecting the old text makes the typed name replace "Meier" instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Schulz"));
    dlg->checkBoxAt(5)->setChecked(true);
    // The key goes to row 1 while the changes are in rows 0 and 5, so the answer must be gathered
    // from the whole form and not just from the editor that got the key.
    QTest::keyClick(dlg->lineEditAt(1), c.key);
    // The dialog deletes itself after answering, which the QPointer shows by turning null; hence
    // no delete in this test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isNull(); }, 10000));
    const QList<QByteArray> recs = newRecords(kcedialogCode);
    ASSERT_EQ(recs.size(), 1);
    // Escape too is expected to send the changed values; it differs from Return in the number 2
    // alone.
    EXPECT_EQ(recs.first(), expectedAnswer(formNumber, c.sub, {"Schulz", "12", "3", "20211126", "1", "1"},
                                           {false, false, false, false, true, true}));
    EXPECT_EQ(ended.count, 1);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Dialog, DialogFormKeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogFormTest, AButtonAnswersWithItsNumber)
{
    QPointer<Dialog> dlg = open(form(formRecord(formNumber, {"Speichern", "Verwerfen", "Hilfe"}, rows())));
    // press counts from 0, the answer from 1: index 1 is "Verwerfen" and answers 2.
    press(dlg, 1);
    const QList<QByteArray> recs = newRecords(kcedialogCode);
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.first(), unchanged(2));
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
}

TEST_F(DialogFormTest, AFormWithAReceiverPostsTheAnswerAndSendsNothing)
{
    FormReceiver sink;
    QPointer<Dialog> dlg = open(form(formRecord(formNumber, {"OK"}, rows()), &sink));
    QTest::keyClick(dlg->lineEditAt(0), Qt::Key_Return);
    // The answer reaches the receiver through the event loop, so the test has to wait for it
    // before looking at the records.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.records.size() == 1; }, 10000));
    EXPECT_EQ(sink.subs, QList<int>({1}));
    EXPECT_EQ(sink.records.first(), unchanged(1));
    EXPECT_TRUE(newRecords(kcedialogCode).isEmpty());
}

TEST_F(DialogFormTest, ButtonIconsOnlyForNamesThatAreThere)
{
    QPointer<Dialog> dlg =
        open(form(formRecord(formNumber, {"Ja", "Nein", "Leer"}, rows(), {"ok", "   ", "gibtesnicht"})));
    const QList<Gknopf *> ks = knopfe(dlg);
    ASSERT_EQ(ks.size(), 3);
    EXPECT_EQ(ks.at(0)->getRecord()->style, 3);   // icon and text
    EXPECT_EQ(ks.at(1)->getRecord()->style, 2);   // a blank name asks for nothing
    EXPECT_EQ(ks.at(2)->getRecord()->style, 2);   // the controller has no such icon
    // the tool tip names the row of the same number
    EXPECT_EQ(ks.at(1)->getRecord()->toolText, QStringLiteral("Menge:12"));
    delete dlg.data();
}

namespace {
struct TypedCase {
    const char *name;
    int row;            // 1: numeric sub-type 0, 2: numeric sub-type 3, 0: text
    QString typed;
    QString shown;
};
// Refused characters drop out one by one while the rest stays: "a1b" loses a and b and leaves "1".
const TypedCase typedCases[] = {
    {"commaRefusedInSubTypeZero", 1, ",5", "5"},
    {"commaAcceptedInSubTypeThree", 2, ",5", ",5"},
    {"minusAcceptedInSubTypeZero", 1, "-7", "-7"},
    {"minusAcceptedInSubTypeThree", 2, "-7", "-7"},
    {"pointAndBlankAccepted", 1, "1. 2", "1. 2"},
    {"lettersRefused", 2, "a1b", "1"},
    {"textTakesEverything", 0, "a,b", "a,b"},
};
class DialogTypedTest : public DialogFormTest, public ::testing::WithParamInterface<TypedCase> {};
} // namespace

TEST_P(DialogTypedTest, NumericFieldsFilterWhatIsTyped)
{
    const TypedCase &c = GetParam();
    QPointer<Dialog> dlg = open(form(formRecord(formNumber, {"OK"}, rows())));
    QLineEdit *e = dlg->lineEditAt(c.row);
    // Without this the row's own value, such as "12", would stand before the typed text.
    e->clear();
    // The keys arrive singly, so the validator judges after each character, with the cursor right
    // behind it.
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(e->text(), c.shown);
    delete dlg.data();
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogTypedTest, ::testing::ValuesIn(typedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DialogValidatorTest, JudgesTheCharacterBeforeTheCursor)
{
    // The arguments are type and sub-type, as in the form's rows: 2, 0 is like "Menge" and 5, 3
    // like "Preis".
    const DialogValidator numeric(2, 0);
    const DialogValidator decimal(5, 3);
    const DialogValidator text(1, 0);
    QString s = QStringLiteral("12,");
    // At cursor 3 the character judged is s[2], the comma.
    int pos = 3;
    EXPECT_EQ(numeric.validate(s, pos), QValidator::Invalid);
    EXPECT_EQ(decimal.validate(s, pos), QValidator::Acceptable);
    EXPECT_EQ(text.validate(s, pos), QValidator::Acceptable);
    pos = 2;   // the comma is behind the cursor
    EXPECT_EQ(numeric.validate(s, pos), QValidator::Acceptable);
    // At cursor 0 no character stands before the cursor, so even a letter passes; at 1 the same x
    // is refused.
    pos = 0;
    QString x = QStringLiteral("x");
    EXPECT_EQ(numeric.validate(x, pos), QValidator::Acceptable);
    pos = 1;
    EXPECT_EQ(numeric.validate(x, pos), QValidator::Invalid);
}
