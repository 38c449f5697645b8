// paramwidgets_test.cpp: the bound number and text entry, check box and choice box:
// what typing, clicking and choosing write into the owner's members.
#include "fields/checkbox.h"
#include "fields/combobox.h"
#include "fields/feldeingabe.h"
#include "net/events/events.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The parent an entry posts its end of editing to: keeps type, number and target.
class Owner : public QWidget {
public:
    // Plain copies, because Qt deletes a posted event once it is delivered. The pointer is kept
    // for comparing addresses and is not followed.
    struct Got {
        int type;
        int number;
        void *first;
    };
    bool event(QEvent *e) override
    {
        // QEvent::User is 1000, so types 1001 to 1999 are taken for EventObject and cast without a
        // check: whatever is sent to an Owner in this range must be one. The 1079 used below falls
        // inside it.
        if (e->type() >= QEvent::User + 1 && int(e->type()) < 2000) {
            const auto *ev = static_cast<EventObject *>(e);
            got.push_back({int(e->type()), ev->number, ev->first});
            return true;
        }
        // Qt's own events, such as show and focus, must still reach QWidget, or the window and the
        // entry in it would not work normally.
        return QWidget::event(e);
    }
    std::vector<Got> got;
};

// Two expected values per case, because typing stores the number unclamped and the limits apply
// when editing ends.
struct NumberCase {
    const char *name;
    char kind;
    int minimum;
    int maximum;
    const char *typed;
    double whileTyping;   // the target after the last keystroke
    double finished;      // the target after editing ends
    const char *shown;    // the text after editing ends
};

// Kind 'B' rounds halves away from zero: "2.5" stores 3 and "-2.5" stores -3, which the end of
// editing lifts to the minimum 0. The text is rewritten where the value was clamped; "2.5" stays
// as typed although the target holds 3, and so does "1-2", which counts as 0 and lies within -5 to
// 5.
const NumberCase numberCases[] = {
    {"wholeHalfUp", 'B', 0, 10, "2.5", 3, 3, "2.5"},
    {"wholeHalfDownClampedToMinimum", 'B', 0, 10, "-2.5", -3, 0, "0"},
    {"wholeAboveMaximum", 'B', 0, 10, "12", 12, 10, "10"},
    {"realAboveMaximum", 'r', 0, 1, "1.5", 1.5, 1, "1.0"},
    {"realInRange", 'r', 0, 1, "0.25", 0.25, 0.25, "0.25"},
    {"realNoNumberIsZero", 'r', -5, 5, "1-2", 0, 0, "1-2"},
};

class NumberEntryTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEntryTest, TypingStoresAndEndingClamps)
{
    const NumberCase &c = GetParam();
    Owner owner;
    // 7 is a result no case expects, so a missing store shows up. The entry does not display it at
    // first, or the text compared after typing would begin with it.
    double target = 7;
    auto *entry = new FeldEingabe(c.kind, c.minimum, c.maximum, 7, &target, &owner);
    owner.show();
    QTest::keyClicks(entry, QString::fromLatin1(c.typed));
    EXPECT_EQ(entry->text(), QString::fromLatin1(c.typed));
    EXPECT_DOUBLE_EQ(target, c.whileTyping);
    // Return ends the editing without the focus having to move.
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(target, c.finished);
    EXPECT_EQ(entry->text(), QString::fromLatin1(c.shown));
}

// The case names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(FeldEingabe, NumberEntryTest, ::testing::ValuesIn(numberCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FeldEingabeTest, RealEntryRefusesACommaAndLetters)
{
    double target = 0;
    FeldEingabe entry('r', 0, 100, 7, &target, nullptr);
    // A refused key is dropped and typing goes on, so "1,5" becomes "15". Blank and minus pass
    // even in the middle, which is how a text that is no number can arise.
    QTest::keyClicks(&entry, QStringLiteral("1,5x -2"));
    EXPECT_EQ(entry.text(), QStringLiteral("15 -2"));
}

TEST(FeldEingabeTest, TextEntryTakesEveryCharacter)
{
    QChar target[8] = {};
    FeldEingabe entry(0, 8, 8, target, nullptr);
    QTest::keyClicks(&entry, QStringLiteral("a,b;"));
    EXPECT_EQ(entry.text(), QStringLiteral("a,b;"));
}

struct TextCase {
    const char *name;
    const char *typed;
    const char *stored;   // what the 4-character target holds
    bool nulAfter;
};

const TextCase textCases[] = {
    {"longerThanTarget", "abcdef", "abcd", false},
    {"shorterThanTarget", "ab", "ab", true},
    {"exactlyTarget", "wxyz", "wxyz", false},
};

class TextEntryTest : public ::testing::TestWithParam<TextCase> {};

// The target has room for six characters but the entry is told four, so the last two are guards
// that show a write past the length.
TEST_P(TextEntryTest, StoresUpToItsLength)
{
    const TextCase &c = GetParam();
    QChar target[6];
    for (QChar &ch : target)
        ch = QLatin1Char('#');   // a NUL must be written, not found
    FeldEingabe entry(0, 4, 4, target, nullptr);
    QTest::keyClicks(&entry, QString::fromLatin1(c.typed));
    const int n = int(strlen(c.stored));
    EXPECT_EQ(QString(target, n), QString::fromLatin1(c.stored));
    // n is also the index where the NUL belongs: "ab" needs it at target[2]. With four characters
    // stored, target[4] is already a guard and must keep its '#'.
    if (c.nulAfter) {
        EXPECT_EQ(target[n], QChar(0));
    }
    EXPECT_EQ(target[4], QLatin1Char('#'));   // nothing beyond the length
    EXPECT_EQ(target[5], QLatin1Char('#'));
}

INSTANTIATE_TEST_SUITE_P(FeldEingabe, TextEntryTest, ::testing::ValuesIn(textCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(FeldEingabeTest, EndOfEditingPostsTheTargetsAddressToTheParent)
{
    Owner owner;
    double target = 0;
    auto *entry = new FeldEingabe('r', 0, 1, 7, &target, &owner);
    entry->setEvent(1079, 11);
    owner.show();
    QTest::keyClicks(entry, QStringLiteral("0.5"));
    QTest::keyClick(entry, Qt::Key_Return);
    // The event is posted, not sent, so it has to be delivered here before the owner can have
    // recorded it.
    QCoreApplication::sendPostedEvents(&owner);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].type, 1079);
    EXPECT_EQ(owner.got[0].number, 11);
    // The address, not the value, is what tells the receiver which member was edited.
    EXPECT_EQ(owner.got[0].first, &target);
}

TEST(FeldEingabeTest, NoEventWithoutOne)
{
    Owner owner;
    double target = 0;
    auto *entry = new FeldEingabe('r', 0, 1, 7, &target, &owner);
    owner.show();
    QTest::keyClicks(entry, QStringLiteral("0.5"));
    QTest::keyClick(entry, Qt::Key_Return);
    // Delivering first gives the empty list its meaning: an event still waiting in the queue would
    // otherwise go unnoticed.
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_TRUE(owner.got.empty());
}

TEST(FeldEingabeTest, ShowWertStoresAndFormats)
{
    double target = 0;
    FeldEingabe real('r', 0, 1, 7, &target, nullptr);
    // The second argument gives the decimals of the text alone; the target keeps the full
    // 0.123456.
    real.showWert(0.123456, 5);
    EXPECT_EQ(real.text(), QStringLiteral("0.12346"));
    EXPECT_DOUBLE_EQ(target, 0.123456);
    real.showWert(0.5, 2);
    EXPECT_EQ(real.text(), QStringLiteral("0.50"));
    double whole = 0;
    FeldEingabe number('B', 0, 100, 7, &whole, nullptr);
    // A whole-number entry shows no decimals despite the 3, and the target keeps 41.6: unlike
    // typing, showWert does not round what it stores.
    number.showWert(41.6, 3);
    EXPECT_EQ(number.text(), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(whole, 41.6);
}

TEST(FeldEingabeTest, ShowTextCopiesTheLengthAndShowsUpToTheNul)
{
    QChar target[4] = {};
    FeldEingabe entry(0, 4, 4, target, nullptr);
    const QChar from[6] = {QLatin1Char('r'), QLatin1Char('o'), QChar(0), QLatin1Char('x'), QLatin1Char('y'),
                           QLatin1Char('z')};
    entry.showText(from);
    EXPECT_EQ(entry.text(), QStringLiteral("ro"));
    // The 'x' behind the NUL proves that four characters are copied regardless of the NUL, which
    // ends just the displayed text.
    EXPECT_EQ(target[3], QLatin1Char('x'));
    entry.showText(target);   // the target itself: shown again, unchanged
    EXPECT_EQ(entry.text(), QStringLiteral("ro"));
}

// The limit is the number of characters plus two, times the average character width: 4 gives 6, 7
// gives 9, and a text maximum of 5 gives 7 although the length is 10.
TEST(FeldEingabeTest, MaximumWidthFollowsTheCharacters)
{
    double a = 0;
    FeldEingabe narrow('r', 0, 1, 4, &a, nullptr);
    FeldEingabe wide('r', 0, 1, 7, &a, nullptr);
    const int avg = QFontMetrics(narrow.font()).averageCharWidth();
    EXPECT_EQ(narrow.maximumWidth(), 6 * avg);
    EXPECT_EQ(wide.maximumWidth(), 9 * avg);
    QChar t[10] = {};
    FeldEingabe text(0, 5, 10, t, nullptr);   // a maximum below the length limits it
    EXPECT_EQ(text.maximumWidth(), 7 * avg);
}

TEST(CheckBoxTest, WritesQtsCheckState)
{
    char flag = 0;
    CheckBox box(&flag, nullptr, nullptr);
    EXPECT_FALSE(box.isChecked());
    box.resize(40, 20);
    box.show();
    // The clickable area depends on the style, so its centre is asked for instead of assuming a
    // position in the 40 by 20 box.
    QStyleOptionButton opt;
    opt.initFrom(&box);
    const QPoint on = box.style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, &box).center();
    QTest::mouseClick(&box, Qt::LeftButton, {}, on);
    // Qt::Checked is 2, so code reading the byte must test for non-zero, not for 1.
    EXPECT_EQ(flag, 2);
    QTest::mouseClick(&box, Qt::LeftButton, {}, on);
    EXPECT_EQ(flag, 0);
}

TEST(CheckBoxTest, StartsCheckedForAnyNonZeroByte)
{
    char flag = 'j';
    CheckBox box(&flag, nullptr, nullptr);
    EXPECT_TRUE(box.isChecked());
}

TEST(ComboBoxTest, CodeKindFindsTheEntryByByte)
{
    char code = 0;
    ComboBox box(&code, 1, nullptr);
    box.addItem(QStringLiteral("links"), int('l'));
    box.addItem(QStringLiteral("mitte"), int('m'));
    box.addItem(QStringLiteral("hoch"), 0x1c8);   // only the low byte counts
    const char mitte[] = "m";
    box.showInhalt(mitte);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(code, 'm');
    // As a char, 0xc8 can be negative, and the entry holds 0x1c8: comparing whole ints would miss
    // the match, comparing low bytes finds it.
    const char high[] = "\xc8";
    box.showInhalt(high);
    EXPECT_EQ(box.currentIndex(), 2);
    const char none[] = "q";
    box.showInhalt(none);
    EXPECT_EQ(box.currentIndex(), 2);   // no entry: the box stays
}

TEST(ComboBoxTest, ChoosingWritesTheCodeByte)
{
    char code = 0;
    ComboBox box(&code, 3, nullptr);
    box.addItem(QStringLiteral("a"), 7);
    // 0x105 is 261; its low byte 5 is what fits the one-byte target.
    box.addItem(QStringLiteral("b"), 0x105);
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);   // activates the next entry
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(code, 5);
}

TEST(ComboBoxTest, TextKindSetsTextAndFontFamily)
{
    QChar text[12] = {};
    ComboBox box(text, 12, nullptr);
    const QString families[] = {QStringLiteral("Serif"), QStringLiteral("Monospace")};
    for (const QString &f : families)
        box.addItem(f, f);
    // The zeroed rest of the array supplies the NUL behind the nine letters of "Monospace".
    QChar value[12] = {};
    const QString mono = QStringLiteral("Monospace");
    std::copy(mono.begin(), mono.end(), value);
    box.showInhalt(value);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.font().family(), mono);
    EXPECT_EQ(QString(text, mono.size()), mono);
    EXPECT_EQ(text[mono.size()], QChar(0));

    // A family without an entry must leave both selection and font alone, so the font is kept for
    // comparison.
    const QFont before = box.font();
    QChar unknown[12] = {QLatin1Char('X'), QLatin1Char('y')};
    box.showInhalt(unknown);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.font(), before);
    EXPECT_EQ(QString(text, 2), QStringLiteral("Xy"));   // the value is taken all the same
}

TEST(ComboBoxTest, ChoosingWritesTheText)
{
    QChar text[4];
    for (QChar &c : text)
        c = QLatin1Char('#');
    // What is stored is the entry's data, not its label: choosing "zwei" writes "Mo" and a NUL,
    // choosing "eins" writes "Sans", which fills the four characters. Readers of the target must
    // therefore stop at its length as well as at a NUL.
    ComboBox box(text, 4, nullptr);
    box.addItem(QStringLiteral("eins"), QStringLiteral("Sans"));
    box.addItem(QStringLiteral("zwei"), QStringLiteral("Mo"));
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(QString(text, 2), QStringLiteral("Mo"));
    EXPECT_EQ(text[2], QChar(0));
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(QString(text, 4), QStringLiteral("Sans"));   // a full target has no NUL
}

} // namespace
