// lineedit_commit_test.cpp: what the line editor sends the scripted server, byte by
// byte: every keystroke of a mode-4 field, the calculator's two Returns, a commit
// without change, long texts in both character sets; and its keys offscreen.
#include "feldeditfixture.h"

#include "core/dwoprt.h"
#include "net/records/kcfclasses.h"

#include <QAbstractItemView>
#include <QCompleter>

namespace {

// The text as a record carries it in the server's character set: one byte per character, with the
// closing NUL counted as part of the data.
QByteArray latin1Nul(const QString &s) { return s.toLatin1() + '\0'; }

// The field holds three characters. "a" and "ab" go out with sub-kind 3, while "abc" fills the
// field and goes out with sub-kind 2, as a commit without Return.
TEST_F(FeldEditTest, ModeFourReportsEveryKeystrokeTheLastAsCommit)
{
    TestRec::Feld f = feld(3, 'X', 3);
    f.style = 4;
    Gfeld *g = field(f);
    LineEdit *e = open(line(), g);
    QTest::keyClicks(e, QStringLiteral("abc"));
    const QList<QByteArray> got = newRecords(kceeventCode);
    const QList<QByteArray> want = {expected(g, 3, latin1Nul(QStringLiteral("a"))),
                                    expected(g, 3, latin1Nul(QStringLiteral("ab"))),
                                    expected(g, 2, latin1Nul(QStringLiteral("abc")))};
    EXPECT_EQ(got, want);
    EXPECT_EQ(g->valueText(), QStringLiteral("abc"));
    // The automatic commit also clears the mark, so leaving the field afterwards has nothing left
    // to send.
    EXPECT_FALSE(e->changed);
}

// The first Return calculates and shows the result, the second commits it. The empty record list
// between the two is the point: neither the expression nor an unconfirmed result may reach the
// server.
TEST_F(FeldEditTest, CalculatorResultIsSentOnlyByTheSecondReturn)
{
    TestRec::Feld f = feld(4, 'F', 8, 'r');
    f.decimals = 2;
    Gfeld *g = field(f);
    LineEdit *e = open(line(), g);
    QTest::keyClick(e, Qt::Key_Equal);
    ASSERT_TRUE(e->isCalcMode());
    EXPECT_TRUE(e->text().isEmpty());   // the '=' is not typed
    QTest::keyClicks(e, QStringLiteral("3*4"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("12,00"));
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
    QTest::keyClick(e, Qt::Key_Return);
    const QList<QByteArray> got = newRecords(kceeventCode);
    EXPECT_EQ(got, QList<QByteArray>{expected(g, 2, latin1Nul(QStringLiteral("12,00")), Qt::Key_Return)});
    EXPECT_EQ(g->valueText(), QStringLiteral("12,00"));
}

// The value shown when '=' is typed stands selected, so the expression replaces it:
// "2,00" then "=3*4" once arrived as "2,003*4" (read as a date). Whether the editor
// opened with the value selected or the cursor was put behind it makes no difference.
class CalculatorStartTest : public FeldEditTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CalculatorStartTest, TheExpressionReplacesTheShownValue)
{
    const bool cursorAtEnd = GetParam();
    TestRec::Feld f = feld(6, 'F', 8, 'r');
    f.decimals = 2;
    Gfeld *g = field(f, 0, QStringLiteral("2,00"));
    LineEdit *e = open(line(), g);
    ASSERT_EQ(e->text(), QStringLiteral("2,00"));
    if (cursorAtEnd)
        QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, '=');
    ASSERT_TRUE(e->isCalcMode());
    // Being selected is what makes the next typed character replace the value; with the cursor
    // merely behind it, the text would become "2,003*4".
    EXPECT_EQ(e->selectedText(), QStringLiteral("2,00"));
    QTest::keyClicks(e, QStringLiteral("3*4"));
    EXPECT_EQ(e->text(), QStringLiteral("3*4"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("12,00"));
    QTest::keyClick(e, Qt::Key_Return);
    // Exactly one record, although Return was pressed twice: the first one stayed local.
    EXPECT_EQ(newRecords(kceeventCode),
              QList<QByteArray>{expected(g, 2, latin1Nul(QStringLiteral("12,00")), Qt::Key_Return)});
}

// The generator turns the bool into a readable test name; false opens with the value selected,
// true moves the cursor behind it first.
INSTANTIATE_TEST_SUITE_P(Calculator, CalculatorStartTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "cursorBehindTheValue" : "valueSelected"); });

TEST_F(FeldEditTest, CommitWithoutChangeSendsNothingAndStillHides)
{
    LineEdit *e = open(line(), field(feld(5, 'X', 10), 0, QStringLiteral("fest")));
    ASSERT_TRUE(e->isVisible());
    // True although nothing is sent: the result tells that the editor may leave the field, not
    // that a record went out. The last argument asks for hiding; the long-text tests pass false
    // and keep the editor open.
    EXPECT_TRUE(e->sendFeld(2, nullptr, true));
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->getGfeld(), fieldList.back().get());   // hidden, the field kept
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
}

// A text set in the editor and the exact bytes the record must carry for it.
struct LongCase {
    const char *name;
    char textType;
    QString typed;
    QByteArray text;   // bytes after offset 112, the NUL included
};

// The text area takes 255 bytes and a NUL. In an 'X' field a character is one byte, so 300 of them
// are cut to 255. In a 'W' field 200 umlauts need 400 bytes in UTF-8; 127 of them make 254 bytes,
// and a 128th would be split, so the cut falls before it. QByteArray("abc", 4) takes in the
// literal's own NUL, and "b" stands in a literal of its own because it would otherwise be read as
// part of the hex escape.
const LongCase longCases[] = {
    {"threeCharacters", 'X', QStringLiteral("abc"), QByteArray("abc", 4)},
    {"serverSetCut", 'X', QString(300, QLatin1Char('x')), QByteArray(255, 'x') + '\0'},
    {"serverSetOneByteUmlaut", 'X', QString(3, QChar(0xe4)), QByteArray("\xe4\xe4\xe4", 4)},
    {"utf8CutAtCharacter", 'W', QString(200, QChar(0xe4)), QString(127, QChar(0xe4)).toUtf8() + '\0'},
    {"utf8Fits", 'W', QStringLiteral("\u00e4b"), QByteArray("\xc3\xa4" "b", 4)},
    {"utf8ExactlyFull", 'W', QString(255, QLatin1Char('y')), QByteArray(255, 'y') + '\0'},
};

class LongTextTest : public FeldEditTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongTextTest, TextAreaHoldsAtMost255BytesAndTheNul)
{
    const LongCase &c = GetParam();
    // The field is 300 characters long, so its own length limit does not shorten the text before
    // the record's limit does.
    Gfeld *g = field(feld(6, c.textType, 300));
    LineEdit *e = open(line(), g);
    e->setText(c.typed);
    e->changed = true;
    ASSERT_TRUE(e->sendFeld(2, nullptr, false));
    const QList<QByteArray> got = newRecords(kceeventCode);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first(), expected(g, 2, c.text));
    // 368 = 112 bytes before the text + 255 bytes of text + the NUL.
    EXPECT_LE(got.first().size(), 368);
}

INSTANTIATE_TEST_SUITE_P(Texts, LongTextTest, ::testing::ValuesIn(longCases),
                         [](const auto &i) { return std::string(i.param.name); });

// Twelve stored characters in a field of ten: opening the editor cuts the value to "abcdefghij" in
// the line and in the field alike, so both agree before anything is typed.
TEST_F(FeldEditTest, LongStoredValueIsCutToTheTextLength)
{
    Gfeld *g = field(feld(7, 'X', 10), 0, QStringLiteral("abcdefghijkl"));
    LineEdit *e = open(line(), g);
    EXPECT_EQ(e->text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(g->valueText(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(e->maxLength(), 10);
}

TEST_F(FeldEditTest, PlacedOverTheValueBoxOfTheField)
{
    Gfeld *g = field(feld(8, 'X', 10), 0, QStringLiteral("x"));
    // Fractional on purpose: the expected offset is (10, 20), so 10.6 is cut off and not rounded
    // to 11, while the value box itself is rounded by toRect().
    g->x = 10.6;
    g->y = 20.2;
    LineEdit *e = open(line(), g);
    QRect want = g->inputRect().toRect();
    want.translate(10, 20);
    EXPECT_EQ(e->geometry(), want);
    EXPECT_EQ(e->parentWidget(), lay);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(e->selectedText(), QStringLiteral("x"));   // a new field: all selected
}

TEST_F(FeldEditTest, PasswordReachesTheServerButNotTheLog)
{
    const char savedTyp = DwoPrt::getPrtTyp();
    DwoPrt::setPrtTyp('D');   // even the debug trace
    // Log lines are counted from here on, so output of earlier tests does not matter.
    const qint64 mark = ProgLog::instance().mark();
    TestRec::Feld f = feld(9, 'X', 20);
    // This access flag makes the field a password field, which the echo mode below confirms.
    f.access = 0x04;
    Gfeld *g = field(f);
    LineEdit *e = open(line(), g);
    EXPECT_EQ(e->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QTest::keyClicks(e, QStringLiteral("Geheim42x"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(newRecords(kceeventCode),
              QList<QByteArray>{expected(g, 2, latin1Nul(QStringLiteral("Geheim42x")), Qt::Key_Return)});
    // Left at the start of the line asks for the previous field, and that request is logged at the
    // debug level.
    e->setCursorPosition(0);
    QTest::keyClick(e, Qt::Key_Left);   // a debug line of the editor's own
    DwoPrt::setPrtTyp(savedTyp);
    // Proves that debug lines did arrive in the log. Without it, finding no password there could
    // simply mean that nothing was logged.
    EXPECT_GT(ProgLog::instance().count(mark, QStringLiteral("setFocusFeld richtung:3")), 0);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Geheim42x")), 0);
}

// ---- keys

class FocusLogTest : public FeldEditTest {
protected:
    // Turns on the debug trace, because the requests to move the focus are observed through their
    // log lines; the mark comes last so that opening lines of the base fixture are not counted.
    void SetUp() override
    {
        FeldEditTest::SetUp();
        savedTyp = DwoPrt::getPrtTyp();
        DwoPrt::setPrtTyp('D');
        mark = ProgLog::instance().mark();
    }
    // Undoes SetUp in reverse order; the trace type is global and would otherwise carry over into
    // later tests.
    void TearDown() override
    {
        DwoPrt::setPrtTyp(savedTyp);
        FeldEditTest::TearDown();
    }
    // How often the focus was asked to move in this direction since SetUp. The count adds up over
    // a test, so a key that must not ask leaves it unchanged. In these tests 3 is the previous
    // field and 2 the next.
    int asked(int direction) const
    {
        // The blank after the number ends it, so that direction 2 does not also match 20.
        return ProgLog::instance().count(mark, QStringLiteral("setFocusFeld richtung:%1 ").arg(direction));
    }
    char savedTyp = 'F';
    qint64 mark = 0;
};

TEST_F(FocusLogTest, LeftAtStartAsksForThePreviousFieldEvenWithSelection)
{
    LineEdit *e = open(line(), field(feld(1, 'X', 10), 0, QStringLiteral("abc")));
    // A negative length selects backwards from position 3, which leaves the cursor at the front;
    // selecting forwards would put it at 3.
    e->setSelection(3, -3);   // all selected, cursor at 0
    ASSERT_EQ(e->cursorPosition(), 0);
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(asked(3), 1);
    EXPECT_EQ(e->selectedText(), QStringLiteral("abc"));   // the key went no further
    e->setCursorPosition(2);
    QTest::keyClick(e, Qt::Key_Left);
    // Still the one request from before: from position 2 the key just moved the cursor to 1.
    EXPECT_EQ(asked(3), 1);
    EXPECT_EQ(e->cursorPosition(), 1);
}

// Right is stricter than Left: a selection keeps it in the line even when the cursor is at the
// end. From position 1 two presses lead to 3 without a request, and the next one asks for the
// following field.
TEST_F(FocusLogTest, RightAsksForTheNextFieldOnlyAtTheEndWithNothingSelected)
{
    LineEdit *e = open(line(), field(feld(1, 'X', 10), 0, QStringLiteral("abc")));
    ASSERT_TRUE(e->hasSelectedText());
    QTest::keyClick(e, Qt::Key_Right);   // at the end, but selected: the line moves
    EXPECT_EQ(asked(2), 0);
    EXPECT_FALSE(e->hasSelectedText());
    e->setCursorPosition(1);
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_EQ(asked(2), 0);
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_EQ(e->cursorPosition(), 3);
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_EQ(asked(2), 1);
}

// Shift+Return has no entry in the key table here, so it is left to the line and nothing is
// committed.
TEST_F(FeldEditTest, ShiftReturnWithoutKeyEntryOnlyReachesTheLine)
{
    Gfeld *g = field(feld(2, 'X', 10), 0, QStringLiteral("wert"));
    LineEdit *e = open(line(), g);
    QTest::keyClick(e, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
    QTest::keyClick(e, Qt::Key_Return);   // plain Return commits even unchanged
    EXPECT_EQ(newRecords(kceeventCode),
              QList<QByteArray>{expected(g, 2, latin1Nul(QStringLiteral("wert")), Qt::Key_Return)});
}

// With input flag 0x20, Up commits the value even though it was not changed, and the record names
// the key and sub-kind 5 instead of the usual 2.
TEST_F(FeldEditTest, NavigationFlagCommitsUpWithSubKindFive)
{
    Gfeld *g = field(feld(2, 'X', 10), 0x20, QStringLiteral("nach"));
    LineEdit *e = open(line(), g);
    QTest::keyClick(e, Qt::Key_Up);
    EXPECT_EQ(newRecords(kceeventCode), QList<QByteArray>{expected(g, 5, latin1Nul(QStringLiteral("nach")), Qt::Key_Up)});
}

TEST_F(FeldEditTest, EqualsIsTypedInTextFieldsAndCalculatesInNumbers)
{
    LineEdit *e = open(line(), field(feld(1, 'X', 10)));
    QTest::keyClicks(e, QStringLiteral("a=b"));
    EXPECT_EQ(e->text(), QStringLiteral("a=b"));
    EXPECT_FALSE(e->isCalcMode());
    // The same editor is opened on a second field, so it must follow the new field's type and not
    // keep the behaviour of the text field.
    e = open(line(), field(feld(2, '9', 6, 'B'), 0, QStringLiteral("7")));
    e->setCursorPosition(1);
    QTest::keyClick(e, Qt::Key_Equal);
    EXPECT_TRUE(e->isCalcMode());
    EXPECT_EQ(e->text(), QStringLiteral("7"));   // the value starts the expression
}

// ---- value list

TEST_F(FeldEditTest, ValueListShowsSixteenRowsAndCommitsTheChoice)
{
    // Twenty entries are more than the list shows at once, which also brings the wider popup; the
    // short list further down keeps the field's width.
    Gfeld *g = field(feld(11, 'X', 10));
    g->width = 150;
    LineEdit *e = open(line(), g);
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Ort%1").arg(i, 2, 10, QLatin1Char('0')).leftJustified(8, QLatin1Char(' '));
    // The entries have no separators: "Ort00" is padded to 8 characters, and the entry width of 8
    // set in the record is what divides the text again.
    QByteArray rec = TestRec::kcfvlist(1, text);
    TestRec::putU8(rec, 8, 8);     // entry width
    TestRec::putU16(rec, 10, 20);  // entry count
    server.sendRecords({rec}, 0);
    // The list arrives through the connection, so the event loop has to run until the popup is
    // open; the completer is tested first because it is null until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e->getCompleter() && e->getCompleter()->popup()->isVisible(); }, 10000));
    QAbstractItemView *popup = e->getCompleter()->popup();
    EXPECT_EQ(popup->model()->rowCount(), 20);
    EXPECT_EQ(popup->model()->index(3, 0).data().toString(), QStringLiteral("Ort03"));
    EXPECT_EQ(popup->minimumWidth(), 150 + 12);
    // sixteen rows are visible, the seventeenth is not
    const int rowH = popup->visualRect(popup->model()->index(0, 0)).height();
    // Whole-number division, so a partly visible row would not count.
    EXPECT_EQ(popup->viewport()->height() / rowH, 16);

    const QRect row = popup->visualRect(popup->model()->index(3, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // The padding is gone from the committed text, and no key is named because the choice was made
    // with the mouse.
    EXPECT_EQ(newRecords(kceeventCode), QList<QByteArray>{expected(g, 2, latin1Nul(QStringLiteral("Ort03")))});
    EXPECT_EQ(g->valueText(), QStringLiteral("Ort03"));
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(FeldEditTest, ShortValueListKeepsTheFieldWidth)
{
    Gfeld *g = field(feld(11, 'X', 10));
    g->width = 150;
    LineEdit *e = open(line(), g);
    // Handed to the editor directly, without the server, so that width and count can disagree with
    // the text.
    KcfvlistClass list;
    list.byte8 = 3;
    // With width 3 the eight characters give "a", "b" and a last, shorter "c"; the count of 5 must
    // not add empty entries.
    list.word10 = 5;   // more than the text holds
    list.text = QStringLiteral("a  b  c");
    e->showVlist(&list);
    EXPECT_EQ(vlistEntries(list), QStringList({"a", "b", "c"}));
    EXPECT_EQ(e->getCompleter()->popup()->minimumWidth(), 150);
}

TEST_F(FeldEditTest, ValueListWithoutAFieldIsIgnored)
{
    LineEdit *e = line();
    QByteArray rec = TestRec::kcfvlist(1, QStringLiteral("a b "));
    TestRec::putU8(rec, 8, 2);
    TestRec::putU16(rec, 10, 2);
    const qint64 mark = ProgLog::instance().mark();
    server.sendRecords({rec}, 0);
    // Waiting comes before the look at the completer; otherwise a null pointer could just mean
    // that the record had not been handled yet.
    EXPECT_TRUE(serverSettled(mark));
    EXPECT_EQ(e->getCompleter(), nullptr);
}


// ---- the model's key table

struct KeyCase {
    const char *name;
    int index;          // where Ctrl+K stands in the key table
    bool infoButton;
    quint8 in;          // input flags
    int subKind;        // what is sent; 0 nothing
    bool lineTook;      // the line handled the key itself
};

// The index decides, not the key itself. 27 and 31 stand for functions of the server, and 31 needs
// the field's info button; 32 commits, and 54 does so with sub-kind 5 under flag 0x20. For 5 and
// 60, as for 31 without the button, nothing is sent and the line gets the key.
const KeyCase keyCases[] = {
    {"index27Reports4", 27, false, 0, 4, false},
    {"index31WithInfoButtonAsksForTheList", 31, true, 0, 1, false},
    {"index31WithoutInfoButtonGoesToTheLine", 31, false, 0, 0, true},
    {"index32Commits", 32, false, 0, 2, false},
    {"index54CommitsFiveWithNavigationFlag", 54, false, 0x20, 5, false},
    {"index5GoesToTheLine", 5, false, 0, 0, true},
    {"index60GoesToTheLine", 60, false, 0, 0, true},
};

class KeyTableTest : public FeldEditTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Replaces the global key table with one that has a single usable entry, Ctrl+A at the row's
    // index.
    void SetUp() override
    {
        FeldEditTest::SetUp();
        saved = baseData.modkey;
        keys.anzahl = 70;
        for (int i = 0; i < 70; ++i)
            keys.taste[i].key = quint32(Qt::Key_F35);   // a key nobody presses here
        keys.taste[GetParam().index].key = Qt::Key_A;
        keys.taste[GetParam().index].modifier = 1;   // Control
        baseData.modkey = &keys;
    }
    // The global pointer must be put back before the fixture goes, since the table it points to is
    // a member of the fixture.
    void TearDown() override
    {
        baseData.modkey = saved;
        FeldEditTest::TearDown();
    }
    KcsmodkeyClass keys;
    KcsmodkeyClass *saved = nullptr;
};

TEST_P(KeyTableTest, ModifiedKeyDoesWhatItsIndexSays)
{
    const KeyCase &c = GetParam();
    TestRec::Feld f = feld(12, 'X', 10);
    if (c.infoButton)
        f.infoButton = 1;
    Gfeld *g = field(f, c.in, QStringLiteral("wert"));
    LineEdit *e = open(line(), g);
    // Drops the selection made on opening, so that a selection at the end can only come from the
    // line handling Ctrl+A.
    e->setCursorPosition(2);
    // in the line, Control+A selects everything
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    // a key-table key that commits is sent along; the ones for the server's own
    // functions (27, 31) are not
    QList<QByteArray> want;
    if (c.subKind) {
        // In this table the indices from 32 on are the commits that name their key; 27 and 31 send
        // a record with key 0.
        const bool withKey = c.index >= 32;
        QByteArray rec = expected(g, quint8(c.subKind), latin1Nul(QStringLiteral("wert")), withKey ? int(Qt::Key_A) : 0);
        if (withKey) {
            // The record carries the table index at offset 24 and the modifier at offset 40, next
            // to the key code itself.
            TestRec::putU32(rec, 24, quint32(c.index));
            TestRec::putU8(rec, 40, 1);   // Control
        }
        want.append(rec);
    }
    // For rows with sub-kind 0 the expected list is empty, so this also proves that nothing was
    // sent.
    EXPECT_EQ(newRecords(kceeventCode), want);
    EXPECT_EQ(e->text(), QStringLiteral("wert"));
    // Shows who took the key: "wert" selected means the line did, no selection means the editor
    // used it up itself.
    EXPECT_EQ(e->selectedText(), c.lineTook ? QStringLiteral("wert") : QString());
}

INSTANTIATE_TEST_SUITE_P(Indices, KeyTableTest, ::testing::ValuesIn(keyCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
